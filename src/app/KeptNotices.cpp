#include "app/KeptNotices.h"

#include "platform/Files.h"
#include "platform/Services.h"
#include "projectfile/FileValues.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <optional>

namespace keptNotices {

namespace {

const QString kTitle = QStringLiteral("Hourvane Notices");

QStringList& toldMemoryFolders()
{
    static QStringList folders;
    return folders;
}

QString& unwritableForTests()
{
    static QString why;
    return why;
}

// The files that remember the one file of notices told although it could
// not be rewritten (the SHA-256 of its bytes, in hex): one in each folder
// given, of which the first that can be written is written.
QStringList toldMemories()
{
    QStringList out;
    for (const QString& folder : toldMemoryFolders())
        out << platform::child(folder, QStringLiteral("Hourvane Notices Told"));
    return out;
}

bool toldBefore(const QByteArray& sum)
{
    if (sum.isEmpty())
        return false;
    for (const QString& memory : toldMemories()) {
        platform::TextReader in(memory);
        if (in.ok() && in.readLine() == QString::fromLatin1(sum.toHex()))
            return true;
    }
    return false;
}

bool rememberTold(const QByteArray& sum)
{
    if (sum.isEmpty())
        return false;
    for (const QString& memory : toldMemories())
        if (platform::writeLines(memory, QStringList{QString::fromLatin1(sum.toHex())}, nullptr,
                                 platform::WriteMode::Own))
            return true;
    return false;
}

void forgetTold()
{
    for (const QString& memory : toldMemories())
        QFile::remove(memory);
}

QString keptLine(const QString& text, const QString& detail, const QString& path = QString())
{
    QString line = projectfile::escapeValue(text) + projectfile::kFieldSeparator + projectfile::escapeValue(detail);
    if (!path.isEmpty())
        line += projectfile::kFieldSeparator + projectfile::escapeValue(path);
    return line;
}

// Moves a file of that name that is not a file of notices aside, beside
// it under a name of its own; the name it took ("" where it could not).
QString setAside()
{
    const QString path = file();
    const QString folder = platform::applicationSupportFolder();
    for (int n = 1; n <= 100; ++n) {
        const QString aside = platform::child(
            folder, n == 1 ? kTitle + QStringLiteral(" (unreadable)")
                           : kTitle + QStringLiteral(" (unreadable %1)").arg(n));
        if (platform::itemInfo(aside).kind != platform::ItemKind::Missing)
            continue;
        if (platform::renameItem(path, aside))
            return aside;
        if (platform::itemInfo(aside).kind == platform::ItemKind::Missing)
            return {};
    }
    return {};
}

// The lines of the file: its title, then one notice a line (text, detail
// and, for a project to open, its path, each escaped so that none holds a
// separator or a line break). A file there that is not this file is set
// aside, and a notice saying so heads the lines; nothing when it cannot
// be: it is then never written over.
std::optional<QStringList> readLines()
{
    const QString path = file();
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
        // Read, and not this file: what it held is kept beside, for the
        // user to look at, and the notices start again.
        if (in.ok()) {
            const QString aside = setAside();
            if (!aside.isEmpty())
                return QStringList{kTitle, keptLine(QStringLiteral("Notices kept from an earlier run could not be read."),
                                                    QStringLiteral("Their file was set aside as \"%1\".")
                                                        .arg(QDir::toNativeSeparators(aside)))};
        }
    }
    return std::nullopt;
}

bool write(const QStringList& lines, QString* why)
{
    if (!unwritableForTests().isEmpty()) {
        if (why)
            *why = unwritableForTests();
        return false;
    }
    if (lines.size() <= 1) {
        if (QFile::remove(file()) || platform::itemInfo(file()).kind == platform::ItemKind::Missing)
            return true;
    }
    return platform::writeLines(file(), lines, why, platform::WriteMode::Own);
}

} // namespace

QString file() { return platform::child(platform::applicationSupportFolder(), kTitle); }

bool keepForNextStart(const QString& text, const QString& detail, QString* why)
{
    std::optional<QStringList> lines = readLines();
    if (!lines) {
        if (why)
            *why = QStringLiteral("\"%1\" is not a file of notices").arg(file());
        return false;
    }
    *lines << keptLine(text, detail);
    return write(*lines, why);
}

bool keepToOpen(const QString& path, QString* why)
{
    std::optional<QStringList> lines = readLines();
    if (!lines) {
        if (why)
            *why = QStringLiteral("\"%1\" is not a file of notices").arg(file());
        return false;
    }
    *lines << keptLine(QStringLiteral("Hourvane ended before it could open a project it was given."),
                       QStringLiteral("\"%1\" opens now.").arg(QDir::toNativeSeparators(path)), path);
    return write(*lines, why);
}

QList<std::pair<QString, QString>> kept()
{
    QList<std::pair<QString, QString>> out;
    const std::optional<QStringList> lines = readLines();
    if (!lines)
        return out;
    for (qsizetype i = 1; i < lines->size(); ++i)
        out.append({projectfile::fieldOf(lines->at(i), 1), projectfile::fieldOf(lines->at(i), 2)});
    return out;
}

void tell(QWidget* parent, const QString& text, const QString& detail)
{
    if (platform::endingUnasked()) {
        QString why;
        if (!keepForNextStart(text, detail, &why))
            std::fprintf(stderr, "Hourvane: the next start cannot tell this (%s).\n", qUtf8Printable(why));
    }
    platform::services().message(parent, text, detail);
}

void tellKept(const std::function<void(const QString& path)>& open)
{
    std::optional<QStringList> lines = readLines();
    if (!lines || lines->size() <= 1)
        return;
    // A file of notices told at an earlier start that could not be rewritten
    // then (a read-only disk) is not told again at every start: only emptied
    // once it can be.
    const QByteArray seen = platform::fileSum(file());
    if (toldBefore(seen)) {
        if (write({kTitle}, nullptr))
            forgetTold();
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
        if (QString why; !write(*lines, &why) && unwritten.isEmpty())
            unwritten = why.isEmpty() ? QStringLiteral("it could not be written") : why;
        if (const QString path = projectfile::fieldOf(line, 3); !path.isEmpty() && open)
            open(path);
    }
    if (unwritten.isEmpty() || platform::endingUnasked())
        return;
    // Told once with the reason; remembered elsewhere where that can be,
    // so the same notices do not come back at the next start.
    const bool remembered = lines->size() <= 1 && rememberTold(seen);
    platform::services().message(
        nullptr, QStringLiteral("The notices just shown could not be removed from \"%1\".").arg(kTitle),
        QStringLiteral("%1.\n%2 Remove \"%3\" once its disk can be written.")
            .arg(unwritten,
                 remembered ? QStringLiteral("They are not shown again while the file stays as it is.")
                            : QStringLiteral("They may show once more at the next start."),
                 QDir::toNativeSeparators(file())));
}

void setToldMemoryFolders(const QStringList& folders) { toldMemoryFolders() = folders; }

void setUnwritableForTests(const QString& why) { unwritableForTests() = why; }

} // namespace keptNotices
