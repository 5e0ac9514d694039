// The recent-projects file, the older side files and the date
// normalisation of the lists.

#include "TestSupport.h"

#include "projectfile/RecentProjects.h"
#include "projectfile/SideFiles.h"

#include "platform/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

using namespace projectfile;

namespace {

// Gives "Client - P1" up to "Client - Pn" in order. A shorter list is always the beginning of a
// longer one, so numbered(10) can stand for numbered(12) cut after its tenth entry.
QStringList numbered(int n)
{
    QStringList l;
    for (int i = 1; i <= n; ++i)
        l << QStringLiteral("Client - P%1").arg(i);
    return l;
}

} // namespace

// A title not yet listed goes to the front, and the list is cut to ten: twelve entries and a new
// one leave the new one and P1 to P9. A title already listed, in whatever letter case, is not
// moved and keeps its old spelling, but the cut still applies, so twelve entries with P5 named
// again become P1 to P10. An empty entry counts as an entry and stays.
TEST(RecentProjects, EntersTheTitle)
{
    const struct {
        const char* name;
        QStringList before;
        QString title;
        QStringList after;
    } cases[] = {
        {"ten and new", numbered(10), "New - One", QStringList{"New - One"} + numbered(9)},
        {"twelve and new", numbered(12), "New - One", QStringList{"New - One"} + numbered(9)},
        {"listed on line 5", numbered(12), "Client - P5", numbered(10)},
        {"other letter case", numbered(3), "CLIENT - p2", numbered(3)},
        {"empty entry", QStringList{""}, "A - B", QStringList{"A - B", ""}},
        {"none", QStringList{}, "A - B", QStringList{"A - B"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(withRecentProject(c.before, c.title), c.after) << c.name;
}

TEST(RecentProjects, FileIsReadAndRewritten)
{
    const QString folder = testsupport::makeTempFolder("recent");
    EXPECT_TRUE(addToRecentProjects(folder, "A - B"));
    EXPECT_EQ(platform::readLines(recentProjectsPath(folder)), QStringList{"A - B"});
    platform::writeLines(recentProjectsPath(folder), numbered(12));
    EXPECT_TRUE(addToRecentProjects(folder, "client - p12")); // listed, past the tenth
    EXPECT_EQ(platform::readLines(recentProjectsPath(folder)), numbered(10));
    // An empty file reads as one empty entry, not as no entries. The new title goes above it and
    // each entry is written with its line end, which gives the two line ends in a row below.
    testsupport::writeFile(recentProjectsPath(folder), "");
    EXPECT_EQ(readRecentProjects(folder), QStringList{""});
    EXPECT_TRUE(addToRecentProjects(folder, "X - Y"));
    EXPECT_EQ(testsupport::readFile(recentProjectsPath(folder)), QByteArray("X - Y\n\n"));
}

// Another computer opens a project while this one writes its entry: the
// write finds the file changed at its end, reads it again and keeps both.
TEST(RecentProjects, AnEntryWrittenMeanwhileElsewhereStays)
{
    const QString folder = testsupport::makeTempFolder("recent");
    const QString path = recentProjectsPath(folder);
    ASSERT_TRUE(addToRecentProjects(folder, "A - B"));
    const auto kept = platform::writeSome;
    int writes = 0;
    platform::writeSome = [&](int fd, const char* data, qint64 size) {
        // Only the first write finds the file altered underneath it. The count goes up before the
        // file is touched, so the second attempt and the rename's writes go straight through.
        if (++writes == 1)
            testsupport::writeFile(path, "C - D\nA - B\n");
        return kept(fd, data, size);
    };
    const bool added = addToRecentProjects(folder, "E - F");
    const bool renamed = renameRecentProject(folder, "A - B", "A - Z");
    // Put back before any check: the lambda refers to locals of this test and must not be called
    // once they are gone.
    platform::writeSome = kept;
    EXPECT_TRUE(added);
    EXPECT_TRUE(renamed);
    // The add started from "A - B" alone, then read "C - D", "A - B" and put "E - F" above both.
    // The rename changes its entry in place, so the order stays.
    EXPECT_EQ(platform::readLines(path), (QStringList{"E - F", "C - D", "A - Z"}));
}

TEST(SideFiles, OlderNotesAreTakenOnce)
{
    const QString data = testsupport::makeTempFolder("notes");
    const QString file = data + "/Project Notes/Acme - Site Notes";
    EXPECT_FALSE(takeOlderNotes(data, "Acme - Site").has_value());
    testsupport::writeFile(file, "first###second");
    // The third argument decides whether the file is removed: false leaves it, the default takes
    // it away. Each "###" in the file becomes a line break.
    EXPECT_EQ(takeOlderNotes(data, "Acme - Site", false), QString("first\nsecond"));
    EXPECT_TRUE(QFileInfo::exists(file)); // a read-only view leaves it
    EXPECT_EQ(takeOlderNotes(data, "Acme - Site"), QString("first\nsecond"));
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_FALSE(takeOlderNotes(data, "Acme - Site").has_value());
    testsupport::writeFile(file, "");
    // An empty file gives an empty text, which differs from the missing value given when there is
    // no file, and it is removed like any other.
    EXPECT_EQ(takeOlderNotes(data, "Acme - Site"), QString(""));
    EXPECT_FALSE(QFileInfo::exists(file));
    // The title becomes part of a file name, so one that is empty, is ".." or holds a slash gives
    // no value.
    for (const QString& bad : {QString("../x"), QString(".."), QString("a/b"), QString()})
        EXPECT_FALSE(takeOlderNotes(data, bad).has_value()) << bad.toStdString();
}

TEST(SideFiles, OlderFlatRateItems)
{
    const QString data = testsupport::makeTempFolder("flat");
    const QString file = data + "/Project Flat-rate Files/Acme - Site FlatRateItems";
    testsupport::writeFile(file, "2013-01-01\tLogo\t100\t5\textra\n\n2013-01-02\tCard\n");
    // The blank line makes no row, so three lines give two. This reading puts the fourth field in
    // Billed and the fifth in TaxPercent, and leaves the file in place.
    const QList<Row> five = readFlatRateItemsFile(data, "Acme - Site");
    ASSERT_EQ(five.size(), 2);
    EXPECT_EQ(five[0].cells[itemCol::Billed], "5");
    EXPECT_EQ(five[0].cells[itemCol::TaxPercent], "extra");
    EXPECT_TRUE(QFileInfo::exists(file));
    const QList<Row> rows = takeOlderFlatRateItems(data, "Acme - Site");
    ASSERT_EQ(rows.size(), 2);
    // Taking the same line gives another layout: the first four fields stay in the first four
    // cells and the fifth, "extra", is dropped. Fields missing from a short line become empty
    // cells.
    EXPECT_EQ(rows[0].cells, (QStringList{"2013-01-01", "Logo", "100", "5", "", "", "", ""}));
    EXPECT_EQ(rows[1].cells[itemCol::Amount], "");
    EXPECT_EQ(rows[1].cells[itemCol::TaxPercent], "");
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(takeOlderFlatRateItems(data, "Acme - Site").isEmpty());
}

TEST(SideFiles, TheIntakeAppendsToNotesAndRowsAndRemovesNothing)
{
    const QString data = testsupport::makeTempFolder("intake");
    const QString notesFile = data + "/Project Notes/Acme - Site Notes";
    const QString itemsFile = data + "/Project Flat-rate Files/Acme - Site FlatRateItems";
    const struct {
        const char* name;
        QString own;         // the project's own notes
        const char* side;    // the side file's content, nullptr: no file
        QString after;
    } cases[] = {
        {"empty notes", "", "first###second", "first\nsecond"},
        {"notes of its own", "mine", "first###second", "mine\n\nfirst\nsecond"},
        {"an empty side file", "mine", "", "mine"},
        {"no side file", "mine", nullptr, "mine"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The intake leaves its file behind, so the one from the case before has to go, or the
        // case without a file would find it.
        QFile::remove(notesFile);
        if (c.side)
            testsupport::writeFile(notesFile, c.side);
        QString notes = c.own;
        const SideFileIntake in = takeInOlderSideFiles(data, "Acme - Site", &notes, nullptr);
        EXPECT_EQ(notes, c.after);
        // An empty side file is listed as taken although it adds nothing to the notes, not even
        // the blank line that otherwise separates the two texts.
        EXPECT_EQ(in.taken, c.side ? QStringList{notesFile} : QStringList{});
        EXPECT_TRUE(in.unreadable.isEmpty());
        EXPECT_EQ(QFileInfo::exists(notesFile), c.side != nullptr); // nothing removed
    }

    // Items follow the rows already there; a null pointer leaves a kind out.
    testsupport::writeFile(itemsFile, "2013-01-01\tLogo\t100\t5\n\n2013-01-02\tCard\n");
    QList<Row> rows{emptyRow(kFlatRateColumns)};
    rows[0].cells[1] = "Own";
    QString notes;
    SideFileIntake in = takeInOlderSideFiles(data, "Acme - Site", nullptr, &rows);
    EXPECT_EQ(in.taken, QStringList{itemsFile});
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].cells[1], "Own");
    EXPECT_EQ(rows[2].cells[1], "Card");
    testsupport::writeFile(notesFile, "n");
    in = takeInOlderSideFiles(data, "Acme - Site", &notes, &rows);
    EXPECT_EQ(notes, "n");
    EXPECT_EQ(in.taken, (QStringList{notesFile, itemsFile}));
    // The intake does not recognise rows it has already added: one own row and two items made
    // three, and the same file read again makes five. The files in `taken` must therefore be
    // removed before another intake.
    EXPECT_EQ(rows.size(), 5);
    EXPECT_TRUE(removeSideFiles(in.taken).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(notesFile));
    EXPECT_FALSE(QFileInfo::exists(itemsFile));
    EXPECT_FALSE(takeInOlderSideFiles(data, "Acme - Site", &notes, &rows).tookIn());
}

TEST(SideFiles, OnlyRegularFilesAreRead)
{
    // A pipe, a link and a folder named like side files: passed over at
    // once, never opened, and left where they are.
    const QString data = testsupport::makeTempFolder("odd");
    const QString notesFile = data + "/Project Notes/Acme - Site Notes";
    const QString itemsFile = data + "/Project Flat-rate Files/Acme - Site FlatRateItems";
    testsupport::writeFile(data + "/real", "2013-01-01\tLogo\t100\n");
    QDir().mkpath(data + "/Project Notes");
    QDir().mkpath(data + "/Project Flat-rate Files");
    // Opening a pipe for reading waits until something writes to it, so an intake that opened this
    // one would hang here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(notesFile).constData(), 0600), 0);
    // The link leads to a valid item line, so following it would show up as a row.
    ASSERT_TRUE(QFile::link(data + "/real", itemsFile));
    QDir().mkpath(data + "/Project Notes/Acme - Other Notes");
    for (const QString& title : {QStringLiteral("Acme - Site"), QStringLiteral("Acme - Other")}) {
        QString notes = "mine";
        QList<Row> rows;
        const SideFileIntake in = takeInOlderSideFiles(data, title, &notes, &rows);
        EXPECT_FALSE(in.tookIn());
        // Such entries are not reported as unreadable either; they count as no side file at all.
        EXPECT_TRUE(in.unreadable.isEmpty());
        EXPECT_EQ(notes, "mine");
        EXPECT_TRUE(rows.isEmpty());
        EXPECT_TRUE(readFlatRateItemsFile(data, title).isEmpty());
    }
    EXPECT_EQ(platform::itemInfo(notesFile).kind, platform::ItemKind::Other);
    EXPECT_EQ(platform::itemInfo(itemsFile).kind, platform::ItemKind::Link);
}

TEST(SideFiles, ConvToSQLDate)
{
    const struct {
        QString in, out;
    } cases[] = {
        {"2026-12-13", "2026-12-13"}, {"12/13/26", "2026-12-13"}, {"Dec 13, 2026", "2026-12-13"},
        {"", ""},                     {"not a date", "not a date"},
    };
    QList<Row> rows;
    for (const auto& c : cases) {
        // Text that is not recognised as a date comes back unchanged, as does an empty one. In the
        // slash form the month comes first and a two-digit year falls in this century: 12/13/26 is
        // 2026-12-13.
        EXPECT_EQ(convToSQLDate(c.in), c.out) << c.in.toStdString();
        Row r = emptyRow(kPaymentColumns);
        r.cells[0] = c.in;
        r.cells[1] = "kept";
        r.checked = true;
        rows << r;
    }
    // The overload for a list changes the first cell of each row in place. Rows keep their order
    // and number, which lets the loop below match them to the cases by index.
    convToSQLDate(rows);
    for (int i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].cells[0], cases[i].out);
        EXPECT_EQ(rows[i].cells[1], "kept");
        EXPECT_TRUE(rows[i].checked);
    }
    QList<Row> none;
    convToSQLDate(none);
    EXPECT_TRUE(none.isEmpty());
}
