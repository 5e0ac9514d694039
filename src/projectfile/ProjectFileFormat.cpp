#include "projectfile/ProjectFileFormat.h"

#include "projectwindow/Totals.h"

#include "projectfile/FileValues.h"
#include "projectfile/ProjectValues.h"
#include "projectfile/ProjectVersions.h"

#include "platform/Amount.h"
#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/Services.h"
#include "platform/Text.h"

#include <QHash>
#include <QRegularExpression>
#include <QDir>
#include <QSet>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace projectfile {

namespace {

const QString kExpenseTag = QStringLiteral("expenseData");
const QString kFlatRateTag = QStringLiteral("fixedRateData");
const QString kSessionNotesMarker = QStringLiteral("*#^");
// The twelfth field of the session line of a session being timed.
const QString kRunningMark = QStringLiteral("running");
constexpr int kRunningField = 12;
const QString kLineMarker = QStringLiteral("@#@");   // message, page setup
const QString kNotesMarker = QStringLiteral("###");  // project notes
const QString kLF = QStringLiteral("\n");
// Screen positions and sizes are taken only within this many pixels either
// way: far beyond any screen, and well within what a window can be given.
constexpr qint64 kMaxPixels = 1'000'000;

std::optional<qint64> pixels(const QString& text, qint64 min = -kMaxPixels)
{
    return platform::wholeInRange(text, min, kMaxPixels);
}

// A cell of a row, read in place (the writer reads every cell of every row).
const QString& cellOf(const Row& row, int column)
{
    static const QString none;
    return column >= 0 && column < row.cells.size() ? row.cells.at(column) : none;
}

QString field(const QString& value) { return encodeValue(value, Place::Field); }
QString line(const QString& value) { return encodeValue(value, Place::Line); }
// A footer line that every reader takes without the blanks around it
// (footerValue).
QString word(const QString& value) { return encodeValue(value, Place::Word); }
QString yesNo(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }
QString billed(bool checked) { return checked ? QStringLiteral("billed") : QStringLiteral("notbilled"); }

// A row's identity as a line ends in it: its id and, for a piece split off
// from a row, that row's; nothing for a row without an id of its own.
bool writesIdentity(const Row& row) { return row.id != 0 && !row.idDerived; }

// The fields joined, and after them the identity of `identityOf`, where it
// has one to write.
QString joinFields(std::initializer_list<QString> fields, const Row* identityOf = nullptr)
{
    // Copied straight into a string of the final size: a save writes one
    // line a row, and appending piece by piece was much of its time.
    const bool identity = identityOf && writesIdentity(*identityOf);
    const quint64 ids[2] = {identity ? identityOf->id : 0, identity ? identityOf->splitFrom : 0};
    qsizetype size = 0;
    for (const QString& f : fields)
        size += f.size() + kFieldSeparator.size();
    for (const quint64 id : ids)
        if (id != 0)
            size += kFieldSeparator.size() + 16;
    QString out(std::max<qsizetype>(0, size - kFieldSeparator.size()), Qt::Uninitialized);
    QChar* at = out.data();
    bool first = true;
    for (const QString& f : fields) {
        if (!first)
            at = std::copy(kFieldSeparator.cbegin(), kFieldSeparator.cend(), at);
        at = std::copy(f.cbegin(), f.cend(), at);
        first = false;
    }
    for (const quint64 id : ids) {
        if (id == 0)
            break;
        at = std::copy(kFieldSeparator.cbegin(), kFieldSeparator.cend(), at);
        const QString hex = platform::hex64(id);
        at = std::copy(hex.cbegin(), hex.cend(), at);
    }
    return out;
}

// The identity a line ends in at that field, where it holds one.
void readIdentity(Row& row, const LineFields& l, int field)
{
    row.id = platform::readHex64(l.view(field));
    row.splitFrom = row.id != 0 ? platform::readHex64(l.view(field + 1)) : 0;
}

QString dateLine(const QDate& date, const QString& placeholder)
{
    return date.isValid() ? platform::sqlDate(date) : placeholder;
}

// Lines of a file, from a reader or a list; past the end every line is "".
class Source {
public:
    explicit Source(platform::TextReader& r) : reader_(&r) {}
    explicit Source(const QStringList& l) : list_(&l) {}
    bool atEnd() const { return reader_ ? reader_->atEnd() : index_ >= list_->size(); }
    QString next() { return nextView().toString(); }
    // The next line without a copy of its own: it stays valid while the
    // source does.
    QStringView nextView()
    {
        if (atEnd()) {
            pastEnd_ = true;
            return QStringView();
        }
        const QStringView line = reader_ ? reader_->readLineView() : QStringView(list_->at(index_++));
        if (tally_ && afterRows_)
            tally_->add(line);
        else if (tally_)
            tally_->addBefore(line);
        return line;
    }
    bool pastEnd() const { return pastEnd_; }
    // Every line read is told to the tally: from the footer on as a line
    // after the rows, before it for a NUL alone.
    void countInto(FooterTally* tally) { tally_ = tally; }
    void footerStarts() { afterRows_ = true; }
    // The last line has no line end (a list's lines all have theirs).
    bool lastLineCut() const { return reader_ && reader_->lastLineCut(); }

private:
    platform::TextReader* reader_ = nullptr;
    const QStringList* list_ = nullptr;
    qsizetype index_ = 0;
    bool pastEnd_ = false;
    FooterTally* tally_ = nullptr;
    bool afterRows_ = false;
};

// A session line's row, from its fields as split.
Row sessionRowOf(const LineFields& l, const QString& projectRate)
{
    Row r = emptyRow(kSessionColumns);
    auto& c = r.cells;
    c[sessionCol::Date] = fieldOf(l, 1);
    c[sessionCol::Start] = dropSeconds(fieldOf(l, 2));
    c[sessionCol::End] = dropSeconds(fieldOf(l, 3));
    c[sessionCol::Category] = fieldOf(l, 11);
    const QString minutes = sessionMinutes(fieldOf(l, 4));
    c[sessionCol::Time] = minutes;
    c[sessionCol::Minutes] = minutes;
    const QString rate = fieldOf(l, 9);
    c[sessionCol::Rate] = rate.trimmed().isEmpty() ? projectRate : rate;
    c[sessionCol::Description] = fieldOf(l, 5);
    c[sessionCol::Notes] = fieldOf(l, 6);
    c[sessionCol::Pause] = sessionMinutes(fieldOf(l, 7));
    c[sessionCol::Billed] = fieldOf(l, 8);
    c[sessionCol::Amount] = fieldOf(l, 10);
    r.checked = isBilled(c[sessionCol::Billed]);
    return r;
}

// Rows taken from another version of the project (RowMemo): `use` gives
// rows of lines that version holds, `fill` keeps the lines of this one.
struct Memo {
    const RowMemo* use = nullptr;
    RowMemo* fill = nullptr;
    bool sameRate = false; // sessions are taken only at the same project rate
    // Where the reading stands in each list of `use` (expenses, flat-rate
    // items, sessions, payments): a line is looked for there and a few
    // lines on, as the versions of one project share their lines in their
    // order.
    qsizetype at[4] = {0, 0, 0, 0};
    static constexpr qsizetype kLookAhead = 16;

