// The frame of an invoice drawing: the set-up (currency, font, line pitch,
// page foot), the sections in their fixed order, the heading block, and the
// entry points for the preview, the picture and the printer.

#include "invoice/InvoiceModule.h"

#include "invoice/InvoiceDrawing.h"
#include "invoice/InvoiceText.h"
#include "platform/DateTime.h"
#include "platform/Graphics.h"
#include "platform/Pictures.h"
#include "platform/Printing.h"
#include "projectwindow/logWindow.h"
#include "settings/Globals.h"

#include <algorithm>
#include <cmath>

namespace invoiceModule {

namespace {

const QColor kBlack(0, 0, 0);
const QColor kWatermarkGrey(230, 230, 230);

// The logo's box at the top left of the page.
constexpr double kLogoLeft = 50;
constexpr double kLogoTop = 50;
constexpr double kLogoWidth = 500;
constexpr double kLogoHeight = 75;
constexpr double kHeadingSize = 24;
static_assert(kBodyRight == kLogoLeft + kLogoWidth, "the logo's box ends with the body");
constexpr double kBodyWidth = kBodyRight - kLogoLeft;
// The furthest right a text may have the invoice drawn smaller for: the body
// then stays at four fifths of its size at least.
constexpr double kWidestReach = kBodyRight * 1.25;
// The watermark is centred on this width: over the body, which is centred
// on it too.
constexpr double kCentreWidth = 600;

qint64 textSizeOrDefault(qint64 size) { return size > 0 ? size : 10; }

} // namespace

// ---- Heading block ----------------------------------------------------------

namespace {

// A line of the top right: the date, the order number (on paper) and the
// invoice number, with its baseline.
struct CornerLine {
    QString text;
    double y;
};

// The corner lines, stepping the line counter as each is placed. A text
// wider than the width wraps (a word with no room is broken), each of its
// lines on a line of its own, so a long invoice number keeps the invoice's
// size and every character of it stands on the page.
QList<CornerLine> cornerLines(InvoiceDrawing& d, double width)
{
    InvoicePage& page = d.page;
    const InvoiceProject& p = d.p;
    QList<CornerLine> lines;
    const double pitch = double(page.pitch);
    const auto add = [&](const QString& text, double sheetY) {
        const QStringList wrapped = d.g.wrapLines(oneLine(text), width);
        for (int i = 0; i < wrapped.size(); ++i) {
            page.line += 1;
            lines.append({wrapped[i], d.printer() ? double(page.lineY() + 6) : sheetY + i * pitch});
        }
    };
    const QDate date = invoiceDate.isValid() ? invoiceDate : platform::today();
    add(platform::abbreviatedDate(date), 150);
    if (d.printer() && !p.myOrderNumber.isEmpty())
        add(QStringLiteral("ID # ") + p.myOrderNumber, 0);
    if (!p.myInvNumber.isEmpty())
        add(PrefsModule::gInvoiceText + QStringLiteral(" # ") + p.myInvNumber,
            std::max(165.0, lines.last().y + pitch));
    return lines;
}

// Sets a smaller text size, down to the floor, when the text is wider than
// the width at the current one.
void shrinkToFit(platform::Graphics& g, const QString& text, double width, double floor)
{
    double wide = g.StringWidth(text);
    for (int i = 0; i < 20 && wide > width && g.textPointSize() > floor; ++i) {
        g.TextSize = std::max(floor, g.textPointSize() * std::min(0.99, width / wide));
        wide = g.StringWidth(text);
    }
}

// The watermark, centred over the body from y 375 and never wider than it:
// a text too wide at its size is drawn smaller, down to the floor (the
// invoice's own size), and wraps there; lines that would pass the page's
// foot are left out, the last one drawn ending in "…".
void drawWatermark(InvoicePage& page, double floor)
{
    platform::Graphics& g = page.g;
    const QString text = oneLine(gWatermarkText);
    shrinkToFit(g, text, kBodyWidth, floor);
    QStringList lines = g.wrapLines(text, kBodyWidth);
    const double top = 375;
    const double pitch = g.TextHeight();
    const qsizetype room = std::max<qsizetype>(1, qsizetype((page.limit - top) / pitch));
    if (lines.size() > room) {
        lines.resize(room);
        QString& last = lines.last();
        const QString ellipsis(QChar(0x2026));
        while (!last.isEmpty() && g.StringWidth(last + ellipsis) > kBodyWidth)
            last.chop(1);
        last += ellipsis;
    }
    for (int i = 0; i < lines.size(); ++i)
        page.place(lines[i], (kCentreWidth - g.StringWidth(lines[i])) / 2, top + i * pitch);
}

} // namespace

void drawHeading(InvoiceDrawing& d)
{
    platform::Graphics& g = d.g;
    InvoicePage& page = d.page;
    const InvoiceProject& p = d.p;

    // The corner lines start at x 440 and end inside the page's width (and
    // the logo's box); a longer one moves them left, all aligned.
    // Drawn after the watermark, at the invoice's own size as without one.
    const double right = std::min(kBodyRight, g.Width());
    const QList<CornerLine> corner = cornerLines(d, right - kLogoLeft);
    double cornerX = 440;
    double cornerTop = 1e9;
    double cornerBottom = -1e9;
    for (const CornerLine& line : corner) {
        cornerX = std::min(cornerX, right - g.StringWidth(line.text));
        cornerTop = std::min(cornerTop, line.y - g.TextAscent());
        cornerBottom = std::max(cornerBottom, line.y + g.TextHeight() - g.TextAscent());
    }
    cornerX = std::max(cornerX, kLogoLeft);

    // Logo and heading share the top band: a logo fits 500 by 75 (one scale
    // for both sides, never enlarged). With a heading beside it, the heading
    // ends at the rule's right end and the logo keeps clear of it; so it
    // does of the corner lines that reach down into its band.
    const QImage logo = PrefsModule::invoiceGraphic.isEmpty() ? QImage() : platform::pictureFromFile(PrefsModule::invoiceGraphic);
    const QString heading = oneLine(tsHeading);
    // A heading too wide for the body at its size is drawn smaller, down to
    // the invoice's own size.
    double headingSize = kHeadingSize;
    double headingWidth = 0;
    {
        const double size = g.TextSize;
        g.TextSize = kHeadingSize;
        shrinkToFit(g, heading, kBodyRight - 40, double(d.fontSize));
        headingSize = g.TextSize;
        headingWidth = g.StringWidth(heading);
        g.TextSize = size;
    }
    double headingX = 40;
    double logoWidth = kLogoWidth;
    if (!logo.isNull() && !heading.isEmpty()) {
        headingX = std::max(40.0, 540 - headingWidth);
        logoWidth = std::min(kLogoWidth, headingX - 15 - kLogoLeft);
    }
    if (!logo.isNull() && logo.width() > 0 && logo.height() > 0) {
        const auto scaleFor = [&logo](double width) {
            return std::min({1.0, width / logo.width(), kLogoHeight / logo.height()});
        };
        const double height = logo.height() * scaleFor(logoWidth);
        if (cornerBottom > kLogoTop && cornerTop < kLogoTop + height)
            logoWidth = std::min(logoWidth, cornerX - 15 - kLogoLeft);
        if (logoWidth >= 1) {
            const double scale = scaleFor(logoWidth);
            page.picture(logo, kLogoLeft, kLogoTop, logo.width() * scale, logo.height() * scale);
        }
    }

    {
        const double size = g.TextSize;
        g.TextSize = headingSize;
        if (!heading.isEmpty())
            page.place(heading, headingX, 75);
        g.TextSize = size;
    }

    if (Module1::gPaidInvoice) {
        const QImage stamp = platform::pictureImage(QStringLiteral("paidinvpic"));
        if (!stamp.isNull())
            page.picture(stamp, 200, 200, stamp.width(), stamp.height());
    }

    if (gWatermark) {
        g.TextSize = double(gWatermarkSize);
        g.ForeColor = (!gWatermarkColor.isValid() || gWatermarkColor == kBlack) ? kWatermarkGrey
                                                                                : gWatermarkColor;
        drawWatermark(page, double(std::min<qint64>(gWatermarkSize, d.fontSize)));
        g.ForeColor = kBlack;
        // A watermark changes no text size: the rest is drawn at the size
        // chosen for this invoice.
        g.TextSize = double(d.fontSize);
    }

    for (const CornerLine& line : corner)
        page.place(line.text, cornerX, line.y);

    page.top = 150;
    g.Bold = true;
    g.Italic = true;
    // A long name wraps within the body, on the lines below.
    page.wrapped(PrefsModule::gClientText + QStringLiteral(": ") + p.myClientName, 50, 1, kBodyWidth);
    page.line += 1;
    page.wrapped(PrefsModule::gProjectText + QStringLiteral(": ") + p.myProjectName, 50, 1, kBodyWidth);
    g.Italic = false;
    page.line += 2;
}

// ---- The drawing ------------------------------------------------------------

namespace {

// The heading and the sections in their order, from the set-up's style.
// On a measuring page it gives the lines of the totals and closing blocks
// (ClosingSpan): a measuring page breaks no page, so they are counted from
// the line the totals block begins on.
ClosingSpan drawSections(InvoiceDrawing& d, const TextStyle& setUp)
{
    setUp.applyTo(d.g);
    drawHeading(d);
    if (gCategoryTotals)
        drawCategoryTotals(d);
    if (Globals::gSummaryOn)
        drawSessionsSummary(d);
    drawSessions(d);
    drawExpenses(d);
    drawFlatRates(d);
    drawPayments(d);
    const qint64 totalsFrom = d.page.line;
    ClosingSpan span;
    drawTotals(d);
    span.throughAmountDue = d.page.lowestLine() - totalsFrom + 1;
    drawClosing(d);
    span.throughClosing = d.page.lowestLine() - totalsFrom + 1;
    d.page.finish();
    return span;
}

} // namespace

Drawn drawInvoice(platform::Graphics& g, const InvoiceProject& p, Output output)
{
    gType = QStringLiteral("Invoice");

    // Settings left empty are read with their defaults; the preferences
    // themselves are never written by a drawing.
    const qint64 prefSize = textSizeOrDefault(PrefsModule::gInvoiceFontSize);
    const qint64 fontSize = p.thisInvoiceFontSize > 0 ? p.thisInvoiceFontSize : prefSize;
    QString font = p.thisInvoiceFont.isEmpty() ? PrefsModule::gInvoiceFont : p.thisInvoiceFont;
    if (font.isEmpty())
        font = QStringLiteral("Helvetica");
    const TextStyle setUp{font, double(fontSize), false, false, false, kBlack};
    const QString currency = invoiceCurrency(p, PrefsModule::gCurrencyChar);

    const bool printer = output == Output::Printer;
    // On paper narrower than the invoice the invoice is drawn smaller: the
    // body's columns stand at fixed places, and every text counts, measured
    // by the drawing's own steps. Long texts (names, numbers, the address,
    // the watermark) wrap within the body; a short text that still reaches
    // past it, such as a long label, has the invoice drawn smaller only down
    // to a readable size, never more, so one text never shrinks every figure.
    // The sheet keeps a margin on the right as wide as the one on the left;
    // paper has its own. The same run counts the lines the amount due keeps
    // together with.
    ClosingSpan closing;
    {
        InvoicePage measure(g, fontSize + 3, kPageLimit, false, InvoicePage::Mode::Measure);
        InvoiceDrawing m{measure, g, p, output, currency, prefSize, fontSize, {}};
        closing = drawSections(m, setUp);
        const double right = std::clamp(measure.right(), kBodyRight, kWidestReach);
        g.fitWidth(printer ? right : right + kLogoLeft);
    }
    // A printed page ends at the printable area's foot when that comes first.
    const qint64 limit = printer ? std::min<qint64>(kPageLimit, qint64(std::floor(g.Height())))
                                 : kPageLimit;
    InvoicePage page(g, fontSize + 3, limit, printer);
    InvoiceDrawing d{page, g, p, output, currency, prefSize, fontSize, closing};
    drawSections(d, setUp);

    Drawn drawn;
    drawn.drawn = true;
    drawn.pages = page.pages();
    drawn.bottom = page.bottom();
    drawn.scale = g.scale();
    return drawn;
}

// ---- Entry points -----------------------------------------------------------

Drawn makeInvoice3(platform::Graphics& g) { return makeInvoice3(g, gProjectWindow.data()); }

Drawn makeInvoice3(platform::Graphics& g, const logWindow* project)
{
    if (!project)
        return {};
    return drawInvoice(g, invoiceProject(*project), Output::Preview);
}

Drawn PrintInvoice3(platform::Graphics& g) { return PrintInvoice3(g, gProjectWindow.data()); }

Drawn PrintInvoice3(platform::Graphics& g, const logWindow* project)
{
    if (!project)
        return {};
    return drawInvoice(g, invoiceProject(*project), Output::Printer);
}

double sheetHeight(const Drawn& preview)
{
    return std::max(kSheetHeight, std::ceil(preview.bottom * preview.scale + 50));
}

double sheetHeight(const logWindow* project)
{
    if (!project)
        return kSheetHeight;
    // Measured with the fonts and at the width the sheet is painted with;
    // the picture only serves for measuring.
    QImage scratch(int(kSheetWidth), 1, QImage::Format_RGB32);
    platform::ImageGraphics g(scratch);
    return sheetHeight(makeInvoice3(g, project));
}

QImage invoicePicture(const logWindow* project)
{
    if (!project)
        return QImage();
    QImage picture(int(kSheetWidth), int(sheetHeight(project)), QImage::Format_RGB32);
    platform::ImageGraphics g(picture); // filled white
    makeInvoice3(g, project);
    return picture;
}

PrintResult printInvoice(const logWindow* project, QWidget* parent)
{
    if (!project)
        return PrintResult::NotStarted;
    // The dialog runs its own event loop: the window may close meanwhile,
    // and then no job is begun.
    const QPointer<const logWindow> window(project);
    struct Printing {
        Printing() { printingOn = true; }
        ~Printing() { printingOn = false; }
    } printing;
    // (Its invoice window closes with it, and takes a dialog it parents.)
    const auto open = [&window] { return window && !window->isClosed(); };
    auto g = platform::openPrinterDialog(parent, Globals::settings, open);
    if (!g)
        return open() ? PrintResult::NotStarted : PrintResult::ProjectGone;
    PrintInvoice3(*g, window.data());
    return g->finish() ? PrintResult::Printed : PrintResult::Failed;
}

} // namespace invoiceModule
