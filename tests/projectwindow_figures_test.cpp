// The figures of a project window on their way to the file and the invoice:
// every change that moves one total leaves all of them as the file's writer
// computes them; a figure still being typed when a save comes is checked
// before the file takes it; a save the user chose always tells its failure.

#include "FakeServices.h"
#include "PrintedPdf.h"
#include "TestSupport.h"

#include "app/App.h"
#include "app/MenuBar21.h"
#include "invoice/InvoiceModule.h"
#include "platform/Amount.h"
#include "platform/Files.h"
#include "platform/ListBox.h"
#include "platform/Menus.h"
#include "platform/RecordingGraphics.h"
#include "platform/Timer.h"
#include "platform/Windows.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectwindow/Totals.h"
#include "projectwindow/logWindow.h"
#include "invoice/InvoiceWindow2.h"
#include "sidewindows/addexpensesWindow.h"
#include "sidewindows/RegularItemsWindow.h"
#include "settings/Globals.h"
#include "settings/PrefsFile.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

FakeServices& fakeServices();

namespace {

namespace itemCol = sessionMath::itemCol;
namespace sessionCol = sessionMath::sessionCol;

const QString kTitle = QStringLiteral("Acme - Website");
const QString kNotAnAmount = QStringLiteral("Please enter numbers only.");
const QString kNoRate = QStringLiteral("Please enter the rate as an amount of 0 or more, such as 45 or 45.50.");
const QString kSaveFailed = QStringLiteral("This project could not be saved.");

void addItem(platform::ListBox* list, const char* amount)
{
    list->AddRow(QStringList{"2026-12-02", "item", QString::fromUtf8(amount), "0", QString(), QString(),
                             "notbilled", QString()});
}

// One row in each list: an hour's session at 60.00, an expense of 20, a
// flat rate of 30 and a payment of 10, priced as the window prices them.
void fillLists(logWindow& w)
{
    w.listbox1->AddRow(QStringList{"2026-12-01", "9:00 AM", "10:00 AM", "0", "", "60.00", "", "Design"});
    w.newerRecalcRow(0);
    addItem(w.exBox, "20");
    w.exBox_CellLostFocus(0, itemCol::Amount);
    addItem(w.frbox, "30");
    w.frbox_CellLostFocus(0, itemCol::Amount);
    addItem(w.paymentBox, "10");
    w.paymentBox_CellLostFocus(0, itemCol::Amount);
}

// The money figures of a project: the travel amount and every total.
struct Figures {
    QString time, charges, travel, expenses, flatRates, payments, grand;
    bool operator==(const Figures&) const = default;
};

void PrintTo(const Figures& f, std::ostream* os)
{
    *os << QStringList{f.time, f.charges, f.travel, f.expenses, f.flatRates, f.payments, f.grand}
               .join(QStringLiteral(" | "))
               .toStdString();
}

Figures shown(const logWindow& w)
{
    return {w.StaticText19->text(), w.StaticText10->text(),    w.EditField4->text(),     w.totalExFld->text(),
            w.totalFrFld->text(),   w.totalPayments->text(), w.grandTotalFld->text()};
}

Figures stored(const QString& path)
{
    projectfile::ReadInfo info;
    const projectfile::ProjectData d = projectfile::readProjectFile(path, {}, &info);
    EXPECT_TRUE(info.isProjectFile) << path.toStdString();
    const projectfile::StoredTotals& t = d.storedTotals;
    return {t.totalTime, t.timeCharges, d.travelAmount, t.expenses, t.flatRates, t.payments, t.grandTotal};
}

// The figure lines of the invoice drawn from the window: travel, expenses
// total and amount due, "" for a line not drawn.
QStringList invoiceLines(const logWindow& w)
{
    platform::RecordingGraphics g;
    invoiceModule::makeInvoice3(g, &w);
    const QStringList starts = {QStringLiteral("Travel Expenses = "), PrefsModule::gTotalExpensesText + " = ",
                                PrefsModule::gAmountDueText + " = "};
    QStringList found;
    for (const QString& start : starts) {
        QString line;
        for (const QString& text : g.texts())
            if (text.startsWith(start))
                line = text;
        found << line;
    }
    return found;
}

// What the user was told since the last look: the messages and their
// details.
QStringList told()
{
    const QStringList t = fakeServices().messages + fakeServices().messageDetails;
    fakeServices().messages.clear();
    fakeServices().messageDetails.clear();
    return t;
}

// Types the text into the first row's cell as the user does; what the
// user is told.
QStringList typeInto(platform::ListBox* list, int column, const QString& text)
{
    told();
    list->setFocus();
    list->EditCell(0, column);
    QLineEdit* editor = list->ActiveCell();
    EXPECT_TRUE(editor);
    if (!editor)
        return QStringList();
    editor->setText(text);
    list->EndEdit(true);
    return told();
}

class ProjectFigures : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = std::make_unique<App>();
        PrefsModule::applyMissingFileDefaults();
        data = testsupport::makeTempFolder(QStringLiteral("data"));
        PrefsModule::gDataFolder = data;
        app->getStatusStrings();
    }
    void TearDown() override
    {
        testsupport::deleteProjectWindows();
        app.reset();
    }

    // A new project of the data folder, opened, shown and in front as the
    // user has it.
    logWindow* open(const std::function<void(projectfile::ProjectData&)>& fill = {})
    {
        projectfile::ProjectData d;
        d.rate = "60.00";
        d.status = "Begun";
        d.statusDate = "2026-11-01";
        d.taxRate = "0.0";
        if (fill)
            fill(d);
        bool written = false;
        const QString path = projectfile::saveProjectFile(data, kTitle, d, &written);
        EXPECT_TRUE(written);
        return display(path);
    }

    // The project file opened, shown and in front as the user has it.
    logWindow* display(const QString& path)
    {
        logWindow* w = app->displayProject(path);
        if (!w)
            return nullptr;
        w->SetChecksTimer_Action();
        w->show();
        platform::bringToFront(w);
        QApplication::setActiveWindow(w);
        return w;
    }

    QString path() const { return platform::child(data, kTitle); }

    static bool chooseSave()
    {
        platform::MenuBar& bar = MenuBar21();
        bar.updateEnabling();
        platform::MenuItem* item = bar.find(QStringLiteral("FileSave"));
        return item && item->isEnabled() && bar.choose(item);
    }

    // The window's amount cells (first row) and figure fields a test types
    // into, each with the name a failure gives it.
    struct AmountCell {
        const char* name;
        platform::ListBox* list;
        int column;
    };
    struct AmountField {
        const char* name;
        QLineEdit* field;
    };

    // Each cell given the text refuses it with the reason and keeps what it
    // held.
    static void expectCellsRefuse(std::initializer_list<AmountCell> cells, const QString& typed,
                                  const QString& reason, const std::string& what)
    {
        for (const AmountCell& c : cells) {
            const QString kept = c.list->Cell(0, c.column);
            const QStringList t = typeInto(c.list, c.column, typed);
            ASSERT_EQ(t.size(), 2) << what << " " << c.name;
            EXPECT_EQ(t[1], reason) << what << " " << c.name;
            EXPECT_EQ(c.list->Cell(0, c.column), kept) << what << " " << c.name;
        }
    }

    // The text typed into the field as the user does, then File > Save:
    // the field must give its earlier figure back. What the field showed as
    // typed and what the user was told.
    struct FieldTyped {
        QString shown;
        QStringList told;
    };
    static FieldTyped typeIntoFieldAndSave(logWindow* w, const AmountField& f, const QString& typed,
                                           const std::string& what)
    {
        const QString kept = f.field->text();
        platform::bringToFront(w);
        QApplication::setActiveWindow(w);
        f.field->setFocus();
        EXPECT_EQ(QApplication::focusWidget(), f.field) << what << " " << f.name;
        f.field->selectAll();
        QTest::keyClicks(f.field, typed);
        FieldTyped out{f.field->text(), {}};
        told();
        EXPECT_TRUE(chooseSave()) << what << " " << f.name;
        out.told = told();
        EXPECT_EQ(f.field->text(), kept) << what << " " << f.name;
        return out;
    }

    // The text typed into the field as the user does, then the focus moved
    // on to the sessions list: what the user was told.
    static QStringList typeIntoFieldAndLeave(logWindow* w, QLineEdit* field, const QString& typed)
    {
        platform::bringToFront(w);
        QApplication::setActiveWindow(w);
        field->setFocus();
        EXPECT_EQ(QApplication::focusWidget(), field) << field->objectName().toStdString();
        field->selectAll();
        told();
        QTest::keyClicks(field, typed);
        w->listbox1->setFocus();
        return told();
    }

    // The Expenses dialog given an amount and a tax percent: what the user
    // was told (nothing when the expense was added).
    static QStringList addThroughExpensesDialog(logWindow* w, const QString& amount, const QString& percent)
    {
        told();
        addexpensesWindow* a = addexpensesWindow::openFor(w);
        a->EditField1->setText(QStringLiteral("Hotel"));
        a->EditField2->setText(amount);
        a->EditField3->setText(percent);
        const bool added = a->PushButton1_Action();
        const QStringList t = told();
        EXPECT_EQ(added, t.isEmpty()) << amount.toStdString() << " / " << percent.toStdString();
        if (!added)
            a->close();
        QCoreApplication::processEvents();
        return t;
    }

    // The window's project closed and opened again from its file, in front.
    logWindow* reopen()
    {
        testsupport::deleteProjectWindows();
        return display(path());
    }

    // The Expenses dialog given the text refuses it with the reason (its
    // message ends the sentence the reason goes on), keeps what was typed
    // and adds nothing.
    static void expectExpensesDialogRefuses(logWindow* w, const QString& typed, const QString& reason,
                                            const std::string& what)
    {
        const int expenses = w->exBox->ListCount();
        addexpensesWindow* a = addexpensesWindow::openFor(w);
        a->EditField1->setText(QStringLiteral("Hotel"));
        a->EditField2->setText(typed);
        EXPECT_FALSE(a->PushButton1_Action()) << what;
        const QStringList t = told();
        EXPECT_EQ(t.size(), 2) << what;
        if (t.size() == 2)
            EXPECT_TRUE(reason.startsWith(t[1].chopped(1))) << t[1].toStdString() << " / " << reason.toStdString();
        EXPECT_EQ(a->EditField2->text(), typed) << what;
        EXPECT_EQ(w->exBox->ListCount(), expenses) << what;
        a->close();
        QCoreApplication::processEvents();
    }

    std::unique_ptr<App> app;
    QString data;
};

} // namespace

