#pragma once
// A whole project file as the writer writes it (the present layout), for
// tests whose data folders need projects that every reader takes whole.

#include "projectfile/ProjectFileFormat.h"

#include <QByteArray>
#include <QString>

namespace testsupport {

// Told apart by its notes, holding as many payments as asked.
inline QByteArray wholeProjectFile(const QString& notes, int payments = 0)
{
    projectfile::ProjectData d;
    d.notes = notes;
    for (int i = 1; i <= payments; ++i)
        d.payments << projectfile::Row{{"2026-03-1" + QString::number(i), "Part", "40.00", "", "", "", "notbilled"},
                                       false};
    return (projectfile::writeProjectLines(d).join('\n') + '\n').toUtf8();
}

// A project file cut right after footer line n, its line end kept, as a
// crash or a copy stopped there leaves it: where n is 12, 21 or 31 these
// are, byte for byte, a whole file of an older layout.
inline QByteArray endingAtFooterLine(const QByteArray& file, int n)
{
    const QStringList lines = QString::fromUtf8(file).split('\n');
    return (lines.mid(0, int(projectfile::endOfRowsIndex(lines)) + 1 + n).join('\n') + '\n').toUtf8();
}

} // namespace testsupport
