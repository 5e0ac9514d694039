/*
 * Gives a fuzz run its private surroundings and turns a wrong result into an abort. libFuzzer
 * calls LLVMFuzzerInitialize once before the first input, which sets the scratch folder, the
 * environment and the silent services. freshFolder() builds on that scratch path, so it must not
 * be called earlier. Targets then write their input below the fresh folder and compare what was
 * read as lists of lines: the checks return quietly when these agree, and otherwise print to
 * stderr and abort.
 */
#include "FuzzSupport.h"

#include "platform/Files.h"
#include "platform/Services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <unistd.h>

namespace fuzz {

namespace {

// Set once by initialize(); freshFolder() and the cleanup at exit both work from it.
QString gScratch;
QString gFolder;

// Answers at once in place of a user, so no dialog can hold up a run: questions get their default,
// file choices an empty path, and actions report failure.
class QuietServices : public platform::Services {
public:
    void message(QWidget*, const QString&, const QString&) override {}
    int ask(QWidget*, const QString&, const QString&, const QStringList&, int defaultIndex,
            int) override
    {
        return defaultIndex;
    }
    QString askText(QWidget*, const QString&, const QString&, const QString&, bool* ok) override
    {
        // The flag, which may be null, tells a cancelled prompt from an empty text that was
        // entered.
        if (ok)
            *ok = false;
        return QString();
    }
    QString openFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString saveFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileWithExtension(QWidget*, const QString&, const QString&, const QString&) override
    {
        return {};
    }
    QString selectFolder(QWidget*, const QString&, const QString&) override { return {}; }
    bool openUrl(const QUrl&) override { return false; }
    bool composeMail(const platform::MailMessage&) override { return false; }
    bool moveToTrash(const QString&, const QString&, QString*) override { return false; }
    bool printDialog(QPrinter&, QWidget*) override { return false; }
    bool pageSetupDialog(QPrinter&, QWidget*) override { return false; }
    void setClipboardText(const QString&) override {}
    QString clipboardText() const override { return {}; }
    void setClipboardImage(const QImage&) override {}
    int popupMenu(QWidget*, const QStringList&, const QPoint&, const QSet<int>&) override { return -1; }
    QPoint mousePosition() const override { return {}; }
    void beep() override {}
    // The callback is dropped uncalled, so nothing that a caller leaves to the end of a download
    // runs here.
    void download(const QUrl&, const QString&, std::function<void(bool)>) override {}
};

// The bars around each line make empty lines and spaces at the ends visible.
void printLines(const char* label, const QStringList& lines)
{
    std::fprintf(stderr, "%s (%lld lines):\n", label, static_cast<long long>(lines.size()));
    for (const QString& l : lines)
        std::fprintf(stderr, "  |%s|\n", l.toUtf8().constData());
}

// Before the first input.
void initialize()
{
    // Every run has its own scratch folder (several targets may run at
    // once); it is removed when the run ends normally.
    const QByteArray given = qgetenv("HOURVANE_FUZZ_SCRATCH");
    const QString parent = given.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(given);
    gScratch = parent + QStringLiteral("/run-%1").arg(::getpid());
    // A process number can come round again, and a run that aborted leaves its folder behind, so
    // an old one is cleared first.
    QDir(gScratch).removeRecursively();
    QDir().mkpath(gScratch);
    // Registered after gScratch was constructed, so it runs before that string is destroyed. An
    // abort skips it, and the folder of a failed run stays.
    std::atexit([] { QDir(gScratch).removeRecursively(); });

    const QString home = gScratch + QStringLiteral("/home");
    for (const char* sub : {"", "/.local/share", "/.cache", "/.config", "/runtime"})
        QDir().mkpath(home + QString::fromLatin1(sub));
    // The XDG runtime folder must be open to its owner only; Qt checks this and complains
    // otherwise.
    QFile::setPermissions(home + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", home.toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home + QStringLiteral("/.local/share")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (home + QStringLiteral("/.cache")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", (home + QStringLiteral("/runtime")).toLocal8Bit());
    // A fixed time zone makes a kept input give the same local times on any machine.
    qputenv("TZ", "UTC");

    platform::setServices(std::make_unique<QuietServices>());
}

} // namespace

QString freshFolder()
{
    // The path is the same for every input, so a path kept from an earlier call now points into
    // the emptied folder.
    gFolder = gScratch + QStringLiteral("/input");
    QDir(gFolder).removeRecursively();
    QDir().mkpath(gFolder);
    return gFolder;
}

void writeBytes(const QString& path, const uint8_t* data, size_t size)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort(); // the scratch folder itself is broken: nothing to test
    // Written by size, so NUL bytes in the input reach the file too.
    f.write(reinterpret_cast<const char*>(data), qint64(size));
}