// ---- every total follows every change -------------------------------------------------------

TEST_F(ProjectFigures, WindowFileAndInvoiceShowTheSameFiguresAfterEveryChange)
{
    logWindow* w = open();
    ASSERT_NE(w, nullptr);
    // 100 minutes at 60 an hour, an expense, a flat rate and a payment.
    w->listbox1->AddRow(QStringList{"2026-12-01", "9:00 AM", "10:40 AM", "0", "", "", "", "Design"});
    w->newerRecalcRow(0);
    addItem(w->exBox, "20");
    w->exBox_CellLostFocus(0, 2);
    addItem(w->frbox, "30");
    w->frbox_CellLostFocus(0, 2);
    addItem(w->paymentBox, "10");
    w->paymentBox_CellLostFocus(0, 2);
    ASSERT_EQ(w->grandTotalFld->text(), "140.00");

    const struct {
        const char* change;
        std::function<void()> make;
        const char *travel, *expenses, *grand;
    } steps[] = {
        // No rate yet: the amount the file left empty still charges nothing.
        {"distance 100", [&] { w->EditField2->setText("100"); }, "", "20.00", "140.00"},
        {"travel rate 0.50", [&] { w->EditField3->setText("0.50"); }, "50.00", "70.00", "190.00"},
        {"tax box ticked", [&] { w->TaxCheckBox->click(); }, "50.00", "70.00", "190.00"},
        {"tax 10 %", [&] { w->taxFld->setText("10"); }, "55.00", "75.00", "205.00"},
        {"tax 20 %", [&] { w->taxFld->setText("20"); }, "60.00", "80.00", "220.00"},
        {"tax box unticked", [&] { w->TaxCheckBox->click(); }, "50.00", "70.00", "190.00"},
        {"tax box ticked again", [&] { w->TaxCheckBox->click(); }, "60.00", "80.00", "220.00"},
        {"balance 5", [&] { w->balanceFld->setText("5"); }, "60.00", "80.00", "225.00"},
        {"discount 3", [&] { w->discountFld->setText("3"); }, "60.00", "80.00", "222.00"},
        {"expense billed", [&] { w->exBox->CellCheck(0, 0, true); }, "60.00", "60.00", "202.00"},
        {"project rate 90", [&] { w->Editfield1->setText("90"); }, "60.00", "60.00", "262.00"},
        {"distance 10", [&] { w->EditField2->setText("10"); }, "6.00", "6.00", "208.00"},
    };
    for (const auto& step : steps) {
        step.make();
        EXPECT_EQ(w->EditField4->text().toStdString(), step.travel) << step.change;
        EXPECT_EQ(w->totalExFld->text().toStdString(), step.expenses) << step.change;
        EXPECT_EQ(w->grandTotalFld->text().toStdString(), step.grand) << step.change;

        ASSERT_TRUE(w->saveTheData()) << step.change;
        EXPECT_EQ(stored(path()), shown(*w)) << step.change;
        // A travel amount of nothing draws no travel line.
        const QString travelLine = platform::amountValue(w->EditField4->text()) != 0
                                       ? "Travel Expenses = $" + w->EditField4->text()
                                       : QString();
        EXPECT_EQ(invoiceLines(*w), (QStringList{travelLine,
                                                 "Total Expenses = $" + w->totalExFld->text(),
                                                 "Amount Due = $" + w->grandTotalFld->text()}))
            << step.change;
    }
}

// ---- a figure being typed when a save comes -----------------------------------------------

TEST_F(ProjectFigures, EverySaveChecksTheFigureThatHoldsTheFocus)
{
    // The field the focus is in, and where the file keeps its figure.
    using Field = QLineEdit* logWindow::*;
    using Stored = QString projectfile::ProjectData::*;
    const struct {
        const char* name;
        Field field;
        Stored value;
        const QString& refusal; // what the user is told of letters
    } fields[] = {
        {"balance", &logWindow::balanceFld, &projectfile::ProjectData::balance, kNotAnAmount},
        {"discount", &logWindow::discountFld, &projectfile::ProjectData::discount, kNotAnAmount},
        {"tax percent", &logWindow::taxFld, &projectfile::ProjectData::taxRate, kNotAnAmount},
        {"travel distance", &logWindow::EditField2, &projectfile::ProjectData::travelDistance, kNotAnAmount},
        {"travel rate", &logWindow::EditField3, &projectfile::ProjectData::travelRate, kNotAnAmount},
        {"project rate", &logWindow::Editfield1, &projectfile::ProjectData::rate, kNoRate},
    };
    enum Road { SaveCommand, AutosaveTimer, Close };
    const struct {
        const char* name;
        Road road;
    } roads[] = {{"Save", SaveCommand}, {"autosave", AutosaveTimer}, {"Close", Close}};

    for (const auto& road : roads) {
        for (const auto& f : fields) {
            const std::string what = std::string(road.name) + " / " + f.name;
            fakeServices().messages.clear();
            QPointer<logWindow> w = open();
            ASSERT_TRUE(w) << what;
            w->TaxCheckBox->click(); // the tax percent takes typing only with the box on
            QLineEdit* field = (*w).*f.field;
            field->setFocus();
            ASSERT_EQ(QApplication::focusWidget(), field) << what;

            // A figure that reads as an amount goes into the file as typed.
            field->selectAll();
            QTest::keyClicks(field, "12");
            ASSERT_TRUE(w->saveTheData()) << what;
            projectfile::ProjectData d = projectfile::readProjectFile(path(), {});
            EXPECT_EQ(d.*f.value, "12") << what;

            // Letters typed after it never reach the file.
            field->selectAll();
            QTest::keyClicks(field, "zz");
            ASSERT_EQ(field->text(), "zz") << what;
            switch (road.road) {
            case SaveCommand:
                EXPECT_TRUE(chooseSave()) << what;
                break;
            case AutosaveTimer:
                Globals::gAutoSave = true;
                w->eTimer->setMode(platform::Timer::Multiple); // a session runs
                w->AutoSaveTimer_Action();
                w->eTimer->setMode(platform::Timer::Off);
                break;
            case Close:
                EXPECT_TRUE(w->close()) << what;
                break;
            }
            d = projectfile::readProjectFile(path(), {});
            EXPECT_EQ(d.*f.value, "12") << what;
            // The window holds what the file holds, and the user is told once.
            EXPECT_EQ(fakeServices().messages, QStringList{f.refusal}) << what;
            if (road.road != Close) {
                EXPECT_EQ(field->text(), "12") << what;
                EXPECT_EQ(shown(*w), stored(path())) << what;
            }
            testsupport::deleteProjectWindows();
        }
    }
}

