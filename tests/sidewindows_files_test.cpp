// The side windows' files and rules without windows: the stored regular
// items (round trip, separators inside a field, the amount rules), the
// categories file, the link list file and saved paths, the quick session's
// clock, pause and row, and the event time text.

#include "TestSupport.h"

#include "platform/DateTime.h"
#include "platform/Files.h"
#include "projectwindow/SessionMath.h"
#include "sidewindows/SideFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace sideFiles;

namespace {

// Written rows are read back with the field count of 5 and compared as whole lists, so a lost
// trailing blank, a shifted field or a changed character fails here. The raw lines are then
// checked too, because a writer that altered every field would still pass a pure round trip.
TEST(RegularItemsFile, RoundTripsEveryTextIncludingTheSeparator)
{
    const QString folder = testsupport::makeTempFolder(QStringLiteral("regular"));
    // The second row holds the whole separator inside a name. The third is harder: "ends in @#"
    // followed by the separator "@#@" reads "ends in @#@#@", where a plain split would cut two
    // characters early and give "ends in " and a next field starting with "#@". Fields with a
    // backslash right after "@#" must also come back unaltered.
    const QList<QStringList> rows{
        {QStringLiteral("Parking"), QStringLiteral("12.50"), QStringLiteral("8"),
         QStringLiteral("1.00"), QStringLiteral("13.50")},
        {QStringLiteral("Ticket @#@ return"), QStringLiteral("-5.00"), QString(), QStringLiteral("0.00"),
         QStringLiteral("-5.00")},
        {QStringLiteral("ends in @#"), QStringLiteral("@#\\"), QStringLiteral("@#@#@"),
         QStringLiteral("a@#\\@b"), QStringLiteral("#@")},
        {QStringLiteral("Blanks  kept "), QString(), QString(), QString(), QString()},
    };
    ASSERT_TRUE(writeRegularItems(folder, kRegularExpensesFile, rows));
    EXPECT_EQ(readRegularItems(folder, kRegularExpensesFile, 5), rows);

    // A line written without such text stays as it always was.
    const QStringList lines = platform::readLines(platform::child(folder, kRegularExpensesFile));
    EXPECT_EQ(lines.value(0), QStringLiteral("Parking@#@12.50@#@8@#@1.00@#@13.50"));
    // Four empty fields leave four separators in a row after the name, and the double and trailing
    // blanks in the name are kept, so neither reader nor writer may trim.
    EXPECT_EQ(lines.value(3), QStringLiteral("Blanks  kept @#@@#@@#@@#@"));
}

TEST(RegularItemsFile, ReadsShortLongAndEmptyLines)
{
    const QString folder = testsupport::makeTempFolder(QStringLiteral("regular"));
    // Each line is one rule: "Design" has too few fields and is padded with an empty one, "@#@7.5"
    // has no name and is dropped, the blank line is dropped, and "Setup" has four fields of which
    // the two asked for are kept. The "\r\n" must not leave a carriage return in "Design".
    testsupport::writeFile(platform::child(folder, kRegularFlatRateFile),
                           "Design\r\n@#@7.5\n\nSetup@#@100@#@extra@#@more\nNo amount\n");
    const QList<QStringList> rows = readRegularItems(folder, kRegularFlatRateFile, 2);
    const QList<QStringList> expected{{QStringLiteral("Design"), QString()},
                                      {QStringLiteral("Setup"), QStringLiteral("100")},
                                      {QStringLiteral("No amount"), QString()}};
    EXPECT_EQ(rows, expected);
    // A file that does not exist and an empty folder path both read as an empty list, so a caller
    // cannot tell them from a stored list without items.
    EXPECT_TRUE(readRegularItems(folder, QStringLiteral("missing"), 2).isEmpty());
    EXPECT_TRUE(readRegularItems(QString(), kRegularFlatRateFile, 2).isEmpty());
}

TEST(RegularItemsFile, EmptyListWritesEmptyFileAndAMissingFolderIsNotMade)
{
    // The last path part is not created here, so the first write meets a folder that does not
    // exist. It has to fail, say so in the error text and leave no folder behind; the same call
    // succeeds once the folder is made.
    const QString folder = testsupport::makeTempFolder(QStringLiteral("regular")) + QStringLiteral("/new data");
    QString error;
    EXPECT_FALSE(writeRegularItems(folder, kRegularDescriptionsFile, {}, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("missing"))) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder));
    QDir().mkpath(folder);
    ASSERT_TRUE(writeRegularItems(folder, kRegularDescriptionsFile, {}));
    // Saving no items still leaves a file, of zero bytes, and that file reads back as an empty
    // list.
    EXPECT_EQ(QFileInfo(platform::child(folder, kRegularDescriptionsFile)).size(), 0);
    EXPECT_TRUE(readRegularItems(folder, kRegularDescriptionsFile, 2).isEmpty());
}

TEST(RegularItemsFile, FailedWriteIsReported)
{
    const QString base = testsupport::makeTempFolder(QStringLiteral("regular"));
    // A plain file stands where the folder should be, which makes the write fail whatever rights
    // the user running the test has.
    const QString notAFolder = platform::child(base, QStringLiteral("plain file"));
    testsupport::writeFile(notAFolder, "x");
    QString error;
    EXPECT_FALSE(writeRegularItems(notAFolder, kRegularExpensesFile, {{QStringLiteral("a")}}, &error));
    EXPECT_FALSE(error.isEmpty());
    // Cleared so that the next check sees the message of the second failure and not what the first
    // one left.
    error.clear();
    EXPECT_FALSE(writeRegularItems(QString(), kRegularExpensesFile, {}, &error));
    EXPECT_FALSE(error.isEmpty());
}

