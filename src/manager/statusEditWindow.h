#pragma once
// The editor of the seven status names. Opened modally from the project
// window's status menu ("Edit..."): it loads the names from "StatusList"
// (the defaults without it), lets the user type new ones or restore the
// defaults, and on OK keeps them, writes the file, relabels the front
// project window and carries the renaming into every project file the
// manager lists. Names typed and abandoned (the window closed without OK)
// are dropped: the names in effect are those that were in effect when the
// editor opened.

#include "manager/ProjectList.h"

#include <QDialog>
#include <QString>

#include <array>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

class statusEditWindow : public QDialog {
    Q_OBJECT
public:
    explicit statusEditWindow(QWidget* parent = nullptr);
    ~statusEditWindow() override;

    // Icons and fields; the Begun field is EditField7, then EditField1 ..
    // EditField6 for the six others.
    QLabel* Canvas7 = nullptr;
    QLineEdit* EditField7 = nullptr;
    QLabel* Canvas1 = nullptr;
    QLineEdit* EditField1 = nullptr;
    QLabel* Canvas6 = nullptr;
    QLineEdit* EditField2 = nullptr;
    QLabel* Canvas3 = nullptr;
    QLineEdit* EditField3 = nullptr;
    QLabel* Canvas4 = nullptr;
    QLineEdit* EditField4 = nullptr;
    QLabel* Canvas2 = nullptr;
    QLineEdit* EditField5 = nullptr;
    QLabel* Canvas5 = nullptr;
    QLineEdit* EditField6 = nullptr;
    QPushButton* PushButton2 = nullptr; // "Restore Defaults"
    QPushButton* PushButton1 = nullptr; // "OK"

    // The field of a status (0 = Begun .. 6 = Completed).
    QLineEdit* field(int rank) const { return fields_[std::size_t(rank)]; }
    // The seven names the fields show, in status order.
    projectList::StatusNames fieldNames() const;

    void Event_Open();
    void getStatusList();
    // Writes the fields to "StatusList"; nothing (after telling the user)
    // when it could not be written. Gives the names the file held before.
    std::optional<projectList::StatusNames> SaveStatusList();
    void EditField7_TextChange();
    void EditField1_TextChange();
    void EditField2_TextChange();
    void EditField3_TextChange();
    void EditField4_TextChange();
    void EditField5_TextChange();
    void EditField6_TextChange();
    // OK. Refuses (with a message, window left open) an empty name or two
    // statuses of one name.
    void PushButton1_Action();
    void PushButton2_Action(); // Restore Defaults

protected:
    void done(int result) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void liveCopy(int rank);
    void restoreNamesInEffect();

    std::array<QLineEdit*, 7> fields_{};
    projectList::StatusNames inEffect_; // the current names when the editor opened
    // The names as read from the file when the editor opened, or last saved:
    // the base of the save's merge with another computer's renames.
    std::optional<projectList::StatusNames> read_;
    bool loading_ = false;
    bool accepted_ = false;
};

// Registers the editor with the application (App::setWindowOpener): the
// status menu's "Edit..." shows it modally.
void registerStatusEditWindow();
