/*
 * Edits the seven status names and copies each change at once to the names in memory. Three sets
 * are kept apart: inEffect_, the names in memory at opening, put back when the dialog is left
 * without OK; read_, the names last read or saved, against which a save tells what was renamed
 * here; and the fields themselves. OK checks the names, writes the file, sets the names in memory,
 * relabels the front project window and has the manager change the projects, in that order. A
 * failed check or write stops it with the dialog still open.
 */
#include "manager/statusEditWindow.h"

#include "app/App.h"
#include "manager/ProjectCreation.h"
#include "manager/projclientmanager.h"
#include "platform/Fonts.h"
#include "platform/Pictures.h"
#include "platform/Services.h"
#include "platform/Windows.h"
#include "projectwindow/logWindow.h"
#include "settings/DataFolder.h"
#include "settings/Globals.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QFont lucida12() { return platform::formFont(QStringLiteral("Lucida Grande"), 12); }

// The seven names as the globals hold them, empty names included.
projectList::StatusNames namesInMemory()
{
    projectList::StatusNames n;
    // The order must be that of projectList::Rank, because liveCopy() replaces the entry at a rank
    // and the fields are stored by the same index.
    n.names = {Globals::gBegunString,       Globals::gInProgressString, Globals::gOnHoldString,
               Globals::gInvoiceSentString, Globals::gOverdueString,    Globals::gPaidString,
               Globals::gCompletedString};
    return n;
}

} // namespace

statusEditWindow::statusEditWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("statusEditWindow"));
    setWindowTitle(QStringLiteral("Edit Statuses"));
    setFixedSize(380, 290);
    // This replaces the whole set of window flags, so the dialog type has to be named again along
    // with the buttons wanted.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);

    const projectList::StatusNames defaults = projectList::StatusNames::defaults();
    auto canvas = [this](const QString& name, int x, int y, int w, int h, const QString& picture) {
        auto* c = new QLabel(this);
        c->setObjectName(name);
        c->setGeometry(x, y, w, h);
        c->setFocusPolicy(Qt::NoFocus);
        c->setAttribute(Qt::WA_TranslucentBackground);
        c->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        if (!picture.isEmpty())
            c->setPixmap(platform::picture(picture));
        return c;
    };
    // Stores each field in fields_ under its rank, which the loops below rely on. The number in a
    // field's name is not its rank: EditField7 holds Begun and EditField1 InProgress. The default
    // name put in here stays if no stored list can be read.
    auto edit = [this, &defaults](const QString& name, int x, int y, int rank) {
        auto* f = new QLineEdit(defaults[rank], this);
        f->setObjectName(name);
        f->setGeometry(x, y, 239, 22);
        f->setFont(lucida12());
        fields_[std::size_t(rank)] = f;
        return f;
    };
    using R = projectList::Rank;
    Canvas7 = canvas(QStringLiteral("Canvas7"), 59, 33, 21, 20, QStringLiteral("BegunPic"));
    EditField7 = edit(QStringLiteral("EditField7"), 83, 33, R::Begun);
    Canvas1 = canvas(QStringLiteral("Canvas1"), 59, 65, 22, 20, QStringLiteral("iconFrMorlexTiny18"));
    EditField1 = edit(QStringLiteral("EditField1"), 83, 63, R::InProgress);
    Canvas6 = canvas(QStringLiteral("Canvas6"), 59, 94, 24, 22, QStringLiteral("pause_button20"));
    EditField2 = edit(QStringLiteral("EditField2"), 84, 93, R::OnHold);
    Canvas3 = canvas(QStringLiteral("Canvas3"), 58, 124, 22, 19, QStringLiteral("emailRound22"));
    EditField3 = edit(QStringLiteral("EditField3"), 83, 123, R::InvoiceSent);
    // The manager shows Overdue projects with the warning sign; so does
    // this row.
    Canvas4 = canvas(QStringLiteral("Canvas4"), 59, 156, 22, 19, QStringLiteral("warning18"));
    EditField4 = edit(QStringLiteral("EditField4"), 83, 154, R::Overdue);
    Canvas2 = canvas(QStringLiteral("Canvas2"), 58, 187, 22, 19, QStringLiteral("dollarsign20"));
    EditField5 = edit(QStringLiteral("EditField5"), 83, 185, R::Paid);
    Canvas5 = canvas(QStringLiteral("Canvas5"), 58, 218, 22, 20, QStringLiteral("completeProj20"));
    EditField6 = edit(QStringLiteral("EditField6"), 83, 216, R::Completed);

    PushButton2 = new QPushButton(QStringLiteral("Restore Defaults"), this);
    PushButton2->setObjectName(QStringLiteral("PushButton2"));
    PushButton2->setGeometry(56, 250, 138, 20);
    PushButton2->setFont(lucida12());
    PushButton2->setAutoDefault(false);
    PushButton1 = new QPushButton(QStringLiteral("OK"), this);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setGeometry(242, 250, 80, 20);
    PushButton1->setFont(lucida12());
    PushButton1->setDefault(true);

    // Follows the rows from top to bottom, which start with EditField7.
    setTabOrder(EditField7, EditField1);
    setTabOrder(EditField1, EditField2);
    setTabOrder(EditField2, EditField3);
    setTabOrder(EditField3, EditField4);
    setTabOrder(EditField4, EditField5);
    setTabOrder(EditField5, EditField6);
    setTabOrder(EditField6, PushButton1);
    setTabOrder(PushButton1, PushButton2);

    // Connected after the form's texts are in: those are not copied.
    connect(EditField7, &QLineEdit::textChanged, this, [this] { EditField7_TextChange(); });
    connect(EditField1, &QLineEdit::textChanged, this, [this] { EditField1_TextChange(); });
    connect(EditField2, &QLineEdit::textChanged, this, [this] { EditField2_TextChange(); });
    connect(EditField3, &QLineEdit::textChanged, this, [this] { EditField3_TextChange(); });
    connect(EditField4, &QLineEdit::textChanged, this, [this] { EditField4_TextChange(); });
    connect(EditField5, &QLineEdit::textChanged, this, [this] { EditField5_TextChange(); });
    connect(EditField6, &QLineEdit::textChanged, this, [this] { EditField6_TextChange(); });
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });

    // Runs after the connections are made, so stored names that differ from the defaults are
    // copied to the names in memory as they are filled in.
    Event_Open();
}

