/*
 * Checks moveToDesktopTrash on real files: which Trash folder it picks at the top of a disk, how
 * it finds items whose names are not UTF-8, what it clears up after a move cut short, and how it
 * shortens a recorded name. A test builds temporary folders, moves an item, then looks at the item
 * under files/ and its record under info/. The seams that steer the platform code outlive a single
 * call, so each test holds a TrashSeams to reset them. Tests that use the user's own Trash empty
 * it first, as leftovers would change entry names and counts.
 */
#include "TestSupport.h"

#include "platform/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;
using testsupport::desktopTrashFolder;

namespace {

// Gives the name as the bytes the file system uses, which the POSIX calls below need.
QByteArray bytes(const QString& path) { return QFile::encodeName(path); }

// Uses lstat, so a link counts as existing even when its target does not. It takes bytes because a
// name that is not valid UTF-8 may not survive a trip through QString.
bool exists(const QByteArray& path)
{
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0;
}

// Makes a file under a name given byte for byte. O_EXCL makes it fail on a name already taken, so
// two test names that fall together are noticed. The close stands first in the return so that it
// runs after a failed write too.
bool makeRaw(const QByteArray& path, const QByteArray& content)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, content.constData(), size_t(content.size())) == content.size();
    return ::close(fd) == 0 && written;
}

// The place the information file of a Trash entry records, as its bytes
// ("" when there is none or it is not one). Read by its bytes: an entry's
// name need not be valid UTF-8.
QByteArray recordedPlace(const QString& trash, const QByteArray& entry)
{
    const int fd = ::open((bytes(trash + "/info/") + entry + ".trashinfo").constData(), O_RDONLY);
    if (fd < 0)
        return {};
    QByteArray text(4096, '\0');
    const ssize_t n = ::read(fd, text.data(), size_t(text.size()));
    ::close(fd);
    // read gives -1 on failure; raised to 0, it leaves an empty text that fails the header check
    // below.
    const QList<QByteArray> lines = text.left(std::max<ssize_t>(n, 0)).split('\n');
    // value() gives an empty line for an index past the end, so a short file is turned down here
    // without a size check.
    if (lines.value(0) != "[Trash Info]" || !lines.value(1).startsWith("Path=") ||
        !lines.value(2).startsWith("DeletionDate="))
        return {};
    // Skips the five characters of "Path=". The place is percent-encoded, so "%E9" comes back as
    // the single byte E9 and a name that is not UTF-8 is kept exactly.
    return QByteArray::fromPercentEncoding(lines.value(1).mid(5));
}

// Sets the Trash seams back when a test ends, however it ends.
struct TrashSeams {
    // A destructor also runs when an ASSERT returns early or an exception passes through, so a
    // disk top or unwritable folder set by one test cannot reach the next.
    ~TrashSeams()
    {
        setDiskTopForTests({});
        setUnwritableForTests({}, 0);
        replaceStep = nullptr;
    }
};

} // namespace

