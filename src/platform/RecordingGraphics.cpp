/*
 * Turns drawing calls into DrawOp records that can be searched afterwards. The drawing methods get
 * their record from op(), which copies the current page and text, colour and pen state, so later
 * changes to that state leave earlier records as they were.
 */
#include "platform/RecordingGraphics.h"

namespace platform {

RecordingGraphics::RecordingGraphics(double width, double height)
    : width_(width), height_(height)
{
}

DrawOp RecordingGraphics::op(DrawOp::Kind kind, double x, double y, double x2, double y2) const
{
    DrawOp o;
    o.kind = kind;
    o.page = pages_;
    o.x = x;
    o.y = y;
    o.x2 = x2;
    o.y2 = y2;
    o.font = TextFont;
    o.size = textPointSize();
    o.bold = Bold;
    o.italic = Italic;
    o.underline = Underline;
    o.color = ForeColor;
    o.penWidth = PenWidth;
    return o;
}

QStringList RecordingGraphics::texts() const
{
    QStringList out;
    for (const DrawOp& o : ops)
        if (o.kind == DrawOp::Text)
            out << o.text;
    return out;
}

// The pointer leads into ops, so it may dangle once more is drawn or the list is changed.
const DrawOp* RecordingGraphics::findText(const QString& line) const
{
    for (const DrawOp& o : ops)
        if (o.kind == DrawOp::Text && o.text == line)
            return &o;
    return nullptr;
}

// Three characters at size 12 measure 3 * 12 / 2 = 18. A character stored as a surrogate pair also
// counts once.
double RecordingGraphics::lineWidth(const QString& line) const
{
    // Characters, not code units: "é" and "€" count one each.
    return line.toUcs4().size() * textPointSize() / 2;
}

void RecordingGraphics::drawLine(const QString& line, double x, double baseline)
{
    DrawOp o = op(DrawOp::Text, x, baseline);
    o.text = line;
    ops << o;
}

void RecordingGraphics::DrawLine(double x1, double y1, double x2, double y2)
{
    ops << op(DrawOp::Line, x1, y1, x2, y2);
}

void RecordingGraphics::DrawRect(double x, double y, double width, double height)
{
    ops << op(DrawOp::Rect, x, y, width, height);
}

void RecordingGraphics::FillRect(double x, double y, double width, double height)
{
    ops << op(DrawOp::FilledRect, x, y, width, height);
}

void RecordingGraphics::NextPage()
{
    // Recorded before the count goes up, so the op carries the page being left: the first call
    // records page 1, and what follows is on page 2.
    ops << op(DrawOp::NewPage, 0, 0);
    ++pages_;
}

void RecordingGraphics::drawPicture(const QImage& picture, const QRectF& target,
                                    const QRectF& source)
{
    DrawOp o = op(DrawOp::Picture, target.x(), target.y(), target.width(), target.height());
    o.source = source;
    // Just the size is kept, not the image.
    o.pictureSize = picture.size();
    ops << o;
}

} // namespace platform
