#include "manager/editClientWindow.h"

#include "manager/ClientRules.h"
#include "manager/ClientsForm.h"
#include "manager/ProjectStore.h"
#include "manager/projclientmanager.h"

#include "app/MenuBar21.h"
#include "projectwindow/logWindow.h"
#include "settings/ClientStore.h"
#include "settings/DataFolder.h"
#include "settings/Globals.h"

#include "platform/Files.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/Timer.h"
#include "platform/Windows.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace clientsForm;

namespace {

// The client's project windows follow their files: a window whose file was
// renamed takes the new name as its title (it saves to the file its title
// names) and its file; no other window is touched.
void retitleProjectWindows(const QString& folder, const std::vector<clientRules::Rename>& renames,
                           const QString& oldLabel, const QString& newLabel)
{
    for (const QPointer<logWindow>& w : Globals::logWins) {
        if (!w)
            continue;
        const QString title = w->windowTitle();
        QString newTitle;
        for (const clientRules::Rename& r : renames)
            if (title == r.from)
                newTitle = r.to;
        const QString file = clientRules::afterRename(w->myProjectFile, folder, renames);
        if (newTitle.isEmpty() && file != w->myProjectFile)
            newTitle = QFileInfo(file).fileName();
        if (newTitle.isEmpty())
            continue;
        w->myProjectFile = file;
        if (platform::sameText(w->myClientName, oldLabel))
            w->myClientName = newLabel;
        // The page headings name the project too: none keeps the old label.
        w->setProjectName(newTitle);
    }
}

} // namespace

editClientWindow::editClientWindow(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Edit Client"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Modal: the client being edited stays selected in the manager and in
    // the store until Save or Cancel.
    setWindowModality(Qt::ApplicationModal);
    MenuBar21().install(this);

    auto* form = new QWidget(this);
    setCentralWidget(form);
    form->setFixedSize(338, 443);
    const QColor red(0xFF, 0x05, 0x05);

    caption(form, QStringLiteral("Company:"), QRect(20, 6, 100, 20));
    EditField6 = field(form, QRect(21, 24, 297, 22));
    mark(form, QStringLiteral("*"), QRect(321, 24, 12, 20), red);
    caption(form, QStringLiteral("Contact Name:"), QRect(21, 48, 120, 20));
    EditField1 = field(form, QRect(21, 66, 297, 22));
    mark(form, QStringLiteral("*"), QRect(321, 66, 12, 20), red);
    caption(form, QStringLiteral("Phone:"), QRect(21, 89, 100, 20));
    EditField2 = field(form, QRect(21, 107, 297, 22));
    caption(form, QStringLiteral("Email:"), QRect(21, 130, 100, 20));
    EditField3 = field(form, QRect(21, 148, 297, 22));
    caption(form, QStringLiteral("Web:"), QRect(21, 170, 100, 20));
    EditField7 = field(form, QRect(21, 188, 297, 22));
    caption(form, QStringLiteral("Address:"), QRect(21, 212, 100, 20));
    EditField4 = area(form, QRect(21, 231, 297, 70));
    caption(form, QStringLiteral("Notes:"), QRect(20, 302, 100, 20));
    EditField5 = area(form, QRect(20, 321, 297, 70));
    mark(form, QStringLiteral("* Required"), QRect(29, 402, 100, 20), QColor(0xFF, 0x02, 0x0B));
    PushButton2 = button(form, QStringLiteral("Cancel"), QRect(153, 400, 69, 26));
    PushButton1 = button(form, QStringLiteral("Save"), QRect(240, 400, 69, 26));
    PushButton1->setDefault(true);

    // Removes a colon left at the end of the company every second until
    // the first colon key, and once after each colon key.
    AddtoRecentTimer = new platform::Timer(this);
    AddtoRecentTimer->setPeriod(1000);
    AddtoRecentTimer->setAction([this] { AddtoRecentTimer_Action(); });
    AddtoRecentTimer->setMode(platform::Timer::Multiple);

    setTabOrder(EditField6, EditField1);
    setTabOrder(EditField1, EditField2);
    setTabOrder(EditField2, EditField3);
    setTabOrder(EditField3, EditField7);
    setTabOrder(EditField7, EditField4);
    setTabOrder(EditField4, EditField5);
    setTabOrder(EditField5, PushButton1);
    setTabOrder(PushButton1, PushButton2);

    EditField6->installEventFilter(this);
    connect(EditField6, &QLineEdit::textChanged, this, [this] { companyChanged = true; });
    for (QLineEdit* f : {EditField1, EditField2, EditField3, EditField7})
        connect(f, &QLineEdit::textChanged, this, [this] { companyChanged = false; });
    connect(EditField4, &QPlainTextEdit::textChanged, this, [this] { companyChanged = false; });
    for (QLineEdit* f : {EditField6, EditField1, EditField2, EditField3, EditField7})
        connect(f, &QLineEdit::returnPressed, this, [this] { PushButton1_Action(); });
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });

    setWindowFlag(Qt::WindowFullscreenButtonHint, false);
    adjustSize();
    setFixedSize(sizeHint());
}

