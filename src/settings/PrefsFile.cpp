/*
 * Keeps the settings globals in step with a text file in which a value's line number is its only
 * key. One table ties each line to a kind and, where there is one, a global; the encoding
 * functions turn globals into lines and the applying functions turn lines back into globals. At
 * the start, getPrefs either applies the lines it read or sets the missing-file values, and then
 * checks the results that depend on the disk. The two save functions write all lines anew from the
 * globals. Private flags remember how the start went, and one of them keeps an unreadable file
 * from being overwritten unasked.
 */
#include "settings/PrefsFile.h"

#include "settings/ClientStore.h"
#include "settings/Globals.h"

#include "platform/Files.h"
#include "platform/Services.h"
#include "platform/Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <cmath>

namespace PrefsModule {

namespace {

// Set when something stands at the file's path but could not be read; a later successful write
// through either save function clears it.
bool gReadFailed = false;
// Set when the file names a data folder that is not a directory at that moment; an empty line does
// not count as missing.
bool gDataFolderMissing = false;
bool gDataFolderChosen = false;
// Counted from 1 like the table's line numbers, so getPrefs subtracts 1 to index its list. It must
// agree with the DataFolder row.
constexpr int kDataFolderLine = 118;

const QString kTrue = QStringLiteral("true");
// Written for an empty project name, which leaves an empty line free to mean "keep the value as it
// was" when read.
const QString kNoDefault = QStringLiteral("NoDefault");
const QString kDefaultSkin = QStringLiteral("woodgrain3");

using K = PrefKind;
using namespace Globals;
using Module1::gAutoExOpen;
using Module1::gSkin;

// One row per line of the file, in file order. "missing" is the value set
// when there is no file; whenEmpty replaces an empty (or zero) value read
// from an existing file.
const std::vector<PrefLine>& table()
{
    static const std::vector<PrefLine> t = {
        {1, K::Path, &invoiceGraphic, nullptr},
        {2, K::Path, &defaultFile, nullptr, nullptr, false},
        {3, K::Text, &defaultRate, "50.00"},
        {4, K::Text, &gCurrencyChar, "$"},
        {5, K::Text, &gAuthorName, nullptr},
        {6, K::Text, &gUserStreet, nullptr},
        {7, K::Text, &gUserCity, nullptr},
        {8, K::Text, &gUserState, nullptr},
        {9, K::Text, &gUserCountry, nullptr},
        {10, K::Text, &gUserPhone, nullptr},
        {11, K::Text, &gUserEmail, nullptr},
        {12, K::Text, &gUserMessage, nullptr},
        {13, K::Text, &gUserZip, nullptr},
        {14, K::Text, &gUserWWW, nullptr},
        {15, K::Flag, &gExClient, nullptr},
        {16, K::Flag, &gExProject, nullptr},
        {17, K::Flag, &gInvNum, nullptr},
        {18, K::Flag, &gExSessions, nullptr},
        {19, K::FlagCapital, &gExSessionDetails, nullptr},
        {20, K::Flag, &gExExpenses, nullptr},
        {21, K::FlagCapital, &gExFlatRates, nullptr},
        {22, K::Constant, {}, nullptr},
        {23, K::Constant, {}, nullptr},
        {24, K::Constant, {}, nullptr},
        {25, K::Constant, {}, nullptr},
        {26, K::Text, &gExDelimiter, nullptr},
        {27, K::Constant, {}, nullptr},
        {28, K::Constant, {}, nullptr},
        {29, K::Constant, {}, nullptr},
        {30, K::Text, &gMailUserName, nullptr},
        {31, K::Secret, &gMailPassword, nullptr},
        {32, K::Text, &gMailHost, nullptr},
        {33, K::Text, &gMailUserAddress, nullptr},
        {34, K::Flag, &gShowManager, "true"},
        {35, K::Flag, &gUseAutoPause, "true"},
        {36, K::Text, &gTabChoice, "expenses"},
        {37, K::Text, &gBackUpInterval, "1"},
        {38, K::Real, &gLastBackUp, nullptr},
        {39, K::Flag, &gBackUpBySchedule, nullptr},
        {40, K::Path, &gBackupFolder, nullptr},
        {41, K::Text, &gEmailType, "mail"},
        {42, K::Text, &gInvoiceNumber, "00000", "00000"},
        {43, K::Flag, &gAutoNumber, nullptr},
        {44, K::Flag, &gSessionDetailsOn, "true"},
        {45, K::Text, &gAutoCheck, "never"},
        {46, K::Text, &gPFolder1Path, nullptr},
        {47, K::Text, &gPFolder2Path, nullptr},
        {48, K::Flag, &gSessionNotesOn, nullptr},
        {49, K::DefaultProject, &gDPName, nullptr},
        // A rounding step of 0 minutes cannot round; it falls back to 5.
        {50, K::Whole, &gRoundAmount, "5", "5"},
        {51, K::Flag, &gRoundOn, nullptr},
        {52, K::Flag, &gSessionsOn, "true"},
        {53, K::Flag, &gExpensesOn, "true"},
        {54, K::Flag, &gFlatRatesOn, "true"},
        {55, K::Flag, &gAutoExOpen, nullptr},
        {56, K::Text, &gDateText, "Date"},
        {57, K::Text, &gStartText, "Start"},
        {58, K::Text, &gEndText, "End"},
        {59, K::Text, &gPauseText, "Pause"},
        {60, K::Text, &gTimeText, "Time"},
        {61, K::Text, &gRateText, "Rate"},
        {62, K::Text, &gDescriptionText, "Description"},
        {63, K::Text, &gTotalTimeText, "Total Time"},
        {64, K::Text, &gTimeChargesText, "Time Charges"},
        {65, K::Text, &gExpenseText, "Expense"},
        {66, K::Text, &gAmountText, "Amount"},
        {67, K::Text, &gTaxText, "Tax"},
        {68, K::Text, &gTotalExpensesText, "Total Expenses"},
        {69, K::Text, &gFlatRateItemText, "Flat Rate Item"},
        {70, K::Text, &gSubtotalText, "Subtotal"},
        {71, K::Text, &gCreditText, "Credit"},
        {72, K::Text, &gToTheAttentionOfText, "To the attention of"},
        {73, K::Text, &gClientText, "Client"},
        {74, K::Text, &gProjectText, "Project"},
        {75, K::Text, &gTotalFlatRateChargesText, "Total Flat Rate"},
        {76, K::Text, &gBalanceOwingText, "Balance Owing"},
        {77, K::Text, &gInvoiceText, "Invoice"},
        {78, K::Text, &gTotalTimeChargesText, "Total Time Charges"},
        {79, K::Text, &gTotalText, "Total"},
        {80, K::Text, &gExpensesText, "Expenses"},
        {81, K::Text, &gAmountDueText, "Amount Due"},
        {82, K::Flag, &gShowSeconds, "false", nullptr, false},
        {83, K::Flag, &gAutoSave, "true"},
        {84, K::Whole, &gAutoSaveInterval, "5"},
        {85, K::Text, &gControllerPosition, "left", "left"},
        {86, K::Text, &gDiscountText, "Discount", "Discount"},
        {87, K::Flag, &gShowDelWarning, "true"},
        {88, K::Flag, &gShowSessionNotes, nullptr},
        {89, K::Flag, &gFrDesc, nullptr},
        {90, K::Flag, &gFrAmount, nullptr},
        {91, K::Flag, &gFrTotal, nullptr},
        {92, K::Flag, &gRowColors, "true"},
        {93, K::Flag, &gBackupMessageOff, nullptr},
        {94, K::Flag, &gIdlePauseOn, nullptr},
        {95, K::Text, &gIdlePauseInterval, nullptr},
        {96, K::Text, &gInvoiceFont, "Helvetica"},
        {97, K::Whole, &gInvoiceFontSize, "10"},
        {98, K::Real, &gMilageRate, nullptr},
        {99, K::Flag, &gSetSent, "true"},
        {100, K::Whole, &gPMSortColumn, nullptr},
        {101, K::Flag, &gTotalsOnly, nullptr},
        {102, K::Flag, &gSummaryOn, nullptr},
        {103, K::Text, &gMailApp, "mail", nullptr, false, "mail"},
        {104, K::Text, &gDateFormat, "1"},
        {105, K::Text, &gPaymentMessage, nullptr},
        {106, K::Text, &gDefaultTaxRate, nullptr},
        {107, K::Flag, &gUpdateCheck, "true"},
        {108, K::Flag, &gPaymentDesc, nullptr},
        {109, K::Flag, &gPaymentAmount, nullptr},
        {110, K::Flag, &gPaymentTotal, nullptr},
        {111, K::Flag, &gExPayments, nullptr},
        {112, K::Flag, &gMinChargeCheck, nullptr},
        // No minimum stored is the one minute the field shows, never a
        // minimum of nothing.
        {113, K::Text, &minChargeTime, "1", "1"},
        {114, K::Flag, &gSetOverdue, "false"},
        {115, K::Whole, &gOverdueInterval, "30"},
        {116, K::Text, &minChargeTime, nullptr, nullptr, false},
        {117, K::Flag, &gLegacyPDF, nullptr, nullptr, false},
        {118, K::DataFolder, &gDataFolder, nullptr},
        {119, K::Skin, &gSkin, "woodgrain3"},
        {120, K::Text, &gSColumnStr, nullptr},
        {121, K::Whole, &gSDirection, nullptr},
        {122, K::Flag, &gDetails, "true"},
        {123, K::Flag, &invoiceModule::gCategoryTotals, nullptr},
        {124, K::Flag, &gSaveWindowPositions, "true"},
        // The data folder in use was taken at a start after a stopped move,
        // and no backup of it has been made since: kept until one is, so
        // that no later start's backup replaces the last copy unasked.
        {125, K::Flag, &gDataFolderChosen, nullptr},
    };
    return t;
}

// Declared ahead because getPrefs calls it before its definition; the default argument may stand
// in one place only, and that is here.
bool writePrefsFile(QString* error = nullptr);

// The row's kind must match the type its target points to: std::get throws std::bad_variant_access
// on a mismatch. A const row still gives a writable global, since only the pointer is const.
template <typename T> T& ref(const PrefLine& e) { return *std::get<T*>(e.target); }

void showMessage(const QString& text) { platform::services().message(nullptr, text); }

} // namespace

const std::vector<PrefLine>& prefsTable() { return table(); }

QString encodeFlag(bool value, bool capitalFalse)
{
    if (value)
        return kTrue;
    return capitalFalse ? QStringLiteral("False") : QStringLiteral("false");
}

// Whatever is not the word "true" counts as false, an empty line included.
bool decodeFlag(const QString& line) { return platform::sameText(line, kTrue); }

QString encodeWhole(qint64 value) { return QString::number(value); }

qint64 decodeWhole(const QString& line) { return platform::intVal(line); }

QString encodeReal(double value)
{
    // Tested first because converting an infinity or a NaN to qint64 below would be undefined.
    if (!std::isfinite(value))
        return QStringLiteral("0");
    // Whole numbers (the time of the last backup) as plain digits; anything
    // else in the shortest form that reads back as the same double.
    if (value == std::trunc(value) && std::fabs(value) < 9.0e15)
        return QString::number(static_cast<qint64>(value));
    // The limit of 9.0e15 lies just under 2^53, so a whole number below it is exact as a double
    // and fits a qint64. 3600.0 is written as "3600", while 0.585 comes here and is written as
    // "0.585".
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

double decodeReal(const QString& line) { return platform::val(line); }

// A value must fill exactly one line of the file, as a real line break would shift the number of
// every line after it.
QString encodeText(const QString& value) { return platform::encodeLineBreaks(value, kPrefsLineBreak); }

// Every line break the file holds (U+2028 and U+2029 as well) reads as the
// one the writer writes as the marker, so that the next save reads back the same.
QString decodeText(const QString& line)
{
    // The inner call turns markers back into line breaks; the outer one then brings the remaining
    // kinds of break to "\n".
    return platform::encodeLineBreaks(platform::decodeLineBreaks(line, kPrefsLineBreak), QStringLiteral("\n"));
}

bool carriesText(const QString& value)
{
    // Line breaks are made alike before the comparison, so that a value is not refused merely for
    // the kind of break it holds. Text that already contains the marker fails, because it would
    // come back as a line break.
    const QString typed = platform::encodeLineBreaks(value, QStringLiteral("\n"));
    return decodeText(encodeText(typed)) == typed;
}

// An empty result means the value can be stored; otherwise the result is the sentence to show.
QString textProblem(const QString& value)
{
    if (carriesText(value))
        return QString();
    return QStringLiteral("This text cannot hold \"%1\" (the preferences keep line breaks so), nor "
                          "\"#^\" at the end of a line.")
        .arg(kPrefsLineBreak);
}

// Gives the one line for a row from the global's present value and changes no global, even where a
// fallback is written in its place.
QString encodePrefLine(const PrefLine& e)
{
    switch (e.kind) {
    case K::Constant:
        return kTrue;
    // The empty line keeps the place, so later lines keep their numbers, and the value never
    // reaches the disk.
    case K::Secret:
        return QString();
    case K::Flag:
        return encodeFlag(ref<bool>(e));
    case K::FlagCapital:
        return encodeFlag(ref<bool>(e), true);
    case K::Whole:
        return encodeWhole(ref<qint64>(e));
    case K::Real:
        return encodeReal(ref<double>(e));
    case K::Text:
    case K::Path:
        return encodeText(ref<QString>(e));
    case K::DefaultProject: {
        const QString& name = ref<QString>(e);
        return name.isEmpty() ? kNoDefault : encodeText(name);
    }
    case K::DataFolder: {
        const QString& folder = ref<QString>(e);
        // After a first start without a chosen folder the file therefore names the default folder,
        // while gDataFolder itself stays empty.
        return encodeText(folder.isEmpty() ? defaultDataFolder() : folder);
    }
    case K::Skin: {
        const QString& skin = ref<QString>(e);
        // Writes the spelling of the list, not that of the global; an empty or unknown name goes
        // out as the default skin.
        for (const QString& name : SettingsStore::skinNames())
            if (platform::sameText(skin, name))
                return name;
        return kDefaultSkin;
    }
    }
    return QString();
}

// What an empty line does depends on the kind: a flag becomes false, a text becomes empty or its
// whenEmpty value, and a path, the data folder or the default project keeps what it held.
void applyPrefLine(const PrefLine& e, const QString& raw)
{
    if (!e.readBack) {
        if (e.setOnRead)
            ref<QString>(e) = QString::fromUtf8(e.setOnRead);
        return;
    }
    switch (e.kind) {
    case K::Constant:
    case K::Secret:
        // A password stored by an older version is dropped, never kept.
        return;
    case K::Flag:
    case K::FlagCapital:
        ref<bool>(e) = decodeFlag(raw);
        return;
    case K::Whole: {
        qint64 v = decodeWhole(raw);
        if (v == 0 && e.whenEmpty)
            v = decodeWhole(QString::fromUtf8(e.whenEmpty));
        ref<qint64>(e) = v;
        return;
    }
    case K::Real:
        ref<double>(e) = decodeReal(raw);
        return;
    case K::Text: {
        QString v = decodeText(raw);
        if (v.isEmpty() && e.whenEmpty)
            v = QString::fromUtf8(e.whenEmpty);
        ref<QString>(e) = v;
        return;
    }
    case K::Path:
    case K::DataFolder:
        // An empty line does not clear the global, so a second read in one run would keep the
        // earlier path.
        if (!raw.isEmpty())
            ref<QString>(e) = decodeText(raw);
        return;
    case K::DefaultProject:
        if (raw.isEmpty())
            return;
        ref<QString>(e) = platform::sameText(raw, kNoDefault) ? QString() : decodeText(raw);
        return;
    case K::Skin: {
        // An empty line chooses the default skin, unlike an unknown name, which changes nothing.
        const QString name = raw.isEmpty() ? kDefaultSkin : raw;
        for (const QString& skin : SettingsStore::skinNames()) {
            if (platform::sameText(name, skin)) {
                // The list's own spelling is stored because the skin's name is also the name of
                // its picture.
                ref<QString>(e) = skin;
                return;
            }
        }
        return; // an unknown name leaves the skin as it was
    }
    }
}

// The position in the result is the line number less 1, which holds only while the table is in
// order.
QStringList prefsLines()
{
    QStringList lines;
    lines.reserve(kPrefsLineCount);
    for (const PrefLine& e : table())
        lines << encodePrefLine(e);
    return lines;
}

void applyPrefsLines(const QStringList& lines)
{
    for (const PrefLine& e : table()) {
        const int i = e.line - 1;
        // A list that is too short still reaches every row: with 120 lines, rows 121 to 125 are
        // applied as empty lines.
        applyPrefLine(e, i < lines.size() ? lines.at(i) : QString());
    }
}

void applyMissingFileDefaults()
{
    for (const PrefLine& e : table()) {
        if (!e.missing)
            continue;
        const QString v = QString::fromUtf8(e.missing);
        switch (e.kind) {
        case K::Flag:
        case K::FlagCapital:
            ref<bool>(e) = decodeFlag(v);
            break;
        case K::Whole:
            ref<qint64>(e) = decodeWhole(v);
            break;
        case K::Real:
            ref<double>(e) = decodeReal(v);
            break;
        case K::Text:
        case K::Skin:
            ref<QString>(e) = v;
            break;
        // No path, data folder, default project, constant or secret row has a missing-file value,
        // so none gets here; a new row of such a kind with one would be ignored.
        default:
            break;
        }
    }
    gBackupFolder.clear();
    gShowSeconds = false;
}

// Replaces every invoice word, even one that is filled in, together with a fixed group of other
// settings. The rows it picks must be texts with a missing-file value.
void applyLabelFallback()
{
    // Lines 56 to 81 and 86 are the invoice words; their missing-file
    // values are the English words.
    for (const PrefLine& e : table())
        if ((e.line >= 56 && e.line <= 81) || e.line == 86)
            ref<QString>(e) = QString::fromUtf8(e.missing);
    gShowSeconds = false;
    gInvoiceFont = QStringLiteral("Helvetica");
    gInvoiceFontSize = 10;
    gSetSent = true;
    gDateFormat = QStringLiteral("1");
    gUpdateCheck = true;
    gSetOverdue = false;
    gOverdueInterval = 30;
    gMailApp = QStringLiteral("mail");
}

QString defaultDataFolder() { return platform::child(platform::applicationSupportFolder(), kDataFolderName); }

QString prefsFilePath() { return platform::child(platform::applicationSupportFolder(), kPrefsFileName); }

// Expects the globals at their start values. The order matters: the lines are applied first, then
// the graphic and default project are checked against the disk, then empty labels and currency are
// filled, and only then is a first file written, so that it holds the finished values.
void getPrefs()
{
    gReadFailed = false;
    gDataFolderMissing = false;
    gDataFolderChosen = false;
    gPrefsFile = prefsFilePath();
    const QFileInfo info(gPrefsFile);
    bool read = false;
    // QFileInfo::exists() is false for a link whose target is gone. The second test makes such a
    // link count as present, so it is reported as unreadable and not written over as on a first
    // start.
    const bool missing = !info.exists() && !info.isSymLink();
    QString graphicLine;
    if (missing) {
        applyMissingFileDefaults();
    } else {
        platform::TextReader reader(gPrefsFile);
        if (!reader.ok() || info.isDir()) {
            // Neither the lines nor the missing-file values are applied here. Globals at their
            // start values then get their labels and the currency sign from the fallbacks further
            // down.
            gReadFailed = true;
            platform::services().message(nullptr, kPrefsUnreadText,
                                         prefsUnreadDetail(QDir::toNativeSeparators(gPrefsFile)));
        } else {
            // One read per line whatever the content; lines after the last
            // are never read, a short file reads as empty lines.
            QStringList lines;
            lines.reserve(kPrefsLineCount);
            for (int i = 0; i < kPrefsLineCount; ++i)
                lines << reader.readLine();
            graphicLine = lines.at(0);
            applyPrefsLines(lines);
            // The stored line is tested, not gDataFolder, because an empty line leaves the global
            // alone and must not be reported as a missing folder.
            const QString storedFolder = lines.at(kDataFolderLine - 1);
            gDataFolderMissing = !storedFolder.isEmpty() && !QFileInfo(decodeText(storedFolder)).isDir();
            read = true;
        }
    }

    // After a missing or unreadable file there are no stored names to check, so no messages about
    // them appear.
    if (read) {
        if (!graphicLine.isEmpty()) {
            invoiceGraphic = decodeText(graphicLine);
            // A relative path would be looked up from the process's working directory, so it is
            // refused even if a file happens to be there.
            if (!QFileInfo(invoiceGraphic).isAbsolute() || !QFileInfo::exists(invoiceGraphic)) {
                showMessage(QStringLiteral("The invoice graphic was not found."));
                invoiceGraphic.clear();
            }
        }
        if (!Globals::gDPName.isEmpty()) {
            // The name must name a file directly inside an existing data folder.
            if (gDataFolder.isEmpty() || !QFileInfo(gDataFolder).isDir() ||
                !platform::isPlainFileName(Globals::gDPName)) {
                showMessage(QStringLiteral("Default project file not found."));
                Globals::gDPName.clear();
                defaultFile.clear();
            } else {
                defaultFile = platform::child(gDataFolder, Globals::gDPName);
            }
        }
    }

    // All four must be empty, so a user who blanks a single label keeps it blank. After a first
    // start the defaults have filled them and this is passed over.
    if (gDateText.isEmpty() && gDescriptionText.isEmpty() && gAmountDueText.isEmpty() &&
        gBalanceOwingText.isEmpty())
        applyLabelFallback();
    if (gCurrencyChar.isEmpty())
        gCurrencyChar = QStringLiteral("$");
    Globals::gInvoiceOpen = false;

    // A first start writes the defaults at once, so that the file exists
    // from then on whatever happens to this run.
    if (missing)
        writePrefsFile();
}

namespace {
// Writes without asking whether the file was unreadable at the start; savePrefs and
// savePrefsOnQuit make that decision before they call it. The error text is touched only on
// failure.
bool writePrefsFile(QString* error)
{
    QString why;
    const QString path = prefsFilePath();
    if (platform::writeLines(path, prefsLines(), &why)) {
        // The write keeps the file's permissions; a file its owner could
        // not read (the reason it may be replaced) would fail the next
        // start again.
        const QFileDevice::Permissions kept = QFile::permissions(path);
        // Adds the owner's read permission to those already there and takes none away.
        if (!kept.testFlag(QFileDevice::ReadOwner))
            QFile::setPermissions(path, kept | QFileDevice::ReadOwner);
        return true;
    }
    if (error)
        *error = QStringLiteral("The preferences could not be saved. %1").arg(why).trimmed();
    return false;
}
} // namespace

bool unreadFileInTheWay()
{
    if (!gReadFailed)
        return false;
    // Looked up afresh, since the file may have been removed after the start; then nothing is left
    // to protect. A link with a lost target still counts.
    const QFileInfo file(prefsFilePath());
    return file.exists() || file.isSymLink();
}

// Saves the preferences and the clients independently, so a failure of one does not stop the
// other. An unread file that is left in place is not a failure: the result is then that of the
// clients alone, and true when there are none.
bool savePrefs(QString* error, UnreadFile unread)
{
    QString why;
    bool ok = true;
    // The file the start could not read holds the user's settings, not
    // this run's: it is replaced only when the user says so.
    if (unread == UnreadFile::Replace || !unreadFileInTheWay()) {
        ok = writePrefsFile(&why);
        // The file now holds this run's settings, so later saves need no permission to replace it.
        if (ok)
            gReadFailed = false;
    }
    if (clientCount > 0) {
        QString clients;
        if (!saveClients(&clients)) {
            ok = false;
            // The line break goes in only when a preferences error is already there, so two
            // failures make two lines and one makes one.
            why += (why.isEmpty() ? QString() : QStringLiteral("\n")) +
                   QStringLiteral("The clients could not be saved. %1").arg(clients).trimmed();
        }
    }
    if (!ok && error)
        *error = why;
    return ok;
}

// Never replaces an unread file and, unlike savePrefs, reports that case as a failure with a text
// of its own. It does not save the clients.
bool savePrefsOnQuit(QString* error)
{
    if (unreadFileInTheWay()) {
        if (error)
            *error = QStringLiteral("The preferences file could not be read when Hourvane started, so it "
                                    "was left as it is and changed settings were not saved.");
        return false;
    }
    if (!writePrefsFile(error))
        return false;
    gReadFailed = false;
    return true;
}

bool prefsReadFailed() { return gReadFailed; }

bool dataFolderWasMissing() { return gDataFolderMissing; }

void dataFolderChosenAtStart()
{
    gDataFolderMissing = false;
    gDataFolderChosen = true;
}

bool dataFolderWasChosenAtStart() { return gDataFolderChosen; }

void chosenDataFolderBackedUp() { gDataFolderChosen = false; }

// Puts the private flags back to the state in which getPrefs begins; the file on disk is not
// touched.
void resetPrefsFileState()
{
    gReadFailed = false;
    gDataFolderMissing = false;
    gDataFolderChosen = false;
}

} // namespace PrefsModule
