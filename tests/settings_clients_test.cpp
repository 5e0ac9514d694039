// The client store and its file "Hourvane Client Data".

#include "FakeServices.h"
#include "TestSupport.h"

#include "settings/ClientStore.h"
#include "settings/DataFolder.h"
#include "settings/PrefsFile.h"
#include "settings/Globals.h"

#include "platform/Exceptions.h"
#include "platform/Files.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

// Drives the client store through its global list and count and its one tab-separated file, then
// checks what lands in memory and on disk. A typical test writes raw bytes or fills the list,
// calls getClients or saveClients, and compares the fields or the exact bytes. The list, the count
// and the data folder are globals of PrefsModule, so the fixture points the folder at a temporary
// one before each of its tests, and tests that read back reset the globals in between. The last
// two tests need no folder: they hand lists of file lines straight to the merge functions and
// check the lines and flags that come out.
FakeServices& fakeServices();

namespace {

// Gives each test its own data folder, so a file saved by one test is not read by the next. SetUp
// makes no client file, so a test starts without one unless it writes or saves it.
class SettingsClients : public ::testing::Test {
protected:
    void SetUp() override
    {
        data = testsupport::makeTempFolder(QStringLiteral("clients"));
        PrefsModule::gDataFolder = data;
        file = platform::child(data, PrefsModule::kClientFileName);
    }
    // Kept apart from gDataFolder because tests clear or redirect that global, or reset it, and
    // then need the first folder again.
    QString data;
    // The path is worked out once in SetUp and does not follow gDataFolder when a test points that
    // elsewhere.
    QString file;
};

// Leaves the other fields at their defaults, so a client with a name alone is saved as the name
// followed by six tabs.
ClientClass client(const QString& name, const QString& company = {})
{
    ClientClass c;
    c.ClientName = name;
    c.ClientCompany = company;
    return c;
}

} // namespace

