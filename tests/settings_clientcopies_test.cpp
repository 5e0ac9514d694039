// Two or three computers running at once on one data folder, each with
// its client list in memory: every client each added, every edit and every
// removal reaches the file, whichever saves first, and each list shows the
// others' clients after its own save.

#include "ClientCopies.h"
#include "TestSupport.h"

#include "settings/ClientStore.h"
#include "settings/Globals.h"

#include "platform/Files.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <gtest/gtest.h>

#include <functional>

namespace {

using testsupport::ClientCopies;

QString line(const QString& name, const QString& company, const QString& phone = {}, const QString& email = {})
{
    ClientClass c;
    c.ClientName = name;
    c.ClientCompany = company;
    c.ClientPhone = phone;
    c.ClientEmail = email;
    return PrefsModule::clientDataLine(c);
}

void add(const QString& name, const QString& company)
{
    ClientClass c;
    c.ClientName = name;
    c.ClientCompany = company;
    PrefsModule::addClient(c);
}

void setPhone(const QString& label, const QString& phone) { ClientCopies::find(label)->ClientPhone = phone; }
void setEmail(const QString& label, const QString& email) { ClientCopies::find(label)->ClientEmail = email; }
void setCompany(const QString& label, const QString& company) { ClientCopies::find(label)->ClientCompany = company; }

void removeClient(const QString& label)
{
    for (qint64 i = 0; i < PrefsModule::clientCount; ++i)
        if (PrefsModule::clientLabel(PrefsModule::clientClassData.at(i)) == label) {
            PrefsModule::removeClientAt(i);
            return;
        }
}

class ClientCopiesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PrefsModule::gDataFolder = testsupport::makeTempFolder(QStringLiteral("copies"));
        file = PrefsModule::clientFilePath();
    }
    // The file holds Old Co, and each copy reads it as its start does.
    void startWithOldCo(ClientCopies& copies)
    {
        testsupport::writeFile(file, (oldCo + u'\n').toUtf8());
        copies.startAll();
    }
    QStringList fileLines() const
    {
        QStringList lines = platform::readLines(file);
        lines.removeAll(QString());
        return lines;
    }
    static QStringList sorted(QStringList lines)
    {
        lines.sort();
        return lines;
    }
    // The running copy's list as lines of the file.
    static QStringList memoryLines()
    {
        QStringList out;
        for (qint64 i = 0; i < PrefsModule::clientCount; ++i)
            out << PrefsModule::clientDataLine(PrefsModule::clientClassData.at(i));
        return out;
    }
    QString file;
    const QString oldCo = line(QStringLiteral("Otto"), QStringLiteral("Old Co"));
};

} // namespace

