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
const QString kConfirmKind = QStringLiteral("confirm");
constexpr int kFirstRowField = 7;
constexpr int kConfirmationFields = 8;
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

// Of two lines of one project, whether the one of time a and id aId is the
// later: by time (one that does not read the earliest), then id.
bool later(const QDateTime& a, const QString& aId, const QDateTime& b, const QString& bId)
{
    if (a.isValid() != b.isValid())
        return a.isValid();
    if (a != b)
        return a > b;
    return aId > bId;
}
bool later(const InvoiceCopy& a, const InvoiceCopy& b) { return later(a.when, a.id, b.when, b.id); }
bool later(const CopyConfirmation& a, const CopyConfirmation& b) { return later(a.when, a.id, b.when, b.id); }

// The name the line's project goes by now ("" where it was removed).
template <typename Line>
QString projectNow(const Line& line, const QList<ProjectEvent>& history)
{
    return nameNow(history, line.project, line.since);
}

QString timeField(const QDateTime& when)
{
    return when.isValid() ? when.toUTC().toString(Qt::ISODateWithMs) : QString();
}

// A line of the project made now, here: stamped as the project history
// stamps its events.
template <typename Line>
Line stampedNow(const QString& project)
{
    const ProjectEvent stamp = newEvent(EventKind::Made, QString(), project);
    Line line;
    line.id = stamp.id;
    line.project = project;
    line.when = stamp.when;
    line.host = stamp.host;
    return line;
}

// The fields every line begins with: id, kind, project, when, host.
template <typename Line>
QStringList headFields(const Line& line, const QString& kind)
{
    return {escapedField(line.id), kind, escapedField(line.project), timeField(line.when), escapedField(line.host)};
}

// Those fields of a line of the kind read into line; false where the line
// is of another kind, or one of them does not read (a time that does not
// read leaves the line, as the earliest).
template <typename Line>
bool readHead(const QStringList& fields, qsizetype least, const QString& kind, Line& line)
{
    if (fields.size() < least || fields.at(1) != kind)
        return false;
    const std::optional<QString> id = unescapedField(fields.at(0));
    const std::optional<QString> project = unescapedField(fields.at(2));
    const std::optional<QString> host = unescapedField(fields.at(4));
    if (!id || id->isEmpty() || !project || project->isEmpty() || !host)
        return false;
    line.id = *id;
    line.project = *project;
    line.when = QDateTime::fromString(fields.at(3), Qt::ISODateWithMs);
    line.host = *host;
    return true;
}

// Of one project's copies and confirmations, those that stand: the later
// copy; the copy that went out last, which is that one or a later one a
// confirmation names whose line is not among them (missing); and the
// later confirmation of it, else the later one naming no copy that came
// after it. Each is an index, -1 for none.
struct Standing {
    qsizetype copy = -1;
    qsizetype confirmation = -1;
    bool missing = false;
};

Standing standing(const QList<const InvoiceCopy*>& copies, const QList<const CopyConfirmation*>& confirmations)
{
    Standing s;
    QSet<QString> held;
    for (qsizetype i = 0; i < copies.size(); ++i) {
        held.insert(copies.at(i)->id);
        if (s.copy < 0 || later(*copies.at(i), *copies.at(s.copy)))
            s.copy = i;
    }
    std::optional<std::pair<QDateTime, QString>> last;
    if (s.copy >= 0)
        last = {copies.at(s.copy)->when, copies.at(s.copy)->id};
    for (const CopyConfirmation* c : confirmations)
        if (!c->copy.isEmpty() && !held.contains(c->copy)
            && (!last || later(c->copyWhen, c->copy, last->first, last->second))) {
            last = {c->copyWhen, c->copy};
            s.missing = true;
        }
    for (qsizetype i = 0; last && i < confirmations.size(); ++i)
        if (confirmations.at(i)->copy == last->second
            && (s.confirmation < 0 || later(*confirmations.at(i), *confirmations.at(s.confirmation))))
            s.confirmation = i;
    if (s.confirmation >= 0)
        return s;
    // A Check where the record held no copy: none came after it, or the
    // one that did went out before it.
    for (qsizetype i = 0; i < confirmations.size(); ++i) {
        const CopyConfirmation& c = *confirmations.at(i);
        if (c.copy.isEmpty() && (!last || (c.when.isValid() && (!last->first.isValid() || c.when > last->first)))
            && (s.confirmation < 0 || later(c, *confirmations.at(s.confirmation))))
            s.confirmation = i;
    }
    return s;
}

