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
    QDate date;
    switch (form) {
    case DateForm::Bank:
        date = bankDate(text);
        break;
    case DateForm::Spreadsheet:
        date = getSSDate(text);
        break;
    case DateForm::Computer:
        date = platform::parseComputerDate(text);
        break;
    }
    // A spreadsheet that saved the file again wrote the dates it made out
    // in its own form; where the year's four digits leave one reading,
    // that is the day, whatever form the file was exported in.
    return date.isValid() ? date : platform::parseFourDigitYearDate(text);
}

namespace {

// A date of three numbers of one or two digits ("12/01/26", "1.12.26"),
// a day of the calendar in some order of day, month and year: which of
// them is the year, the month, the day, its own form alone tells.
bool readsSeveralWays(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^([0-9]{1,2})([/.-])([0-9]{1,2})\\2([0-9]{1,2})$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch())
        return false;
    const int a = m.captured(1).toInt(), b = m.captured(3).toInt(), c = m.captured(4).toInt();
    return QDate(2000 + c, a, b).isValid() || QDate(2000 + c, b, a).isValid() || QDate(2000 + a, b, c).isValid();
}

const QString kReadsSeveralWays =
    QStringLiteral("a date that reads more than one way (which of its numbers is the year, the month, the day?)");

// Such a date, where the computer form reads it in this computer's order.
QString inComputerOrder()
{
    return kReadsSeveralWays + QStringLiteral("; the computer form reads it in this computer's order");
}

// Such a date, where some date of the file so written does not read in
// this computer's order: the computer form would refuse it, or misread the
// dates of the file that do read so.
QString notInComputerOrder()
{
    return kReadsSeveralWays
           + QStringLiteral(", and not every such date of the file is in this computer's order, such as %1")
                 .arg(platform::shortDate(QDate(2008, 7, 23)));
}

} // namespace

