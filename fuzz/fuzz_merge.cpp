// The merge's reader over two projects: each part of the input is a
// project file (the input is split at its first line "----"; without one
// both projects get the whole input), the second part also the source's
// older side files. The merge must refuse what it cannot read, keep every
// row and the sum of the grand totals, and write a file that reads back
// with the merged values and writes again byte for byte.

#include "FuzzSupport.h"

#include "exchange/ProjectMerge.h"
#include "platform/Amount.h"
#include "platform/Files.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectwindow/Totals.h"
#include "settings/Globals.h"

#include <QSet>

#include <cmath>

using namespace projectfile;

namespace {

const QString kTarget = QStringLiteral("Acme - Target");
const QString kSource = QStringLiteral("Acme - Source");

ReadOptions readOptions()
{
    ReadOptions o;
    o.today = QDate(2026, 12, 13);
    o.currencyChar = QStringLiteral("$");
    return o;
}

WriteOptions writeOptions() { return {QStringLiteral("$")}; }

// The grand total as the project window shows the project: a project with
// a travel distance has its travel amount computed from its distance, rate
// and tax, whatever amount its file stated (the merge writes it so); an
// amount stated without a distance stands as it is.
double grandTotal(ProjectData d)
{
    if (platform::amountValue(d.travelDistance) != 0)
        d.travelAmount = totals::travelExpense(d.travelDistance, d.travelRate, d.showTaxes, d.taxRate,
                                               totals::currencyText(d.currency, readOptions().currencyChar));
    return platform::amountValue(unbilledTotals(d, writeOptions()).grandTotal);
}

// The rows of each list, without their identities: a row moved in beside
// one holding its identity already is given a new one, drawn afresh by
// every merge.
QStringList allRows(const ProjectData& d)
{
    const auto anonymous = [](QList<Row> rows) {
        for (Row& r : rows) {
            r.id = 0;
            r.idDerived = false;
            r.splitFrom = 0;
        }
        return rows;
    };
    QStringList out;
    out << QStringLiteral("sessions") << fuzz::rowLines(anonymous(d.sessions), {sessionCol::Billed});
    out << QStringLiteral("expenses") << fuzz::rowLines(anonymous(d.expenses));
    out << QStringLiteral("flat rates") << fuzz::rowLines(anonymous(d.flatRates));
    out << QStringLiteral("payments") << fuzz::rowLines(anonymous(d.payments));
    return out;
}

// How many rows of the lists hold an identity an earlier row of their list
// holds too.
int identitiesRepeated(const ProjectData& d)
{
    int repeated = 0;
    for (const QList<Row>* rows : {&d.sessions, &d.expenses, &d.flatRates, &d.payments}) {
        QSet<quint64> seen;
        for (const Row& r : *rows) {
            if (r.id == 0 || r.idDerived)
                continue;
            if (seen.contains(r.id))
                ++repeated;
            seen.insert(r.id);
        }
    }
    return repeated;
}

void writePart(const QString& folder, const uint8_t* data, size_t size)
{
    fuzz::writeBytes(platform::child(folder, kSource), data, size);
    fuzz::writeBytes(platform::child(platform::child(folder, QStringLiteral("Project Notes")),
                                     kSource + QStringLiteral(" Notes")),
                     data, size);
    fuzz::writeBytes(platform::child(platform::child(folder, QStringLiteral("Project Flat-rate Files")),
                                     kSource + QStringLiteral(" FlatRateItems")),
                     data, size);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString folder = fuzz::freshFolder();
    PrefsModule::gDataFolder = folder;
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype cut = input.indexOf("\n----\n");
    const QByteArray first = cut < 0 ? input : input.left(cut + 1);
    const QByteArray second = cut < 0 ? input : input.mid(cut + 6);
    fuzz::writeBytes(platform::child(folder, kTarget), reinterpret_cast<const uint8_t*>(first.constData()),
                     size_t(first.size()));
    writePart(folder, reinterpret_cast<const uint8_t*>(second.constData()), size_t(second.size()));

    const ReadOptions o = readOptions();
    const std::optional<projectMerge::ReadProject> target =
        projectMerge::readAsOpened(platform::child(folder, kTarget), folder, kTarget, o);
    const std::optional<projectMerge::ReadProject> source =
        projectMerge::readAsOpened(platform::child(folder, kSource), folder, kSource, o);

    projectMerge::Options options;
    options.removeSources = false;
    options.read = o;
    options.save = [](const QString& dataFolder, const QString& name, const ProjectData& d, QString* error) {
        return platform::writeLines(platform::child(dataFolder, name), writeProjectLines(d, writeOptions()), error);
    };
    const projectMerge::Plan plan = projectMerge::planMerge({kTarget, kSource}, 0, folder);
    const projectMerge::Outcome out = projectMerge::runMerge(plan, folder, options);
    if (!target || !source) {
        fuzz::expectTrue("a project that does not read was merged", !out.merged);
        return 0;
    }
    const QString problem = projectMerge::mergeProblem(target->data, kTarget, source->data, kSource, o);
    fuzz::expectTrue("the merge did not refuse what it cannot hold", out.merged == problem.isEmpty(), out.problem);
    if (!out.merged)
        return 0;

    // What the file holds is the merge of the two as read, written once.
    const ProjectData expected = projectMerge::mergeProjects(target->data, {source->data}, o);
    const QStringList written = platform::readLines(platform::child(folder, kTarget));
    ReadInfo info;
    const ProjectData merged = readProjectLines(written, o, &info);
    fuzz::expectTrue("the merged file does not read back whole", info.isProjectFile && info.complete);
    fuzz::expectSame("the merged rows", allRows(readProjectLines(writeProjectLines(expected, writeOptions()), o)),
                     allRows(merged));
    // Rows moved in never take an identity the project holds (a file typed
    // by hand may repeat one already).
    fuzz::expectTrue("a row moved in shares an identity", identitiesRepeated(merged) <= identitiesRepeated(target->data));
    fuzz::expectSame("the merged notes", expected.notes, merged.notes);
    fuzz::expectSame("the merged file written again", written, writeProjectLines(merged, writeOptions()));
    fuzz::expectTrue("rows were lost",
                     merged.sessions.size() == target->data.sessions.size() + source->data.sessions.size()
                         && merged.expenses.size() == target->data.expenses.size() + source->data.expenses.size()
                         && merged.flatRates.size() == target->data.flatRates.size() + source->data.flatRates.size()
                         && merged.payments.size() == target->data.payments.size() + source->data.payments.size());

    // The merged grand total is the sum of the two, to the cent of each
    // total it is built from.
    const double sum = grandTotal(target->data) + grandTotal(source->data);
    const double got = grandTotal(merged);
    if (std::isfinite(sum) && std::isfinite(got) && std::fabs(sum) < 1e9)
        fuzz::expectTrue("the grand totals do not add up", std::fabs(got - sum) < 0.1,
                         QStringLiteral("%1 + %2 gave %3")
                             .arg(grandTotal(target->data), 0, 'f', 2)
                             .arg(grandTotal(source->data), 0, 'f', 2)
                             .arg(got, 0, 'f', 2));
    return 0;
}
