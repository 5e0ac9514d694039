#include "exchange/CustomImport.h"

#include "exchange/ExportRules.h"
#include "exchange/ProjectImport.h"
#include "exchange/SummaryExport.h"

#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/Text.h"

#include <QRegularExpression>

#include <algorithm>
#include <optional>
#include <utility>

namespace customImport {

namespace {

bool holdsDigit(const QString& text)
{
    for (QChar c : text)
        if (c.isDigit())
            return true;
    return false;
}

// Whether a text is between min and max ASCII digits and nothing else.
bool digitsOnly(QStringView text, qsizetype min, qsizetype max)
{
    return text.size() >= min && text.size() <= max
           && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The month a month word names (its English name or the name's first three
// letters, letter case ignored), 0 for none.
int monthOfWord(const QString& word)
{
    static const char* const kMonths[] = {"january", "february", "march",     "april",   "may",      "june",
                                          "july",    "august",   "september", "october", "november", "december"};
    for (int i = 0; i < 12; ++i) {
        const QString name = QString::fromLatin1(kMonths[i]);
        if (platform::sameText(word, name) || platform::sameText(word, name.left(3)))
            return i + 1;
    }
    return 0;
}

bool lineEndAt(QStringView text, qsizetype i) { return text[i] == u'\n' || text[i] == u'\r'; }

// The line ends in a text, CR LF counted once, as the text reader counts
// its lines.
int lineEnds(QStringView text)
{
    int n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n' || (text[i] == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n')))
            ++n;
    }
    return n;
}

// Reads the record at pos into fields; false (pos unchanged) when a quoted
// field is not closed before the end of the text, or its closing quote is
// followed by anything but the delimiter or the line end.
bool readRecord(QStringView text, qsizetype& pos, QStringView delimiter, bool quoting, QStringList& fields)
{
    fields.clear();
    const qsizetype n = text.size();
    auto delimiterAt = [&](qsizetype i) {
        return !delimiter.isEmpty() && text.sliced(i).startsWith(delimiter);
    };
    qsizetype i = pos;
    for (;;) {
        QString field;
        if (quoting && i < n && text[i] == u'"') {
            ++i;
            for (;;) {
                const qsizetype quote = text.indexOf(u'"', i);
                if (quote < 0)
                    return false;
                field += text.sliced(i, quote - i);
                i = quote + 1;
                if (i < n && text[i] == u'"') { // a doubled quote stands for one
                    field += u'"';
                    ++i;
                    continue;
                }
                break;
            }
            if (i < n && !lineEndAt(text, i) && !delimiterAt(i))
                return false;
        }
        qsizetype end = i;
        while (end < n && !lineEndAt(text, end) && !delimiterAt(end))
            ++end;
        field += text.sliced(i, end - i);
        fields << field;
        if (end < n && !lineEndAt(text, end)) { // a delimiter: the next field follows
            i = end + delimiter.size();
            continue;
        }
        if (end < n)
            end += (text[end] == u'\r' && end + 1 < n && text[end + 1] == u'\n') ? 2 : 1;
        pos = end;
        return true;
    }
}

} // namespace

qint64 fieldNumber(const QString& text) { return platform::intVal(text); }

QStringList nextRecord(QStringView text, qsizetype& pos, const QString& delimiter, bool quoting)
{
    QStringList fields;
    if (!quoting || !readRecord(text, pos, delimiter, true, fields))
        readRecord(text, pos, delimiter, false, fields);
    return fields;
}

QString mappingProblem(const Mapping& mapping)
{
    if (mapping.fields[0] < 1)
        return QStringLiteral("Please enter the field number of the date. Sessions are kept by "
                              "their date: rows without one cannot be imported.");
    return QString();
}

namespace {

// The spreadsheet form's parts: day, month and year, or nothing for a text
// of another shape.
struct DateParts {
    int year = 0, month = 0, day = 0;
};

std::optional<DateParts> spreadsheetParts(const QString& text)
{
    const QStringList parts = text.trimmed().split(u'-');
    if (parts.size() != 3 || !digitsOnly(parts[0], 1, 2) || !digitsOnly(parts[2], 2, 2))
        return std::nullopt;
    const int month = monthOfWord(parts[1]);
    if (month == 0)
        return std::nullopt;
    const int year = parts[2].toInt();
    return DateParts{year < 75 ? 2000 + year : 1900 + year, month, parts[0].toInt()};
}

std::optional<DateParts> bankParts(const QString& text)
{
    const QString digits = text.trimmed();
    if (!digitsOnly(digits, 8, 8))
        return std::nullopt;
    return DateParts{digits.left(4).toInt(), digits.mid(4, 2).toInt(), digits.right(2).toInt()};
}

// The day the parts name; none for a month or a day outside the calendar.
QDate dayOf(const std::optional<DateParts>& parts)
{
    return parts ? QDate(parts->year, parts->month, parts->day) : QDate();
}

} // namespace

