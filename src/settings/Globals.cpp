/*
 * Defines the program-wide variables of four namespaces and puts them back to their start values
 * in SettingsStore::resetAllGlobals. Each list macro applies the macro it is given to its type and
 * name pairs, so HV_DEFINE turns a list into definitions and HV_RESET turns the same list into
 * assignments. The client list is set apart: it holds one empty record, put in at program start
 * and again after each reset. The reset also calls the prefs file's and the client store's own
 * reset functions.
 */
#include "settings/Globals.h"

#include "settings/Backup.h"
#include "settings/ClientStore.h"
#include "settings/PrefsFile.h"

// Every module value is listed once here; the list both defines the values
// and resets them, so that a value added to a module cannot be forgotten by
// the reset.

namespace {
using LogWindowList = QList<QPointer<logWindow>>;
using LogWindowPtr = QPointer<logWindow>;
using ClientList = QList<ClientClass>;
} // namespace

// A new value is one more X(Type, name) entry, and every line but the last needs its backslash. A
// // comment inside would swallow the rest of the list, as the lines are joined first. A type with
// a comma in it, such as a QHash with key and value, would be split into two macro arguments and
// needs an alias like those above.
#define HV_PREFS_MODULE(X) \
    X(QString, gDataFolder) \
    X(QString, gPrefsFile) \
    X(QString, invoiceGraphic) \
    X(QString, defaultFile) \
    X(QString, gBackupFolder) \
    X(QString, dropboxFolder) \
    X(QString, defaultRate) \
    X(QString, gCurrencyChar) \
    X(QString, gDefaultTaxRate) \
    X(double, gMilageRate) \
    X(bool, gMinChargeCheck) \
    X(QString, minChargeTime) \
    X(bool, gIdlePauseOn) \
    X(QString, gIdlePauseInterval) \
    X(bool, gRowColors) \
    X(bool, gDetails) \
    X(bool, gSaveWindowPositions) \
    X(bool, gSessionNotesOn) \
    X(bool, gSessionDetailsOn) \
    X(bool, gSetOverdue) \
    X(qint64, gOverdueInterval) \
    X(QString, gInvoiceFont) \
    X(qint64, gInvoiceFontSize) \
    X(QString, gDateText) \
    X(QString, gStartText) \
    X(QString, gEndText) \
    X(QString, gPauseText) \
    X(QString, gTimeText) \
    X(QString, gRateText) \
    X(QString, gDescriptionText) \
    X(QString, gTotalTimeText) \
    X(QString, gTimeChargesText) \
    X(QString, gExpenseText) \
    X(QString, gAmountText) \
    X(QString, gTaxText) \
    X(QString, gTotalExpensesText) \
    X(QString, gFlatRateItemText) \
    X(QString, gSubtotalText) \
    X(QString, gCreditText) \
    X(QString, gToTheAttentionOfText) \
    X(QString, gClientText) \
    X(QString, gProjectText) \
    X(QString, gTotalFlatRateChargesText) \
    X(QString, gBalanceOwingText) \
    X(QString, gInvoiceText) \
    X(QString, gTotalTimeChargesText) \
    X(QString, gTotalText) \
    X(QString, gExpensesText) \
    X(QString, gAmountDueText) \
    X(QString, gDiscountText) \
    X(bool, gBackUpBySchedule) \
    X(QString, gBackUpInterval) \
    X(double, gLastBackUp) \
    X(bool, gFrAmount) \
    X(bool, gFrTotal) \
    X(bool, gFrDesc) \
    X(QString, gSColumnStr) \
    X(qint64, gSDirection) \
    X(QString, gMailUserName) \
    X(QString, gMailPassword) \
    X(QString, gMailHost) \
    X(QString, gMailUserAddress) \
    X(QString, gEmailType) \
    X(QString, gDateFormat) \
    X(bool, gUpdateCheck) \
    X(bool, gShowSeconds) \
    X(bool, gLegacyPDF) \
    X(bool, gShowSessionNotes) \
    X(QString, gMailApp) \
    X(bool, deleteFlag) \
    X(bool, gEditingClient) \
    X(bool, gUpdatingData) \
    X(ClientList, clientClassData) \
    X(qint64, clientCount)

