// The preferences file: every line's round trip, the defaults of a missing
// file, short and damaged files, and the saving at shut-down.

#include "FakeServices.h"
#include "TestSupport.h"

#include "settings/ClientStore.h"
#include "settings/Globals.h"
#include "settings/PrefsFile.h"

#include "platform/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using PrefsModule::PrefKind;
using PrefsModule::PrefLine;

namespace {

class SettingsPrefs : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = PrefsModule::prefsFilePath();
        QFileInfo info(path);
        // Some tests put a folder where the file belongs, and QFile::remove() does not delete
        // folders, so both cases are handled. TearDown() does the same, so that nothing stays
        // behind for other tests.
        if (info.isDir())
            QDir(path).removeRecursively();
        else
            QFile::remove(path);
    }
    void TearDown() override
    {
        if (QFileInfo(path).isDir())
            QDir(path).removeRecursively();
        else
            QFile::remove(path);
    }

    // The raw lines of the file as written (exactly kPrefsLineCount, each ended by LF).
    QStringList fileLines() const
    {
        const QByteArray bytes = testsupport::readFile(path);
        // Splitting "a\nb\n" gives "a", "b" and an empty third piece. That last piece shows that
        // the file ends with a line end, and is dropped so that the size equals the number of
        // lines.
        QStringList lines = QString::fromUtf8(bytes).split(u'\n');
        EXPECT_TRUE(lines.last().isEmpty()) << "the last line must end with a line end";
        lines.removeLast();
        return lines;
    }

    // A file of the given lines (1-based line k is lines[k-1]).
    void writePrefs(const QStringList& lines) const
    {
        // join() puts LF only between the lines, so the last one gets its own here. That keeps the
        // layout fileLines() expects.
        testsupport::writeFile(path, (lines.join(u'\n') + u'\n').toUtf8());
    }

    // A full file as the writer makes it from the missing-file defaults,
    // with some lines replaced.
    QStringList defaultLines(std::initializer_list<std::pair<int, QString>> changes = {}) const
    {
        // The defaults pass through the globals on their way into the list, and the globals are
        // reset afterwards. Calling this therefore wipes whatever a test has set before; set
        // globals after it, not earlier. A change {4, "€"} replaces lines[3]; a number outside the
        // list's lines is not allowed.
        PrefsModule::applyMissingFileDefaults();
        QStringList lines = PrefsModule::prefsLines();
        testsupport::resetGlobals();
        for (const auto& [line, text] : changes)
            lines[line - 1] = text;
        return lines;
    }

    QString path;
};

// A value for every kind, different per line and per variant, with a line
// break in every text so that each text line is tested for its layout.
void setDistinct(const PrefLine& e, int variant)
{
    // The line number goes into most values so that two swapped lines show up as a difference. The
    // kind must match the pointer type held in target, because std::get throws on a mismatch.
    const int n = e.line;
    switch (e.kind) {
    case PrefKind::Text:
        *std::get<QString*>(e.target) =
            QStringLiteral("v%1-%2 ä€ first\nsecond\r\nthird").arg(n).arg(variant);
        break;
    case PrefKind::Flag:
    case PrefKind::FlagCapital:
        *std::get<bool*>(e.target) = (n + variant) % 2 == 0;
        break;
    // Variant 1 makes the number negative to test the sign: n = 50 gives 50007, then -50007.
    case PrefKind::Whole:
        *std::get<qint64*>(e.target) = (variant ? -1 : 1) * (n * 1000 + 7);
        break;
    // 0.125 is a power of two and so exact in binary; n = 98 gives 98.125, then -98.125, with no
    // rounding to blur the comparison.
    case PrefKind::Real:
        *std::get<double*>(e.target) = (variant ? -1 : 1) * (n + 0.125);
        break;
    case PrefKind::Path:
        *std::get<QString*>(e.target) = QStringLiteral("/home/u/p%1 %2/file name").arg(n).arg(variant);
        break;
    case PrefKind::DefaultProject:
        *std::get<QString*>(e.target) = QStringLiteral("Acme - Site %1").arg(variant);
        break;
    case PrefKind::DataFolder:
        *std::get<QString*>(e.target) = QStringLiteral("/data%1/Hourvane Projects").arg(variant);
        break;
    // Variants 0 and 1 pick entries 3 and 4 of the list, "cloth" and "plaster". Neither is
    // "woodgrain3", so a fallback to the default skin cannot pass for a successful read.
    case PrefKind::Skin:
        *std::get<QString*>(e.target) = SettingsStore::skinNames().at(3 + variant);
        break;
    // A Constant has no target to write to, and the Secret is set by the tests that need it, since
    // it is not expected to come back.
    case PrefKind::Secret:
    case PrefKind::Constant:
        break;
    }
}

