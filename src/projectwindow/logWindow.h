#pragma once
// The project window: one per open project. While the project is open its
// data are the contents of this window's controls (the four lists, the
// fields and labels) and of its properties; the data file, the session
// commands, the list routines, the side windows, the invoice and the
// exports read and write them directly, by name.
//
// The form is built in the constructor (Layout, then CreateControls); the
// window is created hidden and shows itself when SetChecksTimer has set the
// check marks, 100 ms after its Open event.
//
// Saving and session state are kept in controls that never show (they
// stand above the window's top edge): AutoButton3 not hidden means the
// window may save its project, startBtn hidden means a session runs. Read
// them with maySave() and sessionRunning(): Qt reports every child of a
// window that is not shown yet as invisible, so isVisible() would say no.

#include "app/WindowMenuWindow.h"
#include "platform/DateControl.h"
#include "platform/ListBox.h"
#include "platform/Timer.h"
#include "projectfile/InvoiceCopies.h"
#include "projectfile/ProjectData.h"
#include "projectfile/ProjectMerge3.h"
#include "projectfile/ProjectWhereabouts.h"
#include "platform/Files.h"
#include "projectwindow/ProjectWindowControls.h"
#include "projectwindow/SessionMath.h"
#include "projectwindow/Totals.h"
#include "projectwindow/controls/AutoButton.h"
#include "projectwindow/controls/Toolbars.h"

#include <QCheckBox>
#include <QDateTime>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QStringList>
#include <QTextEdit>

#include <functional>
#include <memory>
#include <optional>

class ProjectFollowing;

class logWindow : public WindowMenuWindow {
    Q_OBJECT

public:
    explicit logWindow(QWidget* parent = nullptr);
    ~logWindow() override;

    // ---- properties -----------------------------------------------------
    QString theStatus;
    QString statusDate;          // "YYYY-MM-DD"
    // The status date line of this window's file as it was read (trimmed),
    // which statusDateTimer puts into the status date control. Each window
    // keeps its own: projects opened together never take another's date.
    QString logStatusDateString;
    QString myProjectFile;       // the data file (full path); empty: none yet
    QString myClientName;
    QString myProjectName;
    bool wShowTaxes = false;
    QString myCurrency;
    double beforeTaxAmount = 0;
    double theTax = 0;
    QDateTime pauseDate;
    QPointer<QWidget> myController; // the floating session controller
    bool controllerUp = false;
    bool useInvNum = false;
    QString myInvNumber;
    QString myOrderNumber;
    QString myBalance;
    QString myMessage;
    QString myCredit;
    qint64 myArrayIndex = -1;
    bool pauseOn = false;
    qint64 selectedRow = -1;
    bool deleteOn = false;
    QString myDiscount;
    bool delSession = false;
    QDateTime mySentDate;
    QDateTime myOverdate;
    QDateTime myPaidDate;
    QDateTime myHoldDate;
    QDateTime myBegunDate;
    QDateTime myCompletedDate;
    QStringList recentItems;
    qint64 theMouseX = 0;
    qint64 theMouseY = 0;
    qint64 idleSeconds = 0;
    // The idle watch measures the stillness of the mouse in real time, on
    // the measuring clock (platform::uptimeMs), so that a computer asleep
    // is idle for as long as it slept: idleSinceMs is when the mouse last
    // moved or the watch began.
    qint64 idleSinceMs = 0;
    // The sleep the clocks told (platform::asleepMs) as the watch last
    // looked (-1: not yet). Only the clocks tell a sleep: a poll that comes
    // late after an event loop held up is none.
    qint64 asleepSeenMs = -1;
    // The clocks' sleep reading when the running session's sleep was last
    // accounted for: its start, its resume, or the answer that booked the
    // sleep (Don't Pause: the reading as its question asked, so that a sleep
    // while the question was on show is not booked with it). A sleep since
    // is no session time until the user books it: the question asks at the
    // wake, and every pause and every end that comes without an answer (a
    // Stop, a close, a logout) leaves it out.
    qint64 sleepAccountedMs = 0;
    // The running session on the measuring clock, which counts sleep but
    // never moves with the wall clock: its start, the clock's reference
    // moment (the start, moved later by each pause) and the
    // start of the pause in progress. sessionStart is the start on the wall
    // clock (the row's Start).
    qint64 startClockMs = 0;
    qint64 etClockMs = 0;
    qint64 pauseClockMs = 0;
    QDateTime sessionStart;
    // The row of listbox1 holding the running session. While a session
    // runs it follows that row when rows are dragged, sorted, inserted or
    // removed (-1 once the row itself is removed).
    qint64 RunningIndex = -1;
    platform::ListBox* undoBox = nullptr;
    qint64 undoRow = -1;
    qint64 lastPopupIndex = 0;
    QString thisInvoiceFont;
    qint64 thisInvoiceFontSize = 0;
    QString myDueDate;
    bool copyProject = false;
    qint64 cLeft = 0;
    qint64 cTop = 0;
    qint64 currentTop = 0;
    bool ratechanged = false;
    QPixmap gSkin;
    qint64 myScreenIndex = 0;
    bool spacepressed = false;
    bool projChanged = false;
    bool categoriesLoading = false;
    qint64 pauseCount = 0;

    // ---- state kept in controls ----------------------------------------
    // AutoButton3 is not hidden: the project may be written.
    bool maySave() const;
    // startBtn is hidden: a session runs (paused or not).
    bool sessionRunning() const;
    // The window's design-time content size.
    static QSize designSize() { return QSize(935, 597); }

    // ---- frame ----------------------------------------------------------
    FormCanvas* Canvas9 = nullptr;
    FormLabel* grandTotalFld = nullptr;
    FormLabel* StaticText50 = nullptr;
    FormLabel* StaticText47 = nullptr;
    FormLabel* StaticText67 = nullptr;
    FormLabel* StaticText68 = nullptr;
    platform::Timer* SetChecksTimer = nullptr;
    PagePanel* PagePanel1 = nullptr;

    // ---- sessions page --------------------------------------------------
    FormCanvas* sessCan = nullptr;
    AutoButton* AutoButton17 = nullptr;
    QTextEdit* sessionsFld = nullptr;
    FormSeparator* Separator1 = nullptr;
    FormRectangle* Rectangle22 = nullptr;
    FormRectangle* Rectangle21 = nullptr;
    platform::ListBox* listbox1 = nullptr;
    FormCanvas* Canvas11 = nullptr;
    FormPopup* CategoryPop = nullptr;