// ---- a failed save the user chose ----------------------------------------------------------

TEST_F(ProjectFigures, ASaveTheUserChoosesIsAlwaysToldTheTimersOnlyOnce)
{
    logWindow* w = open();
    ASSERT_NE(w, nullptr);
    PrefsModule::gDataFolder.clear();
    Globals::gAutoSave = true;
    w->eTimer->setMode(platform::Timer::Multiple);

    w->AutoSaveTimer_Action();
    EXPECT_EQ(fakeServices().messages, QStringList{kSaveFailed});
    w->AutoSaveTimer_Action();
    EXPECT_EQ(fakeServices().messages.size(), 1); // the timer's later saves stay quiet

    EXPECT_TRUE(chooseSave());
    EXPECT_EQ(fakeServices().messages, (QStringList{kSaveFailed, kSaveFailed}));
    EXPECT_TRUE(chooseSave());
    EXPECT_EQ(fakeServices().messages.size(), 3);
    w->AutoSaveTimer_Action();
    w->saveTheData();
    EXPECT_EQ(fakeServices().messages.size(), 3);
    w->eTimer->setMode(platform::Timer::Off);
}


// ---- a list cell being typed when the user saves or closes ----------------------------------

TEST_F(ProjectFigures, ACellBeingTypedIsCheckedAndKeptBySaveAndClose)
{
    // The cell the editor is open in, and the list's row in the file.
    using List = platform::ListBox* logWindow::*;
    using Rows = QList<projectfile::Row> projectfile::ProjectData::*;
    const struct {
        const char* name;
        List list;
        int column;
        Rows rows;
        const char* stored; // the cell as the file keeps "25" typed into it
        const QString& refusal; // what the user is told of letters
    } cells[] = {
        {"expense amount", &logWindow::exBox, itemCol::Amount, &projectfile::ProjectData::expenses, "25.00",
         kNotAnAmount},
        {"expense tax percent", &logWindow::exBox, itemCol::TaxPercent, &projectfile::ProjectData::expenses, "25",
         kNotAnAmount},
        {"flat-rate amount", &logWindow::frbox, itemCol::Amount, &projectfile::ProjectData::flatRates, "25.00",
         kNotAnAmount},
        {"payment amount", &logWindow::paymentBox, itemCol::Amount, &projectfile::ProjectData::payments, "25.00",
         kNotAnAmount},
        {"session rate", &logWindow::listbox1, sessionCol::Rate, &projectfile::ProjectData::sessions, "25.00",
         kNoRate},
    };
    enum Road { SaveCommand, Close };
    const struct {
        const char* name;
        Road road;
    } roads[] = {{"Save", SaveCommand}, {"Close", Close}};

    for (const auto& road : roads) {
        for (const auto& c : cells) {
            const std::string what = std::string(road.name) + " / " + c.name;
            fakeServices().messages.clear();
            QPointer<logWindow> w = open();
            ASSERT_TRUE(w) << what;
            fillLists(*w);
            ASSERT_TRUE(w->saveTheData()) << what;

            platform::ListBox* list = (*w).*c.list;
            auto type = [&](const char* text) {
                list->setFocus();
                list->EditCell(0, c.column);
                QLineEdit* editor = list->ActiveCell();
                ASSERT_TRUE(editor) << what;
                editor->selectAll();
                QTest::keyClicks(editor, QString::fromLatin1(text));
                ASSERT_EQ(QApplication::focusWidget(), editor) << what;
            };

            // Letters in the cell never reach the file; the cell gets its
            // figure back and the user is told once.
            const QString before = list->Cell(0, c.column);
            type("zz");
            EXPECT_TRUE(chooseSave()) << what;
            EXPECT_EQ(fakeServices().messages, QStringList{c.refusal}) << what;
            EXPECT_EQ(list->Cell(0, c.column), before) << what;
            EXPECT_EQ(((projectfile::readProjectFile(path(), {})).*c.rows).value(0).cells.value(c.column), before)
                << what;
            fakeServices().messages.clear();

            // A figure typed and not yet left is what the file keeps, with
            // the totals the window shows.
            type("25");
            switch (road.road) {
            case SaveCommand:
                EXPECT_TRUE(chooseSave()) << what;
                break;
            case Close:
                EXPECT_TRUE(w->close()) << what;
                break;
            }
            const projectfile::ProjectData d = projectfile::readProjectFile(path(), {});
            EXPECT_EQ((d.*c.rows).value(0).cells.value(c.column), c.stored) << what;
            EXPECT_TRUE(fakeServices().messages.isEmpty()) << what;
            if (road.road == SaveCommand)
                EXPECT_EQ(shown(*w), stored(path())) << what;
            testsupport::deleteProjectWindows();
        }
    }
}

// ---- an amount that reads two ways ----------------------------------------------------------