QString shown(const PrefLine& e)
{
    // Turns the value behind any target into text, so that one loop can compare lines of all
    // kinds. The lambda is built once per pointer type, and if constexpr keeps only the branch
    // that fits it. The monostate test comes first because that alternative is no pointer and
    // cannot be dereferenced.
    return std::visit(
        [](auto p) -> QString {
            using T = std::remove_pointer_t<decltype(p)>;
            if constexpr (std::is_same_v<decltype(p), std::monostate>)
                return QString();
            else if constexpr (std::is_same_v<T, QString>)
                return *p;
            else if constexpr (std::is_same_v<T, bool>)
                return *p ? QStringLiteral("true") : QStringLiteral("false");
            else if constexpr (std::is_same_v<T, qint64>)
                return QString::number(*p);
            else if constexpr (std::is_same_v<T, double>)
                return QString::number(*p, 'g', 17);
            else
                return QString();
        },
        e.target);
}

} // namespace

TEST_F(SettingsPrefs, TableHasEveryLineInOrder)
{
    const auto& table = PrefsModule::prefsTable();
    ASSERT_EQ(table.size(), size_t(PrefsModule::kPrefsLineCount));
    for (size_t i = 0; i < table.size(); ++i) {
        // The other tests find an entry's expected value at index e.line - 1, which works only
        // while the table has no gap, duplicate or swapped line.
        EXPECT_EQ(table[i].line, int(i) + 1);
        // An entry has no target exactly when it is a Constant. setDistinct() relies on this when
        // it calls std::get for the other kinds.
        EXPECT_EQ(std::holds_alternative<std::monostate>(table[i].target),
                  table[i].kind == PrefKind::Constant)
            << "line " << table[i].line;
    }
}

// Tests the conversion in memory, without a file: the globals become lines, are reset, and are
// filled again from the lines. Two variants are used so that a flag or number that happens to
// equal its reset value in one run differs in the other.
TEST_F(SettingsPrefs, EveryLineRoundTrips)
{
    for (int variant = 0; variant < 2; ++variant) {
        SCOPED_TRACE(variant);
        testsupport::resetGlobals();
        for (const PrefLine& e : PrefsModule::prefsTable())
            setDistinct(e, variant);
        // Set after the loop because setDistinct() skips the Secret. A real value is needed to
        // show that it is lost on the way.
        PrefsModule::gMailPassword = QStringLiteral("hunter2");
        QStringList expected;
        for (const PrefLine& e : PrefsModule::prefsTable())
            expected << shown(e);

        const QStringList lines = PrefsModule::prefsLines();
        ASSERT_EQ(lines.size(), PrefsModule::kPrefsLineCount);
        // A raw line break inside a line would push all later lines down by one when the file is
        // split again, so none may be left after encoding.
        for (const QString& l : lines) {
            EXPECT_FALSE(l.contains(u'\n') || l.contains(u'\r')) << l.toStdString();
        }

        testsupport::resetGlobals();
        PrefsModule::applyPrefsLines(lines);

        for (const PrefLine& e : PrefsModule::prefsTable()) {
            SCOPED_TRACE(e.line);
            // The expected value is what was set, corrected below for the lines that by design do
            // not return it.
            QString want = expected[e.line - 1];
            if (e.kind == PrefKind::Text) // line breaks come back as "\n"
                want.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            if (e.kind == PrefKind::Secret)
                want.clear();
            else if (e.line == 2) // the default file is found from lines 49 and 118
                want.clear();
            else if (e.line == 82 || e.line == 117)
                want = QStringLiteral("false");
            else if (e.line == 103)
                want = QStringLiteral("mail");
            EXPECT_EQ(shown(e), want);
        }
    }
}

TEST_F(SettingsPrefs, FileRoundTripKeepsEveryValueAndTheLineLayout)
{
    for (const PrefLine& e : PrefsModule::prefsTable())
        setDistinct(e, 1);
    // The made-up values would not all survive getPrefs(), which looks at the disk: a graphic that
    // is missing, or a default project whose data folder is missing, is dropped with a message. So
    // a real folder and picture are used here, and the settings with a fixed result on reading get
    // that result beforehand. Otherwise the lines before and after could not be equal.
    const QString data = testsupport::makeTempFolder(QStringLiteral("data"));
    const QString graphic = platform::child(data, QStringLiteral("logo.png"));
    testsupport::writeFile(graphic, "png");
    PrefsModule::gDataFolder = data;
    PrefsModule::invoiceGraphic = graphic;
    Globals::gDPName = QStringLiteral("Acme - Site");
    PrefsModule::defaultFile = platform::child(data, Globals::gDPName);
    PrefsModule::gMailApp = QStringLiteral("mail");
    PrefsModule::gShowSeconds = false;
    PrefsModule::gLegacyPDF = false;
    PrefsModule::gMailPassword.clear();
    const QStringList before = PrefsModule::prefsLines();

    PrefsModule::savePrefs();
    // The file holds just the lines prefsLines() returns, in the same order, with nothing before
    // or after them.
    EXPECT_EQ(fileLines(), before);

    testsupport::resetGlobals();
    PrefsModule::getPrefs();
    // Building the lines a second time from the values read covers the whole table in one
    // comparison. The checks below add what the lines alone do not show, such as the path of the
    // default file.
    EXPECT_EQ(PrefsModule::prefsLines(), before);
    EXPECT_EQ(PrefsModule::gPrefsFile, path);
    EXPECT_EQ(PrefsModule::invoiceGraphic, graphic);
    EXPECT_EQ(PrefsModule::defaultFile, platform::child(data, QStringLiteral("Acme - Site")));
    EXPECT_EQ(Globals::gUserMessage, QStringLiteral("v12-1 ä€ first\nsecond\nthird"));
    EXPECT_TRUE(fakeServices().messages.isEmpty()) << fakeServices().messages.join(u'|').toStdString();
}

