// Creating a project (the new-project dialog and its rules) and renaming
// one: plain rules over values and fixture data folders, then the dialogs
// driven as a user would.

#include "FakeServices.h"
#include "TestSupport.h"

#include "app/App.h"
#include "manager/ProjectCreation.h"
#include "manager/ProjectList.h"
#include "manager/newProject.h"
#include "manager/projclientmanager.h"
#include "manager/renameProjectWindow.h"
#include "projectfile/InvoiceNumbers.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectfile/RecentProjects.h"
#include "projectwindow/controls/FileLister.h"
#include "projectwindow/logWindow.h"
#include "settings/ClientStore.h"
#include "settings/Globals.h"
#include "settings/PrefsFile.h"

#include "platform/Files.h"
#include "platform/Windows.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

// Checks project creation and renaming in two layers: first the plain rules, called with values,
// temporary folders and hand-made record lines, then the dialogs, driven through their fields,
// handlers and key events. The tests share process-wide state: the counter and flags in Globals,
// the client list and defaults in PrefsModule, and the messages, beeps and clock the fake services
// hold. A dialog reads the defaults and takes its number when it opens, so a test sets those
// first. Closed dialogs go by deferred deletion, which a test delivers by hand before it opens a
// fresh one. Results are read back from the files on disk as well as from the windows.
FakeServices& fakeServices();

using namespace projectCreation;
using projectfile::NumberKind;

namespace {

// Goes through the application's own line writer, so the fixture has the format the readers
// expect; only rate and status are set. The returned full path is what the rename tests pass on as
// the project's identity.
QString writeProject(const QString& folder, const QString& name, const QString& status = QStringLiteral("Begun"))
{
    projectfile::ProjectData d;
    d.rate = QStringLiteral("60.00");
    d.status = status;
    const QString path = platform::child(folder, name);
    platform::writeLines(path, projectfile::writeProjectLines(d));
    return path;
}

// Reads the status through the project list's summary reader, so a test sees what the list would
// show for the file.
QString statusLineOf(const QString& path) { return projectList::readProjectSummaryLine(path).status; }

// With an empty company the client's label in the dialog falls back to the name, as the sorted
// client list test shows; one fixture client is made that way on purpose.
void addClient(const QString& company, const QString& name)
{
    ClientClass c;
    c.ClientCompany = company;
    c.ClientName = name;
    PrefsModule::addClient(c);
}

// Gives each test an empty data folder, the default statuses and three known clients. RenameTest
// inherits it unchanged, so a change to the setup reaches both groups of tests.
class CreationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The local member and the global must name the same folder: the tests look for files in
        // the first while the dialogs work from the second.
        folder = testsupport::makeTempFolder(QStringLiteral("Projects"));
        PrefsModule::gDataFolder = folder;
        setCurrentStatusNames(projectList::StatusNames::defaults());
        // The client list outlives a single test, so both the list and its separate count are
        // reset before clients are added; otherwise those of the previous test would still be in
        // the popup.
        PrefsModule::clientClassData.clear();
        PrefsModule::clientCount = 0;
        // Added out of alphabetical order on purpose, so that the popup's order can only come from
        // sorting.
        addClient(QStringLiteral("Zeta Ltd"), QStringLiteral("Zed"));
        addClient(QString(), QStringLiteral("Anna Berg"));
        addClient(QStringLiteral("Acme"), QStringLiteral("Ann"));
    }

    // The dialog with the client chosen and the name typed.
    newProject* dialogFor(const QString& client, const QString& name)
    {
        newProject* d = platform::single<newProject>();
        // findText matches the whole label with its letter case and gives -1 when there is none,
        // which would leave the popup with no choice at all. The client must therefore exist
        // before the dialog opens.
        d->PopupMenu1->setCurrentIndex(d->PopupMenu1->findText(client));
        d->EditField1->setText(name);
        return d;
    }

    // Absolute path of this test's own data folder, the same as PrefsModule::gDataFolder.
    QString folder;
};

// Delivers the event straight to the widget, whether or not it has the focus. sendEvent returns
// after the event is handled and does not take ownership, so an event on the stack is enough.
void sendKey(QWidget* w, QEvent::Type type, int key, const QString& text)
{
    QKeyEvent e(type, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &e);
}

} // namespace

// ---- plain rules --------------------------------------------------------------