// 'printed on the computer "laptop" on 2026-12-13 at 10:05 AM', as far as
// it is known (' on the computer ...' where how is "").
QString doneWords(const QString& how, const QString& host, const QDateTime& when)
{
    QString words = how == kCheckedCopy ? QStringLiteral("checked as billed") : how;
    if (!host.isEmpty())
        words += QStringLiteral(" on the computer \"%1\"").arg(host);
    if (when.isValid()) {
        const QDateTime local = when.toLocalTime();
        words += QStringLiteral(" on %1 at %2").arg(local.date().toString(Qt::ISODate),
                                                  platform::shortTime(local.time()));
    }
    return words;
}

// Where and when a Check with nothing new sent confirmed the copy:
// ' on the computer "desk" on 2026-12-15 at 9:00 AM'.
QString confirmedWords(const ChargedAs& c) { return doneWords(QString(), c.checkedHost, c.checkedWhen); }

// ' (printed on the computer "laptop" on 2026-12-13 at 10:05 AM)', and
// where a Check with nothing new sent confirmed it ', checked as billed on
// the computer "desk" on 2026-12-15 at 9:00 AM' within, as far as it is
// known.
QString wentOutWords(const ChargedAs& c, bool withConfirmation = true)
{
    QStringList parts;
    if (!c.how.isEmpty())
        parts << doneWords(c.how, c.host, c.when);
    if (withConfirmation && (c.checkedWhen.isValid() || !c.checkedHost.isEmpty()))
        parts << QStringLiteral("checked as billed") + confirmedWords(c);
    return parts.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(parts.join(QStringLiteral(", ")));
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
    InvoiceCopy copy = stampedNow<InvoiceCopy>(project);
    copy.how = how;
    for (const ChargedRow& r : rows)
        if (r.id != 0 && !copy.rowOf(r.list, r.id))
            copy.rows << r;
    return copy;
}

QString invoiceCopyLine(const InvoiceCopy& copy)
{
    QStringList fields = headFields(copy, kCopyKind);
    fields << escapedField(copy.how) << escapedField(copy.since);
    for (const ChargedRow& r : copy.rows)
        if (r.id != 0)
            fields << rowField(r);
    return fields.join(kTab);
}

