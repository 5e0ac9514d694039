// The golden files under tests/data, one or more per kind of file the
// application reads: each reads with its reader and writes back byte for
// byte. They are also the starting inputs of the fuzz targets.

#include "FakeServices.h"
#include "TestSupport.h"

#include "app/WindowPositions.h"
#include "manager/ProjectCreation.h"
#include "platform/CalendarStore.h"
#include "platform/Files.h"
#include "projectfile/ExchangeFormat.h"
#include "projectfile/InvoiceCopies.h"
#include "projectfile/InvoiceNumbers.h"
#include "projectfile/ProjectHistory.h"
#include "projectfile/ProjectVersions.h"
#include "projectfile/RecentProjects.h"
#include "projectfile/SideFiles.h"
#include "settings/ClientStore.h"
#include "settings/Globals.h"
#include "settings/PrefsFile.h"
#include "sidewindows/SideFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// The path starts from this source file's own location as the compiler recorded it, so the data is
// found whatever the working directory is, as long as the source tree is still where it was built.
QString golden(const QString& name)
{
    return QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("data/") + name);
}

// The raw bytes, without any decoding, so that comparisons also catch a changed line ending or
// encoding.
QByteArray goldenBytes(const QString& name) { return testsupport::readFile(golden(name)); }

// A copy of a golden file at path.
void copyGolden(const QString& name, const QString& path) { testsupport::writeFile(path, goldenBytes(name)); }

} // namespace

// Reads the export into memory, writes it to a new file and compares the two. A value that the
// reader dropped or the writer spelled differently would show as a difference in bytes.
TEST(GoldenFiles, ExchangeFileWritesBackAsItWas)
{
    projectfile::ExchangeReadInfo info;
    const projectfile::ExchangeData x = projectfile::readExchangeFile(golden("exchange/full_export"), &info);
    // Checked before the content: an export that was read only in part could still hold some good
    // rows.
    ASSERT_TRUE(info.complete);
    ASSERT_EQ(x.sessions.size(), 2);
    // The marks inside this cell must come back as text and not split it. Its line break is a
    // carriage return, while the project's notes below are divided by line feeds.
    EXPECT_EQ(x.sessions[0].cells[projectfile::sessionCol::Notes], "Call client*#^Send notes\rThen wait");
    EXPECT_EQ(x.notes, "Line one\nLine two");
    const QString out = testsupport::makeTempFolder() + "/export";
    ASSERT_TRUE(projectfile::writeExchangeFile(out, x));
    EXPECT_EQ(testsupport::readFile(out), goldenBytes("exchange/full_export"));
}

TEST(GoldenFiles, ClientFileWritesBackAsItWas)
{
    // Set before the path is asked for, since clientFilePath() is given no folder of its own.
    PrefsModule::gDataFolder = testsupport::makeTempFolder("data");
    const QString path = PrefsModule::clientFilePath();
    copyGolden("clients/clients", path);
    // Fills the shared client list and its count. saveClients() takes no list either and writes
    // what is held there, so the round trip goes through this shared state.
    PrefsModule::getClients();
    ASSERT_EQ(PrefsModule::clientCount, 2);
    // An address of two lines comes back with a real line break, though each client has to stay
    // one record in the file.
    EXPECT_EQ(PrefsModule::clientClassData[0].ClientAddress, "1 Main St\nSpringfield");
    EXPECT_EQ(PrefsModule::clientLabel(PrefsModule::clientClassData[0]), "Acme");
    ASSERT_TRUE(PrefsModule::saveClients());
    EXPECT_EQ(testsupport::readFile(path), goldenBytes("clients/clients"));
}

TEST(GoldenFiles, PreferencesWriteBackAsTheyWere)
{
    const QString path = PrefsModule::prefsFilePath();
    // This path does not come from a temporary folder made here, which is why the file is removed
    // at the end: preferences left behind would be there for later tests to read.
    copyGolden("preferences/preferences", path);
    PrefsModule::getPrefs();
    EXPECT_EQ(Globals::gUserMessage, "Thank you\nfor your business");
    EXPECT_EQ(Module1::gSkin, "beige");
    // No minimum charge time stored (lines 113 and 116) is the one minute
    // the preferences show and the charge uses; it is written as such.
    EXPECT_EQ(PrefsModule::minChargeTime, "1");
    ASSERT_TRUE(PrefsModule::savePrefsOnQuit());
    QList<QByteArray> expected = goldenBytes("preferences/preferences").split('\n');
    ASSERT_TRUE(expected.at(112).isEmpty() && expected.at(115).isEmpty());
    expected[112] = expected[115] = "1";
    // Apart from those two lines every byte has to match, including the line end at the close of
    // the file.
    EXPECT_EQ(testsupport::readFile(path), expected.join('\n'));
    QFile::remove(path);
}