TEST_F(SettingsClients, LinesOfThreeSevenAndNineFieldsWithEmptyLinesBetween)
{
    // The field order is name, phone, e-mail, address, notes, company, web. Of the six lines, two
    // are empty and one holds just a carriage return; those three give no client, which leaves a
    // count of 3.
    testsupport::writeFile(file, "Ann\t555-1\tann@x.org\n"
                                 "\n"
                                 "Bob\t555-2\tbob@x.org\t1 Road###Town\tlikes tea\tBobCo\tbob.example\n"
                                 "\r\n"
                                 "\n"
                                 "Cy\t3\tc@x\taddr\tnotes\tCyCo\tcy.web\textra8\textra9\n");
    PrefsModule::getClients();

    ASSERT_EQ(PrefsModule::clientCount, 3);
    const auto& list = PrefsModule::clientClassData;
    // The list may be longer than the count, so its size is checked as a lower bound. clientCount
    // says how many entries are clients.
    ASSERT_GE(list.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(list[i].ClientIndex, QString::number(i));

    // A line of three fields is accepted; the four it lacks are read as empty.
    EXPECT_EQ(list[0].ClientName, "Ann");
    EXPECT_EQ(list[0].ClientPhone, "555-1");
    EXPECT_EQ(list[0].ClientEmail, "ann@x.org");
    EXPECT_TRUE(list[0].ClientAddress.isEmpty());
    EXPECT_TRUE(list[0].ClientNotes.isEmpty());
    EXPECT_TRUE(list[0].ClientCompany.isEmpty());
    EXPECT_TRUE(list[0].ClientWeb.isEmpty());

    // The file keeps one client per line, so a line break inside a field is stored as ### and
    // turned back here.
    EXPECT_EQ(list[1].ClientAddress, "1 Road\nTown");
    EXPECT_EQ(list[1].ClientNotes, "likes tea");
    EXPECT_EQ(list[1].ClientCompany, "BobCo");
    EXPECT_EQ(list[1].ClientWeb, "bob.example");

    EXPECT_EQ(list[2].ClientWeb, "cy.web"); // fields 8 and 9 are ignored
    // The label is the company when there is one, otherwise the name: Ann has no company, while
    // Bob is known as BobCo.
    EXPECT_EQ(PrefsModule::clientLabel(list[0]), "Ann");
    EXPECT_EQ(PrefsModule::clientLabel(list[1]), "BobCo");
}

TEST_F(SettingsClients, FieldsAreNotTrimmed)
{
    // The second argument is the position, which is stored as text in ClientIndex. The spaces
    // around both fields must survive the split.
    const ClientClass c = PrefsModule::clientFromLine(QStringLiteral(" Ann \t 5 "), 4);
    EXPECT_EQ(c.ClientName, " Ann ");
    EXPECT_EQ(c.ClientPhone, " 5 ");
    EXPECT_EQ(c.ClientIndex, "4");
}

TEST_F(SettingsClients, LineOfTabsIsAnEmptyClient)
{
    // Six tabs separate seven empty fields. The line is not empty, so it counts as a client and
    // keeps its place ahead of Ann.
    testsupport::writeFile(file, "\t\t\t\t\t\t\nAnn\n");
    PrefsModule::getClients();
    ASSERT_EQ(PrefsModule::clientCount, 2);
    EXPECT_TRUE(PrefsModule::clientClassData[0].ClientName.isEmpty());
    EXPECT_EQ(PrefsModule::clientClassData[1].ClientName, "Ann");
    ASSERT_TRUE(PrefsModule::saveClients());
    // Saving writes all seven fields whatever was read, so the short line "Ann" comes back with
    // six tabs after it.
    EXPECT_EQ(testsupport::readFile(file), QByteArray("\t\t\t\t\t\t\nAnn\t\t\t\t\t\t\n"));
}

TEST_F(SettingsClients, NulBytesAreDroppedSoTheSavedFileCanBeImported)
{
    // The length 14 is given because a QByteArray built from the literal alone would end at the
    // first NUL. Without its NUL the third line is empty and is skipped, so two clients remain.
    testsupport::writeFile(file, QByteArray("A\0nn\t5\0\n\0\nBob\n", 14));
    PrefsModule::getClients();
    ASSERT_EQ(PrefsModule::clientCount, 2);
    EXPECT_EQ(PrefsModule::clientClassData[0].ClientName, "Ann");
    EXPECT_EQ(PrefsModule::clientClassData[0].ClientPhone, "5");
    EXPECT_EQ(PrefsModule::clientClassData[1].ClientName, "Bob");
    ASSERT_TRUE(PrefsModule::saveClients());
    EXPECT_FALSE(testsupport::readFile(file).contains('\0'));
}

TEST_F(SettingsClients, RoundTripKeepsEveryStoredField)
{
    // Sets stored and unstored fields alike: the automatic numbering flag and the invoice number
    // have no column among the seven, so they must come back as defaults.
    ClientClass a = client(QStringLiteral("Ann Lee"), QStringLiteral("Lee & Söhne"));
    a.ClientPhone = QStringLiteral("+49 30 1234");
    a.ClientEmail = QStringLiteral("ann@example.org");
    a.ClientAddress = QStringLiteral("Hauptstr. 1\n10115 Berlin");
    a.ClientNotes = QStringLiteral("Pays late###Prefers mail"); // as the client windows store it
    a.ClientWeb = QStringLiteral("https://lee.example");
    a.ClientAutoNum = true;
    a.ClientInvoiceNum = QStringLiteral("7");
    ClientClass b = client(QStringLiteral("Bob"));
    PrefsModule::addClient(a);
    PrefsModule::addClient(b);
    ASSERT_TRUE(PrefsModule::saveClients());

    const QByteArray bytes = testsupport::readFile(file);
    // Two clients give two line feeds, which shows that the break inside the address was not
    // written as one.
    EXPECT_EQ(bytes.count('\n'), 2);
    EXPECT_TRUE(bytes.contains("Hauptstr. 1###10115 Berlin"));
    EXPECT_TRUE(bytes.contains("Pays late###Prefers mail"));

    // Empties the memory first, so that what is checked below can come from the file alone. The
    // data folder has to be set again before the read.
    testsupport::resetGlobals();
    PrefsModule::gDataFolder = data;
    PrefsModule::getClients();
    ASSERT_EQ(PrefsModule::clientCount, 2);
    const ClientClass& r = PrefsModule::clientClassData[0];
    EXPECT_EQ(r.ClientName, a.ClientName);
    EXPECT_EQ(r.ClientPhone, a.ClientPhone);
    EXPECT_EQ(r.ClientEmail, a.ClientEmail);
    EXPECT_EQ(r.ClientAddress, a.ClientAddress);
    // Notes given with ### are written unchanged but read back with a real line break, so this
    // field differs from a.ClientNotes.
    EXPECT_EQ(r.ClientNotes, "Pays late\nPrefers mail");
    EXPECT_EQ(r.ClientCompany, a.ClientCompany);
    EXPECT_EQ(r.ClientWeb, a.ClientWeb);
    EXPECT_FALSE(r.ClientAutoNum);
    EXPECT_TRUE(r.ClientInvoiceNum.isEmpty());
    EXPECT_TRUE(r.ClientNumFormat.isEmpty());
    EXPECT_EQ(r.ClientIndex, "0");
    EXPECT_EQ(PrefsModule::clientClassData[1].ClientIndex, "1");
}

TEST_F(SettingsClients, TabsAndLineBreaksNeverShiftTheFields)
{
    ClientClass c = client(QStringLiteral("Ann\tLee"), QStringLiteral("Lee\nInc"));
    c.ClientPhone = QStringLiteral("555\r\n1");
    c.ClientAddress = QStringLiteral("Street\t1\r\nTown");
    c.ClientNotes = QStringLiteral("a\rb");
    c.ClientWeb = QStringLiteral("web");
    // A tab becomes a space in any of these fields. A line break becomes a space in name, phone
    // and company, but ### in address and notes. A carriage return with its line feed counts as
    // one break, so "555\r\n1" gives "555 1", and the empty e-mail leaves two tabs side by side.
    EXPECT_EQ(PrefsModule::clientDataLine(c), "Ann Lee\t555 1\t\tStreet 1###Town\ta###b\tLee Inc\tweb");

    PrefsModule::addClient(c);
    PrefsModule::addClient(client(QStringLiteral("Next")));
    ASSERT_TRUE(PrefsModule::saveClients());
    testsupport::resetGlobals();
    PrefsModule::gDataFolder = data;
    PrefsModule::getClients();
    // A raw line feed in the company would have split the first client over two lines and raised
    // this count to 3.
    ASSERT_EQ(PrefsModule::clientCount, 2);
    EXPECT_EQ(PrefsModule::clientClassData[0].ClientCompany, "Lee Inc");
    EXPECT_EQ(PrefsModule::clientClassData[0].ClientWeb, "web");
    EXPECT_EQ(PrefsModule::clientClassData[1].ClientName, "Next");
}

TEST_F(SettingsClients, NothingToReadLeavesTheListAlone)
{
    PrefsModule::getClients(); // no file
    EXPECT_EQ(PrefsModule::clientCount, 0);
    // With no clients the list still holds one unused entry while the count is 0. Code that goes
    // through the list must stop at clientCount, not at the list's size.
    EXPECT_EQ(PrefsModule::clientClassData.size(), 1);

    PrefsModule::gDataFolder = data + "/gone";
    PrefsModule::getClients();
    PrefsModule::gDataFolder.clear();
    PrefsModule::getClients();
    EXPECT_EQ(PrefsModule::clientCount, 0);
    EXPECT_EQ(PrefsModule::clientClassData.size(), 1);
}

TEST_F(SettingsClients, NoClientsWritesAnEmptyFile)
{
    testsupport::writeFile(file, "Ann\n");
    PrefsModule::getClients();
    // The count alone is lowered and Ann's entry stays in the list, so this also checks that
    // saving goes by the count.
    PrefsModule::clientCount = 0; // every client deleted
    ASSERT_TRUE(PrefsModule::saveClients());
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(QFileInfo(file).size(), 0);
}

TEST_F(SettingsClients, WritingWithoutDataFolder)
{
    PrefsModule::addClient(client(QStringLiteral("Ann")));
    PrefsModule::gDataFolder.clear();
    QString error;
    EXPECT_FALSE(PrefsModule::saveClients(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("No data folder"))) << error.toStdString();
}

TEST_F(SettingsClients, AGoneDataFolderIsNeverMadeAgainUnasked)
{
    PrefsModule::addClient(client(QStringLiteral("Ann")));
    QDir(data).removeRecursively();
    PrefsModule::gDataFolder = data;
    FakeServices& fake = fakeServices();

    // Cancelled: nothing is written and nothing is made.
    fake.answers.enqueue(2);
    QString error;
    EXPECT_FALSE(PrefsModule::saveClients(&error));
    // Comparing the whole list checks that the save asked exactly once, and with the message for
    // this folder.
    EXPECT_EQ(fake.questions, QStringList{PrefsModule::dataFolderGoneMessage(data)});
    EXPECT_TRUE(error.contains(QStringLiteral("has gone"))) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(data));

    // "Choose Folder...": the clients go into the chosen folder, which is
    // the data folder from now on (and in the preferences).
    const QString moved = testsupport::makeTempFolder(QStringLiteral("moved"));
    // The first answer picks the button, the second is the folder the chooser returns. Both must
    // be queued before the save, which asks while it runs.
    fake.answers.enqueue(0);
    fake.fileAnswers.enqueue(moved);
    ASSERT_TRUE(PrefsModule::saveClients(&error)) << error.toStdString();
    EXPECT_EQ(PrefsModule::gDataFolder, moved);
    EXPECT_EQ(testsupport::readFile(platform::child(moved, PrefsModule::kClientFileName)),
              QByteArray("Ann\t\t\t\t\t\t\n"));
    EXPECT_FALSE(QFileInfo::exists(data));
    EXPECT_EQ(platform::readLines(PrefsModule::prefsFilePath()).value(117), moved);

    // "Make It Again": the folder is made where it was.
    PrefsModule::gDataFolder = data;
    fake.answers.enqueue(1);
    ASSERT_TRUE(PrefsModule::saveClients(&error)) << error.toStdString();
    EXPECT_EQ(testsupport::readFile(file), QByteArray("Ann\t\t\t\t\t\t\n"));
}

