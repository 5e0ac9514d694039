// The client rules as plain functions, and the clients page, the new and
// edit client windows, deletion, export and import on a manager window.

#include "ClientCopies.h"
#include "FakeServices.h"
#include "MailComposerStandIn.h"
#include "TestSupport.h"

#include "manager/ClientRules.h"
#include "manager/Clients.h"
#include "manager/editClientWindow.h"
#include "manager/newClientWindow.h"
#include "manager/projclientmanager.h"

#include "projectfile/RecentProjects.h"
#include "projectwindow/controls/FileLister.h"
#include "projectwindow/logWindow.h"
#include "sidewindows/SideFiles.h"
#include "settings/ClientStore.h"
#include "settings/Globals.h"

#include "platform/Files.h"
#include "platform/ListBox.h"
#include "platform/Windows.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

using namespace clientRules;

namespace {

// Fills only what the label rules need. The label is the company, or the name when the company is
// empty; ClientIndex is left unset.
ClientClass client(const QString& company, const QString& name, const QString& phone = {})
{
    ClientClass c;
    c.ClientCompany = company;
    c.ClientName = name;
    c.ClientPhone = phone;
    return c;
}

// Folders are listed along with files, so expected lists have to name subfolders such as "Project
// Notes" too. The order is by name, and a folder that does not exist gives an empty list.
QStringList folderNames(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// ---- rules ---------------------------------------------------------------------

TEST(ClientRules, LabelsThatCannotBeginAFileNameAreRefused)
{
    const struct {
        const char* label;
        LabelProblem problem;
    } cases[] = {
        {"Acme", LabelProblem::None},
        {"Acme-Co", LabelProblem::None}, // a dash without blanks splits nothing
        {"Acme ", LabelProblem::None},
        {"", LabelProblem::Empty},
        {"Acme: West", LabelProblem::Colon},
        {"A/B", LabelProblem::Slash},
        {"Acme - West", LabelProblem::Separator},
        {"Acme -", LabelProblem::Separator}, // "Acme - - Shop" would be taken for "Acme"
        {"Acme -Co", LabelProblem::None},
        {"Acme\tCo", LabelProblem::Unstorable},
        {"Acme\nCo", LabelProblem::Unstorable},
        {"Acme\r", LabelProblem::Unstorable},
        {"Acme #^# Co", LabelProblem::Unstorable},
        {".", LabelProblem::LeadingDot},
        {"..", LabelProblem::LeadingDot},
        {".acme", LabelProblem::LeadingDot},
    };
    for (const auto& c : cases)
        EXPECT_EQ(labelProblem(QString::fromUtf8(c.label)), c.problem) << c.label;
    // Built from a QChar because a plain C string in the table above would end at the zero
    // character and test only "A". The zero is reported as the same problem as a slash.
    EXPECT_EQ(labelProblem(QStringLiteral("A") + QChar(0) + QStringLiteral("B")), LabelProblem::Slash);
    EXPECT_EQ(problemMessage(LabelProblem::Colon, true), "Colons are not allowed in client names.");

    // A label must leave room for " - " and a project name in 255 bytes.
    const struct {
        // The limit counts UTF-8 bytes, not characters. Of 255 bytes, " - " takes 3 and the
        // shortest project name 1, which leaves 251 for the label. The character 0xE9 takes two
        // bytes, so 125 of them make 250 and fit, while 126 make 252 and do not.
        QString label;
        LabelProblem problem;
    } lengths[] = {
        {QString(251, u'a'), LabelProblem::None},
        {QString(252, u'a'), LabelProblem::TooLong},
        {QString(257, u'a'), LabelProblem::TooLong},
        {QString(125, QChar(0xE9)), LabelProblem::None},   // 250 bytes
        {QString(126, QChar(0xE9)), LabelProblem::TooLong}, // 252 bytes
    };
    for (const auto& c : lengths)
        EXPECT_EQ(labelProblem(c.label), c.problem) << c.label.size();
}

TEST(ClientRules, LabelsAreUniqueWithoutLetterCase)
{
    // The count is passed beside the list because the list can hold more records than are in use:
    // setClients below leaves one blank record in the store at a count of 0.
    const QList<ClientClass> clients = {client("Acme", "Ann"), client("", "Bob"), client("Birch", "Cy")};
    EXPECT_EQ(findLabel(clients, 3, "ACME"), 0);
    EXPECT_EQ(findLabel(clients, 3, "bob"), 1);   // a name is the label when there is no company
    EXPECT_EQ(findLabel(clients, 3, "Ann"), -1);  // a contact behind a company is no label
    EXPECT_EQ(findLabel(clients, 3, "acme", 0), -1); // the client's own record is skipped
    EXPECT_EQ(findLabel(clients, 2, "Birch"), -1); // only records below the count
    EXPECT_EQ(findLabel(clients, 3, "Acme "), -1); // nothing is trimmed
}

// A row of the client lists shows its own record, also of a label two
// clients share, and still a record of its label after a merge moved them.
TEST(ClientRules, ARowShowsItsOwnRecordOrElseOneOfItsLabel)
{
    // The place in a row is only a hint. It counts when the record there bears the row's label;
    // otherwise the label is searched for. "Acme" at place 1 meets Birch, so the search gives
    // record 0.
    const QList<ClientClass> clients = {client("Acme", "Ann"), client("Birch", "Cy"), client("acme", "Al")};
    const struct {
        const char* label;
        const char* index;
        qint64 record;
    } rows[] = {
        {"acme", "2", 2},  // the second of a shared label
        {"Acme", "1", 0},  // the record at its place bears another label now
        {"Birch", "7", 1}, // a place past the list
        {"Birch", "", 1},  // no place at all
        {"Dune", "1", -1}, // a label no record bears
    };
    for (const auto& r : rows)
        EXPECT_EQ(rowRecord(clients, 3, r.label, r.index), r.record) << r.label << " at " << r.index;
    // Place 2 is past a count of 2, so the label is searched for, and "acme" finds "Acme" at 0:
    // the search ignores letter case.
    EXPECT_EQ(rowRecord(clients, 2, "acme", "2"), 0); // only records below the count
}

TEST(ClientRules, RenamePlanTakesOnlyTheClientsFilesAndNeverOverwrites)
{
    // A file belongs to the client when its name begins with the label and " - ", in whatever
    // letter case. So "Acmeco - Site", a bare "Acme", ".Acme - Hidden" and "Other - Acme work"
    // stay out of both the renames and the blocked list.
    const QStringList names = {"Acme - Site", "ACME - Logo", "Acmeco - Site", "Other - Acme work",
                               "Acme", "Birch - Old", "Acme - Old", ".Acme - Hidden", "Project Notes"};
    const RenamePlan plan = planLabelRename(names, "Acme", "Birch");
    QStringList moved;
    for (const Rename& r : plan.renames)
        moved << r.from + " > " + r.to;
    // The part after the label keeps its spelling: "ACME - Logo" becomes "Birch - Logo".
    EXPECT_EQ(moved, (QStringList{"Acme - Site > Birch - Site", "ACME - Logo > Birch - Logo"}));
    EXPECT_EQ(plan.blocked, QStringList{"Acme - Old"}); // "Birch - Old" exists

    // Same label: nothing to do, and the plan still ends.
    EXPECT_TRUE(planLabelRename(names, "Acme", "Acme").renames.empty());
    // A change of letter case renames to the new case.
    const RenamePlan upper = planLabelRename({"Acme - Site"}, "Acme", "ACME");
    ASSERT_EQ(upper.renames.size(), 1u);
    EXPECT_EQ(upper.renames[0].to, "ACME - Site");
    // Two items that would take one name: neither overwrites the other.
    const RenamePlan clash = planLabelRename({"Acme - Site", "acme - Site", "Birch - x"}, "Acme", "Birch");
    // Which of the two gets the name is left open. What counts is that both are accounted for and
    // at most one of them moves.
    EXPECT_EQ(clash.renames.size() + clash.blocked.size(), 2u);
    EXPECT_LE(clash.renames.size(), 1u);
}

TEST(ClientRules, RenameOnDiskAndPathsThatFollow)
{
    const QString folder = testsupport::makeTempFolder("rename");
    // Each file holds its own name as content, so an overwritten file would give itself away
    // below.
    for (const char* n : {"Acme - Site", "Acme - Logo", "Acmeco - Site", "Birch - Logo"})
        testsupport::writeFile(platform::child(folder, n), n);
    const RenameResult r = renameClientFiles(folder, "Acme", "Birch");
    EXPECT_EQ(r.done.size(), 1u);
    EXPECT_EQ(r.failed, QStringList{"Acme - Logo"});
    EXPECT_EQ(folderNames(folder), (QStringList{"Acme - Logo", "Acmeco - Site", "Birch - Logo", "Birch - Site"}));
    EXPECT_EQ(testsupport::readFile(platform::child(folder, "Birch - Logo")), "Birch - Logo"); // not overwritten
    // afterRename follows the list of renames that were really done. A full path in this folder
    // and a bare name both follow; the same name in another folder does not, and neither does
    // "Acme - Logo", whose rename was blocked.
    EXPECT_EQ(afterRename(platform::child(folder, "Acme - Site"), folder, r.done), platform::child(folder, "Birch - Site"));
    EXPECT_EQ(afterRename("Acme - Site", folder, r.done), "Birch - Site");
    EXPECT_EQ(afterRename("/elsewhere/Acme - Site", folder, r.done), "/elsewhere/Acme - Site");
    EXPECT_EQ(afterRename("Acme - Logo", folder, r.done), "Acme - Logo");
}

TEST(ClientRules, ListingOfZeroAndTwoClients)
{
    // The count decides, not the list: one blank record at a count of 0 gives no text.
    EXPECT_EQ(clientListing({ClientClass{}}, 0), QString());
    ClientClass a = client("Acme", "Ann Lee");
    a.ClientAddress = "1 Main St###Springfield";
    ClientClass b = client("", "Bob");
    b.ClientNotes = "line one\nline two"; // as read from the client data file
    const QString text = clientListing({a, b}, 2);
    EXPECT_FALSE(text.contains(u'\n'));
    // A listing's lines end with a carriage return, and a client starts with an empty line. That
    // is why the split text has an empty piece at its start, one between the clients and one at
    // its end. The stored "###" of an address and the line feed in the notes both turn into such
    // line ends.
    EXPECT_EQ(text.split(u'\r'),
              (QStringList{"", "Company: Acme", "Contact: Ann Lee", "Phone: ", "Email: ", "Website: ",
                           "Address: 1 Main St", "Springfield", "Notes: ", "", "Company: ", "Contact: Bob",
                           "Phone: ", "Email: ", "Website: ", "Address: ", "Notes: line one", "line two", ""}));
}

TEST(ClientRules, ImportReadsEveryLineAsTheClientStoreDoes)
{
    // The fields are separated by tabs: name first, phone second, company sixth, web address
    // seventh. Missing fields at the end are empty, as for Bob. Empty lines are skipped and do not
    // count, so Cy on the sixth line becomes client "2"; "\n" and "\r\n" may be mixed.
    const ClientImport blank = readClientData("Ann\t1\t\t\t\tAcme\t\n\n\nBob\t555-1234\r\n\r\nCy\t\t\t\t\t\t\n");
    ASSERT_TRUE(blank.ok);
    ASSERT_EQ(blank.clients.size(), 3);
    EXPECT_EQ(blank.clients[1].ClientName, "Bob");
    EXPECT_EQ(blank.clients[1].ClientPhone, "555-1234");
    EXPECT_EQ(blank.clients[2].ClientIndex, "2");
    EXPECT_EQ(blank.clients[0].ClientCompany, "Acme");

    // Readable text without clients is still ok, so a caller has to look at the list as well as at
    // the flag.
    const ClientImport empty = readClientData("\n\n");
    EXPECT_TRUE(empty.ok);
    EXPECT_TRUE(empty.clients.isEmpty());

    // A line without a tab is a client named by the whole line; the rest of
    // the file is read on.
    const ClientImport listing = readClientData("\rCompany: Acme\rContact: Ann\r\rBob\t555\r");
    // A lone carriage return ends a line too. An exported listing therefore passes this reader as
    // a set of odd clients, and isClientListing has to tell it apart beforehand.
    ASSERT_TRUE(listing.ok);
    ASSERT_EQ(listing.clients.size(), 3);
    EXPECT_EQ(listing.clients[0].ClientName, "Company: Acme");
    EXPECT_EQ(listing.clients[0].ClientCompany, "");
    EXPECT_EQ(listing.clients[1].ClientName, "Contact: Ann");
    EXPECT_EQ(listing.clients[2].ClientName, "Bob");
    EXPECT_EQ(listing.clients[2].ClientPhone, "555");

    // Fields after the seventh are ignored, and the line still counts.
    const ClientImport wide = readClientData("Ann\tp\te\ta\tn\tAcme\tweb\textra\tmore\nCy\n");
    ASSERT_TRUE(wide.ok);
    ASSERT_EQ(wide.clients.size(), 2);
    EXPECT_EQ(wide.clients[0].ClientCompany, "Acme");
    EXPECT_EQ(wide.clients[0].ClientWeb, "web");
    EXPECT_EQ(wide.clients[1].ClientName, "Cy");
    EXPECT_EQ(wide.clients[1].ClientIndex, "1");

    // What is no text at all is refused whole.
    EXPECT_FALSE(readClientData(QStringLiteral("Ann\t1") + QChar(0)).ok);
}

TEST(ClientRules, LinksOpenOnlySafeAddresses)
{
    EXPECT_EQ(webLink("https://acme.com/x").toString(), "https://acme.com/x");
    EXPECT_EQ(webLink("www.acme.com").toString(), "http://www.acme.com");
    EXPECT_EQ(webLink("mailto:ann@acme.com").scheme(), "mailto");
    // The last of these has the right scheme but no "@", so it is no mail address.
    for (const char* bad : {"", "file:///etc/passwd", "javascript:alert(1)", "smb://host/share", "mailto:nobody"})
        EXPECT_FALSE(webLink(bad).isValid()) << bad;
    EXPECT_FALSE(mailLink("ann.acme.com").isValid());
    const QUrl mail = mailLink("ann@acme.com");
    EXPECT_EQ(mail.scheme(), "mailto");
    EXPECT_TRUE(mail.toString().contains("ann"));
    EXPECT_FALSE(mailLink("a@b.com?bcc=x@y.com").hasQuery()); // no header can be added
    // The web field takes a mail address only through the mail builder.
    const QUrl viaWeb = webLink("mailto:a@b.com?bcc=x@y.com&body=hi");
    // Going through the mail builder leaves an address without a query, so the "bcc" and "body"
    // typed here never become headers of the mail.
    EXPECT_EQ(viaWeb.scheme(), "mailto");
    EXPECT_FALSE(viaWeb.hasQuery());
    EXPECT_FALSE(webLink("javascript://www.acme.com/%0Aalert(1)").isValid());
}

// ---- the windows --------------------------------------------------------------------

namespace {

// Runs the real client windows against a temporary data folder. The clients live in PrefsModule,
// which is shared by the whole process, so a test first calls setClients and then manager(), which
// fills the lists from there. Windows are driven by setting their fields and calling the button
// slots directly.
class ClientsPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = testsupport::makeTempFolder("clients");
        PrefsModule::gDataFolder = folder;
    }
    // Client windows and the manager are closed, project windows deleted. The pointers in projects
    // turn null when a window is already gone, and deleting null does nothing. The deferred
    // deletes are then sent so that no closed window reaches the next test.
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<newClientWindow*>(w) || qobject_cast<editClientWindow*>(w) ||
                qobject_cast<projclientmanager*>(w))
                w->close();
        for (logWindow* w : projects)
            delete w;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Starts from a count of 0 and the single blank record that goes with it; addClient then fills
    // the list in the given order, so the first client has place 0.
    void setClients(const QList<ClientClass>& list)
    {
        PrefsModule::clientCount = 0;
        PrefsModule::clientClassData = {ClientClass{}};
        for (const ClientClass& c : list)
            PrefsModule::addClient(c);
    }
    // Reloads the client lists on each call, also when the manager already exists. On its page
    // EditField1 shows the label and EditField2 the contact, which is not the numbering of the new
    // and edit windows.
    projclientmanager* manager()
    {
        projclientmanager* m = platform::single<projclientmanager>();
        m->loadClist();
        return m;
    }
    // Selects the row of the clients page that carries this index.
    void selectIndex(projclientmanager* m, qint64 index)
    {
        // Column 1 holds the client's place in the store. The rows are sorted by label, so a row
        // number must not be used as a place. When no row carries the index, the selection stays
        // as it was.
        for (int r = 0; r < m->ListBox2->ListCount(); ++r)
            if (m->ListBox2->Cell(r, 1) == QString::number(index))
                m->ListBox2->ListIndex(r);
    }
    // The edit window of the client of this index, its company typed.
    editClientWindow* editCompany(projclientmanager* m, qint64 index, const QString& company)
    {
        // The client has to be selected before the edit window is made, since the window shows the
        // selected one. In the new and edit windows the fields are: 1 name, 2 phone, 3 email, 4
        // address, 5 notes, 6 company, 7 web address.
        selectIndex(m, index);
        editClientWindow* e = platform::single<editClientWindow>();
        e->show();
        e->EditField6->setText(company);
        return e;
    }
    QStringList fileLines() { return platform::readLines(PrefsModule::clientFilePath()); }
    QStringList labels()
    {
        // Runs to clientCount and not to the end of the list, which would take in the blank record
        // of an empty store.
        QStringList out;
        for (qint64 i = 0; i < PrefsModule::clientCount; ++i)
            out << PrefsModule::clientLabel(PrefsModule::clientClassData.at(i));
        return out;
    }
    logWindow* openProject(const QString& name)
    {
        // Makes a project window without reading a file: the title, the path and the entry in
        // Globals::logWins are what the rename works with. The entry is added only when missing,
        // so the window is not listed twice.
        auto* w = new logWindow();
        w->setWindowTitle(name);
        w->myProjectFile = platform::child(folder, name);
        if (!Globals::logWins.contains(w))
            Globals::logWins.append(w);
        projects << w;
        return w;
    }