std::optional<InvoiceCopy> parseInvoiceCopy(const QString& line)
{
    const QStringList fields = line.split(kTab);
    InvoiceCopy copy;
    if (!readHead(fields, kFirstRowField, kCopyKind, copy))
        return std::nullopt;
    const std::optional<QString> how = unescapedField(fields.at(5));
    const std::optional<QString> since = unescapedField(fields.at(6));
    if (!how || !since)
        return std::nullopt;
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

CopyConfirmation newCopyConfirmation(const QString& project) { return stampedNow<CopyConfirmation>(project); }

QString copyConfirmationLine(const CopyConfirmation& c)
{
    return (headFields(c, kConfirmKind) << escapedField(c.since) << escapedField(c.copy) << timeField(c.copyWhen))
        .join(kTab);
}

std::optional<CopyConfirmation> parseCopyConfirmation(const QString& line)
{
    const QStringList fields = line.split(kTab);
    CopyConfirmation c;
    if (!readHead(fields, kConfirmationFields, kConfirmKind, c))
        return std::nullopt;
    const std::optional<QString> since = unescapedField(fields.at(5));
    const std::optional<QString> copy = unescapedField(fields.at(6));
    if (!since || !copy)
        return std::nullopt;
    c.since = *since;
    c.copy = *copy;
    // The copy's time is what orders it among copies: one that names a copy
    // without a time that reads names none the reader can place.
    if (!c.copy.isEmpty()) {
        c.copyWhen = QDateTime::fromString(fields.at(7), Qt::ISODateWithMs);
        if (!c.copyWhen.isValid() && !fields.at(7).isEmpty())
            return std::nullopt;
    } else if (!fields.at(7).isEmpty()) {
        return std::nullopt;
    }
    return c;
}

QStringList joinCopyLines(const QStringList& first, const QStringList& second, const QList<ProjectEvent>& history)
{
    struct Line {
        QString text;
        std::optional<InvoiceCopy> copy;
        std::optional<CopyConfirmation> confirmation;
    };
    // Per project (the key of the name it goes by now), the places of its
    // copies and of its confirmations.
    struct Project {
        QList<qsizetype> copies, confirmations;
    };
    QList<Line> lines;
    QSet<QString> seen;
    QHash<QString, Project> projects;
    for (const QStringList* side : {&first, &second})
        for (const QString& text : *side) {
            if (text.isEmpty() || seen.contains(text))
                continue;
            seen.insert(text);
            Line l{text, parseInvoiceCopy(text), std::nullopt};
            if (!l.copy)
                l.confirmation = parseCopyConfirmation(text);
            if (l.copy || l.confirmation) {
                const QString now = l.copy ? projectNow(*l.copy, history) : projectNow(*l.confirmation, history);
                if (now.isEmpty())
                    continue; // its project was removed: nothing of it is undone any more
                Project& p = projects[platform::nameKey(now)];
                (l.copy ? p.copies : p.confirmations) << lines.size();
            }
            lines << l;
        }
    QSet<qsizetype> kept;
    for (const Project& p : std::as_const(projects)) {
        QList<const InvoiceCopy*> copies;
        QList<const CopyConfirmation*> confirmations;
        for (const qsizetype i : p.copies)
            copies << &*lines.at(i).copy;
        for (const qsizetype i : p.confirmations)
            confirmations << &*lines.at(i).confirmation;
        const Standing s = standing(copies, confirmations);
        if (s.copy >= 0)
            kept.insert(p.copies.at(s.copy));
        if (s.confirmation >= 0)
            kept.insert(p.confirmations.at(s.confirmation));
    }
    QStringList out;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if ((!lines.at(i).copy && !lines.at(i).confirmation) || kept.contains(i))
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
            const auto after = [&](const QDateTime& when) {
                if (when.isValid() && when >= recorded.when)
                    recorded.when = when.addMSecs(1);
            };
            for (const QString& line : held)
                if (const std::optional<InvoiceCopy> c = parseInvoiceCopy(line);
                    c && platform::nameKey(projectNow(*c, history)) == key)
                    after(c->when);
                else if (const std::optional<CopyConfirmation> c = parseCopyConfirmation(line);
                         c && platform::nameKey(projectNow(*c, history)) == key) {
                    after(c->when);
                    after(c->copyWhen);
                }
            return joinCopyLines(held, {invoiceCopyLine(recorded)}, history);
        });
    return update.ok ? QString() : update.error;
}