statusEditWindow::~statusEditWindow()
{
    // Covers a dialog that is destroyed without having passed through done() or closeEvent().
    if (!accepted_)
        restoreNamesInEffect();
}

projectList::StatusNames statusEditWindow::fieldNames() const
{
    projectList::StatusNames n;
    for (int i = 0; i < 7; ++i)
        n.names[std::size_t(i)] = fields_[std::size_t(i)]->text();
    // Kept without the blanks around them, as every reader takes them.
    return projectCreation::trimmedStatusNames(n);
}

void statusEditWindow::Event_Open()
{
    // Must come before getStatusList(): filling the fields sends changed texts through liveCopy()
    // into memory, and a copy taken afterwards would no longer hold the names to go back to.
    inEffect_ = namesInMemory();
    getStatusList();
}

void statusEditWindow::getStatusList()
{
    // Without a stored list the fields keep the defaults the constructor gave them.
    if (const std::optional<projectList::StatusNames> stored =
            projectCreation::readStatusList(PrefsModule::gDataFolder))
        for (int i = 0; i < 7; ++i)
            fields_[std::size_t(i)]->setText((*stored)[i]);
    // Records the names as they were before any edit. On OK, PushButton1_Action() uses the
    // previous names to recognise a label that still carries an old one.
    projectCreation::setPreviousStatusNames(fieldNames());
    // The baseline for SaveStatusList(): a field that still equals its entry here was not renamed
    // in this dialog.
    read_ = fieldNames();
}

// Returns the names reported as there by the write, which the caller needs for matching projects,
// or nothing after telling the user that the save failed.
std::optional<projectList::StatusNames> statusEditWindow::SaveStatusList()
{
    QString error;
    // Only the names renamed here are written: a status another computer
    // renamed meanwhile keeps its name there, shown in the field.
    projectCreation::SavedStatusNames saved;
    // The write is tried only if the folder is ready, and whichever of the two fails can supply
    // the error shown below.
    if (PrefsModule::dataFolderReady(this, &error) &&
        projectCreation::writeStatusList(PrefsModule::gDataFolder, fieldNames(), &error, read_, &saved)) {
        // The names saved can differ from those sent. If Paid became "Settled" here while Overdue
        // became "Late" on another computer, both come back, and the Overdue field changes to
        // "Late".
        for (int i = 0; i < 7; ++i)
            fields_[std::size_t(i)]->setText(saved.names[i]);
        // The baseline moves along with the file, so that a further save would compare with what
        // was last written.
        read_ = saved.names;
        if (!saved.told.isEmpty())
            platform::services().message(this, QStringLiteral("The status names were changed on another computer "
                                                              "too."),
                                         saved.told.join(u'\n'));
        return saved.there;
    }
    platform::services().message(this, QStringLiteral("The status names could not be saved."),
                                 QStringLiteral("Nothing was changed. %1").arg(error).trimmed());
    return std::nullopt;
}

// ---- the live copy -----------------------------------------------------------

