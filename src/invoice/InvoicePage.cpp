/*
 * Turns drawing requests into calls on a Graphics, or into widths and line counts alone when
 * measuring. Texts and rules on counted lines go through fitLine, which may move the model to a
 * new page and so change line and top; their y is worked out after it. That move changes only
 * counters: beginPage calls NextPage and releases the held totals when something is about to be
 * drawn. The caller advances line between rows and calls finish last, or totals still held are
 * lost.
 */
#include "invoice/InvoicePage.h"

#include "platform/Graphics.h"

#include <algorithm>
#include <utility>

namespace invoiceModule {

QString oneLine(QString s)
{
    // The pair goes first; otherwise a CR LF would turn into two spaces.
    s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    s.replace(u'\r', u' ');
    s.replace(u'\n', u' ');
    return s;
}

TextStyle TextStyle::of(const platform::Graphics& g)
{
    return {g.TextFont, g.TextSize, g.Bold, g.Italic, g.Underline, g.ForeColor};
}

void TextStyle::applyTo(platform::Graphics& g) const
{
    g.TextFont = font;
    g.TextSize = size;
    g.Bold = bold;
    g.Italic = italic;
    g.Underline = underline;
    g.ForeColor = color;
}

InvoicePage::InvoicePage(platform::Graphics& graphics, qint64 linePitch, qint64 pageLimit, bool paged,
                         Mode mode)
    : g(graphics), pitch(linePitch), limit(pageLimit), paging(paged && mode == Mode::Draw),
      measuring_(mode == Mode::Measure)
{
}

bool InvoicePage::breakTest(qint64 k, qint64 extra)
{
    if (!paging || top + (line + k) * pitch + extra <= limit)
        return false;
    // Held totals stay above the break, in their places.
    if (!held_.isEmpty())
        beginPage();
    newPage();
    return true;
}

void InvoicePage::keepWithHeld(qint64 lines)
{
    lines = std::max<qint64>(lines, 1);
    if (!paging || top + (line + lines) * pitch <= limit)
        return;
    if (held_.isEmpty() || !fitsOnAPage(heldLines() + lines)) {
        breakTest(lines);
        return;
    }
    // The held totals begin the new page, the lines below them as far
    // below as before.
    const qint64 first = held_.first().line;
    const qint64 below = line - first;
    newPage();
    for (Held& h : held_)
        h.line -= first;
    line = below;
}

void InvoicePage::newPage()
{
    top = kNextPageTop;
    line = 0;
    ++breaks_;
    // A page that holds nothing yet stays the page drawn on.
    if (carries_) {
        pending_ = true;
        carries_ = false;
    }
}

void InvoicePage::beginPage()
{
    carries_ = true;
    if (pending_) {
        pending_ = false;
        if (!measuring_)
            g.NextPage();
        ++pages_;
        bottom_ = 0;
    }
    if (held_.isEmpty())
        return;
    const QList<Held> held = std::exchange(held_, {});
    // The caller has already set the style for its own next text, so the styles of the totals must
    // not stay behind on g.
    const TextStyle now = TextStyle::of(g);
    for (const Held& h : held) {
        h.style.applyTo(g);
        drawText(h.text, h.x, double(pitch * h.line + top + h.dy));
    }
    now.applyTo(g);
}

void InvoicePage::fitLine()
{
    onLine();
    if (!paging || (fitBreak_ == breaks_ && fitLine_ == line && fitTop_ == top))
        return;
    // The position is saved after the test, so a line moved to a new page counts as tested there
    // and the other texts of its row stay beside the first.
    breakTest(1);
    fitBreak_ = breaks_;
    fitLine_ = line;
    fitTop_ = top;
}

void InvoicePage::reached(double right)
{
    right_ = std::max(right_, right);
}

void InvoicePage::drawText(const QString& s, double x, double y)
{
    if (measuring_)
        reached(x + g.StringWidth(s));
    else
        g.DrawString(s, x, y);
    // Height less ascent is the part below the baseline: with height 16 and ascent 12 the foot
    // lies 4 below y.
    bottom_ = std::max(bottom_, y + g.TextHeight() - g.TextAscent());
}

void InvoicePage::drawLine(const QString& s, double x, double y)
{
    beginPage();
    drawText(s, x, y);
}

void InvoicePage::text(const QString& s, double x, int dy)
{
    fitLine();
    drawLine(oneLine(s), x, double(lineY() + dy));
}

void InvoicePage::heldText(const QString& s, double x, int dy, double wrapWidth)
{
    const QStringList lines = g.wrapLines(oneLine(s), wrapWidth);
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0)
            ++line;
        fitLine();
        held_.append({lines[i], x, line, dy, TextStyle::of(g)});
    }
}

void InvoicePage::textRight(const QString& s, double edge, int dy)
{
    fitLine();
    const QString t = oneLine(s);
    drawLine(t, edge - g.StringWidth(t), double(lineY() + dy));
}

void InvoicePage::rule(int dy)
{
    fitLine();
    const double y = double(lineY() + dy);
    beginPage();
    if (measuring_)
        reached(540);
    else
        g.DrawLine(50, y, 540, y);
    bottom_ = std::max(bottom_, y);
}

int InvoicePage::wrapped(const QString& s, double x, int dy, double wrapWidth)
{
    const QStringList lines = g.wrapLines(s, wrapWidth);
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0)
            ++line;
        fitLine();
        // An empty line takes up its place but begins no page and releases no held totals.
        if (!lines[i].isEmpty())
            drawLine(lines[i], x, double(lineY() + dy));
    }
    return int(lines.size());
}

void InvoicePage::place(const QString& s, double x, double y)
{
    drawLine(oneLine(s), x, y);
}

double InvoicePage::placedWidth(const QString& s) const
{
    return g.StringWidth(oneLine(s));
}

void InvoicePage::picture(const QImage& picture, double x, double y, double width, double height)
{
    beginPage();
    if (measuring_)
        reached(x + width);
    else
        g.DrawPicture(picture, x, y, width, height, 0, 0, picture.width(), picture.height());
    bottom_ = std::max(bottom_, y + height);
}

void InvoicePage::finish()
{
    if (!held_.isEmpty())
        beginPage();
}

int countLines(const QString& text, double width, const platform::Graphics& g)
{
    // Wrapping gives an empty text one line, so it is counted as none here, before wrapping.
    if (text.isEmpty())
        return 0;
    return int(g.wrapLines(text, width).size());
}

} // namespace invoiceModule
