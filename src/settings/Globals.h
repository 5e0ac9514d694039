#pragma once
// The application's shared settings and state, in three modules that every
// window and routine reads and assigns directly by name:
//   PrefsModule  the user's preferences, the data folder and other stored
//                locations, the invoice words and the client list;
//   Globals      the user's address block, invoice and export options, the
//                seven status names, the open project windows and the flags
//                that windows hand to each other;
//   Module1      the front project window, the skin and a few values handed
//                between windows.
//
// Conventions of the types:
//   folder item  a QString holding a full native path; empty means none.
//                The item may or may not exist on disk.
//   flag         bool;  whole number  qint64;  real number  double.
//   picture      QPixmap (null means none); the skin is held by its name
//                (see Module1::gSkin).
//   window       QPointer, so that a window that has been closed and
//                deleted reads as none instead of a dangling pointer.
//
// Start values: every value holds the empty value of its type, except
// PrefsModule::clientClassData, which holds one empty record. One call,
// SettingsStore::resetAllGlobals(), puts every value back to its start value.

#include <QColor>
#include <QDate>
#include <QList>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

// Window classes that globals refer to; their subsystems define them.
class logWindow;

// One client record. Address and notes may hold several lines; a line
// break is "\n" once read from the client data file, or "###" as the client
// windows store it.
struct ClientClass {
    QString ClientName;
    QString ClientPhone;
    QString ClientEmail;
    QString ClientAddress;
    QString ClientNotes;
    bool ClientAutoNum = false;  // reserved: nothing sets or reads it
    QString ClientInvoiceNum;    // reserved
    QString ClientNumFormat;     // reserved
    QString ClientCompany;
    QString ClientIndex;         // the record's position in the list, "0" for the first
    QString ClientWeb;
    // This run's number for the record, never given twice nor stored: how
    // the store and the client windows know a record wherever a merge or a
    // deletion moves it (0 for none).
    qint64 ClientId = 0;
};

namespace PrefsModule {

// Data folder, files and locations
extern QString gDataFolder;      // the data folder ("Hourvane Projects")
extern QString gPrefsFile;       // the preferences file, set by getPrefs
extern QString invoiceGraphic;   // picture printed as the invoice logo
extern QString defaultFile;      // the default project's file
extern QString gBackupFolder;    // the backup folder ("Hourvane4 Backup")
extern QString dropboxFolder;    // the user's Dropbox folder (not stored)

// Project defaults, session timing and behaviour
extern QString defaultRate;      // hourly rate as typed, e.g. "50.00"
extern QString gCurrencyChar;    // put before amounts; "$" when empty
extern QString gDefaultTaxRate;  // tax percent of new projects, as typed
extern double gMilageRate;       // default travel rate
extern bool gMinChargeCheck;     // a stopped session is charged at least minChargeTime
extern QString minChargeTime;    // minutes, as typed
extern bool gIdlePauseOn;        // pause a running session when the computer is idle
extern QString gIdlePauseInterval; // idle minutes, as typed
extern bool gRowColors;          // alternating row colours in lists
extern bool gDetails;            // sessions list shows start, end and pause
extern bool gSaveWindowPositions; // windows take back their stored geometry

// Invoice content
extern bool gSessionNotesOn;
extern bool gSessionDetailsOn;
extern bool gSetOverdue;         // invoiced projects become Overdue after gOverdueInterval days
extern qint64 gOverdueInterval;
extern QString gInvoiceFont;
extern qint64 gInvoiceFontSize;

// Invoice words, printed in place of the English labels
extern QString gDateText;
extern QString gStartText;
extern QString gEndText;
extern QString gPauseText;
extern QString gTimeText;
extern QString gRateText;
extern QString gDescriptionText;
extern QString gTotalTimeText;
extern QString gTimeChargesText;
extern QString gExpenseText;
extern QString gAmountText;
extern QString gTaxText;
extern QString gTotalExpensesText;
extern QString gFlatRateItemText;
extern QString gSubtotalText;
extern QString gCreditText;
extern QString gToTheAttentionOfText;
extern QString gClientText;
extern QString gProjectText;
extern QString gTotalFlatRateChargesText;
extern QString gBalanceOwingText;
extern QString gInvoiceText;
extern QString gTotalTimeChargesText;
extern QString gTotalText;
extern QString gExpensesText;
extern QString gAmountDueText;
extern QString gDiscountText;

// Backup
extern bool gBackUpBySchedule;   // the start-up makes a backup when one is due
extern QString gBackUpInterval;  // days between scheduled backups, as typed
extern double gLastBackUp;       // total seconds of the last backup; 0: none

// Export options kept in the preferences file
extern bool gFrAmount;
extern bool gFrTotal;
extern bool gFrDesc;

// Project manager
extern QString gSColumnStr;      // sort column as decimal text
extern qint64 gSDirection;       // 1 ascending, -1 descending

// Stored values with no further use
extern QString gMailUserName;
extern QString gMailPassword;    // never read from nor written to the file; always empty
extern QString gMailHost;
extern QString gMailUserAddress;
extern QString gEmailType;
extern QString gDateFormat;
extern bool gUpdateCheck;
extern bool gShowSeconds;        // never set; always false
extern bool gLegacyPDF;          // never set; always false
extern bool gShowSessionNotes;   // set by the project reader; read by nothing else
extern QString gMailApp;         // "mail" after every start-up

// Flags of work under way
extern bool deleteFlag;          // a client deletion is under way
extern bool gEditingClient;
extern bool gUpdatingData;       // nothing sets it; always false

// Clients: records at positions 0 .. clientCount - 1. The count, not the
// list's length, says how many there are.
extern QList<ClientClass> clientClassData;
extern qint64 clientCount;

} // namespace PrefsModule