// "1,250" is 1250 to a writer who groups thousands and 1.25 to one with a
// decimal comma. Typed on any road that takes money (the expense, flat-rate
// and payment cells, the invoice options' balance and discount, the Expenses
// dialog) it is refused with the reason the Rate cell gives, the earlier
// figure kept, where it was stored as 1.25 without a word. "1,250.00",
// "1.250,00" and "45,5" read one way and are taken as before.
TEST_F(ProjectFigures, AnAmountThatReadsTwoWaysIsRefusedOnEveryRoadWithTheRatesReason)
{
    QPointer<logWindow> w = open();
    ASSERT_TRUE(w);
    fillLists(*w);
    ASSERT_TRUE(w->saveTheData());
    const Figures before = stored(path());
    ASSERT_EQ(shown(*w), before);

    for (const char* text : {"1,250", "1.250", "12.500", "$1,500"}) {
        const QString typed = QString::fromLatin1(text);
        // The Rate cell's reason for the same text.
        const QStringList rateTold = typeInto(w->listbox1, sessionCol::Rate, typed);
        ASSERT_EQ(rateTold.size(), 2) << text;
        const QString reason = rateTold[1];
        EXPECT_TRUE(reason.contains(QStringLiteral(": write the one you mean."))) << reason.toStdString();

        // (A tax percentage reads one way: "1,250" there is 1.25 %.)
        expectCellsRefuse({{"expense amount", w->exBox, itemCol::Amount},
                           {"flat-rate amount", w->frbox, itemCol::Amount},
                           {"payment amount", w->paymentBox, itemCol::Amount}},
                          typed, reason, text);
        for (const AmountField& f : {AmountField{"balance", w->balanceFld}, AmountField{"discount", w->discountFld}}) {
            // These fields turn a typed comma into a point as it comes (and
            // say so): "1,250" stands as "1.250", which reads two ways too.
            const FieldTyped t = typeIntoFieldAndSave(w, f, typed, text);
            const QStringList rateToldShown = typeInto(w->listbox1, sessionCol::Rate, t.shown);
            ASSERT_EQ(t.told.size(), 2) << text << " " << f.name;
            ASSERT_EQ(rateToldShown.size(), 2) << text << " " << f.name;
            EXPECT_EQ(t.told[1], rateToldShown[1]) << text << " " << f.name;
        }
        expectExpensesDialogRefuses(w, typed, reason, text);

        ASSERT_TRUE(w->saveTheData()) << text;
        EXPECT_EQ(stored(path()), before) << text;
        EXPECT_EQ(shown(*w), before) << text;
    }

    // What reads one way is taken, by the cell and the dialog alike.
    const struct {
        const char* typed;
        const char* amount;
    } oneWay[] = {{"1,250.00", "1250.00"}, {"1.250,00", "1250.00"}, {"45,5", "45.50"}};
    for (const auto& c : oneWay) {
        const QString typed = QString::fromLatin1(c.typed);
        EXPECT_TRUE(typeInto(w->exBox, itemCol::Amount, typed).isEmpty()) << c.typed;
        EXPECT_EQ(w->exBox->Cell(0, itemCol::Amount), c.amount) << c.typed;
        addexpensesWindow* a = addexpensesWindow::openFor(w);
        a->EditField2->setText(typed);
        EXPECT_TRUE(a->PushButton1_Action()) << c.typed;
        EXPECT_TRUE(told().isEmpty()) << c.typed;
        EXPECT_EQ(w->exBox->Cell(w->exBox->LastIndex(), itemCol::Amount), c.amount) << c.typed;
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(w->saveTheData());
    EXPECT_EQ(shown(*w), stored(path()));
}

// ---- an amount that names another currency ------------------------------------------------

// "EUR 45" or "kr 45" typed in a project charged in Fr. ("EUR 45" in one
// in $ too) is no amount of the project: on every road that takes money
// (the expense, flat-rate and payment cells, the invoice options' figures,
// the Expenses dialog, the Regular Items windows) it is refused with the
// reason the Rate cell gives, the earlier figure kept; "Fr 45" is taken.
TEST_F(ProjectFigures, AnAmountNamingAnotherCurrencyIsRefusedOnEveryRoadWithTheRatesReason)
{
    const struct {
        const char* currency;
        QStringList others;
        const char* own; // the project's currency written another way: taken
    } projects[] = {{"Fr.", {"EUR 45", "kr 45", "$45"}, "Fr 45"},
                    {"$", {"EUR 45", "kr 45"}, "$ 45"},
                    // A currency a damaged file gave, which no figure can
                    // be told from, matches no currency a text names.
                    {".", {"CHF 45", "$45"}, "45"}};
    for (const auto& project : projects) {
        const QString currency = QString::fromUtf8(project.currency);
        QPointer<logWindow> w = open([&currency](projectfile::ProjectData& d) { d.currency = currency; });
        ASSERT_TRUE(w);
        ASSERT_EQ(w->myCurrency, currency);
        fillLists(*w);
        w->TaxCheckBox->click(); // the tax percent takes typing only with the box on
        ASSERT_TRUE(w->saveTheData());
        const Figures before = stored(path());
        ASSERT_EQ(shown(*w), before);

        regExpensesWindow* regular = regExpensesWindow::openFor(w);
        regular->addBtn_Action();
        regular->ListBox1->EndEdit(true);

        for (const QString& typed : project.others) {
            const std::string what = typed.toStdString() + " in " + project.currency;
            const QStringList rateTold = typeInto(w->listbox1, sessionCol::Rate, typed);
            ASSERT_EQ(rateTold.size(), 2) << what;
            const QString reason = rateTold[1];
            EXPECT_TRUE(reason.contains(QStringLiteral("names a currency other than \"%1\"").arg(currency)))
                << reason.toStdString();

            expectCellsRefuse({{"expense amount", w->exBox, itemCol::Amount},
                               {"flat-rate amount", w->frbox, itemCol::Amount},
                               {"payment amount", w->paymentBox, itemCol::Amount}},
                              typed, reason, what);
            // A tax percentage takes no currency at all, the project's neither.
            const QString percentReason = QStringLiteral("\"%1\" %2. The previous value was kept.")
                                              .arg(typed.trimmed(), platform::kPercentWithCurrency);
            expectCellsRefuse({{"expense tax percent", w->exBox, itemCol::TaxPercent},
                               {"flat-rate tax percent", w->frbox, itemCol::TaxPercent}},
                              typed, percentReason, what);
            for (const auto& [f, why] : {std::pair{AmountField{"balance", w->balanceFld}, reason},
                                         std::pair{AmountField{"discount", w->discountFld}, reason},
                                         std::pair{AmountField{"tax percent", w->taxFld}, percentReason},
                                         std::pair{AmountField{"travel distance", w->EditField2}, reason},
                                         std::pair{AmountField{"travel rate", w->EditField3}, reason}}) {
                const FieldTyped t = typeIntoFieldAndSave(w, f, typed, what);
                ASSERT_EQ(t.told.size(), 2) << what << " " << f.name;
                EXPECT_EQ(t.told[1], why) << what << " " << f.name;
            }
            for (const auto& [column, why] : {std::pair{1, reason}, std::pair{2, percentReason}}) {
                regular->ListBox1->Cell(0, column, QStringLiteral("3"));
                const QStringList t = typeInto(regular->ListBox1, column, typed);
                ASSERT_EQ(t.size(), 2) << what << " regular expense " << column;
                EXPECT_EQ(t[1], why) << what << " regular expense " << column;
                EXPECT_EQ(regular->ListBox1->Cell(0, column), QStringLiteral("3")) << what;
            }

            expectExpensesDialogRefuses(w, typed, reason, what);

            ASSERT_TRUE(w->saveTheData()) << what;
            EXPECT_EQ(stored(path()), before) << what;
            EXPECT_EQ(shown(*w), before) << what;
        }

        // The project's own currency, however it is written, is taken.
        const QString own = QString::fromUtf8(project.own);
        EXPECT_TRUE(typeInto(w->exBox, itemCol::Amount, own).isEmpty()) << project.own;
        EXPECT_EQ(w->exBox->Cell(0, itemCol::Amount), "45.00") << project.own;
        EXPECT_TRUE(typeInto(regular->ListBox1, 1, own).isEmpty()) << project.own;
        EXPECT_EQ(regular->ListBox1->Cell(0, 1), "45.00") << project.own;
        regular->ListBox1->RemoveRow(0);
        regular->close();
        ASSERT_TRUE(w->saveTheData());
        EXPECT_EQ(shown(*w), stored(path()));
        testsupport::deleteProjectWindows();
    }
}

// ---- a travel distance typed when the invoice is drawn ---------------------------------------

// A travel amount stated without a distance (12.34 at 0.45 a unit): the
// user types a distance of 10 and, without leaving the field, previews,
// prints or copies the invoice. Every invoice road takes the distance as a
// save takes it: the invoice, its printed copy, the window and the saved
// project all charge 4.50.
TEST_F(ProjectFigures, EveryInvoiceRoadTakesTheDistanceBeingTypedAsTheSaveDoes)
{
    enum Road { Preview, Print, Copy };
    const struct {
        const char* name;
        Road road;
    } roads[] = {{"preview", Preview}, {"print", Print}, {"copy", Copy}};
    for (const auto& road : roads) {
        QPointer<logWindow> w = open([](projectfile::ProjectData& d) {
            d.travelDistance = "0";
            d.travelRate = "0.45";
            d.travelAmount = "12.34";
        });
        ASSERT_TRUE(w) << road.name;
        ASSERT_EQ(w->EditField4->text(), "12.34") << road.name;
        QPointer<InvoiceWindow2> invoice;
        if (road.road != Preview) {
            invoice = InvoiceWindow2::openFor(w);
            ASSERT_TRUE(invoice) << road.name;
        }
        platform::bringToFront(w);
        QApplication::setActiveWindow(w);
        w->EditField2->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), w->EditField2) << road.name;
        w->EditField2->selectAll();
        QTest::keyClicks(w->EditField2, "10");

        QString printed;
        switch (road.road) {
        case Preview:
            invoice = InvoiceWindow2::openFor(w);
            break;
        case Print:
            printed = testsupport::pdfText(testsupport::printedPdf([&invoice] { invoice->printInvoice2(); }))
                          .simplified();
            break;
        case Copy:
            invoice->copyInvoice();
            break;
        }
        // The window charged the distance before the invoice was drawn from it.
        EXPECT_EQ(w->EditField4->text(), "4.50") << road.name;
        EXPECT_EQ(invoiceLines(*w).value(0), "Travel Expenses = $4.50") << road.name;
        if (road.road == Print) {
            EXPECT_TRUE(printed.contains("Travel Expenses = $4.50")) << printed.toStdString();
            EXPECT_FALSE(printed.contains("12.34")) << printed.toStdString();
        }
        ASSERT_TRUE(w->saveTheData()) << road.name;
        EXPECT_EQ(stored(path()).travel, "4.50") << road.name;
        EXPECT_EQ(shown(*w), stored(path())) << road.name;
        delete invoice.data();
        testsupport::deleteProjectWindows();
    }
}

