// The project window's lists and totals through the window: a session row
// recalculated from its cells, the item lists' amounts, taxes and totals,
// the grand total, the cell editor's moves, the rate question, undo of a
// deleted row, the date cell's check, categories and the time editor.

#include "FakeServices.h"
#include "TestSupport.h"

#include "platform/DateTime.h"
#include "platform/ListBox.h"
#include "platform/Timer.h"
#include "projectwindow/ProjectWindowControls.h"
#include "projectwindow/editTimeWindow.h"
#include "projectwindow/logWindow.h"
#include "sidewindows/editDateWindow.h"
#include "settings/Globals.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimeEdit>
#include <QFocusEvent>
#include <gtest/gtest.h>

FakeServices& fakeServices();

using platform::ListBox;

namespace {

QString s(const char* t) { return QString::fromUtf8(t); }

// A session row: date, start, end, pause, time, rate, amount, description,
// minutes, billed flag, notes, date key, category.
void addSession(logWindow& w, const char* start, const char* end, const char* pause, const char* rate,
                bool billed = false)
{
    w.listbox1->AddRow(QStringList{s("2026-03-02"), s(start), s(end), s(pause), QString(), s(rate), QString(),
                                   s("work"), QString(), billed ? s("billed") : s("notbilled"), QString(),
                                   QString(), QString()});
    w.listbox1->CellCheck(w.listbox1->LastIndex(), 0, billed);
}

void addItem(ListBox* list, const char* amount, const char* percent = "")
{
    list->AddRow(QStringList{s("2026-03-02"), s("item"), s(amount), s(percent), QString(), QString(),
                             s("notbilled"), QString()});
}

QString cell(ListBox* l, int r, int c) { return l->Cell(r, c); }

} // namespace

TEST(ProjectWindowLists, SessionRowThroughTheWindow)
{
    const struct {
        const char *start, *end, *pause, *rate;
        bool round;
        qint64 step;
        const char *minutes, *time, *amount;
    } cases[] = {
        {"9:00 AM", "5:30 PM", "30", "60.00", false, 0, "480", "8:00", "480.00"},
        {"11:30 AM", "12:15 PM", "0", "60", false, 0, "45", "0:45", "45.00"},   // across noon
        {"11:00 PM", "1:15 AM", "0", "60", false, 0, "135", "2:15", "135.00"},  // across midnight
        {"12:00 AM", "12:30 AM", "0", "60", false, 0, "30", "0:30", "30.00"},
        {"9:00 AM", "9:52 AM", "0", "60", true, 15, "60", "1:00", "60.00"},
        {"9:00 AM", "9:45 AM", "0", "60", true, 15, "45", "0:45", "45.00"},
        {"9:00 AM", "9:52 AM", "0", "60", true, 5, "55", "0:55", "55.00"},
        {"9:00 AM", "10:00 AM", "10", "", false, 0, "50", "0:50", "25.00"},    // project rate 30
    };
    for (const auto& c : cases) {
        Globals::gRoundOn = c.round;
        Globals::gRoundAmount = c.step;
        logWindow w;
        w.Editfield1->setText(s("30"));
        addSession(w, c.start, c.end, c.pause, c.rate);
        addSession(w, "1:00 PM", "3:00 PM", "0", "100", true); // billed: left out
        w.listbox1->Cell(1, 6, s("200.00"));
        w.listbox1_CellLostFocus(0, 2);
        EXPECT_EQ(cell(w.listbox1, 0, 8), s(c.minutes)) << c.start << "-" << c.end;
        EXPECT_EQ(cell(w.listbox1, 0, 4), s(c.time)) << c.start << "-" << c.end;
        EXPECT_EQ(cell(w.listbox1, 0, 6), s(c.amount)) << c.start << "-" << c.end;
        EXPECT_EQ(w.StaticText19->text(), s(c.time));
        EXPECT_EQ(w.StaticText10->text(), s(c.amount));
        EXPECT_EQ(cell(w.listbox1, 1, 6), s("200.00"));
        EXPECT_EQ(w.grandTotalFld->text(), s(c.amount));
    }
}

TEST(ProjectWindowLists, SessionRateTaxAndOpening)
{
    logWindow w;
    w.Editfield1->setText(s("60"));
    addSession(w, "9:00 AM", "10:40 AM", "0", "");
    w.listbox1_CellLostFocus(0, 2);
    EXPECT_EQ(w.StaticText10->text(), s("100.00"));

    // A rate typed with a decimal comma keeps its fraction.
    w.listbox1->Cell(0, 5, s("45,50"));
    w.listbox1_CellLostFocus(0, 5);
    EXPECT_EQ(cell(w.listbox1, 0, 5), s("45.50"));
    EXPECT_EQ(cell(w.listbox1, 0, 6), s("75.83"));
    // An emptied cell is the project's rate, written as the cell's own.
    w.listbox1->Cell(0, 5, s(""));
    w.listbox1_CellLostFocus(0, 5);
    EXPECT_EQ(cell(w.listbox1, 0, 5), s("60.00"));
    EXPECT_EQ(cell(w.listbox1, 0, 6), s("100.00"));

    w.taxFld->setText(s("10"));
    w.TaxCheckBox->setChecked(true);
    EXPECT_EQ(w.StaticText10->text(), s("110.00"));
    EXPECT_DOUBLE_EQ(w.theTax, 10);
    EXPECT_DOUBLE_EQ(w.beforeTaxAmount, 100);
    EXPECT_DOUBLE_EQ(Globals::gTimeCharges, 110);
    w.TaxCheckBox->setChecked(false);
    EXPECT_EQ(w.StaticText10->text(), s("100.00"));
    EXPECT_DOUBLE_EQ(w.theTax, 10);

    // Nothing is recalculated while a project is being opened.
    Globals::gOpeningProject = true;
    w.listbox1->Cell(0, 2, s("11:00 AM"));
    w.newerRecalcRow(0);
    EXPECT_EQ(cell(w.listbox1, 0, 8), s("100"));
    Globals::gOpeningProject = false;
    w.updateRows(); // a stored row keeps its minutes afterwards too
    EXPECT_EQ(cell(w.listbox1, 0, 8), s("100"));

    // A billed check box toggled recomputes the totals.
    w.listbox1->CellCheck(0, 0, true);
    EXPECT_EQ(w.StaticText10->text(), s("0.00"));
    EXPECT_EQ(w.StaticText19->text(), s("0:00"));
}

