#pragma once
// The project manager: lists every project file of the data folder with its
// status, invoice number and due date, shows the selected project's summary
// and its client's card, filters the list by client or by name, and has the
// clients page beside it. One instance, reached through
// platform::single<projclientmanager>(); closing the window ends it.
//
// The work on files is done by plain functions (ProjectList.h,
// StatusRewrite.h, ProjectSummary.h); the window copies their results into
// its controls.

#include "app/WindowMenuWindow.h"
#include "exchange/DataUpdate.h"
#include "manager/StatusRewrite.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <optional>

class AutoButton;
class FileLister;
class QFrame;
class QLabel;
class QLineEdit;
class QPainter;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class Toolbar1;

namespace platform {
class ListBox;
class Timer;
}
class logWindow;

class projclientmanager : public WindowMenuWindow {
    Q_OBJECT
public:
    explicit projclientmanager(QWidget* parent = nullptr);
    ~projclientmanager() override;

    // ---- window --------------------------------------------------------
    Toolbar1* Toolbar11 = nullptr;
    // Page 0 lists the projects, page 1 the clients.
    QStackedWidget* PagePanel1 = nullptr;
    QLabel* Canvas2 = nullptr;

    // ---- projects page: client column -----------------------------------
    QFrame* Rectangle3 = nullptr;
    QLabel* Canvas6 = nullptr;
    QLabel* StaticText16 = nullptr;
    QLabel* clientPhoneText = nullptr;
    QLabel* StaticText18 = nullptr;
    QLabel* clientMailText = nullptr;
    QLabel* StaticText17 = nullptr;
    QLabel* clientNameText = nullptr;
    QLabel* Canvas3 = nullptr;
    QPushButton* PushButton1 = nullptr;
    platform::ListBox* cList = nullptr;
    QFrame* Separator3 = nullptr;

    // ---- projects page: project list ---------------------------------------
    FileLister* ListBox1 = nullptr;
    QLabel* Canvas5 = nullptr;
    QFrame* Separator4 = nullptr;
    AutoButton* Canvas1 = nullptr;

    // ---- projects page: search ------------------------------------------
    QLabel* Canvas9 = nullptr;
    AutoButton* searchclear = nullptr;
    QLineEdit* searchField = nullptr;

    // ---- projects page: summary panel -----------------------------------
    QFrame* Rectangle1 = nullptr;
    QFrame* Separator1 = nullptr;
    QLabel* Canvas7 = nullptr;
    QLabel* statuscanvas = nullptr;
    QLabel *StaticText12 = nullptr, *StaticText22 = nullptr, *StaticText13 = nullptr,
           *StaticText23 = nullptr, *StaticText24 = nullptr, *StaticText14 = nullptr,
           *StaticText25 = nullptr, *StaticText26 = nullptr, *StaticText27 = nullptr,
           *StaticText28 = nullptr, *StaticText29 = nullptr, *StaticText30 = nullptr,
           *StaticText43 = nullptr, *StaticText31 = nullptr, *StaticText32 = nullptr,
           *StaticText44 = nullptr, *StaticText15 = nullptr, *StaticText45 = nullptr;

    // ---- clients page (its behaviour belongs to the client handling) -----
    platform::ListBox* ListBox2 = nullptr;
    QFrame* Rectangle2 = nullptr;
    QPlainTextEdit* EditField6 = nullptr; // notes
    QLineEdit* EditField4 = nullptr;      // e-mail
    QLineEdit* EditField7 = nullptr;      // web
    QLabel *StaticText48 = nullptr, *StaticText1 = nullptr, *StaticText2 = nullptr,
           *StaticText3 = nullptr, *StaticText4 = nullptr, *StaticText49 = nullptr,
           *StaticText50 = nullptr;
    QPlainTextEdit* EditField5 = nullptr; // address
    QPlainTextEdit* EditField1 = nullptr; // company
    QLineEdit* EditField2 = nullptr;      // contact name
    QLineEdit* EditField3 = nullptr;      // phone
    QPushButton* editClientBtn = nullptr;
    QFrame* Rectangle4 = nullptr;
    AutoButton* UtilityButton2 = nullptr;
    AutoButton* UtilityButton11 = nullptr;
    QPushButton* PushButton3 = nullptr;

