/*
 * Runs the dialog that renames a project. prepare() splits the manager's row into a client label
 * and an editable project name, and OK hands both to projectCreation::renameProject(), which
 * reports how it went. After a successful rename the rest follows in a fixed order: the
 * preferences are saved if the default project was renamed, the project's open windows are pointed
 * at the new file, and the manager's list is reloaded. prepare() has to run before the dialog is
 * shown, since theProj and the client label are empty until then.
 */
#include "manager/renameProjectWindow.h"

#include "manager/ProjectCreation.h"
#include "manager/ProjectStore.h"
#include "manager/projclientmanager.h"
#include "platform/Files.h"
#include "platform/Fonts.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/Windows.h"
#include "projectwindow/logWindow.h"
#include "settings/Globals.h"
#include "settings/PrefsFile.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QFont lucida(int size, bool bold = false) { return platform::formFont(QStringLiteral("Lucida Grande"), size, bold); }

} // namespace

renameProjectWindow::renameProjectWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("renameProjectWindow"));
    setWindowTitle(QStringLiteral("Rename Project"));
    setFixedSize(301, 102);

    auto label = [this](const QString& name, int x, int y, int w, int h, const QString& text, bool bold) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        l->setGeometry(x, y, w, h);
        l->setFont(lucida(12, bold));
        return l;
    };
    StaticText2 = label(QStringLiteral("StaticText2"), 25, 14, 51, 20, QStringLiteral("Client:"), true);
    StaticText1 = label(QStringLiteral("StaticText1"), 74, 14, 202, 20, QString(), false);
    EditField1 = new QLineEdit(this);
    EditField1->setObjectName(QStringLiteral("EditField1"));
    EditField1->setGeometry(74, 42, 207, 22);
    EditField1->setFont(lucida(12));
    StaticText3 = label(QStringLiteral("StaticText3"), 18, 43, 51, 20, QStringLiteral("Project:"), true);
    PushButton1 = new QPushButton(QStringLiteral("OK"), this);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setGeometry(207, 71, 69, 20);
    PushButton1->setFont(lucida(12));
    // Matches the field, which is still empty; from the first edit on EditField1_TextChange()
    // keeps the two in step.
    PushButton1->setEnabled(false);
    PushButton1->setDefault(true);
    PushButton2 = new QPushButton(QStringLiteral("Cancel"), this);
    PushButton2->setObjectName(QStringLiteral("PushButton2"));
    PushButton2->setGeometry(126, 71, 69, 20);
    PushButton2->setFont(lucida(12));
    // Buttons in a QDialog are auto-default, so without this Cancel would take over Return
    // whenever it has the focus.
    PushButton2->setAutoDefault(false);
    setTabOrder(EditField1, PushButton1);
    setTabOrder(PushButton1, PushButton2);

    connect(EditField1, &QLineEdit::textChanged, this, [this] { EditField1_TextChange(); });
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
}

renameProjectWindow::~renameProjectWindow() = default;

void renameProjectWindow::prepare(const QString& rowText, const QString& projectFile)
{
    const projectCreation::RowName parts = projectCreation::splitRowName(rowText);
    theProj = projectFile;
    StaticText1->setText(parts.client);
    // A changed text emits textChanged, so filling in a name also enables OK.
    EditField1->setText(parts.project);
    EditField1->selectAll();
    EditField1->setFocus();
    oldName = parts.project;
}

void renameProjectWindow::EditField1_TextChange() { PushButton1->setEnabled(!EditField1->text().isEmpty()); }

bool renameProjectWindow::PushButton1_Action()
{
    if (EditField1->text().isEmpty())
        return false;
    QString client = StaticText1->text();
    const bool isDefault = client.startsWith(projectList::kDefaultMark);
    // The label carries the mark as its first character, but the rename wants the bare client:
    // "•Acme" is passed on as "Acme" with isDefault true.
    if (isDefault)
        client.remove(0, 1);
    // Taken before the rename, because theProj is replaced below while the open windows still hold
    // the old path.
    const QString oldPath = theProj.isEmpty() ? QString() : QFileInfo(theProj).absoluteFilePath();

    const projectCreation::RenameOutcome out = projectCreation::renameProject(
        PrefsModule::gDataFolder, theProj, client, EditField1->text(), isDefault);
    switch (out.result) {
    case projectCreation::RenameResult::BadName:
    case projectCreation::RenameResult::NameTaken:
    case projectCreation::RenameResult::Failed:
        // The dialog stays open with the user's text for another try.
        platform::services().message(this, out.message);
        return false;
    case projectCreation::RenameResult::ProjectMissing:
        platform::services().message(this, out.message);
        // With the project gone another name would not help, so the dialog does not stay open as
        // it does for the results above.
        close();
        return false;
    // The name asked for is already in place, which counts as success, but there is nothing to
    // save, retitle or reload.
    case projectCreation::RenameResult::Unchanged:
        close();
        return true;
    case projectCreation::RenameResult::Renamed:
        break;
    }
    // From here on the rename has happened: failing to save the preferences is only reported, and
    // the windows and the list are still brought up to date.
    theProj = out.newPath;
    // The default must not point at the old name.
    if (QString error; isDefault && !PrefsModule::savePrefsOnQuit(&error))
        platform::services().message(
            this, QStringLiteral("The project was renamed, but the preferences could not be saved: at the next "
                                 "start the default project may not be found."),
            error);

    // The open window takes the new name: its next save writes the new file.
    // It is found by the file's exact name: "acme - x" is another project
    // than "Acme - X", and retitling that one would write its sessions over
    // this one's file.
    for (logWindow* lw : projectStore::projectWindows(oldPath)) {
        lw->setProjectName(out.newName);
        lw->myProjectFile = out.newPath;
        // The new name is split the same way prepare() splits a row, so the window gets the
        // project part without the client.
        lw->myProjectName = projectCreation::splitRowName(out.newName).project;
    }

    // A manager that does not exist has no list to refresh, and none is needed for the rename.
    if (projclientmanager* m = platform::existing<projclientmanager>())
        m->loadList();
    // A message that comes with a success is shown as detail below the news that the rename itself
    // worked.
    if (!out.message.isEmpty())
        platform::services().message(this, QStringLiteral("The project was renamed."), out.message);
    close();
    return true;
}

void renameProjectWindow::PushButton2_Action() { close(); }
