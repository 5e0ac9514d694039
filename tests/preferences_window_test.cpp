// The preferences window: what each page shows of the settings, what a
// user's change stores, opening and closing (which must change nothing by
// themselves), the invoice graphic, the skins, and where the settings take
// effect. Also the backup notice.

#include "FakeServices.h"
#include "TestSupport.h"
#include "WholeProjectFile.h"

#include "app/App.h"
#include "manager/ProjectCreation.h"
#include "manager/ProjectList.h"
#include "manager/newProject.h"
#include "manager/projclientmanager.h"
#include "platform/Amount.h"
#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/Pictures.h"
#include "platform/Timer.h"
#include "platform/Windows.h"
#include "preferences/PrefsRules.h"
#include "preferences/PrefsWindow2.h"
#include "preferences/backupBox.h"
#include "preferences/syncWindow.h"
#include "projectwindow/ProjectWindowControls.h"
#include "projectwindow/controls/FileLister.h"
#include "projectwindow/controls/NumbersOnlyField.h"
#include "projectwindow/Totals.h"
#include "projectwindow/controls/Toolbars.h"
#include "projectwindow/logWindow.h"
#include "settings/Backup.h"
#include "settings/ClientStore.h"
#include "settings/Globals.h"
#include "settings/PrefsFile.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFocusEvent>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

// Drives the preferences window through its own controls and compares them with the global
// settings behind them, in both directions. A test usually puts values into the globals first,
// because the window fills itself from them as it opens, then opens it through the fixture,
// changes a control and reads the global straight back. What the user would be told, asked or made
// to hear is collected by the object fakeServices() returns, so its lists must be emptied before
// an action whose messages are counted. Closing counts as finished once the deferred deletion has
// been delivered; tests that read the preferences file or open the window again depend on that.
FakeServices& fakeServices();

namespace {

// The fixture owns the project windows made for a test and nothing else: a preferences window got
// from open() is not among what TearDown deletes. Tests share state through globals, so a test
// that needs a particular value assigns it itself before it opens the window.
class PrefsWindowTest : public ::testing::Test {
protected:
    // The defaults go in first so that the assignments after them have the last word on the data
    // folder and the skin. The folder is really created because tests write project files and
    // pictures into it, and copying an invoice graphic into a missing folder fails, as one of the
    // tests below shows.
    void SetUp() override
    {
        // The values a first start leaves, in a data folder that exists.
        PrefsModule::applyMissingFileDefaults();
        PrefsModule::gDataFolder = PrefsModule::defaultDataFolder();
        QDir().mkpath(PrefsModule::gDataFolder);
        Module1::gSkin = QStringLiteral("woodgrain3");
    }
    // The list holds guarded pointers, so a window that was already deleted during the test reads
    // as null here, and deleting null does nothing. With plain pointers such a window would be
    // deleted twice.
    void TearDown() override
    {
        for (QPointer<logWindow>& w : made)
            delete w.data();
    }

    // Pages are numbered from 0 in toolbar order: 0 General, 1 Personal, 2 Invoice, 3 Text, 4
    // Backup, 5 Sync, 6 Skins. With the default of -1 no page is asked for, and a freshly made
    // window then stands on page 0. The window belongs to the application's single-window
    // bookkeeping, not to the caller.
    static PrefsWindow2* open(int page = -1) { return PrefsWindow2::showPreferences(page); }
    // Closes the window as its close button does and lets it go.
    static void closeWindow(PrefsWindow2* w)
    {
        w->close();
        // The closed window is deleted through a posted DeferredDelete event, and no event loop
        // runs here to deliver it. Sending those events by hand for every receiver (null means all
        // objects) makes the window really go, so platform::exists no longer finds it. The
        // caller's pointer dangles after this.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Makes a project window without showing it and hands its deletion to TearDown, so callers
    // must not delete the returned pointer themselves. The title follows the "client - project"
    // form of the project files.
    logWindow* projectWindow(const QString& title)
    {
        auto* w = new logWindow();
        w->setWindowTitle(title);
        made << w;
        return w;
    }
    // A plain opaque picture in a format with an alpha channel. Tests tell the pixels it covers
    // from the empty ones around it on the canvas by colour and by an alpha of 0.
    static QImage picture(int width, int height, QColor colour = Qt::red)
    {
        QImage p(width, height, QImage::Format_ARGB32);
        p.fill(colour);
        return p;
    }
    // Creates the parent folder when it is missing and writes PNG whatever the path's ending says.
    // A failed save is recorded as a test failure but does not stop the test; the path comes back
    // so that a call can stand directly in an assignment to a setting.
    static QString savePicture(const QString& path, const QImage& p)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        EXPECT_TRUE(p.save(path, "PNG"));
        return path;
    }

    // QPointer turns null when its window is destroyed, which is what lets a test close a project
    // window itself without upsetting TearDown.
    QList<QPointer<logWindow>> made;
};

// A row of a table: a name, what to do, what must hold afterwards.
struct Step {
    // Used in the failure message alone, so that a failing row of a long table can be found.
    const char* what;
    std::function<void(PrefsWindow2*)> act;
    // Takes no window: a condition that also looks at controls captures the window pointer from
    // the test, and one that looks at settings alone captures nothing.
    std::function<bool()> holds;
};

// Runs the rows in order on one and the same window without resetting anything in between, so a
// row may build on those before it. "Rounding off keeps the step", for instance, expects the 30
// that the row before it chose. A failed row is reported and the rest still run.
void runSteps(PrefsWindow2* w, const std::vector<Step>& steps)
{
    for (const Step& s : steps) {
        s.act(w);
        EXPECT_TRUE(s.holds()) << s.what;
    }
}

} // namespace

// ---- General page ---------------------------------------------------------------------------

TEST_F(PrefsWindowTest, GeneralPageShowsTheSettings)
{
    // The settings must be in place before open(), which is when the controls are filled. On and
    // off values are mixed among the check boxes, so that a box tied to the wrong setting tends to
    // show up in the checks below.
    PrefsModule::defaultRate.clear();
    PrefsModule::gCurrencyChar = QStringLiteral("€");
    PrefsModule::gDefaultTaxRate = QStringLiteral("7,5");
    Globals::gShowManager = false;
    Globals::gUseAutoPause = true;
    // Written with a capital here, while clicking the button stores "ask". The check on
    // RadioButton5 below therefore also shows that the stored word is matched without regard to
    // letter case.
    Globals::gAutoCheck = QStringLiteral("Ask");
    Globals::gControllerPosition = QStringLiteral("right");
    Globals::gRoundOn = true;
    Globals::gRoundAmount = 30;
    Globals::gAutoSave = false;
    Globals::gAutoSaveInterval = 12;
    PrefsModule::gMinChargeCheck = true;
    PrefsModule::minChargeTime = QStringLiteral("45");
    PrefsModule::gIdlePauseOn = true;
    PrefsModule::gIdlePauseInterval = QStringLiteral("20");
    PrefsModule::gRowColors = false;
    PrefsModule::gDetails = false;
    PrefsModule::gSaveWindowPositions = true;

    PrefsWindow2* w = open();
    EXPECT_EQ(w->currentPage(), 0);
    EXPECT_EQ(w->EditField1->text(), QString()); // an empty rate stays empty
    EXPECT_EQ(w->EditField2->text(), QStringLiteral("€"));
    EXPECT_EQ(w->StaticText31->text(), QStringLiteral("€"));
    EXPECT_EQ(w->EditField48->text(), QStringLiteral("7,5"));
    EXPECT_FALSE(w->CheckBox1->isChecked());
    EXPECT_TRUE(w->CheckBox2->isChecked());
    EXPECT_TRUE(w->RadioButton5->isChecked());
    EXPECT_FALSE(w->RadioButton4->isChecked());
    // RadioButton1 stands for the right side and RadioButton2 for the left; the table of stored
    // changes further down clicks both and reads back the words.
    EXPECT_TRUE(w->RadioButton1->isChecked());
    EXPECT_FALSE(w->RadioButton2->isChecked());
    EXPECT_TRUE(w->CheckBox6->isChecked());
    EXPECT_TRUE(w->PopupMenu1->isEnabled());
    // The list is matched by the number it shows and not by position: 30 stands at index 4, which
    // is the index a later test uses to choose it.
    EXPECT_EQ(w->PopupMenu1->currentText(), QStringLiteral("30"));
    EXPECT_FALSE(w->CheckBox3->isChecked());
    EXPECT_EQ(w->EditField3->text(), QStringLiteral("12"));
    EXPECT_TRUE(w->minChargeCheckbox->isChecked());
    EXPECT_TRUE(w->minChargeFld->isEnabled());
    EXPECT_EQ(w->minChargeFld->text(), QStringLiteral("45"));
    EXPECT_TRUE(w->CheckBox15->isChecked());
    EXPECT_EQ(w->EditField44->text(), QStringLiteral("20"));
    EXPECT_FALSE(w->CheckBox14->isChecked());
    EXPECT_FALSE(w->CheckBox21->isChecked());
    EXPECT_TRUE(w->CheckBox22->isChecked());
    EXPECT_EQ(w->minChargeCheckbox->text(), QStringLiteral("Minimum Charge Time"));
    // Beside "Local Currency Symbol:", the system locale's own, or a word
    // where that locale names none (C, POSIX): never a blank.
    const QString local = QLocale::system().currencySymbol();
    EXPECT_EQ(w->Label5->text(), local.isEmpty() ? QStringLiteral("none") : local);
}

TEST_F(PrefsWindowTest, GeneralPageShowsFormValuesForMissingSettingsWithoutStoringThem)
{
    // Each value here is either empty or not among what its control offers: "middle" is neither
    // left nor right, and 7 is not a step in the rounding list. The window has to show something
    // in their place without writing that something back.
    PrefsModule::gCurrencyChar.clear();
    PrefsModule::gDefaultTaxRate.clear();
    Globals::gAutoCheck.clear();
    Globals::gControllerPosition = QStringLiteral("middle");
    Globals::gRoundOn = false;
    Globals::gRoundAmount = 7;
    PrefsModule::gMinChargeCheck = false;
    PrefsModule::minChargeTime = QStringLiteral("30");
    PrefsModule::gIdlePauseInterval.clear();

    PrefsWindow2* w = open();
    EXPECT_EQ(w->EditField2->text(), QStringLiteral("$"));
    EXPECT_EQ(w->StaticText31->text(), QStringLiteral("$"));
    EXPECT_EQ(w->EditField48->text(), QStringLiteral("0.0"));
    EXPECT_TRUE(w->RadioButton4->isChecked()); // "Never Check"
    EXPECT_FALSE(w->RadioButton1->isChecked());
    EXPECT_FALSE(w->RadioButton2->isChecked());
    EXPECT_FALSE(w->PopupMenu1->isEnabled());
    // 7 has no entry in the list, so the control falls back to 5. The assertion on gRoundAmount
    // below still finds 7, since only a user's change may replace it.
    EXPECT_EQ(w->PopupMenu1->currentText(), QStringLiteral("5"));
    EXPECT_FALSE(w->minChargeFld->isEnabled());
    EXPECT_EQ(w->minChargeFld->text(), QStringLiteral("30"));
    EXPECT_EQ(w->EditField44->text(), QStringLiteral("15"));

    // From here on the settings are read again after the window has filled. Had filling a control
    // run its change handler in earnest, the "$", "0.0", "5" and "15" shown above would have ended
    // up in these globals.
    EXPECT_EQ(PrefsModule::gCurrencyChar, QString());
    EXPECT_EQ(PrefsModule::gDefaultTaxRate, QString());
    EXPECT_EQ(Globals::gAutoCheck, QString());
    EXPECT_EQ(Globals::gControllerPosition, QStringLiteral("middle"));
    EXPECT_EQ(Globals::gRoundAmount, 7);
    EXPECT_EQ(PrefsModule::minChargeTime, QStringLiteral("30"));
    EXPECT_EQ(PrefsModule::gIdlePauseInterval, QString());
}