void statusEditWindow::liveCopy(int rank)
{
    // Starts from the names in memory so that the other six stay as they are. The text is handed
    // over as typed, even when empty; trimming and checking wait for OK.
    projectList::StatusNames n = namesInMemory();
    n.names[std::size_t(rank)] = fields_[std::size_t(rank)]->text();
    projectCreation::setCurrentStatusNames(n);
}

void statusEditWindow::EditField7_TextChange() { liveCopy(projectList::Begun); }
void statusEditWindow::EditField1_TextChange() { liveCopy(projectList::InProgress); }
void statusEditWindow::EditField2_TextChange() { liveCopy(projectList::OnHold); }
void statusEditWindow::EditField3_TextChange() { liveCopy(projectList::InvoiceSent); }
void statusEditWindow::EditField4_TextChange() { liveCopy(projectList::Overdue); }
void statusEditWindow::EditField5_TextChange() { liveCopy(projectList::Paid); }
void statusEditWindow::EditField6_TextChange() { liveCopy(projectList::Completed); }

// ---- buttons -------------------------------------------------------------------

void statusEditWindow::PushButton2_Action()
{
    // Each field that changes passes through liveCopy(), so the defaults show at once. The file is
    // not touched before OK, and leaving without OK undoes them.
    const projectList::StatusNames defaults = projectList::StatusNames::defaults();
    for (int i = 0; i < 7; ++i)
        fields_[std::size_t(i)]->setText(defaults[i]);
}

void statusEditWindow::PushButton1_Action()
{
    const projectList::StatusNames names = fieldNames();
    // Checked in trimmed form, the same form that is saved, so blanks around a name cannot make a
    // difference between the two.
    const QString problem = projectCreation::statusNamesProblem(names);
    if (!problem.isEmpty()) {
        platform::services().message(this, problem);
        return;
    }
    // The file first: names that could not be kept for the next start must
    // not reach the project files either.
    const std::optional<projectList::StatusNames> namedElsewhere = SaveStatusList();
    if (!namedElsewhere)
        return;
    // The names as saved: those another computer gave meanwhile among them.
    const projectList::StatusNames saved = fieldNames();
    // Replaces the live copy, which holds the texts as typed, with the trimmed names that were
    // saved.
    projectCreation::setCurrentStatusNames(saved);
    // Set only once the save has succeeded: from here on closing must keep the new names, while
    // after a failed save the dialog can still be abandoned.
    accepted_ = true;

    // A status the other computer renamed may have reached its projects
    // under its name already: they follow the name kept here as well.
    const projectList::StatusNames previous = projectList::StatusNames::previous();
    if (logWindow* front = Module1::gFrontLogWindow.data()) {
        const QString label = front->statusText->text();
        // The label is matched against both the previous names and those found in the file. With
        // Paid renamed to "Settled", a label "Paid" is to come out as "Settled"; a label that
        // comes back the same is not written again.
        const QString relabelled = projectCreation::relabelledStatus(
            label, projectCreation::statusNamesOf(label, previous, namedElsewhere), saved);
        if (relabelled != label) {
            front->statusText->setText(relabelled);
            // The window writes theStatus when it saves: it follows the
            // label, or the old name would come back.
            front->theStatus = relabelled;
        }
        front->statusText->update();
    }

    // The remaining projects are changed through the manager, so one that is not open is shown
    // first. The names in memory are already the saved ones by then.
    projclientmanager* manager = platform::single<projclientmanager>();
    if (!platform::isOpen(manager))
        manager->show();
    manager->modifyAllStatuses(namedElsewhere);
    close();
}

// ---- abandoning --------------------------------------------------------------

void statusEditWindow::restoreNamesInEffect()
{
    // Puts back all seven names, not just the edited ones.
    projectCreation::setCurrentStatusNames(inEffect_);
}

// accept() and reject() both end here, so leaving by either restores the names. Closing a visible
// dialog passes through closeEvent() and then here; the second restore sets the same names again.
void statusEditWindow::done(int result)
{
    if (!accepted_)
        restoreNamesInEffect();
    QDialog::done(result);
}

// Also runs after OK, which ends in close(); accepted_ is what keeps the new names in that case.
void statusEditWindow::closeEvent(QCloseEvent* event)
{
    if (!accepted_)
        restoreNamesInEffect();
    QDialog::closeEvent(event);
}

void statusEditWindow::keyPressEvent(QKeyEvent* event)
{
    // There is no Cancel: Escape does nothing.
    if (event->key() == Qt::Key_Escape) {
        // QDialog would take Escape as reject(); accepting the event also keeps it from travelling
        // on to a parent widget.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Nothing is built at registration: the opener asks for the dialog when it runs, and shows it
// modally.
void registerStatusEditWindow()
{
    app().setWindowOpener(QStringLiteral("statusEditWindow"),
                          [] { platform::runModal(platform::single<statusEditWindow>()); });
}
