// The project's side files, each given the same bytes: the older notes and
// flat-rate files, the stored regular items, the resource links, the
// status names and the stored window positions. Where the application
// writes the file too, the round trip read -> write -> read must keep
// every value.

#include "FuzzSupport.h"

#include "app/WindowPositions.h"
#include "manager/ProjectCreation.h"
#include "platform/Files.h"
#include "projectfile/SideFiles.h"
#include "projectwindow/Totals.h"
#include "sidewindows/SideFiles.h"

namespace {

// The files below are named from this title and the same title is passed to the readers, so both
// must use this one constant: the older notes, for example, are written as "Acme - Site Notes".
const QString kTitle = QStringLiteral("Acme - Site");

// Flattens each row to one string, as the comparison takes string lists: the cells "a" and "b"
// become "a | b".
QStringList joined(const QList<QStringList>& rows)
{
    QStringList out;
    for (const QStringList& r : rows)
        out << r.join(QStringLiteral(" | "));
    return out;
}

QStringList linkLines(const QList<sideFiles::Link>& links)
{
    QStringList out;
    for (const sideFiles::Link& l : links)
        out << l.name + QStringLiteral(" -> ") + l.value;
    return out;
}

// Puts all six values of a window into its line, so a change in the name, the place, the size or
// the screen shows up as a difference.
QStringList specLines(const QList<windowSpecsClass>& specs)
{
    QStringList out;
    for (const windowSpecsClass& s : specs)
        out << QStringList{s.theName, QString::number(s.theLeft), QString::number(s.theTop),
                           QString::number(s.theWidth), QString::number(s.theHeight),
                           QString::number(s.myScreen)}
                   .join(QStringLiteral(" | "));
    return out;
}

// Nothing is compared here. The older files are read and their items taken through the date
// conversion and the totals, which must get through whatever rows the input produces.
void olderProjectFiles(const QString& folder, const uint8_t* data, size_t size)
{
    fuzz::writeBytes(platform::child(platform::child(folder, QStringLiteral("Project Notes")),
                                     kTitle + QStringLiteral(" Notes")),
                     data, size);
    fuzz::writeBytes(platform::child(platform::child(folder, QStringLiteral("Project Flat-rate Files")),
                                     kTitle + QStringLiteral(" FlatRateItems")),
                     data, size);
    projectfile::takeOlderNotes(folder, kTitle, false);
    // The window appends the older items to its flat-rate list, which
    // totals them.
    QList<projectfile::Row> items = projectfile::takeOlderFlatRateItems(folder, kTitle, false);
    // The rows of the project's flat-rate file join the older ones in one list, so the steps below
    // meet rows from both readers together.
    items << projectfile::readFlatRateItemsFile(folder, kTitle);
    projectfile::convToSQLDate(items);
    totals::totalFlatRates(items, QStringLiteral("$"));
    // The list was totalled as a whole above; here each row is also recalculated on its own, in
    // place.
    for (projectfile::Row& r : items)
        totals::recalcFlatRateRow(r, QStringLiteral("$"));
}

// Each file goes through read, write and read with its own field count. Both reads must be given
// the same count, or the rows compared would be cut differently.
void regularItems(const QString& folder, const uint8_t* data, size_t size)
{
    const struct {
        QString file;
        int fields;
    } files[] = {{sideFiles::kRegularExpensesFile, 5},
                 {sideFiles::kRegularFlatRateFile, 2},
                 {sideFiles::kRegularDescriptionsFile, 2}};
    for (const auto& f : files) {
        fuzz::writeBytes(platform::child(folder, f.file), data, size);
        const QList<QStringList> first = sideFiles::readRegularItems(folder, f.file, f.fields);
        // The row is taken by value: the totals work on a copy, and the list that is written and
        // compared below stays as it was read.
        for (QStringList cells : first) {
            // Five fields mark the expenses, which get totals; the two-field files have the amount
            // text made from their second cell. value(1) gives an empty string for a row with
            // fewer than two cells.
            if (f.fields == 5)
                sideFiles::applyExpenseTotals(cells, QStringLiteral("Fr."));
            else
                sideFiles::itemAmountText(cells.value(1), QStringLiteral("Fr."));
        }
        // The rows overwrite the raw input under the same name. The comparison therefore starts
        // from what the first read made of the bytes, not from the bytes themselves.
        fuzz::expectTrue("stored items could not be written",
                         sideFiles::writeRegularItems(folder, f.file, first));
        fuzz::expectSame("stored items", joined(first),
                         joined(sideFiles::readRegularItems(folder, f.file, f.fields)));
    }
    // By now the folder holds the three files as rewritten, no longer the raw input.
    sideFiles::regularDescriptions(folder);
}

void resourceLinks(const QString& folder, const uint8_t* data, size_t size)
{
    const QString path = sideFiles::linkListFile(folder, platform::child(folder, kTitle));
    fuzz::writeBytes(path, data, size);
    const QList<sideFiles::Link> first = sideFiles::parseLinkList(platform::TextReader(path).readAll());
    // The results are dropped; the calls are here to run over whatever values the input yields.
    for (const sideFiles::Link& l : first) {
        sideFiles::linkKind(l.value);
        sideFiles::linkPictureName(l.value);
        sideFiles::linkUrl(l.value);
    }
    fuzz::expectTrue("the links could not be written",
                     platform::writeText(path, sideFiles::linkListText(first)));
    const QList<sideFiles::Link> second =
        sideFiles::parseLinkList(platform::TextReader(path).readAll());
    fuzz::expectSame("the resource links", linkLines(first), linkLines(second));
}

void statusNames(const QString& folder, const uint8_t* data, size_t size)
{
    fuzz::writeBytes(platform::child(folder, QStringLiteral("StatusList")), data, size);
    const auto first = projectCreation::readStatusList(folder);
    // Input that does not read as a status list ends here, as there is nothing to write back.
    if (!first)
        return;
    // Called before the write below, while the file still holds the raw input.
    projectCreation::offeredStatusNames(folder);
    projectCreation::statusNamesProblem(*first);
    fuzz::expectTrue("the status names could not be written", projectCreation::writeStatusList(folder, *first));
    const auto second = projectCreation::readStatusList(folder);
    fuzz::expectTrue("written status names cannot be read", second.has_value());
    // The whole list is written back, but the names are what is compared, copied into string lists
    // in their order.
    fuzz::expectSame("the status names", QStringList(first->names.begin(), first->names.end()),
                     QStringList(second->names.begin(), second->names.end()));
}

void windowPositions(const QString& folder, const uint8_t* data, size_t size)
{
    const QString path = platform::child(folder, QStringLiteral("Hourvane_WindowData"));
    fuzz::writeBytes(path, data, size);
    // Parsing and formatting work on lines, so reading and writing the file stay separate steps
    // around them.
    const QList<windowSpecsClass> first = smartWindowsGlobals::parseWindowSpecLines(platform::readLines(path));
    fuzz::expectTrue("the window positions could not be written",
                     platform::writeLines(path, smartWindowsGlobals::windowSpecLines(first)));
    fuzz::expectSame("the window positions", specLines(first),
                     specLines(smartWindowsGlobals::parseWindowSpecLines(platform::readLines(path))));
}

} // namespace

// Runs once for each input, with one folder shared by the five steps. The input may be empty, and
// then the readers are given empty files. The fuzzing library expects 0 for an input that ran
// normally.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString folder = fuzz::freshFolder();
    olderProjectFiles(folder, data, size);
    regularItems(folder, data, size);
    resourceLinks(folder, data, size);
    statusNames(folder, data, size);
    windowPositions(folder, data, size);
    return 0;
}
