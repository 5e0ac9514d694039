// Stored window positions: the file's lines, the round trip through the
// file, one record per title, placement of records that no longer fall on
// a screen, and the Default Positions arithmetic.

#include "FakeServices.h"
#include "TestSupport.h"

#include "app/WindowMenuWindow.h"
#include "app/WindowPositions.h"
#include "platform/Files.h"
#include "platform/Windows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace smartWindowsGlobals;

namespace {

// A minimal window for driving the stored-position code. Title and geometry are set before
// finishOpening(), because that call looks the title up among the stored records and either
// applies the stored geometry or records the one set here.
class PlainWindow : public WindowMenuWindow {
public:
    explicit PlainWindow(const QString& title, QRect geometry = QRect(30, 40, 320, 240))
    {
        setWindowTitle(title);
        setGeometry(geometry);
        // Has to come last: with the title still empty nothing would be recorded or restored, as
        // the untitled cases below rely on.
        finishOpening();
    }
};

QString positionsFolder()
{
    return platform::child(platform::applicationSupportFolder(), QStringLiteral("Hourvane Projects"));
}

// windowSpecs is a global list that windows read and change, so it is emptied before and after
// each test. Every test starts with the folder present and the file absent.
class PositionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        windowSpecs.clear();
        // One test deletes the whole folder, and saving fails without it, so it is created again
        // for each test.
        QDir().mkpath(positionsFolder());
        QFile::remove(file());
    }
    void TearDown() override { windowSpecs.clear(); }

    static QString file() { return platform::child(positionsFolder(), QStringLiteral("Hourvane_WindowData")); }
    static QStringList fileLines() { return platform::readLines(file()); }
    static void writePositions(const QByteArray& text) { testsupport::writeFile(file(), text); }

    // The main screen of this run, and a place well inside it.
    static QRect mainScreen() { return platform::screens().value(0); }
};

// Uses EXPECT rather than ASSERT, so one failing record reports all of its wrong fields at once.
void expectSpec(const windowSpecsClass& s, const QString& name, qint64 l, qint64 t, qint64 w,
                qint64 h, qint64 screen)
{
    EXPECT_EQ(s.theName, name);
    EXPECT_EQ(s.theLeft, l);
    EXPECT_EQ(s.theTop, t);
    EXPECT_EQ(s.theWidth, w);
    EXPECT_EQ(s.theHeight, h);
    EXPECT_EQ(s.myScreen, screen);
}

} // namespace