QDate getSSDate(const QString& text) { return dayOf(spreadsheetParts(text)); }

QDate bankDate(const QString& text) { return dayOf(bankParts(text)); }

QDate importDate(const QString& text, DateForm form)
{
    if (!holdsDigit(text))
        return QDate();
    switch (form) {
    case DateForm::Bank:
        return bankDate(text);
    case DateForm::Spreadsheet:
        return getSSDate(text);
    case DateForm::Computer:
        break;
    }
    return platform::parseDate(text);
}

QString dateProblem(const QString& text, DateForm form)
{
    if (importDate(text, form).isValid())
        return QString();
    if (text.trimmed().isEmpty())
        return QStringLiteral("no date");
    const QString notInCalendar = QStringLiteral("not a day of the calendar (a month from 1 to 12, a day the month has)");
    switch (form) {
    case DateForm::Bank:
        return bankParts(text) ? notInCalendar
                               : QStringLiteral("not a date in the bank form, eight digits of year, month and day "
                                                "such as 20090723");
    case DateForm::Spreadsheet:
        return spreadsheetParts(text) ? notInCalendar
                                      : QStringLiteral("not a date in the spreadsheet form, a day, a month's name "
                                                       "and a year of two digits such as 23-Jul-08");
    case DateForm::Computer:
        break;
    }
    return QStringLiteral("not a date in this computer's form, such as %1")
        .arg(platform::shortDate(QDate(2008, 7, 23)));
}

namespace {

const QString kNotASession = QStringLiteral(", not a session");

bool sameWord(const QString& cell, const QString& word) { return platform::sameText(cell.trimmed(), word); }

// The cells of a record that hold more than blanks.
QStringList filledCells(const QStringList& fields)
{
    QStringList filled;
    for (const QString& f : fields)
        if (!f.trimmed().isEmpty())
            filled << f.trimmed();
    return filled;
}

// What a section of an export holds.
enum class Section { Sessions, ReportSessions, Expenses, FlatRates, Payments };

// The section a heading line opens; nothing for any other line: an item
// section's word alone or with "Amount", the text report's "Sessions" and
// its heading over the sessions, and a heading made of the names of
// session cells (the delimited export's, the import window's columns).
std::optional<Section> headingOf(const QStringList& fields)
{
    const QStringList filled = filledCells(fields);
    if (filled.isEmpty())
        return std::nullopt;
    const bool restIsAmount = filled.size() == 1 || (filled.size() == 2 && sameWord(filled[1], exportRules::kAmountHeading));
    if (restIsAmount) {
        if (sameWord(filled[0], exportRules::kExpensesHeading))
            return Section::Expenses;
        if (sameWord(filled[0], exportRules::kFlatRateHeading) || sameWord(filled[0], exportRules::kFlatRateItemsHeading))
            return Section::FlatRates;
        if (sameWord(filled[0], exportRules::kPaymentsHeading))
            return Section::Payments;
    }
    if (filled.size() == 1 && sameWord(filled[0], exportRules::kSessionsHeading))
        return Section::Sessions;
    if (fields.join(u'\t').trimmed() == exportRules::kReportSessionsHeading)
        return Section::ReportSessions;
    static const QStringList cellNames = exportRules::sessionHeadings() +
                                         QStringList{QStringLiteral("Start Time"), QStringLiteral("End Time"),
                                                     QStringLiteral("Pause"), QStringLiteral("Amount")};
    for (const QString& cell : filled)
        if (!cellNames.contains(cell, Qt::CaseInsensitive))
            return std::nullopt;
    return Section::Sessions;
}

// A session's line of the text report: date, time, an empty cell, rate, an
// empty cell, amount, an empty cell, description (which may hold Tabs).
bool isReportSessionLine(const QStringList& fields)
{
    return fields.size() >= 8 && fields[2].isEmpty() && fields[4].isEmpty() && fields[6].isEmpty();
}

// A record of the file: its fields and the line it begins on, from 1.
struct Record {
    QStringList fields;
    int line = 0;
};

// The summary export of all projects, known by every line of it: its
// twelve cells each followed by the delimiter, and the sums of its
// expenses and flat rates written as plain amounts, which the summary
// always writes. A file of any other layout is none.
bool isSummaryExport(const QList<Record>& records)
{
    static const QRegularExpression sum(QStringLiteral("^-?[0-9]+\\.[0-9]{2}$"));
    bool any = false;
    for (const Record& r : records) {
        const QStringList& fields = r.fields;
        if (filledCells(fields).isEmpty())
            continue;
        if (fields.size() != summaryExport::column::Count + 1 || !fields.last().isEmpty()
            || !sum.match(fields[summaryExport::column::Expenses]).hasMatch()
            || !sum.match(fields[summaryExport::column::FlatRates]).hasMatch())
            return false;
        any = true;
    }
    return any;
}

QString itemReason(Section section)
{
    switch (section) {
    case Section::Expenses:
        return QStringLiteral("an expense") + kNotASession;
    case Section::FlatRates:
        return QStringLiteral("a flat-rate item") + kNotASession;
    case Section::Payments:
        return QStringLiteral("a payment") + kNotASession;
    case Section::Sessions:
    case Section::ReportSessions:
        break;
    }
    return QString();
}

} // namespace

