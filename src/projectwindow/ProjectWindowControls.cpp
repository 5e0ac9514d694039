/*
 * Builds the small widgets of the project window's form and holds the form's rules that need no
 * window. The widgets leave their behaviour to callback members: a paint or mouse handler runs the
 * callback if one is set, and a press it doesn't claim goes on to the Qt base class. The helpers
 * in formhelp create a control, name it and place it through put(), with the Qt parent owning the
 * result. The functions in projectform turn side bar rows into pages and positions, work out
 * column widths, compare list cells and read stored dates; they touch no widget.
 */
#include "projectwindow/ProjectWindowControls.h"

#include "platform/Amount.h"
#include "platform/DateTime.h"
#include "platform/Exceptions.h"
#include "platform/Fonts.h"
#include "platform/Text.h"
#include "projectwindow/SessionMath.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

// ---- FormCanvas -----------------------------------------------------------

FormCanvas::FormCanvas(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
}

void FormCanvas::setBackdrop(const QPixmap& picture)
{
    backdrop_ = picture;
    update();
}

void FormCanvas::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    if (!backdrop_.isNull()) {
        if (stretchBackdrop)
            g.drawPixmap(rect(), backdrop_);
        else
            g.drawPixmap(0, 0, backdrop_);
    }
    // Runs after the backdrop with the same painter, so whatever the callback draws lies on top of
    // the picture.
    if (Paint)
        Paint(g);
}

void FormCanvas::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    // The answer is kept until the release, which reports to MouseUp only if this press was
    // claimed. With no MouseDown set, no press is claimed.
    pressClaimed_ = MouseDown && MouseDown(p.x(), p.y());
    if (pressClaimed_)
        event->accept();
    else
        QWidget::mousePressEvent(event);
}

void FormCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (pressClaimed_ && MouseUp) {
        const QPoint p = event->position().toPoint();
        MouseUp(p.x(), p.y());
    }
    // Cleared even when MouseUp is unset, so a later release can't count as the end of this press.
    pressClaimed_ = false;
    QWidget::mouseReleaseEvent(event);
}

// ---- FormRectangle --------------------------------------------------------

FormRectangle::FormRectangle(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::NoFocus); }

void FormRectangle::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    g.fillRect(rect(), fillColor);
    // A width of zero or less leaves the plain fill without a border.
    if (borderWidth <= 0)
        return;
    const int w = width(), h = height(), b = borderWidth;
    g.fillRect(0, 0, w, b, borderTopLeft);
    g.fillRect(0, 0, b, h, borderTopLeft);
    // Drawn after the top and left strips, so the top right and bottom left corners, where the
    // strips overlap, take the bottom-right colour.
    g.fillRect(0, h - b, w, b, borderBottomRight);
    g.fillRect(w - b, 0, b, h, borderBottomRight);
}

// ---- FormLabel, FormSeparator, FormPopup ---------------------------------

FormLabel::FormLabel(QWidget* parent) : QLabel(parent) {}

void FormLabel::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (MouseDown && MouseDown(p.x(), p.y())) {
        event->accept();
        return;
    }
    QLabel::mousePressEvent(event);
}

FormSeparator::FormSeparator(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::HLine);
    setFrameShadow(QFrame::Sunken);
}

FormPopup::FormPopup(QWidget* parent) : QComboBox(parent) {}

// The callback is asked here rather than in a mouse handler, so it also decides when the list is
// opened from the keyboard or by code.
void FormPopup::showPopup()
{
    if (MouseDown && MouseDown())
        return;
    QComboBox::showPopup();
}

// ---- PagePanel -----------------------------------------------------------

PagePanel::PagePanel(int pageCount, QWidget* parent) : QWidget(parent)
{
    for (int i = 0; i < pageCount; ++i) {
        auto* p = new QWidget(this);
        p->setObjectName(QStringLiteral("page%1").arg(i));
        // Page 0 starts visible to match the initial value_ of 0; setValue relies on value_ naming
        // the one page shown.
        p->setVisible(i == 0);
        pages_.push_back(p);
    }
}