TEST_F(SettingsPrefs, MissingFileGivesTheDefaultsSilently)
{
    PrefsModule::getPrefs();

    EXPECT_TRUE(fakeServices().messages.isEmpty());
    EXPECT_EQ(PrefsModule::gPrefsFile, path);
    for (const PrefLine& e : PrefsModule::prefsTable()) {
        SCOPED_TRACE(e.line);
        // A null missing text means that the table states no default for this line, so there is
        // nothing to compare. The others are compared as text, so the table must spell them as
        // shown() does, for example "true" and not "True".
        if (!e.missing)
            continue;
        const QString want = QString::fromUtf8(e.missing);
        EXPECT_EQ(shown(e), want);
    }
    EXPECT_EQ(PrefsModule::defaultRate, "50.00");
    EXPECT_EQ(PrefsModule::gCurrencyChar, "$");
    EXPECT_EQ(Globals::gInvoiceNumber, "00000");
    EXPECT_EQ(Globals::gRoundAmount, 5);
    EXPECT_EQ(PrefsModule::gOverdueInterval, 30);
    EXPECT_EQ(PrefsModule::gInvoiceFontSize, 10);
    EXPECT_EQ(PrefsModule::gTotalFlatRateChargesText, "Total Flat Rate");
    EXPECT_TRUE(PrefsModule::gRowColors);
    EXPECT_TRUE(Globals::gSessionsOn);
    EXPECT_FALSE(PrefsModule::gBackUpBySchedule);
    EXPECT_FALSE(PrefsModule::gShowSeconds);
    EXPECT_FALSE(Globals::gInvoiceOpen);
    // What a first start shows is what it uses: the woodgrain skin and a
    // one-minute minimum charge.
    EXPECT_EQ(Module1::gSkin, "woodgrain3");
    EXPECT_EQ(PrefsModule::minChargeTime, "1");
    // Left unset: the start-up chooses the data folder.
    EXPECT_TRUE(PrefsModule::gDataFolder.isEmpty());
    EXPECT_TRUE(PrefsModule::invoiceGraphic.isEmpty());
    EXPECT_TRUE(PrefsModule::defaultFile.isEmpty());
    EXPECT_TRUE(PrefsModule::gBackupFolder.isEmpty());
    EXPECT_TRUE(Globals::gAuthorName.isEmpty());
    // Nothing was saved in this test, so the full file found here was written by getPrefs()
    // itself.
    EXPECT_EQ(fileLines().size(), PrefsModule::kPrefsLineCount);
}

TEST_F(SettingsPrefs, FirstStartWritesTheDefaults)
{
    PrefsModule::getPrefs();

    const QStringList lines = fileLines();
    ASSERT_EQ(lines.size(), PrefsModule::kPrefsLineCount);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "50.00");
    EXPECT_EQ(lines[3], "$");
    for (int l : {22, 23, 24, 25, 27, 28, 29})
        EXPECT_EQ(lines[l - 1], "true") << l;
    EXPECT_EQ(lines[18], "False");
    EXPECT_EQ(lines[20], "False");
    EXPECT_EQ(lines[14], "false");
    EXPECT_EQ(lines[39], "");
    EXPECT_EQ(lines[41], "00000");
    // An empty project name is stored as the word "NoDefault", which the reader turns back into an
    // empty name.
    EXPECT_EQ(lines[48], "NoDefault");
    EXPECT_EQ(lines[49], "5");
    EXPECT_EQ(lines[55], "Date");
    EXPECT_EQ(lines[85], "Discount");
    EXPECT_EQ(lines[102], "mail");
    EXPECT_EQ(lines[111], "false");
    EXPECT_EQ(lines[112], "1");
    EXPECT_EQ(lines[115], "1");
    // The file already names the default data folder, although gDataFolder itself is still empty
    // after getPrefs() on a missing file.
    EXPECT_EQ(lines[117], PrefsModule::defaultDataFolder());
    EXPECT_EQ(lines[118], "woodgrain3");
    EXPECT_EQ(lines[123], "true");
    // A save right after writes the same.
    PrefsModule::savePrefs();
    // Reading the defaults and saving them must settle at once, or the file would change at each
    // start without the user doing anything.
    EXPECT_EQ(fileLines(), lines);
    // The client data file is written only when there are clients.
    EXPECT_FALSE(QFileInfo::exists(platform::child(PrefsModule::defaultDataFolder(),
                                                   PrefsModule::kClientFileName)));
}

