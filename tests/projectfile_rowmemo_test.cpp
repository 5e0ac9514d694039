// Reading and writing a version of a project through the rows of another
// version (projectfile::RowMemo), as a merge of two folders' versions does:
// every reading gives what a reading without it gives, and every writing
// the lines a writing without it gives, whatever was changed, moved,
// added, removed, billed or timed between the versions, and whatever their
// project rates.

#include "TestSupport.h"

#include "projectfile/ProjectFileFormat.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

namespace {

using namespace projectfile;

Row session(int i, const QString& rate)
{
    Row r{{QStringLiteral("2026-%1-%2").arg(1 + i / 28 % 12, 2, 10, QChar('0')).arg(1 + i % 28, 2, 10, QChar('0')),
           "9:00 AM", "10:30 AM", QString::number(i % 3 * 5), "1:30", rate, "75.00",
           QStringLiteral("Session %1").arg(i), "90", i % 4 == 0 ? "billed" : "notbilled",
           i % 5 == 0 ? QStringLiteral("note %1").arg(i) : QString(), "", i % 2 ? "Dev" : ""},
          i % 4 == 0};
    return r;
}

Row item(int i, const char* what)
{
    const QString amount = QString::number(10 + i) + ".00";
    return Row{{QStringLiteral("2026-02-%1").arg(1 + i % 28, 2, 10, QChar('0')),
                QStringLiteral("%1 %2").arg(what).arg(i), amount, "", "", amount, i % 2 ? "billed" : "notbilled"},
               i % 2 == 1};
}

Row payment(int i)
{
    return Row{{QStringLiteral("2026-03-%1").arg(1 + i % 28, 2, 10, QChar('0')), QStringLiteral("Deposit %1").arg(i),
                QString::number(100 + i) + ".00", "", "", "", "notbilled", ""},
               false};
}

// Sessions with and without a rate of their own (the project's), one of
// them timed by another computer.
ProjectData project(int rows)
{
    ProjectData d;
    d.rate = "50.00";
    for (int i = 0; i < rows; ++i) {
        d.sessions << session(i, i % 3 == 0 ? QString() : QStringLiteral("60.00"));
        d.expenses << item(i, "Taxi");
        d.flatRates << item(i, "Logo");
        d.payments << payment(i);
    }
    d.running = {{rows / 2, {QStringLiteral("laptop"), QStringLiteral("4-1")}}};
    d.notes = "notes";
    return d;
}

QString bytesOf(const ProjectData& d) { return writeProjectLines(d).join(u'\n') + u'\n'; }

// A reading of the text as a file, through the memo where given.
ProjectData readBack(const QString& text, const RowMemo* memo)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/P - Q";
    testsupport::writeFile(path, text.toUtf8());
    ReadInfo info;
    ProjectData d = readProjectFile(path, {}, &info, nullptr, memo);
    EXPECT_TRUE(info.isProjectFile && !info.cutShort);
    return d;
}

void expectSame(const ProjectData& a, const ProjectData& b, const std::string& what)
{
    EXPECT_EQ(writeProjectLines(a), writeProjectLines(b)) << what;
    EXPECT_EQ(a.running, b.running) << what;
    const auto cellsOf = [](const QList<Row>& rows) {
        QStringList out;
        for (const Row& r : rows)
            out << r.cells.join(u'|') + (r.checked ? "*" : "");
        return out;
    };
    EXPECT_EQ(cellsOf(a.sessions), cellsOf(b.sessions)) << what;
    EXPECT_EQ(cellsOf(a.expenses), cellsOf(b.expenses)) << what;
    EXPECT_EQ(cellsOf(a.flatRates), cellsOf(b.flatRates)) << what;
    EXPECT_EQ(cellsOf(a.payments), cellsOf(b.payments)) << what;
}