TEST(ProjectWindowLists, ItemListsAmountsTaxesAndTotals)
{
    const struct {
        const char *amount, *percent, *currency;
        const char *newAmount, *tax, *total;
    } cases[] = {
        {"-20", "10", "", "-20.00", "-2.00", "-22.00"},
        {"12,50", "8,5", "", "12.50", "1.06", "13.56"},
        {"1,234.56", "", "", "1234.56", "0.00", "1234.56"},
        {"$12.00", "10", "$", "12.00", "1.20", "13.20"},
        {"kr12.5", "", "kr", "12.50", "0.00", "12.50"},
        {"100", "-5", "", "100.00", "0.00", "100.00"},
    };
    for (const auto& c : cases) {
        logWindow w;
        w.currencyFld->setText(s(c.currency));
        for (ListBox* list : {w.exBox, w.frbox}) {
            addItem(list, c.amount, c.percent);
            w.exBox_CellTextChange(0, 2); // the expenses list records its edited row
            // A percentage below 0 is refused where it is typed; as a file
            // holds it, it charges no tax.
            if (list == w.exBox || QString::fromUtf8(c.percent).startsWith(u'-'))
                list == w.exBox ? w.exBox_CellLostFocus(0, 2) : w.frbox_CellLostFocus(0, 2);
            else
                w.frbox_CellLostFocus(0, 3);
            EXPECT_EQ(cell(list, 0, 2), s(c.newAmount)) << c.amount;
            EXPECT_EQ(cell(list, 0, 4), s(c.tax)) << c.amount;
            EXPECT_EQ(cell(list, 0, 5), s(c.total)) << c.amount;
        }
        EXPECT_EQ(w.totalExFld->text(), s(c.total)) << c.amount;
        EXPECT_EQ(w.totalFrFld->text(), s(c.total)) << c.amount;

        addItem(w.paymentBox, c.amount);
        w.paymentBox_CellLostFocus(0, 2);
        EXPECT_EQ(cell(w.paymentBox, 0, 2), s(c.newAmount)) << c.amount;
        EXPECT_EQ(w.totalPayments->text(), s(c.newAmount)) << c.amount;
    }

    // Another currency than the project's is no amount of it: "kr12.5" in
    // a project in $ is refused, never counted as 12.50.
    fakeServices().messages.clear();
    logWindow w;
    w.currencyFld->setText(s("$"));
    for (ListBox* list : {w.exBox, w.frbox, w.paymentBox}) {
        addItem(list, "25");
        list->EditCell(0, 2);
        list->EndEdit(true);
        list->EditCell(0, 2);
        list->ActiveCell()->setText(s("kr12.5"));
        list->EndEdit(true);
        EXPECT_EQ(cell(list, 0, 2), s("25.00"));
    }
    EXPECT_EQ(w.totalExFld->text(), s("25.00"));
    EXPECT_EQ(w.totalFrFld->text(), s("25.00"));
    EXPECT_EQ(w.totalPayments->text(), s("25.00"));
    EXPECT_EQ(fakeServices().messages.size(), 3);
}

TEST(ProjectWindowLists, MoneyCellsRefuseTextThatIsNoAmount)
{
    for (const char* typed : {"abc", "1O.5", "4x5"}) {
        for (int which = 0; which < 3; ++which) {
            fakeServices().messages.clear();
            logWindow w;
            ListBox* list = which == 0 ? w.exBox : which == 1 ? w.frbox : w.paymentBox;
            FormLabel* total = which == 0 ? w.totalExFld : which == 1 ? w.totalFrFld : w.totalPayments;
            addItem(list, "25");
            list->EditCell(0, 2);
            list->EndEdit(true);
            ASSERT_EQ(total->text(), s("25.00")) << which;
            ASSERT_EQ(w.grandTotalFld->text(), s(which == 2 ? "-25.00" : "25.00")) << which;

            // The user types letters into the amount and leaves the cell.
            list->EditCell(0, 2);
            list->ActiveCell()->setText(s(typed));
            list->EndEdit(true);
            EXPECT_EQ(cell(list, 0, 2), s("25.00")) << typed << " " << which;
            EXPECT_EQ(total->text(), s("25.00")) << typed << " " << which;
            EXPECT_EQ(w.grandTotalFld->text(), s(which == 2 ? "-25.00" : "25.00")) << typed;
            EXPECT_EQ(fakeServices().messages, QStringList{s("Please enter numbers only.")}) << typed;
        }

        // A session's own rate, and the project's rate field.
        fakeServices().messages.clear();
        logWindow w;
        w.Editfield1->setText(s("50"));
        addSession(w, "9:00 AM", "10:00 AM", "0", "60");
        addSession(w, "9:00 AM", "10:00 AM", "0", "");
        w.listbox1_CellLostFocus(0, 2);
        w.listbox1_CellLostFocus(1, 2);
        ASSERT_EQ(w.StaticText10->text(), s("110.00"));
        w.listbox1->EditCell(0, 5);
        w.listbox1->ActiveCell()->setText(s(typed));
        w.listbox1->EndEdit(true);
        EXPECT_EQ(cell(w.listbox1, 0, 5), s("60")) << typed;
        EXPECT_EQ(w.StaticText10->text(), s("110.00")) << typed;

        w.Editfield1_GotFocus();
        w.Editfield1->setText(s(typed));
        w.Editfield1_LostFocus();
        EXPECT_EQ(w.Editfield1->text(), s("50")) << typed;
        EXPECT_TRUE(fakeServices().questions.isEmpty()) << typed; // never applied to the sessions
        EXPECT_EQ(cell(w.listbox1, 1, 5), s("50.00")) << typed;   // the rate it was charged at
        EXPECT_EQ(w.StaticText10->text(), s("110.00")) << typed;
        EXPECT_EQ(fakeServices().messages.size(), 2) << typed;
    }
}

