#include "platform/SharedList.h"

#include "platform/Files.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace platform {

namespace {

constexpr int kTries = 8;

QString tidyLine(const ListRules& rules, const QString& line)
{
    return rules.tidy ? rules.tidy(line) : line;
}

QString keyOf(const ListRules& rules, const QString& line) { return rules.key ? rules.key(line) : line; }

// Indexes of a list by a text, each taken once, in list order.
class Claims {
public:
    Claims(const QStringList& texts)
    {
        for (qsizetype i = 0; i < texts.size(); ++i)
            waiting_[texts.at(i)].append(i);
    }
    // The first index of the text not taken yet, taken now; -1 for none.
    qsizetype take(const QString& text, const QList<bool>& taken)
    {
        const auto it = waiting_.find(text);
        if (it == waiting_.end())
            return -1;
        QList<qsizetype>& at = it.value();
        while (!at.isEmpty()) {
            const qsizetype i = at.takeFirst();
            if (!taken.at(i))
                return i;
        }
        return -1;
    }

private:
    QHash<QString, QList<qsizetype>> waiting_;
};

// Pairs the records of side with those of base: by the line given for a
// record (its read line, when known), then by its own line, then by key.
// Gives, for each record of side, its base record or -1; fills fromBase.
QList<qsizetype> pairWithBase(const QStringList& base, const QStringList& baseKeys, const QStringList& sideLines,
                              const QStringList& readLines, const ListRules& rules, QList<qsizetype>& fromBase)
{
    const qsizetype n = sideLines.size();
    QList<qsizetype> toBase(n, -1);
    QList<bool> taken(base.size(), false);
    fromBase = QList<qsizetype>(base.size(), -1);
    const auto pair = [&](qsizetype j, qsizetype i) {
        if (i < 0)
            return;
        toBase[j] = i;
        fromBase[i] = j;
        taken[i] = true;
    };
    Claims byLine(base);
    for (qsizetype j = 0; j < n; ++j)
        if (!readLines.value(j).isEmpty())
            pair(j, byLine.take(readLines.at(j), taken));
    for (qsizetype j = 0; j < n; ++j)
        if (toBase[j] < 0)
            pair(j, byLine.take(sideLines.at(j), taken));
    Claims byKey(baseKeys);
    for (qsizetype j = 0; j < n; ++j)
        if (toBase[j] < 0)
            pair(j, byKey.take(keyOf(rules, sideLines.at(j)), taken));
    return toBase;
}

// Pairs the records side still holds unpaired with the base records it no
// longer holds by what a rename leaves (rules.rest): where a record agrees
// with one such base record only, and that base record with it only.
void pairByRest(const QStringList& base, const QStringList& sideLines, const ListRules& rules,
                QList<qsizetype>& toBase, QList<qsizetype>& fromBase)
{
    if (!rules.rest)
        return;
    QList<qsizetype> sideLeft, baseLeft;
    for (qsizetype j = 0; j < sideLines.size(); ++j)
        if (toBase.at(j) < 0)
            sideLeft << j;
    for (qsizetype i = 0; i < base.size(); ++i)
        if (fromBase.at(i) < 0)
            baseLeft << i;
    if (sideLeft.isEmpty() || baseLeft.isEmpty())
        return;
    // Agreeing in a field that says something, and in no fewer fields than
    // they differ: a rename with a correction or two is still the record.
    const auto agrees = [](const QStringList& a, const QStringList& b) {
        int same = 0, other = 0;
        for (qsizetype k = 0; k < std::max(a.size(), b.size()); ++k) {
            if (a.value(k) != b.value(k))
                ++other;
            else if (!a.value(k).isEmpty())
                ++same;
        }
        return same > 0 && same >= other;
    };
    QList<QStringList> baseRest;
    for (const qsizetype i : std::as_const(baseLeft))
        baseRest << rules.rest(base.at(i));
    QList<qsizetype> candidateOfSide(sideLeft.size(), -1), candidatesOfBase(baseLeft.size(), 0);
    QList<int> candidatesOfSide(sideLeft.size(), 0);
    for (qsizetype a = 0; a < sideLeft.size(); ++a) {
        const QStringList rest = rules.rest(sideLines.at(sideLeft.at(a)));
        for (qsizetype b = 0; b < baseLeft.size(); ++b)
            if (agrees(rest, baseRest.at(b))) {
                ++candidatesOfSide[a];
                ++candidatesOfBase[b];
                candidateOfSide[a] = b;
            }
    }
    for (qsizetype a = 0; a < sideLeft.size(); ++a) {
        const qsizetype b = candidateOfSide.at(a);
        if (candidatesOfSide.at(a) != 1 || candidatesOfBase.at(b) != 1)
            continue;
        toBase[sideLeft.at(a)] = baseLeft.at(b);
        fromBase[baseLeft.at(b)] = sideLeft.at(a);
    }
}

// A record both sides renamed to one key: the record of that key side
// holds unpaired is the base record the other side renamed so, where side
// no longer holds it.
void pairByOthersRename(const QStringList& base, const QStringList& sideLines, const QStringList& otherLines,
                        const QList<qsizetype>& otherFromBase, const ListRules& rules, QList<qsizetype>& toBase,
                        QList<qsizetype>& fromBase)
{
    QHash<QString, qsizetype> renamedTo; // the new key, the base record (-1: two of one key)
    for (qsizetype i = 0; i < base.size(); ++i) {
        if (fromBase.at(i) >= 0 || otherFromBase.at(i) < 0)
            continue;
        const QString key = keyOf(rules, otherLines.at(otherFromBase.at(i)));
        if (key != keyOf(rules, base.at(i)))
            renamedTo.insert(key, renamedTo.contains(key) ? -1 : i);
    }
    for (qsizetype j = 0; j < sideLines.size() && !renamedTo.isEmpty(); ++j) {
        if (toBase.at(j) >= 0)
            continue;
        const qsizetype i = renamedTo.value(keyOf(rules, sideLines.at(j)), -1);
        if (i < 0 || fromBase.at(i) >= 0)
            continue;
        toBase[j] = i;
        fromBase[i] = j;
    }
}

// Where a side holds the records that all three hold: in another order than
// the base's.
bool movedRecords(const QList<qsizetype>& sideToBase, const QList<qsizetype>& baseToOther)
{
    qsizetype last = -1;
    for (const qsizetype i : sideToBase) {
        if (i < 0 || baseToOther.at(i) < 0)
            continue;
        if (i < last)
            return true;
        last = i;
    }
    return false;
}

// The records of a lead list in its order, each record only the other list
// holds after the record it follows there (first, when it leads that list).
// leadOfOther: for each record of the other list, the lead record it is
// (-1 for none); otherOnly: the other list's records kept that the lead
// list does not hold. Gives each place as a lead record (>= 0) or as the
// other list's record o (-1 - o).
QList<qsizetype> interleave(qsizetype leadCount, const QList<qsizetype>& leadOfOther, const QList<bool>& otherOnly)
{
    QList<QList<qsizetype>> after(leadCount + 1); // [0]: first; [p + 1]: after lead record p
    qsizetype anchor = 0;
    for (qsizetype o = 0; o < leadOfOther.size(); ++o) {
        if (leadOfOther.at(o) >= 0)
            anchor = leadOfOther.at(o) + 1;
        else if (otherOnly.at(o))
            after[anchor] << -1 - o;
    }
    QList<qsizetype> out = after.at(0);
    for (qsizetype p = 0; p < leadCount; ++p)
        out << p << after.at(p + 1);
    return out;
}

// One record both sides hold, changed on both: field by field, each from
// the side that changed it; this copy's value where both changed it.
QString mergeRecord(const QString& base, const QString& theirs, const QString& mine, const ListRules& rules,
                    QList<int>& conflicting)
{
    if (!rules.fields || !rules.join) {
        conflicting << 0;
        return mine;
    }
    const QStringList b = base.isEmpty() ? QStringList() : rules.fields(base);
    const QStringList t = rules.fields(theirs);
    const QStringList m = rules.fields(mine);
    const qsizetype n = std::max({b.size(), t.size(), m.size()});
    QStringList out;
    for (qsizetype k = 0; k < n; ++k) {
        const QString vb = b.value(k), vt = t.value(k), vm = m.value(k);
        if (vt == vb || vt == vm) {
            out << vm;
        } else if (vm == vb) {
            out << vt;
        } else {
            out << vm;
            conflicting << int(k);
        }
    }
    return rules.join(out);
}

} // namespace

