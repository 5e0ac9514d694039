#include "projectfile/ProjectWhereabouts.h"

#include "projectfile/ProjectFileFormat.h"

#include <QSet>

#include <algorithm>
#include <tuple>

namespace projectfile {

namespace {

// What each row of a project is known by, whatever else of it changed:
// a session by its date and start, an item by its date and description,
// each with its list.
QSet<QString> rowKeys(const ProjectData& d)
{
    QSet<QString> keys;
    const QChar sep(0x1f);
    for (const Row& r : d.sessions)
        keys.insert(QLatin1Char('s') + r.cells.value(sessionCol::Date) + sep + r.cells.value(sessionCol::Start));
    const auto items = [&](const QList<Row>& rows, QChar list) {
        for (const Row& r : rows)
            keys.insert(list + r.cells.value(itemCol::Date) + sep + r.cells.value(itemCol::Description));
    };
    items(d.expenses, QLatin1Char('e'));
    items(d.flatRates, QLatin1Char('f'));
    items(d.payments, QLatin1Char('p'));
    return keys;
}

qsizetype missingFrom(const QSet<QString>& seen, const QSet<QString>& file)
{
    qsizetype missing = 0;
    for (const QString& k : seen)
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

std::optional<Candidate> asCandidate(const SeenFile& seen, const QSet<QString>& seenKeys, const FolderFile& f,
                                     const ReadOptions& options)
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
    const std::optional<QStringList> lines = f.lines ? f.lines() : std::nullopt;
    if (!lines)
        return std::nullopt;
    if (differOnlyInPlacement(*lines, seen.lines))
        return c;
    if (seenKeys.isEmpty())
        return std::nullopt;
    c.missing = missingFrom(seenKeys, rowKeys(readProjectLines(*lines, options)));
    // Most of what the window saw is there.
    if (c.missing * 2 >= seenKeys.size())
        return std::nullopt;
    c.changed = true;
    return c;
}

} // namespace

bool holdsSomeOf(const ProjectData& seen, const ProjectData& file)
{
    const QSet<QString> seenKeys = rowKeys(seen);
    if (seenKeys.isEmpty())
        return true;
    return missingFrom(seenKeys, rowKeys(file)) < seenKeys.size();
}

Found findProject(const SeenFile& seen, const std::optional<FolderFile>& underItsName, const QList<FolderFile>& others,
                  const ReadOptions& options)
{
    std::optional<ProjectData> there;
    if (underItsName) {
        if (!seen.sum.isEmpty() && underItsName->sum && underItsName->sum() == seen.sum)
            return {Whereabouts::Unchanged, underItsName->name};
        const std::optional<QStringList> lines = underItsName->lines ? underItsName->lines() : std::nullopt;
        if (!lines)
            return {Whereabouts::Damaged, underItsName->name};
        if (holdsSomeOf(seen.project, readProjectLines(*lines, options)))
            return {Whereabouts::Changed, underItsName->name};
    }
    // Renamed elsewhere (and a new project made under the old name, or
    // none): the file that holds what the window saw.
    const QSet<QString> seenKeys = rowKeys(seen.project);
    std::optional<Candidate> best;
    for (const FolderFile& f : others) {
        if (underItsName && f.name == underItsName->name)
            continue;
        const std::optional<Candidate> c = asCandidate(seen, seenKeys, f, options);
        const auto order = [](const Candidate& x) { return std::tuple_cat(x.rank(), std::tie(x.name)); };
        if (c && (!best || order(*c) < order(*best)))
            best = c;
    }
    if (best)
        return {Whereabouts::Renamed, best->name};
    return {underItsName ? Whereabouts::Replaced : Whereabouts::Gone, underItsName ? underItsName->name : QString()};
}

} // namespace projectfile
