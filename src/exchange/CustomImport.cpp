#include "exchange/CustomImport.h"

#include "exchange/ExportRules.h"
#include "exchange/ProjectImport.h"
#include "exchange/SummaryExport.h"

#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/Amount.h"
#include "projectwindow/SessionMath.h"
#include "projectwindow/Totals.h"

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
bool readRecord(QStringView text, qsizetype& pos, QStringView delimiter, bool quoting, QStringList& fields,
                QList<bool>& quoted)
{
    fields.clear();
    quoted.clear();
    const qsizetype n = text.size();
    auto delimiterAt = [&](qsizetype i) {
        return !delimiter.isEmpty() && text.sliced(i).startsWith(delimiter);
    };
    qsizetype i = pos;
    for (;;) {
        QString field;
        const bool opensQuote = quoting && i < n && text[i] == u'"';
        if (opensQuote) {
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
        quoted << opensQuote;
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

QStringList nextRecord(QStringView text, qsizetype& pos, const QString& delimiter, bool quoting,
                       QList<bool>* quotedFields)
{
    QStringList fields;
    QList<bool> quoted;
    if (!quoting || !readRecord(text, pos, delimiter, true, fields, quoted))
        readRecord(text, pos, delimiter, false, fields, quoted);
    if (quotedFields)
        *quotedFields = std::move(quoted);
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
enum class Section { Sessions, ReportSessions, Expenses, FlatRates, Payments, Summary };

bool isItemSection(Section s) { return s == Section::Expenses || s == Section::FlatRates || s == Section::Payments; }

// The heading lines of the exports.
enum class Heading {
    None,
    Expenses,      // an item section's word, alone or with "Amount"
    FlatRates,
    Payments,
    SessionsWord,  // the text report's "Sessions"
    ReportColumns, // the text report's heading over its sessions
    SessionCells,  // the names of session cells: the delimited export's, the import window's
};

Heading headingOf(const QStringList& fields)
{
    const QStringList filled = filledCells(fields);
    if (filled.isEmpty())
        return Heading::None;
    const bool restIsAmount = filled.size() == 1 || (filled.size() == 2 && sameWord(filled[1], exportRules::kAmountHeading));
    if (restIsAmount) {
        if (sameWord(filled[0], exportRules::kExpensesHeading))
            return Heading::Expenses;
        if (sameWord(filled[0], exportRules::kFlatRateHeading) || sameWord(filled[0], exportRules::kFlatRateItemsHeading))
            return Heading::FlatRates;
        if (sameWord(filled[0], exportRules::kPaymentsHeading))
            return Heading::Payments;
    }
    if (filled.size() == 1 && sameWord(filled[0], exportRules::kSessionsHeading))
        return Heading::SessionsWord;
    if (fields.join(u'\t').trimmed() == exportRules::kReportSessionsHeading)
        return Heading::ReportColumns;
    static const QStringList cellNames = exportRules::sessionHeadings() +
                                         QStringList{QStringLiteral("Start Time"), QStringLiteral("End Time"),
                                                     QStringLiteral("Pause"), QStringLiteral("Amount")};
    for (const QString& cell : filled)
        if (!cellNames.contains(cell, Qt::CaseInsensitive))
            return Heading::None;
    return Heading::SessionCells;
}

Section sectionOf(Heading h)
{
    switch (h) {
    case Heading::Expenses:
        return Section::Expenses;
    case Heading::FlatRates:
        return Section::FlatRates;
    case Heading::Payments:
        return Section::Payments;
    case Heading::ReportColumns:
        return Section::ReportSessions;
    case Heading::None:
    case Heading::SessionsWord:
    case Heading::SessionCells:
        break;
    }
    return Section::Sessions;
}

// A session's line of the text report: date, time, an empty cell, rate, an
// empty cell, amount, an empty cell, description (which may hold Tabs).
bool isReportSessionLine(const QStringList& fields)
{
    return fields.size() >= 8 && fields[2].isEmpty() && fields[4].isEmpty() && fields[6].isEmpty();
}

// A record of the file: its fields and which of them were quoted, its text
// (without its line end), the line it begins on (from 1), and whether an
// empty line stands right before it (or nothing, at the file's start):
// where the exports put their headings and the text report its session
// lines. A line of blanks is no record and no empty line either: the text
// report writes a note's empty line so.
struct Record {
    QStringList fields;
    QList<bool> quoted;
    QString text;
    int line = 0;
    bool afterEmptyLine = false;
};

// A figure as a total label shows it: wholly an amount, one way or two
// ("1,250"), its digits grouped as the reader takes them or not.
bool isAmountText(const QString& text)
{
    return holdsDigit(text) && platform::readTypedAmount(text).problem != platform::kNotAnAmount;
}

// The lines an export writes before and at a list's total, each exactly as
// it writes them: the caption as it stands (never a quoted cell, which is a
// user's text) and an amount, nothing else.
enum class Closing { None, Billed, Tax, Total };

Closing closingLine(const Record& r)
{
    if (r.fields.size() != 2 || r.quoted.value(0) || !isAmountText(r.fields[1]))
        return Closing::None;
    const QString& caption = r.fields[0];
    if (caption == exportRules::kTotalCaption)
        return Closing::Total;
    if (caption == exportRules::kBilledCaption)
        return Closing::Billed;
    if (caption.startsWith(QLatin1String("TAX (")) && caption.endsWith(QLatin1String("%):")))
        return Closing::Tax;
    return Closing::None;
}

// The delimited export's line naming the billed sessions: its caption,
// their time and their amount.
bool isBilledSessionsLine(const Record& r)
{
    return r.fields.size() == 3 && !r.quoted.value(0) && r.fields[0] == exportRules::kBilledSessionsCaption
           && sessionMath::readDuration(r.fields[1]).has_value() && isAmountText(r.fields[2]);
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
    case Section::Summary:
        break;
    }
    return QString();
}

// The records of a text one after the other, blank lines passed over.
class Records {
public:
    Records(const QString& text, const QString& delimiter) : text_(text), delimiter_(delimiter) {}

    // The next record, quoted fields read as such or not; none at the end.
    std::optional<Record> next(bool quoting)
    {
        while (pos_ < text_.size()) {
            const qsizetype start = pos_;
            const int recordLine = line_;
            QList<bool> quoted;
            QStringList fields = nextRecord(text_, pos_, delimiter_, quoting, &quoted);
            QStringView record = QStringView(text_).sliced(start, pos_ - start);
            line_ += lineEnds(record);
            while (!record.isEmpty() && (record.back() == u'\n' || record.back() == u'\r'))
                record.chop(1);
            const bool empty = record.isEmpty();
            const bool after = std::exchange(afterEmptyLine_, empty);
            if (!record.trimmed().isEmpty())
                return Record{std::move(fields), std::move(quoted), record.toString(), recordLine, after};
        }
        return std::nullopt;
    }

private:
    const QString& text_;
    QString delimiter_;
    qsizetype pos_ = 0;
    int line_ = 1; // the line the next record begins on
    bool afterEmptyLine_ = true;
};

// The summary export of all projects as it was written without a heading,
// known by every line of it: its twelve cells each followed by the
// delimiter, and the sums of its expenses and flat rates written as plain
// amounts. A file of any other layout is none.
bool isHeadlessSummaryExport(const QString& text, const QString& delimiter)
{
    static const QRegularExpression sum(QStringLiteral("^-?[0-9]+\\.[0-9]{2}$"));
    bool any = false;
    Records records(text, delimiter);
    while (const std::optional<Record> r = records.next(true)) {
        const QStringList& fields = r->fields;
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

} // namespace

QString billedText(const BilledInFile& billed)
{
    if (billed.lines.isEmpty())
        return QString();
    QStringList lines;
    for (int line : billed.lines)
        lines << QString::number(line);
    const QString worth = billed.timeOfEvery
                              ? QStringLiteral("%1 and %2").arg(sessionMath::hmText(billed.minutes),
                                                                totals::signedMoney(billed.amount))
                              : totals::signedMoney(billed.amount);
    return QStringLiteral("The file marks sessions of %1 as billed (%2 %3). They came in unbilled, as the file "
                          "does not say which they are: mark them billed before the next invoice, or they are "
                          "billed twice.")
        .arg(worth, lines.size() == 1 ? QStringLiteral("line") : QStringLiteral("lines"), lines.join(u", "));
}

ReadResult readDelimited(platform::TextReader& reader, const Mapping& mapping)
{
    ReadResult out;
    out.opened = reader.ok();
    auto field = [&mapping](const QStringList& fields, int column) {
        const qint64 n = mapping.fields[column];
        return n >= 1 && n <= fields.size() ? fields.at(n - 1) : QString();
    };
    const QString text = reader.readAll();
    // Quoted fields are read with either delimiter (the Tab export quotes a
    // cell that holds a quote, as tab readers expect), but for the text
    // report's sessions and notes: the report quotes nothing, and a quote in
    // a note never runs on into the lines after it.
    Section section = isHeadlessSummaryExport(text, mapping.delimiter) ? Section::Summary : Section::Sessions;
    Records records(text, mapping.delimiter);

    // Under the text report's sessions: the record stands where a session
    // line does (after the report's empty line, or right under the
    // heading), and the lines closing the sessions have begun.
    bool underColumns = false;
    bool closing = false;
    while (const std::optional<Record> next = records.next(section != Section::ReportSessions)) {
        const Record& r = *next;
        auto leaveOut = [&](const QString& what) { out.leftOut.append({r.line, what}); };
        const QString caption = exportRules::isCaption(r.fields.value(0)) ? QStringLiteral("a caption") + kNotASession
                                                                          : QString();
        if (section == Section::Summary) {
            // Each row of the summary holds its every cell: a line of fewer
            // is of another export put after it, read as such.
            if (r.fields.size() >= summaryExport::column::Count) {
                leaveOut(QStringLiteral("a project's row of the summary export") + kNotASession);
                continue;
            }
            section = Section::Sessions;
        }
        if (section == Section::ReportSessions) {
            // A session line stands after an empty line; what follows it
            // directly is its notes, whatever they read as.
            const bool sessionPlace = std::exchange(underColumns, false) || r.afterEmptyLine;
            const Closing c = closingLine(r);
            if (c != Closing::None && (sessionPlace || closing)) {
                closing = c != Closing::Total;
                if (c == Closing::Total)
                    section = Section::Sessions;
                if (c == Closing::Billed) {
                    out.billed.lines << r.line;
                    out.billed.timeOfEvery = false;
                    out.billed.amount += platform::amountValue(r.fields[1]);
                }
                leaveOut(caption);
                continue;
            }
            if (closing || !sessionPlace || !isReportSessionLine(r.fields)) {
                leaveOut(QStringLiteral("a session's note") + kNotASession);
                continue;
            }
        } else {
            // The headings stand where the export puts them: an item
            // section's and the report's "Sessions" after an empty line;
            // the names of the session cells (a line of two cells in an
            // item section is an item's when its second reads as the
            // item's amount, an empty one too).
            if (summaryExport::isHeadingLine(r.text)) {
                section = Section::Summary;
                leaveOut(QStringLiteral("a heading") + kNotASession);
                continue;
            }
            const Heading h = headingOf(r.fields);
            const bool opens = h == Heading::ReportColumns
                               || (h == Heading::SessionCells
                                   && (!isItemSection(section) || r.fields.size() != 2
                                       || !platform::readTypedAmount(r.fields[1]).value))
                               || (h != Heading::None && r.afterEmptyLine);
            if (opens) {
                section = sectionOf(h);
                underColumns = h == Heading::ReportColumns;
                closing = false;
                leaveOut(QStringLiteral("a heading") + kNotASession);
                continue;
            }
            // Neither export writes a line of more than two cells whose
            // last is filled in an item section (the delimited export's
            // item lines are two cells, the text report's end with the
            // delimiter): it is a session line of the next export, whose
            // totals and captions were left out, and ends the section.
            if (isItemSection(section) && r.fields.size() > 2 && !r.fields.last().isEmpty())
                section = Section::Sessions;
            if (isItemSection(section)) {
                // The section's total, or another project's caption, ends
                // it; an item whose description the export quoted is an
                // item, whatever it reads as.
                const bool ends = closingLine(r) == Closing::Total
                                  || (r.fields.size() == 1 && exportRules::isHeaderCaption(r.fields[0]));
                leaveOut(ends || (!caption.isEmpty() && !r.quoted.value(0)) ? caption : itemReason(section));
                if (ends)
                    section = Section::Sessions;
                continue;
            }
            if (isBilledSessionsLine(r)) {
                out.billed.lines << r.line;
                out.billed.minutes += *sessionMath::readDuration(r.fields[1]);
                out.billed.amount += platform::amountValue(r.fields[2]);
                leaveOut(caption);
                continue;
            }
        }
        const QString dateText = field(r.fields, 0);
        const QDate date = importDate(dateText, mapping.dateForm);
        if (!date.isValid()) {
            leaveOut(!caption.isEmpty() ? caption : dateProblem(dateText, mapping.dateForm));
            continue;
        }
        projectfile::Row row = projectfile::emptyRow(projectfile::kSessionColumns);
        row.cells[0] = platform::sqlDate(date);
        for (int column = 1; column < kMappedColumns; ++column)
            row.cells[column] = field(r.fields, column);
        out.rows.append(row);
        out.lines.append(r.line);
    }
    out.billed.amount = totals::toCents(out.billed.amount);
    return out;
}

ReadResult readDelimitedFile(const QString& path, const Mapping& mapping)
{
    if (projectImport::isImportableFile(path)) {
        platform::TextReader reader(path);
        if (reader.ok())
            return readDelimited(reader, mapping);
    }
    ReadResult unread;
    unread.opened = false;
    return unread;
}

} // namespace customImport