TEST_F(SettingsPrefs, FileEndingAfterLine55KeepsStartValuesButFillsTheWords)
{
    QStringList lines = defaultLines({{4, QStringLiteral("€")}, {5, QStringLiteral("Ann Lee")},
                                      {34, QStringLiteral("false")}});
    writePrefs(lines.mid(0, 55));

    PrefsModule::getPrefs();

    EXPECT_EQ(PrefsModule::gCurrencyChar, "€");
    EXPECT_EQ(Globals::gAuthorName, "Ann Lee");
    EXPECT_FALSE(Globals::gShowManager);
    EXPECT_TRUE(Globals::gUseAutoPause);
    // Later lines read as empty.
    EXPECT_FALSE(PrefsModule::gRowColors);
    EXPECT_FALSE(Globals::gAutoSave);
    EXPECT_EQ(Globals::gAutoSaveInterval, 0);
    EXPECT_FALSE(PrefsModule::gDetails);
    EXPECT_TRUE(PrefsModule::gDataFolder.isEmpty());
    // ... except the words and their companions, and the fallbacks.
    EXPECT_EQ(PrefsModule::gDateText, "Date");
    EXPECT_EQ(PrefsModule::gAmountDueText, "Amount Due");
    EXPECT_EQ(PrefsModule::gDiscountText, "Discount");
    EXPECT_EQ(PrefsModule::gInvoiceFont, "Helvetica");
    EXPECT_EQ(PrefsModule::gInvoiceFontSize, 10);
    // This flag is true although its line is absent: it is filled together with the words and does
    // not follow the rule for other flags.
    EXPECT_TRUE(Globals::gSetSent);
    EXPECT_EQ(PrefsModule::gOverdueInterval, 30);
    EXPECT_EQ(PrefsModule::gMailApp, "mail");
    EXPECT_EQ(Globals::gControllerPosition, "left");
    EXPECT_EQ(Module1::gSkin, "woodgrain3");
    EXPECT_TRUE(fakeServices().messages.isEmpty());
}

TEST_F(SettingsPrefs, EmptyCurrencyBecomesDollar)
{
    writePrefs(defaultLines({{4, QString()}}));
    PrefsModule::getPrefs();
    EXPECT_EQ(PrefsModule::gCurrencyChar, "$");
}

TEST_F(SettingsPrefs, NumbersReadTheirLeadingValue)
{
    struct Case {
        const char* text;
        qint64 whole;
        double real;
    };
    const Case cases[] = {
        {"5.9", 5, 5.9},  {"-1", -1, -1.0}, {"abc", 0, 0.0},   {"", 0, 0.0},
        {" 12x", 12, 12}, {"1.5e2", 150, 150.0}, {"-7.8", -7, -7.8},
    };
    // The same text goes to whole and real lines alike. Reading skips leading spaces and stops at
    // the first character that does not fit, so " 12x" gives 12 and "abc" gives 0. Whole numbers
    // are cut towards zero, so "-7.8" gives -7, not -8, and they take exponents too: "1.5e2" gives
    // 150, not 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        testsupport::resetGlobals();
        writePrefs(defaultLines({{97, QString::fromUtf8(c.text)}, {98, QString::fromUtf8(c.text)},
                                 {121, QString::fromUtf8(c.text)}}));
        PrefsModule::getPrefs();
        EXPECT_EQ(PrefsModule::gInvoiceFontSize, c.whole);
        EXPECT_EQ(PrefsModule::gSDirection, c.whole);
        EXPECT_DOUBLE_EQ(PrefsModule::gMilageRate, c.real);
    }
}

TEST_F(SettingsPrefs, RoundingStepOfZeroFallsBackToFive)
{
    // The fallback looks at the number after reading, not at the text. "0.4" is cut to 0, and
    // "none" and the empty line read as 0, so all four end as 5, while 15 below is kept.
    for (const char* text : {"0", "", "none", "0.4"}) {
        SCOPED_TRACE(text);
        writePrefs(defaultLines({{50, QString::fromUtf8(text)}}));
        PrefsModule::getPrefs();
        EXPECT_EQ(Globals::gRoundAmount, 5);
    }
    writePrefs(defaultLines({{50, QStringLiteral("15")}}));
    PrefsModule::getPrefs();
    EXPECT_EQ(Globals::gRoundAmount, 15);
}