TEST_F(SettingsClients, UnreadableFileIsNeverReplacedByAnEmptyList)
{
    // A file that exists but cannot be read (here: a folder in its place).
    QDir().mkpath(file);
    PrefsModule::getClients();
    // The failed read is remembered apart from the count, which is 0 here just as it is for a file
    // without clients. The save below depends on that difference.
    EXPECT_TRUE(PrefsModule::clientsReadFailed());
    EXPECT_EQ(PrefsModule::clientCount, 0);

    // Stand-in for the clients the read could not reach.
    QDir(file).removeRecursively();
    testsupport::writeFile(file, "precious\n");
    // After a failed read an empty list does not mean that the clients were deleted, so the save
    // returns false and leaves the file as it is.
    EXPECT_FALSE(PrefsModule::saveClients());
    EXPECT_EQ(testsupport::readFile(file), QByteArray("precious\n"));

    // A client added since: the file is written, the old one kept aside.
    PrefsModule::addClient(client(QStringLiteral("New")));
    ASSERT_TRUE(PrefsModule::saveClients());
    EXPECT_EQ(testsupport::readFile(file), QByteArray("New\t\t\t\t\t\t\n"));
    EXPECT_EQ(testsupport::readFile(file + " (unreadable)"), QByteArray("precious\n"));
    // The successful save ends the failed state, since the file now holds what the list holds.
    EXPECT_FALSE(PrefsModule::clientsReadFailed());
}

