#pragma once
// The "Backup" notice: the result of a backup of the data folder, the
// application's icon, "Don't show this message again" (which turns the
// "Backup Complete" notice off; failures are shown whatever it says) and
// OK. One instance, modal to the application but shown without waiting,
// so that the backup that reports through it runs on; a new report while
// it is open replaces its message.

#include "platform/Menus.h"

#include <QMainWindow>

class FormCanvas;
class QCheckBox;
class QLabel;
class QPushButton;

class backupBox : public QMainWindow, public platform::MenuHandlerHost {
    Q_OBJECT
public:
    explicit backupBox(QWidget* parent = nullptr);
    ~backupBox() override;

    // Shows the notice (the one window, made when none is open) with text.
    static backupBox* showNotice(const QString& text);

    QLabel* StaticText1 = nullptr;   // the message
    FormCanvas* Canvas1 = nullptr;   // the application's icon
    QCheckBox* CheckBox1 = nullptr;  // "Don't show this message again"
    QPushButton* PushButton1 = nullptr; // "OK"

    void CheckBox1_Open();
    void CheckBox1_Action();
    void PushButton1_Action();

protected:
    void enableMenuItems() override;

private:
    // The window grows downwards for a message longer than its three lines,
    // the check box and OK staying below it; a short one gives it back its
    // own size.
    void fitMessage();
};
