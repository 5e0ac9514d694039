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

} // namespace testsupport