TEST(GoldenFiles, RecentProjectsWriteBackAsTheyWere)
{
    const QString data = testsupport::makeTempFolder("data");
    copyGolden("recent/recent_projects", projectfile::recentProjectsPath(data));
    EXPECT_EQ(projectfile::readRecentProjects(data),
              (QStringList{"Acme - Site", "Acme - Shop", "Globex - Audit"}));
    // A project already listed keeps its place: the file stays as it was.
    ASSERT_TRUE(projectfile::addToRecentProjects(data, "acme - shop"));
    EXPECT_EQ(testsupport::readFile(projectfile::recentProjectsPath(data)), goldenBytes("recent/recent_projects"));
}

// Each event is read, turned into its line again and the lines are joined in order, so an event
// that was lost, moved or spelled differently fails the comparison.
TEST(GoldenFiles, ProjectHistoryWritesBackAsItWas)
{
    const QString data = testsupport::makeTempFolder("data");
    copyGolden("history/project_history", projectfile::historyFilePath(data));
    const QList<projectfile::ProjectEvent> events = projectfile::readProjectHistory(data);
    ASSERT_EQ(events.size(), 4);
    // A Tab within the host's name has to come back as part of that one value.
    EXPECT_EQ(events.at(3).host, "lap\ttop");
    QByteArray written;
    // eventLine() gives the line without its end, so the line feed is added here.
    for (const projectfile::ProjectEvent& e : events)
        written += projectfile::eventLine(e).toUtf8() + '\n';
    EXPECT_EQ(written, goldenBytes("history/project_history"));
}

// A rename with the sum of the file it renamed, a store and the project
// brought back: the project is the one it was, under its name.
TEST(GoldenFiles, ProjectHistoryOfAProjectBroughtBackWritesBackAsItWas)
{
    const QString data = testsupport::makeTempFolder("data");
    copyGolden("history/project_history_brought_back", projectfile::historyFilePath(data));
    const QList<projectfile::ProjectEvent> events = projectfile::readProjectHistory(data);
    ASSERT_EQ(events.size(), 4);
    EXPECT_EQ(events.at(1).sum.size(), 32);
    EXPECT_EQ(events.at(3).kind, projectfile::EventKind::BroughtBack);
    // The last event points at the store before it by its id, and this link is what lets the store
    // be cancelled.
    EXPECT_EQ(events.at(3).undoes, events.at(2).id);
    // Asked from the first event on, under the old name. The store at 2 is undone by the event at
    // 3, so what remains is the rename at 1: the fate is Renamed, with the new name and the sum
    // that event carries.
    const projectfile::Fate fate = projectfile::fateSince(events, {events.at(0).id}, "Acme - Site");
    EXPECT_EQ(fate.kind, projectfile::Fate::Renamed);
    EXPECT_EQ(fate.name, "Acme - Web");
    EXPECT_EQ(fate.sum, events.at(1).sum);
    QByteArray written;
    for (const projectfile::ProjectEvent& e : events)
        written += projectfile::eventLine(e).toUtf8() + '\n';
    EXPECT_EQ(written, goldenBytes("history/project_history_brought_back"));
}

// The record of invoice numbers given: an entry of each kind, with how an
// invoice went out, the event its project was named by, and a host's Tab.
TEST(GoldenFiles, InvoiceNumbersWriteBackAsTheyWere)
{
    const QString data = testsupport::makeTempFolder("data");
    copyGolden("invoicenumbers/invoice_numbers", projectfile::invoiceNumbersPath(data));
    const QList<projectfile::NumberEntry> entries = projectfile::readInvoiceNumbers(data);
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries.at(0).number, 11);
    // The id of an event in the project history, kept as text and not interpreted here.
    EXPECT_EQ(entries.at(0).since, "desk-20261201T085900000-00000000000000e1");
    EXPECT_EQ(entries.at(1).kind, projectfile::NumberKind::Held);
    EXPECT_EQ(entries.at(1).host, "lap\ttop");
    EXPECT_EQ(entries.at(2).how, "saved as PDF");
    // The entries are written again one by one through numberEntryLine(), in the order read, which
    // makes the result comparable with the whole file.
    QByteArray written;
    for (const projectfile::NumberEntry& e : entries)
        written += projectfile::numberEntryLine(e).toUtf8() + '\n';
    EXPECT_EQ(written, goldenBytes("invoicenumbers/invoice_numbers"));
}