TEST_F(SettingsClients, ForeignEncodingsAndLineEndsRead)
{
    // The bytes fc and e9 as they stand here are not valid UTF-8, so the reader has to take them
    // as single-byte characters. The first line ends in a carriage return and line feed, the
    // second in a carriage return alone.
    testsupport::writeFile(file, QByteArray("M\xfcller\tphone\r\nZ\xe9phyr\r"));
    PrefsModule::getClients();
    ASSERT_EQ(PrefsModule::clientCount, 2);
    EXPECT_EQ(PrefsModule::clientClassData[0].ClientName, QString::fromUtf8("Müller"));
    EXPECT_EQ(PrefsModule::clientClassData[0].ClientPhone, "phone");
    EXPECT_EQ(PrefsModule::clientClassData[1].ClientName, QString::fromUtf8("Zéphyr"));
}

TEST_F(SettingsClients, AddClientGivesThePosition)
{
    EXPECT_EQ(PrefsModule::addClient(client("A")), 0);
    EXPECT_EQ(PrefsModule::addClient(client("B")), 1);
    EXPECT_EQ(PrefsModule::clientCount, 2);
    // The first client takes the unused entry of the empty list instead of being put after it, so
    // two additions give a size of 2, not 3.
    EXPECT_EQ(PrefsModule::clientClassData.size(), 2);
    EXPECT_EQ(PrefsModule::clientClassData[1].ClientIndex, "1");
}

