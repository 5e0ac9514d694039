#include "app/KeptNotices.h"

#include "platform/Files.h"
#include "platform/Services.h"
#include "projectfile/FileValues.h"

#include <QFile>

#include <cstdio>
#include <optional>

namespace keptNotices {

namespace {

const QString kTitle = QStringLiteral("Hourvane Notices");

// The lines of the file: its title, then one notice a line (text and
// detail, each escaped so that neither holds a separator or a line break).
// Nothing when the file is there but is not this file (or cannot be read):
// it is then never written over.
std::optional<QStringList> readLines()
{
    const QString path = file();
    if (platform::itemInfo(path).kind == platform::ItemKind::Missing)
        return QStringList{kTitle};
    platform::TextReader in(path);
    if (!in.ok() || in.readLine() != kTitle)
        return std::nullopt;
    QStringList lines{kTitle};
    while (!in.atEnd())
        if (const QString line = in.readLine(); !line.isEmpty())
            lines << line;
    return lines;
}

bool write(const QStringList& lines, QString* why)
{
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
    *lines << projectfile::escapeValue(text) + projectfile::kFieldSeparator + projectfile::escapeValue(detail);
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

void tellKept()
{
    std::optional<QStringList> lines = readLines();
    while (lines && lines->size() > 1 && !platform::endingUnasked()) {
        const QString line = lines->at(1);
        platform::services().message(nullptr, projectfile::fieldOf(line, 1), projectfile::fieldOf(line, 2));
        // A box that could not show (the ending began while it waited) is
        // no notice told.
        if (platform::endingUnasked())
            break;
        lines->removeAt(1);
        write(*lines, nullptr);
    }
}

} // namespace keptNotices
