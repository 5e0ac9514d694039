/*
 * Lays out the form for a new client and, on Add, turns its fields into a record in the shared
 * client list and saves that list. Keys typed into the company field pass an event filter that
 * refuses colons, while a timer removes those that arrive otherwise. The contact name decides
 * whether Add can be pressed. Add runs its checks before it touches the list, then adds, saves and
 * refreshes the manager; a failed save takes the record out again.
 */
#include "manager/newClientWindow.h"

#include "manager/ClientRules.h"
#include "manager/ClientsForm.h"
#include "manager/projclientmanager.h"

#include "app/MenuBar21.h"
#include "settings/ClientStore.h"
#include "settings/DataFolder.h"
#include "settings/Globals.h"

#include "platform/Services.h"
#include "platform/Timer.h"
#include "platform/Windows.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace clientsForm;

newClientWindow::newClientWindow(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("New Client"));
    // Closing destroys the window, so the next opening starts with empty fields and opened_ false;
    // a pointer kept past close() must not be used.
    setAttribute(Qt::WA_DeleteOnClose);
    // Modal: the manager's client list, which Add reads, cannot change
    // while the window is open.
    setWindowModality(Qt::ApplicationModal);
    MenuBar21().install(this);

    auto* form = new QWidget(this);
    setCentralWidget(form);
    // The fixed size of the form is what sizeHint() builds on at the end of the constructor, where
    // the window is locked to it.
    form->setFixedSize(337, 443);
    const QColor red(0xFD, 0x05, 0x05);

    caption(form, QStringLiteral("Company:"), QRect(20, 5, 100, 20));
    EditField6 = field(form, QRect(20, 23, 297, 22));
    mark(form, QStringLiteral("*"), QRect(321, 23, 12, 20), red);
    caption(form, QStringLiteral("Contact Name:"), QRect(20, 47, 120, 20));
    EditField1 = field(form, QRect(20, 65, 297, 22));
    mark(form, QStringLiteral("*"), QRect(321, 65, 12, 20), red);
    caption(form, QStringLiteral("Phone:"), QRect(20, 89, 100, 20));
    EditField2 = field(form, QRect(20, 107, 297, 22));
    caption(form, QStringLiteral("Email:"), QRect(20, 130, 100, 20));
    EditField3 = field(form, QRect(20, 148, 297, 22));
    caption(form, QStringLiteral("Web:"), QRect(20, 170, 100, 20));
    EditField7 = field(form, QRect(20, 188, 297, 22));
    caption(form, QStringLiteral("Address:"), QRect(20, 210, 100, 20));
    EditField4 = area(form, QRect(20, 229, 297, 70));
    caption(form, QStringLiteral("Notes:"), QRect(20, 301, 100, 20));
    EditField5 = area(form, QRect(20, 320, 297, 70));
    mark(form, QStringLiteral("* Required"), QRect(26, 402, 120, 20), red);
    PushButton2 = button(form, QStringLiteral("Cancel"), QRect(151, 400, 69, 26));
    PushButton1 = button(form, QStringLiteral("Add"), QRect(237, 400, 69, 26));
    // A QMainWindow, unlike a QDialog, does not press its default button on Return; the
    // returnPressed connections below do that.
    PushButton1->setDefault(true);
    PushButton1->setEnabled(false);

    AddtoRecentTimer = new platform::Timer(this);
    AddtoRecentTimer->setPeriod(100);
    AddtoRecentTimer->setAction([this] { AddtoRecentTimer_Action(); });

    setTabOrder(EditField6, EditField1);
    setTabOrder(EditField1, EditField2);
    setTabOrder(EditField2, EditField3);
    setTabOrder(EditField3, EditField7);
    setTabOrder(EditField7, EditField4);
    setTabOrder(EditField4, EditField5);
    setTabOrder(EditField5, PushButton1);
    setTabOrder(PushButton1, PushButton2);

    EditField6->installEventFilter(this);
    connect(EditField1, &QLineEdit::textChanged, this, [this] { EditField1_TextChange(); });
    // Return anywhere but in the two areas presses the default button.
    for (QLineEdit* f : {EditField6, EditField1, EditField2, EditField3, EditField7})
        connect(f, &QLineEdit::returnPressed, this, [this] {
            // returnPressed comes whatever the state of the button, so Return must ask for it
            // here, as a click on a disabled button would do nothing.
            if (PushButton1->isEnabled())
                PushButton1_Action();
        });
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });

    setWindowFlag(Qt::WindowFullscreenButtonHint, false);
    adjustSize();
    setFixedSize(sizeHint());
}

newClientWindow::~newClientWindow() = default;

// A show event can come more than once in a window's life; opened_ keeps later ones from pulling
// the focus back to the company.
void newClientWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!opened_) {
        opened_ = true;
        Event_Open();
    }
}