Split writeSplit(const QString& path, const QStringList& lines)
{
    // The half is rounded down: five lines split into two and three, and a single line goes wholly
    // to the copy, leaving the record empty.
    Split split{lines.mid(0, lines.size() / 2), lines.mid(lines.size() / 2), path + QStringLiteral(" (1)")};
    if (!platform::writeLines(path, split.head) || !platform::writeLines(split.copy, split.tail))
        std::abort(); // the scratch folder itself is broken: nothing to test
    return split;
}

QStringList expectJoinedApart(const QString& name, const QStringList& lines,
                       const std::function<QStringList(const QStringList&, const QStringList&)>& join,
                       const std::function<QStringList(const QStringList& lines)>& asRead,
                       const std::function<QStringList(const QString& folder)>& read,
                       const std::function<QString(const QString& folder)>& write, const QStringList& added)
{
    const QString folder = freshFolder();
    const Split split = writeSplit(platform::child(folder, name), lines);
    // Worked out in memory from the two halves, as the yardstick for both reads below.
    const QStringList joined = asRead(join(split.head, split.tail));
    // Must come before the write, while both files still lie in the folder.
    expectSame("the record joined with its conflict copy", joined, read(folder));
    const QString why = write(folder);
    expectTrue("the record could not be written over its conflict copy", why.isEmpty(), why);
    expectTrue("the conflict copy stays", !QFile::exists(split.copy));
    // The copy is gone by now, so its lines can only come from the record itself.
    expectSame("the record after its conflict copy", joined + added, read(folder));
    return joined;
}

void expectSame(const char* what, const QStringList& first, const QStringList& second)
{
    if (first == second)
        return;
    std::fprintf(stderr, "fuzz: round trip changed %s\n", what);
    for (qsizetype i = 0; i < std::max(first.size(), second.size()); ++i) {
        if (first.value(i) != second.value(i) || i >= first.size() || i >= second.size()) {
            std::fprintf(stderr, "  first difference at line %lld\n", static_cast<long long>(i));
            break;
        }
    }
    printLines("first", first);
    printLines("second", second);
    std::abort();
}

void expectSame(const char* what, const QString& first, const QString& second)
{
    expectSame(what, QStringList{first}, QStringList{second});
}

void expectTrue(const char* what, bool condition, const QString& detail)
{
    if (condition)
        return;
    std::fprintf(stderr, "fuzz: %s\n  %s\n", what, detail.toUtf8().constData());
    std::abort();
}

// One line per row, so a difference points at the row. A row with id 0 that was not derived gets
// no identity text.
QStringList rowLines(const QList<sessionMath::ListRow>& rows, std::initializer_list<int> skipColumns)
{
    QStringList out;
    out.reserve(rows.size());
    for (const sessionMath::ListRow& r : rows) {
        QString l = r.checked ? QStringLiteral("[x]") : QStringLiteral("[ ]");
        // A row's own identity (one worked out from a line without it is
        // the line's, not the row's).
        if (r.id != 0 && !r.idDerived)
            l += QStringLiteral(" id %1 from %2").arg(r.id).arg(r.splitFrom);
        else if (r.idDerived)
            l += QStringLiteral(" id of its line");
        for (int c = 0; c < r.cells.size(); ++c) {
            bool skip = false;
            for (int s : skipColumns)
                skip = skip || s == c;
            // A skipped cell still leaves its place: a checked row without an id, with cells a, b,
            // c and column 1 skipped, gives "[x]|a|-|c".
            l += u'|';
            l += skip ? QStringLiteral("-") : r.cells.at(c);
        }
        out << l;
    }
    return out;
}

} // namespace fuzz

// libFuzzer finds this by its unmangled name, hence the C linkage.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initialize();
    return 0;
}
