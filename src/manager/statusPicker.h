#pragma once
// The dialog that sets the status of the projects selected in the manager:
// offers the seven status names in their fixed order, the first chosen; OK
// gives the chosen one to every selected project's file and has the
// manager reload its list.

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

class statusPicker : public QDialog {
    Q_OBJECT
public:
    explicit statusPicker(QWidget* parent = nullptr);
    ~statusPicker() override;

    QLabel* StaticText1 = nullptr;     // "Select Status:"
    QComboBox* PopupMenu1 = nullptr;   // the seven names
    QPushButton* PushButton2 = nullptr; // "Cancel"
    QPushButton* PushButton1 = nullptr; // "OK"

    void PopupMenu1_Open();
    void getStatusTypes();
    void PushButton1_Action(); // OK
    void PushButton2_Action(); // Cancel
};