    // The row of `use` whose line this is, -1 where it holds none about
    // where the reading stands.
    qsizetype find(int list, const QList<QStringView>& lines, QStringView line)
    {
        const qsizetype end = std::min(lines.size(), at[list] + kLookAhead);
        for (qsizetype i = at[list]; i < end; ++i)
            if (lines.at(i) == line) {
                at[list] = i + 1;
                return i;
            }
        return -1;
    }

    // The row of a line read (its line kept, where filling).
    template <typename Parse>
    Row read(QList<QStringView> RowMemo::*lines, QStringView line, const Parse& parse) const
    {
        if (fill)
            (fill->*lines).append(line);
        return parse(line);
    }
};

// The identities of the rows read: a row whose line ends in none is given
// its line's hash for now, and the ids of those rows are worked out once
// their list is read (deriveRowIds), which only a list that holds such a
// row pays for.
struct Identities {
    bool derived[4] = {false, false, false, false};

    Row read(Row&& row, QStringView line, int list)
    {
        if (row.id == 0) {
            row.id = platform::stableHash(line);
            row.idDerived = true;
            derived[list] = true;
        }
        return std::move(row);
    }
    // A row another version read from this very line: one whose id was
    // worked out there is worked out here again, in this list.
    Row taken(Row row, QStringView line, int list)
    {
        if (row.idDerived) {
            row.id = platform::stableHash(line);
            derived[list] = true;
        }
        return row;
    }
    void derive(QList<Row>& rows, int list)
    {
        if (derived[list])
            deriveRowIds(rows);
    }
};

ProjectData readFrom(Source& in, const ReadOptions& options, ReadInfo* info, Memo memo = {})
{
    ProjectData d;
    Identities ids;
    const QDate today = options.today.isValid() ? options.today : platform::today();
    FooterTally tally;
    in.countInto(&tally);

    // Header (kHeaderLineCount lines)
    d.rate = decodeValue(in.next());
    d.storedTotals.totalTime = decodeValue(in.next());
    d.storedTotals.timeCharges = decodeValue(in.next());
    // A currency that cannot be told from the figure ("-") is no part of it.
    if (platform::currencyStandsApart(options.currencyChar) &&
        platform::sameText(d.storedTotals.timeCharges.left(1), options.currencyChar))
        d.storedTotals.timeCharges.remove(0, 1);

    // Rows, up to the lone "#@#"
    const QString projectRate = d.rate;
    memo.sameRate = memo.use && memo.use->rows.rate == projectRate;
    bool endOfRows = false;
    do {
        const QStringView l = in.nextView();
        if (l == kFieldSeparator) {
            endOfRows = true;
            break;
        }
        if (l.isEmpty())
            continue;
        // A line the other version holds is a row of the list it stands in
        // there, taken as read there: the very text is of the same kind.
        if (memo.use) {
            qsizetype i = memo.sameRate ? memo.find(2, memo.use->sessions, l) : -1;
            if (i >= 0) {
                if (const RunningSession* r = runningAt(memo.use->rows, i))
                    d.running.append({d.sessions.size(), r->mark});
                d.sessions.append(ids.taken(memo.use->rows.sessions.at(i), l, 0));
                continue;
            }
            if ((i = memo.find(0, memo.use->expenses, l)) >= 0) {
                d.expenses.append(ids.taken(memo.use->rows.expenses.at(i), l, 1));
                continue;
            }
            if ((i = memo.find(1, memo.use->flatRates, l)) >= 0) {
                d.flatRates.append(ids.taken(memo.use->rows.flatRates.at(i), l, 2));
                continue;
            }
        }
        switch (rowKind(l)) {
        case RowKind::Session: {
            if (memo.fill)
                memo.fill->sessions.append(l);
            // One split of the line serves the row, the running mark and
            // the identity after it.
            const LineFields fields(l);
            const bool running = fields.view(kRunningField) == kRunningMark;
            if (running)
                d.running.append(
                    {d.sessions.size(), {fieldOf(fields, kRunningField + 1), fieldOf(fields, kRunningField + 2)}});
            Row row = sessionRowOf(fields, projectRate);
            readIdentity(row, fields, running ? rowIdentity::kRunningSessionField : rowIdentity::kSessionField);
            d.sessions.append(ids.read(std::move(row), l, 0));
            break;
        }
        case RowKind::Expense:
            d.expenses.append(
                ids.read(memo.read(&RowMemo::expenses, l, [](QStringView v) { return parseExpenseLine(v); }), l, 1));
            break;
        case RowKind::FlatRate:
            d.flatRates.append(
                ids.read(memo.read(&RowMemo::flatRates, l, [](QStringView v) { return parseFlatRateLine(v); }), l, 2));
            break;
        }
    } while (!in.atEnd());
    ids.derive(d.sessions, 0);
    ids.derive(d.expenses, 1);
    ids.derive(d.flatRates, 2);

    // Footer: each line by the footer's one rule (footerValue), but the
    // free texts whose line breaks are stored as markers.
    if (endOfRows)
        in.footerStarts();
    int n = 0;
    const auto value = [&in, &n] { return footerValue(++n, in.nextView()); };
    const auto text = [&in, &n](const QString& marker) {
        ++n;
        return decodeValue(in.next(), marker, kLF);
    };
    const QString status = value();
    d.status = status.isEmpty() ? options.inProgressName : status;
    d.storedStatusDate = value();
    d.statusDate = statusDateFromStored(d.storedStatusDate, today);
    const QString shownTax = value(); // the percent while the tax is shown
    d.showTaxes = platform::sameText(value(), QStringLiteral("true"));
    d.currency = value();
    d.windowLeft = value();
    d.windowTop = value();
    d.windowWidth = value();
    d.windowHeight = value();
    d.pageSetup = text(kLineMarker);
    d.useInvoiceNumber = platform::sameText(value(), QStringLiteral("true"));
    d.invoiceNumber = value();
    d.orderNumber = value();
    d.balance = value();
    if (d.balance.isEmpty())
        d.balance = QStringLiteral("0.00");
    d.message = text(kLineMarker);
    d.credit = value();
    d.discount = value();
    d.sentDate = platform::parseDate(value());
    d.overdueDate = platform::parseDate(value());
    const QString paidDate = value();
    d.paidDate = platform::parseDate(
        in.pastEnd() ? paidDateWithoutItsLine(status, d.storedStatusDate, options.paidName) : paidDate);
    d.holdDate = platform::parseDate(value());
    d.begunDate = platform::parseDate(value());
    d.completedDate = platform::parseDate(value());
    const QString splitter = value();
    d.splitterTop = pixels(splitter, 100).value_or(346);
    d.travelDistance = value();
    d.travelRate = value();
    d.travelAmount = value();
    d.notes = text(kNotesMarker);
    d.lastPopupIndex = platform::intVal(value());
    d.dueDate = value();
    const QString taxLine = value();
    const bool taxLineRead = !in.pastEnd();

    // Labelled totals; the time charges are the header's once more.
    value();
    d.storedTotals.expenses = parseTotalLine(value()).second;
    d.storedTotals.flatRates = parseTotalLine(value()).second;
    d.storedTotals.grandTotal = parseTotalLine(value()).second;
    d.storedTotals.payments = parseTotalLine(value()).second;

    // Payments. Blank lines among them are skipped (a damaged or hand-edited
    // file), so that the closing lines are still read in step.
    QStringView current;
    for (;;) {
        current = in.nextView();
        while (current.isEmpty() && !in.atEnd())
            current = in.nextView();
        if (!isPaymentLine(current))
            break;
        if (const qsizetype i = memo.use ? memo.find(3, memo.use->payments, current) : -1; i >= 0)
            d.payments.append(ids.taken(memo.use->rows.payments.at(i), current, 3));
        else
            d.payments.append(ids.read(
                memo.read(&RowMemo::payments, current, [](QStringView v) { return parsePaymentLine(v); }), current, 3));
    }
    ids.derive(d.payments, 3);

    // Closing lines
    const std::optional<qint64> left = pixels(current.toString(), 1);
    const std::optional<qint64> top = pixels(in.next(), 1);
    if (left)
        d.controllerLeft = *left;
    if (top)
        d.controllerTop = *top;
    d.screenIndex = platform::intVal(in.next());
    d.projectChanged = platform::sameText(in.next().trimmed(), QStringLiteral("true"));

    // Whether the footer is whole, and of which layout, is known only at
    // the file's end.
    const bool reachedEnd = !in.pastEnd();
    while (!in.atEnd())
        in.nextView();
    const int olderLines = endOfRows ? tally.olderLines(in.lastLineCut()) : 0;
    // The tax line is the file's where its layout holds it: a footer of an
    // older layout followed by blank lines holds none, however far they go.
    const bool holdsTaxLine = olderLines != 0 ? olderLines >= footer::TaxRate : taxLineRead;
    TaxFrom taxFrom = TaxFrom::TaxLine;
    d.taxRate = projectTaxPercent(holdsTaxLine ? std::optional(taxLine) : std::nullopt, d.showTaxes, shownTax,
                                  options.defaultTaxRate, &taxFrom);

    if (info) {
        info->isProjectFile = endOfRows;
        info->complete = endOfRows && reachedEnd && !tally.heldNul();
        info->cutShort = endOfRows && !tally.whole(in.lastLineCut());
        info->olderFooterLines = olderLines;
        info->taxFrom = taxFrom;
    }
    return d;
}

} // namespace