TEST_F(ClientCopiesTest, EachComputersChangeStaysWhateverTheOrderOfTheSaves)
{
    const QString old = oldCo;
    const QString north = line(QStringLiteral("Nora North"), QStringLiteral("North Ltd"));
    const QString south = line(QStringLiteral("Sam South"), QStringLiteral("South Ltd"));
    const struct {
        const char* what;
        std::function<void()> onA, onB;
        QStringList after;
    } cases[] = {
        {"each adds a client", [] { add("Nora North", "North Ltd"); }, [] { add("Sam South", "South Ltd"); },
         {north, old, south}},
        {"one edits a client while the other adds one", [] { setPhone("Old Co", "555"); },
         [] { add("Sam South", "South Ltd"); }, {line("Otto", "Old Co", "555"), south}},
        {"one adds a client while the other edits one", [] { add("Nora North", "North Ltd"); },
         [] { setPhone("Old Co", "555"); }, {north, line("Otto", "Old Co", "555")}},
        {"one removes a client while the other adds one", [] { removeClient("Old Co"); },
         [] { add("Sam South", "South Ltd"); }, {south}},
        {"one adds a client while the other removes one", [] { add("Nora North", "North Ltd"); },
         [] { removeClient("Old Co"); }, {north}},
        {"each edits another detail of one client", [] { setPhone("Old Co", "555"); },
         [] { setEmail("Old Co", "o@old.example"); }, {line("Otto", "Old Co", "555", "o@old.example")}},
        {"both add the same client", [] { add("Nora North", "North Ltd"); },
         [] { add("Nora North", "North Ltd"); }, {north, old}},
        {"one renames a client while the other adds one", [] { setCompany("Old Co", "Older Co"); },
         [] { add("Sam South", "South Ltd"); }, {line("Otto", "Older Co"), south}},
        {"both remove one client", [] { removeClient("Old Co"); }, [] { removeClient("Old Co"); }, {}},
        // A client renamed on one computer (its projects follow the new
        // label there) and changed on the other is one client.
        {"one renames a client while the other edits it", [] { setCompany("Old Co", "Old Co GmbH"); },
         [] { setPhone("Old Co", "555"); }, {line("Otto", "Old Co GmbH", "555")}},
        {"one edits and renames a client while the other edits it",
         [] {
             setEmail("Old Co", "o@old.example");
             setCompany("Old Co", "Old Co GmbH");
         },
         [] { setPhone("Old Co", "555"); }, {line("Otto", "Old Co GmbH", "555", "o@old.example")}},
        {"both rename a client alike", [] { setCompany("Old Co", "Old Co GmbH"); },
         [] { setCompany("Old Co", "Old Co GmbH"); }, {line("Otto", "Old Co GmbH")}},
        {"both rename a client alike, one edits it too",
         [] {
             setCompany("Old Co", "Old Co GmbH");
             setPhone("Old Co GmbH", "555");
         },
         [] { setCompany("Old Co", "Old Co GmbH"); }, {line("Otto", "Old Co GmbH", "555")}},
    };
    for (const auto& c : cases) {
        for (const bool aFirst : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (aFirst ? ", the first saving first" : ", the second saving first"));
            ClientCopies copies(2);
            startWithOldCo(copies);
            copies.on(0);
            c.onA();
            copies.on(1);
            c.onB();
            for (const int k : aFirst ? QList<int>{0, 1} : QList<int>{1, 0}) {
                copies.on(k);
                QString told;
                ASSERT_TRUE(PrefsModule::saveClients(nullptr, &told));
                EXPECT_TRUE(told.isEmpty()) << told.toStdString();
            }
            EXPECT_EQ(sorted(fileLines()), c.after);
            // The second to save shows what the first saved.
            EXPECT_EQ(sorted(memoryLines()), c.after);
            // Both quit, each saving its list: nothing is lost there either.
            for (const int k : {0, 1}) {
                copies.on(k);
                ASSERT_TRUE(PrefsModule::saveClients());
                EXPECT_EQ(sorted(memoryLines()), c.after);
            }
            EXPECT_EQ(sorted(fileLines()), c.after);
            // And the next start reads them all.
            copies.on(-1);
            PrefsModule::getClients();
            EXPECT_EQ(sorted(memoryLines()), c.after);
        }
    }
}

