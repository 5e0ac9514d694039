// The records of the data folder where a file service kept a conflict copy
// beside one (written on two computers while apart): every reader reads the
// record joined with the copy, the record's next write leaves one record
// holding every entry, a copy the service brings again is joined alike, and
// one that cannot be read is left and never stops the record. No listing
// takes such a copy for a project.

#include "FakeServices.h"
#include "TestSupport.h"

#include "manager/ProjectList.h"
#include "platform/Files.h"
#include "platform/SharedList.h"
#include "projectfile/InvoiceCopies.h"
#include "projectfile/InvoiceNumbers.h"
#include "projectfile/ProjectHistory.h"
#include "projectfile/ProjectPromises.h"
#include "projectwindow/controls/FileLister.h"

#include <QScopeGuard>

#include <QDateTime>
#include <gtest/gtest.h>

#include <functional>

using namespace projectfile;

namespace {

const QString kWhen = QStringLiteral("2026-12-18T10:%1:00.000Z");

QString numberLine(const char* id, const char* kind, const char* project, int minute)
{
    return QStringLiteral("%1\t%2\t00041\t%3\t%4\tdesk").arg(QString::fromUtf8(id), QString::fromUtf8(kind),
                                                             QString::fromUtf8(project), kWhen.arg(minute, 2, 10, QLatin1Char('0')));
}

QString eventLineOf(const char* id, const char* kind, const char* from, const char* to, int minute)
{
    return QStringLiteral("%1\t%2\t%3\t%4\t%5\tdesk")
        .arg(QString::fromUtf8(id), QString::fromUtf8(kind), QString::fromUtf8(from), QString::fromUtf8(to),
             kWhen.arg(minute, 2, 10, QLatin1Char('0')));
}

QString copyLine(const char* id, const char* project, int minute)
{
    return QStringLiteral("%1\tcopy\t%2\t%3\tdesk\tchecked\t")
        .arg(QString::fromUtf8(id), QString::fromUtf8(project), kWhen.arg(minute, 2, 10, QLatin1Char('0')));
}

QString promiseOf(const char* id, const char* file)
{
    Promise p;
    p.id = QString::fromUtf8(id);
    p.project = QStringLiteral("Acme - Site");
    p.file = QString::fromUtf8(file);
    return promiseLine(p);
}

QByteArray bytesOf(const QStringList& lines) { return (lines.join(u'\n') + u'\n').toUtf8(); }

// A record: its file's name, the lines the service kept as the record and
// those of the copy it kept beside it, what the readers make of the folder
// (each entry by its id), a write of the record's own that adds an entry,
// and lines of a second copy the service brings after the tidy.
struct Record {
    const char* what;
    QString name;
    QStringList kept;
    QStringList copy;
    std::function<QStringList(const QString& folder)> seen;
    QStringList seenJoined;
    std::function<QString(const QString& folder)> write;
    QStringList again;
    QStringList seenAgain;
};

// The ids of a record's entries, events or promises as its reader gives them.
template <typename Entry>
QStringList idsOf(const QList<Entry>& entries)
{
    QStringList ids;
    for (const Entry& e : entries)
        ids << e.id;
    return ids;
}

QStringList numberIds(const QString& folder) { return idsOf(readInvoiceNumbers(folder)); }
QStringList eventIdsOf(const QString& folder) { return idsOf(readProjectHistory(folder)); }
QStringList promiseIds(const QString& folder) { return idsOf(readPromises(folder)); }

QStringList lastCopies(const QString& folder)
{
    QStringList ids;
    for (const QString& project : {QStringLiteral("Acme - Site"), QStringLiteral("Acme - Web"),
                                   QStringLiteral("Bob - Roof"), QStringLiteral("Cat - Shed")})
        if (const std::optional<InvoiceCopy> c = lastInvoiceCopy(folder, project))
            ids << (c->how == QLatin1String("printed") ? QStringLiteral("new") : c->id);
    return ids;
}

} // namespace