TEST_F(PrefsWindowTest, GeneralPageStoresEachChangeAtOnce)
{
    PrefsWindow2* w = open();
    // setText changes a field without leaving it, so these rows see what is stored per keystroke:
    // " 72.50 " keeps its blanks because the check that tidies a rate has not run yet. The
    // lambdas' parameter w hides the outer one, while the conditions capture the outer; both are
    // the same window. For the autosave minutes, an emptied field and 0 both give 1, so the
    // interval does not fall to nothing.
    runSteps(w, {
        {"rate", [](PrefsWindow2* w) { w->EditField1->setText(" 72.50 "); },
         [] { return PrefsModule::defaultRate == " 72.50 "; }},
        {"currency", [](PrefsWindow2* w) { w->EditField2->setText("CHF"); },
         [w] { return PrefsModule::gCurrencyChar == "CHF" && w->StaticText31->text() == "CHF"; }},
        {"empty currency", [](PrefsWindow2* w) { w->EditField2->clear(); },
         [w] { return PrefsModule::gCurrencyChar.isEmpty() && w->StaticText31->text().isEmpty(); }},
        {"tax", [](PrefsWindow2* w) { w->EditField48->setText("8,25"); },
         [] { return PrefsModule::gDefaultTaxRate == "8,25"; }},
        {"manager", [](PrefsWindow2* w) { w->CheckBox1->setChecked(false); }, [] { return !Globals::gShowManager; }},
        {"auto-pause", [](PrefsWindow2* w) { w->CheckBox2->setChecked(false); },
         [] { return !Globals::gUseAutoPause; }},
        {"always check", [](PrefsWindow2* w) { w->RadioButton3->click(); },
         [] { return Globals::gAutoCheck == "always"; }},
        {"ask", [](PrefsWindow2* w) { w->RadioButton5->click(); }, [] { return Globals::gAutoCheck == "ask"; }},
        {"never", [](PrefsWindow2* w) { w->RadioButton4->click(); }, [] { return Globals::gAutoCheck == "never"; }},
        {"rounding on", [](PrefsWindow2* w) { w->CheckBox6->setChecked(true); },
         [w] { return Globals::gRoundOn && w->PopupMenu1->isEnabled(); }},
        {"step 30", [](PrefsWindow2* w) { w->PopupMenu1->setCurrentIndex(4); },
         [] { return Globals::gRoundAmount == 30; }},
        {"rounding off keeps the step", [](PrefsWindow2* w) { w->CheckBox6->setChecked(false); },
         [w] { return !Globals::gRoundOn && !w->PopupMenu1->isEnabled() && Globals::gRoundAmount == 30; }},
        {"autosave off", [](PrefsWindow2* w) { w->CheckBox3->setChecked(false); }, [] { return !Globals::gAutoSave; }},
        {"autosave 12", [](PrefsWindow2* w) { w->EditField3->setText("12"); },
         [] { return Globals::gAutoSaveInterval == 12; }},
        {"autosave emptied: a minute", [](PrefsWindow2* w) { w->EditField3->clear(); },
         [] { return Globals::gAutoSaveInterval == 1; }},
        {"autosave 0: a minute", [](PrefsWindow2* w) { w->EditField3->setText("0"); },
         [] { return Globals::gAutoSaveInterval == 1; }},
        {"minimum charge on", [](PrefsWindow2* w) { w->minChargeCheckbox->setChecked(true); },
         [w] { return PrefsModule::gMinChargeCheck && w->minChargeFld->isEnabled(); }},
        {"minimum charge time", [](PrefsWindow2* w) { w->minChargeFld->setText("20"); },
         [] { return PrefsModule::minChargeTime == "20"; }},
        {"minimum charge off", [](PrefsWindow2* w) { w->minChargeCheckbox->setChecked(false); },
         [w] { return !PrefsModule::gMinChargeCheck && !w->minChargeFld->isEnabled(); }},
        {"idle on", [](PrefsWindow2* w) { w->CheckBox15->setChecked(true); },
         [] { return PrefsModule::gIdlePauseOn; }},
        {"idle minutes", [](PrefsWindow2* w) { w->EditField44->setText("25"); },
         [] { return PrefsModule::gIdlePauseInterval == "25"; }},
        {"row colours", [](PrefsWindow2* w) { w->CheckBox14->setChecked(false); },
         [] { return !PrefsModule::gRowColors; }},
        {"window positions", [](PrefsWindow2* w) { w->CheckBox22->setChecked(false); },
         [] { return !PrefsModule::gSaveWindowPositions; }},
        {"controller right", [](PrefsWindow2* w) { w->RadioButton1->click(); },
         [] { return Globals::gControllerPosition == "right"; }},
        {"controller left", [](PrefsWindow2* w) { w->RadioButton2->click(); },
         [] { return Globals::gControllerPosition == "left"; }},
    });
}

// The default currency refuses, with the same reason, what a project's
// currency field refuses: every new project and every figure printed with
// it would carry it. One an older preferences file held is shown without a
// word and stands before no figure.
TEST_F(PrefsWindowTest, TheDefaultCurrencyRefusesWhatAProjectsCurrencyFieldRefuses)
{
    PrefsModule::gCurrencyChar = QStringLiteral("\u20ac");
    PrefsWindow2* w = open();
    // Captures w by reference because the window is closed and opened again further down, and the
    // lambda must then work on the new one.
    const auto type = [&w](const QString& text) {
        // Both lists are emptied first, so what comes back belongs to this one change.
        fakeServices().messages.clear();
        fakeServices().messageDetails.clear();
        w->EditField2->setFocus();
        w->EditField2->selectAll();
        w->EditField2->insert(text); // typed or pasted over the whole field
        // Texts come first and details after them, so one refusal gives a list of exactly two
        // strings and an accepted text gives an empty list.
        return fakeServices().messages + fakeServices().messageDetails;
    };
    for (const char* typed : {"-", ".", "/", "2026", "US2", "8"}) {
        const QString text = QString::fromUtf8(typed);
        // The expected wording is taken from the same rule that the field is meant to apply, so
        // the test follows a reworded reason. The assertion below makes sure that the rule does
        // object to each sample; otherwise the loop would compare against an empty reason.
        const QString problem = platform::currencyProblem(text);
        ASSERT_FALSE(problem.isEmpty()) << typed;
        EXPECT_EQ(type(text), (QStringList{totals::kCurrencyRequest,
                                           QStringLiteral("\"%1\" %2. The previous value was kept.").arg(text, problem)}))
            << typed;
        // A refusal must put back three things together: the field, the label in front of the
        // default rate, and the setting. If one were missed, the window would show a currency
        // other than the one that is stored.
        EXPECT_EQ(w->EditField2->text(), QStringLiteral("\u20ac")) << typed;
        EXPECT_EQ(w->StaticText31->text(), QStringLiteral("\u20ac")) << typed;
        EXPECT_EQ(PrefsModule::gCurrencyChar, QStringLiteral("\u20ac")) << typed;
    }
    // A sign or a dot is not refused as such: "S/." passes although "/" and "." alone do not. An
    // empty currency is accepted as well.
    for (const char* taken : {"CHF", "S/.", "", "kr"}) {
        EXPECT_TRUE(type(QString::fromUtf8(taken)).isEmpty()) << taken;
        EXPECT_EQ(PrefsModule::gCurrencyChar, QString::fromUtf8(taken)) << taken;
        EXPECT_EQ(w->StaticText31->text(), QString::fromUtf8(taken)) << taken;
    }
    closeWindow(w);

    fakeServices().messages.clear();
    // Puts a currency that typing would be refused straight into the setting, as an older file
    // could. The field shows it as stored, but the label before the default rate stays blank, so
    // the sign cannot be read as part of a figure.
    PrefsModule::gCurrencyChar = QStringLiteral("-");
    w = open();
    EXPECT_TRUE(fakeServices().messages.isEmpty());
    EXPECT_EQ(w->EditField2->text(), QStringLiteral("-"));
    EXPECT_EQ(w->StaticText31->text(), QString()); // before the default rate
    EXPECT_EQ(PrefsModule::gCurrencyChar, QStringLiteral("-"));
    // Two strings mean one message with its detail. What comes back into the field is the previous
    // value, "-", even though that value would itself be refused if it were typed.
    EXPECT_EQ(type(QStringLiteral(".")).size(), 2);
    EXPECT_EQ(w->EditField2->text(), QStringLiteral("-"));
    closeWindow(w);
}

namespace {

// Types the text over the field's, as the user does, and leaves the field.
void typeAndLeave(QLineEdit* field, const QString& text)
{
    // Focus events are sent to the field directly, so its handling of being entered and left runs
    // whether or not the test platform gives the window the real keyboard focus.
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(field, &in);
    field->selectAll();
    // Typing an empty string presses no key and would leave the selected old text standing, so
    // emptying a field takes a Backspace over the selection.
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Backspace);
    else
        QTest::keyClicks(field, text);
    // Leaving the field is the step that runs the check of the whole default. Up to here the
    // keystrokes alone have been handled.
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(field, &out);
}

// The messages told since the last call, each with its detail.
QStringList toldMessages() { return fakeServices().takeMessages(); }

} // namespace

// A default is checked where it is typed, as the project that takes it
// would check it: a default rate that New Project refuses, and a default
// tax that a project's Tax field refuses, are refused when the field is
// left, with the reason that window or field gives, and the setting keeps
// the default before; a rate they take is kept as its check read it, a tax
// as typed.
TEST_F(PrefsWindowTest, ADefaultRateOrTaxTheProjectWouldRefuseIsRefusedWhereItIsTyped)
{
    // Two known good defaults, 50.00 and 7.5, are what the first refused rows must fall back to.
    // The client is needed because New Project chooses one from its list by the company name.
    PrefsModule::gCurrencyChar = QStringLiteral("Rs");
    PrefsModule::defaultRate = QStringLiteral("50.00");
    PrefsModule::gDefaultTaxRate = QStringLiteral("7.5");
    ClientClass acme;
    acme.ClientCompany = QStringLiteral("Acme");
    PrefsModule::addClient(acme);
    // What New Project says of a rate, and a project's Tax field of a tax.
    const auto newProjectReason = [](const QString& rate) {
        // Puts the rate through the real New Project dialog and returns its objection without the
        // quoted rate in front, so that the same reason can be looked for in the preferences
        // window's message.
        newProject* d = platform::single<newProject>();
        d->PopupMenu1->setCurrentIndex(d->PopupMenu1->findText(QStringLiteral("Acme")));
        d->EditField1->setText(QStringLiteral("Site"));
        d->EditField2->setText(rate);
        // Empties the messages, so that what is taken after the attempt comes from
        // CreateNewProject alone.
        toldMessages();
        const bool made = d->CreateNewProject() != nullptr;
        // The dialog is closed and deleted within the lambda because it runs once per refused rate
        // and each run starts by asking platform::single for the dialog.
        d->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QStringList told = toldMessages();
        // "The rate "Rs.1,500" could be ...": the words after the rate.
        const QString lead = QStringLiteral("The rate \"%1\" ").arg(rate.trimmed());
        // The conditional applies to the whole chain of "or": a project that was made, a number of
        // messages other than one, or a message that starts differently all give an empty string,
        // which the caller's assertion catches. Otherwise the lead is cut off at the front and one
        // character, the closing full stop, at the end.
        return made || told.size() != 1 || !told[0].startsWith(lead) ? QString() : told[0].mid(lead.size()).chopped(1);
    };
    logWindow* project = projectWindow(QStringLiteral("Acme - Site"));
    project->TaxCheckBox->setChecked(true); // the field takes typing
    const auto taxFieldTells = [project](const QString& tax) {
        // Puts the Tax field back to a value it accepts before every sample, then drops the
        // messages of that, so each refusal starts from the same state. If the field says nothing,
        // value(0) gives an empty string and the comparison fails rather than the access.
        project->taxFld->setText(QStringLiteral("7.5"));
        toldMessages();
        typeAndLeave(project->taxFld, tax);
        const QStringList told = toldMessages();
        return told.value(0);
    };

    PrefsWindow2* w = open();
    const struct {
        const char* typed;
        bool rate; // the default rate, else the default tax
        bool refused;
        // Has a meaning in accepted rows alone. Refused rows leave it at its default, as they are
        // compared with the setting from before the typing.
        const char* kept = ""; // the setting and the field once taken
    } cases[] = {
        {"Rs.1,500", true, true},  {"1.250", true, true},  {"-45", true, true},   {"EUR 45", true, true},
        {"45 Rs", true, true},     {"Rs.1,250.50", true, false, "1250.50"}, {"", true, false, ""},
        {"-5", false, true},       {"Fr. 8", false, true}, {"8.875%", false, true}, {"abc", false, true},
        {"8,875", false, false, "8,875"},   {"", false, false, ""},
    };
    // All rows run on one open window, so each starts from what the row before left. "Rs.1,250.50"
    // has both separators and can be read one way, giving 1250.50, while "Rs.1,500" could be 1500
    // or 1.50 and is refused. A tax is kept as typed: "8,875" stays "8,875" with its comma.
    for (const auto& c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        SCOPED_TRACE(std::string(c.rate ? "rate " : "tax ") + c.typed);
        QLineEdit* field = c.rate ? w->EditField1 : w->EditField48;
        // A reference to the global, so that reading it after the typing gives the new value; the
        // copy taken in the next line is what a refusal has to restore.
        QString& setting = c.rate ? PrefsModule::defaultRate : PrefsModule::gDefaultTaxRate;
        const QString before = setting;
        toldMessages();
        typeAndLeave(field, typed);
        const QStringList told = toldMessages();
        if (!c.refused) {
            EXPECT_TRUE(told.isEmpty()) << told.join(' ').toStdString();
            EXPECT_EQ(setting, QString::fromUtf8(c.kept));
            EXPECT_EQ(field->text(), QString::fromUtf8(c.kept));
            continue;
        }
        ASSERT_EQ(told.size(), 1);
        EXPECT_EQ(setting, before);
        EXPECT_EQ(field->text(), before);
        if (c.rate) {
            // The reason is fetched while the preferences window is still open, and fetching it
            // takes the messages again. That is why the message to compare was already copied into
            // told.
            const QString reason = newProjectReason(typed);
            ASSERT_FALSE(reason.isEmpty());
            EXPECT_TRUE(told[0].contains(QStringLiteral("\"%1\" %2").arg(typed, reason))) << told[0].toStdString();
        } else {
            EXPECT_EQ(told[0], taxFieldTells(typed));
        }
    }
    // Closing checks nothing that was checked already.
    closeWindow(w);
    EXPECT_TRUE(toldMessages().isEmpty());
    // Both are empty because the last accepted row of each kind emptied its field, which counts as
    // a valid choice for a rate and for a tax.
    EXPECT_EQ(PrefsModule::defaultRate, QString());
    EXPECT_EQ(PrefsModule::gDefaultTaxRate, QString());
}

