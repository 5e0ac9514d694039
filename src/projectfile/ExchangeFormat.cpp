/*
 * Turns a project's rows, notes and invoice number into lines of text and back, and keeps numbered
 * files of such lines in a temporary folder for merging. The lines have a fixed order: sessions,
 * expenses, flat rates and payments, each closed by the marker that opens the next part, then one
 * line of notes and one with the invoice number. Writer and reader share the markers and break
 * strings below and count fields in the same order, so a change to one side needs the same change
 * in the other.
 */
#include "projectfile/ExchangeFormat.h"

#include "projectfile/FileValues.h"

#include "platform/Amount.h"
#include "platform/Files.h"
#include "platform/Text.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace projectfile {

namespace {

const QString kExpenseMarker = QStringLiteral("expenseData");
const QString kFlatRateMarker = QStringLiteral("flatrateData");
const QString kPaymentMarker = QStringLiteral("paymentsData");
const QString kNotesMarker = QStringLiteral("projectNotes");
// Each break string goes with one line end, session notes with kCR and project notes with kLF.
// Encoding and decoding must be given the same pair, or notes of several lines do not come back as
// they were.
const QString kSessionBreak = QStringLiteral("@#@");
const QString kNotesBreak = QStringLiteral("###");
const QString kCR = QStringLiteral("\r");
const QString kLF = QStringLiteral("\n");
const QString kMergePrefix = QStringLiteral("HVExport");

QString field(const Row& row, int column)
{
    return encodeValue(sessionMath::cell(row, column), Place::Field);
}

// A flat-rate item's tax percent that the exchange line carries.
bool isItemTax(const QString& percent) { return platform::amountValue(percent) != 0; }

// Fields count from 1 and cells from 0, so field 3 lands in cells[2]. The caller keeps fields
// within columns; cells beyond the fields read stay as emptyRow made them.
Row rowFromFields(const QString& line, int columns, int fields)
{
    Row r = emptyRow(columns);
    for (int f = 1; f <= fields; ++f)
        r.cells[f - 1] = fieldOf(line, f);
    return r;
}

} // namespace

// A rate of blanks only counts as none and gives "0.00"; any other text is returned untrimmed.
QString rateOfProject(const QString& projectRate)
{
    return projectRate.trimmed().isEmpty() ? QStringLiteral("0.00") : projectRate;
}

// Works on a copy, so the project keeps its blank rates. With a project rate of 80, sessions rated
// "" and "95" come out as 80 and 95.
QList<Row> sessionsWithRates(const ProjectData& data)
{
    const QString rate = rateOfProject(data.rate);
    QList<Row> sessions = data.sessions;
    for (Row& r : sessions)
        if (sessionMath::cell(r, sessionCol::Rate).trimmed().isEmpty())
            sessionMath::setCell(r, sessionCol::Rate, rate);
    return sessions;
}

// The project's own rate is not among the parts copied, so each session without a rate must get it
// here or it would be lost.
ExchangeData exchangeFromProject(const ProjectData& data)
{
    ExchangeData x;
    x.sessions = sessionsWithRates(data);
    x.expenses = data.expenses;
    x.flatRates = data.flatRates;
    x.payments = data.payments;
    x.notes = data.notes;
    x.invoiceNumber = data.invoiceNumber;
    return x;
}

QStringList writeExchangeLines(const ExchangeData& data)
{
    QStringList out;
    // The 6 are the four markers, the notes line and the invoice number line.
    out.reserve(data.sessions.size() + data.expenses.size() + data.flatRates.size() +
                data.payments.size() + 6);
    for (const Row& r : data.sessions) {
        QString l;
        // Each of these fields is followed by a separator, which puts the notes in the ninth
        // field, where the reader looks for them.
        for (int c = 0; c <= sessionCol::Description; ++c)
            l += field(r, c) + kFieldSeparator;
        l += encodeValue(sessionMath::cell(r, sessionCol::Notes), Place::Field, kSessionBreak, kCR);
        out << l;
    }
    out << kExpenseMarker;
    for (const Row& r : data.expenses) {
        QString l;
        // An expense line ends with a separator, unlike flat rates and payments. The reader takes
        // its seven fields by number, so the trailing one does no harm.
        for (int c = itemCol::Date; c <= itemCol::Total; ++c)
            l += field(r, c) + kFieldSeparator;
        out << l;
    }
    out << kFlatRateMarker;
    for (const Row& r : data.flatRates) {
        QString l = field(r, 0) + kFieldSeparator + field(r, 1) + kFieldSeparator + field(r, 2);
        // An item's tax follows as a fourth field, only when it has one:
        // untaxed items are written as always, and a reader that takes
        // three fields still reads every line.
        if (isItemTax(sessionMath::cell(r, itemCol::TaxPercent)))
            l += kFieldSeparator + field(r, itemCol::TaxPercent);
        out << l;
    }
    out << kPaymentMarker;
    for (const Row& r : data.payments)
        out << field(r, 0) + kFieldSeparator + field(r, 1) + kFieldSeparator + field(r, 2);
    // The marker and the two lines after it are written even when notes and invoice number are
    // empty, because the reader takes those lines by position.
    out << kNotesMarker;
    out << encodeValue(data.notes, Place::Line, kNotesBreak, kLF);
    out << encodeValue(data.invoiceNumber, Place::Line);
    return out;
}