    // ---- notes page ------------------------------------------------------
    FormCanvas* nCan = nullptr;
    FormRectangle* Rectangle19 = nullptr;
    QTextEdit* notesFld = nullptr;
    FormCanvas* btmCan21 = nullptr;
    FormRectangle* Rectangle12 = nullptr;
    FormLabel* StaticText94 = nullptr;
    AutoButton* AutoButton16 = nullptr;
    FormLabel* StaticText109 = nullptr;

    // ---- invoice-options page --------------------------------------------
    FormCanvas* invCan = nullptr;
    FormRectangle* Rectangle20 = nullptr;
    FormLabel* StaticText79 = nullptr;
    FormLabel* StaticText76 = nullptr;
    QLineEdit* discountFld = nullptr;
    QLineEdit* currencyFld = nullptr;
    FormLabel* StaticText77 = nullptr;
    QTextEdit* spMessFld = nullptr;
    FormLabel* StaticText78 = nullptr;
    QLineEdit* idNumFld = nullptr;
    FormLabel* StaticText25 = nullptr;
    QLineEdit* balanceFld = nullptr;
    FormLabel* StaticText48 = nullptr;
    FormLabel* StaticText22 = nullptr;
    QLineEdit* invNumFld = nullptr;
    FormLabel* StaticText26 = nullptr;
    FormRectangle* Rectangle11 = nullptr;
    FormLabel* StaticText95 = nullptr;
    FormCanvas* btmCan22 = nullptr;

    // ---- payments page ---------------------------------------------------
    FormCanvas* payCan = nullptr;
    FormCanvas* Canvas25 = nullptr;
    platform::ListBox* paymentBox = nullptr;
    FormCanvas* btmCan3 = nullptr;
    FormRectangle* Rectangle6 = nullptr;
    FormLabel* StaticText87 = nullptr;
    AutoButton* addPayBtn = nullptr;

    // ---- flat-rate page --------------------------------------------------
    FormCanvas* frCan = nullptr;
    FormCanvas* btmCan2 = nullptr;
    platform::ListBox* frbox = nullptr;

    // ---- expenses page ---------------------------------------------------
    FormCanvas* exCan = nullptr;
    platform::ListBox* exBox = nullptr;
    AutoButton* addexBtn = nullptr;
    FormCanvas* btmCan1 = nullptr;

    // ---- empty page labels -----------------------------------------------
    FormLabel* sCh1 = nullptr;
    FormLabel* eCh1 = nullptr;
    FormLabel *fCh1 = nullptr, *pCh1 = nullptr, *iCh1 = nullptr, *nCh1 = nullptr;
    FormLabel *sCh3 = nullptr, *eCh3 = nullptr, *fCh3 = nullptr, *pCh3 = nullptr,
              *iCh3 = nullptr, *nCh3 = nullptr;
    FormLabel *sCh4 = nullptr, *eCh4 = nullptr, *fCh4 = nullptr, *pCh4 = nullptr,
              *iCh4 = nullptr, *nCh4 = nullptr;
    FormLabel *iCh5 = nullptr, *nCh5 = nullptr;

    // ---- page header bands of the expenses and flat-rate pages ----------
    FormRectangle* Rectangle8 = nullptr;
    FormLabel* StaticText90 = nullptr;
    FormRectangle* Rectangle7 = nullptr;
    FormLabel* StaticText88 = nullptr;

    // ---- total bars -------------------------------------------------------
    FormRectangle* Rectangle1 = nullptr;
    FormLabel* StaticText10 = nullptr;
    FormLabel* StaticText9 = nullptr;
    FormLabel* StaticText46 = nullptr;
    FormLabel* StaticText8 = nullptr;
    QLineEdit* taxFld = nullptr;
    FormLabel* StaticText2 = nullptr;
    QCheckBox* TaxCheckBox = nullptr;
    FormLabel* StaticText1 = nullptr;
    QLineEdit* Editfield1 = nullptr;
    FormLabel* StaticText5 = nullptr;
    FormLabel* StaticText6 = nullptr;
    FormLabel* StaticText19 = nullptr;
    FormLabel* StaticText4 = nullptr;

    FormRectangle* Rectangle3 = nullptr;
    FormLabel* StaticText54 = nullptr;
    QLineEdit* EditField2 = nullptr;
    FormLabel* StaticText55 = nullptr;
    FormLabel* StaticText56 = nullptr;
    QLineEdit* EditField3 = nullptr;
    FormLabel* StaticText65 = nullptr;
    QLineEdit* EditField4 = nullptr;
    FormLabel* StaticText41 = nullptr;
    FormLabel* totalExFld = nullptr;
    FormLabel* StaticText21 = nullptr;
    FormLabel* StaticText43 = nullptr;

    FormRectangle* Rectangle4 = nullptr;
    FormLabel* StaticText44 = nullptr;
    FormLabel* StaticText45 = nullptr;
    FormLabel* totalFrFld = nullptr;

    FormRectangle* Rectangle2 = nullptr;
    // The payments total label; the operation that recomputes it is
    // doTotalPayments().
    FormLabel* totalPayments = nullptr;
    FormLabel* StaticText83 = nullptr;
    FormLabel* StaticText84 = nullptr;

    AutoButton* addFrBtn = nullptr;

    // ---- saving flag, toolbar --------------------------------------------
    AutoButton* AutoButton3 = nullptr;
    FormLabel* StaticText66 = nullptr;
    Toolbar2* Toolbar21 = nullptr;

    // ---- side bar ---------------------------------------------------------
    FormRectangle* Rectangle24 = nullptr;
    FormRectangle* outline = nullptr;
    FormLabel* StaticText112 = nullptr;
    AutoButton* sesCan = nullptr;
    FormLabel* eCh2 = nullptr;
    FormLabel* StaticText111 = nullptr;
    AutoButton* expCan = nullptr;
    FormLabel* fCh2 = nullptr;
    FormLabel* sCh2 = nullptr;
    FormLabel* StaticText100 = nullptr;
    AutoButton* fltCan = nullptr;
    FormLabel* pCh2 = nullptr;
    FormLabel* StaticText101 = nullptr;
    AutoButton* pymCan = nullptr;
    FormLabel* iCh2 = nullptr;
    FormLabel* StaticText102 = nullptr;
    AutoButton* invcCan = nullptr;
    FormLabel* nCh2 = nullptr;
    FormLabel* StaticText103 = nullptr;
    AutoButton* noteCan = nullptr;

