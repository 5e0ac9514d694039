#pragma once
// The question before the project window deletes sessions: a small modal
// dialog with the application icon, "Delete the selected session(s)?", a
// "Don't show again" box and Cancel and OK. Only a click on OK confirms:
// neither button is the default or the cancel button, so Return and Escape
// press neither. OK sets delSession of the front project window; the box
// turns the question off (Globals::gShowDelWarning) at once, whichever way
// the dialog is then closed.

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class logWindow;

class delWarningWindow : public QDialog {
    Q_OBJECT
public:
    explicit delWarningWindow(QWidget* parent = nullptr);

    // Shows the dialog modally over the project window, made the front one
    // first, and returns once it has closed.
    static void ask(logWindow* window);

    QLabel* Canvas1 = nullptr;
    QLabel* StaticText1 = nullptr;
    QLabel* StaticText2 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QPushButton* PushButton2 = nullptr; // Cancel
    QPushButton* PushButton1 = nullptr; // OK

    void CheckBox1_Action();
    void PushButton1_Action();
    void PushButton2_Action();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
