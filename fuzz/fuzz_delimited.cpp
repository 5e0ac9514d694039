// The custom delimited import: the reader over any text with the comma and
// the Tab and in each date form, the rows as they join a project, and the
// round trip import -> delimited export -> import, which must give every
// mapped cell back (the Tab export writes blanks for what would split its
// line, so that is what comes back there).

#include "FuzzSupport.h"

#include "exchange/CustomImport.h"
#include "exchange/ExportRules.h"
#include "exchange/ProjectImport.h"
#include "platform/Files.h"

using projectfile::Row;
namespace sessionCol = sessionMath::sessionCol;

namespace {

// Every session cell the export writes, with headings (a line the import
// passes over for its date).
exportRules::DelimitedOptions everyCell(QChar delimiter)
{
    exportRules::DelimitedOptions o;
    o.delimiter = delimiter;
    o.headings = true;
    o.date = o.start = o.end = o.time = o.rate = o.amount = o.description = true;
    return o;
}

// The import's field numbers for that export: Date, Start, End, no Pause
// (the export has none), Time, Rate, Amount, Description.
constexpr std::array<qint64, customImport::kMappedColumns> kExportFields = {1, 2, 3, 0, 4, 5, 6, 7};

// Those of the text report: Date, Time, Rate, Amount, Description.
constexpr std::array<qint64, customImport::kMappedColumns> kReportFields = {1, 0, 0, 0, 2, 4, 6, 8};

// A text the report writes as one cell of its line: no Tab, no line break.
bool staysOneCell(const QString& text) { return !text.contains(u'\t') && !exportRules::hasLineBreak(text); }

// The rows as sessions of a text report, each with the whole input as its
// notes; rows whose Time, Rate or Amount hold a Tab or a line break, or
// whose description holds a line break (no window cell does), are left out.
exportRules::ExportedProject reportOf(const QList<Row>& rows, const QString& notes)
{
    exportRules::ExportedProject project;
    for (const Row& r : rows) {
        bool keeps = staysOneCell(r.cells[sessionCol::Date]);
        for (const int column : {sessionCol::Time, sessionCol::Rate, sessionCol::Amount})
            keeps = keeps && staysOneCell(r.cells[column]);
        keeps = keeps && !exportRules::hasLineBreak(r.cells[sessionCol::Description]);
        if (!keeps)
            continue;
        QStringList cells = r.cells;
        cells[sessionCol::Notes] = notes;
        project.sessions << cells;
    }
    return project;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzz::freshFolder() + QStringLiteral("/data.csv");
    fuzz::writeBytes(path, data, size);

    for (const QChar delimiter : {QLatin1Char(','), QLatin1Char('\t')}) {
        for (const customImport::DateForm form :
             {customImport::DateForm::Computer, customImport::DateForm::Spreadsheet, customImport::DateForm::Bank}) {
            customImport::Mapping m;
            m.fields = kExportFields;
            m.delimiter = QString(delimiter);
            m.dateForm = form;
            const customImport::ReadResult first = customImport::readDelimitedFile(path, m);
            if (!first.opened)
                return 0;
            // Whatever a session's notes hold, the text report reads back
            // as its sessions: no note changes how the lines after it read.
            {
                const exportRules::ExportedProject report =
                    reportOf(first.rows, QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)));
                customImport::Mapping r;
                r.fields = kReportFields;
                r.delimiter = QStringLiteral("\t");
                auto reader = platform::TextReader::fromText(exportRules::textReport(report, QDate(2026, 12, 13)));
                QStringList dates, readDates;
                for (const QStringList& cells : report.sessions)
                    dates << cells[sessionCol::Date];
                for (const Row& row : customImport::readDelimited(reader, r).rows)
                    readDates << row.cells[sessionCol::Date];
                fuzz::expectSame("the sessions of a text report read back", dates, readDates);
            }
            QList<Row> joined = first.rows;
            const qsizetype refused =
                projectImport::prepareSessions(joined, first.lines, {true, 15}, QStringLiteral("$"),
                                               QStringLiteral("60.00"))
                    .size();

            // The rows as read go out through the delimited export and come
            // back in the form the export writes its dates in.
            exportRules::ExportedProject project;
            for (const Row& r : first.rows)
                project.sessions << r.cells;
            const QString copy = path + QStringLiteral(" copy");
            fuzz::expectTrue("a delimited export could not be written",
                             platform::writeLines(copy, exportRules::delimitedLines(project, everyCell(delimiter))));
            m.dateForm = customImport::DateForm::Computer;
            const customImport::ReadResult second = customImport::readDelimitedFile(copy, m);
            fuzz::expectTrue("the heading line of an export was imported", second.leftOut.size() == 1,
                             QString::number(second.leftOut.size()));

            QList<Row> expected = first.rows;
            for (Row& r : expected)
                for (QString& cell : r.cells)
                    cell = delimiter == u',' ? cell : exportRules::flatCell(cell, delimiter);
            fuzz::expectSame("the cells of an exported file read back", fuzz::rowLines(expected),
                             fuzz::rowLines(second.rows));
            if (delimiter == u',') {
                // The same cells join a project the same way.
                QList<Row> joinedAgain = second.rows;
                fuzz::expectTrue("rows read back were refused otherwise",
                                 projectImport::prepareSessions(joinedAgain, second.lines, {true, 15},
                                                                QStringLiteral("$"), QStringLiteral("60.00"))
                                         .size() == refused);
                fuzz::expectSame("the rows read back as they join a project", fuzz::rowLines(joined),
                                 fuzz::rowLines(joinedAgain));
            }
        }
    }
    return 0;
}