// The default travel rate is a rate: below 0 it is refused where it is
// typed, as a project's travel rate is, and one kept from before fills no
// project's empty rate.
TEST_F(PrefsWindowTest, ANegativeDefaultTravelRateIsRefusedAndFillsNoProject)
{
    PrefsModule::gCurrencyChar = QStringLiteral("$");
    // The rate that the refused -45 must leave in place, both in the setting and, written with two
    // decimals, in the field.
    PrefsModule::gMilageRate = 0.55;
    PrefsWindow2* w = open();
    toldMessages();
    typeAndLeave(w->EditField46, QStringLiteral("-45"));
    ASSERT_EQ(toldMessages().size(), 1);
    EXPECT_EQ(PrefsModule::gMilageRate, 0.55);
    EXPECT_EQ(w->EditField46->text(), QStringLiteral("0.55"));
    typeAndLeave(w->EditField46, QStringLiteral("0.60"));
    EXPECT_TRUE(toldMessages().isEmpty());
    EXPECT_EQ(PrefsModule::gMilageRate, 0.60);
    closeWindow(w);

    // Set behind the window's back, as a value read from an old file would be. Opening the window
    // then tells of it once, without any typing.
    PrefsModule::gMilageRate = -45;
    w = open();
    const QStringList told = toldMessages();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QStringLiteral("The default travel rate \"-45\" is below 0"))) << told[0].toStdString();
    closeWindow(w);
    // A project whose file holds no travel rate, opened under it.
    PrefsModule::gDataFolder = testsupport::makeTempFolder(QStringLiteral("data"));
    auto* project = new logWindow();
    made << project;
    // Empty project data has no travel rate of its own, which is the case in which the default is
    // taken. With -45 as the default the field must stay empty.
    project->loadProject(projectfile::ProjectData{}, PrefsModule::gDataFolder + "/Acme - Road", QString());
    EXPECT_EQ(project->EditField3->text(), QString());
    // The counterpart to the project before: the same empty data under a valid default does get
    // filled. Without it, the empty field above could also mean that defaults are not filled in at
    // all.
    PrefsModule::gMilageRate = 0.55;
    auto* filled = new logWindow();
    made << filled;
    filled->loadProject(projectfile::ProjectData{}, PrefsModule::gDataFolder + "/Acme - Lane", QString());
    EXPECT_EQ(filled->EditField3->text(), QStringLiteral("0.55"));
    // The rate is a global and outlives the windows made here, so it is put back to 0.
    PrefsModule::gMilageRate = 0;
}

// The default travel rate is stored as its check reads it, in the default
// currency: whatever the currency is written with, the figure after it is
// the rate.
TEST_F(PrefsWindowTest, ADefaultTravelRateIsStoredAsItsCheckReadsIt)
{
    // The currencies that end in a dot are the hard rows. In "S/.0.50" the first dot belongs to
    // the symbol and the second is the decimal mark, so the figure is 0.50. In "Fr. 0,55" the
    // comma is the decimal mark.
    const struct {
        const char* currency;
        const char* typed;
        double stored;
    } cases[] = {
        {"S/.", "S/. 0.50", 0.50}, {"S/.", "S/.0.50", 0.50}, {"Fr.", "Fr. 0,55", 0.55},
        {"kr", "kr 1,5", 1.50},    {"$", "0.60", 0.60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.currency) + " " + c.typed);
        PrefsModule::gCurrencyChar = QString::fromUtf8(c.currency);
        // Back to 0 before each row, so that the stored figure can come from this row's typing
        // alone. No row expects 0.
        PrefsModule::gMilageRate = 0;
        PrefsWindow2* w = open();
        toldMessages();
        typeAndLeave(w->EditField46, QString::fromUtf8(c.typed));
        EXPECT_TRUE(toldMessages().isEmpty());
        closeWindow(w);
        // Compared after the window has closed, so the closing check must not have changed the
        // figure either. The comparison allows for a last-digit difference in how the text became
        // a double.
        EXPECT_DOUBLE_EQ(PrefsModule::gMilageRate, c.stored);
    }
    PrefsModule::gMilageRate = 0;
}

// A default rate taken under one default currency is still taken by New
// Project, at the same figure, after the default currency has changed: it
// is kept as its check read it, naming no currency.
TEST_F(PrefsWindowTest, ADefaultRateTakenBeforeTheDefaultCurrencyChangesIsTakenByNewProject)
{
    PrefsModule::gDataFolder = testsupport::makeTempFolder(QStringLiteral("data"));
    ClientClass acme;
    acme.ClientCompany = QStringLiteral("Acme");
    PrefsModule::addClient(acme);
    // Covers both ways a rate can come to name a currency: typed and checked under the old one, or
    // already lying in the settings as an earlier version stored it. For "Fr. 45" with the
    // currency changed to the euro, both ways must end in a project rate of 45.00.
    const struct {
        const char* before;
        const char* typed;
        const char* after;
        const char* rate; // the new project's
        bool stored = false; // kept as typed by an earlier version, not typed now
    } cases[] = {
        {"Fr.", "Fr. 45", "\u20ac", "45.00"},
        {"Rs", "Rs.1,250.50", "$", "1250.50"},
        {"\u20ac", "45,5", "Fr.", "45.50"},
        {"Fr.", "Fr. 45", "\u20ac", "45.00", true},
        {"Rs", "Rs.1,250.50", "$", "1250.50", true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " " + c.typed + " then " + c.after + (c.stored ? " (stored)" : ""));
        PrefsModule::gCurrencyChar = QString::fromUtf8(c.before);
        // A stored row puts the text, currency and all, into the setting before the window opens.
        // For a typed row the setting starts empty and is filled through the field below.
        PrefsModule::defaultRate = c.stored ? QString::fromUtf8(c.typed) : QString();
        PrefsWindow2* w = open();
        toldMessages();
        if (!c.stored)
            typeAndLeave(w->EditField1, QString::fromUtf8(c.typed));
        // The currency changes after the rate was dealt with and before the window closes. A rate
        // still written as "Fr. 45" would from here on carry a symbol that is no longer the
        // default currency.
        w->EditField2->setText(QString::fromUtf8(c.after));
        closeWindow(w);
        EXPECT_TRUE(toldMessages().isEmpty());
        newProject* d = platform::single<newProject>();
        d->PopupMenu1->setCurrentIndex(d->PopupMenu1->findText(QStringLiteral("Acme")));
        // The counter gives every row its own project name, as the projects are all made for the
        // same client in the same data folder. The dialog's rate field is left alone, so the
        // project takes the default.
        d->EditField1->setText(QStringLiteral("Site %1").arg(++n));
        logWindow* project = d->CreateNewProject();
        // After a refusal the dialog is still open and would be met again by the next row, so it
        // is closed here before the deferred deletions are sent.
        if (!project)
            d->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(toldMessages().isEmpty());
        // Asserted after the check for messages, so that a refusal's own words are reported before
        // the test stops here.
        ASSERT_NE(project, nullptr);
        made << project;
        EXPECT_EQ(project->Editfield1->text(), QString::fromUtf8(c.rate));
    }
}

// A default typed and not yet checked when the window closes (its field
// still has the focus) is checked before the preferences are written.
TEST_F(PrefsWindowTest, ADefaultTypedAsTheWindowClosesIsCheckedBeforeItIsStored)
{
    PrefsModule::gCurrencyChar = QStringLiteral("Rs");
    PrefsModule::defaultRate = QStringLiteral("50.00");
    PrefsModule::gDefaultTaxRate = QStringLiteral("7.5");
    PrefsWindow2* w = open();
    // setText leaves both fields changed but not left, so neither check has run. Closing must run
    // them both before the file is written, which is why two messages are expected below.
    w->EditField1->setText(QStringLiteral("Rs.1,500"));
    w->EditField48->setText(QStringLiteral("Fr. 8"));
    toldMessages();
    closeWindow(w);
    EXPECT_EQ(toldMessages().size(), 2);
    EXPECT_EQ(PrefsModule::defaultRate, QStringLiteral("50.00"));
    EXPECT_EQ(PrefsModule::gDefaultTaxRate, QStringLiteral("7.5"));
    // Emptied so that the values compared at the end can come from the file alone. Without this,
    // the correct values still in memory would hide a file holding the refused ones.
    PrefsModule::defaultRate.clear();
    PrefsModule::gDefaultTaxRate.clear();
    PrefsModule::getPrefs();
    EXPECT_EQ(PrefsModule::defaultRate, QStringLiteral("50.00"));
    EXPECT_EQ(PrefsModule::gDefaultTaxRate, QStringLiteral("7.5"));
}

// A default the checks refuse that the preferences file kept from before
// is charged by no project (a new one starts at 0 % tax, and New Project
// refuses the rate with its reason); the preferences window tells why when
// it opens, shows it as stored, and says nothing more while it is left as
// it is.
TEST_F(PrefsWindowTest, AStoredDefaultTheChecksRefuseIsToldWhenThePreferencesOpen)
{
    PrefsModule::gCurrencyChar = QStringLiteral("Rs");
    PrefsModule::defaultRate = QStringLiteral("Rs.1,500");
    PrefsModule::gDefaultTaxRate = QStringLiteral("-5");
    toldMessages();
    PrefsWindow2* w = open();
    const QStringList told = toldMessages();
    // One message for each bad default, the rate first and the tax second; the checks below rely
    // on that order.
    ASSERT_EQ(told.size(), 2);
    EXPECT_TRUE(told[0].contains(QStringLiteral("The default rate \"Rs.1,500\" could be 1500 or 1.50")))
        << told[0].toStdString();
    EXPECT_TRUE(told[1].contains(QStringLiteral("The default tax \"-5\" is below 0")) &&
                told[1].contains(QStringLiteral("0 %")))
        << told[1].toStdString();
    EXPECT_EQ(w->EditField1->text(), QStringLiteral("Rs.1,500"));
    EXPECT_EQ(w->EditField48->text(), QStringLiteral("-5"));
    // The field is left without its text having changed. That and the closing must both stay
    // silent, or the user would be told the same thing again for a value nobody touched.
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(w->EditField48, &out);
    closeWindow(w);
    EXPECT_TRUE(toldMessages().isEmpty());
    EXPECT_EQ(PrefsModule::gDefaultTaxRate, QStringLiteral("-5"));
    // A project made under this default starts with its tax box off, which is the 0 % the message
    // speaks of.
    EXPECT_FALSE(projectCreation::taxBoxChecked(PrefsModule::gDefaultTaxRate));
}

TEST_F(PrefsWindowTest, MinuteFieldsTakeDigitsOnlyTypedOrPasted)
{
    PrefsWindow2* w = open();
    for (QLineEdit* f : {w->EditField3, w->EditField44}) {
        f->clear();
        // The beeps add up over both fields, so the count is taken anew for each and the checks
        // look at the difference.
        const int beeps = fakeServices().beeps;
        // The letter is dropped with one beep and the digits around it stay, giving "12".
        // Backspace then leaves "1", and the Left key puts the cursor before it, which matters for
        // the insertion below.
        QTest::keyClicks(f, QStringLiteral("1a2"));
        EXPECT_EQ(f->text(), QStringLiteral("12")) << qPrintable(f->objectName());
        EXPECT_EQ(fakeServices().beeps, beeps + 1);
        QTest::keyClick(f, Qt::Key_Backspace);
        QTest::keyClick(f, Qt::Key_Left);
        EXPECT_EQ(f->text(), QStringLiteral("1"));
        // Pasted text goes the same way as typed text.
        f->insert(QStringLiteral("5 min"));
        // Inserted text is refused as a whole as soon as it holds something other than digits: the
        // 5 of "5 min" is not kept, and the refusal beeps once.
        EXPECT_EQ(f->text(), QStringLiteral("1"));
        EXPECT_EQ(fakeServices().beeps, beeps + 2);
        f->insert(QStringLiteral("5"));
        // The cursor still stands before the 1, so the inserted 5 goes in front of it and makes
        // 51, not 15.
        EXPECT_EQ(f->text(), QStringLiteral("51"));
    }
    // One setting is a number and the other a text, hence the different comparisons for the same
    // 51.
    EXPECT_EQ(Globals::gAutoSaveInterval, 51);
    EXPECT_EQ(PrefsModule::gIdlePauseInterval, QStringLiteral("51"));
}

