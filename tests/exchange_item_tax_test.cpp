// Expense rows taken in from an exchange file are priced again: files that
// wrote a refund's tax without its sign and files that wrote it with the
// sign give the same rows and totals.

#include "ExchangeTestData.h"

#include "exchange/ProjectImport.h"

using namespace exchangetest;
namespace itemCol = sessionMath::itemCol;

namespace {

QString writeExchange(const QByteArray& expenseLine)
{
    const QString path = testsupport::makeTempFolder(QStringLiteral("in")) + QStringLiteral("/export");
    testsupport::writeFile(path, "expenseData\n" + expenseLine + "\nflatrateData\npaymentsData\nprojectNotes\n\n\n");
    return path;
}

class ExchangeItemTax : public Fixture {};

} // namespace

TEST_F(ExchangeItemTax, OlderAndNewerRefundRowsImportAlike)
{
    const QByteArray older = "2026-02-03#@#Refund#@#-20.00#@#10#@#2.00#@#-22.00#@#";
    const QByteArray newer = "2026-02-03#@#Refund#@#-20.00#@#10#@#-2.00#@#-22.00#@#";
    QStringList rows;
    QStringList totals;
    for (const QByteArray& line : {older, newer}) {
        const QString name = line == older ? QStringLiteral("Acme - Older") : QStringLiteral("Acme - Newer");
        writeProject(pathOf(name), project());
        logWindow* w = app->displayProject(pathOf(name));
        ASSERT_NE(w, nullptr);
        const auto data = projectImport::readImportFile(writeExchange(line), nullptr);
        ASSERT_TRUE(data.has_value());
        projectImport::addToWindow(w, *data);
        ASSERT_EQ(w->exBox->ListCount(), 1);
        EXPECT_EQ(w->exBox->Cell(0, itemCol::Tax), QStringLiteral("-2.00"));
        EXPECT_EQ(w->exBox->Cell(0, itemCol::Total), QStringLiteral("-22.00"));
        QString row;
        for (int c = itemCol::Date; c <= itemCol::Total; ++c)
            row += w->exBox->Cell(0, c) + u'|';
        rows << row;
        totals << w->totalExFld->text() + u'|' + w->grandTotalFld->text();
    }
    EXPECT_EQ(rows[0], rows[1]);
    EXPECT_EQ(totals[0], totals[1]);
}