// A text a session cell refuses never reaches the file. The refusal is
// told while the cell holds the text its row was priced with, so a save in
// that moment (the window loses the focus to the message, the autosave
// timer fires) and a kill right after it leave the file as it was, and the
// next opening charges what the window charged.
TEST_F(ProjectFigures, ARefusedSessionCellNeverReachesTheFile)
{
    const struct {
        const char* name;
        int column;
        const char* typed;
    } cases[] = {
        {"a pause longer than the session", sessionCol::Pause, "999"},
        {"a pause of no minutes", sessionCol::Pause, "ten"},
        {"a Start after the End", sessionCol::Start, "10:30 AM"},
        {"an End that is no time", sessionCol::End, "noon"},
        {"a Time below 0", sessionCol::Time, "-1:00"},
        {"a date that is no day", sessionCol::Date, "2026-02-31"},
        {"a rate below 0", sessionCol::Rate, "-5"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string what = c.name;
        fakeServices().messages.clear();
        QPointer<logWindow> w = open();
        ASSERT_TRUE(w) << what;
        w->listbox1->AddRow(QStringList{"2026-12-01", "9:00 AM", "10:00 AM", "0", "", "60.00", "", "Design"});
        w->listbox1->AddRow(QStringList{"2026-12-02", "9:00 AM", "10:00 AM", "0", "", "60.00", "", "Review"});
        w->updateRows();
        ASSERT_TRUE(w->saveTheData()) << what;
        ASSERT_EQ(w->grandTotalFld->text(), "120.00") << what;
        const QString before = w->listbox1->Cell(0, c.column);
        const QStringList storedRow = projectfile::readProjectFile(path(), {}).sessions.value(0).cells;

        // The file a kill leaves while the message is up.
        const QString killed = platform::child(data, QStringLiteral("Acme - Killed %1").arg(n++));
        fakeServices().duringMessage = [&] {
            w->Event_Deactivate();
            QFile::remove(killed);
            QFile::copy(path(), killed);
        };
        w->listbox1->setFocus();
        w->listbox1->EditCell(0, c.column);
        QLineEdit* editor = w->listbox1->ActiveCell();
        ASSERT_TRUE(editor) << what;
        editor->selectAll();
        QTest::keyClicks(editor, QString::fromLatin1(c.typed));
        EXPECT_TRUE(chooseSave()) << what; // Ctrl+S
        fakeServices().duringMessage = nullptr;
        ASSERT_FALSE(fakeServices().messages.isEmpty()) << what;
        ASSERT_TRUE(QFileInfo::exists(killed)) << what;

        EXPECT_EQ(w->listbox1->Cell(0, c.column), before) << what;
        EXPECT_EQ(projectfile::readProjectFile(killed, {}).sessions.value(0).cells, storedRow) << what;
        EXPECT_EQ(projectfile::readProjectFile(path(), {}).sessions.value(0).cells, storedRow) << what;
        testsupport::deleteProjectWindows();

        logWindow* again = app->displayProject(killed);
        ASSERT_TRUE(again) << what;
        EXPECT_EQ(again->listbox1->Cell(0, sessionCol::Minutes), "60") << what;
        EXPECT_EQ(again->grandTotalFld->text(), "120.00") << what;
        testsupport::deleteProjectWindows();
    }
}

// ---- a figure with the project's currency in front --------------------------------------------

// In a project in "Fr." with 100.00 of work the user types the discount,
// the balance or the travel rate with the currency in front, as it is
// usually written. Each field keeps the figure its check read, and the
// window, the file, the invoice and the reopened project count it: the
// discount "Fr.45" or "Fr. 45" is 45.00 (where it counted 0.45, or nothing),
// the balance "Fr.20" 20.00, the travel rate "Fr. 0.70" over 100 is 70.00.
TEST_F(ProjectFigures, AFigureWithTheProjectsCurrencyInFrontCountsWhatItsCheckRead)
{
    using Field = QLineEdit* logWindow::*;
    const struct {
        const char* name;
        Field field;
        const char* typed;
        const char* kept;  // the field's text once it is left
        const char* grand; // the amount due
        const char* line;  // the invoice's line of the figure
    } cases[] = {
        {"discount", &logWindow::discountFld, "Fr.45", "45.00", "55.00", "Discount = Fr.45.00"},
        {"discount", &logWindow::discountFld, "Fr. 45", "45.00", "55.00", "Discount = Fr.45.00"},
        {"discount", &logWindow::discountFld, "fr.45", "45.00", "55.00", "Discount = Fr.45.00"},
        {"balance", &logWindow::balanceFld, "Fr.20", "20.00", "120.00", "Balance Owing: Fr.20.00"},
        {"balance", &logWindow::balanceFld, "Fr. 20.5", "20.50", "120.50", "Balance Owing: Fr.20.50"},
        {"travel rate", &logWindow::EditField3, "Fr. 0.70", "0.70", "170.00", "Travel Expenses = Fr.70.00"},
        {"travel rate", &logWindow::EditField3, "Fr.0.7", "0.70", "170.00", "Travel Expenses = Fr.70.00"},
    };
    for (const auto& c : cases) {
        const std::string what = std::string(c.name) + " " + c.typed;
        QPointer<logWindow> w = open([](projectfile::ProjectData& d) {
            d.currency = "Fr.";
            d.travelDistance = "100";
        });
        ASSERT_TRUE(w) << what;
        w->listbox1->AddRow(QStringList{"2026-12-01", "9:00 AM", "10:40 AM", "0", "", "60.00", "", "Design"});
        w->newerRecalcRow(0);
        ASSERT_EQ(w->grandTotalFld->text(), "100.00") << what;

        QLineEdit* field = (*w).*c.field;
        EXPECT_TRUE(typeIntoFieldAndLeave(w, field, QString::fromUtf8(c.typed)).isEmpty()) << what;
        EXPECT_EQ(field->text(), c.kept) << what;
        EXPECT_EQ(w->grandTotalFld->text(), c.grand) << what;

        ASSERT_TRUE(w->saveTheData()) << what;
        EXPECT_EQ(stored(path()), shown(*w)) << what;
        platform::RecordingGraphics g;
        invoiceModule::makeInvoice3(g, w.data());
        EXPECT_TRUE(g.texts().contains(QString::fromUtf8(c.line)))
            << what << "\n" << g.texts().join('\n').toStdString();
        EXPECT_TRUE(g.texts().contains("Amount Due = Fr." + QString::fromUtf8(c.grand))) << what;
        const Figures before = shown(*w);

        // Opened again, the project charges what it charged when saved.
        w = reopen();
        ASSERT_TRUE(w) << what;
        EXPECT_EQ(shown(*w), before) << what;
        EXPECT_EQ(((*w).*c.field)->text(), c.kept) << what;
        testsupport::deleteProjectWindows();
    }
}

// ---- the project's currency on every road -----------------------------------------------------

// The project's currency typed in front of a figure as each currency is
// usually written ("Rs.500" in a project in Rs: the point is the
// abbreviation's, never the decimal mark, while "$.50" stays fifty cents),
// on every road that takes a figure: the expense, flat-rate and payment
// cells, a session's Rate cell, the project's rate, the balance, the
// discount, the distance and the travel rate, the Expenses dialog and the
// Regular Items windows. Each keeps the value its check read, written
// plainly, and the window, the file, the invoice and the reopened project
// count it. A tax percentage takes no currency: every tax road refuses it.
TEST_F(ProjectFigures, EveryFigureRoadReadsTheProjectsCurrencyAsItIsWritten)
{
    const struct {
        const char* currency;
        const char* typed;
        double value;
    } table[] = {
        {"Rs", "Rs.500", 500},    {"Rs", "Rs. 500", 500},   {"Rs", "Rs 500", 500},
        {"Rs.", "Rs.500", 500},   {"Rs.", "Rs. 500", 500},  {"Rs.", "Rs500", 500},
        {"Fr", "Fr.1200", 1200},  {"Fr", "Fr. 1200", 1200},
        {"Fr.", "Fr.1200", 1200}, {"Fr.", "Fr 1200", 1200},
        {"$", "$500", 500},       {"$", "$ 500", 500},      {"$", "$.50", 0.5},
        {"kr.", "kr.500", 500},   {"kr.", "kr. 500", 500},  {"kr.", "kr 500", 500},
    };
    for (const auto& c : table) {
        const QString currency = QString::fromUtf8(c.currency);
        const QString typed = QString::fromUtf8(c.typed);
        const std::string what = std::string(c.typed) + " in " + c.currency;
        const QString money = platform::plainAmountText(c.value, 2);
        QPointer<logWindow> w = open([&currency](projectfile::ProjectData& d) { d.currency = currency; });
        ASSERT_TRUE(w) << what;
        fillLists(*w);
        w->TaxCheckBox->click();
        ASSERT_EQ(w->grandTotalFld->text(), "100.00") << what;

        // The fields: the project's rate (its question answered Apply), the
        // invoice options' figures and the travel fields.
        const struct {
            const char* name;
            QLineEdit* field;
            QString kept;
        } fields[] = {
            {"project rate", w->Editfield1, money},
            {"balance", w->balanceFld, money},
            {"discount", w->discountFld, money},
            {"distance", w->EditField2, platform::plainAmountText(c.value, 0)},
            {"travel rate", w->EditField3, money},
        };
        for (const auto& f : fields) {
            EXPECT_TRUE(typeIntoFieldAndLeave(w, f.field, typed).isEmpty()) << what << " " << f.name;
            EXPECT_EQ(f.field->text(), f.kept) << what << " " << f.name;
        }
        // The cells keep the figure their row is priced with.
        const struct {
            const char* name;
            platform::ListBox* list;
            int column;
        } cells[] = {
            {"expense amount", w->exBox, itemCol::Amount},
            {"flat-rate amount", w->frbox, itemCol::Amount},
            {"payment amount", w->paymentBox, itemCol::Amount},
            {"session rate", w->listbox1, sessionCol::Rate},
        };
        for (const auto& cell : cells) {
            EXPECT_TRUE(typeInto(cell.list, cell.column, typed).isEmpty()) << what << " " << cell.name;
            EXPECT_EQ(cell.list->Cell(0, cell.column), money) << what << " " << cell.name;
        }
        EXPECT_TRUE(addThroughExpensesDialog(w, typed, "0").isEmpty()) << what;
        EXPECT_EQ(w->exBox->Cell(w->exBox->LastIndex(), itemCol::Amount), money) << what;

        // Every tax road refuses a currency: a percentage has none.
        const QString percent = currency + QStringLiteral("10");
        const QString percentReason =
            QStringLiteral("\"%1\" %2. The previous value was kept.").arg(percent, platform::kPercentWithCurrency);
        expectCellsRefuse({{"expense tax percent", w->exBox, itemCol::TaxPercent},
                           {"flat-rate tax percent", w->frbox, itemCol::TaxPercent}},
                          percent, percentReason, what);
        EXPECT_EQ(typeIntoFieldAndLeave(w, w->taxFld, percent).value(1), percentReason) << what;
        EXPECT_EQ(w->taxFld->text(), "0.0") << what;
        EXPECT_EQ(addThroughExpensesDialog(w, QStringLiteral("5"), percent).size(), 2) << what;

        // An hour at the rate, the expense, the one the dialog added, the
        // travel (distance times rate), the flat rate, less the payment, plus
        // the balance, less the discount.
        const double v = c.value;
        EXPECT_EQ(w->grandTotalFld->text(), totals::signedMoney(v + v + v + v * v + v - v + v - v)) << what;
        ASSERT_TRUE(w->saveTheData()) << what;
        EXPECT_EQ(stored(path()), shown(*w)) << what;
        EXPECT_EQ(invoiceLines(*w).value(2), "Amount Due = " + currency + w->grandTotalFld->text()) << what;
        const Figures before = shown(*w);
        w = reopen();
        ASSERT_TRUE(w) << what;
        EXPECT_EQ(shown(*w), before) << what;
        EXPECT_EQ(w->discountFld->text(), money) << what;
        EXPECT_EQ(w->EditField3->text(), money) << what;

        // The Regular Items windows keep the figure as their rows apply it.
        regExpensesWindow* expenses = regExpensesWindow::openFor(w);
        regularFlatRateWindow* flatRates = regularFlatRateWindow::openFor(w);
        regularSessions* sessions = regularSessions::openFor(w);
        for (RegularItemsWindow* regular : std::initializer_list<RegularItemsWindow*>{expenses, flatRates, sessions}) {
            regular->addBtn_Action();
            regular->ListBox1->EndEdit(true);
            EXPECT_TRUE(typeInto(regular->ListBox1, 1, typed).isEmpty()) << what;
            EXPECT_EQ(regular->ListBox1->Cell(0, 1), money) << what;
        }
        const QStringList t = typeInto(expenses->ListBox1, 2, percent);
        EXPECT_EQ(t.value(1), percentReason) << what;
        for (RegularItemsWindow* regular : std::initializer_list<RegularItemsWindow*>{expenses, flatRates, sessions}) {
            regular->ListBox1->RemoveRow(0);
            regular->close();
        }
        QCoreApplication::processEvents();
        testsupport::deleteProjectWindows();
    }
}

// ---- a tax percentage ---------------------------------------------------------------------------

// A percentage is never a sum of thousands: "8.875" (a real rate) and
// "7,125" are taken as typed on every tax road (the project's tax, the tax %
// cells, the Expenses dialog, the regular expenses), where they were refused
// as "8875 or 8.875". A percentage below 0, one with a currency and one
// that is no number are refused on every one of them, as a rate below 0 is.
// The window, the file, the invoice and the reopened project agree.
TEST_F(ProjectFigures, ATaxPercentageReadsOneWayAndNeverBelowZeroOnEveryTaxRoad)
{
    const struct {
        const char* typed;
        const char* kept;
    } oneWay[] = {{"8.875", "8.875"}, {"7,125", "7.125"}, {"1,250", "1.25"}, {"12.500", "12.500"}, {"0", "0"}};
    for (const auto& c : oneWay) {
        const std::string what = c.typed;
        QPointer<logWindow> w = open();
        ASSERT_TRUE(w) << what;
        fillLists(*w);
        w->TaxCheckBox->click();
        const QString typed = QString::fromUtf8(c.typed);
        const double percent = platform::amountValue(QString::fromUtf8(c.kept));

        EXPECT_TRUE(typeIntoFieldAndLeave(w, w->taxFld, typed).isEmpty()) << what;
        EXPECT_EQ(w->taxFld->text(), c.kept) << what;
        EXPECT_EQ(w->StaticText10->text(), totals::signedMoney(60.0 + 60.0 * percent / 100.0)) << what;
        for (platform::ListBox* list : {w->exBox, w->frbox}) {
            EXPECT_TRUE(typeInto(list, itemCol::TaxPercent, typed).isEmpty()) << what;
            EXPECT_EQ(list->Cell(0, itemCol::TaxPercent), c.kept) << what;
            EXPECT_EQ(list->Cell(0, itemCol::Tax),
                      totals::signedMoney(totals::taxedAmount(list->Cell(0, itemCol::Amount), c.kept).tax))
                << what;
        }
        EXPECT_TRUE(addThroughExpensesDialog(w, QStringLiteral("10"), typed).isEmpty()) << what;
        EXPECT_EQ(w->exBox->Cell(w->exBox->LastIndex(), itemCol::TaxPercent), c.kept) << what;
        regExpensesWindow* regular = regExpensesWindow::openFor(w);
        regular->addBtn_Action();
        regular->ListBox1->EndEdit(true);
        EXPECT_TRUE(typeInto(regular->ListBox1, 2, typed).isEmpty()) << what;
        EXPECT_EQ(regular->ListBox1->Cell(0, 2), c.kept) << what;
        regular->ListBox1->RemoveRow(0);
        regular->close();

        ASSERT_TRUE(w->saveTheData()) << what;
        EXPECT_EQ(stored(path()), shown(*w)) << what;
        EXPECT_EQ(invoiceLines(*w).value(2), "Amount Due = $" + w->grandTotalFld->text()) << what;
        const Figures before = shown(*w);
        w = reopen();
        ASSERT_TRUE(w) << what;
        EXPECT_EQ(shown(*w), before) << what;
        EXPECT_EQ(w->taxFld->text(), c.kept) << what;
        testsupport::deleteProjectWindows();
    }

    const QString request =
        QStringLiteral("Please enter the tax as a percentage of 0 or more without a currency, such as 8 or 8.875.");
    const struct {
        const char* typed;
        const QString& problem;
        QString request;
    } refused[] = {
        {"-5", platform::kBelowZero, request},
        {"-0.5", platform::kBelowZero, request},
        {"$8", platform::kPercentWithCurrency, request},
        {"eight", platform::kNotAPercentage, kNotAnAmount},
    };
    QPointer<logWindow> w = open();
    ASSERT_TRUE(w);
    fillLists(*w);
    w->TaxCheckBox->click();
    ASSERT_TRUE(w->saveTheData());
    const Figures before = shown(*w);
    for (const auto& c : refused) {
        const QString typed = QString::fromUtf8(c.typed);
        const std::string what = c.typed;
        const QString reason = QStringLiteral("\"%1\" %2. The previous value was kept.").arg(typed, c.problem);
        EXPECT_EQ(typeIntoFieldAndLeave(w, w->taxFld, typed), (QStringList{c.request, reason})) << what;
        EXPECT_EQ(w->taxFld->text(), "0.0") << what;
        expectCellsRefuse({{"expense tax percent", w->exBox, itemCol::TaxPercent},
                           {"flat-rate tax percent", w->frbox, itemCol::TaxPercent}},
                          typed, reason, what);
        EXPECT_EQ(addThroughExpensesDialog(w, QStringLiteral("10"), typed),
                  (QStringList{c.request, QStringLiteral("\"%1\" %2.").arg(typed, c.problem)}))
            << what;
        regExpensesWindow* regular = regExpensesWindow::openFor(w);
        regular->addBtn_Action();
        regular->ListBox1->EndEdit(true);
        regular->ListBox1->Cell(0, 2, QStringLiteral("3"));
        EXPECT_EQ(typeInto(regular->ListBox1, 2, typed), (QStringList{c.request, reason})) << what;
        EXPECT_EQ(regular->ListBox1->Cell(0, 2), "3") << what;
        regular->ListBox1->RemoveRow(0);
        regular->close();
        ASSERT_TRUE(w->saveTheData()) << what;
        EXPECT_EQ(shown(*w), before) << what;
        EXPECT_EQ(stored(path()), before) << what;
    }
}

// ---- a currency that cannot be told from a figure ----------------------------------------------

// The project's currency field refuses what a figure could not be told
// from, with why, and keeps the currency it had: in the window, the file
// and every reopening. A currency of letters or a sign is taken.
TEST_F(ProjectFigures, TheCurrencyFieldRefusesATextAFigureCouldNotBeToldFrom)
{
    QPointer<logWindow> w = open([](projectfile::ProjectData& d) { d.currency = QStringLiteral("Fr."); });
    ASSERT_TRUE(w);
    fillLists(*w);
    const QString digit = QStringLiteral("holds a digit, which would be read as part of the figures it stands before");
    const QString unmarked = QStringLiteral(
        "has neither a letter nor a currency sign, so the figures it stands before could not be told from it");
    const struct {
        const char* typed;
        const QString& problem;
    } refused[] = {{"-", unmarked}, {".", unmarked}, {"/", unmarked}, {"2026", digit}, {"US2", digit}, {"8", digit}};
    const auto type = [&w](const QString& text) {
        platform::bringToFront(w);
        QApplication::setActiveWindow(w);
        w->currencyFld->setFocus();
        w->currencyFld->selectAll();
        told();
        w->currencyFld->insert(text); // typed or pasted over the whole field
        const QStringList t = told();
        w->listbox1->setFocus();
        return t;
    };
    for (const auto& c : refused) {
        const QString typed = QString::fromUtf8(c.typed);
        EXPECT_EQ(type(typed), (QStringList{totals::kCurrencyRequest,
                                            QStringLiteral("\"%1\" %2. The previous value was kept.").arg(typed, c.problem)}))
            << c.typed;
        EXPECT_EQ(w->currencyFld->text(), "Fr.") << c.typed;
        EXPECT_EQ(w->myCurrency, "Fr.") << c.typed;
        EXPECT_EQ(w->StaticText50->text(), "Fr.") << c.typed;
    }
    ASSERT_TRUE(w->saveTheData());
    EXPECT_EQ(projectfile::readProjectFile(path(), {}).currency, "Fr.");

    for (const char* taken : {"CHF", "\u20ac", "S/.", ""}) {
        EXPECT_TRUE(type(QString::fromUtf8(taken)).isEmpty()) << taken;
        EXPECT_EQ(w->myCurrency, QString::fromUtf8(taken)) << taken;
    }
    w->currencyFld->setText(QStringLiteral("CHF"));
    ASSERT_TRUE(w->saveTheData());
    w = reopen();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->myCurrency, "CHF");
}