TEST_F(SettingsPrefs, RealNumbersKeepTheirValue)
{
    // The value is larger than a signed 32-bit number can hold (2147483647) and has ten digits, so
    // the test fails if it is narrowed, or written rounded or with an exponent.
    PrefsModule::gLastBackUp = 3944073600.0;
    PrefsModule::gMilageRate = 0.1;
    const QStringList lines = PrefsModule::prefsLines();
    EXPECT_EQ(lines[37], "3944073600");
    EXPECT_EQ(lines[97], "0.1");
    testsupport::resetGlobals();
    PrefsModule::applyPrefsLines(lines);
    EXPECT_EQ(PrefsModule::gLastBackUp, 3944073600.0);
    // Compared exactly, not within a tolerance: the short text "0.1" must read back as the same
    // double, or values would drift from save to save.
    EXPECT_EQ(PrefsModule::gMilageRate, 0.1);
}

TEST_F(SettingsPrefs, MultiLineMessagesStayOnTheirLine)
{
    // The texts hold all three kinds of line break: "\n", "\r\n" and "\r". Each becomes one "#^#",
    // and "\r\n" must not become two.
    Globals::gUserMessage = QStringLiteral("Thank you\nfor your business\r\nSee you");
    Globals::gPaymentMessage = QStringLiteral("Paid\rin full");
    Globals::gAuthorName = QStringLiteral("Ann\nLee");
    Globals::gUserStreet = QStringLiteral("1 Main St");
    PrefsModule::savePrefs();

    const QStringList lines = fileLines();
    ASSERT_EQ(lines.size(), PrefsModule::kPrefsLineCount);
    EXPECT_EQ(lines[11], "Thank you#^#for your business#^#See you");
    EXPECT_EQ(lines[104], "Paid#^#in full");
    EXPECT_EQ(lines[4], "Ann#^#Lee");
    EXPECT_EQ(lines[5], "1 Main St");

    testsupport::resetGlobals();
    PrefsModule::getPrefs();
    EXPECT_EQ(Globals::gUserMessage, "Thank you\nfor your business\nSee you");
    EXPECT_EQ(Globals::gPaymentMessage, "Paid\nin full");
    EXPECT_EQ(Globals::gAuthorName, "Ann\nLee");
    EXPECT_EQ(Globals::gUserStreet, "1 Main St");
    EXPECT_EQ(PrefsModule::gDateText, "Date");
}

TEST_F(SettingsPrefs, TextsTheFileCannotCarryAreKnownBeforeTheyAreStored)
{
    // "#^#" stands for a line break in the file: a text holding it, or "#^"
    // right before a line break, would come back changed.
    for (const char* fine : {"Thank you\nfor your business", "# hash ^ caret", "a#\n^#b", "#^", "^#", ""})
        EXPECT_TRUE(PrefsModule::carriesText(QString::fromUtf8(fine))) << fine;
    // "a#^\n#b" would be stored as "a#^#^##b". The first "#^#" from the left starts one character
    // after the "a", so it would be read as "a\n^##b". textProblem() must then return a message,
    // so that the caller can tell the user before storing.
    for (const char* bad : {"see #^# below", "a#^\n#b", "#^#"}) {
        EXPECT_FALSE(PrefsModule::carriesText(QString::fromUtf8(bad))) << bad;
        EXPECT_FALSE(PrefsModule::textProblem(QString::fromUtf8(bad)).isEmpty()) << bad;
    }
}

TEST_F(SettingsPrefs, TextsReadFromTheFileSaveBackTheSame)
{
    // Other line breaks a file may hold read as the one the writer keeps.
    const struct {
        QString line;
        QString text;
    } cases[] = {
        {QStringLiteral("a\u2028b\u2029c"), QStringLiteral("a\nb\nc")},
        {QStringLiteral("a#^#b\u2028"), QStringLiteral("a\nb\n")},
        {QStringLiteral("x\u0085y"), QStringLiteral("x\u0085y")},
    };
    for (const auto& c : cases) {
        // U+2028 and U+2029 are read as line breaks, but U+0085 stays an ordinary character.
        const QString text = PrefsModule::decodeText(c.line);
        EXPECT_EQ(text, c.text) << c.line.toStdString();
        EXPECT_EQ(PrefsModule::decodeText(PrefsModule::encodeText(text)), text) << c.line.toStdString();
    }
}

TEST_F(SettingsPrefs, FlagsReadTrueOnlyForTrue)
{
    writePrefs(defaultLines({{15, "TRUE"}, {16, "yes"}, {17, "1"}, {19, "False"}, {20, "True"},
                             {21, "true"}, {22, "garbage"}}));
    PrefsModule::getPrefs();
    // The word is compared without letter case, so "TRUE", "True" and "true" all count. Anything
    // else is false, including "yes" and "1".
    EXPECT_TRUE(Globals::gExClient);
    EXPECT_FALSE(Globals::gExProject);
    EXPECT_FALSE(Globals::gInvNum);
    EXPECT_FALSE(Globals::gExSessionDetails);
    EXPECT_TRUE(Globals::gExExpenses);
    EXPECT_TRUE(Globals::gExFlatRates);
}

