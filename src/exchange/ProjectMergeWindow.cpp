/*
 * Builds the merge dialog in code and drives one merge from it. Selecting a list row enables
 * Merge; the row's index and the texts of the whole list then become a plan, which runs to its end
 * inside the button's handler while the progress label is repainted from a callback. A merge that
 * is refused leaves the window open for another try. After one that succeeds, the manager's list
 * is loaded again, whatever the outcome has to tell is shown message by message, the target is
 * opened and the window closes.
 */
#include "exchange/ProjectMergeWindow.h"

#include "app/App.h"
#include "exchange/ImportForms.h"
#include "exchange/ProjectMerge.h"
#include "manager/ProjectStore.h"
#include "manager/projclientmanager.h"
#include "preferences/PrefsRules.h"
#include "preferences/PrefsWindow2.h"
#include "platform/Services.h"
#include "platform/Timer.h"
#include "platform/Windows.h"
#include "projectwindow/controls/FileLister.h"
#include "projectwindow/logWindow.h"
#include "settings/Backup.h"
#include "settings/Globals.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

const QString ProjectMergeWindow::kNoBackupFolderText = QStringLiteral(
    "No backup folder has been selected. Select a backup location in the Backup pane of the Preferences.");

using importForms::button;
using importForms::label;

ProjectMergeWindow::ProjectMergeWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ProjectMergeWindow"));
    setWindowTitle(QStringLiteral("Merge Projects"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint);
    setFixedSize(482, 347);
    // Closing is what frees the window, so a pointer got from openWith() must not be used after
    // that. Qt defers the deletion to the event loop, which lets a handler that calls close()
    // still return normally.
    setAttribute(Qt::WA_DeleteOnClose);

    StaticText1 = label(this, QStringLiteral("StaticText1"),
                        QStringLiteral("CAUTION: It is recommended that you backup your data before performing a "
                                       "merge. "),
                        71, 14, 292, 35);
    PushButton1 = button(this, QStringLiteral("PushButton1"), QStringLiteral("Backup"), 375, 21, 80, 20);

    Listbox1 = new FileLister(this);
    Listbox1->setObjectName(QStringLiteral("Listbox1"));
    Listbox1->setGeometry(20, 61, 442, 170);
    Listbox1->ColumnCount(1);
    Listbox1->HasHeading(false);
    Listbox1->DefaultRowHeight(18);
    Listbox1->MultipleSelection(false);
    Listbox1->Change = [this] { Listbox1_Change(); };

    StaticText2 = label(this, QStringLiteral("StaticText2"),
                        QStringLiteral("Select the project to which data from the other project(s) should be "
                                       "appended."),
                        21, 236, 441, 32);
    QFont italic = StaticText2->font();
    italic.setItalic(true);
    StaticText2->setFont(italic);
    CheckBox1 = new QCheckBox(QStringLiteral("Remove unselected projects after merge."), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(20, 273, 315, 20);
    CheckBox1->setChecked(true);
    StaticText3 = label(this, QStringLiteral("StaticText3"), QString(), 20, 301, 258, 35);
    QFont small = StaticText3->font();
    small.setPixelSize(11);
    StaticText3->setFont(small);
    PushButton2 = button(this, QStringLiteral("PushButton2"), QStringLiteral("Cancel"), 290, 308, 80, 20);
    PushButton3 = button(this, QStringLiteral("PushButton3"), QStringLiteral("Merge"), 375, 308, 80, 20);
    // Off until Listbox1_Change() sees a selected row, since a merge has no target without one.
    PushButton3->setEnabled(false);

    // Created off; PushButton1_Action() sets it going for a single run when the user asks for the
    // preferences.
    AddtoRecentTimer = new platform::Timer(100, platform::Timer::Off, this);
    AddtoRecentTimer->setAction([this] { AddtoRecentTimer_Action(); });

    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
    connect(PushButton3, &QPushButton::clicked, this, [this] { PushButton3_Action(); });
}

ProjectMergeWindow* ProjectMergeWindow::openWith(const QStringList& rows)
{
    // Made without a parent, so no other object deletes it; the delete-on-close attribute does.
    // The rows keep the order given, which later decides the order in which sources are appended.
    auto* w = new ProjectMergeWindow();
    for (const QString& row : rows)
        w->Listbox1->AddRow(row);
    // Set before the window is brought to the front, because Qt applies a change of modality to a
    // visible window only once it is hidden and shown again.
    w->setWindowModality(Qt::ApplicationModal);
    platform::bringToFront(w);
    return w;
}

void ProjectMergeWindow::keyPressEvent(QKeyEvent* event)
{
    // Return and Escape press none of the buttons.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Accepted so that the key ends here. QDialog would otherwise close on Escape and click a
        // default button on Return, which could start a merge or drop the window by a stray key.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ProjectMergeWindow::Listbox1_Change() { PushButton3->setEnabled(Listbox1->ListIndex() >= 0); }

void ProjectMergeWindow::AddtoRecentTimer_Action() { PrefsWindow2::showPreferences(prefsRules::BackupPage); }

void ProjectMergeWindow::PushButton1_Action()
{
    if (PrefsModule::gBackupFolder.isEmpty()) {
        // The backup folder is chosen on the preferences' Backup page.
        const int answer = platform::services().ask(this, kNoBackupFolderText, QString(),
                                                    {QStringLiteral("Open Preferences"), QStringLiteral("OK")}, 1, 1);
        // Answer 0 is the first button, Open Preferences; OK needs nothing more. The page is
        // opened by the timer's action, not from within this handler.
        if (answer == 0)
            AddtoRecentTimer->setMode(platform::Timer::Single);
        return;
    }
    Globals::doBackup();
}

void ProjectMergeWindow::PushButton2_Action() { close(); }

bool ProjectMergeWindow::PushButton3_Action()
{
    const int target = Listbox1->ListIndex();
    if (target < 0)
        return false;
    // The merge reads and writes the data files, not the windows, so every project window has to
    // be closed first. One that stays open stops the merge before a plan is made.
    if (!projectStore::closeAllProjectWindows()) {
        platform::services().message(this, QStringLiteral("The projects were not merged."),
                                     projectStore::kProjectWindowStayedOpenText);
        return false;
    }
    // All rows go in, the target's too, because target is an index into this same list. With rows
    // A, B, C and target 1, B takes the rows, and A and C are numbered 0 and 1 if their files
    // exist.
    QStringList rows;
    for (int r = 0; r < Listbox1->ListCount(); ++r)
        rows << Listbox1->Cell(r, 0);
    const QString dataFolder = PrefsModule::gDataFolder;
    const projectMerge::Plan plan = projectMerge::planMerge(rows, target, dataFolder);

    projectMerge::Options options;
    options.removeSources = CheckBox1->isChecked();
    options.read = App::projectReadOptions();
    // Called from within runMerge(), while the event loop does not run: repaint() draws the label
    // at once, where update() would show nothing until the merge had ended. Capturing this is
    // sound as options lives no longer than this call.
    options.progress = [this](const QString& rowText) {
        StaticText3->setText(QStringLiteral("Merging ") + rowText);
        StaticText3->repaint();
    };
    const projectMerge::Outcome outcome = projectMerge::runMerge(plan, dataFolder, options);
    // The window stays open with its list and selection, so the user can pick another target and
    // press Merge again.
    if (!outcome.merged) {
        platform::services().message(this, QStringLiteral("The projects were not merged."), outcome.problem);
        return false;
    }

    // Merged sources may have gone to the Trash, so a list loaded before the merge can name files
    // that are no longer there.
    if (Globals::gManagerOpen)
        if (auto* manager = platform::existing<projclientmanager>())
            manager->loadList();
    // From here on the target holds the merged rows. The messages that follow report what went
    // along with that or fell short; none of them changes the result returned.
    dataUpdate::tellBrought(this, {outcome.brought});
    if (!outcome.linksProblem.isEmpty())
        platform::services().message(this, outcome.linksProblem);
    if (!outcome.numberNotRecorded.isEmpty())
        platform::services().message(
            this, QStringLiteral("The invoice number the merged project held before could not be recorded in the data "
                                 "folder."),
            QStringLiteral("Another computer sharing the data folder may give it again: %1")
                .arg(outcome.numberNotRecorded));
    if (!outcome.notTrashed.isEmpty())
        platform::services().message(
            this, QStringLiteral("The projects were merged, but these could not be moved to the Trash:"),
            outcome.notTrashed.join(u'\n'));
    for (const auto& [text, detail] : outcome.unfinished)
        platform::services().message(this, text, detail);
    // The target opens with the merged rows.
    if (App* a = theApp())
        a->displayProject(plan.targetPath);
    close();
    return true;
}