TEST(CreationRules, InvoiceNumbersAdvanceAndGoBack)
{
    // The number is padded to at least five digits, not cut to five: 99999 goes on to 100000. Text
    // that is empty or not a number counts as 0, so the next is 00001, and going back stops at
    // 00000 instead of turning negative.
    const struct {
        const char* in;
        const char* next;
        const char* previous;
    } cases[] = {
        {"00041", "00042", "00040"}, {"", "00001", "00000"},     {"abc", "00001", "00000"},
        {"7", "00008", "00006"},     {"99999", "100000", "99998"}, {"00000", "00001", "00000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(nextInvoiceNumber(c.in), c.next) << c.in;
        EXPECT_EQ(previousInvoiceNumber(c.in), c.previous) << c.in;
    }
}

// An accepted name is one for which the rule returns an empty text; otherwise the text is the
// message to show. The name is trimmed first, which is why three blanks are refused just like an
// empty name.
TEST(CreationRules, ProjectNamesThatCannotBeFileNamesAreRefused)
{
    // Dots are refused at the start (".", "..", ".hidden") but not inside, as "v1.0" shows. The
    // case with QChar(0) holds a real null character in the middle; printed on failure, that name
    // stops at the "a".
    const struct {
        QString typed;
        bool accepted;
    } cases[] = {
        {QStringLiteral("Web"), true},
        {QStringLiteral("  Web  "), true}, // blanks are trimmed away
        {QStringLiteral("Site - Phase 2"), true},
        {QStringLiteral("v1.0"), true},
        {QStringLiteral("Web:"), false},
        {QStringLiteral("a:b"), false},
        {QStringLiteral("a/b"), false},
        {QStringLiteral("."), false},
        {QStringLiteral(".."), false},
        {QStringLiteral(".hidden"), false},
        {QString(QStringLiteral("a")) + QChar(0) + QStringLiteral("b"), false},
        {QString(), false},
        {QStringLiteral("   "), false},
    };
    for (const auto& c : cases) {
        const QString problem = projectNameProblem(trimmedName(c.typed));
        EXPECT_EQ(problem.isEmpty(), c.accepted) << qPrintable(c.typed) << " " << qPrintable(problem);
    }
    // Trimming takes tabs at the ends as well as blanks, while a tab inside the name is left for
    // the rule below to refuse.
    EXPECT_EQ(trimmedName(QStringLiteral("  Web \t")), "Web");
    EXPECT_EQ(projectNameProblem(QStringLiteral("a/b")), "Slashes (/) are not allowed in project names.");
    EXPECT_EQ(projectNameProblem(QStringLiteral("a:b")), "Colons are not allowed in project names.");
    // Pasted tabs and line breaks would no longer match the file after a
    // restart; "#^#" would not survive the preferences (default project).
    for (const QString& bad : {QStringLiteral("Web\tShop"), QStringLiteral("Web\nShop"), QStringLiteral("Web\rShop"),
                               QStringLiteral("Web\u2028Shop"), QStringLiteral("Web #^# Shop")})
        EXPECT_EQ(projectNameProblem(bad), "A project name cannot hold tabs, line breaks or \"#^#\".");
    // A client label must survive being joined to a project name and split again at the first " -
    // ". "Acme - Corp" with project "Web" would read back as client "Acme" and project "Corp -
    // Web"; "Acme -" would give "Acme" and "- Web". A slash would split the file's path.
    EXPECT_FALSE(clientLabelProblem(QStringLiteral("Acme -")).isEmpty());
    EXPECT_FALSE(clientLabelProblem(QStringLiteral("Acme - Corp")).isEmpty());
    EXPECT_FALSE(clientLabelProblem(QStringLiteral("A/S Nord")).isEmpty());
    EXPECT_FALSE(clientLabelProblem(QString()).isEmpty());
    EXPECT_TRUE(clientLabelProblem(QStringLiteral("Acme")).isEmpty());
}

// The rule joins client and project to the file name "Acme - Site" and compares it with the folder
// without regard to letter case, so the existing "acme - SITE" blocks it.
TEST(CreationRules, NewProjectProblemCoversTakenAndOverlongNames)
{
    const QString folder = testsupport::makeTempFolder(QStringLiteral("rules"));
    writeProject(folder, QStringLiteral("acme - SITE"));
    NewProjectInputs in;
    in.clientLabel = QStringLiteral("Acme");
    in.projectName = QStringLiteral("Site");
    EXPECT_EQ(newProjectProblem(in, folder), "A project with that name already exists.");
    in.projectName = QStringLiteral("Shop");
    EXPECT_TRUE(newProjectProblem(in, folder).isEmpty());
    // 300 characters are past the 255 that common file systems allow for one name, before the
    // client part is even added. The rule says so in advance instead of leaving it to a failed
    // write.
    in.projectName = QString(300, QLatin1Char('x'));
    EXPECT_EQ(newProjectProblem(in, folder), "The project name is too long.");
    // No data folder: nothing to compare with.
    in.projectName = QStringLiteral("Site");
    EXPECT_TRUE(newProjectProblem(in, QString()).isEmpty());
    // A folder that does not exist is treated like no folder at all: no clash is found and the
    // rule itself raises no objection.
    EXPECT_TRUE(newProjectProblem(in, platform::child(folder, "missing")).isEmpty());
}

TEST(CreationRules, TaxBoxIsCheckedOnlyForAPositiveRate)
{
    // The rate must be a number as a whole and above zero. "8,875" counts because a decimal comma
    // is read; "-2" is a number but not positive; "Fr. 8" and "12%" carry other characters and so
    // are not read as 8 or 12.
    const struct {
        const char* rate;
        bool checked;
    } cases[] = {{"7.5", true},    {"0", false},     {"", false},      {"abc", false},
                 {"-2", false},    {"8,875", true},  {"Fr. 8", false}, {"12%", false}};
    // What the project's Tax field refuses ("12%" is no percentage it
    // takes) never reaches the project, so it ticks no box either.
    for (const auto& c : cases)
        EXPECT_EQ(taxBoxChecked(c.rate), c.checked) << c.rate;
}

TEST(CreationRules, RowNamesKeepTheWholeProjectPart)
{
    // The split is made at the first " - " only, so "Acme - Site - Phase 2" gives "Acme" and "Site
    // - Phase 2". The default mark stays with the client part, and a row without a separator is
    // all client with an empty project.
    const struct {
        const char* row;
        const char* client;
        const char* project;
    } cases[] = {
        {"Acme - Web", "Acme", "Web"},
        {"\u2022Acme - Site - Phase 2", "\u2022Acme", "Site - Phase 2"},
        {"Acme - ", "Acme", ""},
        {"NoSeparator", "NoSeparator", ""},
    };
    for (const auto& c : cases) {
        // The table holds narrow literals, one with a bullet outside ASCII, so both sides are
        // converted from UTF-8 before they are compared.
        const RowName r = splitRowName(QString::fromUtf8(c.row));
        EXPECT_EQ(r.client, QString::fromUtf8(c.client)) << c.row;
        EXPECT_EQ(r.project, QString::fromUtf8(c.project)) << c.row;
    }
}

// ---- the dialog ---------------------------------------------------------------

TEST_F(CreationTest, DialogOpensWithSortedClientsRateAndCurrency)
{
    // Both preferences are set before the dialog is made, because it copies them into its fields
    // as it opens.
    PrefsModule::defaultRate = QStringLiteral("75");
    PrefsModule::gCurrencyChar = QStringLiteral("\u20ac");
    newProject* d = platform::single<newProject>();
    QStringList items;
    for (int i = 0; i < d->PopupMenu1->count(); ++i)
        items << d->PopupMenu1->itemText(i);
    // Row 0 is the prompt and stays on top; the clients follow sorted by label. The rest of the
    // test relies on this: index 2 is a real client, index 0 means none is chosen.
    EXPECT_EQ(items, (QStringList{"Select a client...", "Acme", "Anna Berg", "Zeta Ltd"}));
    EXPECT_EQ(d->PopupMenu1->currentIndex(), 0);
    // The create button follows the popup: disabled on the prompt row, enabled on a client, and
    // disabled again when the user goes back to the prompt.
    EXPECT_FALSE(d->PushButton4->isEnabled());
    EXPECT_EQ(d->EditField2->text(), "75");
    EXPECT_EQ(d->StaticText5->text(), QString::fromUtf8("\u20ac"));
    EXPECT_EQ(d->EditField1->text(), "My Project");
    // The due date is optional, so the calendar can be used only while its check box is ticked.
    EXPECT_FALSE(d->CalendarControl1->isEnabled());
    d->CheckBox1->setChecked(true);
    EXPECT_TRUE(d->CalendarControl1->isEnabled());
    d->PopupMenu1->setCurrentIndex(2);
    EXPECT_TRUE(d->PushButton4->isEnabled());
    d->PopupMenu1->setCurrentIndex(0);
    EXPECT_FALSE(d->PushButton4->isEnabled());
    d->close();

    PrefsModule::defaultRate.clear();
    PrefsModule::gCurrencyChar.clear();
    // A closed dialog is deleted by a posted event, and no event loop runs here to deliver it.
    // Sending it by hand lets the next dialog be built anew, and so read the cleared preferences.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    d = platform::single<newProject>();
    // With no default rate and no currency set, the dialog falls back to 50.00 and the dollar
    // sign.
    EXPECT_EQ(d->EditField2->text(), "50.00");
    EXPECT_EQ(d->StaticText5->text(), "$");
}

// The chosen label is compared with the prompt row without regard to letter case, so a client with
// that label counts as no choice, even on its own row.
TEST_F(CreationTest, AClientLabelledLikeTheFirstRowCannotBeChosen)
{
    addClient(QStringLiteral("select a CLIENT..."), QString());
    newProject* d = platform::single<newProject>();
    // findText does regard letter case, so this lands on the client's row and not on the prompt;
    // the button being disabled is then due to the label, not to index 0.
    d->PopupMenu1->setCurrentIndex(d->PopupMenu1->findText("select a CLIENT..."));
    EXPECT_FALSE(d->PushButton4->isEnabled());
    // Calls the release handler directly with a Return, the second way to create a project: it has
    // to keep to the same condition as the disabled button.
    d->EditField1_KeyUp(QStringLiteral("\r"));
    EXPECT_TRUE(Globals::logWins.isEmpty());
}

// The rate is read as the project's rate field reads it: a decimal comma
// stays as typed and counts, and a text the field would refuse makes no
// project, with a word, where it used to give a file stating "abc" and
// sessions charged 0.00.
TEST_F(CreationTest, TheRateIsTakenAsTheRateFieldTakesIt)
{
    newProject* d = dialogFor(QStringLiteral("Acme"), QStringLiteral("Letters"));
    d->EditField2->setText(QStringLiteral("abc"));
    // A null window is how the dialog reports a refusal. The checks after it show that the refusal
    // comes before anything is made: one message, no file, no project window.
    EXPECT_EQ(d->CreateNewProject(), nullptr);
    EXPECT_EQ(fakeServices().messages, QStringList{"The rate \"abc\" is not an amount."});
    EXPECT_FALSE(QFileInfo::exists(platform::child(folder, QStringLiteral("Acme - Letters"))));
    EXPECT_TRUE(Globals::logWins.isEmpty());

    // Corrected in the dialog that stayed open.
    d->EditField2->setText(QStringLiteral("12,5"));
    // The field keeps the comma the user typed; it is turned into "12.50" only on the way into the
    // project window and the file.
    EXPECT_EQ(d->EditField2->text(), "12,5");
    logWindow* w = d->CreateNewProject();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Editfield1->text(), "12.50");
    const QString path = platform::child(folder, QStringLiteral("Acme - Letters"));
    // Read from disk without a save by the test, so creation itself has written the corrected
    // rate.
    EXPECT_EQ(projectfile::readProjectFile(path, {}).rate, "12.50");
}

TEST_F(CreationTest, ColonKeyWarnsAndATrailingColonGoes)
{
    newProject* d = platform::single<newProject>();
    // setText bypasses the key handlers, so the field is put into the state it has once the colon
    // has been typed.
    d->EditField1->setText(QStringLiteral("Web:"));
    // False means the key is not swallowed. The colon still reaches the field, and the handler
    // leaves its removal to a timer that runs after the key has been dealt with.
    EXPECT_FALSE(d->EditField1_KeyDown(QStringLiteral(":")));
    EXPECT_EQ(fakeServices().beeps, 1);
    EXPECT_EQ(fakeServices().messages, QStringList{"Colons are not allowed in project names."});
    EXPECT_EQ(d->AddtoRecentTimer->mode(), platform::Timer::Single);
    // The timer's action is called by hand, so the test need not wait. It takes off the trailing
    // colon and leaves the cursor at position 3, behind "Web".
    d->AddtoRecentTimer_Action();
    EXPECT_EQ(d->EditField1->text(), "Web");
    EXPECT_EQ(d->EditField1->cursorPosition(), 3);
    // A second run finds no trailing colon and must not eat a letter of the name.
    d->AddtoRecentTimer_Action();
    EXPECT_EQ(d->EditField1->text(), "Web");
}