// ---- Lines --------------------------------------------------------------

QString formatSessionLine(const Row& row, const QString& projectRate, bool running, const RunningMark& mark)
{
    const QString date = cellOf(row, sessionCol::Date);
    // A date cell that reads like a tag would turn the row into an item.
    const bool tagLike = platform::sameText(date, kExpenseTag) ||
                         platform::sameText(date, kFlatRateTag);
    // The list holds a line break of session notes as "*#^"; any other line
    // break in the cell is stored the same way.
    const QString notes = platform::encodeLineBreaks(cellOf(row, sessionCol::Notes), kSessionNotesMarker);
    const QString& rate = cellOf(row, sessionCol::Rate);
    const auto joined = [&](const Row* identityOf) {
        return joinFields({tagLike ? escapeValue(date) : field(date),
                           field(cellOf(row, sessionCol::Start)),
                           field(cellOf(row, sessionCol::End)),
                           field(cellOf(row, sessionCol::Minutes)),
                           field(cellOf(row, sessionCol::Description)),
                           field(notes),
                           field(cellOf(row, sessionCol::Pause)),
                           billed(row.checked),
                           field(rate.trimmed().isEmpty() ? projectRate : rate),
                           field(cellOf(row, sessionCol::Amount)),
                           field(cellOf(row, sessionCol::Category))}, identityOf);
    };
    if (!running)
        return joined(&row);
    const QString line = joined(nullptr);
    // With an identity, the mark's computer and run are written even where
    // they are empty, so that the identity stands in its field.
    if (mark.host.isEmpty() && mark.run.isEmpty() && !writesIdentity(row))
        return line + kFieldSeparator + kRunningMark;
    return joinFields({line, kRunningMark, field(mark.host), field(mark.run)}, &row);
}