TEST_F(SettingsPrefs, MailPasswordIsNeverStored)
{
    PrefsModule::gMailPassword = QStringLiteral("hunter2");
    PrefsModule::gMailHost = QStringLiteral("smtp.example.com");
    PrefsModule::savePrefs();
    const QByteArray bytes = testsupport::readFile(path);
    EXPECT_FALSE(bytes.contains("hunter2"));
    const QStringList lines = fileLines();
    EXPECT_EQ(lines[30], "");
    EXPECT_EQ(lines[31], "smtp.example.com");

    // A password left in a file by an older version is not taken in, and
    // the next save erases it.
    testsupport::resetGlobals();
    writePrefs(defaultLines({{31, "oldsecret"}}));
    PrefsModule::getPrefs();
    EXPECT_TRUE(PrefsModule::gMailPassword.isEmpty());
    PrefsModule::savePrefs();
    EXPECT_FALSE(testsupport::readFile(path).contains("oldsecret"));
}

TEST_F(SettingsPrefs, TextFallbacksForEmptyLines)
{
    writePrefs(defaultLines({{42, ""}, {85, ""}, {86, ""}, {103, "thunderbird"}, {45, ""}, {113, ""}}));
    PrefsModule::getPrefs();
    EXPECT_EQ(Globals::gInvoiceNumber, "00000");
    EXPECT_EQ(PrefsModule::minChargeTime, "1"); // no minimum stored: the one minute shown
    EXPECT_EQ(Globals::gControllerPosition, "left");
    EXPECT_EQ(PrefsModule::gDiscountText, "Discount");
    EXPECT_EQ(PrefsModule::gMailApp, "mail");
    EXPECT_EQ(Globals::gAutoCheck, ""); // no fallback of its own
}

TEST_F(SettingsPrefs, DefaultProjectLine)
{
    const QString data = testsupport::makeTempFolder(QStringLiteral("dp"));
    // The word is matched without letter case, and an empty line means the same. The data folder
    // exists, so a message here could only come from taking the word for a project name.
    for (const char* text : {"NoDefault", "nodefault", ""}) {
        SCOPED_TRACE(text);
        testsupport::resetGlobals();
        writePrefs(defaultLines({{49, QString::fromUtf8(text)}, {118, data}}));
        PrefsModule::getPrefs();
        EXPECT_TRUE(Globals::gDPName.isEmpty());
        EXPECT_TRUE(PrefsModule::defaultFile.isEmpty());
    }
    EXPECT_TRUE(fakeServices().messages.isEmpty());

    // A named project whose file is missing stays named; the start-up
    // opens it only when its file exists.
    writePrefs(defaultLines({{49, "Acme - Site"}, {118, data}}));
    PrefsModule::getPrefs();
    EXPECT_EQ(Globals::gDPName, "Acme - Site");
    EXPECT_EQ(PrefsModule::defaultFile, platform::child(data, "Acme - Site"));
    EXPECT_TRUE(fakeServices().messages.isEmpty());
}

TEST_F(SettingsPrefs, DefaultProjectWithoutItsFolderIsDropped)
{
    struct Case {
        const char* name;
        QString folder;
    };
    const QString data = testsupport::makeTempFolder(QStringLiteral("dp2"));
    const Case cases[] = {
        {"Acme - Site", data + "/gone"},   // the data folder no longer exists
        {"Acme - Site", QString()},         // no data folder at all
        {"../../etc/passwd", data},         // not a name inside the data folder
    };
    // In the third case the folder exists, so the name alone is the reason: it would lead out of
    // the data folder. All three cases end alike, with one message and with both the name and the
    // path empty.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::resetGlobals();
        fakeServices().messages.clear();
        writePrefs(defaultLines({{49, QString::fromUtf8(c.name)}, {118, c.folder}}));
        PrefsModule::getPrefs();
        EXPECT_EQ(fakeServices().messages, QStringList{"Default project file not found."});
        EXPECT_TRUE(Globals::gDPName.isEmpty());
        EXPECT_TRUE(PrefsModule::defaultFile.isEmpty());
    }
}

TEST_F(SettingsPrefs, InvoiceGraphicThatIsGoneIsDropped)
{
    const QString folder = testsupport::makeTempFolder(QStringLiteral("pic"));
    const QString present = folder + "/logo.jpg";
    testsupport::writeFile(present, "jpg");

    writePrefs(defaultLines({{1, present}}));
    PrefsModule::getPrefs();
    EXPECT_EQ(PrefsModule::invoiceGraphic, present);
    EXPECT_TRUE(fakeServices().messages.isEmpty());

    for (const QString& line : {folder + "/missing.jpg", QStringLiteral("relative/logo.jpg")}) {
        testsupport::resetGlobals();
        fakeServices().messages.clear();
        writePrefs(defaultLines({{1, line}}));
        PrefsModule::getPrefs();
        EXPECT_EQ(fakeServices().messages, QStringList{"The invoice graphic was not found."});
        EXPECT_TRUE(PrefsModule::invoiceGraphic.isEmpty());
        PrefsModule::savePrefs();
        EXPECT_EQ(fileLines()[0], "");
    }
}

