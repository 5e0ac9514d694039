/*
 * Gives the tests a faked desktop and the means to inspect, reset and disturb the program under
 * them. The FakeServices methods answer from queues and maps a test fills beforehand, and count or
 * record what was asked of them. The free functions read folder trees, close windows and put the
 * global state back. The guard classes change something process-wide in their constructor and undo
 * it in their destructor, so each must end before the fake services of its test are replaced.
 */
#include "FakeServices.h"
#include "TestSupport.h"

#include "app/StartUp.h"
#include "app/WindowPositions.h"
#include "exchange/corruptWindow.h"
#include "manager/StatusRewrite.h"
#include "platform/Background.h"
#include "platform/Files.h"
#include "platform/Printing.h"
#include "platform/Text.h"
#include "platform/Windows.h"
#include "preferences/FolderSync.h"
#include "projectwindow/logWindow.h"

#include "settings/ClientStore.h"
#include "settings/Globals.h"
#include "settings/PrefsFile.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QPrinter>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <functional>

bool FakeServices::moveToTrash(const QString& path, const QString& shownAs, QString* why)
{
    const QString place = shownAs.isEmpty() ? path : shownAs;
    if (desktopTrash && !trashFails) {
        if (!platform::moveToDesktopTrash(path, shownAs, why))
            return false;
    } else {
        // An item that does not exist is refused just like a Trash told to fail, and nothing is
        // recorded for it.
        if (trashFails || !QFileInfo::exists(path)) {
            if (why)
                *why = QStringLiteral("the Trash refused it");
            return false;
        }
        const QString trash = testsupport::trashFolder();
        QDir().mkpath(trash);
        const QString name = QFileInfo(place).fileName();
        QString target = trash + u'/' + name;
        // Names already taken get a number after the whole name, extension included: a second
        // "a.txt" becomes "a.txt 2", a third "a.txt 3".
        for (int i = 2; QFileInfo::exists(target); ++i)
            target = trash + u'/' + name + QStringLiteral(" %1").arg(i);
        if (!QDir().rename(path, target))
            return false;
    }
    // The two lists grow together, and only after a successful move, so equal indexes describe the
    // same item.
    trashed << path;
    trashedAs << place;
    // The hook runs last: when it throws, as StopAt's does, the item is already in the Trash and
    // recorded.
    if (afterTrash)
        afterTrash(path);
    return true;
}

bool FakeServices::printDialog(QPrinter& printer, QWidget*)
{
    // Counted before the queue is looked at, so a dialog answered with Cancel (an empty queue)
    // counts too.
    ++printDialogs;
    if (printFiles.isEmpty())
        return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printFiles.dequeue());
    return true;
}

bool FakeServices::pageSetupDialog(QPrinter& printer, QWidget*)
{
    ++pageSetupDialogs;
    if (pageSetups.isEmpty())
        return false;
    platform::applyPageSetupText(printer, pageSetups.dequeue());
    return true;
}

// Looks the address up by its full text; one the test did not register reports failure and writes
// no file. The file is complete before done is called, which needs a running event loop.
void FakeServices::download(const QUrl& url, const QString& file, std::function<void(bool)> done)
{
    const auto it = downloads.find(url.toString());
    bool ok = false;
    if (it != downloads.end()) {
        testsupport::writeFile(file, it.value());
        ok = true;
    }
    // Completion comes later on the event loop, as a real download's does.
    QTimer::singleShot(0, [done, ok]() {
        if (done)
            done(ok);
    });
}

namespace testsupport {

// Lists a folder as sorted text, so two trees compare as plain lists: "sub/" for a folder,
// "a.txt=hello" for a file with its content, "l -> target" for a link. The folder sync's own marks
// are left out. Linked folders are not entered.
QStringList tree(const QString& folder)
{
    QStringList items;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const QString rel = QDir(folder).relativeFilePath(info.filePath());
        if (info.fileName() == folderSync::kFolderMarkName ||
            platform::isHiddenName(info.fileName(), folderSync::kPairMarkKind))
            continue;
        // Links come first because isDir() and isFile() answer for the link's target.
        if (info.isSymLink())
            items << rel + QStringLiteral(" -> ") + platform::linkText(info.filePath());
        else if (info.isDir())
            items << rel + u'/';
        else if (!info.isFile()) // a pipe or a device: reading could block
            items << rel + QStringLiteral(" (special)");
        else
            items << rel + u'=' + QString::fromUtf8(readFile(info.filePath()));
    }
    // The iterator promises no order.
    items.sort();
    return items;
}

