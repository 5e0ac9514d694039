#pragma once
// "Project Folder Synchronization": the user picks two "Hourvane Projects"
// folders (Folder 1 offers the data folder until one is chosen) and
// synchronises them (folderSync), with a progress bar and a status line.
// One instance, modal to the application, deleted when it closes.
//
// The run can be stopped at any time with Cancel or the close button: the
// item in hand is finished (every copy is whole), the user is told, and the
// window closes. The closing message names every version that went to the
// Trash, every item removed, kept or merged (folderSync::toldOf). When either folder is the data folder, the project windows
// are saved and closed first, and afterwards the clients, the status names
// and the manager are read again; otherwise only the manager's list is
// reloaded when the manager is open.

#include "platform/Menus.h"

#include <QMainWindow>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class syncWindow : public QMainWindow, public platform::MenuHandlerHost {
    Q_OBJECT
public:
    explicit syncWindow(QWidget* parent = nullptr);
    ~syncWindow() override;

    // The menu command's road: the one window, made and filled when none is
    // open, shown centred on the main screen and brought forward.
    static syncWindow* showWindow();

    QLabel* StaticText3 = nullptr;    // the instructions
    QLabel* StaticText1 = nullptr;
    QLineEdit* EditField1 = nullptr;  // Folder 1
    QPushButton* PushButton1 = nullptr;
    QLabel* StaticText2 = nullptr;
    QLineEdit* EditField2 = nullptr;  // Folder 2
    QPushButton* PushButton2 = nullptr;
    QLabel* StaticText4 = nullptr;    // the status line
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* PushButton3 = nullptr; // "Synchronize"
    QPushButton* PushButton4 = nullptr; // "Cancel"

    void Event_Open();
    void EditField1_TextChange();
    void EditField2_TextChange();
    void PushButton1_Action();
    void PushButton2_Action();
    void PushButton3_Action();
    void PushButton4_Action();

    bool running() const { return running_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void enableMenuItems() override;

private:
    void chooseFolder(QLineEdit* field, QString& setting);
    // One item of the run done: the bar and the status line, then the
    // event loop's turn. False once the user asked to stop.
    bool step(int pass, qint64 done, qint64 total);
    void setRunning(bool on);

    bool running_ = false;
    bool stopAsked_ = false;
};
