/*
 * Lays out a small fixed form for one expense and turns its fields into a row of the project
 * window's expenses list. openFor reuses a single instance and fills in the currency and date only
 * when that instance is new. On OK the amount and the percentage are checked first, then the row
 * is built and added, and the totals are renewed last. A refused figure leaves both the form and
 * the list as they were.
 */
#include "sidewindows/addexpensesWindow.h"

#include "platform/Amount.h"
#include "platform/DateControl.h"
#include "platform/DateTime.h"
#include "platform/Fonts.h"
#include "platform/ListBox.h"
#include "platform/Services.h"
#include "platform/Windows.h"
#include "projectwindow/Totals.h"
#include "projectwindow/logWindow.h"
#include "settings/Globals.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

addexpensesWindow::addexpensesWindow(QWidget* parent) : SideWindow(parent)
{
    setupFrame(QStringLiteral("Expenses"), 446, 147, false);
    const QFont labelFont = platform::formFont(QStringLiteral("lucida grande"), 12, true);
    const QFont fieldFont = platform::formFont(QStringLiteral("Verdana"), 12);

    StaticText2 = addLabel(QStringLiteral("StaticText2"), QStringLiteral("Description of Expense:"),
                           32, 9, 180, 20);
    StaticText2->setFont(labelFont);
    EditField1 = new QLineEdit(form_);
    EditField1->setObjectName(QStringLiteral("EditField1"));
    EditField1->setGeometry(32, 28, 378, 22);
    EditField1->setFont(fieldFont);
    StaticText3 = addLabel(QStringLiteral("StaticText3"), QStringLiteral("Date:"), 32, 53, 100, 20);
    StaticText3->setFont(labelFont);
    DateControl1 = new platform::DateControl(form_);
    DateControl1->setObjectName(QStringLiteral("DateControl1"));
    DateControl1->setGeometry(32, 73, 109, 23);
    DateControl1->DateFormat(3);
    DateControl1->EmptyDates = false;
    StaticText1 = addLabel(QStringLiteral("StaticText1"), QStringLiteral("$"), 212, 73, 25, 21);
    StaticText1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    StaticText1->setFont(fieldFont);
    EditField2 = new QLineEdit(form_);
    EditField2->setObjectName(QStringLiteral("EditField2"));
    EditField2->setGeometry(240, 73, 88, 22);
    EditField2->setFont(fieldFont);
    StaticText4 = addLabel(QStringLiteral("StaticText4"), QStringLiteral("Tax:"), 340, 53, 100, 20);
    StaticText4->setFont(labelFont);
    EditField3 = new QLineEdit(form_);
    EditField3->setObjectName(QStringLiteral("EditField3"));
    EditField3->setGeometry(340, 73, 50, 21);
    EditField3->setFont(fieldFont);
    StaticText5 = addLabel(QStringLiteral("StaticText5"), QStringLiteral("%"), 394, 74, 16, 20);
    StaticText5->setFont(fieldFont);
    PushButton2 = addButton(QStringLiteral("PushButton2"), QStringLiteral("Cancel"), 240, 107, 80, 20);
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
    PushButton1 = addButton(QStringLiteral("PushButton1"), QStringLiteral("OK"), 330, 107, 80, 20);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });

    // The date control is created before the amount field, so the tab order is set by hand:
    // description, amount, tax, date, OK, Cancel.
    setTabOrder(EditField1, EditField2);
    setTabOrder(EditField2, EditField3);
    setTabOrder(EditField3, DateControl1);
    setTabOrder(DateControl1, PushButton1);
    setTabOrder(PushButton1, PushButton2);
}

addexpensesWindow* addexpensesWindow::openFor(logWindow* window)
{
    // Must be read before single(), after which the window exists and the test would no longer
    // tell a new window from an old one.
    const bool fresh = !platform::exists<addexpensesWindow>();
    addexpensesWindow* w = platform::single<addexpensesWindow>();
    w->myWindow = window;
    // Only a new window gets today's date. Doing this on each call would overwrite a date the user
    // has already picked in the open form.
    if (fresh) {
        w->StaticText1_Open();
        w->DateControl1_Open();
    }
    platform::bringToFront(w);
    w->EditField1->setFocus();
    return w;
}

void addexpensesWindow::StaticText1_Open()
{
    // Without a project window the project's own currency is passed as empty, and the choice is
    // left to the preference and the dollar sign.
    const QString own = myWindow ? myWindow->myCurrency : QString();
    StaticText1->setText(totals::printedCurrency(own, PrefsModule::gCurrencyChar, QStringLiteral("$")));
}

void addexpensesWindow::DateControl1_Open()
{
    DateControl1->setDateValue(platform::today());
}

bool addexpensesWindow::PushButton1_Action()
{
    // myWindow turns null by itself when the project window is destroyed, so it is tested here on
    // each click and not just when the form opens.
    logWindow* w = myWindow.data();
    if (!w) {
        platform::services().message(
            this, QStringLiteral("The expense could not be added: its project window is closed."));
        close();
        return false;
    }
    // The amount and the tax percent are read as the Expenses list reads
    // the cells they become.
    const QString currency = totals::currencyText(w->myCurrency, PrefsModule::gCurrencyChar);
    // Nothing is added when either is refused: the window stays open with
    // what was typed.
    const auto refused = [this](QLineEdit* field, const platform::TypedAmount& figure, const QString& request) {
        if (figure.value)
            return false;
        // Both texts go into a single arg() call, which fills the places in one pass. With two
        // chained calls, a "%2" typed by the user would itself be taken for a place to fill.
        platform::services().message(this, request,
                                     QStringLiteral("\"%1\" %2.").arg(field->text().trimmed(), figure.problem));
        field->setFocus();
        field->selectAll();
        return true;
    };
    // The figures are checked one after the other, so two bad entries give one message at a time,
    // the amount first. The parsed amount serves only as a check here: the row is built from the
    // typed text.
    const platform::TypedAmount amount = totals::readCellAmount(EditField2->text(), currency);
    if (refused(EditField2, amount, totals::amountRequest(amount.problem)))
        return false;
    // This check has to come before the row is built, because percent.value is dereferenced there
    // and holds nothing after a refused entry.
    const platform::TypedAmount percent = platform::readTypedPercent(EditField3->text());
    if (refused(EditField3, percent, totals::percentRequest(percent.problem)))
        return false;
    // The row keeps the percentage as it was read, as the Tax % cell does.
    const sessionMath::ListRow row = totals::makeExpenseRow(
        platform::sqlDate(DateControl1->dateValue()), EditField1->text(), EditField2->text(),
        totals::keptFigureText(EditField3->text(), *percent.value, 0), currency);
    // The order matters: LastIndex() means the new row only once it has been added, and the totals
    // can count the expense only when it is in the list.
    w->exBox->AddRow(row.cells);
    w->exBox->CellCheck(w->exBox->LastIndex(), 0, false);
    w->totalExpenses();
    w->checkTabBullets();
    close();
    return true;
}

void addexpensesWindow::PushButton2_Action()
{
    // The typed text is simply left behind; the project window's list is touched by OK alone.
    close();
}