// Read as the project window reads its cells, in the project's currency:
// "Fr.12.50" is 12.50 in Fr., never the 0.12 the number after "Fr" gives.
TEST(RegularItemsRules, AmountKeepsSignAndCents)
{
    // A comma counts as the decimal point, text without a number gives 0.00, and the sign may
    // stand before the currency: "-Fr.12,5" becomes -12.50. The dot that ends "Fr." belongs to the
    // currency and must be taken off with it before the number is read.
    const struct {
        const char* in;
        const char* currency;
        const char* out;
    } cases[] = {{"12.5", "$", "12.50"},      {"12,50", "$", "12.50"},     {"abc", "$", "0.00"},
                 {"-5", "$", "-5.00"},        {"", "$", "0.00"},           {"$12", "$", "12.00"},
                 {"85", "", "85.00"},         {"72,5", "$", "72.50"},      {"1e2", "$", "100.00"},
                 {"Fr.12.50", "Fr.", "12.50"}, {"Fr. 12.50", "Fr.", "12.50"}, {"-Fr.12,5", "Fr.", "-12.50"}};
    for (const auto& c : cases)
        EXPECT_EQ(itemAmountText(QString::fromUtf8(c.in), QString::fromUtf8(c.currency)), QString::fromUtf8(c.out))
            << c.in;
}

TEST(RegularItemsRules, ExpenseTaxAndTotal)
{
    // The tax is the amount times the percent, rounded to cents, and the total is their sum: 7.5
    // percent of 19.99 is 1.49925, so 1.50 and 21.49. The percent text stays as typed, and an
    // empty one counts as no tax.
    const struct {
        const char* amount;
        const char* percent;
        QStringList expected; // amount, percent, tax, total
    } cases[] = {
        {"12.5", "8", {"12.50", "8", "1.00", "13.50"}},
        {"19.99", "7.5", {"19.99", "7.5", "1.50", "21.49"}},
        {"12,50", "", {"12.50", "", "0.00", "12.50"}},
        {"-5", "10", {"-5.00", "10", "-0.50", "-5.50"}}, // the tax keeps the sign, as in the lists
        {"$12", "8", {"12.00", "8", "0.96", "12.96"}}, // a currency sign is read past, as in the lists
        {"Fr.12.50", "10", {"12.50", "10", "1.25", "13.75"}}, // the project's currency, as in the lists
    };
    for (const auto& c : cases) {
        // Tax and total start as "old", so a row passes only if both cells are overwritten. The
        // function changes the list in place and must leave the name in cell 0 alone.
        QStringList cells{QStringLiteral("Item"), QString::fromUtf8(c.amount),
                          QString::fromUtf8(c.percent), QStringLiteral("old"), QStringLiteral("old")};
        applyExpenseTotals(cells, QStringLiteral("Fr."));
        EXPECT_EQ(cells.mid(1), c.expected) << c.amount << " " << c.percent;
        EXPECT_EQ(cells[0], QStringLiteral("Item"));
    }
}

TEST(CategoriesFile, PopupEntriesAndWrite)
{
    // The popup carries a title and a blank entry in front and an edit command at the end. What
    // lies between are the categories: blank entries go, but the blanks around " Meetings " stay
    // because they are part of the name.
    EXPECT_EQ(categoriesFromPopup({QStringLiteral("Category"), QString(), QStringLiteral("Design"),
                                   QStringLiteral(" Meetings "), QString(), QStringLiteral("Edit...")}),
              (QStringList{QStringLiteral("Design"), QStringLiteral(" Meetings ")}));
    EXPECT_TRUE(categoriesFromPopup({QStringLiteral("Category"), QString(), QStringLiteral("Edit...")}).isEmpty());
    EXPECT_TRUE(categoriesFromPopup({QStringLiteral("Category"), QString(), QString(), QStringLiteral("Edit...")}).isEmpty());

    const QString folder = testsupport::makeTempFolder(QStringLiteral("cats"));
    // Each name once, none empty: as typed otherwise.
    ASSERT_TRUE(writeCategories(folder, {QStringLiteral("Design"), QString(), QStringLiteral(" x "),
                                         QStringLiteral("DESIGN"), QStringLiteral(" ")}));
    // "DESIGN" is dropped because names are compared without letter case, and the spelling that
    // came first stays. A name of blanks counts as empty, while " x " is written with its blanks.
    EXPECT_EQ(testsupport::readFile(platform::child(folder, kCategoriesFile)), QByteArray("Design\n x \n"));

    QString error;
    // Even an empty list needs an existing folder: the write fails and fills the error text.
    EXPECT_FALSE(writeCategories(platform::child(folder, QStringLiteral("missing")), {}, &error));
    EXPECT_FALSE(error.isEmpty());
}

// Saving a list that has not changed (OK pressed after only looking or
// applying an item) keeps its file and time: a newer time would carry it
// over a change made on another computer at the next synchronisation.
TEST(RegularItemsFile, AnUnchangedListKeepsItsFileAndTime)
{
    const QString folder = testsupport::makeTempFolder(QStringLiteral("unchanged"));
    // A fixed time in the past, given to both files after their first write. Without it a needless
    // rewrite could land within the file system's time resolution and go unnoticed.
    const qint64 old = QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC).toMSecsSinceEpoch();
    const QList<QStringList> rows{{QStringLiteral("Parking"), QStringLiteral("12.50"), QString(), QString(),
                                   QStringLiteral("12.50")}};
    const QStringList names{QStringLiteral("Design"), QStringLiteral("Meetings")};
    const QString items = platform::child(folder, kRegularExpensesFile);
    const QString categories = platform::child(folder, kCategoriesFile);
    ASSERT_TRUE(writeRegularItems(folder, kRegularExpensesFile, rows));
    ASSERT_TRUE(writeCategories(folder, names));
    ASSERT_TRUE(platform::setModified(items, old));
    ASSERT_TRUE(platform::setModified(categories, old));

    // The rows take the way a window would: read from the file, then saved. This also shows that
    // reading and writing again gives the same bytes, since any difference would count as a
    // change. Keeping the file is still reported as success.
    EXPECT_TRUE(writeRegularItems(folder, kRegularExpensesFile, readRegularItems(folder, kRegularExpensesFile, 5)));
    EXPECT_TRUE(writeCategories(folder, names));
    EXPECT_EQ(platform::itemInfo(items).modified, old);
    EXPECT_EQ(platform::itemInfo(categories).modified, old);

    // The counterpart: a list that did change must be written and get a new time. Without this
    // step a writer that does nothing would pass the checks above.
    EXPECT_TRUE(writeCategories(folder, {QStringLiteral("Design")}));
    EXPECT_NE(platform::itemInfo(categories).modified, old);
    EXPECT_EQ(testsupport::readFile(categories), QByteArray("Design\n"));
}