// Random adds, edits and removals on two and three computers that save at
// random moments. Each computer edits its own detail of the clients (the
// first the phone, the second the e-mail, the third the web address) and
// removes only clients it added, which nobody else edits, so that every
// change has one outcome: each computer's last value of its detail, every
// client added and not removed, no client removed.
TEST_F(ClientCopiesTest, RandomChangesOnTwoAndThreeComputersAllReachTheFile)
{
    const int rounds = qEnvironmentVariableIsSet("HOURVANE_LIST_ROUNDS")
                           ? qEnvironmentVariableIntValue("HOURVANE_LIST_ROUNDS")
                           : 30;
    for (const int count : {2, 3}) {
        for (int round = 0; round < rounds; ++round) {
            const quint32 seed = quint32(1000 * count + round);
            SCOPED_TRACE(testing::Message() << count << " computers, seed " << seed);
            QRandomGenerator random(seed);
            QStringList start;
            for (int i = 0; i < 4; ++i)
                start << line(QStringLiteral("Person %1").arg(i), QStringLiteral("Start %1").arg(i));
            testsupport::writeFile(file, (start.join(u'\n') + u'\n').toUtf8());
            ClientCopies copies(count);
            copies.startAll();

            // What must come out: the labels and each computer's last value
            // of its own detail for each of them.
            QSet<QString> labels;
            for (int i = 0; i < 4; ++i)
                labels << QStringLiteral("Start %1").arg(i);
            QHash<QString, QStringList> details; // label -> phone, e-mail, web
            QList<QStringList> added(count);     // the labels each computer added and still holds
            int serial = 0;
            for (int step = 0; step < 30; ++step) {
                const int k = int(random.bounded(count));
                copies.on(k);
                switch (random.bounded(4)) {
                case 0: {
                    const QString label = QStringLiteral("Added %1 by %2").arg(++serial).arg(k);
                    add(QStringLiteral("Someone"), label);
                    labels << label;
                    added[k] << label;
                    break;
                }
                case 1: {
                    // Its own detail of one of the start's clients, which
                    // nobody removes.
                    const QString label = QStringLiteral("Start %1").arg(random.bounded(4));
                    ClientClass* c = ClientCopies::find(label);
                    ASSERT_NE(c, nullptr) << label.toStdString();
                    const QString value = QStringLiteral("v%1").arg(++serial);
                    (k == 0 ? c->ClientPhone : k == 1 ? c->ClientEmail : c->ClientWeb) = value;
                    QStringList& d = details[label];
                    d.resize(3);
                    d[k] = value;
                    break;
                }
                case 2:
                    if (!added[k].isEmpty()) {
                        const QString label = added[k].takeAt(qsizetype(random.bounded(quint32(added[k].size()))));
                        ASSERT_NE(ClientCopies::find(label), nullptr) << label.toStdString();
                        removeClient(label);
                        labels.remove(label);
                    }
                    break;
                default:
                    ASSERT_TRUE(PrefsModule::saveClients());
                    break;
                }
            }
            // Each saves twice in turn: the first turn brings every change
            // to the file, the second every change to every computer.
            for (int turn = 0; turn < 2; ++turn)
                for (int k = 0; k < count; ++k) {
                    copies.on(k);
                    ASSERT_TRUE(PrefsModule::saveClients());
                }
            const QStringList inFile = fileLines();
            QStringList fileLabels;
            for (const QString& l : inFile) {
                const ClientClass c = PrefsModule::clientFromLine(l, 0);
                const QString label = PrefsModule::clientLabel(c);
                fileLabels << label;
                const QStringList d = details.value(label);
                EXPECT_EQ(c.ClientPhone, d.value(0)) << label.toStdString();
                EXPECT_EQ(c.ClientEmail, d.value(1)) << label.toStdString();
                EXPECT_EQ(c.ClientWeb, d.value(2)) << label.toStdString();
            }
            QStringList expected(labels.begin(), labels.end());
            EXPECT_EQ(sorted(fileLabels), sorted(expected));
            for (int k = 0; k < count; ++k) {
                copies.on(k);
                EXPECT_EQ(memoryLines(), inFile) << "computer " << k;
            }
            if (HasFailure())
                return;
        }
    }
}