// A project whose file holds a currency that cannot be told from a figure
// opens without a word about it and shows it in its field; the labels
// beside its figures leave it off, and the user's own edit of the field is
// what is checked.
TEST_F(ProjectFigures, ACurrencyTheFileHeldIsShownButStandsBeforeNoFigure)
{
    for (const char* held : {"-", ".", "2026"}) {
        const QString currency = QString::fromUtf8(held);
        told();
        QPointer<logWindow> w = open([&currency](projectfile::ProjectData& d) { d.currency = currency; });
        ASSERT_TRUE(w) << held;
        fillLists(*w);
        EXPECT_TRUE(told().isEmpty()) << held;
        EXPECT_EQ(w->currencyFld->text(), currency) << held;
        EXPECT_EQ(w->myCurrency, currency) << held;
        for (const QLabel* label : {w->StaticText5, w->StaticText9, w->StaticText43, w->StaticText45,
                                    w->StaticText50, w->StaticText56, w->StaticText83})
            EXPECT_EQ(label->text(), QString()) << held << " " << label->objectName().toStdString();
        // The invoice states the window's figures, with no sign or mark before them.
        const QStringList lines = invoiceLines(*w);
        EXPECT_EQ(lines.value(2), "Amount Due = " + w->grandTotalFld->text()) << held;
        EXPECT_EQ(lines.value(1), PrefsModule::gTotalExpensesText + " = " + w->totalExFld->text()) << held;
        ASSERT_TRUE(w->saveTheData());
        EXPECT_EQ(projectfile::readProjectFile(path(), {}).currency, currency) << held;
        testsupport::deleteProjectWindows();
    }
}

