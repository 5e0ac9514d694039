/*
 * Carries a printer's page layout to a line of settings text and back, and hands an accepted
 * printer over as a surface to draw on. In openPrinterDialog the stored setup is applied first,
 * then the dialog runs, then proceed is asked, and only after that is a PrinterGraphics made. From
 * there NextPage notes a failed sheet in failed_, and finish() ends the painter and reports it.
 */
#include "platform/Printing.h"

#include "platform/Services.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPointer>
#include <QPrinter>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace platform {

QString pageSetupText(const QPrinter& printer)
{
    const QPageLayout layout = printer.pageLayout();
    const QMarginsF m = layout.margins(QPageLayout::Millimeter);
    // arg() writes numbers in the C locale here, with a point for decimals, so a comma can only
    // separate two margins.
    return QStringLiteral("pageSize=%1;orientation=%2;margins=%3,%4,%5,%6")
        .arg(int(layout.pageSize().id()))
        .arg(layout.orientation() == QPageLayout::Landscape ? 1 : 0)
        .arg(m.left())
        .arg(m.top())
        .arg(m.right())
        .arg(m.bottom());
}

namespace {

// A margin in mm: a plain number from 0 up to a metre.
std::optional<double> marginValue(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < 0 || v > 1000)
        return std::nullopt;
    return v;
}

} // namespace

bool applyPageSetupText(QPrinter& printer, const QString& text)
{
    // Read the whole text first; the printer changes only when it all reads.
    std::optional<QPageSize::PageSizeId> size;
    std::optional<QPageLayout::Orientation> orientation;
    std::optional<QMarginsF> margins;
    // Fields may come in any order, and a repeated one overwrites the earlier value. An empty text
    // gives no fields and is refused by the check after the loop.
    for (const QString& field : text.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype eq = field.indexOf(u'=');
        if (eq < 0)
            return false;
        const QString key = field.left(eq).trimmed();
        const QString value = field.mid(eq + 1).trimmed();
        bool ok = false;
        if (key == QLatin1String("pageSize")) {
            const int id = value.toInt(&ok);
            // The text holds an id but no dimensions, so a custom size could not be rebuilt from
            // it.
            if (!ok || id < 0 || id > int(QPageSize::LastPageSize) || id == int(QPageSize::Custom))
                return false;
            size = QPageSize::PageSizeId(id);
        } else if (key == QLatin1String("orientation")) {
            const int o = value.toInt(&ok);
            if (!ok || (o != 0 && o != 1))
                return false;
            orientation = o == 1 ? QPageLayout::Landscape : QPageLayout::Portrait;
        } else if (key == QLatin1String("margins")) {
            const QStringList parts = value.split(u',');
            if (parts.size() != 4)
                return false;
            double v[4];
            for (int i = 0; i < 4; ++i) {
                const auto m = marginValue(parts.at(i));
                if (!m)
                    return false;
                v[i] = *m;
            }
            margins = QMarginsF(v[0], v[1], v[2], v[3]);
        } else {
            return false;
        }
    }
    if (!size || !orientation || !margins)
        return false;
    // Starts with no margins, so the real ones are checked against the page as turned by its
    // orientation. On A4 portrait, 210 mm wide, 100 left and 110 right are refused because nothing
    // remains between them.
    QPageLayout layout(QPageSize(*size), *orientation, QMarginsF(), QPageLayout::Millimeter);
    // Margins that leave no room on the page are refused.
    const QSizeF page = layout.fullRect(QPageLayout::Millimeter).size();
    if (margins->left() + margins->right() >= page.width()
        || margins->top() + margins->bottom() >= page.height() || !layout.setMargins(*margins))
        return false;
    return printer.setPageLayout(layout);
}

// For example, a paint area of 190 by 277 mm comes to about 538.6 by 785.2 points.
QSizeF printableSize(const QPrinter& printer)
{
    // Measured in mm: the sizes in points are rounded to whole points.
    return printer.pageLayout().paintRect(QPageLayout::Millimeter).size() * (72 / 25.4);
}

// ---- PrinterGraphics -------------------------------------------------------------

PrinterGraphics::PrinterGraphics(QPrinter& printer)
    : PainterGraphics(&printer, printer.resolution() / 72.0, printableSize(printer)), printer_(&printer)
{
}

double PrinterGraphics::picturePixelsPerUnit() const
{
    // 300 / 72 is about 4.17 pixels per point. This is the floor, and a larger unitsToDevice_
    // takes its place.
    constexpr double kPicturesPerInch = 300;
    return scale() * std::max(unitsToDevice_, kPicturesPerInch / 72);
}

// The delegated constructor works on the printer while the parameter still owns it; ownership
// moves to owned_ afterwards, and printer_ keeps pointing at the same object.
PrinterGraphics::PrinterGraphics(std::unique_ptr<QPrinter> printer)
    : PrinterGraphics(*printer)
{
    owned_ = std::move(printer);
}

// Members go before the base class that holds painter_, so an owned printer would be deleted under
// a painter still at work.
PrinterGraphics::~PrinterGraphics()
{
    // The painter ends before the printer it draws on goes.
    finish();
}

void PrinterGraphics::NextPage()
{
    // NextPage returns nothing, so the failure is kept for finish() to report.
    if (isActive() && !printer_->newPage())
        failed_ = true;
}

bool PrinterGraphics::finish()
{
    if (!isActive())
        return false;
    // Ended before failed_ is looked at, so the job is closed even when a sheet has failed.
    const bool ended = painter_.end();
    return ended && !failed_ && printer_->printerState() != QPrinter::Error;
}

std::unique_ptr<PrinterGraphics> openPrinterDialog(QWidget* parent, const QString& pageSetup,
                                                   const std::function<bool()>& proceed)
{
    auto printer = std::make_unique<QPrinter>();
    // The result is ignored: a text that does not read leaves the printer's own layout for the
    // dialog to start from.
    if (!pageSetup.isEmpty())
        applyPageSetupText(*printer, pageSetup);
    // The parent may close while the dialog is open.
    const QPointer<QWidget> owner(parent);
    if (!services().printDialog(*printer, parent))
        return nullptr;
    // A job once begun cannot be taken back (the printer engines print what
    // was begun when it ends), so it begins only when it is still wanted.
    if (proceed && !proceed())
        return nullptr;
    // Made with new because the constructor is private: this function is a friend,
    // std::make_unique is not.
    std::unique_ptr<PrinterGraphics> g(new PrinterGraphics(std::move(printer)));
    if (!g->isActive()) {
        // owner is null if the parent was destroyed meanwhile, where the raw parent pointer would
        // dangle.
        services().message(owner.data(), QStringLiteral("The document could not be printed."),
                           QStringLiteral("The printer could not be started."));
        return nullptr;
    }
    return g;
}

std::optional<QString> askPageSetup(QWidget* parent)
{
    QPrinter printer;
    if (!services().pageSetupDialog(printer, parent))
        return std::nullopt;
    return pageSetupText(printer);
}

} // namespace platform
