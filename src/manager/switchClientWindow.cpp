/*
 * Lets the user pick a client and moves the project selected in the manager to it. The constructor
 * fills the list from the client data and OK stays off until a row is chosen. On OK the manager's
 * selected row supplies the project's name and path, projectStore::switchClient does the move, and
 * its result decides whether the dialog stays open, closes with a message or goes on. After a
 * successful move the open windows are retitled first, then the manager's list is reloaded and the
 * project selected again.
 */
#include "manager/switchClientWindow.h"

#include "manager/Clients.h"
#include "manager/ProjectList.h"
#include "manager/ProjectStore.h"
#include "manager/projclientmanager.h"
#include "projectwindow/controls/FileLister.h"
#include "projectwindow/logWindow.h"
#include "settings/Globals.h"

#include "platform/Fonts.h"
#include "platform/ListBox.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/Windows.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

namespace {

// Columns of the manager's project list used here.
constexpr int kName = 0;
constexpr int kPath = 1;

} // namespace

changeClientWindow::changeClientWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("changeClientWindow"));
    setWindowTitle(QStringLiteral("Switch Client"));
    setFixedSize(414, 260);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setFont(QApplication::font());

    // The list says what it is for: the client the project moves to.
    StaticText1 = new QLabel(QStringLiteral("Move the project to this client:"), this);
    StaticText1->setGeometry(20, 10, 374, 20);
    ListBox1 = new platform::ListBox(this);
    ListBox1->setGeometry(20, 33, 374, 177);
    ListBox1->ColumnCount(1);
    ListBox1->HasHeading(false);
    ListBox1->MultipleSelection(false);
    ListBox1->ScrollBarHorizontal(false);
    ListBox1->Change = [this] { ListBox1_Change(); };

    PushButton2 = new QPushButton(QStringLiteral("Cancel"), this);
    PushButton2->setGeometry(210, 220, 80, 20);
    PushButton2->setAutoDefault(false);
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });

    PushButton1 = new QPushButton(QStringLiteral("OK"), this);
    PushButton1->setGeometry(302, 220, 80, 20);
    PushButton1->setDefault(true);
    // Nothing is chosen yet; ListBox1_Change turns the button on once a row is selected.
    PushButton1->setEnabled(false);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });

    setTabOrder(ListBox1, PushButton1);
    setTabOrder(PushButton1, PushButton2);

    ListBox1_Open();
}

changeClientWindow::~changeClientWindow() = default;

void changeClientWindow::ListBox1_Open()
{
    // The clients as the client file holds them now.
    clientsModule::catchUp(this);
    ListBox1->DeleteAllRows();
    // The smaller of the stored count and the array's real size, so that at(i) stays in range when
    // the two disagree.
    const qint64 count = std::min<qint64>(PrefsModule::clientCount, PrefsModule::clientClassData.size());
    for (qint64 i = 0; i < count; ++i) {
        const ClientClass& c = PrefsModule::clientClassData.at(i);
        // A client without a company is listed under its own name. The text shown here is also
        // what OK passes to switchClient as the label.
        ListBox1->AddRow(c.ClientCompany.isEmpty() ? c.ClientName : c.ClientCompany);
    }
    ListBox1->ListIndex(-1);
    // Called directly so that OK's state is right after filling, whether or not the list box
    // reports a selection set from code.
    ListBox1_Change();
}

void changeClientWindow::ListBox1_Change() { PushButton1->setEnabled(ListBox1->ListIndex() >= 0); }

// Returns false both when the dialog stays open for another try and when it closes after a
// failure; true means the project was switched.
bool changeClientWindow::PushButton1_Action()
{
    const int chosen = ListBox1->ListIndex();
    if (chosen < 0)
        return false;
    projclientmanager* manager = platform::existing<projclientmanager>();
    // Both a missing manager and a manager without a selection end up as -1 and share the message
    // below.
    const int row = manager ? manager->ListBox1->ListIndex() : -1;
    if (row < 0) {
        platform::services().message(this, QStringLiteral("Couldn't rename the project."));
        close();
        return false;
    }
    // The row's own file: the default project's row names no file by its
    // text, and the current project file may be another project's.
    const QString rowText = manager->ListBox1->Cell(row, kName);
    const QString path = manager->ListBox1->Cell(row, kPath);
    // Collected before the switch, while the windows can still be looked up by the old path;
    // afterwards the project is known by out.newPath.
    const QList<logWindow*> open = projectStore::projectWindows(path);
    const projectStore::SwitchOutcome out =
        projectStore::switchClient(path, rowText, ListBox1->Cell(chosen, 0));
    switch (out.result) {
    case projectStore::SwitchResult::UnsafeLabel:
    case projectStore::SwitchResult::NameTaken:
        // The user may choose another client or cancel.
        platform::services().message(this, out.message);
        return false;
    case projectStore::SwitchResult::Missing:
    case projectStore::SwitchResult::Failed:
        platform::services().message(this, out.message);
        close();
        return false;
    case projectStore::SwitchResult::Switched:
        break;
    }
    // An open window of the project saves under its title: it takes the
    // new name so that it never writes the old file back.
    for (logWindow* w : open)
        projectStore::retitleProjectWindow(w, out.newPath);
    manager->loadList();
    // The default project's row carries a mark before its name, so the text to look for needs the
    // same mark, or the row would not be found after the reload.
    const QString shown = projectStore::isDefaultProject(rowText, out.newPath)
                              ? projectList::kDefaultMark + out.newName
                              : out.newName;
    // The reload may have moved the project to another row, so it is found by its text and not by
    // the old row number.
    for (int r = 0; r < manager->ListBox1->ListCount(); ++r)
        if (platform::sameText(manager->ListBox1->Cell(r, kName), shown))
            manager->ListBox1->ListIndex(r);
    // A switch can succeed and still have something to report; the headline makes clear that the
    // change itself was made.
    if (!out.message.isEmpty())
        platform::services().message(this, QStringLiteral("The project's client was changed."), out.message);
    close();
    return true;
}

void changeClientWindow::PushButton2_Action() { close(); }