// The desk's record kept as the record, the laptop's beside it as a copy;
// a damaged copy beside them too (lines that hold no entry, which the
// writers keep as they keep any line they cannot read), and one that
// cannot be read (left, and the record read and written all the same).
// Every reader gives the entries of both; the record's next write leaves it
// alone in the folder holding every entry, the copies joined in the Trash;
// a copy the service brings again after that is joined and tidied alike.
TEST(RecordConflictCopies, EveryReaderJoinsTheCopyAndTheNextWriteLeavesOneRecordHoldingEveryEntry)
{
    const Record records[] = {
        {"invoice numbers",
         kInvoiceNumbersFileName,
         {numberLine("d-1", "given", "Harbour Works - Dock", 0)},
         {numberLine("l-1", "given", "Harbour Works - Pier", 1), numberLine("l-2", "out", "Harbour Works - Pier", 2)},
         numberIds,
         {"d-1", "l-1", "l-2"},
         [](const QString& folder) {
             return recordInvoiceNumbers(
                 folder, {newNumberEntry(NumberKind::Given, 42, QStringLiteral("Harbour Works - Dock"))});
         },
         {numberLine("l-3", "given", "Harbour Works - Quay", 3)},
         {"d-1", "l-1", "l-2", "l-3"}},
        {"project history",
         kProjectHistoryFileName,
         {eventLineOf("d-1", "made", "", "Acme - Site", 0), eventLineOf("d-2", "made", "", "Bob - Roof", 1)},
         {eventLineOf("d-1", "made", "", "Acme - Site", 0), eventLineOf("l-1", "renamed", "Acme - Site", "Acme - Web", 2)},
         eventIdsOf,
         {"d-1", "d-2", "l-1"},
         [](const QString& folder) {
             return recordProjectEvents(folder, {newEvent(EventKind::Made, {}, QStringLiteral("Cat - Shed"))});
         },
         {eventLineOf("l-2", "removed", "Bob - Roof", "", 3)},
         {"d-1", "d-2", "l-1", "l-2"}},
        {"invoice copies",
         kInvoiceCopiesFileName,
         {copyLine("d-1", "Acme - Site", 0), copyLine("d-2", "Bob - Roof", 1)},
         {copyLine("l-1", "Acme - Site", 5)},
         lastCopies,
         {"l-1", "d-2"},
         [](const QString& folder) {
             return recordInvoiceCopy(folder, newInvoiceCopy(QStringLiteral("Cat - Shed"), QStringLiteral("printed"), {}));
         },
         {copyLine("l-2", "Bob - Roof", 9)},
         {"l-1", "l-2", "new"}},
        {"promises",
         kPromisesFileName,
         {promiseOf("p-1", "Acme - Site")},
         {promiseOf("p-2", "Bob - Roof")},
         promiseIds,
         {"p-1", "p-2"},
         [](const QString& folder) {
             Promise p = newPromise();
             p.id = QStringLiteral("p-3");
             p.project = QStringLiteral("Cat - Shed");
             p.file = QStringLiteral("Cat - Shed");
             return keepPromise(folder, p);
         },
         {promiseOf("p-4", "Dan - Deck")},
         {"p-1", "p-2", "p-3", "p-4"}},
    };
    for (const Record& r : records) {
        SCOPED_TRACE(r.what);
        const QString folder = testsupport::makeTempFolder(QStringLiteral("records"));
        const QString record = platform::child(folder, r.name);
        const QString copy = record + QStringLiteral(" (laptop's conflicted copy 2026-12-18)");
        const QString damaged = record + QStringLiteral(".sync-conflict-20261218-101530-ABCDEFG");
        const QString unreadable = record + QStringLiteral("-LAPTOP");
        testsupport::writeFile(record, bytesOf(r.kept));
        testsupport::writeFile(copy, bytesOf(r.copy));
        testsupport::writeFile(damaged, "\x01not an entry\n");
        testsupport::writeFile(unreadable, bytesOf(r.again));
        platform::setUnreadableForTests({unreadable});
        auto readable = qScopeGuard([] { platform::setUnreadableForTests({}); });
        fakeServices().trashedAs.clear();

        EXPECT_EQ(r.seen(folder), r.seenJoined);
        const QStringList before = r.seen(folder);
        ASSERT_EQ(r.write(folder), QString());
        const QStringList after = r.seen(folder);
        EXPECT_EQ(after.size(), before.size() + 1) << after.join(u' ').toStdString();
        for (const QString& id : before)
            EXPECT_TRUE(after.contains(id)) << id.toStdString();
        EXPECT_EQ(platform::folderEntries(folder), (QStringList{r.name, QFileInfo(unreadable).fileName()}));
        EXPECT_EQ(fakeServices().trashedAs, (QStringList{copy, damaged}));
        const QStringList held = platform::readListFile(record).lines;
        EXPECT_TRUE(held.contains(QStringLiteral("\x01not an entry")));
        if (r.name != kInvoiceCopiesFileName)
            for (const QString& line : r.kept + r.copy)
                EXPECT_TRUE(held.contains(line)) << line.toStdString();
        readable.dismiss();
        platform::setUnreadableForTests({});

        // The copy left joins once it reads; the service brings another
        // copy of the record under the name it gave the first.
        testsupport::writeFile(copy, bytesOf(r.again));
        QStringList expected = after;
        if (r.name == kInvoiceCopiesFileName)
            expected.removeAll(QStringLiteral("d-2")); // a later copy of Roof's invoice
        for (const QString& id : r.seenAgain)
            if (!expected.contains(id))
                expected << id;
        QStringList seen = r.seen(folder);
        seen.sort();
        expected.sort();
        EXPECT_EQ(seen, expected);
        ASSERT_EQ(r.write(folder), QString());
        EXPECT_EQ(platform::folderEntries(folder), QStringList{r.name});
        for (const QString& line : r.again)
            EXPECT_TRUE(platform::readListFile(record).lines.contains(line)) << line.toStdString();
    }
}

