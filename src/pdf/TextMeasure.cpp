/*
 * Measures text in points with Qt's font metrics: measuringFont builds the font, measuringPicture
 * fixes the resolution, and a TextMeasure keeps the resulting metrics for its lifetime.
 */
#include "pdf/TextMeasure.h"

#include "platform/Fonts.h"

#include <QImage>

namespace {

// The off-screen picture the metrics are taken on: 1 x 1 pixel, 32 bits,
// 72 dots per inch.
const QImage& measuringPicture()
{
    static const QImage picture = [] {
        QImage p(1, 1, QImage::Format_ARGB32);
        // QImage takes whole dots per metre, so 2834.6 is rounded to 2835.
        const int dotsPerMeter = qRound(72 / 0.0254);
        p.setDotsPerMeterX(dotsPerMeter);
        p.setDotsPerMeterY(dotsPerMeter);
        return p;
    }();
    return picture;
}

QFont measuringFont(const QString& family, double size, bool bold, bool italic)
{
    // Qt wants a positive point size, so 0 or less becomes 1 here; empty_ then makes the measures
    // 0.
    QFont f = platform::namedFont(family, size > 0 ? size : 1, bold, italic);
    // Kerning would make a width depend on neighbouring characters, while PDFText::wrapParagraph
    // measures a line with its blank moved to the front.
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

} // namespace

TextMeasure::TextMeasure(const QString& family, double size, bool bold, bool italic)
    : metrics_(measuringFont(family, size, bold, italic), &measuringPicture()), empty_(size <= 0)
{
}

double TextMeasure::width(const QString& text) const
{
    return empty_ ? 0 : metrics_.horizontalAdvance(text);
}

double TextMeasure::lineHeight() const { return empty_ ? 0 : metrics_.lineSpacing(); }

double TextMeasure::ascent() const { return empty_ ? 0 : metrics_.ascent(); }
