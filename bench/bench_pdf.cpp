// Writing a PDF: pages of text runs (a standard font and a measured
// TrueType family on every page) and one picture, as the invoice window's
// picture page. The time per page must stay flat as documents grow: the
// cost of a save is linear in its pages.

#include "BenchGuiMain.h"

#include "pdf/PDFDocument.h"
#include "pdf/PDFImage.h"
#include "pdf/PDFText.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int kLinesPerPage = 40;

QImage invoicePicture()
{
    QImage img(612, 792, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    for (int y = 40; y < 760; y += 18)
        p.drawText(40, y, QStringLiteral("2026-03-02  Design review and changes   2:30   $112.50"));
    return img;
}

std::unique_ptr<PDFDocument> makeDocument(int pages)
{
    auto doc = std::make_unique<PDFDocument>(QStringLiteral("Invoice"), QStringLiteral("Hourvane"));
    for (int n = 0; n < pages; ++n) {
        auto page = std::make_shared<PDFPage>(612, 792);
        if (n == 0)
            page->Append(std::make_shared<PDFImage>(invoicePicture(), 0, 0));
        for (int i = 0; i < kLinesPerPage; ++i) {
            auto line = std::make_shared<PDFText>(
                QStringLiteral("Session %1: design review, caf\u00E9 meeting and changes").arg(i),
                i % 2 ? QStringLiteral("Helvetica") : QStringLiteral("DejaVu Sans"), 10, 40,
                40 + i * 18, QColor(0, 0, 0));
            line->Width = 300;
            page->Append(line);
        }
        doc->Append(page);
    }
    return doc;
}

// Pages = range(0); the document is built once, each iteration writes it.
void BM_PdfData(benchmark::State& state)
{
    const int pages = int(state.range(0));
    const auto doc = makeDocument(pages);
    for (auto _ : state) {
        QByteArray data = doc->PDFData();
        benchmark::DoNotOptimize(data);
    }
    state.SetComplexityN(pages);
    state.counters["per_page"] = benchmark::Counter(
        pages, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PdfData)->Arg(10)->Arg(25)->Arg(50)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The 50-page file saved whole, and in the same run the 50-page and the
// 25-page documents timed one after the other: "ratio" is their time per
// page, 50 over 25, about 1 when the cost is linear.
void BM_Pdf50PagesSaved(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.pdf"));
    const auto doc50 = makeDocument(50);
    const auto doc25 = makeDocument(25);
    double seconds50 = 0, seconds25 = 0;
    using clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto t0 = clock::now();
        const bool saved = doc50->Save(path);
        const auto t1 = clock::now();
        state.PauseTiming();
        QByteArray small = doc25->PDFData();
        benchmark::DoNotOptimize(small);
        const auto t2 = clock::now();
        state.ResumeTiming();
        benchmark::DoNotOptimize(saved);
        seconds50 += std::chrono::duration<double>(t1 - t0).count();
        seconds25 += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["per_page"] = benchmark::Counter(
        50, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["ratio"] = seconds25 > 0 ? (seconds50 / 50) / (seconds25 / 25) : 0;
}
BENCHMARK(BM_Pdf50PagesSaved)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return benchgui::runBenchmarks(argc, argv); }