QString formatExpenseLine(const Row& row)
{
    return joinFields({kExpenseTag, field(cellOf(row, itemCol::Description)),
                       field(cellOf(row, itemCol::Amount)), field(cellOf(row, itemCol::TaxPercent)),
                       field(cellOf(row, itemCol::Date)), billed(row.checked)},
                      &row);
}

QString formatFlatRateLine(const Row& row)
{
    return joinFields({kFlatRateTag, field(cellOf(row, itemCol::Date)),
                       field(cellOf(row, itemCol::Description)), field(cellOf(row, itemCol::Amount)),
                       billedWord(cellOf(row, itemCol::Billed)),
                       field(cellOf(row, itemCol::TaxPercent))},
                      &row);
}

QString formatPaymentLine(const Row& row)
{
    return joinFields({kPaymentTag, field(cellOf(row, itemCol::Date)),
                       field(cellOf(row, itemCol::Description)), field(cellOf(row, itemCol::Amount)),
                       billed(row.checked)},
                      &row);
}

QString formatTotalLine(const QString& label, const QString& amount)
{
    return label + u'\t' + line(amount);
}

RowKind rowKind(QStringView l)
{
    const qsizetype end = l.indexOf(kFieldSeparator);
    const QStringView tag = l.left(end < 0 ? l.size() : end);
    if (tag.compare(kExpenseTag, Qt::CaseInsensitive) == 0)
        return RowKind::Expense;
    if (tag.compare(kFlatRateTag, Qt::CaseInsensitive) == 0)
        return RowKind::FlatRate;
    return RowKind::Session;
}

Row parseSessionLine(QStringView line, const QString& projectRate)
{
    const LineFields fields(line);
    Row row = sessionRowOf(fields, projectRate);
    readIdentity(row, fields,
                 fields.view(kRunningField) == kRunningMark ? rowIdentity::kRunningSessionField
                                                            : rowIdentity::kSessionField);
    return row;
}

bool isRunningSessionLine(QStringView line)
{
    // Most lines have eleven fields: only a line that ends in the mark, or
    // holds it as a field followed by its computer, is split.
    static const QString owned = kFieldSeparator + kRunningMark + kFieldSeparator;
    if (!line.endsWith(kRunningMark) && !line.contains(owned))
        return false;
    return LineFields(line).stored(kRunningField) == kRunningMark;
}

namespace {

// Whether a line among the rows of a file marks a running session: a scan
// that parses no row, so that a start asks it of every project of the data
// folder, nearly all of which hold none, in about the time their bytes take
// to read.
bool rowsHoldRunningSession(const QString& path)
{
    // A marked line holds the mark as a field of its own: a file whose
    // bytes hold it nowhere (nearly every file) is not read as text at all.
    QFile file;
    if (!platform::openFileForReading(file, path))
        return false;
    static const QByteArray markField = (kFieldSeparator + kRunningMark).toUtf8();
    if (!file.readAll().contains(markField))
        return false;
    platform::TextReader in(path);
    if (!in.ok())
        return false;
    for (int i = 0; i < kHeaderLineCount && !in.atEnd(); ++i)
        in.readLineView();
    while (!in.atEnd()) {
        const QStringView l = in.readLineView();
        if (l == kFieldSeparator)
            return false;
        if (!l.isEmpty() && rowKind(l) == RowKind::Session && isRunningSessionLine(l))
            return true;
    }
    return false;
}

} // namespace

bool ofAnotherComputer(const RunningMark& mark)
{
    return !mark.host.isEmpty() && mark.host != platform::services().hostName();
}

std::optional<RunningMark> runningMarkOf(const QString& path)
{
    // Whether the file is whole is known only once it is read to its end.
    if (!rowsHoldRunningSession(path))
        return std::nullopt;
    ReadInfo info;
    const ProjectData d = readProjectFile(path, ReadOptions(), &info);
    if (!info.complete || d.running.isEmpty())
        return std::nullopt;
    // A session no running copy holds (a crash left it) is the one to act
    // on; the others are their copies'.
    for (const RunningSession& r : d.running)
        if (!heldElsewhere(r.mark))
            return r.mark;
    return d.running.first().mark;
}

bool heldElsewhere(const RunningMark& mark)
{
    if (ofAnotherComputer(mark))
        return true;
    const platform::Services& here = platform::services();
    return !mark.run.isEmpty() && mark.run != here.runId() && here.runGoingOn(mark.run);
}

std::pair<QString, QString> unfinishedSessionMessage(const QString& projectName, const ProjectData& d,
                                                     std::optional<QList<qsizetype>> rows)
{
    if (!rows) {
        rows.emplace();
        for (const RunningSession& r : d.running)
            rows->append(r.row);
    }
    QStringList booked;
    for (const qsizetype row : *rows) {
        if (row < 0 || row >= d.sessions.size())
            continue;
        const Row& r = d.sessions.at(row);
        const QDate day = platform::parseDate(cellOf(r, sessionCol::Date));
        const QString date = day.isValid() ? platform::abbreviatedDate(day) : cellOf(r, sessionCol::Date);
        booked << QStringLiteral("The session of %1 that began at %2 is booked up to the project's last save, at "
                                 "%3: %4.")
                      .arg(date, cellOf(r, sessionCol::Start), cellOf(r, sessionCol::End),
                           sessionMath::hmText(sessionMath::countedMinutes(cellOf(r, sessionCol::Minutes))));
    }
    if (booked.isEmpty())
        return {};
    return {QStringLiteral("A session of \"%1\" was still running when Hourvane ended.").arg(projectName),
            booked.join(u' ') + QStringLiteral(" If you worked on after that, change its End.")};
}

