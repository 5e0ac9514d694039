#pragma once
// The dialog that moves the project selected in the manager to another
// client: it lists every client by its label; OK gives the project's file
// the chosen label as its client part (the project part stays whole), has
// an open window of the project follow the new name, reloads the manager's
// list and selects the project again. One instance, reached through
// platform::single<changeClientWindow>(); it reads the manager's selection
// itself when OK is pressed.

#include <QDialog>

class QLabel;
class QPushButton;

namespace platform {
class ListBox;
}

class changeClientWindow : public QDialog {
    Q_OBJECT
public:
    explicit changeClientWindow(QWidget* parent = nullptr);
    ~changeClientWindow() override;

    QLabel* StaticText1 = nullptr;         // the caption above the list
    platform::ListBox* ListBox1 = nullptr; // one row per client label
    QPushButton* PushButton2 = nullptr;    // "Cancel"
    QPushButton* PushButton1 = nullptr;    // "OK", on only while a client is chosen

    // Fills the list with every client's label, in store order, none chosen.
    void ListBox1_Open();
    void ListBox1_Change();
    // OK: true when the project was switched (the window then closed).
    bool PushButton1_Action();
    void PushButton2_Action(); // Cancel
};
