// The project window's form: every named control at its place, the anchors
// on resizing, the side bar, the sessions list's widths and order, the
// notes pane, the check marks, the state kept in hidden controls and the
// timers.

#include "FakeServices.h"

#include "platform/DateControl.h"
#include "platform/DateTime.h"
#include "platform/Exceptions.h"
#include "platform/ListBoxModel.h"
#include "projectwindow/logWindow.h"
#include "settings/Globals.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextCursor>
#include <QTimer>
#include <gtest/gtest.h>

// Each test builds a real logWindow (the last but one builds a bare DateControl), drives it by
// calling its handlers or setting its widgets, and reads the outcome back from widgets, Globals
// and fakeServices(). The helpers below translate places into coordinates of the central widget
// and run the event loop until a condition holds. Preferences, globals and the fake clock live
// outside the window, so a test that depends on a preference sets it before constructing
// logWindow. Handlers are mostly called directly, which lets a test check timer work without
// waiting for the timer.
FakeServices& fakeServices();

namespace {

// The central widget is the form, so sizes and places measured against it leave out whatever the
// window puts around it.
QWidget* formOf(logWindow& w) { return w.centralWidget(); }

// A control's place in form coordinates.
QRect formRect(logWindow& w, QWidget* c) { return QRect(c->mapTo(formOf(w), QPoint()), c->size()); }

// Reaching the time limit is not reported: the loop just ends. A caller that needs the condition
// must check it again afterwards, as the check mark test does with ASSERT_TRUE(w.isVisible()).
void waitUntil(const std::function<bool()>& done, int ms = 2000)
{
    QElapsedTimer t;
    t.start();
    // Each pass handles pending events for at most about 20 ms and then looks at the condition
    // again, so timers, resizes and paints make progress while the test waits.
    while (!done() && t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Shows the window and waits for its form to reach the design size.
void showAndSettle(logWindow& w)
{
    w.show();
    waitUntil([&] { return formOf(w)->size() == logWindow::designSize(); }, 1000);
    // One more pass delivers events that the last resize queued after the size was already right.
    QApplication::processEvents();
}

// Sets the size of the form, not of the window. Call it after showAndSettle, because the
// difference between the two sizes is only meaningful once the window has been laid out.
void resizeForm(logWindow& w, const QSize& formSize)
{
    // Taken before the resize and added back to the wanted size. If the window is 30 taller than
    // its form, a form height of 697 needs a window height of 727.
    const QSize chrome = w.size() - formOf(w)->size();
    w.resize(formSize + chrome);
    waitUntil([&] { return formOf(w)->size() == formSize; }, 1000);
    QApplication::processEvents();
}

// An expected place: the object name to look up, and the rectangle in form coordinates that
// formRect must return for it.
struct Placed {
    const char* name;
    QRect rect;
};

} // namespace

// Places are compared before the window is ever shown, so they must already be right when the
// constructor returns. After that the test shows the window and checks that this moved nothing.
TEST(ProjectWindowForm, BuildsEveryNamedControlAtItsPlace)
{
    logWindow w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Project"));
    EXPECT_FALSE(w.isVisible()); // shown by the check timer, not at creation
    // The minimum height is 97 below the design height of 597. The resize test uses this
    // difference at its end.
    EXPECT_EQ(formOf(w)->minimumSize(), QSize(935, 500));
    EXPECT_EQ(formOf(w)->palette().color(QPalette::Window), QColor(130, 139, 152));

    // Coordinates are relative to the form even for controls nested in pages and canvases, so
    // moving a container shows up in every child listed here. Negative tops such as -120 for
    // startBtn put a control wholly above the visible area, where only its state matters.
    const Placed table[] = {
        {"Canvas9", {-1, 568, 937, 31}}, {"grandTotalFld", {823, 573, 78, 20}},
        {"StaticText50", {780, 573, 42, 20}}, {"StaticText47", {641, 573, 152, 20}},
        {"StaticText67", {26, 573, 100, 20}}, {"StaticText68", {95, 573, 135, 20}},
        {"PagePanel1", {-2, 0, 938, 569}}, {"sessCan", {161, 59, 774, 459}},
        {"AutoButton17", {184, 477, 35, 24}}, {"sessionsFld", {230, 393, 635, 101}},
        {"Separator1", {231, 491, 634, 3}}, {"Rectangle22", {230, 491, 635, 3}},
        {"Rectangle21", {181, 59, 734, 30}}, {"listbox1", {181, 89, 734, 372}},
        {"Canvas11", {905, 90, 1, 1}}, {"CategoryPop", {827, 63, 88, 22}},
        {"nCan", {162, 44, 774, 525}}, {"Rectangle19", {182, 44, 734, 480}},
        {"notesFld", {199, 80, 699, 424}}, {"btmCan21", {182, 524, 732, 23}},
        {"invCan", {161, 0, 775, 569}}, {"Rectangle20", {186, 44, 725, 454}},
        {"StaticText79", {198, 85, 701, 34}}, {"StaticText76", {186, 259, 108, 20}},
        {"discountFld", {306, 256, 111, 22}}, {"currencyFld", {306, 290, 56, 22}},
        {"StaticText77", {452, 285, 204, 51}}, {"spMessFld", {452, 161, 437, 117}},
        {"StaticText78", {452, 139, 204, 20}}, {"idNumFld", {306, 194, 111, 22}},
        {"StaticText25", {246, 196, 48, 20}}, {"balanceFld", {306, 225, 111, 22}},
        {"StaticText48", {174, 228, 120, 20}}, {"StaticText22", {215, 294, 79, 20}},
        {"invNumFld", {306, 163, 111, 22}}, {"StaticText26", {224, 163, 70, 20}},
        {"Rectangle11", {-2, 0, 938, 60}}, {"StaticText95", {16, 6, 854, 44}},
        {"btmCan22", {186, 499, 725, 23}}, {"payCan", {162, 44, 774, 475}},
        {"Canvas25", {291, 65, 128, 13}}, {"paymentBox", {182, 58, 734, 406}},
        {"btmCan3", {182, 464, 732, 23}}, {"Rectangle6", {-2, 0, 938, 60}},
        {"StaticText87", {16, 6, 853, 44}}, {"frCan", {162, 44, 774, 475}},
        {"btmCan2", {184, 464, 732, 23}}, {"frbox", {182, 59, 734, 406}},
        {"exCan", {162, 44, 774, 475}}, {"exBox", {182, 59, 734, 406}},
        {"addexBtn", {189, 488, 56, 21}}, {"btmCan1", {182, 464, 732, 23}},
        {"Rectangle12", {-2, 0, 938, 60}}, {"StaticText94", {16, 6, 783, 44}},
        {"addPayBtn", {189, 488, 56, 21}}, {"sCh1", {134, 81, 23, 20}}, {"eCh1", {134, 110, 23, 20}},
        {"Rectangle8", {-2, 0, 938, 60}}, {"StaticText90", {16, 6, 900, 44}},
        {"Rectangle7", {-2, 0, 938, 60}}, {"StaticText88", {16, 6, 858, 44}},
        {"Rectangle1", {160, 517, 776, 53}}, {"StaticText10", {826, 534, 78, 18}},
        {"StaticText9", {787, 534, 37, 18}}, {"StaticText46", {676, 534, 114, 18}},
        {"StaticText8", {564, 532, 14, 18}}, {"taxFld", {521, 531, 41, 22}},
        {"StaticText2", {491, 533, 40, 18}}, {"TaxCheckBox", {470, 533, 16, 16}},
        {"StaticText1", {438, 533, 27, 18}}, {"Editfield1", {380, 531, 53, 22}},
        {"StaticText5", {345, 533, 29, 18}}, {"StaticText6", {317, 533, 33, 18}},
        {"StaticText19", {259, 533, 54, 18}}, {"StaticText4", {185, 533, 83, 18}},
        {"Rectangle3", {-4, 517, 940, 53}}, {"StaticText54", {182, 534, 47, 20}},
        {"EditField2", {233, 535, 46, 22}}, {"StaticText55", {284, 534, 60, 20}},
        {"StaticText56", {336, 536, 27, 18}}, {"EditField3", {365, 535, 47, 22}},
        {"StaticText65", {414, 534, 19, 20}}, {"EditField4", {435, 535, 59, 22}},
        {"StaticText41", {680, 534, 109, 20}}, {"totalExFld", {828, 534, 76, 20}},
        {"StaticText21", {499, 534, 100, 20}}, {"StaticText43", {798, 535, 27, 20}},
        {"Rectangle4", {162, 517, 774, 53}}, {"StaticText44", {678, 535, 114, 20}},
        {"StaticText45", {772, 536, 49, 18}}, {"totalFrFld", {823, 535, 78, 20}},
        {"Rectangle2", {-1, 517, 938, 53}}, {"totalPayments", {818, 535, 78, 20}},
        {"StaticText83", {767, 535, 49, 18}}, {"StaticText84", {674, 535, 114, 20}},
        {"addFrBtn", {189, 488, 56, 21}}, {"AutoButton3", {26, -90, 31, 31}},
        {"StaticText66", {18, -55, 57, 17}}, {"Rectangle24", {-3, 60, 164, 459}},
        {"outline", {-3, 86, 164, 24}}, {"StaticText112", {49, 89, 78, 20}},
        {"sesCan", {19, 89, 104, 20}}, {"sCh2", {124, 89, 23, 20}},
        {"expCan", {19, 119, 108, 20}}, {"eCh2", {124, 119, 23, 20}},
        {"fltCan", {19, 150, 108, 20}}, {"pymCan", {19, 180, 108, 20}},
        {"StaticText102", {49, 209, 78, 20}}, {"invcCan", {19, 210, 108, 20}},
        {"noteCan", {19, 242, 108, 20}}, {"nCh2", {124, 242, 23, 20}},
        {"Rectangle23", {-3, 442, 165, 128}}, {"statIconCan", {104, 458, 29, 31}},
        {"logStatusDateControl", {26, 507, 108, 23}}, {"statusText", {80, 488, 77, 17}},
        {"statusText1", {34, 536, 77, 17}}, {"StaticText132", {22, 458, 70, 48}},
        {"startBtn", {615, -120, 32, 32}}, {"pauseBtn", {551, -120, 32, 32}},
        {"stopBtn", {675, -120, 32, 32}}, {"Rectangle9", {0, 0, 938, 60}},
        {"Canvas1", {770, 12, 151, 46}}, {"etTimeText", {776, 19, 135, 25}},
        {"importbtn", {209, 19, 80, 20}}, {"StaticText86", {267, 19, 277, 21}},
        {"StaticText92", {20, 8, 650, 42}}, {"AutoButton16", {724, 11, 34, 29}},
        {"StaticText109", {712, 41, 58, 13}},
    };
    for (const Placed& p : table) {
        // The search goes through all descendants, so a control is found on whichever page it
        // sits. A missing name stops the test before the null pointer is used, while a wrong
        // rectangle only records a failure and the rest of the table is still compared.
        auto* c = w.findChild<QWidget*>(QString::fromLatin1(p.name));
        ASSERT_NE(c, nullptr) << p.name;
        EXPECT_EQ(formRect(w, c), p.rect) << p.name;
    }

    // Members and names agree; later controls lie in front of earlier ones.
    EXPECT_EQ(w.listbox1->objectName(), QStringLiteral("listbox1"));
    EXPECT_EQ(w.totalPayments->objectName(), QStringLiteral("totalPayments"));
    EXPECT_EQ(w.Toolbar21->objectName(), QStringLiteral("Toolbar21"));
    // Qt keeps sibling widgets in stacking order in the children list, back to front. A higher
    // index therefore means nearer to the user: pages at the back, then the side bar, its status
    // box, and the header bar in front.
    QWidget* form = formOf(w);
    const QObjectList kids = form->children();
    EXPECT_LT(kids.indexOf(w.PagePanel1), kids.indexOf(w.Rectangle24));
    EXPECT_LT(kids.indexOf(w.Rectangle24), kids.indexOf(w.Rectangle23));
    EXPECT_LT(kids.indexOf(w.Rectangle23), kids.indexOf(w.Rectangle9));

    // Pages: each control on its page; only page 0 shown.
    EXPECT_EQ(w.PagePanel1->PageCount(), 6);
    EXPECT_EQ(w.PagePanel1->value(), 0);
    EXPECT_TRUE(w.PagePanel1->page(0)->isAncestorOf(w.listbox1));
    EXPECT_TRUE(w.PagePanel1->page(1)->isAncestorOf(w.exBox));
    EXPECT_TRUE(w.PagePanel1->page(2)->isAncestorOf(w.frbox));
    EXPECT_TRUE(w.PagePanel1->page(3)->isAncestorOf(w.invNumFld));
    EXPECT_TRUE(w.PagePanel1->page(4)->isAncestorOf(w.notesFld));
    EXPECT_TRUE(w.PagePanel1->page(5)->isAncestorOf(w.paymentBox));
    EXPECT_TRUE(w.PagePanel1->page(5)->isAncestorOf(w.totalPayments));
    // isHidden() reads the page's own flag. isVisible() would be false for page 0 as well at this
    // point, since the window itself is not shown yet.
    for (int i = 1; i < 6; ++i)
        EXPECT_TRUE(w.PagePanel1->page(i)->isHidden()) << i;

    // Initial state of the bars, header and status box.
    EXPECT_EQ(w.StaticText19->text(), QStringLiteral("00:00"));
    EXPECT_EQ(w.Editfield1->text(), QStringLiteral("00.00"));
    EXPECT_EQ(w.taxFld->text(), QStringLiteral("0.0"));
    EXPECT_FALSE(w.taxFld->isEnabled());
    EXPECT_FALSE(w.TaxCheckBox->isChecked());
    EXPECT_TRUE(w.EditField4->isReadOnly());
    EXPECT_EQ(w.etTimeText->text(), QStringLiteral("00:00:00"));
    EXPECT_TRUE(w.importbtn->isHidden());
    EXPECT_TRUE(w.StaticText86->isHidden());
    EXPECT_TRUE(w.sessionsFld->isHidden());
    // These strips start hidden, yet most of the table above still fixes their places: hiding a
    // control must not stop it from being laid out.
    for (FormCanvas* c : {w.btmCan1, w.btmCan2, w.btmCan3, w.btmCan21, w.btmCan22})
        EXPECT_TRUE(c->isHidden()) << c->objectName().toStdString();
    EXPECT_EQ(w.statusText->text(), QStringLiteral("Status"));
    EXPECT_FALSE(w.logStatusDateControl->hasDate());
    EXPECT_EQ(w.StaticText68->text(), QStringLiteral("Click to set"));

    // Shown, the content area has the design size and nothing moved.
    showAndSettle(w);
    EXPECT_EQ(formOf(w)->size(), logWindow::designSize());
    // The list is tied to all four sides and grandTotalFld to the right and bottom, so between
    // them they would give away any change of width or height caused by showing the window.
    EXPECT_EQ(formRect(w, w.listbox1), QRect(181, 89, 734, 372));
    EXPECT_EQ(formRect(w, w.grandTotalFld), QRect(823, 573, 78, 20));

    // The lists' columns.
    EXPECT_EQ(w.listbox1->ColumnCount(), 13);
    EXPECT_EQ(w.exBox->ColumnCount(), 7);
    EXPECT_EQ(w.frbox->ColumnCount(), 8);
    EXPECT_EQ(w.paymentBox->ColumnCount(), 8);
    EXPECT_EQ(w.exBox->Heading(3), QStringLiteral("Tax %"));
    EXPECT_EQ(w.frbox->Heading(3), QStringLiteral("Tax%"));
    EXPECT_EQ(w.listbox1->Heading(12), QStringLiteral(" "));
    EXPECT_EQ(w.listbox1->ColumnType(0), platform::ListBox::TypeCheckbox);
    EXPECT_EQ(w.listbox1->ColumnType(7), platform::ListBox::TypeEditable);
    EXPECT_EQ(w.listbox1->DefaultRowHeight(), 24);
    EXPECT_EQ(w.exBox->DefaultRowHeight(), 20);
    EXPECT_TRUE(w.listbox1->MultipleSelection());
    EXPECT_FALSE(w.paymentBox->MultipleSelection());
    // A column of width 0 counts as hidden. Such columns still hold data: column 7 of the payments
    // list, for example, takes a time stamp in seconds when a row is added.
    int shownPayments = 0;
    for (int c = 0; c < 8; ++c)
        shownPayments += w.paymentBox->ColumnWidth(c) > 0;
    EXPECT_EQ(shownPayments, 3);
    // The same count for expenses: of the 7 columns exactly one has no width.
    int shownExpenses = 0;
    for (int c = 0; c < 7; ++c)
        shownExpenses += w.exBox->ColumnWidth(c) > 0;
    EXPECT_EQ(shownExpenses, 6);
}

// A control tied to one side moves with it, and one tied to both opposite sides grows instead.
// With 200 more width and 100 more height, grandTotalFld goes from (823, 573) to (1023, 673) at
// the same size, while listbox1 stays at (181, 89) and grows from 734 by 372 to 934 by 472.
TEST(ProjectWindowForm, AnchorsOnResize)
{
    logWindow w;
    showAndSettle(w);
    ASSERT_EQ(formOf(w)->size(), logWindow::designSize());
    resizeForm(w, QSize(1135, 697)); // 200 wider, 100 higher

    // The letters after a row name the sides the control keeps its distance to: L left, T top, R
    // right, B bottom.
    const Placed table[] = {
        {"Canvas9", {-1, 668, 1137, 31}},        // L R B
        {"grandTotalFld", {1023, 673, 78, 20}},  // R B
        {"StaticText47", {841, 673, 152, 20}},   // R B
        {"StaticText68", {95, 673, 135, 20}},    // L B
        {"PagePanel1", {-2, 0, 1138, 669}},      // L T R B
        {"listbox1", {181, 89, 934, 472}},       // L T R B
        {"CategoryPop", {1027, 63, 88, 22}},     // T R
        {"AutoButton17", {184, 577, 35, 24}},    // L B
        {"Rectangle1", {160, 617, 976, 53}},     // L R B
        {"StaticText10", {1026, 634, 78, 18}},   // R B
        {"Editfield1", {380, 631, 53, 22}},      // L B
        {"Rectangle24", {-3, 60, 164, 559}},     // L T B
        {"sesCan", {19, 89, 104, 20}},           // L T
        {"Rectangle23", {-3, 542, 165, 128}},    // L B
        {"logStatusDateControl", {26, 607, 108, 23}},
        {"Rectangle9", {0, 0, 1138, 60}},        // L T R
        {"Canvas1", {970, 12, 151, 46}},         // T R
        {"etTimeText", {976, 19, 135, 25}},
        {"importbtn", {209, 19, 80, 20}},
        {"StaticText92", {20, 8, 850, 42}},
        {"startBtn", {815, -120, 32, 32}},       // T R, stays above the top
        {"AutoButton3", {26, -90, 31, 31}},
    };
    for (const Placed& p : table) {
        auto* c = w.findChild<QWidget*>(QString::fromLatin1(p.name));
        ASSERT_NE(c, nullptr) << p.name;
        EXPECT_EQ(formRect(w, c), p.rect) << p.name;
    }

    // Other pages follow too, though hidden.
    const Placed hidden[] = {
        {"notesFld", {199, 80, 899, 524}},
        {"spMessFld", {452, 161, 637, 117}},
        {"invNumFld", {306, 163, 111, 22}},
        {"AutoButton16", {924, 11, 34, 29}},
        {"addPayBtn", {189, 588, 56, 21}},
        {"exBox", {182, 59, 934, 506}},
        {"totalExFld", {1028, 634, 76, 20}},
        {"EditField2", {233, 635, 46, 22}},
    };
    // Qt holds back the resize event of a hidden widget until it is shown. A page that placed its
    // controls only on that event would still have the old places here, and would fail this loop.
    for (const Placed& p : hidden) {
        auto* c = w.findChild<QWidget*>(QString::fromLatin1(p.name));
        ASSERT_NE(c, nullptr) << p.name;
        EXPECT_EQ(formRect(w, c), p.rect) << p.name;
    }

    // At the minimum size the list is 97 points less high than at creation.
    resizeForm(w, QSize(935, 500));
    // The form was 697 high just before this, yet the expected values count from the design
    // height: 500 - 597 = -97. Growing and then shrinking must leave no leftover offset.
    EXPECT_EQ(w.listbox1->height(), 372 - 97);
    EXPECT_EQ(formRect(w, w.Canvas9).top(), 568 - 97);
    EXPECT_EQ(formRect(w, w.Rectangle23), QRect(-3, 345, 165, 128));
    // The outline is tied to the top, so a change of height leaves it where it was.
    EXPECT_EQ(formRect(w, w.outline).top(), 86);
}

// One click has to bring four things into agreement: the page panel's value, Globals::logPanelNum,
// the outline in the side bar, and the hidden flags of all six pages.
TEST(ProjectWindowForm, SideBarButtonsSelectTheirPages)
{
    logWindow w;
    // outlineTop is the button's own top less 3. For pymCan that is 180 - 3 = 177, so the outline
    // frames the button.
    struct Row {
        AutoButton* button;
        int page;
        int outlineTop;
    };
    // Sessions comes last on purpose of the check: page 0 is in front at the start, so clicking
    // its button first would prove no change.
    const Row rows[] = {
        {w.pymCan, 5, 177}, {w.invcCan, 3, 207}, {w.noteCan, 4, 239},
        {w.expCan, 1, 116}, {w.fltCan, 2, 147}, {w.sesCan, 0, 86},
    };
    for (const Row& r : rows) {
        // A press and release inside the button is a click.
        const QPointF inside(5, 5);
        // The point is in the button's own coordinates. press() reports whether it took the press;
        // without that the release would not count as a click.
        ASSERT_TRUE(r.button->press(inside)) << r.button->objectName().toStdString();
        r.button->release(inside);
        EXPECT_EQ(w.PagePanel1->value(), r.page) << r.button->objectName().toStdString();
        EXPECT_EQ(Globals::logPanelNum, r.page);
        EXPECT_EQ(formRect(w, w.outline).top(), r.outlineTop);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(w.PagePanel1->page(i)->isHidden(), i != r.page);
    }
    // The rows run top to bottom Sessions, Expenses, Flat Rate, Payments, Invoice, Notes.
    const int expected[] = {0, 1, 2, 5, 3, 4};
    // Row and page numbers agree only for the first three rows. Row 3 is Payments on page 5, row 4
    // Invoice on page 3 and row 5 Notes on page 4, so a row must go through this function before
    // it is used as a page.
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(projectform::pageOfSideBarRow(row), expected[row]);
    // There are six rows, 0 to 5. A number past the end throws rather than falling back to some
    // page.
    EXPECT_THROW(projectform::pageOfSideBarRow(6), platform::OutOfBoundsException);
}

// All columns but number 7 have fixed widths, and column 7 takes what is left after 15 points are
// kept free. At 734 with details the others add up to 609, so it gets 734 - 15 - 609 = 110.
TEST(ProjectWindowForm, SessionColumnWidths)
{
    // The string used at creation has 100 in column 7. The window must replace it by the computed
    // width before the constructor returns, which the loop further down checks.
    EXPECT_EQ(projectform::creationColumnWidths(), QStringLiteral("110,84,84,45,72,72,72,100,0,0,0,0,70"));
    struct Case {
        int width;
        bool details;
        const char* widths;
    };
    // Without details, columns 1, 2 and 3 go to 0 and their 84 + 84 + 45 = 213 points pass to
    // column 7: 110 + 213 = 323. Widening the list by 200 adds 200 to that column alone.
    const Case cases[] = {
        {734, true, "110,84,84,45,72,72,72,110,0,0,0,0,70"},
        {734, false, "110,0,0,0,72,72,72,323,0,0,0,0,70"},
        {934, true, "110,84,84,45,72,72,72,310,0,0,0,0,70"},
        {934, false, "110,0,0,0,72,72,72,523,0,0,0,0,70"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(projectform::sessionColumnWidths(c.width, c.details), QString::fromLatin1(c.widths))
            << c.width << " " << c.details;

    for (bool details : {true, false}) {
        // Set before the window is built, because the widths are already compared right after
        // construction.
        PrefsModule::gDetails = details;
        logWindow w;
        EXPECT_EQ(w.listbox1->ColumnWidths(), projectform::sessionColumnWidths(734, details));
        showAndSettle(w);
        // Only the width changes here: 200 more for the form means 200 more for the list, from 734
        // to 934.
        resizeForm(w, QSize(1135, 597));
        EXPECT_EQ(w.listbox1->ColumnWidths(), projectform::sessionColumnWidths(934, details));
        EXPECT_EQ(w.listbox1->ColumnWidth(7), details ? 310 : 523);
        EXPECT_EQ(w.listbox1->ColumnWidth(1) > 0, details);
        // Column 10 holds the session notes as stored text. It must stay at width 0 with either
        // setting and at any list width.
        EXPECT_EQ(w.listbox1->ColumnWidth(10), 0);
    }
}

// Column 10 of the selected row is the store and the pane is only a view of it. Each line end is
// kept in the cell as the mark *#^, which keeps a note of several lines in one cell.
TEST(ProjectWindowForm, NotesPaneFollowsTheSelectionAndRoundTripsLineEnds)
{
    logWindow w;
    w.listbox1->AddRow(QStringList{QStringLiteral("2026-01-02")});
    w.listbox1->Cell(0, 10, QStringLiteral("first line*#^second line"));
    w.listbox1->AddRow(QStringList{QStringLiteral("2026-01-03")});

    w.AutoButton17_Action(); // show the pane
    EXPECT_FALSE(w.sessionsFld->isHidden());
    // The open pane takes 96 points from the list's height. Closing it at the end of the test has
    // to give back exactly those.
    EXPECT_EQ(w.listbox1->height(), 372 - 96);
    // StaticText1 sits inside other widgets, so its parent's place is added to reach form
    // coordinates. The result must still be 533: opening the pane shortens the list and leaves the
    // bottom bar alone.
    EXPECT_EQ(w.StaticText1->y() + w.StaticText1->parentWidget()->mapTo(w.centralWidget(), QPoint()).y(), 533);

    // Selecting a row loads its notes into the pane, and that changes the pane's text. The change
    // must not alter the cell, which the check after the next few shows by comparing the stored
    // text with its first form.
    w.listbox1->ListIndex(0);
    EXPECT_EQ(w.sessionsFld->toPlainText(), QStringLiteral("first line\nsecond line"));
    EXPECT_FALSE(w.sessionsFld->isReadOnly());
    EXPECT_EQ(w.sessionsFld->palette().color(QPalette::Text), QColor(Qt::black));
    EXPECT_EQ(w.listbox1->Cell(0, 10), QStringLiteral("first line*#^second line")); // showing writes nothing new

    // Text changes write through to the cell at once, without leaving the field. An empty line
    // yields two marks in a row, so "b", empty, "c" becomes b*#^*#^c and reads back with no line
    // lost.
    w.sessionsFld->setPlainText(QStringLiteral("a\nb\n\nc"));
    EXPECT_EQ(w.listbox1->Cell(0, 10), QStringLiteral("a*#^b*#^*#^c"));
    EXPECT_EQ(projectform::notesFromCell(w.listbox1->Cell(0, 10)), QStringLiteral("a\nb\n\nc"));

    w.listbox1->ListIndex(1);
    EXPECT_EQ(w.sessionsFld->toPlainText(), QString());
    // Index -1 means no selection. The pane then shows a grey message and is read-only, so nothing
    // can be typed that would have no row to go to.
    w.listbox1->ListIndex(-1);
    EXPECT_EQ(w.sessionsFld->toPlainText(), QStringLiteral("Session Notes: no session selected"));
    EXPECT_TRUE(w.sessionsFld->isReadOnly());
    EXPECT_EQ(w.sessionsFld->palette().color(QPalette::Text), QColor(128, 128, 128));
    // Neither the emptied pane nor the message may end up in a row. Row 0 keeps its notes and row
    // 1 stays empty after both changes of selection.
    EXPECT_EQ(w.listbox1->Cell(0, 10), QStringLiteral("a*#^b*#^*#^c"));
    EXPECT_EQ(w.listbox1->Cell(1, 10), QString());

    w.AutoButton17_Action(); // hide it again
    EXPECT_TRUE(w.sessionsFld->isHidden());
    EXPECT_EQ(w.listbox1->height(), 372);
}

// The hidden flags of two controls are the state itself: AutoButton3 hidden means saving is not
// allowed, and startBtn hidden means a session is running. Code that reads them has to ask
// isHidden(), since isVisible() also depends on every parent.
TEST(ProjectWindowForm, StateFlagsReadTrueWhileTheWindowIsHidden)
{
    logWindow w;
    ASSERT_FALSE(w.isVisible());
    // Qt calls every child of a hidden window invisible; the flags must not.
    EXPECT_FALSE(w.AutoButton3->isVisible());
    // A new window may save and has no running session, although neither control is visible at
    // this moment.
    EXPECT_TRUE(w.maySave());
    EXPECT_FALSE(w.sessionRunning());
    w.AutoButton3->hide();
    EXPECT_FALSE(w.maySave());
    w.startBtn->hide();
    EXPECT_TRUE(w.sessionRunning());
    // Showing the window must not bring AutoButton3 back: a control hidden explicitly stays hidden
    // when its parent appears, so the answer is the same before and after.
    showAndSettle(w);
    EXPECT_FALSE(w.maySave());
    w.AutoButton3->show();
    EXPECT_TRUE(w.maySave());
}

// The word decides the box, by an exact match that ignores case. "BILLED" ticks it, while
// "notbilled" and "billed yes" contain the word and do not.
TEST(ProjectWindowForm, CheckMarksComeFromTheBilledWordOnly)
{
    logWindow w;
    const QStringList words{QStringLiteral("billed"), QStringLiteral("BILLED"), QStringLiteral("notbilled"),
                            QString(), QStringLiteral("billed yes"), QStringLiteral("true")};
    const bool expected[] = {true, true, false, false, false, false};
    // Row i of every list carries words[i], so a single index serves all comparisons below. The
    // sessions list keeps the word in column 9, the other three in column 6.
    for (const QString& word : words) {
        w.listbox1->AddRow(QStringList{QStringLiteral("2026-01-02")});
        w.listbox1->Cell(w.listbox1->LastIndex(), 9, word);
        for (platform::ListBox* l : {w.exBox, w.frbox, w.paymentBox}) {
            l->AddRow(QStringList{QStringLiteral("2026-01-02")});
            l->Cell(l->LastIndex(), 6, word);
        }
    }
    // A row ticked by hand before the set-up step is the user's mark: its
    // word goes with the box at once, and the step leaves it ticked.
    w.exBox->CellCheck(2, 0, true);
    // Ticking by hand turned "notbilled" into "billed" straight away. If the word had lagged
    // behind, the set-up step would read the old one and clear the user's mark.
    EXPECT_EQ(w.exBox->Cell(2, 6), QStringLiteral("billed"));

    EXPECT_FALSE(w.isVisible());
    // SetChecksTimer, a single shot of 100 ms, sets the boxes and then shows the window.
    // Visibility is therefore the sign that all boxes have been dealt with.
    waitUntil([&] { return w.isVisible(); });
    ASSERT_TRUE(w.isVisible()); // the check timer showed it, after setting the boxes
    for (int i = 0; i < words.size(); ++i) {
        EXPECT_EQ(w.listbox1->CellCheck(i, 0), expected[i]) << i;
        // Row 2 is the one ticked by hand in this list only, so it is ticked here and clear in the
        // others.
        EXPECT_EQ(w.exBox->CellCheck(i, 0), expected[i] || i == 2) << i;
        EXPECT_EQ(w.frbox->CellCheck(i, 0), expected[i]) << i;
        EXPECT_EQ(w.paymentBox->CellCheck(i, 0), expected[i]) << i;
    }
    // Every list's word follows its box.
    EXPECT_EQ(w.frbox->Cell(1, 6), QStringLiteral("billed"));
    // An unticked box leaves the word as it was. A ticked one settles its spelling, so the
    // "BILLED" of row 1 reads "billed" in the lists.
    EXPECT_EQ(w.paymentBox->Cell(2, 6), QStringLiteral("notbilled"));
    EXPECT_EQ(w.listbox1->Cell(1, 9), QStringLiteral("billed"));
}

// The marks have to be set in one go without returning to the event loop. Otherwise another timer
// could run halfway, read a half-ticked list and take the missing marks for real.
TEST(ProjectWindowForm, CheckMarksAreAllSetBeforeAnythingElseRuns)
{
    logWindow w;
    for (int i = 0; i < 200; ++i) {
        w.listbox1->AddRow(QStringList{QStringLiteral("2026-01-02")});
        w.listbox1->Cell(i, 9, QStringLiteral("billed"));
    }
    // Anything that runs from the event loop while the marks are being set
    // sees either none or all of them.
    int partial = 0;
    // A timer with interval 0 fires on each pass of the event loop, which gives it the best chance
    // to catch an unfinished state. Finding, say, 57 of 200 rows ticked would add one to partial.
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        int ticked = 0;
        for (int i = 0; i < 200; ++i)
            ticked += w.listbox1->CellCheck(i, 0);
        if (ticked != 0 && ticked != 200)
            ++partial;
    });
    probe.start(0);
    waitUntil([&] { return w.isVisible(); });
    probe.stop();
    EXPECT_EQ(partial, 0);
    // Zero partial sightings would also result if no box had ever been ticked, so the last row is
    // checked to prove that the marks were set.
    EXPECT_TRUE(w.listbox1->CellCheck(199, 0));
}

// While a session runs, RunningIndex must point to the same row through moves, insertions,
// removals and sorts. Other code uses it to address the list, so a stale index would hit a
// different session.
TEST(ProjectWindowForm, RunningIndexFollowsTheRunningRow)
{
    logWindow w;
    for (const char* amount : {"30.00", "10.00", "20.00"}) {
        w.listbox1->AddRow(QStringList{QStringLiteral("2026-01-02")});
        w.listbox1->Cell(w.listbox1->LastIndex(), 6, QString::fromLatin1(amount));
    }
    w.startBtn->hide(); // a session runs
    w.RunningIndex = 2;
    // The text marks the row itself. Reading it back through RunningIndex proves that the index
    // found the same row, which the number alone could not show.
    w.listbox1->Cell(2, 7, QStringLiteral("running"));

    auto runningText = [&] { return w.listbox1->Cell(int(w.RunningIndex), 7); };
    auto* model = static_cast<platform::ListBoxModel*>(w.listbox1->model());
    model->moveRows(2, 1, 0); // dragged to the top
    EXPECT_EQ(w.RunningIndex, 0);
    EXPECT_EQ(runningText(), QStringLiteral("running"));
    // With the running row at the top, inserting above it pushes it from 0 to 1. Removing row 3,
    // which lies below it, then leaves the index at 1.
    w.listbox1->InsertRow(0, QStringLiteral("2026-01-01"));
    EXPECT_EQ(w.RunningIndex, 1);
    w.listbox1->RemoveRow(3);
    EXPECT_EQ(w.RunningIndex, 1);
    // The target 3 is the position after the last of three rows. The row above the running one
    // goes to the end, so the index drops from 1 to 0.
    model->moveRows(0, 1, 3);
    EXPECT_EQ(w.RunningIndex, 0);
    EXPECT_EQ(runningText(), QStringLiteral("running"));

    // Sorting by a heading is refused while the session runs.
    w.listbox1->PressHeader(6);
    EXPECT_EQ(w.RunningIndex, 0);
    EXPECT_EQ(runningText(), QStringLiteral("running"));
    // A sort by code still keeps the index on the row.
    w.listbox1->SortedColumn(6);
    // Amounts here are 20.00 for the running row, 30.00, and an empty cell for the inserted row.
    // The test does not fix the new index, only that it still leads to the marked row.
    w.listbox1->ColumnSortDirection(6, platform::ListBox::SortAscending);
    w.listbox1->Sort();
    EXPECT_EQ(runningText(), QStringLiteral("running"));

    w.listbox1->RemoveRow(int(w.RunningIndex));
    // Once the running row is gone no row is left to follow, and -1 says so. Any code that uses
    // the index must allow for this value.
    EXPECT_EQ(w.RunningIndex, -1);

    // With no session running the index is the caller's business.
    w.startBtn->show();
    // startBtn is shown again, so no session runs. The index is set to 0 and must stay 0 although
    // a row is inserted above it.
    w.RunningIndex = 0;
    w.listbox1->InsertRow(0, QStringLiteral("2026-01-01"));
    EXPECT_EQ(w.RunningIndex, 0);
}

// Sorting the cells as plain text would give the wrong order in every case chosen here: "100.00"
// before "9.00", "10:05" before "9:30", and "1:00 PM" before "11:30 AM".
TEST(ProjectWindowForm, ListsSortNumbersByValue)
{
    logWindow w;
    struct Row {
        const char* start;
        const char* time;
        const char* amount;
    };
    const Row rows[] = {{"1:00 PM", "10:05", "100.00"}, {"9:00 AM", "9:30", "9.00"},
                        {"11:30 AM", "0:45", "25.50"}};
    // The cells fill columns 0 to 6, which puts the start time in column 1, the duration in column
    // 4 and the amount in column 6.
    for (const Row& r : rows) {
        w.listbox1->AddRow(QStringList{QStringLiteral("2026-01-02"), QString::fromLatin1(r.start), QString(),
                                       QString(), QString::fromLatin1(r.time), QString(),
                                       QString::fromLatin1(r.amount)});
    }
    auto column = [&](int c) {
        QStringList out;
        for (int i = 0; i < w.listbox1->ListCount(); ++i)
            out << w.listbox1->Cell(i, c);
        return out;
    };
    // The first press on a heading sorts upwards. Each further press here is on another heading,
    // so each of them starts upwards again.
    w.listbox1->PressHeader(6);
    EXPECT_EQ(column(6), (QStringList{"9.00", "25.50", "100.00"}));
    w.listbox1->PressHeader(4);
    EXPECT_EQ(column(4), (QStringList{"0:45", "9:30", "10:05"}));
    w.listbox1->PressHeader(1);
    EXPECT_EQ(column(1), (QStringList{"9:00 AM", "11:30 AM", "1:00 PM"}));

    for (const char* a : {"100.00", "9.00", "25.50"})
        w.exBox->AddRow(QStringList{QStringLiteral("2026-01-02"), QStringLiteral("x"), QString::fromLatin1(a)});
    w.exBox->PressHeader(2);
    QStringList ex;
    for (int i = 0; i < 3; ++i)
        ex << w.exBox->Cell(i, 2);
    EXPECT_EQ(ex, (QStringList{"9.00", "25.50", "100.00"}));

    // Flat-rate rows sort by date through their date key; a date that
    // does not read keeps its key.
    const char* dates[] = {"2026-03-01", "2025-12-31", "not a date"};
    // The keys prove that sorting refreshes column 7. With the old keys both real dates (0) would
    // come before the unreadable one (1); with fresh keys the real dates get larger values, and
    // the row that keeps its 1 comes first.
    const char* keys[] = {"0", "0", "1"};
    for (int i = 0; i < 3; ++i) {
        w.frbox->AddRow(QString::fromLatin1(dates[i]));
        w.frbox->Cell(i, 7, QString::fromLatin1(keys[i]));
    }
    w.frbox->PressHeader(0);
    QStringList fr;
    for (int i = 0; i < 3; ++i)
        fr << w.frbox->Cell(i, 0);
    EXPECT_EQ(fr, (QStringList{"not a date", "2025-12-31", "2026-03-01"}));
    // A second press on the same heading turns the order round.
    w.frbox->PressHeader(0);
    fr.clear();
    for (int i = 0; i < 3; ++i)
        fr << w.frbox->Cell(i, 0);
    EXPECT_EQ(fr, (QStringList{"2026-03-01", "2025-12-31", "not a date"}));
}

TEST(ProjectWindowForm, InvoiceOptionFieldsAndCheckMarks)
{
    // The three texts are set before construction because the window copies them into its labels
    // and fields while it is built. The two captions get a colon added.
    PrefsModule::gDiscountText = QStringLiteral("Rebate");
    PrefsModule::gBalanceOwingText = QStringLiteral("Balance Owing");
    PrefsModule::gCurrencyChar = QStringLiteral("\u20AC");
    logWindow w;
    EXPECT_EQ(w.StaticText76->text(), QStringLiteral("Rebate:"));
    EXPECT_EQ(w.StaticText48->text(), QStringLiteral("Balance Owing:"));
    EXPECT_EQ(w.currencyFld->text(), QStringLiteral("\u20AC"));
    EXPECT_EQ(w.myCurrency, QStringLiteral("\u20AC"));
    EXPECT_EQ(w.StaticText5->text(), QStringLiteral("\u20AC"));
    EXPECT_EQ(w.StaticText83->text(), QStringLiteral("\u20AC"));

    // These fields pass each change on to their my... members at once, and leading zeros and line
    // ends are kept as text.
    w.invNumFld->setText(QStringLiteral("00042"));
    w.idNumFld->setText(QStringLiteral("PO-7"));
    w.spMessFld->setPlainText(QStringLiteral("Thanks\nagain"));
    EXPECT_EQ(w.myInvNumber, QStringLiteral("00042"));
    EXPECT_EQ(w.myOrderNumber, QStringLiteral("PO-7"));
    EXPECT_EQ(w.myMessage, QStringLiteral("Thanks\nagain"));

    // Check marks: balance "0.00" and no discount leave the Invoice mark empty.
    w.balanceFld->setText(QStringLiteral("0.00"));
    EXPECT_EQ(w.iCh2->text(), QString());
    // Either amount is enough for the mark. The balance is still "0.00", which counts as nothing,
    // so the mark that appears now comes from the discount alone.
    w.discountFld->setText(QStringLiteral("2"));
    EXPECT_EQ(w.iCh2->text(), QString(QChar(0x221A)));
    EXPECT_EQ(w.nCh2->text(), QString());
    // A single space already counts as a note. The text is compared without trimming, and Globals
    // receives it unchanged together with the changed flag.
    w.notesFld->setPlainText(QStringLiteral(" "));
    EXPECT_EQ(w.nCh2->text(), QString(QChar(0x221A)));
    EXPECT_EQ(Globals::gNoteText, QStringLiteral(" "));
    EXPECT_TRUE(Globals::gNoteChanged);

    // A decimal comma is refused once per comma and turned into a point.
    fakeServices().messages.clear();
    w.discountFld->setText(QStringLiteral("1,5"));
    // The corrected text is put back into the field, which is a text change of its own. It holds
    // no comma any more, so it must not bring a second message.
    EXPECT_EQ(fakeServices().messages.size(), 1);
    EXPECT_TRUE(fakeServices().messages.value(0).startsWith(
        QStringLiteral("Due to calculation issues please use a decimal instead of a comma.")));
    EXPECT_EQ(w.discountFld->text(), QStringLiteral("1.5"));
    EXPECT_EQ(w.myDiscount, QStringLiteral("1.5"));
    // Replacing the text must leave the cursor behind the last character, so that the user can go
    // on typing.
    EXPECT_EQ(w.discountFld->cursorPosition(), 3);
    w.balanceFld->setText(QStringLiteral("1,2,3"));
    // The messages were not cleared in between: one from "1,5" and two from the two commas of
    // "1,2,3" make 3.
    EXPECT_EQ(fakeServices().messages.size(), 3);
    EXPECT_EQ(w.myBalance, QStringLiteral("1.2.3"));

    // The rate field takes a decimal comma as typed.
    w.Editfield1->setText(QStringLiteral("45,50"));
    EXPECT_EQ(w.Editfield1->text(), QStringLiteral("45,50"));
    EXPECT_TRUE(w.ratechanged);

    // The tax box enables the tax field and keeps its text.
    w.taxFld->setText(QStringLiteral("7.5"));
    w.TaxCheckBox->setChecked(true);
    EXPECT_TRUE(w.taxFld->isEnabled());
    w.TaxCheckBox->setChecked(false);
    EXPECT_FALSE(w.taxFld->isEnabled());
    EXPECT_EQ(w.taxFld->text(), QStringLiteral("7.5"));
}

// Adding a row through the buttons has to fill the date, open a cell for typing and set the side
// bar mark. The date stamp goes into the notes at the cursor.
TEST(ProjectWindowForm, AddButtonsAndDateStamp)
{
    logWindow w;
    const QString today = platform::sqlDate(platform::today());
    w.addPayBtn_Action();
    ASSERT_EQ(w.paymentBox->ListCount(), 1);
    EXPECT_EQ(w.paymentBox->Cell(0, 0), today);
    EXPECT_EQ(w.paymentBox->Cell(0, 1), QString());
    // The expected stamp is worked out after the row was added, so platform::now() must return the
    // same second for both calls.
    EXPECT_EQ(w.paymentBox->Cell(0, 7), QString::number(platform::totalSeconds(platform::now())));
    // The date is already filled in, so editing opens in the next column.
    EXPECT_EQ(w.paymentBox->EditColumn(), 1);
    EXPECT_EQ(w.pCh2->text(), QString(QChar(0x221A)));
    w.addFrBtn_Action();
    EXPECT_EQ(w.frbox->ListCount(), 1);
    EXPECT_EQ(w.fCh2->text(), QString(QChar(0x221A)));

    w.notesFld->setPlainText(QStringLiteral("Hello world"));
    QTextCursor c = w.notesFld->textCursor();
    c.setPosition(6);
    // Positions 6 to 11 cover "world". KeepAnchor makes this a selection, and the stamp has to
    // replace it instead of being added next to it.
    c.setPosition(11, QTextCursor::KeepAnchor);
    // textCursor() returns a copy, so the selection takes effect only when the cursor is set back
    // on the field.
    w.notesFld->setTextCursor(c);
    w.AutoButton16_Action();
    EXPECT_EQ(w.notesFld->toPlainText(), QStringLiteral("Hello ") + today);
    c = w.notesFld->textCursor();
    // Moving without KeepAnchor drops any selection, so this second stamp is a pure insertion
    // before the first character.
    c.setPosition(0);
    w.notesFld->setTextCursor(c);
    w.AutoButton16_Action();
    EXPECT_EQ(w.notesFld->toPlainText(), today + QStringLiteral("Hello ") + today);
}

// The header bar lies over every page's own band: it must show the front
// page's heading, and the notes' date-stamp button must be the control the
// user reaches there.
TEST(ProjectWindowForm, HeaderShowsTheFrontPageAndTheDateStamp)
{
    logWindow w;
    w.setProjectName(QStringLiteral("Acme - Site"));
    showAndSettle(w);
    // Indexed by page number, not by side bar row: Invoice is 3, Notes 4 and Payments 5.
    const QString expected[] = {"Sessions: Acme - Site", "Expenses: Acme - Site", "Flat Rates: Acme - Site",
                                "Invoice: Acme - Site", "Notes: Acme - Site", "Payments: Acme - Site"};
    QWidget* form = formOf(w);
    for (int page = 0; page < 6; ++page) {
        w.PagePanel1->setValue(page);
        QApplication::processEvents();
        EXPECT_EQ(w.StaticText92->text(), expected[page]) << page;
        EXPECT_EQ(w.pageHeading(page), expected[page]);
        const bool notes = page == 4;
        // isVisible() is the right question here because the window has been shown, and it covers
        // the button's parents too. The button and its caption may appear on the notes page only.
        EXPECT_EQ(w.AutoButton16->isVisible(), notes) << page;
        EXPECT_EQ(w.StaticText109->isVisible(), notes) << page;
        if (notes) {
            // Nothing lies in front of the button or its caption.
            const QPoint button = w.AutoButton16->mapTo(form, w.AutoButton16->rect().center());
            // childAt() returns the topmost visible widget at the point, the one a mouse click
            // would reach. It may be a widget inside the button, hence the second half of the
            // check.
            QWidget* hit = form->childAt(button);
            EXPECT_TRUE(hit == w.AutoButton16 || w.AutoButton16->isAncestorOf(hit));
            const QPoint caption = w.StaticText109->mapTo(form, w.StaticText109->rect().center());
            EXPECT_EQ(form->childAt(caption), w.StaticText109);
        }
    }
    // A rename while another page is in front retitles that page's heading.
    w.PagePanel1->setValue(1);
    // setProjectName is called with page 1 in front and has to renew that heading at once. Going
    // back to page 0 must show the new name as well, so no heading may keep an old copy.
    w.setProjectName(QStringLiteral("Zeta - Logo"));
    EXPECT_EQ(w.StaticText92->text(), QStringLiteral("Expenses: Zeta - Logo"));
    w.PagePanel1->setValue(0);
    EXPECT_EQ(w.StaticText92->text(), QStringLiteral("Sessions: Zeta - Logo"));
}

// The auto-save settings are read during construction: 5 minutes become a period of 5 * 60 * 1000
// = 300000 ms.
TEST(ProjectWindowForm, TimersAndOpening)
{
    Globals::gAutoSave = true;
    Globals::gAutoSaveInterval = 5;
    logWindow w;
    // The window enters itself in Globals::logWins when it is built. The count of 1 requires that
    // windows of earlier tests have left the list, and myArrayIndex is the window's place in it.
    ASSERT_EQ(Globals::logWins.size(), 1);
    EXPECT_EQ(Globals::logWins.value(0).data(), &w);
    EXPECT_EQ(w.myArrayIndex, 0);

    struct T {
        platform::Timer* timer;
        int period;
        platform::Timer::Mode mode;
    };
    // Only three timers are armed by the constructor: the check marks and the recent list once,
    // auto-save repeatedly. No events are processed before the comparison, so the single shots
    // have not fired yet.
    const T timers[] = {
        {w.SetChecksTimer, 100, platform::Timer::Single}, {w.AutoSaveTimer, 300000, platform::Timer::Multiple},
        {w.eTimer, 1000, platform::Timer::Off},            {w.AddtoRecentTimer, 100, platform::Timer::Single},
        {w.IdleTimer, 1000, platform::Timer::Off},         {w.statusDateTimer, 100, platform::Timer::Off},
        {w.openInvoiceTimer, 1000, platform::Timer::Off},  {w.openPaidInvTimer, 1000, platform::Timer::Off},
        {w.CategoryTimer, 100, platform::Timer::Off},      {w.endSessionTimer, 100, platform::Timer::Off},
        {w.pauseTimer, 1000, platform::Timer::Off},
    };
    for (const T& t : timers) {
        EXPECT_EQ(t.timer->period(), t.period) << t.timer->objectName().toStdString();
        EXPECT_EQ(t.timer->mode(), t.mode) << t.timer->objectName().toStdString();
    }

    // Auto-save saves only while the clock runs.
    EXPECT_FALSE(w.autoSaveDue());
    // eTimer in a running mode stands for the running clock. autoSaveDue() needs both this and
    // gAutoSave, which is why switching off the setting alone makes it false again.
    w.eTimer->setMode(platform::Timer::Multiple);
    EXPECT_TRUE(w.autoSaveDue());
    Globals::gAutoSave = false;
    EXPECT_FALSE(w.autoSaveDue());

    // The elapsed clock.
    fakeServices().clock = QDateTime(QDate(2026, 12, 13), QTime(9, 30, 0));
    // etClockMs is the starting point in uptime, and eTimer_Action shows the distance from it.
    // From 9:30:00 to 11:02:05 that is 1 hour, 32 minutes and 5 seconds.
    w.etClockMs = fakeServices().uptimeMs();
    fakeServices().clock = QDateTime(QDate(2026, 12, 13), QTime(11, 2, 5));
    w.eTimer_Action();
    EXPECT_EQ(w.etTimeText->text(), QStringLiteral("01:32:05"));
    w.eTimer->setMode(platform::Timer::Off);

    // Each call stands for one tick of the pause timer and adds one to pauseCount.
    w.pauseTimer_Action();
    w.pauseTimer_Action();
    EXPECT_EQ(w.pauseCount, 2);
    // Releasing the stop button only arms endSessionTimer for a single shot; the work of that
    // timer follows later from the event loop.
    w.stopBtn_MouseUp();
    EXPECT_EQ(w.endSessionTimer->mode(), platform::Timer::Single);
}

// The action turns the stored string into a date for the control and rewrites a readable date as
// year-month-day. An empty string shows today but stays empty, so opening a project does not
// record a date nobody chose.
TEST(ProjectWindowForm, StatusDateTimerTakesTheStoredDate)
{
    logWindow w;
    struct Case {
        const char* stored;
        QDate shown;
        const char* storedAfter;
    };
    const QDate today = platform::today();
    const Case cases[] = {
        {"", today, ""},
        {"2024-03-05", QDate(2024, 3, 5), "2024-03-05"},
        {"Mar 5, 2024", QDate(2024, 3, 5), "2024-03-05"},
    };
    // The cases share one window, so each starts from the date left by the one before. In the
    // third the control already shows 5 March 2024, and setting an equal date raises no
    // ValueChanged, yet the string must still be rewritten.
    for (const Case& c : cases) {
        w.logStatusDateString = QString::fromLatin1(c.stored);
        w.statusDateTimer_Action();
        EXPECT_EQ(w.logStatusDateControl->dateValue(), c.shown) << c.stored;
        EXPECT_EQ(w.logStatusDateString, QString::fromLatin1(c.storedAfter)) << c.stored;
    }
}

// The interval is given in minutes as text and counted in polls: 5 minutes are 300 polls without
// movement. The beep stands for the question to the user.
TEST(ProjectWindowForm, IdlePollAsksAfterTheWholeInterval)
{
    PrefsModule::gIdlePauseOn = true;
    PrefsModule::gIdlePauseInterval = QStringLiteral("5");
    logWindow w;
    w.startBtn->hide();
    fakeServices().mouse = QPoint(10, 10);
    // The timer is switched on so that its being Off after the question means something. The polls
    // themselves are made by calling the action directly.
    w.IdleTimer->setMode(platform::Timer::Multiple);
    // The poll runs once a second.
    const auto poll = [&w] {
        fakeServices().clock = fakeServices().clock.addSecs(1);
        w.IdleTimer_Action();
    };
    poll(); // notes the position
    // The first poll only notes where the mouse is and counts nothing, so 299 more bring
    // idleSeconds to 299, one short of the limit.
    for (int i = 0; i < 299; ++i)
        poll();
    EXPECT_EQ(w.idleSeconds, 299);
    EXPECT_EQ(fakeServices().beeps, 0);
    poll();
    // The 300th counted poll asks once, clears the count and stops the timer, which keeps the
    // question from being repeated while it is unanswered.
    EXPECT_EQ(fakeServices().beeps, 1);
    EXPECT_EQ(w.idleSeconds, 0);
    EXPECT_EQ(w.IdleTimer->mode(), platform::Timer::Off);

    // A movement starts the count again.
    poll();
    fakeServices().mouse = QPoint(11, 10);
    poll();
    EXPECT_EQ(w.idleSeconds, 0);
}

// ValueChanged reports a real change of the value, also when code makes it. Handlers that store
// the date must expect calls they did not get from the user.
TEST(DateControl, ReportsValuesSetByCodeAndShowsNoDate)
{
    platform::DateControl d;
    int changes = 0;
    d.ValueChanged = [&] { ++changes; };
    EXPECT_FALSE(d.hasDate());
    EXPECT_EQ(d.text(), platform::DateControl::noDateText());
    d.setDateValue(QDate(2026, 3, 1));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(d.dateValue(), QDate(2026, 3, 1));
    // Setting the same date again is no change and stays silent, so the count remains 1.
    d.setDateValue(QDate(2026, 3, 1));
    EXPECT_EQ(changes, 1);
    // An invalid QDate clears the control, and that counts as a change like any other.
    d.setDateValue(QDate());
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(d.hasDate());
    // Only the year is looked for, because the rest of a formatted date may depend on the locale.
    d.DateFormat(3);
    d.setDateValue(QDate(2026, 3, 1));
    EXPECT_TRUE(d.text().contains(QStringLiteral("2026"))) << d.text().toStdString();
}

// Makes pictures for viewing and checks nothing. It is skipped unless HV_FORM_SHOTS names a
// folder, so a normal run writes no files.
TEST(ProjectWindowForm, Screenshot)
{
    const QByteArray folder = qgetenv("HV_FORM_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "set HV_FORM_SHOTS to a folder to save pictures of the pages";
    logWindow w;
    w.listbox1->AddRow(QStringList{"2026-01-02", "9:00 AM", "10:30 AM", "0", "1:30", "50.00", "75.00",
                                   "Design review", "90", "billed"});
    // This row has an eleventh cell, the notes in column 10. It is the row selected at the end, so
    // that the picture of the pane has text in it.
    w.listbox1->AddRow(QStringList{"2026-01-03", "1:00 PM", "2:15 PM", "5", "1:10", "50.00", "58.33",
                                   "Client call", "70", "notbilled", "notes"});
    w.exBox->AddRow(QStringList{"2026-01-04", "Train ticket", "42.00", "0", "0.00", "42.00", "notbilled"});
    showAndSettle(w);
    // The condition is never true, so this simply runs the event loop for 300 ms. The 100 ms
    // timers armed at construction fire in that time and the pictures show the finished check
    // marks.
    waitUntil([&] { return false; }, 300);
    for (int page = 0; page < 6; ++page) {
        w.PagePanel1->setValue(page);
        QApplication::processEvents();
        w.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/page%1.png").arg(page));
    }
    w.PagePanel1->setValue(0);
    w.AutoButton17_Action();
    w.listbox1->ListIndex(1);
    QApplication::processEvents();
    w.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/notes-pane.png"));
}