TEST(ProjectWindowLists, OtherFiguresRefuseTextThatIsNoAmount)
{
    logWindow w;
    w.TaxCheckBox->setChecked(true);
    w.TaxCheckBox_Action();
    for (QLineEdit* field : {w.balanceFld, w.discountFld, w.taxFld, w.EditField2, w.EditField3}) {
        fakeServices().messages.clear();
        field->setText(s("10"));
        QFocusEvent in(QEvent::FocusIn);
        QApplication::sendEvent(field, &in);
        field->setText(s("1O"));
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(field, &out);
        EXPECT_EQ(field->text(), s("10")) << field->objectName().toStdString();
        EXPECT_EQ(fakeServices().messages, QStringList{s("Please enter numbers only.")})
            << field->objectName().toStdString();

        // An amount, and an empty field, are taken as typed.
        fakeServices().messages.clear();
        for (const char* typed : {"12.5", ""}) {
            QApplication::sendEvent(field, &in);
            field->setText(s(typed));
            QApplication::sendEvent(field, &out);
            EXPECT_EQ(field->text(), s(typed));
        }
        EXPECT_TRUE(fakeServices().messages.isEmpty());
    }

    // The tax percent cells of expense and flat-rate rows.
    for (ListBox* list : {w.exBox, w.frbox}) {
        fakeServices().messages.clear();
        addItem(list, "25");
        list->Cell(0, 3, s("5"));
        list->EditCell(0, 3);
        list->ActiveCell()->setText(s("5O"));
        list->EndEdit(true);
        EXPECT_EQ(cell(list, 0, 3), s("5"));
        EXPECT_EQ(fakeServices().messages, QStringList{s("Please enter numbers only.")});
    }
}

TEST(ProjectWindowLists, AnEndBeforeTheStartIsToldWhereTheUserEntersIt)
{
    logWindow w;
    // The window stays hidden, as it was made: its opening would show it
    // whenever the event loop next turns after 100 ms, early or late by
    // the machine's load, and a shown window without a file tells at each
    // deactivation that it could not be saved.
    w.SetChecksTimer->setMode(platform::Timer::Off);
    w.Editfield1->setText(s("60"));
    addSession(w, "10:30 AM", "11:30 AM", "0", "");
    w.listbox1_CellLostFocus(0, 2);
    ASSERT_EQ(cell(w.listbox1, 0, 8), s("60"));

    // Through the time editor: refused, the editor stays for another time.
    editTimeWindow* e = editTimeWindow::open(&w, 0, 2, QTime(10, 15));
    e->PushButton1_Action();
    EXPECT_EQ(editTimeWindow::current(), e);
    EXPECT_EQ(cell(w.listbox1, 0, 2), s("11:30 AM"));
    EXPECT_EQ(cell(w.listbox1, 0, 8), s("60"));
    ASSERT_EQ(fakeServices().messages.size(), 1);
    EXPECT_EQ(fakeServices().messages.first(), s("A session cannot end before it starts."));
    e->TimeControl1->setTime(QTime(11, 45));
    e->PushButton1_Action();
    EXPECT_EQ(cell(w.listbox1, 0, 8), s("75"));
    QApplication::processEvents();

    // Typed in place: the cell opens again on the time it had, and nothing
    // is priced.
    w.listbox1->EditCell(0, 2);
    w.listbox1->ActiveCell()->setText(s("10:15 AM"));
    w.listbox1->EndEdit(true);
    EXPECT_EQ(fakeServices().messages.size(), 2);
    EXPECT_EQ(w.listbox1->EditRow(), 0);
    EXPECT_EQ(w.listbox1->EditColumn(), 2);
    EXPECT_EQ(cell(w.listbox1, 0, 2), s("11:45 AM"));
    EXPECT_EQ(cell(w.listbox1, 0, 8), s("75"));
    EXPECT_EQ(w.StaticText10->text(), s("75.00"));
    w.listbox1->ActiveCell()->setText(s("1:15 AM")); // past midnight: an hour below the Start's
    w.listbox1->EndEdit(true);
    EXPECT_EQ(fakeServices().messages.size(), 2);
    EXPECT_EQ(cell(w.listbox1, 0, 8), s("885"));

    // A time that gives the session less than its pause is refused too,
    // by the editor and typed; so is a text that is no time of day.
    w.listbox1->Cell(0, 3, s("30"));
    w.listbox1_CellLostFocus(0, 3);
    ASSERT_EQ(cell(w.listbox1, 0, 8), s("855"));
    e = editTimeWindow::open(&w, 0, 1, QTime(1, 0)); // 15 minutes to the End
    e->PushButton1_Action();
    EXPECT_EQ(editTimeWindow::current(), e);
    EXPECT_EQ(fakeServices().messages.size(), 3);
    EXPECT_EQ(fakeServices().messages.last(), s("A pause cannot be longer than its session."));
    e->PushButton2_Action();
    QApplication::processEvents();
    for (const char* typed : {"1:00 AM", "abc", "0100"}) {
        w.listbox1->EditCell(0, 1);
        w.listbox1->ActiveCell()->setText(s(typed));
        w.listbox1->EndEdit(true);
        EXPECT_EQ(cell(w.listbox1, 0, 1), s("10:30 AM")) << typed;
        EXPECT_EQ(cell(w.listbox1, 0, 8), s("855")) << typed;
        EXPECT_EQ(w.listbox1->EditColumn(), 1) << typed;
        w.listbox1->EndEdit(false);
    }
    EXPECT_EQ(fakeServices().messages.mid(3),
              (QStringList{s("A pause cannot be longer than its session."),
                           s("Please enter a time of day, such as 9:05 AM or 13:30."),
                           s("Please enter a time of day, such as 9:05 AM or 13:30.")}));
    fakeServices().messages.clear();

    // A row stored that way stays as it is when the window recalculates
    // its rows (each activation), and nobody is asked.
    addSession(w, "10:30 AM", "10:15 AM", "0", "");
    w.listbox1->Cell(1, 8, s("-15"));
    w.updateRows();
    EXPECT_EQ(cell(w.listbox1, 1, 8), s("-15"));
    EXPECT_EQ(cell(w.listbox1, 1, 4), s("-0:15"));
    EXPECT_TRUE(fakeServices().messages.isEmpty());
}

