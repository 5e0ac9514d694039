// A project file whose row lines end in their rows' identities, read by
// every reader of project files as it reads the same file without them.
// Only the readers' long-standing functions are used here, so that the
// same test, built with an earlier release, shows that release reading
// such a file as it reads one written before.

#include "TestSupport.h"

#include "projectfile/ExchangeFormat.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectfile/ProjectValues.h"

#include "platform/Files.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace projectfile;

namespace {

QString fixture(const QString& name)
{
    return QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("data/projectfile/") + name);
}

// What a reader of the rows takes of each row: its cells and its box.
QStringList rowsRead(const QList<Row>& rows)
{
    QStringList out;
    for (const Row& r : rows)
        out << r.cells.join(u'|') + (r.checked ? QStringLiteral(" [x]") : QStringLiteral(" [ ]"));
    return out;
}

} // namespace

TEST(RowIdentityLines, EveryReaderReadsALineWithItsIdentityAsTheLineWithout)
{
    const QString without = fixture(QStringLiteral("rows_without_identities"));
    const QString with = fixture(QStringLiteral("rows_with_identities"));
    ReadOptions options;
    options.today = QDate(2026, 12, 13);

    // The project reader (the window, the merges, the synchronisation).
    ReadInfo infoWithout, infoWith;
    const ProjectData a = readProjectFile(without, options, &infoWithout);
    const ProjectData b = readProjectFile(with, options, &infoWith);
    for (const ReadInfo* info : {&infoWithout, &infoWith}) {
        EXPECT_TRUE(info->opened && info->isProjectFile && info->complete);
        EXPECT_FALSE(info->cutShort);
        EXPECT_EQ(info->olderFooterLines, 0);
    }
    ASSERT_EQ(a.sessions.size(), 3);
    EXPECT_EQ(rowsRead(b.sessions), rowsRead(a.sessions));
    EXPECT_EQ(rowsRead(b.expenses), rowsRead(a.expenses));
    EXPECT_EQ(rowsRead(b.flatRates), rowsRead(a.flatRates));
    EXPECT_EQ(rowsRead(b.payments), rowsRead(a.payments));
    ASSERT_EQ(a.running.size(), 1);
    EXPECT_EQ(b.running.size(), 1);
    EXPECT_EQ(b.running.value(0).row, 2);
    EXPECT_TRUE(b.running.value(0).mark.host.isEmpty() && b.running.value(0).mark.run.isEmpty());
    EXPECT_EQ(b.storedTotals.grandTotal, a.storedTotals.grandTotal);
    EXPECT_EQ(b.storedTotals.payments, a.storedTotals.payments);
    EXPECT_EQ(b.status, a.status);
    EXPECT_EQ(b.notes, a.notes);
    EXPECT_EQ(b.taxRate, a.taxRate);
    EXPECT_EQ(b.controllerLeft, a.controllerLeft);
    EXPECT_EQ(b.projectChanged, a.projectChanged);
    // What the exports and Merge Projects take of it.
    EXPECT_EQ(writeExchangeLines(exchangeFromProject(b)), writeExchangeLines(exchangeFromProject(a)));

    // Line by line, as the row readers read each line.
    const QStringList la = platform::readLines(without), lb = platform::readLines(with);
    ASSERT_EQ(la.size(), lb.size());
    EXPECT_FALSE(endsInsideFooter(la, false));
    EXPECT_FALSE(endsInsideFooter(lb, false));
    for (qsizetype i = 3; i < la.size() && la.at(i) != QStringLiteral("#@#"); ++i) {
        SCOPED_TRACE(lb.at(i).toStdString());
        ASSERT_EQ(rowKind(lb.at(i)), rowKind(la.at(i)));
        switch (rowKind(la.at(i))) {
        case RowKind::Session:
            EXPECT_EQ(parseSessionLine(lb.at(i), a.rate).cells, parseSessionLine(la.at(i), a.rate).cells);
            EXPECT_EQ(isRunningSessionLine(lb.at(i)), isRunningSessionLine(la.at(i)));
            break;
        case RowKind::Expense:
            EXPECT_EQ(parseExpenseLine(lb.at(i)).cells, parseExpenseLine(la.at(i)).cells);
            break;
        case RowKind::FlatRate:
            EXPECT_EQ(parseFlatRateLine(lb.at(i)).cells, parseFlatRateLine(la.at(i)).cells);
            break;
        }
    }
    for (qsizetype i = 0; i < la.size(); ++i)
        if (isPaymentLine(la.at(i))) {
            EXPECT_TRUE(isPaymentLine(lb.at(i)));
            EXPECT_EQ(parsePaymentLine(lb.at(i)).cells, parsePaymentLine(la.at(i)).cells);
        }

    // The readers of many files (the manager's list, the reports, the
    // summary export, the backup's rows).
    ValueRequest request;
    request.sessions = SessionPick::All;
    request.items = true;
    request.footerLines = 36;
    const ProjectValues va = readProjectValues(FileRef{QStringLiteral("Acme - Web"), without}, request);
    const ProjectValues vb = readProjectValues(FileRef{QStringLiteral("Acme - Web"), with}, request);
    ASSERT_EQ(va.sessions.size(), 3);
    ASSERT_EQ(vb.sessions.size(), va.sessions.size());
    for (qsizetype i = 0; i < va.sessions.size(); ++i) {
        EXPECT_EQ(vb.sessions[i].date, va.sessions[i].date);
        EXPECT_EQ(vb.sessions[i].minutes, va.sessions[i].minutes);
        EXPECT_EQ(vb.sessions[i].description, va.sessions[i].description);
        EXPECT_EQ(vb.sessions[i].billedWord, va.sessions[i].billedWord);
        EXPECT_EQ(vb.sessions[i].amount, va.sessions[i].amount);
    }
    const auto items = [](const QList<ItemValues>& list) {
        QStringList out;
        for (const ItemValues& v : list)
            out << QStringList{v.amount, v.taxPercent, v.billedWord, v.date, v.description}.join(u'|');
        return out;
    };
    EXPECT_EQ(items(vb.expenses), items(va.expenses));
    EXPECT_EQ(items(vb.flatRates), items(va.flatRates));
    EXPECT_EQ(vb.footer, va.footer);
    EXPECT_EQ(vb.footerCut, va.footerCut);
    EXPECT_FALSE(vb.footerCut);

    // A start looks for a session left running in every file.
    ASSERT_TRUE(runningMarkOf(without).has_value());
    ASSERT_TRUE(runningMarkOf(with).has_value());
    EXPECT_EQ(*runningMarkOf(with), *runningMarkOf(without));
}