// Opening the dialog moves the counter from 00041 to 00042, and each way of leaving it without a
// project must move it back exactly once. A double return would show as 00040, a missing one as
// 00042.
TEST_F(CreationTest, AutomaticNumberIsTakenAtOpeningAndGivenBackOnEveryClose)
{
    Globals::gAutoNumber = true;
    Globals::gInvoiceNumber = QStringLiteral("00041");
    newProject* d = platform::single<newProject>();
    EXPECT_EQ(d->EditField3->text(), "00042");
    EXPECT_EQ(Globals::gInvoiceNumber, "00042");
    d->PushButton3_Action(); // Cancel
    EXPECT_EQ(Globals::gInvoiceNumber, "00041");
    // The cancelled dialog has to be really gone, so that the next request opens a new one and
    // takes a number again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The close box and Escape give it back as well.
    d = platform::single<newProject>();
    EXPECT_EQ(d->EditField3->text(), "00042");
    d->close();
    EXPECT_EQ(Globals::gInvoiceNumber, "00041");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    d = platform::single<newProject>();
    // reject() is what a Qt dialog calls for Escape, so the number has to be given back on this
    // path too and not only in the Cancel button's handler.
    d->reject();
    EXPECT_EQ(Globals::gInvoiceNumber, "00041");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A dialog deleted without closing gives it back too.
    d = platform::single<newProject>();
    EXPECT_EQ(Globals::gInvoiceNumber, "00042");
    // Deletes the object at once, with no close before it, so only its destruction can give the
    // number back.
    delete d;
    EXPECT_EQ(Globals::gInvoiceNumber, "00041");

    // An empty or foreign counter starts at 00001.
    Globals::gInvoiceNumber = QStringLiteral("abc");
    d = platform::single<newProject>();
    EXPECT_EQ(d->EditField3->text(), "00001");
}