QString confirmInvoiceCopy(const QString& dataFolder, const QString& project)
{
    if (dataFolder.isEmpty())
        return QString();
    const QList<ProjectEvent> history = readProjectHistory(dataFolder);
    CopyConfirmation confirmation = newCopyConfirmation(project);
    confirmation.since = namedBy(history, project);
    const platform::ListUpdate update = platform::updateJoinedListFile(
        invoiceCopiesPath(dataFolder), copiesJoin(history), [&](const std::optional<QStringList>& now) {
            const QStringList held = now.value_or(QStringList());
            // The copy the client holds: the one that went out last as the
            // record holds it now, wherever it went out.
            QList<InvoiceCopy> copies;
            QList<CopyConfirmation> confirmations;
            for (const QString& line : held)
                if (std::optional<InvoiceCopy> c = parseInvoiceCopy(line))
                    copies << *c;
                else if (std::optional<CopyConfirmation> c = parseCopyConfirmation(line))
                    confirmations << *c;
            CopyConfirmation recorded = confirmation;
            if (const std::optional<InvoiceCopy> last = lastCopyAmong(copies, confirmations, history, project)) {
                recorded.copy = last->id;
                recorded.copyWhen = last->when;
            }
            return joinCopyLines(held, {copyConfirmationLine(recorded)}, history);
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
    return lastCopyAmong(copies, {}, history, project);
}

std::optional<InvoiceCopy> lastCopyAmong(const QList<InvoiceCopy>& copies,
                                         const QList<CopyConfirmation>& confirmations,
                                         const QList<ProjectEvent>& history, const QString& project)
{
    QList<const InvoiceCopy*> its;
    QList<const CopyConfirmation*> confirmed;
    for (const InvoiceCopy& c : copies)
        if (platform::sameName(projectNow(c, history), project))
            its << &c;
    for (const CopyConfirmation& c : confirmations)
        if (platform::sameName(projectNow(c, history), project))
            confirmed << &c;
    const Standing s = standing(its, confirmed);
    if (s.missing) {
        const CopyConfirmation& c = *confirmed.at(s.confirmation);
        InvoiceCopy last;
        last.id = c.copy;
        last.project = c.project;
        last.when = c.copyWhen;
        last.since = c.since;
        last.confirmation = c;
        last.missing = true;
        return last;
    }
    if (s.copy < 0)
        return std::nullopt; // checked with no copy gone out: nothing charged anything
    InvoiceCopy last = *its.at(s.copy);
    if (s.confirmation >= 0)
        last.confirmation = *confirmed.at(s.confirmation);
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
    QList<CopyConfirmation> confirmations;
    for (const QString& line : read.lines)
        if (std::optional<InvoiceCopy> c = parseInvoiceCopy(line))
            copies << *c;
        else if (std::optional<CopyConfirmation> c = parseCopyConfirmation(line))
            confirmations << *c;
    return lastCopyAmong(copies, confirmations, history, project);
}

QString lastWordId(const InvoiceCopy& copy) { return copy.confirmation ? copy.confirmation->id : copy.id; }

QString lastInvoiceCopyId(const QString& dataFolder, const QString& project)
{
    const std::optional<InvoiceCopy> last = lastInvoiceCopy(dataFolder, project);
    return last ? lastWordId(*last) : QString();
}

std::optional<InvoiceCopy> invoiceCopySince(const QString& dataFolder, const QString& project, const QString& known)
{
    std::optional<InvoiceCopy> last = lastInvoiceCopy(dataFolder, project);
    if (last && lastWordId(*last) == known)
        return std::nullopt;
    return last;
}

std::optional<ChargedAs> chargedIn(const InvoiceCopy& copy, RowList list, quint64 id)
{
    ChargedAs c;
    // A copy confirmed that the record lacks may have charged any row.
    if (!copy.missing) {
        const ChargedRow* r = copy.rowOf(list, id);
        if (!r)
            return std::nullopt;
        c.row = r->row;
    }
    c.checked = copy.checked();
    c.how = copy.how;
    c.when = copy.when;
    c.host = copy.host;
    if (copy.confirmation) {
        c.checkedWhen = copy.confirmation->when;
        c.checkedHost = copy.confirmation->host;
    }
    c.copyMissing = copy.missing;
    c.checkUnsure = copy.checkUnsure();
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
    const QString went = wentOutWords(*charged, !charged->checkUnsure);
    Returned r;
    if (charged->copyMissing) {
        r.text = QStringLiteral("%1 is back, not billed: the record of invoice copies cannot tell whether the invoice "
                                "checked as billed charged it.")
                     .arg(name);
        r.detail = QStringLiteral("The invoice was checked as billed%1 with nothing new sent, which confirms the copy "
                                  "of it that went out last, but the data folder's record of invoice copies does not "
                                  "hold that copy (its line is damaged, or has not reached this computer yet). Check "
                                  "it as billed by hand if that copy charged it.")
                       .arg(confirmedWords(*charged));
        return r;
    }
    if (!charged->row) {
        r.text = QStringLiteral("%1 is back, not billed: the copy of the invoice that went out last did not charge it.")
                     .arg(name);
        r.detail = QStringLiteral("It had been deleted when that copy went out%1, so the copy the client holds last "
                                  "does not charge it, though an earlier copy did. The next invoice charges it.")
                       .arg(went);
        return r;
    }
    if (charged->checkUnsure) {
        r.text = QStringLiteral("%1 is back, not billed: the record of invoice copies cannot tell whether the invoice "
                                "checked as billed charged it.")
                     .arg(name);
        r.detail = QStringLiteral("The copy of the invoice that went out last%1 charged it, and the invoice was checked "
                                  "as billed%2 with nothing new sent, on a computer whose record of invoice copies did "
                                  "not hold that copy yet, so whether that Check confirmed it cannot be told. Check it "
                                  "as billed by hand if it did.")
                       .arg(wentOutWords(*charged, false), confirmedWords(*charged));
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