namespace Globals {

// The default project and the folder synchronisation
extern QString gDPName;          // default project's file name; empty: none
extern QString gPFolder1Path;
extern QString gPFolder2Path;

// Session timing and general behaviour
extern bool gRoundOn;            // round session times up to gRoundAmount minutes
extern qint64 gRoundAmount;
extern bool gAutoSave;
extern qint64 gAutoSaveInterval; // minutes
extern bool gUseAutoPause;       // starting a session pauses the others
extern QString gControllerPosition; // "left" or "right"
extern QString gAutoCheck;       // "always", "never" or "ask"
extern bool gShowManager;
extern bool gShowDelWarning;

// The user's address block
extern QString gAuthorName;
extern QString gUserStreet;
extern QString gUserCity;
extern QString gUserState;
extern QString gUserCountry;
extern QString gUserPhone;
extern QString gUserEmail;
extern QString gUserMessage;     // several lines
extern QString gUserZip;
extern QString gUserWWW;

// Invoice content, numbering and status rules
extern bool gSessionsOn;
extern bool gSummaryOn;
extern bool gTotalsOnly;
extern bool gExpensesOn;
extern bool gFlatRatesOn;
extern bool gAutoNumber;
extern QString gInvoiceNumber;   // the invoice number given out last, "00000" form
extern bool gSetSent;
extern QString gPaymentMessage;  // several lines, added to the payment-received mail

// Backup
extern bool gBackupMessageOff;   // a successful backup shows no notice

// Export options
extern bool gExClient;
extern bool gExProject;
extern bool gInvNum;
extern bool gExExpenses;
extern bool gExFlatRates;
extern QString gExDelimiter;     // "tab" or "comma"
extern bool gPaymentAmount;
extern bool gPaymentTotal;
extern bool gExPayments;
extern bool gExDate;
extern bool gExStart;
extern bool gExEnd;
extern bool gExTime;
extern bool gExDescription;
extern bool gExRate;
extern bool gExAmount;
extern bool gExTotals;
extern bool gExHeadings;
extern bool gExTotalTime;
extern bool gExExpDescription;
extern bool gExCharges;
extern bool gExExpAmounts;
extern bool gExTotalExpenses;
extern bool gExSessions;
extern bool gExSessionDetails;
extern bool gPaymentDesc;
extern QString gTabChoice;
extern qint64 gPMSortColumn;

// Project manager
extern bool gManagerOpen;

// The seven status names and their previous names (kept by the status
// editor while it renames the statuses in the project files)
extern QString gBegunString;
extern QString gInProgressString;
extern QString gOnHoldString;
extern QString gInvoiceSentString;
extern QString gOverdueString;
extern QString gPaidString;
extern QString gCompletedString;
extern QString gOldBegunString;
extern QString gOldInProgressString;
extern QString gOldOnHoldString;
extern QString gOldInvoiceSentString;
extern QString gOldOverdueString;
extern QString gOldPaidString;
extern QString gOldCompletedString;

// Open windows and the front project
extern QList<QPointer<logWindow>> logWins; // open project windows, in opening order
extern QString gProjectFile;     // the project file of the front project window
extern bool storedWindowOpen;
extern bool gInvoiceOpen;        // cleared by getPrefs and the invoice window
extern bool gOpeningInvoice;     // nothing sets it; always false

// Flags of work under way
extern bool gOpeningPrefs;
extern bool gOpeningProject;
extern bool gIsNewProject;
extern bool gQuickSessionOn;
extern bool ProjectViewOnly;
extern bool gettingProjData;
extern bool gNoteChanged;
extern qint64 logPanelNum;
extern bool gRestoreWindows;     // nothing sets it; always false

// Values handed between windows
extern QString settings;         // printer page setup text
extern QString gTheRows;
extern QString gClickedProject;
extern double gTimeCharges;
extern QString gNoteText;
extern QImage userInvoicePic;   // a QImage: a global QPixmap cannot exist before the application

// No icon is shown for any file: always gives a null picture.
QPixmap getIcon(const QString& item);
// The local currency symbol is not looked up: always gives "".
QString getCurrSymbol();

} // namespace Globals