QString timedWhereText(const RunningMark& mark)
{
    return ofAnotherComputer(mark) ? QStringLiteral("on the computer \"%1\"").arg(mark.host)
                                   : QStringLiteral("by another Hourvane on this computer");
}

QString timedElsewhereText(const QString& projectName, const RunningMark& mark)
{
    return QStringLiteral("The session of \"%1\" is being timed %2.").arg(projectName, timedWhereText(mark));
}

Row parseExpenseLine(QStringView line)
{
    const LineFields l(line);
    Row r = emptyRow(kExpenseColumns);
    r.cells[itemCol::Date] = fieldOf(l, 5);
    r.cells[itemCol::Description] = fieldOf(l, 2);
    r.cells[itemCol::Amount] = totals::signedMoney(platform::amountValue(fieldOf(l, 3)));
    r.cells[itemCol::TaxPercent] = fieldOf(l, 4);
    totals::recalcExpenseRow(r, QString());
    r.cells[itemCol::Billed] = billedWord(fieldOf(l, 6));
    r.checked = isBilled(r.cells[itemCol::Billed]);
    readIdentity(r, l, rowIdentity::kItemField);
    return r;
}

namespace {

// The date, description, amount (with its sign) and billed word that a
// flat-rate line and a payment line both hold in their fields 2 to 5.
Row datedAmountRow(const LineFields& l, int columns)
{
    Row r = emptyRow(columns);
    r.cells[itemCol::Date] = fieldOf(l, 2);
    r.cells[itemCol::Description] = fieldOf(l, 3);
    r.cells[itemCol::Amount] = totals::signedMoney(platform::amountValue(fieldOf(l, 4)));
    r.cells[itemCol::Billed] = billedWord(fieldOf(l, 5));
    r.checked = isBilled(r.cells[itemCol::Billed]);
    return r;
}

} // namespace

Row parseFlatRateLine(QStringView line)
{
    const LineFields l(line);
    Row r = datedAmountRow(l, kFlatRateColumns);
    r.cells[itemCol::TaxPercent] = fieldOf(l, 6);
    totals::recalcFlatRateRow(r, QString());
    readIdentity(r, l, rowIdentity::kItemField);
    return r;
}

bool isPaymentLine(QStringView line)
{
    const qsizetype end = line.indexOf(kFieldSeparator);
    return line.first(end < 0 ? line.size() : end).compare(kPaymentTag, Qt::CaseInsensitive) == 0;
}

Row parsePaymentLine(QStringView line)
{
    const LineFields l(line);
    Row r = datedAmountRow(l, kPaymentColumns);
    readIdentity(r, l, rowIdentity::kPaymentField);
    return r;
}

// ---- Row identity -----------------------------------------------------

void deriveRowIds(QList<Row>& rows)
{
    // The ids the list's rows hold of their own, which no derived one may
    // take; then each derived row's: its line's hash, mixed with how many
    // lines alike stand above it.
    QSet<quint64> taken;
    for (const Row& r : std::as_const(rows))
        if (!r.idDerived && r.id != 0)
            taken.insert(r.id);
    QHash<quint64, quint64> above;
    for (Row& r : rows) {
        if (!r.idDerived)
            continue;
        const quint64 k = above[r.id]++;
        quint64 id = k == 0 ? r.id : platform::stableHash(QStringView(), r.id + k);
        while (taken.contains(id))
            id = platform::stableHash(QStringView(), id);
        taken.insert(id);
        r.id = id;
    }
}

GivenIds giveRowIds(ProjectData& data)
{
    GivenIds given;
    const auto give = [](QList<Row>& rows, QList<qsizetype>& at) {
        QSet<quint64> held;
        held.reserve(rows.size());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            Row& r = rows[i];
            if (r.id != 0 && !held.contains(r.id)) {
                held.insert(r.id);
                r.idDerived = false;
                continue;
            }
            // A second row holding an earlier one's id is a row of its own.
            do
                r.id = platform::newIdentity();
            while (held.contains(r.id));
            held.insert(r.id);
            r.splitFrom = 0;
            r.idDerived = false;
            at << i;
        }
    };
    give(data.sessions, given.sessions);
    give(data.expenses, given.expenses);
    give(data.flatRates, given.flatRates);
    give(data.payments, given.payments);
    return given;
}

std::pair<QString, QString> parseTotalLine(const QString& l)
{
    const qsizetype tab = l.indexOf(u'\t');
    if (tab < 0)
        return {l, QString()};
    return {l.left(tab), decodeValue(l.mid(tab + 1))};
}

// ---- Footer -------------------------------------------------------------

bool holdsPresentLayout(const QString& folder)
{
    return !folder.isEmpty() &&
           platform::itemInfo(platform::child(folder, kDataFormatMarkerName)).kind != platform::ItemKind::Missing;
}

QString footerValue(int n, QStringView line)
{
    namespace f = footer;
    switch (n) {
    case f::Currency:
    case f::PageSetup:
    case f::InvoiceNumber:
    case f::OrderNumber:
    case f::Message:
    case f::Notes:
        return decodeValue(line.toString());
    default:
        return decodeValue(line.trimmed().toString());
    }
}

QString projectTaxPercent(const std::optional<QString>& taxLine, bool showTaxes, const QString& shownLine,
                          const QString& defaultTaxRate, TaxFrom* from)
{
    // An empty tax line is what the user left in the Tax field: the
    // project is charged as it was saved, never at a default read since.
    // Only a file that holds no percent at all takes the default.
    TaxFrom taken = TaxFrom::TaxLine;
    QString percent;
    if (taxLine) {
        percent = *taxLine;
    } else if (showTaxes) {
        taken = TaxFrom::ShownLine;
        percent = shownLine;
    } else {
        taken = TaxFrom::Default;
        percent = totals::defaultTaxText(defaultTaxRate);
    }
    if (from)
        *from = taken;
    return percent;
}