QString dateProblem(const QString& text, DateForm form)
{
    if (importDate(text, form).isValid())
        return QString();
    if (text.trimmed().isEmpty())
        return QStringLiteral("no date");
    // A date whose year does not tell which number it is ("12/01/26":
    // 2026-12-01, or 2012-01-26?) is read in the computer form alone, by
    // the order the user chose with it.
    if (form != DateForm::Computer && readsSeveralWays(text))
        return platform::parseComputerDate(text).isValid() ? inComputerOrder() : notInComputerOrder();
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

// Whether a cell holds nothing but blanks.
bool isBlank(const QString& cell) { return cell.trimmed().isEmpty(); }

// The fields of a record up to its last that is not empty: the trailing
// empty cells a spreadsheet pads its rows with, or an editor trims, count
// for nothing.
qsizetype filledExtent(const QStringList& fields)
{
    qsizetype n = fields.size();
    while (n > 0 && fields[n - 1].isEmpty())
        --n;
    return n;
}

// Whether every field from the first'th on is empty.
bool emptyFrom(const QStringList& fields, qsizetype first) { return filledExtent(fields) <= first; }

// A session's line of the text report: date, time, an empty cell, rate, an
// empty cell, amount, an empty cell, description (which may hold Tabs).
// An editor that trims trailing blanks leaves a session without a
// description (or without amount, or rate) shorter, down to its date and
// time; a spreadsheet pads every line out to as many cells, so that there
// the filled cells alone tell.
bool isReportSessionLine(const QStringList& fields, bool padded)
{
    return fields.value(2).isEmpty() && fields.value(4).isEmpty() && fields.value(6).isEmpty()
           && ((!padded && fields.size() >= 8) || filledExtent(fields) >= 2);
}

// A record of the file: its fields and which of them were quoted, its text
// (without its line end), the line it begins on (from 1), and whether an
// empty line stands right before it (or nothing, at the file's start):
// where the exports put their headings and the text report its session
// lines.
struct Record {
    QStringList fields;
    QList<bool> quoted;
    QString text;
    int line = 0;
    bool afterEmptyLine = false;
};

// How the whole file was written, as its lines show it.
struct FileLayout {
    // Every line holds as many fields, two or more (but for empty lines at
    // the end): a spreadsheet wrote the file, which writes each row out to
    // the widest (an empty line as delimiters alone) and quotes cells of
    // its own accord, so that trailing empty cells and quotes say nothing
    // of what the export wrote.
    bool spreadsheet = false;
    // An empty line stands between two records. Where none does (an editor
    // or a spreadsheet took them out), the headings and the text report's
    // session lines are known wherever they stand.
    bool emptyLines = true;
    // The file is the summary export of all projects as it was written
    // without a heading, known by every line of it: its twelve cells each
    // ended by the delimiter, and the sums of its expenses and flat rates
    // written as plain amounts.
    bool headlessSummary = false;
};

// What a line is: an empty line (nothing, or in a spreadsheet's file empty
// cells alone), a line of blanks (no record and no empty line either: the
// text report writes a note's empty line so), or a record.
enum class LineKind { Empty, Blank, Record };

LineKind kindOf(const Record& r, const FileLayout& layout)
{
    if (r.text.isEmpty() || (layout.spreadsheet && emptyFrom(r.fields, 0)))
        return LineKind::Empty;
    if (layout.spreadsheet ? std::all_of(r.fields.begin(), r.fields.end(), isBlank) : isBlank(r.text))
        return LineKind::Blank;
    return LineKind::Record;
}

// A figure as a total label shows it: wholly an amount, one way or two
// ("1,250"), its digits grouped as the reader takes them or not.
bool isAmountText(const QString& text)
{
    return holdsDigit(text) && platform::readTypedAmount(text).problem != platform::kNotAnAmount;
}

// Whether a record's filled cells are a caption the export writes (never a
// quoted cell, which is a user's text) in its first cell, then the figures
// given, each read by its test, and nothing else: empty cells padding it
// count for nothing.
bool isCaptionLine(const Record& r, const QString& caption,
                   std::initializer_list<bool (*)(const QString&)> figures)
{
    if (r.quoted.value(0) || r.fields.value(0) != caption || !emptyFrom(r.fields, qsizetype(figures.size()) + 1))
        return false;
    qsizetype i = 1;
    for (const auto figure : figures)
        if (!figure(r.fields.value(i++)))
            return false;
    return true;
}

// The lines an export writes before and at a list's total, each a caption
// and an amount: the billed rows it leaves out, the tax and travel it adds.
enum class Closing { None, Billed, Tax, ItemTax, Travel, Total };

Closing closingCaption(const QString& caption)
{
    if (caption == exportRules::kTotalCaption)
        return Closing::Total;
    if (caption == exportRules::kBilledCaption)
        return Closing::Billed;
    if (caption == exportRules::kItemTaxCaption)
        return Closing::ItemTax;
    if (caption == exportRules::kTravelCaption)
        return Closing::Travel;
    if (caption.startsWith(QLatin1String("TAX (")) && caption.endsWith(QLatin1String("%):")))
        return Closing::Tax;
    return Closing::None;
}

Closing closingLine(const Record& r)
{
    const Closing c = closingCaption(r.fields.value(0));
    return c != Closing::None && isCaptionLine(r, r.fields.value(0), {isAmountText}) ? c : Closing::None;
}

// The delimited export's line naming the billed sessions: its caption,
// their time (which a spreadsheet may have written as a time of day,
// "01:00:00 AM") and their amount.
bool isBilledSessionsLine(const Record& r)
{
    return isCaptionLine(r, exportRules::kBilledSessionsCaption,
                         {[](const QString& time) { return !time.isEmpty(); }, isAmountText});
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

// Whether a row holds the summary's sums of expenses and flat rates, as
// it writes them.
bool holdsSums(const QStringList& fields)
{
    static const QRegularExpression sum(QStringLiteral("^-?[0-9]+\\.[0-9]{2}$"));
    return sum.match(fields.value(summaryExport::column::Expenses)).hasMatch()
           && sum.match(fields.value(summaryExport::column::FlatRates)).hasMatch();
}

// The records of a text one after the other, empty lines and lines of
// blanks passed over. The lines are read once, quoted fields as such, to
// find how the file was written; a line asked for with quoting again is
// that reading's.
class Records {
public:
    Records(const QString& text, const QString& delimiter) : text_(text), delimiter_(delimiter)
    {
        for (qsizetype pos = 0; pos < text_.size();)
            pos = lines_.emplace_back(read(pos, lines_.isEmpty() ? 1 : lines_.last().following, true)).end;
        findLayout();
    }

    const FileLayout& layout() const { return layout_; }

    // The next record, quoted fields read as such or not; none at the end.
    std::optional<Record> next(bool quoting)
    {
        while (pos_ < text_.size()) {
            Record r = nextLine(quoting);
            const LineKind kind = kindOf(r, layout_);
            r.afterEmptyLine = std::exchange(afterEmptyLine_, kind == LineKind::Empty);
            if (kind != LineKind::Record)
                continue;
            if (layout_.spreadsheet) // its quotes are the spreadsheet's
                r.quoted.fill(false);
            return r;
        }
        return std::nullopt;
    }

private:
    // A line read: its record, where it begins and ends (past its line
    // end) in the text, and the line the next begins on.
    struct Line {
        Record record;
        qsizetype start = 0, end = 0;
        int following = 0;
    };

    Line read(qsizetype pos, int line, bool quoting) const
    {
        Line l;
        l.start = pos;
        l.record.line = line;
        l.record.fields = nextRecord(text_, pos, delimiter_, quoting, &l.record.quoted);
        l.end = pos;
        QStringView record = QStringView(text_).sliced(l.start, l.end - l.start);
        l.following = line + lineEnds(record);
        while (!record.isEmpty() && (record.back() == u'\n' || record.back() == u'\r'))
            record.chop(1);
        l.record.text = record.toString();
        return l;
    }

    Record nextLine(bool quoting)
    {
        while (quoting && index_ < lines_.size() && lines_[index_].start < pos_)
            ++index_;
        const Line l = quoting && index_ < lines_.size() && lines_[index_].start == pos_ ? lines_[index_]
                                                                                        : read(pos_, line_, quoting);
        pos_ = l.end;
        line_ = l.following;
        return l.record;
    }

    void findLayout()
    {
        // A spreadsheet writes an empty line as delimiters too: a line of
        // nothing but the file's last ones is none of its.
        qsizetype width = -1;
        bool sameWidth = true, nothingAfterEmpty = true;
        for (qsizetype i = 0; i < lines_.size(); ++i) {
            const Record& r = lines_[i].record;
            if (!r.text.isEmpty()) {
                sameWidth = sameWidth && (width < 0 || width == r.fields.size());
                width = r.fields.size();
                nothingAfterEmpty = nothingAfterEmpty && (i == 0 || !lines_[i - 1].record.text.isEmpty());
            }
        }
        layout_.spreadsheet = sameWidth && nothingAfterEmpty && width >= 2;
        layout_.emptyLines = false;
        bool recordBefore = false, emptyAfterRecord = false, anyRow = false, onlyRows = true;
        for (const Line& l : lines_) {
            const QStringList& fields = l.record.fields;
            const LineKind kind = kindOf(l.record, layout_);
            if (kind == LineKind::Empty) {
                emptyAfterRecord = recordBefore;
            } else if (kind == LineKind::Record) {
                layout_.emptyLines = layout_.emptyLines || emptyAfterRecord;
                recordBefore = true;
                if (!std::all_of(fields.begin(), fields.end(), isBlank)) {
                    anyRow = true;
                    onlyRows = onlyRows && fields.size() == summaryExport::column::Count + 1
                               && fields.last().isEmpty() && holdsSums(fields);
                }
            }
        }
        layout_.headlessSummary = anyRow && onlyRows;
    }

    const QString& text_;
    QString delimiter_;
    QList<Line> lines_;
    FileLayout layout_;
    qsizetype index_ = 0; // the first line read before that may begin at pos_
    qsizetype pos_ = 0;
    int line_ = 1; // the line the next record begins on
    bool afterEmptyLine_ = true;
};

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
    // report's sessions and notes as the report wrote them: the report
    // quotes nothing, and a quote in a note never runs on into the lines
    // after it. A spreadsheet that saved the report quoted its cells.
    Records records(text, mapping.delimiter);
    const FileLayout& layout = records.layout();
    Section section = layout.headlessSummary ? Section::Summary : Section::Sessions;

    // Under the text report's sessions: the record stands where a session
    // line does (after the report's empty line, or right under the
    // heading), and the lines closing the sessions have begun.
    bool underColumns = false;
    bool closing = false;
    // The text report's sessions have closed and no other export has begun
    // since; the item section is one of the report's.
    bool inReport = false;
    bool reportItems = false;
    while (const std::optional<Record> next =
               records.next(section != Section::ReportSessions || layout.spreadsheet)) {
        const Record& r = *next;
        auto leaveOut = [&](const QString& what) { out.leftOut.append({r.line, what}); };
        const QString caption = exportRules::isCaption(r.fields.value(0)) ? QStringLiteral("a caption") + kNotASession
                                                                          : QString();
        if (section == Section::Summary) {
            // Each row of the summary holds its every cell, or at least its
            // sums (an editor trims the empty cells after them), or says
            // its file could not be read: a line of fewer is of another
            // export put after it, read as such.
            const qsizetype cells = layout.spreadsheet ? filledExtent(r.fields) : r.fields.size();
            if (cells >= summaryExport::column::Count || r.fields.value(0) == summaryExport::kNotRead
                || holdsSums(r.fields)) {
                leaveOut(QStringLiteral("a project's row of the summary export") + kNotASession);
                continue;
            }
            section = Section::Sessions;
        }
        if (section == Section::ReportSessions) {
            // A session line stands after an empty line (anywhere, where
            // the empty lines were taken out); what follows it directly is
            // its notes, whatever they read as.
            const bool sessionPlace = std::exchange(underColumns, false) || r.afterEmptyLine || !layout.emptyLines;
            const Closing c = closingLine(r);
            if ((c == Closing::Billed || c == Closing::Tax || c == Closing::Total) && (sessionPlace || closing)) {
                closing = c != Closing::Total;
                if (c == Closing::Total) {
                    section = Section::Sessions;
                    inReport = true;
                }
                if (c == Closing::Billed) {
                    out.billed.lines << r.line;
                    out.billed.timeOfEvery = false;
                    out.billed.amount += platform::amountValue(r.fields[1]);
                }
                leaveOut(caption);
                continue;
            }
            if (!sessionPlace || !isReportSessionLine(r.fields, layout.spreadsheet)) {
                leaveOut(QStringLiteral("a session's note") + kNotASession);
                continue;
            }
            closing = false;
        } else {
            // The headings stand where the export puts them: an item
            // section's and the report's "Sessions" after an empty line
            // (anywhere, where the empty lines were taken out); the names
            // of the session cells (a line of two cells in an item section
            // is an item's when its second reads as the item's amount, an
            // empty one too).
            if (summaryExport::isHeadingLine(r.fields)) {
                section = Section::Summary;
                inReport = false;
                leaveOut(QStringLiteral("a heading") + kNotASession);
                continue;
            }
            const Heading h = headingOf(r.fields);
            const bool opens = h == Heading::ReportColumns
                               || (h == Heading::SessionCells
                                   && (!isItemSection(section) || r.fields.size() != 2
                                       || !platform::readTypedAmount(r.fields[1]).value))
                               || (h != Heading::None && (r.afterEmptyLine || !layout.emptyLines));
            if (opens) {
                section = sectionOf(h);
                reportItems = inReport && isItemSection(section);
                inReport = reportItems;
                underColumns = h == Heading::ReportColumns;
                closing = false;
                leaveOut(QStringLiteral("a heading") + kNotASession);
                continue;
            }
            // Neither export writes a line with a filled cell past its
            // second in an item section (the delimited export's item lines
            // are two cells; the text report's, whose description may hold
            // Tabs, always end at the section's total): it is a session
            // line of the next export, whose totals and captions were left
            // out, and ends the section.
            if (isItemSection(section) && !reportItems && filledExtent(r.fields) > 2)
                section = Section::Sessions;
            if (isItemSection(section)) {
                // The section's total, or another project's caption, ends
                // it; an item line as the export writes it (the text
                // report's ends with the delimiter), or one whose
                // description the export quoted, is an item, whatever it
                // reads as.
                const bool itemShape = reportItems ? r.fields.size() == 3 && r.fields[2].isEmpty() : r.fields.size() == 2;
                const Closing c = reportItems && itemShape ? Closing::None : closingLine(r);
                const bool ends = c == Closing::Total
                                  || (!itemShape && exportRules::isHeaderCaption(r.fields[0]) && emptyFrom(r.fields, 1));
                const bool closes = c == Closing::Billed || c == Closing::ItemTax || c == Closing::Travel;
                leaveOut(ends || closes ? caption : itemReason(section));
                if (ends) {
                    section = Section::Sessions;
                    inReport = inReport && c == Closing::Total;
                }
                continue;
            }
            inReport = false;
            if (isBilledSessionsLine(r)) {
                out.billed.lines << r.line;
                const std::optional<qint64> minutes = sessionMath::readDuration(r.fields[1]);
                out.billed.minutes += minutes.value_or(0);
                out.billed.timeOfEvery = out.billed.timeOfEvery && minutes.has_value();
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
    // The computer form is the way to read such dates only where every
    // one of them reads in this computer's order.
    const QString notInOrder = notInComputerOrder();
    if (std::any_of(out.leftOut.cbegin(), out.leftOut.cend(),
                    [&notInOrder](const projectImport::RefusedRow& left) { return left.reason == notInOrder; })) {
        const QString inOrder = inComputerOrder();
        for (projectImport::RefusedRow& left : out.leftOut)
            if (left.reason == inOrder)
                left.reason = notInOrder;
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