editClientWindow::~editClientWindow() = default;

void editClientWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!opened_) {
        opened_ = true;
        Event_Open();
    }
}

void editClientWindow::Event_Open()
{
    // The record itself, found by the index its row carries: never another
    // client's details that happen to share its label. From here on it is
    // known by its ClientId, wherever a save's merge or a deletion moves it.
    projclientmanager* m = platform::existing<projclientmanager>();
    const qint64 at = m ? m->selectedClientIndex() : -1;
    clientId_ = 0;
    if (at >= 0) {
        const ClientClass& c = PrefsModule::clientClassData.at(at);
        clientId_ = c.ClientId;
        EditField6->setText(c.ClientCompany);
        EditField1->setText(c.ClientName);
        EditField2->setText(c.ClientPhone);
        EditField3->setText(c.ClientEmail);
        EditField7->setText(c.ClientWeb);
        EditField4->setPlainText(clientRules::shownLines(c.ClientAddress));
        EditField5->setPlainText(clientRules::shownLines(c.ClientNotes));
        for (QLineEdit* f : {EditField6, EditField1, EditField2, EditField3, EditField7})
            f->setCursorPosition(0);
        // What the fields show, in the form they give it back.
        shown_ = c;
        fillRecord(shown_, *this);
    }
    EditField6->setFocus();
}

bool editClientWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EditField6 && event->type() == QEvent::KeyPress)
        return EditField6_KeyDown(static_cast<QKeyEvent*>(event)->text());
    return QMainWindow::eventFilter(watched, event);
}

bool editClientWindow::EditField6_KeyDown(const QString& typed)
{
    if (typed != QLatin1String(":"))
        return false;
    platform::services().beep();
    platform::services().message(this, clientRules::kColonMessage);
    AddtoRecentTimer->setMode(platform::Timer::Single);
    AddtoRecentTimer->reset();
    return true; // refused: the colon is never inserted
}

void editClientWindow::AddtoRecentTimer_Action()
{
    const QString text = EditField6->text();
    if (!text.endsWith(u':'))
        return;
    EditField6->setText(text.left(text.size() - 1));
    EditField6->setCursorPosition(int(EditField6->text().size()));
}

