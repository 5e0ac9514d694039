#include "invoice/InvoicePage.h"

#include "platform/Graphics.h"

#include <algorithm>

namespace invoiceModule {

namespace {

QString oneLine(QString s)
{
    s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    s.replace(u'\r', u' ');
    s.replace(u'\n', u' ');
    return s;
}

} // namespace

InvoicePage::InvoicePage(platform::Graphics& graphics, qint64 linePitch, qint64 pageLimit, bool paged)
    : g(graphics), pitch(linePitch), limit(pageLimit), paging(paged)
{
}

bool InvoicePage::breakTest(qint64 k, qint64 extra)
{
    if (!paging || top + (line + k) * pitch + extra <= limit)
        return false;
    newPage();
    return true;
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
    if (!pending_)
        return;
    pending_ = false;
    g.NextPage();
    ++pages_;
    bottom_ = 0;
}

void InvoicePage::fitLine()
{
    if (!paging || (fitBreak_ == breaks_ && fitLine_ == line && fitTop_ == top))
        return;
    breakTest(1);
    fitBreak_ = breaks_;
    fitLine_ = line;
    fitTop_ = top;
}

void InvoicePage::drawLine(const QString& s, double x, double y)
{
    beginPage();
    g.DrawString(s, x, y);
    bottom_ = std::max(bottom_, y + g.TextHeight() - g.TextAscent());
}

void InvoicePage::text(const QString& s, double x, int dy)
{
    fitLine();
    drawLine(oneLine(s), x, double(lineY() + dy));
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
        if (!lines[i].isEmpty())
            drawLine(lines[i], x, double(lineY() + dy));
    }
    return int(lines.size());
}

void InvoicePage::place(const QString& s, double x, double y)
{
    drawLine(oneLine(s), x, y);
}

void InvoicePage::picture(const QImage& picture, double x, double y, double width, double height)
{
    beginPage();
    g.DrawPicture(picture, x, y, width, height, 0, 0, picture.width(), picture.height());
    bottom_ = std::max(bottom_, y + height);
}

int countLines(const QString& text, double width, const platform::Graphics& g)
{
    if (text.isEmpty())
        return 0;
    return int(g.wrapLines(text, width).size());
}

} // namespace invoiceModule
