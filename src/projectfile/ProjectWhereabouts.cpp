#include "projectfile/ProjectWhereabouts.h"

#include "projectfile/ProjectFileFormat.h"

#include <QSet>

#include <algorithm>

namespace projectfile {

namespace {

// What each row of a project is known by, whatever else of it changed:
// a session by its date and start, an item by its date and description,
// each with its list. Hashed: the question is how much of a project another
// holds, which a rare collision does not change.
QSet<size_t> rowKeys(const ProjectData& d)
{
    QSet<size_t> keys;
    keys.reserve(d.sessions.size() + d.expenses.size() + d.flatRates.size() + d.payments.size());
    const auto add = [&](const QList<Row>& rows, int list, int first, int second) {
        for (const Row& r : rows) {
            const QString none;
            keys.insert(qHashMulti(0, list, first < r.cells.size() ? r.cells.at(first) : none,
                                   second < r.cells.size() ? r.cells.at(second) : none));
        }
    };
    add(d.sessions, 0, sessionCol::Date, sessionCol::Start);
    add(d.expenses, 1, itemCol::Date, itemCol::Description);
    add(d.flatRates, 2, itemCol::Date, itemCol::Description);
    add(d.payments, 3, itemCol::Date, itemCol::Description);
    return keys;
}

qsizetype missingFrom(const QSet<size_t>& seen, const QSet<size_t>& file)
{
    qsizetype missing = 0;
    for (const size_t k : seen)
        if (!file.contains(k))
            ++missing;
    return missing;
}

// How much of what the window saw another file holds.
enum class Holds {
    None,  // another project, or a file that does not read as one
    Whole, // its bytes, those but for where the windows stood, or every row, changed there or not
    Most,  // most of its rows, not all: an older copy, or rows removed or typed anew there
};

Holds howMuch(const SeenFile& seen, const QSet<size_t>& seenKeys, const FolderFile& f)
{
    if (!seen.sum.isEmpty() && f.sum && f.sum() == seen.sum)
        return Holds::Whole;
    const std::optional<ProjectData> project = f.project ? f.project() : std::nullopt;
    if (!project)
        return Holds::None;
    if (f.lines && differOnlyInPlacement(f.lines(), seen.lines))
        return Holds::Whole;
    if (seenKeys.isEmpty())
        return Holds::None;
    const qsizetype missing = missingFrom(seenKeys, rowKeys(*project));
    if (missing == 0)
        return Holds::Whole;
    return missing * 2 < seenKeys.size() ? Holds::Most : Holds::None;
}

// holdsSomeOf, by the keys of what the window saw.
bool holdsSomeOfKeys(const QSet<size_t>& seenKeys, const ProjectData& file)
{
    if (seenKeys.isEmpty())
        return true;
    const QSet<size_t> fileKeys = rowKeys(file);
    return std::any_of(seenKeys.cbegin(), seenKeys.cend(), [&](size_t k) { return fileKeys.contains(k); });
}

} // namespace

bool holdsSomeOf(const ProjectData& seen, const ProjectData& file) { return holdsSomeOfKeys(rowKeys(seen), file); }

Found findProject(const SeenFile& seen, const std::optional<FolderFile>& underItsName, const QList<FolderFile>& others)
{
    if (underItsName && !seen.sum.isEmpty() && underItsName->sum && underItsName->sum() == seen.sum)
        return {Whereabouts::Unchanged, underItsName->name, {}};
    const QSet<size_t> seenKeys = rowKeys(seen.project);
    if (underItsName) {
        const std::optional<ProjectData> there = underItsName->project ? underItsName->project() : std::nullopt;
        if (!there)
            return {Whereabouts::Damaged, underItsName->name, {}};
        if (holdsSomeOfKeys(seenKeys, *there))
            return {Whereabouts::Changed, underItsName->name, {}};
    }
    const auto elsewhere = [&](const FolderFile& f) { return !underItsName || f.name != underItsName->name; };
    // The very file the window wrote, renamed on this disk.
    if (!seen.identity.isEmpty())
        for (const FolderFile& f : others)
            if (elsewhere(f) && f.identity == seen.identity)
                return {Whereabouts::Renamed, f.name, {}};
    // Renamed elsewhere and brought here as a new file, or copied: the
    // files that hold what the window saw. Only one that holds all of it,
    // alone, is surely the project; a file's time tells nothing, as
    // computers' clocks differ and services keep the sender's time.
    QStringList holders;
    bool whole = false; // the one holder, where there is one, holds all of it
    for (const FolderFile& f : others) {
        if (!elsewhere(f))
            continue;
        const Holds holds = howMuch(seen, seenKeys, f);
        if (holds == Holds::None)
            continue;
        holders << f.name;
        whole = holds == Holds::Whole;
    }
    if (holders.size() == 1 && whole)
        return {Whereabouts::Renamed, holders.first(), {}};
    if (!holders.isEmpty()) {
        std::sort(holders.begin(), holders.end());
        return {Whereabouts::Uncertain, QString(), holders};
    }
    return {underItsName ? Whereabouts::Replaced : Whereabouts::Gone, underItsName ? underItsName->name : QString(),
            {}};
}

} // namespace projectfile
