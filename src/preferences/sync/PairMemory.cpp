/*
 * Finds the stored record that belongs to two folders, judges whether it can still be trusted, and
 * renews the marks that will prove it next time. readMarks fills mark and pairNames, which nearly
 * all the rest reads; findRecord then sets recordsFolder and heads, which the search for replaced
 * marks depends on, so these two come first and in that order. doubt and lacking turn what the
 * folders hold into a sentence for the user, where an empty string means no objection. At the end
 * of a run markFolders writes new marks and collects the old tokens in earlier, and clearPairMarks
 * deletes what was collected there and in leftBehind.
 */
#include "preferences/sync/PairMemory.h"

#include "platform/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <vector>

namespace folderSync {

// Takes a snapshot that later methods compare against without reading the folders' marks again.
// The names are cleared first, so a second call replaces the snapshot instead of adding to it, and
// a folder without a readable mark gets empty notes rather than those of an earlier call.
void PairMemory::readMarks()
{
    for (int side = 0; side < 2; ++side) {
        mark[side] = readMark(root[side]);
        sides.notes[side] = mark[side] ? mark[side]->notes : TimeNotes();
        pairNames[side].clear();
        for (const QString& name : platform::folderEntries(root[side]))
            if (isPairMark(name))
                pairNames[side] << name;
    }
}

// Works in two stages: first it looks for records proven by a mark both folders hold, and only
// when there are none does it open the record at `here`. When both stages fail, problem says why,
// or stays empty for two folders that may meet as strangers.
PairMemory::Found PairMemory::findRecord(const QString& here)
{
    Found found;
    struct Candidate {
        QString file;
        RecordHead head; // turned to Folder 1 and Folder 2
        bool swapped = false;
        qint64 runs = 0;
    };
    std::vector<Candidate> candidates;
    // Keeps the reason of the last record that was turned away after its marks matched, so the
    // final message can say more than that no record was usable.
    QString elsewhere; // why a record of a mark both hold is another pair's
    const QStringList common = commonPairMarks();
    recordsFolder = QFileInfo(here).path();
    heads.clear();
    QStringList files;
    for (const QString& name : platform::folderEntries(recordsFolder))
        if (name.startsWith(QLatin1String("Folders ")) &&
            platform::itemInfo(platform::child(recordsFolder, name)).kind == ItemKind::File)
            files << platform::child(recordsFolder, name);
    for (const QString& file : files) {
        // Only the head is used in this loop; the entries are read further down, for the one
        // record that wins.
        const std::optional<Record> head = readRecord(file, true).record;
        if (!head)
            continue;
        // Stored before any of the filters below, so heads also covers the records of other pairs.
        // heldReplaced and lacking need those to tell where another pair stands now.
        heads.push_back(head->head);
        std::array<std::optional<Mark>, 2> was{markFromText(head->head.identity[0]),
                                               markFromText(head->head.identity[1])};
        // Both identities have to parse and name a pair mark found in both folders. The later
        // dereferences of markFromText, here and in copiedFrom, rely on this check.
        if (!was[0] || !was[1] || !isPairMark(was[0]->token) || !isPairMark(was[1]->token) ||
            !common.contains(was[0]->token) || !common.contains(was[1]->token))
            continue;
        const std::optional<bool> swapped = sidesOf(head->head, was);
        if (!swapped) {
            elsewhere = QStringLiteral("this computer's record of it (%1) cannot tell which folder was which")
                            .arg(QDir::toNativeSeparators(file));
            continue;
        }
        // From here on the head is in the order of root, while `was` is still in the record's
        // order. That is why the next test picks was[1] for Folder 1 when the record is swapped.
        // It also looks at the mark itself, where commonPairMarks compared names only.
        const RecordHead turnedHead = *swapped ? turned(*head).head : head->head;
        if (!holdsPairMark(root[0], was[*swapped ? 1 : 0]->token) ||
            !holdsPairMark(root[1], was[*swapped ? 0 : 1]->token))
            continue;
        if (const QString copied = copiedFrom(turnedHead); !copied.isEmpty()) {
            elsewhere = copied;
            continue;
        }
        // The two folders' counts are added to rank the records: one naming 5 and 5 runs gives 10
        // and loses to one naming 6 and 6, which gives 12.
        candidates.push_back({file, turnedHead, *swapped, was[0]->runs + was[1]->runs});
    }
    // On equal runs the record at `here` counts as the larger, since false < true, so the one
    // already in the right place is preferred. With no candidates max_element returns cend, which
    // the next test catches.
    const auto newest = std::max_element(candidates.cbegin(), candidates.cend(), [&](const Candidate& a, const Candidate& b) {
        return a.runs != b.runs ? a.runs < b.runs : (a.file == here) < (b.file == here);
    });
    if (newest != candidates.cend()) {
        // The winner's file is listed as superseded too, but its token is not added to tokens,
        // which holds just the marks of the losing records.
        for (const Candidate& c : candidates) {
            found.superseded << c.file;
            if (&c != &*newest)
                for (int side = 0; side < 2; ++side)
                    found.tokens << markFromText(c.head.identity[side])->token;
        }
        // If the full read fails, problem is set and record stays empty. The search still ends
        // here, without falling back to `here`, because the marks have already shown which record
        // is the pair's.
        RecordRead read = readRecord(newest->file);
        found.problem = read.problem;
        found.file = newest->file;
        if (read.record)
            found.record = newest->swapped ? turned(*read.record) : *read.record;
        return found;
    }
    // None proven by a mark: the record of the two paths, as it is.
    RecordRead read = readRecord(here);
    found.problem = read.problem;
    found.file = here;
    if (read.record) {
        // No mark vouches for this record, so its paths must be exactly the two roots, in either
        // order. A record at this place that names other paths is reported as damaged and not
        // used.
        const RecordHead& head = read.record->head;
        if (head.folder[0] == root[0] && head.folder[1] == root[1])
            found.record = std::move(read.record);
        else if (head.folder[0] == root[1] && head.folder[1] == root[0])
            found.record = turned(*read.record);
        else
            found.problem = QStringLiteral("the record of their last synchronization (%1) is damaged")
                                .arg(QDir::toNativeSeparators(here));
        return found;
    }
    // Reached only without a record. A problem met while reading is kept as it is; otherwise a
    // shared mark is the stronger evidence and is reported before neverStrangers is asked.
    if (found.problem.isEmpty() && !common.isEmpty())
        found.problem = QStringLiteral("both folders hold the mark that an earlier synchronization left in them "
                                       "(\"%1\"), but %2")
                            .arg(common.first(), elsewhere.isEmpty()
                                                     ? QStringLiteral("no record of it kept on this computer can be used")
                                                     : elsewhere);
    else if (found.problem.isEmpty())
        found.problem = neverStrangers();
    return found;
}

// A mark file that exists but could not be read still counts, hence the test for the item itself
// beside the one for mark[side].
bool PairMemory::synchronizedBefore(int side) const
{
    return mark[side] || platform::itemInfo(platform::child(root[side], kFolderMarkName)).kind != ItemKind::Missing ||
           !pairNames[side].isEmpty();
}

// One folder without any trace of a synchronization is enough for an empty answer. Otherwise
// Folder 1 is examined before Folder 2, and the first that holds a replaced mark decides the
// message; the general text at the end is for when neither does.
QString PairMemory::neverStrangers()
{
    if (!synchronizedBefore(0) || !synchronizedBefore(1))
        return QString();
    for (int side = 0; side < 2; ++side) {
        const std::optional<HeldReplaced> held = heldReplaced(side);
        if (!held)
            continue;
        const QString holds =
            QStringLiteral("Folder %1 holds the mark of a synchronization that a later one on this computer "
                           "replaced (\"%2\")")
                .arg(side + 1)
                .arg(held->mark.token);
        const QString pair = held->now ? QStringLiteral("the pair that now stands at %1 and %2")
                                             .arg(QDir::toNativeSeparators(held->now->folder[0]),
                                                  QDir::toNativeSeparators(held->now->folder[1]))
                                       : QStringLiteral("a pair this computer keeps no record of any more");
        // Its own mark counting more runs than it had been through when
        // that later run found the folder: it went on elsewhere since (the
        // original of a clone this computer used meanwhile, synchronized by
        // another computer), so it is no earlier copy.
        if (const std::optional<qint64> then = runsWhenReplaced(side, held->mark); then && mark[side]->runs > *then)
            return holds + QStringLiteral(", and its own mark counts more synchronizations (%1) than it had been "
                                          "through then (%2): it was synchronized elsewhere since, apart from %3, "
                                          "so the two may have changed apart since")
                               .arg(mark[side]->runs)
                               .arg(*then)
                               .arg(pair);
        return holds + QStringLiteral(": it is a copy, made before that later synchronization (or restored from an "
                                      "image or a backup), of a folder of %1, so it may lack what changed %2since")
                           .arg(pair, held->now ? QStringLiteral("there ") : QString());
    }
    return QStringLiteral("both folders hold marks of earlier synchronizations, but no record of a synchronization "
                          "of the two kept on this computer can be used: they were synchronized on another computer, "
                          "or one of them is a copy of a folder synchronized since (a data folder or a home copied "
                          "from another computer, or one restored from a copy)");
}

// Goes through the list from its end, so of several held marks the one listed last is answered. An
// entry passed over because the folder belongs to that pair does not end the search; entries
// before it are still tried. The list is loaded at the first call and shared with findLeftBehind.
std::optional<PairMemory::HeldReplaced> PairMemory::heldReplaced(int side)
{
    if (!replaced)
        replaced = readReplacedMarks(recordsFolder);
    const QStringList& names = pairNames[side];
    for (auto it = replaced->crbegin(); it != replaced->crend(); ++it) {
        if (!names.contains(it->token))
            continue;
        // Where the pair stands now: its record, found by its folders'
        // identities. A folder that holds the mark that record names is
        // that pair's own, which a stopped run left an earlier mark in, not
        // a copy.
        std::optional<RecordHead> now;
        // A record matches when its two mark identities equal the entry's in either order, since
        // Folder 1 of one run may be Folder 2 of another. Entries without identities match
        // nothing, which leaves `now` empty.
        for (const RecordHead& head : heads) {
            const std::optional<Mark> a = markFromText(head.identity[0]);
            const std::optional<Mark> b = markFromText(head.identity[1]);
            if (a && b && !it->ids[0].isEmpty() &&
                ((a->id == it->ids[0] && b->id == it->ids[1]) || (a->id == it->ids[1] && b->id == it->ids[0])))
                now = head;
        }
        if (now && std::any_of(now->identity.cbegin(), now->identity.cend(), [&](const QString& identity) {
                const std::optional<Mark> m = markFromText(identity);
                return m && names.contains(m->token);
            }))
            continue;
        return HeldReplaced{*it, now};
    }
    return std::nullopt;
}

// A negative count is treated as not known. A value is returned only if this folder has a readable
// mark, and neverStrangers relies on that when it dereferences mark[side] after a successful
// answer.
std::optional<qint64> PairMemory::runsWhenReplaced(int side, const ReplacedMark& replacedMark) const
{
    if (!mark[side])
        return std::nullopt;
    for (int k = 0; k < 2; ++k)
        if (replacedMark.ids[k] == mark[side]->id && replacedMark.runs[k] >= 0)
            return replacedMark.runs[k];
    return std::nullopt;
}

// Both sides usually name the same token, because one token is written into both folders, so the
// joined list is reduced to one of each.
QStringList PairMemory::replacedTokens() const
{
    QStringList tokens = earlier[0] + earlier[1];
    tokens.removeDuplicates();
    return tokens;
}

// Keeps the order of Folder 1's names; findRecord quotes the first of them in its message.
QStringList PairMemory::commonPairMarks() const
{
    QStringList common;
    for (const QString& name : pairNames[0])
        if (pairNames[1].contains(name))
            common << name;
    return common;
}

// A matching path decides before any identity is looked at. If the record's folder[1] is root[0],
// then i is 1 and side is 0, they differ, and the answer is true: swapped.
std::optional<bool> PairMemory::sidesOf(const RecordHead& head, const std::array<std::optional<Mark>, 2>& was) const
{
    for (int i = 0; i < 2; ++i)
        for (int side = 0; side < 2; ++side)
            if (head.folder[i] == root[side])
                return i != side;
    if (!was[0] || !was[1] || was[0]->id == was[1]->id)
        return std::nullopt;
    const auto idAt = [&](int side) { return mark[side] ? mark[side]->id : QString(); };
    // With recorded identities A and B, folders now holding A and B are straight, and B and A are
    // crossed. If both hold A, as after copying one over the other, both tests are true; if
    // neither is recognized, both are false. Equal results prove nothing, so no order is given.
    const bool straight = idAt(0) == was[0]->id || idAt(1) == was[1]->id;
    const bool crossed = idAt(0) == was[1]->id || idAt(1) == was[0]->id;
    if (straight == crossed)
        return std::nullopt;
    return crossed;
}

// Expects a head already turned to the order of root, with identities that parse as marks;
// findRecord ensures both. A single old place that no longer holds the mark settles it as a move,
// even if the other place still does.
QString PairMemory::copiedFrom(const RecordHead& head) const
{
    QString copied;
    for (int side = 0; side < 2; ++side) {
        const QString& was = head.folder[side];
        // A folder reached by another path, such as through a link, is the same item and so no
        // sign of a copy.
        if (was == root[side] || platform::sameItem(was, root[side]))
            continue;
        if (!holdsPairMark(was, markFromText(head.identity[side])->token))
            return QString();
        if (copied.isEmpty())
            copied = QStringLiteral("this computer's record of it names the folder at %1 for Folder %2, "
                                    "which still holds that mark: Folder %2 is a copy of it")
                         .arg(QDir::toNativeSeparators(was))
                         .arg(side + 1);
    }
    return copied;
}

// The checks run from the strongest evidence to the weakest: pair mark, own mark, disk identity,
// and last the files themselves. The first objection to either folder is returned.
QString PairMemory::doubt(const std::array<QString, 2>& identity, const Entries& old)
{
    for (int side = 0; side < 2; ++side) {
        const std::optional<Mark> was = markFromText(identity[side]);
        const std::optional<Mark>& is = mark[side];
        // The disk is asked only when the record knows the folder by something other than a mark.
        // If either the old or the present disk identity is empty, the folder counts as not known,
        // and the stricter file test below applies.
        const QString now = was ? QString() : platform::itemIdentity(root[side]);
        const bool known = was || (!now.isEmpty() && !identity[side].isEmpty());
        // Once this branch is taken the mark's identity and runs are not compared any more:
        // holding the pair mark is proof enough, and only the file count remains.
        if (was && isPairMark(was->token)) {
            if (!holdsPairMark(root[side], was->token))
                return lacking(side, *was);
        } else if (was && !is) {
            return QStringLiteral("Folder %1 holds no mark of a synchronization, as a folder made anew or another "
                                  "folder at its place does")
                .arg(side + 1);
        } else if (was && is->id != was->id) {
            return QStringLiteral("Folder %1 holds a mark other than the one it held then, as another folder at "
                                  "its place does, or this one copied without its hidden files and synchronized "
                                  "since")
                .arg(side + 1);
        } else if (!was && known && now != identity[side]) {
            return QStringLiteral("Folder %1 is not the folder synchronized then: its disk knows it as another "
                                  "one, as a folder made anew or another folder at its place")
                .arg(side + 1);
        } else if (was && is->runs < was->runs) {
            return QStringLiteral("Folder %1 is this folder as it was earlier: its mark counts fewer "
                                  "synchronizations than the last one of the two saw (a copy of it made "
                                  "earlier, or one restored from an image or a backup, stands at its place)")
                .arg(side + 1);
        }
        // Counts only entries recorded as files on this side. The loop may stop at the first
        // unchanged file, since one such file already rules out both conditions below.
        qint64 recorded = 0;
        qint64 missing = 0;
        bool kept = false;
        for (auto it = old.cbegin(); it != old.cend(); ++it) {
            if (!fileLike(it.value()[side].kind))
                continue;
            ++recorded;
            const State s = sides.stateAt(side, it.key());
            kept = kept || sameState(s, it.value()[side]);
            missing += s.kind == ItemKind::Missing;
            if (kept)
                break;
        }
        // A folder missing all its recorded files is doubted even if its mark fits. The half rule
        // is for unknown folders with nothing unchanged: of 5 recorded files, 3 missing gives 6 >=
        // 5 and is doubted, 2 missing gives 4 and is not. With no files recorded there is nothing
        // to judge by.
        if (recorded > 0 && (missing == recorded || (!known && !kept && 2 * missing >= recorded)))
            return QStringLiteral("Folder %1 lacks most of the files it held then, as a folder made anew does")
                .arg(side + 1);
    }
    return QString();
}

// Called by doubt once the pair mark is known to be absent. The cases run from nothing held at
// all, through the folder's own identity, to a foreign or unreadable mark, so each later text can
// assume the earlier ones did not fit.
QString PairMemory::lacking(int side, const Mark& was)
{
    const QStringList& names = pairNames[side];
    if (!mark[side] && names.isEmpty())
        return QStringLiteral("Folder %1 holds no mark of any synchronization, as a folder made anew or emptied, "
                              "one copied without its hidden files, or another folder at its place does")
            .arg(side + 1);
    const QString lacks =
        QStringLiteral("Folder %1 lacks the mark that the last synchronization of the two left in it (\"%2\")")
            .arg(side + 1)
            .arg(was.token);
    // Its own mark, counting more runs than the record knows: it has gone
    // on since without this record (with a copy of the other folder, or on
    // a computer whose record is a copy of this one's), so it is the newer
    // of the two, and the other, as the record knows it, the earlier copy.
    // Unless it still holds a mark one of this computer's runs replaced:
    // then it is a copy made before that run, whatever runs it went
    // through elsewhere since. Nor where it holds the mark of another pair
    // this computer keeps a record of: a mark counts the runs of every
    // pair, and those it went through here with that pair say nothing of
    // this one.
    const auto inAnotherPairHere = [&] {
        return std::any_of(heads.cbegin(), heads.cend(), [&](const RecordHead& head) {
            return std::any_of(head.identity.cbegin(), head.identity.cend(), [&](const QString& identity) {
                const std::optional<Mark> m = markFromText(identity);
                return m && m->token != was.token && names.contains(m->token);
            });
        });
    };
    // Example: the record knows 4 runs and the folder's mark counts 6, so it went on without this
    // record. In the text, 2 - side is the number of the other folder: 2 for side 0 and 1 for side
    // 1.
    if (mark[side] && mark[side]->id == was.id && mark[side]->runs > was.runs && !heldReplaced(side) &&
        !inAnotherPairHere())
        return lacks + QStringLiteral(", though it holds its own, which counts more synchronizations (%1) than this "
                                      "computer's record of the two knows (%2): it was synchronized since without "
                                      "this record, with the folder that Folder %3 is a copy of (a data folder or a "
                                      "home copied to another computer, or one restored from a copy), so Folder %3 is "
                                      "the earlier copy, and the two may have changed apart since")
                           .arg(mark[side]->runs)
                           .arg(was.runs)
                           .arg(2 - side);
    // Also takes a folder that counts more runs but was excluded above by a replaced mark or by
    // another pair's.
    if (mark[side] && mark[side]->id == was.id)
        return lacks + QStringLiteral(", though it holds its own: it is this folder as it was before that "
                                      "synchronization (a copy of it made earlier, or one restored from an image "
                                      "or a backup, stands at its place), so the two may have changed apart since");
    return lacks + (mark[side] ? QStringLiteral(" and holds a mark other than the one it held then, as a folder "
                                                "copied without its hidden files and synchronized since does, or "
                                                "another folder at its place")
                               : QStringLiteral(" and holds no readable mark of its own: another folder may stand at "
                                                "its place"));
}

// Works on copies in next and leaves mark as the run found it. The caller has to put the returned
// identities into the record, and the record must be written before clearPairMarks, or the old
// record would name marks that are gone.
std::array<QString, 2> PairMemory::markFolders(const std::array<QString, 2>& identity)
{
    std::array<Mark, 2> next;
    for (int side = 0; side < 2; ++side) {
        next[side] = mark[side] ? *mark[side] : Mark{QUuid::createUuid().toString(QUuid::WithoutBraces), 0, {}, {}};
        next[side].notes = sides.notesKept(side);
        // Taking the larger count keeps the number from falling behind the record: a mark at 4
        // with a record at 6 becomes 7. A mark of another identity is not compared, and a newly
        // made one starts at 1.
        if (const std::optional<Mark> was = markFromText(identity[side]); was && was->id == next[side].id)
            next[side].runs = std::max(next[side].runs, was->runs);
        ++next[side].runs;
    }
    // A folder copied with its mark from the other one is given an
    // identity of its own, so that a record whose folders both moved
    // still tells which was which.
    if (next[1].id == next[0].id)
        next[1] = Mark{QUuid::createUuid().toString(QUuid::WithoutBraces), 1, {}, next[1].notes};
    // One name is made from Folder 1 and used for both folders, since a shared token is what
    // proves the pair later.
    const QString token = QFileInfo(platform::hiddenName(root[0], kPairMarkKind)).fileName();
    std::array<QString, 2> known;
    for (int side = 0; side < 2; ++side) {
        next[side].token = token;
        QString error;
        // The folder's own mark is written first, and the pair mark only if that succeeded. Old
        // tokens are put in earlier only after both writes, so a side that failed keeps its old
        // pair mark when clearPairMarks runs.
        if (writeMark(root[side], next[side], &error) && writePairMark(root[side], token, &error, notesAtEnd[side])) {
            known[side] = markText(next[side]);
            if (const std::optional<Mark> was = markFromText(identity[side]); was && was->token != token)
                earlier[side] << was->token;
            earlier[side] << superseded;
        } else {
            report.failed << sides.path(side, kFolderMarkName) + QStringLiteral(": ") + error;
            // Falls back to what the folder was found with, so the record does not name a mark
            // that was never completely written.
            known[side] = identityOf(root[side], mark[side]);
        }
    }
    return known;
}

// The folderSync:: prefix is needed: inside the class the bare name would find this method instead
// of the free function. A side whose identity is not a mark keeps its notesFound untouched.
void PairMemory::readPairNotes(const std::array<QString, 2>& identity)
{
    for (int side = 0; side < 2; ++side)
        if (const std::optional<Mark> named = markFromText(identity[side]))
            notesFound[side] = folderSync::readPairNotes(root[side], named->token);
}

// Compares by the marks' identities, not by paths, so it also works after the folders moved or
// changed sides. It uses the names from readMarks, and therefore finds only what was there when
// the run began.
void PairMemory::findLeftBehind(const std::array<QString, 2>& identity)
{
    const std::array<std::optional<Mark>, 2> named{markFromText(identity[0]), markFromText(identity[1])};
    if (!named[0] || !named[1] || !isPairMark(named[0]->token) || !isPairMark(named[1]->token))
        return;
    if (!replaced)
        replaced = readReplacedMarks(recordsFolder);
    for (const ReplacedMark& r : std::as_const(*replaced)) {
        const bool ofThesePairs = !r.ids[0].isEmpty() && ((r.ids[0] == named[0]->id && r.ids[1] == named[1]->id) ||
                                                          (r.ids[0] == named[1]->id && r.ids[1] == named[0]->id));
        // A token is taken only where the folder also holds the mark the record names. Without
        // that one beside it, the old mark may be the folder's only link to the pair and has to
        // stay.
        for (int side = 0; side < 2 && ofThesePairs; ++side)
            if (r.token != named[side]->token && pairNames[side].contains(named[side]->token) &&
                pairNames[side].contains(r.token) && !leftBehind[side].contains(r.token))
                leftBehind[side] << r.token;
    }
}

// Each stale name is checked with holdsPairMark right before removal, so a token listed twice, or
// one this folder does not hold, is simply passed over.
void PairMemory::clearPairMarks()
{
    for (int side = 0; side < 2; ++side)
        for (const QString& stale : earlier[side] + leftBehind[side])
            if (holdsPairMark(root[side], stale))
                QFile::remove(platform::child(root[side], stale));
}

// Identity, runs and token stay the same, so the existing record still fits the folder afterwards.
// A folder without a mark is not given one, and unchanged notes cause no write.
void PairMemory::keepNotes()
{
    for (int side = 0; side < 2; ++side) {
        if (!mark[side])
            continue;
        Mark kept = *mark[side];
        kept.notes = sides.notesKept(side);
        QString error;
        if (kept.notes != mark[side]->notes && !writeMark(root[side], kept, &error))
            report.failed << sides.path(side, kFolderMarkName) + QStringLiteral(": ") + error;
    }
}

} // namespace folderSync
