/*
 * Breaks text into lines and paints text, shapes and pictures through a QPainter. The base class
 * does the layout: DrawString, StringWidth and StringHeight go through the same wrapLines, which
 * calls back into the backend to measure one line at a time. The painter backend keeps a font and
 * its metrics for the last text state, so measuring and drawing share them. fitWidth sets a scale
 * that goes into both the painter's transform and the reported surface size, and therefore has to
 * come before any drawing.
 */
#include "platform/Graphics.h"

#include "platform/Fonts.h"
#include "platform/Pictures.h"

#include <QFontMetricsF>
#include <QRegularExpression>
#include <QWidget>

#include <cmath>

namespace platform {

namespace {

// The length of the first character of s from i (two code units for a
// character outside the basic plane), so a cut never splits one.
int charLength(const QString& s, int i)
{
    // The size test comes before the look at i + 1, so a high surrogate at the very end is not
    // read past. A surrogate without its partner counts as one unit.
    return (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) ? 2
                                                                                            : 1;
}

// Cuts a word wider than the wrap width into pieces that fit (at least one
// character each); the pieces but the last go to out, the last is returned.
QString cutWord(const QString& word, double wrapWidth,
                const std::function<double(const QString&)>& width, QStringList& out)
{
    // With characters 10 wide and a wrap width of 25, "abcde" puts "ab" and "cd" in out and
    // returns "e".
    QString piece;
    for (int i = 0; i < word.size();) {
        const int n = charLength(word, i);
        const QString next = piece + word.mid(i, n);
        // An empty piece takes the next character even when that alone is too wide. Otherwise an
        // empty line would go out before it.
        if (!piece.isEmpty() && width(next) > wrapWidth) {
            out << piece;
            piece = word.mid(i, n);
        } else {
            piece = next;
        }
        i += n;
    }
    return piece;
}

// Fills lines greedily. With characters 10 wide and a wrap width of 50, "ab cd ef" becomes "ab cd"
// and "ef". Splitting at single spaces turns a run of spaces into empty words, so spaces inside a
// line, and those that open a paragraph, are kept.
void fillParagraph(const QString& paragraph, double wrapWidth,
                   const std::function<double(const QString&)>& width, QStringList& out)
{
    const QStringList words = paragraph.split(u' ');
    QString line;
    bool started = false;   // line holds the start of a line (possibly spaces)
    bool afterBreak = false; // the words since the last break were all blanks
    for (const QString& word : words) {
        if (!started) {
            // The spaces where a line was broken are dropped.
            if (afterBreak && word.isEmpty())
                continue;
            // The last piece of a cut word stays open as the current line, so the following words
            // can still join it.
            line = width(word) > wrapWidth ? cutWord(word, wrapWidth, width, out) : word;
            started = true;
            continue;
        }
        const QString candidate = line + u' ' + word;
        if (width(candidate) <= wrapWidth) {
            line = candidate;
            continue;
        }
        out << line;
        afterBreak = true;
        started = false;
        if (word.isEmpty())
            continue;
        line = width(word) > wrapWidth ? cutWord(word, wrapWidth, width, out) : word;
        started = true;
    }
    out << line;
}

} // namespace

QStringList wrapLines(const QString& text, double wrapWidth,
                      const std::function<double(const QString&)>& width)
{
    // CR LF stands first in the pattern. Were a lone CR tried before it, each CR LF would count as
    // two breaks and add an empty line.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    const QStringList paragraphs = text.split(lineBreak);
    if (wrapWidth <= 0)
        return paragraphs;
    QStringList out;
    for (const QString& p : paragraphs)
        fillParagraph(p, wrapWidth, width, out);
    return out;
}

// ---- Graphics ------------------------------------------------------------------

QStringList Graphics::wrapLines(const QString& text, double wrapWidth) const
{
    // The qualified name is needed: inside the class the member wrapLines hides the free function.
    return platform::wrapLines(text, wrapWidth,
                               [this](const QString& line) { return lineWidth(line); });
}

void Graphics::DrawString(const QString& text, double x, double y, double wrapWidth)
{
    const QStringList lines = wrapLines(text, wrapWidth);
    // With a line height of 15 and y at 100, the baselines are 100, 115, 130.
    const double pitch = lines.size() > 1 ? TextHeight() : 0;
    for (int i = 0; i < lines.size(); ++i)
        drawLine(lines.at(i), x, y + i * pitch);
}

double Graphics::StringWidth(const QString& text) const
{
    double widest = 0;
    for (const QString& line : wrapLines(text, 0))
        widest = std::max(widest, lineWidth(line));
    return widest;
}

double Graphics::StringHeight(const QString& text, double wrapWidth) const
{
    // An empty text still wraps to one line, so its height is one TextHeight(), not 0.
    return wrapLines(text, wrapWidth).size() * TextHeight();
}

void Graphics::DrawPicture(const QImage& picture, double x, double y, double destWidth,
                           double destHeight, double sourceX, double sourceY, double sourceWidth,
                           double sourceHeight)
{
    if (picture.isNull())
        return;
    // A negative source size means the rest of the picture from the source corner: 200 pixels wide
    // with sourceX 50 gives 150. The destination sizes fall back on these results, so they are
    // worked out afterwards.
    const double sw = sourceWidth < 0 ? picture.width() - sourceX : sourceWidth;
    const double sh = sourceHeight < 0 ? picture.height() - sourceY : sourceHeight;
    const double dw = destWidth < 0 ? sw : destWidth;
    const double dh = destHeight < 0 ? sh : destHeight;
    drawPicture(picture, QRectF(x, y, dw, dh), QRectF(sourceX, sourceY, sw, sh));
}

// ---- PainterGraphics --------------------------------------------------------------

PainterGraphics::PainterGraphics(QWidget* widget)
    : PainterGraphics(widget, 1, QSizeF(widget->width(), widget->height()))
{
}

PainterGraphics::PainterGraphics(QPaintDevice* device, double unitsToDevice, QSizeF size)
    : unitsToDevice_(unitsToDevice), device_(device), size_(size)
{
    if (painter_.begin(device)) {
        painter_.scale(unitsToDevice, unitsToDevice);
        painter_.setRenderHint(QPainter::SmoothPixmapTransform);
    }
}

// A surface 612 wide asked for 816 gets scale 0.75, and Width() then answers 816. A width that is
// infinite or not a number leaves the scale at 1.
void PainterGraphics::fitWidth(double width)
{
    // Only ever scaled down: a drawing narrower than the surface keeps its
    // size.
    scale_ = std::isfinite(width) && width > size_.width() ? size_.width() / width : 1;
    // setTransform replaces the constructor's scaling, so unitsToDevice_ is multiplied in again.
    // Repeated calls therefore do not add up.
    if (isActive())
        painter_.setTransform(QTransform::fromScale(unitsToDevice_ * scale_, unitsToDevice_ * scale_));
}

// Defined here because destroying metrics_ needs the complete type QFontMetricsF.
PainterGraphics::~PainterGraphics() = default;

QFont PainterGraphics::currentFont() const
{
    // The key holds what shapes the font; colour and pen are left out. fontKey_ starts empty and a
    // built key contains bars, so the first call makes the font.
    const QString key = QStringLiteral("%1|%2|%3%4%5")
                            .arg(TextFont)
                            .arg(textPointSize())
                            .arg(Bold)
                            .arg(Italic)
                            .arg(Underline);
    if (key != fontKey_) {
        // The size is in units; a font's point size becomes pixels by the
        // device's resolution, and a unit is a device pixel before the
        // painter's scale.
        const int dpi = device_->logicalDpiY() > 0 ? device_->logicalDpiY() : 72;
        const QString family = TextFont.isEmpty() ? QStringLiteral("System") : TextFont;
        // At 96 dpi a size of 12 becomes 9 points, which the device turns back into 12 pixels.
        font_ = namedFont(family, textPointSize() * 72.0 / dpi, Bold, Italic);
        font_.setUnderline(Underline);
        metrics_ = std::make_unique<QFontMetricsF>(font_, device_);
        fontKey_ = key;
    }
    return font_;
}

const QFontMetricsF& PainterGraphics::metrics() const
{
    // Called for its side effect: it fills metrics_ and renews it when the state has changed. The
    // returned reference is therefore good only until the next change of font state.
    currentFont();
    return *metrics_;
}

double PainterGraphics::TextHeight() const { return metrics().lineSpacing(); }

double PainterGraphics::TextAscent() const { return metrics().ascent(); }

double PainterGraphics::lineWidth(const QString& line) const
{
    return metrics().horizontalAdvance(line);
}

void PainterGraphics::drawLine(const QString& line, double x, double baseline)
{
    if (line.isEmpty())
        return;
    painter_.setFont(currentFont());
    painter_.setPen(ForeColor);
    painter_.drawText(QPointF(x, baseline), line);
}

void PainterGraphics::usePen()
{
    // The pen width is in units and grows or shrinks with the painter's scale. Without the empty
    // brush, drawRect could fill the outline's inside.
    painter_.setPen(QPen(ForeColor, PenWidth));
    painter_.setBrush(Qt::NoBrush);
}

void PainterGraphics::DrawLine(double x1, double y1, double x2, double y2)
{
    usePen();
    painter_.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void PainterGraphics::DrawRect(double x, double y, double width, double height)
{
    usePen();
    painter_.drawRect(QRectF(x, y, width, height));
}

void PainterGraphics::FillRect(double x, double y, double width, double height)
{
    painter_.fillRect(QRectF(x, y, width, height), ForeColor);
}

double PainterGraphics::picturePixelsPerUnit() const
{
    const QTransform t = painter_.combinedTransform();
    // The length of the transformed x unit, which stays right under a rotation, where m11 alone
    // would shrink.
    return std::hypot(t.m11(), t.m12()) * device_->devicePixelRatio();
}

void PainterGraphics::drawPicture(const QImage& picture, const QRectF& target,
                                  const QRectF& source)
{
    const double density = picturePixelsPerUnit();
    // Rounded up, so the copy is not coarser than its place, and at least 1, so a tiny target
    // never asks for an empty picture.
    const QSize needed(std::max(1, int(std::ceil(std::abs(target.width()) * density))),
                       std::max(1, int(std::ceil(std::abs(target.height()) * density))));
    const QRect part = source.toRect();
    // The copy is used for a whole-pixel part inside the picture that shrinks both ways. A part of
    // 1000 by 800 drawn at 100 by 80 units with density 2 needs only 200 by 160.
    if (QRectF(part) == source && picture.rect().contains(part) && needed.width() < part.width()
        && needed.height() < part.height()) {
        const QImage scaled = scaledPicture(picture, part, needed);
        // The copy already holds just the wanted part, so all of it is the source.
        painter_.drawImage(target, scaled, QRectF(scaled.rect()));
        return;
    }
    painter_.drawImage(target, picture, source);
}

// ---- ImageGraphics ----------------------------------------------------------------

ImageGraphics::ImageGraphics(QImage& image) : PainterGraphics(&image, 1, image.size())
{
    if (isActive())
        painter_.fillRect(QRectF(0, 0, image.width(), image.height()), Qt::white);
}

} // namespace platform
