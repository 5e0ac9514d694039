#pragma once
// The exchange format: the rows of a project's four lists, its notes and
// its invoice number, as one project hands them to another. One writer and
// one reader serve the user's export ("Hourvane Data Export"), the merge
// files ("HVExport<k>" in the temporary "Merge Files" folder) and the
// project-data import.
//
//   session lines    columns 0-7 and 10 (notes), "#@#"-joined
//   "expenseData"    then expense lines: columns 0-5, each followed by "#@#"
//   "flatrateData"   then flat-rate lines: columns 0-2, and column 3 (the
//                    tax percent) when the item is taxed
//   "paymentsData"   then payment lines: columns 0-2
//   "projectNotes"   then the notes line and the invoice-number line
//
// A carriage return in the session notes is stored as "@#@" (the list's
// own "*#^" passes through unchanged), a line break in the project notes as
// "###"; values are otherwise stored as FileValues.h describes. Billed
// marks, minutes, categories and date keys are not carried.
//
// "Import Project Data..." (src/exchange/ProjectImport.h) reads it into a
// project window, and takes only a complete file.

#include "projectfile/ProjectData.h"

#include <QStringList>

namespace platform {
class TextReader;
}

namespace projectfile {

struct ExchangeData {
    QList<Row> sessions;  // 13 cells: 0-7 and 10 filled
    QList<Row> expenses;  // 7 cells: 0-6 filled (6 empty in files we write)
    QList<Row> flatRates; // 8 cells: 0-3 filled
    QList<Row> payments;  // 8 cells: 0-2 filled
    QString notes;        // line breaks as LF
    QString invoiceNumber;
};

struct ExchangeReadInfo {
    bool opened = true;
    bool complete = false; // all four section lines were found
};

// The rows, notes and invoice number of a project (what doHVExport and
// doMergeExport take from the window). A session without a rate of its own
// is given its project's rate (sessionsWithRates): the file carries no
// project rate, and the project reading it would price it at its own.
ExchangeData exchangeFromProject(const ProjectData& data);

// The sessions of a project, each one without a rate of its own given the
// project's rate ("0.00" when the project has none), so that they keep
// their amounts in a project of another rate.
QList<Row> sessionsWithRates(const ProjectData& data);
// The rate a session without one of its own is charged at, as the exports
// state it: the project's rate, "0.00" when it has none.
QString rateOfProject(const QString& projectRate);

QStringList writeExchangeLines(const ExchangeData& data);
// Reads to the end of the file at most: a file that lacks a section line
// gives the rows read so far and complete == false.
ExchangeData readExchangeLines(platform::TextReader& reader, ExchangeReadInfo* info = nullptr);
ExchangeData readExchangeFile(const QString& path, ExchangeReadInfo* info = nullptr);
bool writeExchangeFile(const QString& path, const ExchangeData& data, QString* error = nullptr);

// The notes after an import: the current notes, two line breaks and the
// imported notes (also when the current notes are empty).
QString appendImportedNotes(const QString& current, const QString& imported);

// ---- Merge files ----------------------------------------------------------

// "Merge Files" in the application's private temporary folder, created
// when missing.
QString mergeFilesFolder();
// "HVExport" and the decimal digits of k in that folder.
QString mergeFilePath(qint64 k);
bool writeMergeFile(qint64 k, const ExchangeData& data);
// Every file of the folder whose name holds "HVExport", by its number
// (HVExport2 before HVExport10), so the last project merged is read last.
QStringList mergeFiles();
// Removes every item of the folder.
void removeMergeFiles();

} // namespace projectfile