// A reset of logWins drops the pointers and leaves the windows as they are, since a QPointer does
// not own what it points to.
#define HV_GLOBALS_MODULE(X) \
    X(QString, gDPName) \
    X(QString, gPFolder1Path) \
    X(QString, gPFolder2Path) \
    X(bool, gRoundOn) \
    X(qint64, gRoundAmount) \
    X(bool, gAutoSave) \
    X(qint64, gAutoSaveInterval) \
    X(bool, gUseAutoPause) \
    X(QString, gControllerPosition) \
    X(QString, gAutoCheck) \
    X(bool, gShowManager) \
    X(bool, gShowDelWarning) \
    X(QString, gAuthorName) \
    X(QString, gUserStreet) \
    X(QString, gUserCity) \
    X(QString, gUserState) \
    X(QString, gUserCountry) \
    X(QString, gUserPhone) \
    X(QString, gUserEmail) \
    X(QString, gUserMessage) \
    X(QString, gUserZip) \
    X(QString, gUserWWW) \
    X(bool, gSessionsOn) \
    X(bool, gSummaryOn) \
    X(bool, gTotalsOnly) \
    X(bool, gExpensesOn) \
    X(bool, gFlatRatesOn) \
    X(bool, gAutoNumber) \
    X(QString, gInvoiceNumber) \
    X(bool, gSetSent) \
    X(QString, gPaymentMessage) \
    X(bool, gBackupMessageOff) \
    X(bool, gExClient) \
    X(bool, gExProject) \
    X(bool, gInvNum) \
    X(bool, gExExpenses) \
    X(bool, gExFlatRates) \
    X(QString, gExDelimiter) \
    X(bool, gPaymentAmount) \
    X(bool, gPaymentTotal) \
    X(bool, gExPayments) \
    X(bool, gExDate) \
    X(bool, gExStart) \
    X(bool, gExEnd) \
    X(bool, gExTime) \
    X(bool, gExDescription) \
    X(bool, gExRate) \
    X(bool, gExAmount) \
    X(bool, gExTotals) \
    X(bool, gExHeadings) \
    X(bool, gExTotalTime) \
    X(bool, gExExpDescription) \
    X(bool, gExCharges) \
    X(bool, gExExpAmounts) \
    X(bool, gExTotalExpenses) \
    X(bool, gExSessions) \
    X(bool, gExSessionDetails) \
    X(bool, gPaymentDesc) \
    X(QString, gTabChoice) \
    X(qint64, gPMSortColumn) \
    X(bool, gManagerOpen) \
    X(QString, gBegunString) \
    X(QString, gInProgressString) \
    X(QString, gOnHoldString) \
    X(QString, gInvoiceSentString) \
    X(QString, gOverdueString) \
    X(QString, gPaidString) \
    X(QString, gCompletedString) \
    X(QString, gOldBegunString) \
    X(QString, gOldInProgressString) \
    X(QString, gOldOnHoldString) \
    X(QString, gOldInvoiceSentString) \
    X(QString, gOldOverdueString) \
    X(QString, gOldPaidString) \
    X(QString, gOldCompletedString) \
    X(LogWindowList, logWins) \
    X(QString, gProjectFile) \
    X(bool, storedWindowOpen) \
    X(bool, gInvoiceOpen) \
    X(bool, gOpeningInvoice) \
    X(bool, gOpeningPrefs) \
    X(bool, gOpeningProject) \
    X(bool, gIsNewProject) \
    X(bool, gQuickSessionOn) \
    X(bool, ProjectViewOnly) \
    X(bool, gettingProjData) \
    X(bool, gNoteChanged) \
    X(qint64, logPanelNum) \
    X(bool, gRestoreWindows) \
    X(QString, settings) \
    X(QString, gTheRows) \
    X(QString, gClickedProject) \
    X(double, gTimeCharges) \
    X(QString, gNoteText) \
    X(QImage, userInvoicePic)

// gFrontLogWindow starts null and turns null by itself when its window is destroyed, so it has to
// be tested before each use.
#define HV_MODULE1(X) \
    X(LogWindowPtr, gFrontLogWindow) \
    X(QString, gSkin) \
    X(bool, gAutoExOpen) \
    X(bool, deleteOn) \
    X(QString, gTheSessions) \
    X(bool, gPaidInvoice) \
    X(bool, gStyleChange)

