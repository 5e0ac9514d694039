// The custom delimited import: the reader over any text with the comma and
// the Tab and in each date form, the rows as they join a project, and the
// round trip import -> delimited export -> import, which must give every
// mapped cell back (the Tab export writes blanks for what would split its
// line, so that is what comes back there). The exports also come back so
// when a spreadsheet or an editor saved them again (DelimitedTexts.h of the
// tests), as far as what they kept tells; and the rows whose times a
// spreadsheet program rewrote as it writes what it makes out join a project
// as the rows did.

#include "DelimitedTexts.h"
#include "FuzzSupport.h"

#include "exchange/CustomImport.h"
#include "exchange/ExportRules.h"
#include "exchange/ProjectImport.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "projectwindow/SessionMath.h"

#include <QLocale>
#include <QTime>

#include <algorithm>
#include <optional>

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

// Whether a line of a text passes the test: one of nothing but blanks and
// Tabs (an empty one too), one of Tabs alone, one holding a Tab.
bool holdsLine(const QString& text, bool (*line)(const QString&))
{
    const QStringList lines = text.split(u'\n');
    return std::any_of(lines.begin(), lines.end(), line);
}
bool blankOrTabs(const QString& line) { return testsupport::trimmedLines(line).isEmpty(); }
bool tabsAlone(const QString& line) { return !line.isEmpty() && line.count(u'\t') == line.size(); }
bool holdsTab(const QString& line) { return line.contains(u'\t'); }

// The dates of a text report's sessions that a save keeps telling apart
// from their notes, whatever those hold, and whether it does: a
// spreadsheet that reads the report as the report wrote it (no quote
// joining its cells or lines), where a note line of Tabs alone is no empty
// line, and, with the empty lines taken out, no note line that holds a
// Tab; an editor that trims no note line to nothing. A session line must
// keep a filled cell after its date where the save keeps no empty cells
// after it.
std::optional<QStringList> datesKept(const exportRules::ExportedProject& report, const QString& text,
                                     const testsupport::SavedAgain& how)
{
    // Every session holds the same notes, shown as the report writes them.
    const QString shown = report.sessions.isEmpty()
                              ? QString()
                              : platform::encodeLineBreaks(platform::decodeLineBreaks(report.sessions[0][sessionCol::Notes],
                                                                                      QStringLiteral("*#^")),
                                                           QStringLiteral("\n"));
    if (!how.spreadsheet.isNull()) {
        QList<QStringList> written;
        QStringList lines = text.split(u'\n');
        lines.removeLast(); // the report ends with a line end
        for (const QString& line : lines)
            written << line.split(u'\t');
        if (testsupport::readDelimited(text, QLatin1Char('\t')) != written || holdsLine(shown, tabsAlone))
            return std::nullopt;
    }
    if (how.emptyRowsOut && holdsLine(shown, holdsTab))
        return std::nullopt;
    if (how.trimmed && holdsLine(shown, blankOrTabs))
        return std::nullopt;
    QStringList dates;
    for (const QStringList& cells : report.sessions) {
        bool filled = how.spreadsheet.isNull() && !how.trimmed;
        for (const int column : {sessionCol::Time, sessionCol::Rate, sessionCol::Amount, sessionCol::Description})
            filled = filled || !(how.trimmed ? testsupport::trimmedLines(cells[column]) : cells[column]).isEmpty();
        if (filled)
            dates << cells[sessionCol::Date];
    }
    return dates;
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
            // as its sessions: no note changes how the lines after it read,
            // nor, as far as what it kept tells, when a spreadsheet or an
            // editor saved it again (once for each delimiter: the saves do
            // not depend on the date form).
            const bool firstForm = form == customImport::DateForm::Computer;
            {
                const exportRules::ExportedProject report =
                    reportOf(first.rows, QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)));
                const QString text = exportRules::textReport(report, QDate(2026, 12, 13));
                for (const testsupport::SavedAgain& how : testsupport::kSavedAgain) {
                    if (!firstForm && &how != testsupport::kSavedAgain) // the file as exported
                        continue;
                    customImport::Mapping r;
                    r.fields = kReportFields;
                    r.delimiter = QString(testsupport::delimiterAfter(how, QLatin1Char('\t')));
                    auto reader =
                        platform::TextReader::fromText(testsupport::savedAgain(how, text, QLatin1Char('\t')));
                    QStringList readDates;
                    for (const Row& row : customImport::readDelimited(reader, r).rows)
                        readDates << row.cells[sessionCol::Date];
                    if (const std::optional<QStringList> dates = datesKept(report, text, how))
                        fuzz::expectSame(how.what, *dates, readDates);
                }
            }
            QList<Row> joined = first.rows;
            const qsizetype refused =
                projectImport::prepareSessions(joined, first.lines, {true, 15}, QStringLiteral("$"),
                                               QStringLiteral("60.00"))
                    .size();
            // The rows as a spreadsheet program writes the times it makes
            // out of them: a Time under a day as a clock time with AM or PM,
            // Starts and Ends with seconds on the 24-hour clock. They join
            // a project alike.
            if (firstForm) {
                QList<Row> programmed = first.rows;
                for (Row& r : programmed) {
                    if (!projectImport::sessionRowProblem(r, QStringLiteral("$")).isEmpty())
                        continue;
                    const std::optional<qint64> time = sessionMath::readDuration(sessionMath::cell(r, sessionCol::Time));
                    if (time && *time >= 0 && *time < 24 * 60)
                        sessionMath::setCell(r, sessionCol::Time,
                                             QLocale::c().toString(QTime(0, 0).addSecs(*time * 60),
                                                                   QStringLiteral("hh:mm:ss AP")));
                    for (const int column : {int(sessionCol::Start), int(sessionCol::End)})
                        if (const std::optional<int> minute = sessionMath::readTimeOfDay(sessionMath::cell(r, column)))
                            sessionMath::setCell(r, column,
                                                 QLocale::c().toString(QTime(0, 0).addSecs(*minute * 60),
                                                                       QStringLiteral("hh:mm:ss")));
                }
                fuzz::expectTrue("rows a spreadsheet program rewrote were refused otherwise",
                                 projectImport::prepareSessions(programmed, first.lines, {true, 15},
                                                                QStringLiteral("$"), QStringLiteral("60.00"))
                                         .size() == refused);
                fuzz::expectSame("rows a spreadsheet program rewrote as they join a project", fuzz::rowLines(joined),
                                 fuzz::rowLines(programmed));
            }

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
            // Saved again by a spreadsheet, the file gives the same cells;
            // by an editor, the same sessions.
            for (const testsupport::SavedAgain& how : testsupport::kSavedAgain) {
                if (!firstForm)
                    break;
                customImport::Mapping again = m;
                again.delimiter = QString(testsupport::delimiterAfter(how, delimiter));
                auto reader = platform::TextReader::fromText(
                    testsupport::savedAgain(how, platform::TextReader(copy).readAll(), delimiter));
                const customImport::ReadResult saved = customImport::readDelimited(reader, again);
                if (!how.spreadsheet.isNull()) {
                    fuzz::expectSame(how.what, fuzz::rowLines(expected), fuzz::rowLines(saved.rows));
                } else {
                    QStringList dates, savedDates;
                    for (const Row& r : expected)
                        dates << r.cells[sessionCol::Date];
                    for (const Row& r : saved.rows)
                        savedDates << r.cells[sessionCol::Date];
                    fuzz::expectSame(how.what, dates, savedDates);
                }
            }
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