// ---- a negative travel rate ----------------------------------------------------------------

// A travel rate below 0 is refused with the reason and the request a
// session's rate below 0 gets, whether the field is left or a save comes
// while it is typed; the travel amount and the file keep what they had.
TEST_F(ProjectFigures, ANegativeTravelRateIsRefusedAsANegativeSessionRateIs)
{
    QPointer<logWindow> w = open([](projectfile::ProjectData& d) {
        d.travelDistance = QStringLiteral("100");
        d.travelRate = QStringLiteral("0.50");
        d.travelAmount = QStringLiteral("50.00");
    });
    ASSERT_TRUE(w);
    fillLists(*w);
    ASSERT_TRUE(w->saveTheData());
    const Figures before = shown(*w);
    ASSERT_EQ(before.travel, "50.00");
    for (const char* text : {"-45", "-0.5", "-$1"}) {
        const QString typed = QString::fromUtf8(text);
        const QStringList rateTold = typeInto(w->listbox1, sessionCol::Rate, typed);
        ASSERT_EQ(rateTold.size(), 2) << text;
        EXPECT_EQ(rateTold[0], kNoRate) << text;
        EXPECT_EQ(typeIntoFieldAndLeave(w, w->EditField3, typed), rateTold) << text;
        EXPECT_EQ(w->EditField3->text(), "0.50") << text;
        const FieldTyped t = typeIntoFieldAndSave(w, {"travel rate", w->EditField3}, typed, text);
        EXPECT_EQ(t.told, rateTold) << text;
        EXPECT_EQ(shown(*w), before) << text;
        EXPECT_EQ(stored(path()), before) << text;
    }
    // 0 and more is taken.
    EXPECT_TRUE(typeIntoFieldAndLeave(w, w->EditField3, QStringLiteral("0")).isEmpty());
    EXPECT_EQ(w->EditField4->text(), "0.00");
}

