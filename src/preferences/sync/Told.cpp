// The closing message of a run: what it did, by name.

#include "preferences/FolderSync.h"

#include "preferences/DataFolderCare.h"
#include "preferences/sync/Run.h"
#include "projectfile/ProjectHistory.h"

namespace folderSync {

namespace {

// Folders are numbered 1 and 2 here, as the user sees them, and how has to read on into "Folder":
// "whole in" with folder 1 gives "Plan (whole in Folder 1)".
QString displacedLine(const Displaced& d, const QString& how)
{
    return QStringLiteral("%1 (%2 Folder %3)").arg(d.path, how).arg(d.folder);
}

// A heading without lines is left out, so toldOf can hand over each list without testing it first,
// and a run with nothing to tell adds no section.
void addSection(QStringList& sections, const QString& heading, const QStringList& lines)
{
    if (!lines.isEmpty())
        sections << heading + u'\n' + lines.join(u'\n');
}

// The same folder number means different things from list to list (the folder with the whole copy,
// the one a copy came from, the one an item was removed from); how is what tells the reader which.
QStringList linesOf(const QList<Displaced>& items, const QString& how)
{
    QStringList lines;
    for (const Displaced& d : items)
        lines << displacedLine(d, how);
    return lines;
}

// A name kept for an item renamed in both folders, each in its own way.
QStringList keptNames(const QList<CaseKept>& kept)
{
    // 3 - folder is the other folder: 1 gives 2 and 2 gives 1. With "Plan" kept from Folder 1 and
    // "plan" given up, the line reads "Plan (the name of Folder 1; Folder 2 had it as plan)".
    QStringList lines;
    for (const CaseKept& c : kept)
        lines << QStringLiteral("%1 (the name of Folder %2; Folder %3 had it as %4)")
                     .arg(c.kept)
                     .arg(c.folder)
                     .arg(3 - c.folder)
                     .arg(c.givenUp);
    return lines;
}

// Why a project changed in both folders was not merged ("" where it was no
// project, or none was told).
QString whyNotMerged(const Report& report, const QString& path)
{
    // The first entry with exactly this path decides, since each case below returns; a second
    // entry for the same path would not be told.
    for (const Unmerged& n : report.unmerged) {
        if (n.path != path)
            continue;
        // Each text is a clause that keptLines puts after "not merged, as", so it starts in lower
        // case and ends without a full stop. There is no default: a reason added to the enum
        // without a case here would fall through to the empty string, and the line would give no
        // reason at all.
        switch (n.why) {
        case Unmerged::NoRecord:
            // One reason covers two situations, told apart by notCarried: empty means there was no
            // earlier synchronization, filled means there was a record but it could not be used.
            // The second agrees with the section on removals and renames that toldOf adds in that
            // case.
            return report.notCarried.isEmpty()
                       ? QStringLiteral("this is the first synchronization of the two folders")
                       : QStringLiteral("the record of their last synchronization could not be used");
        case Unmerged::HistoryUnreadable:
            // The folder number of an entry is told for three reasons (this one, NotWhole and
            // OtherProject); the other texts speak of both folders or of the version kept, and
            // leave it out.
            return QStringLiteral("the project history of Folder %1 cannot be read, so what became of the project "
                                  "there is not known")
                .arg(n.folder);
        case Unmerged::NoVersion:
            return QStringLiteral("no version of it as both folders held it at their last synchronization is "
                                  "kept on this computer to merge from");
        case Unmerged::VersionDamaged:
            return QStringLiteral("the version of it kept at their last synchronization is damaged, or is not the "
                                  "one that synchronization ended with (it was stopped)");
        case Unmerged::NewInBoth:
            return QStringLiteral("each folder holds a project of this name that neither held at their last "
                                  "synchronization, and the project history does not record it made in both, so "
                                  "they may be two projects");
        case Unmerged::NotWhole:
            return QStringLiteral("the version of Folder %1 cannot be read as a whole project").arg(n.folder);
        case Unmerged::OtherProject:
            return QStringLiteral("the project history of Folder %1 records it removed, merged away or made anew "
                                  "since, so the two are not one project")
                .arg(n.folder);
        }
    }
    // keptLines takes the empty string as the sign to leave the explanation out.
    return QString();
}

// The lines of projects kept by the newer version: why each was not merged,
// and what stands where (which version both folders hold, and under what
// name the other is in the Trash).
QStringList keptLines(const Report& report, const QList<Displaced>& items, const QString& kept)
{
    QStringList lines;
    // d.folder is the folder whose version gave way, and 3 - d.folder the one whose version both
    // folders now hold. With d.folder 2 and kept "the newer", the long form ends "the version of
    // Folder 1, the newer, is in both folders, and that of Folder 2 is in the Trash as" and the
    // name there.
    for (const Displaced& d : items) {
        QString line = displacedLine(d, QStringLiteral("the version of"));
        const QString why = whyNotMerged(report, d.path);
        // Without a reason the line stays short, and the heading of its section alone says where
        // the two versions went. With one, versionName gives the name in the Trash; it takes the
        // side counted from 0, hence d.folder - 1.
        if (!why.isEmpty())
            line += QStringLiteral(": not merged, as %1; the version of Folder %2, %3, is in both folders, and that "
                                   "of Folder %4 is in the Trash as \"%5\"")
                        .arg(why)
                        .arg(3 - d.folder)
                        .arg(kept)
                        .arg(d.folder)
                        .arg(versionName(d.path, d.folder - 1));
        lines << line;
    }
    return lines;
}

} // namespace

// Builds the message in two steps: the text is one sentence chosen by how the run ended, and the
// detail is a row of sections, one for each kind of thing the run did. The sections come whatever
// the ending, so a run that was stopped or had failures still tells what it had done up to then.
Told toldOf(const Report& report)
{
    Told told;
    QStringList sections;
    // Being stopped outranks failures, as the run did not get to its end; its failed items are
    // still listed, under a heading of their own.
    if (report.cancelled) {
        told.text = kStoppedText;
        sections << kFinishText;
        if (!report.failed.isEmpty())
            sections << QStringLiteral("These items were left as they were:\n") + dataFolderCare::someOf(report.failed);
    } else if (!report.failed.isEmpty()) {
        // The failed items open the detail without a heading, directly under this text.
        told.text = kFailedText;
        sections << dataFolderCare::someOf(report.failed);
    } else {
        // Projects left cut short outrank a record that could not be used. Where a run has both,
        // the text speaks of the first, and the second still gets its section below.
        told.text = !report.cutLeft.isEmpty()     ? kCutLeftText
                    : report.notCarried.isEmpty() ? kDoneText
                                                  : kNotCarriedText;
    }
    // The folder named on these lines holds the whole copy, the one to copy from. In the next
    // section it is the reverse: the folder named is the one whose copy was cut short. Changing
    // either heading means checking the words given to linesOf.
    addSection(sections,
               QStringLiteral("Cut short or empty in one folder (Hourvane cannot read it as a whole project, or it "
                              "ends exactly where a file of an older layout ends while the project is of the "
                              "present layout) and whole in the other, so neither was changed. To mend it, copy the "
                              "whole one over the one cut short, or open the project from the folder that holds the "
                              "whole one; until then every synchronization leaves both as they are:"),
               linesOf(report.cutLeft, QStringLiteral("whole in")));
    addSection(sections,
               QStringLiteral("Cut short or empty in one folder, and changed whole in the other since the last "
                              "synchronization: the whole one was copied over it, and the copy cut short is in the "
                              "Trash as the version of its folder:"),
               linesOf(report.cutReplaced, QStringLiteral("cut short in")));
    // notCarried is the reason in words, not a flag; it is set into the text and its being empty
    // means that removals and renames were carried.
    if (!report.notCarried.isEmpty())
        sections << QStringLiteral("Removals and renames since the last synchronization could not be carried over: %1. "
                                   "Nothing was removed, and an item either folder lacked was copied into it, so "
                                   "anything removed or renamed since then is back under its old name. Once a "
                                   "synchronization of the two has ended, the next one carries removals and renames "
                                   "again: remove or rename again, in either folder, what should not be back.")
                        .arg(report.notCarried);
    // One pass over the merged projects fills four lists. Each project goes into either merged or
    // madeInBoth, and also into mergedKept and billedChanged where it has something to tell there,
    // so one project can be named in three sections.
    QStringList merged;
    QStringList madeInBoth;
    QStringList mergedKept;
    QStringList billedChanged;
    for (const MergedProject& m : report.merged) {
        (m.madeInBoth ? madeInBoth : merged) << m.path;
        // All the rows and values of one project share a line, parted by semicolons. m.trashed is
        // the number of the folder whose version went to the Trash, where the values not kept can
        // still be looked up.
        if (!m.kept.isEmpty())
            mergedKept << QStringLiteral("%1: %2 (the version of Folder %3 is in the Trash)")
                              .arg(m.path, m.kept.join(QStringLiteral("; ")))
                              .arg(m.trashed);
        if (!m.billedChanged.isEmpty())
            billedChanged << QStringLiteral("%1: %2").arg(m.path, m.billedChanged.join(QStringLiteral("; ")));
    }
    addSection(sections,
               QStringLiteral("Changed in both folders since they were last synchronized, and merged: both folders "
                              "hold every row and change of the two:"),
               merged);
    addSection(sections,
               QStringLiteral("Made in both folders under one name since they were last synchronized, as the "
                              "project history of each records, and merged into one project: both folders hold "
                              "every row of the two, and rows alike once:"),
               madeInBoth);
    // This section and the next tell more about projects already named in the two above, so they
    // come after them.
    addSection(sections,
               QStringLiteral("Rows and values both folders changed differently, each kept once with the values of "
                              "the version changed last; correct them if the other values were the right ones:"),
               mergedKept);
    addSection(sections,
               QStringLiteral("Rows billed in one folder whose charge the other folder changed: each stays billed "
                              "once; invoice what it charges now beyond what was charged, or put it back as it was "
                              "charged:"),
               billedChanged);
    // m.folder is the folder where the merge was made, and 3 - m.folder the one that changed the
    // project meanwhile. With m.folder 1 and ownValues set, the line reads "A, merged into B in
    // Folder 1 (its notes or other values, changed in Folder 2, are only in that version)". "That
    // version" is the one the heading below puts in the Trash, so line and heading have to be
    // changed together.
    QStringList mergedInto;
    for (const MergedInto& m : report.mergedInto)
        mergedInto << QStringLiteral("%1, merged into %2 in Folder %3%4")
                          .arg(m.from, m.into)
                          .arg(m.folder)
                          .arg(m.ownValues ? QStringLiteral(" (its notes or other values, changed in Folder %1, are "
                                                            "only in that version)")
                                                 .arg(3 - m.folder)
                                           : QString());
    addSection(sections,
               QStringLiteral("Merged into another project in one folder since the last synchronization, and changed "
                              "in the other: what the other folder changed in it went into the project it was merged "
                              "into, and its version of it is in the Trash:"),
               mergedInto);
    // k.path is the name the new project keeps, k.folder the folder that changed the earlier
    // project, and k.kept the name under which those changes now stand in both folders.
    QStringList keptApart;
    for (const KeptApart& k : report.keptApart)
        keptApart << QStringLiteral("%1: what Folder %2 changed in the earlier project is in %3")
                         .arg(k.path)
                         .arg(k.folder)
                         .arg(k.kept);
    addSection(sections,
               QStringLiteral("Removed (stored away or deleted) in one folder and made anew under its name since the "
                              "last synchronization, while the other folder changed the earlier project: the new "
                              "project keeps the name, and what the other folder changed in the earlier one (the "
                              "rows it added or changed) is kept in both folders under a name of its own; the rest "
                              "of the earlier project is where it was stored or deleted to, and that folder's whole "
                              "version of it is in the Trash:"),
               keptApart);
    // "Changed last" can be said here because the record shows that both versions changed since.
    // The next section has no record to go by, so it says "the newer" and claims no change.
    addSection(sections,
               QStringLiteral("Changed in both folders since they were last synchronized; the newer version is kept "
                              "in both, the other one is in the Trash:"),
               keptLines(report, report.bothChanged, QStringLiteral("changed last")));
    addSection(sections,
               QStringLiteral("Different in the two folders, with no earlier synchronization of the two to tell "
                              "which one changed; the newer version is kept in both, the other one is in the Trash:"),
               keptLines(report, report.differed, QStringLiteral("the newer")));
    addSection(sections,
               QStringLiteral("Changed in one folder since the last synchronization to a version older than the "
                              "one synchronized then (an older copy put in its place, or a computer's clock behind); "
                              "it was carried to the other folder, and the version it replaced is in the Trash:"),
               linesOf(report.wentBack, QStringLiteral("the version of")));
    // Here "from" names the folder the copy was taken from; in the two sections of removals below
    // it names the folder the item left for the Trash.
    addSection(sections,
               QStringLiteral("Cut short or empty (or ending exactly where a file of an older layout ends, in a "
                              "folder of the present layout), with no whole copy in either folder, so copied as it "
                              "is; open it to see what Hourvane can read of it, or restore it from a backup:"),
               linesOf(report.cutCarried, QStringLiteral("from")));
    addSection(sections,
               QStringLiteral("Removed or renamed in one folder since the last synchronization, so moved to the "
                              "Trash from the other:"),
               linesOf(report.removed, QStringLiteral("from")));
    // The item ends in both folders, so there is no folder to name, and the list goes in as it is.
    // The section after it tells the opposite outcome: where the remaining copy is cut short, the
    // removal wins.
    addSection(sections,
               QStringLiteral("Removed in one folder but changed in the other since the last synchronization, so "
                              "kept in both:"),
               report.keptChanged);
    addSection(sections,
               QStringLiteral("Removed in one folder since the last synchronization, and cut short or empty in the "
                              "other (Hourvane cannot read it as a whole project), so the removal stands: the copy "
                              "cut short was moved to the Trash from the folder named:"),
               linesOf(report.cutRemoved, QStringLiteral("from")));
    // r.folder is where the user renamed the project; the run renamed it in the other folder.
    QStringList followed;
    for (const RenameFollowed& r : report.renamesFollowed)
        followed << QStringLiteral("%1, now %2 (renamed in Folder %3)").arg(r.from, r.to).arg(r.folder);
    addSection(sections,
               QStringLiteral("Renamed in one folder since the last synchronization, as the project history records, "
                              "so renamed in the other folder too; it is one project in both, under its new name, "
                              "with what either folder changed:"),
               followed);
    // Both this section and the next use keptNames, as their items have the same shape. The
    // headings part them: here the names differ as such, there in letter case alone, as "Plan" and
    // "PLAN" do.
    addSection(sections,
               QStringLiteral("Renamed in both folders since the last synchronization, each in its own way; it is "
                              "one project in both, under the name kept, with what either folder changed (the project "
                              "history records the other name as renamed to it):"),
               keptNames(report.renamedKept));
    addSection(sections,
               QStringLiteral("Renamed in letter case in both folders since the last synchronization, each in its own "
                              "way; it is one item in both, under the name kept, with what either folder changed:"),
               keptNames(report.caseKept));
    addSection(sections, QStringLiteral("The clients of both folders were put together in:"), report.mergedLists);
    // This is a flag with no list behind it, so the section is added directly. The file's name
    // comes from the constant that projectfile defines, which keeps the message right if the name
    // changes.
    if (report.historiesJoined)
        sections << QStringLiteral("Each folder's project history (%1, the record of projects renamed, removed, "
                                   "merged or made) held events the other lacked; both now hold every event of the two.")
                        .arg(projectfile::kProjectHistoryFileName);
    // This section and the next tell what was cleared up after an earlier run or restore that was
    // stopped, not what this run's comparison of the folders led to.
    addSection(sections, QStringLiteral("Left by a synchronization that was stopped, now in the Trash:"),
               report.leftovers);
    addSection(sections,
               QStringLiteral("Set aside by a restore or a synchronization that was stopped, and put back in its "
                              "place:"),
               report.putBack);
    // The doubt is the one Sides::timeUnsure answers: a disk that keeps no time, and no note of
    // the true one. The folder named is the one with that disk, so the user knows which version to
    // check against the Trash.
    addSection(sections,
               QStringLiteral("Kept in both by a time that may be false: the disk of the folder named does not keep "
                              "the time a file was changed, so it may show when the file was copied there rather than "
                              "when it was changed. The other version is in the Trash:"),
               linesOf(report.unsureTime, QStringLiteral("in")));
    // The original's time is what Sides::addNote stores. Sides::stateAt goes by it while the copy
    // still shows the size, time and bytes noted, which is why the text says "until the copy is
    // changed".
    addSection(sections,
               QStringLiteral("Copied into a folder whose disk does not keep the time a file was changed, so the "
                              "copy shows the time of this synchronization; its original's time is kept with the "
                              "folder, and synchronizations decide by that until the copy is changed:"),
               linesOf(report.untimed, QStringLiteral("in")));
    // A blank line parts the sections. When a run ends well and has nothing to list, the detail is
    // an empty string and the text stands alone.
    told.detail = sections.join(QStringLiteral("\n\n"));
    return told;
}


} // namespace folderSync
