/*
 * Builds the parts from which report windows are put together, and moves rows between a report and
 * its list box. A window's form is made first, controls are placed on it by design coordinates,
 * and the window is sized last, once its menu bar is there to be measured. Lists take the rows and
 * then the totals, and the number of totals is stored in the list itself, which is how later
 * replacing, sorting and printing tell the two apart. A typed tax goes through the same percentage
 * reader when it is checked and when it is shown.
 */
#include "reports/ReportWidgets.h"

#include "reports/ReportValues.h"

#include "projectwindow/Totals.h"
#include "projectwindow/controls/AutoButton.h"
#include "settings/Globals.h"

#include "platform/Amount.h"
#include "platform/Fonts.h"
#include "platform/ListBox.h"
#include "platform/Pictures.h"
#include "platform/Printing.h"
#include "platform/Services.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QScreen>
#include <QPaintEvent>
#include <QProgressBar>
#include <QToolButton>

#include <algorithm>

namespace reports {

ReportForm::ReportForm(QMainWindow* window, const QString& title, QSize design, QSize minimum,
                       QSize maximum)
    : window_(window), form_(new QWidget(window)), design_(design)
{
    window->setWindowTitle(title);
    // CustomizeWindowHint drops the default title bar buttons, so only the ones named here appear
    // and there is none to maximise.
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    window->setCentralWidget(form_);
    form_->setMinimumSize(minimum);
    form_->setMaximumSize(maximum);
    form_->resize(design);
    layout_ = platform::AnchoredLayout::attach(form_, design);
}

void ReportForm::put(QWidget* control, int x, int y, int width, int height,
                     platform::Locks locks) const
{
    layout_->place(control, QRect(x, y, width, height), locks);
}

void ReportForm::finish(bool centre) const
{
    const QWidget* bar = window_->menuWidget();
    // The design height covers the form alone: a form of 400 under a menu bar of 22 needs a window
    // of 422. A menu bar set after this call would not be counted.
    window_->resize(design_.width(), design_.height() + (bar ? bar->sizeHint().height() : 0));
    // Centres with the size just set, within the screen area free of task bars and docks. Without
    // a screen the window stays where it is.
    if (QScreen* screen = QGuiApplication::primaryScreen(); centre && screen)
        window_->move(screen->availableGeometry().center() -
                      QPoint(window_->width() / 2, window_->height() / 2));
}

void printThroughDialog(const std::function<void(platform::Graphics&)>& draw)
{
    std::unique_ptr<platform::PrinterGraphics> g = platform::openPrinterDialog(nullptr, Globals::settings);
    // With no printer graphics, draw is not called at all. Otherwise it runs to its end before
    // finish is called, so it must not put any drawing off until later.
    if (!g)
        return;
    draw(*g);
    g->finish();
}

ReportCanvas::ReportCanvas(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void ReportCanvas::paintEvent(QPaintEvent* event)
{
    // The callback is looked up at each paint, so it can be set or changed after construction;
    // while it is unset the canvas draws nothing of its own.
    if (Paint)
        Paint(event->rect());
}

UpDownArrows::UpDownArrows(QWidget* parent) : QWidget(parent)
{
    // Takes a pointer to the member and not its value: Up and Down are still empty at
    // construction, and the owner's handler is read at the click.
    auto arrow = [this](Qt::ArrowType type, std::function<void()> UpDownArrows::*event) {
        auto* b = new QToolButton(this);
        b->setArrowType(type);
        // Holding the button down repeats clicked, and with it the handler, until the button is
        // released.
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, [this, event] {
            if (this->*event)
                (this->*event)();
        });
        return b;
    };
    up_ = arrow(Qt::UpArrow, &UpDownArrows::Up);
    down_ = arrow(Qt::DownArrow, &UpDownArrows::Down);
}

void UpDownArrows::resizeEvent(QResizeEvent*)
{
    const int half = height() / 2;
    up_->setGeometry(0, 0, width(), half);
    // The lower button takes what is left, so an odd height leaves no gap: 25 gives 12 and 13.
    down_->setGeometry(0, half, width(), height() - half);
}

QLabel* formLabel(QWidget* form, const QString& text, bool bold, Qt::Alignment align, bool lucida)
{
    auto* l = new QLabel(text, form);
    l->setFont(lucida ? platform::formFont(QStringLiteral("Lucida Grande"), 12, bold)
                      : platform::formFont(QString(), 0, bold));
    l->setAlignment(align | Qt::AlignVCenter);
    return l;
}

QProgressBar* makeProgressBar(QWidget* parent)
{
    auto* bar = new QProgressBar(parent);
    bar->setTextVisible(false);
    // Hidden explicitly, because Qt shows child widgets along with their parent unless hide was
    // called on them.
    bar->hide();
    return bar;
}

AutoButton* makePrintButton(QWidget* parent, const QString& toolTip)
{
    auto* b = new AutoButton(parent);
    b->setBackdrop(platform::picture(QStringLiteral("printIcon")));
    b->setToolTip(toolTip);
    return b; // opens on its first show, at the size its owner gives it
}

void fillList(platform::ListBox* list, const std::vector<QStringList>& rows, int totals)
{
    list->DeleteAllRows();
    for (const QStringList& row : rows)
        list->AddRow(row);
    // The count must be set before Sort, or the totals would be sorted in among the rows.
    list->KeptLastRows(totals);
    if (list->SortedColumn() >= 0)
        list->Sort();
}

void replaceKeptRows(platform::ListBox* list, const std::vector<QStringList>& totals)
{
    // Counts down from a copy of the kept number, bounded by the rows there are, and removes from
    // the end. With 10 rows, 2 of them kept, and 3 new totals, 8 rows stay and the list ends with
    // 11.
    for (int kept = std::min(list->KeptLastRows(), list->ListCount()); kept > 0; --kept)
        list->RemoveRow(list->ListCount() - 1);
    for (const QStringList& row : totals)
        list->AddRow(row);
    list->KeptLastRows(int(totals.size()));
}

QList<QStringList> listRows(const platform::ListBox* list, int columns)
{
    QList<QStringList> rows;
    rows.reserve(list->ListCount());
    for (int r = 0; r < list->ListCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < columns; ++c)
            cells << list->Cell(r, c);
        rows << cells;
    }
    return rows;
}