    QString folder;
    QList<QPointer<logWindow>> projects;
};

} // namespace

TEST_F(ClientsPage, ListsAreSortedAndTheFirstClientShown)
{
    // Sorted without letter case, or "ann" would come after "Birch" and "Cedar". Its row is the
    // first, while column 1 still gives its place 1 in the store.
    setClients({client("Birch", "Bo"), client("", "ann"), client("Cedar", "Cy", "555")});
    projclientmanager* m = manager();
    ASSERT_EQ(m->ListBox2->ListCount(), 3);
    EXPECT_EQ(m->ListBox2->Cell(0, 0), "ann");
    EXPECT_EQ(m->ListBox2->Cell(0, 1), "1");
    EXPECT_EQ(m->ListBox2->ListIndex(), 0);
    EXPECT_EQ(m->EditField2->text(), "ann");
    EXPECT_TRUE(m->editClientBtn->isEnabled());
    EXPECT_EQ(m->cList->ListCount(), 3);
    EXPECT_EQ(m->cList->ListIndex(), -1);

    // With the last client gone the fields have to be emptied and the button turned off, or the
    // page would go on showing a client that no longer exists.
    setClients({});
    m->loadClist();
    EXPECT_EQ(m->ListBox2->ListCount(), 0);
    EXPECT_TRUE(m->EditField2->text().isEmpty());
    EXPECT_FALSE(m->editClientBtn->isEnabled());
}