QString paidDateWithoutItsLine(const QString& status, const QString& statusDate, const QString& paidName)
{
    return platform::sameText(status, paidName) ? statusDate : QString();
}

bool holdsNul(QStringView line) { return line.contains(QChar(0)); }

void FooterTally::add(QStringView line)
{
    nul_ = nul_ || holdsNul(line);
    if (footer_ < kFooterLineCount)
        ++footer_;
    else if (closing_ == 0 && (line.isEmpty() || isPaymentLine(line)))
        ; // a payment line, or a blank line among them
    else
        ++closing_;
    const QStringView word = line.trimmed();
    lastIsFlag_ = word.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
                  word.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0;
    ++lines_;
    if (!word.isEmpty())
        filled_ = lines_;
}

bool FooterTally::whole(bool lastLineCut) const
{
    if (nul_)
        return false;
    if (older(lastLineCut))
        return true;
    return footer_ >= kFooterLineCount && closing_ >= kClosingLineCount && (!lastLineCut || lastIsFlag_);
}

int FooterTally::olderLines(bool lastLineCut) const
{
    if (nul_)
        return 0;
    // The layout is the shortest that holds every line filled: the lines
    // an older layout wrote last are never all blank (its dates, or their
    // placeholders), so blank lines after them are no lines of a longer
    // layout, however many there are.
    const auto layout = std::ranges::find_if(kOlderFooterLineCounts, [this](int n) { return filled_ <= n; });
    if (layout == std::end(kOlderFooterLineCounts))
        return 0;
    const int n = *layout;
    // Its footer as it wrote it, the last line with its line end.
    if (lines_ == n)
        return lastLineCut ? 0 : n;
    // Or followed by nothing but blank lines where the present layout
    // writes a line that is never blank: no cut of a present file leaves
    // that line blank (cut inside, it holds its first characters). After
    // the shortest footer the blank lines stay a possible cut.
    return lines_ > n && std::ranges::find(kOlderFooterLineCountsBeforeAFilledLine, n) !=
                             std::end(kOlderFooterLineCountsBeforeAFilledLine)
               ? n
               : 0;
}

namespace {

// The tally of the lines of a file, those after the end-of-rows line
// counted; nothing without one.
std::optional<FooterTally> footerTally(const QStringList& lines)
{
    const qsizetype end = endOfRowsIndex(lines);
    if (end < 0)
        return std::nullopt;
    FooterTally tally;
    for (qsizetype i = 0; i <= end; ++i)
        tally.addBefore(lines.at(i));
    for (qsizetype i = end + 1; i < lines.size(); ++i)
        tally.add(lines.at(i));
    return tally;
}

} // namespace

bool endsInsideFooter(const QStringList& lines, bool lastLineCut)
{
    const std::optional<FooterTally> tally = footerTally(lines);
    return tally && !tally->whole(lastLineCut);
}

int olderFooterLines(const QStringList& lines, bool lastLineCut)
{
    const std::optional<FooterTally> tally = footerTally(lines);
    return tally ? tally->olderLines(lastLineCut) : 0;
}

// ---- Totals -------------------------------------------------------------

StoredTotals unbilledTotals(const ProjectData& d, const WriteOptions& options)
{
    totals::ProjectOptions o;
    o.sessions.projectRate = d.rate;
    o.sessions.taxOn = d.showTaxes;
    o.sessions.taxPercent = d.taxRate;
    o.currency = totals::currencyText(d.currency, options.currencyChar);
    o.travelAmount = d.travelAmount;
    o.balance = d.balance;
    o.discount = d.discount;
    const totals::ProjectTotals t = totals::projectTotals(d.sessions, d.expenses, d.flatRates, d.payments, o);
    StoredTotals out;
    out.totalTime = t.sessions.timeText;
    out.timeCharges = t.sessions.chargesText;
    out.expenses = t.expenses.text;
    out.flatRates = t.flatRates.text;
    out.payments = t.payments.text;
    out.grandTotal = t.grand.text;
    return out;
}

// ---- Whole file ---------------------------------------------------------

qsizetype endOfRowsIndex(const QStringList& lines)
{
    for (qsizetype i = kHeaderLineCount; i < lines.size(); ++i)
        if (lines.at(i) == kFieldSeparator)
            return i;
    return -1;
}

bool skipToEndOfRows(platform::TextReader& in)
{
    for (int i = 0; i < kHeaderLineCount && !in.atEnd(); ++i)
        in.readLine();
    while (!in.atEnd())
        if (in.readLine() == kFieldSeparator)
            return true;
    return false;
}

namespace {

// The lines of rows that another version holds as they are (RowMemo): a
// row is looked for where the writing stands in that version's list, and a
// few rows on.
struct Rewrite {
    const RowMemo* memo = nullptr;
    qsizetype at[4] = {0, 0, 0, 0};

    // The line of that version for this row, "" where it holds none there.
    // A session's only at the same project rate, and timed by the same copy
    // where it is timed.
    QString lineOf(int list, const QList<Row>& rows, const QList<QStringView>& lines, const Row& row,
                   const RunningSession* running = nullptr)
    {
        const qsizetype end = std::min(std::min(rows.size(), lines.size()), at[list] + Memo::kLookAhead);
        for (qsizetype i = at[list]; i < end; ++i) {
            const Row& held = rows.at(i);
            if (held.checked != row.checked || held.cells != row.cells || held.id != row.id
                || held.splitFrom != row.splitFrom || held.idDerived != row.idDerived)
                continue;
            if (list == 2) {
                const RunningSession* was = runningAt(memo->rows, i);
                if (bool(was) != bool(running) || (was && was->mark != running->mark))
                    continue;
            }
            at[list] = i + 1;
            return lines.at(i).toString();
        }
        return QString();
    }
};

} // namespace

