#pragma once
// The page model of an invoice: lines counted below a top offset, one
// line pitch apart, and the page-break test. Every text of an invoice body
// stands on a line of this model (line y = pitch × line + top, a text at
// line y plus a small offset); the heading block's items stand at fixed
// places.
//
// A page is begun only when something is drawn on it: a break with
// nothing after it adds no page, and a break on a page that holds nothing
// yet only moves the page model to that page's top. So a printed job has
// exactly the pages that carry something.
//
// On paged output (the printer) nothing may pass the page's foot: every
// line is tested once before the first thing drawn on it, and a wrapped
// text is reserved and drawn line by line, each line with its own test, by
// the same wrapping rule that draws it. So whatever a section's own
// page-break tests leave out, no text is cut off or drawn over another.
//
// The totals that close a section are held back until the next thing is
// drawn: the amount due's keep (keepWithHeld) takes them along to a new
// page, so the amount due never stands on a page without the totals it
// closes; anything drawn, and any other page break, puts them in their
// places first.
//
// A measuring page draws nothing and breaks no page: it runs a drawing's
// own steps to learn the lines they take and how far right their texts
// reach, so that a rule derived from it cannot drift from the drawing.

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

#include <algorithm>

namespace platform {
class Graphics;
}

namespace invoiceModule {

// The foot of a page: no line below it.
constexpr qint64 kPageLimit = 700;
// The top offset of every page after the first.
constexpr qint64 kNextPageTop = 50;

// The drawing state of a Graphics, kept and put back.
struct TextStyle {
    QString font;
    double size = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color;

    static TextStyle of(const platform::Graphics& g);
    void applyTo(platform::Graphics& g) const;
};

class InvoicePage {
public:
    enum class Mode { Draw, Measure };
    // paging: the output has pages (the printer); elsewhere no test ever
    // starts one. limit: the foot of the page.
    InvoicePage(platform::Graphics& g, qint64 pitch, qint64 limit, bool paging, Mode mode = Mode::Draw);

    platform::Graphics& g;
    qint64 line = 0;     // lines below the top offset on this page
    qint64 top = 0;      // the y of line 0
    const qint64 pitch;  // the invoice font size + 3
    const qint64 limit;
    const bool paging;

    qint64 lineY() const { return pitch * line + top; }

    // The page-break test with k: when top + (line + k) × pitch + extra
    // passes the limit, a new page starts with line 0 below top 50 (begun
    // on the Graphics with the first thing drawn on it). Only on paged
    // output; true when the page model moved to a new page's top.
    bool breakTest(qint64 k, qint64 extra = 0);

    // The lines fit on a page below the top of a next page.
    bool fitsOnAPage(qint64 lines) const { return kNextPageTop + lines * pitch <= limit; }

    // Keeps the next lines on one page: when they would pass the foot, a
    // new page starts first (paged output only). A row with a wrapped
    // description keeps its lines together this way.
    void keepTogether(int lines) { breakTest(std::max<qint64>(lines, 1)); }
    // The same, taking the held totals along to the new page when they fit
    // on one with the lines (the amount due and what stays with it).
    void keepWithHeld(qint64 lines);
    // The lines from the first held total down to the current line; 0 when
    // none is held.
    qint64 heldLines() const { return held_.isEmpty() ? 0 : line - held_.first().line; }

    // Texts on the current line, at lineY() + dy: left at x, or ending at
    // edge. Line breaks inside the text are drawn as spaces.
    void text(const QString& s, double x, int dy);
    void textRight(const QString& s, double edge, int dy);
    // The rule under a heading, from x 50 to 540.
    void rule(int dy);
    // A text wrapped within the width: its lines (as the Graphics wraps
    // them) on this line and the next ones, each line tested for the page
    // foot before it is drawn. Leaves the line counter on the last line and
    // gives the number of lines (an empty text takes one, drawing nothing).
    int wrapped(const QString& s, double x, int dy, double wrapWidth);

    // A total closing a section, on the current line at lineY() + dy, held
    // back until the next thing is drawn (see above). Wrapped within the
    // width as wrapped() wraps, each line held: a long label keeps its
    // figure on the page. Leaves the line counter on the last line.
    void heldText(const QString& s, double x, int dy, double wrapWidth);

    // Items at fixed places (the heading block).
    void place(const QString& s, double x, double y);
    void picture(const QImage& picture, double x, double y, double width, double height);
    // The width of a text as place() draws it.
    double placedWidth(const QString& s) const;

    // Draws what is still held; the drawing's last step.
    void finish();

    // Pages begun on the Graphics.
    int pages() const { return pages_; }
    // The lowest y drawn on the last page begun (the foot of its lowest
    // text or picture).
    double bottom() const { return bottom_; }

    // Measuring: the lowest line anything was drawn on (-1 before the
    // first), and the right end of the texts, rules and pictures drawn.
    qint64 lowestLine() const { return lowestLine_; }
    double right() const { return right_; }

private:
    struct Held {
        QString text;
        double x;
        qint64 line;
        int dy;
        TextStyle style;
    };

    void fitLine();
    void newPage();
    // Begins the page the model is on, before the first thing drawn on it,
    // and draws the held totals in their places.
    void beginPage();
    void drawLine(const QString& s, double x, double y);
    void drawText(const QString& s, double x, double y);
    void reached(double right);
    void onLine() { lowestLine_ = std::max(lowestLine_, line); }

    qint64 fitLine_ = -1;
    qint64 fitTop_ = -1;
    int fitBreak_ = -1;
    int breaks_ = 0;
    int pages_ = 1;
    bool pending_ = false; // the model is on a page not yet begun
    bool carries_ = false; // something is drawn on the current page
    double bottom_ = 0;
    const bool measuring_;
    qint64 lowestLine_ = -1;
    double right_ = 0;
    QList<Held> held_;
};

// A text with its line breaks (CR, LF or CR LF) as spaces, as a text on
// one line is drawn.
QString oneLine(QString s);

// The number of lines a text takes when drawn within the width on g (the
// Graphics' own wrapping); an empty text takes none.
int countLines(const QString& text, double width, const platform::Graphics& g);

} // namespace invoiceModule