bool editClientWindow::PushButton1_Action()
{
    using namespace PrefsModule;
    platform::Services& s = platform::services();
    projclientmanager* m = platform::existing<projclientmanager>();
    if (clientId_ == 0) {
        close();
        return false;
    }
    // The client as it stands now: a save since the window opened may have
    // brought another computer's changes to it, or its deletion.
    qint64 at = clientPosition(clientId_);
    const bool deletedMeanwhile = at < 0;
    if (deletedMeanwhile) {
        // Deleted meanwhile: what was typed here is not dropped, the client
        // comes back with it.
        clientCount = std::clamp<qint64>(clientCount, 0, clientClassData.size());
        at = addClient(shown_);
        clientId_ = clientClassData.at(at).ClientId;
    }
    const auto putBack = [&] {
        if (deletedMeanwhile)
            removeClientAt(at);
    };
    // Each field changed in this window since it opened goes in; the others
    // keep what the record holds now.
    const ClientClass current = clientClassData.at(at);
    ClientClass typed;
    fillRecord(typed, *this);
    ClientClass wanted = current;
    for (QString ClientClass::*field : {&ClientClass::ClientName, &ClientClass::ClientPhone, &ClientClass::ClientEmail,
                                        &ClientClass::ClientAddress, &ClientClass::ClientNotes,
                                        &ClientClass::ClientCompany, &ClientClass::ClientWeb})
        if (typed.*field != shown_.*field)
            wanted.*field = typed.*field;
    const QString oldLabel = clientLabel(current);
    const QString newLabel = clientLabel(wanted);
    const bool fromCompany = !wanted.ClientCompany.isEmpty();
    QLineEdit* labelField = fromCompany ? EditField6 : EditField1;
    const auto refuse = [&](const QString& text, const QString& detail = QString()) {
        putBack();
        s.message(this, text, detail);
        labelField->setFocus();
        return false;
    };
    // A label kept as it was is not judged again (it may come from an
    // import); a new one must be usable at the start of file names.
    if (newLabel != oldLabel) {
        if (const auto problem = clientRules::labelProblem(newLabel); problem != clientRules::LabelProblem::None)
            return refuse(clientRules::problemMessage(problem, fromCompany));
        // Every project file of the client takes the new label: it must fit
        // each of their names, or the client would lose its projects.
        if (const QStringList tooLong = clientRules::namesTooLongAfterRename(gDataFolder, oldLabel, newLabel);
            !tooLong.isEmpty())
            return refuse(QStringLiteral("The %1 is too long for the names of the client's project files.")
                              .arg(fromCompany ? QStringLiteral("company name") : QStringLiteral("client name")),
                          QStringLiteral("A file name holds at most 255 bytes. These projects could not take it: %1")
                              .arg(tooLong.join(QStringLiteral(", "))));
    }
    const qint64 count = std::min<qint64>(clientCount, clientClassData.size());
    if (clientRules::findLabel(clientClassData, count, newLabel, at) >= 0)
        return refuse(fromCompany ? clientRules::kCompanyTakenMessage : clientRules::kNameTakenMessage);
    // A web address kept as it was (it may come from an import) is not
    // judged again; a typed one must be one that a click opens.
    if (wanted.ClientWeb != current.ClientWeb && !webStorable(this, EditField7)) {
        putBack();
        return false;
    }
    if (!areasStorable(this, EditField4, EditField5)) {
        putBack();
        return false;
    }

    // The record is saved first: when the client file cannot be written,
    // nothing changes, neither the record nor the project files' names,
    // and the window stays open with what was typed.
    clientClassData[at] = wanted;
    QString error, told;
    if (!saveClients(&error, &told)) {
        clientClassData[at] = current;
        putBack();
        if (!askingForDataFolder())
            s.message(this, QStringLiteral("The changes to this client could not be saved."), error);
        return false;
    }
    if (deletedMeanwhile)
        told = QStringLiteral("\"%1\" had been deleted meanwhile: it is kept with the changes made here.")
                   .arg(newLabel) +
               (told.isEmpty() ? QString() : u'\n' + told);
    if (!told.isEmpty())
        s.message(this, clientRules::kClientsChangedElsewhere, told);

    // The project files follow the label, whichever field gave it.
    const QString folder = gDataFolder;
    clientRules::RenameResult renamed;
    QStringList sideFilesStayed;
    if (newLabel != oldLabel && !oldLabel.isEmpty() && !folder.isEmpty()) {
        renamed = clientRules::renameClientFiles(folder, oldLabel, newLabel);
        // Each project's side files, open "Files" window and recent entry
        // go with it, as for a renamed project.
        for (const clientRules::Rename& r : renamed.done)
            if (const QString stayed = projectStore::followProjectRename(folder, r.from, r.to); !stayed.isEmpty())
                sideFilesStayed << stayed;
        defaultFile = clientRules::afterRename(defaultFile, folder, renamed.done);
        Globals::gDPName = clientRules::afterRename(Globals::gDPName, folder, renamed.done);
        Globals::gProjectFile = clientRules::afterRename(Globals::gProjectFile, folder, renamed.done);
        retitleProjectWindows(folder, renamed.done, oldLabel, newLabel);
    }

    if (m) {
        m->loadClist();
        m->loadList();
    }
    if (!renamed.failed.isEmpty())
        s.message(this, QStringLiteral("Some project files kept their names."),
                  QStringLiteral("A file of the new name already exists, or the file could not be renamed: %1")
                      .arg(renamed.failed.join(QStringLiteral(", "))));
    if (!sideFilesStayed.isEmpty())
        s.message(this, QStringLiteral("Some files of the client's projects kept their old names."),
                  sideFilesStayed.join(u'\n'));
    close();
    return true;
}

void editClientWindow::PushButton2_Action() { close(); }
