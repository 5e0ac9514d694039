/*
 * Runs FileLister on real temporary folders and compares the rows it makes. Column 0 holds the
 * shown name and column 1 the path, which expanding a folder row uses to find what to list beneath
 * it. The row argument decides what happens to old rows: -1 empties the list first, while row 0
 * keeps them. A plain file or a missing folder as the target leaves the list untouched.
 */
#include "FakeServices.h"
#include "TestSupport.h"

#include "projectwindow/controls/FileLister.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

QStringList column(const FileLister& list, int col)
{
    QStringList out;
    for (int i = 0; i < list.ListCount(); ++i)
        out << list.Cell(i, col);
    return out;
}

// A data folder with a bit of everything.
QString makeFixture()
{
    const QString d = testsupport::makeTempFolder(QStringLiteral("lister"));
    testsupport::writeFile(d + "/Acme - Website", "Sessions Log\n");
    testsupport::writeFile(d + "/beta Corp - Logo.txt", "x\n"); // extension kept
    testsupport::writeFile(d + "/StatusList", "Begun\n");
    testsupport::writeFile(d + "/.Hidden - Project", "x\n");
    QDir(d).mkdir(QStringLiteral("Project Notes"));
    QDir(d).mkdir(QStringLiteral("Folder - With Dash"));
    testsupport::writeFile(d + "/Folder - With Dash/Inner - One", "x\n");
    // A link is listed as itself when it leads to a plain file; one that
    // leads to a folder, a pipe, a device or nowhere is not listed at all.
    QFile::link(d + "/Project Notes", d + "/Link - To Folder");
    // The link's own name decides, not that of its target: the target is listed, this link is not.
    QFile::link(d + "/Acme - Website", d + "/NoDashLink");
    QFile::link(d + "/Acme - Website", d + "/Link - To File");
    QFile::link(d + "/nowhere", d + "/Gone - Link");
    ::mkfifo(QFile::encodeName(d + "/Pipe - Fifo").constData(), 0600);
    // Opening a pipe for reading blocks while it has no writer, and /dev/zero never ends, so a
    // lister that read such targets would hang here.
    QFile::link(d + "/Pipe - Fifo", d + "/Link - To Pipe");
    QFile::link(QStringLiteral("/dev/zero"), d + "/Link - To Zero");
    // No project name holds a line break.
    testsupport::writeFile(d + "/Two\nLines - X", "x\n");
    return d;
}

} // namespace

TEST(FileLister, ListsVisibleProjectFilesInNameOrder)
{
    const QString d = makeFixture();
    FileLister list;
    list.listfiles(d, -1);
    EXPECT_EQ(column(list, 0), QStringList({"Acme - Website", "beta Corp - Logo.txt", "Link - To File"}));
    EXPECT_EQ(column(list, 1), QStringList({d + "/Acme - Website", d + "/beta Corp - Logo.txt",
                                            d + "/Link - To File"}));
    for (int i = 0; i < list.ListCount(); ++i) {
        EXPECT_FALSE(list.RowIsFolder(i));
        EXPECT_TRUE(list.RowPicture(i).isNull());
    }
}

TEST(FileLister, OrderIgnoresLetterCase)
{
    const QString d = testsupport::makeTempFolder(QStringLiteral("order"));
    for (const char* name : {"zeta - 1", "Alpha - 2", "alpha - 1", "Beta - 3", "b - 0"})
        testsupport::writeFile(d + "/" + QString::fromUtf8(name), "x");
    FileLister list;
    list.listfiles(d, -1);
    // Letter case is ignored, so "alpha - 1" and "Alpha - 2" are ordered by their digits; "b - 0"
    // precedes "Beta - 3" because a space sorts before "e". By plain character codes the capitals
    // would come first.
    EXPECT_EQ(column(list, 0),
              QStringList({"alpha - 1", "Alpha - 2", "b - 0", "Beta - 3", "zeta - 1"}));
}

