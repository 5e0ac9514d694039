#include "projectfile/ProjectWhereabouts.h"

#include "platform/Text.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectfile/ProjectMerge3.h"
#include "projectfile/RowCharge.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <optional>

namespace projectfile {

namespace {

// What a row of a project is known by, whatever one correction changed: a
// session by its date with its start, its end or its description; an item
// by its date with its description or its amount; and a row whose line
// holds its identity by that, whatever was changed in it. A row shares the
// keys left when one of its fields was corrected there. Hashed: the
// question is how much of a project another holds, which a rare collision
// does not change.
using RowKeys = QList<QList<size_t>>; // per row, its keys

// Each list with the date its keys go by and the fields they take (-1:
// none more).
struct KeyedList {
    QList<Row> ProjectData::*rows;
    int list;
    int date;
    int others[3];
};
constexpr KeyedList kKeyedLists[] = {
    {&ProjectData::sessions, 0, sessionCol::Date, {sessionCol::Start, sessionCol::End, sessionCol::Description}},
    {&ProjectData::expenses, 1, itemCol::Date, {itemCol::Description, itemCol::Amount, -1}},
    {&ProjectData::flatRates, 2, itemCol::Date, {itemCol::Description, itemCol::Amount, -1}},
    {&ProjectData::payments, 3, itemCol::Date, {itemCol::Description, itemCol::Amount, -1}}};

void keysOf(QList<size_t>& keys, const Row& r, const KeyedList& k)
{
    keys.clear();
    const QString d = r.cells.value(k.date);
    for (const int c : k.others) {
        if (c < 0)
            break;
        const QString v = r.cells.value(c);
        if (!v.trimmed().isEmpty())
            keys << qHashMulti(0, k.list, c, d, v);
    }
    if (keys.isEmpty())
        keys << qHashMulti(0, k.list, -1, d);
    if (r.id != 0 && !r.idDerived)
        keys << qHashMulti(0, k.list, -2, r.id);
}

RowKeys rowKeys(const ProjectData& d)
{
    RowKeys keys;
    for (const KeyedList& k : kKeyedLists)
        for (const Row& r : d.*k.rows) {
            QList<size_t> row;
            keysOf(row, r, k);
            keys << row;
        }
    return keys;
}

// Whether two versions share a key among the first few rows of a list, in
// the same places: versions of one project mostly do, and then no key of
// any other row is needed to tell that one holds some of the other.
bool sharesAtTheStart(const ProjectData& a, const ProjectData& b)
{
    constexpr qsizetype kFirst = 4;
    QList<size_t> ka, kb;
    for (const KeyedList& k : kKeyedLists) {
        const qsizetype n = std::min({(a.*k.rows).size(), (b.*k.rows).size(), kFirst});
        for (qsizetype i = 0; i < n; ++i) {
            keysOf(ka, (a.*k.rows).at(i), k);
            keysOf(kb, (b.*k.rows).at(i), k);
            if (std::any_of(ka.cbegin(), ka.cend(), [&](size_t x) { return kb.contains(x); }))
                return true;
        }
    }
    return false;
}

bool hasRows(const ProjectData& d)
{
    return !d.sessions.isEmpty() || !d.expenses.isEmpty() || !d.flatRates.isEmpty() || !d.payments.isEmpty();
}

QSet<size_t> keySet(const RowKeys& rows)
{
    QSet<size_t> set;
    for (const QList<size_t>& keys : rows)
        for (const size_t k : keys)
            set.insert(k);
    return set;
}

// How many of the rows the window saw the file holds, changed there in one
// field or not.
qsizetype sharedCount(const RowKeys& seen, const QSet<size_t>& file)
{
    return std::count_if(seen.cbegin(), seen.cend(), [&](const QList<size_t>& keys) {
        return std::any_of(keys.cbegin(), keys.cend(), [&](size_t k) { return file.contains(k); });
    });
}

// How much of what the window saw another file holds: every row where it
// is its bytes (or those but for where the windows stood), else the rows
// it shares; -1 for a file that does not read as a project.
qsizetype howMuch(const SeenFile& seen, const RowKeys& seenKeys, const FolderFile& f)
{
    // Its bytes share it all, and no more than a file that holds every row:
    // a copy kept and the project worked on since are alike candidates.
    const qsizetype all = std::max<qsizetype>(seenKeys.size(), 1);
    if (!seen.sum.isEmpty() && f.sum && f.sum() == seen.sum)
        return all;
    const std::optional<ProjectData> project = f.project ? f.project() : std::nullopt;
    if (!project)
        return -1;
    if (f.lines && differOnlyInPlacement(f.lines(), seen.lines))
        return all;
    return sharedCount(seenKeys, keySet(rowKeys(*project)));
}

bool holdsSomeOfKeys(const RowKeys& seenKeys, const ProjectData& file)
{
    return seenKeys.isEmpty() || sharedCount(seenKeys, keySet(rowKeys(file))) > 0;
}

// The keys of the rows the window saw, worked out once a question needs
// them all.
class SeenKeys {
public:
    explicit SeenKeys(const ProjectData& seen) : seen_(seen) {}
    const RowKeys& all()
    {
        if (!keys_)
            keys_ = rowKeys(seen_);
        return *keys_;
    }
    // holdsSomeOfKeys(all(), file).
    bool heldBy(const ProjectData& file)
    {
        return !hasRows(seen_) || sharesAtTheStart(seen_, file) || holdsSomeOfKeys(all(), file);
    }

private:
    const ProjectData& seen_;
    std::optional<RowKeys> keys_;
};

RowKeys knownKeys(const QList<const ProjectData*>& versions)
{
    RowKeys keys;
    for (const ProjectData* v : versions)
        keys += rowKeys(*v);
    return keys;
}

// The settings a project is made with and keeps: a project made anew under
// a name starts with its own begun date and rates.
bool sameSettings(const ProjectData& a, const ProjectData& b)
{
    return a.rate == b.rate && a.taxRate == b.taxRate && a.showTaxes == b.showTaxes && a.currency == b.currency &&
           a.begunDate == b.begunDate;
}

// Nothing in a file is of the project known by these versions: it holds
// none of their rows in any form, and its settings are none of theirs.
// Versions without rows tell nothing by rows, and nothing is concluded.
bool nothingOf(bool noRows, bool holdsSome, const QList<const ProjectData*>& versions, const ProjectData& file)
{
    if (noRows || holdsSome)
        return false;
    return std::none_of(versions.cbegin(), versions.cend(), [&](const ProjectData* v) { return sameSettings(*v, file); });
}
bool nothingOf(const RowKeys& keys, const QList<const ProjectData*>& versions, const ProjectData& file)
{
    return nothingOf(keys.isEmpty(), !keys.isEmpty() && holdsSomeOfKeys(keys, file), versions, file);
}

} // namespace

bool holdsSomeOf(const ProjectData& seen, const ProjectData& file) { return SeenKeys(seen).heldBy(file); }

Found findProject(const SeenFile& seen, const std::optional<FolderFile>& underItsName, const QList<FolderFile>& others,
                  const Fate& fate, bool nameRecorded, const QStringList& recordedNames)
{
    const bool unchanged =
        underItsName && !seen.sum.isEmpty() && underItsName->sum && underItsName->sum() == seen.sum;
    const auto elsewhere = [&](const FolderFile& f) { return !underItsName || f.name != underItsName->name; };

    // What the record says comes first: a rename or a merge recorded is
    // followed to the file of that name, whatever rows were changed there
    // (every row the window saw may have been corrected or deleted there
    // since), unless nothing there is of the project: another project made
    // under that name since, whose record has not come yet. The file as the
    // record's last step moved it is the project whatever it holds. A
    // removal recorded is no guess.
    if (fate.kind == Fate::Renamed || fate.kind == Fate::Merged) {
        const Whereabouts where = fate.kind == Fate::Renamed ? Whereabouts::Renamed : Whereabouts::MergedInto;
        QList<const ProjectData*> versions{&seen.project};
        if (seen.moved)
            versions << &*seen.moved;
        const RowKeys keys = knownKeys(versions);
        const auto isIt = [&](const FolderFile& f) {
            if (!fate.movedSum.isEmpty() && f.sum && f.sum() == fate.movedSum)
                return true;
            const std::optional<ProjectData> there = f.project ? f.project() : std::nullopt;
            if (!there)
                return true;
            // The project merged into holds the rows once the merge's file
            // has come: its own file of before holds none of them, whatever
            // settings the two share.
            if (fate.kind == Fate::Merged)
                return holdsSomeOfKeys(keys, *there);
            return !nothingOf(keys, versions, *there);
        };
        for (const FolderFile& f : others)
            if (elsewhere(f) && f.name == fate.name && isIt(f))
                return {where, f.name, {}, true};
        for (const FolderFile& f : others)
            if (elsewhere(f) && platform::sameName(f.name, fate.name) && isIt(f))
                return {where, f.name, {}, true};
        // Not here yet: the window's rows stay in the file under its name
        // (as it left it, or as another window of the project wrote it
        // since), never in a file that merely holds some of them. Where
        // another project took that name since, only the file as the window
        // left it is still its own: one changed since, or none, is the
        // other's place.
        if (unchanged || !fate.nameTaken)
            return {Whereabouts::Awaited, fate.name, {}, true};
        return {Whereabouts::Replaced, underItsName ? underItsName->name : QString(), {}, true};
    }
    // A file under its name that holds what the window saw is its project,
    // whatever the record says was removed, made or brought back under
    // that name since: the window follows what the record says of the name
    // from now on (both computers made the project while apart and the
    // service kept this one's file; a copy brought back that this window
    // wrote).
    if (unchanged)
        return {Whereabouts::Unchanged, underItsName->name, {}, fate.kind != Fate::Nothing};
    if (fate.kind == Fate::RemovedAndMadeAnew)
        return {underItsName ? Whereabouts::Replaced : Whereabouts::Gone,
                underItsName ? underItsName->name : QString(), {}, true};
    if (fate.kind == Fate::Removed && !underItsName)
        return {Whereabouts::Gone, QString(), {}, true};

    SeenKeys seenKeys(seen.project);
    if (underItsName) {
        const std::optional<ProjectData> there = underItsName->project ? underItsName->project() : std::nullopt;
        if (!there)
            return {Whereabouts::Damaged, underItsName->name, {}};
        // Nothing recorded since of a project the record knows: the file
        // under its name is it, whatever rows were changed there.
        // (Unless nothing there is of it: another project made under its
        // name, whose record has not come yet.)
        const bool holdsSome = seenKeys.heldBy(*there);
        if (fate.kind == Fate::Nothing && nameRecorded &&
            !nothingOf(!hasRows(seen.project), holdsSome, {&seen.project}, *there))
            return {Whereabouts::Changed, underItsName->name, {}, true};
        if (holdsSome)
            return {Whereabouts::Changed, underItsName->name, {}};
    }
    // The very file the window wrote, renamed on this disk.
    if (!seen.identity.isEmpty())
        for (const FolderFile& f : others)
            if (elsewhere(f) && f.identity == seen.identity)
                return {Whereabouts::Renamed, f.name, {}};
    // A project the record knows went with nothing recorded: the record of
    // its rename or removal has not come yet. What another file holds is no
    // sign of where it went (the client's other project shares rows of
    // those days; the renamed file may have been changed there since).
    if (nameRecorded)
        return {underItsName ? Whereabouts::Replaced : Whereabouts::Gone,
                underItsName ? underItsName->name : QString(), {}};
    // Changed outside the application (renamed and brought as a new file,
    // with nothing recorded): the one file that shares most of what the
    // window saw, half of its rows or more, is followed; where two or
    // more share it equally, none is surely the project. A file's time
    // tells nothing: computers' clocks differ, and services keep the
    // sender's time.
    QStringList holders;
    qsizetype best = 0;
    for (const FolderFile& f : others) {
        // A project the record knows by that name is another one.
        if (!elsewhere(f) || std::any_of(recordedNames.cbegin(), recordedNames.cend(),
                                         [&](const QString& n) { return platform::sameName(n, f.name); }))
            continue;
        const qsizetype holds = howMuch(seen, seenKeys.all(), f);
        if (holds <= 0 || holds * 2 < seenKeys.all().size())
            continue;
        if (holds > best) {
            best = holds;
            holders.clear();
        }
        if (holds == best)
            holders << f.name;
    }
    if (holders.size() == 1)
        return {Whereabouts::Renamed, holders.first(), {}};
    if (!holders.isEmpty()) {
        std::sort(holders.begin(), holders.end());
        return {Whereabouts::Uncertain, QString(), holders};
    }
    return {underItsName ? Whereabouts::Replaced : Whereabouts::Gone, underItsName ? underItsName->name : QString(),
            {}};
}

ProjectData withRowsItLacks(const ProjectData& seen, const ProjectData& file)
{
    ProjectData out = file;
    const QSet<size_t> held = keySet(rowKeys(file));
    const RowKeys seenKeys = rowKeys(seen);
    qsizetype at = 0; // rowKeys gives the rows list by list, in this order
    for (const auto list : {&ProjectData::sessions, &ProjectData::expenses, &ProjectData::flatRates,
                            &ProjectData::payments})
        for (const Row& r : seen.*list) {
            const QList<size_t>& keys = seenKeys.at(at++);
            if (std::none_of(keys.cbegin(), keys.cend(), [&](size_t k) { return held.contains(k); }))
                (out.*list).append(r);
        }
    return out;
}

namespace {

// Which row of the window each row of a copy is, list by list: first the
// very rows (a row alike in both), then a row of one key (corrected in one
// field on one side), each row of the window taken by one row of the copy
// at most, so a row the copy added beside one like it (same date and
// amount) is the copy's own. -1: the copy's own.
struct CopyMatch {
    std::vector<qsizetype> windowRow[4];
    std::vector<bool> exact[4];
};

constexpr QList<Row> ProjectData::*kLists[] = {&ProjectData::sessions, &ProjectData::expenses, &ProjectData::flatRates,
                                               &ProjectData::payments};

CopyMatch matchCopy(const ProjectData& window, const ProjectData& copy)
{
    CopyMatch out;
    const RowKeys windowKeys = rowKeys(window);
    const RowKeys copyKeys = rowKeys(copy);
    qsizetype copyAt = 0, windowAt = 0; // rowKeys gives the rows list by list, in this order
    for (int l = 0; l < 4; ++l) {
        const QList<Row>& rows = copy.*kLists[l];
        const QList<Row>& held = window.*kLists[l];
        std::vector<bool> taken(size_t(held.size()), false);
        std::vector<qsizetype>& at = out.windowRow[l];
        at.assign(size_t(rows.size()), -1);
        out.exact[l].assign(size_t(rows.size()), false);
        // The window's rows by their cells, and by each key, not yet taken.
        QHash<QStringList, QList<qsizetype>> byCells;
        QHash<size_t, QList<qsizetype>> byKey;
        for (qsizetype h = held.size() - 1; h >= 0; --h) {
            byCells[held.at(h).cells] << h;
            for (const size_t k : windowKeys.at(windowAt + h))
                byKey[k] << h;
        }
        const auto take = [&](QList<qsizetype>* candidates) -> qsizetype {
            while (candidates && !candidates->isEmpty()) {
                const qsizetype h = candidates->takeLast();
                if (!taken[size_t(h)]) {
                    taken[size_t(h)] = true;
                    return h;
                }
            }
            return -1;
        };
        for (qsizetype r = 0; r < rows.size(); ++r) {
            const auto it = byCells.find(rows.at(r).cells);
            at[size_t(r)] = take(it == byCells.end() ? nullptr : &*it);
            out.exact[l][size_t(r)] = at[size_t(r)] >= 0;
        }
        for (qsizetype r = 0; r < rows.size(); ++r)
            for (const size_t k : copyKeys.at(copyAt + r)) {
                if (at[size_t(r)] >= 0)
                    break;
                const auto it = byKey.find(k);
                at[size_t(r)] = take(it == byKey.end() ? nullptr : &*it);
            }
        copyAt += rows.size();
        windowAt += held.size();
    }
    return out;
}

// A row's line as the copy writes it (a running row with its mark).
QString lineOf(const ProjectData& copy, int list, qsizetype r)
{
    const Row& row = (copy.*kLists[list]).at(r);
    if (list == 0) {
        const auto mark = std::find_if(copy.running.cbegin(), copy.running.cend(),
                                       [r](const RunningSession& s) { return s.row == r; });
        return mark == copy.running.cend() ? formatSessionLine(row, copy.rate)
                                           : formatSessionLine(row, copy.rate, true, mark->mark);
    }
    if (list == 1)
        return formatExpenseLine(row);
    if (list == 2)
        return formatFlatRateLine(row);
    return formatPaymentLine(row);
}

} // namespace

ProjectData baseOfCopy(const ProjectData& window, const ProjectData& copy, const QSet<QString>& heldLines)
{
    ProjectData out = copy;
    const CopyMatch match = matchCopy(window, copy);
    for (int l = 0; l < 4; ++l) {
        const QList<Row>& rows = copy.*kLists[l];
        QList<Row> kept;
        QList<RunningSession> running;
        for (qsizetype r = 0; r < rows.size(); ++r) {
            // Held by the window in some form, or a line the window wrote:
            // what the window lacks of those it removed.
            if (match.windowRow[l][size_t(r)] < 0 && (heldLines.isEmpty() || !heldLines.contains(lineOf(copy, l, r))))
                continue;
            if (l == 0)
                for (const RunningSession& s : copy.running)
                    if (s.row == r)
                        running.append({kept.size(), s.mark});
            kept << rows.at(r);
        }
        out.*kLists[l] = kept;
        if (l == 0)
            out.running = running;
    }
    return out;
}

QStringList rowsKeptFromCopy(const ProjectData& window, const ProjectData& copy)
{
    QStringList out;
    const CopyMatch match = matchCopy(window, copy);
    const RowList lists[] = {RowList::Sessions, RowList::Expenses, RowList::FlatRates, RowList::Payments};
    for (int l = 0; l < 4; ++l) {
        const QList<Row>& held = window.*kLists[l];
        std::vector<qsizetype> copyRow(size_t(held.size()), -1);
        for (size_t r = 0; r < match.windowRow[l].size(); ++r)
            if (const qsizetype h = match.windowRow[l][r]; h >= 0)
                copyRow[size_t(h)] = qsizetype(r);
        for (qsizetype h = 0; h < held.size(); ++h) {
            const qsizetype r = copyRow[size_t(h)];
            if (r >= 0 && match.exact[l][size_t(r)])
                continue;
            const Row& row = held.at(h);
            if (r < 0) {
                out << QStringLiteral("%1, which it lacked").arg(rowName(lists[l], row));
                continue;
            }
            const QStringList changes = rowChanges(lists[l], row, (copy.*kLists[l]).at(r), window.rate);
            if (!changes.isEmpty())
                out << QStringLiteral("%1, which it held otherwise: %2")
                           .arg(rowName(lists[l], row), changes.join(QStringLiteral(", ")));
        }
    }
    return out;
}

QStringList rowDifferences(const ProjectData& seen, const ProjectData& file)
{
    QStringList out;
    const auto compare = [&](const QList<Row>& a, const QList<Row>& b, RowList list) {
        const auto cellsOf = [](const QList<Row>& rows) {
            QList<QStringList> cells;
            for (const Row& r : rows)
                cells << r.cells;
            return cells;
        };
        const QList<QStringList> inA = cellsOf(a), inB = cellsOf(b);
        for (const Row& r : a)
            if (!inB.contains(r.cells))
                out << QStringLiteral("%1 as this window saved it is not there").arg(rowName(list, r));
        for (const Row& r : b)
            if (!inA.contains(r.cells))
                out << QStringLiteral("%1 is there as this window did not see it").arg(rowName(list, r));
    };
    compare(seen.sessions, file.sessions, RowList::Sessions);
    compare(seen.expenses, file.expenses, RowList::Expenses);
    compare(seen.flatRates, file.flatRates, RowList::FlatRates);
    compare(seen.payments, file.payments, RowList::Payments);
    return out;
}

} // namespace projectfile