TEST_F(PrefsWindowTest, OpenProjectWindowsFollowTheAutosaveSettingAtOnce)
{
    Globals::gAutoSave = true;
    Globals::gAutoSaveInterval = 5;
    logWindow* a = projectWindow("Acme - A");
    // The preferences window can reach the open project windows through this list, so the test
    // first makes sure that the window is in it.
    ASSERT_TRUE(Globals::logWins.contains(a));
    ASSERT_EQ(a->AutoSaveTimer->mode(), platform::Timer::Multiple);
    EXPECT_EQ(a->AutoSaveTimer->period(), 5 * 60 * 1000);

    PrefsWindow2* w = open();
    // No closing is needed: the new interval, 2 minutes or 120000 ms, is on the timer of the open
    // project as soon as the field changes.
    w->EditField3->setText(QStringLiteral("2"));
    EXPECT_EQ(a->AutoSaveTimer->period(), 2 * 60 * 1000);
    w->CheckBox3->setChecked(false);
    EXPECT_EQ(a->AutoSaveTimer->mode(), platform::Timer::Off);
    w->CheckBox3->setChecked(true);
    EXPECT_EQ(a->AutoSaveTimer->mode(), platform::Timer::Multiple);
    closeWindow(w);
}

// A change of the rounding applies to sessions worked out from then on, as
// the page says beside it: an open project keeps its stored session, and
// one whose times are typed afterwards is rounded.
TEST_F(PrefsWindowTest, ARoundingChangeAppliesToSessionsWorkedOutFromThenOn)
{
    Globals::gRoundOn = false;
    Globals::gRoundAmount = 15;
    logWindow* a = projectWindow("Acme - A");
    a->Editfield1->setText("60.00");
    // Seven minutes, from 9:00 to 9:07, at 60.00 an hour come to 7.00 while rounding is off. The
    // row gives the cells 0 to 7; the recalculation fills in the worked-out ones.
    a->listbox1->AddRow(QStringList{"2026-12-01", "9:00 AM", "9:07 AM", "0", "", "", "", "Call"});
    a->newerRecalcRow(0);
    ASSERT_EQ(a->StaticText10->text(), "7.00");

    PrefsWindow2* w = open();
    EXPECT_TRUE(w->roundingNote->text().contains("from now on"));
    w->CheckBox6->setChecked(true);
    EXPECT_EQ(a->StaticText10->text(), "7.00");
    // Activating a project window is a moment at which it could work out its totals again. The
    // stored session has to come through it unrounded.
    a->Event_Activate();
    EXPECT_EQ(a->StaticText10->text(), "7.00");
    a->listbox1->AddRow(QStringList{"2026-12-02", "10:00 AM", "10:07 AM", "0", "", "", "", "Call"});
    a->newerRecalcRow(1);
    // Another seven minutes, now rounded to the step of 15 and so charged as 15.00. The total
    // becomes 7.00 + 15.00 = 22.00, with the first session still counted as it was stored.
    EXPECT_EQ(a->listbox1->Cell(1, 8), "15");
    EXPECT_EQ(a->StaticText10->text(), "22.00");
    w->PopupMenu1->setCurrentIndex(w->PopupMenu1->findText("30"));
    // Neither a new step nor rounding switched off reaches back: both sessions keep their
    // worked-out values and the total stays at 22.00.
    w->CheckBox6->setChecked(false);
    a->Event_Activate();
    EXPECT_EQ(a->StaticText10->text(), "22.00");
    EXPECT_EQ(a->grandTotalFld->text(), "22.00");
    closeWindow(w);
}

TEST_F(PrefsWindowTest, SessionDetailsReLayEveryProjectWindowAndDefaultPositionsMoveEveryWindow)
{
    PrefsModule::gDetails = true;
    logWindow* a = projectWindow("Acme - A");
    logWindow* b = projectWindow("Acme - B");
    for (logWindow* lw : {a, b})
        EXPECT_GT(lw->listbox1->ColumnWidth(1), 0);
    PrefsWindow2* w = open();
    // Column 1 is one of the detail columns. Hiding the details gives it a width of 0 in both
    // windows while the preferences window is still open.
    w->CheckBox21->setChecked(false);
    EXPECT_FALSE(PrefsModule::gDetails);
    for (logWindow* lw : {a, b})
        EXPECT_EQ(lw->listbox1->ColumnWidth(1), 0);

    // A bare widget that is no project window, placed away from the default position, to show that
    // the command moves whatever window is open.
    QWidget other;
    other.resize(300, 200);
    other.show();
    other.move(900, 600);
    w->PushButton7_Action();
    const QRect main = platform::screens().first();
    for (QWidget* win : {static_cast<QWidget*>(&other), static_cast<QWidget*>(w)}) {
        // Centred across the first screen and 150 pixels below its top. On a screen 1000 wide
        // starting at 0, the 300 wide widget would land at x = (1000 - 300) / 2 = 350.
        EXPECT_EQ(win->x(), main.x() + (main.width() - win->width()) / 2) << qPrintable(win->objectName());
        EXPECT_EQ(win->y(), main.y() + 150);
    }
}

// ---- Personal page ----------------------------------------------------------------------------

TEST_F(PrefsWindowTest, PersonalPageShowsAndStoresTheSenderDetails)
{
    Globals::gAuthorName = QStringLiteral("Pat Doe");
    // The blanks at both ends are on purpose: the comparison below finds them in the field again,
    // so filling the page must not trim.
    Globals::gUserStreet = QStringLiteral(" 1 Main St ");
    Globals::gUserCity = QStringLiteral("Springfield");
    Globals::gUserState = QStringLiteral("IL");
    Globals::gUserZip = QStringLiteral("62701");
    Globals::gUserCountry = QStringLiteral("USA");
    Globals::gUserPhone = QStringLiteral("555-0100");
    Globals::gUserEmail = QStringLiteral("pat@example.com");
    Globals::gUserWWW = QStringLiteral("example.com");
    Globals::gUserMessage = QStringLiteral("Thanks!\nPay within 30 days.\nBank: 123");

    PrefsWindow2* w = open();
    // Pairs each field with the address of its setting, so one table serves both directions: what
    // the field shows on opening, and where a change in it goes.
    const std::pair<QLineEdit*, QString*> fields[] = {
        {w->EditField12, &Globals::gAuthorName}, {w->EditField13, &Globals::gUserStreet},
        {w->EditField4, &Globals::gUserCity},    {w->EditField5, &Globals::gUserState},
        {w->EditField6, &Globals::gUserZip},     {w->EditField7, &Globals::gUserCountry},
        {w->EditField8, &Globals::gUserPhone},   {w->EditField9, &Globals::gUserEmail},
        {w->EditField10, &Globals::gUserWWW},
    };
    for (const auto& [f, setting] : fields)
        EXPECT_EQ(f->text(), *setting) << qPrintable(f->objectName());
    EXPECT_EQ(w->EditField11->toPlainText(), Globals::gUserMessage);

    // Every keystroke reaches the setting.
    w->EditField13->clear();
    QTest::keyClicks(w->EditField13, QStringLiteral("Elm Rd"));
    EXPECT_EQ(Globals::gUserStreet, QStringLiteral("Elm Rd"));
    for (const auto& [f, setting] : fields) {
        // The field's own name makes each text different, so two fields tied to each other's
        // setting would be caught.
        f->setText(f->objectName() + " x");
        EXPECT_EQ(*setting, f->objectName() + " x");
    }
    w->EditField8->clear();
    EXPECT_EQ(Globals::gUserPhone, QString());
    w->EditField11->setPlainText(QStringLiteral("one\ntwo\nthree"));
    EXPECT_EQ(Globals::gUserMessage, QStringLiteral("one\ntwo\nthree"));

    // While the window fills itself, the fields store nothing.
    Globals::gOpeningPrefs = true;
    // With the flag up, the change reaches the field but not the setting. The last check finds
    // "EditField12 x" from the loop above and not "filling".
    w->EditField12->setText(QStringLiteral("filling"));
    Globals::gOpeningPrefs = false;
    EXPECT_EQ(Globals::gAuthorName, QStringLiteral("EditField12 x"));
}

TEST_F(PrefsWindowTest, TextsThePreferencesFileCannotKeepAreRefused)
{
    // "#^#" is how the file keeps a line break: typed, it would come back
    // as one. The field refuses it and keeps its last text and setting.
    PrefsWindow2* w = open();
    // The beginning of the marker is harmless and is stored as it is typed. It is the next key,
    // which completes "#^#", that must be refused.
    QTest::keyClicks(w->EditField13, QStringLiteral("Main #^"));
    EXPECT_EQ(Globals::gUserStreet, QStringLiteral("Main #^"));
    EXPECT_TRUE(fakeServices().messages.isEmpty());
    QTest::keyClicks(w->EditField13, QStringLiteral("#"));
    // Only the completing key is undone; the text before it stays. The field and the setting go on
    // agreeing with each other.
    EXPECT_EQ(w->EditField13->text(), QStringLiteral("Main #^"));
    EXPECT_EQ(Globals::gUserStreet, QStringLiteral("Main #^"));
    ASSERT_EQ(fakeServices().messages.size(), 1);
    EXPECT_EQ(fakeServices().messages[0], PrefsModule::textProblem(QStringLiteral("#^#")));

    w->EditField11->setPlainText(QStringLiteral("Thanks!"));
    // A text put in as a whole is refused as a whole: nothing of "Pay #^#" or of the line after it
    // is kept, and the former message comes back.
    w->EditField11->setPlainText(QStringLiteral("Pay #^#\nsoon"));
    EXPECT_EQ(w->EditField11->toPlainText(), QStringLiteral("Thanks!"));
    EXPECT_EQ(Globals::gUserMessage, QStringLiteral("Thanks!"));
    w->wordField(15)->setText(QStringLiteral("Re#^#bate"));
    // One message for each of the three kinds of field tried: a single-line personal field, the
    // message box and a word of the invoice.
    EXPECT_EQ(fakeServices().messages.size(), 3);
    EXPECT_NE(PrefsModule::gDiscountText, QStringLiteral("Re#^#bate"));
    closeWindow(w);

    // What was kept comes back from the file as typed.
    const QString street = Globals::gUserStreet;
    // Empties the settings in memory, so that what is compared below has really been through the
    // file which the closing window wrote.
    testsupport::resetGlobals();
    PrefsModule::getPrefs();
    EXPECT_EQ(Globals::gUserStreet, street);
    EXPECT_EQ(Globals::gUserMessage, QStringLiteral("Thanks!"));
}

// ---- Invoice page ---------------------------------------------------------------------------------

TEST_F(PrefsWindowTest, InvoicePageShowsTheSettings)
{
    const QStringList families = QFontDatabase::families();
    ASSERT_FALSE(families.isEmpty());
    // Takes a family that is installed on the machine running the test, whichever that is, so that
    // the list is certain to have an entry for it.
    PrefsModule::gInvoiceFont = families.last();
    PrefsModule::gInvoiceFontSize = 11;
    Globals::gAutoNumber = true;
    // An invoice number is kept as text. Turned into a number on the way, "00123" would lose its
    // leading zeros.
    Globals::gInvoiceNumber = QStringLiteral("00123");
    PrefsModule::gMilageRate = 0.55;
    Globals::gSetSent = false;
    PrefsModule::gSetOverdue = true;
    PrefsModule::gOverdueInterval = 45;

    PrefsWindow2* w = open();
    EXPECT_EQ(w->PopupMenu2->currentText(), families.last());
    EXPECT_EQ(w->PopupMenu3->currentText(), QStringLiteral("11"));
    EXPECT_EQ(w->EditField45->font().pixelSize(), 11);
    EXPECT_TRUE(w->CheckBox10->isChecked());
    EXPECT_TRUE(w->NumbersOnlyField1->isEnabled());
    EXPECT_EQ(w->NumbersOnlyField1->text(), QStringLiteral("00123"));
    EXPECT_EQ(w->EditField46->text(), QStringLiteral("0.55"));
    EXPECT_FALSE(w->CheckBox16->isChecked());
    EXPECT_TRUE(w->CheckBox19->isChecked());
    EXPECT_TRUE(w->EditField49->isEnabled());
    EXPECT_EQ(w->EditField49->text(), QStringLiteral("45"));
    // Filling the overdue controls must not count as a change of the overdue rule, as this flag
    // stands for having to make the manager's list again.
    EXPECT_FALSE(w->refreshProjClientWindow);
    EXPECT_EQ(w->EditField14->text(), QStringLiteral("No graphic selected"));
    EXPECT_EQ(w->PushButton1->text(), QStringLiteral("Select"));
}