TEST(FileLister, FromTheTopEmptiesTheListOtherRowsKeepIt)
{
    const QString d = testsupport::makeTempFolder(QStringLiteral("keep"));
    testsupport::writeFile(d + "/A - B", "x");
    FileLister list;
    list.AddRow(QStringLiteral("old"));
    list.listfiles(d, 0);
    EXPECT_EQ(column(list, 0), QStringList({"old", "A - B"}));
    list.listfiles(d, -1);
    EXPECT_EQ(column(list, 0), QStringList({"A - B"}));

    const QString empty = testsupport::makeTempFolder(QStringLiteral("empty"));
    // A folder without files still empties the list: the clearing does not depend on finding a row
    // to add.
    list.listfiles(empty, -1);
    EXPECT_EQ(list.ListCount(), 0);
}

TEST(FileLister, AFileOrAMissingFolderLeavesTheListAlone)
{
    const QString d = makeFixture();
    FileLister list;
    list.AddRow(QStringLiteral("keep"));
    // Row -1 would empty the list, so the "keep" row survives only if the folder is checked before
    // anything is removed.
    list.listfiles(d + "/Acme - Website", -1);
    list.listfiles(d + "/missing", -1);
    list.listfiles(QString(), -1);
    list.listfiles(d + "/Gone - Link", -1);
    EXPECT_EQ(column(list, 0), QStringList({"keep"}));
}

TEST(FileLister, ExpandingAFolderRowListsBeneathIt)
{
    const QString d = makeFixture();
    FileLister list;
    list.AddFolder(QStringLiteral("Folder - With Dash"));
    // With three arguments Cell writes. The path has to be in column 1 before Expanded is called.
    list.Cell(0, 1, d + "/Folder - With Dash");
    list.AddFolder(QStringLiteral("top"));
    list.Cell(1, 1, d);
    list.Expanded(0, true);
    // The new row goes in directly below its folder, ahead of "top", one level deeper; collapsing
    // takes it out again.
    EXPECT_EQ(column(list, 0), QStringList({"Folder - With Dash", "Inner - One", "top"}));
    EXPECT_EQ(list.RowDepth(1), 1);
    EXPECT_EQ(list.Cell(1, 1), d + "/Folder - With Dash/Inner - One");
    EXPECT_EQ(fakeServices().beeps, 0);

    list.Expanded(0, false);
    EXPECT_EQ(column(list, 0), QStringList({"Folder - With Dash", "top"}));
}

TEST(FileLister, ExpandingARowWhoseFolderHasGoneBeepsAndAddsNothing)
{
    const QString d = makeFixture();
    FileLister list;
    list.AddFolder(QStringLiteral("gone"));
    list.Cell(0, 1, d + "/no such folder");
    list.AddFolder(QStringLiteral("file"));
    list.Cell(1, 1, d + "/Acme - Website");
    list.AddFolder(QStringLiteral("no path"));

    EXPECT_NO_THROW(list.Expanded(0, true));
    EXPECT_NO_THROW(list.Expanded(1, true));
    EXPECT_NO_THROW(list.Expanded(2, true));
    EXPECT_EQ(list.ListCount(), 3);
    // One beep for each row: a missing folder, a plain file, and a row with no path at all.
    EXPECT_EQ(fakeServices().beeps, 3);
}

TEST(FileLister, ListFoldersShowsVisibleSubfoldersFollowingLinks)
{
    const QString d = makeFixture();
    QDir(d).mkdir(QStringLiteral(".hiddenFolder"));
    FileLister list;
    list.AddRow(QStringLiteral("old"));
    list.listFolders(d, -1);
    // "Link - To Folder" leads to "Project Notes": followed, it is that folder.
    EXPECT_EQ(column(list, 0),
              QStringList({"Folder - With Dash", "Project Notes", "Project Notes"}));
    EXPECT_EQ(list.Cell(0, 1), d + "/Folder - With Dash");
    // The link's target is given as a canonical path, so the expected one is made canonical too;
    // the temporary folder may itself be reached through a link.
    EXPECT_EQ(list.Cell(2, 1), QFileInfo(d + "/Project Notes").canonicalFilePath());
    for (int i = 0; i < list.ListCount(); ++i)
        EXPECT_TRUE(list.RowIsFolder(i));

    list.listFolders(d + "/StatusList", -1);
    EXPECT_EQ(list.ListCount(), 3);
}