namespace Module1 {

// The project window opened or activated last. Nothing clears it when the
// window closes; once the window is deleted it reads as none.
extern QPointer<logWindow> gFrontLogWindow;
// The skin of the project windows, held by the name of its picture
// ("woodgrain3", "beige", ...); empty: none. platform::picture(gSkin) gives
// the one shared picture of that name.
extern QString gSkin;
extern bool gAutoExOpen;
extern bool deleteOn;            // a project deletion is under way in the manager
extern QString gTheSessions;     // the session clipboard
extern bool gPaidInvoice;
extern bool gStyleChange;

} // namespace Module1

namespace invoiceModule {
// The invoice-wide state of the invoice renderer (src/invoice) and the
// invoice window; it lives here so that the one reset puts it back.
// Invoices carry the per-category totals block (stored with the preferences).
extern bool gCategoryTotals;
// The project window whose invoice is drawn: the one the invoice window
// was opened for, never simply the front window. None: nothing is drawn.
extern QPointer<logWindow> gProjectWindow;
extern bool printingOn;          // the invoice window is printing
extern QString gType;            // "Invoice" or "Time Sheet"; every drawing starts it at "Invoice"
extern QString tsHeading;        // the heading at the top of the page; empty on an invoice
extern QDate invoiceDate;        // the date printed; invalid: today
extern bool gWatermark;
extern QString gWatermarkText;
extern qint64 gWatermarkSize;
extern QColor gWatermarkColor;   // invalid or black: the light grey
extern QString gCurrentInvNum;   // the front project's invoice number, for the clipboard
// Lines of the last sessions summary drawn: its group lines and its
// other-session lines.
extern qint64 regItemsRowCount;
extern qint64 OtherItemsRowCount;
// The invoice window's saved copies of the section switches, put back when
// it closes after its custom settings were used.
extern bool gTto;   // Globals::gTotalsOnly
extern bool gSss;   // Globals::gSessionsOn
extern bool gSumm;  // Globals::gSummaryOn
extern bool gSssd;  // PrefsModule::gSessionDetailsOn
extern bool Gsssn;  // PrefsModule::gSessionNotesOn
extern bool gExpn;  // Globals::gExpensesOn
extern bool gFlrt;  // Globals::gFlatRatesOn
} // namespace invoiceModule

namespace SettingsStore {

// Puts every value of the modules above back to its start value, and the
// backup notice back to the plain message box.
void resetAllGlobals();

// The eight skin names, in the order the preferences window offers them.
const QStringList& skinNames();

} // namespace SettingsStore