ReadResult readDelimited(platform::TextReader& reader, const Mapping& mapping)
{
    ReadResult out;
    out.opened = reader.ok();
    const QString text = reader.readAll();
    auto field = [&mapping](const QStringList& fields, int column) {
        const qint64 n = mapping.fields[column];
        return n >= 1 && n <= fields.size() ? fields.at(n - 1) : QString();
    };
    // The records, blank lines passed over: the layout of the whole file
    // tells the summary export.
    QList<Record> records;
    int line = 1; // the line the next record begins on
    for (qsizetype pos = 0; pos < text.size();) {
        const qsizetype start = pos;
        const int recordLine = line;
        // Quoted fields are read with either delimiter: the Tab export quotes
        // a cell that begins with a quote, as tab readers expect.
        QStringList fields = nextRecord(text, pos, mapping.delimiter, true);
        const QStringView record = QStringView(text).sliced(start, pos - start);
        line += lineEnds(record);
        if (!record.trimmed().isEmpty())
            records.append({std::move(fields), recordLine});
    }
    const bool summary = isSummaryExport(records);

    Section section = Section::Sessions;
    // Under the text report's sessions a line that reads as a heading is a
    // note ("Expenses" alone), unless it follows the sessions' "TOTAL:"
    // line, as the report's own headings do.
    bool afterReportTotal = false;
    for (const Record& r : records) {
        auto leaveOut = [&](const QString& what) { out.leftOut.append({r.line, what}); };
        if (summary) {
            leaveOut(QStringLiteral("a project's row of the summary export") + kNotASession);
            continue;
        }
        const bool caption = exportRules::isCaption(r.fields.value(0));
        const bool sessionsClosed = std::exchange(
            afterReportTotal, section == Section::ReportSessions && r.fields.value(0).startsWith(exportRules::kTotalCaption));
        if (const std::optional<Section> opened = headingOf(r.fields);
            opened && (section != Section::ReportSessions || sessionsClosed)) {
            section = *opened;
            leaveOut(QStringLiteral("a heading") + kNotASession);
            continue;
        }
        if (section != Section::Sessions && section != Section::ReportSessions) {
            leaveOut(caption ? QStringLiteral("a caption") + kNotASession : itemReason(section));
            continue;
        }
        if (section == Section::ReportSessions && !isReportSessionLine(r.fields)) {
            leaveOut(caption ? QStringLiteral("a caption") + kNotASession
                             : QStringLiteral("a session's note") + kNotASession);
            continue;
        }
        const QString dateText = field(r.fields, 0);
        const QDate date = importDate(dateText, mapping.dateForm);
        if (!date.isValid()) {
            leaveOut(caption ? QStringLiteral("a caption") + kNotASession : dateProblem(dateText, mapping.dateForm));
            continue;
        }
        projectfile::Row row = projectfile::emptyRow(projectfile::kSessionColumns);
        row.cells[0] = platform::sqlDate(date);
        for (int column = 1; column < kMappedColumns; ++column)
            row.cells[column] = field(r.fields, column);
        out.rows.append(row);
        out.lines.append(r.line);
    }
    return out;
}

ReadResult readDelimitedFile(const QString& path, const Mapping& mapping)
{
    if (!projectImport::isImportableFile(path))
        return ReadResult{false, {}, {}, {}};
    platform::TextReader reader(path);
    if (!reader.ok())
        return ReadResult{false, {}, {}, {}};
    return readDelimited(reader, mapping);
}

} // namespace customImport