TEST(ProjectWindowLists, ExpenseRecalculationKeepsToItsOwnRows)
{
    logWindow w;
    addItem(w.exBox, "10");
    w.exBox_CellLostFocus(0, 2);
    addItem(w.frbox, "5");
    addItem(w.frbox, "5");
    w.frbox_CellGotFocus(1, 1);
    w.selectedRow = 7; // recorded by another list: no expense row
    w.recalcTotal2();
    EXPECT_EQ(cell(w.exBox, 0, 5), s("10.00"));

    // Billed rows are left out; a billed check box recomputes the total.
    addItem(w.exBox, "5");
    w.exBox_CellLostFocus(1, 2);
    EXPECT_EQ(w.totalExFld->text(), s("15.00"));
    w.exBox->CellCheck(1, 0, true);
    EXPECT_EQ(w.totalExFld->text(), s("10.00"));
    w.frbox->CellCheck(0, 0, true);
    EXPECT_EQ(cell(w.frbox, 0, 6), s("billed"));

    // deleteOn holds the row recalculations.
    w.deleteOn = true;
    w.exBox->Cell(0, 2, s("99"));
    w.exBox_CellLostFocus(0, 2);
    EXPECT_EQ(cell(w.exBox, 0, 5), s("10.00"));
    w.deleteOn = false;

    w.addExpense(s("2026-03-05"), s("Taxi"), s("100"), s("-10"));
    EXPECT_EQ(cell(w.exBox, 2, 2), s("100.00"));
    EXPECT_EQ(cell(w.exBox, 2, 5), s("100.00"));
    EXPECT_EQ(w.totalExFld->text(), s("110.00"));
}

TEST(ProjectWindowLists, GrandTotalWithTravelBalanceDiscountAndCredits)
{
    logWindow w;
    w.Editfield1->setText(s("60"));
    addSession(w, "9:00 AM", "10:40 AM", "0", ""); // 100.00
    w.listbox1_CellLostFocus(0, 2);
    addItem(w.exBox, "-20");                         // a refund
    w.exBox_CellLostFocus(0, 2);
    addItem(w.frbox, "30");
    w.frbox_CellLostFocus(0, 2);
    addItem(w.paymentBox, "-5");                     // a payment returned
    w.paymentBox_CellLostFocus(0, 2);
    EXPECT_EQ(w.totalExFld->text(), s("-20.00"));
    EXPECT_EQ(w.totalPayments->text(), s("-5.00"));
    EXPECT_EQ(w.grandTotalFld->text(), s("115.00")); // 100 - 20 + 30 + 5

    w.balanceFld->setText(s("10"));
    w.discountFld->setText(s("$5"));
    EXPECT_EQ(w.grandTotalFld->text(), s("120.00"));
    w.myCredit = s("1000"); // the credit is no part of it
    w.doGrandTotal();
    EXPECT_DOUBLE_EQ(w.grandTotalAmt, 120);
    EXPECT_TRUE(w.projChanged);

    // Travel: distance × rate, the tax added when it is on.
    w.EditField2->setText(s("120"));
    w.EditField3->setText(s("0.5"));
    EXPECT_EQ(w.EditField4->text(), s("60.00"));
    EXPECT_EQ(w.totalExFld->text(), s("40.00"));
    EXPECT_EQ(w.grandTotalFld->text(), s("180.00"));

    w.discountFld->setText(s("500"));
    EXPECT_EQ(w.grandTotalFld->text(), s("-315.00"));
}