TEST(LinkListFile, RoundTripAndForeignShapes)
{
    const QList<Link> links{{QStringLiteral("Brief.pdf"), QStringLiteral("file:///home/a/Brief.pdf")},
                            {QStringLiteral("Site"), QStringLiteral("www.example.com")},
                            {QStringLiteral("Ann"), QStringLiteral("ann@example.com")}};
    // "@@@" parts a name from its value and "###" parts one link from the next. No "###" follows
    // the last link, so no empty link appears on reading.
    const QString text = linkListText(links);
    EXPECT_EQ(text, QStringLiteral("Brief.pdf@@@file:///home/a/Brief.pdf###Site@@@www.example.com###"
                                   "Ann@@@ann@example.com"));
    // One line end at the end of the text, "\n" or "\r\n", belongs to the file and not to the last
    // value.
    EXPECT_EQ(parseLinkList(text + u'\n'), links);
    EXPECT_EQ(parseLinkList(text + QStringLiteral("\r\n")), links);
    EXPECT_TRUE(parseLinkList(QString()).isEmpty());
    // A piece without "@@@" becomes a name with an empty value, and anything after a second "@@@"
    // in a piece is dropped.
    EXPECT_EQ(parseLinkList(QStringLiteral("Whole piece###a@@@b@@@dropped")),
              (QList<Link>{{QStringLiteral("Whole piece"), QString()}, {QStringLiteral("a"), QStringLiteral("b")}}));
    // Each separator and each line break in a name becomes one blank, so the words stay apart.
    EXPECT_EQ(storableLinkName(QStringLiteral("a###b@@@c\nd")), QStringLiteral("a b c d"));

    // The list lies in "File Lists" inside the data folder, under the project file's own name. If
    // either path is empty there is no list file, and the result is empty instead of a half-built
    // path.
    EXPECT_EQ(linkListFile(QStringLiteral("/d"), QStringLiteral("/d/Acme - Web")),
              QStringLiteral("/d/File Lists/Acme - Web"));
    EXPECT_EQ(linkListFile(QString(), QStringLiteral("/d/Acme - Web")), QString());
    EXPECT_EQ(linkListFile(QStringLiteral("/d"), QString()), QString());
}

// Two computers save one project's links, each from the list it read: what
// each added, renamed or removed holds, a removal is never undone by the
// other's next save, and a file cut at a line end or gone is no removal.
TEST(LinkListFile, SavesMergeWhatAnotherComputerSavedMeanwhile)
{
    const Link a{QStringLiteral("A"), QStringLiteral("www.a.example")}, b{QStringLiteral("B"), QStringLiteral("www.b.example")},
        c{QStringLiteral("C"), QStringLiteral("www.c.example")}, named{QStringLiteral("Note"), QString()};
    const auto renamed = [](Link l, const char* name) {
        l.name = QString::fromLatin1(name);
        return l;
    };
    // "base" is the list both sides read, "there" what the other side has stored, "here" what is
    // now being saved, and "told" the number of messages expected. Comparing with base gives each
    // difference its meaning: base {a, b}, there {a, b, c}, here {a} means b was removed here and
    // c added there, so {a, c} results. Links are matched by value, which lets a rename be seen as
    // one; a link without a value has only its name, so its rename acts as a removal and an
    // addition.
    const struct {
        const char* name;
        QList<Link> base, there, here, expected;
        int told;
    } cases[] = {
        {"added on both", {a}, {a, b}, {a, c}, {a, b, c}, 0},
        {"removed here, added there", {a, b}, {a, b, c}, {a}, {a, c}, 0},
        {"emptied here, untouched there", {a, b}, {a, b}, {}, {}, 0},
        {"emptied here, added there", {a, b}, {a, b, c}, {}, {c}, 0},
        {"emptied there, added here", {a, b}, {}, {a, b, c}, {c}, 0},
        {"renamed there, moved here", {a, b}, {a, renamed(b, "Bee")}, {b, a}, {renamed(b, "Bee"), a}, 0},
        {"renamed on both", {a}, {renamed(a, "There")}, {renamed(a, "Here")}, {renamed(a, "Here")}, 1},
        {"removed there, renamed here", {a, b}, {b}, {renamed(a, "Kept"), b}, {renamed(a, "Kept"), b}, 1},
        {"a link without a value by its name", {named}, {named, a}, {renamed(named, "Noted")},
         {a, renamed(named, "Noted")}, 0},
    };
    const QString folder = testsupport::makeTempFolder(QStringLiteral("links"));
    const QString file = QDir(folder).filePath(QStringLiteral("File Lists/Acme - Web"));
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        // Stands for the other computer's save and puts its list on disk before this side saves.
        // Each case starts by replacing what the case before it left in the same file.
        ASSERT_TRUE(writeLinkListFile(file, t.there));
        SavedList<QList<Link>> saved;
        QString error;
        ASSERT_TRUE(saveLinkList(file, t.base, t.here, {}, &saved, &error)) << error.toStdString();
        EXPECT_EQ(readLinkListFile(file), t.expected);
        // The merged list is handed back as well and must equal the file, so a window that shows
        // it has the right base for its next save.
        EXPECT_EQ(saved.list, t.expected);
        // A message is due only where both sides changed the same link differently, as when it was
        // renamed on both; merging separate changes is silent.
        EXPECT_EQ(saved.told.size(), t.told) << saved.told.join(u'\n').toStdString();

        // The other computer, still showing the list it saved, adds one
        // more: nothing of this save is undone (its order is its own).
        const Link d{QStringLiteral("D"), QStringLiteral("www.d.example")};
        // The base is "there", the list the other side saved itself, not the merged file. What
        // this side removed is still in that list, so the merge has to see it as unchanged over
        // there and must not add it again.
        ASSERT_TRUE(saveLinkList(file, t.there, QList<Link>(t.there) << d));
        const auto byName = [](QList<Link> l) {
            std::sort(l.begin(), l.end(), [](const Link& x, const Link& y) { return x.name < y.name; });
            return l;
        };
        // An unreadable file turns into an empty list here. It cannot pass by that, because the
        // expected list holds at least d.
        EXPECT_EQ(byName(readLinkListFile(file).value_or(QList<Link>{})), byName(QList<Link>(t.expected) << d));
    }

    // A file gone (moved away with its project, a folder restored) is no
    // removal: the links this computer read stay, beside what it added.
    QFile::remove(file);
    // A missing file differs from a stored empty list: in the case "emptied there, added here" the
    // empty list takes a and b away, while here a and b stay because nothing was read that says
    // they were removed.
    ASSERT_TRUE(saveLinkList(file, {a, b}, {a, b, c}));
    EXPECT_EQ(readLinkListFile(file), (QList<Link>{a, b, c}));

    // What cannot be read is not written over.
    QFile::remove(file);
    // A folder at the file's path makes reading fail for certain. The save must then return false
    // with an error instead of treating the failure as an empty list and writing over it.
    ASSERT_TRUE(QDir().mkpath(file));
    QString error;
    EXPECT_FALSE(saveLinkList(file, {a}, {a, b}, {}, nullptr, &error));
    EXPECT_FALSE(error.isEmpty());
}