QWidget* PagePanel::page(int index) const
{
    if (index < 0 || index >= PageCount())
        throw platform::OutOfBoundsException("page index out of range");
    return pages_[size_t(index)];
}

void PagePanel::setValue(int index)
{
    // Throws before anything has changed, so a bad index leaves the current page as it was.
    page(index); // range check
    if (index == value_)
        return;
    // Show the new page before hiding the old one, so the focus can move.
    pages_[size_t(index)]->setVisible(true);
    pages_[size_t(value_)]->setVisible(false);
    // Set before Change runs, so the callback already reads the new page from value().
    value_ = index;
    if (Change)
        Change();
}

// ---- form helpers --------------------------------------------------------

namespace formhelp {

void put(QWidget* control, const QString& name, int left, int top, int width, int height,
         platform::Locks locks)
{
    control->setObjectName(name);
    platform::place(control, left, top, width, height, locks);
}

FormLabel* label(QWidget* parent, const QString& name, int left, int top, int width, int height,
                 platform::Locks locks, const QString& text, const QFont& font,
                 Qt::Alignment align, const QColor& color)
{
    auto* l = new FormLabel(parent);
    put(l, name, left, top, width, height, locks);
    l->setText(text);
    l->setFont(font);
    // Vertical centring is always added, so callers pass just the horizontal part of the
    // alignment.
    l->setAlignment(align | Qt::AlignVCenter);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    l->setTextInteractionFlags(Qt::NoTextInteraction);
    return l;
}

FormRectangle* rectangle(QWidget* parent, const QString& name, int left, int top, int width,
                         int height, platform::Locks locks, const QColor& fill,
                         const QColor& border)
{
    return rectangle(parent, name, left, top, width, height, locks, fill, border, border);
}

FormRectangle* rectangle(QWidget* parent, const QString& name, int left, int top, int width,
                         int height, platform::Locks locks, const QColor& fill,
                         const QColor& borderTopLeft, const QColor& borderBottomRight)
{
    auto* r = new FormRectangle(parent);
    put(r, name, left, top, width, height, locks);
    r->fillColor = fill;
    r->borderTopLeft = borderTopLeft;
    r->borderBottomRight = borderBottomRight;
    return r;
}

FormCanvas* canvas(QWidget* parent, const QString& name, int left, int top, int width, int height,
                   platform::Locks locks, const QPixmap& backdrop)
{
    auto* c = new FormCanvas(parent);
    c->setBackdrop(backdrop);
    put(c, name, left, top, width, height, locks);
    return c;
}

} // namespace formhelp

// ---- plain rules ---------------------------------------------------------