TEST_F(PrefsWindowTest, InvoicePageLeavesUnusualSettingsAsTheyAre)
{
    PrefsModule::gInvoiceFont = QStringLiteral("Helvetica"); // not installed: its stand-in is shown
    // 14 is not in the list of sizes, which falls back to showing 9. The check further down finds
    // the setting still at 14.
    PrefsModule::gInvoiceFontSize = 14;
    Globals::gAutoNumber = false;
    Globals::gInvoiceNumber = QStringLiteral("00123");
    PrefsModule::gMilageRate = 0;
    PrefsModule::gSetOverdue = false;
    PrefsModule::gOverdueInterval = 0;

    PrefsWindow2* w = open();
    ASSERT_GE(w->PopupMenu2->currentIndex(), 0);
    EXPECT_EQ(w->PopupMenu2->currentText(), QFontInfo(QFont("Helvetica")).family());
    EXPECT_EQ(w->PopupMenu3->currentText(), QStringLiteral("9"));
    EXPECT_FALSE(w->NumbersOnlyField1->isEnabled());
    EXPECT_EQ(w->NumbersOnlyField1->text(), QStringLiteral("00123"));
    EXPECT_EQ(w->EditField46->text(), QStringLiteral("0.00"));
    EXPECT_FALSE(w->EditField49->isEnabled());
    // An interval of 0 days is shown as an empty field; emptying the field stores 0 again, as the
    // table of the next test shows.
    EXPECT_EQ(w->EditField49->text(), QString());

    EXPECT_EQ(PrefsModule::gInvoiceFont, QStringLiteral("Helvetica"));
    EXPECT_EQ(PrefsModule::gInvoiceFontSize, 14);
    EXPECT_EQ(Globals::gInvoiceNumber, QStringLiteral("00123"));

    // Turning AutoNumber on shows the number that will count on.
    w->CheckBox10->setChecked(true);
    EXPECT_TRUE(Globals::gAutoNumber);
    EXPECT_TRUE(w->NumbersOnlyField1->isEnabled());
    EXPECT_TRUE(w->StaticText19->isEnabled());
    w->NumbersOnlyField1->clear();
    EXPECT_EQ(Globals::gInvoiceNumber, QString());
    w->NumbersOnlyField1->setText(QStringLiteral("0500"));
    EXPECT_EQ(Globals::gInvoiceNumber, QStringLiteral("0500"));
}

TEST_F(PrefsWindowTest, InvoicePageStoresEachChangeAtOnce)
{
    PrefsWindow2* w = open(2);
    EXPECT_EQ(w->currentPage(), 2);
    // The last entry of the font list, worked out before the table so that its lambda can capture
    // it by value.
    const int fontRow = w->PopupMenu2->count() - 1;
    // Later rows rely on earlier ones here too. The days field takes whole days: "7.9" gives 7,
    // and an emptied field gives 0. The last row types 21 and then switches the rule off, which
    // disables the field but must leave the 21 stored. Switching the rule on also sets
    // refreshProjClientWindow.
    runSteps(w, {
        {"font", [fontRow](PrefsWindow2* w) { w->PopupMenu2->setCurrentIndex(fontRow); },
         [w] { return PrefsModule::gInvoiceFont == w->PopupMenu2->currentText(); }},
        {"size", [](PrefsWindow2* w) { w->PopupMenu3->setCurrentIndex(3); },
         [w] { return PrefsModule::gInvoiceFontSize == 12 && w->EditField45->font().pixelSize() == 12; }},
        {"expenses", [](PrefsWindow2* w) { w->CheckBox8->setChecked(false); }, [] { return !Globals::gExpensesOn; }},
        {"flat rates", [](PrefsWindow2* w) { w->CheckBox9->setChecked(false); },
         [] { return !Globals::gFlatRatesOn; }},
        {"notes", [](PrefsWindow2* w) { w->CheckBox5->setChecked(true); },
         [] { return PrefsModule::gSessionNotesOn; }},
        {"details", [](PrefsWindow2* w) { w->CheckBox20->setChecked(false); },
         [] { return !PrefsModule::gSessionDetailsOn; }},
        {"travel rate with a comma", [](PrefsWindow2* w) { w->EditField46->setText("0,55"); },
         [] { return PrefsModule::gMilageRate == 0.55; }},
        {"invoice sent", [](PrefsWindow2* w) { w->CheckBox16->setChecked(false); }, [] { return !Globals::gSetSent; }},
        {"overdue on", [](PrefsWindow2* w) { w->CheckBox19->setChecked(true); },
         [w] { return PrefsModule::gSetOverdue && w->EditField49->isEnabled() && w->refreshProjClientWindow; }},
        {"overdue days", [](PrefsWindow2* w) { w->EditField49->setText("7.9"); },
         [] { return PrefsModule::gOverdueInterval == 7; }},
        {"overdue emptied", [](PrefsWindow2* w) { w->EditField49->clear(); },
         [] { return PrefsModule::gOverdueInterval == 0; }},
        {"overdue off keeps the days", [](PrefsWindow2* w) {
             w->EditField49->setText("21");
             w->CheckBox19->setChecked(false);
         },
         [w] { return !PrefsModule::gSetOverdue && !w->EditField49->isEnabled() && PrefsModule::gOverdueInterval == 21; }},
    });
}

TEST_F(PrefsWindowTest, IncludeOptionsFollowTheirRules)
{
    // Ten flags in the order in which the expected rows below list them. A new flag has to be
    // added to both state() and every such row, as the rows are filled by position.
    struct State {
        bool sessionsEnabled, sessionsOn, categoriesOn, detailsEnabled, detailsOn, notesEnabled, notesOn,
            totalsEnabled, totalsOn, itemsEnabled;
    };
    auto state = [](PrefsWindow2* w) {
        // The last flag joins the expenses and flat rate boxes: it is true when both can be used,
        // so one of them being off makes it false.
        return State{w->SessionsRBTN->isEnabled(), w->SessionsRBTN->isChecked(), w->CategoriesRBTN->isChecked(),
                     w->CheckBox20->isEnabled(),   w->CheckBox20->isChecked(),   w->CheckBox5->isEnabled(),
                     w->CheckBox5->isChecked(),    w->CheckBox17->isEnabled(),   w->CheckBox17->isChecked(),
                     w->CheckBox8->isEnabled() && w->CheckBox9->isEnabled()};
    };
    // Comparing the raw bytes works because all members are bool and leave no padding between
    // them. A member of another type could bring in padding bytes with undefined contents.
    auto same = [](const State& a, const State& b) { return std::memcmp(&a, &b, sizeof(State)) == 0; };

    // Every include setting off: neither type chosen, the options usable.
    Globals::gSessionsOn = false;
    invoiceModule::gCategoryTotals = false;
    Globals::gExpensesOn = false;
    Globals::gFlatRatesOn = false;
    PrefsModule::gSessionDetailsOn = false;
    PrefsModule::gSessionNotesOn = false;
    Globals::gTotalsOnly = false;
    PrefsWindow2* w = open();
    EXPECT_TRUE(same(state(w), State{true, false, false, true, false, true, false, true, false, true}));

    // Totals only: the session button, notes and items go off, keeping their values.
    w->CheckBox5->setChecked(true);
    // The notes box was ticked just before, and it stays ticked while it is disabled: the seventh
    // flag in the row below is true and the sixth false. Totals only blocks these choices without
    // clearing them.
    w->CheckBox17->setChecked(true);
    EXPECT_TRUE(Globals::gTotalsOnly);
    EXPECT_TRUE(same(state(w), State{false, false, false, true, false, false, true, true, true, false}));

    // Categories clears and disables the session options, storing false.
    PrefsModule::gSessionDetailsOn = true;
    // Ticked so that choosing categories has something to clear in each option: details, notes and
    // totals only are all on at this point.
    w->CheckBox20->setChecked(true);
    w->CategoriesRBTN->click();
    EXPECT_TRUE(invoiceModule::gCategoryTotals);
    EXPECT_FALSE(Globals::gSessionsOn);
    EXPECT_FALSE(Globals::gTotalsOnly);
    EXPECT_FALSE(PrefsModule::gSessionNotesOn);
    EXPECT_FALSE(PrefsModule::gSessionDetailsOn);
    // Kept under a name because the same picture is expected again below, when the window opens on
    // a stored choice of categories.
    const State categories{true, false, true, false, false, false, false, false, false, true};
    EXPECT_TRUE(same(state(w), categories));

    // Sessions again: the options come back, off.
    w->SessionsRBTN->click();
    // The cleared options are usable again but stay off. What was ticked before categories was
    // chosen is not remembered.
    EXPECT_TRUE(Globals::gSessionsOn);
    EXPECT_FALSE(Globals::gSummaryOn);
    EXPECT_FALSE(invoiceModule::gCategoryTotals);
    EXPECT_TRUE(same(state(w), State{true, true, false, true, false, true, false, true, false, true}));
    closeWindow(w);

    // A stored Categories choice opens as choosing it by hand leaves it,
    // and opening stores nothing.
    invoiceModule::gCategoryTotals = true;
    Globals::gSessionsOn = false;
    // Options that do not go with categories, as a file may hold them. The window shows them
    // cleared and disabled, yet the two settings read at the end are still true.
    PrefsModule::gSessionDetailsOn = true;
    Globals::gTotalsOnly = true;
    w = open();
    EXPECT_TRUE(same(state(w), categories));
    EXPECT_TRUE(PrefsModule::gSessionDetailsOn);
    EXPECT_TRUE(Globals::gTotalsOnly);
}

// ---- The invoice graphic ----------------------------------------------------------------------------

TEST_F(PrefsWindowTest, ChoosingTheGraphicCopiesItUnderASafeNameAndRemovingItClearsTheSetting)
{
    const QString pictures = testsupport::makeTempFolder(QStringLiteral("Pictures"));
    const QString chosen = savePicture(pictures + "/Acme - logo.png", picture(1000, 300));
    // Takes the name that the copy would get first. The " - " in the chosen name becomes "-", and
    // as "Acme-logo.png" already exists, the copy has to become "Acme-logo 2.png".
    testsupport::writeFile(PrefsModule::gDataFolder + "/Acme-logo.png", "another file");

    PrefsWindow2* w = open(2);
    // Cancelling the dialog changes nothing.
    w->PushButton1->click();
    // No answer was queued for the file dialog, which stands for a cancelled one. The caption has
    // to stay as it was.
    EXPECT_EQ(w->PushButton1->text(), QStringLiteral("Select"));
    EXPECT_TRUE(PrefsModule::invoiceGraphic.isEmpty());

    fakeServices().fileAnswers.enqueue(chosen);
    w->PushButton1->click();
    const QString copy = PrefsModule::gDataFolder + "/Acme-logo 2.png";
    EXPECT_EQ(PrefsModule::invoiceGraphic, copy);
    EXPECT_TRUE(QFileInfo(copy).isFile());
    EXPECT_EQ(testsupport::readFile(PrefsModule::gDataFolder + "/Acme-logo.png"), "another file");
    EXPECT_EQ(w->EditField14->text(), QStringLiteral("Acme-logo 2.png"));
    EXPECT_EQ(w->PushButton1->text(), QStringLiteral("None"));
    EXPECT_FALSE(Globals::userInvoicePic.isNull());
    // The picture of 1000 by 300 is scaled to the canvas height of 75, which makes it 250 wide,
    // and centred on the width of 500: (500 - 250) / 2 = 125. So x = 200 lies on the picture and x
    // = 50 is left transparent.
    const QImage shown = w->Canvas2->backdrop().toImage();
    EXPECT_EQ(shown.pixelColor(200, 37), QColor(Qt::red)); // 250 x 75 from x 125
    EXPECT_EQ(qAlpha(shown.pixel(50, 37)), 0);
    EXPECT_TRUE(fakeServices().messages.isEmpty());

    // The same button now has the opposite task: while a graphic is set, its caption is "None" and
    // a click takes the graphic away without opening a dialog.
    w->PushButton1->click();
    EXPECT_TRUE(PrefsModule::invoiceGraphic.isEmpty());
    EXPECT_TRUE(Globals::userInvoicePic.isNull());
    EXPECT_EQ(w->EditField14->text(), QStringLiteral("No graphic selected"));
    EXPECT_EQ(w->PushButton1->text(), QStringLiteral("Select"));
    EXPECT_TRUE(w->Canvas2->backdrop().isNull());
    EXPECT_TRUE(QFileInfo(copy).isFile()); // the copy stays
}

TEST_F(PrefsWindowTest, AGraphicThatCannotBeUsedChangesNothingAndSaysWhy)
{
    const QString pictures = testsupport::makeTempFolder(QStringLiteral("Pictures"));
    const QString text = pictures + "/notes.png";
    testsupport::writeFile(text, "not a picture");
    const QString good = savePicture(pictures + "/logo.png", picture(100, 40));

    PrefsWindow2* w = open(2);
    fakeServices().fileAnswers.enqueue(text);
    w->PushButton1->click();
    EXPECT_EQ(fakeServices().messages,
              QStringList{"Could not open the image. It may not be a supported image file format."});
    // Nothing was copied, so the picture has to be read successfully before the copy is made. The
    // other way round would leave a useless file in the data folder.
    EXPECT_FALSE(QFileInfo::exists(PrefsModule::gDataFolder + "/notes.png"));
    EXPECT_TRUE(PrefsModule::invoiceGraphic.isEmpty());
    EXPECT_EQ(w->PushButton1->text(), QStringLiteral("Select"));

    // A data folder that is gone: the copy fails and is reported.
    fakeServices().messages.clear();
    // Points the data folder at a path that does not exist, so that a perfectly good picture fails
    // at the copying step instead of at the reading step.
    PrefsModule::gDataFolder = pictures + "/gone";
    fakeServices().fileAnswers.enqueue(good);
    w->PushButton1->click();
    EXPECT_EQ(fakeServices().messages, QStringList{"The picture could not be copied into the data folder."});
    EXPECT_TRUE(PrefsModule::invoiceGraphic.isEmpty());
    EXPECT_EQ(w->PushButton1->text(), QStringLiteral("Select"));
}

