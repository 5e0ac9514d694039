// Money that a project window fills in on its own: the default mileage rate
// at opening and the regular expenses added from their window. The window,
// the file and the printed invoice agree from the first drawing and at
// every opening after.

#include "ExchangeTestData.h"
#include "FakeServices.h"
#include "PrintedPdf.h"
#include "ReportTestSupport.h"

#include "exchange/ProjectImport.h"
#include "invoice/InvoiceModule.h"
#include "settings/PrefsFile.h"
#include "sidewindows/RegularItemsWindow.h"
#include "sidewindows/SideFiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLineEdit>

using namespace exchangetest;
namespace itemCol = sessionMath::itemCol;
namespace sessionCol = sessionMath::sessionCol;

namespace {

class WindowMoney : public Fixture {
protected:
    logWindow* openProject(const QString& name)
    {
        logWindow* w = app->displayProject(pathOf(name));
        EXPECT_NE(w, nullptr);
        w->show(); // a window closes with a save only when shown
        QCoreApplication::processEvents();
        return w;
    }
    // Types the texts into a figure field one after the other, as the user
    // does, and leaves it.
    static void typeFigure(QLineEdit* field, const QStringList& texts)
    {
        QFocusEvent in(QEvent::FocusIn);
        QApplication::sendEvent(field, &in);
        for (const QString& text : texts)
            field->setText(text);
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(field, &out);
    }
    // The window's grand total and travel amount are the file's and the
    // printed invoice's.
    void expectAgree(logWindow* w, const QString& name, const std::string& what)
    {
        const ProjectData saved = readProject(pathOf(name));
        EXPECT_EQ(saved.travelAmount, w->EditField4->text()) << what;
        EXPECT_EQ(saved.travelRate, w->EditField3->text()) << what;
        EXPECT_EQ(platform::amountValue(saved.storedTotals.grandTotal), platform::amountValue(w->grandTotalFld->text()))
            << what;
        EXPECT_EQ(platform::amountValue(saved.storedTotals.expenses), platform::amountValue(w->totalExFld->text()))
            << what;
        const QString pdf = testsupport::makeTempFolder(QStringLiteral("print")) + QStringLiteral("/invoice.pdf");
        fakeServices().printFiles.enqueue(pdf);
        ASSERT_EQ(invoiceModule::printInvoice(w), invoiceModule::PrintResult::Printed) << what;
        const QString printed = testsupport::pdfText(pdf).simplified();
        EXPECT_TRUE(printed.contains(QStringLiteral("= $") + w->grandTotalFld->text()))
            << what << "\n" << printed.toStdString();
    }
};

} // namespace