TEST(WindowSpecLine, ReadsAndWritesTheSixFields)
{
    struct Case {
        QString line;
        QString name;
        qint64 l, t, w, h, s;
    };
    // Missing numbers read as 0. A damaged number keeps its leading integer part: "12abc" gives
    // 12, "7.9" gives 7, "-3.9" gives -3, and text without leading digits gives 0.
    const Case cases[] = {
        {"Manager;20;150;800;600;1", "Manager", 20, 150, 800, 600, 1},
        {"NoSeparators", "NoSeparators", 0, 0, 0, 0, 0},
        {"Short;5;6", "Short", 5, 6, 0, 0, 0},
        {"Damaged;abc;12abc;7.9;-3.9;x", "Damaged", 0, 12, 7, -3, 0},
        {"Negative;-1280;-20;640;480;2", "Negative", -1280, -20, 640, 480, 2},
        // A title holding ";" reads back whole: the numbers are the last five.
        {"Acme; Ltd - Site;1;2;3;4;0", "Acme; Ltd - Site", 1, 2, 3, 4, 0},
        {";1;2;3;4;5", "", 1, 2, 3, 4, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        expectSpec(parseWindowSpecLine(c.line), c.name, c.l, c.t, c.w, c.h, c.s);
    }
    EXPECT_EQ(windowSpecLine(parseWindowSpecLine("Manager;20;150;800;600;1")),
              QStringLiteral("Manager;20;150;800;600;1"));
    // The separator inside a title is written without escaping. The line still reads back
    // correctly because the five numbers are split off from the end.
    EXPECT_EQ(windowSpecLine(parseWindowSpecLine("Acme; Ltd;-1;2;3;4;0")),
              QStringLiteral("Acme; Ltd;-1;2;3;4;0"));
}

TEST(WindowSpecLine, LinesKeepOneRecordPerTitleAndNoneWithoutName)
{
    // The blank line and the nameless record are dropped. "MANAGER" differs from "Manager" only in
    // letter case, so it counts as a duplicate, and the first record wins with its own spelling
    // and numbers.
    const QList<windowSpecsClass> specs = parseWindowSpecLines(
        {"Manager;1;2;3;4;0", "", ";9;9;9;9;9", "MANAGER;5;6;7;8;1", "Project;10;20;30;40;0"});
    ASSERT_EQ(specs.size(), 2);
    expectSpec(specs.at(0), "Manager", 1, 2, 3, 4, 0);
    expectSpec(specs.at(1), "Project", 10, 20, 30, 40, 0);

    QList<windowSpecsClass> twice = specs;
    // Writing applies the same rules as reading: the repeated record and the nameless default one
    // must not reach the file.
    twice << specs.at(0) << windowSpecsClass{};
    EXPECT_EQ(windowSpecLines(twice),
              (QStringList{"Manager;1;2;3;4;0", "Project;10;20;30;40;0"}));
}

TEST_F(PositionsTest, FileRoundTripLeavesUntouchedRecordsAsTheyWere)
{
    // Mixes a blank line, a Windows line ending and a line with only a name. The blank one yields
    // no record, so three remain.
    writePositions("Manager;20;150;800;600;1\n\nInvoice;-5;30;600;700;0\r\nNoSemicolon\n");
    getWindowSpecs();
    ASSERT_EQ(windowSpecs.size(), 3);
    expectSpec(windowSpecs.at(0), "Manager", 20, 150, 800, 600, 1);
    expectSpec(windowSpecs.at(2), "NoSemicolon", 0, 0, 0, 0, 0);

    ASSERT_TRUE(saveWindowSpecs());
    // Records that no window touched come back with the same values and order, but in normal form:
    // the carriage return is gone and the bare name gains its five zeros.
    EXPECT_EQ(fileLines(), (QStringList{"Manager;20;150;800;600;1", "Invoice;-5;30;600;700;0",
                                        "NoSemicolon;0;0;0;0;0"}));
}

TEST_F(PositionsTest, MissingFileOrFolderChangesNothing)
{
    getWindowSpecs();
    EXPECT_TRUE(windowSpecs.isEmpty());

    // Without the folder, windowSpecsFile() gives an empty path and saving returns false. It must
    // not create the file, and the record in memory has to survive the failed save.
    QDir(positionsFolder()).removeRecursively();
    windowSpecs << parseWindowSpecLine("Manager;1;2;3;4;0");
    EXPECT_TRUE(windowSpecsFile().isEmpty());
    EXPECT_FALSE(saveWindowSpecs());
    EXPECT_FALSE(QFileInfo::exists(file()));
    EXPECT_EQ(windowSpecs.size(), 1);
}

TEST_F(PositionsTest, OpeningRestoresAndClosingStoresByTitle)
{
    // Positions are taken relative to the main screen so that the stored rectangle is reachable
    // whatever the screen layout of the machine running the test.
    const QRect s = mainScreen();
    const QRect stored(s.x() + 50, s.y() + 60, 300, 200);
    writePositions(QStringLiteral("manager;%1;%2;300;200;0\n").arg(stored.x()).arg(stored.y()).toUtf8());
    getWindowSpecs();

    auto* w = new PlainWindow(QStringLiteral("Manager"), QRect(s.x() + 5, s.y() + 5, 100, 100));
    EXPECT_EQ(w->geometry(), stored); // letter case ignored

    w->show();
    // Differs from the stored rectangle in position and size, so the file can match below only if
    // closing stored the current geometry. The line keeps the spelling "manager" from the file,
    // not the window's "Manager".
    w->setGeometry(s.x() + 70, s.y() + 80, 310, 210);
    w->close();
    delete w;
    EXPECT_EQ(fileLines(), (QStringList{QStringLiteral("manager;%1;%2;310;210;0")
                                            .arg(s.x() + 70)
                                            .arg(s.y() + 80)}));
}

TEST_F(PositionsTest, NewTitleIsRecordedAtOpeningAndWrittenOnlyWhenAStoredOneCloses)
{
    PlainWindow fresh(QStringLiteral("Fresh"), QRect(30, 40, 320, 240));
    ASSERT_EQ(windowSpecs.size(), 1);
    // The record's own myScreen is passed as the expected value, which leaves the screen number
    // unchecked here.
    expectSpec(windowSpecs.at(0), "Fresh", 30, 40, 320, 240, windowSpecs.at(0).myScreen);
    EXPECT_FALSE(QFileInfo::exists(file())); // recorded, not yet written

    // A window whose closing title is not stored writes nothing.
    {
        // Opens without a title, so no record is made. The title given afterwards has no match at
        // closing, and the pending "Fresh" record is not written either.
        PlainWindow renamed{QString()};
        renamed.setWindowTitle(QStringLiteral("Renamed later"));
        renamed.close();
    }
    EXPECT_FALSE(QFileInfo::exists(file()));
    EXPECT_EQ(windowSpecs.size(), 1);

    // "Fresh" was recorded when it opened, so its title is found at closing and the list goes to
    // the file.
    fresh.close();
    EXPECT_EQ(fileLines().size(), 1);
}

TEST_F(PositionsTest, UntitledAndExportSheetAreNotRecordedAtOpening)
{
    PlainWindow untitled{QString()};
    PlainWindow sheet(QStringLiteral("Export Data"));
    EXPECT_TRUE(windowSpecs.isEmpty());
    sheet.close();
    EXPECT_FALSE(QFileInfo::exists(file()));

    // With a stored line of its name the sheet is saved at closing.
    windowSpecs << parseWindowSpecLine("Export Data;1;2;3;4;0");
    PlainWindow sheet2(QStringLiteral("Export Data"), QRect(11, 12, 313, 214));
    EXPECT_EQ(sheet2.geometry(), QRect(11, 12, 313, 214)); // never restored
    sheet2.close();
    ASSERT_EQ(fileLines().size(), 1);
    // Only the prefix is compared, so the screen number at the end of the line may vary.
    EXPECT_TRUE(fileLines().at(0).startsWith(QStringLiteral("Export Data;11;12;313;214;")));
}

TEST_F(PositionsTest, OneRecordPerTitleAcrossManyStarts)
{
    writePositions("Manager;20;150;800;600;0\n");
    for (int start = 0; start < 4; ++start) {
        SCOPED_TRACE(start);
        windowSpecs.clear();
        // A window opened before start-up read the file records its form's
        // geometry; the file's record then takes that title's place.
        auto* early = new PlainWindow(QStringLiteral("Manager"), QRect(1, 2, 100, 100));
        getWindowSpecs();
        ASSERT_EQ(windowSpecs.size(), 1);
        // Only the first start can be compared with the line written above, since each close
        // stores the window again. Later starts check just that the count stays at one.
        if (start == 0)
            expectSpec(windowSpecs.at(0), "Manager", 20, 150, 800, 600, 0);
        early->close();
        delete early;
        EXPECT_EQ(fileLines().size(), 1);
    }
    // A title holding ";" finds its record again instead of adding one.
    for (int start = 0; start < 3; ++start) {
        // Clearing and rereading imitates a new start. The first pass adds the title and the next
        // two must find it, leaving two lines in all with Manager.
        windowSpecs.clear();
        getWindowSpecs();
        PlainWindow w(QStringLiteral("Acme; Ltd - Site"), QRect(10, 20, 200, 100));
        w.close();
    }
    const QStringList lines = fileLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.at(1).startsWith(QStringLiteral("Acme; Ltd - Site;10;20;200;100;")));
}