// The numbers the data folder's projects hold, whichever computer gave
// them: digits alone count (blanks around them aside), also in a file cut
// short after its number; a version kept apart holds its project's number.
TEST_F(CreationTest, TheFoldersProjectsTellWhichInvoiceNumbersAreGiven)
{
    // The suffix with date and time marks a version kept apart. Such a file is read like a project
    // but counts as the same holder as the project it came from.
    const QString kept = QStringLiteral("Acme - A (version kept 2026-03-14 10.31)");
    const auto write = [&](const QString& name, const QString& number, int footerLinesKept = 0) {
        projectfile::ProjectData d;
        d.rate = QStringLiteral("60.00");
        d.invoiceNumber = number;
        QStringList lines = projectfile::writeProjectLines(d);
        if (footerLinesKept > 0)
            lines = lines.mid(0, lines.indexOf(QStringLiteral("#@#")) + 1 + footerLinesKept);
        ASSERT_TRUE(platform::writeLines(platform::child(folder, name), lines));
    };
    write(QStringLiteral("Acme - A"), QStringLiteral("00003"));
    write(QStringLiteral("Acme - B"), QStringLiteral(" 00007 "));
    write(QStringLiteral("Acme - C"), QStringLiteral("INV-9"));
    write(QStringLiteral("Acme - D"), QString());
    write(QStringLiteral("Acme - E"), QStringLiteral("00011"), 14);
    write(kept, QStringLiteral("00003"));
    // Not a project, although its content reads like one; if it were counted, its 99 would appear
    // in the list and the next number would be 00100.
    write(QStringLiteral("Hourvane Client Data"), QStringLiteral("00099"));

    // "INV-9" and the empty number are left out, while " 00007 " counts as 7. Numbers are held as
    // integers, so leading zeros play no part in later comparisons.
    const QList<HeldNumber> held = heldInvoiceNumbers(folder);
    QStringList seen;
    for (const HeldNumber& h : held)
        seen << QStringLiteral("%1 %2").arg(h.project).arg(h.number);
    // Sorted so that the order in which the folder is read does not matter. The kept version comes
    // first because "(" sorts before "3".
    seen.sort();
    EXPECT_EQ(seen, QStringList({"Acme - A (version kept 2026-03-14 10.31) 3", "Acme - A 3", "Acme - B 7",
                                 "Acme - E 11"}));
    // The next number is one above the larger of the counter and the highest number held. Counter
    // 2 with a highest of 11 gives 00012; counter 20 is already above 11 and gives 00021.
    EXPECT_EQ(nextInvoiceNumber(QStringLiteral("00002"), held), "00012");
    EXPECT_EQ(nextInvoiceNumber(QStringLiteral("00020"), held), "00021");
    EXPECT_EQ(nextInvoiceNumber(QStringLiteral("abc"), {}), "00001");

    // Asks who else holds a number: an empty answer means nobody. A project and its kept version
    // never count as each other's rival, whichever of the two is asked about.
    const struct {
        const char* project;
        const char* number;
        const char* holder;
    } cases[] = {
        {"Acme - B", "00003", "Acme - A"},
        {"Acme - C", "7", "Acme - B"},       // the same number, written otherwise
        {"Acme - A", "00003", ""},           // its own, and its version kept
        {"Acme - A (version kept 2026-03-14 10.31)", "00003", ""},
        {"Acme - C", "INV-9", ""},           // no automatic number
        {"Acme - C", "00042", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(otherHolder(held, QString::fromUtf8(c.project), QString::fromUtf8(c.number)),
                  QString::fromUtf8(c.holder))
            << c.project << " " << c.number;
    // The words alone do not make a kept version: the date and time must be there. A further
    // number after the time is accepted.
    EXPECT_FALSE(projectfile::isKeptVersionName(QStringLiteral("Acme - A (version kept soon)")));
    EXPECT_TRUE(projectfile::isKeptVersionName(QStringLiteral("Acme - A (version kept 2026-03-14 10.31 2)")));
}

// The record of the numbers given keeps every number, whatever became of
// its project: the next number is above every one it holds. A line that is
// damaged, of a kind a later version may write, or foreign is read past and
// kept as it is by the next write; a record that cannot be read (a folder
// in its place) is never written over, and lowers nothing.
TEST_F(CreationTest, TheRecordOfNumbersGivenKeepsEveryNumberWhateverBecameOfItsProject)
{
    using projectfile::NumberKind;
    // The record is one file in the data folder. The test writes it directly, so that the reader
    // meets lines the application's own writer would not produce.
    const QString path = projectfile::invoiceNumbersPath(folder);
    // Tab-separated fields: id, kind, number, project, time, computer, and optionally how the
    // invoice went out. Of the nine lines three give entries: four have an unknown kind, no usable
    // number, no project or too few fields, one is foreign, and the last repeats the first.
    const QStringList lines{
        "desk-1\tgiven\t00011\tAcme - Dock\t2026-12-13T09:00:00.000Z\tdesk",
        "desk-2\theld\t00004\tAcme - Old\t2026-12-13T09:01:00.000Z\tdesk",
        "lap-1\tout\t00012\tAcme - Pier\tnot a time\tlaptop\tprinted",
        "lap-2\tlent\t00090\tAcme - Pier\t2026-12-13T09:02:00.000Z\tlaptop", // a later version's kind
        "lap-3\tgiven\tINV-91\tAcme - Pier\t2026-12-13T09:02:00.000Z\tlaptop", // no automatic number
        "lap-4\tgiven\t00095\t\t2026-12-13T09:02:00.000Z\tlaptop",              // no project
        "lap-5\tgiven\t00096",                                                    // cut short
        "\xff\xfe binary",
        "desk-1\tgiven\t00011\tAcme - Dock\t2026-12-13T09:00:00.000Z\tdesk", // the same entry again
    };
    testsupport::writeFile(path, (lines.join(u'\n') + u'\n').toUtf8());
    const QList<projectfile::NumberEntry> read = projectfile::readInvoiceNumbers(folder);
    QStringList seen;
    for (const projectfile::NumberEntry& e : read)
        seen << QStringLiteral("%1 %2 %3 %4 %5").arg(e.id).arg(e.number).arg(e.project, e.host, e.how);
    // The first two end in a blank because they do not say how the invoice went out. Order is that
    // of the file.
    EXPECT_EQ(seen, (QStringList{"desk-1 11 Acme - Dock desk ", "desk-2 4 Acme - Old desk ",
                                 "lap-1 12 Acme - Pier laptop printed"}));
    // An unreadable time does not cost the entry: number 12 still counts towards the floor, just
    // without a valid date.
    EXPECT_FALSE(read.at(2).when.isValid());
    // No project holds a number any more: the record alone is the floor.
    EXPECT_EQ(nextInvoiceNumber(QStringLiteral("00003"), {}, read), "00013");
    // The counter wins when it is higher. The 90, 95 and 96 on lines that were read past do not
    // raise the floor, or the result would be near 100.
    EXPECT_EQ(nextInvoiceNumber(QStringLiteral("00020"), {}, read), "00021");

    // An entry written back reads as it was; one recorded keeps every line.
    for (const projectfile::NumberEntry& e : read)
        EXPECT_EQ(projectfile::parseInvoiceNumbers({projectfile::numberEntryLine(e)}).value(0).id, e.id);
    // Recorded with the event that made its project, which every reader
    // follows it from.
    const projectfile::ProjectEvent made =
        projectfile::newEvent(projectfile::EventKind::Made, {}, QStringLiteral("Acme - Quay"));
    // The event has to be in the history before the number is recorded, since the number's entry
    // refers to it by id.
    ASSERT_EQ(projectfile::recordProjectEvents(folder, {made}), QString());
    projectfile::NumberEntry added =
        projectfile::newNumberEntry(NumberKind::Out, 13, QStringLiteral("Acme - Quay"), QStringLiteral("mailed"));
    ASSERT_EQ(projectfile::recordInvoiceNumbers(folder, {added}), QString());
    // The line in the file carries the id of the Made event; the local entry is given the same id,
    // so that both produce the same text in the comparison below.
    added.since = made.id;
    const QStringList after = QString::fromUtf8(testsupport::readFile(path)).split(u'\n', Qt::SkipEmptyParts);
    // Nine lines went in, the repeated one is written once, which leaves eight, and the new one
    // makes nine again. The unread lines are among them, which is what keeps a later version's
    // entries alive.
    EXPECT_EQ(after.size(), lines.size()); // the repeated line once, the new one added
    EXPECT_EQ(after.last(), projectfile::numberEntryLine(added));
    EXPECT_EQ(projectfile::readInvoiceNumbers(folder).last().how, QStringLiteral("mailed"));
    EXPECT_EQ(projectfile::readInvoiceNumbers(folder).last().since, made.id);

    // Something that cannot be read in its place: left, and told.
    ASSERT_TRUE(QFile::remove(path));
    // A folder at the file's path makes both reading and writing fail without relying on file
    // permissions.
    ASSERT_TRUE(QDir().mkpath(path));
    EXPECT_TRUE(projectfile::readInvoiceNumbers(folder).isEmpty());
    // recordInvoiceNumbers returns the problem as text, empty on success. The failed write must be
    // reported, and the folder in its place must still be there afterwards.
    EXPECT_FALSE(projectfile::recordInvoiceNumbers(folder, {added}).isEmpty());
    EXPECT_TRUE(QFileInfo(path).isDir());
}

namespace {

// Builds one record entry for the number 1; a test that needs another number changes it
// afterwards. The minute is the only part of the time that varies, so it alone sets which entry is
// earlier.
projectfile::NumberEntry entry(const char* id, NumberKind kind, const char* project, int minute,
                               const char* how = "", const char* since = "")
{
    projectfile::NumberEntry e;
    e.id = QString::fromUtf8(id);
    e.kind = kind;
    e.number = 1;
    e.project = QString::fromUtf8(project);
    e.when = QDateTime(QDate(2026, 12, 13), QTime(9, minute), Qt::UTC);
    // The computer's name is the id up to the first dash, so "lap-1" comes from "lap". The
    // expected texts such as "printed on lap, 2026-12-13" are built on this.
    e.host = QString::fromUtf8(id).section(u'-', 0, 0);
    e.how = QString::fromUtf8(how);
    e.since = QString::fromUtf8(since);
    return e;
}

// One step in a project's history. A Made event has no earlier name and a Removed one no later
// name, which the tables pass as empty strings.
projectfile::ProjectEvent event(const char* id, projectfile::EventKind kind, const char* from, const char* to)
{
    projectfile::ProjectEvent e;
    e.id = QString::fromUtf8(id);
    e.kind = kind;
    e.from = QString::fromUtf8(from);
    e.to = QString::fromUtf8(to);
    return e;
}

} // namespace

// Two projects hold the number 00001 (two computers gave it at once). Each
// computer asks which keeps it, from what the record and the history say:
// the invoice that went out keeps it; where both went out neither is
// renumbered; where none did, the one the record names first. Asked for
// either project, the answers agree: exactly one of the two is renumbered,
// or none.
TEST(CreationRules, OfTwoProjectsHoldingOneNumberEveryComputerRenumbersTheSameOne)
{
    using projectfile::EventKind;
    // The cases use these two names throughout. Inside Case the members dock and pier are the
    // expected outcomes, not names, so c.dock and dock differ in the loop below.
    const QString dock = QStringLiteral("Harbour - Dock"), pier = QStringLiteral("Harbour - Pier");
    using K = SharedNumber::Kind;
    // When neither invoice went out, the earlier entry decides, then the smaller id ("desk-1"
    // before "lap-1" at 09:01), then the name. An entry made before a rename or merge is followed
    // forward: Out for Jetty since e1, renamed in e2, counts for Pier. In the last two cases the
    // Out entry belongs to an earlier Pier, so today's Pier did not go out and Dock keeps the
    // number.
    const struct Case {
        const char* what;
        QList<projectfile::NumberEntry> recorded;
        QList<projectfile::ProjectEvent> history;
        bool dockSentOrPaid, pierSentOrPaid;
        K dock, pier; // what each one's invoice does
        const char* dockAs;
        const char* pierAs;
    } cases[] = {
        {"neither went out, Dock given first", {entry("lap-1", NumberKind::Given, "Harbour - Pier", 5),
                                                entry("desk-1", NumberKind::Given, "Harbour - Dock", 1)},
         {}, false, false, K::Keeps, K::Renumbered, "", ""},
        {"neither went out, Pier given first", {entry("desk-1", NumberKind::Given, "Harbour - Dock", 5),
                                                entry("lap-1", NumberKind::Held, "Harbour - Pier", 1)},
         {}, false, false, K::Renumbered, K::Keeps, "", ""},
        {"given in one minute: the id decides", {entry("lap-1", NumberKind::Given, "Harbour - Pier", 1),
                                                 entry("desk-1", NumberKind::Given, "Harbour - Dock", 1)},
         {}, false, false, K::Keeps, K::Renumbered, "", ""},
        {"only Pier in the record", {entry("lap-1", NumberKind::Given, "Harbour - Pier", 9)},
         {}, false, false, K::Renumbered, K::Keeps, "", ""},
        {"neither in the record: the name decides", {}, {}, false, false, K::Keeps, K::Renumbered, "", ""},
        {"Pier printed, Dock given first", {entry("desk-1", NumberKind::Given, "Harbour - Dock", 1),
                                            entry("lap-1", NumberKind::Out, "Harbour - Pier", 7, "printed")},
         {}, false, false, K::Renumbered, K::Keeps, "", "printed on lap, 2026-12-13"},
        {"Dock paid by its file", {entry("lap-1", NumberKind::Given, "Harbour - Pier", 1)},
         {}, true, false, K::Keeps, K::Renumbered, "sent or paid", ""},
        {"both went out", {entry("desk-1", NumberKind::Out, "Harbour - Dock", 3, "mailed"),
                           entry("lap-1", NumberKind::Out, "Harbour - Pier", 4, "checked")},
         {}, false, false, K::BothWentOut, K::BothWentOut, "mailed on desk, 2026-12-13", "checked on lap, 2026-12-13"},
        {"Dock paid, Pier copied", {entry("lap-1", NumberKind::Out, "Harbour - Pier", 4, "copied")},
         {}, true, false, K::BothWentOut, K::BothWentOut, "sent or paid", "copied on lap, 2026-12-13"},
        {"Pier's went out under its name before a rename",
         {entry("desk-1", NumberKind::Given, "Harbour - Dock", 1),
          entry("lap-1", NumberKind::Out, "Harbour - Jetty", 2, "saved as PDF", "e1")},
         {event("e1", EventKind::Made, "", "Harbour - Jetty"), event("e2", EventKind::Renamed, "Harbour - Jetty", "Harbour - Pier")},
         false, false, K::Renumbered, K::Keeps, "", "saved as PDF on lap, 2026-12-13"},
        {"a project that went out, merged into Pier, gave it its number",
         {entry("desk-1", NumberKind::Given, "Harbour - Dock", 1),
          entry("lap-1", NumberKind::Out, "Harbour - Wharf", 2, "printed")},
         {event("e1", EventKind::Merged, "Harbour - Wharf", "Harbour - Pier")},
         false, false, K::Renumbered, K::Keeps, "", "printed on lap, 2026-12-13"},
        {"what went out was a project removed since, and Pier made anew under its name",
         {entry("desk-1", NumberKind::Given, "Harbour - Dock", 1),
          entry("lap-1", NumberKind::Out, "Harbour - Pier", 0, "printed", "e1")},
         {event("e1", EventKind::Made, "", "Harbour - Pier"), event("e2", EventKind::Removed, "Harbour - Pier", ""),
          event("e3", EventKind::Made, "", "Harbour - Pier")},
         false, false, K::Keeps, K::Renumbered, "", ""},
        {"Pier went out, was renamed Jetty, and a new Pier was made since",
         {entry("desk-1", NumberKind::Given, "Harbour - Dock", 1),
          entry("lap-1", NumberKind::Out, "Harbour - Pier", 0, "printed", "e1")},
         {event("e1", EventKind::Made, "", "Harbour - Pier"), event("e2", EventKind::Renamed, "Harbour - Pier", "Harbour - Jetty"),
          event("e3", EventKind::Made, "", "Harbour - Pier")},
         false, false, K::Keeps, K::Renumbered, "", ""},
    };
    // Every case is settled twice, once as each project's own computer would ask, since the two
    // never consult each other and must still agree.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A third project holds number 2 and must not turn up in either answer.
        const QList<HeldNumber> held{{dock, 1, c.dockSentOrPaid}, {pier, 1, c.pierSentOrPaid},
                                     {QStringLiteral("Harbour - Quay"), 2, false}};
        const SharedNumber forDock = sharedNumber(dock, "00001", c.dockSentOrPaid, held, c.recorded, c.history);
        // " 1 " is the same number as "00001": blanks and leading zeros must not make the second
        // project seem to hold a different one.
        const SharedNumber forPier = sharedNumber(pier, " 1 ", c.pierSentOrPaid, held, c.recorded, c.history);
        EXPECT_EQ(forDock.kind, c.dock);
        EXPECT_EQ(forPier.kind, c.pier);
        EXPECT_EQ(forDock.mineAs, QString::fromUtf8(c.dockAs));
        EXPECT_EQ(forPier.mineAs, QString::fromUtf8(c.pierAs));
        if (c.dock == K::Renumbered) {
            // The project that has to change is told which one keeps the number. otherWentOut must
            // be true exactly when the table has a text for how Pier's invoice went out.
            EXPECT_EQ(forDock.others, QStringList{pier});
            EXPECT_EQ(forDock.otherWentOut, *c.pierAs != 0);
        }
        // When both went out, each side needs the other's name and how it left, because a person
        // has to sort it out and no number is changed.
        if (c.dock == K::BothWentOut) {
            EXPECT_EQ(forDock.others, QStringList{pier});
            EXPECT_EQ(forDock.othersAs, QStringList{QString::fromUtf8(c.pierAs)});
        }
    }
    // Alone with its number, a version kept apart, or no automatic number:
    // nothing to settle.
    const QList<HeldNumber> held{{dock, 1, false}, {QStringLiteral("Harbour - Dock (version kept 2026-12-13 10.00)"), 1, false}};
    EXPECT_EQ(sharedNumber(dock, "00001", false, held, {}, {}).kind, K::Alone);
    // Asked for the kept version itself the answer is Alone too, even though two real projects
    // share the number: a version kept apart is never renumbered.
    EXPECT_EQ(sharedNumber(QStringLiteral("Harbour - Dock (version kept 2026-12-13 10.00)"), "00001", false,
                           {{dock, 1, false}, {pier, 1, false}}, {}, {})
                  .kind,
              K::Alone);
    EXPECT_EQ(sharedNumber(dock, "INV-1", false, {{dock, 1, false}, {pier, 1, false}}, {}, {}).kind, K::Alone);
}

// Random records of one number given to two or three projects, some of
// whose invoices went out (recorded or by their files), some renamed since
// they were given it: asked for each holder, the answers agree as every
// computer needs them to (where none went out, exactly one keeps it and
// every other names that one; where some went out, those keep it, told of
// each other, and every other is renumbered), and they stay the same
// whatever order the record's lines and the holders come in (two folders
// joined hold the same lines in other orders). HOURVANE_NUMBER_ROUNDS runs
// more rounds.
TEST(CreationRules, RandomRecordsOfOneNumberAreSettledAlikeForEveryHolder)
{
    using projectfile::EventKind;
    // Unset, zero, negative or unreadable values all end in the default of 200 rounds.
    const int asked = qEnvironmentVariableIntValue("HOURVANE_NUMBER_ROUNDS");
    const int rounds = asked > 0 ? asked : 200;
    using K = SharedNumber::Kind;
    for (int round = 0; round < rounds; ++round) {
        // Each round has its own generator, seeded from a fixed base, so a failing round can be
        // repeated from the seed in the trace without running those before it.
        const unsigned seed = 13200u + unsigned(round);
        std::mt19937 random(seed);
        // Both ends are included: pick(0, 3) == 0 is true about one time in four. The standard
        // does not fix how the distribution uses the generator, so a seed repeats the same round
        // only with the same library.
        const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
        SCOPED_TRACE(QStringLiteral("seed %1").arg(seed).toStdString());
        const int count = pick(2, 3);
        QList<HeldNumber> held;
        QList<projectfile::NumberEntry> recorded;
        QList<projectfile::ProjectEvent> history;
        // The test's own account of whose invoice went out, under the project's present name. The
        // answers are checked against it, so it must be filled wherever the data below say "out".
        QSet<QString> wentOut;
        for (int k = 0; k < count; ++k) {
            const QString name = QStringLiteral("Client - P%1").arg(k);
            // Given under an earlier name, renamed since, now and then.
            const bool renamed = pick(0, 3) == 0;
            // Entries are recorded under this name while the project is asked about under its
            // present one, so the two meet only if the Renamed event is followed.
            const QString givenAs = renamed ? QStringLiteral("Client - Old%1").arg(k) : name;
            if (renamed)
                history << event(qPrintable(QStringLiteral("e%1").arg(k)), EventKind::Renamed, qPrintable(givenAs),
                                 qPrintable(name));
            const bool sentOrPaid = pick(0, 5) == 0;
            held << HeldNumber{name, 1, sentOrPaid};
            if (sentOrPaid)
                wentOut << name;
            // Zero to two entries each, so some holders are missing from the record altogether and
            // the choice has to fall back on the name.
            for (int e = pick(0, 2); e > 0; --e) {
                const bool out = pick(0, 3) == 0;
                // The position at the end keeps every id unique, while the random digit in front
                // makes the order of ids differ from the order of recording. The byte array has to
                // outlive the call that reads its pointer.
                const QByteArray id = QStringLiteral("h%1-%2").arg(pick(0, 9)).arg(recorded.size()).toLatin1();
                // With only five possible minutes for up to six entries, equal times are common,
                // and so the rule that the id decides is really put to use.
                recorded << entry(id.constData(), out ? NumberKind::Out : pick(0, 1) ? NumberKind::Given : NumberKind::Held,
                                  qPrintable(givenAs), pick(0, 4), out ? "printed" : "");
                if (out)
                    wentOut << name;
            }
        }
        // Another number's entries and holder say nothing of this one.
        recorded << entry("x-1", NumberKind::Out, "Client - P0", 0, "printed");
        // entry() always sets the number to 1. If this entry for number 2 were not told apart by
        // its number, P0 would wrongly seem to have gone out.
        recorded.last().number = 2;
        held << HeldNumber{QStringLiteral("Client - Q"), 2, true};

        // Asks for each holder in turn. Whether it was sent or paid is looked up by name in the
        // list passed in, so the lambda works for the shuffled lists too, and the map orders the
        // answers by name.
        const auto answers = [&](const QList<HeldNumber>& h, const QList<projectfile::NumberEntry>& r) {
            QMap<QString, SharedNumber> out;
            for (int k = 0; k < count; ++k) {
                const QString name = QStringLiteral("Client - P%1").arg(k);
                const bool sentOrPaid = std::any_of(h.cbegin(), h.cend(), [&](const HeldNumber& x) {
                    return x.project == name && x.sentOrPaid;
                });
                out.insert(name, sharedNumber(name, "00001", sentOrPaid, h, r, history));
            }
            return out;
        };
        const QMap<QString, SharedNumber> first = answers(held, recorded);
        QStringList keepers;
        for (auto it = first.cbegin(); it != first.cend(); ++it) {
            SCOPED_TRACE(it.key().toStdString());
            const bool out = wentOut.contains(it.key());
            // With nothing gone out no answer may be BothWentOut or Alone. The keepers are
            // gathered here and counted after the loop, since that there is exactly one shows only
            // over all holders.
            if (wentOut.isEmpty()) {
                EXPECT_TRUE(it->kind == K::Keeps || it->kind == K::Renumbered) << it->kind;
                if (it->kind == K::Keeps)
                    keepers << it.key();
                continue;
            }
            // Its own invoice did not go out but another's did, so it must give way, and the first
            // project it is told of must be one that went out.
            if (!out) {
                EXPECT_EQ(it->kind, K::Renumbered);
                EXPECT_TRUE(it->otherWentOut);
                EXPECT_TRUE(wentOut.contains(it->others.value(0)));
            } else {
                // One invoice out keeps the number and names no rival. With two or three out, each
                // is told of all the others: three out means two names.
                EXPECT_EQ(it->kind, wentOut.size() == 1 ? K::Keeps : K::BothWentOut);
                EXPECT_EQ(it->others.size(), it->kind == K::BothWentOut ? wentOut.size() - 1 : 0);
                EXPECT_FALSE(it->mineAs.isEmpty());
            }
        }
        if (wentOut.isEmpty()) {
            // No keeper would leave the number with nobody, and two would leave it shared. The
            // single name is then what every renumbered project must be told.
            ASSERT_EQ(keepers.size(), 1);
            for (const SharedNumber& a : first)
                if (a.kind == K::Renumbered)
                    EXPECT_EQ(a.others, keepers);
        }
        // The lines and the holders in other orders: the same answers.
        QList<HeldNumber> heldShuffled = held;
        QList<projectfile::NumberEntry> recordedShuffled = recorded;
        std::shuffle(heldShuffled.begin(), heldShuffled.end(), random);
        std::shuffle(recordedShuffled.begin(), recordedShuffled.end(), random);
        const QMap<QString, SharedNumber> again = answers(heldShuffled, recordedShuffled);
        for (auto it = first.cbegin(); it != first.cend(); ++it) {
            // On a const QMap this operator returns a copy, and the reference keeps that copy
            // alive to the end of the loop body.
            const SharedNumber& b = again[it.key()];
            EXPECT_EQ(it->kind, b.kind) << it.key().toStdString();
            QStringList one = it->others, two = b.others;
            // Where several went out the order of the names may follow that of the holders, so
            // both lists are sorted first. In the other cases the lists are compared unsorted: a
            // renumbered project must be told the same name first whatever the order.
            one.sort();
            two.sort();
            if (it->kind == K::BothWentOut)
                EXPECT_EQ(one, two) << it.key().toStdString();
            else
                EXPECT_EQ(it->others, b.others) << it.key().toStdString();
        }
    }
}

// What a project leaving the folder held is recorded before it goes, once;
// a number the record names for that project already is not added again.
TEST_F(CreationTest, TheNumbersProjectsHoldAreRecordedOnceBeforeTheyLeave)
{
    const auto write = [&](const QString& name, const QString& number) {
        projectfile::ProjectData d;
        d.rate = QStringLiteral("60.00");
        d.invoiceNumber = number;
        ASSERT_TRUE(platform::writeLines(platform::child(folder, name), projectfile::writeProjectLines(d)));
    };
    write(QStringLiteral("Acme - A"), QStringLiteral("00003"));
    write(QStringLiteral("Acme - B"), QStringLiteral("00007"));
    write(QStringLiteral("Acme - C"), QStringLiteral("INV-9"));
    // The listed names match without regard to letter case, so "acme - b" records B. C is named
    // too but has no automatic number, so nothing is recorded for it.
    ASSERT_EQ(recordNumbersHeld(folder, QStringList{"acme - b", "Acme - C"}), QString());
    // Without a list every project in the folder is taken: A is added, and B is already there. The
    // third call finds nothing new, so the record stays at two entries.
    ASSERT_EQ(recordNumbersHeld(folder), QString());
    ASSERT_EQ(recordNumbersHeld(folder), QString());
    QStringList seen;
    for (const projectfile::NumberEntry& e : projectfile::readInvoiceNumbers(folder))
        seen << QStringLiteral("%1 %2").arg(e.project).arg(e.number);
    // B comes before A, in the order of recording and not of name, which also shows that the
    // second call added to the record without rewriting what it held.
    EXPECT_EQ(seen, (QStringList{"Acme - B 7", "Acme - A 3"}));
    for (const projectfile::NumberEntry& e : projectfile::readInvoiceNumbers(folder))
        EXPECT_EQ(e.kind, projectfile::NumberKind::Held);
}

// With automatic numbering off the dialog takes no number, so closing it must not give one back: a
// return without a taking would leave 00040.
TEST_F(CreationTest, WithoutAutomaticNumberingTheCounterIsLeftAlone)
{
    Globals::gAutoNumber = false;
    Globals::gInvoiceNumber = QStringLiteral("00041");
    newProject* d = platform::single<newProject>();
    EXPECT_TRUE(d->EditField3->text().isEmpty());
    d->PushButton3_Action();
    EXPECT_EQ(Globals::gInvoiceNumber, "00041");
}

TEST_F(CreationTest, CreationOpensTheWindowWritesTheFileAndKeepsTheNumber)
{
    // The counter and the default tax rate are set before the dialog opens, which then takes
    // 00042.
    Globals::gAutoNumber = true;
    Globals::gInvoiceNumber = QStringLiteral("00041");
    PrefsModule::gDefaultTaxRate = QStringLiteral("7.5");
    newProject* d = dialogFor(QStringLiteral("Acme"), QStringLiteral("  Site  "));
    d->EditField2->setText(QStringLiteral("80,00"));
    // The typed text replaces the number in the project only. The 00042 taken at opening counts as
    // used all the same, as the counter shows at the end.
    d->EditField3->setText(QStringLiteral("A-7")); // typed over the proposal
    d->CheckBox1->setChecked(true);
    d->CalendarControl1->setSelectedDate(QDate(2025, 3, 3));
    // A QPointer turns null when its object is deleted, so it can tell later whether the dialog is
    // gone without touching freed memory.
    QPointer<newProject> dialog(d);

    // One call has to check the inputs, write the file, open the project window and schedule the
    // dialog's deletion. The checks below follow those results in turn.
    logWindow* w = d->CreateNewProject();
    ASSERT_NE(w, nullptr);
    const QString path = platform::child(folder, QStringLiteral("Acme - Site"));
    EXPECT_TRUE(QFileInfo(path).isFile());
    EXPECT_EQ(statusLineOf(path), "Begun");
    EXPECT_EQ(w->windowTitle(), "Acme - Site");
    EXPECT_EQ(w->myClientName, "Acme");
    EXPECT_EQ(w->myProjectName, "Site");
    EXPECT_EQ(w->myProjectFile, path);
    EXPECT_EQ(w->theStatus, "Begun");
    EXPECT_EQ(w->statusText->text(), "Begun");
    // The comma typed in the dialog has become a point, as with the rate test above.
    EXPECT_EQ(w->Editfield1->text(), "80.00");
    EXPECT_EQ(w->myInvNumber, "A-7");
    EXPECT_EQ(w->invNumFld->text(), "A-7");
    EXPECT_EQ(w->myDueDate, "2025-03-03");
    EXPECT_EQ(w->StaticText68->text(), "2025-03-03");
    EXPECT_EQ(w->StaticText92->text(), "Sessions: Acme - Site");
    EXPECT_EQ(w->StaticText87->text(), "Payments: Acme - Site");
    EXPECT_EQ(w->taxFld->text(), "7.5");
    EXPECT_TRUE(w->TaxCheckBox->isChecked());
    EXPECT_TRUE(w->wShowTaxes); // and so the next save keeps the tax
    // Saves from the window and reads the file again, to see that the ticked tax box and its rate
    // survive the round trip and are not only set on screen.
    w->saveTheData();
    {
        const projectfile::ProjectData saved = projectfile::readProjectFile(path, {});
        EXPECT_TRUE(saved.showTaxes);
        EXPECT_EQ(saved.taxRate, "7.5");
    }
    EXPECT_EQ(w->size(), QSize(935, 645));
    // The beginning date is the fake clock's time, so the comparison is exact.
    EXPECT_EQ(w->myBegunDate, fakeServices().clock);
    // The flag stands only while a project is being created; left set, it would make the next
    // project opened look new.
    EXPECT_FALSE(Globals::gIsNewProject);

    // The dialog is gone and the number it handed out stays given out,
    // also in the preferences file.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(Globals::gInvoiceNumber, "00042");
    // Cleared first, so that the value checked afterwards can only have come from the preferences
    // file.
    Globals::gInvoiceNumber.clear();
    PrefsModule::applyPrefsLines(platform::readLines(PrefsModule::prefsFilePath()));
    EXPECT_EQ(Globals::gInvoiceNumber, "00042");
}

TEST_F(CreationTest, TaxBoxStaysOffForZeroEmptyOrForeignRates)
{
    // A default the Tax field would refuse never reaches the project: it
    // starts at the form's 0.0, as one without a default does.
    for (const auto& [rate, field] : {std::pair{"0", "0"}, {"", "0.0"}, {"abc", "0.0"}}) {
        PrefsModule::gDefaultTaxRate = QString::fromLatin1(rate);
        // The rate is part of the name, so the rounds do not clash with each other in the folder.
        // The empty rate gives "P ", which is trimmed to "P".
        newProject* d = dialogFor(QStringLiteral("Acme"), QStringLiteral("P %1").arg(rate));
        logWindow* w = d->CreateNewProject();
        ASSERT_NE(w, nullptr) << rate;
        // "0" is a valid rate and is shown as written, while the empty and the unreadable default
        // both give the form's own 0.0. None of the three ticks the box.
        EXPECT_EQ(w->taxFld->text(), field);
        EXPECT_FALSE(w->TaxCheckBox->isChecked()) << rate;
        EXPECT_EQ(w->StaticText68->text(), "Click to set");
        // Removes this round's dialog, so that the next one is built with the next default rate.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A refused creation must leave the folder, the dialog and the number as they were, so that the
// user can correct the name and go on.
TEST_F(CreationTest, ADuplicateInOtherLetterCaseCreatesNothing)
{
    writeProject(folder, QStringLiteral("acme - site"));
    Globals::gAutoNumber = true;
    Globals::gInvoiceNumber = QStringLiteral("00041");
    newProject* d = dialogFor(QStringLiteral("Acme"), QStringLiteral("Site"));
    EXPECT_EQ(d->CreateNewProject(), nullptr);
    EXPECT_EQ(fakeServices().messages, QStringList{"A project with that name already exists."});
    EXPECT_TRUE(Globals::logWins.isEmpty());
    // The one file is still under its old spelling: it was neither replaced nor renamed to "Acme -
    // Site".
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"acme - site"});
    // The dialog stays with its inputs and its number.
    QPointer<newProject> dialog(d);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(dialog.isNull());
    EXPECT_EQ(d->EditField1->text(), "Site");
    // The number taken at opening is still held: a refusal neither gives it back nor takes
    // another.
    EXPECT_EQ(Globals::gInvoiceNumber, "00042");
    // Another name goes through.
    d->EditField1->setText(QStringLiteral("Shop"));
    EXPECT_NE(d->CreateNewProject(), nullptr);
    EXPECT_TRUE(QFileInfo(platform::child(folder, "Acme - Shop")).isFile());
}

TEST_F(CreationTest, BadNamesAreRefusedBeforeTheFileSystem)
{
    for (const QString& name : {QStringLiteral("a/b"), QStringLiteral(".."), QStringLiteral("Web:"),
                                QStringLiteral("   ")}) {
        // Messages add up over the rounds, so they are cleared to count exactly one for each name.
        fakeServices().messages.clear();
        // "Web:" comes in through setText and so misses the key handler and its timer; the check
        // at creation has to catch it.
        newProject* d = dialogFor(QStringLiteral("Acme"), name);
        EXPECT_EQ(d->CreateNewProject(), nullptr) << qPrintable(name);
        EXPECT_EQ(fakeServices().messages.size(), 1) << qPrintable(name);
    }
    EXPECT_TRUE(Globals::logWins.isEmpty());
    // Looks for folders as well as files, because "a/b" or ".." passed on to the file system could
    // have made something other than a plain file.
    EXPECT_TRUE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

// Creation needs both halves of the key stroke in the same field. A release alone does nothing,
// and only a Return press followed by its release makes the project.
TEST_F(CreationTest, ReturnCreatesOnlyWhenItWasPressedInTheField)
{
    newProject* d = dialogFor(QStringLiteral("Acme"), QStringLiteral("Site"));
    // The release of a Return that dismissed a message box: nothing.
    sendKey(d->EditField2, QEvent::KeyRelease, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_TRUE(Globals::logWins.isEmpty());
    // Keypad Enter is not Return.
    sendKey(d->EditField2, QEvent::KeyPress, Qt::Key_Enter, QStringLiteral("\r"));
    // The text is the same "\r" as for Return, so it has to be the key code that tells the two
    // keys apart.
    sendKey(d->EditField2, QEvent::KeyRelease, Qt::Key_Enter, QStringLiteral("\r"));
    EXPECT_TRUE(Globals::logWins.isEmpty());
    sendKey(d->EditField2, QEvent::KeyPress, Qt::Key_Return, QStringLiteral("\r"));
    sendKey(d->EditField2, QEvent::KeyRelease, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(Globals::logWins.size(), 1);
    EXPECT_TRUE(QFileInfo(platform::child(folder, "Acme - Site")).isFile());
}

// The fresh dialog stands on the prompt row. Return is ignored there in silence, like the disabled
// button, and does not raise a message.
TEST_F(CreationTest, ReturnWithoutAClientDoesNothing)
{
    newProject* d = platform::single<newProject>();
    sendKey(d->EditField1, QEvent::KeyPress, Qt::Key_Return, QStringLiteral("\r"));
    sendKey(d->EditField1, QEvent::KeyRelease, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_TRUE(Globals::logWins.isEmpty());
    EXPECT_TRUE(fakeServices().messages.isEmpty());
}

TEST_F(CreationTest, TheOpenManagerListsTheNewProjectInTheFirstStatus)
{
    writeProject(folder, QStringLiteral("Zeta Ltd - Old"), QStringLiteral("Paid"));
    // Opened before the project is created, so the new row can only get there by the open list
    // being updated.
    projclientmanager* m = platform::single<projclientmanager>();
    ASSERT_TRUE(Globals::gManagerOpen);
    newProject* d = dialogFor(QStringLiteral("Anna Berg"), QStringLiteral("Garden"));
    ASSERT_NE(d->CreateNewProject(), nullptr);
    // The row is looked up by its text, since the list's order is not what is tested here. It
    // stays -1 if nothing matches, and the assertion below stops the test before the cell is read.
    int row = -1;
    for (int r = 0; r < m->ListBox1->ListCount(); ++r)
        if (m->ListBox1->Cell(r, 0) == "Anna Berg - Garden")
            row = r;
    ASSERT_GE(row, 0);
    // Column 2 holds the status as its position in the list of statuses; "0" is the first,
    // "Begun".
    EXPECT_EQ(m->ListBox1->Cell(row, 2), "0");
}

TEST_F(CreationTest, FileNewProjectShowsTheManagerAndTheDialog)
{
    auto application = std::make_unique<App>();
    // The opener is registered before the menu action is used, which is then expected to bring up
    // the dialog.
    newProjectWindow::registerOpener();
    application->FileNewProject_Action();
    ASSERT_TRUE(platform::exists<newProject>());
    EXPECT_TRUE(platform::isOpen(platform::existing<newProject>()));
    EXPECT_TRUE(platform::isOpen(platform::existing<projclientmanager>()));
    // A second choice reaches the same dialog: one number taken, not two.
    newProject* d = platform::existing<newProject>();
    application->FileNewProject_Action();
    // The same object means that opening code, which takes a number each time, has not run twice.
    EXPECT_EQ(platform::existing<newProject>(), d);
    d->close();
}

// ---- renaming ------------------------------------------------------------------

class RenameTest : public CreationTest {};

// A project's name is also its key in other places, so all of them must move together: the file,
// its notes and file list, the recent projects, the default project and the current project. One
// left behind would point to a file that no longer exists.
TEST_F(RenameTest, RenamingMovesTheFileItsSideFilesTheDefaultAndTheRecentEntry)
{
    const QString old = writeProject(folder, QStringLiteral("Acme - Web"));
    // The two side files are named differently: notes carry " Notes" after the project's name, the
    // file list has the bare name.
    testsupport::writeFile(platform::child(folder, "Project Notes/Acme - Web Notes"), "notes\n");
    testsupport::writeFile(platform::child(folder, "File Lists/Acme - Web"), "links\n");
    // The entry is spelled in other letter case, yet it must be found and replaced in its place in
    // the list, with the new name's spelling.
    platform::writeLines(projectfile::recentProjectsPath(folder), {"Other - X", "acme - web"});
    PrefsModule::defaultFile = old;
    Globals::gDPName = QStringLiteral("Acme - Web");
    Globals::gProjectFile = old;

    const RenameOutcome out = renameProject(folder, old, QStringLiteral("Acme"), QStringLiteral(" Site "), true);
    ASSERT_EQ(out.result, RenameResult::Renamed) << qPrintable(out.message);
    const QString renamed = platform::child(folder, "Acme - Site");
    EXPECT_EQ(out.newPath, renamed);
    EXPECT_FALSE(QFileInfo::exists(old));
    EXPECT_TRUE(QFileInfo(renamed).isFile());
    EXPECT_TRUE(QFileInfo(platform::child(folder, "Project Notes/Acme - Site Notes")).isFile());
    EXPECT_TRUE(QFileInfo(platform::child(folder, "File Lists/Acme - Site")).isFile());
    EXPECT_FALSE(QFileInfo::exists(platform::child(folder, "File Lists/Acme - Web")));
    EXPECT_EQ(projectfile::readRecentProjects(folder), (QStringList{"Other - X", "Acme - Site"}));
    EXPECT_EQ(PrefsModule::defaultFile, renamed);
    EXPECT_EQ(Globals::gDPName, "Acme - Site");
    EXPECT_EQ(Globals::gProjectFile, renamed);
}

// All checks come before the first change on disk. The folder listing is compared exactly, so a
// stray history or recent-projects file would show as well.
TEST_F(RenameTest, RefusalsChangeNothing)
{
    const QString old = writeProject(folder, QStringLiteral("Acme - Web"));
    writeProject(folder, QStringLiteral("Acme - Shop"));
    const struct {
        // "shop" clashes with "Acme - Shop" whatever its letter case. Three blanks are trimmed to
        // nothing and so count as a bad name, not as an unchanged one.
        QString name;
        RenameResult result;
    } cases[] = {
        {QStringLiteral("shop"), RenameResult::NameTaken},
        {QString(300, QLatin1Char('x')), RenameResult::BadName},
        {QStringLiteral("a/b"), RenameResult::BadName},
        {QStringLiteral(".."), RenameResult::BadName},
        {QStringLiteral("x:y"), RenameResult::BadName},
        {QStringLiteral("   "), RenameResult::BadName},
    };
    for (const auto& c : cases) {
        const RenameOutcome out = renameProject(folder, old, QStringLiteral("Acme"), c.name, false);
        EXPECT_EQ(out.result, c.result) << qPrintable(c.name);
        EXPECT_FALSE(out.message.isEmpty());
    }
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), (QStringList{"Acme - Shop", "Acme - Web"}));

    // Its own name is no change at all: nothing to refuse, nothing to tell.
    for (const QString& same : {QStringLiteral("Web"), QStringLiteral(" Web ")}) {
        const RenameOutcome out = renameProject(folder, old, QStringLiteral("Acme"), same, false);
        // Unchanged has its own result, because the project's own file is already in the folder
        // and would otherwise be reported as a name taken.
        EXPECT_EQ(out.result, RenameResult::Unchanged) << qPrintable(same);
        EXPECT_TRUE(out.message.isEmpty());
    }
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), (QStringList{"Acme - Shop", "Acme - Web"}));

    // The file vanishes behind the application's back. The result is then ProjectMissing, apart
    // from the refusals of a name, which lets the dialog react differently.
    QFile::remove(old);
    const RenameOutcome gone = renameProject(folder, old, QStringLiteral("Acme"), QStringLiteral("New"), false);
    EXPECT_EQ(gone.result, RenameResult::ProjectMissing);
    EXPECT_EQ(gone.message, "Couldn't rename the project.");
}

TEST_F(RenameTest, DialogRenamesTheDefaultProjectAndTheOpenWindowFollows)
{
    const QString old = writeProject(folder, QStringLiteral("Acme - Site - Phase 2"));
    PrefsModule::defaultFile = old;
    Globals::gDPName = QStringLiteral("Acme - Site - Phase 2");
    // Opened without the creation path, so the title and file path, by which the rename finds and
    // updates the window, are set by hand.
    auto* w = new logWindow();
    w->setWindowTitle(QStringLiteral("Acme - Site - Phase 2"));
    w->myProjectFile = old;
    w->show();
    projclientmanager* m = platform::single<projclientmanager>();
    ASSERT_EQ(m->ListBox1->ListCount(), 1);
    // The row of the default project starts with the mark, and this marked text is passed on to
    // the dialog, which has to cope with it when it builds the real file name.
    const QString row = m->ListBox1->Cell(0, 0);
    EXPECT_TRUE(row.startsWith(projectList::kDefaultMark));

    renameProjectWindow* d = platform::single<renameProjectWindow>();
    d->prepare(row, m->ListBox1->Cell(0, 1));
    EXPECT_EQ(d->StaticText1->text(), QString(projectList::kDefaultMark + "Acme"));
    // Only the part after the first " - " is offered for editing, so "Site - Phase 2" stays whole
    // and the client cannot be changed here.
    EXPECT_EQ(d->EditField1->text(), "Site - Phase 2");
    EXPECT_TRUE(d->PushButton1->isEnabled());
    d->EditField1->clear();
    EXPECT_FALSE(d->PushButton1->isEnabled());
    d->EditField1->setText(QStringLiteral("Launch"));
    // The preferences, which name the default project, cannot be written:
    // the rename stands, and the user is told.
    QFile::remove(PrefsModule::prefsFilePath());
    // A folder where the preferences file should be makes saving fail, while the project's own
    // files can still be renamed.
    QDir().mkpath(PrefsModule::prefsFilePath());
    // True although there was a message: the project was renamed, and a failed save of the
    // preferences does not undo that.
    EXPECT_TRUE(d->PushButton1_Action());
    ASSERT_EQ(fakeServices().messages.size(), 1);
    EXPECT_TRUE(fakeServices().messages[0].startsWith("The project was renamed, but the preferences could not be saved"));
    // Clears the way again, so that later writes of the preferences find no folder at their path.
    QDir(PrefsModule::prefsFilePath()).removeRecursively();

    const QString renamed = platform::child(folder, "Acme - Launch");
    EXPECT_TRUE(QFileInfo(renamed).isFile());
    EXPECT_FALSE(QFileInfo::exists(old));
    // The open window must take over the new title, path and labels at once. With its old title
    // its next save would bring the old file back.
    EXPECT_EQ(w->windowTitle(), "Acme - Launch");
    EXPECT_EQ(w->myProjectFile, renamed);
    EXPECT_EQ(w->myProjectName, "Launch");
    EXPECT_EQ(w->StaticText92->text(), "Sessions: Acme - Launch");
    // The window's next save names the new file, never the old one.
    EXPECT_EQ(projectfile::projectFilePath(folder, w->windowTitle()), renamed);
    EXPECT_EQ(PrefsModule::defaultFile, renamed);
    EXPECT_EQ(Globals::gDPName, "Acme - Launch");
    ASSERT_EQ(m->ListBox1->ListCount(), 1);
    // The row is replaced, not added, and keeps its mark, because the default project's path and
    // name have moved along with the file.
    EXPECT_EQ(m->ListBox1->Cell(0, 0), QString(projectList::kDefaultMark + "Acme - Launch"));
}

TEST_F(RenameTest, DialogStaysOpenOnAClashAndClosesWhenTheFileIsGone)
{
    const QString old = writeProject(folder, QStringLiteral("Acme - Web"));
    renameProjectWindow* d = platform::single<renameProjectWindow>();
    // The dialog is shown explicitly, since the test later tells "stays open" from "closed" by
    // isVisible().
    d->show();
    writeProject(folder, QStringLiteral("Acme - Shop"));
    // OK on the name as it stands is no change: the dialog just closes.
    d->prepare(QStringLiteral("Acme - Web"), old);
    EXPECT_TRUE(d->PushButton1_Action());
    EXPECT_TRUE(fakeServices().messages.isEmpty());
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(QFileInfo(old).isFile());

    d = platform::single<renameProjectWindow>();
    d->show();
    d->prepare(QStringLiteral("Acme - Web"), old);
    d->EditField1->setText(QStringLiteral("SHOP"));
    // False and still visible: a clash can be put right by typing another name, so the dialog
    // keeps its input.
    EXPECT_FALSE(d->PushButton1_Action());
    EXPECT_EQ(fakeServices().messages, QStringList{"A project with that name already exists."});
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(QFileInfo(old).isFile());

    QFile::remove(old);
    d->EditField1->setText(QStringLiteral("New"));
    // False again, but this time the dialog closes: with the file gone no other name could
    // succeed. The return value alone therefore does not tell whether the dialog is still open.
    EXPECT_FALSE(d->PushButton1_Action());
    EXPECT_EQ(fakeServices().messages.last(), "Couldn't rename the project.");
    EXPECT_FALSE(d->isVisible());
    EXPECT_FALSE(QFileInfo::exists(platform::child(folder, "Acme - New")));
}

// The new name differs from the old one in letter case only. A comparison without regard to case
// would call it taken by the project itself, so the rename has to leave its own file out of that
// check.
TEST_F(RenameTest, ALetterCaseRenameIsARenameAndALongNameKeepsTheDialog)
{
    const QString old = writeProject(folder, QStringLiteral("Acme - Website"));
    writeProject(folder, QStringLiteral("Acme - Shop"));
    testsupport::writeFile(platform::child(folder, "File Lists/Acme - Website"), "links\n");
    // The recent list starts with this project, so a later check can tell that the entry was
    // changed in place and not moved or doubled.
    platform::writeLines(projectfile::recentProjectsPath(folder), {"Acme - Website", "Acme - Shop"});
    auto* w = new logWindow();
    w->setWindowTitle(QStringLiteral("Acme - Website"));
    w->myProjectFile = old;
    projclientmanager* m = platform::single<projclientmanager>();
    renameProjectWindow* d = platform::single<renameProjectWindow>();
    d->show();
    d->prepare(QStringLiteral("Acme - Website"), old);

    // A name too long for a file: said, and the dialog keeps what was typed.
    const QString tooLong(260, QLatin1Char('w'));
    d->EditField1->setText(tooLong);
    EXPECT_FALSE(d->PushButton1_Action());
    EXPECT_EQ(fakeServices().messages, QStringList{"The project name is too long."});
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->EditField1->text(), tooLong);
    EXPECT_TRUE(QFileInfo(old).isFile());

    d->EditField1->setText(QStringLiteral("website"));
    EXPECT_TRUE(d->PushButton1_Action());
    // Still only the message from the overlong name: the second attempt went through without a
    // word.
    EXPECT_EQ(fakeServices().messages.size(), 1);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files),
              (QStringList{"Acme - Shop", "Acme - website", "Hourvane Project History", "RecentProjects"}));
    // The side file must take the new spelling too, with no second copy under the old one left
    // beside it.
    EXPECT_EQ(QDir(platform::child(folder, "File Lists")).entryList(QDir::Files), QStringList{"Acme - website"});
    EXPECT_EQ(projectfile::readRecentProjects(folder), (QStringList{"Acme - website", "Acme - Shop"}));
    EXPECT_EQ(w->windowTitle(), "Acme - website");
    EXPECT_EQ(w->myProjectFile, platform::child(folder, "Acme - website"));
    QStringList rows;
    // Gathers the names shown in the manager, which was open all along and must have picked up the
    // new spelling.
    for (int r = 0; r < m->ListBox1->ListCount(); ++r)
        rows << m->ListBox1->Cell(r, 0);
    EXPECT_TRUE(rows.contains("Acme - website"));
    delete w;
}
