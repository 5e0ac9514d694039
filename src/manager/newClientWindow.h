#pragma once
// The New Client window: the details of one new client. Add appends the
// client to the store, saves the client data file and has the manager
// rebuild its client lists. Reached from the clients page's add button;
// one instance (platform::single<newClientWindow>()), ended by closing.

#include <QMainWindow>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace platform {
class Timer;
}

class newClientWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit newClientWindow(QWidget* parent = nullptr);
    ~newClientWindow() override;

    QLineEdit* EditField6 = nullptr; // company
    QLineEdit* EditField1 = nullptr; // contact name
    QLineEdit* EditField2 = nullptr; // phone
    QLineEdit* EditField3 = nullptr; // e-mail
    QLineEdit* EditField7 = nullptr; // web
    QPlainTextEdit* EditField4 = nullptr; // address
    QPlainTextEdit* EditField5 = nullptr; // notes
    QPushButton* PushButton1 = nullptr;   // Add
    QPushButton* PushButton2 = nullptr;   // Cancel
    platform::Timer* AddtoRecentTimer = nullptr;

    void Event_Open();
    // A key typed into the company field; true swallows it. A colon is
    // refused with a beep and a message, and is not inserted.
    bool EditField6_KeyDown(const QString& typed);
    void EditField1_TextChange();
    void AddtoRecentTimer_Action();
    // Validates, creates, saves, refreshes the manager and closes. Gives
    // true when the client was added.
    bool PushButton1_Action();
    void PushButton2_Action();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool opened_ = false;
};