    // ---- properties --------------------------------------------------------
    bool deletingOn = false;
    bool storingOn = false;
    qint64 theSortOrder = 0;
    bool infoUp = false;
    // Set by a press on a visible heading (true) or on the status column
    // (false). The status column always sorts by rank, ties by path.
    bool comparerowsOff = false;

    // ---- the project list ----------------------------------------------
    // Reads the data folder again and shows its projects, applying the
    // overdue rule and the stored sort.
    void loadList();
    // Column 4 as "YYYY-MM-DD" wherever it reads as a date.
    void ConvToSqlDate(platform::ListBox* list);
    // The status line of one project file ("" when it has none).
    QString getProjectStatus(const QString& file);

    // Gives the status to the file of every selected row (files only; the
    // callers reload the list), with its dates as the project window
    // records a chosen status.
    void modifyStatus(const QString& newStatus);
    // Carries a renaming of the status names into every project file of
    // the data folder, listed now or not; files whose status name did not
    // change are left alone. namedElsewhere: the names another computer
    // gave the statuses meanwhile, which its renaming may have carried into
    // project files already; a status line of none of the previous names
    // that holds one of them takes the current name of that status.
    void modifyAllStatuses(const std::optional<projectList::StatusNames>& namedElsewhere = std::nullopt);

    // Fills the summary panel from the selected project's file; empties it
    // when that file is gone.
    void getProjInfo();
    // Puts the summary panel, the card and the status picture back to their
    // empty state.
    void clearProjInfo();

    // ---- handlers of the projects page ---------------------------------------
    void ListBox1_Open();
    bool ListBox1_HeaderPressed(int column);
    bool ListBox1_CompareRows(int row1, int row2, int column, int& result);
    void Canvas1_Action();
    bool ListBox1_CellBackgroundPaint(QPainter& g, int row, int column);
    bool ListBox1_CellTextPaint(QPainter& g, int row, int column, int x, int y);
    void ListBox1_Change();
    void ListBox1_DoubleClick();
    void ListBox1_KeyUp(const QString& key);
    // A contextual click at pos (list viewport coordinates): the status
    // menu for the row clicked. True when handled.
    bool ListBox1_ConstructContextualMenu(const QPoint& pos);
    // What choosing a status in the contextual menu of a row does.
    void applyContextStatus(int row, const QString& status);
    // What the status rewrites of one command tell the user: the files that
    // could not be changed, each as one line with why, and the files of an
    // older layout brought to the present one before they were.
    struct Rewrites {
        QStringList failed;
        QList<dataUpdate::LayoutNotice> brought;
        // One rewrite's result, its error and its notice.
        void add(const QString& path, statusRewrite::Result result, const QString& error,
                 const dataUpdate::LayoutNotice& told);
    };
    // A status rewrite that failed, as one line for the user.
    static QString rewriteFailure(const QString& path, const QString& error);
    // Gives one file the status the user chose (statusRewrite::chooseStatus
    // with today's date), into rewrites.
    static void chooseStatus(const QString& path, const QString& status, Rewrites& rewrites);
    // The messages for rewrites (nothing when there is nothing to tell).
    void reportRewrites(const Rewrites& rewrites);
    // Tells, once in a run for each file, which files of the folder the
    // list left out for their names (a line break, bytes that are not
    // UTF-8), and why, in the words of message.
    void reportSkippedFiles(const QString& folder, const QStringList& names,
                            QString (*message)(const QStringList&));
    // The data folder for an import, asked about when it has gone; tells
    // the user when there is none.
    bool importTargetReady();