TEST_F(SettingsClients, CountBeyondTheListIsAnError)
{
    testsupport::writeFile(file, "keep\n");
    PrefsModule::clientCount = 3;
    // The count claims three clients and the list holds fewer. The save must throw before it
    // touches the file, or the line "keep" would be lost.
    EXPECT_THROW(PrefsModule::saveClients(), platform::OutOfBoundsException);
    EXPECT_EQ(testsupport::readFile(file), QByteArray("keep\n"));
}

TEST_F(SettingsClients, SavingUnchangedClientsKeepsTheFileAndItsTime)
{
    // The clients as they were saved, with the time of their last change:
    // a later save without a change (closing the preferences, quitting)
    // must not make them look newer than a change made on another
    // computer, or synchronisation would carry them over it.
    PrefsModule::clientClassData = {client("Ann", "AnnCo"), client("Bob")};
    // The list was assigned directly, not through addClient, so the count has to be set by hand to
    // match it.
    PrefsModule::clientCount = 2;
    ASSERT_TRUE(PrefsModule::saveClients());
    const QByteArray saved = testsupport::readFile(file);
    const qint64 old = QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC).toMSecsSinceEpoch();
    // Sets the time well back, so that any rewrite would show as a newer one. With the time of the
    // save just made, a rewrite moments later could pass unnoticed.
    ASSERT_TRUE(platform::setModified(file, old));

    PrefsModule::getClients();
    ASSERT_EQ(PrefsModule::clientCount, 2);
    EXPECT_TRUE(PrefsModule::saveClients());
    EXPECT_EQ(testsupport::readFile(file), saved);
    EXPECT_EQ(platform::itemInfo(file).modified, old);

    // A change is written.
    PrefsModule::addClient(client("Cy"));
    EXPECT_TRUE(PrefsModule::saveClients());
    // Adding Cy changes the content, so the file is written and loses the old time that the save
    // before it had kept.
    EXPECT_NE(platform::itemInfo(file).modified, old);
    PrefsModule::getClients();
    EXPECT_EQ(PrefsModule::clientCount, 3);
}

TEST(ClientListMerge, EveryClientOfEitherListStaysAndTheKeptListDecidesAClientOfBoth)
{
    // The lines carry all seven fields, the form saveClients writes, so the merged lines can be
    // compared as plain text.
    const QString ann = QStringLiteral("Ann\t555 0100\t\t\t\t\t");
    const QString annNewPhone = QStringLiteral("Ann\t555 0199\t\t\t\t\t");
    const QString birch = QStringLiteral("Birch\t\t\t\t\t\t");
    const QString cobalt = QStringLiteral("Bo\t\t\t\t\tCobalt Ltd\t"); // labelled by its company
    const QString cobaltOtherPerson = QStringLiteral("Cy\t\t\t\t\tCobalt Ltd\t");
    const struct {
        const char* what;
        QStringList kept, other, lines;
        // added says that the result took something from the other list, dropped that something of
        // the other's is missing from it. In the third case Ann keeps 555 0199, so the other's 555
        // 0100 is dropped, while Birch is added: both are true.
        bool added, dropped;
    } cases[] = {
        {"a client added on each side", {ann, birch}, {ann, cobalt}, {ann, birch, cobalt}, true, false},
        {"the other list holds nothing new", {ann, birch}, {birch, QString()}, {ann, birch}, false, false},
        {"one client with other details", {annNewPhone}, {ann, birch}, {annNewPhone, birch}, true, true},
        {"the same label from another person", {cobalt}, {cobaltOtherPerson}, {cobalt}, false, true},
        {"empty lines are left out", {QString(), ann}, {QString()}, {ann}, false, false},
    };
    for (const auto& c : cases) {
        // The result starts with the kept list in its order, and clients found just in the other
        // list follow: {Ann, Birch} with {Ann, Cobalt} gives Ann, Birch, Cobalt. Clients are
        // matched by label, so Bo and Cy of Cobalt Ltd count as one client and Bo's line stays.
        const PrefsModule::ClientListMerge merge = PrefsModule::mergeClientLists(c.kept, c.other);
        EXPECT_EQ(merge.lines, c.lines) << c.what;
        EXPECT_EQ(merge.added, c.added) << c.what;
        EXPECT_EQ(merge.dropped, c.dropped) << c.what;
    }
}