// Random work on two computers, each from the list both last read: every
// link either added is there once, one removed on one side and left alone
// on the other is gone, one renamed on one side has that name (on both,
// the later saver's), whichever computer saves first.
TEST(LinkListFile, RandomWorkOnTwoComputersLosesAndDoublesNoLink)
{
    // The fixed seed keeps the generator's numbers the same in each run, so a failing round can be
    // repeated. With another standard library the rounds may differ, since std::shuffle may use
    // the numbers differently.
    std::mt19937 random(20261216);
    const QString folder = testsupport::makeTempFolder(QStringLiteral("links-random"));
    const QString file = QDir(folder).filePath(QStringLiteral("File Lists/Acme - Web"));
    int next = 0;
    // One counter serves new links and renames alike, so no two links share a value and no two
    // names are equal. A doubled or mixed-up link can then be told by its value alone.
    const auto fresh = [&] {
        ++next;
        return Link{QStringLiteral("Link %1").arg(next), QStringLiteral("www.l%1.example").arg(next)};
    };
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        QList<Link> base;
        for (int i = int(random() % 5); i > 0; --i)
            base << fresh();
        ASSERT_TRUE(writeLinkListFile(file, base));
        // Per side: what became of each base link ("" removed, else its
        // name), and what it added.
        struct Side {
            QList<Link> links;
            // Keyed by the link's value, which a rename leaves alone. It records what was done to
            // each base link, so the checks need not work it out from the lists.
            QHash<QString, QString> fate;
            QList<Link> added;
        } sides[2];
        for (Side& side : sides) {
            for (const Link& l : base) {
                // One link in four is removed, one in four renamed and the other half kept, so
                // that in 300 rounds the two sides often meet on the same link.
                switch (random() % 4) {
                case 0:
                    side.fate[l.value] = QString();
                    break;
                case 1:
                    side.fate[l.value] = l.name + QStringLiteral(" renamed %1").arg(++next);
                    side.links << Link{side.fate[l.value], l.value};
                    break;
                default:
                    side.fate[l.value] = l.name;
                    side.links << l;
                }
            }
            for (int i = int(random() % 3); i > 0; --i) {
                side.added << fresh();
                // The "+ 1" allows a place after the last link and keeps the remainder defined
                // when the list is empty.
                side.links.insert(qsizetype(random() % (side.links.size() + 1)), side.added.last());
            }
            if (random() % 3 == 0)
                std::shuffle(side.links.begin(), side.links.end(), random);
        }
        // Both saves start from the same base, so the second one always meets a file that the
        // first has changed. Which side goes first is drawn, because the result may depend on it
        // only where both renamed the same link.
        const int first = int(random() % 2);
        ASSERT_TRUE(saveLinkList(file, base, sides[first].links));
        ASSERT_TRUE(saveLinkList(file, base, sides[1 - first].links));
        const QList<Link> now = readLinkListFile(file).value_or(QList<Link>{});
        QHash<QString, QString> nameOf;
        for (const Link& l : now) {
            // Checked before the name is stored, since the hash would otherwise quietly replace
            // the first of two links with the same value.
            EXPECT_FALSE(nameOf.contains(l.value)) << l.value.toStdString() << " doubled";
            nameOf[l.value] = l.name;
        }
        for (const Side& side : sides)
            for (const Link& l : side.added)
                EXPECT_EQ(nameOf.value(l.value), l.name) << l.value.toStdString() << " added, lost";
        // From here on a is the side that saved first and b the one that saved last, whatever
        // their places in the array.
        const Side &a = sides[first], &b = sides[1 - first];
        for (const Link& l : base) {
            const QString x = a.fate[l.value], y = b.fate[l.value];
            // A removal counts as a change as well, because its empty text differs from the base
            // link's name.
            const bool changedA = x != l.name, changedB = y != l.name;
            // The order of these branches is the rule. b's rename is asked for before a's, so b's
            // name wins when both renamed; a rename on either side outlives a removal on the
            // other. What is left for the last branch is a removal on one side with the link
            // untouched on the other, and that link must be gone. A lost link gives an empty name,
            // which never equals an expected one.
            if (!changedA && !changedB)
                EXPECT_EQ(nameOf.value(l.value), l.name);
            else if (x.isEmpty() && y.isEmpty())
                EXPECT_FALSE(nameOf.contains(l.value)) << l.value.toStdString() << " removed on both";
            else if (changedB && !y.isEmpty())
                EXPECT_EQ(nameOf.value(l.value), y); // the later saver's change holds
            else if (changedA && !x.isEmpty())
                EXPECT_EQ(nameOf.value(l.value), x); // renamed there, removed or kept here
            else
                EXPECT_FALSE(nameOf.contains(l.value)) << l.value.toStdString() << " removed, back";
        }
    }
}