void newClientWindow::Event_Open() { EditField6->setFocus(); }

// The filter sees a key before the field does, so returning true keeps the character out of the
// text altogether.
bool newClientWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EditField6 && event->type() == QEvent::KeyPress)
        return EditField6_KeyDown(static_cast<QKeyEvent*>(event)->text());
    return QMainWindow::eventFilter(watched, event);
}

bool newClientWindow::EditField6_KeyDown(const QString& typed)
{
    if (typed != QLatin1String(":"))
        return false;
    platform::services().beep();
    platform::services().message(this, clientRules::kColonMessage);
    // A colon that came in some other way (pasted) goes at the next firing.
    AddtoRecentTimer->setMode(platform::Timer::Single);
    return true; // refused: the colon is never inserted
}

// Blanks around a one-line entry are no part of it: a company of blanks is
// no company, and "Acme " is the label "Acme".
static QString entry(const QLineEdit* field) { return field->text().trimmed(); }

// A company alone does not enable Add: with "Acme" as company and only blanks as contact name the
// button stays disabled.
void newClientWindow::EditField1_TextChange() { PushButton1->setEnabled(!entry(EditField1).isEmpty()); }

void newClientWindow::AddtoRecentTimer_Action()
{
    const QString text = EditField6->text();
    // Without a colon the text is left alone, since setText would throw the cursor to the end
    // while the user edits in the middle.
    if (!text.contains(u':'))
        return;
    EditField6->setText(clientRules::withoutColons(text));
    EditField6->setCursorPosition(int(EditField6->text().size()));
}

bool newClientWindow::PushButton1_Action()
{
    using namespace PrefsModule;
    platform::Services& s = platform::services();
    const QString company = entry(EditField6);
    const QString name = entry(EditField1);
    // The button is disabled in this case, but the method is public and can be called without it.
    if (name.isEmpty())
        return false;
    // Gives false so that a check can report, move the focus and leave in one return statement;
    // the window stays open with its text.
    const auto refuse = [&](const QString& text, QLineEdit* focus) {
        s.message(this, text);
        focus->setFocus();
        return false;
    };
    // A dash in a company would be read as the end of the client part of
    // its project names; a contact name may hold one, but not " - ".
    if (company.contains(u'-'))
        return refuse(clientRules::kDashMessage, EditField6);
    // The company gives the label when there is one, else the contact name, and the focus after a
    // refusal follows: " Acme " with "Ann" is judged as "Acme" in EditField6, an empty company
    // with "Ann" as "Ann" in EditField1.
    const QString label = clientRules::labelOf(company, name);
    const bool fromCompany = !company.isEmpty();
    QLineEdit* labelField = fromCompany ? EditField6 : EditField1;
    if (const auto problem = clientRules::labelProblem(label); problem != clientRules::LabelProblem::None)
        return refuse(clientRules::problemMessage(problem, fromCompany), labelField);
    // A result of 0 or more is the position of a client already bearing the label. The new client
    // is not in the list yet, so it cannot match itself.
    if (clientRules::findLabel(clientClassData, clientCount, label) >= 0)
        return refuse(fromCompany ? clientRules::kCompanyTakenMessage : clientRules::kNameTakenMessage,
                      labelField);

    if (!webStorable(this, EditField7) || !areasStorable(this, EditField4, EditField5))
        return false;

    ClientClass c;
    // Reads the fields afresh, blanks included, so the loop below must trim again: otherwise "Acme
    // " would be stored although "Acme" was checked. Address and notes are not trimmed.
    fillRecord(c, *this);
    // The one-line entries as they were checked: without the blanks around them.
    for (QString* field : {&c.ClientCompany, &c.ClientName, &c.ClientPhone, &c.ClientEmail, &c.ClientWeb})
        *field = field->trimmed();
    // Brings the count within the records really held before one is added: a count of 7 over 5
    // records becomes 5.
    clientCount = std::clamp<qint64>(clientCount, 0, clientClassData.size());
    const qint64 at = addClient(c);
    QString error, told;
    // The record has to be in the list before this call, as the save takes no client of its own;
    // hence the removal on failure.
    if (!saveClients(&error, &told)) {
        // Not kept: the window stays open with what was typed, and the
        // list is as it was.
        removeClientAt(at);
        if (!askingForDataFolder())
            s.message(this, QStringLiteral("The new client could not be saved."), error);
        return false;
    }
    // There may be no manager window to refresh.
    if (projclientmanager* m = platform::existing<projclientmanager>())
        m->loadClist();
    if (!told.isEmpty())
        s.message(this, clientRules::kClientsChangedElsewhere, told);
    // Deletion on close is deferred to the event loop, so returning from this method afterwards is
    // still valid.
    close();
    return true;
}

// Nothing needs undoing: the list holds no record from this window unless Add succeeded, and that
// closes it.
void newClientWindow::PushButton2_Action() { close(); }
