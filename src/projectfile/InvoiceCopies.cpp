#include "projectfile/InvoiceCopies.h"

#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/SharedList.h"
#include "platform/Text.h"
#include "projectfile/InvoiceNumbers.h"

#include <QHash>
#include <QSet>

namespace projectfile {

namespace {

const QChar kTab = u'\t';
const QString kCopyKind = QStringLiteral("copy");
constexpr int kFirstRowField = 7;
constexpr qsizetype kIdDigits = 16;

constexpr struct {
    RowList list;
    char letter;
} kListLetters[] = {
    {RowList::Sessions, 'S'},
    {RowList::Expenses, 'E'},
    {RowList::FlatRates, 'F'},
    {RowList::Payments, 'P'},
};

QChar letterOf(RowList list)
{
    for (const auto& l : kListLetters)
        if (l.list == list)
            return QLatin1Char(l.letter);
    return QChar();
}

// "S0123456789abcdef" or "S0123456789abcdef <line>"; none for anything else.
std::optional<ChargedRow> parseRowField(const QString& field)
{
    if (field.size() < 1 + kIdDigits || (field.size() > 1 + kIdDigits && field.at(1 + kIdDigits) != u' '))
        return std::nullopt;
    ChargedRow r;
    bool known = false;
    for (const auto& l : kListLetters)
        if (field.at(0) == QLatin1Char(l.letter)) {
            r.list = l.list;
            known = true;
        }
    r.id = platform::readHex64(QStringView(field).mid(1, kIdDigits));
    if (!known || r.id == 0)
        return std::nullopt;
    if (field.size() > 1 + kIdDigits) {
        Row row = rowOfLine(r.list, field.mid(2 + kIdDigits));
        row.id = r.id;
        r.row = row;
    }
    return r;
}

QString rowField(const ChargedRow& r)
{
    QString field = letterOf(r.list) + platform::hex64(r.id);
    if (r.row) {
        Row line = *r.row;
        line.id = 0; // the field names it
        line.splitFrom = 0;
        line.idDerived = false;
        field += u' ' + rowLine(r.list, line, QString());
    }
    return escapedField(field);
}

// Of two copies of one project, whether a is the later: by time, then id.
bool later(const InvoiceCopy& a, const InvoiceCopy& b)
{
    if (a.when.isValid() != b.when.isValid())
        return a.when.isValid();
    if (a.when != b.when)
        return a.when > b.when;
    return a.id > b.id;
}

// The name the copy's project goes by now ("" where it was removed).
QString projectNow(const InvoiceCopy& copy, const QList<ProjectEvent>& history)
{
    return nameNow(history, copy.project, copy.since);
}

// ' (printed on the computer "laptop" on 2026-12-13 at 10:05 AM)', as far as
// it is known.
QString wentOutWords(const ChargedAs& c)
{
    if (c.how.isEmpty())
        return QString();
    QString words = c.how == kCheckedCopy ? QStringLiteral("checked as billed") : c.how;
    if (!c.host.isEmpty())
        words += QStringLiteral(" on the computer \"%1\"").arg(c.host);
    if (c.when.isValid()) {
        const QDateTime local = c.when.toLocalTime();
        words += QStringLiteral(" on %1 at %2").arg(local.date().toString(Qt::ISODate),
                                                  platform::shortTime(local.time()));
    }
    return QStringLiteral(" (%1)").arg(words);
}

} // namespace

const ChargedRow* InvoiceCopy::rowOf(RowList list, quint64 id) const
{
    if (id == 0)
        return nullptr;
    for (const ChargedRow& r : rows)
        if (r.list == list && r.id == id)
            return &r;
    return nullptr;
}

QString invoiceCopiesPath(const QString& dataFolder)
{
    return dataFolder.isEmpty() ? QString() : platform::child(dataFolder, kInvoiceCopiesFileName);
}

ChargedRow chargedRow(RowList list, const Row& row, const QString& projectRate)
{
    Row kept = row;
    // The notes charge nothing, and may be long.
    if (list == RowList::Sessions && kept.cells.size() > sessionMath::sessionCol::Notes)
        kept.cells[sessionMath::sessionCol::Notes].clear();
    kept.id = 0;
    kept.splitFrom = 0;
    kept.idDerived = false;
    Row read = rowOfLine(list, rowLine(list, kept, projectRate));
    read.id = row.id;
    return {list, row.id, read};
}

InvoiceCopy newInvoiceCopy(const QString& project, const QString& how, const QList<ChargedRow>& rows)
{
    // Stamped as the project history stamps its events.
    const ProjectEvent stamp = newEvent(EventKind::Made, QString(), project);
    InvoiceCopy copy;
    copy.id = stamp.id;
    copy.project = project;
    copy.when = stamp.when;
    copy.host = stamp.host;
    copy.how = how;
    for (const ChargedRow& r : rows)
        if (r.id != 0 && !copy.rowOf(r.list, r.id))
            copy.rows << r;
    return copy;
}

QString invoiceCopyLine(const InvoiceCopy& copy)
{
    QStringList fields{escapedField(copy.id),          kCopyKind,
                       escapedField(copy.project),     copy.when.toUTC().toString(Qt::ISODateWithMs),
                       escapedField(copy.host),        escapedField(copy.how),
                       escapedField(copy.since)};
    for (const ChargedRow& r : copy.rows)
        if (r.id != 0)
            fields << rowField(r);
    return fields.join(kTab);
}

std::optional<InvoiceCopy> parseInvoiceCopy(const QString& line)
{
    const QStringList fields = line.split(kTab);
    if (fields.size() < kFirstRowField || fields.at(1) != kCopyKind)
        return std::nullopt;
    InvoiceCopy copy;
    const std::optional<QString> id = unescapedField(fields.at(0));
    const std::optional<QString> project = unescapedField(fields.at(2));
    const std::optional<QString> host = unescapedField(fields.at(4));
    const std::optional<QString> how = unescapedField(fields.at(5));
    const std::optional<QString> since = unescapedField(fields.at(6));
    if (!id || id->isEmpty() || !project || project->isEmpty() || !host || !how || !since)
        return std::nullopt;
    copy.id = *id;
    copy.project = *project;
    copy.when = QDateTime::fromString(fields.at(3), Qt::ISODateWithMs);
    copy.host = *host;
    copy.how = *how;
    copy.since = *since;
    // A row that does not read makes the line no copy: one cut short or
    // damaged names a row it did not charge as one it did not list.
    for (qsizetype i = kFirstRowField; i < fields.size(); ++i) {
        const std::optional<QString> field = unescapedField(fields.at(i));
        const std::optional<ChargedRow> row = field ? parseRowField(*field) : std::nullopt;
        if (!row)
            return std::nullopt;
        if (!copy.rowOf(row->list, row->id))
            copy.rows << *row;
    }
    return copy;
}

QStringList joinCopyLines(const QStringList& first, const QStringList& second, const QList<ProjectEvent>& history)
{
    struct Line {
        QString text;
        std::optional<InvoiceCopy> copy;
        QString project; // the key of the name its project goes by now
    };
    QList<Line> lines;
    QSet<QString> seen;
    QHash<QString, qsizetype> latest; // per project, the place of its later copy
    for (const QStringList* side : {&first, &second})
        for (const QString& text : *side) {
            if (text.isEmpty() || seen.contains(text))
                continue;
            seen.insert(text);
            Line l{text, parseInvoiceCopy(text), QString()};
            if (l.copy) {
                const QString now = projectNow(*l.copy, history);
                if (now.isEmpty())
                    continue; // its project was removed: nothing of it is undone any more
                l.project = platform::nameKey(now);
                const auto at = latest.constFind(l.project);
                if (at == latest.cend() || later(*l.copy, *lines.at(*at).copy))
                    latest.insert(l.project, lines.size());
            }
            lines << l;
        }
    QStringList out;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (!lines.at(i).copy || latest.value(lines.at(i).project) == i)
            out << lines.at(i).text;
    return out;
}

namespace {

// Two copies of the record joined by what the history says of their
// projects (a conflict copy a file service kept beside the record too).
platform::JoinLines copiesJoin(const QList<ProjectEvent>& history)
{
    return [history](const QStringList& first, const QStringList& second) {
        return joinCopyLines(first, second, history);
    };
}

} // namespace

QString recordInvoiceCopy(const QString& dataFolder, InvoiceCopy copy)
{
    if (dataFolder.isEmpty())
        return QString();
    const QList<ProjectEvent> history = readProjectHistory(dataFolder);
    copy.since = namedBy(history, copy.project);
    const QString key = platform::nameKey(copy.project);
    const platform::ListUpdate update = platform::updateJoinedListFile(
        invoiceCopiesPath(dataFolder), copiesJoin(history), [&](const std::optional<QStringList>& now) {
            const QStringList held = now.value_or(QStringList());
            // The copy went out after every copy of its project the file
            // holds: it takes a time after theirs, whatever this computer's
            // clock says, so that it stays the later where the records of two
            // folders are joined.
            InvoiceCopy recorded = copy;
            for (const QString& line : held)
                if (const std::optional<InvoiceCopy> c = parseInvoiceCopy(line);
                    c && c->when.isValid() && platform::nameKey(projectNow(*c, history)) == key
                    && c->when >= recorded.when)
                    recorded.when = c->when.addMSecs(1);
            return joinCopyLines(held, {invoiceCopyLine(recorded)}, history);
        });
    return update.ok ? QString() : update.error;
}

QString joinInvoiceCopies(const QString& dataFolder, const QStringList& lines)
{
    if (dataFolder.isEmpty() || lines.isEmpty())
        return QString();
    const QList<ProjectEvent> history = readProjectHistory(dataFolder);
    const platform::ListUpdate update = platform::updateJoinedListFile(
        invoiceCopiesPath(dataFolder), copiesJoin(history),
        [&](const std::optional<QStringList>& now) { return joinCopyLines(now.value_or(QStringList()), lines, history); });
    return update.ok ? QString() : update.error;
}

std::optional<InvoiceCopy> lastCopyAmong(const QList<InvoiceCopy>& copies, const QList<ProjectEvent>& history,
                                         const QString& project)
{
    std::optional<InvoiceCopy> last;
    for (const InvoiceCopy& c : copies)
        if (platform::sameName(projectNow(c, history), project) && (!last || later(c, *last)))
            last = c;
    return last;
}

std::optional<InvoiceCopy> lastInvoiceCopy(const QString& dataFolder, const QString& project)
{
    if (dataFolder.isEmpty() || project.isEmpty())
        return std::nullopt;
    const QList<ProjectEvent> history = readProjectHistory(dataFolder);
    const platform::ListFileRead read = platform::readJoinedListFile(invoiceCopiesPath(dataFolder), copiesJoin(history));
    if (!read.ok || read.lines.isEmpty())
        return std::nullopt;
    QList<InvoiceCopy> copies;
    for (const QString& line : read.lines)
        if (std::optional<InvoiceCopy> c = parseInvoiceCopy(line))
            copies << *c;
    return lastCopyAmong(copies, history, project);
}

QString lastInvoiceCopyId(const QString& dataFolder, const QString& project)
{
    const std::optional<InvoiceCopy> last = lastInvoiceCopy(dataFolder, project);
    return last ? last->id : QString();
}

std::optional<InvoiceCopy> invoiceCopySince(const QString& dataFolder, const QString& project, const QString& known)
{
    std::optional<InvoiceCopy> last = lastInvoiceCopy(dataFolder, project);
    if (last && last->id == known)
        return std::nullopt;
    return last;
}

std::optional<ChargedAs> chargedIn(const InvoiceCopy& copy, RowList list, quint64 id)
{
    const ChargedRow* r = copy.rowOf(list, id);
    if (!r)
        return std::nullopt;
    ChargedAs c;
    c.row = r->row;
    c.checked = copy.checked();
    c.how = copy.how;
    c.when = copy.when;
    c.host = copy.host;
    return c;
}

std::optional<ChargedAs> chargedAtUndo(RowList list, quint64 id, const std::optional<InvoiceCopy>& last,
                                       const std::optional<ChargedAs>& found)
{
    if (found && !found->recorded)
        return found;
    if (last)
        if (std::optional<ChargedAs> c = chargedIn(*last, list, id))
            return c;
    return found;
}

Returned returnedRow(RowList list, const Row& back, const QString& projectRate, const std::optional<ChargedAs>& charged)
{
    if (!charged || back.checked)
        return {};
    const QString name = platform::sentenceStart(chargedRowName(list, back));
    const QString went = wentOutWords(*charged);
    Returned r;
    if (!charged->row) {
        r.text = QStringLiteral("%1 is back, not billed: the copy of the invoice that went out last did not charge it.")
                     .arg(name);
        r.detail = QStringLiteral("It had been deleted when that copy went out%1, so the copy the client holds last "
                                  "does not charge it, though an earlier copy did. The next invoice charges it.")
                       .arg(went);
        return r;
    }
    // Its invoice is not checked as billed yet: the row is that invoice's
    // still, which its Check bills.
    if (!charged->checked)
        return {};
    if (chargedForm(list, back, projectRate) == chargedForm(list, *charged->row, charged->projectRate)) {
        r.billed = true;
        r.text = QStringLiteral("%1 is back, billed: the invoice that went out last charged it.").arg(name);
        r.detail = QStringLiteral("The copy of the invoice that went out last%1 charged it as it stands now, and the "
                                  "invoice was checked as billed, so no later invoice charges it again.")
                       .arg(went);
        return r;
    }
    r.text = QStringLiteral("%1 is back, not billed: the invoice charged it otherwise.").arg(name);
    r.detail = QStringLiteral("The copy of the invoice that went out last%1 charged it otherwise: it was %2. Check it "
                              "as billed by hand once it is charged as it stands now.")
                   .arg(went, chargeChange(list, *charged->row, charged->projectRate, back, projectRate));
    return r;
}

} // namespace projectfile