TEST_F(PrefsWindowTest, OpeningShowsTheStoredGraphicOrSaysWhyItCannot)
{
    // Smaller than the canvas in both directions, so it is neither enlarged nor centred: it begins
    // at the corner, and x = 150 is already past its width of 100.
    const QString small = savePicture(PrefsModule::gDataFolder + "/logo.png", picture(100, 40, Qt::blue));
    PrefsModule::invoiceGraphic = small;
    PrefsWindow2* w = open();
    EXPECT_EQ(w->EditField14->text(), QStringLiteral("logo.png"));
    EXPECT_EQ(w->PushButton1->text(), QStringLiteral("None"));
    const QImage shown = w->Canvas2->backdrop().toImage();
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(Qt::blue)); // its own size, top-left
    EXPECT_EQ(qAlpha(shown.pixel(150, 20)), 0);
    closeWindow(w);

    testsupport::writeFile(PrefsModule::gDataFolder + "/broken.png", "garbage");
    // The file exists but cannot be read as a picture. It keeps its name in the field and the
    // button stays at "None", so the user can see it and remove it.
    PrefsModule::invoiceGraphic = PrefsModule::gDataFolder + "/broken.png";
    w = open();
    EXPECT_EQ(fakeServices().messages, QStringList{"Unable to open custom invoice graphic."});
    EXPECT_EQ(w->EditField14->text(), QStringLiteral("broken.png"));
    EXPECT_EQ(w->PushButton1->text(), QStringLiteral("None"));
    EXPECT_TRUE(w->Canvas2->backdrop().isNull());
    closeWindow(w);

    fakeServices().messages.clear();
    // Here the file itself is missing. The window looks as if no graphic were chosen, but the
    // setting keeps the path.
    PrefsModule::invoiceGraphic = PrefsModule::gDataFolder + "/moved.png";
    w = open();
    EXPECT_EQ(fakeServices().messages,
              QStringList{"Unable to open custom invoice graphic. It may have been moved or deleted."});
    EXPECT_EQ(w->EditField14->text(), QStringLiteral("No graphic selected"));
    EXPECT_EQ(w->PushButton1->text(), QStringLiteral("Select"));
    EXPECT_EQ(PrefsModule::invoiceGraphic, PrefsModule::gDataFolder + "/moved.png");
    // The result has the size of the whole canvas, 500 by 75, and not that of the scaled picture,
    // 250 by 75; the rest of the width is transparent margin.
    EXPECT_EQ(w->scaleLogo(picture(1000, 300)).size(), QSize(500, 75));
}

// ---- Text page --------------------------------------------------------------------------------------

TEST_F(PrefsWindowTest, TextPageShowsStoresAndRevertsTheInvoiceWords)
{
    // One word changed and one emptied. The page shows both as they are: an empty word is a choice
    // of the user and is not filled up with the default.
    PrefsModule::gDiscountText = QStringLiteral("Rabatt");
    PrefsModule::gBalanceOwingText.clear();
    PrefsWindow2* w = open(3);
    EXPECT_EQ(w->wordField(15)->text(), QStringLiteral("Rabatt"));
    EXPECT_EQ(w->wordField(37)->text(), QString());
    EXPECT_EQ(w->wordField(36)->text(), QStringLiteral("Total Flat Rate")); // a first start's word
    EXPECT_EQ(w->wordField(16)->text(), QStringLiteral("Date"));
    EXPECT_EQ(PrefsModule::gBalanceOwingText, QString());

    w->wordField(41)->setText(QStringLiteral("Zu zahlen"));
    EXPECT_EQ(PrefsModule::gAmountDueText, QStringLiteral("Zu zahlen"));
    w->wordField(26)->clear();
    EXPECT_EQ(PrefsModule::gExpensesText, QString());
    w->wordField(38)->setText(QStringLiteral("Rech\nnung"));
    EXPECT_FALSE(PrefsModule::gInvoiceText.contains(u'\n'));

    w->PushButton3->click();
    // Goes through the table of all invoice words, so the revert is checked for words this test
    // never touched as well as for the changed ones, in the setting and in the field.
    for (const prefsRules::InvoiceWord& word : prefsRules::invoiceWords()) {
        EXPECT_EQ(*word.setting, QString::fromUtf8(word.defaultText)) << word.field;
        EXPECT_EQ(w->wordField(word.field)->text(), QString::fromUtf8(word.defaultText)) << word.field;
    }
    EXPECT_EQ(PrefsModule::gTotalFlatRateChargesText, QStringLiteral("Total Flat Rate Charges"));
}

// ---- Backup and Sync pages ---------------------------------------------------------------------------

TEST_F(PrefsWindowTest, BackupPageShowsTheLocationScheduleAndLastBackup)
{
    // No location: the form's text, the schedule box off.
    PrefsWindow2* w = open(4);
    EXPECT_EQ(w->EditField43->text(), QStringLiteral("no backup location selected"));
    EXPECT_FALSE(w->CheckBox12->isEnabled());
    EXPECT_FALSE(w->PushButton4->isEnabled());
    EXPECT_EQ(w->StaticText25->text(), QStringLiteral("Never"));
    EXPECT_EQ(w->EditField42->text(), QStringLiteral("1"));
    closeWindow(w);

    // A location that is gone, with the schedule on.
    PrefsModule::gBackupFolder = testsupport::homeFolder() + "/Gone/Hourvane4 Backup";
    PrefsModule::gBackUpBySchedule = true;
    PrefsModule::gBackUpInterval.clear();
    // The date is stored as a count of seconds in a double; the page shows the day alone, as
    // 2026-11-02.
    const QDateTime last(QDate(2026, 11, 2), QTime(8, 0));
    PrefsModule::gLastBackUp = double(platform::totalSeconds(last));
    w = open(4);
    EXPECT_EQ(w->EditField43->text(), QStringLiteral("no backup location selected"));
    // The box can be ticked and disabled at once: it tells the stored schedule, while the missing
    // location keeps the user from changing it.
    EXPECT_FALSE(w->CheckBox12->isEnabled());
    EXPECT_TRUE(w->CheckBox12->isChecked());
    EXPECT_TRUE(w->EditField42->isEnabled());
    EXPECT_EQ(w->EditField42->text(), QStringLiteral("1"));
    EXPECT_EQ(w->StaticText25->text(), QStringLiteral("2026-11-02"));
    EXPECT_EQ(PrefsModule::gBackUpInterval, QString());
    EXPECT_EQ(PrefsModule::gLastBackUp, double(platform::totalSeconds(last)));
    closeWindow(w);

    // A location that exists: the schedule can be set.
    const QString backup = testsupport::makeTempFolder(QStringLiteral("Backups")) + "/Hourvane4 Backup";
    QDir().mkpath(backup);
    PrefsModule::gBackupFolder = backup;
    PrefsModule::gBackUpBySchedule = false;
    // 0 means that no backup was ever made, and this is what makes ticking the box below start one
    // at once.
    PrefsModule::gLastBackUp = 0;
    w = open(4);
    EXPECT_EQ(w->EditField43->text(), QDir::toNativeSeparators(backup));
    EXPECT_TRUE(w->CheckBox12->isEnabled());
    EXPECT_FALSE(w->EditField42->isEnabled());
    testsupport::writeFile(PrefsModule::gDataFolder + "/Acme - Site", testsupport::wholeProjectFile("Acme"));
    w->CheckBox12->setChecked(true);
    EXPECT_TRUE(PrefsModule::gBackUpBySchedule);
    EXPECT_TRUE(w->EditField42->isEnabled());
    // The interval was still empty, with the 1 merely shown. Switching the schedule on is a user's
    // change, and it is then that the shown 1 gets stored.
    EXPECT_EQ(PrefsModule::gBackUpInterval, QStringLiteral("1"));
    // The first backup is made at once and told; "Last Backup" shows it.
    EXPECT_EQ(testsupport::readFile(backup + "/Hourvane Projects/Acme - Site"), testsupport::wholeProjectFile("Acme"));
    EXPECT_EQ(fakeServices().messages, QStringList{Globals::kBackupCompleteText});
    // Time comes from the test's own clock, so the recorded moment can be compared exactly.
    EXPECT_EQ(PrefsModule::gLastBackUp, double(platform::totalSeconds(fakeServices().clock)));
    EXPECT_EQ(w->StaticText25->text(), prefsRules::lastBackupText(PrefsModule::gLastBackUp));
    w->EditField42->setText(QStringLiteral("7"));
    EXPECT_EQ(PrefsModule::gBackUpInterval, QStringLiteral("7"));
    w->CheckBox12->setChecked(false);
    EXPECT_FALSE(PrefsModule::gBackUpBySchedule);
    EXPECT_FALSE(w->EditField42->isEnabled());
    // With a location, every command of the page is on.
    for (QPushButton* b : {w->PushButton4, w->PushButton5, w->PushButton6})
        EXPECT_TRUE(b->isEnabled()) << qPrintable(b->objectName());
    // Checked again with a backup on record: no second backup, the time stays.
    fakeServices().clock = fakeServices().clock.addDays(3);
    // Read before ticking the box, with the clock already three days on: a second backup would
    // show as a later time here and as a second message.
    const double recorded = PrefsModule::gLastBackUp;
    w->CheckBox12->setChecked(true);
    EXPECT_EQ(PrefsModule::gLastBackUp, recorded);
    EXPECT_EQ(fakeServices().messages.size(), 1);
}

TEST_F(PrefsWindowTest, PerformBackupRecordsOnlyABackupThatWasMade)
{
    // A backup location that the backup refuses (inside the data folder):
    // checking the box tells why, and "Last Backup" stays "Never".
    const QString backup = PrefsModule::gDataFolder + "/Hourvane4 Backup";
    QDir().mkpath(backup);
    PrefsModule::gBackupFolder = backup;
    PrefsWindow2* w = open(4);
    ASSERT_TRUE(w->CheckBox12->isEnabled());
    w->CheckBox12->setChecked(true);
    EXPECT_TRUE(PrefsModule::gBackUpBySchedule);
    EXPECT_EQ(fakeServices().messages, QStringList{Globals::kBackupInsideDataText});
    // The schedule itself is switched on, but a refused backup must not be recorded. A time
    // entered here would make the next one look not yet due.
    EXPECT_EQ(PrefsModule::gLastBackUp, 0.0);
    EXPECT_EQ(w->StaticText25->text(), QStringLiteral("Never"));
    closeWindow(w);
    // So the next start finds a backup due.
    EXPECT_TRUE(Globals::backupIsDue(double(platform::totalSeconds(fakeServices().clock)),
                                     PrefsModule::gLastBackUp, PrefsModule::gBackUpInterval));
}

TEST_F(PrefsWindowTest, SyncPageShowsWhereTheDataFolderIsAndMovesNothing)
{
    // A data folder in neither place (chosen when the old one had gone)
    // is shown in neither.
    const struct {
        QString folder;
        bool defaultPlace;
        bool dropbox;
    } cases[] = {
        {QString(), true, false},
        {PrefsModule::defaultDataFolder(), true, false},
        {PrefsModule::defaultDataFolder() + "/", true, false},
        {testsupport::homeFolder() + "/Dropbox/Hourvane Projects", false, true},
        {testsupport::homeFolder() + "/Dropbox/Client Work", false, true},
        {testsupport::homeFolder() + "/Client Work", false, false},
        {QStringLiteral("/media/usb/Hourvane Projects"), false, false},
    };
    // An empty folder and one with a slash at its end count as the default place. For Dropbox, the
    // place inside its folder matters and not the name: "Client Work" there is recognised, while
    // the same name directly in the home folder is neither. A window is opened for each row, as
    // the buttons are set on opening.
    for (const auto& c : cases) {
        PrefsModule::gDataFolder = c.folder;
        PrefsWindow2* w = open(5);
        EXPECT_EQ(w->RadioButton12->isChecked(), c.defaultPlace) << qPrintable(c.folder);
        EXPECT_EQ(w->RadioButton13->isChecked(), c.dropbox) << qPrintable(c.folder);
        EXPECT_EQ(PrefsModule::gDataFolder, c.folder);
        closeWindow(w);
    }
    // Setting the buttons while the window fills must not start a move of the data folder; a
    // message here would be a sign of one.
    EXPECT_TRUE(fakeServices().messages.isEmpty());
}

