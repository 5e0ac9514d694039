// The rules behind the preferences window, without a window: page
// selection, the key filter of the minute fields, numbers read from typed
// text, the graphic's preview and its copy into the data folder, and the
// overdue and tax rules those settings drive.

#include "TestSupport.h"

#include "manager/ProjectCreation.h"
#include "manager/ProjectList.h"
#include "platform/DateTime.h"
#include "platform/Files.h"
#include "preferences/PrefsRules.h"
#include "settings/PrefsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <unistd.h>

using namespace prefsRules;

TEST(PrefsRules, ToolbarItemsSelectTheirPagesAndOtherNamesNone)
{
    const struct {
        const char* item;
        int page;
    } cases[] = {
        {"GeneralBtn", 0}, {"PersonalBtn", 1}, {"InvoiceBtn", 2}, {"TextBtn", 3}, {"BackupBtn", 4},
        // The sixth button shows the seventh page and the seventh the sixth.
        {"Skins", 6},      {"DropboxBtn", 5},  {"dropboxbtn", 5}, {"Sync", -1},   {"", -1},
        {"General", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pageOfToolItem(QString::fromLatin1(c.item)), c.page) << c.item;
    for (int page = 0; page < kPageCount; ++page)
        EXPECT_EQ(pageOfToolItem(toolItemOfPage(page)), page);
    EXPECT_EQ(toolItemOfPage(7), QString());
}

TEST(PrefsRules, MinuteKeyFilterLetsDigitsAndControlKeysThrough)
{
    const struct {
        QString key;
        bool refused;
    } cases[] = {
        {"0", false},        {"9", false},           {"5", false},
        {"\b", false},       {"\t", false},          {"\r", false},
        {QString(), false},  // arrows and function keys carry no text
        {QString(QChar(127)), false},                 // delete
        {QString(QChar(28)), false},                  // an arrow key as a control code
        {"a", true},         {".", true},            {",", true},
        {" ", true},         {"-", true},            {QString(QChar(0x0663)), true}, // an Arabic digit
    };
    for (const auto& c : cases)
        EXPECT_EQ(minuteKeyRefused(c.key), c.refused) << qPrintable(c.key);
    EXPECT_TRUE(onlyDigits(QStringLiteral("0123")));
    EXPECT_TRUE(onlyDigits(QString()));
    EXPECT_FALSE(onlyDigits(QStringLiteral("15 min")));
}

TEST(PrefsRules, TypedNumbersAreReadAsTheSettingsNeedThem)
{
    // The autosave interval never goes below a minute.
    const struct {
        const char* text;
        qint64 minutes;
    } autosave[] = {{"", 1}, {"0", 1}, {"abc", 1}, {"1", 1}, {"12", 12}, {"7.9", 7}, {"-5", 1}};
    for (const auto& c : autosave)
        EXPECT_EQ(autoSaveMinutes(QString::fromLatin1(c.text)), c.minutes) << c.text;

    EXPECT_EQ(overdueDays(QStringLiteral("7.9")), 7);
    EXPECT_EQ(overdueDays(QString()), 0);
    EXPECT_EQ(overdueDays(QStringLiteral("45 days")), 45);
    EXPECT_EQ(overdueDaysText(0), QString());
    EXPECT_EQ(overdueDaysText(30), QStringLiteral("30"));

    // The travel rate takes a decimal comma.
    EXPECT_DOUBLE_EQ(travelRate(QStringLiteral("0,55"), QString()), 0.55);
    EXPECT_DOUBLE_EQ(travelRate(QStringLiteral("0.55"), QString()), 0.55);
    EXPECT_DOUBLE_EQ(travelRate(QStringLiteral("abc"), QString()), 0.0);
    EXPECT_EQ(travelRateText(0), QStringLiteral("0.00"));
    EXPECT_EQ(travelRateText(0.55), QStringLiteral("0.55"));

    // A default tax typed with a decimal comma checks a new project's tax box.
    EXPECT_TRUE(projectCreation::taxBoxChecked(QStringLiteral("0,5")));
    EXPECT_TRUE(projectCreation::taxBoxChecked(QStringLiteral("7.5")));
    EXPECT_FALSE(projectCreation::taxBoxChecked(QStringLiteral("0,0")));
}

TEST(PrefsRules, AnEmptyOrZeroOverdueIntervalTurnsTheRuleOff)
{
    const projectList::StatusNames names = projectList::StatusNames::defaults();
    projectList::OverdueRule rule;
    rule.on = true;
    rule.today = QDate(2026, 12, 13);
    const QString sent = QStringLiteral("Invoice Sent");
    const QString date = QStringLiteral("2026-12-01"); // 12 days before
    const struct {
        qint64 days;
        bool overdue;
    } cases[] = {{0, false}, {-3, false}, {1, true}, {11, true}, {12, false}, {30, false}};
    for (const auto& c : cases) {
        rule.intervalDays = c.days;
        EXPECT_EQ(projectList::isOverdue(sent, date, names, rule), c.overdue) << c.days;
    }
}

TEST(PrefsRules, ScaleLogoFitsLargePicturesAndCentresEverything)
{
    const QSize canvas(500, 75);
    const struct {
        QSize picture;
        QRectF placed;
    } cases[] = {
        {{500, 75}, {0, 0, 500, 75}},                                  // exactly the canvas: unscaled
        {{100, 40}, {200, 17, 100, 40}},                               // small: centred, own size
        {{1000, 300}, {125, 0, 250, 75}},                              // by 0.25, the smaller ratio
        {{400, 100}, {100, 0, 300, 75}},                               // by 75 / 100
        {{600, 50}, {0, 16, 500, 50 * 500.0 / 600}},                   // by 500 / 600
        {{501, 10}, {0, 32, 500, 10 * 500.0 / 501}},                   // full width, centred vertically
    };
    for (const auto& c : cases) {
        const QRectF r = logoPlacement(c.picture, canvas);
        EXPECT_DOUBLE_EQ(r.x(), c.placed.x()) << c.picture.width() << "x" << c.picture.height();
        EXPECT_DOUBLE_EQ(r.y(), c.placed.y()) << c.picture.width() << "x" << c.picture.height();
        EXPECT_NEAR(r.width(), c.placed.width(), 1e-9);
        EXPECT_NEAR(r.height(), c.placed.height(), 1e-9);
    }
    EXPECT_TRUE(logoPlacement(QSize(0, 10), canvas).isEmpty());

    // The drawn picture: 1000 x 300 red lands at x 125 .. 374, the rest
    // of the canvas stays transparent.
    QImage red(1000, 300, QImage::Format_ARGB32);
    red.fill(Qt::red);
    const QImage scaled = scaleLogo(red, canvas);
    EXPECT_EQ(scaled.size(), canvas);
    EXPECT_EQ(scaled.depth(), 32);
    EXPECT_EQ(qAlpha(scaled.pixel(124, 37)), 0);
    EXPECT_EQ(scaled.pixelColor(125, 37), QColor(Qt::red));
    EXPECT_EQ(scaled.pixelColor(374, 37), QColor(Qt::red));
    EXPECT_EQ(qAlpha(scaled.pixel(376, 37)), 0);

    // The preview puts a picture that fits at the top-left corner.
    QImage small(100, 40, QImage::Format_ARGB32);
    small.fill(Qt::blue);
    const QImage preview = graphicPreview(small, canvas);
    EXPECT_EQ(preview.pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(qAlpha(preview.pixel(150, 20)), 0);
    EXPECT_EQ(graphicPreview(red, canvas), scaled);
}

TEST(PrefsRules, TheGraphicsCopyNeverHoldsAProjectSeparatorNorReplacesAFile)
{
    const QString folder = testsupport::makeTempFolder(QStringLiteral("Data"));
    EXPECT_EQ(graphicCopyName(QStringLiteral("Acme - logo.png"), folder), QStringLiteral("Acme-logo.png"));
    EXPECT_EQ(graphicCopyName(QStringLiteral("a - - b.png"), folder), QStringLiteral("a-- b.png"));
    testsupport::writeFile(folder + "/logo.png", "old");
    testsupport::writeFile(folder + "/logo 2.png", "older");
    EXPECT_EQ(graphicCopyName(QStringLiteral("logo.png"), folder), QStringLiteral("logo 3.png"));
    testsupport::writeFile(folder + "/mark", "x");
    EXPECT_EQ(graphicCopyName(QStringLiteral("mark"), folder), QStringLiteral("mark 2"));

    const QString outside = testsupport::makeTempFolder(QStringLiteral("Pictures"));
    testsupport::writeFile(outside + "/logo.png", "new");
    const GraphicCopy copy = placeGraphic(outside + "/logo.png", folder);
    EXPECT_EQ(copy.path, folder + "/logo 3.png");
    EXPECT_EQ(testsupport::readFile(folder + "/logo.png"), "old");
    EXPECT_EQ(testsupport::readFile(copy.path), "new");

    // A picture already in the data folder is taken as it is, unless its
    // name would make it a project.
    EXPECT_EQ(placeGraphic(folder + "/logo.png", folder).path, folder + "/logo.png");
    testsupport::writeFile(folder + "/Acme - mark.png", "x");
    EXPECT_EQ(placeGraphic(folder + "/Acme - mark.png", folder).path, folder + "/Acme-mark.png");

    // Failures say why and give no path.
    const GraphicCopy noFolder = placeGraphic(outside + "/logo.png", folder + "/missing");
    EXPECT_TRUE(noFolder.path.isEmpty());
    EXPECT_FALSE(noFolder.error.isEmpty());
    EXPECT_TRUE(placeGraphic(outside + "/none.png", folder).path.isEmpty());
    // A folder that takes no files (rights that ignore permissions aside).
    if (geteuid() != 0) {
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        const GraphicCopy readOnly = placeGraphic(outside + "/logo.png", folder);
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        EXPECT_TRUE(readOnly.path.isEmpty());
        EXPECT_FALSE(readOnly.error.isEmpty());
    }
}

TEST(PrefsRules, FoldersAreComparedByWhereTheyLead)
{
    const QString data = PrefsModule::defaultDataFolder();
    QDir().mkpath(data);
    EXPECT_TRUE(isDefaultDataFolder(QString()));
    EXPECT_TRUE(isDefaultDataFolder(data));
    EXPECT_TRUE(isDefaultDataFolder(data + "/"));
    EXPECT_TRUE(isDefaultDataFolder(data + "/../Hourvane Projects"));
    const QString link = testsupport::makeTempFolder(QStringLiteral("Links")) + "/Projects";
    ASSERT_TRUE(QFile::link(data, link));
    EXPECT_TRUE(isDefaultDataFolder(link));
    // A colon is an ordinary character of a name here.
    EXPECT_FALSE(isDefaultDataFolder(data + ":"));
    EXPECT_FALSE(isDefaultDataFolder(testsupport::homeFolder() + "/Dropbox/Hourvane Projects"));
}

TEST(PrefsRules, FoldersAreShownFromTheHomeFolder)
{
    const struct {
        const char* path;
        const char* home;
        const char* shown;
    } cases[] = {
        {"/home/ann/.local/share", "/home/ann", "~/.local/share"},
        {"/home/ann/.local/share/", "/home/ann/", "~/.local/share"},
        {"/home/ann", "/home/ann", "~"},
        {"/home/anne/share", "/home/ann", "/home/anne/share"}, // not inside the home folder
        {"/srv/data/share", "/home/ann", "/srv/data/share"},
        {"/home/ann/share", "/", "/home/ann/share"},            // a home of "/" shortens nothing
        {"/home/ann/share", "", "/home/ann/share"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shownFolder(QString::fromUtf8(c.path), QString::fromUtf8(c.home)), QString::fromUtf8(c.shown))
            << c.path << " in " << c.home;
    // Here: the folder for application data below the (test's) home.
    EXPECT_EQ(defaultPlaceText(), QStringLiteral("~/.local/share"));
}

TEST(PrefsRules, SmallTextsAndPlaces)
{
    EXPECT_EQ(lastBackupText(0), QStringLiteral("Never"));
    const QDateTime moment(QDate(2026, 3, 4), QTime(23, 30));
    EXPECT_EQ(lastBackupText(double(platform::totalSeconds(moment))), QStringLiteral("2026-03-04"));

    EXPECT_EQ(centredLeft(1440, 935), 252);
    EXPECT_EQ(centredLeft(1440, 607), 416);
    EXPECT_EQ(centredLeft(800, 1001), -100);

    EXPECT_EQ(oneLine(QStringLiteral("Amount\r\nDue\nNow\rHere")), QStringLiteral("Amount Due Now Here"));

    // Every word field has its word, once.
    QList<int> fields;
    for (const InvoiceWord& w : invoiceWords())
        fields << w.field;
    std::sort(fields.begin(), fields.end());
    ASSERT_EQ(fields.size(), 27);
    for (int i = 0; i < 27; ++i)
        EXPECT_EQ(fields.at(i), 15 + i);
}