namespace projectform {

const std::vector<SideBarRow>& sideBarRows()
{
    // Rows stand in screen order, which is not page order: row 3 (Payments) selects page 5, while
    // row 4 (Invoice) selects page 3. Go through the page field and never use a row number as a
    // page index.
    static const std::vector<SideBarRow> rows{
        {"Sessions", "sesCan", "iconFrMorlexTiny18", SessionsPage, 89},
        {"Expenses", "expCan", "cards20", ExpensesPage, 119},
        {"Flat Rate", "fltCan", "fixedRage22", FlatRatePage, 150},
        {"Payments", "pymCan", "dollarsign20", PaymentsPage, 180},
        {"Invoice", "invcCan", "invoice20", InvoicePage, 210},
        {"Notes", "noteCan", "Notes20", NotesPage, 242},
    };
    return rows;
}

int pageOfSideBarRow(int row)
{
    const auto& rows = sideBarRows();
    if (row < 0 || row >= int(rows.size()))
        throw platform::OutOfBoundsException("side bar row out of range");
    return rows[size_t(row)].page;
}

int outlineTopForPage(int page)
{
    // Searches by page because the rows are not sorted by it. InvoicePage (3) is found in the
    // fifth row, whose button top of 210 gives 207.
    for (const SideBarRow& r : sideBarRows())
        if (r.page == page)
            return r.buttonTop - 3;
    throw platform::OutOfBoundsException("page index out of range");
}

QString sessionColumnWidths(int listWidth, bool details)
{
    // The fixed columns add up to 539 with details and 326 without. A list 800 wide therefore
    // leaves the description 800 - 539 - 85 = 176, or 389 without details. The width should be at
    // least 624 or 411 respectively, as below that the description's number turns negative.
    const int others = details ? 110 + 84 + 84 + 45 + 72 + 72 + 72 : 110 + 72 + 72 + 72;
    const int description = listWidth - others - 15 - 70;
    const QString head = details ? QStringLiteral("110,84,84,45,72,72,72,")
                                 : QStringLiteral("110,0,0,0,72,72,72,");
    // Hidden columns are written as 0 rather than left out, so that each of the 13 widths stays at
    // its column's position.
    return head + QString::number(description) + QStringLiteral(",0,0,0,0,70");
}

QString creationColumnWidths() { return QStringLiteral("110,84,84,45,72,72,72,100,0,0,0,0,70"); }

QString notesToCell(const QString& text) { return platform::encodeLineBreaks(text, QStringLiteral("*#^")); }

QString notesFromCell(const QString& cell) { return platform::decodeLineBreaks(cell, QStringLiteral("*#^")); }

// The whole trimmed word has to match, so "notbilled" and an empty cell both count as not billed.
bool isBilledWord(const QString& word) { return platform::sameText(word.trimmed(), QStringLiteral("billed")); }

QString billedWordOf(bool billed) { return billed ? QStringLiteral("billed") : QStringLiteral("notbilled"); }

namespace {
int order(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }
} // namespace

bool compareSessionCells(int column, const QString& a, const QString& b, int& result)
{
    namespace sc = sessionMath::sessionCol;
    switch (column) {
    case sc::Start:
    case sc::End: {
        // Empty times (a running session's end) go last.
        const bool ea = a.trimmed().isEmpty(), eb = b.trimmed().isEmpty();
        // Checked before minuteOfDay, which returns a minute for whatever text it gets and so
        // can't report a missing time. Two empty cells tie.
        if (ea || eb) {
            result = ea == eb ? 0 : (ea ? 1 : -1);
            return true;
        }
        // Compared as numbers because text order would mislead: "1:15 PM" is minute 795 and
        // belongs after "9:30 AM", minute 570.
        result = order(sessionMath::minuteOfDay(a), sessionMath::minuteOfDay(b));
        return true;
    }
    case sc::Time:
        // "1:30" and "1.5" both read as 90 minutes and tie; a text that is no duration counts as
        // 0.
        result = order(double(sessionMath::readDuration(a).value_or(0)), double(sessionMath::readDuration(b).value_or(0)));
        return true;
    case sc::Pause:
    case sc::Rate:
    case sc::Amount:
    case sc::Minutes:
    case sc::DateKey:
        result = order(platform::amountValue(a), platform::amountValue(b));
        return true;
    default:
        // result is left untouched here, so callers may read it only after a true answer.
        return false;
    }
}

bool compareItemCells(int column, const QString& a, const QString& b, int& result)
{
    if (column < 2 || column > 5)
        return false;
    result = order(platform::amountValue(a), platform::amountValue(b));
    return true;
}

QDate statusDateFromStored(const QString& stored, const QDate& today, QString& storedBack)
{
    // Emptied first, so each early return below reports "unchanged" whatever the caller's string
    // held before.
    storedBack.clear();
    if (stored.isEmpty())
        return today;
    // The length alone picks this branch; a ten-character text never reaches parseDate.
    if (stored.size() == 10)
        return platform::parseSqlDate(stored);
    const QDate d = platform::parseDate(stored);
    // Only a date that could be read is handed back in SQL form. For an unreadable text the
    // invalid date is returned and storedBack stays empty, which tells the caller to keep the
    // stored text.
    if (d.isValid())
        storedBack = platform::sqlDate(d);
    return d;
}

} // namespace projectform