// info may be null. Its complete turns true only once all four markers were met; until then the
// result may hold just the first rows of a file that was cut short.
ExchangeData readExchangeLines(platform::TextReader& reader, ExchangeReadInfo* info)
{
    ExchangeData x;
    if (info) {
        info->opened = reader.ok();
        info->complete = false;
    }
    const QString markers[] = {kExpenseMarker, kFlatRateMarker, kPaymentMarker, kNotesMarker};
    int section = 0; // 0 sessions, 1 expenses, 2 flat rates, 3 payments
    while (section < 4) {
        if (reader.atEnd())
            return x; // the file ended before its section lines: no more rows
        const QString line = reader.readLine();
        // Only the marker that closes the current section is looked for, so the markers must come
        // in order: a payments marker among the sessions would be read as a session row.
        if (platform::sameText(line, markers[section])) {
            ++section;
            continue;
        }
        switch (section) {
        case 0: {
            // The Pause stays as the file has it: the import refuses a row
            // whose pause is no number of minutes, naming its line.
            Row r = rowFromFields(line, kSessionColumns, 8);
            r.cells[sessionCol::Notes] = fieldOf(line, 9, kSessionBreak, kCR);
            x.sessions.append(r);
            break;
        }
        case 1:
            x.expenses.append(rowFromFields(line, kExpenseColumns, 7));
            break;
        case 2: {
            // The fourth field is read by the rule it is written by, so a
            // line reads back as it was written.
            Row r = rowFromFields(line, kFlatRateColumns, 3);
            // A missing or zero tax leaves the cell as emptyRow made it, so lines of three fields
            // are read too.
            if (const QString tax = fieldOf(line, 4); isItemTax(tax))
                r.cells[itemCol::TaxPercent] = tax;
            x.flatRates.append(r);
            break;
        }
        case 3:
            x.payments.append(rowFromFields(line, kPaymentColumns, 3));
            break;
        }
    }
    x.notes = decodeValue(reader.readLine(), kNotesBreak, kLF);
    x.invoiceNumber = decodeValue(reader.readLine());
    if (info)
        info->complete = true;
    return x;
}

// A file that cannot be opened and an empty project both give empty data; only info->opened tells
// them apart.
ExchangeData readExchangeFile(const QString& path, ExchangeReadInfo* info)
{
    platform::TextReader reader(path);
    if (!reader.ok()) {
        if (info)
            *info = ExchangeReadInfo{false, false};
        return ExchangeData();
    }
    return readExchangeLines(reader, info);
}

bool writeExchangeFile(const QString& path, const ExchangeData& data, QString* error)
{
    return platform::writeLines(path, writeExchangeLines(data), error);
}

// The blank line is put in even when one side is empty: "" and "B" give "\n\nB".
QString appendImportedNotes(const QString& current, const QString& imported)
{
    return current + QStringLiteral("\n\n") + imported;
}

// Makes the folder on each call, so the callers can write or list at once, even after
// removeMergeFiles took it away.
QString mergeFilesFolder()
{
    const QString folder = platform::child(platform::temporaryFolder(), QStringLiteral("Merge Files"));
    QDir().mkpath(folder);
    return folder;
}

QString mergeFilePath(qint64 k)
{
    return platform::child(mergeFilesFolder(), kMergePrefix + QString::number(k));
}

bool writeMergeFile(qint64 k, const ExchangeData& data)
{
    return writeExchangeFile(mergeFilePath(k), data);
}

// Sorted by the number after the prefix, as the order by name would put HVExport10 before
// HVExport2. The prefix may stand anywhere in the name; files without it are left out. The stable
// sort keeps files with equal numbers in their order by name.
QStringList mergeFiles()
{
    QFileInfoList items = QDir(mergeFilesFolder()).entryInfoList(QDir::Files, QDir::Name);
    QList<std::pair<qint64, QString>> found;
    for (const QFileInfo& fi : items) {
        const QString name = fi.fileName();
        const qsizetype at = name.indexOf(kMergePrefix);
        if (at < 0)
            continue;
        found.append({platform::intVal(name.mid(at + kMergePrefix.size())), fi.filePath()});
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList paths;
    for (const auto& f : found)
        paths << f.second;
    return paths;
}

// Takes the folder itself along with everything in it, including files that mergeFiles would not
// list.
void removeMergeFiles()
{
    QDir(mergeFilesFolder()).removeRecursively();
}

} // namespace projectfile