TEST_F(SettingsPrefs, EverySkinSurvivesARestart)
{
    for (const QString& skin : SettingsStore::skinNames()) {
        SCOPED_TRACE(skin.toStdString());
        testsupport::resetGlobals();
        Module1::gSkin = skin;
        PrefsModule::savePrefs();
        const QStringList lines = fileLines();
        EXPECT_EQ(lines.count(skin), 1);
        EXPECT_EQ(lines[118], skin);
        testsupport::resetGlobals();
        PrefsModule::getPrefs();
        EXPECT_EQ(Module1::gSkin, skin);
    }
    // Names are compared without letter case.
    testsupport::resetGlobals();
    writePrefs(defaultLines({{119, "TEAL"}}));
    PrefsModule::getPrefs();
    // The global takes the spelling of the list, not that of the file, so other code can compare
    // it directly with the names in skinNames().
    EXPECT_EQ(Module1::gSkin, "teal");
}

TEST_F(SettingsPrefs, UnknownSkinLeavesNoneAndSavesWoodgrain)
{
    writePrefs(defaultLines({{119, "chrome"}}));
    PrefsModule::getPrefs();
    // An unknown name is handled differently from an empty line, which reads as "woodgrain3". Here
    // the global stays empty until the next start, and only the saved line gets the default.
    EXPECT_TRUE(Module1::gSkin.isEmpty());
    PrefsModule::savePrefs();
    EXPECT_EQ(fileLines()[118], "woodgrain3");
}

TEST_F(SettingsPrefs, ConstantLinesAreIgnoredWhenRead)
{
    writePrefs(defaultLines({{22, "false"}, {23, "x"}, {27, ""}, {82, "true"}, {117, "true"},
                             {116, "999"}, {2, "/some/default/file"}}));
    PrefsModule::getPrefs();
    EXPECT_FALSE(PrefsModule::gShowSeconds);
    EXPECT_FALSE(PrefsModule::gLegacyPDF);
    EXPECT_EQ(PrefsModule::minChargeTime, "1"); // line 113, never the 999 of line 116
    EXPECT_TRUE(PrefsModule::defaultFile.isEmpty());
    PrefsModule::savePrefs();
    const QStringList lines = fileLines();
    EXPECT_EQ(lines[21], "true");
    EXPECT_EQ(lines[22], "true");
    EXPECT_EQ(lines[26], "true");
}

TEST_F(SettingsPrefs, ValuesChangedDuringTheRunAreSavedAtShutDown)
{
    // Puts a complete file in place first, so that the values found later can only come from the
    // save at shut-down.
    PrefsModule::getPrefs();
    PrefsModule::savePrefs();

    // Changed outside the preferences window.
    Globals::gInvoiceNumber = QStringLiteral("00043");
    PrefsModule::gLastBackUp = 3944073600.0;
    PrefsModule::gSColumnStr = QStringLiteral("2");
    PrefsModule::gSDirection = -1;
    Globals::gDPName = QStringLiteral("Acme - Site");
    // The globals were changed directly, with no other call to announce it, so the save at
    // shut-down must take their values as they are now.
    ASSERT_TRUE(PrefsModule::savePrefsOnQuit());
    EXPECT_EQ(fileLines()[41], "00043");
    EXPECT_EQ(fileLines()[48], "Acme - Site");

    testsupport::resetGlobals();
    PrefsModule::gDataFolder.clear();
    PrefsModule::getPrefs();
    EXPECT_EQ(Globals::gInvoiceNumber, "00043");
    EXPECT_EQ(PrefsModule::gLastBackUp, 3944073600.0);
    EXPECT_EQ(PrefsModule::gSColumnStr, "2");
    EXPECT_EQ(PrefsModule::gSDirection, -1);
}