// Where what both lists held when they were last alike is known, a client
// is paired as the shared lists pair it: renamed in one list and changed in
// the other, it is one client with both changes; removed from one and left
// as it was in the other, it goes; a field both changed keeps the kept
// list's value, and that something of the other's is not kept is told.
TEST(ClientListMerge, WithWhatBothHeldAClientRenamedInOneAndChangedInTheOtherIsOneClient)
{
    // Name and e-mail are the same in all of Paul's lines while the label goes from P0001 to P0001
    // GmbH. Matching by label alone would make two clients of him.
    const QString paul = QStringLiteral("Paul Meier\t\tpaul@p0001.example\t\t\tP0001\t");
    const QString paulRenamed = QStringLiteral("Paul Meier\t\tpaul@p0001.example\t\t\tP0001 GmbH\t");
    const QString paulPhone = QStringLiteral("Paul Meier\t555 0100\tpaul@p0001.example\t\t\tP0001\t");
    const QString paulBoth = QStringLiteral("Paul Meier\t555 0100\tpaul@p0001.example\t\t\tP0001 GmbH\t");
    const QString paulOtherPhone = QStringLiteral("Paul Meier\t555 0199\tpaul@p0001.example\t\t\tP0001\t");
    const QString ann = QStringLiteral("Ann\t\t\t\t\tAnn Ltd\t");
    const QString cobalt = QStringLiteral("Bo\t\t\t\t\tCobalt Ltd\t");
    const struct {
        const char* what;
        // base is what both lists held when last alike. It tells a removal from an addition: Ann
        // is in base and unchanged in the other list, so her absence from the kept one stands,
        // while Cobalt is not in base and is therefore new.
        QStringList base, kept, other, lines;
        // Here added is also true when a known client takes over a change, such as the phone or
        // the new company. A removal that stands does not count as dropped.
        bool added, dropped;
    } cases[] = {
        {"renamed in the kept list, a phone in the other", {paul, ann}, {paulRenamed, ann}, {paulPhone, ann},
         {paulBoth, ann}, true, false},
        {"renamed in the other list, a phone in the kept one", {paul, ann}, {paulPhone, ann}, {paulRenamed, ann},
         {paulBoth, ann}, true, false},
        {"removed from one, left in the other", {paul, ann}, {paul}, {paul, ann, cobalt}, {paul, cobalt}, true,
         false},
        {"a phone given differently in each", {paul}, {paulPhone}, {paulOtherPhone}, {paulPhone}, false, true},
    };
    for (const auto& c : cases) {
        // Each field is compared with base. In the last case the phone was empty there and both
        // lists filled it, so the kept 555 0100 wins and the lost 555 0199 sets dropped; nothing
        // came from the other list, so added stays false.
        const PrefsModule::ClientListMerge merge = PrefsModule::mergeClientListsSince(c.base, c.kept, c.other);
        EXPECT_EQ(merge.lines, c.lines) << c.what;
        EXPECT_EQ(merge.added, c.added) << c.what;
        EXPECT_EQ(merge.dropped, c.dropped) << c.what;
    }
}
