#pragma once
// "Merge Projects": the projects selected in the manager, one of which the
// user picks as the target; Merge appends the others' rows and notes to it
// (projectMerge does the work) and, with the option on, moves them to the
// Trash. A modal window: while it is open the user works in no other.

#include <QDialog>
#include <QStringList>

class FileLister;
class QCheckBox;
class QLabel;
class QPushButton;
namespace platform {
class Timer;
}

class ProjectMergeWindow : public QDialog {
    Q_OBJECT
public:
    explicit ProjectMergeWindow(QWidget* parent = nullptr);

    // The manager's command: a new window listing the rows (texts as the
    // manager shows them, in its order), shown without waiting for it.
    static ProjectMergeWindow* openWith(const QStringList& rows);

    QLabel* StaticText1 = nullptr;
    QPushButton* PushButton1 = nullptr; // Backup
    FileLister* Listbox1 = nullptr;
    QLabel* StaticText2 = nullptr;
    QCheckBox* CheckBox1 = nullptr; // remove the merged projects
    QLabel* StaticText3 = nullptr;  // progress
    QPushButton* PushButton2 = nullptr; // Cancel
    QPushButton* PushButton3 = nullptr; // Merge
    platform::Timer* AddtoRecentTimer = nullptr; // opens the preferences' Backup page

    void Listbox1_Change();
    void AddtoRecentTimer_Action();
    void PushButton1_Action();
    void PushButton2_Action();
    // The merge; true when the target took the rows (the window then closes).
    bool PushButton3_Action();

    static const QString kNoBackupFolderText;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
