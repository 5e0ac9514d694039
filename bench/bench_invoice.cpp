// Drawing an invoice: every paint of the preview and every print draws the
// whole invoice again, so a project of thousands of sessions must draw in
// time linear in its rows, on the sheet and on pages alike; and a large
// logo, decoded once and drawn from a copy the size of its box, costs a
// repaint little more than none.

#include "BenchClock.h"
#include "BenchGuiMain.h"

#include "invoice/InvoiceModule.h"

#include "platform/Graphics.h"
#include "platform/RecordingGraphics.h"
#include "settings/Globals.h"
#include "settings/PrefsFile.h"

#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using invoiceModule::InvoiceProject;
using invoiceModule::ListRow;

InvoiceProject makeProject(int sessions)
{
    InvoiceProject p;
    p.myClientName = QStringLiteral("Acme");
    p.myProjectName = QStringLiteral("Website");
    for (int i = 0; i < sessions; ++i) {
        ListRow r;
        r.cells = {QStringLiteral("2026-12-01"), QStringLiteral("9:00 AM"), QStringLiteral("10:30 AM"),
                   QStringLiteral("0"), QStringLiteral("1:30"), QStringLiteral("60.00"), QStringLiteral("90.00"),
                   i % 4 == 0 ? QStringLiteral("Design of the home page with a description that wraps")
                              : QStringLiteral("Review %1").arg(i),
                   QStringLiteral("90"), QStringLiteral("notbilled"),
                   i % 10 == 0 ? QStringLiteral("first*#^second") : QString(), QString(), QStringLiteral("Dev")};
        r.checked = i % 7 == 0;
        p.sessions << r;
    }
    for (int i = 0; i < sessions / 10; ++i) {
        const ListRow item{{QStringLiteral("2026-12-02"), QStringLiteral("Taxi to the client"), QStringLiteral("12.50"),
                            QStringLiteral("10"), QStringLiteral("1.25"), QStringLiteral("13.75"),
                            QStringLiteral("notbilled"), QString()},
                           false};
        p.expenses << item;
        p.flatRates << item;
        p.payments << item;
    }
    p.categories = {QStringLiteral("Dev"), QStringLiteral("Design")};
    return p;
}

void setUp()
{
    PrefsModule::applyMissingFileDefaults();
    PrefsModule::gSessionNotesOn = true;
    invoiceModule::gCategoryTotals = true;
    invoiceModule::invoiceDate = QDate(2026, 12, 13);
}

void BM_InvoicePreview(benchmark::State& state)
{
    setUp();
    const InvoiceProject p = makeProject(int(state.range(0)));
    for (auto _ : state) {
        platform::RecordingGraphics g(601, 1500);
        benchmark::DoNotOptimize(invoiceModule::drawInvoice(g, p, invoiceModule::Output::Preview));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_InvoicePreview)->RangeMultiplier(2)->Range(500, 4000)->Complexity(benchmark::oN);

void BM_InvoicePrinted(benchmark::State& state)
{
    setUp();
    const InvoiceProject p = makeProject(int(state.range(0)));
    for (auto _ : state) {
        platform::RecordingGraphics g;
        benchmark::DoNotOptimize(invoiceModule::drawInvoice(g, p, invoiceModule::Output::Printer));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_InvoicePrinted)->RangeMultiplier(2)->Range(500, 4000)->Complexity(benchmark::oN);

// A repaint of the preview with a logo of 5000 by 5000 pixels against one
// without a logo.
void BM_PreviewWithLargeLogo(benchmark::State& state)
{
    setUp();
    const InvoiceProject p = makeProject(50);
    QTemporaryDir folder;
    const QString logo = folder.filePath(QStringLiteral("logo.png"));
    QImage large(5000, 5000, QImage::Format_RGB32);
    large.fill(Qt::blue);
    QPainter(&large).fillRect(0, 0, 2500, 5000, Qt::red);
    large.save(logo);
    QImage sheet(int(invoiceModule::kSheetWidth), int(invoiceModule::kSheetHeight), QImage::Format_RGB32);
    const auto repaint = [&p, &sheet](const QString& graphic) {
        PrefsModule::invoiceGraphic = graphic;
        platform::ImageGraphics g(sheet);
        benchmark::DoNotOptimize(invoiceModule::drawInvoice(g, p, invoiceModule::Output::Preview));
    };
    repaint(logo); // the one decoding
    benchclock::sideBySide(state, "vs_no_logo", 1.5, "no_logo", benchclock::timed([&] { repaint(QString()); }),
                           "logo", benchclock::timed([&] { repaint(logo); }));
    PrefsModule::invoiceGraphic.clear();
}
BENCHMARK(BM_PreviewWithLargeLogo)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return benchgui::runBenchmarks(argc, argv); }