TEST_F(PrefsWindowTest, TheDataFoldersDefaultPlaceIsNamedAsItIsOnThisSystem)
{
    PrefsWindow2* w = open(5);
    const QString place = prefsRules::defaultPlaceText();
    EXPECT_EQ(w->RadioButton12->text(), QStringLiteral("Default (%1)").arg(place));
    EXPECT_TRUE(w->Label2->text().contains(QStringLiteral("from its default location in the folder %1 to").arg(place)));
    // Made on the stack and not shown, as its text alone is needed. It goes away at the end of the
    // test.
    syncWindow sync;
    EXPECT_TRUE(sync.StaticText3->text().contains(
        QStringLiteral("(Hourvane Projects folders are located in the folder %1.) ").arg(place)));
    for (const QString& text : {w->RadioButton12->text(), w->Label2->text(), sync.StaticText3->text()}) {
        // Both are names from the macOS folder layout, so they would be wrong in a text that
        // describes another system.
        EXPECT_FALSE(text.contains(QStringLiteral("Application Support"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Library"))) << text.toStdString();
    }
}

// ---- Skins ----------------------------------------------------------------------------------------

TEST_F(PrefsWindowTest, ASkinReachesTheFrontProjectWindowOnly)
{
    logWindow* back = projectWindow("Acme - Back");
    logWindow* front = projectWindow("Acme - Front");
    // Gives the window behind a skin different from both the one in use and the one chosen below,
    // so that any repainting of it would be noticed.
    back->DoSkin(platform::picture(QStringLiteral("teal")));
    // Set by hand, because these windows are not shown and so do not become the front one through
    // activation.
    Module1::gFrontLogWindow = front;
    Module1::gSkin = QStringLiteral("beige");

    PrefsWindow2* w = open(6);
    EXPECT_TRUE(w->RadioButton14->isChecked());
    // Opening shows the skin in use on the front window.
    EXPECT_EQ(front->gSkin.cacheKey(), platform::picture(QStringLiteral("beige")).cacheKey());

    w->RadioButton16->click();
    EXPECT_EQ(Module1::gSkin, QStringLiteral("mahogany"));
    EXPECT_EQ(front->gSkin.cacheKey(), platform::picture(QStringLiteral("mahogany")).cacheKey());
    // Copies of a QPixmap share their cache key, so equal keys mean the very same picture. The
    // window behind still has its teal, untouched by the opening and by the click.
    EXPECT_EQ(back->gSkin.cacheKey(), platform::picture(QStringLiteral("teal")).cacheKey());
    closeWindow(w);

    // A skin that is none of the eight chooses no button.
    Module1::gSkin = QStringLiteral("paisley");
    w = open(6);
    // Nothing is chosen and the unknown name stays stored; choosing a button on the user's behalf
    // would have replaced it.
    for (QRadioButton* b : w->skinButtons)
        EXPECT_FALSE(b->isChecked());
    EXPECT_EQ(Module1::gSkin, QStringLiteral("paisley"));
}

// ---- the window as a whole ---------------------------------------------------------------------------

TEST_F(PrefsWindowTest, ToolbarSwitchesPagesAndEveryOpeningStartsOnGeneral)
{
    PrefsWindow2* w = open();
    const struct {
        const char* item;
        int page;
    } cases[] = {{"PersonalBtn", 1}, {"Skins", 6}, {"DropboxBtn", 5}, {"Nothing", 5}, {"TextBtn", 3}};
    // "Nothing" is no item of the toolbar, and clicking it leaves page 5 in place. The row stands
    // after one that leads to page 5 so that staying can be told from going back to 0.
    for (const auto& c : cases) {
        w->PrefToolBar1->click(QString::fromLatin1(c.item));
        EXPECT_EQ(w->currentPage(), c.page) << c.item;
    }
    EXPECT_TRUE(w->PrefToolBar1->TextBtn->isChecked());
    closeWindow(w);
    w = open();
    // The window was closed on the Text page. The new one does not take that over.
    EXPECT_EQ(w->currentPage(), 0);
    EXPECT_TRUE(w->PrefToolBar1->GeneralBtn->isChecked());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Preferences"));
    EXPECT_EQ(w->centralWidget()->size(), QSize(607, 513));
    EXPECT_EQ(w->windowModality(), Qt::ApplicationModal);
    closeWindow(w);

    // Made but not shown, the window shows itself a second later.
    w = platform::single<PrefsWindow2>();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->AddtoRecentTimer->mode(), platform::Timer::Single);
    EXPECT_EQ(w->AddtoRecentTimer->period(), 1000);
    // Calls the timer's action directly rather than waiting a second for it.
    w->AddtoRecentTimer_Action();
    EXPECT_TRUE(w->isVisible());
}

TEST_F(PrefsWindowTest, OpeningTwiceBringsTheOneWindowForwardAndNeverLeavesTheFlagSet)
{
    App app;
    preferences::registerWindows();
    app.EditPreferences_Action();
    auto* w = platform::existing<PrefsWindow2>();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    // If the flag stayed up after opening, the fields would go on storing nothing, as the Personal
    // page's test shows. It is checked after the second opening too, where the window already
    // exists and is merely brought forward.
    EXPECT_FALSE(Globals::gOpeningPrefs);
    w->showPage(3);

    app.EditPreferences_Action();
    EXPECT_EQ(platform::existing<PrefsWindow2>(), w);
    EXPECT_EQ(platform::frontWindow(), w);
    // Asking again for an open window leaves its page alone; a page number given explicitly, as
    // below, does switch it.
    EXPECT_EQ(w->currentPage(), 3);
    EXPECT_FALSE(Globals::gOpeningPrefs);
    w->EditField12->setText(QStringLiteral("Pat"));
    EXPECT_EQ(Globals::gAuthorName, QStringLiteral("Pat"));

    // The merge window's road: the Backup page.
    EXPECT_EQ(PrefsWindow2::showPreferences(4), w);
    EXPECT_EQ(w->currentPage(), 4);
}

TEST_F(PrefsWindowTest, OpeningAndClosingLeavesThePreferencesFileByteForByte)
{
    // Settings that the window would be tempted to "correct".
    PrefsModule::gCurrencyChar.clear();
    PrefsModule::defaultRate.clear();
    PrefsModule::gDefaultTaxRate.clear();
    Globals::gAutoNumber = false;
    Globals::gInvoiceNumber = QStringLiteral("00123");
    PrefsModule::gMinChargeCheck = false;
    PrefsModule::minChargeTime = QStringLiteral("30");
    PrefsModule::gIdlePauseInterval.clear();
    PrefsModule::gBackUpBySchedule = true;
    PrefsModule::gBackUpInterval.clear();
    PrefsModule::gBackupFolder = testsupport::homeFolder() + "/Gone/Hourvane4 Backup";
    // Larger than 2147483647, the highest signed 32-bit number, so a last backup time passed
    // through such an int would not come back the same.
    PrefsModule::gLastBackUp = 3.9e9;
    Globals::gAutoCheck = QStringLiteral("sometimes");
    Globals::gControllerPosition.clear();
    Globals::gRoundAmount = 7;
    PrefsModule::gInvoiceFont.clear();
    PrefsModule::gInvoiceFontSize = 14;
    // Categories and sessions are both on here, together with options the page clears for
    // categories. The page has to settle for one picture without writing it back.
    invoiceModule::gCategoryTotals = true;
    Globals::gSessionsOn = true;
    PrefsModule::gSessionDetailsOn = true;
    PrefsModule::gSessionNotesOn = true;
    Globals::gTotalsOnly = true;
    PrefsModule::gOverdueInterval = 0;
    // As a double this is 0.30000000000000004. The field shows two decimals, so reading the rate
    // back from the field would change the file.
    PrefsModule::gMilageRate = 0.1 + 0.2;
    PrefsModule::gMailApp = QStringLiteral("Entourage");
    Globals::gUserMessage = QStringLiteral("two\nlines");
    PrefsModule::gBalanceOwingText.clear();
    Module1::gSkin = QStringLiteral("cloth");
    PrefsModule::invoiceGraphic = savePicture(PrefsModule::gDataFolder + "/logo.png", picture(600, 50));

    PrefsModule::savePrefs();
    // Taken from a file the program has just written itself, so that a difference found later is
    // due to the window and not to another way of writing.
    const QByteArray before = testsupport::readFile(PrefsModule::prefsFilePath());
    ASSERT_FALSE(before.isEmpty());

    // Three ways to close: the window's button, the Close command of the menu and the window's own
    // close. Each time all seven pages are visited first, since a page could also alter a setting
    // when it is brought up.
    for (int road = 0; road < 3; ++road) {
        PrefsWindow2* w = open();
        for (int page = 0; page < 7; ++page)
            w->PrefToolBar1->click(prefsRules::toolItemOfPage(page));
        if (road == 0)
            w->PushButton8->click();
        else if (road == 1)
            w->handleMenu(QStringLiteral("FileClose"), -1);
        else
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(platform::exists<PrefsWindow2>()) << road;
        EXPECT_EQ(testsupport::readFile(PrefsModule::prefsFilePath()), before) << road;
    }
    EXPECT_TRUE(fakeServices().messages.isEmpty());
}

TEST_F(PrefsWindowTest, AnUnreadablePreferencesFileIsLeftAsItWasAfterTheWindowCloses)
{
    // The start could not read the file (a folder stood in its place; as
    // root a plain file is always readable). The user's file is there now.
    const QString path = PrefsModule::prefsFilePath();
    QFile::remove(path);
    // A folder under the file's name makes the reading fail for any user.
    QDir().mkpath(path);
    SettingsStore::resetAllGlobals();
    PrefsModule::getPrefs();
    ASSERT_TRUE(PrefsModule::prefsReadFailed());
    // The globals were emptied and the file gave nothing, so the data folder is set again before
    // the window opens.
    PrefsModule::gDataFolder = PrefsModule::defaultDataFolder();
    // The folder is gone again and a readable file stands in its place. The program still
    // remembers the failed read, and that memory is what must protect the file from being
    // overwritten.
    QDir(path).removeRecursively();
    const QByteArray users = "the user's settings\n";
    testsupport::writeFile(path, users);
    fakeServices().messages.clear();

    // Closed as the user closes it, any road: asked, and by default kept.
    for (int road = 0; road < 2; ++road) {
        PrefsWindow2* w = open(1);
        w->EditField12->setText(QStringLiteral("Pat"));
        if (road == 0)
            w->PushButton8->click();
        else
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // One question per closing, as declining does not settle the matter for the next time. No
        // answer was queued, so the default counts, which keeps the file.
        EXPECT_EQ(fakeServices().questions.size(), road + 1);
        EXPECT_EQ(testsupport::readFile(path), users) << road;
    }
    EXPECT_TRUE(fakeServices().questions.first().startsWith("Replace the preferences file"));
    EXPECT_TRUE(fakeServices().messages.isEmpty()) << fakeServices().messages.join(" | ").toStdString();

    // "Replace It": the settings shown are written, and asked no more.
    fakeServices().answers.enqueue(1);
    closeWindow(open());
    EXPECT_EQ(platform::readLines(path).size(), PrefsModule::kPrefsLineCount);
    // The fifth line is the name typed in the earlier windows. It was not written then but stayed
    // in the settings in memory, so it goes out now.
    EXPECT_EQ(platform::readLines(path).at(4), QStringLiteral("Pat"));
    closeWindow(open());
    // Two declined closings and one accepted. The last closing adds no question, because after the
    // file was replaced the settings are written as usual.
    EXPECT_EQ(fakeServices().questions.size(), 3);
}

TEST_F(PrefsWindowTest, AFirstStartShowsAndUsesTheMinimumChargeAndSkinItStores)
{
    SettingsStore::resetAllGlobals();
    // Without a file, getPrefs takes the road of a first start, and the values shown below are the
    // ones it sets itself.
    QFile::remove(PrefsModule::prefsFilePath());
    PrefsModule::getPrefs();
    PrefsModule::gDataFolder = PrefsModule::defaultDataFolder();

    PrefsWindow2* w = open();
    EXPECT_EQ(w->minChargeFld->text(), QStringLiteral("1"));
    EXPECT_FALSE(w->minChargeFld->isEnabled());
    EXPECT_TRUE(w->RadioButton15->isChecked()); // woodgrain3
    // Ticking the box charges the minute the field shows.
    w->minChargeCheckbox->setChecked(true);
    EXPECT_TRUE(PrefsModule::gMinChargeCheck);
    EXPECT_EQ(PrefsModule::minChargeTime, QStringLiteral("1"));
    closeWindow(w);
    const QStringList lines = platform::readLines(PrefsModule::prefsFilePath());
    ASSERT_EQ(lines.size(), PrefsModule::kPrefsLineCount);
    // Lines are counted from 0. The minimum charge and the skin must be in the file exactly as the
    // page showed them.
    EXPECT_EQ(lines.at(112), QStringLiteral("1"));
    EXPECT_EQ(lines.at(118), QStringLiteral("woodgrain3"));

    // A project window wears the skin the page shows.
    App app;
    PrefsModule::gDataFolder = testsupport::makeTempFolder(QStringLiteral("data"));
    const QString path = PrefsModule::gDataFolder + "/Acme - Website";
    // Uses the sample project beside this source file, copied into a temporary folder so that
    // opening it cannot alter the sample.
    testsupport::writeFile(path, testsupport::readFile(QFileInfo(QStringLiteral(__FILE__))
                                                          .dir()
                                                          .filePath("data/projectfile/full_project")));
    logWindow* project = app.displayProject(path);
    ASSERT_TRUE(project);
    made << project;
    EXPECT_EQ(project->gSkin.cacheKey(), platform::picture(QStringLiteral("woodgrain3")).cacheKey());
}

TEST_F(PrefsWindowTest, ClosingRelabelsTheProjectWindowsAndReloadsTheManagerWhenTheOverdueRuleChanged)
{
    logWindow* a = projectWindow("Acme - A");
    logWindow* b = projectWindow("Acme - B");
    const QString folder = PrefsModule::gDataFolder;
    // 42 days before the clock; the rest of a footer of the oldest layout.
    testsupport::writeFile(folder + "/Acme - Site",
                           "50.00\n0:00\n0.00\n#@#\nInvoice Sent\n2026-11-01\n" + QByteArray(10, '\n'));
    // The invoice is 42 days old, so with 60 days it is not overdue, and with the 30 typed further
    // down it is. The rule is on from the start; the number of days is the thing that changes.
    PrefsModule::gSetOverdue = true;
    PrefsModule::gOverdueInterval = 60;
    projclientmanager* manager = platform::single<projclientmanager>();
    manager->show();
    // The manager has to count as open, since closing the preferences is expected to renew its
    // list.
    ASSERT_TRUE(Globals::gManagerOpen);
    ASSERT_EQ(manager->ListBox1->ListCount(), 1);
    EXPECT_NE(manager->ListBox1->Cell(0, 2), QStringLiteral("4"));

    PrefsWindow2* w = open(3);
    w->wordField(37)->setText(QStringLiteral("Saldo"));
    w->wordField(15)->setText(QStringLiteral("Rabatt"));
    // Project windows take the words when the window closes.
    EXPECT_EQ(a->StaticText48->text(), QStringLiteral("Balance Owing:"));
    w->EditField49->setText(QStringLiteral("30"));
    closeWindow(w);

    for (logWindow* lw : {a, b}) {
        // The setting holds the bare word; the colon is added by the project window.
        EXPECT_EQ(lw->StaticText48->text(), QStringLiteral("Saldo:"));
        EXPECT_EQ(lw->StaticText76->text(), QStringLiteral("Rabatt:"));
    }
    EXPECT_EQ(manager->ListBox1->Cell(0, 2), QStringLiteral("4")); // the list was made again, overdue
}

TEST_F(PrefsWindowTest, SettingsSurviveARestartAndTakeEffectWhereTheyAreUsed)
{
    PrefsWindow2* w = open();
    // These fields are set without being left, so their checks run when the window closes. All of
    // the values are acceptable and must go through unchanged, apart from the travel rate: "0,55"
    // is stored as a number and comes back as "0.55".
    w->EditField1->setText(QStringLiteral("65.00"));
    w->EditField48->setText(QStringLiteral("7,5"));
    w->CheckBox3->setChecked(true);
    w->EditField3->setText(QStringLiteral("3"));
    w->CheckBox15->setChecked(true);
    w->EditField44->setText(QStringLiteral("9"));
    w->minChargeCheckbox->setChecked(true);
    w->minChargeFld->setText(QStringLiteral("20"));
    w->CheckBox19->setChecked(true);
    w->EditField49->setText(QStringLiteral("14"));
    w->EditField46->setText(QStringLiteral("0,55"));
    w->EditField12->setText(QStringLiteral("Pat Doe"));
    w->EditField11->setPlainText(QStringLiteral("one\ntwo\nthree"));
    w->wordField(41)->setText(QStringLiteral("Zu zahlen"));
    w->RadioButton17->click();
    closeWindow(w);

    // A new start reads back what the window wrote.
    SettingsStore::resetAllGlobals();
    PrefsModule::getPrefs();
    w = open();
    EXPECT_EQ(w->EditField1->text(), QStringLiteral("65.00"));
    EXPECT_EQ(w->EditField48->text(), QStringLiteral("7,5"));
    EXPECT_EQ(w->EditField3->text(), QStringLiteral("3"));
    EXPECT_EQ(w->EditField44->text(), QStringLiteral("9"));
    EXPECT_EQ(w->minChargeFld->text(), QStringLiteral("20"));
    EXPECT_TRUE(w->CheckBox19->isChecked());
    EXPECT_EQ(w->EditField49->text(), QStringLiteral("14"));
    EXPECT_EQ(w->EditField46->text(), QStringLiteral("0.55"));
    EXPECT_EQ(w->EditField12->text(), QStringLiteral("Pat Doe"));
    EXPECT_EQ(w->EditField11->toPlainText(), QStringLiteral("one\ntwo\nthree"));
    EXPECT_EQ(w->wordField(41)->text(), QStringLiteral("Zu zahlen"));
    EXPECT_TRUE(w->RadioButton17->isChecked());
    closeWindow(w);

    // Where they are used: a new project's rate and tax, the autosave
    // timer of a project window, the overdue rule.
    PrefsModule::gDataFolder = PrefsModule::defaultDataFolder();
    // The dialog takes the default rate into its field when it is made, so it must not be made
    // before the settings are read back.
    newProject* dialog = platform::single<newProject>();
    EXPECT_EQ(dialog->EditField2->text(), QStringLiteral("65.00"));
    logWindow* project = projectWindow("Acme - Site");
    EXPECT_EQ(project->AutoSaveTimer->period(), 3 * 60000);
    const projectList::ListOptions options = projectList::ListOptions::current();
    EXPECT_TRUE(options.overdue.on);
    EXPECT_EQ(options.overdue.intervalDays, 14);
    // "7,5" with its comma counts as a tax above zero, so a new project starts with its tax box
    // on.
    EXPECT_TRUE(projectCreation::taxBoxChecked(PrefsModule::gDefaultTaxRate));
}

// ---- the backup notice ----------------------------------------------------------------------------

TEST_F(PrefsWindowTest, BackupNoticeShowsFailuresAlwaysAndSuccessUnlessTurnedOff)
{
    App app;
    preferences::registerWindows();
    testsupport::writeFile(PrefsModule::gDataFolder + "/Acme - Site", testsupport::wholeProjectFile("Acme"));
    const QString backup = testsupport::makeTempFolder(QStringLiteral("Backups")) + "/Hourvane4 Backup";
    QDir().mkpath(backup);
    PrefsModule::gBackupFolder = backup;

    // The backup goes through the ordinary call, and its result is both returned and shown in the
    // notice. That it comes as this window and not as a plain message is confirmed by the last
    // check of the test.
    EXPECT_EQ(Globals::doBackup(), Globals::BackupResult::Done);
    backupBox* box = platform::existing<backupBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->StaticText1->text(), Globals::kBackupCompleteText);
    EXPECT_FALSE(box->CheckBox1->isChecked());
    box->CheckBox1->setChecked(true);
    EXPECT_TRUE(Globals::gBackupMessageOff);
    // The notice must be gone before the next backup, otherwise the check that a success shows
    // nothing would find this one.
    box->PushButton1->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(platform::exists<backupBox>());

    // Turned off: a success shows nothing ...
    EXPECT_EQ(Globals::doBackup(), Globals::BackupResult::Done);
    EXPECT_FALSE(platform::exists<backupBox>());
    // ... a failure still shows, with the box checked.
    PrefsModule::gBackupFolder = testsupport::homeFolder() + "/Unmounted/Hourvane4 Backup";
    EXPECT_EQ(Globals::doBackup(), Globals::BackupResult::BackupFolderMissing);
    box = platform::existing<backupBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->StaticText1->text(), Globals::kBackupFolderMissingText);
    // The box shows the stored choice: success notices are still off, although a failure has just
    // made the window appear.
    EXPECT_TRUE(box->CheckBox1->isChecked());
    // Unchecking turns the success notice back on.
    box->CheckBox1->setChecked(false);
    EXPECT_FALSE(Globals::gBackupMessageOff);
    EXPECT_TRUE(fakeServices().messages.isEmpty());
}