// Each row prepares the top of a disk with spoil, then moves the same item. A shared .Trash that
// does not qualify makes the move fall back to .Trash-UID; when .Trash-UID itself does not qualify
// there is nothing left to fall back to, and the move must be refused with a reason.
TEST(DesktopTrash, AtTheTopOfADiskNeverUsesALinkOrAnotherUsersFolder)
{
    TrashSeams seams;
    const QString uid = QString::number(::getuid());
    // lchown changes a link itself and not its target; a group of -1 leaves the group as it is.
    const auto chownTo = [](const QString& path, uid_t owner) {
        return ::lchown(bytes(path).constData(), owner, gid_t(-1)) == 0;
    };
    const struct {
        const char* what;
        std::function<void(const QString& top, const QString& elsewhere)> spoil;
        const char* trash; // where the item goes, below the top; "" when it is refused
        const char* reason;
    } cases[] = {
        {"no Trash yet", [](const QString&, const QString&) {}, ".Trash-UID", ""},
        {"the administrator's Trash", [](const QString& top, const QString&) {
             // mkpath leaves the mode to the process's umask, so the mode is set explicitly. 01777
             // is writable by everyone with the sticky bit, which the shared Trash must have to be
             // used; the next row differs only in that bit.
             QDir().mkpath(top + "/.Trash");
             ::chmod(bytes(top + "/.Trash").constData(), 01777);
         },
         ".Trash/UID", ""},
        {"the administrator's Trash without the sticky bit", [](const QString& top, const QString&) {
             QDir().mkpath(top + "/.Trash");
             ::chmod(bytes(top + "/.Trash").constData(), 0777);
         },
         ".Trash-UID", ""},
        {"the administrator's Trash a link", [](const QString& top, const QString& elsewhere) {
             ::chmod(bytes(elsewhere).constData(), 01777);
             // The target has the right mode, so being a link is the only thing that rules this
             // folder out. A check that followed the link would accept it.
             QFile::link(elsewhere, top + "/.Trash");
         },
         ".Trash-UID", ""},
        {"the user's folder in it another user's", [&](const QString& top, const QString&) {
             QDir().mkpath(top + "/.Trash/" + uid);
             ::chmod(bytes(top + "/.Trash").constData(), 01777);
             chownTo(top + "/.Trash/" + uid, 12345);
         },
         ".Trash-UID", ""},
        {"the user's folder in it a link", [&](const QString& top, const QString& elsewhere) {
             QDir().mkpath(top + "/.Trash");
             ::chmod(bytes(top + "/.Trash").constData(), 01777);
             QFile::link(elsewhere, top + "/.Trash/" + uid);
         },
         ".Trash-UID", ""},
        {"the user's folder in it unwritable", [&](const QString& top, const QString&) {
             // Owner and mode are in order here; only the failure to write, set through the seam,
             // sends the item to the fallback.
             QDir().mkpath(top + "/.Trash/" + uid + "/files");
             ::chmod(bytes(top + "/.Trash").constData(), 01777);
             setUnwritableForTests({top + "/.Trash/" + uid}, EACCES);
         },
         ".Trash-UID", ""},
        {"the user's own Trash a link", [&](const QString& top, const QString& elsewhere) {
             QFile::link(elsewhere, top + "/.Trash-" + uid);
         },
         "", "is a link"},
        {"the user's own Trash's information folder a link", [&](const QString& top, const QString& elsewhere) {
             // The Trash folder and its files folder are real, and only info is a link, so
             // checking the outer folder alone would not catch this.
             QDir().mkpath(top + "/.Trash-" + uid + "/files");
             QFile::link(elsewhere, top + "/.Trash-" + uid + "/info");
         },
         "", "is a link"},
        {"the user's own Trash another user's", [&](const QString& top, const QString&) {
             QDir().mkpath(top + "/.Trash-" + uid);
             chownTo(top + "/.Trash-" + uid, 12345);
         },
         "", "another user's"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Resolves links in the temporary path itself, so that the links met below top are those
        // spoil makes.
        const QString top = QFileInfo(testsupport::makeTempFolder(QStringLiteral("disk"))).canonicalFilePath();
        const QString elsewhere = testsupport::makeTempFolder(QStringLiteral("elsewhere"));
        testsupport::writeFile(top + "/Projects/Acme - Site", "kept");
        c.spoil(top, elsewhere);
        setDiskTopForTests(top);
        QString why;
        const bool moved = moveToDesktopTrash(top + "/Projects/Acme - Site", {}, &why);
        // Reset inside the loop too, since TrashSeams acts only at the end of the test and the
        // next row must start without this row's settings.
        setDiskTopForTests({});
        setUnwritableForTests({}, 0);
        // Fills in the user's number: for user 1000, ".Trash/UID" becomes .Trash/1000 below the
        // top.
        const QString trash = top + "/" + QString::fromUtf8(c.trash).replace("UID", uid);
        if (QByteArray(c.trash).isEmpty()) {
            EXPECT_FALSE(moved);
            EXPECT_TRUE(why.contains(QString::fromUtf8(c.reason))) << qPrintable(why);
            EXPECT_EQ(testsupport::readFile(top + "/Projects/Acme - Site"), "kept");
        } else {
            EXPECT_TRUE(moved) << qPrintable(why);
            EXPECT_EQ(testsupport::readFile(trash + "/files/Acme - Site"), "kept");
            // Recorded relative to the top of the disk, as a stick is
            // mounted elsewhere on another computer.
            EXPECT_EQ(recordedPlace(trash, "Acme - Site").toStdString(), "Projects/Acme - Site");
        }
        // Nothing was made through a link.
        EXPECT_TRUE(QDir(elsewhere).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty())
            << qPrintable(QDir(elsewhere).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(", "));
    }
}

TEST(DesktopTrash, AnItemWhoseNameIsNotUtf8IsTrashedAsQtListsIt)
{
    TrashSeams seams;
    QDir(desktopTrashFolder()).removeRecursively();
    const QString folder = QFileInfo(testsupport::makeTempFolder(QStringLiteral("undecodable"))).canonicalFilePath();
    // E9 is "é" in Latin-1. In UTF-8 it opens a three-byte character, and the space after it
    // cannot continue one, so the name is not valid UTF-8.
    const QByteArray raw = bytes(folder) + "/Caf\xE9 - Site";
    ASSERT_TRUE(makeRaw(raw, "latin"));
    // Two names that read alike.
    ASSERT_TRUE(makeRaw(bytes(folder) + "/Tw\xE9", "one"));
    // The two names differ only in a byte that cannot be decoded, so the text shown for them does
    // not tell which file is meant.
    ASSERT_TRUE(makeRaw(bytes(folder) + "/Tw\xE8", "two"));
    // The names as the platform tells them to the user.
    const QStringList listed = undecodableFileNames(folder);
    ASSERT_EQ(listed.size(), 3) << qPrintable(listed.join(", "));
    const QString shown = folder + "/" + listed.value(0);
    // The rest of the test takes entry 0 as the "Caf" file and entry 1 as one of the "Tw" pair, so
    // it stops here if the listing comes in another order.
    ASSERT_TRUE(shown.startsWith(folder + "/Caf")) << qPrintable(shown);

    QString why;
    EXPECT_TRUE(moveToDesktopTrash(shown, {}, &why)) << qPrintable(why);
    EXPECT_FALSE(exists(raw));
    EXPECT_TRUE(exists(bytes(desktopTrashFolder()) + "/files/Caf\xE9 - Site"));
    // Put back from the Trash, it stands at its own name.
    EXPECT_EQ(recordedPlace(desktopTrashFolder(), "Caf\xE9 - Site"), raw);

    // Cleared so that a message from the earlier call cannot satisfy the checks below.
    why.clear();
    // With two files behind one shown name, the move must refuse rather than pick one, and leave
    // both in place. The reason must point to the encoding, as "not found" would be untrue.
    EXPECT_FALSE(moveToDesktopTrash(folder + "/" + listed.value(1), {}, &why));
    EXPECT_FALSE(why.contains("was not found")) << qPrintable(why);
    EXPECT_TRUE(why.contains("not valid UTF-8")) << qPrintable(why);
    EXPECT_TRUE(exists(bytes(folder) + "/Tw\xE9"));
    EXPECT_TRUE(exists(bytes(folder) + "/Tw\xE8"));

    // A name that names nothing still says so.
    why.clear();
    EXPECT_FALSE(moveToDesktopTrash(folder + "/" + QFile::decodeName("Nothing \xE9"), {}, &why));
    EXPECT_TRUE(why.contains("was not found")) << qPrintable(why);
    QDir(desktopTrashFolder()).removeRecursively();
}

TEST(DesktopTrash, AMoveCutShortLeavesNoInformationFileForLater)
{
    TrashSeams seams;
    QDir(desktopTrashFolder()).removeRecursively();
    const QString trash = desktopTrashFolder();
    const QString folder = QFileInfo(testsupport::makeTempFolder(QStringLiteral("cut"))).canonicalFilePath();
    testsupport::writeFile(folder + "/Acme - Site", "site");
    testsupport::writeFile(folder + "/Bob - Roof", "roof");
    {
        // Stops the move at the step where the information file is written but the item has not
        // moved yet, as the two checks after this block confirm. The block ends the stop before
        // the later moves, which must run to their end.
        testsupport::StopAt stop(QStringLiteral("recorded"));
        EXPECT_THROW(moveToDesktopTrash(folder + "/Acme - Site"), testsupport::Stopped);
    }
    EXPECT_EQ(testsupport::readFile(folder + "/Acme - Site"), "site");
    ASSERT_TRUE(QFileInfo::exists(trash + "/info/Acme - Site.trashinfo"));

    // What is not an entry this system left cut short stays: another
    // program's entry on its way in, an entry with its item, and a move of
    // another running copy still under way (its information file locked).
    testsupport::writeFile(trash + "/info/Theirs.trashinfo", "[Trash Info]\nPath=/a/Theirs\nDeletionDate=2026-01-01T00:00:00\n");
    // Carries the same X- mark as an entry of this system, but its item is present, so the mark
    // alone must not be enough to remove a record.
    testsupport::writeFile(trash + "/files/Whole", "whole");
    testsupport::writeFile(trash + "/info/Whole.trashinfo",
                           "[Trash Info]\nPath=/a/Whole\nDeletionDate=2026-01-01T00:00:00\nX-Hourvane=true\n");
    // Marked and without an item, just like the record left by the stopped move; only the lock
    // taken below tells them apart.
    testsupport::writeFile(trash + "/info/Busy.trashinfo",
                           "[Trash Info]\nPath=/a/Busy\nDeletionDate=2026-01-01T00:00:00\nX-Hourvane=true\n");
    const int busy = ::open(bytes(trash + "/info/Busy.trashinfo").constData(), O_RDONLY);
    ASSERT_GE(busy, 0);
    // A flock lock belongs to the opened file, not to the process. A second open of the same file
    // in this process therefore meets the lock, which lets one process play both running copies.
    ASSERT_EQ(::flock(busy, LOCK_EX), 0);

    QString why;
    // Moving a different item is what clears the stale record: the clean-up is part of the next
    // move and does not depend on the same item coming back.
    EXPECT_TRUE(moveToDesktopTrash(folder + "/Bob - Roof", {}, &why)) << qPrintable(why);
    ::close(busy);
    EXPECT_FALSE(QFileInfo::exists(trash + "/info/Acme - Site.trashinfo"));
    for (const char* kept : {"Theirs", "Whole", "Busy", "Bob - Roof"})
        EXPECT_TRUE(QFileInfo::exists(trash + "/info/" + kept + ".trashinfo")) << kept;

    // The item moved again takes its own name in the Trash.
    EXPECT_TRUE(moveToDesktopTrash(folder + "/Acme - Site", {}, &why)) << qPrintable(why);
    EXPECT_EQ(testsupport::readFile(trash + "/files/Acme - Site"), "site");
    // In the user's own Trash the place is recorded as a full path, unlike the relative one at the
    // top of a disk.
    EXPECT_EQ(recordedPlace(trash, "Acme - Site").toStdString(), (folder + "/Acme - Site").toStdString());
    QDir(desktopTrashFolder()).removeRecursively();
}

TEST(DesktopTrash, ADisplacedVersionOfALongNameIsRecordedUnderANameThatFits)
{
    TrashSeams seams;
    // A file name may hold 255 bytes on common file systems. These names take 253 or 254, and the
    // note " (the version of Folder 2)" adds 26, so 253 becomes 279 and has to be shortened.
    const struct {
        const char* what;
        QString name; // 253 bytes or so
        const char* end; // what the recorded name ends with
    } cases[] = {
        {"with an extension", QString(249, u'x') + ".txt", ".txt (the version of Folder 2)"},
        {"of two-byte characters", QString(125, u'\u00e9') + ".txt", ".txt (the version of Folder 1)"},
        {"without an extension", QString(253, u'x'), "x\u2026 (the version of Folder 2)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(desktopTrashFolder()).removeRecursively();
        const QString folder = QFileInfo(testsupport::makeTempFolder(QStringLiteral("long"))).canonicalFilePath();
        const QString waiting = folder + "/.hourvane-copy-0123456789ab/" + c.name;
        testsupport::writeFile(waiting, "older");
        const QString end = QString::fromUtf8(c.end);
        // Takes the note from the expected ending, starting at " (", and puts it after the full
        // name. The resulting place is too long as a file name, though the item itself lies under
        // a name that fits.
        const QString standsFor = folder + "/" + c.name + end.mid(end.indexOf(" ("));
        QString why;
        ASSERT_TRUE(moveToDesktopTrash(waiting, standsFor, &why)) << qPrintable(why);
        // The name of the entry in the Trash is not fixed by this test, so it is looked up; the
        // folder was emptied above, so exactly one file may be there.
        const QStringList entries = QDir(desktopTrashFolder() + "/files").entryList(QDir::Files);
        ASSERT_EQ(entries.size(), 1);
        EXPECT_EQ(testsupport::readFile(desktopTrashFolder() + "/files/" + entries.first()), "older");
        const QByteArray place = recordedPlace(desktopTrashFolder(), bytes(entries.first()));
        const QString name = QFileInfo(QString::fromUtf8(place)).fileName();
        EXPECT_EQ(QFileInfo(QString::fromUtf8(place)).path().toStdString(), folder.toStdString());
        // The limit counts bytes, not characters: 125 times "é" already takes 250.
        EXPECT_LE(name.toUtf8().size(), 255) << qPrintable(name);
        EXPECT_EQ(QString::fromUtf8(name.toUtf8()), name); // whole characters only
        // The cut falls before the extension, so ".txt" and the note both stay whole at the end.
        EXPECT_TRUE(name.endsWith(end)) << qPrintable(name);
        EXPECT_TRUE(name.startsWith(c.name.left(100))) << qPrintable(name);
        EXPECT_TRUE(name.contains(u'\u2026')) << qPrintable(name);
    }
    QDir(desktopTrashFolder()).removeRecursively();
}