// What cannot be merged is kept and told to the computer whose save finds
// it, never dropped: a detail both changed differently keeps this side's
// value, and a client deleted on one side and changed on the other stays.
TEST_F(ClientCopiesTest, WhatBothChangedDifferentlyIsKeptAndTold)
{
    const QString old = oldCo;
    const struct {
        const char* what;
        std::function<void()> first, second;
        QStringList after;
        const char* told;
    } cases[] = {
        {"both change the phone", [] { setPhone("Old Co", "111"); }, [] { setPhone("Old Co", "222"); },
         {line("Otto", "Old Co", "222")},
         "\"Old Co\" was changed on another computer too, to the phone \"111\"; what was given here is kept."},
        {"deleted there, changed here", [] { removeClient("Old Co"); }, [] { setPhone("Old Co", "222"); },
         {line("Otto", "Old Co", "222")}, "\"Old Co\" was deleted on another computer and changed here: it is kept."},
        {"changed there, deleted here", [] { setPhone("Old Co", "111"); }, [] { removeClient("Old Co"); },
         {line("Otto", "Old Co", "111")},
         "\"Old Co\" was changed on another computer and deleted here: it is kept as changed there."},
        {"renamed differently on both", [] { setCompany("Old Co", "Old Co AG"); },
         [] { setCompany("Old Co", "Old Co GmbH"); }, {line("Otto", "Old Co GmbH")},
         "\"Old Co GmbH\" was changed on another computer too, to the company \"Old Co AG\"; what was given here "
         "is kept."},
        {"both add one client with other details", [] { add("Nora North", "North Ltd"); setPhone("North Ltd", "1"); },
         [] { add("Nora North", "North Ltd"); setPhone("North Ltd", "2"); },
         {line("Nora North", "North Ltd", "2"), old},
         "\"North Ltd\" was changed on another computer too, to the phone \"1\"; what was given here is kept."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClientCopies copies(2);
        startWithOldCo(copies);
        copies.on(0);
        c.first();
        QString told;
        ASSERT_TRUE(PrefsModule::saveClients(nullptr, &told));
        EXPECT_TRUE(told.isEmpty());
        copies.on(1);
        c.second();
        ASSERT_TRUE(PrefsModule::saveClients(nullptr, &told));
        EXPECT_EQ(told, QString::fromUtf8(c.told));
        EXPECT_EQ(sorted(fileLines()), c.after);
    }
}

// A save that can tell nothing (the preferences' close) leaves what it
// kept to the next save that can.
TEST_F(ClientCopiesTest, WhatASaveCouldNotTellWaitsForTheNextSave)
{
    ClientCopies copies(2);
    startWithOldCo(copies);
    copies.on(0);
    setPhone("Old Co", "111");
    ASSERT_TRUE(PrefsModule::saveClients());
    copies.on(1);
    setPhone("Old Co", "222");
    ASSERT_TRUE(PrefsModule::saveClients());
    QString told;
    ASSERT_TRUE(PrefsModule::saveClients(nullptr, &told));
    EXPECT_EQ(told, "\"Old Co\" was changed on another computer too, to the phone \"111\"; what was given here is "
                    "kept.");
    ASSERT_TRUE(PrefsModule::saveClients(nullptr, &told));
    EXPECT_TRUE(told.isEmpty());
}

// A copy left running catches up with what another saved since: the list
// takes the file's clients, merged with what this copy holds and the file
// lacks (a save that failed here) as a save merges them, and the file is
// written only for that. A file as last read, or none, changes nothing.
TEST_F(ClientCopiesTest, ACopyLeftRunningCatchesUpWithWhatAnotherSaved)
{
    const struct {
        const char* what;
        std::function<void()> there, here; // here: not saved
        QStringList after;
        bool written;
        const char* told;
    } cases[] = {
        {"an e-mail changed there", [] { setEmail("Old Co", "new@old.example"); }, [] {},
         {line("Otto", "Old Co", {}, "new@old.example")}, false, ""},
        {"a client renamed there", [] { setCompany("Old Co", "Old Co Ltd"); }, [] {}, {line("Otto", "Old Co Ltd")},
         false, ""},
        {"a client added and one removed there",
         [] {
             add("Sam South", "South Ltd");
             removeClient("Old Co");
         },
         [] {}, {line("Sam South", "South Ltd")}, false, ""},
        {"an e-mail changed there, the phone here", [] { setEmail("Old Co", "new@old.example"); },
         [] { setPhone("Old Co", "555"); }, {line("Otto", "Old Co", "555", "new@old.example")}, true, ""},
        {"the e-mail changed on both", [] { setEmail("Old Co", "there@old.example"); },
         [] { setEmail("Old Co", "here@old.example"); }, {line("Otto", "Old Co", {}, "here@old.example")}, true,
         "\"Old Co\" was changed on another computer too, to the e-mail \"there@old.example\"; what was given "
         "here is kept."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClientCopies copies(2);
        startWithOldCo(copies);
        // Nothing saved since the start: nothing to catch up with.
        copies.on(0);
        EXPECT_FALSE(PrefsModule::catchUpWithClientFile());
        copies.on(1);
        c.there();
        ASSERT_TRUE(PrefsModule::saveClients());
        const QByteArray saved = testsupport::readFile(file);
        const qint64 savedAt = platform::itemInfo(file).modified;

        copies.on(0);
        c.here();
        QString told;
        EXPECT_TRUE(PrefsModule::catchUpWithClientFile(&told));
        EXPECT_EQ(told, QString::fromUtf8(c.told));
        EXPECT_EQ(memoryLines(), c.after);
        EXPECT_EQ(fileLines(), c.after);
        if (!c.written) {
            EXPECT_EQ(testsupport::readFile(file), saved);
            EXPECT_EQ(platform::itemInfo(file).modified, savedAt);
        }
        // Caught up: the next look finds nothing new, and the quit's save
        // writes nothing new either.
        EXPECT_FALSE(PrefsModule::catchUpWithClientFile());
        ASSERT_TRUE(PrefsModule::saveClients(nullptr, &told));
        EXPECT_TRUE(told.isEmpty()) << told.toStdString();
        EXPECT_EQ(fileLines(), c.after);
        // The other copy catches up with what this one wrote.
        copies.on(1);
        EXPECT_EQ(PrefsModule::catchUpWithClientFile(), c.written);
        EXPECT_EQ(memoryLines(), c.after);
    }
}

// A client file gone (a folder restored, a hand's removal) removes no
// client, and one that cannot be read is left as it is; a run that never
// read the file has nothing to catch up with.
TEST_F(ClientCopiesTest, AMissingOrUnreadableClientFileLeavesTheListAsItIs)
{
    ClientCopies copies(2);
    startWithOldCo(copies);
    copies.on(0);
    ASSERT_TRUE(QFile::remove(file));
    EXPECT_FALSE(PrefsModule::catchUpWithClientFile());
    EXPECT_EQ(memoryLines(), QStringList{oldCo});

    testsupport::writeFile(file, (line(QStringLiteral("Sam South"), QStringLiteral("South Ltd")) + u'\n').toUtf8());
    platform::setUnreadableForTests({file});
    EXPECT_FALSE(PrefsModule::catchUpWithClientFile());
    platform::setUnreadableForTests({});
    EXPECT_EQ(memoryLines(), QStringList{oldCo});

    copies.on(-1);
    add(QStringLiteral("Nora North"), QStringLiteral("North Ltd"));
    EXPECT_FALSE(PrefsModule::catchUpWithClientFile());
    EXPECT_EQ(ClientCopies::labels(), QStringList{"North Ltd"});
}

// A client renamed here is the client the other computer changed.
TEST_F(ClientCopiesTest, AClientRenamedHereTakesTheOtherComputersChange)
{
    ClientCopies copies(2);
    startWithOldCo(copies);
    copies.on(0);
    setPhone("Old Co", "555");
    ASSERT_TRUE(PrefsModule::saveClients());
    copies.on(1);
    setCompany("Old Co", "New Co");
    QString told;
    ASSERT_TRUE(PrefsModule::saveClients(nullptr, &told));
    EXPECT_TRUE(told.isEmpty()) << told.toStdString();
    EXPECT_EQ(fileLines(), QStringList{line(QStringLiteral("Otto"), QStringLiteral("New Co"), QStringLiteral("555"))});
}

// Another copy saves while this one writes: the write is done again over
// what that copy left, and both clients stay.
TEST_F(ClientCopiesTest, ASaveComingInBetweenIsMergedAgain)
{
    ClientCopies copies(2);
    startWithOldCo(copies);
    copies.on(0);
    add("Nora North", "North Ltd");
    const auto kept = platform::writeSome;
    int writes = 0;
    platform::writeSome = [&](int fd, const char* data, qint64 size) {
        if (++writes == 1) {
            const QString there = line(QStringLiteral("Otto"), QStringLiteral("Old Co")) + u'\n' +
                                  line(QStringLiteral("Sam South"), QStringLiteral("South Ltd")) + u'\n';
            testsupport::writeFile(file, there.toUtf8());
        }
        return kept(fd, data, size);
    };
    const bool saved = PrefsModule::saveClients();
    platform::writeSome = kept;
    ASSERT_TRUE(saved);
    EXPECT_EQ(ClientCopies::labels(), (QStringList{"Old Co", "South Ltd", "North Ltd"}));
    EXPECT_EQ(fileLines().size(), 3);
}

// Random renames, adds, edits and removals on two and three computers
// that save at random moments. Each computer renames only the clients it
// owns (a start client by its number, the clients it added), edits its own
// detail of every client (the phone, the e-mail, the web address) and
// removes only clients it added; a client keeps its contact, address and
// notes, so that a rename is known by them. What must come out: every
// client once under its owner's last label, each computer's last value of
// its detail, no client removed.
TEST_F(ClientCopiesTest, RandomRenamesOnTwoAndThreeComputersKeepEveryClientOnce)
{
    const int rounds = qEnvironmentVariableIsSet("HOURVANE_LIST_ROUNDS")
                           ? qEnvironmentVariableIntValue("HOURVANE_LIST_ROUNDS")
                           : 20;
    struct Client {
        QString label; // the owner's last label
        int owner = 0;
        QStringList details{QString(), QString(), QString()};
        bool removed = false;
    };
    // A client's line: "Person n" with its street and note, which never change.
    const auto lineOf = [](qsizetype n, const Client& c) {
        ClientClass k;
        k.ClientName = QStringLiteral("Person %1").arg(n);
        k.ClientCompany = c.label;
        k.ClientAddress = QStringLiteral("Street %1").arg(n);
        k.ClientNotes = QStringLiteral("Note %1").arg(n);
        k.ClientPhone = c.details.at(0);
        k.ClientEmail = c.details.at(1);
        k.ClientWeb = c.details.at(2);
        return PrefsModule::clientDataLine(k);
    };
    // The running computer's record of client n, by its contact.
    const auto held = [](qsizetype n) -> ClientClass* {
        for (qint64 i = 0; i < PrefsModule::clientCount; ++i)
            if (PrefsModule::clientClassData.at(i).ClientName == QStringLiteral("Person %1").arg(n))
                return &PrefsModule::clientClassData[i];
        return nullptr;
    };
    // One round: "" when all came out as the computers left it, else what did not.
    const auto runRound = [&](int count, quint32 seed) -> QString {
        QRandomGenerator random(seed);
        QList<Client> clients;
        QStringList start;
        for (int i = 0; i < 4; ++i) {
            clients.append({QStringLiteral("Start %1").arg(i), i % count});
            start << lineOf(i, clients.last());
        }
        testsupport::writeFile(file, (start.join(u'\n') + u'\n').toUtf8());
        ClientCopies copies(count);
        copies.startAll();
        int serial = 0;
        for (int step = 0; step < 30; ++step) {
            const int k = int(random.bounded(count));
            copies.on(k);
            const qsizetype n = qsizetype(random.bounded(quint32(clients.size())));
            ClientClass* record = held(n);
            switch (random.bounded(5)) {
            case 0: {
                const Client added{QStringLiteral("Added %1 by %2").arg(++serial).arg(k), k};
                clients.append(added);
                PrefsModule::addClient(PrefsModule::clientFromLine(lineOf(clients.size() - 1, added), 0));
                break;
            }
            case 1:
                if (clients.at(n).owner == k && !clients.at(n).removed) {
                    if (!record)
                        return QStringLiteral("computer %1 lost client %2").arg(k).arg(n);
                    clients[n].label = QStringLiteral("Renamed %1 by %2").arg(++serial).arg(k);
                    record->ClientCompany = clients.at(n).label;
                }
                break;
            case 2:
                // Its own detail of a start client, which nobody removes.
                if (n < 4) {
                    if (!record)
                        return QStringLiteral("computer %1 lost client %2").arg(k).arg(n);
                    const QString value = QStringLiteral("v%1").arg(++serial);
                    (k == 0 ? record->ClientPhone : k == 1 ? record->ClientEmail : record->ClientWeb) = value;
                    clients[n].details[k] = value;
                }
                break;
            case 3:
                if (n >= 4 && clients.at(n).owner == k && !clients.at(n).removed) {
                    if (!record)
                        return QStringLiteral("computer %1 lost client %2").arg(k).arg(n);
                    PrefsModule::removeClientAt(PrefsModule::clientPosition(record->ClientId));
                    clients[n].removed = true;
                }
                break;
            default:
                if (!PrefsModule::saveClients())
                    return QStringLiteral("a save failed");
                break;
            }
        }
        for (int turn = 0; turn < 2; ++turn)
            for (int k = 0; k < count; ++k) {
                copies.on(k);
                if (!PrefsModule::saveClients())
                    return QStringLiteral("a save failed");
            }
        QStringList expected;
        for (qsizetype n = 0; n < clients.size(); ++n)
            if (!clients.at(n).removed)
                expected << lineOf(n, clients.at(n));
        const QStringList inFile = fileLines();
        if (sorted(inFile) != sorted(expected))
            return QStringLiteral("the file holds\n%1\ninstead of\n%2")
                .arg(sorted(inFile).join(u'\n'), sorted(expected).join(u'\n'));
        for (int k = 0; k < count; ++k) {
            copies.on(k);
            if (memoryLines() != inFile)
                return QStringLiteral("computer %1 shows another list than the file").arg(k);
        }
        return QString();
    };
    QStringList failed;
    QString first;
    for (const int count : {2, 3})
        for (int round = 0; round < rounds; ++round) {
            const quint32 seed = quint32(7000 * count + round);
            const QString why = runRound(count, seed);
            if (why.isEmpty())
                continue;
            failed << QStringLiteral("%1 computers, seed %2").arg(count).arg(seed);
            if (first.isEmpty())
                first = why;
        }
    EXPECT_TRUE(failed.isEmpty()) << failed.size() << " of " << 2 * rounds << " rounds failed: "
                                  << failed.join(QStringLiteral(", ")).toStdString() << "\nthe first: "
                                  << first.toStdString();
}
