// The three-way merge of a project a window saves over a file another
// computer changed: the input is three project files (split at the lines
// "----"; missing parts are the first one), read as the window reads them,
// as the base, theirs and mine. The merge must not fail on anything read;
// it must give what one side holds when the other holds the base
// (merge(b, t, b) = t, merge(b, b, m) = m) and mine when both hold the same
// (merge(b, m, m) = m); a clean merge must write a file that reads back
// with the same rows and running marks.

#include "FuzzSupport.h"

#include "projectfile/ProjectFileFormat.h"
#include "projectfile/ProjectMerge3.h"

using namespace projectfile;

namespace {

ReadOptions readOptions()
{
    ReadOptions o;
    o.today = QDate(2026, 12, 13);
    o.currencyChar = QStringLiteral("$");
    return o;
}

// A project as the window takes it: read from its lines.
ProjectData read(const QString& text) { return readProjectLines(text.split(u'\n'), readOptions()); }

// A read project, written and read once more: what a window would hold of
// it, the form every side of the merge comes in.
ProjectData settled(const ProjectData& d) { return readProjectLines(writeProjectLines(d), readOptions()); }

QStringList lines(const ProjectData& d) { return writeProjectLines(d); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList parts = input.split(QStringLiteral("\n----\n"));
    const ProjectData base = settled(read(parts.value(0)));
    const ProjectData theirs = settled(read(parts.size() > 1 ? parts.at(1) : parts.value(0)));
    const ProjectData mine = settled(read(parts.size() > 2 ? parts.at(2) : parts.value(0)));

    fuzz::expectSame("merge(b, t, b) = t", lines(mergeProjects(base, theirs, base).merged), lines(theirs));
    fuzz::expectSame("merge(b, b, m) = m", lines(mergeProjects(base, base, mine).merged), lines(mine));
    fuzz::expectSame("merge(b, m, m) = m", lines(mergeProjects(base, mine, mine).merged), lines(mine));

    const MergeResult r = mergeProjects(base, theirs, mine);
    if (!r.clean())
        return 0;
    fuzz::expectTrue("every merged row says which row of mine it is",
                     r.fromMine.sessions.size() == r.merged.sessions.size()
                         && r.fromMine.expenses.size() == r.merged.expenses.size()
                         && r.fromMine.flatRates.size() == r.merged.flatRates.size()
                         && r.fromMine.payments.size() == r.merged.payments.size());
    const QStringList written = lines(r.merged);
    fuzz::expectSame("the merged file written again", written, lines(readProjectLines(written, readOptions())));
    return 0;
}