TEST(GoldenFiles, InvoiceCopiesWriteBackAsTheyWere)
{
    const QString data = testsupport::makeTempFolder("data");
    copyGolden("invoicecopies/invoice_copies", projectfile::invoiceCopiesPath(data));
    QList<projectfile::InvoiceCopy> copies;
    // A line that is no copy gives an empty optional and is passed over here. It does not go
    // unnoticed: the text put together at the end would lack it and differ from the golden file.
    for (const QString& line : platform::readLines(projectfile::invoiceCopiesPath(data)))
        if (const std::optional<projectfile::InvoiceCopy> c = projectfile::parseInvoiceCopy(line))
            copies << *c;
    ASSERT_EQ(copies.size(), 2);
    const projectfile::InvoiceCopy& site = copies.at(0);
    EXPECT_TRUE(site.checked());
    EXPECT_EQ(site.since, "desk-20261201T085900000-00000000000000e1");
    ASSERT_EQ(site.rows.size(), 3);
    // A charged row is found by its list and its id, not by its position. Both the entry and the
    // row kept in it are required before the cells are read.
    const projectfile::ChargedRow* session = site.rowOf(projectfile::RowList::Sessions, 0xa1);
    ASSERT_TRUE(session && session->row);
    EXPECT_EQ(session->row->cells[sessionMath::sessionCol::Description], "Design\tof the home page");
    EXPECT_EQ(session->row->cells[sessionMath::sessionCol::Rate], "60.00");
    // The entry is there but holds no row: that an item was charged can be recorded without its
    // content. Code using rowOf() has to test both the pointer and the row, as the next expense
    // shows one that does have its cells.
    EXPECT_FALSE(site.rowOf(projectfile::RowList::Expenses, 0x1f)->row);
    EXPECT_EQ(site.rowOf(projectfile::RowList::Expenses, 0x2e)->row->cells[sessionMath::itemCol::Amount], "120.00");
    EXPECT_EQ(copies.at(1).host, "de\tsk");
    EXPECT_EQ(copies.at(1).how, "saved as PDF");
    QByteArray written;
    for (const projectfile::InvoiceCopy& c : copies)
        written += projectfile::invoiceCopyLine(c).toUtf8() + '\n';
    EXPECT_EQ(written, goldenBytes("invoicecopies/invoice_copies"));
}

// A printed copy and the Check with nothing new sent that confirmed it,
// and a Check where the record held no copy: read and written back as they
// were; the copy stands checked, as it charged the ticket.
TEST(GoldenFiles, InvoiceCopiesConfirmedWriteBackAsTheyWere)
{
    const QString data = testsupport::makeTempFolder("data");
    copyGolden("invoicecopies/invoice_copies_confirmed", projectfile::invoiceCopiesPath(data));
    QByteArray written;
    QList<projectfile::CopyConfirmation> confirmations;
    // The file mixes two kinds of line. Each is tried as a copy first and then as a confirmation,
    // and is written by the function of its own kind at once, so the original order is kept. A
    // line that is neither is left out and makes the comparison fail.
    for (const QString& line : platform::readLines(projectfile::invoiceCopiesPath(data)))
        if (const std::optional<projectfile::InvoiceCopy> c = projectfile::parseInvoiceCopy(line)) {
            written += projectfile::invoiceCopyLine(*c).toUtf8() + '\n';
        } else if (const std::optional<projectfile::CopyConfirmation> k = projectfile::parseCopyConfirmation(line)) {
            confirmations << *k;
            written += projectfile::copyConfirmationLine(*k).toUtf8() + '\n';
        }
    EXPECT_EQ(written, goldenBytes("invoicecopies/invoice_copies_confirmed"));
    ASSERT_EQ(confirmations.size(), 2);
    EXPECT_EQ(confirmations.at(0).host, "lap\ttop");
    // The confirmation names the copy it stands for by that copy's id; where there was no copy to
    // confirm, the field is empty, as in the second one.
    EXPECT_EQ(confirmations.at(0).copy, "desk-20261207T100000000-00000000000000c1");
    EXPECT_EQ(confirmations.at(1).copy, "");
    // Asked through the data folder and not from the lines parsed above, so this covers the step
    // that joins a copy with its later confirmation.
    const std::optional<projectfile::InvoiceCopy> site = projectfile::lastInvoiceCopy(data, "Acme - Site");
    ASSERT_TRUE(site);
    EXPECT_TRUE(site->checked());
    ASSERT_TRUE(site->rowOf(projectfile::RowList::Expenses, 0x1f) && site->rowOf(projectfile::RowList::Expenses, 0x1f)->row);
    EXPECT_EQ(site->rowOf(projectfile::RowList::Expenses, 0x1f)->row->cells[sessionMath::itemCol::Amount], "30.00");
    // A project without a recorded copy gives an empty optional.
    EXPECT_FALSE(projectfile::lastInvoiceCopy(data, "Bob - Roof"));
}