// Two computers' windows on one stored items list, each from the list it
// read: an item renamed on one (its row read as the item it was) and
// changed on the other is one item with the new name and the change,
// whichever saves first; so for every stored items list.
TEST(RegularItemsFile, AnItemRenamedOnOneComputerAndChangedOnTheOtherIsOneItem)
{
    // Each case changes a different field on each side: the name on one, the amount or rate on the
    // other. "Fuel" at 40.00 becomes "Fuel (car)" at 40.00 here and "Fuel" at 45.00 there, and the
    // one merged item is "Fuel (car)" at 45.00.
    const struct {
        const char* what;
        QString file;
        int fields;
        QStringList item, renamed, changed, merged;
    } cases[] = {
        {"regular expense", kRegularExpensesFile, 5, {"Fuel", "40.00", "0", "0.00", "40.00"},
         {"Fuel (car)", "40.00", "0", "0.00", "40.00"}, {"Fuel", "45.00", "0", "0.00", "45.00"},
         {"Fuel (car)", "45.00", "0", "0.00", "45.00"}},
        {"flat-rate item", kRegularFlatRateFile, 2, {"Setup", "120.00"}, {"Setup fee", "120.00"},
         {"Setup", "150.00"}, {"Setup fee", "150.00"}},
        {"session description: its rate changed there", kRegularDescriptionsFile, 2, {"Design", "80.00"},
         {"Design work", "80.00"}, {"Design", "90.00"}, {"Design work", "90.00"}},
    };
    const QStringList other{"Parking", "7.50", "8", "0.60", "8.10"};
    for (const auto& c : cases)
        for (const bool renamingFirst : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (renamingFirst ? ", the renaming one first" : ", the other first"));
            const QString folder = testsupport::makeTempFolder(QStringLiteral("items"));
            // The second item is cut to the file's field count, so one row serves the lists with
            // five fields and with two. It is unchanged on both sides and has to come through the
            // merge as it was.
            const QList<QStringList> base{other.mid(0, c.fields), c.item};
            ASSERT_TRUE(writeRegularItems(folder, c.file, base));
            // Each window's row is read as the item it was.
            for (const QStringList& item : renamingFirst ? QList<QStringList>{c.renamed, c.changed}
                                                         : QList<QStringList>{c.changed, c.renamed}) {
                SavedList<QList<QStringList>> saved;
                // base goes in twice: first as the list the window read, then row by row as the
                // item each row was read as. The second use ties "Fuel (car)" to "Fuel", since the
                // names no longer match. The base is not renewed between the two saves, so the
                // second one merges with the first.
                ASSERT_TRUE(saveRegularItems(folder, c.file, c.fields, base, {base.at(0), item}, base, &saved));
                // Changes to different fields do not collide, so neither save has anything to
                // tell.
                EXPECT_TRUE(saved.told.isEmpty()) << saved.told.join(u'\n').toStdString();
            }
            EXPECT_EQ(readRegularItems(folder, c.file, c.fields), (QList<QStringList>{base.at(0), c.merged}));
        }
}

