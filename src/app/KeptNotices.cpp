#include "app/KeptNotices.h"

#include "app/SplashWindow.h"

#include "platform/Files.h"
#include "platform/Services.h"
#include "platform/Timer.h"
#include "platform/Windows.h"
#include "projectfile/FileValues.h"
#include "settings/PrefsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace keptNotices {

namespace {

const QString kTitle = QStringLiteral("Hourvane Notices");
const QString kUnreadText = QStringLiteral("Notices kept from an earlier run could not be read.");
const QString kMemoryName = QStringLiteral("Hourvane Notices Told");

QList<Folder>& spareFolders()
{
    static QList<Folder> folders;
    return folders;
}

struct Refusal {
    QString why;
    QStringList folders;
};

Refusal& refusedForTests()
{
    static Refusal refusal;
    return refusal;
}

// Tests only: whether a file may not be written, made or renamed there.
bool refused(const QString& path, QString* why)
{
    const Refusal& r = refusedForTests();
    if (r.why.isEmpty() ||
        (path != file() && !r.folders.contains(QDir::cleanPath(QFileInfo(path).absolutePath()))))
        return false;
    if (why)
        *why = r.why;
    return true;
}

// Where notices and the memory of those told may be kept, in the order
// they are tried: Application Support (beside the preferences), then the
// spare folders, those that outlive a logout first.
QList<Folder> places()
{
    QList<Folder> out{{QDir::cleanPath(platform::applicationSupportFolder()), true}};
    QList<Folder> candidates{{QFileInfo(PrefsModule::prefsFilePath()).absolutePath(), true}};
    candidates += spareFolders();
    std::stable_partition(candidates.begin(), candidates.end(), [](const Folder& f) { return f.lasting; });
    for (const Folder& f : candidates) {
        const QString path = QDir::cleanPath(f.path);
        if (!path.isEmpty() && std::none_of(out.begin(), out.end(), [&](const Folder& o) { return o.path == path; }))
            out.append({path, f.lasting});
    }
    return out;
}

QString noticesIn(const Folder& place) { return platform::child(place.path, kTitle); }

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

// ---- The memory of files of notices told that could not be rewritten ----
// One line a file: the SHA-256 of its bytes in hex, its modification time
// and its path, tab-separated. A file written again (even with the same
// bytes, once the user removed it) has another time, and is told.

struct Seen {
    QByteArray sum;
    qint64 modified = 0;
};

Seen seenOf(const QString& path)
{
    return {platform::fileSum(path), platform::itemInfo(path).modified};
}

QString record(const QString& path, const Seen& seen)
{
    return QStringLiteral("%1\t%2\t%3").arg(QString::fromLatin1(seen.sum.toHex())).arg(seen.modified).arg(path);
}

bool recordOf(const QString& line, const QString& path) { return line.section(QLatin1Char('\t'), 2) == path; }

QString memoryIn(const Folder& place) { return platform::child(place.path, kMemoryName); }

bool toldBefore(const QString& path, const Seen& seen)
{
    if (seen.sum.isEmpty())
        return false;
    const QString wanted = record(path, seen);
    for (const Folder& place : places())
        if (platform::readLines(memoryIn(place)).contains(wanted))
            return true;
    return false;
}

bool writeMemory(const QString& memory, const QStringList& lines)
{
    if (refused(memory, nullptr))
        return false;
    if (lines.isEmpty())
        return QFile::remove(memory) || platform::itemInfo(memory).kind == platform::ItemKind::Missing;
    return platform::writeLines(memory, lines, nullptr, platform::WriteMode::Own);
}

void forgetTold(const QString& path)
{
    for (const Folder& place : places()) {
        const QString memory = memoryIn(place);
        if (platform::itemInfo(memory).kind == platform::ItemKind::Missing)
            continue;
        QStringList lines = platform::readLines(memory);
        if (lines.removeIf([&](const QString& line) { return recordOf(line, path); }) > 0)
            writeMemory(memory, lines);
    }
}

enum class Remembered { ForGood, ThisLogin, Nowhere };

Remembered rememberTold(const QString& path, const Seen& seen)
{
    if (seen.sum.isEmpty())
        return Remembered::Nowhere;
    for (const Folder& place : places()) {
        const QString memory = memoryIn(place);
        QStringList lines = platform::readLines(memory);
        lines.removeIf([&](const QString& line) { return recordOf(line, path); });
        lines << record(path, seen);
        if (writeMemory(memory, lines))
            return place.lasting ? Remembered::ForGood : Remembered::ThisLogin;
    }
    return Remembered::Nowhere;
}

// What a message says of telling again, as where it was remembered that
// it was told allows.
QString saidOf(Remembered where, const QString& forGood, const QString& thisLogin, const QString& nowhere)
{
    switch (where) {
    case Remembered::ForGood:
        return forGood;
    case Remembered::ThisLogin:
        return thisLogin;
    case Remembered::Nowhere:
        break;
    }
    return nowhere;
}

// ---- The files of notices ----

QString keptLine(const QString& text, const QString& detail, const QString& path = QString())
{
    QString line = projectfile::escapeValue(text) + projectfile::kFieldSeparator + projectfile::escapeValue(detail);
    if (!path.isEmpty())
        line += projectfile::kFieldSeparator + projectfile::escapeValue(path);
    return line;
}

// Moves a file of that name that is not a file of notices, or one the user
// may not read, aside, beside it under a name of its own: renaming needs
// no reading. The name it took ("" where it could not, with why).
QString setAside(const QString& path, QString* why)
{
    const QString folder = QFileInfo(path).absolutePath();
    for (int n = 1; n <= 100; ++n) {
        const QString aside = platform::child(
            folder, n == 1 ? kTitle + QStringLiteral(" (unreadable)")
                           : kTitle + QStringLiteral(" (unreadable %1)").arg(n));
        if (platform::itemInfo(aside).kind != platform::ItemKind::Missing)
            continue;
        if (refused(aside, why))
            return {};
        if (platform::renameItem(path, aside, why))
            return aside;
        if (platform::itemInfo(aside).kind == platform::ItemKind::Missing)
            return {};
    }
    *why = QStringLiteral("every name beside it is taken");
    return {};
}

// The lines of a file of notices: its title, then one notice a line (text,
// detail and, for a project to open, its path, each escaped so that none
// holds a separator or a line break). A file there that is not this file,
// or that cannot be read, is set aside, and a notice saying so heads the
// lines; nothing when it cannot be (why it stays in *stays): it is then
// never written over.
std::optional<QStringList> readLines(const QString& path, QString* stays = nullptr)
{
    const platform::ItemKind kind = platform::itemInfo(path).kind;
    if (kind == platform::ItemKind::Missing)
        return QStringList{kTitle};
    if (kind == platform::ItemKind::File) {
        platform::TextReader in(path);
        if (in.ok() && in.readLine() == kTitle) {
            QStringList lines{kTitle};
            while (!in.atEnd())
                if (const QString line = in.readLine(); !line.isEmpty())
                    lines << line;
            return lines;
        }
        // Not this file, or not for the user to read (mode 000, a file of
        // root's): what it holds is kept beside, for the user to look at,
        // and the notices start again.
        QString why;
        const QString aside = setAside(path, &why);
        if (!aside.isEmpty())
            return QStringList{kTitle, keptLine(kUnreadText,
                                                QStringLiteral("Their file was set aside as \"%1\".").arg(shown(aside)))};
        if (stays)
            *stays = why.isEmpty() ? QStringLiteral("it could not be renamed") : why;
    }
    return std::nullopt;
}

bool write(const QString& path, const QStringList& lines, QString* why)
{
    if (refused(path, why))
        return false;
    if (lines.size() <= 1) {
        if (QFile::remove(path) || platform::itemInfo(path).kind == platform::ItemKind::Missing)
            return true;
    }
    return platform::writeLines(path, lines, why, platform::WriteMode::Own);
}

// Keeps one line in the first file of notices that takes it.
bool keepLine(const QString& line, QString* why)
{
    QStringList failed;
    for (const Folder& place : places()) {
        const QString path = noticesIn(place);
        std::optional<QStringList> lines = readLines(path);
        if (!lines) {
            failed << QStringLiteral("\"%1\" is not a file of notices and could not be set aside").arg(shown(path));
            continue;
        }
        *lines << line;
        QString reason;
        if (write(path, *lines, &reason)) {
            forgetTold(path);
            return true;
        }
        failed << QStringLiteral("\"%1\" could not be written: %2").arg(shown(path), reason);
    }
    if (why)
        *why = failed.join(QStringLiteral("; "));
    return false;
}

// A file of notices that could neither be read nor set aside stays as it
// is: told with why, once while it stays so. Known by what tells it from
// another file and by its time, since its bytes cannot be read: once it can
// be, its notices are told.
void tellUnreadable(const QString& path, const QString& stays)
{
    const Seen seen{QByteArrayLiteral("unread ") + platform::itemIdentity(path).toUtf8(),
                    platform::itemInfo(path).modified};
    if (toldBefore(path, seen))
        return;
    const QString after = saidOf(
        rememberTold(path, seen), QStringLiteral("This is not said again while the file stays as it is."),
        QStringLiteral("This is not said again before you log in anew or the computer restarts."),
        QStringLiteral("Nowhere could keep a note that this was said, so it is said at every start until the file "
                       "can be read or is removed."));
    platform::services().message(
        nullptr, kUnreadText,
        QStringLiteral("Their file \"%1\" could not be read as notices, nor set aside: %2. It stays as it is, and "
                       "later notices are kept elsewhere. Its notices show once you may read it; or remove it.\n%3")
            .arg(shown(path), stays, after));
}

// Tells the notices of one file; see tellKept.
void tellFile(const QString& path, const std::function<void(const QString& path)>& open)
{
    QString stays;
    std::optional<QStringList> lines = readLines(path, &stays);
    if (!lines) {
        if (!stays.isEmpty())
            tellUnreadable(path, stays);
        return;
    }
    if (lines->size() <= 1) {
        // The file the memory describes went (the user removed it): what is
        // written there later is told.
        if (platform::itemInfo(path).kind == platform::ItemKind::Missing)
            forgetTold(path);
        return;
    }
    // A file of notices told at an earlier start that could not be rewritten
    // then (a read-only disk) is not told again while it stays as it was:
    // only emptied once it can be.
    if (toldBefore(path, seenOf(path))) {
        if (write(path, {kTitle}, nullptr))
            forgetTold(path);
        return;
    }
    QString unwritten;
    while (lines->size() > 1 && !platform::endingUnasked()) {
        const QString line = lines->at(1);
        platform::services().message(nullptr, projectfile::fieldOf(line, 1), projectfile::fieldOf(line, 2));
        // A box that could not show (the ending began while it waited) is
        // no notice told.
        if (platform::endingUnasked())
            break;
        lines->removeAt(1);
        // What counts is what the file holds in the end: a full disk that
        // cannot rewrite it may still let it be removed.
        QString why;
        unwritten = write(path, *lines, &why) ? QString()
                    : why.isEmpty()           ? QStringLiteral("it could not be written")
                                              : why;
        if (const QString file = projectfile::fieldOf(line, 3); !file.isEmpty() && open)
            open(file);
    }
    if (unwritten.isEmpty() || platform::endingUnasked())
        return;
    // Told once with the reason, and the words say what comes of it where
    // it could be remembered: for good, for this login, or nowhere.
    const QString after = saidOf(
        rememberTold(path, seenOf(path)),
        QStringLiteral("They are not shown again while the file stays as it is. Remove \"%1\" once its disk can be "
                       "written."),
        QStringLiteral("They are not shown again before you log in anew or the computer restarts; then they may "
                       "show once more. Remove \"%1\" once its disk can be written."),
        QStringLiteral("Nowhere could keep a note that they were shown, so they show again at every start until "
                       "\"%1\" is removed. Remove it once its disk can be written."));
    platform::services().message(
        nullptr, QStringLiteral("The notices just shown could not be removed from \"%1\".").arg(kTitle),
        QStringLiteral("%1.\n%2").arg(unwritten, after.arg(shown(path))));
}

} // namespace