TEST_F(SettingsPrefs, UnreadableFileIsSaidAtTheStartAndNeverOverwrittenUnlessTheUserSaysSo)
{
    // A file that exists but cannot be read at the start (here: a folder in
    // its place, which root cannot read either). It is told, not silent.
    QDir().mkpath(path);
    PrefsModule::getPrefs();
    EXPECT_TRUE(PrefsModule::prefsReadFailed());
    EXPECT_EQ(fakeServices().messages, QStringList{PrefsModule::kPrefsUnreadText});
    // After a failed read the values are those of an empty file: words and currency get their
    // fallbacks, but flags stay false. The defaults of a missing file would turn row colours and
    // sessions on.
    EXPECT_EQ(PrefsModule::gDateText, "Date");
    EXPECT_EQ(PrefsModule::gCurrencyChar, "$");
    EXPECT_FALSE(PrefsModule::gRowColors); // not the missing-file defaults
    EXPECT_FALSE(Globals::gSessionsOn);

    // The user's file, as it was meant to be read; its owner may not read
    // it (root, running the tests, still can).
    QDir(path).removeRecursively();
    // Swapping the folder for a file does not undo the failed read, which is remembered from the
    // start. So this file counts as unread and in the way, even where root could read it now.
    testsupport::writeFile(path, "the user's settings\n");
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
    ASSERT_TRUE(PrefsModule::unreadFileInTheWay());
    QString error;
    // At shut-down a file that was kept counts as a failure with a text, because the settings of
    // this run are lost and there is no later chance to say so.
    EXPECT_FALSE(PrefsModule::savePrefsOnQuit(&error));
    EXPECT_TRUE(error.contains("could not be read")) << error.toStdString(); // said, not silent
    EXPECT_EQ(testsupport::readFile(path), QByteArray("the user's settings\n"));

    // Saving as the preferences window closes keeps the file too, but still
    // writes the clients; it is not a failure.
    const QString data = testsupport::makeTempFolder(QStringLiteral("cl"));
    PrefsModule::gDataFolder = data;
    ClientClass c;
    c.ClientName = QStringLiteral("Ann");
    PrefsModule::addClient(c);
    // The same situation gives true here, unlike savePrefsOnQuit() above. A caller that must know
    // whether the preferences were written has to ask prefsReadFailed(), which is still true
    // afterwards.
    EXPECT_TRUE(PrefsModule::savePrefs(&error));
    EXPECT_EQ(testsupport::readFile(path), QByteArray("the user's settings\n"));
    EXPECT_TRUE(QFileInfo::exists(platform::child(data, PrefsModule::kClientFileName)));
    EXPECT_TRUE(PrefsModule::prefsReadFailed());

    // Only when the user says so is it replaced; from then on the file is
    // this run's own.
    EXPECT_TRUE(PrefsModule::savePrefs(&error, PrefsModule::UnreadFile::Replace));
    EXPECT_EQ(fileLines().size(), PrefsModule::kPrefsLineCount);
    // The next start can read it.
    EXPECT_TRUE(QFile::permissions(path).testFlag(QFileDevice::ReadOwner));
    EXPECT_FALSE(PrefsModule::prefsReadFailed());
    EXPECT_FALSE(PrefsModule::unreadFileInTheWay());
    EXPECT_TRUE(PrefsModule::savePrefsOnQuit());
}

TEST_F(SettingsPrefs, AnUnreadFileThatIsGoneIsNoLongerInTheWay)
{
    QDir().mkpath(path);
    PrefsModule::getPrefs();
    ASSERT_TRUE(PrefsModule::prefsReadFailed());
    // The user moved the damaged file away: nothing of theirs is replaced.
    QDir(path).removeRecursively();
    // Two things must hold for a file to be in the way: the read failed at the start, and
    // something still exists at the path. The first still holds here, the second does not, so
    // savePrefs() needs no Replace and clears the mark as it writes.
    EXPECT_FALSE(PrefsModule::unreadFileInTheWay());
    EXPECT_TRUE(PrefsModule::savePrefs());
    EXPECT_EQ(fileLines().size(), PrefsModule::kPrefsLineCount);
    EXPECT_FALSE(PrefsModule::prefsReadFailed());
}

TEST_F(SettingsPrefs, SavingWritesTheClientsOnlyWhenThereAreSome)
{
    const QString data = testsupport::makeTempFolder(QStringLiteral("cl"));
    PrefsModule::gDataFolder = data;
    const QString clients = platform::child(data, PrefsModule::kClientFileName);
    testsupport::writeFile(clients, "Old\tclient\n");

    PrefsModule::savePrefs();
    // With no clients in memory the file is left exactly as it was. Writing an empty list instead
    // would delete the clients stored there.
    EXPECT_EQ(testsupport::readFile(clients), QByteArray("Old\tclient\n"));

    ClientClass c;
    c.ClientName = QStringLiteral("Ann");
    PrefsModule::addClient(c);
    EXPECT_TRUE(PrefsModule::savePrefs());
    // The client this run never read is another writer's, and stays.
    EXPECT_EQ(testsupport::readFile(clients), QByteArray("Old\tclient\t\t\t\t\t\nAnn\t\t\t\t\t\t\n"));

    // Either write failing gives false and says which.
    QFile::remove(clients);
    // A folder at the path of a file makes writing fail even for root, whom file permissions would
    // not stop.
    QDir().mkpath(clients);
    QString error;
    EXPECT_FALSE(PrefsModule::savePrefs(&error));
    EXPECT_TRUE(error.startsWith("The clients could not be saved.")) << error.toStdString();
    QFile::remove(path);
    QDir().mkpath(path);
    // Both paths are folders now, so neither write can succeed. The text then starts with the
    // preferences, so their failure is the one reported first.
    EXPECT_FALSE(PrefsModule::savePrefs(&error));
    EXPECT_TRUE(error.startsWith("The preferences could not be saved.")) << error.toStdString();
}