    // ---- status box -------------------------------------------------------
    FormRectangle* Rectangle23 = nullptr;
    FormCanvas* statIconCan = nullptr;
    platform::DateControl* logStatusDateControl = nullptr;
    FormLabel* statusText = nullptr;
    FormLabel* statusText1 = nullptr;
    FormLabel* StaticText132 = nullptr;

    // ---- session state buttons, header bar --------------------------------
    FormCanvas* startBtn = nullptr;
    FormCanvas* pauseBtn = nullptr;
    AutoButton* stopBtn = nullptr;
    FormRectangle* Rectangle9 = nullptr;
    FormCanvas* Canvas1 = nullptr;
    FormLabel* etTimeText = nullptr;
    QPushButton* importbtn = nullptr;
    FormLabel* StaticText86 = nullptr;
    FormLabel* StaticText92 = nullptr;

    // ---- timers -------------------------------------------------------------
    platform::Timer* AutoSaveTimer = nullptr;
    platform::Timer* eTimer = nullptr;
    platform::Timer* AddtoRecentTimer = nullptr;
    platform::Timer* IdleTimer = nullptr;
    platform::Timer* statusDateTimer = nullptr;
    platform::Timer* openInvoiceTimer = nullptr;
    platform::Timer* openPaidInvTimer = nullptr;
    platform::Timer* CategoryTimer = nullptr;
    platform::Timer* endSessionTimer = nullptr;
    platform::Timer* pauseTimer = nullptr;

    // ---- operations of the form ------------------------------------------
    // Sets the check box in column 0 of every row of the four lists from
    // its stored billed word, in one pass.
    void setCheckMarks();
    // Gives listbox1 its working column widths for its present width.
    void sizeColumns();
    // Sets the side-bar content marks from the lists and fields.
    void checkTabBullets();
    // The currency text of the labels by their opening rule.
    QString openingCurrencyText() const;
    // The notes pane is shown.
    bool notesPaneShown() const { return !sessionsFld->isHidden(); }
    // Whether the auto-save timer's firing saves: a session's clock runs
    // and auto-save is on.
    bool autoSaveDue() const;

    // ---- handlers: frame and sessions page ------------------------------
    bool StaticText68_MouseDown(int x, int y);
    void SetChecksTimer_Action();
    void PagePanel1_Change();
    void AutoButton17_Action();
    void sessionsFld_TextChange();
    void sessionsFld_GotFocus();
    void sessionsFld_LostFocus();
    bool listbox1_HeaderPressed(int column);
    void listbox1_CellLostFocus(int row, int column);
    bool listbox1_CellTextPaint(QPainter& g, int row, int column, int x, int y);
    bool listbox1_CellKeyDown(int row, int column, const QString& key);
    void listbox1_CellAction(int row, int column);
    bool listbox1_CellClick(int row, int column, int x, int y);
    void listbox1_Open();
    void listbox1_Change();
    bool listbox1_CellBackgroundPaint(QPainter& g, int row, int column);
    bool listbox1_CompareRows(int row1, int row2, int column, int& result);
    void CategoryPop_Open();
    void CategoryPop_Change();
    bool CategoryPop_MouseDown();
    bool CategoryPop_MouseUp();

    // ---- handlers: notes, invoice options, item pages ---------------------
    void notesFld_TextChange();
    void notesFld_LostFocus();
    void btmCan21_Paint(QPainter& g);
    void StaticText76_Open();
    void discountFld_TextChange();
    void currencyFld_TextChange();
    void currencyFld_Open();
    void spMessFld_TextChange();
    void idNumFld_TextChange();
    void balanceFld_TextChange();
    void StaticText48_Open();
    void invNumFld_TextChange();
    void invNumFld_LostFocus();
    void btmCan22_Paint(QPainter& g);
    void paymentBox_Open();
    bool paymentBox_HeaderPressed(int column);
    void paymentBox_Change();
    void paymentBox_CellLostFocus(int row, int column);
    bool paymentBox_CellKeyDown(int row, int column, const QString& key);
    void paymentBox_CellGotFocus(int row, int column);
    bool paymentBox_CellClick(int row, int column, int x, int y);
    bool paymentBox_CellBackgroundPaint(QPainter& g, int row, int column);
    void paymentBox_CellAction(int row, int column);
    void btmCan3_Paint(QPainter& g);
    void btmCan2_Paint(QPainter& g);
    void frbox_CellGotFocus(int row, int column);
    void frbox_CellLostFocus(int row, int column);
    bool frbox_CellClick(int row, int column, int x, int y);
    void frbox_Change();
    bool frbox_CellKeyDown(int row, int column, const QString& key);
    void frbox_CellAction(int row, int column);
    bool frbox_HeaderPressed(int column);
    void frbox_Open();
    bool frbox_CellBackgroundPaint(QPainter& g, int row, int column);
    void exBox_CellAction(int row, int column);
    void exBox_CellTextChange(int row, int column);
    void exBox_Open();
    void exBox_CellLostFocus(int row, int column);
    void exBox_Change();
    bool exBox_CellClick(int row, int column, int x, int y);
    bool exBox_HeaderPressed(int column);
    bool exBox_CellKeyDown(int row, int column, const QString& key);
    bool exBox_CellBackgroundPaint(QPainter& g, int row, int column);
    bool itemList_CompareRows(platform::ListBox* list, int row1, int row2, int column, int& result);
    void addexBtn_Action();
    void btmCan1_Paint(QPainter& g);
    void AutoButton16_Action();
    void addPayBtn_Action();

    // ---- handlers: total bars ---------------------------------------------
    void StaticText5_Open();
    void StaticText9_Open();
    void StaticText43_Open();
    void StaticText45_Open();
    void StaticText56_Open();
    void StaticText83_Open();
    void taxFld_TextChange();
    void TaxCheckBox_Action();
    void Editfield1_TextChange();
    void Editfield1_GotFocus();
    void Editfield1_LostFocus();
    void EditField2_TextChange();
    void EditField3_TextChange();
    void addFrBtn_Action();