// A promise dropped after its copy was joined stays dropped: the copy that
// held it went with the write that dropped it.
TEST(RecordConflictCopies, APromiseDroppedStaysDroppedOnceItsCopyWasJoined)
{
    const QString folder = testsupport::makeTempFolder(QStringLiteral("promises"));
    testsupport::writeFile(promisesFilePath(folder), bytesOf({promiseOf("p-1", "Acme - Site")}));
    testsupport::writeFile(promisesFilePath(folder) + QStringLiteral(" (1)"), bytesOf({promiseOf("p-2", "Bob - Roof")}));
    EXPECT_EQ(promiseIds(folder), (QStringList{"p-1", "p-2"}));
    ASSERT_EQ(dropPromise(folder, QStringLiteral("p-2")), QString());
    EXPECT_EQ(promiseIds(folder), QStringList{"p-1"});
    EXPECT_EQ(platform::folderEntries(folder), QStringList{kPromisesFileName});
}

// A conflict copy of a record is no project, whatever computer's name the
// service wrote into it: the manager's listing and every reader of project
// files pass it by, as they pass the record.
TEST(RecordConflictCopies, NoListingTakesACopyOfARecordForAProject)
{
    const QString folder = testsupport::makeTempFolder(QStringLiteral("listed"));
    const QStringList copies{
        kInvoiceNumbersFileName + QStringLiteral(" (Anna - Desk's conflicted copy 2026-12-18)"),
        kProjectHistoryFileName + QStringLiteral(" (conflicted copy Anna - Desk 2026-12-18 101530)"),
        kInvoiceCopiesFileName + QStringLiteral(" (Anna - Desk's conflicted copy 2026-12-18) (1)"),
        kPromisesFileName + QStringLiteral(" (Anna - Desk's conflicted copy 2026-12-18)"),
    };
    for (const QString& name : copies + QStringList{QStringLiteral("Anna - Desk")})
        testsupport::writeFile(platform::child(folder, name), "x\n");
    QStringList listed;
    for (const projectList::ListedFile& f : projectList::listProjectFiles(folder))
        listed << f.name;
    EXPECT_EQ(listed, QStringList{"Anna - Desk"});
    for (const QString& name : copies)
        EXPECT_FALSE(FileLister::isProjectName(name)) << name.toStdString();
}