TEST_F(PrefsWindowTest, BackupNoticeShowsEveryMessageWhole)
{
    // The short success, and the longest reasons a backup gives for not
    // replacing the last copy, one after the other in the one window.
    const QString texts[] = {
        Globals::kBackupCompleteText,
        Globals::kBackupFolderMissingText,
        Globals::kBackupDataFolderMissingText,
        Globals::kBackupFewerProjectsKeptText.arg(0).arg(1200),
        Globals::kBackupChosenAtStartKeptText,
        Globals::kBackupCopyFailedText.arg(3) + QStringLiteral("\n\n") + testsupport::homeFolder() +
            QStringLiteral("/Hourvane Projects/Acme - Site: The disk is full."),
        Globals::kBackupCompleteText,
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(qPrintable(text));
        backupBox* box = backupBox::showNotice(text);
        // Lets the layout for the new text take effect before positions and sizes are measured.
        QApplication::processEvents();
        const QLabel* label = box->StaticText1;
        // The height that the wrapped text needs at the label's present width must fit into the
        // label, or its last lines would be cut off.
        EXPECT_LE(label->heightForWidth(label->width()), label->height());
        // The check box and OK stay below the message, inside the window.
        EXPECT_GE(box->CheckBox1->y(), label->geometry().bottom());
        EXPECT_EQ(box->PushButton1->y(), box->CheckBox1->y());
        EXPECT_LE(box->PushButton1->geometry().bottom(), box->centralWidget()->height());
        // A short message keeps the window at its size.
        if (text == Globals::kBackupCompleteText)
            EXPECT_EQ(box->centralWidget()->size(), QSize(501, 131));
    }
}

TEST_F(PrefsWindowTest, Screenshot)
{
    // Runs on request only: without the variable the test is skipped and writes no files.
    const QByteArray folder = qgetenv("HV_FORM_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "set HV_FORM_SHOTS to a folder to save pictures of the pages";
    PrefsModule::invoiceGraphic = savePicture(PrefsModule::gDataFolder + "/logo.png", picture(600, 90, Qt::darkCyan));
    // Any folder that exists will do here; with it the Backup page is pictured with its controls
    // enabled.
    PrefsModule::gBackupFolder = testsupport::homeFolder();
    PrefsModule::gLastBackUp = double(platform::totalSeconds(fakeServices().clock));
    Globals::gAuthorName = QStringLiteral("Pat Doe");
    Globals::gUserMessage = QStringLiteral("Thank you for your business.\nPayment within 30 days.");
    PrefsWindow2* w = open();
    QApplication::processEvents();
    for (int page = 0; page < 7; ++page) {
        w->showPage(page);
        // The page has to be laid out and drawn before it is grabbed.
        QApplication::processEvents();
        w->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/prefs%1.png").arg(page));
    }
    backupBox* box = backupBox::showNotice(Globals::kBackupFolderMissingText);
    QApplication::processEvents();
    box->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/backupbox.png"));
}

TEST_F(PrefsWindowTest, EveryTextFitsItsControl)
{
    PrefsWindow2* w = open();
    // The part of a control that its text takes, in its parent's coordinates.
    auto textArea = [](QWidget* c) -> QRect {
        // The line of text, centred in the control's height.
        const int lineHeight = c->fontMetrics().height();
        // For a control 30 high with a line of 16, the text begins (30 - 16) / 2 = 7 below the
        // control's top. Using the line and not the whole control keeps tall controls from being
        // reported as overlapping.
        const int top = c->y() + (c->height() - lineHeight) / 2;
        if (auto* l = qobject_cast<QLabel*>(c)) {
            if (l->wordWrap() || l->text().isEmpty())
                return QRect();
            // The width the text asks for, which may be more than the label has. The left edge
            // then follows from the alignment: a right-aligned label at x 10, 100 wide and needing
            // 120, starts at 10 + 100 - 120 = -10, which is left of the label and is reported
            // below.
            const int need = l->sizeHint().width();
            const int left = (l->alignment() & Qt::AlignRight) ? l->x() + l->width() - need
                             : (l->alignment() & Qt::AlignHCenter) ? l->x() + (l->width() - need) / 2
                                                                    : l->x();
            return QRect(left, top, need, lineHeight);
        }
        if (qobject_cast<QCheckBox*>(c) || qobject_cast<QRadioButton*>(c))
            return QRect(c->x(), top, c->sizeHint().width(), lineHeight);
        // A null rectangle stands for "not measured here". Wrapped labels are judged by their
        // height instead, and push buttons by the width of their caption.
        return QRect();
    };
    auto isInput = [](QWidget* c) {
        return qobject_cast<QLineEdit*>(c) || qobject_cast<QComboBox*>(c) || qobject_cast<QAbstractButton*>(c)
               || qobject_cast<QPlainTextEdit*>(c);
    };
    QStringList faults;
    // Goes through all pages without switching between them: a control on a page that is not
    // showing is invisible, but isHidden() is true only for one that was itself hidden, so the
    // others are still measured.
    for (QWidget* c : w->findChildren<QWidget*>()) {
        if (c->isHidden())
            continue;
        const QString name = c->objectName();
        if (auto* l = qobject_cast<QLabel*>(c); l && l->wordWrap() && l->heightForWidth(l->width()) > l->height())
            faults << name + QStringLiteral(": wrapped text too tall");
        // Allows 12 pixels beyond the caption for the button's own edges.
        if (auto* b = qobject_cast<QPushButton*>(c); b && b->fontMetrics().horizontalAdvance(b->text()) + 12 > b->width())
            faults << name + QStringLiteral(": caption too wide");
        const QRect text = textArea(c);
        if (text.isNull())
            continue;
        if (text.right() > c->geometry().right() || text.left() < c->x())
            faults << name + QStringLiteral(": text needs %1, has %2").arg(text.width()).arg(c->width());
        // Only siblings are compared, because their geometry is given in the same parent's
        // coordinates as the text rectangle.
        for (QWidget* other : c->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (other != c && !other->isHidden() && isInput(other) && other->geometry().intersects(text))
                faults << name + QStringLiteral(": text runs under ") + other->objectName();
    }
    // Faults are collected and reported together, so a single run names every control that is too
    // small.
    EXPECT_TRUE(faults.isEmpty()) << qPrintable(faults.join("\n"));
}
