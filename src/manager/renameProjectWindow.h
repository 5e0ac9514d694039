#pragma once
// The dialog that gives the project selected in the manager a new project
// name (the client part stays). OK renames the project's data file, its
// notes file and resource-link list, moves the default project and the
// recent-projects entry along, retitles the open project window (whose next
// save then writes the new file) and has the manager reload its list.
//
// The manager prepares it with prepare(row text, file path) and shows it.

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

class renameProjectWindow : public QDialog {
    Q_OBJECT
public:
    explicit renameProjectWindow(QWidget* parent = nullptr);
    ~renameProjectWindow() override;

    QString theProj; // the project data file
    QString oldName; // the project part of the name when the dialog opened

    QLabel* StaticText2 = nullptr; // "Client:"
    QLabel* StaticText1 = nullptr; // the client label (with "•" for the default project)
    QLabel* StaticText3 = nullptr; // "Project:"
    QLineEdit* EditField1 = nullptr;
    QPushButton* PushButton2 = nullptr; // "Cancel"
    QPushButton* PushButton1 = nullptr; // "OK"

    // Fills the dialog from a manager row: its text (mark included) and its
    // file. The whole project part, " - " inside it included, is offered,
    // selected so that typing replaces it.
    void prepare(const QString& rowText, const QString& projectFile);

    void EditField1_TextChange();
    // OK: true when the project was renamed (the dialog then closed).
    bool PushButton1_Action();
    void PushButton2_Action(); // Cancel
};