QString file() { return platform::child(platform::applicationSupportFolder(), kTitle); }

bool keepForNextStart(const QString& text, const QString& detail, QString* why)
{
    return keepLine(keptLine(text, detail), why);
}

bool keepToOpen(const QString& path, QString* why)
{
    return keepLine(keptLine(QStringLiteral("Hourvane ended before it could open a project it was given."),
                             QStringLiteral("\"%1\" opens now.").arg(shown(path)), path),
                    why);
}

QList<std::pair<QString, QString>> kept()
{
    QList<std::pair<QString, QString>> out;
    for (const Folder& place : places()) {
        const std::optional<QStringList> lines = readLines(noticesIn(place));
        if (!lines)
            continue;
        for (qsizetype i = 1; i < lines->size(); ++i)
            out.append({projectfile::fieldOf(lines->at(i), 1), projectfile::fieldOf(lines->at(i), 2)});
    }
    return out;
}

namespace {

// The notices that wait for a dialog on show to close, in their order.
struct Waiting {
    QPointer<QWidget> parent;
    QString text;
    QString detail;
};

QList<Waiting>& waiting()
{
    static QList<Waiting> list;
    return list;
}

// A dialog on show that a notice waits for: one the user opened, or a
// question; the start's splash, which closes by itself, is none.
bool dialogOnShow()
{
    QWidget* modal = platform::modalOnShow();
    return modal && !qobject_cast<SplashWindow*>(modal);
}

// Looks a few times a second whether the dialog has closed.
platform::Timer& waitTimer()
{
    static platform::Timer* timer = [] {
        auto* t = new platform::Timer(200, platform::Timer::Off, qApp);
        t->setAction([] {
            if (dialogOnShow())
                return;
            waitTimer().setMode(platform::Timer::Off);
            const QList<Waiting> due = std::exchange(waiting(), {});
            for (const Waiting& w : due)
                tell(w.parent, w.text, w.detail);
        });
        return t;
    }();
    return *timer;
}

void keepForLater(const QString& text, const QString& detail)
{
    QString why;
    if (!keepForNextStart(text, detail, &why))
        std::fprintf(stderr, "Hourvane: the next start cannot tell this (%s).\n", qUtf8Printable(why));
}

} // namespace

void tell(QWidget* parent, const QString& text, const QString& detail)
{
    if (platform::endingUnasked()) {
        keepForLater(text, detail);
    } else if (dialogOnShow()) {
        // What happened elsewhere never comes over a dialog the user opened
        // (New Project opened as a window following its project saves): it
        // shows once the dialog has closed.
        waiting().append({parent, text, detail});
        waitTimer().setMode(platform::Timer::Multiple);
        return;
    }
    platform::services().message(parent, text, detail);
}

void keepWaiting()
{
    for (const Waiting& w : std::exchange(waiting(), {}))
        keepForLater(w.text, w.detail);
}

void tellKept(const std::function<void(const QString& path)>& open)
{
    for (const Folder& place : places()) {
        if (platform::endingUnasked())
            return;
        tellFile(noticesIn(place), open);
    }
}

void setSpareFolders(const QList<Folder>& folders) { spareFolders() = folders; }

void setUnwritableForTests(const QString& why, const QStringList& folders)
{
    QStringList clean;
    for (const QString& f : folders)
        clean << QDir::cleanPath(f);
    refusedForTests() = {why, clean};
}

} // namespace keptNotices
