#pragma once
// The Edit Client window: changes the details of the client selected on the
// manager's clients page. When the client's label (company, else contact
// name) changes, Save carries the new label into the names of the client's
// project files, the default project and the titles of the client's open
// project windows. One instance (platform::single<editClientWindow>()),
// ended by closing.

#include "settings/Globals.h"

#include <QMainWindow>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace platform {
class Timer;
}

class editClientWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit editClientWindow(QWidget* parent = nullptr);
    ~editClientWindow() override;

    // Whether the company was the last of the tracked fields to change.
    // Kept for the fields' change handlers; the renaming of project files
    // follows the label itself, not this flag.
    bool companyChanged = false;

    QLineEdit* EditField6 = nullptr; // company
    QLineEdit* EditField1 = nullptr; // contact name
    QLineEdit* EditField2 = nullptr; // phone
    QLineEdit* EditField3 = nullptr; // e-mail
    QLineEdit* EditField7 = nullptr; // web
    QPlainTextEdit* EditField4 = nullptr; // address
    QPlainTextEdit* EditField5 = nullptr; // notes
    QPushButton* PushButton1 = nullptr;   // Save
    QPushButton* PushButton2 = nullptr;   // Cancel
    platform::Timer* AddtoRecentTimer = nullptr;

    // The record being edited (its ClientId), 0 when none.
    qint64 clientId() const { return clientId_; }

    // Fills the fields from the client selected in the manager.
    void Event_Open();
    bool EditField6_KeyDown(const QString& typed);
    void AddtoRecentTimer_Action();
    // Checks, stores, renames, refreshes the manager and closes. Gives true
    // when the client was saved.
    bool PushButton1_Action();
    void PushButton2_Action();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool opened_ = false;
    qint64 clientId_ = 0;
    ClientClass shown_; // the record as the fields showed it when the window opened
};