TEST(ProjectWindowLists, TabOrderOfEachList)
{
    struct Step {
        int row, column;
    };
    PrefsModule::gDetails = true;
    {
        logWindow w;
        for (int i = 0; i < 2; ++i)
            addSession(w, "9:00 AM", "10:00 AM", "0", "60");
        w.listbox1->EditCell(0, 3);
        const Step steps[] = {{0, 4}, {0, 5}, {0, 7}, {1, 3}, {1, 4}, {1, 5}, {1, 7}, {0, 3}};
        for (const Step& st : steps) {
            EXPECT_TRUE(w.listbox1_CellKeyDown(w.listbox1->EditRow(), w.listbox1->EditColumn(), ListBox::KeyTab));
            EXPECT_EQ(w.listbox1->EditRow(), st.row);
            EXPECT_EQ(w.listbox1->EditColumn(), st.column);
        }
        // Arrows keep the column; at the ends they stay.
        EXPECT_TRUE(w.listbox1_CellKeyDown(0, 3, ListBox::KeyUpArrow));
        EXPECT_EQ(w.listbox1->EditRow(), 0);
        EXPECT_TRUE(w.listbox1_CellKeyDown(0, 3, ListBox::KeyDownArrow));
        EXPECT_EQ(w.listbox1->EditRow(), 1);
        EXPECT_EQ(w.listbox1->ActiveCell()->selectedText(), s("0"));

        // While the clock runs, Tab passes over the Time cell.
        w.eTimer->setMode(platform::Timer::Multiple);
        w.listbox1->EditCell(0, 3);
        w.listbox1_CellKeyDown(0, 3, ListBox::KeyTab);
        EXPECT_EQ(w.listbox1->EditColumn(), 5);
        EXPECT_TRUE(w.listbox1_CellClick(0, 4, 10, 5));
        EXPECT_EQ(fakeServices().messages.value(0),
                  s("Elapsed time cannot be edited when a session is running."));
        w.eTimer->setMode(platform::Timer::Off);
        w.listbox1->EndEdit();
    }
    {
        PrefsModule::gDetails = false; // Pause hidden: Tab never opens it
        logWindow w;
        w.sizeColumns();
        for (int i = 0; i < 2; ++i)
            addSession(w, "9:00 AM", "10:00 AM", "0", "60");
        w.listbox1->EditCell(0, 7);
        w.listbox1_CellKeyDown(0, 7, ListBox::KeyTab);
        EXPECT_EQ(w.listbox1->EditRow(), 1);
        EXPECT_EQ(w.listbox1->EditColumn(), 4);
        w.listbox1->EndEdit();
    }
    for (int which = 0; which < 3; ++which) {
        logWindow w;
        ListBox* list = which == 0 ? w.exBox : which == 1 ? w.frbox : w.paymentBox;
        addItem(list, "1");
        addItem(list, "2");
        auto key = [&](const QString& k) {
            const int r = list->EditRow(), c = list->EditColumn();
            return which == 0 ? w.exBox_CellKeyDown(r, c, k)
                 : which == 1 ? w.frbox_CellKeyDown(r, c, k)
                              : w.paymentBox_CellKeyDown(r, c, k);
        };
        list->EditCell(0, 1);
        std::vector<Step> steps = which == 2 ? std::vector<Step>{{0, 2}, {1, 1}, {1, 2}, {0, 1}}
                                             : std::vector<Step>{{0, 2}, {0, 3}, {1, 1}, {1, 2}, {1, 3}, {0, 1}};
        for (const Step& st : steps) {
            EXPECT_TRUE(key(ListBox::KeyTab));
            EXPECT_EQ(list->EditRow(), st.row) << which;
            EXPECT_EQ(list->EditColumn(), st.column) << which;
        }
        list->EditCell(1, 0);
        key(ListBox::KeyTab); // the date cell keeps its editor
        EXPECT_EQ(list->EditColumn(), 0);
        list->EndEdit();
        list->ListIndex(-1);
        list->EditCell(0, 1);
        list->ListIndex(-1);
        EXPECT_FALSE(key(ListBox::KeyTab)); // no row selected: the list's own Tab
        list->EndEdit();
    }
}

TEST(ProjectWindowLists, RateQuestionAndApply)
{
    logWindow w;
    // A rate an older version stored as typed is not refused untouched.
    w.Editfield1->setText(s("abc"));
    w.Editfield1_GotFocus();
    w.Editfield1_LostFocus();
    EXPECT_EQ(w.Editfield1->text(), s("abc"));
    EXPECT_TRUE(fakeServices().messages.isEmpty());

    w.Editfield1->setText(s("50"));
    w.Editfield1_GotFocus();
    w.Editfield1_LostFocus(); // no change: no question
    w.Editfield1->setText(s("60"));
    w.Editfield1_LostFocus(); // no sessions: no question
    EXPECT_TRUE(fakeServices().questions.isEmpty());

    addSession(w, "9:00 AM", "10:00 AM", "0", "30");
    addSession(w, "9:00 AM", "10:00 AM", "0", "30", true);
    w.listbox1->Cell(1, 6, s("30.00"));
    // A session without a rate of its own, charged the project's 60.00.
    addSession(w, "1:00 PM", "2:00 PM", "0", "");
    w.listbox1_CellLostFocus(0, 2);
    w.listbox1_CellLostFocus(2, 2);
    ASSERT_EQ(cell(w.listbox1, 2, 6), s("60.00"));

    w.Editfield1_GotFocus();
    w.Editfield1->setText(s("45,5"));
    EXPECT_EQ(w.Editfield1->text(), s("45,5")); // a decimal comma, as typed
    fakeServices().answers.enqueue(1); // Cancel
    w.Editfield1_LostFocus();
    EXPECT_EQ(fakeServices().questions.size(), 1);
    EXPECT_EQ(fakeServices().questionDetails.value(0),
              s("If you apply the new rate to existing sessions, session amounts will be recalculated using "
                "the new rate."));
    EXPECT_EQ(w.Editfield1->text(), s("45.50")); // written as a rate is
    EXPECT_EQ(cell(w.listbox1, 0, 5), s("30"));
    EXPECT_EQ(cell(w.listbox1, 0, 6), s("30.00"));
    // Cancel changes no session, not even one without a rate of its own:
    // it keeps the rate it was charged at.
    EXPECT_EQ(cell(w.listbox1, 2, 5), s("60.00"));
    EXPECT_EQ(cell(w.listbox1, 2, 6), s("60.00"));
    EXPECT_EQ(w.StaticText10->text(), s("90.00"));

    w.Editfield1_GotFocus();
    w.Editfield1->setText(s("90"));
    fakeServices().answers.enqueue(0); // Apply
    w.Editfield1_LostFocus();
    EXPECT_EQ(fakeServices().questions.value(1), s("Do you want to apply the new rate to existing sessions?"));
    EXPECT_EQ(cell(w.listbox1, 0, 5), s("90.00"));
    EXPECT_EQ(cell(w.listbox1, 0, 6), s("90.00"));
    EXPECT_EQ(cell(w.listbox1, 2, 5), s("90.00"));
    EXPECT_EQ(w.StaticText10->text(), s("180.00"));
    // Billed: keeps the rate and the amount it was billed with.
    EXPECT_EQ(cell(w.listbox1, 1, 5), s("30"));
    EXPECT_EQ(cell(w.listbox1, 1, 6), s("30.00"));
    w.Editfield1_LostFocus();                        // asked once per visit
    EXPECT_EQ(fakeServices().questions.size(), 2);
}