TEST_F(ClientsPage, SharedLabelShowsAndEditsTheSelectedRecord)
{
    // Imported data may hold two clients of one label.
    setClients({client("Acme", "Ann", "111"), client("ACME", "Bob", "222")});
    // The two labels differ only in letter case, so a lookup by label would show one record for
    // both rows. The place kept in the row tells them apart.
    projclientmanager* m = manager();
    selectIndex(m, 0);
    EXPECT_EQ(m->EditField2->text(), "Ann");
    selectIndex(m, 1);
    EXPECT_EQ(m->EditField2->text(), "Bob");

    selectIndex(m, 0);
    editClientWindow* e = platform::single<editClientWindow>();
    e->show();
    EXPECT_EQ(e->EditField1->text(), "Ann");
    e->EditField2->setText("999");
    // The other record already carries this label: Save is refused.
    EXPECT_FALSE(e->PushButton1_Action());
    EXPECT_EQ(fakeServices().messages.last(), kCompanyTakenMessage);
    // The phone number typed before the refusal is still in its field, so this second Save stores
    // it together with the new company. The other record must stay as it was.
    e->EditField6->setText("Acme West");
    ASSERT_TRUE(e->PushButton1_Action());
    EXPECT_EQ(PrefsModule::clientClassData[0].ClientPhone, "999");
    EXPECT_EQ(PrefsModule::clientClassData[0].ClientName, "Ann");
    EXPECT_EQ(PrefsModule::clientClassData[1].ClientPhone, "222");
    EXPECT_EQ(PrefsModule::clientClassData[1].ClientName, "Bob");
}