    // ---- handlers: side bar, status box, header, state buttons -----------
    void sesCan_Action();
    void expCan_Action();
    void fltCan_Action();
    void pymCan_Action();
    void invcCan_Action();
    void noteCan_Action();
    bool statIconCan_MouseDown(int x, int y);
    void logStatusDateControl_ValueChanged();
    void Toolbar21_Action(const QString& itemName);
    void importbtn_Action();
    void stopBtn_MouseUp();

    // ---- timers -------------------------------------------------------------
    void AutoSaveTimer_Action();
    // Starts, retimes or stops the autosave timer as the settings say; a
    // window that never saves keeps it off. Open windows follow a change
    // made in the preferences at once.
    void applyAutoSaveSetting();
    void eTimer_Action();
    void AddtoRecentTimer_Action();
    void IdleTimer_Action();
    void statusDateTimer_Action();
    void openInvoiceTimer_Action();
    void openPaidInvTimer_Action();
    void CategoryTimer_Action();
    void endSessionTimer_Action();
    void pauseTimer_Action();

    // ---- operations of other parts of the window ---------------------------
    // Project data file.
    // Writes the project data file from the controls and properties. A
    // read-only view (AutoButton3 hidden) and the titles "Sessions Log" and
    // " - " write nothing. A figure field that holds the focus is checked
    // first, as leaving it would check it, so the file never takes text
    // that is no amount. A save that cannot be made (no data folder, a
    // title that is no file name, a failed write) tells the user once,
    // until a save succeeds again; saveAskedFor() always tells. The file is
    // replaced atomically. A data folder gone since the start is asked about
    // (PrefsModule::dataFolderReady), never made again behind the user's
    // back. True when the file was written or nothing was to be written.
    bool saveTheData();
    // The save the user chose (the Save command): its failure is told even
    // when an automatic save has told one already.
    bool saveAskedFor();
    // The window's title and the six page headings name the project.
    void setProjectName(const QString& name);
    // The heading of a page (PagePanel1's numbering), as the header bar
    // shows it while that page is in front.
    QString pageHeading(int page) const;
    void addToRecentProjects();
    // recentItems lists the window's title (letter case ignored).
    bool InRecent() const;
    // The project as its data file holds it, taken from the controls.
    projectfile::ProjectData projectData() const;
    // Fills this new, hidden window from a project read from the file at
    // path (App::displayProject), writes it back unless a read-only view is
    // being opened (Globals::ProjectViewOnly), clears Globals::gOpeningProject
    // and arms the status-date timer. name, when given, is the project's
    // name (its title, the file it saves to) in place of the file's.
    void loadProject(projectfile::ProjectData data, const QString& path, const QString& name = QString());
    // Older side files (projectfile::takeInOlderSideFiles): the notes file
    // fills an empty notes field or follows its notes, the flat-rate items
    // file is appended to frbox. Each is taken once per window; true when a
    // file was taken in, so the project must be written. A file is removed
    // only after a save has written its content (never by a read-only view).
    // A read-only view of a stored project reads those stored beside its
    // file, where they went when it was stored.
    bool getNotes();
    bool checkForOldFlatRateItems();
    // Replaces frbox's rows by the flat-rate file read in its five-field
    // layout; the file stays. Nothing calls it.
    void getFlatRateItems();
    // Column 0 of every row in the SQL form "YYYY-MM-DD" where it is a date.
    void ConvToSQLDate(platform::ListBox* lb);
    // Exchange format: the user's export (asks for a file) and a merge file
    // (false when it could not be written).
    void doHVExport();
    bool doMergeExport(qint64 k);
    // Resource-list hooks of the window: the resource-link window keeps the
    // links itself.
    void getFileList() {}
    void saveFileList() {}
    // The manager rewrote this window's file with a new status (and status
    // date, unless empty): the window takes them, so that its next save
    // writes them. Nothing is saved here.
    void takeRewrittenStatus(const QString& status, const QString& newStatusDate);
    // Connects statusRewrite::beforeProjectRewrite and
    // projectfile::rewrittenHere to the open project windows (once; saving
    // and opening a project do it).
    static void connectStatusRewrite();
    // What the window last saw its file hold, as platform::fileSum gives it
    // (empty: no file): the sum of the bytes it was read from, in the same
    // reading (App::displayProject), no file for a new project's window,
    // or the file written for it when the window could not. Until it is
    // set (a window made by other code), the first save writes over what
    // is there; from then on a save writes over its file only while
    // the file still holds that (or holds what the save would write);
    // otherwise another writer changed it since (another copy of Hourvane,
    // another computer sharing the data folder, a synchronisation service),
    // and the window keeps its version beside it as a project of its own
    // (projectfile::keptVersionName), goes on as that project and tells the
    // user; so nothing of either version is lost.
    // The events of the project history known then are noted with it:
    // what became of the project since is told by those that came after.
    // A history that cannot be read then tells nothing of what came after:
    // the events it holds once it reads are all taken as known.
    void setFileSeen(const QByteArray& sum);
    // The window shows what its file holds. Where the file changed since
    // the window last saw it, the save's road runs now: a window holding
    // nothing of its own unsaved takes the file's rows and values (writing
    // nothing; the selection, the scroll position and a cell being typed
    // stay, and a row being typed that went there waits for the typing to
    // end), one with changes of its own merges as its saves do. A file as
    // the window last saw it costs a look at its stamp, never a reading.
    // A file that does not read whole (a copy still under way) is waited
    // for: nothing is taken in or written until a later look finds it
    // whole. Run at the autosave timer's tick, as the window comes to the
    // front, before an invoice, a report, a print or an export is made
    // from it and before Undo Delete. True unless a save failed.
    bool catchUpWithFile();
    // A caller that tells the user itself where a version was kept (the
    // manager's Delete and Store) holds the window's own notice; the file
    // the last kept version went to is left in keptVersionPath.
    bool holdKeptNotice = false;
    QString keptVersionPath;
    // Session commands.
    void preparePage(int page);
    // Starting and stopping a session. startSession does nothing while a
    // session runs or is paused (or the session buttons are hidden for a
    // read-only view); endSession does nothing without a session. Both
    // write only into the running session's row (RunningIndex), never into
    // another row when rows were moved or removed meanwhile.
    void startSession();
    // Ends the running or paused session into its row and saves; the
    // save's result (true when no session runs). The row books the time
    // the clock measured; where the wall clock moved while the session ran
    // (daylight saving, a setting of the clock), the user is told so once,
    // unless tellClockChange is false (a session discarded, or kept for a
    // quit nobody may be there to answer).
    bool endSession(bool tellClockChange = true);
    // Tells the user that the wall clock moved while a timed session ran,
    // with the Time and End its row was booked with and the clock's time
    // at the stop. The one message of every timed session.
    static void tellClockChanged(QWidget* parent, const sessionMath::ListRow& row, const QDateTime& stop);
    // Tells the user that a text typed as money is refused, with the reason
    // the amount reader gave (totals::readCellAmount), and that the earlier
    // value stays: the one message of every refused amount, here and in
    // the side windows.
    static void tellNotAnAmount(QWidget* parent, const QString& typed, const QString& problem);
    // The same for a text typed as a rate, with the reason the rate reader
    // gave (totals::readRate).
    static void tellNotARate(QWidget* parent, const QString& typed, const QString& problem);
    // The same for a text typed as a tax percentage, with the reason the
    // percentage reader gave (platform::readTypedPercent).
    static void tellNotAPercentage(QWidget* parent, const QString& typed, const QString& problem);
    // The same for a text typed as a currency, with the reason
    // platform::currencyProblem gave: the project's and the default one.
    static void tellNotACurrency(QWidget* parent, const QString& typed, const QString& problem);
    // The question a close asks of a session running or paused, and the
    // asking: "Keep Session" (0), "Discard Session" (1) or "Cancel" (2, also
    // closing the box). The quick session asks it too.
    static QString sessionCloseQuestion();
    static int askKeepSession(QWidget* parent, const QString& question, const QString& detail);
    // The seconds the session clock shows: measured since the start, the
    // pauses left out (up to the pause in progress); 0 without a session.
    qint64 sessionSeconds() const;
    // The seconds of the session's pauses ended so far, measured.
    qint64 pausedSeconds() const;
    // The minutes the running session books into its row: the seconds
    // measured, rounded once, less a pause typed into the row beyond the
    // measured pauses (sessionMath::workedMinutes).
    qint64 workedMinutes(const sessionMath::ListRow& row) const;
    // The minutes the running session books now: the sleep not yet
    // answered for is left out of them and added to row's Pause, as a pause
    // begun where the computer went to sleep would.
    qint64 bookedMinutes(sessionMath::ListRow& row) const;
    // The sleep since sleepAccountedMs while the clock runs (0 paused or
    // without a session), and the answers to it: bookSleep counts it as
    // session time up to the sleep reading upToAsleepMs (Don't Pause, up to
    // where its question asked: a sleep since stays unanswered),
    // leaveOutSleep leaves it all out as a pause already over and lets the
    // session run on.
    qint64 unansweredSleepMs() const;
    void bookSleep(qint64 upToAsleepMs);
    void leaveOutSleep();
    // The idle watch starts again from now.
    void resetIdleWatch();
    // Files the date under the present status, also when the status date
    // control already shows it.
    void setStatusDateValue(const QDate& date);
    // Pause and resume. startPause acts only on a running clock, endPause
    // only on a pause in progress; doPause toggles (nothing without a
    // session); checkOtherProjects pauses the running sessions of the other
    // project windows when automatic pause is on.
    // A pause begins where the computer went to sleep when that sleep is
    // not answered for yet, else now.
    void startPause();
    void endPause();
    // The toolbar's pause item as the session stands: pushed and reading
    // "Resume" during a pause, else "Pause".
    void showPauseItem();
    void doPause();
    void checkOtherProjects();
    // A session exists: its clock runs or it is paused.
    bool hasSession() const;
    // Ends the session timed here without booking it and takes its row out
    // (Discard Session, or the window closed on its project removed
    // elsewhere): the row this run marks as running for it goes from every
    // other file of the data folder that holds it, so no later reading
    // books it.
    void discardSession();
    // The row of the session being timed, -1 without one. It has no time
    // yet, so no marking bills it: it is billed once it ends (a billed row
    // keeps its amount).
    int timedRow() const;
    // Whether the session row is timed by another copy of the application
    // (another computer sharing the data folder): it is that copy's to
    // change, so this window neither edits, bills nor removes it.
    bool timedElsewhere(int row) const;
    // The session rows being timed, here or by another copy, in list order:
    // none has its time yet, so an invoice leaves them to a later one.
    QList<int> rowsBeingTimed() const;
    // Where the session row is being timed: "here", 'on the computer
    // "laptop"', "by another Hourvane on this computer"; "" when it is not.
    QString timedWhere(int row) const;
    // Says so, naming where it is timed, when the row is; true then.
    bool refusedAsTimedElsewhere(int row);
    // Time arithmetic over this window's settings (SessionMath does the work).
    void convertToHM();
    void doMinCharge(qint64 minutes);
    void doTotalSecs(platform::ListBox* list, int column);
    // The question for this window's running session, after the mouse was
    // still for stillSeconds, or after a sleep of sleptMs not yet answered
    // for; its Pause leaves the sleep out of the session.
    void showIdleWindow(qint64 stillSeconds, qint64 sleptMs);
    // The floating session controller: openController is the toolbar's
    // Controller item (a new controller each time); while it is up this
    // window is hidden ("parked") with its timers running. closeController
    // closes it when it is up.
    void openController();
    void closeController();
    void updateControllerClock();
    bool parked = false;
    // The session buttons, the space key and the Sessions menu.
    bool startBtn_MouseDown(int x, int y);
    void startBtn_MouseUp(int x, int y);
    bool pauseBtn_MouseDown(int x, int y);
    void pauseBtn_MouseUp(int x, int y);
    void stopBtn_open();
    bool Event_KeyDown(const QString& key);
    bool SessionAddSession_Action();
    bool SessionStartSession_Action();
    bool SessionPauseSession_Action();
    bool SessionResumeSession_Action();
    bool SessionEndSession_Action();
    // Hooks the session buttons and menu handlers up; run by Open().
    void registerSessionCommands();
    // The picture a session button shows, by name ("newpause32p" ...), and
    // showing one; state is read from the name, never from the pixels.
    static QString buttonPicture(const QWidget* button, const QString& atRest);
    static void showButtonPicture(QWidget* button, const QString& name);
    // Points the invoice window at this project and brings it to the front
    // (an invoice window of another project closes first).
    void openInvoiceWindow();
    // Takes the figure field being typed in (a travel distance not yet
    // left) through the check that leaving it makes, as a save does: run
    // before whatever reads the figures (a save, every invoice road), so
    // that what is printed, shown and saved agree.
    void checkFigureInEdit();
    // Project commands.
    // The project commands' part of the window's opening: the tax box,
    // toolbar states, heading, and the menu handlers.
    void openProjectCommands();
    // The window may save: it is visible and not a read-only stored project.
    bool writable() const;
    void Event_Activate();
    void Event_Deactivate();
    // Toolbar work. The toolbar's invoice, resources and regular-items
    // buttons are enabled exactly while their windows are registered with
    // the application (App::setWindowOpener); regularItemsWindow is the
    // regular-items window of a page ("" for a page without one).
    void updateWindowCommands();
    static QString regularItemsWindow(int page);
    void deleteSelectedRows();
    void showRegularItems();
    void showResources();
    void AutoButton3_Action();
    // Menu handlers.
    bool FileMakeInvoice_Action();
    bool FileMakePaidInvoice_Action();
    bool SessionsCopySession_Action();
    bool SessionsCutSessions_Action();
    bool SessionsPasteSession_Action();
    bool Untitled_Action();
    bool FileClose_Action();
    bool fileSave_Action();
    bool EditUndo_Action();
    bool SessionsCheckAllSession_Action();
    bool SessionsUncheckAllSession_Action();
    bool FilePageSetup_Action();
    bool FileExporttoExcel_Action();
    // The imports into this project: an exchange file, and delimited text.
    bool FileImportProjectData_Action();
    bool FileImportTaborCommaDelimitedData_Action();
    // The invoice window when one is open, else nullptr; never creates one.
    static QWidget* openInvoiceWindowWidget();
    // Exports (src/exchange/ExportCommands.cpp).
    // The delimited export with the export options (Export Data window).
    void doExport();
    // The text report: to the clipboard (with the notice) when copyProject
    // is set, which it clears; else to a file the user names.
    void doTextExport();
    // One delimited line of the project's totals to a file the user names;
    // no command calls it.
    void DoSimpleExport();
    // The sessions log, through the printer dialog.
    void printSessions();
    // The payment-received message to the project's client.
    void sendPaymentEmail();
    // Registers the handlers of the export, print and mail commands; run by
    // openProjectCommands().
    void registerExportCommands();
    bool FilePrintSessionsLog_Action();
    bool FileExportProjectData_Action();
    bool FileExportProjectasText_Action();
    bool EditCopyProject_Action();
    bool OptionsSendPaymentReceivedEmail_Action();
    // Lists and totals.
    // Money and time of the four lists: the window copies a list's rows into
    // sessionMath::ListRow values, the plain functions of Totals compute, the
    // results go back into the cells and labels.
    bool adjustingTime = false;   // while true newerRecalcRow does nothing
    qint64 theRow = -1;           // the row reCalcTotalSecs works on
    double sessionsTotal = 0;     // time charges before tax
    double grandTotalAmt = 0;
    double expensesTotal = 0;
    double flatrateTotal = 0;
    double paymentsTotal = 0;
    void recalcTotalMins2();
    void newerRecalcRow(qint64 row);
    // Whether the session row may take the text as its Start (column 1) or
    // End (column 2): false, after telling the user, when the text is no
    // time of day or the row would then have fewer than 0 minutes (its
    // times alone, or with its pause).
    bool acceptsSessionTime(int row, int column, const QString& text);
    // The session rows that hold no minutes worked out (a paste), then the
    // totals: every other row is taken as it stands.
    void updateRows();
    qint64 uncheckedSessions() const;
    void reCalcTotalSecs();
    void doTravel();            // the travel amount (doTravelExpenses)
    void doTravelExpenses();
    void totalExpenses();
    void totalFlatRates();
    void doTotalPayments();     // the payments total (the label is totalPayments)
    void doGrandTotal();
    // The project's totals as the labels would show them with these rows in
    // place of the lists': what an invoice that leaves some out charges.
    totals::ProjectTotals totalsWithRows(QList<sessionMath::ListRow> sessions,
                                         const QList<sessionMath::ListRow>& expenses,
                                         const QList<sessionMath::ListRow>& flatRates,
                                         const QList<sessionMath::ListRow>& payments) const;
    void doCurrencyTexts();
    void loadCategories();
    void recalcTotal2();        // the expense row selectedRow, then the expenses total
    void recalcTotalFr(qint64 row);
    void recalcTotalPayments(qint64 row);
    void recalcFixedItem(qint64 row);
    void addExpense(const QString& date, const QString& description, const QString& amount,
                    const QString& percent);
    // A list's rows as values: every cell and the billed box.
    static QList<sessionMath::ListRow> listRows(const platform::ListBox* list);
    static QString euroFormat(const QString& text) { return text; }
    // The time cell of a session row was typed: End (or Start) follows the
    // typed net time and the row is recalculated.
    void adjustTimeCell(qint64 row);
    // A session row that Add Session made is dated the day it was added
    // until the user gives it a date (typed, or picked in the date editor)
    // or its date changes by another road (a merge): its date cell carries
    // the date it was given by default, which a Time typed into it reads.
    void markDatedByDefault(int row);
    void sessionDateGiven(int row);
    sessionMath::RowDate sessionRowDate(int row) const;
    // Billed marks and status. checkAll marks every row of the four lists
    // billed, checkRows the rows chosen (an invoice's); the session being
    // timed, here or by another copy, stays unbilled either way. No total
    // is recomputed: the caller does so once afterwards.
    void checkAll();
    void checkRows(const std::function<bool(const platform::ListBox* list, int row)>& chosen);
    void statusUpdate();
    QString getProjectStatus() const;
    void getStatusList() {}
    void doTabCaption(qint64, bool) {}
    // Undo of a deleted row: storeUndoInfo records the row (with its billed
    // mark) before the delete command removes it; undoDelete puts it back at
    // its place and recomputes the totals of its list and the grand total.
    // Returns false when there is no record. The row comes back only where
    // the project no longer holds it: first the window takes in what its
    // file holds, and a row another computer kept meanwhile (changed or
    // billed there), which a merge brought back, is not added again; the
    // user is told what became of it.
    void storeUndoInfo(qint64 row, platform::ListBox* list);
    bool undoDelete();
    // The invoice's Check found the row it marked (mark) gone from the list
    // (deleted since a copy of the invoice went out with it), and what the
    // copy that went out last charged of it (charged). An Undo Delete that
    // brings the row back brings it back billed only where the copy that
    // went out last charged it as it stands: as the data folder's record of
    // copies says, on whichever computer the last copy went out, or, where
    // that record does not name the row or could not keep this Check, as
    // this invoice found; otherwise unbilled, told.
    void deletedRowInvoiced(platform::ListBox* list, quint64 mark, const projectfile::ChargedAs& charged);
    // Skin, picture scaling, window position.
    void DoSkin(const QPixmap& skin);
    static QPixmap scaleImage(QPixmap pic, const QWidget* target);
    void checkPosition();
    // Opens the row date editor of the side windows on a list's row; set by
    // the side windows, null until then (a date click then does nothing).
    static std::function<void(logWindow* window, platform::ListBox* list, int row, const QDate& date)>
        editDateHook;
    // Side windows.
    void openDueDateWindow();
    // Takes a quick session that waits for a new project, priced at the
    // window's rate; the project creation calls it once the window holds
    // the rate typed for the project. True when it took one.
    bool takeQuickSession();

protected:
    void Open() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Session commands: the space key. The window watches the key presses
    // of the application (from its construction) and takes a space meant for
    // one of its controls; takesSpaceKey says which.
    void keyPressEvent(QKeyEvent* event) override;
    bool takesSpaceKey(QObject* receiver, const QKeyEvent* event) const;
    // Project commands: the window's activation, closing and menu enabling.
    bool event(QEvent* event) override;
    bool CancelClose() override;
    void Close() override;
    // Saves for a close: true when saved (or nothing to save), or when the
    // user lets the window close without its unsaved changes.
    bool savedOrLetGo();
    bool closingUnsaved_ = false;
    void EnableMenuItems() override;

private:
    void Layout();
    void CreateControls();
    void createFrameAndSessionsPage();
    void createItemPages();
    void createTotalBars();
    void createSideBarAndStatusBox();
    void createHeaderAndStateButtons();
    void bindListEvents();
    void followRunningRow();
    bool paintItemRow(platform::ListBox* list, QPainter& g, int row, int column);
    void addDatedRow(platform::ListBox* list);
    void refuseCommaIn(QLineEdit* field);
    // The header bar lies over every page's own heading band: it shows the
    // front page's heading, and the notes' date-stamp button on that page.
    void showPageHeading();
    QString sessionsHeading_ = QStringLiteral("Sessions");

