/*
 * Finds the notes and flat-rate items kept in files beside a project, takes them into the caller's
 * data and removes the files on request. A title becomes a checked path, the path must be a
 * regular file, and only then is it read. Taking in and removing are separate steps: the first
 * reports which files it read and which it could not, and only those read are passed on for
 * removal here. The end of the code brings the rows' dates into the SQL form.
 */
#include "projectfile/SideFiles.h"

#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "projectfile/ExchangeFormat.h"

#include <QFile>

#include <algorithm>
#include <utility>

namespace projectfile {

namespace {

// The suffixes begin with a space that is part of the file name: the notes of "Studio" are in
// "Project Notes", in the file "Studio Notes".
const QString kNotesFolder = QStringLiteral("Project Notes");
const QString kNotesSuffix = QStringLiteral(" Notes");
const QString kFlatRateFolder = QStringLiteral("Project Flat-rate Files");
const QString kFlatRateSuffix = QStringLiteral(" FlatRateItems");

// Where the side file of that kind of the project titled title stands,
// whatever is there; "" when the title makes no plain file name.
QString sidePlace(const QString& dataFolder, const QString& folder, const QString& title,
                  const QString& suffix)
{
    const QString name = title + suffix;
    // The title is checked alone as well as with its suffix, because the suffix could hide what is
    // wrong with a title such as "..".
    if (dataFolder.isEmpty() || title.isEmpty() || !platform::isPlainFileName(title) ||
        !platform::isPlainFileName(name))
        return QString();
    return platform::child(platform::child(dataFolder, folder), name);
}

// The side file's path when a regular file of that name is there (looked
// at without following a link), else "".
QString sideFile(const QString& dataFolder, const QString& folder, const QString& title,
                 const QString& suffix)
{
    const QString path = sidePlace(dataFolder, folder, title, suffix);
    // A bad title, a missing file and a folder all give "", which callers take as nothing to read
    // and not as a failure.
    return !path.isEmpty() && platform::itemInfo(path).kind == platform::ItemKind::File ? path : QString();
}

// An empty file gives an empty text; nothing is given only when the reader could not open the
// file, so that the two can be told apart.
std::optional<QString> readSideFile(const QString& path)
{
    platform::TextReader reader(path);
    if (!reader.ok())
        return std::nullopt;
    return reader.readAll();
}

// The rows of the older flat-rate file: field n+1 of each non-empty line
// goes into columns[n].
QList<Row> flatRateRows(const QString& text, std::initializer_list<int> columns)
{
    // Fields are counted from 1 in the order the columns are listed: with {Date, Description}, the
    // text before the first tab goes to Date and the next to Description. Cells of columns not
    // listed stay as emptyRow made them.
    QList<Row> rows;
    const QString tab = QStringLiteral("\t");
    for (const QString& l : platform::splitLines(text)) {
        if (l.isEmpty())
            continue;
        Row r = emptyRow(kFlatRateColumns);
        int field = 1;
        for (int column : columns)
            r.cells[column] = platform::nthField(l, tab, field++);
        rows.append(r);
    }
    return rows;
}

} // namespace

QString olderNotesFile(const QString& dataFolder, const QString& title)
{
    return sideFile(dataFolder, kNotesFolder, title, kNotesSuffix);
}

QString olderFlatRateItemsFile(const QString& dataFolder, const QString& title)
{
    return sideFile(dataFolder, kFlatRateFolder, title, kFlatRateSuffix);
}

QStringList olderSideFilePlaces(const QString& dataFolder, const QString& title)
{
    const QString notes = sidePlace(dataFolder, kNotesFolder, title, kNotesSuffix);
    const QString flatRates = sidePlace(dataFolder, kFlatRateFolder, title, kFlatRateSuffix);
    // Gives both places or none, notes first, so a caller that gets a list can count on two
    // entries.
    if (notes.isEmpty() || flatRates.isEmpty())
        return {};
    return {notes, flatRates};
}

QStringList sideFilePaths(const QString& name)
{
    QStringList paths;
    // These paths are relative to the data folder. The link list bears the bare name, without a
    // suffix. One name that fails the check empties the whole result, even when earlier paths were
    // already made.
    for (const auto& [folder, file] : {std::pair{kNotesFolder, name + kNotesSuffix},
                                       std::pair{kFlatRateFolder, name + kFlatRateSuffix},
                                       std::pair{kLinkListsFolder, name}}) {
        if (name.isEmpty() || !platform::isPlainFileName(name) || !platform::isPlainFileName(file))
            return {};
        paths << folder + u'/' + file;
    }
    return paths;
}

// A null notes or flatRates leaves that kind alone: its file is neither read nor reported. Nothing
// is deleted here, and what is read is added to what the caller already holds, so a second call
// while the files still stand adds it again.
SideFileIntake takeInOlderSideFiles(const QString& dataFolder, const QString& title, QString* notes,
                                    QList<Row>* flatRates)
{
    SideFileIntake in;
    const auto take = [&in](const QString& path, const auto& apply) {
        if (path.isEmpty())
            return;
        if (const std::optional<QString> text = readSideFile(path)) {
            apply(*text);
            in.taken << path;
        } else {
            in.unreadable << path;
        }
    };
    if (notes)
        take(olderNotesFile(dataFolder, title), [notes](QString side) {
            // In the side file "###" stands for a line break: "Call###Ask" becomes two lines. This
            // is done before joining, so the project's own notes are not touched by it. An empty
            // side text leaves existing notes as they are, yet its file still counts as taken.
            side.replace(QStringLiteral("###"), QStringLiteral("\n"));
            if (notes->isEmpty())
                *notes = side;
            else if (!side.isEmpty())
                *notes = appendImportedNotes(*notes, side);
        });
    if (flatRates)
        take(olderFlatRateItemsFile(dataFolder, title), [flatRates](const QString& text) {
            *flatRates += flatRateRows(text, {itemCol::Date, itemCol::Description, itemCol::Amount,
                                              itemCol::TaxPercent});
        });
    return in;
}

QStringList removeSideFiles(const QStringList& paths)
{
    QStringList left;
    for (const QString& path : paths)
        if (!QFile::remove(path) && platform::itemInfo(path).kind != platform::ItemKind::Missing)
            left << path;
    return left;
}

std::optional<QString> takeOlderNotes(const QString& dataFolder, const QString& title, bool consume)
{
    QString notes;
    // Passing no list for the flat rates keeps their file out of in.taken, so consume can remove
    // the notes file alone.
    const SideFileIntake in = takeInOlderSideFiles(dataFolder, title, &notes, nullptr);
    if (!in.tookIn())
        return std::nullopt;
    if (consume)
        removeSideFiles(in.taken);
    return notes;
}

QList<Row> takeOlderFlatRateItems(const QString& dataFolder, const QString& title, bool consume)
{
    QList<Row> rows;
    const SideFileIntake in = takeInOlderSideFiles(dataFolder, title, nullptr, &rows);
    // A file that could not be read is not in taken and so stays on disk, though the caller gets
    // an empty list just as when there is no file.
    if (consume)
        removeSideFiles(in.taken);
    return rows;
}

// Only reads: the file stays where it is, and the billed word is read along with the other cells.
QList<Row> readFlatRateItemsFile(const QString& dataFolder, const QString& title)
{
    const QString path = olderFlatRateItemsFile(dataFolder, title);
    const std::optional<QString> text = path.isEmpty() ? std::nullopt : readSideFile(path);
    if (!text)
        return {};
    return flatRateRows(*text, {itemCol::Date, itemCol::Description, itemCol::Amount,
                                itemCol::Billed, itemCol::TaxPercent});
}

QString convToSQLDate(const QString& dateText)
{
    // A date already in the form is kept as it is, without a new text (the
    // lists are converted row by row when a project opens).
    const auto digitsAt = [&dateText](std::initializer_list<int> at) {
        return std::all_of(at.begin(), at.end(), [&dateText](int i) {
            return dateText.at(i) >= u'0' && dateText.at(i) <= u'9';
        });
    };
    // The length is tested first, which keeps every at() below within the text. The digits alone
    // are not enough: "2026-02-30" has the right shape but is no day, and goes on to the general
    // parser.
    if (dateText.size() == 10 && dateText.at(4) == u'-' && dateText.at(7) == u'-'
        && digitsAt({0, 1, 2, 3, 5, 6, 8, 9}) && platform::parseSqlDate(dateText).isValid())
        return dateText;
    const QDate d = platform::parseDate(dateText);
    // A text that reads as no date is given back unchanged, so nothing the user typed is lost.
    return d.isValid() ? platform::sqlDate(d) : dateText;
}

void convToSQLDate(QList<Row>& rows)
{
    for (Row& r : rows) {
        // The date is taken to be the first cell, so a row without cells must be passed over
        // before it is indexed.
        if (r.cells.isEmpty())
            continue;
        r.cells[0] = convToSQLDate(r.cells[0]);
    }
}

} // namespace projectfile
