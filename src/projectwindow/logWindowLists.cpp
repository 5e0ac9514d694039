// The project window's list editing rules and totals: recalculation of rows
// and totals, currency texts, categories, and the cell events of the four
// lists. The lists-and-totals work fills these in.

#include "projectwindow/logWindow.h"

void logWindow::recalcTotalMins2()
{
    // Session totals come with the list and total routines.
}

void logWindow::doTravel()
{
    // The travel amount comes with the list and total routines.
}

void logWindow::totalExpenses()
{
    // The expenses total comes with the list and total routines.
}

void logWindow::totalFlatRates()
{
    // The flat-rate total comes with the list and total routines.
}

void logWindow::doTotalPayments()
{
    // The payments total comes with the list and total routines.
}

void logWindow::doGrandTotal()
{
    // The grand total comes with the list and total routines.
}

void logWindow::doCurrencyTexts()
{
    // The currency labels' update comes with the list and total routines.
}

void logWindow::loadCategories()
{
    // Filling the category popup comes with the list and total routines.
}

void logWindow::listbox1_CellLostFocus(int, int)
{
    // Checking and recalculating an edited session cell comes with the list routines.
}

bool logWindow::listbox1_CellKeyDown(int, int, const QString&)
{
    // Moving the cell editor comes with the list routines.
    return false;
}

void logWindow::listbox1_CellAction(int, int)
{
    // Recomputing the session totals comes with the list routines.
}

bool logWindow::listbox1_CellClick(int, int, int, int)
{
    // The date and time dialogs of session cells come with the list routines.
    return false;
}

void logWindow::CategoryPop_Change()
{
    // Applying the chosen category comes with the list routines.
}

bool logWindow::CategoryPop_MouseDown()
{
    // Refusing the popup without a selected session comes with the list routines.
    return false;
}

void logWindow::paymentBox_CellLostFocus(int, int)
{
    // Recalculating an edited payment row comes with the list routines.
}

bool logWindow::paymentBox_CellKeyDown(int, int, const QString&)
{
    // Moving the cell editor comes with the list routines.
    return false;
}

bool logWindow::paymentBox_CellClick(int, int, int, int)
{
    // The date dialog of payment rows comes with the list routines.
    return false;
}

void logWindow::frbox_CellLostFocus(int, int)
{
    // Recalculating an edited flat-rate row comes with the list routines.
}

bool logWindow::frbox_CellClick(int, int, int, int)
{
    // The date dialog of flat-rate rows comes with the list routines.
    return false;
}

bool logWindow::frbox_CellKeyDown(int, int, const QString&)
{
    // Moving the cell editor comes with the list routines.
    return false;
}

void logWindow::exBox_CellLostFocus(int, int)
{
    // Recalculating an edited expense row comes with the list routines.
}

bool logWindow::exBox_CellClick(int, int, int, int)
{
    // The date dialog of expense rows comes with the list routines.
    return false;
}

bool logWindow::exBox_CellKeyDown(int, int, const QString&)
{
    // Moving the cell editor comes with the list routines.
    return false;
}

void logWindow::Editfield1_LostFocus()
{
    // Offering the new rate to existing sessions comes with the list routines.
}