    void cList_Open();
    void cList_Change();
    bool cList_CellBackgroundPaint(QPainter& g, int row, int column);
    void PushButton1_Action();
    void clientMailText_MouseUp();
    void searchField_TextChange();
    // Return in the search field (other keys do nothing).
    void searchField_KeyDown(const QString& key);
    void searchclear_MouseUp();

    // Shows the client whose label is the client part of a project name.
    void showClientOf(const QString& projectName);

    // ---- the other commands of the manager (built with the toolbar,
    // the Modify menu and the project files' commands) --------------------
    void Toolbar11_Action(const QString& itemName);
    void openSelectedProject();
    void loadClist();
    bool _fileClose_Action();
    bool _FileImportProjectFiletoManager_Action();
    bool _FileImportaFolderofProjectFiles_Action();
    bool _FileExportProject_Action();
    bool _FileImportClientData_Action();

    // ---- the clients page (Clients.cpp) ---------------------------------
    // Connects the clients page's controls to the handlers below.
    void setupClientsPage();
    // Rebuilds the clients page's list alone, with no row selected.
    void loadClients();
    // The record shown on the clients page: the position in column 1 of the
    // selected row, -1 when no client is selected.
    qint64 selectedClientIndex() const;
    void ListBox2_Open();
    void ListBox2_Change();
    bool ListBox2_CellBackgroundPaint(QPainter& g, int row, int column);
    void EditField4_MouseUp();
    void EditField7_MouseUp();
    void editClientBtn_Action();
    void UtilityButton2_Action();
    void UtilityButton11_Action();
    void PushButton3_Action();
    void exportClientData();

    // ---- window commands, toolbar, Modify menu, deletion, storage and
    // the removal of merged projects (ManagerCommands.cpp) ----------------
    // The File-menu handlers and the two timers; run once by the constructor.
    void setUpManagerCommands();
    // A first start: the clients page with its client buttons, the Clients
    // item pushed and the six project items off.
    void showClientsPageForFirstRun();
    // The project window of the selected row: brought to the front when
    // open, else opened from the row's file. nullptr when no row is
    // selected or the file could not be opened.
    logWindow* openSelectedProjectWindow();
    // The Modify menu for the present selection (empty with no row).
    QStringList modifyMenuEntries() const;
    // Carries out one entry of the Modify menu, by its caption.
    void modifyCommand(const QString& caption);
    void deleteSelectedProjects();
    void storeSelectedProjects();
    void setDefaultProject();
    void noDefaultProject();
    // Moves one project file into the folder, its side files with it,
    // keeping the default project consistent and closing its window without
    // saving. True when moved; the side files that stayed in the data folder
    // are added to sideFilesStayed.
    bool storeProject(const QString& file, const QString& destination, QStringList* sideFilesStayed = nullptr);
    // The file's name followed by a random number from 0 to 10000.
    QString renameProjectFile(const QString& file);
    // Moves a merged project (a row text, mark allowed) to the Trash and
    // closes its window without saving; asks nothing. True when moved.
    bool delMergedProject(const QString& name);
    // The rows (texts as shown) that Merge Selected Projects... hands to the
    // merge window; the merge window takes them and empties the list.
    QStringList mergeRows;
    // The two controls kept below the window's lower edge.
    void PushButton2_Action();
    bool Canvas8_MouseDown();
    void Canvas8_MouseUp();
    platform::Timer* ShowInvoiceWindow = nullptr; // 500 ms, off
    platform::Timer* Timer2 = nullptr;            // 100 ms, once
    void ShowInvoiceWindow_Action();
    void Timer2_Action();

    // The selection look shared by the manager's lists.
    static void paintSelection(QPainter& g, int width, int height);

protected:
    void Open() override;
    void Close() override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildForm();
    void sortList(int column, int direction);
    void showLargePicture(const QString& name);
};