QList<QStringList> listedRows(const platform::ListBox* list, int columns)
{
    QList<QStringList> rows = listRows(list, columns);
    // The totals are the last rows, so cutting the tail removes them: 12 rows with 2 kept leave
    // 10. The bound of 0 covers a kept number greater than the number of rows.
    rows.resize(std::max<qsizetype>(0, rows.size() - list->KeptLastRows()));
    return rows;
}

QStringList clientLabels()
{
    QStringList labels;
    // The smaller of the two numbers keeps the index inside the array, whichever of them is ahead.
    const qint64 count = std::min<qint64>(PrefsModule::clientCount, PrefsModule::clientClassData.size());
    for (qint64 i = 0; i < count; ++i) {
        const ClientClass& c = PrefsModule::clientClassData.at(i);
        labels << (c.ClientCompany.isEmpty() ? c.ClientName : c.ClientCompany);
    }
    return labels;
}

bool taxPercentAccepted(QLineEdit* field)
{
    const QString text = field->text().trimmed();
    const platform::TypedAmount percent = platform::readTypedPercent(text);
    if (percent.value)
        return true;
    // Only the general refusal is reworded to speak of a tax percentage; another problem is quoted
    // as the reader gave it.
    const QString why = percent.problem == platform::kNotAPercentage ? QStringLiteral("is not a tax percentage")
                                                                     : percent.problem;
    platform::services().message(field->window(), totals::percentRequest(percent.problem),
                                 QStringLiteral("\"%1\" %2.").arg(text, why));
    field->setFocus();
    field->selectAll();
    return false;
}

double showTax(const QLineEdit* field, double total, QLabel* label)
{
    const std::optional<double> percent = platform::readTypedPercent(field->text()).value;
    const double tax = percent ? taxOf(*percent, total) : 0.0;
    // Only a refused text empties the label: an empty field reads as 0 percent and shows "0.00".
    label->setText(percent ? plainMoney(tax) : QString());
    return tax;
}

} // namespace reports
