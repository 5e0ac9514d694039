/*
 * Checks the names and values of a new project, hands out and compares invoice numbers, keeps the
 * status names in a list file and renames project files. Problems come back as text, an empty one
 * meaning that there is none. Numbers are gathered from the project files and weighed against the
 * record of numbers, which outlasts a file's name. The status names in use live in global strings;
 * refreshStatusNames fills them from the list file, and writeStatusList merges changes into that
 * file without touching the strings. renameProject checks everything first and updates the global
 * paths only after the file has moved.
 */
#include "manager/ProjectCreation.h"

#include "manager/ClientRules.h"
#include "manager/ProjectStore.h"
#include "platform/Amount.h"
#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/SharedList.h"
#include "platform/Text.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectfile/ProjectValues.h"
#include "projectwindow/Totals.h"
#include "settings/ClientStore.h"
#include "settings/Globals.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <limits>

namespace projectCreation {

namespace {

// Stands between client and project in a file name; joining and splitting both use it, so they
// have to change together.
const QString kSeparator = QStringLiteral(" - ");

// Numbers are padded with zeros to five digits: 42 becomes 00042.
QString numberText(double n) { return platform::format(n, QStringLiteral("00000")); }

// Gives the global string of a status by its rank, 0 to 6, without a range check. The order of the
// table is the order of the ranks, so rank 5 is the paid status, and it has to match previousSlot.
QString* currentSlot(int rank)
{
    QString* const table[] = {&Globals::gBegunString,       &Globals::gInProgressString,
                              &Globals::gOnHoldString,      &Globals::gInvoiceSentString,
                              &Globals::gOverdueString,     &Globals::gPaidString,
                              &Globals::gCompletedString};
    return table[rank];
}

QString* previousSlot(int rank)
{
    // The same order as in currentSlot; a swap here would put an old name beside the wrong status.
    QString* const table[] = {&Globals::gOldBegunString,       &Globals::gOldInProgressString,
                              &Globals::gOldOnHoldString,      &Globals::gOldInvoiceSentString,
                              &Globals::gOldOverdueString,     &Globals::gOldPaidString,
                              &Globals::gOldCompletedString};
    return table[rank];
}

// The common rules of a name that becomes (part of) one file name.
QString fileNamePartProblem(const QString& name, const QString& what)
{
    if (name.contains(QLatin1Char('/')))
        return QStringLiteral("Slashes (/) are not allowed in %1 names.").arg(what);
    if (name.contains(QChar(0)))
        return QStringLiteral("The %1 name holds a character that is not allowed.").arg(what);
    if (name.contains(QLatin1Char(':')))
        return QStringLiteral("Colons are not allowed in %1 names.").arg(what);
    if (clientRules::holdsUnstorableText(name))
        return QStringLiteral("A %1 name cannot hold %2.").arg(what, clientRules::kUnstorableNote);
    // A leading period would make the file hidden on Unix systems.
    if (name.startsWith(QLatin1Char('.')))
        return QStringLiteral("A %1 name may not begin with a period.").arg(what);
    return QString();
}

} // namespace

// ---- invoice numbers --------------------------------------------------------

QString nextInvoiceNumber(const QString& current)
{
    return numberText(double(platform::intVal(current)) + 1);
}

// Stops at zero, so 00000 stays 00000 and never turns negative.
QString previousInvoiceNumber(const QString& current)
{
    return numberText(std::max<double>(0, double(platform::intVal(current)) - 1));
}

// Reads the invoice number out of the project files in a folder. Without a list in only, every
// listed file counts; an empty list lets none through. A file whose number is missing or cannot be
// read as one is left out of the result.
QList<HeldNumber> heldInvoiceNumbers(const QString& folder, const std::optional<QStringList>& only)
{
    QList<projectfile::FileRef> files;
    for (const projectList::ListedFile& f : projectList::listProjectFiles(folder))
        if (!only || std::any_of(only->cbegin(), only->cend(),
                                 [&](const QString& name) { return platform::sameName(name, f.name); }))
            files.append({f.name, f.path});
    projectfile::ValueRequest request;
    request.footerLines = projectfile::footer::PaidDate;
    QList<HeldNumber> held;
    for (const projectfile::ProjectValues& v : projectfile::readAllProjectValues(files, request)) {
        // A number given out stays given where the file was cut short
        // after it.
        const bool whole = v.readWhole();
        // Footer lines are counted from 1 and the list of lines before the cut from 0, hence the
        // minus one. value gives an empty text where the cut came before the number, and such a
        // file is then skipped.
        const QString number = whole ? v.footerLine(projectfile::footer::InvoiceNumber)
                               : v.footerCut && !v.notText
                                   ? v.footerBeforeCut.value(projectfile::footer::InvoiceNumber - 1)
                                   : QString();
        const std::optional<qint64> n = invoiceNumberValue(number);
        if (!n)
            continue;
        // For a file that was cut short this is false whatever dates it held. The paid date is
        // looked up under the paid status's current name, so the status names should be set before
        // this runs.
        const bool sentOrPaid = whole && (platform::parseDate(v.footerLine(projectfile::footer::SentDate)).isValid() ||
                                          platform::parseDate(v.paidDate(Globals::gPaidString)).isValid());
        held.append({v.file.name, *n, sentOrPaid});
    }
    return held;
}

// Takes the highest number known anywhere and adds one: with the counter at 00007, a file holding
// 9 and a record of 12 the next is 00013. The counter alone could be behind, and a recorded number
// stays used even when no file holds it now. A negative counter counts as 0.
QString nextInvoiceNumber(const QString& counter, const QList<HeldNumber>& held,
                          const QList<projectfile::NumberEntry>& recorded)
{
    qint64 highest = std::max<qint64>(0, platform::intVal(counter));
    for (const HeldNumber& h : held)
        highest = std::max(highest, h.number);
    for (const projectfile::NumberEntry& e : recorded)
        highest = std::max(highest, e.number);
    return numberText(double(highest) + 1);
}

// Gives the first other project in the list with the same number, or an empty text. The numbers
// are compared as values, so 42 and 00042 are equal. Kept versions are left out on both sides.
QString otherHolder(const QList<HeldNumber>& held, const QString& project, const QString& number)
{
    const std::optional<qint64> value = invoiceNumberValue(number);
    if (!value || projectfile::isKeptVersionName(project))
        return QString();
    for (const HeldNumber& h : held)
        if (h.number == *value && h.project != project && !projectfile::isKeptVersionName(h.project))
            return h.project;
    return QString();
}

namespace {

// The record's entries of one number, each with the name its project goes
// by now.
class NumberStory {
public:
    NumberStory(qint64 number, const QList<projectfile::NumberEntry>& recorded,
                const QList<projectfile::ProjectEvent>& history)
    {
        // Remembers each name found, since several entries can belong to one project and following
        // the history again for each would be needless work. The start time is in the key because
        // a name can be used again by a later project.
        QHash<QString, QString> now;
        for (const projectfile::NumberEntry& e : recorded) {
            if (e.number != number)
                continue;
            const QString key = platform::nameKey(e.project) + u'\t' + e.since;
            auto it = now.constFind(key);
            if (it == now.cend())
                it = now.insert(key, projectfile::nameNow(history, e.project, e.since));
            // An entry whose project has no name now is dropped, so it cannot be taken for an
            // entry of some present project.
            if (!it->isEmpty())
                entries_.append({&e, *it});
        }
    }
    // The entries of the project now called so, in file order.
    QList<const projectfile::NumberEntry*> of(const QString& project) const
    {
        QList<const projectfile::NumberEntry*> out;
        for (const Named& n : entries_)
            if (platform::sameName(n.now, project))
                out << n.entry;
        return out;
    }

private:
    struct Named {
        const projectfile::NumberEntry* entry;
        QString now;
    };
    // The entries point into the recorded list given to the constructor, so that list must outlive
    // the story and stay unchanged.
    QList<Named> entries_;
};

QString outWords(const projectfile::NumberEntry& e)
{
    const QString how = e.how.isEmpty() ? QStringLiteral("went out") : e.how;
    // The date is taken in local time, so an entry made near midnight can show another day on a
    // computer in a different time zone.
    const QString when = e.when.isValid() ? platform::sqlDate(e.when.toLocalTime().date()) : QString();
    if (e.host.isEmpty())
        return when.isEmpty() ? how : QStringLiteral("%1, %2").arg(how, when);
    return when.isEmpty() ? QStringLiteral("%1 on %2").arg(how, e.host)
                          : QStringLiteral("%1 on %2, %3").arg(how, e.host, when);
}

// The first outgoing entry in the record decides the wording. The dates in the file itself are
// used only when the record has none, and an empty text means that the number has not gone out.
QString wentOutOf(const NumberStory& story, const QString& project, bool sentOrPaid)
{
    for (const projectfile::NumberEntry* e : story.of(project))
        if (e->kind == projectfile::NumberKind::Out)
            return outWords(*e);
    return sentOrPaid ? QStringLiteral("sent or paid") : QString();
}

// Where a project holding the number stands in the tie rule: its first
// entry of the number, by time and then id; one without an entry after
// every one with, by name.
struct TieKey {
    bool recorded = false;
    qint64 ms = 0;
    QString id;
    QString name;
    bool operator<(const TieKey& o) const
    {
        // When just one side has an entry, that side comes first: the answer is true exactly when
        // this is the recorded one. Time and id are compared only when both have an entry.
        if (recorded != o.recorded)
            return recorded;
        if (recorded && ms != o.ms)
            return ms < o.ms;
        if (recorded && id != o.id)
            return id < o.id;
        // Reached when both lack an entry, or when time and id are equal.
        return name < o.name;
    }
};

TieKey tieKey(const NumberStory& story, const QString& project)
{
    // Looks for the earliest entry of the project, of whatever kind. Two entries of the same time
    // are settled by the smaller id, so the order of lines in the record does not matter.
    TieKey key;
    key.name = platform::nameKey(project);
    for (const projectfile::NumberEntry* e : story.of(project)) {
        // An entry without a valid time is put last among the recorded ones but still ahead of
        // projects with no entry at all.
        const qint64 ms = e->when.isValid() ? e->when.toMSecsSinceEpoch() : std::numeric_limits<qint64>::max();
        if (!key.recorded || ms < key.ms || (ms == key.ms && e->id < key.id)) {
            key.recorded = true;
            key.ms = ms;
            key.id = e->id;
        }
    }
    return key;
}

} // namespace

QString wentOutAs(const QString& project, qint64 number, bool sentOrPaid,
                  const QList<projectfile::NumberEntry>& recorded, const QList<projectfile::ProjectEvent>& history)
{
    return wentOutOf(NumberStory(number, recorded, history), project, sentOrPaid);
}

// Decides what happens to a project whose number others hold too. If only this project's went out,
// it keeps the number; if another's did as well, both are reported. If only another's went out,
// this one is renumbered. If none did, the first in the tie order keeps it. Without a valid
// number, for a kept version or with no other holder, the untouched default result is returned.
SharedNumber sharedNumber(const QString& project, const QString& number, bool sentOrPaid,
                          const QList<HeldNumber>& held, const QList<projectfile::NumberEntry>& recorded,
                          const QList<projectfile::ProjectEvent>& history)
{
    SharedNumber out;
    const std::optional<qint64> value = invoiceNumberValue(number);
    if (!value || projectfile::isKeptVersionName(project))
        return out;
    QList<HeldNumber> others;
    for (const HeldNumber& h : held)
        if (h.number == *value && !platform::sameName(h.project, project) &&
            !projectfile::isKeptVersionName(h.project))
            others << h;
    if (others.isEmpty())
        return out;
    const NumberStory story(*value, recorded, history);
    // Every computer names them in one order, whatever order the folder
    // lists them in: the first in the record first.
    std::sort(others.begin(), others.end(), [&](const HeldNumber& a, const HeldNumber& b) {
        return tieKey(story, a.project) < tieKey(story, b.project);
    });
    out.mineAs = wentOutOf(story, project, sentOrPaid);
    // Both lists grow together, so the name and the wording at one position belong to the same
    // project.
    for (const HeldNumber& h : std::as_const(others))
        if (const QString as = wentOutOf(story, h.project, h.sentOrPaid); !as.isEmpty()) {
            out.others << h.project;
            out.othersAs << as;
        }
    if (!out.mineAs.isEmpty()) {
        out.kind = out.others.isEmpty() ? SharedNumber::Keeps : SharedNumber::BothWentOut;
        if (out.kind == SharedNumber::Keeps)
            out.othersAs.clear();
        return out;
    }
    if (!out.others.isEmpty()) {
        // One project is enough as the reason for a new number; the sort above makes it the first
        // in the tie order.
        out.kind = SharedNumber::Renumbered;
        out.otherWentOut = true;
        out.others = out.others.mid(0, 1);
        out.othersAs = out.othersAs.mid(0, 1);
        return out;
    }
    // None went out: the first holder keeps it, on every computer alike.
    if (!(tieKey(story, others.first().project) < tieKey(story, project))) {
        out.kind = SharedNumber::Keeps;
        return out;
    }
    out.kind = SharedNumber::Renumbered;
    out.others = {others.first().project};
    return out;
}

// Adds an entry for each number held in the files that the record does not yet have for that
// project, so running it again adds none for a pair already written. An empty text comes back when
// no file holds a number; otherwise the answer of recordInvoiceNumbers is passed on.
QString recordNumbersHeld(const QString& folder, const std::optional<QStringList>& files)
{
    const QList<HeldNumber> held = heldInvoiceNumbers(folder, files);
    if (held.isEmpty())
        return QString();
    const QList<projectfile::NumberEntry> recorded = projectfile::readInvoiceNumbers(folder);
    QList<projectfile::NumberEntry> added;
    for (const HeldNumber& h : held)
        if (std::none_of(recorded.cbegin(), recorded.cend(), [&](const projectfile::NumberEntry& e) {
                // Compared with the name written in the entry, not with the one its project goes
                // by now, so a renamed project gets an entry under its new name too.
                return e.number == h.number && platform::sameName(e.project, h.project);
            }))
            added << projectfile::newNumberEntry(projectfile::NumberKind::Held, h.number, h.project);
    return projectfile::recordInvoiceNumbers(folder, added);
}

// ---- clients ------------------------------------------------------------------

const QString kSelectClient = QStringLiteral("Select a client...");

QStringList sortedClientLabels()
{
    QStringList labels;
    // The smaller of the two counts is used, so a count of 5 over a list of 3 clients reads just
    // those 3.
    const qint64 count = std::min<qint64>(PrefsModule::clientCount, PrefsModule::clientClassData.size());
    for (qint64 i = 0; i < count; ++i)
        labels << PrefsModule::clientLabel(PrefsModule::clientClassData.at(i));
    // A stable sort leaves labels that compare as equal in the order of the client list.
    std::stable_sort(labels.begin(), labels.end(),
                     [](const QString& a, const QString& b) { return platform::compareText(a, b) < 0; });
    return labels;
}

// Only the placeholder counts as no choice; an empty text passes as a chosen client here.
bool isClientChosen(const QString& popupText) { return !platform::sameText(popupText, kSelectClient); }

// ---- names -----------------------------------------------------------------

QString trimmedName(const QString& text) { return text.trimmed(); }

QString projectNameProblem(const QString& projectName)
{
    if (projectName.isEmpty())
        return QStringLiteral("Please enter a project name.");
    return fileNamePartProblem(projectName, QStringLiteral("project"));
}

// The label becomes the first part of a file name, so the file name rules are applied before the
// client list's own rule.
QString clientLabelProblem(const QString& label)
{
    if (label.isEmpty())
        return QStringLiteral("The client has neither a company nor a name.");
    const QString problem = fileNamePartProblem(label, QStringLiteral("client"));
    if (!problem.isEmpty())
        return problem;
    return clientRules::problemMessage(clientRules::labelProblem(label), false);
}

QString fullProjectName(const QString& clientLabel, const QString& projectName)
{
    // \"Acme\" and \"Website\" give \"Acme - Website\".
    return clientLabel + kSeparator + projectName;
}

// Judges the joined name. Client and project can each be fine by themselves and still be too long
// together.
QString projectFileNameProblem(const QString& fullName)
{
    if (!platform::isPlainFileName(fullName))
        return QStringLiteral("That name cannot be used for a project file.");
    if (!platform::fitsFileName(fullName))
        return QStringLiteral("The project name is too long.");
    return QString();
}

bool taxBoxChecked(const QString& defaultTaxRate)
{
    // Goes through the same default text that newProjectData stores as the rate, so the box and
    // the stored rate agree.
    return totals::taxPercentValue(totals::defaultTaxText(defaultTaxRate)) > 0;
}

// ---- a new project -----------------------------------------------------------

QString NewProjectInputs::projectRate() const { return totals::readRate(rate, QString(), currency).text; }

// Gives the first problem found, in the order client, project name, joined name, name taken, rate.
// The folder is looked at only when the name itself is usable.
QString newProjectProblem(const NewProjectInputs& inputs, const QString& dataFolder)
{
    QString problem = clientLabelProblem(inputs.clientLabel);
    if (problem.isEmpty())
        problem = projectNameProblem(inputs.projectName);
    if (!problem.isEmpty())
        return problem;
    const QString full = inputs.fullName();
    problem = projectFileNameProblem(full);
    if (!problem.isEmpty())
        return problem;
    if (projectStore::folderHolds(dataFolder, full))
        return QStringLiteral("A project with that name already exists.");
    const QString rateProblem = totals::readRate(inputs.rate, QString(), inputs.currency).problem;
    if (!rateProblem.isEmpty())
        return QStringLiteral("The rate \"%1\" %2.").arg(inputs.rate.trimmed(), rateProblem);
    return QString();
}

// Takes the text of the rate without asking whether it had a problem, so the inputs should have
// passed newProjectProblem first. The status date is the day of the call.
projectfile::ProjectData newProjectData(const NewProjectInputs& inputs, const QString& status)
{
    projectfile::ProjectData data;
    data.rate = inputs.projectRate();
    data.status = status;
    data.invoiceNumber = inputs.invoiceNumber;
    data.dueDate = inputs.dueDate;
    data.statusDate = platform::sqlDate(platform::today());
    data.taxRate = totals::defaultTaxText(inputs.defaultTax);
    data.showTaxes = taxBoxChecked(inputs.defaultTax);
    return data;
}

// ---- the status list file ---------------------------------------------------

const QString kStatusListFileName = QStringLiteral("StatusList");

QString statusListPath(const QString& folder)
{
    // An empty path stands for no folder, and both reading and writing the list test for it.
    return folder.isEmpty() ? QString() : platform::child(folder, kStatusListFileName);
}

namespace {

// What the status list file holds: the seven names and the earlier names
// after them.
struct StatusList {
    projectList::StatusNames names;
    // Oldest first. renamedStatus searches from the end, so the order carries meaning.
    QList<EarlierStatusName> earlier;
};

// Makes name the latest earlier name, of the status of rank: a name met
// again (letter case ignored) counts with its later status only.
void addEarlierName(QList<EarlierStatusName>& earlier, int rank, const QString& name)
{
    earlier.removeIf([&](const EarlierStatusName& e) { return platform::sameText(e.name, name); });
    earlier.append({rank, name});
}

StatusList statusListOf(platform::TextReader& reader)
{
    // The first seven lines are the names in rank order, an empty one meaning that the status has
    // no name stored. Each later line is a rank digit, a tab and an earlier name.
    StatusList list;
    for (QString& name : list.names.names)
        name = reader.readLine().trimmed();
    while (!reader.atEnd()) {
        const QString line = reader.readLine();
        const qsizetype tab = line.indexOf(u'\t');
        const QString name = line.mid(tab + 1).trimmed();
        // The tab must be the second character, which also keeps at(0) from being reached on an
        // empty line. A digit above 6, a missing name or any other form is passed over: \"2\",
        // tab, \"Waiting\" is taken as rank 2, the same with 7 is not.
        if (tab != 1 || !line.at(0).isDigit() || line.at(0).digitValue() > 6 || name.isEmpty())
            continue;
        addEarlierName(list.earlier, line.at(0).digitValue(), name);
    }
    return list;
}

// A missing folder, a missing file and one that cannot be opened all give nothing, so callers
// cannot tell them apart.
std::optional<StatusList> readWholeStatusList(const QString& folder)
{
    const QString path = statusListPath(folder);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return std::nullopt;
    platform::TextReader reader(path);
    if (!reader.ok())
        return std::nullopt;
    return statusListOf(reader);
}

} // namespace

std::optional<projectList::StatusNames> readStatusList(const QString& folder)
{
    const std::optional<StatusList> list = readWholeStatusList(folder);
    return list ? std::optional(list->names) : std::nullopt;
}

QList<EarlierStatusName> earlierStatusNames(const QString& folder)
{
    const std::optional<StatusList> list = readWholeStatusList(folder);
    return list ? list->earlier : QList<EarlierStatusName>();
}

// Translates a status found in a project that goes by an old name. If rank 1 was \"Working\" and
// is now \"Active\", \"Working\" gives \"Active\". An empty status, one still in use and one never
// known give nothing, so the caller leaves the project's text alone.
std::optional<QString> renamedStatus(const QString& status, const projectList::StatusNames& current,
                                     const QList<EarlierStatusName>& earlier)
{
    if (status.isEmpty() || projectList::statusRank(status, current) != projectList::NoRank)
        return std::nullopt;
    const auto latest = std::find_if(earlier.crbegin(), earlier.crend(),
                                     [&](const auto& e) { return platform::sameText(e.name, status); });
    if (latest == earlier.crend() || current[latest->rank].isEmpty())
        return std::nullopt;
    return current[latest->rank];
}

// Writes the seven names, merging them with what the file holds at that moment. read is the set
// the caller started from, so a name equal to it counts as not changed here. Without read every
// name given is written as it is. saved is filled only after a successful write, with the names
// written, the messages for the user and the names that were in effect before.
bool writeStatusList(const QString& folder, const projectList::StatusNames& names, QString* error,
                     const std::optional<projectList::StatusNames>& read, SavedStatusNames* saved)
{
    const QString path = statusListPath(folder);
    if (path.isEmpty() || !QFileInfo(folder).isDir()) {
        if (error)
            *error = QStringLiteral("The data folder is missing.");
        return false;
    }
    const projectList::StatusNames defaults = projectList::StatusNames::defaults();
    projectList::StatusNames written, replaced;
    QStringList told;
    const platform::ListUpdate update = platform::updateListFile(path, [&](const std::optional<QStringList>& now) {
        std::optional<StatusList> there;
        if (now) {
            // The current lines go through the same reader as the file does elsewhere, so both
            // agree on what counts as an entry.
            platform::TextReader reader = platform::TextReader::fromText(now->join(u'\n'));
            there = statusListOf(reader);
        }
        QList<EarlierStatusName> earlier = there ? there->earlier : QList<EarlierStatusName>();
        // The results are reset inside the function, so if it is run again nothing is left over
        // from the run before.
        written = names;
        told.clear();
        const auto inFileOf = [&](int i) { return there ? there->names[i] : QString(); };
        // A status this write did not rename keeps the file's name.
        const auto keepsFileName = [&](int i) { return read && (*read)[i] == names[i] && !inFileOf(i).isEmpty(); };
        for (int i = 0; i < 7; ++i) {
            const QString inFile = inFileOf(i);
            // The name in effect as the file was read: a status without one has its default.
            const QString& old = replaced.names[std::size_t(i)] = inFile.isEmpty() ? defaults[i] : inFile;
            if (keepsFileName(i)) {
                written.names[std::size_t(i)] = inFile;
                continue;
            }
            // A name another computer gave another status meanwhile is that
            // status's: two statuses of one name would be one to every
            // project, so the rename here gives way, told.
            int taken = -1;
            // Say \"Hold\" is typed here for rank 1, while another computer has given it to rank
            // 2, which was not changed here. Rank 2 keeps \"Hold\" from the file and rank 1 goes
            // back to the name it had. Only statuses that keep the file's name can win this way.
            for (int j = 0; j < 7 && taken < 0 && !names[i].isEmpty(); ++j)
                if (j != i && keepsFileName(j) && platform::sameText(inFileOf(j), names[i]))
                    taken = j;
            if (taken >= 0) {
                written.names[std::size_t(i)] = old;
                told << QStringLiteral("\"%1\" was given to the status \"%2\" on another computer, so the status "
                                       "\"%3\" keeps its name.")
                            .arg(inFileOf(taken), (*read)[taken], old);
                // Leaving here also means that the old name is not filed as an earlier one, since
                // it is still in use.
                continue;
            }
            // Both sides renamed this status, and differently: the name given here wins and the
            // user is told. When both chose the same name, there is nothing to tell.
            if (read && !inFile.isEmpty() && !platform::sameText(inFile, (*read)[i]) &&
                !platform::sameText(inFile, names[i]))
                told << QStringLiteral("The status \"%1\" was renamed \"%2\" on another computer; \"%3\", given "
                                       "here, is kept.")
                            .arg((*read)[i], inFile, names[i]);
            // A name the write takes away is kept as an earlier name of its status.
            if (names[i].isEmpty() || platform::sameText(old, names[i]))
                continue;
            // Projects still carrying the old name can be matched through this entry. A change in
            // letter case alone does not get here, as it compares as the same name.
            addEarlierName(earlier, i, old);
        }
        // The seven names always come first, empty ones included, because a line's position is its
        // rank when the file is read.
        QStringList lines;
        for (const QString& name : written.names)
            lines << name;
        for (const EarlierStatusName& e : std::as_const(earlier))
            lines << QString::number(e.rank) + u'\t' + e.name;
        return lines;
    });
    if (!update.ok) {
        if (error)
            *error = update.error;
        return false;
    }
    if (saved)
        *saved = {written, told, replaced};
    return true;
}

void setCurrentStatusNames(const projectList::StatusNames& names)
{
    for (int i = 0; i < 7; ++i)
        *currentSlot(i) = names[i];
}

void setPreviousStatusNames(const projectList::StatusNames& names)
{
    for (int i = 0; i < 7; ++i)
        *previousSlot(i) = names[i];
}

// The stored names come first, and a status without one in the file takes the name in use. With no
// readable file the names in use are given unchanged.
projectList::StatusNames offeredStatusNames(const QString& folder)
{
    const projectList::StatusNames current = projectList::StatusNames::current();
    const std::optional<projectList::StatusNames> stored = readStatusList(folder);
    if (!stored)
        return current;
    projectList::StatusNames offered = *stored;
    for (int i = 0; i < 7; ++i)
        if (offered[i].isEmpty())
            offered.names[std::size_t(i)] = current[i];
    return offered;
}

// Unlike offeredStatusNames, this also puts the names into the global strings that the rest of the
// program reads.
projectList::StatusNames refreshStatusNames(const QString& folder)
{
    const projectList::StatusNames names = offeredStatusNames(folder);
    setCurrentStatusNames(names);
    return names;
}

projectList::StatusNames trimmedStatusNames(const projectList::StatusNames& names)
{
    projectList::StatusNames trimmed;
    for (int i = 0; i < 7; ++i)
        trimmed.names[std::size_t(i)] = names[i].trimmed();
    return trimmed;
}

QString statusNamesProblem(const projectList::StatusNames& typed)
{
    // "Completed " beside "Completed" would be two statuses that look alike.
    const projectList::StatusNames names = trimmedStatusNames(typed);
    // Empty names are turned away first, so two of them are not reported as a duplicate. Each pair
    // is then compared once.
    for (int i = 0; i < 7; ++i)
        if (names[i].isEmpty())
            return QStringLiteral("Please give every status a name.");
    for (int i = 0; i < 7; ++i)
        for (int j = i + 1; j < 7; ++j)
            if (platform::sameText(names[i], names[j]))
                return QStringLiteral("Two statuses cannot have the same name (\"%1\").").arg(names[j]);
    return QString();
}

// Turns a label from an old set of names into the new set: with rank 2 renamed from \"Waiting\" to
// \"On Hold\", \"Waiting\" becomes \"On Hold\". A label of no known status comes back unchanged,
// and so does one whose status differs only in letter case.
QString relabelledStatus(const QString& label, const projectList::StatusNames& previous,
                         const projectList::StatusNames& current)
{
    for (int i = 0; i < 7; ++i) {
        if (!platform::sameText(label, previous[i]))
            continue;
        // The first status the label stands for decides, as in the files.
        return platform::sameText(current[i], previous[i]) ? label : current[i];
    }
    return label;
}

// Chooses the set of names in which a project's status line can be understood. The previous names
// have priority; the set from elsewhere is used only when they do not know the line.
projectList::StatusNames statusNamesOf(const QString& statusLine, const projectList::StatusNames& previous,
                                       const std::optional<projectList::StatusNames>& elsewhere)
{
    if (!elsewhere || projectList::statusRank(statusLine, previous) != projectList::NoRank)
        return previous;
    return *elsewhere;
}

// ---- renaming a project ----------------------------------------------------

RowName splitRowName(const QString& rowText)
{
    // Cut at the first separator, so one in the project's name stays there: \"Acme - Site - Phase
    // 2\" gives \"Acme\" and \"Site - Phase 2\". Without a separator the whole text is the first
    // part.
    const qsizetype at = rowText.indexOf(kSeparator);
    if (at < 0)
        return {rowText, QString()};
    return {rowText.left(at), rowText.mid(at + kSeparator.size())};
}

// Gives a project file a new client or project name. The names are checked, then the clash in the
// data folder, then the file itself, and each failure returns with its own result. The global
// paths and the side files follow only once the file has its new name.
RenameOutcome renameProject(const QString& dataFolder, const QString& projectFile,
                            const QString& clientLabel, const QString& newProjectName,
                            bool isDefault)
{
    RenameOutcome out;
    const QString project = trimmedName(newProjectName);
    QString problem = projectNameProblem(project);
    if (problem.isEmpty())
        problem = clientLabelProblem(clientLabel);
    if (!problem.isEmpty()) {
        out.result = RenameResult::BadName;
        out.message = problem;
        return out;
    }
    out.newName = fullProjectName(clientLabel, project);
    problem = projectFileNameProblem(out.newName);
    if (!problem.isEmpty()) {
        out.result = RenameResult::BadName;
        out.message = problem;
        return out;
    }
    const QFileInfo old(projectFile);
    const QString oldName = old.fileName();
    // Only a file lying directly in the data folder can be the one its own new name clashes with,
    // so its old name is exempted just in that case.
    const bool ownFolder = !projectFile.isEmpty() && projectStore::samePath(old.absolutePath(), dataFolder);
    // The name it has already: nothing to do.
    if (ownFolder && oldName == out.newName && old.isFile()) {
        out.result = RenameResult::Unchanged;
        out.oldPath = out.newPath = old.absoluteFilePath();
        return out;
    }
    // The project's own file is no clash for a change of letter case
    // ("Website" to "website").
    if (projectStore::folderHolds(dataFolder, out.newName, ownFolder ? oldName : QString())) {
        out.result = RenameResult::NameTaken;
        out.message = QStringLiteral("A project with that name already exists.");
        return out;
    }
    if (projectFile.isEmpty() || !old.isFile()) {
        out.result = RenameResult::ProjectMissing;
        out.message = QStringLiteral("Couldn't rename the project.");
        return out;
    }
    out.oldPath = old.absoluteFilePath();
    // The file is renamed where it lies, which need not be the data folder, so the place is tested
    // once more below.
    out.newPath = platform::child(old.absolutePath(), out.newName);
    // What a project gone from the new name left is cleared first: the
    // project must not take it on, nor stay behind when it cannot.
    if (QString why; !projectStore::clearSideFilePlaces(dataFolder, oldName, out.newName, &why)) {
        out.result = RenameResult::Failed;
        out.message = QStringLiteral("Couldn't rename the project.") + u'\n' + why;
        return out;
    }
    // Where letter case is ignored, the new name finds the file itself.
    const bool taken = QFileInfo::exists(out.newPath) && !platform::sameItem(out.newPath, out.oldPath);
    if (taken || !QFile::rename(out.oldPath, out.newPath)) {
        out.result = RenameResult::Failed;
        out.message = QStringLiteral("Couldn't rename the project.");
        return out;
    }
    out.result = RenameResult::Renamed;

    // An open project goes on under the new path; otherwise the global would point at a name that
    // no longer exists.
    if (!Globals::gProjectFile.isEmpty()
        && QFileInfo(Globals::gProjectFile).absoluteFilePath() == out.oldPath)
        Globals::gProjectFile = out.newPath;
    if (isDefault) {
        PrefsModule::defaultFile = out.newPath;
        Globals::gDPName = out.newName;
    }

    // The rename itself has worked by now, so a text here comes with the result Renamed and is not
    // a sign that the file kept its old name.
    out.message = projectStore::followProjectRename(dataFolder, oldName, out.newName);
    return out;
}

} // namespace projectCreation