void deleteProjectWindows()
{
    // Deleting one window may delete another in the list; its QPointer then turns null and the
    // cast below skips it.
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        windows << w;
    for (const QPointer<QWidget>& w : windows)
        if (auto* lw = qobject_cast<logWindow*>(w.data()))
            delete lw;
    // Carries out pending deleteLater() calls now, without waiting for an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void closeAllWindows()
{
    deleteProjectWindows();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        w->close();
        w->deleteLater();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QStringList openDamagedFileNotices()
{
    QStringList files;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* notice = qobject_cast<corruptWindow*>(w); notice && platform::isOpen(notice))
            files << notice->theFile;
    return files;
}

void resetGlobals()
{
    SettingsStore::resetAllGlobals();
    // Stored window positions live for the whole run like the other
    // globals: a window closed by one test must not place the next's.
    smartWindowsGlobals::windowSpecs.clear();
    // So are the statuses the user left, which date a status taken back.
    statusRewrite::forgetStatusesLeft();
}

void useDefaultStatusNames()
{
    const QStringList& n = StartUp::defaultStatusNames();
    // Must stay in the order of defaultStatusNames(), which has to hold at least these seven
    // entries.
    QString* const names[] = {&Globals::gBegunString,   &Globals::gInProgressString, &Globals::gOnHoldString,
                              &Globals::gInvoiceSentString, &Globals::gOverdueString, &Globals::gPaidString,
                              &Globals::gCompletedString};
    for (int i = 0; i < 7; ++i)
        *names[i] = n.at(i);
}

void useGermanListHeadings()
{
    PrefsModule::gDateText = QStringLiteral("Datum");
    PrefsModule::gExpenseText = QStringLiteral("Auslage");
    PrefsModule::gFlatRateItemText = QStringLiteral("Pauschale");
    PrefsModule::gAmountText = QStringLiteral("Betrag");
    PrefsModule::gTaxText = QStringLiteral("Mehrwertsteuer");
    PrefsModule::gTotalText = QStringLiteral("Gesamtbetrag");
    PrefsModule::gStartText = QStringLiteral("Beginn");
    PrefsModule::gEndText = QStringLiteral("Ende");
    PrefsModule::gPauseText = QStringLiteral("Unterbrechung");
    PrefsModule::gTimeText = QStringLiteral("Arbeitszeit");
    PrefsModule::gRateText = QStringLiteral("Stundensatz");
    PrefsModule::gDescriptionText = QStringLiteral("Beschreibung");
}

void emptyApplicationSupport()
{
    // Nothing in the background works in it meanwhile.
    platform::waitForBackgroundWork();
    QDir(platform::applicationSupportFolder()).removeRecursively();
    QDir().mkpath(platform::applicationSupportFolder());
    PrefsModule::resetPrefsFileState();
    PrefsModule::resetClientStoreState();
}

} // namespace testsupport