TEST(ProjectWindowLists, UndoOfEachList)
{
    logWindow w;
    w.Editfield1->setText(s("60"));
    addSession(w, "9:00 AM", "10:00 AM", "0", "");
    addSession(w, "1:00 PM", "2:00 PM", "0", "", true);
    w.listbox1->Cell(1, 7, s("odd @#@ text"));
    w.listbox1->Cell(1, 6, s("60.00"));
    w.updateRows();
    for (ListBox* list : {w.exBox, w.frbox, w.paymentBox}) {
        addItem(list, "10");
        addItem(list, "5");
        addItem(list, "7");
    }
    for (int row = 0; row < 3; ++row) {
        w.exBox_CellLostFocus(row, 2);
        w.frbox_CellLostFocus(row, 2);
        w.paymentBox_CellLostFocus(row, 2);
    }
    w.paymentBox->CellCheck(2, 0, true);
    EXPECT_EQ(w.totalPayments->text(), s("15.00"));

    // A billed session comes back billed and whole.
    const QStringList before = [&] {
        QStringList c;
        for (int i = 0; i < 13; ++i)
            c << w.listbox1->Cell(1, i);
        return c;
    }();
    w.storeUndoInfo(1, w.listbox1);
    w.listbox1->RemoveRow(1);
    EXPECT_TRUE(w.undoDelete());
    ASSERT_EQ(w.listbox1->ListCount(), 2);
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(w.listbox1->Cell(1, i), before[i]) << i;
    EXPECT_TRUE(w.listbox1->CellCheck(1, 0));
    EXPECT_EQ(w.StaticText10->text(), s("60.00"));
    EXPECT_FALSE(w.undoDelete()); // used up

    // Each item list: the row back at its place and its total recomputed.
    struct Case {
        ListBox* list;
        FormLabel* total;
        const char *afterDelete, *afterUndo;
    } cases[] = {
        {w.exBox, w.totalExFld, "17.00", "22.00"},
        {w.frbox, w.totalFrFld, "17.00", "22.00"},
        {w.paymentBox, w.totalPayments, "10.00", "15.00"}, // payments too
    };
    for (const Case& c : cases) {
        const int row = 1;
        const bool billed = c.list->CellCheck(row, 0);
        w.storeUndoInfo(row, c.list);
        c.list->RemoveRow(row);
        if (c.list == w.exBox)
            w.totalExpenses();
        else if (c.list == w.frbox)
            w.totalFlatRates();
        else
            w.doTotalPayments();
        EXPECT_EQ(c.total->text(), s(c.afterDelete));
        ASSERT_TRUE(w.undoDelete());
        EXPECT_EQ(c.list->ListCount(), 3);
        EXPECT_EQ(c.list->CellCheck(row, 0), billed);
        EXPECT_EQ(c.total->text(), s(c.afterUndo));
    }
    EXPECT_EQ(w.grandTotalFld->text(), s("89.00")); // 60 + 22 + 22 - 15
}

TEST(ProjectWindowLists, DateCellIsChecked)
{
    const struct {
        const char* text;
        int messages;
    } cases[] = {
        {"2024-07-15", 0}, {"2024-7-15", 1}, {"24-7-5", 3}, {"2024-13-01", 1}, {"2024-02-31", 1},
        {"2024-02-29", 0},
    };
    for (const auto& c : cases) {
        fakeServices().messages.clear();
        logWindow w;
        addSession(w, "9:00 AM", "10:00 AM", "0", "60");
        w.listbox1->Cell(0, 0, s(c.text));
        w.listbox1_CellLostFocus(0, 0);
        EXPECT_EQ(fakeServices().messages.size(), c.messages) << c.text;
        EXPECT_EQ(cell(w.listbox1, 0, 0), s(c.text));
        EXPECT_EQ(w.listbox1->EditColumn(), c.messages ? 0 : -1) << c.text;
        w.listbox1->EndEdit(false);
    }
}

TEST(ProjectWindowLists, DateClickOpensTheRowDateEditor)
{
    logWindow w;
    addItem(w.frbox, "1");
    struct Opened {
        ListBox* list = nullptr;
        int row = -1;
        QDate date;
    } opened;
    logWindow::editDateHook = [&](logWindow*, ListBox* l, int r, const QDate& d) { opened = {l, r, d}; };
    EXPECT_FALSE(w.frbox_CellClick(0, 0, 40, 5));
    EXPECT_EQ(opened.list, nullptr);
    EXPECT_FALSE(w.frbox_CellClick(0, 0, 41, 5));
    EXPECT_EQ(opened.list, w.frbox);
    EXPECT_EQ(opened.date, QDate(2026, 3, 2));
    logWindow::editDateHook = nullptr;
    EXPECT_FALSE(w.exBox_CellClick(0, 0, 80, 5)); // no editor: nothing happens
}

TEST(ProjectWindowLists, CategoriesAndNotes)
{
    const QString dir = testsupport::makeTempFolder();
    PrefsModule::gDataFolder = dir;
    logWindow w;
    EXPECT_EQ(w.CategoryPop->count(), 3);
    testsupport::writeFile(QDir(dir).filePath(QStringLiteral("sessionCategories")),
                           "Design\n\nCategory\nReview\n");
    w.loadCategories();
    ASSERT_EQ(w.CategoryPop->count(), 7);
    EXPECT_EQ(w.CategoryPop->itemText(2), s("Design"));
    EXPECT_EQ(w.CategoryPop->itemText(6), s("Edit..."));

    w.CategoryPop->setCurrentIndex(2); // nothing selected
    EXPECT_EQ(fakeServices().messages, QStringList{s("No session selected.")});
    EXPECT_EQ(w.CategoryPop->currentIndex(), 0);
    EXPECT_TRUE(w.CategoryPop_MouseDown());

    for (int i = 0; i < 3; ++i)
        addSession(w, "9:00 AM", "10:00 AM", "0", "60");
    w.listbox1->Selected(1, true);
    w.listbox1->Selected(2, true);
    EXPECT_FALSE(w.CategoryPop_MouseDown());
    w.CategoryPop->setCurrentIndex(4);
    EXPECT_EQ(cell(w.listbox1, 1, 12), s("Review"));
    EXPECT_EQ(cell(w.listbox1, 2, 12), QString());
    EXPECT_EQ(w.CategoryPop->currentIndex(), 0);
    w.CategoryPop->setCurrentIndex(3); // the line "Category" writes nothing
    EXPECT_EQ(cell(w.listbox1, 1, 12), s("Review"));
    EXPECT_EQ(fakeServices().messages.size(), 2); // the two refusals above only
}