// A travel amount the file leaves empty charges nothing: opening and saving
// the project keep it empty (with or without a distance of 0, whatever tax
// the project charges), and a distance typed charges it as ever.
TEST_F(ProjectFigures, ATravelAmountTheFileLeavesEmptyStaysEmptyUntilADistanceCharges)
{
    for (const char* distance : {"", "0"}) {
        SCOPED_TRACE(distance);
        QPointer<logWindow> w = open([&](projectfile::ProjectData& d) {
            d.travelDistance = QString::fromLatin1(distance);
            d.travelRate.clear();
            d.travelAmount.clear();
            d.taxRate = QStringLiteral("8.0");
        });
        ASSERT_TRUE(w);
        EXPECT_EQ(w->EditField4->text().toStdString(), "");
        EXPECT_EQ(stored(path()).travel.toStdString(), ""); // the opening's write-back
        ASSERT_TRUE(w->saveTheData());
        EXPECT_EQ(stored(path()).travel.toStdString(), "");
        w->EditField3->setText(QStringLiteral("0.50"));
        w->EditField2->setText(QStringLiteral("10"));
        EXPECT_EQ(w->EditField4->text().toStdString(), "5.00");
        w->EditField2->setText(QStringLiteral("0"));
        EXPECT_EQ(w->EditField4->text().toStdString(), "0.00");
        testsupport::deleteProjectWindows();
    }
}

// ---- a figure the file filled, left untouched ---------------------------------------------------

// An older version took "Fr.45" into a project charged in $. Clicking into
// such a field or Rate cell and out again, or saving meanwhile, tells the
// user nothing about a text never typed; typing it again is refused.
TEST_F(ProjectFigures, AFigureTheFileFilledIsNotRefusedUntilTheUserChangesIt)
{
    QPointer<logWindow> w = open([](projectfile::ProjectData& d) {
        d.currency = QStringLiteral("$");
        d.balance = QStringLiteral("Fr.45");
        d.discount = QStringLiteral("Fr.5");
        d.travelDistance = QStringLiteral("Fr.10");
        d.travelRate = QStringLiteral("Fr.2");
    });
    ASSERT_TRUE(w);
    w->listbox1->AddRow(QStringList{"2026-12-01", "9:00 AM", "10:00 AM", "0", "", "Fr.45", "", "Design"});
    w->newerRecalcRow(0);
    ASSERT_TRUE(w->saveTheData());
    told();
    const Figures before = shown(*w);
    for (QLineEdit* field : {w->balanceFld, w->discountFld, w->EditField2, w->EditField3}) {
        const QString held = field->text();
        platform::bringToFront(w);
        QApplication::setActiveWindow(w);
        field->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), field);
        EXPECT_TRUE(chooseSave()) << held.toStdString();
        w->listbox1->setFocus();
        EXPECT_TRUE(told().isEmpty()) << field->objectName().toStdString();
        EXPECT_EQ(field->text(), held);
        EXPECT_EQ(shown(*w), before) << field->objectName().toStdString();
    }
    // The Rate cell opened and left as it was.
    w->listbox1->setFocus();
    w->listbox1->EditCell(0, sessionCol::Rate);
    w->listbox1->EndEdit(true);
    EXPECT_TRUE(told().isEmpty());
    EXPECT_EQ(w->listbox1->Cell(0, sessionCol::Amount), "45.00");

    // Another such text typed is the user's, and refused.
    const QStringList t = typeIntoFieldAndLeave(w, w->balanceFld, QStringLiteral("Fr.50"));
    ASSERT_EQ(t.size(), 2);
    EXPECT_TRUE(t[1].contains(platform::kOtherCurrency)) << t[1].toStdString();
}

// ---- digits grouped otherwise -----------------------------------------------------------------

// An amount grouped by blanks, apostrophes or in lakhs is answered with the
// figure written plainly, on the cells, the fields and the Rate cell alike.
TEST_F(ProjectFigures, DigitsGroupedOtherwiseAreAnsweredWithHowToWriteThem)
{
    QPointer<logWindow> w = open([](projectfile::ProjectData& d) { d.currency = QStringLiteral("Rs"); });
    ASSERT_TRUE(w);
    fillLists(*w);
    const QString request = QStringLiteral("Please write the amount without grouping its digits, as the detail shows.");
    const struct {
        const char *typed, *plainly;
    } cases[] = {{"Rs.1,25,000", "125000"}, {"1 250,00", "1250.00"}, {"1\u00a0250,00", "1250.00"}, {"1'250.50", "1250.50"}};
    for (const auto& c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        const QString reason = QStringLiteral("\"%1\" %2: write %3. The previous value was kept.")
                                   .arg(typed, platform::kGroupedOtherwise, QString::fromUtf8(c.plainly));
        for (platform::ListBox* list : {w->exBox, w->frbox, w->paymentBox})
            EXPECT_EQ(typeInto(list, itemCol::Amount, typed), (QStringList{request, reason})) << c.typed;
        // (The balance and discount fields turn a comma into a point as it
        // is typed; the travel rate takes the text as it comes.)
        EXPECT_EQ(typeIntoFieldAndLeave(w, w->EditField3, typed), (QStringList{request, reason})) << c.typed;
        EXPECT_EQ(typeInto(w->listbox1, sessionCol::Rate, typed), (QStringList{kNoRate, reason})) << c.typed;
        // What it says to write is taken.
        EXPECT_TRUE(typeInto(w->exBox, itemCol::Amount, QString::fromUtf8(c.plainly)).isEmpty()) << c.plainly;
        EXPECT_EQ(platform::amountValue(w->exBox->Cell(0, itemCol::Amount)),
                  platform::amountValue(QString::fromUtf8(c.plainly)));
    }
}