// A rename recording the versions its file was made from: read and written
// back as it was, the versions reaching what became of the project.
TEST(GoldenFiles, ProjectHistoryNamingWhatAFileWasMadeFromWritesBackAsItWas)
{
    const QString data = testsupport::makeTempFolder("data");
    copyGolden("history/project_history_made_from", projectfile::historyFilePath(data));
    const QList<projectfile::ProjectEvent> events = projectfile::readProjectHistory(data);
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.at(0).madeFrom, (QStringList{"0123456789abcdef", "fedcba9876543210"}));
    // With no event ids given, the single rename in the file counts, and its versions are handed
    // on unchanged and in the same order.
    EXPECT_EQ(projectfile::fateSince(events, {}, "Acme - Site").madeFrom, events.at(0).madeFrom);
    EXPECT_EQ(projectfile::eventLine(events.at(0)).toUtf8() + '\n', goldenBytes("history/project_history_made_from"));
}

// A version kept whole, and one kept against it: each gives its text, and
// kept again gives the very lines it was read from.
TEST(GoldenFiles, KeptVersionsWriteBackAsTheyWere)
{
    // The text ends in a line feed, so splitting it leaves an empty piece at the end: "a\nb\n"
    // gives "a", "b" and "". That piece is no line of the file and is removed. A file without the
    // final line feed would lose its last real line here.
    const auto linesOf = [](const QString& name) {
        QStringList lines = QString::fromUtf8(goldenBytes(name)).split(u'\n');
        lines.removeLast();
        return lines;
    };
    const QStringList wholeLines = linesOf("versions/whole");
    const std::optional<projectfile::VersionFile> whole = projectfile::parseVersionFile(wholeLines);
    ASSERT_TRUE(whole.has_value());
    // A version kept whole needs no other text, so no key is passed. Its text then serves as the
    // key of the delta below.
    const std::optional<QStringList> key = projectfile::versionText(*whole, nullptr);
    ASSERT_TRUE(key.has_value());
    // An empty key name together with a null key text asks for the version to be kept whole again.
    EXPECT_EQ(projectfile::versionFileLines(whole->entry, *key, QString(), nullptr), wholeLines);

    const QStringList deltaLines = linesOf("versions/delta");
    const std::optional<projectfile::VersionFile> delta = projectfile::parseVersionFile(deltaLines);
    ASSERT_TRUE(delta.has_value());
    // Without its key a delta gives no text at all, instead of a partial one.
    EXPECT_FALSE(projectfile::versionText(*delta, nullptr).has_value()) << "its key is needed";
    const std::optional<QStringList> text = projectfile::versionText(*delta, &*key);
    ASSERT_TRUE(text.has_value());
    // The delta's text is one line longer than its key, which shows that the change was applied
    // and the key not simply returned.
    EXPECT_EQ(text->size(), key->size() + 1);
    // The same lines come out only if the difference between the two texts is worked out in the
    // same way each time, and the entry and key name are passed on as read.
    EXPECT_EQ(projectfile::versionFileLines(delta->entry, *text, delta->key, &*key), deltaLines);
}