TEST_F(ClientsPage, NewClientLabelChecks)
{
    setClients({client("Acme", "Ann")});
    projclientmanager* m = manager();
    // The cases run in order on one store, and an accepted client stays: "Ann", "Cy" and "Birch"
    // are the labels added to "Acme". This window refuses even the dash of "Birch-Co", which
    // labelProblem would let pass. "Acme " is trimmed before it is compared and so meets "Acme",
    // although findLabel itself trims nothing.
    const struct {
        const char* company;
        const char* name;
        const char* message; // "" when accepted
    } cases[] = {
        {"ACME", "Zed", "That company name already exists. Please enter a unique company name."},
        {"", "acme", "That client name already exists. Please enter a unique client name."},
        {"Birch-Co", "Zed", "Company names cannot contain a dash."},
        {"", "Zed - West",
         "Client names cannot contain a dash between spaces (\" - \") or end with a space and a dash."},
        {"", "Zed -", "Client names cannot contain a dash between spaces (\" - \") or end with a space and a dash."},
        {"", "Zed\tWest", "Client names cannot hold tabs, line breaks or \"#^#\"."},
        {"", ".Zed", "Client names cannot begin with a period."},
        {"", "Zed:", "Colons are not allowed in client names."},
        {"", "Ann", ""}, // a contact behind a company is no label
        {"Acme ", "Zed", "That company name already exists. Please enter a unique company name."},
        {"   ", "  Cy ", ""}, // blanks around an entry are no part of it
        {" Birch ", "Zed", ""},
    };
    for (const auto& c : cases) {
        newClientWindow* w = platform::single<newClientWindow>();
        w->show();
        w->EditField6->setText(QString::fromUtf8(c.company));
        w->EditField1->setText(QString::fromUtf8(c.name));
        fakeServices().messages.clear();
        const bool added = w->PushButton1_Action();
        if (*c.message) {
            EXPECT_FALSE(added) << c.company << "/" << c.name;
            EXPECT_EQ(fakeServices().messages, QStringList{QString::fromUtf8(c.message)});
            // A refused window stays open with its entries. It is closed here so that the next
            // case begins with a new one.
            w->close();
        } else {
            EXPECT_TRUE(added) << c.company << "/" << c.name;
        }
        // Sent after each case, so that the closed window is really gone before the next is asked
        // for.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(labels(), (QStringList{"Acme", "Ann", "Cy", "Birch"}));
    EXPECT_EQ(PrefsModule::clientClassData[2].ClientCompany, "");
    EXPECT_EQ(PrefsModule::clientClassData[2].ClientName, "Cy");
    EXPECT_EQ(fileLines().size(), 4);
    EXPECT_EQ(PrefsModule::clientClassData[3].ClientIndex, "3");
    EXPECT_EQ(m->ListBox2->ListCount(), 4);

    // A contact name of blanks is no name: Add stays off.
    newClientWindow* w = platform::single<newClientWindow>();
    w->EditField6->setText(QStringLiteral("Delta"));
    w->EditField1->setText(QStringLiteral("   "));
    EXPECT_FALSE(w->PushButton1->isEnabled());
    // The slot is called although its button is off, so the check has to be in the slot as well.
    EXPECT_FALSE(w->PushButton1_Action());
    EXPECT_EQ(labels().size(), 4);
}

TEST_F(ClientsPage, NewClientStoresLineBreaksAndRefusesTypedColons)
{
    setClients({});
    manager();
    newClientWindow* w = platform::single<newClientWindow>();
    w->show();
    EXPECT_FALSE(w->PushButton1->isEnabled());
    w->EditField6->setText("Acme");
    // The colon is refused as the key is pressed, which setText would not trigger, so a real key
    // event is sent. The character never reaches the field, and the user gets one beep and one
    // message.
    QKeyEvent colon(QEvent::KeyPress, Qt::Key_Colon, Qt::ShiftModifier, ":");
    QCoreApplication::sendEvent(w->EditField6, &colon);
    EXPECT_EQ(w->EditField6->text(), "Acme");
    EXPECT_EQ(fakeServices().beeps, 1);
    EXPECT_EQ(fakeServices().messages, QStringList{kColonMessage});
    w->EditField1->setText("Ann");
    EXPECT_TRUE(w->PushButton1->isEnabled());
    w->EditField4->setPlainText("1 Main St\nSpringfield");
    ASSERT_TRUE(w->PushButton1_Action());
    // A line break is stored as "###", because the client file keeps one client per line.
    EXPECT_EQ(PrefsModule::clientClassData[0].ClientAddress, "1 Main St###Springfield");
    EXPECT_EQ(PrefsModule::clientClassData[0].ClientIndex, "0");
    ASSERT_EQ(fileLines().size(), 1);
    // The name is the first field of the line, even when the client is labelled by its company.
    EXPECT_TRUE(fileLines()[0].startsWith("Ann\t"));
}

TEST_F(ClientsPage, NotesThatWouldComeBackChangedAreRefused)
{
    // The file keeps a line break as "###": "###" typed, or a "#" at the
    // end of a line, would come back as other text.
    setClients({});
    manager();
    newClientWindow* w = platform::single<newClientWindow>();
    w->show();
    w->EditField1->setText("Ann");
    // "ask for #" and a break would be stored as "ask for ####next line". Read from the left, the
    // first three signs become the break and the fourth lands at the start of the next line. In
    // the last case the two signs at the end of the line would move in the same way.
    for (const char* notes : {"call ###3", "ask for #\nnext line", "a##\r\nb"}) {
        w->EditField5->setPlainText(QString::fromUtf8(notes));
        fakeServices().messages.clear();
        EXPECT_FALSE(w->PushButton1_Action()) << notes;
        EXPECT_EQ(fakeServices().messages,
                  QStringList{"The notes cannot hold \"###\" or a \"#\" at the end of a line."});
        EXPECT_EQ(PrefsModule::clientCount, 0);
    }
    // Anything else comes back from the file as it was typed.
    w->EditField4->setPlainText("#1 Main St\n\n#2 Back St #");
    w->EditField5->setPlainText("## hashes ## and\n#^# and @#@");
    ASSERT_TRUE(w->PushButton1_Action());
    // The count is set to 0 first, so that what is compared below comes from the file and not from
    // memory.
    PrefsModule::clientCount = 0;
    PrefsModule::getClients();
    ASSERT_EQ(PrefsModule::clientCount, 1);
    EXPECT_EQ(clientRules::shownLines(PrefsModule::clientClassData[0].ClientAddress), "#1 Main St\n\n#2 Back St #");
    EXPECT_EQ(clientRules::shownLines(PrefsModule::clientClassData[0].ClientNotes), "## hashes ## and\n#^# and @#@");
}

TEST_F(ClientsPage, AClientThatCannotBeSavedIsNotAddedAndTheWindowStays)
{
    setClients({client("Acme", "Ann")});
    manager();
    // A file cannot be written where a folder of the same name stands, so saving the clients fails
    // from here on.
    QDir().mkpath(PrefsModule::clientFilePath()); // a folder in the way of the file
    newClientWindow* w = platform::single<newClientWindow>();
    w->show();
    w->EditField1->setText("Bob");
    EXPECT_FALSE(w->PushButton1_Action());
    ASSERT_EQ(fakeServices().messages.size(), 1);
    EXPECT_EQ(fakeServices().messages[0], "The new client could not be saved.");
    EXPECT_EQ(labels(), QStringList{"Acme"});
    EXPECT_TRUE(platform::isOpen(w));
    EXPECT_EQ(w->EditField1->text(), "Bob");

    // Edited: neither the record nor the project files change.
    testsupport::writeFile(platform::child(folder, "Acme - Site"), "x\n");
    projclientmanager* m = manager();
    selectIndex(m, 0);
    editClientWindow* e = platform::single<editClientWindow>();
    e->show();
    e->EditField6->setText("Birch");
    EXPECT_FALSE(e->PushButton1_Action());
    EXPECT_EQ(fakeServices().messages.last(), "The changes to this client could not be saved.");
    EXPECT_EQ(labels(), QStringList{"Acme"});
    EXPECT_TRUE(QFileInfo::exists(platform::child(folder, "Acme - Site")));
    EXPECT_TRUE(platform::isOpen(e));
}

TEST_F(ClientsPage, EditRenamesTheClientsFilesWindowsAndDefaultProject)
{
    // The first two belong to Acme. The third only begins with the same letters, and the last has
    // the label behind its separator, so both must keep their names.
    for (const char* n : {"Acme - Site", "Acme - Logo", "Acmeco - Site", "Other - Acme work"})
        testsupport::writeFile(platform::child(folder, n), "x\n");
    QDir(folder).mkdir("Project Notes");
    testsupport::writeFile(platform::child(folder, "Project Notes/Acme - Site"), "n");
    setClients({client("Acme", "Ann"), client("Zed", "Zoe")});
    // The default project is kept twice, as a path and as a name, and both have to follow the
    // rename.
    PrefsModule::defaultFile = platform::child(folder, "Acme - Logo");
    Globals::gDPName = "Acme - Logo";
    logWindow* site = openProject("Acme - Site");
    logWindow* logo = openProject("Acme - Logo");
    logWindow* other = openProject("Acmeco - Site");

    projclientmanager* m = manager();
    selectIndex(m, 0);
    editClientWindow* e = platform::single<editClientWindow>();
    e->show();
    e->EditField6->setText("Birch");
    e->EditField2->setText("555"); // the company was not edited last
    ASSERT_TRUE(e->PushButton1_Action());

    EXPECT_EQ(folderNames(folder),
              (QStringList{"Acmeco - Site", "Birch - Logo", "Birch - Site", "Hourvane Client Data",
                           "Hourvane Project History", "Other - Acme work", "Project Notes"}));
    // Open windows are changed in title and path together. With the old path, the next save of
    // "Birch - Logo" would bring "Acme - Logo" back.
    EXPECT_EQ(site->windowTitle(), "Birch - Site");
    EXPECT_EQ(logo->windowTitle(), "Birch - Logo");
    EXPECT_EQ(logo->myProjectFile, platform::child(folder, "Birch - Logo"));
    EXPECT_EQ(other->windowTitle(), "Acmeco - Site");
    EXPECT_EQ(PrefsModule::defaultFile, platform::child(folder, "Birch - Logo"));
    EXPECT_EQ(Globals::gDPName, "Birch - Logo");
    EXPECT_EQ(labels(), (QStringList{"Birch", "Zed"}));
    EXPECT_EQ(PrefsModule::clientClassData[0].ClientPhone, "555");
    QStringList listed;
    // The test does not reload the project list, so the save itself must have refreshed it.
    for (int r = 0; r < m->ListBox1->ListCount(); ++r)
        listed << m->ListBox1->Cell(r, 0);
    EXPECT_TRUE(listed.contains("Birch - Site"));
}

TEST_F(ClientsPage, ARenamedClientTakesItsLinkListsNotesAndRecentEntriesAlong)
{
    for (const char* n : {"Birch Ltd - Quick", "Birch Ltd - Site", "Cedar - Quick"})
        testsupport::writeFile(platform::child(folder, n), "x\n");
    // A project's link list is a file with the project's own name in a folder of its own, and its
    // notes are a file of that name with " Notes" behind it. Both would be lost to the project if
    // they kept the old label.
    const QString lists = platform::child(folder, sideFiles::kFileListsFolder);
    testsupport::writeFile(platform::child(lists, "Birch Ltd - Quick"), "Brief@@@https://birch.test/brief");
    testsupport::writeFile(platform::child(lists, "Cedar - Quick"), "Plan@@@https://cedar.test");
    testsupport::writeFile(platform::child(folder, "Project Notes/Birch Ltd - Site Notes"), "call back");
    // The last entry is written in another letter case than its file. It follows all the same and
    // takes the spelling of the renamed file, and the order of the entries stays.
    ASSERT_TRUE(platform::writeLines(projectfile::recentProjectsPath(folder),
                                     {"Cedar - Quick", "Birch Ltd - Site", "birch ltd - quick"}));
    setClients({client("Birch Ltd", "Bo"), client("Cedar", "Cy")});
    projclientmanager* m = manager();
    ASSERT_TRUE(editCompany(m, 0, "Birch Group")->PushButton1_Action());

    EXPECT_EQ(folderNames(lists), (QStringList{"Birch Group - Quick", "Cedar - Quick"}));
    // The path is asked for as for the renamed project, so the test shows that the list is found
    // from there and not merely that some file was renamed.
    const QString list = sideFiles::linkListFile(folder, platform::child(folder, "Birch Group - Quick"));
    EXPECT_EQ(testsupport::readFile(list), "Brief@@@https://birch.test/brief");
    EXPECT_EQ(folderNames(platform::child(folder, "Project Notes")), QStringList{"Birch Group - Site Notes"});
    EXPECT_EQ(projectfile::readRecentProjects(folder),
              (QStringList{"Cedar - Quick", "Birch Group - Site", "Birch Group - Quick"}));
    EXPECT_TRUE(fakeServices().messages.isEmpty());
}

TEST_F(ClientsPage, ALabelTooLongForTheProjectFilesIsRefusedBeforeSaving)
{
    for (const char* n : {"Birch Ltd - Quick", "Birch Ltd - Website Redesign"})
        testsupport::writeFile(platform::child(folder, n), "x\n");
    setClients({client("Birch Ltd", "Bo")});
    // Taken before an edit is tried, to compare with after each refusal.
    const QStringList savedLines = fileLines();
    projclientmanager* m = manager();
    const QStringList files = folderNames(folder);
    const struct {
        // The first company is over the limit for a label by itself. The second has 240 bytes:
        // with " - Quick" that makes 248, which fits, but " - Website Redesign" adds 19 and makes
        // 259. One name that does not fit is enough to refuse the whole change.
        QString company;
        QString message;
    } cases[] = {
        {QString(257, u'B'), "The company name is too long: the names of the client's project files begin with "
                             "it, and a file name holds at most 255 bytes."},
        // Short enough to begin a name, too long for "Website Redesign".
        {QString(240, u'B'), "The company name is too long for the names of the client's project files."},
    };
    for (const auto& c : cases) {
        editClientWindow* e = editCompany(m, 0, c.company);
        // After a refusal nothing may have moved: the window with its text, the store, the client
        // file and the folder are checked in turn.
        fakeServices().messages.clear();
        EXPECT_FALSE(e->PushButton1_Action());
        EXPECT_EQ(fakeServices().messages, QStringList{c.message});
        EXPECT_TRUE(platform::isOpen(e));
        EXPECT_EQ(e->EditField6->text(), c.company);
        EXPECT_EQ(labels(), QStringList{"Birch Ltd"});
        EXPECT_EQ(fileLines(), savedLines);
        EXPECT_EQ(folderNames(folder), files);
        e->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The last details belong to the second case and name the project whose file name would be too
    // long.
    EXPECT_TRUE(fakeServices().messageDetails.last().contains("Birch Ltd - Website Redesign"));

    // A new client is held to the same rule.
    newClientWindow* w = platform::single<newClientWindow>();
    w->show();
    w->EditField6->setText(QString(257, u'C'));
    w->EditField1->setText(QStringLiteral("Cy"));
    fakeServices().messages.clear();
    EXPECT_FALSE(w->PushButton1_Action());
    EXPECT_EQ(fakeServices().messages.size(), 1);
    EXPECT_TRUE(fakeServices().messages[0].startsWith("The company name is too long"));
    EXPECT_EQ(labels(), QStringList{"Birch Ltd"});
}

TEST_F(ClientsPage, ClearingTheCompanyCarriesTheNameIntoTheFiles)
{
    testsupport::writeFile(platform::child(folder, "Acme - Site"), "x\n");
    testsupport::writeFile(platform::child(folder, "Ann Lee - Site"), "taken\n");
    testsupport::writeFile(platform::child(folder, "Acme - Logo"), "x\n");
    setClients({client("Acme", "Ann Lee")});
    projclientmanager* m = manager();
    selectIndex(m, 0);
    editClientWindow* e = platform::single<editClientWindow>();
    e->show();
    // Without a company the name becomes the label, so the files move from "Acme - " to "Ann Lee -
    // ".
    e->EditField6->setText("");
    ASSERT_TRUE(e->PushButton1_Action());
    // The existing file is kept, and the user is told.
    EXPECT_EQ(testsupport::readFile(platform::child(folder, "Ann Lee - Site")), "taken\n");
    EXPECT_TRUE(QFileInfo::exists(platform::child(folder, "Acme - Site")));
    EXPECT_TRUE(QFileInfo::exists(platform::child(folder, "Ann Lee - Logo")));
    // A blocked file does not make the save fail: the client and the other file are changed, "Acme
    // - Site" stays behind, and one message says so.
    EXPECT_EQ(fakeServices().messages, QStringList{"Some project files kept their names."});
    EXPECT_EQ(labels(), QStringList{"Ann Lee"});
}

TEST_F(ClientsPage, DeleteRenumbersAndSaves)
{
    setClients({client("A", "a"), client("B", "b"), client("C", "c"), client("D", "d")});
    projclientmanager* m = manager();
    selectIndex(m, 1);
    // The answer has to be queued before the button's slot runs, since the slot asks at once.
    fakeServices().answers.enqueue(1); // Cancel
    m->UtilityButton2_Action();
    EXPECT_EQ(PrefsModule::clientCount, 4);
    // Return presses Cancel too: deleting takes the Delete button.
    fakeServices().answers.enqueue(FakeServices::kReturn);
    m->UtilityButton2_Action();
    EXPECT_EQ(PrefsModule::clientCount, 4);
    // Deletes whichever client is selected, so selectIndex comes before each call.
    const auto deleteSelected = [m] {
        fakeServices().answers.enqueue(0); // Delete
        m->UtilityButton2_Action();
    };
    selectIndex(m, 1);
    deleteSelected();
    EXPECT_EQ(labels(), (QStringList{"A", "C", "D"}));
    // The places are closed up after a delete: C moves from 2 to 1 and D from 3 to 2, which is why
    // index 2 means D just below.
    for (qint64 i = 0; i < 3; ++i)
        EXPECT_EQ(PrefsModule::clientClassData[i].ClientIndex, QString::number(i));
    EXPECT_EQ(fileLines().size(), 3);
    selectIndex(m, 2);
    EXPECT_EQ(m->EditField1->toPlainText(), "D");
    deleteSelected();
    EXPECT_EQ(labels(), (QStringList{"A", "C"}));
    EXPECT_EQ(m->cList->ListCount(), 2);
    // The last two are both deleted at place 0, since the one that remains moves up. This ends in
    // an empty store, an empty file and a button that is off.
    selectIndex(m, 0);
    deleteSelected();
    selectIndex(m, 0);
    deleteSelected();
    EXPECT_EQ(PrefsModule::clientCount, 0);
    EXPECT_TRUE(fileLines().isEmpty());
    EXPECT_TRUE(m->EditField1->toPlainText().isEmpty());
    EXPECT_FALSE(m->UtilityButton2->isEnabled());
}

// Two computers running at once on one data folder, the laptop's manager
// open all along: a client each adds through its window, and an edit on one
// while the other adds, all reach the file and the laptop's lists.
TEST_F(ClientsPage, TwoComputersRunningAtOnceKeepEachOthersClients)
{
    // The deferred delete is sent at the end, so that the next call starts with a new window and
    // empty fields.
    const auto addThroughWindow = [](const QString& company, const QString& name) {
        newClientWindow* w = platform::single<newClientWindow>();
        w->show();
        w->EditField6->setText(company);
        w->EditField1->setText(name);
        EXPECT_TRUE(w->PushButton1_Action()) << company.toStdString();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    const auto editPhone = [](projclientmanager* m, const QString& label, const QString& phone) {
        // The list is loaded again and searched by label, because the place of the client may have
        // changed since the manager was filled.
        m->loadClist();
        for (int r = 0; r < m->ListBox2->ListCount(); ++r)
            if (m->ListBox2->Cell(r, 0) == label)
                m->ListBox2->ListIndex(r);
        editClientWindow* e = platform::single<editClientWindow>();
        e->show();
        e->EditField2->setText(phone);
        EXPECT_TRUE(e->PushButton1_Action()) << label.toStdString();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    // These are the lines as the file holds them: name, phone, three more fields, company, and an
    // empty web address after the last tab.
    const QString old = QStringLiteral("Otto\t\t\t\t\tOld Co\t");
    const QString north = QStringLiteral("Nora North\t\t\t\t\tNorth Ltd\t");
    const QString south = QStringLiteral("Sam South\t\t\t\t\tSouth Ltd\t");
    const QString oldCalled = QStringLiteral("Otto\t555 0100\t\t\t\tOld Co\t");
    const struct {
        const char* what;
        std::function<void(projclientmanager*)> desktop, laptop;
        // Has to be given in sorted order, because the lines of the file are sorted before they
        // are compared.
        QStringList lines;
    } cases[] = {
        {"each adds a client", [&](projclientmanager*) { addThroughWindow("North Ltd", "Nora North"); },
         [&](projclientmanager*) { addThroughWindow("South Ltd", "Sam South"); }, {north, old, south}},
        {"the desktop adds a client, the laptop edits one",
         [&](projclientmanager*) { addThroughWindow("North Ltd", "Nora North"); },
         [&](projclientmanager* m) { editPhone(m, "Old Co", "555 0100"); }, {north, oldCalled}},
        {"the desktop edits a client, the laptop adds one",
         [&](projclientmanager* m) { editPhone(m, "Old Co", "555 0100"); },
         [&](projclientmanager*) { addThroughWindow("South Ltd", "Sam South"); }, {oldCalled, south}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::writeFile(PrefsModule::clientFilePath(), (old + "\n").toUtf8());
        // Copy 0 is the desktop and copy 1 the laptop; on() chooses whose client data the
        // following calls work with. Both start from the one old client. The desktop then saves
        // its change, and the laptop saves without having seen it, which is where a plain
        // overwrite would lose a client.
        testsupport::ClientCopies copies(2);
        copies.startAll();
        copies.on(1);
        projclientmanager* m = manager();
        copies.on(0);
        c.desktop(m);
        copies.on(1);
        c.laptop(m);

        // The page is sorted by label and the lines by contact name. The comparison works because
        // the test data sorts alike both ways: Nora, Otto, Sam and North, Old, South.
        QStringList shown, expected;
        for (int r = 0; r < m->ListBox2->ListCount(); ++r)
            shown << m->ListBox2->Cell(r, 0);
        for (const QString& l : c.lines)
            expected << PrefsModule::clientLabel(PrefsModule::clientFromLine(l, 0));
        EXPECT_EQ(shown, expected);
        QStringList lines = fileLines();
        lines.sort();
        EXPECT_EQ(lines, c.lines);
        // Both quit, the desktop last.
        for (const int k : {1, 0}) {
            copies.on(k);
            EXPECT_TRUE(PrefsModule::saveClients());
        }
        lines = fileLines();
        lines.sort();
        EXPECT_EQ(lines, c.lines);
        copies.on(-1);
        m->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The edit window open on the laptop while a save there brings in the
// desktop's changes (a client deleted before this one, this one's phone):
// Save still changes the client opened, and only in what was typed.
TEST_F(ClientsPage, AnEditWindowKeepsItsClientThroughAMergeThatMovesIt)
{
    const QString aaron = QStringLiteral("Ann\t\t\t\t\tAaron Co\t");
    const QString old = QStringLiteral("Otto\t\t\t\t\tOld Co\t");
    const struct {
        const char* what;
        std::function<void()> desktop;
        QStringList lines;
        // The details of the message that Save has to give; empty when it should say nothing.
        const char* told;
    } cases[] = {
        {"the desktop deletes the client before it and changes its phone",
         [] {
             // Old Co moves from place 1 to 0 through this, so an edit window that remembered only
             // the place would change the wrong client.
             PrefsModule::removeClientAt(0);
             testsupport::ClientCopies::find("Old Co")->ClientPhone = QStringLiteral("555");
         },
         {QStringLiteral("Otto\t555\to@old.example\t\t\tOld Co\t"), QStringLiteral("Sam\t\t\t\t\tSouth Ltd\t")},
         ""},
        {"the desktop deletes it",
         [] {
             // Place 1 is the very client that is open in the edit window.
             PrefsModule::removeClientAt(1);
         },
         {aaron, QStringLiteral("Otto\t\to@old.example\t\t\tOld Co\t"), QStringLiteral("Sam\t\t\t\t\tSouth Ltd\t")},
         "\"Old Co\" had been deleted meanwhile: it is kept with the changes made here."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::writeFile(PrefsModule::clientFilePath(), (aaron + "\n" + old + "\n").toUtf8());
        testsupport::ClientCopies copies(2);
        copies.startAll();
        copies.on(1);
        projclientmanager* m = manager();
        for (int r = 0; r < m->ListBox2->ListCount(); ++r)
            if (m->ListBox2->Cell(r, 0) == "Old Co")
                m->ListBox2->ListIndex(r);
        editClientWindow* e = platform::single<editClientWindow>();
        e->show();
        // Typed before the desktop's changes arrive, and the only field touched. The phone number
        // the desktop enters must therefore survive this window's Save: the first case ends with
        // both "555" and the new address.
        e->EditField3->setText(QStringLiteral("o@old.example"));
        copies.on(0);
        c.desktop();
        ASSERT_TRUE(PrefsModule::saveClients());
        // The laptop adds a client meanwhile: its save brings the desktop's.
        copies.on(1);
        newClientWindow* n = platform::single<newClientWindow>();
        n->show();
        n->EditField6->setText(QStringLiteral("South Ltd"));
        n->EditField1->setText(QStringLiteral("Sam"));
        ASSERT_TRUE(n->PushButton1_Action());
        // Cleared here so that only what the edit window's own Save says is judged, and not what
        // adding the client may have reported.
        fakeServices().messages.clear();
        fakeServices().messageDetails.clear();
        // The store was merged while the window stood open. Save has to find its client again, and
        // puts it back when it has been deleted.
        ASSERT_TRUE(e->PushButton1_Action());
        QStringList lines = fileLines();
        lines.sort();
        EXPECT_EQ(lines, c.lines);
        if (*c.told) {
            ASSERT_EQ(fakeServices().messages, QStringList{clientRules::kClientsChangedElsewhere});
            EXPECT_EQ(fakeServices().messageDetails.value(0), QString::fromUtf8(c.told));
        } else {
            EXPECT_TRUE(fakeServices().messages.isEmpty()) << fakeServices().messages.join("; ").toStdString();
        }
        copies.on(-1);
        m->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(ClientsPage, ExportOfZeroAndTwoClients)
{
    setClients({});
    projclientmanager* m = manager();
    const QString none = platform::child(folder, "none.txt");
    fakeServices().fileAnswers.enqueue(none);
    m->PushButton3_Action();
    // An export without clients still makes its file, which is empty.
    ASSERT_TRUE(QFileInfo::exists(none));
    EXPECT_EQ(QFileInfo(none).size(), 0);

    ClientClass a = client("Acme", "Ann");
    a.ClientAddress = "1 Main St###Springfield";
    setClients({a, client("", "Bob")});
    const QString two = platform::child(folder, "two.txt");
    fakeServices().fileAnswers.enqueue(two);
    m->PushButton3_Action();
    const QByteArray bytes = testsupport::readFile(two);
    // The exported file uses carriage returns only, and a client starts with an empty line. A
    // stored "###" becomes a line end here too.
    EXPECT_TRUE(bytes.startsWith("\rCompany: Acme\rContact: Ann\r"));
    EXPECT_TRUE(bytes.contains("Address: 1 Main St\rSpringfield\r"));
    EXPECT_TRUE(bytes.endsWith("Notes: \r"));
    EXPECT_FALSE(bytes.contains('\n'));
}

TEST_F(ClientsPage, ImportAsksReadsAnyTextAndSaves)
{
    setClients({client("Old", "o")});
    projclientmanager* m = manager();
    const QString good = platform::child(folder, "in.txt");
    testsupport::writeFile(good, "Ann\t\t\t\t\tAcme\t\n\n\nBob\t555-1234\n\nCy\t\t\t\t\t\t\n");
    const QString binary = platform::child(folder, "binary.bin");
    // The length is given because the data holds a zero byte: without it the array would end there
    // and leave "Ann\t1", a valid client line. The text is 7 bytes long with the zero and the byte
    // after it.
    testsupport::writeFile(binary, QByteArray("Ann\t1\0\x01", 7));

    fakeServices().fileAnswers.enqueue(binary);
    EXPECT_FALSE(clientsModule::importClientData(m));
    EXPECT_EQ(fakeServices().messages.last(), "This file is not a Hourvane client data file.");
    EXPECT_EQ(labels(), QStringList{"Old"});
    // A file that cannot be used is refused before the user is asked about replacing the clients.
    EXPECT_TRUE(fakeServices().questions.isEmpty());

    fakeServices().fileAnswers.enqueue(good);
    fakeServices().answers.enqueue(1); // Cancel
    EXPECT_FALSE(clientsModule::importClientData(m));
    EXPECT_EQ(labels(), QStringList{"Old"});
    EXPECT_EQ(fakeServices().questions.size(), 1);
    // Return keeps the clients: replacing them takes the Replace button.
    fakeServices().fileAnswers.enqueue(good);
    fakeServices().answers.enqueue(FakeServices::kReturn);
    EXPECT_FALSE(clientsModule::importClientData(m));
    EXPECT_EQ(labels(), QStringList{"Old"});

    fakeServices().fileAnswers.enqueue(good);
    fakeServices().answers.enqueue(0); // Replace
    // This time through the menu's own handler, which has to lead to the same import.
    EXPECT_TRUE(m->_FileImportClientData_Action());
    EXPECT_EQ(labels(), (QStringList{"Acme", "Bob", "Cy"}));
    // The places are counted over clients and not over lines, so the empty lines in between leave
    // no gaps.
    EXPECT_EQ(PrefsModule::clientClassData[2].ClientIndex, "2");
    EXPECT_EQ(fileLines().size(), 3); // saved at once
    EXPECT_EQ(m->cList->ListCount(), 3);
    EXPECT_EQ(m->ListBox2->Cell(0, 0), "Acme");

    // A file of lines without tabs (here a plain list of names) gives one
    // client per non-empty line, named by the whole line.
    const QString listing = platform::child(folder, "listing.txt");
    testsupport::writeFile(listing, "\rAcme Corp\rAnn Lee\r");
    fakeServices().fileAnswers.enqueue(listing);
    fakeServices().answers.enqueue(0);
    EXPECT_TRUE(clientsModule::importClientData(m));
    EXPECT_EQ(labels(), (QStringList{"Acme Corp", "Ann Lee"}));
}

TEST_F(ClientsPage, AnExportedListingIsToldApartOnImport)
{
    ClientClass a = client("Acme", "Ann");
    a.ClientAddress = "1 Main St###Springfield";
    setClients({a, client("", "Bob")});
    projclientmanager* m = manager();
    const QString listing = platform::child(folder, "Hourvane4 Client Data");
    fakeServices().fileAnswers.enqueue(listing);
    m->PushButton3_Action();
    ASSERT_TRUE(QFileInfo(listing).isFile());
    EXPECT_TRUE(isClientListing(QString::fromUtf8(testsupport::readFile(listing))));
    EXPECT_FALSE(isClientListing(QString::fromUtf8(testsupport::readFile(PrefsModule::clientFilePath()))));
    // Tabs make it client data, even when the first line begins like a listing. A client may
    // really be called "Company: Acme".
    EXPECT_FALSE(isClientListing(QStringLiteral("Company: Acme\tx\nContact: Ann\n")));

    fakeServices().fileAnswers.enqueue(listing);
    // The check has to come before the lines are read as clients, since the reader would accept
    // them.
    EXPECT_FALSE(clientsModule::importClientData(m));
    ASSERT_EQ(fakeServices().messages.size(), 1);
    EXPECT_EQ(fakeServices().messages[0], "This file is a client listing made by Export, which cannot be imported.");
    EXPECT_TRUE(fakeServices().messageDetails[0].contains("one client per line, its details separated by tabs"));
    EXPECT_TRUE(fakeServices().questions.isEmpty());
    EXPECT_EQ(labels(), (QStringList{"Acme", "Bob"}));
}

TEST_F(ClientsPage, ImportedLabelsFollowTheRuleOfTypedOnes)
{
    setClients({client("Old", "o")});
    projclientmanager* m = manager();
    const QString file = platform::child(folder, "in.txt");
    // The first company holds " - " and the second label, a name without a company, ends with "
    // -". The third client is fine, and the fourth repeats its label in another letter case.
    testsupport::writeFile(file, "Ann\t\t\t\t\tAcme - Corp\t\nBob -\t1\nCy\t\t\t\t\tBirch\t\nDi\t\t\t\t\tbirch\t\n");
    fakeServices().fileAnswers.enqueue(file);
    EXPECT_FALSE(clientsModule::importClientData(m));
    EXPECT_TRUE(fakeServices().questions.isEmpty()); // refused before asking
    ASSERT_EQ(fakeServices().messages.size(), 1);
    EXPECT_EQ(fakeServices().messages[0], "These clients cannot be imported, so nothing was changed.");
    EXPECT_EQ(labels(), QStringList{"Old"});
    const QStringList problems = clientRules::importProblems(
        clientRules::readClientData(QString::fromUtf8(testsupport::readFile(file))).clients).split('\n');
    // Clients are counted from 1 and the good one keeps its number, so the messages speak of 1, 2
    // and 4. One bad label is enough to refuse the file as a whole.
    ASSERT_EQ(problems.size(), 3);
    EXPECT_TRUE(problems[0].startsWith("Client 1, \"Acme - Corp\"")) << problems[0].toStdString();
    EXPECT_TRUE(problems[1].startsWith("Client 2, \"Bob -\"")) << problems[1].toStdString();
    EXPECT_TRUE(problems[2].startsWith("Client 4, \"birch\"")) << problems[2].toStdString();
}

TEST_F(ClientsPage, LinkFieldsOpenOnlySafeAddresses)
{
    ClientClass c = client("Acme", "Ann");
    // The mail address lacks its "@" and the web address has a scheme that is not opened, so
    // neither click may open a link.
    c.ClientEmail = "ann.acme.com";
    c.ClientWeb = "file:///etc/passwd";
    setClients({c});
    projclientmanager* m = manager();
    m->EditField4_MouseUp();
    m->EditField7_MouseUp();
    EXPECT_TRUE(fakeServices().openedUrls.isEmpty());
    // A click takes the text shown in the field, so the stored client need not be changed for
    // this.
    m->EditField4->setText("ann@acme.com");
    m->EditField7->setText("acme.com");
    m->EditField4_MouseUp();
    m->EditField7_MouseUp();
    ASSERT_EQ(fakeServices().openedUrls.size(), 2);
    EXPECT_EQ(fakeServices().openedUrls[0].scheme(), "mailto");
    EXPECT_EQ(fakeServices().openedUrls[1].toString(), "http://acme.com");
}

TEST_F(ClientsPage, AnAddressWithAQuotedDisplayNameOpensAsOneRecipient)
{
    // The comma of the display name separates nothing: a mail program
    // splitting the address at "," reads the one address typed.
    const QString typed = "\"Stone, Bob\" <bob@stone.example>";
    ClientClass c = client("Stone", "Bob");
    c.ClientEmail = typed;
    setClients({c});
    projclientmanager* m = manager();
    // The page shows the mail address in two places, and both have to build the same link.
    m->EditField4->setText(typed);
    m->EditField4_MouseUp();
    m->clientMailText->setText(typed);
    m->clientMailText_MouseUp();
    ASSERT_EQ(fakeServices().openedUrls.size(), 2);
    for (const QUrl& url : fakeServices().openedUrls) {
        // The encoded form is what a mail program receives. With a bare comma in it, the one
        // address would fall into two pieces, cut after "Stone".
        const QString mailto = QString::fromLatin1(url.toEncoded());
        EXPECT_EQ(testsupport::mailtoRecipients(mailto), QStringList{typed}) << mailto.toStdString();
    }
}

TEST_F(ClientsPage, FirstStartReachesTheAddButton)
{
    setClients({});
    projclientmanager* m = manager();
    m->show();
    // The first start turns the panel without the toolbar.
    m->PagePanel1->setCurrentIndex(1);
    // isHidden() tells what the button itself was set to, apart from whether the windows around it
    // are shown.
    EXPECT_FALSE(m->UtilityButton11->isHidden());
    m->UtilityButton11_Action();
    // Looks the window up without making one, so null would mean that the button had opened
    // nothing.
    auto* w = platform::existing<newClientWindow>();
    ASSERT_NE(w, nullptr);
    w->EditField1->setText("Ann");
    ASSERT_TRUE(w->PushButton1_Action());
    // The new client has to appear in both lists without a reload by the test.
    EXPECT_EQ(m->ListBox2->Cell(0, 0), "Ann");
    EXPECT_EQ(m->cList->Cell(0, 0), "Ann");
    m->PagePanel1->setCurrentIndex(0);
    EXPECT_TRUE(m->UtilityButton11->isHidden());
}

TEST_F(ClientsPage, AWebAddressThatWouldNotOpenIsRefusedWhereItIsTyped)
{
    EXPECT_TRUE(clientRules::webProblem("").isEmpty());
    EXPECT_TRUE(clientRules::webProblem("  ").isEmpty());
    // "acme.com:8080" is the hard one: a plain URL parser takes "acme.com" for the scheme, yet it
    // means a host and a port.
    for (const char* good : {"www.acme.com", "https://acme.com/x", "acme.com:8080", "mailto:ann@acme.com"})
        EXPECT_TRUE(clientRules::webProblem(good).isEmpty()) << good;
    for (const char* bad : {"javascript://www.x", "file:///etc/passwd", "smb://host/share", "mailto:nobody"}) {
        const QString problem = clientRules::webProblem(bad);
        // The message must name the three beginnings that are accepted, so that the user knows
        // what to type.
        EXPECT_TRUE(problem.contains("http://") && problem.contains("https://") && problem.contains("mailto:"))
            << bad << ": " << problem.toStdString();
    }

    ClientClass imported = client("Acme", "Ann");
    imported.ClientWeb = "file:///srv/acme"; // from a client data file, never typed here
    setClients({imported});
    projclientmanager* m = manager();

    // The new-client window.
    newClientWindow* n = platform::single<newClientWindow>();
    n->show();
    n->EditField6->setText("Birch");
    n->EditField1->setText("Bo");
    n->EditField7->setText("javascript://www.x");
    fakeServices().messages.clear();
    EXPECT_FALSE(n->PushButton1_Action());
    // The expected text is asked from webProblem itself, so a new wording does not break the test.
    EXPECT_EQ(fakeServices().messages, QStringList{clientRules::webProblem("javascript://www.x")});
    EXPECT_EQ(PrefsModule::clientCount, 1);
    n->EditField7->setText("www.birch.com");
    ASSERT_TRUE(n->PushButton1_Action());
    EXPECT_EQ(PrefsModule::clientClassData[1].ClientWeb, "www.birch.com");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The edit window judges a typed address; one kept as it was passes.
    selectIndex(m, 0);
    editClientWindow* e = platform::single<editClientWindow>();
    e->show();
    // Only the phone is edited. The imported web address would be refused if it were typed now,
    // but it must not block a change to another field.
    e->EditField2->setText("555");
    ASSERT_TRUE(e->PushButton1_Action());
    EXPECT_EQ(PrefsModule::clientClassData[0].ClientPhone, "555");
    EXPECT_EQ(PrefsModule::clientClassData[0].ClientWeb, "file:///srv/acme");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    selectIndex(m, 0);
    e = platform::single<editClientWindow>();
    e->show();
    // Now the web address itself is changed, so it is judged; the refusal leaves the stored one as
    // it was.
    e->EditField7->setText("javascript://www.x");
    fakeServices().messages.clear();
    EXPECT_FALSE(e->PushButton1_Action());
    EXPECT_EQ(fakeServices().messages, QStringList{clientRules::webProblem("javascript://www.x")});
    EXPECT_EQ(PrefsModule::clientClassData[0].ClientWeb, "file:///srv/acme");
    e->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A click on an address that does not open says so.
    selectIndex(m, 0);
    // The messages are cleared first, since the refused Save above left one behind.
    fakeServices().messages.clear();
    m->EditField7_MouseUp();
    EXPECT_TRUE(fakeServices().openedUrls.isEmpty());
    EXPECT_EQ(fakeServices().messages, QStringList{clientRules::webNotOpenedMessage("file:///srv/acme")});
}

TEST_F(ClientsPage, ACompanyIsToldWhichDashesAreRefused)
{
    setClients({client("Acme", "Ann")});
    projclientmanager* m = manager();
    const QString endingDash =
        "Company names cannot contain a dash between spaces (\" - \") or end with a space and a dash.";
    // An empty message means that the name is accepted. It is written as QString() because the
    // three pairs must have the same type. The accepted name comes last, so the refused ones are
    // tried on the unchanged client.
    for (const auto& [company, message] : {std::pair{"Foo -", endingDash}, std::pair{"Foo - Bar", endingDash},
                                           std::pair{"Smith-Jones", QString()}}) {
        selectIndex(m, 0);
        editClientWindow* e = platform::single<editClientWindow>();
        e->show();
        e->EditField6->setText(QString::fromUtf8(company));
        fakeServices().messages.clear();
        const bool saved = e->PushButton1_Action();
        EXPECT_EQ(saved, message.isEmpty()) << company;
        EXPECT_EQ(fakeServices().messages, message.isEmpty() ? QStringList() : QStringList{message}) << company;
        // A refused window stays open and is closed by hand, so that the next company is typed
        // into a new one.
        if (!saved)
            e->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(labels(), QStringList{"Smith-Jones"});
}

TEST_F(ClientsPage, ImportOfAPipeOrADeviceSaysItCannotBeRead)
{
    setClients({client("Old", "o")});
    projclientmanager* m = manager();
    const QString fifo = platform::child(folder, "clients pipe");
    // Opening a pipe for reading waits until somebody writes to it, and "/dev/zero" never comes to
    // an end. The import has to look at the kind of file before it reads, or this test would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const struct {
        QString path;
        QString name;
    } cases[] = {{fifo, "clients pipe"}, {QStringLiteral("/dev/zero"), "zero"}};
    for (const auto& c : cases) {
        fakeServices().messages.clear();
        fakeServices().fileAnswers.enqueue(c.path);
        EXPECT_FALSE(clientsModule::importClientData(m)) << qPrintable(c.path);
        // The message names the file without its folder, and the clients are neither asked about
        // nor changed.
        EXPECT_EQ(fakeServices().messages, QStringList{QStringLiteral("The file \"%1\" cannot be read.").arg(c.name)})
            << qPrintable(c.path);
        EXPECT_TRUE(fakeServices().questions.isEmpty());
        EXPECT_EQ(labels(), QStringList{"Old"});
    }
}
