#include "manager/newProject.h"

#include "app/App.h"
#include "manager/Clients.h"
#include "manager/ProjectCreation.h"
#include "manager/ProjectStore.h"
#include "manager/projclientmanager.h"
#include "platform/Amount.h"
#include "platform/CalendarControl.h"
#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/Fonts.h"
#include "platform/Pictures.h"
#include "platform/Services.h"
#include "platform/Timer.h"
#include "platform/Windows.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectwindow/Totals.h"
#include "projectwindow/logWindow.h"
#include "settings/ClientStore.h"
#include "settings/Globals.h"
#include "settings/PrefsFile.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>

namespace {

const QString kReturn = QStringLiteral("\r");

QFont lucida(int size, bool bold = false) { return platform::formFont(QStringLiteral("Lucida Grande"), size, bold); }
QFont verdana(int size) { return platform::formFont(QStringLiteral("Verdana"), size); }
QFont systemFont(int size) { return platform::formFont(QString(), size); }

QLabel* label(QWidget* parent, const QString& name, int x, int y, int w, int h, const QString& text,
              const QFont& font)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(x, y, w, h);
    l->setFont(font);
    return l;
}

QLineEdit* field(QWidget* parent, const QString& name, int x, int y, int w, int h, const QString& text)
{
    auto* f = new QLineEdit(text, parent);
    f->setObjectName(name);
    f->setGeometry(x, y, w, h);
    f->setFont(systemFont(12));
    return f;
}

QPushButton* button(QWidget* parent, const QString& name, int x, int y, int w, int h, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setGeometry(x, y, w, h);
    // Neither button is the default: Return belongs to the text fields.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

} // namespace

