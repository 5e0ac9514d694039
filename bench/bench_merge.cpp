// The three-way merge of a project a window saves over a file another
// computer changed (projectfile::mergeProjects), for 10,000 and 20,000
// sessions (and a tenth of that in each other list), with changes at both
// ends and in the middle of every list on both sides: the other computer
// bills the first rows, removes one in the middle and adds at the end; this
// one books its running session on, edits rows at the start and in the
// middle and adds a payment. Its cost must stay about that of reading the
// project's file: BM_MergeAgainstRead reports as "vs_read" how many times
// longer the merge takes than readProjectLines over the file's lines of
// one side, and it must stay within "goal". Each row holds its identity,
// as a window saves it; BM_MergeOlderFilesAgainstRead merges files an older
// release wrote, without them.

#include "BenchClock.h"
#include "BenchMain.h"
#include "BenchProjects.h"

#include "projectfile/ProjectFileFormat.h"
#include "projectfile/ProjectMerge3.h"

#include <benchmark/benchmark.h>

using namespace projectfile;
using benchprojects::makeProject;

namespace {

struct Sides {
    ProjectData base, theirs, mine;
};

Sides sides(int sessions, bool older = false)
{
    Sides s;
    s.base = older ? benchprojects::makeOlderProject(sessions, sessions / 10) : makeProject(sessions, sessions / 10);
    s.base.running = {{sessions - 1, {QStringLiteral("desk"), QStringLiteral("100-1")}}};
    s.theirs = s.mine = s.base;
    const auto bill = [](Row& r) {
        r.checked = true;
        r.cells[sessionCol::Billed] = QStringLiteral("billed");
    };
    // There: the first ten sessions billed, one in the middle of every list
    // removed, a session and an expense added at the end.
    for (int i = 0; i < 10; ++i)
        bill(s.theirs.sessions[i]);
    for (QList<Row>* list : {&s.theirs.sessions, &s.theirs.expenses, &s.theirs.flatRates, &s.theirs.payments})
        list->removeAt(list->size() / 2);
    s.theirs.running = {{sessions - 2, s.base.running.first().mark}};
    s.theirs.sessions << s.base.sessions.at(5);
    s.theirs.sessions.last().cells[sessionCol::Date] = QStringLiteral("2026-12-14");
    s.theirs.expenses << s.base.expenses.first();
    s.theirs.expenses.last().cells[itemCol::Description] = QStringLiteral("Added there");
    // Here: the running session booked on, rows edited at the start and in
    // the middle, a payment added.
    s.mine.sessions[sessions - 1].cells[sessionCol::Minutes] = QStringLiteral("95");
    s.mine.sessions[20].cells[sessionCol::Description] = QStringLiteral("Edited here");
    s.mine.sessions[sessions / 2 + 10].cells[sessionCol::Description] = QStringLiteral("Edited here too");
    s.mine.expenses[1].cells[itemCol::Amount] = QStringLiteral("12.00");
    s.mine.payments << s.base.payments.first();
    s.mine.payments.last().cells[itemCol::Description] = QStringLiteral("Added here");
    // The rows added are rows of their own (copies of others here).
    s.theirs.sessions.last().id = s.theirs.expenses.last().id = s.mine.payments.last().id = 0;
    giveRowIds(s.theirs);
    giveRowIds(s.mine);
    if (older)
        for (ProjectData* d : {&s.theirs, &s.mine})
            for (QList<Row>* list : {&d->sessions, &d->expenses, &d->flatRates, &d->payments})
                for (Row& r : *list)
                    r.id = 0;
    return s;
}

void BM_MergeProjects(benchmark::State& state)
{
    const Sides s = sides(int(state.range(0)));
    for (auto _ : state) {
        const MergeResult r = mergeProjects(s.base, s.theirs, s.mine);
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MergeProjects)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

void mergeAgainstRead(benchmark::State& state, bool older)
{
    const Sides s = sides(int(state.range(0)), older);
    const QStringList lines = writeProjectLines(s.theirs);
    ReadOptions o;
    o.today = QDate(2026, 12, 13);
    benchclock::sideBySide(state, "vs_read", 2, "read",
                           benchclock::timed([&] { benchmark::DoNotOptimize(readProjectLines(lines, o)); }),
                           "merge", benchclock::timed([&] {
                               benchmark::DoNotOptimize(mergeProjects(s.base, s.theirs, s.mine));
                           }));
}

void BM_MergeAgainstRead(benchmark::State& state) { mergeAgainstRead(state, false); }
BENCHMARK(BM_MergeAgainstRead)->Arg(10000)->Arg(20000)->Iterations(8)->Unit(benchmark::kMillisecond);

// The same with the three versions written by an older release: rows
// known by what they hold alone, as before they had identities.
void BM_MergeOlderFilesAgainstRead(benchmark::State& state) { mergeAgainstRead(state, true); }
BENCHMARK(BM_MergeOlderFilesAgainstRead)->Arg(10000)->Arg(20000)->Iterations(8)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return benchmain::runBenchmarks(argc, argv); }