TEST_F(PositionsTest, RecordsOffTheScreensOrWithoutSizeAreNotAppliedAsTheyStand)
{
    const QRect s = mainScreen();
    ASSERT_TRUE(s.isValid());
    // Three unusable records: one starting 2000 past the main screen's right edge, one with zero
    // width, and one with only a name, which reads as all zeros.
    writePositions(QStringLiteral("Gone;%1;%2;300;200;1\nFlat;%3;%4;0;200;0\nLine\n")
                       .arg(s.right() + 2000)
                       .arg(s.y() + 40)
                       .arg(s.x() + 10)
                       .arg(s.y() + 10)
                       .toUtf8());
    getWindowSpecs();

    // On a screen that is no longer attached: on the main screen instead.
    PlainWindow gone(QStringLiteral("Gone"), QRect(s.x() + 1, s.y() + 1, 50, 50));
    EXPECT_TRUE(isReachable(gone.geometry(), platform::screens()));
    // The stored size is kept, but limited to the main screen where that is smaller.
    EXPECT_EQ(gone.geometry().size(), QSize(std::min(300, s.width()), std::min(200, s.height())));

    // No width, or nothing but a name: the window keeps its own geometry.
    const QRect own(s.x() + 20, s.y() + 30, 150, 120);
    PlainWindow flat(QStringLiteral("Flat"), own);
    EXPECT_EQ(flat.geometry(), own);
    PlainWindow line(QStringLiteral("Line"), own);
    EXPECT_EQ(line.geometry(), own);
    // ...and stores a real one when it closes.
    line.close();
    // The index is checked before use, since a negative one would mean that no record was found.
    const int at = findWindowSpec(QStringLiteral("Line"));
    ASSERT_GE(at, 0);
    expectSpec(windowSpecs.at(at), "Line", own.x(), own.y(), 150, 120, 0);
}