// A category renamed here is the category it was shown as: its spelling
// corrected on another computer meanwhile does not bring it back beside the
// new name; renamed alike on both, it is one.
TEST(CategoriesFile, ACategoryRenamedHereIsTheCategoryItWasShownAs)
{
    // The rename made here wins in each case. Only the first case gives a message, since there
    // both sides changed the same name in different ways; the same rename on both sides, or none
    // there, is no conflict.
    const struct {
        const char* what;
        QStringList there, expected;
        int told;
    } cases[] = {
        {"its letter case corrected there", {"design", "Meetings"}, {"Design work", "Meetings"}, 1},
        {"renamed alike there", {"Design work", "Meetings"}, {"Design work", "Meetings"}, 0},
        {"left alone there", {"Design", "Meetings"}, {"Design work", "Meetings"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = testsupport::makeTempFolder(QStringLiteral("categories"));
        ASSERT_TRUE(writeCategories(folder, c.there));
        SavedList<QStringList> saved;
        // The last list says what each entry was shown as: "Design work" was "Design". With it the
        // stored "design" is recognised as the same category and replaced, not kept beside the new
        // name.
        ASSERT_TRUE(saveCategories(folder, {"Design", "Meetings"}, {"Design work", "Meetings"},
                                   {"Design", "Meetings"}, &saved));
        EXPECT_EQ(platform::readLines(platform::child(folder, kCategoriesFile)), c.expected);
        EXPECT_EQ(saved.told.size(), c.told) << saved.told.join(u'\n').toStdString();
    }
}

// Links dragged into a new order on one computer keep it when the other,
// which left the order alone, saves after (adding a link), whichever saves
// first; moved on both, the later saver's order stands.
TEST(LinkListFile, AnOrderGivenOnOneComputerStays)
{
    const Link a{"A", "www.a.example"}, b{"B", "www.b.example"}, c{"C", "www.c.example"}, d{"D", "www.d.example"};
    const QString folder = testsupport::makeTempFolder(QStringLiteral("links-order"));
    const QString file = QDir(folder).filePath(QStringLiteral("File Lists/Acme - Web"));
    // Joins the names into one short text, so that an order can be compared and read at a glance.
    const auto order = [](const QList<Link>& links) {
        QString out;
        for (const Link& l : links)
            out += l.name;
        return out;
    };
    for (const bool draggedFirst : {true, false}) {
        SCOPED_TRACE(draggedFirst ? "the dragging one first" : "the other first");
        ASSERT_TRUE(writeLinkListFile(file, {a, b, c}));
        // "dragged" only moves links, and "added" only appends d while leaving a, b, c in the
        // order both read. An unchanged order must not count as one chosen against the dragged
        // one.
        const QList<Link> dragged{c, a, b}, added{a, b, c, d};
        for (const QList<Link>& links : draggedFirst ? QList<QList<Link>>{dragged, added}
                                                     : QList<QList<Link>>{added, dragged}) {
            // One entry for each link in the list: the link it was read as, or none for d, which
            // is new and was never in the base.
            QList<std::optional<Link>> readAs;
            for (const Link& l : links)
                readAs << (l == d ? std::nullopt : std::optional(l));
            ASSERT_TRUE(saveLinkList(file, {a, b, c}, links, readAs));
        }
        QString now = order(readLinkListFile(file).value_or(QList<Link>{}));
        // Four names mean that no link was lost or doubled. D is then taken out, because only the
        // order of the three links both sides knew is fixed here, not where the new one lands.
        EXPECT_EQ(now.size(), 4);
        now.remove(u'D');
        EXPECT_EQ(now, "CAB");
    }
    // Moved on both: the order of the one saving last.
    ASSERT_TRUE(writeLinkListFile(file, {a, b, c}));
    ASSERT_TRUE(saveLinkList(file, {a, b, c}, {c, a, b}));
    // The base is still {a, b, c}, not the order saved just before, so to the merge both sides
    // have moved links.
    ASSERT_TRUE(saveLinkList(file, {a, b, c}, {b, c, a}));
    EXPECT_EQ(order(readLinkListFile(file).value_or(QList<Link>{})), "BCA");
}

TEST(LinkListFile, SavedPathsResolveOnlyToFiles)
{
    const QString folder = testsupport::makeTempFolder(QStringLiteral("links"));
    // The name holds both separators and a lone "@", all of which the saved form has to encode.
    // The file must really exist, since a saved path resolves only while its file is there.
    const QString file = platform::child(folder, QStringLiteral("odd ###@@@ #name@x.txt"));
    testsupport::writeFile(file, "x");
    const QString saved = savedPath(file);
    EXPECT_FALSE(saved.contains(QStringLiteral("###")));
    EXPECT_FALSE(saved.contains(QStringLiteral("@@@")));
    // A bare "@" would not break the list format, but it would make the value look like a mail
    // address, and its kind must come out as File.
    EXPECT_FALSE(saved.contains(u'@'));
    EXPECT_EQ(resolveSavedPath(saved), QFileInfo(file).absoluteFilePath());
    EXPECT_EQ(linkKind(saved), LinkKind::File);
    // Round trip through the list text.
    EXPECT_EQ(parseLinkList(linkListText({{QStringLiteral("n"), saved}})).value(0).value, saved);

    // The same text that resolved before gives an empty path once the file is gone, as web
    // addresses do.
    QFile::remove(file);
    EXPECT_EQ(resolveSavedPath(saved), QString());
    EXPECT_EQ(resolveSavedPath(QStringLiteral("www.example.com")), QString());
    EXPECT_EQ(resolveSavedPath(QStringLiteral("http://example.com/a")), QString());
}

TEST(LinkListFile, KindsPicturesAndAddresses)
{
    const struct {
        const char* value;
        LinkKind kind;
        const char* picture;
        const char* address; // "" when nothing may be opened
    } cases[] = {
        {"www.example.com", LinkKind::Web, "safaripicsm", "http://www.example.com"},
        {"WWW.EXAMPLE.COM", LinkKind::Web, "safaripicsm", "http://www.example.com"},
        {"http://example.com", LinkKind::Web, "safaripicsm", "http://example.com"},
        {"https://www.example.com/a?b=c", LinkKind::Web, "safaripicsm", "https://www.example.com/a?b=c"},
        {"ann@example.com", LinkKind::Mail, "mailPicSm", "mailto:ann@example.com"},
        {"MAILTO:ann@example.com", LinkKind::Mail, "mailPicSm", "mailto:ann@example.com"},
        // Mail goes through the mail builder: nothing after "?" becomes a header.
        {"mailto:ann@example.com?bcc=eve@example.com", LinkKind::Mail, "mailPicSm",
         "mailto:ann@example.com%3Fbcc%3Deve@example.com"},
        {"www.example.com/ann@x", LinkKind::Mail, "mailPicSm", "mailto:www.example.com%2Fann@x"},
        // Only web addresses open as web addresses, whatever "www" they hold.
        {"javascript://www.example.com/%0Aalert(1)", LinkKind::Web, "safaripicsm", ""},
        {"smb://www.example.com/share", LinkKind::Web, "safaripicsm", ""},
        {"file:///etc/www", LinkKind::Web, "safaripicsm", ""},
        {"plain words", LinkKind::None, "", ""},
    };
    for (const auto& c : cases) {
        const QString v = QString::fromUtf8(c.value);
        EXPECT_EQ(linkKind(v), c.kind) << c.value;
        EXPECT_EQ(linkPictureName(v), QString::fromUtf8(c.picture)) << c.value;
        // The fully encoded form is compared so that "%3F" and "%3D" show in the mail addresses; a
        // decoded form could hide whether "?" still starts a query. A link that may not be opened
        // gives an empty text.
        EXPECT_EQ(linkUrl(v).toString(QUrl::FullyEncoded), QString::fromUtf8(c.address)) << c.value;
    }
}

TEST(LinkListFile, WhatTheFileCannotCarryIsRefused)
{
    // The file splits at the first "@@@" and the first "###": a name ending
    // in "@" or a value ending in "#" would shift a character into the next
    // field, so they are refused; everything else reads back as written.
    const QList<Link> fine = {{"#1 draft#", "@handle"},
                              {"@home", "http://example.com/page#top"},
                              {"last", "www.example.com/#x"}};
    EXPECT_EQ(parseLinkList(linkListText(fine) + u'\n'), fine);
    for (const Link& l : fine) {
        EXPECT_EQ(linkNameProblem(l.name), QString()) << l.name.toStdString();
        EXPECT_EQ(linkValueProblem(l.value), QString()) << l.value.toStdString();
    }
    // "mail me@" joined with "@@@" has four "@" in a row, so the split would leave "mail me" and
    // push an "@" into the value. The others hold a separator or a line break themselves.
    for (const char* name : {"mail me@", "a###b", "a@@@b", "two\nlines"})
        EXPECT_FALSE(linkNameProblem(QString::fromUtf8(name)).isEmpty()) << name;
    // The first value ends in "#", which would move into the next link's name in the same way. A
    // lone "\r" counts as a line break too.
    for (const char* value : {"www.example.com/#", "a###b", "x@@@y", "www.a.com\rb"})
        EXPECT_FALSE(linkValueProblem(QString::fromUtf8(value)).isEmpty()) << value;
    EXPECT_EQ(storableLinkName(QStringLiteral("report@@")), QStringLiteral("report"));

    // Read from a file, what the file cannot carry back is made storable,
    // so that a save reads back the same.
    const struct {
        // In the second text one line end is the file's and goes, while the other becomes a blank:
        // "b ". In the last, the value ends at the second "@@@" as "fare@#", and its final "#" is
        // taken off because it could not be stored before "###".
        QString text;
        QList<Link> links;
    } read[] = {
        {QStringLiteral("Site@@"), {{"Site", ""}}},
        {QStringLiteral("a@@@b\n\n"), {{"a", "b "}}},
        {QStringLiteral("two\r\nlines@@@x\ry###n@@@v"), {{"two lines", "x y"}, {"n", "v"}}},
        {QStringLiteral("Taxi@@@fare@#@@@cut###n@@@v"), {{"Taxi", "fare@"}, {"n", "v"}}},
    };
    for (const auto& c : read) {
        EXPECT_EQ(parseLinkList(c.text), c.links) << c.text.toStdString();
        // Writing the mended links and reading them again must change nothing more, so a file is
        // altered at most once by this.
        EXPECT_EQ(parseLinkList(linkListText(c.links)), c.links) << c.text.toStdString();
    }
}

TEST(QuickSessionRules, ClockAndPauseRounding)
{
    EXPECT_EQ(quickClockText(0), QStringLiteral("00:00:00"));
    EXPECT_EQ(quickClockText(59), QStringLiteral("00:00:59"));
    EXPECT_EQ(quickClockText(3661), QStringLiteral("01:01:01"));
    // The hours run on past 24 and take a third digit: 360000 seconds are 100 hours.
    EXPECT_EQ(quickClockText(360000), QStringLiteral("100:00:00"));
    // Pauses are rounded to whole minutes with the half going up: 29 seconds give 0, 30 give 1, 89
    // still 1 and 90 give 2.
    const struct {
        qint64 seconds;
        const char* minutes;
    } pauses[] = {{29, "0"}, {30, "1"}, {80, "1"}, {89, "1"}, {90, "2"}, {600, "10"}};
    for (const auto& p : pauses)
        EXPECT_EQ(quickPauseString(p.seconds), QString::fromUtf8(p.minutes)) << p.seconds;
}

TEST(QuickSessionRules, RowBooksTheMeasuredTimeAndCountsPausesOnce)
{
    using namespace sessionMath;
    // The end shown is the start plus the measured time, not the end read from the clock. With the
    // clock set back, 23:40 plus 40 minutes gives 12:20 AM although the clock says 23:50. Across
    // the spring change the clock says 3:40, but the row says 2:40 AM, so that end less start less
    // pause is 55 minutes. Two seconds over a minute edge give 0 minutes, where comparing the
    // clock's minutes would give 1.
    const struct {
        const char* name;
        const char* zone;
        QDate day;
        QTime start;                        // on the wall clock, in the zone
        qint64 running, paused, correction; // seconds; the wall clock set by the correction
        const char *endText, *pause;
        int minutes;
        bool moved;
    } cases[] = {
        {"over midnight, a pause of ten minutes", "UTC", QDate(2026, 12, 13), QTime(23, 40), 50 * 60, 10 * 60, 0,
         "12:40 AM", "10", 50, false},
        {"stopped before a second passed", "UTC", QDate(2026, 12, 13), QTime(23, 40), 0, 0, 0, "11:40 PM", "0", 0,
         false},
        {"2 s across a minute edge", "UTC", QDate(2026, 12, 13), QTime(9, 0, 59), 2, 0, 0, "9:00 AM", "0", 0, false},
        {"29 min 50 s worked", "UTC", QDate(2026, 12, 13), QTime(9, 0), 1790, 0, 0, "9:30 AM", "0", 30, false},
        {"spring forward: an hour, not two", "America/New_York", QDate(2026, 3, 8), QTime(1, 40), 55 * 60, 5 * 60, 0,
         "2:40 AM", "5", 55, true},
        {"the clock set back half an hour", "UTC", QDate(2026, 12, 13), QTime(23, 40), 40 * 60, 0, -30 * 60,
         "12:20 AM", "0", 40, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to be set before the times below are built, because they are local times and the
        // step at the spring change depends on the zone.
        const testsupport::TimeZone zone(c.zone);
        QuickSession s;
        s.start = QDateTime(c.day, c.start);
        s.end = s.start.addSecs(c.running + c.paused + c.correction);
        s.seconds = c.running;
        s.pauseSeconds = c.paused;
        // The correction is left out: it moves the wall clock, not the time that passed. Where the
        // two disagree, "moved" is expected to be true; a difference that comes only from rounding
        // to minutes does not count.
        s.measuredMs = (c.running + c.paused) * 1000;
        // Without a pause the text stays empty, and the row must still show "0".
        s.pauseString = c.paused ? quickPauseString(c.paused) : QString();
        // Starts as the opposite of what is expected, so the check passes only if the function
        // sets it in both directions.
        bool moved = !c.moved;
        const ListRow row = quickSessionRow(s, QStringLiteral("50.00"), Rounding{}, &moved);
        EXPECT_EQ(cell(row, sessionCol::Date), platform::sqlDate(c.day));
        EXPECT_EQ(cell(row, sessionCol::Start), platform::shortTime(c.start));
        EXPECT_EQ(cell(row, sessionCol::End), QString::fromLatin1(c.endText));
        EXPECT_EQ(cell(row, sessionCol::Pause), QString::fromLatin1(c.pause));
        EXPECT_EQ(cell(row, sessionCol::Rate), QStringLiteral("50.00"));
        EXPECT_EQ(cell(row, sessionCol::Minutes), QString::number(c.minutes));
        EXPECT_EQ(cell(row, sessionCol::Time), hmText(c.minutes));
        EXPECT_EQ(moved, c.moved);
        // Every later recalculation keeps it.
        ListRow again = row;
        // The recalculation works from the row's own cells, so they must agree with each other:
        // 23:40 to 12:40 is 60 minutes, less the pause of 10 gives 50. A pause already taken off
        // the end would be taken off twice here.
        ASSERT_TRUE(recalcRowTime(again, Rounding{}));
        EXPECT_EQ(cell(again, sessionCol::Minutes), QString::number(c.minutes));
    }
}

TEST(QuickSessionRules, ProjectFilesOfTheDataFolder)
{
    const QString folder = testsupport::makeTempFolder(QStringLiteral("qs"));
    testsupport::writeFile(platform::child(folder, QStringLiteral("Acme - Web")), "");
    testsupport::writeFile(platform::child(folder, QStringLiteral(".Acme - Hidden")), "");
    testsupport::writeFile(platform::child(folder, QStringLiteral("RecentProjects")), "");
    QDir(folder).mkdir(QStringLiteral("Old - Folder"));
    testsupport::writeFile(platform::child(folder, QStringLiteral("Bob - Logo")), "");
    // As the manager lists them: no name with a line break, no link to
    // something other than a file.
    testsupport::writeFile(platform::child(folder, QStringLiteral("Cut - Two\nLines")), "");
    // The link points to the folder itself. Its name has the " - " of a project file, so only what
    // it leads to can rule it out.
    ASSERT_TRUE(QFile::link(folder, platform::child(folder, QStringLiteral("Loop - Link"))));
    // Only two of the entries are project files. The name with a leading dot, the one without " -
    // " and the folder are left out, as are the broken name and the link.
    EXPECT_EQ(projectFileNames(folder), (QStringList{QStringLiteral("Acme - Web"), QStringLiteral("Bob - Logo")}));
    EXPECT_TRUE(projectFileNames(folder + QStringLiteral("/missing")).isEmpty());
    EXPECT_TRUE(projectFileNames(QString()).isEmpty());
}

TEST(DueDateRules, EventTimeTextAndCalendarNames)
{
    // A 12-hour clock with seconds and no blank before AM or PM. Midnight is written with hour 0,
    // while noon keeps 12.
    const struct {
        int h, m;
        const char* text;
    } times[] = {{0, 0, "0:00:00AM"},   {9, 30, "9:30:00AM"},  {12, 0, "12:00:00PM"},
                 {14, 5, "2:05:00PM"},  {23, 59, "11:59:00PM"}};
    for (const auto& t : times)
        EXPECT_EQ(eventTimeText(QTime(t.h, t.m)), QString::fromUtf8(t.text));
    // Names are split at commas and trimmed, and pieces that are empty after trimming are dropped.
    EXPECT_EQ(calendarNames(QStringLiteral(" Work ,Home,, ")), (QStringList{QStringLiteral("Work"), QStringLiteral("Home")}));
    EXPECT_TRUE(calendarNames(QString()).isEmpty());
}

} // namespace

TEST(QuickSessionRules, AKeptSessionReadsBackAndADamagedOrForeignFileIsNone)
{
    KeptQuickSession kept;
    // The two times have different offsets, as on the night of a clock change: 1:40 at -5 hours
    // and 3:40 at -4 hours are one hour apart, not two. The measured 3610 seconds are the 3300
    // worked plus the 310 of pause.
    kept.session.start = QDateTime(QDate(2026, 3, 8), QTime(1, 40), QTimeZone(-5 * 3600));
    kept.session.end = QDateTime(QDate(2026, 3, 8), QTime(3, 40), QTimeZone(-4 * 3600));
    kept.session.seconds = 55 * 60;
    kept.session.pauseSeconds = 5 * 60 + 10;
    kept.session.measuredMs = 3610 * 1000;
    kept.session.pauseString = QStringLiteral("5");
    kept.project = QStringLiteral("Acme - Web");
    for (bool stopped : {false, true}) {
        kept.stopped = stopped;
        const std::optional<KeptQuickSession> back = readKeptQuickSession(keptQuickSessionLines(kept));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->stopped, stopped);
        EXPECT_EQ(back->session.start, kept.session.start);
        // Two QDateTime values are equal when they mean the same instant, whatever their offsets,
        // so the stored offset needs a check of its own.
        EXPECT_EQ(back->session.start.offsetFromUtc(), -5 * 3600);
        EXPECT_EQ(back->session.end, kept.session.end);
        EXPECT_EQ(back->session.seconds, kept.session.seconds);
        EXPECT_EQ(back->session.pauseSeconds, kept.session.pauseSeconds);
        EXPECT_EQ(back->session.measuredMs, kept.session.measuredMs);
        EXPECT_EQ(back->session.pauseString, kept.session.pauseString);
        EXPECT_EQ(back->project, kept.project);
    }

    // These lines come from the stopped session, the state the loop ended with, and are known to
    // read back. Each damaged case below therefore fails through its one change.
    const QStringList whole = keptQuickSessionLines(kept);
    // Works on a copy, so every case starts from the whole list.
    const auto with = [&whole](int line, const QString& text) {
        QStringList l = whole;
        l[line] = text;
        return l;
    };
    // One bad line is enough to refuse the whole file; nothing is filled in with a default. The
    // lines are found by position: heading, state, start, end and seconds come first, in that
    // order. "1e300" is a number but far beyond what a session can last, and "1.5" is refused
    // because the pause must be whole minutes.
    const struct {
        const char* what;
        QStringList lines;
    } damaged[] = {
        {"empty", {}},
        {"cut short", whole.mid(0, 8)},
        {"another file", with(0, QStringLiteral("Hourvane Preferences"))},
        {"no state", with(1, QStringLiteral("paused"))},
        {"no start", with(2, QStringLiteral("yesterday"))},
        {"no end", with(3, QString())},
        {"seconds below 0", with(4, QStringLiteral("-5"))},
        {"seconds beyond any session", with(4, QStringLiteral("1e300"))},
        {"a pause that is no number", with(7, QStringLiteral("1.5"))},
    };
    for (const auto& d : damaged)
        EXPECT_FALSE(readKeptQuickSession(d.lines).has_value()) << d.what;
}
