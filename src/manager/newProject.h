#pragma once
// The new-project dialog: client, name, hourly rate, invoice number and an
// optional due date. OK (or Return in one of its text fields while a client
// is chosen) creates the project: a project window opens and its data file
// is written at once. One instance, reached through
// platform::single<newProject>(); it closes itself on Cancel and after a
// creation, and closing it in any way other than a creation gives the
// invoice number it took back.
//
// Openers: show it with platform::runModal (the manager's New), a plain
// show (File > New Project), or platform::showSheet over the quick-session
// window after setting Globals::gQuickSessionOn.

#include "manager/ProjectCreation.h"
#include "platform/CalendarControl.h"

#include <QDate>
#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class logWindow;

namespace platform {
class Timer;
}

class newProject : public QDialog {
    Q_OBJECT
public:
    explicit newProject(QWidget* parent = nullptr);
    ~newProject() override;

    QLineEdit* EditField1 = nullptr;   // project name
    QLabel* StaticText1 = nullptr;     // "Project Name:"
    QLineEdit* EditField2 = nullptr;   // rate
    QLabel* StaticText2 = nullptr;     // "/hr."
    QLabel* StaticText5 = nullptr;     // currency
    QLabel* StaticText6 = nullptr;     // "Rate:"
    QComboBox* PopupMenu1 = nullptr;   // client
    QLabel* StaticText3 = nullptr;     // "Client:"
    QLineEdit* EditField3 = nullptr;   // invoice number
    QLabel* StaticText4 = nullptr;     // "Invoice #"
    platform::Timer* AddtoRecentTimer = nullptr;
    platform::CalendarControl* CalendarControl1 = nullptr; // due date
    QCheckBox* CheckBox1 = nullptr;    // "Set Due Date"
    QPushButton* PushButton3 = nullptr; // "Cancel"
    QPushButton* PushButton4 = nullptr; // "OK"

    // ---- handlers ------------------------------------------------------------
    void Event_Open();
    void StaticText5_Open();
    void PopupMenu1_Change();
    // Return (key "\r") with a client chosen creates the project.
    void EditField1_KeyUp(const QString& key);
    void EditField2_KeyUp(const QString& key);
    void EditField3_KeyUp(const QString& key);
    // Warns about a colon; never swallows the key.
    bool EditField1_KeyDown(const QString& key);
    void AddtoRecentTimer_Action();
    void CheckBox1_Action();
    void PushButton3_Action(); // Cancel
    void PushButton4_Action(); // OK

    // Creates the project from the dialog's inputs. Gives the new project
    // window, or nullptr when the inputs were refused (a message was
    // shown and the dialog stays open).
    logWindow* CreateNewProject();

    // The clients were read again (another computer changed them): the
    // list offers them as they are now, the client chosen kept under its
    // present label (none where it was deleted); what was typed stays.
    void clientsCaughtUp();

    // The invoice number taken at opening, "" when none was taken (or it
    // was kept by a creation).
    QString takenInvoiceNumber() const { return taken_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void giveInvoiceNumberBack();
    // Writes the preferences for the invoice number counter; tells the user
    // when that fails.
    void saveInvoiceCounter();
    projectCreation::NewProjectInputs inputs() const;
    // The client list, each label with its client's identity for this run
    // (ClientClass::ClientId), the client of that identity chosen (none: 0).
    void fillClients(qint64 chosen);

    QString taken_;
    bool numberTaken_ = false;
    bool creating_ = false;
    bool created_ = false;
    QObject* returnPressedIn_ = nullptr; // the field that got the last Return press
};

namespace newProjectWindow {
// Writes the preferences for the invoice number counter; tells the user
// when that fails.
void saveInvoiceCounter(QWidget* parent);
// Registers the "newProject" window with the application (File > New
// Project). Called once at start-up.
void registerOpener();
// What File > New Project does: shows the manager, then the dialog.
void openFromFileMenu();
} // namespace newProjectWindow