TEST(RowMemo, AVersionReadOrWrittenThroughAnotherIsAsReadOrWrittenAlone)
{
    const ProjectData base = project(40);
    RowMemo memo;
    const ProjectData was = readProjectText(bytesOf(base), {}, nullptr, &memo);
    expectSame(was, readBack(bytesOf(base), nullptr), "the version itself");
    const struct {
        const char* what;
        std::function<void(ProjectData&)> change;
    } cases[] = {
        {"nothing changed", [](ProjectData&) {}},
        {"rows billed, a description corrected", [](ProjectData& d) {
             for (int i = 0; i < 5; ++i)
                 d.sessions[i].checked = true;
             d.sessions[20].cells[sessionCol::Description] = "Corrected";
             d.expenses[3].cells[itemCol::Amount] = "99.00";
         }},
        {"rows added and removed everywhere", [](ProjectData& d) {
             d.sessions.insert(0, session(100, "70.00"));
             removeSession(d, 10);
             d.sessions << session(101, QString());
             d.expenses.removeAt(0);
             d.flatRates.insert(5, item(102, "Print"));
             d.payments.removeLast();
             d.payments << payment(103);
         }},
        {"sorted backwards", [](ProjectData& d) {
             std::reverse(d.sessions.begin(), d.sessions.end());
             d.running.clear();
             std::reverse(d.expenses.begin(), d.expenses.end());
         }},
        {"another project rate", [](ProjectData& d) { d.rate = "80.00"; }},
        {"the session timed elsewhere ended, another timed here", [](ProjectData& d) {
             d.running = {{3, {QStringLiteral("desk"), QStringLiteral("9-2")}}};
         }},
        {"the same session timed by another run", [](ProjectData& d) {
             d.running = {{20, {QStringLiteral("laptop"), QStringLiteral("5-1")}}};
         }},
    };
    for (const auto& c : cases) {
        ProjectData side = base;
        c.change(side);
        const QString text = bytesOf(side);
        const ProjectData alone = readBack(text, nullptr);
        expectSame(readBack(text, &memo), alone, c.what);
        // Written through the memo: the lines the writer gives alone.
        EXPECT_EQ(writeProjectLines(alone, {}, &memo), writeProjectLines(alone)) << c.what;
    }
}

// Random versions of a random project: each reading through the memo of the
// first is the reading alone, and so is each writing.
// HOURVANE_MEMO_ROUNDS runs more rounds.
TEST(RowMemo, RandomVersionsReadAndWriteAsAlone)
{
    const int rounds =
        qEnvironmentVariableIsSet("HOURVANE_MEMO_ROUNDS") ? qEnvironmentVariableIntValue("HOURVANE_MEMO_ROUNDS") : 30;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        std::mt19937 random(4200 + round);
        const auto pick = [&random](int n) { return int(random() % unsigned(n)); };
        const ProjectData base = project(5 + pick(40));
        RowMemo memo;
        readProjectText(bytesOf(base), {}, nullptr, &memo);
        ProjectData side = base;
        for (int change = pick(12); change > 0; --change) {
            QList<Row>* lists[] = {&side.sessions, &side.expenses, &side.flatRates, &side.payments};
            QList<Row>& list = *lists[pick(4)];
            const bool sessions = &list == &side.sessions;
            switch (pick(6)) {
            case 0: // a row edited
                if (!list.isEmpty())
                    list[pick(int(list.size()))].cells[sessions ? int(sessionCol::Notes) : int(itemCol::Description)] +=
                        "!";
                break;
            case 1: // billed or not
                if (!list.isEmpty()) {
                    Row& r = list[pick(int(list.size()))];
                    r.checked = !r.checked;
                }
                break;
            case 2: // removed
                if (!list.isEmpty()) {
                    const int at = pick(int(list.size()));
                    if (sessions)
                        removeSession(side, at);
                    else
                        list.removeAt(at);
                }
                break;
            case 3: // a copy of a row added somewhere (rows alike)
                if (!list.isEmpty() && !sessions)
                    list.insert(pick(int(list.size()) + 1), list.at(pick(int(list.size()))));
                break;
            case 4: // two rows exchanged
                if (list.size() > 1 && !sessions)
                    list.swapItemsAt(pick(int(list.size())), pick(int(list.size())));
                break;
            default:
                side.rate = pick(2) ? "50.00" : "55.00";
            }
        }
        const QString text = bytesOf(side);
        const ProjectData alone = readBack(text, nullptr);
        expectSame(readBack(text, &memo), alone, "read");
        EXPECT_EQ(writeProjectLines(alone, {}, &memo), writeProjectLines(alone));
    }
}

} // namespace