TEST(GoldenFiles, SideFilesWriteBackAsTheyWere)
{
    const QString data = testsupport::makeTempFolder("data");
    // One row for each golden file: where it lies, the name the application stores it under, and
    // how many fields a line has. The reader is told this count, 5 for expenses and 2 for flat
    // rate items.
    const struct {
        const char* golden;
        QString file;
        int fields;
    } stored[] = {{"sidefiles/regular_expenses", sideFiles::kRegularExpensesFile, 5},
                  {"sidefiles/regular_flat_rate_items", sideFiles::kRegularFlatRateFile, 2}};
    for (const auto& s : stored) {
        copyGolden(s.golden, platform::child(data, s.file));
        const QList<QStringList> rows = sideFiles::readRegularItems(data, s.file, s.fields);
        ASSERT_EQ(rows.size(), 2) << s.golden;
        // Writes over the copy in the data folder, so the comparison after it reads what was
        // written and not the golden file.
        ASSERT_TRUE(sideFiles::writeRegularItems(data, s.file, rows));
        EXPECT_EQ(testsupport::readFile(platform::child(data, s.file)), goldenBytes(s.golden)) << s.golden;
    }

    // The link list is parsed from text and turned back into text, so no file is needed in the
    // data folder.
    const QList<sideFiles::Link> links =
        sideFiles::parseLinkList(QString::fromUtf8(goldenBytes("sidefiles/file_list")));
    ASSERT_EQ(links.size(), 3);
    EXPECT_EQ(links[1], (sideFiles::Link{"Mail", "ann@example.com"}));
    EXPECT_EQ(sideFiles::linkListText(links).toUtf8(), goldenBytes("sidefiles/file_list"));

    copyGolden("sidefiles/status_list", platform::child(data, "StatusList"));
    const auto names = projectCreation::readStatusList(data);
    ASSERT_TRUE(names.has_value());
    // The names are looked up by the status's own index, so a list read one place off would fail
    // here.
    EXPECT_EQ((*names)[projectList::Paid], "Paid");
    ASSERT_TRUE(projectCreation::writeStatusList(data, *names));
    EXPECT_EQ(testsupport::readFile(platform::child(data, "StatusList")), goldenBytes("sidefiles/status_list"));

    const QStringList windowLines = platform::splitLines(QString::fromUtf8(goldenBytes("sidefiles/window_data")));
    const QList<windowSpecsClass> specs = smartWindowsGlobals::parseWindowSpecLines(windowLines);
    ASSERT_EQ(specs.size(), 2);
    EXPECT_EQ(specs[1].theWidth, 1000);
    // join() puts a line feed between the lines but none after the last, so the final one is added
    // to match the file.
    EXPECT_EQ((smartWindowsGlobals::windowSpecLines(specs).join('\n') + '\n').toUtf8(),
              goldenBytes("sidefiles/window_data"));

    const QString notesFolder = platform::child(data, "Project Notes");
    // Older notes are found by the project's name: the file lies in the folder of project notes
    // and is called after the project with " Notes" added. Only reading is checked for this kind,
    // not writing.
    copyGolden("sidefiles/project_notes", platform::child(notesFolder, "Acme - Site Notes"));
    EXPECT_EQ(projectfile::takeOlderNotes(data, "Acme - Site", false), QString("Line one\nLine two"));
}

// An added event changes the file, so it cannot be compared as a whole. Instead each line of the
// golden calendar has to be found in the new text; where it stands and how often it occurs is not
// checked.
TEST(GoldenFiles, CalendarKeepsEveryLineWhenAnEventIsAdded)
{
    const QString folder = testsupport::makeTempFolder("calendars");
    copyGolden("calendar/work.ics", platform::child(folder, "Work.ics"));
    platform::CalendarStore store(folder);
    // A calendar goes by its file's name without the extension, and addEvent() below is given that
    // name.
    EXPECT_EQ(store.names(), QStringList{"Work"});
    platform::NewCalendarEvent event;
    event.title = "Globex - Audit due";
    event.start = QDateTime(QDate(2027, 2, 1), QTime(14, 30));
    QString error;
    ASSERT_TRUE(store.addEvent("Work", event, &error)) << error.toStdString();
    const QString after = QString::fromUtf8(testsupport::readFile(platform::child(folder, "Work.ics")));
    // iCalendar lines end in a carriage return and a line feed, so the text is split at the pair;
    // splitting at the line feed alone would leave a carriage return on each piece.
    for (const QString& line : QString::fromUtf8(goldenBytes("calendar/work.ics")).split("\r\n"))
        EXPECT_TRUE(after.contains(line)) << line.toStdString();
    EXPECT_TRUE(after.contains("SUMMARY:Globex - Audit due"));
}