QStringList writeProjectLines(const ProjectData& d, const WriteOptions& options, const RowMemo* memo)
{
    const StoredTotals totals = unbilledTotals(d, options);
    QStringList out;
    out.reserve(44 + d.sessions.size() + d.expenses.size() + d.flatRates.size() +
                d.payments.size());
    Rewrite rewrite{memo};
    const bool sameRate = memo && memo->rows.rate == d.rate;
    const auto written = [&](int list, QList<Row> ProjectData::*rows, QList<QStringView> RowMemo::*lines,
                             const Row& row, const auto& format) {
        if (memo)
            if (QString held = rewrite.lineOf(list, memo->rows.*rows, memo->*lines, row); !held.isNull())
                return held;
        return format(row);
    };

    out << line(d.rate) << totals.totalTime << totals.timeCharges;
    // Every session row is written, one without a date too: the totals
    // above count it, and the list shows it.
    for (qsizetype i = 0; i < d.sessions.size(); ++i)
    {
        const RunningSession* running = runningAt(d, i);
        QString held = sameRate ? rewrite.lineOf(2, memo->rows.sessions, memo->sessions, d.sessions[i], running)
                                : QString();
        out << (!held.isNull() ? held
                               : formatSessionLine(d.sessions[i], d.rate, running,
                                                   running ? running->mark : RunningMark{}));
    }
    for (const Row& r : d.expenses)
        out << written(0, &ProjectData::expenses, &RowMemo::expenses, r,
                       [](const Row& x) { return formatExpenseLine(x); });
    for (const Row& r : d.flatRates)
        out << written(1, &ProjectData::flatRates, &RowMemo::flatRates, r,
                       [](const Row& x) { return formatFlatRateLine(x); });
    out << kFieldSeparator;

    out << word(d.status) << word(d.statusDate)
        << (d.showTaxes ? word(d.taxRate) : QStringLiteral("0")) << yesNo(d.showTaxes)
        << line(d.currency) << word(d.windowLeft) << word(d.windowTop) << word(d.windowWidth)
        << word(d.windowHeight) << encodeValue(d.pageSetup, Place::Line, kLineMarker, kLF)
        << yesNo(d.useInvoiceNumber) << line(d.invoiceNumber) << line(d.orderNumber)
        << word(d.balance) << encodeValue(d.message, Place::Line, kLineMarker, kLF)
        << word(d.credit) << word(d.discount)
        << dateLine(d.sentDate, QStringLiteral("nilsentdate"))
        << dateLine(d.overdueDate, QStringLiteral("niloverdate"))
        << dateLine(d.paidDate, QStringLiteral("nilpaiddate"))
        << dateLine(d.holdDate, QStringLiteral("nilholddate"))
        << dateLine(d.begunDate, QStringLiteral("Date Not Set"))
        << dateLine(d.completedDate, QStringLiteral("nilcompleteddate")) << QStringLiteral("0")
        << word(d.travelDistance) << word(d.travelRate) << word(d.travelAmount)
        << encodeValue(d.notes, Place::Line, kNotesMarker, kLF)
        << QString::number(d.lastPopupIndex) << word(d.dueDate) << word(d.taxRate)
        << formatTotalLine(kSessionsTotalLabel, totals.timeCharges)
        << formatTotalLine(kExpensesTotalLabel, totals.expenses)
        << formatTotalLine(kFlatRateTotalLabel, totals.flatRates)
        << formatTotalLine(kGrandTotalLabel, totals.grandTotal)
        << formatTotalLine(kPaymentTotalLabel, totals.payments);

    for (const Row& r : d.payments)
        out << written(3, &ProjectData::payments, &RowMemo::payments, r,
                       [](const Row& x) { return formatPaymentLine(x); });

    out << QString::number(d.controllerLeft) << QString::number(d.controllerTop)
        << QString::number(d.screenIndex) << yesNo(d.projectChanged);
    return out;
}

ProjectData readProjectLines(platform::TextReader& reader, const ReadOptions& options,
                             ReadInfo* info, const RowMemo* memo)
{
    Source in(reader);
    if (info)
        info->opened = reader.ok();
    return readFrom(in, options, info, Memo{memo, nullptr});
}

ProjectData readProjectText(const QString& text, const ReadOptions& options, ReadInfo* info, RowMemo* memo)
{
    // The reader views the very text the memo keeps (shared, never
    // copied), so that its keys stay valid with it.
    *memo = RowMemo();
    memo->text = text;
    platform::TextReader reader = platform::TextReader::fromText(memo->text);
    Source in(reader);
    if (info)
        info->opened = true;
    memo->rows = readFrom(in, options, info, Memo{nullptr, memo});
    return memo->rows;
}

ProjectData readProjectLines(const QStringList& lines, const ReadOptions& options, ReadInfo* info)
{
    Source in(lines);
    if (info)
        info->opened = true;
    return readFrom(in, options, info);
}

ProjectData readProjectFile(const QString& path, const ReadOptions& options, ReadInfo* info, QByteArray* sum,
                            const RowMemo* memo)
{
    platform::TextReader reader(path, sum);
    if (!reader.ok()) {
        if (info)
            *info = ReadInfo{false, false, false};
        return ProjectData();
    }
    return readProjectLines(reader, options, info, memo);
}

void takeStoredSessions(ProjectData& data, const ReadOptions& options)
{
    totals::takeStoredSessions(data.sessions,
                               {{options.roundOn, options.roundStep}, data.rate, data.showTaxes, data.taxRate});
}

std::optional<StoredTotals> olderFileTotals(const QString& path, const ReadOptions& read, const WriteOptions& write)
{
    ReadInfo info;
    ProjectData data = readProjectFile(path, read, &info);
    if (!info.opened || !info.isProjectFile || info.cutShort || info.olderFooterLines == 0)
        return std::nullopt;
    takeStoredSessions(data, read);
    return unbilledTotals(data, write);
}

QString projectFilePath(const QString& dataFolder, const QString& title)
{
    if (dataFolder.isEmpty() || platform::sameText(title, QStringLiteral("Sessions Log")) ||
        title == QLatin1String(" - ") || !platform::isPlainFileName(title))
        return QString();
    return platform::child(dataFolder, title);
}

QString saveProjectFile(const QString& dataFolder, const QString& title, const ProjectData& data,
                        bool* written, QString* error, const WriteOptions& options)
{
    return saveProjectLines(dataFolder, title, writeProjectLines(data, options), written, error);
}