newProject::newProject(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("newProject"));
    setWindowTitle(QStringLiteral("New Project"));
    setFixedSize(378, 280);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);

    EditField1 = field(this, QStringLiteral("EditField1"), 110, 54, 248, 22, QStringLiteral("My Project"));
    StaticText1 = label(this, QStringLiteral("StaticText1"), 19, 55, 100, 20, QStringLiteral("Project Name:"),
                        lucida(12, true));
    EditField2 = field(this, QStringLiteral("EditField2"), 269, 88, 66, 21, QStringLiteral("50.00"));
    EditField2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    StaticText2 = label(this, QStringLiteral("StaticText2"), 341, 88, 27, 20, QStringLiteral("/hr."), verdana(12));
    StaticText5 = label(this, QStringLiteral("StaticText5"), 236, 87, 27, 20, QStringLiteral("$"), verdana(12));
    StaticText5->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    StaticText5_Open();
    StaticText6 = label(this, QStringLiteral("StaticText6"), 199, 89, 41, 20, QStringLiteral("Rate:"),
                        lucida(12, true));
    PopupMenu1 = new QComboBox(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->setGeometry(66, 14, 192, 20);
    PopupMenu1->setFont(verdana(12));
    StaticText3 = label(this, QStringLiteral("StaticText3"), 20, 14, 100, 20, QStringLiteral("Client:"),
                        lucida(12, true));
    EditField3 = field(this, QStringLiteral("EditField3"), 265, 121, 93, 22, QString());
    StaticText4 = label(this, QStringLiteral("StaticText4"), 199, 122, 58, 20, QStringLiteral("Invoice #"),
                        lucida(12, true));
    // Runs every second from the start: a trailing colon never stays.
    AddtoRecentTimer = new platform::Timer(1000, platform::Timer::Multiple, this);
    AddtoRecentTimer->setAction([this] { AddtoRecentTimer_Action(); });
    CalendarControl1 = new platform::CalendarControl(this);
    CalendarControl1->setObjectName(QStringLiteral("CalendarControl1"));
    CalendarControl1->place(19, 113, 135, 143);
    CalendarControl1->setEnabled(false);
    CalendarControl1->setSelectedDate(platform::today());
    CheckBox1 = new QCheckBox(QStringLiteral("Set Due Date"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(19, 88, 108, 20);
    PushButton3 = button(this, QStringLiteral("PushButton3"), 275, 213, 80, 20, QStringLiteral("Cancel"));
    PushButton4 = button(this, QStringLiteral("PushButton4"), 275, 240, 80, 20, QStringLiteral("OK"));
    PushButton4->setEnabled(false);

    setTabOrder(EditField1, EditField2);
    setTabOrder(EditField2, PopupMenu1);
    setTabOrder(PopupMenu1, EditField3);
    setTabOrder(EditField3, CalendarControl1);
    setTabOrder(CalendarControl1, CheckBox1);
    setTabOrder(CheckBox1, PushButton3);
    setTabOrder(PushButton3, PushButton4);

    for (QLineEdit* f : {EditField1, EditField2, EditField3})
        f->installEventFilter(this);
    connect(PopupMenu1, &QComboBox::currentIndexChanged, this, [this] { PopupMenu1_Change(); });
    connect(CheckBox1, &QCheckBox::toggled, this, [this] { CheckBox1_Action(); });
    connect(PushButton3, &QPushButton::clicked, this, [this] { PushButton3_Action(); });
    connect(PushButton4, &QPushButton::clicked, this, [this] { PushButton4_Action(); });

    Event_Open();
}

newProject::~newProject()
{
    // A dialog that goes away without a creation (even without being
    // closed, at shut-down) never keeps a number.
    giveInvoiceNumberBack();
}

// ---- opening ------------------------------------------------------------------

void newProject::Event_Open()
{
    if (!PrefsModule::defaultRate.isEmpty())
        EditField2->setText(PrefsModule::defaultRate);
    // The clients as the client file holds them now: another computer may
    // have added, renamed or removed one since this copy read it.
    clientsModule::catchUp(parentWidget());
    fillClients(0);
    if (Globals::gAutoNumber) {
        // Above what this computer gave out last, above every number the
        // data folder's projects hold and above every number its record
        // holds, whichever computer gave it and whatever became of its
        // project since.
        Globals::gInvoiceNumber = projectCreation::nextInvoiceNumber(
            Globals::gInvoiceNumber, projectCreation::heldInvoiceNumbers(PrefsModule::gDataFolder),
            projectfile::readInvoiceNumbers(PrefsModule::gDataFolder));
        taken_ = Globals::gInvoiceNumber;
        numberTaken_ = true;
        EditField3->setText(taken_);
    } else {
        EditField3->clear();
    }
    EditField1->setFocus();
    EditField1->selectAll();
}

void newProject::fillClients(qint64 chosen)
{
    using namespace PrefsModule;
    const QSignalBlocker quiet(PopupMenu1);
    PopupMenu1->clear();
    PopupMenu1->addItem(projectCreation::kSelectClient, qint64(0));
    // Each label's records in list order, taken one by one as the label
    // comes (two records may bear one label).
    QHash<QString, QList<qint64>> ids;
    const qint64 count = std::min<qint64>(clientCount, clientClassData.size());
    for (qint64 i = 0; i < count; ++i)
        ids[clientLabel(clientClassData.at(i))] << clientClassData.at(i).ClientId;
    int index = 0;
    for (const QString& label : projectCreation::sortedClientLabels()) {
        QList<qint64>& left = ids[label];
        const qint64 id = left.isEmpty() ? 0 : left.takeFirst();
        PopupMenu1->addItem(label, id);
        if (chosen != 0 && id == chosen)
            index = PopupMenu1->count() - 1;
    }
    PopupMenu1->setCurrentIndex(index);
    PopupMenu1_Change();
}

void newProject::clientsCaughtUp() { fillClients(PopupMenu1->currentData().toLongLong()); }

void newProject::StaticText5_Open()
{
    StaticText5->setText(totals::printedCurrency(QString(), PrefsModule::gCurrencyChar, QStringLiteral("$")));
}

// ---- inputs -----------------------------------------------------------------

void newProject::PopupMenu1_Change()
{
    PushButton4->setEnabled(projectCreation::isClientChosen(PopupMenu1->currentText()));
}

void newProject::EditField1_KeyUp(const QString& key)
{
    if (key == kReturn && projectCreation::isClientChosen(PopupMenu1->currentText()))
        CreateNewProject();
}

void newProject::EditField2_KeyUp(const QString& key) { EditField1_KeyUp(key); }

void newProject::EditField3_KeyUp(const QString& key) { EditField1_KeyUp(key); }

bool newProject::EditField1_KeyDown(const QString& key)
{
    if (key == QLatin1String(":")) {
        platform::services().beep();
        platform::services().message(this, QStringLiteral("Colons are not allowed in project names."));
        AddtoRecentTimer->setMode(platform::Timer::Single);
    }
    return false;
}

void newProject::AddtoRecentTimer_Action()
{
    const QString name = EditField1->text();
    if (name.endsWith(QLatin1Char(':'))) {
        EditField1->setText(name.chopped(1));
        EditField1->setCursorPosition(int(EditField1->text().size()));
    }
}

void newProject::CheckBox1_Action() { CalendarControl1->setEnabled(CheckBox1->isChecked()); }

// ---- closing -----------------------------------------------------------------

void newProject::saveInvoiceCounter() { newProjectWindow::saveInvoiceCounter(this); }

void newProject::giveInvoiceNumberBack()
{
    if (!numberTaken_)
        return;
    numberTaken_ = false;
    // Only the number this dialog took is given back: when another has been
    // handed out since, the counter stays where it is.
    if (Globals::gInvoiceNumber == taken_) {
        Globals::gInvoiceNumber = projectCreation::previousInvoiceNumber(taken_);
        saveInvoiceCounter();
    }
    taken_.clear();
}

void newProject::PushButton3_Action()
{
    giveInvoiceNumberBack();
    close();
}

void newProject::PushButton4_Action() { CreateNewProject(); }

void newProject::done(int result)
{
    if (!created_)
        giveInvoiceNumberBack();
    QDialog::done(result);
}

void newProject::closeEvent(QCloseEvent* event)
{
    if (!created_)
        giveInvoiceNumberBack();
    QDialog::closeEvent(event);
}

void newProject::keyPressEvent(QKeyEvent* event)
{
    // The dialog gives Return and Escape no meaning of its own.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool newProject::eventFilter(QObject* watched, QEvent* event)
{
    auto* f = qobject_cast<QLineEdit*>(watched);
    if (f && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        auto* k = static_cast<QKeyEvent*>(event);
        const bool isReturn = k->key() == Qt::Key_Return;
        if (event->type() == QEvent::KeyPress) {
            if (isReturn && !k->isAutoRepeat())
                returnPressedIn_ = f;
            if (f == EditField1 && k->text() == QLatin1String(":"))
                EditField1_KeyDown(k->text());
        } else if (isReturn && !k->isAutoRepeat()) {
            // Only a Return pressed in this field counts: the release of the
            // Return that dismissed a message must not create again.
            const bool ours = returnPressedIn_ == f;
            returnPressedIn_ = nullptr;
            if (ours) {
                if (f == EditField1)
                    EditField1_KeyUp(kReturn);
                else if (f == EditField2)
                    EditField2_KeyUp(kReturn);
                else
                    EditField3_KeyUp(kReturn);
            }
        }
    }
    if (event->type() == QEvent::FocusOut && f)
        returnPressedIn_ = nullptr;
    return QDialog::eventFilter(watched, event);
}

// ---- the creation ----------------------------------------------------------

projectCreation::NewProjectInputs newProject::inputs() const
{
    projectCreation::NewProjectInputs in;
    in.clientLabel = PopupMenu1->currentText();
    in.projectName = projectCreation::trimmedName(EditField1->text());
    in.rate = EditField2->text();
    in.currency = PrefsModule::gCurrencyChar;
    in.defaultTax = PrefsModule::gDefaultTaxRate;
    in.invoiceNumber = EditField3->text();
    if (CheckBox1->isChecked())
        in.dueDate = platform::sqlDate(CalendarControl1->selectedDate());
    return in;
}

logWindow* newProject::CreateNewProject()
{
    if (creating_ || created_)
        return nullptr; // one creation per dialog
    // Every input is read before anything can close the dialog or its
    // parent (the quick-session window closes when its session is taken).
    const projectCreation::NewProjectInputs in = inputs();
    if (!projectCreation::isClientChosen(in.clientLabel))
        return nullptr;
    const QString problem = projectCreation::newProjectProblem(in, PrefsModule::gDataFolder);
    if (!problem.isEmpty()) {
        platform::services().message(this, problem);
        return nullptr;
    }
    // A client another computer renamed or removed while the dialog was
    // open: no project is made under a label it no longer bears (its
    // projects went under the new one there). The list shows it under its
    // present label, still chosen, and the user makes the project under
    // that label once it has been seen; a client removed is chosen again.
    clientsModule::catchUp(this);
    if (!projectCreation::sortedClientLabels().contains(in.clientLabel))
        clientsCaughtUp();
    if (PopupMenu1->currentText() != in.clientLabel) {
        if (projectCreation::isClientChosen(PopupMenu1->currentText()))
            platform::services().message(
                this, QStringLiteral("\"%1\" is called \"%2\" now.").arg(in.clientLabel, PopupMenu1->currentText()),
                QStringLiteral("It was renamed on another computer sharing the data folder. Click OK to make the "
                               "project for it under that name."));
        else
            platform::services().message(
                this, QStringLiteral("\"%1\" is no longer in the client list.").arg(in.clientLabel),
                QStringLiteral("It was renamed or deleted on another computer sharing the data folder. Choose the "
                               "client again."));
        return nullptr;
    }
    // What a project gone left at the new project's side-file places goes
    // to the Trash first, as for a rename: the new project must never show
    // another's links or charge its items.
    if (QString why; !projectStore::clearSideFilePlaces(PrefsModule::gDataFolder, QString(), in.fullName(), &why)) {
        platform::services().message(this, QStringLiteral("The project could not be created."), why);
        return nullptr;
    }
    creating_ = true;
    // The number handed out is now the project's: keep it, and keep it
    // across a crash.
    created_ = true;
    if (numberTaken_) {
        numberTaken_ = false;
        taken_.clear();
        saveInvoiceCounter();
    }
    QPointer<newProject> self(this);
    // A sheet would go with its parent; from here on the dialog stands alone.
    if (parentWidget())
        setParent(nullptr, windowFlags());

    const QString fullName = in.fullName();
    // Recorded before the window notes what it knows: the project it opens
    // is this one, made now.
    projectStore::recordOrTell(PrefsModule::gDataFolder,
                               {projectfile::newEvent(projectfile::EventKind::Made, {}, fullName)});
    // The number is the project's now, whichever computer gives the next
    // one and whatever becomes of this project.
    if (const std::optional<qint64> number = projectCreation::invoiceNumberValue(in.invoiceNumber))
        if (const QString why = projectfile::recordInvoiceNumbers(
                PrefsModule::gDataFolder,
                {projectfile::newNumberEntry(projectfile::NumberKind::Given, *number, fullName)});
            !why.isEmpty())
            platform::services().message(
                platform::frontWindow(),
                QStringLiteral("The invoice number %1 could not be recorded in the data folder.")
                    .arg(in.invoiceNumber.trimmed()),
                QStringLiteral("Another computer sharing the data folder may give it again: %1").arg(why));
    Globals::gIsNewProject = true;
    auto* w = new logWindow();
    // The window's open handler clears the flag; make sure no later
    // window is taken for a new one.
    Globals::gIsNewProject = false;
    // The name was free when the dialog checked it: a file another writer
    // made since is not written over.
    w->setFileSeen(QByteArray());
    if (!Module1::gSkin.isEmpty())
        w->gSkin = platform::picture(Module1::gSkin);
    w->statusText->setText(Globals::gBegunString);
    w->theStatus = Globals::gBegunString;
    w->myClientName = in.clientLabel;
    w->Editfield1->setText(in.projectRate());
    w->myProjectName = in.projectName;
    w->setProjectName(fullName);
    w->myInvNumber = in.invoiceNumber;
    w->invNumFld->setText(in.invoiceNumber);
    if (!in.dueDate.isEmpty()) {
        w->myDueDate = in.dueDate;
        w->StaticText68->setText(in.dueDate);
    }
    w->resize(935, 645);
    w->show();
    // The tax the default gives, as the Tax field would take it typed: a
    // default it refuses never reaches the project, which starts at 0 %.
    // Set before the first save, so that the file holds it from the start.
    w->taxFld->setText(totals::defaultTaxText(in.defaultTax));
    if (projectCreation::taxBoxChecked(in.defaultTax))
        w->TaxCheckBox->setChecked(true);

    // A quick session waiting for this project is booked at its rate and
    // saved with it; it stays with the quick session when the save fails.
    w->takeQuickSession();
    // The data file exists from the start.
    w->saveTheData();
    const QString path = projectfile::projectFilePath(PrefsModule::gDataFolder, fullName);
    if (!path.isEmpty() && !QFileInfo::exists(path)) {
        // The window did not write it (it tells the user why when the write
        // failed): the file is written from the inputs all the same.
        projectfile::saveProjectFile(PrefsModule::gDataFolder, fullName,
                                     projectCreation::newProjectData(in, w->theStatus), nullptr, nullptr,
                                     App::projectWriteOptions());
        // Written for the window: its next save may go over it.
        w->setFileSeen(platform::fileSum(path));
    }
    if (!path.isEmpty()) {
        w->myProjectFile = path;
        Globals::gProjectFile = path;
    }

    if (Globals::gManagerOpen)
        if (projclientmanager* m = platform::existing<projclientmanager>())
            m->loadList();

    const QDateTime begun = platform::now();
    w->logStatusDateControl->setDateValue(begun.date());
    w->myBegunDate = begun;

    if (!self)
        return w;
    creating_ = false;
    close();
    return w;
}

// ---- the opener -----------------------------------------------------------------

namespace newProjectWindow {

void saveInvoiceCounter(QWidget* parent)
{
    QString error;
    if (!PrefsModule::savePrefsOnQuit(&error))
        platform::services().message(
            parent,
            QStringLiteral("The invoice number counter could not be saved: after a crash, the next project "
                           "could be given the same number."),
            error);
}

void openFromFileMenu()
{
    newProject* d = platform::single<newProject>();
    platform::bringToFront(d);
}

void registerOpener() { app().setWindowOpener(QStringLiteral("newProject"), [] { openFromFileMenu(); }); }

} // namespace newProjectWindow