TEST(ProjectWindowLists, BilledMarksStatusAndSkin)
{
    const QString dir = testsupport::makeTempFolder();
    logWindow w;
    addSession(w, "9:00 AM", "10:00 AM", "0", "60");
    addItem(w.exBox, "1");
    addItem(w.paymentBox, "1");
    w.checkAll();
    EXPECT_TRUE(w.listbox1->CellCheck(0, 0));
    // Every list's hidden word goes with its box.
    EXPECT_EQ(cell(w.listbox1, 0, 9), s("billed"));
    EXPECT_EQ(cell(w.exBox, 0, 6), s("billed"));
    EXPECT_TRUE(w.exBox->CellCheck(0, 0));
    EXPECT_EQ(cell(w.paymentBox, 0, 6), s("billed"));

    const QString file = QDir(dir).filePath(QStringLiteral("p"));
    testsupport::writeFile(file, "#@#\n0:00\n0.00\n#@#\nOn Hold\n"); // a rate typed as "#@#"
    w.myProjectFile = file;
    EXPECT_EQ(w.getProjectStatus(), s("On Hold"));
    testsupport::writeFile(file, "50.00\n0:00\n0.00\n#@#\n\n");
    EXPECT_EQ(w.getProjectStatus(), s("Begun"));
    w.myProjectFile = file + QStringLiteral("x");
    EXPECT_EQ(w.getProjectStatus(), QString());

    QPixmap skin(20, 20);
    skin.fill(Qt::red);
    w.DoSkin(skin);
    EXPECT_EQ(w.payCan->backdrop().cacheKey(), skin.cacheKey());
    w.DoSkin(QPixmap());
    EXPECT_TRUE(w.sessCan->backdrop().isNull());

    QWidget target;
    target.resize(40, 40);
    QPixmap pic(20, 20);
    pic.fill(Qt::blue);
    EXPECT_EQ(logWindow::scaleImage(pic, &target).size(), QSize(20, 20));
    EXPECT_TRUE(logWindow::scaleImage(QPixmap(), &target).isNull());
}

TEST(ProjectWindowLists, TimeEditorWritesToTheRowItWasOpenedFor)
{
    logWindow w;
    addSession(w, "11:00 PM", "11:30 PM", "0", "60");
    addSession(w, "9:15 AM", "10:00 AM", "0", "60");
    w.listbox1_CellClick(0, 2, 10, 5);
    editTimeWindow* e = editTimeWindow::current();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->theColumn, 2);
    EXPECT_EQ(e->TimeControl1->time(), QTime(23, 30));
    e->TimeControl1->setTime(QTime(0, 30));
    w.listbox1->InsertRow(0, s("2026-03-01")); // the row moves down meanwhile
    w.listbox1->ListIndex(0);
    QTest::keyClick(e, Qt::Key_Escape); // no Cancel
    EXPECT_TRUE(e->isVisible());
    e->PushButton1_Action();
    EXPECT_EQ(cell(w.listbox1, 1, 2), s("12:30 AM"));
    EXPECT_EQ(cell(w.listbox1, 1, 8), s("90"));
    EXPECT_EQ(cell(w.listbox1, 0, 2), QString());

    // Start cells open at their time; Cancel writes nothing.
    const struct {
        const char* text;
        QTime time;
    } opens[] = {{"12:30 AM", {0, 30}}, {"12:30 PM", {12, 30}}, {"1:05 PM", {13, 5}}, {"9:07 AM", {9, 7}}};
    for (const auto& o : opens) {
        w.listbox1->Cell(2, 1, s(o.text));
        w.listbox1_CellClick(2, 1, 10, 5);
        ASSERT_NE(editTimeWindow::current(), nullptr);
        EXPECT_EQ(editTimeWindow::current()->TimeControl1->time(), o.time) << o.text;
        EXPECT_EQ(editTimeWindow::current()->theColumn, 1);
        editTimeWindow::current()->PushButton2_Action();
        QApplication::processEvents();
    }
    EXPECT_EQ(cell(w.listbox1, 2, 1), s("9:07 AM"));
    w.listbox1_CellClick(2, 1, 10, 5);
    editTimeWindow::current()->TimeControl1->setTime(QTime(8, 37));
    editTimeWindow::current()->PushButton1_Action();
    EXPECT_EQ(cell(w.listbox1, 2, 1), s("8:37 AM"));
    EXPECT_EQ(cell(w.listbox1, 2, 8), s("83"));
}

