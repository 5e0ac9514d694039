// Start values of the global modules and their reset.

#include "TestSupport.h"

#include "settings/Backup.h"
#include "settings/Globals.h"

#include <gtest/gtest.h>

// Checks the global settings modules in two states: their start values, and the state after
// testsupport::resetGlobals() has run on changed values. The modules are shared by the whole
// process, so a value left over from one test would reach the next; the reset is what keeps tests
// independent. The last two tests cover fixed answers: the empty icon and currency symbol, and the
// list of skin names.
TEST(SettingsGlobals, StartValuesAreEmptyExceptTheClientList)
{
    EXPECT_TRUE(PrefsModule::gDataFolder.isEmpty());
    EXPECT_TRUE(PrefsModule::invoiceGraphic.isEmpty());
    EXPECT_TRUE(PrefsModule::gCurrencyChar.isEmpty());
    EXPECT_EQ(PrefsModule::gLastBackUp, 0.0);
    EXPECT_EQ(PrefsModule::gInvoiceFontSize, 0);
    EXPECT_FALSE(PrefsModule::gRowColors);
    EXPECT_FALSE(Globals::gInvoiceOpen);
    EXPECT_FALSE(Globals::gOpeningInvoice);
    EXPECT_FALSE(Globals::gRestoreWindows);
    EXPECT_FALSE(PrefsModule::gUpdatingData);
    EXPECT_TRUE(Globals::gBegunString.isEmpty());
    EXPECT_TRUE(Globals::logWins.isEmpty());
    EXPECT_TRUE(Globals::userInvoicePic.isNull());
    EXPECT_TRUE(Module1::gSkin.isEmpty());
    EXPECT_TRUE(Module1::gFrontLogWindow.isNull());
    EXPECT_FALSE(invoiceModule::gCategoryTotals);

    // The list starts with one blank record although clientCount is 0, so its size must not be
    // taken as the number of clients. ASSERT stops the test here if the list is empty, before
    // clientClassData[0] is read.
    ASSERT_EQ(PrefsModule::clientClassData.size(), 1);
    EXPECT_TRUE(PrefsModule::clientClassData[0].ClientName.isEmpty());
    EXPECT_FALSE(PrefsModule::clientClassData[0].ClientAutoNum);
    EXPECT_EQ(PrefsModule::clientCount, 0);
}

TEST(SettingsGlobals, OneCallResetsEveryModule)
{
    PrefsModule::gDataFolder = QStringLiteral("/somewhere");
    PrefsModule::gLastBackUp = 123.0;
    PrefsModule::gDetails = true;
    PrefsModule::clientClassData.resize(5);
    PrefsModule::clientCount = 5;
    Globals::gInvoiceNumber = QStringLiteral("00042");
    Globals::gRoundAmount = 15;
    Globals::gTimeCharges = 9.5;
    // Even a null QPointer makes the list non-empty, so no real window is needed to show that the
    // reset clears it.
    Globals::logWins.append(QPointer<logWindow>());
    Globals::userInvoicePic = QImage(4, 4, QImage::Format_RGB32);
    Globals::backupNotice = [](const QString&) {};
    Module1::gSkin = QStringLiteral("teal");
    Module1::gPaidInvoice = true;
    invoiceModule::gCategoryTotals = true;

    testsupport::resetGlobals();

    EXPECT_TRUE(PrefsModule::gDataFolder.isEmpty());
    EXPECT_EQ(PrefsModule::gLastBackUp, 0.0);
    EXPECT_FALSE(PrefsModule::gDetails);
    EXPECT_EQ(PrefsModule::clientClassData.size(), 1);
    EXPECT_EQ(PrefsModule::clientCount, 0);
    EXPECT_TRUE(Globals::gInvoiceNumber.isEmpty());
    EXPECT_EQ(Globals::gRoundAmount, 0);
    EXPECT_EQ(Globals::gTimeCharges, 0.0);
    EXPECT_TRUE(Globals::logWins.isEmpty());
    EXPECT_TRUE(Globals::userInvoicePic.isNull());
    EXPECT_FALSE(Globals::backupNotice);
    EXPECT_TRUE(Module1::gSkin.isEmpty());
    EXPECT_FALSE(Module1::gPaidInvoice);
    EXPECT_FALSE(invoiceModule::gCategoryTotals);
}

TEST(SettingsGlobals, IconAndCurrencySymbolAreAlwaysEmpty)
{
    // The result is null for a path that commonly exists on Linux as well as for an empty one, so
    // it does not depend on the file being there.
    EXPECT_TRUE(Globals::getIcon(QStringLiteral("/etc/hostname")).isNull());
    EXPECT_TRUE(Globals::getIcon(QString()).isNull());
    EXPECT_TRUE(Globals::getCurrSymbol().isEmpty());
}

TEST(SettingsGlobals, SkinNamesAreTheEightPictures)
{
    // QStringList compares by position, so the order counts as well as the names.
    EXPECT_EQ(SettingsStore::skinNames(),
              QStringList({"woodgrain3", "beige", "mahogany", "cloth", "plaster", "bigblackish",
                           "teal", "greencloth"}));
}
