#include "projectfile/ProjectWhereabouts.h"

#include "projectfile/ProjectFileFormat.h"

#include <QSet>

#include <algorithm>
#include <tuple>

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

struct Candidate {
    bool sameItem = false;  // the very file written, renamed
    qsizetype missing = 0;  // rows of what the window saw it lacks
    bool changed = false;   // changed since, not a mere copy
    qint64 modified = 0;
    QString name;

    // Better first.
    auto rank() const { return std::make_tuple(!sameItem, missing, !changed, -modified); }
};

std::optional<Candidate> asCandidate(const SeenFile& seen, const QSet<size_t>& seenKeys, const FolderFile& f)
{
    Candidate c;
    c.name = f.name;
    c.modified = f.modified;
    if (!seen.identity.isEmpty() && f.identity == seen.identity) {
        c.sameItem = true;
        return c;
    }
    // Written before what the window saw was: a copy of an earlier state,
    // or another project.
    if (seen.modified > 0 && f.modified > 0 && f.modified < seen.modified - kModifiedSlackMs)
        return std::nullopt;
    if (!seen.sum.isEmpty() && f.sum && f.sum() == seen.sum)
        return c;
    const std::optional<ProjectData> project = f.project ? f.project() : std::nullopt;
    if (!project)
        return std::nullopt;
    if (f.lines && differOnlyInPlacement(f.lines(), seen.lines))
        return c;
    if (seenKeys.isEmpty())
        return std::nullopt;
    c.missing = missingFrom(seenKeys, rowKeys(*project));
    // Most of what the window saw is there.
    if (c.missing * 2 >= seenKeys.size())
        return std::nullopt;
    c.changed = true;
    return c;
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
        return {Whereabouts::Unchanged, underItsName->name};
    const QSet<size_t> seenKeys = rowKeys(seen.project);
    if (underItsName) {
        const std::optional<ProjectData> there = underItsName->project ? underItsName->project() : std::nullopt;
        if (!there)
            return {Whereabouts::Damaged, underItsName->name};
        if (holdsSomeOfKeys(seenKeys, *there))
            return {Whereabouts::Changed, underItsName->name};
    }
    // Renamed elsewhere (and a new project made under the old name, or
    // none): the file that holds what the window saw.
    std::optional<Candidate> best;
    for (const FolderFile& f : others) {
        if (underItsName && f.name == underItsName->name)
            continue;
        const std::optional<Candidate> c = asCandidate(seen, seenKeys, f);
        const auto order = [](const Candidate& x) { return std::tuple_cat(x.rank(), std::tie(x.name)); };
        if (c && (!best || order(*c) < order(*best)))
            best = c;
    }
    if (best)
        return {Whereabouts::Renamed, best->name};
    return {underItsName ? Whereabouts::Replaced : Whereabouts::Gone, underItsName ? underItsName->name : QString()};
}

} // namespace projectfile
