#pragma once

#include "platform/Fonts.h"
// The simple control kinds of the project window's form (canvases, filled
// rectangles, labels, separators, the page panel, the category popup), the
// form helpers that create them at their form places, and the plain rules
// of the form that are tested without a window.

#include "platform/AnchoredLayout.h"

#include <QColor>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

#include <functional>
#include <vector>

class QPainter;

// A canvas: draws its backdrop picture (unscaled, at its top left), then
// whatever its Paint event draws. Takes no focus. MouseDown answers true
// to claim the press.
class FormCanvas : public QWidget {
    Q_OBJECT
public:
    explicit FormCanvas(QWidget* parent = nullptr);

    QPixmap backdrop() const { return backdrop_; }
    void setBackdrop(const QPixmap& picture);
    // Draws the backdrop stretched over the whole canvas instead.
    bool stretchBackdrop = false;

    std::function<void(QPainter& g)> Paint;
    std::function<bool(int x, int y)> MouseDown;
    std::function<void(int x, int y)> MouseUp;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPixmap backdrop_;
    bool pressClaimed_ = false;
};

// A filled rectangle with a top-left and a bottom-right border colour.
class FormRectangle : public QWidget {
    Q_OBJECT
public:
    explicit FormRectangle(QWidget* parent = nullptr);
    QColor fillColor = Qt::white;
    QColor borderTopLeft = Qt::black;
    QColor borderBottomRight = Qt::black;
    int borderWidth = 1;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A label; MouseDown answers true to claim the press.
class FormLabel : public QLabel {
    Q_OBJECT
public:
    explicit FormLabel(QWidget* parent = nullptr);
    std::function<bool(int x, int y)> MouseDown;

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// A horizontal separator line.
class FormSeparator : public QFrame {
    Q_OBJECT
public:
    explicit FormSeparator(QWidget* parent = nullptr);
};

// A popup menu. MouseDown answers true to keep the menu shut.
class FormPopup : public QComboBox {
    Q_OBJECT
public:
    explicit FormPopup(QWidget* parent = nullptr);
    std::function<bool()> MouseDown;
    std::function<bool()> MouseUp;
    void showPopup() override;
};

// A page panel: one page widget per page, all at the panel's place, only
// the current one shown. Setting the value to another page raises Change.
class PagePanel : public QWidget {
    Q_OBJECT
public:
    PagePanel(int pageCount, QWidget* parent = nullptr);

    int PageCount() const { return int(pages_.size()); }
    QWidget* page(int index) const; // throws OutOfBoundsException
    int value() const { return value_; }
    void setValue(int page); // throws OutOfBoundsException

    std::function<void()> Change;

private:
    std::vector<QWidget*> pages_;
    int value_ = 0;
};

namespace formhelp {

using platform::formFont;

// Puts a control at its form place with its locks.
void put(QWidget* control, const QString& name, int left, int top, int width, int height,
         platform::Locks locks);

// A label with its text, font, alignment and text colour.
FormLabel* label(QWidget* parent, const QString& name, int left, int top, int width, int height,
                 platform::Locks locks, const QString& text, const QFont& font,
                 Qt::Alignment align = Qt::AlignLeft, const QColor& color = Qt::black);

FormRectangle* rectangle(QWidget* parent, const QString& name, int left, int top, int width,
                         int height, platform::Locks locks, const QColor& fill,
                         const QColor& border);
FormRectangle* rectangle(QWidget* parent, const QString& name, int left, int top, int width,
                         int height, platform::Locks locks, const QColor& fill,
                         const QColor& borderTopLeft, const QColor& borderBottomRight);

FormCanvas* canvas(QWidget* parent, const QString& name, int left, int top, int width, int height,
                   platform::Locks locks, const QPixmap& backdrop = QPixmap());

} // namespace formhelp

// The plain rules of the project window's form.
namespace projectform {

// Page indexes of the page panel.
enum Page : int { SessionsPage = 0, ExpensesPage = 1, FlatRatePage = 2, InvoicePage = 3,
                  NotesPage = 4, PaymentsPage = 5 };

// The side bar's rows from top to bottom and the page each selects.
struct SideBarRow {
    const char* caption;
    const char* button;
    const char* picture;
    int page;
    int buttonTop;
};
const std::vector<SideBarRow>& sideBarRows();
// The page a side-bar row (0 top .. 5 bottom) selects.
int pageOfSideBarRow(int row);
// The top of the highlight bar while a page is shown: 3 points above that
// page's button.
int outlineTopForPage(int page);

// The sessions list's column widths for a list of the given width: the
// description takes what the other visible columns, the scroll bar (15)
// and the category column (70) leave; without session details the start,
// end and pause columns are hidden.
QString sessionColumnWidths(int listWidth, bool details);
// The widths the form gives the list before it opens.
QString creationColumnWidths();

// Session notes in a list cell keep each line end as "*#^".
QString notesToCell(const QString& text);
QString notesFromCell(const QString& cell);

// A stored billed word ticks the check box: "billed", in any letter case.
bool isBilledWord(const QString& word);
// The word a row's box stands for: "billed" or "notbilled".
QString billedWordOf(bool billed);

// Orders two cells of a sessions list column: times of day by the minute,
// Time by its minutes, pause, rate and amount by their number; other
// columns by their text. Sets result and answers true when the column is
// one it orders.
bool compareSessionCells(int column, const QString& a, const QString& b, int& result);
// The same for the expense, flat-rate and payment lists: the amount, tax
// percent, tax and total columns by their number.
bool compareItemCells(int column, const QString& a, const QString& b, int& result);


// The stored status date as the date control takes it: empty gives today,
// ten characters are a "YYYY-MM-DD" date, other texts go through the date
// parser. storedBack is the text to keep ("" when unchanged).
QDate statusDateFromStored(const QString& stored, const QDate& today, QString& storedBack);

} // namespace projectform