// The default mileage rate fills an empty rate only where it adds no charge
// the file does not state: a project with a distance keeps the empty rate
// its file holds (a user who emptied it finds it empty again), one without
// a distance takes the default before anything is totalled or saved.
TEST_F(WindowMoney, TheDefaultMileageRateAddsNoChargeTheFileDoesNotState)
{
    PrefsModule::gMilageRate = 0.58;
    const struct {
        const char* what;
        const char* distance;
        const char* rateAtOpening; // what the window shows and the opening save writes
    } cases[] = {
        {"a distance and no rate", "100", ""},
        {"no distance and no rate", "", "0.58"},
        {"a distance of 0 and no rate", "0", "0.58"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString name = QStringLiteral("Acme - Mileage %1").arg(n++);
        ProjectData d = project();
        d.travelDistance = QString::fromUtf8(c.distance);
        d.travelRate = QString();
        d.travelAmount = QStringLiteral("0.00");
        writeProject(pathOf(name), d);

        logWindow* w = openProject(name);
        EXPECT_EQ(w->EditField3->text(), c.rateAtOpening) << c.what;
        EXPECT_EQ(w->EditField4->text(), "0.00") << c.what;
        EXPECT_EQ(w->grandTotalFld->text(), "0.00") << c.what;
        expectAgree(w, name, std::string(c.what) + ", opened");

        // The user empties the rate and closes; the next opening keeps what
        // the file holds.
        w->EditField3->setText(QString());
        testsupport::closeProject(w);
        w = openProject(name);
        EXPECT_EQ(w->EditField3->text(), c.rateAtOpening) << c.what;
        EXPECT_EQ(w->grandTotalFld->text(), "0.00") << c.what;
        expectAgree(w, name, std::string(c.what) + ", reopened");
        testsupport::closeProject(w);
    }

    // A rate the user types with a distance charges as always.
    logWindow* w = openProject(QStringLiteral("Acme - Mileage 0"));
    w->EditField3->setText(QStringLiteral("0.58"));
    EXPECT_EQ(w->EditField2->text(), "100");
    EXPECT_EQ(w->EditField4->text(), "58.00");
    testsupport::closeProject(w);
    EXPECT_EQ(readProject(pathOf("Acme - Mileage 0")).travelRate, "0.58");
    EXPECT_EQ(readProject(pathOf("Acme - Mileage 0")).travelAmount, "58.00");
    w = openProject(QStringLiteral("Acme - Mileage 0"));
    EXPECT_EQ(w->EditField4->text(), "58.00");
    EXPECT_EQ(w->grandTotalFld->text(), "58.00");
    expectAgree(w, QStringLiteral("Acme - Mileage 0"), "a typed rate");
}

// Regular expenses are priced as the list prices a typed expense, whatever
// tax and total their file stores: a refund's tax keeps its sign, and the
// total is the amount and the tax to the cent.
TEST_F(WindowMoney, RegularExpensesArePricedAsATypedExpense)
{
    testsupport::writeFile(pathOf(sideFiles::kRegularExpensesFile),
                           "Refund@#@-20.00@#@10@#@2.00@#@-22.00\n"
                           "Half@#@1.00@#@50@#@0.50@#@1.51\n"
                           "Parking@#@7.5@#@8@#@0.60@#@8.10\n");
    const struct {
        const char* amount;
        const char* tax;
        const char* total;
    } expected[] = {{"-20.00", "-2.00", "-22.00"}, {"1.00", "0.50", "1.50"}, {"7.50", "0.60", "8.10"}};
    ProjectData d = project();
    d.balance = QStringLiteral("100.00"); // an amount due, not a credit
    writeProject(pathOf("Acme - Regular"), d);
    logWindow* w = openProject(QStringLiteral("Acme - Regular"));
    regExpensesWindow* r = regExpensesWindow::openFor(w);
    ASSERT_EQ(r->ListBox1->ListCount(), 3);
    for (int i = 0; i < 3; ++i) {
        r->ListBox1->ListIndex(i);
        ASSERT_TRUE(r->applySelected());
    }
    r->close();
    settle();
    ASSERT_EQ(w->exBox->ListCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(w->exBox->Cell(i, itemCol::Amount), expected[i].amount) << i;
        EXPECT_EQ(w->exBox->Cell(i, itemCol::Tax), expected[i].tax) << i;
        EXPECT_EQ(w->exBox->Cell(i, itemCol::Total), expected[i].total) << i;
    }
    EXPECT_EQ(w->totalExFld->text(), "-12.40");
    ASSERT_TRUE(w->saveTheData());
    expectAgree(w, QStringLiteral("Acme - Regular"), "added");
    const QString total = w->grandTotalFld->text();
    testsupport::closeProject(w);

    // The next opening prices the rows the same.
    w = openProject(QStringLiteral("Acme - Regular"));
    EXPECT_EQ(w->grandTotalFld->text(), total);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(w->exBox->Cell(i, itemCol::Total), expected[i].total) << i;
    expectAgree(w, QStringLiteral("Acme - Regular"), "reopened");
}

// A session without a rate of its own (as an imported exchange file can
// give it) is charged at the project's rate (an imported row takes it as
// it comes in) while the window is open, and
// charges the same after the project is saved and opened again, whatever
// the preferences' default rate: whether it came in through the open
// window or stands without a rate in a file an earlier save wrote.
TEST_F(WindowMoney, ASessionWithoutARateChargesTheProjectsRateAfterReopening)
{
    PrefsModule::defaultRate = QStringLiteral("50.00");
    const Row noRate = session("2026-01-05", "9:00 AM", "10:00 AM", 60, QString());
    const struct {
        const char* what;
        bool imported;
    } cases[] = {{"imported into the open window", true}, {"stored without a rate", false}};
    int n = 0;
    for (const auto& c : cases) {
        const QString name = QStringLiteral("Acme - No Rate %1").arg(n++);
        ProjectData d = project(QStringLiteral("80.00"));
        if (!c.imported) {
            d.sessions = {noRate};
            writeProject(pathOf(name), d);
            // The rate field of the session line left empty.
            QString text = QString::fromUtf8(testsupport::readFile(pathOf(name)));
            const QString stated = QStringLiteral("#@#notbilled#@#80.00#@#");
            ASSERT_TRUE(text.contains(stated)) << text.toStdString();
            text.replace(stated, QStringLiteral("#@#notbilled#@##@#"));
            testsupport::writeFile(pathOf(name), text.toUtf8());
        } else {
            writeProject(pathOf(name), d);
        }

        logWindow* w = openProject(name);
        if (c.imported) {
            // A row stating neither a rate nor an amount (one stating an
            // amount keeps it, at a rate worked out from it).
            projectfile::ExchangeData x;
            x.sessions = {noRate};
            x.sessions[0].cells[sessionCol::Amount].clear();
            projectImport::addToWindow(w, x);
            EXPECT_EQ(w->listbox1->Cell(0, sessionCol::Rate), "80.00") << c.what; // the project's, as it came in
        }
        EXPECT_EQ(w->grandTotalFld->text(), "80.00") << c.what;
        ASSERT_TRUE(w->saveTheData());
        expectAgree(w, name, std::string(c.what) + ", saved");
        testsupport::closeProject(w);

        w = openProject(name);
        EXPECT_EQ(w->listbox1->Cell(0, sessionCol::Amount), "80.00") << c.what;
        EXPECT_EQ(w->grandTotalFld->text(), "80.00") << c.what;
        expectAgree(w, name, std::string(c.what) + ", reopened");
        testsupport::closeProject(w);
    }
}

// A travel amount that another program states without a distance cannot be
// worked out again: opening keeps it (window, file and invoice), a change
// of the tax leaves it, and only a distance the user enters prices the
// travel from then on.
TEST_F(WindowMoney, ATravelAmountStatedWithoutADistanceIsKept)
{
    const char* distances[] = {"", "0"};
    int n = 0;
    for (const char* distance : distances) {
        const QString name = QStringLiteral("Acme - Stated %1").arg(n++);
        ProjectData d = project();
        d.taxRate = QStringLiteral("10");
        d.travelDistance = QString::fromUtf8(distance);
        d.travelRate = QStringLiteral("0.50");
        d.travelAmount = QStringLiteral("25.00");
        writeProject(pathOf(name), d);

        logWindow* w = openProject(name);
        EXPECT_EQ(w->EditField4->text(), "25.00") << distance;
        EXPECT_EQ(w->totalExFld->text(), "25.00") << distance;
        EXPECT_EQ(w->grandTotalFld->text(), "25.00") << distance;
        EXPECT_EQ(readProject(pathOf(name)).travelAmount, "25.00") << distance;
        expectAgree(w, name, std::string("opened, distance \"") + distance + "\"");

        w->TaxCheckBox->click();
        EXPECT_EQ(w->EditField4->text(), "25.00") << distance;
        testsupport::closeProject(w);
        w = openProject(name);
        EXPECT_EQ(w->EditField4->text(), "25.00") << distance;
        EXPECT_EQ(w->grandTotalFld->text(), "25.00") << distance;

        // A distance typed and erased, or one refused, is no distance: the
        // stated amount stands, in the window and in the file.
        for (const QStringList& typed : {QStringList{"12", ""}, QStringList{"1O"}, QStringList{"0"}}) {
            typeFigure(w->EditField2, typed);
            EXPECT_EQ(w->EditField4->text(), "25.00") << distance << " " << typed.join('|').toStdString();
            ASSERT_TRUE(w->saveTheData());
            EXPECT_EQ(readProject(pathOf(name)).travelAmount, "25.00") << distance;
        }

        // Accepted, 10 at 0.50 with 10 % tax.
        typeFigure(w->EditField2, {"10"});
        EXPECT_EQ(w->EditField4->text(), "5.50") << distance;
        EXPECT_EQ(w->grandTotalFld->text(), "5.50") << distance;
        ASSERT_TRUE(w->saveTheData());
        expectAgree(w, name, std::string("a distance entered, distance \"") + distance + "\"");
        testsupport::closeProject(w);
    }
}

// A stored row whose Start, End and Pause would give it fewer than 0
// minutes (a pause longer than the session, an End before the Start in the
// same hour, as a hand-made file may hold), or whose Pause no session has
// (below 0, or one of more than a day that leaves none of its minutes),
// opens with the minutes and the amount it stores, as it stands, and
// neither the window coming forward nor a new rate of the row changes its
// length.
TEST_F(WindowMoney, OpeningKeepsTheLengthOfAStoredRowWithTimesNoSessionHas)
{
    const struct {
        const char *what, *start, *end, *pause;
        int minutes;
    } cases[] = {
        {"a pause longer than the session", "9:00 AM", "10:00 AM", "999", 60},
        {"an End before the Start", "10:30 AM", "10:15 AM", "0", 45},
        {"a pause of more than a day", "9:00 AM", "10:00 AM", "1500", 60},
        {"a pause below 0", "9:00 AM", "10:00 AM", "-30", 60},
        {"a pause below 0 beside its minutes", "9:00 AM", "10:00 AM", "-30", 90},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString name = QStringLiteral("Acme - Hand-made %1").arg(n++);
        ProjectData d = project(QStringLiteral("60.00"));
        Row odd = session("2026-01-05", c.start, c.end, c.minutes, QStringLiteral("60.00"));
        odd.cells[sessionCol::Pause] = c.pause;
        d.sessions = {odd, session("2026-01-06", "9:00 AM", "10:00 AM", 60, QStringLiteral("60.00"))};
        writeProject(pathOf(name), d);
        const QString total = totals::signedMoney(c.minutes + 60);

        logWindow* w = openProject(name);
        EXPECT_EQ(w->listbox1->Cell(0, sessionCol::Minutes), QString::number(c.minutes)) << c.what;
        EXPECT_EQ(w->listbox1->Cell(0, sessionCol::Amount), totals::signedMoney(c.minutes)) << c.what;
        EXPECT_EQ(w->listbox1->Cell(0, sessionCol::Pause), c.pause) << c.what;
        EXPECT_EQ(w->listbox1->Cell(0, sessionCol::End), c.end) << c.what;
        EXPECT_EQ(w->grandTotalFld->text(), total) << c.what;
        expectAgree(w, name, c.what);

        // The window to the front, and the row's rate typed again.
        w->updateRows();
        w->listbox1->Cell(0, sessionCol::Rate, QStringLiteral("60"));
        w->listbox1_CellLostFocus(0, sessionCol::Rate);
        EXPECT_EQ(w->listbox1->Cell(0, sessionCol::Minutes), QString::number(c.minutes)) << c.what;
        EXPECT_EQ(w->grandTotalFld->text(), total) << c.what;
        testsupport::closeProject(w);
        const ProjectData saved = readProject(pathOf(name));
        ASSERT_FALSE(saved.sessions.isEmpty()) << c.what;
        EXPECT_EQ(saved.sessions[0].cells[sessionCol::Minutes], QString::number(c.minutes)) << c.what;
        EXPECT_EQ(saved.sessions[0].cells[sessionCol::Pause], c.pause) << c.what;
        EXPECT_EQ(saved.sessions[0].cells[sessionCol::Amount], totals::signedMoney(c.minutes)) << c.what;

        w = openProject(name);
        EXPECT_EQ(w->grandTotalFld->text(), total) << c.what;
        expectAgree(w, name, std::string(c.what) + ", reopened");
        testsupport::closeProject(w);
    }
}
