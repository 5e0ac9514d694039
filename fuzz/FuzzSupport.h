#pragma once
// What the fuzz targets share: a private home folder, desktop services that
// show nothing, the input as a file, and the checks that stop the run.
//
// A target reads the input with the application's own reader, runs what
// the application computes from what was read, writes it with the
// application's writer and reads that again: the second read must give
// the same values (a round trip never changes data). A difference, like a
// crash or a sanitizer report, stops the run, and libFuzzer keeps the input.

#include "projectwindow/SessionMath.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>

namespace fuzz {

// Before the first input (this library's LLVMFuzzerInitialize): HOME and
// the XDG folders in a scratch folder of this run (below
// HOURVANE_FUZZ_SCRATCH, else the temporary folder), and desktop services
// that show nothing and open nothing.

// An empty folder for this input (emptied on every call).
QString freshFolder();

// The input bytes as a file (its folder is created).
void writeBytes(const QString& path, const uint8_t* data, size_t size);

// A record of the data folder as a file service leaves it where two
// computers wrote it while apart: the first half of the lines written as
// the record at path, the rest as the conflict copy beside it (copy), as
// the writer writes lines.
struct Split {
    QStringList head;
    QStringList tail;
    QString copy;
};
Split writeSplit(const QString& path, const QStringList& lines);
// The lines so split in a fresh folder, the record's file named so: its
// reader (read) gives what the two halves joined (join) read as (asRead);
// a write of the record (write: "" or why not) leaves the record alone,
// the copy gone, its reader giving that and added after it. Gives what the
// halves joined read as.
QStringList expectJoinedApart(const QString& name, const QStringList& lines,
                       const std::function<QStringList(const QStringList&, const QStringList&)>& join,
                       const std::function<QStringList(const QStringList& lines)>& asRead,
                       const std::function<QStringList(const QString& folder)>& read,
                       const std::function<QString(const QString& folder)>& write, const QStringList& added);

// Stop the run, with both sides printed, when they differ.
void expectSame(const char* what, const QStringList& first, const QStringList& second);
void expectSame(const char* what, const QString& first, const QString& second);
// Stop the run when a condition that must hold does not.
void expectTrue(const char* what, bool condition, const QString& detail = QString());

// Rows as text for comparisons: the check box, the row's own identity (or
// that it holds one worked out from its line), then every cell except the
// skipped columns.
QStringList rowLines(const QList<sessionMath::ListRow>& rows,
                     std::initializer_list<int> skipColumns = {});

} // namespace fuzz