QString saveProjectLines(const QString& dataFolder, const QString& title, const QStringList& lines,
                         bool* written, QString* error, SaveOver* over)
{
    if (written)
        *written = false;
    const QString path = projectFilePath(dataFolder, title);
    if (path.isEmpty())
        return QString();
    // A missing data folder is not made here: a folder that has gone is the
    // user's to decide about (PrefsModule::dataFolderReady).
    if (!QFileInfo(dataFolder).isDir()) {
        if (error)
            *error = QStringLiteral("The data folder \"%1\" is missing.").arg(QDir::toNativeSeparators(dataFolder));
        return path;
    }
    // A save that would write the same bytes leaves the file and its time
    // alone: synchronisation and backups take a newer time for a newer edit.
    bool ok = false;
    if (over) {
        over->outcome = platform::writeLinesOver(path, lines, over->seen, &over->sum, error);
        ok = over->outcome == platform::WriteOver::Written || over->outcome == platform::WriteOver::Held;
    } else {
        ok = platform::writeLinesIfChanged(path, lines, error);
    }
    if (written)
        *written = ok;
    return path;
}

// ---- Writes over a file a window may hold ---------------------------------

std::function<RewriteTold(const QString&)> rewrittenHere;

bool rewriteProjectLines(const QString& path, const QStringList& lines, QString* error)
{
    const RewriteTold tell = rewrittenHere ? rewrittenHere(path) : RewriteTold();
    if (!tell)
        return platform::writeLines(path, lines, error);
    const QByteArray before = platform::fileSum(path);
    // Written over whatever is there, as writeLines does; the sum is that
    // of the bytes written (or already there).
    QByteArray after;
    const platform::WriteOver wrote = platform::writeLinesOver(path, lines, std::nullopt, &after, error);
    if (wrote != platform::WriteOver::Written && wrote != platform::WriteOver::Held)
        return false;
    tell(before, after);
    // The window goes on from these bytes: they are a version this computer
    // wrote over the one it saw, as its own saves are.
    if (wrote == platform::WriteOver::Written)
        keepVersion(versionsFolder(), {after, platform::services().hostName(), true, before}, lines);
    return true;
}

bool differOnlyInPlacement(const QStringList& a, const QStringList& b)
{
    const qsizetype end = endOfRowsIndex(a);
    if (a.size() != b.size() || end < 0 || end != endOfRowsIndex(b)
        || a.size() < end + 1 + kFooterLineCount + kClosingLineCount)
        return false;
    const auto placement = [&](qsizetype i) {
        // The bounds and the page setup in the footer; the controller's
        // left and top and the screen among the closing lines (the last,
        // the changed flag, is the project's).
        return (i >= end + footer::WindowLeft && i <= end + footer::PageSetup)
               || (i >= a.size() - kClosingLineCount && i < a.size() - 1);
    };
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a.at(i) != b.at(i) && !placement(i))
            return false;
    return true;
}

namespace {

// text less its last character, a surrogate pair kept whole.
void chopOne(QString& text)
{
    text.chop(text.size() >= 2 && text.back().isLowSurrogate() ? 2 : 1);
}

} // namespace

QString keptVersionName(const QString& title, const QDateTime& when,
                        const std::function<bool(const QString&)>& taken)
{
    const QString separator = QStringLiteral(" - ");
    const qsizetype at = title.indexOf(separator);
    const QString stamp = when.toString(QStringLiteral("yyyy-MM-dd HH.mm"));
    for (int n = 1; n < 1000; ++n) {
        const QString suffix = QStringLiteral(" (version kept %1%2)")
                                   .arg(stamp, n == 1 ? QString() : QStringLiteral(" %1").arg(n));
        QString client = at < 0 ? QString() : title.left(at);
        QString project = at < 0 ? title : title.mid(at + separator.size());
        const auto name = [&] { return at < 0 ? project + suffix : client + separator + project + suffix; };
        while (!platform::fitsFileName(name()) && project.size() > 1)
            chopOne(project);
        while (!platform::fitsFileName(name()) && client.size() > 1)
            chopOne(client);
        if (!taken || !taken(name()))
            return name();
    }
    return QString();
}

bool isKeptVersionName(const QString& name)
{
    static const QRegularExpression suffix(
        QStringLiteral(R"( \(version kept \d{4}-\d\d-\d\d \d\d\.\d\d( \d+)?\)$)"));
    return suffix.match(name).hasMatch();
}

// ---- Helpers for the window ---------------------------------------------

TitleParts splitTitle(const QString& displayName)
{
    const QString sep = QStringLiteral(" - ");
    return {platform::nthField(displayName, sep, 1), platform::nthField(displayName, sep, 2)};
}

QString statusDateFromStored(const QString& stored, const QDate& today)
{
    if (stored.isEmpty())
        return platform::sqlDate(today);
    if (stored.size() == 10)
        return stored;
    const QDate d = platform::parseDate(stored);
    return d.isValid() ? platform::sqlDate(d) : stored;
}

QString dueDateLabel(const QString& dueDate)
{
    if (dueDate.isEmpty())
        return QStringLiteral("Click to set");
    const QDate d = platform::parseDate(dueDate);
    return d.isValid() ? platform::sqlDate(d) : dueDate;
}

std::optional<WindowBounds> storedWindowBounds(const ProjectData& d, qint64 screensWidthSum,
                                               bool saveWindowPositions)
{
    if (d.windowLeft.isEmpty() || !saveWindowPositions)
        return std::nullopt;
    WindowBounds b;
    const std::optional<qint64> left = pixels(d.windowLeft);
    b.left = left && *left <= screensWidthSum ? *left : 150;
    if (const std::optional<qint64> top = pixels(d.windowTop); top && *top != 0)
        b.top = *top;
    b.width = pixels(d.windowWidth, 935).value_or(935);
    b.height = pixels(d.windowHeight, 500).value_or(500);
    return b;
}

} // namespace projectfile
