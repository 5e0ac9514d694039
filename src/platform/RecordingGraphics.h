#pragma once
// A Graphics that draws nothing and records every call with its place and
// the drawing state, for tests. It measures text by a fixed rule, so
// layouts are the same on every machine, whatever fonts are installed:
// a character is half the text size wide, a line is 1.2 times the size
// high and its ascent 0.8 times the size.

#include "platform/Graphics.h"

#include <QList>
#include <QRectF>

namespace platform {

struct DrawOp {
    enum Kind { Text, Line, Rect, FilledRect, Picture, NewPage };
    Kind kind = Text;
    int page = 1;       // the page it was drawn on, from 1
    QString text;       // Text: the line drawn (one op per line of a wrapped text)
    double x = 0;       // Text: start and baseline; Line: start; Rect, Picture: top left
    double y = 0;
    double x2 = 0;      // Line: end; Rect, Picture: width and height
    double y2 = 0;
    QRectF source;      // Picture: the part of the picture drawn
    QSize pictureSize;  // Picture: the picture's own size
    // The drawing state at the call.
    QString font;
    double size = 0;    // the effective text size
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color;
    double penWidth = 1;
};

class RecordingGraphics : public Graphics {
public:
    // The surface is a US Letter page by default.
    explicit RecordingGraphics(double width = 612, double height = 792);

    QList<DrawOp> ops;

    // Pages begun: 1 and one more for every NextPage.
    int pageCount() const { return pages_; }
    // The lines of text drawn, in order.
    QStringList texts() const;
    // The first text op drawing exactly this line; nullptr when none.
    const DrawOp* findText(const QString& line) const;

    double TextHeight() const override { return textPointSize() * 6 / 5; }
    double TextAscent() const override { return textPointSize() * 4 / 5; }
    void DrawLine(double x1, double y1, double x2, double y2) override;
    void DrawRect(double x, double y, double width, double height) override;
    void FillRect(double x, double y, double width, double height) override;
    void NextPage() override;
    double Width() const override { return width_; }
    double Height() const override { return height_; }
    // The width the drawing last said it needs (0: none said); the surface
    // keeps its size.
    void fitWidth(double width) override { fittedWidth = width; }
    double fittedWidth = 0;

protected:
    double lineWidth(const QString& line) const override;
    void drawLine(const QString& line, double x, double baseline) override;
    void drawPicture(const QImage& picture, const QRectF& target, const QRectF& source) override;

private:
    DrawOp op(DrawOp::Kind kind, double x, double y, double x2 = 0, double y2 = 0) const;

    double width_;
    double height_;
    int pages_ = 1;
};

} // namespace platform
