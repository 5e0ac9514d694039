#pragma once
// "Stored Projects Manager" (File > Manage Stored Projects...): lists the
// project files of a folder outside the data folder (such as one the
// manager's Store command filled), shows one of them read-only in a project
// window, moves the chosen ones into the data folder, or moves them to the
// Trash.
//
// Moving into the data folder goes through projectStore::importProjectFile:
// a project of the same name already there is never replaced; the file then
// stays, its row stays, and the user is told, as for any move that failed.
// Delete asks first and moves the files to the Trash.
//
// A read-only view is an ordinary project window whose editing controls
// are hidden or locked and whose AutoButton3 is hidden, so that no save of
// any kind (autosave, File > Save, deactivation, closing) writes a file.
// Its Import button is logWindow::importbtn_Action.

#include "sidewindows/SideWindow.h"

#include "platform/Menus.h"

class FileLister;
class FormCanvas;
class QPainter;
class QPushButton;
class logWindow;

namespace storedProjects {

// Turns a project window that has just read a stored project into a
// read-only view: toolbar, session and status controls, tax box and add
// buttons hidden, fields read-only, every list column plain (no check box,
// no editing, no cell editors), the header offering "Import".
void makeReadOnly(logWindow* window);

// Opens the file read-only in a new project window and gives that window;
// nullptr when it could not be read (the project reader has told the user).
// Only the window opened here is made read-only.
logWindow* viewStoredProject(const QString& path);

// The colour of line y of a selected row of height h: a vertical gradient
// from #AAB4C2 at the top to #828FA0 at the bottom.
QColor selectedRowColor(int y, int h);

} // namespace storedProjects

class importProjectWindow : public SideWindow, public platform::MenuHandlerHost {
    Q_OBJECT
public:
    explicit importProjectWindow(QWidget* parent = nullptr);
    ~importProjectWindow() override;

    // The browser's opener: shows the one browser (making it when none is
    // open) and, when it shows a folder, lists that folder again.
    static importProjectWindow* showBrowser();
    // Lists the folder again when a browser is open (after a read-only
    // view's Import moved a file out of it).
    static void refreshOpenBrowser();

    // The folder whose files the list shows; "" until one is chosen.
    QString myStoredFolder;

    FileLister* ListBox1 = nullptr;
    FormCanvas* Canvas1 = nullptr;
    QPushButton* PushButton1 = nullptr; // Open Stored Projects Folder
    QPushButton* PushButton2 = nullptr; // View Selected Project
    QPushButton* PushButton3 = nullptr; // Import Selected Project(s)
    QPushButton* PushButton4 = nullptr; // Delete Selected Project(s)

    void ListBox1_Change();
    bool ListBox1_CellBackgroundPaint(QPainter& g, int row, int column);
    void PushButton1_Action();
    void PushButton2_Action();
    void PushButton3_Action();
    void PushButton4_Action();
    bool _FileClose_Action();

    // Lists myStoredFolder again.
    void listAgain();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QStringList selectedPaths(QList<int>* rows = nullptr) const;
};