QList<MineRecord> mineRecords(const QStringList& lines)
{
    QList<MineRecord> out;
    out.reserve(lines.size());
    for (const QString& line : lines)
        out.append({line, QString()});
    return out;
}

QList<MineRecord> mineRecords(const QStringList& lines, const QStringList& read)
{
    QList<MineRecord> out;
    out.reserve(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        out.append({lines.at(i), read.value(i)});
    return out;
}

ListMerge mergeList(const QStringList& base, const QStringList& theirsRead, const QList<MineRecord>& mine,
                    const ListRules& rules)
{
    QStringList theirs;
    for (const QString& line : theirsRead)
        if (const QString t = tidyLine(rules, line); !t.isEmpty())
            theirs << t;
    QStringList baseKeys;
    for (const QString& line : base)
        baseKeys << keyOf(rules, line);
    QStringList mineLines, mineRead;
    for (const MineRecord& r : mine) {
        mineLines << r.line;
        mineRead << r.read;
    }
    QList<qsizetype> baseToMine, baseToTheirs;
    QList<qsizetype> mineToBase = pairWithBase(base, baseKeys, mineLines, mineRead, rules, baseToMine);
    QList<qsizetype> theirsToBase = pairWithBase(base, baseKeys, theirs, {}, rules, baseToTheirs);
    // Renamed elsewhere: known by what the rename left, or by the key both
    // gave it.
    pairByOthersRename(base, theirs, mineLines, baseToMine, rules, theirsToBase, baseToTheirs);
    pairByRest(base, theirs, rules, theirsToBase, baseToTheirs);
    pairByRest(base, mineLines, rules, mineToBase, baseToMine);
    pairByOthersRename(base, mineLines, theirs, baseToTheirs, rules, mineToBase, baseToMine);

    ListMerge merge;
    // What becomes of each record of mine ("" when it goes), and the
    // records that only theirs holds, by their place there.
    QStringList mineOut(mine.size());
    QList<qsizetype> theirsOfMine(mine.size(), -1);
    QStringList theirsOut(theirs.size());
    for (qsizetype i = 0; i < base.size(); ++i) {
        const qsizetype m = baseToMine.at(i), t = baseToTheirs.at(i);
        const QString& b = base.at(i);
        if (m >= 0 && t >= 0) {
            const QString &ml = mineLines.at(m), &tl = theirs.at(t);
            theirsOfMine[m] = t;
            if (tl == b || tl == ml) {
                mineOut[m] = ml;
            } else if (ml == b) {
                mineOut[m] = tl;
            } else {
                ListConflict c{ListConflict::BothChanged, tl, ml, {}};
                mineOut[m] = mergeRecord(b, tl, ml, rules, c.fields);
                if (!c.fields.isEmpty())
                    merge.conflicts << c;
            }
        } else if (m >= 0) {
            // Removed there: gone here too, unless changed here.
            if (mineLines.at(m) != b) {
                mineOut[m] = mineLines.at(m);
                merge.conflicts << ListConflict{ListConflict::ChangedHereRemovedThere, QString(), mineLines.at(m), {}};
            }
        } else if (t >= 0) {
            // Removed here: gone, unless changed there.
            if (theirs.at(t) != b) {
                theirsOut[t] = theirs.at(t);
                merge.conflicts << ListConflict{ListConflict::RemovedHereChangedThere, theirs.at(t), QString(), {}};
            }
        }
    }
    // Records added on each side; one both added is one record.
    QStringList addedTheirs, addedTheirsKeys;
    QList<qsizetype> addedTheirsAt;
    for (qsizetype t = 0; t < theirs.size(); ++t)
        if (theirsToBase.at(t) < 0) {
            addedTheirs << theirs.at(t);
            addedTheirsKeys << keyOf(rules, theirs.at(t));
            addedTheirsAt << t;
        }
    QList<bool> paired(addedTheirs.size(), false);
    Claims theirsByLine(addedTheirs), theirsByKey(addedTheirsKeys);
    QList<qsizetype> addedMine;
    for (qsizetype m = 0; m < mine.size(); ++m)
        if (mineToBase.at(m) < 0)
            addedMine << m;
    for (const bool byKey : {false, true})
        for (const qsizetype m : std::as_const(addedMine)) {
            if (!mineOut.at(m).isEmpty())
                continue;
            const QString& ml = mineLines.at(m);
            const qsizetype a = byKey ? theirsByKey.take(keyOf(rules, ml), paired) : theirsByLine.take(ml, paired);
            if (a < 0)
                continue;
            paired[a] = true;
            theirsOfMine[m] = addedTheirsAt.at(a);
            ListConflict c{ListConflict::BothChanged, addedTheirs.at(a), ml, {}};
            mineOut[m] = byKey ? mergeRecord(QString(), addedTheirs.at(a), ml, rules, c.fields) : ml;
            if (!c.fields.isEmpty())
                merge.conflicts << c;
        }
    for (const qsizetype m : std::as_const(addedMine))
        if (mineOut.at(m).isEmpty())
            mineOut[m] = mineLines.at(m);
    for (qsizetype a = 0; a < addedTheirs.size(); ++a)
        if (!paired.at(a))
            theirsOut[addedTheirsAt.at(a)] = addedTheirs.at(a);

    // Mine's order, unless only theirs moved the records both hold; a
    // record only one side holds goes after the record it follows there.
    QList<qsizetype> placeOfTheirs(theirs.size(), -1); // the record of mine a record of theirs is
    for (qsizetype m = 0; m < mine.size(); ++m)
        if (theirsOfMine.at(m) >= 0 && !mineOut.at(m).isEmpty())
            placeOfTheirs[theirsOfMine.at(m)] = m;
    const auto put = [&](qsizetype m, qsizetype t) {
        if (m >= 0 && !mineOut.at(m).isEmpty()) {
            merge.lines << mineOut.at(m);
            merge.fromMine << m;
        } else if (t >= 0 && !theirsOut.at(t).isEmpty()) {
            merge.lines << theirsOut.at(t);
            merge.fromMine << -1;
        }
    };
    if (!movedRecords(mineToBase, baseToTheirs) && movedRecords(theirsToBase, baseToMine)) {
        QList<qsizetype> mineAt(mine.size(), -1);
        QList<bool> mineOnly(mine.size(), false);
        for (qsizetype m = 0; m < mine.size(); ++m) {
            if (mineOut.at(m).isEmpty())
                continue;
            mineAt[m] = theirsOfMine.at(m);
            mineOnly[m] = theirsOfMine.at(m) < 0;
        }
        for (const qsizetype at : interleave(theirs.size(), mineAt, mineOnly))
            if (at >= 0)
                put(placeOfTheirs.at(at), at);
            else
                put(-1 - at, -1);
    } else {
        QList<bool> theirsOnly(theirs.size(), false);
        for (qsizetype t = 0; t < theirs.size(); ++t)
            theirsOnly[t] = placeOfTheirs.at(t) < 0 && !theirsOut.at(t).isEmpty();
        for (const qsizetype at : interleave(mine.size(), placeOfTheirs, theirsOnly))
            put(at >= 0 ? at : -1, at >= 0 ? -1 : -1 - at);
    }
    return merge;
}

ListFileRead readListFile(const QString& path)
{
    ListFileRead read;
    if (!QFileInfo::exists(path)) {
        // A link to nothing is written through, as the writer writes it.
        read.ok = true;
        return read;
    }
    TextReader reader(path, &read.sum);
    if (!reader.ok())
        return read;
    while (!reader.atEnd())
        read.lines << reader.readLine();
    read.ok = true;
    return read;
}

namespace {

// The file's lines, and those of the conflict copies of it that read,
// joined (where there is a join); copies: each copy joined, with the sum of
// the bytes read.
struct JoinedRead {
    ListFileRead file;
    QStringList lines;
    QList<std::pair<QString, QByteArray>> copies;
};

JoinedRead readJoined(const QString& path, const JoinLines* join)
{
    JoinedRead read{readListFile(path), {}, {}};
    read.lines = read.file.lines;
    if (!read.file.ok || !join)
        return read;
    for (const QString& copy : conflictCopiesOf(path)) {
        const ListFileRead c = readListFile(copy);
        if (!c.ok || c.sum.isEmpty())
            continue; // left as it is: what cannot be read may hold anything
        read.lines = (*join)(read.lines, c.lines);
        read.copies.append({copy, c.sum});
    }
    return read;
}

// The conflict copies joined into what was written go once the file reads
// back as written. Each is set aside under a hidden name and its bytes
// looked at there: one the service wrote anew since it was read goes back
// to its name (or, that name taken meanwhile, to one the service could
// have given it), to be joined next time, never away unread.
void tidyCopies(const QString& path, const QStringList& written, const QList<std::pair<QString, QByteArray>>& copies)
{
    if (copies.isEmpty() || fileSum(path) != bytesSum(linesBytes(written)))
        return;
    for (const auto& [copy, sum] : copies) {
        const QString aside = hiddenName(QFileInfo(copy).path(), QStringLiteral("copy"));
        if (!renameItem(copy, aside))
            continue;
        if (fileSum(aside) == sum && (moveToTrash(aside, copy) || QFile::remove(aside)))
            continue;
        QString back = copy;
        for (int n = 1; !renameItem(aside, back) && n < 100; ++n)
            back = path + QStringLiteral(" (%1)").arg(n);
    }
}

ListUpdate updateList(const QString& path, const JoinLines* join,
                      const std::function<QStringList(const std::optional<QStringList>& now)>& change)
{
    ListUpdate update;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        const JoinedRead now = readJoined(path, join);
        if (!now.file.ok) {
            update.error = QStringLiteral("\"%1\" is there but cannot be read, so it was left as it is.")
                               .arg(QFileInfo(path).fileName());
            return update;
        }
        const bool held = !now.file.sum.isEmpty() || !now.copies.isEmpty();
        QStringList lines = change(held ? std::optional(now.lines) : std::nullopt);
        QString error;
        switch (const WriteOver wrote = writeLinesOver(path, lines, now.file.sum, nullptr, &error)) {
        case WriteOver::Written:
        case WriteOver::Held:
            update.ok = true;
            update.written = wrote == WriteOver::Written;
            update.lines = std::move(lines);
            tidyCopies(path, update.lines, now.copies);
            return update;
        case WriteOver::ChangedSince:
        case WriteOver::Gone:
            continue; // another writer came in between: read it again
        case WriteOver::Failed:
            update.error = error;
            return update;
        }
    }
    update.error = QStringLiteral("\"%1\" kept being changed by another writer while it was being saved.")
                       .arg(QFileInfo(path).fileName());
    return update;
}

} // namespace