// Tab out of a Pause or Time that is refused: the message once, the cell
// keeps the value the row was priced with, and nothing else moves; leaving
// the next cell tells nothing more.
TEST(ProjectWindowLists, TabOutOfARefusedPauseOrTimeKeepsTheRow)
{
    for (const auto& [column, typed] : {std::pair{3, "10"}, std::pair{4, "-1:30"}}) {
        fakeServices().messages.clear();
        logWindow w;
        w.Editfield1->setText(s("60"));
        addSession(w, "9:00 AM", "9:08 AM", "0", "");
        w.listbox1_CellLostFocus(0, 2);
        ASSERT_EQ(cell(w.listbox1, 0, 8), s("8"));
        w.listbox1->EditCell(0, column);
        w.listbox1->ActiveCell()->setText(s(typed));
        w.listbox1_CellKeyDown(0, column, ListBox::KeyTab);
        QApplication::processEvents();
        EXPECT_EQ(fakeServices().messages.size(), 1) << typed;
        EXPECT_EQ(cell(w.listbox1, 0, 3), s("0")) << typed;
        EXPECT_EQ(cell(w.listbox1, 0, 4), s("0:08")) << typed;
        EXPECT_EQ(cell(w.listbox1, 0, 2), s("9:08 AM")) << typed;
        EXPECT_EQ(cell(w.listbox1, 0, 8), s("8")) << typed;
        EXPECT_EQ(w.StaticText10->text(), s("8.00")) << typed;
        w.listbox1->EndEdit(true);
        EXPECT_EQ(fakeServices().messages.size(), 1) << typed;
        EXPECT_EQ(cell(w.listbox1, 0, 8), s("8")) << typed;
    }
}

// A Time typed into a new row still dated by default (the day it was
// added) dates it by the day its Start lies in: at 1:34 AM, 3:00 ran from
// 10:34 PM the day before, which is its date in every report by date. A
// date the user gave stays where the user put it: a Time typed into a new
// row the user dated (in the date editor or in the cell), or into a row of
// another road, never moves it, whatever the day it is typed on. A new row
// deleted and brought back by Undo Delete is still dated by default.
TEST(ProjectWindowLists, ATimeTypedDatesANewRowByItsStartAndKeepsADateTheUserGave)
{
    enum Dated { ByDefault, DeletedAndUndone, Picked, TypedInTheCell, AnotherRow };
    const struct {
        const char* what;
        Dated dated;
        QDateTime now;
        QDate date;    // the row's date before the Time is typed
        QDate newDate; // and after
        const char *typed, *start, *end, *amount;
        int minutes;   // in the date key, which orders the row on its day
    } cases[] = {
        {"new, after midnight", ByDefault, QDateTime(QDate(2026, 12, 14), QTime(1, 34)), QDate(2026, 12, 14),
         QDate(2026, 12, 13), "3:00", "10:34 PM", "1:34 AM", "180.00", 180},
        {"new, deleted and undone, after midnight", DeletedAndUndone, QDateTime(QDate(2026, 12, 16), QTime(0, 10)),
         QDate(2026, 12, 16), QDate(2026, 12, 15), "0:30", "11:40 PM", "12:10 AM", "30.00", 30},
        {"yesterday, picked", Picked, QDateTime(QDate(2026, 12, 16), QTime(8, 0)), QDate(2026, 12, 15),
         QDate(2026, 12, 15), "9:00", "11:00 PM", "8:00 AM", "540.00", 540},
        {"yesterday, typed", TypedInTheCell, QDateTime(QDate(2026, 12, 16), QTime(8, 0)), QDate(2026, 12, 15),
         QDate(2026, 12, 15), "9:00", "11:00 PM", "8:00 AM", "540.00", 540},
        {"the first of the month, just after midnight", Picked, QDateTime(QDate(2026, 12, 1), QTime(0, 30)),
         QDate(2026, 12, 1), QDate(2026, 12, 1), "2:00", "10:30 PM", "12:30 AM", "120.00", 120},
        {"today, picked", Picked, QDateTime(QDate(2026, 12, 14), QTime(1, 34)), QDate(2026, 12, 14),
         QDate(2026, 12, 14), "3:00", "10:34 PM", "1:34 AM", "180.00", 180},
        {"a row added otherwise", AnotherRow, QDateTime(QDate(2026, 12, 1), QTime(0, 30)), QDate(2026, 12, 1),
         QDate(2026, 12, 1), "2:00", "10:30 PM", "12:30 AM", "120.00", 120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fakeServices().messages.clear();
        fakeServices().clock = c.now;
        logWindow w;
        w.Editfield1->setText(s("60"));
        if (c.dated == AnotherRow) {
            w.listbox1->AddRow(platform::sqlDate(c.date));
        } else {
            w.SessionAddSession_Action();
            ASSERT_EQ(w.listbox1->ListCount(), 1);
            ASSERT_EQ(cell(w.listbox1, 0, 0), platform::sqlDate(c.now.date()));
            if (c.dated == Picked) {
                editDateWindow* editor = editDateWindow::openFor(&w, w.listbox1, 0);
                ASSERT_NE(editor, nullptr);
                editor->setDate(c.date);
                editor->PushButton1_Action();
            } else if (c.dated == TypedInTheCell) {
                w.listbox1->Cell(0, 0, platform::sqlDate(c.date));
                w.listbox1_CellLostFocus(0, 0);
            } else if (c.dated == DeletedAndUndone) {
                w.listbox1->Selected(0, true);
                w.Toolbar21_Action(QStringLiteral("DelBtn"));
                ASSERT_EQ(w.listbox1->ListCount(), 0);
                ASSERT_TRUE(w.EditUndo_Action());
                ASSERT_EQ(w.listbox1->ListCount(), 1);
            }
        }
        w.listbox1->Cell(0, 4, s(c.typed));
        w.listbox1_CellLostFocus(0, 4);
        EXPECT_EQ(cell(w.listbox1, 0, 0), platform::sqlDate(c.newDate));
        EXPECT_EQ(cell(w.listbox1, 0, 1), s(c.start));
        EXPECT_EQ(cell(w.listbox1, 0, 2), s(c.end));
        EXPECT_EQ(cell(w.listbox1, 0, 4), s(c.typed));
        EXPECT_EQ(cell(w.listbox1, 0, 6), s(c.amount));
        EXPECT_EQ(cell(w.listbox1, 0, 11), QString::number(platform::totalSeconds(c.newDate) + c.minutes * 60));
        EXPECT_EQ(fakeServices().messages, QStringList());
    }
}