TEST(StoredPlacement, ReachableRecordsStayOthersMoveToTheMainScreen)
{
    // Side by side, the screens cover x from 0 to 1439 and from 1440 to 2719. The first is the
    // main one.
    const QList<QRect> two{QRect(0, 0, 1440, 900), QRect(1440, 0, 1280, 1024)};
    auto spec = [](qint64 l, qint64 t, qint64 w, qint64 h) {
        windowSpecsClass s;
        s.theName = QStringLiteral("W");
        s.theLeft = l;
        s.theTop = t;
        s.theWidth = w;
        s.theHeight = h;
        return s;
    };
    struct Case {
        const char* what;
        windowSpecsClass s;
        QRect expected;
    };
    // A record that cannot be reached is centred on the main screen at top 150: 800 wide gives
    // (1440 - 800) / 2 = 320. A height of 850 would end at 1000, below 900, so the top moves up to
    // 50. A size of 2000 by 1200 is cut to 1440 by 900. At left -700 a strip of 100 stays visible
    // and the record stands; at -790 only 10 remain and it moves. A width or height of zero or
    // less gives an empty QRect, meaning nothing to apply.
    const Case cases[] = {
        {"on the main screen", spec(100, 100, 800, 600), QRect(100, 100, 800, 600)},
        {"on the second screen", spec(1600, 50, 800, 600), QRect(1600, 50, 800, 600)},
        {"across both", spec(1000, 50, 800, 600), QRect(1000, 50, 800, 600)},
        {"partly off the left, title bar reachable", spec(-700, 50, 800, 600), QRect(-700, 50, 800, 600)},
        {"where a third screen was", spec(3000, 100, 800, 600), QRect(320, 150, 800, 600)},
        {"title bar above every screen", spec(100, -300, 800, 600), QRect(320, 150, 800, 600)},
        {"only a sliver on screen", spec(-790, 50, 800, 600), QRect(320, 150, 800, 600)},
        {"larger than the main screen", spec(5000, 0, 2000, 1200), QRect(0, 0, 1440, 900)},
        {"taller than the room below 150", spec(5000, 0, 400, 850), QRect(520, 50, 400, 850)},
        {"no width", spec(100, 100, 0, 600), QRect()},
        {"no height", spec(100, 100, 800, -5), QRect()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(storedPlacement(c.s, two), c.expected) << c.what;
    // With no screen known the record stands.
    EXPECT_EQ(storedPlacement(spec(3000, 100, 800, 600), {}), QRect(3000, 100, 800, 600));
}

TEST(DefaultPositions, CentredAcrossTheMainScreenAtTop150)
{
    struct Case {
        qint64 screenWidth, windowWidth, left;
    };
    // The negative cases tell truncation from rounding down, which would give -11 and -1 instead
    // of -10 and 0.
    const Case cases[] = {
        {1440, 935, 252},   // 252.5, fraction dropped
        {1280, 1301, -10},  // -10.5 toward zero
        {1440, 1440, 0},
        {1440, 400, 520},
        {800, 801, 0},      // -0.5 toward zero
    };
    for (const Case& c : cases)
        EXPECT_EQ(defaultLeft(c.screenWidth, c.windowWidth), c.left)
            << c.screenWidth << " " << c.windowWidth;

    // From the main screen's own corner, whichever screen the window is on.
    const QList<QRect> screens{QRect(1920, 0, 1440, 900), QRect(0, 0, 1920, 1080)};
    EXPECT_EQ(defaultPosition(QRect(100, 700, 935, 500), screens), QRect(1920 + 252, 150, 935, 500));
}

TEST_F(PositionsTest, DefaultPositionsMovesEveryOpenWindowAndStoresNothing)
{
    const QRect s = mainScreen();
    PlainWindow a(QStringLiteral("A"), QRect(s.x() + 3, s.y() + 4, 200, 100));
    PlainWindow b(QStringLiteral("B"), QRect(s.x() + 30, s.y() + 40, 300, 120));
    a.show();
    b.show();
    // Opening the two windows recorded them. Emptying the list here lets the check at the end show
    // that defaultPositions() adds no records of its own.
    windowSpecs.clear();
    defaultPositions();
    EXPECT_EQ(a.geometry(), QRect(s.x() + int(defaultLeft(s.width(), 200)), s.y() + 150, 200, 100));
    EXPECT_EQ(b.geometry(), QRect(s.x() + int(defaultLeft(s.width(), 300)), s.y() + 150, 300, 120));
    EXPECT_TRUE(windowSpecs.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(file()));
}