ListUpdate updateListFile(const QString& path,
                          const std::function<QStringList(const std::optional<QStringList>& now)>& change)
{
    return updateList(path, nullptr, change);
}

ListFileRead readJoinedListFile(const QString& path, const JoinLines& join)
{
    JoinedRead read = readJoined(path, &join);
    read.file.lines = std::move(read.lines);
    return read.file;
}

ListUpdate updateJoinedListFile(const QString& path, const JoinLines& join,
                                const std::function<QStringList(const std::optional<QStringList>& now)>& change)
{
    return updateList(path, &join, change);
}

ListSave saveMergedList(const QString& path, const QStringList& base, const QList<MineRecord>& mine,
                        const ListRules& rules)
{
    ListSave save;
    static_cast<ListUpdate&>(save) = updateListFile(path, [&](const std::optional<QStringList>& now) {
        save.merge = mergeList(base, now.value_or(base), mine, rules);
        return save.merge.lines;
    });
    return save;
}

QStringList conflictTexts(const QList<ListConflict>& conflicts, const ListRules& rules,
                          const std::function<QString(const QString&)>& nameOf, const QStringList& fieldNames)
{
    QStringList out;
    for (const ListConflict& c : conflicts) {
        switch (c.kind) {
        case ListConflict::BothChanged: {
            // Each field by its name and the other computer's value, so
            // that it can be given again.
            const QStringList theirs = rules.fields ? rules.fields(c.theirs) : QStringList{c.theirs};
            QStringList told;
            for (const int f : c.fields) {
                const QString name = fieldNames.value(f);
                told << (name.isEmpty() ? QStringLiteral("\"%1\"").arg(theirs.value(f))
                                        : QStringLiteral("the %1 \"%2\"").arg(name, theirs.value(f)));
            }
            out << QStringLiteral("\"%1\" was changed on another computer too, to %2; what was given here is kept.")
                       .arg(nameOf(c.mine), told.join(QStringLiteral(", ")));
            break;
        }
        case ListConflict::ChangedHereRemovedThere:
            out << QStringLiteral("\"%1\" was deleted on another computer and changed here: it is kept.")
                       .arg(nameOf(c.mine));
            break;
        case ListConflict::RemovedHereChangedThere:
            out << QStringLiteral("\"%1\" was changed on another computer and deleted here: it is kept as "
                                  "changed there.")
                       .arg(nameOf(c.theirs));
            break;
        }
    }
    return out;
}

} // namespace platform