namespace testsupport {

// The old zone is saved before TZ changes. The C library takes up the new value through tzset(),
// here and on the way back.
TimeZone::TimeZone(const char* zone) : before_(qgetenv("TZ"))
{
    qputenv("TZ", zone);
    ::tzset();
}

TimeZone::~TimeZone()
{
    qputenv("TZ", before_);
    ::tzset();
}

// Lowers only the soft limit for the whole process. The hard limit stays, because an unprivileged
// process could not raise it again and the destructor would fail to restore the old value.
FileSizeLimit::FileSizeLimit(qint64 bytes)
{
    struct rlimit limit {};
    getrlimit(RLIMIT_FSIZE, &limit);
    savedCurrent_ = qint64(limit.rlim_cur);
    limit.rlim_cur = rlim_t(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    struct rlimit limit {};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(savedCurrent_);
    setrlimit(RLIMIT_FSIZE, &limit);
}

} // namespace testsupport

namespace testsupport {

namespace {

// How a piece of a file is written when no test cuts it short.
const std::function<qint64(int, const char*, qint64)>& realWrite()
{
    // Captured once, at the first call, which must therefore come before writeSome is replaced;
    // otherwise the cutting function would call itself.
    static const std::function<qint64(int, const char*, qint64)> write = platform::writeSome;
    return write;
}

} // namespace

// Takes "after trash", "write N" for the Nth piece written, or the name of a replace step; a step
// that is never reached stops nothing.
StopAt::StopAt(const QString& step)
{
    if (step == QLatin1String("after trash")) {
        fakeServices().afterTrash = [](const QString&) { throw Stopped{}; };
    } else if (step.startsWith(QLatin1String("write "))) {
        // Called only to capture the real function before it is replaced below.
        realWrite();
        cutsWrites_ = true;
        // With "write 3" two pieces pass whole; of a third of 100 bytes, 50 are written before the
        // throw. A piece of one byte is still written.
        platform::writeSome = [n = step.mid(6).toInt(), count = 0](int fd, const char* data,
                                                                   qint64 size) mutable -> qint64 {
            if (++count < n)
                return realWrite()(fd, data, size);
            realWrite()(fd, data, std::max<qint64>(1, size / 2));
            throw Stopped{};
        };
    } else {
        platform::replaceStep = [step](const QString& reached) {
            if (reached == step)
                throw Stopped{};
        };
    }
}

// Hooks are cleared, not put back to earlier ones, so two of these must not overlap.
StopAt::~StopAt()
{
    fakeServices().afterTrash = nullptr;
    platform::replaceStep = nullptr;
    if (cutsWrites_)
        platform::writeSome = realWrite();
}

// The test listener empties this same path before each test; the two must agree.
QString trashFolder() { return homeFolder() + QStringLiteral("/FakeTrash"); }

// Follows the XDG_DATA_HOME that main() sets.
QString desktopTrashFolder() { return homeFolder() + QStringLiteral("/.local/share/Trash"); }

RefusingDesktopTrash::RefusingDesktopTrash()
{
    QDir().mkpath(desktopTrashFolder() + QStringLiteral("/files"));
    QDir().mkpath(desktopTrashFolder() + QStringLiteral("/info"));
    fakeServices().desktopTrash = true;
    // Only the info folder refuses, so a move fails at its record while the files folder still
    // accepts items.
    platform::setUnwritableForTests({desktopTrashFolder() + QStringLiteral("/info")}, EACCES);
}

RefusingDesktopTrash::~RefusingDesktopTrash()
{
    platform::setUnwritableForTests({}, 0);
    fakeServices().desktopTrash = false;
    QDir(desktopTrashFolder()).removeRecursively();
}

QStringList leftRunningNotices(const QStringList& projects)
{
    QStringList told;
    for (const QString& name : projects)
        told << QStringLiteral("A session of \"%1\" was still running when Hourvane ended.").arg(name);
    // Sorted, so what it is compared with must be sorted as well.
    told.sort();
    return told;
}

QString withoutRowIdentity(const QString& line)
{
    // An id (and a split-from id after it) ends the line as fields of 16
    // lower-case hex digits; a running line keeps its mark, computer and
    // run, with nothing after the mark where both are empty.
    QString out = line;
    const QString sep = QStringLiteral("#@#");
    // At most two ids go, from the end: "a#@#<id>#@#<id>" becomes "a". The first field that does
    // not read as an id ends the loop.
    for (int i = 0; i < 2; ++i) {
        const qsizetype at = out.lastIndexOf(sep);
        if (at < 0 || platform::readHex64(QStringView(out).mid(at + sep.size())) == 0)
            break;
        out.truncate(at);
    }
    // Only a line that lost an id is shortened: the six characters are the two separators around
    // the empty computer and run, leaving "#@#running" at the end.
    if (out != line && out.endsWith(QStringLiteral("#@#running#@##@#")))
        out.chop(6);
    return out;
}

QStringList withoutRowIdentities(const QStringList& lines)
{
    QStringList out;
    out.reserve(lines.size());
    for (const QString& l : lines)
        out << withoutRowIdentity(l);
    return out;
}

} // namespace testsupport
