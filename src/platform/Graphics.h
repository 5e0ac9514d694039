#pragma once
// The drawing ground of invoices, reports and printed logs. One Graphics
// is handed to the drawing code, whatever it draws on: a widget (previews),
// a picture (copied and mailed invoices), printer pages, or a recording for
// tests. Units are 72 per inch (a pixel of a picture or a widget); x runs
// from the left edge, and the y of a text is its baseline.
//
// The drawing state (font, size, styles, colour, pen) is set on the public
// fields and holds for every later call until it is set again.
//
// Texts are measured and wrapped here, once, for every backend: a backend
// only measures and draws one line. So the lines that StringHeight reserves
// for a text are exactly the lines that DrawString draws.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QWidget;

namespace platform {

// The size of text when TextSize is 0: the system's size.
constexpr double kDefaultTextSize = 12;

// The lines of a text as drawn within a wrap width: the text is first cut at
// its line breaks (CR, LF or CR LF); each part is then filled word by word,
// a word that does not fit going to the next line; a word wider than the
// whole width is cut between characters. A wrap width of 0 or less cuts at
// the line breaks only. An empty text is one empty line.
QStringList wrapLines(const QString& text, double wrapWidth,
                      const std::function<double(const QString&)>& width);

class Graphics {
public:
    virtual ~Graphics() = default;

    // Drawing state. TextFont names a family as the forms do ("Geneva",
    // "Lucida Grande", "System"); it goes through the font substitutions.
    QString TextFont = QStringLiteral("System");
    double TextSize = 0; // 0: kDefaultTextSize
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    QColor ForeColor = QColor(0, 0, 0);
    double PenWidth = 1; // lines and rectangle outlines

    // Draws a text with the baseline of its first line at y; with a wrap
    // width above 0 the text is wrapped within it (wrapLines), each further
    // line TextHeight() lower.
    void DrawString(const QString& text, double x, double y, double wrapWidth = 0);
    // The width of a text in the current font; of its widest line when it
    // holds line breaks.
    double StringWidth(const QString& text) const;
    // The height a text takes when drawn with this wrap width: its line count
    // times TextHeight().
    double StringHeight(const QString& text, double wrapWidth) const;
    QStringList wrapLines(const QString& text, double wrapWidth) const;

    // The line height and the ascent of the current font.
    virtual double TextHeight() const = 0;
    virtual double TextAscent() const = 0;

    virtual void DrawLine(double x1, double y1, double x2, double y2) = 0;
    // A rectangle's outline, and the filled rectangle, in ForeColor.
    virtual void DrawRect(double x, double y, double width, double height) = 0;
    virtual void FillRect(double x, double y, double width, double height) = 0;
    // Draws the part (sourceX, sourceY, sourceWidth, sourceHeight) of a
    // picture scaled into the rectangle at (x, y), destWidth by destHeight.
    // Sizes below 0 mean the picture's own: DrawPicture(p, x, y) draws the
    // whole picture at its size.
    void DrawPicture(const QImage& picture, double x, double y, double destWidth = -1,
                     double destHeight = -1, double sourceX = 0, double sourceY = 0,
                     double sourceWidth = -1, double sourceHeight = -1);

    // Starts a new page on a printer; elsewhere it does nothing.
    virtual void NextPage() = 0;
    // The drawing surface: a picture's or widget's size, or the printable
    // area of a printer page (paginate by Height()).
    virtual double Width() const = 0;
    virtual double Height() const = 0;
    // The drawing that follows needs this width: its rightmost text ends
    // there. A printer page or a picture (or a widget) narrower than that
    // is drawn scaled down evenly to fit, Width() and Height() then
    // counting in the drawing's units; a recording keeps its size. Asked
    // before the first thing is drawn.
    virtual void fitWidth(double width) { (void)width; }
    // The scale fitWidth chose: 1, or below it for a drawing scaled down to
    // fit.
    virtual double scale() const { return 1; }

    // The effective text size (TextSize, or the default for 0).
    double textPointSize() const { return TextSize > 0 ? TextSize : kDefaultTextSize; }

protected:
    // One line of text, without line breaks, in the current state.
    virtual double lineWidth(const QString& line) const = 0;
    virtual void drawLine(const QString& line, double x, double baseline) = 0;
    virtual void drawPicture(const QImage& picture, const QRectF& target,
                             const QRectF& source) = 0;
};

// Draws with a QPainter. On a widget or a picture one unit is one pixel; on
// a printer the painter is scaled from the printer's resolution.
class PainterGraphics : public Graphics {
public:
    // Draws on a widget, from its paint event.
    explicit PainterGraphics(QWidget* widget);
    ~PainterGraphics() override;

    // false when the painter could not start on its device (nothing is
    // drawn then).
    bool isActive() const { return painter_.isActive(); }

    double TextHeight() const override;
    double TextAscent() const override;
    void DrawLine(double x1, double y1, double x2, double y2) override;
    void DrawRect(double x, double y, double width, double height) override;
    void FillRect(double x, double y, double width, double height) override;
    void NextPage() override {}
    double Width() const override { return size_.width() / scale_; }
    double Height() const override { return size_.height() / scale_; }
    void fitWidth(double width) override;
    double scale() const override { return scale_; }

    // The font of the current state, sized for this device.
    QFont currentFont() const;

protected:
    // device: where to draw; unitsToDevice: device pixels per unit; size:
    // the surface in units.
    PainterGraphics(QPaintDevice* device, double unitsToDevice, QSizeF size);

    double lineWidth(const QString& line) const override;
    void drawLine(const QString& line, double x, double baseline) override;
    // A picture with more pixels than its place shows is drawn from a copy
    // scaled down to the place's pixels (scaledPicture, kept for the next
    // drawing): the painter's own sampling would be slower and rougher, and
    // a printed page would hold the whole picture.
    void drawPicture(const QImage& picture, const QRectF& target, const QRectF& source) override;
    // The pixels of a picture drawn per unit: the device's.
    virtual double picturePixelsPerUnit() const;

    QPainter painter_;
    const double unitsToDevice_; // device pixels per unit

private:
    void usePen();
    const QFontMetricsF& metrics() const;

    QPaintDevice* device_;
    QSizeF size_; // units
    double scale_ = 1;
    // The font of the last state asked for, kept while the state is the same.
    mutable QString fontKey_;
    mutable QFont font_;
    mutable std::unique_ptr<QFontMetricsF> metrics_;
};

// Draws on a picture, which is filled white first.
class ImageGraphics : public PainterGraphics {
public:
    explicit ImageGraphics(QImage& image);
};

} // namespace platform