// Start values here are not all usable ones: invoiceDate is a null date and gWatermarkColor an
// invalid colour, both with isValid() false, and gWatermarkSize is 0.
#define HV_INVOICE_MODULE(X) \
    X(bool, gCategoryTotals) \
    X(LogWindowPtr, gProjectWindow) \
    X(bool, printingOn) \
    X(QString, gType) \
    X(QString, tsHeading) \
    X(QDate, invoiceDate) \
    X(bool, gWatermark) \
    X(QString, gWatermarkText) \
    X(qint64, gWatermarkSize) \
    X(QColor, gWatermarkColor) \
    X(QString, gCurrentInvNum) \
    X(qint64, regItemsRowCount) \
    X(qint64, OtherItemsRowCount) \
    X(bool, gTto) \
    X(bool, gSss) \
    X(bool, gSumm) \
    X(bool, gSssd) \
    X(bool, Gsssn) \
    X(bool, gExpn) \
    X(bool, gFlrt)
// The empty braces give false, 0 or 0.0 for plain types and a default-constructed object for
// classes: X(bool, deleteOn) becomes bool deleteOn{};. The semicolon belongs to the macro, so the
// lists have none between entries.
#define HV_DEFINE(Type, name) Type name{};
// Type{} is the same value the definition gives, so a reset matches the start: X(qint64,
// clientCount) becomes clientCount = qint64{};, which is 0. The name is unqualified and needs its
// namespace opened where the list is expanded.
#define HV_RESET(Type, name) name = Type{};

namespace PrefsModule {
// Variables in one source file are initialised in the order of their definitions. The initialiser
// of gStarted at the end of the file needs clientClassData to be constructed here first.
HV_PREFS_MODULE(HV_DEFINE)
} // namespace PrefsModule

namespace Globals {
HV_GLOBALS_MODULE(HV_DEFINE)

QPixmap getIcon(const QString&) { return QPixmap(); }

QString getCurrSymbol() { return QString(); }

} // namespace Globals

namespace Module1 {
HV_MODULE1(HV_DEFINE)
} // namespace Module1

namespace invoiceModule {
HV_INVOICE_MODULE(HV_DEFINE)
} // namespace invoiceModule

namespace SettingsStore {

// Assigns to the existing objects, so pointers and references to the globals themselves stay valid
// while their contents go, unsaved ones included. References to elements of the lists do not
// survive. There is no lock, so no other thread may be using the values meanwhile.
void resetAllGlobals()
{
    {
        using namespace PrefsModule;
        // This empties clientClassData as well, so the assignment of its one record must stay
        // after it. Each list has a block of its own, because a name held by two of the namespaces
        // would be ambiguous if both were opened together. A variable of the same name in
        // SettingsStore would be found first and assigned instead.
        HV_PREFS_MODULE(HV_RESET)
    }
    {
        using namespace Globals;
        HV_GLOBALS_MODULE(HV_RESET)
    }
    {
        using namespace Module1;
        HV_MODULE1(HV_RESET)
    }
    {
        using namespace invoiceModule;
        HV_INVOICE_MODULE(HV_RESET)
    }
    // The one exception to "empty": the client list starts with one empty
    // record, which the client store grows and fills.
    PrefsModule::clientClassData = ClientList{ClientClass{}};
    // HV_RESET reaches only what the lists name. State kept elsewhere needs a call or an
    // assignment of its own here, or it would outlast the reset.
    PrefsModule::resetPrefsFileState();
    PrefsModule::resetClientStoreState();
    Globals::backupNotice = nullptr;
}

const QStringList& skinNames()
{
    // Built at the first call and kept until the program ends, so callers may hold on to the
    // reference. Code that goes by position depends on this order.
    static const QStringList names = {
        QStringLiteral("woodgrain3"), QStringLiteral("beige"),       QStringLiteral("mahogany"),
        QStringLiteral("cloth"),      QStringLiteral("plaster"),     QStringLiteral("bigblackish"),
        QStringLiteral("teal"),       QStringLiteral("greencloth"),
    };
    return names;
}

} // namespace SettingsStore

namespace {
// Static initialisation gives the start values too; this also sets the one
// non-empty start value at program start.
[[maybe_unused]] const bool gStarted = [] {
    // The flag exists so that this runs before main. It has to stay in the file that defines
    // clientClassData: between source files the order of initialisation is not fixed, and the
    // later construction of the list could wipe the record. clientCount remains 0 here, so the
    // length of the list does not give the number of clients.
    PrefsModule::clientClassData = ClientList{ClientClass{}};
    return true;
}();
} // namespace