    QWidget* form_ = nullptr;
    bool quietChecks_ = false;
    bool commaMessageOpen_ = false;
    QPersistentModelIndex runningRow_;
    bool followingRun_ = false;
    QSize initialSize_;
    bool shownOnce_ = false;
    // The placement lines as the project file stored them. They are written
    // back as they were until the user moves or resizes the window (which
    // empties them), so that a project only looked at keeps its file.
    QStringList storedPlacement_;
    qint64 shownAtMs_ = 0;
    // Recomputations that are no change of the user's: the last steps of
    // opening (the billed marks, date forms, defaults). They leave the
    // changed flag alone.
    bool recomputingOnly_ = false;
    // Project data file: side files to remove once a save holds their
    // content; a failed save already reported.
    QStringList sideFilesToRemove_;
    // The file and the lines the window last wrote, or found its file to
    // hold when it saved: saved again unchanged, it writes nothing.
    QString savedPath_;
    QStringList savedLines_;
    std::optional<QByteArray> fileSeen_;
    // The file as the window last wrote or found it: its identity on disk,
    // by which the very file renamed on this disk is known.
    QString seenIdentity_;
    // wroteOver: the window wrote these bytes, over the file of that sum
    // (or the version it descends from where it wrote a file anew);
    // nothing: it found the file holding them.
    void noteFileSeen(const QString& path, const QByteArray& sum, const std::optional<QByteArray>& wroteOver = {});
    // The file's stamp (platform::fileStamp) beside the sum of its bytes:
    // stampSeen_ as it held fileSeen_, so that a file that did not change
    // is never read again to tell; lookedAt_ as it was last looked at,
    // taken before its bytes were summed.
    struct FileLook {
        QString stamp;
        QByteArray sum;
    };
    FileLook stampSeen_, lookedAt_;
    // Whether the file at place holds something else than the window last
    // saw there (gone included); false while the window knows nothing of it.
    bool fileChangedSinceSeen(const QString& place);
    // How the window follows its project (ProjectFollowing.h): the record
    // of what became of it, the versions it held, a version kept apart and
    // what it promised. It reaches into the window's saving as a part of it.
    friend class ProjectFollowing;
    std::unique_ptr<ProjectFollowing> following_;
    // The save's road when the file changed since the window saw it and the
    // window knows what it saw (savedLines_): the three-way merge of that,
    // the file now and the window's own (projectfile::mergeProjects) is
    // written over the file and shown at once, the rows and values it kept
    // where both changed them, and the billed rows whose charge the other
    // side changed, told; a window whose lines are those it saw (nothing of
    // its own unsaved) shows the merge and writes nothing. Conflict where
    // the merge cannot settle what both did (*conflicts names it), Gone
    // when the file went meanwhile, Replaced when it is another project now.
    // Deferred: the window holds nothing of its own, and a row being typed
    // here went there; the file is taken in once the typing ends.
    enum class MergeOutcome { Merged, Conflict, Gone, Replaced, Failed, Deferred };
    // read: the file as the question read it (its project and the sum of
    // its bytes), merged with first.
    MergeOutcome mergeWithFile(const QStringList& lines, const QString& place, const projectfile::ProjectData& base,
                               std::optional<std::pair<projectfile::ProjectData, QByteArray>> read,
                               QStringList* conflicts, QString* error);
    // Shows what the merge took from the file: the lists and values in which
    // the merged project differs from mine (the window's own, as read back).
    // A list is refilled row by row from the merge; what the user is doing
    // in it (a cell being typed, the selection, the tags of billed rows
    // cleared) stays with its row.
    void showMerged(const projectfile::MergeResult& merge, const projectfile::ProjectData& mine);
    // A save while a session runs books its row up to that moment in the
    // data written (the list's row has no End until the stop) and marks it
    // as the running session, so that a start after a crash finds it.
    // Gives every row of the data (the window's lists as projectData()
    // copies them) an identity of its own where it holds none or another
    // row's, and keeps it in the list.
    void giveRowIds(projectfile::ProjectData& data);
    // Sessions added since the last save (at `added`) that, with a session
    // that save held shortened beside them, make up its time exactly, are
    // pieces split off from it: each is given its id as the row it was
    // split from.
    void markSplits(QList<projectfile::Row>& sessions, const QList<qsizetype>& added) const;
    void bookRunningSession(projectfile::ProjectData& data) const;
    // Session rows that this window does not time but writes with their
    // running mark: the sessions another copy times (another computer
    // sharing the data folder, another Hourvane here), each written as this
    // window last read it and never booked here, so that what changes in
    // it comes from the copy that times it, through the merge; and the
    // session a crash or a kill left running (untold), while the user has
    // not seen its notice: until then every save keeps its mark, so that
    // the notice a logout cut short, or never let show, is told at the next
    // start.
    struct HeldRow {
        QPersistentModelIndex index;
        projectfile::Row row;
        projectfile::RunningMark mark;
        bool untold = false;
        // Timed by another copy, its row still in the list.
        bool timedThere() const { return !untold && index.isValid(); }
    };
    QList<HeldRow> heldRows_;
    // The held row another copy times at that row of the list; nothing
    // when none is.
    const HeldRow* timedThereAt(int row) const;
    // Holds the running rows of the list (as now filled) that this window
    // does not time; untold: those a crash left, not yet told.
    void holdRunningRows(const QList<projectfile::RunningSession>& running, const QList<qsizetype>& untold);
    bool saveFailureShown_ = false;
    bool reportSaveFailure(const QString& text, const QString& detail);
    // Lists and totals: the row of the undo record, whole (its billed mark,
    // its tags), and the list helpers.
    platform::ListBox::RowCopy undoCopy_;
    // The undo record's row as it was deleted (its cells and billed box);
    // the row of its list that stands for it since a merge brought it in
    // from the file (another computer kept it); and, where an invoice's
    // Check found it deleted, how that invoice charged it.
    sessionMath::ListRow undoCells_;
    quint64 undoMark_ = 0; // the mark an invoice put on it, 0 for none
    QPersistentModelIndex undoStandsAs_;
    std::optional<projectfile::ChargedAs> undoCharged_;
    // The id of the record's last word on the project's invoice as the row
    // was deleted (the copy that went out last, or its confirmation): only
    // a copy that went out, or was confirmed, since decides how it comes
    // back.
    QString undoLastCopy_;
    // After a merge refilled the lists: the undo record's row, where the
    // merge brought it in from the file, is marked as standing there.
    void followUndoRecord(const projectfile::MergeResult& merge);
    // The session totals of the last recalculation, which the other totals
    // are built on.
    totals::SessionTotals sessionTotals_;
    // The file stated a travel amount without a distance: the window cannot
    // work it out again, so it stands until a distance other than 0 is
    // accepted (distanceAccepted, as the field is left or a save checks it).
    bool statedTravel_ = false;
    void distanceAccepted();
    // A session row's billed box changed: a cleared one keeps what it was
    // billed with in its row tag for as long as the window is open, and
    // checking it again, its times and rate unchanged, gives that back
    // (totals::billedFigures), whatever saves and repricing came between.
    void billedBoxChanged(int row);
    // The billed boxes of every session row set by the user (Check All,
    // Uncheck All), each changed row as billedBoxChanged takes it, then the
    // rows priced and totalled once. The session being timed is never
    // checked.
    void setAllSessionChecks(bool on);
    // Money typed into a cell or the rate field: the text the cell held when
    // its editing began (and the rate field's when it got the focus), put
    // back when the typed text does not read as an amount.
    struct EditedCell {
        platform::ListBox* list = nullptr;
        int row = -1;
        int column = -1;
        QString text;
        // Whether the record is of this cell: one set from code and never
        // edited has none.
        bool is(const platform::ListBox* l, int r, int c) const { return list == l && row == r && column == c; }
    };
    EditedCell editedCell_;
    QString rateOnFocus_;
    // The other figures typed into fields (balance, discount, tax percent,
    // travel distance and rate): the text a field had when it got the
    // focus comes back when it is left holding no amount.
    QList<QLineEdit*> figureFields() const;
    QString figureOnFocus_;
    // Checks the field's figure: one that reads is kept as its check read
    // it when the field is left (`left`), a save's check leaving the text
    // being typed as it stands.
    void figureFieldLeft(QLineEdit* field, bool left);
    // The figure field (one of figureFields() or the rate field) that holds
    // the focus; a save checks its text first (checkFigureInEdit).
    QPointer<QLineEdit> figureInEdit_;
    void figureFocusChanged(QLineEdit* field, bool in);
    // Ends the editing of a list cell as leaving it would: before a save the
    // user chose and before the window closes. The timer's saves leave the
    // cell being typed alone.
    void endCellEdits();
    // True (after putting the earlier rate back and telling the user) when
    // the rate field's text is no rate (totals::readRate; empty is 0.00).
    bool refusedRate();
    void rememberEditedCell(platform::ListBox* list, int row, int column);
    // True (after putting the earlier text back and telling the user) when
    // the cell's text is no amount (a tax % cell's no percentage:
    // platform::readTypedPercent); a percentage taken is kept as it read.
    bool refusedAmountCell(platform::ListBox* list, int row, int column);
    // The same for a session's Rate cell (totals::readRate): a rate taken
    // is written as the cells show one, an empty cell takes the project's.
    bool refusedRateCell(int row);
    // True (after telling the user) when the Pause or Time typed into the
    // session row is refused: a Pause that is no whole number of minutes or
    // is longer than the session, a Time that does not read or is below 0.
    // The cell holds its earlier text meanwhile (putBackEditedCell).
    bool refusedPause(int row, const QString& typed);
    bool refusedTime(const QString& typed);
    // Puts back the text the cell held before this edit (a cell never
    // edited keeps its text).
    void putBackEditedCell(platform::ListBox* list, int row, int column);
    bool moveCellEditor(platform::ListBox* list, int row, int column, const QString& key,
                        const QList<int>& tabOrder, int firstOfRow);
    bool cellShown(platform::ListBox* list, int column) const;
    bool openRowDateEditor(platform::ListBox* list, int row, int column, int x);
    void sessionDateLeft(int row);
    // Project commands: helpers of the status menu, delete and the session clipboard.
    QList<QPersistentModelIndex> selectedSessionRows();
    void endSessionIfItsRowIn(const QList<QPersistentModelIndex>& rows);
};
