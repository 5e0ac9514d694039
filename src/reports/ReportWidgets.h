#pragma once
// Small pieces the report windows share: a canvas that hands its paint
// event to a callback (which draws on a platform::Graphics of its own), the
// progress bar of a long reading, the print picture button, and the filling
// of a client popup.

#include "platform/AnchoredLayout.h"

#include <QWidget>

#include <functional>
#include <vector>

class AutoButton;
class QLabel;
class QLineEdit;
class QMainWindow;
namespace platform {
class Graphics;
class ListBox;
}
class QComboBox;
class QProgressBar;

namespace reports {

class ReportCanvas : public QWidget {
    Q_OBJECT
public:
    explicit ReportCanvas(QWidget* parent = nullptr);
    // Draws the area given (canvas coordinates); a PainterGraphics on the
    // canvas may be made inside.
    std::function<void(const QRect& area)> Paint;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The form of a report window: the window's central widget, laid out for
// its design size, its controls keeping their distance to the edges they
// are locked to. The window gets close and minimise buttons only.
class ReportForm {
public:
    ReportForm(QMainWindow* window, const QString& title, QSize design, QSize minimum, QSize maximum);
    QWidget* widget() const { return form_; }
    void put(QWidget* control, int x, int y, int width, int height, platform::Locks locks) const;
    // Sizes the window to the form (its menu bar added) and, when asked,
    // centres it on the main screen.
    void finish(bool centre) const;

private:
    QMainWindow* window_;
    QWidget* form_;
    platform::AnchoredLayout* layout_;
    QSize design_;
};

// Prints through the printer dialog; nothing when the user cancels it.
void printThroughDialog(const std::function<void(platform::Graphics&)>& draw);

// Up-down arrows: two small arrow buttons, one above the other.
class UpDownArrows : public QWidget {
    Q_OBJECT
public:
    explicit UpDownArrows(QWidget* parent = nullptr);
    std::function<void()> Up;
    std::function<void()> Down;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* up_;
    QWidget* down_;
};

// A label of a report form: the text in the form's font ("Lucida Grande"
// 12 where given), bold or not, aligned.
QLabel* formLabel(QWidget* form, const QString& text, bool bold = false,
                  Qt::Alignment align = Qt::AlignLeft, bool lucida = false);

// A progress bar for the reading of the files, hidden until a reading takes
// longer than a moment.
QProgressBar* makeProgressBar(QWidget* parent);

// The print picture button of the report windows, with its tooltip.
AutoButton* makePrintButton(QWidget* parent, const QString& toolTip);

// Replaces the rows of a list with these, in one pass; the last `totals`
// of them (a report's totals) stay below the others whatever order the
// list is sorted in (ListBox::KeptLastRows). A list the user sorted is
// sorted again the same way.
void fillList(platform::ListBox* list, const std::vector<QStringList>& rows, int totals = 0);
// Replaces only the list's totals kept below its rows with these (a tax
// typed since, a print): the rows above them stay in the order the user
// sees, ties included.
void replaceKeptRows(platform::ListBox* list, const std::vector<QStringList>& totals);
// The texts of a list's rows, the first `columns` cells of each.
QList<QStringList> listRows(const platform::ListBox* list, int columns);
// The same without the totals kept below them: the rows a report prints,
// in the order the list shows them.
QList<QStringList> listedRows(const platform::ListBox* list, int columns);

// The client labels of the client records (the company, or the name when
// the company is empty), in the records' order; the same labels begin the
// names of the clients' project files.
QStringList clientLabels();

// Whether the tax percentage field holds a percentage
// (platform::readTypedPercent: "8.875" and "8,875" are 8.875 %, empty is
// 0). When it does not ("8x", "-5", "$8"), the user is told why and the
// field's text is selected for correcting; the report is then not made nor
// printed, so no tax is given for a percentage the user did not mean.
bool taxPercentAccepted(QLineEdit* field);
// The tax of `total` at the percentage the field holds as it stands,
// written into the label; while the field holds no percentage the label is
// empty and the tax 0, so that no tax of an earlier or a refused text stays
// in view. A percentage of 0 clears the tax.
double showTax(const QLineEdit* field, double total, QLabel* label);

} // namespace reports
