// The clients page of the project manager: the two client lists, the shown
// client, its links, deletion, the client listing export and the client
// data import.

#include "manager/Clients.h"

#include "app/KeptNotices.h"
#include "manager/ClientRules.h"
#include "manager/editClientWindow.h"
#include "manager/newClientWindow.h"
#include "manager/newProject.h"
#include "manager/projclientmanager.h"

#include "projectwindow/controls/AutoButton.h"
#include "settings/ClientStore.h"
#include "settings/DataFolder.h"
#include "settings/Globals.h"

#include "platform/Files.h"
#include "platform/ListBox.h"
#include "platform/Pictures.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/Windows.h"

#include <QEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>

namespace {

// The e-mail and web fields of the clients page act as links: a press is
// the page's (no caret, no selection), its release opens the link.
class LinkFieldFilter : public QObject {
public:
    LinkFieldFilter(QLineEdit* field, std::function<void()> open, QObject* parent)
        : QObject(parent), field_(field), open_(std::move(open))
    {
        field_->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != field_)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return true;
        case QEvent::MouseButtonRelease:
            open_();
            return true;
        case QEvent::Enter:
            // On the field itself, so that the pointer can never stay a hand.
            field_->setCursor(Qt::PointingHandCursor);
            return false;
        case QEvent::Leave:
            field_->unsetCursor();
            return false;
        default:
            return false;
        }
    }

private:
    QLineEdit* field_;
    std::function<void()> open_;
};

void clearDetailFields(projclientmanager* m)
{
    m->EditField1->setPlainText(QString());
    m->EditField2->clear();
    m->EditField3->clear();
    m->EditField4->clear();
    m->EditField5->setPlainText(QString());
    m->EditField6->setPlainText(QString());
    m->EditField7->clear();
}

void setButton(AutoButton* b, bool on)
{
    // Its pictures first: a redraw before the opening would leave it blank.
    b->Open();
    b->setEnabled(on);
    b->paintIcon();
}

// Every record's ClientIndex is its position again, and the count is kept
// within the list.
void renumberClients()
{
    using namespace PrefsModule;
    clientCount = std::clamp<qint64>(clientCount, 0, clientClassData.size());
    for (qint64 i = 0; i < clientCount; ++i)
        clientClassData[i].ClientIndex = QString::number(i);
}

} // namespace

// ---- wiring ------------------------------------------------------------------

void projclientmanager::setupClientsPage()
{
    // A save anywhere (the preferences' close) that brought in another
    // computer's clients shows them here.
    PrefsModule::setClientsBroughtIn([] {
        if (projclientmanager* m = platform::existing<projclientmanager>())
            m->loadClist();
    });
    ListBox2->Change = [this] { ListBox2_Change(); };
    ListBox2->CellBackgroundPaint = [this](QPainter& g, int row, int column) {
        return ListBox2_CellBackgroundPaint(g, row, column);
    };
    connect(editClientBtn, &QPushButton::clicked, this, [this] { editClientBtn_Action(); });
    connect(PushButton3, &QPushButton::clicked, this, [this] { PushButton3_Action(); });
    UtilityButton2->Action = [this] { UtilityButton2_Action(); };
    UtilityButton11->Action = [this] { UtilityButton11_Action(); };
    new LinkFieldFilter(EditField4, [this] { EditField4_MouseUp(); }, this);
    new LinkFieldFilter(EditField7, [this] { EditField7_MouseUp(); }, this);
    for (QLineEdit* f : {EditField4, EditField7}) {
        f->setFocusPolicy(Qt::NoFocus);
        f->setContextMenuPolicy(Qt::NoContextMenu);
    }
    editClientBtn->setEnabled(false);
    UtilityButton2->setEnabled(false);
    // The add and delete buttons belong to the clients page, however it was
    // reached (the toolbar, or the first start turning the panel itself).
    connect(PagePanel1, &QStackedWidget::currentChanged, this, [this](int page) {
        UtilityButton11->setVisible(page == 1);
        UtilityButton2->setVisible(page == 1);
        // The clients as the file holds them now (the catch-up rebuilds the
        // lists where it took something in).
        if (page == 1)
            clientsModule::catchUp(this);
    });
}

// ---- the two lists -----------------------------------------------------------

void projclientmanager::loadClients()
{
    using namespace PrefsModule;
    ListBox2->DeleteAllRows();
    const qint64 count = std::min<qint64>(clientCount, clientClassData.size());
    for (qint64 i = 0; i < count; ++i) {
        const ClientClass& c = clientClassData.at(i);
        ListBox2->AddRow(clientLabel(c));
        ListBox2->Cell(ListBox2->LastIndex(), 1, c.ClientIndex);
    }
    if (ListBox2->ListCount() > 0) {
        ListBox2->ColumnSortDirection(0, platform::ListBox::SortAscending);
        ListBox2->SortedColumn(0);
        ListBox2->Sort();
    }
    ListBox2->ListIndex(-1);
}

void projclientmanager::loadClist()
{
    using namespace PrefsModule;
    const qint64 count = std::min<qint64>(clientCount, clientClassData.size());
    cList->DeleteAllRows();
    for (qint64 i = 0; i < count; ++i) {
        const ClientClass& c = clientClassData.at(i);
        cList->AddRow(clientLabel(c));
        cList->Cell(cList->LastIndex(), 1, c.ClientIndex);
    }
    if (cList->ListCount() > 0) {
        cList->ColumnSortDirection(0, platform::ListBox::SortAscending);
        cList->SortedColumn(0);
        cList->Sort();
    }
    cList->ListIndex(-1);

    ListBox2->DeleteAllRows();
    const QPixmap picture = platform::picture(QStringLiteral("UserNew"));
    for (qint64 i = 0; i < count; ++i) {
        const ClientClass& c = clientClassData.at(i);
        ListBox2->AddRow(clientLabel(c));
        ListBox2->Cell(ListBox2->LastIndex(), 1, c.ClientIndex);
        ListBox2->RowPicture(ListBox2->LastIndex(), picture);
    }
    if (ListBox2->ListCount() > 0) {
        ListBox2->ColumnSortDirection(0, platform::ListBox::SortAscending);
        ListBox2->SortedColumn(0);
        ListBox2->Sort();
        ListBox2->ListIndex(0);
        // The sort mark goes; the order stays.
        ListBox2->SortedColumn(-1);
    }
    // Shown whether or not the selection changed (an emptied list may not
    // report a change).
    ListBox2_Change();
}

qint64 projclientmanager::selectedClientIndex() const
{
    using namespace PrefsModule;
    const int row = ListBox2->ListIndex();
    if (row < 0)
        return -1;
    const QString label = ListBox2->Cell(row, 0);
    if (label.isEmpty())
        return -1;
    // The row's own record: the page must show (and the edit window
    // change) the one selected.
    return clientRules::rowRecord(clientClassData, clientCount, label, ListBox2->Cell(row, 1));
}

// ---- the shown client ------------------------------------------------------------

void projclientmanager::ListBox2_Open() { loadClients(); }

void projclientmanager::ListBox2_Change()
{
    const qint64 index = selectedClientIndex();
    if (index < 0) {
        clearDetailFields(this);
        editClientBtn->setEnabled(false);
        setButton(UtilityButton2, false);
        return;
    }
    setButton(UtilityButton2, true);
    editClientBtn->setEnabled(true);
    const ClientClass& c = PrefsModule::clientClassData.at(index);
    EditField1->setPlainText(c.ClientCompany);
    EditField2->setText(c.ClientName);
    EditField3->setText(c.ClientPhone);
    EditField4->setText(c.ClientEmail);
    EditField5->setPlainText(clientRules::shownLines(c.ClientAddress));
    EditField6->setPlainText(clientRules::shownLines(c.ClientNotes));
    EditField7->setText(c.ClientWeb);
    for (QLineEdit* f : {EditField2, EditField3, EditField4, EditField7})
        f->setCursorPosition(0);
}

bool projclientmanager::ListBox2_CellBackgroundPaint(QPainter& g, int row, int column)
{
    const QSize size = ListBox2->CellSize(row, column);
    if (ListBox2->Selected(row)) {
        paintSelection(g, size.width(), size.height());
        return true;
    }
    g.fillRect(QRect(QPoint(0, 0), size), QColor(216, 221, 230));
    return false;
}

void projclientmanager::EditField4_MouseUp()
{
    const QUrl url = clientRules::mailLink(EditField4->text());
    if (url.isValid())
        platform::services().openUrl(url);
}

void projclientmanager::EditField7_MouseUp()
{
    const QString text = EditField7->text();
    if (text.trimmed().isEmpty())
        return;
    const QUrl url = clientRules::webLink(text);
    if (!url.isValid()) {
        platform::services().message(this, clientRules::webNotOpenedMessage(text));
        return;
    }
    platform::services().openUrl(url);
}

void projclientmanager::editClientBtn_Action()
{
    if (selectedClientIndex() < 0)
        return;
    platform::bringToFront(platform::single<editClientWindow>());
}

void projclientmanager::UtilityButton11_Action() { platform::bringToFront(platform::single<newClientWindow>()); }

// ---- deletion -------------------------------------------------------------------

void projclientmanager::UtilityButton2_Action()
{
    using namespace PrefsModule;
    const qint64 k = selectedClientIndex();
    if (k < 0)
        return;
    const int answer = platform::services().ask(
        this, QStringLiteral("Are you sure you want to delete the selected client?"), QString(),
        {QStringLiteral("Delete"), QStringLiteral("Cancel")}, 1, 1); // Return does not delete
    if (answer != 0)
        return;
    deleteFlag = true;
    renumberClients();
    removeClientAt(k);
    QString error, told;
    if (!saveClients(&error, &told)) {
        if (!askingForDataFolder())
            platform::services().message(
                this,
                QStringLiteral("The client list could not be saved, so the client will be back at the next start."),
                error);
    } else if (!told.isEmpty()) {
        platform::services().message(this, clientRules::kClientsChangedElsewhere, told);
    }
    loadClist();
    deleteFlag = false;
}

// ---- export and import -------------------------------------------------------------

void projclientmanager::PushButton3_Action() { exportClientData(); }

void projclientmanager::exportClientData()
{
    const QString listing = clientRules::clientListing(PrefsModule::clientClassData, PrefsModule::clientCount);
    const QString file = platform::services().saveFile(this, QStringLiteral("Save data as"),
                                                       QStringLiteral("Hourvane4 Client Data"));
    if (file.isEmpty())
        return;
    QString error;
    if (!platform::writeText(file, listing, &error))
        platform::services().message(this, QStringLiteral("The client data could not be saved."), error);
}

bool projclientmanager::_FileImportClientData_Action()
{
    clientsModule::importClientData(this);
    return true;
}

namespace clientsModule {

void catchUp(QWidget* parent)
{
    QString told;
    // New Project, open, offers the clients as they are now, the one chosen
    // in it kept under its present label.
    if (PrefsModule::catchUpWithClientFile(&told))
        if (newProject* open = platform::existing<newProject>())
            open->clientsCaughtUp();
    // What happened elsewhere never comes over a dialog the user opened:
    // it waits for it to close.
    if (!told.isEmpty())
        keptNotices::tell(parent, clientRules::kClientsChangedElsewhere, told);
}

bool importClientData(QWidget* parent)
{
    using namespace PrefsModule;
    platform::Services& s = platform::services();
    const QString file = s.openFile(parent, QStringLiteral("Select a Hourvane Client Data file"), gDataFolder);
    if (file.isEmpty())
        return false;
    // A pipe, a device or a folder reads as a file that cannot be opened:
    // said, as for a file that cannot be read, never passed over in silence.
    platform::TextReader reader(file);
    if (!reader.ok()) {
        s.message(parent, QStringLiteral("The file \"%1\" cannot be read.").arg(QFileInfo(file).fileName()));
        return false;
    }
    const QString text = reader.readAll();
    if (clientRules::isClientListing(text)) {
        s.message(parent, QStringLiteral("This file is a client listing made by Export, which cannot be imported."),
                  QStringLiteral("The listing is for reading. Import Client Data reads a client data file: one "
                                 "client per line, its details separated by tabs, as in the file \"%1\" of the "
                                 "data folder.")
                      .arg(QFileInfo(clientFilePath()).fileName()));
        return false;
    }
    const clientRules::ClientImport imported = clientRules::readClientData(text);
    if (!imported.ok) {
        s.message(parent, QStringLiteral("This file is not a Hourvane client data file."),
                  QStringLiteral("Choose a file that holds one client per line, its details separated by tabs."));
        return false;
    }
    // Imported labels follow the same rule as typed ones.
    if (const QString problems = clientRules::importProblems(imported.clients); !problems.isEmpty()) {
        s.message(parent, QStringLiteral("These clients cannot be imported, so nothing was changed."),
                  problems);
        return false;
    }
    const qint64 before = std::min<qint64>(clientCount, clientClassData.size());
    const QString detail =
        QStringLiteral("The %1 clients now listed are replaced by the %2 clients of \"%3\". This cannot be undone.")
            .arg(before)
            .arg(imported.clients.size())
            .arg(QFileInfo(file).fileName());
    const int answer = s.ask(parent, QStringLiteral("Replace all clients with the clients of this file?"), detail,
                             {QStringLiteral("Replace"), QStringLiteral("Cancel")}, 1, 1); // nor replace
    if (answer != 0)
        return false;
    clientCount = 0;
    clientClassData = QList<ClientClass>{ClientClass{}};
    for (const ClientClass& c : imported.clients)
        addClient(c);
    QString error, told;
    if (!saveClients(&error, &told)) {
        if (!askingForDataFolder())
            s.message(parent,
                      QStringLiteral("The imported clients could not be saved; they are kept until Hourvane quits."),
                      error);
    } else if (!told.isEmpty()) {
        s.message(parent, clientRules::kClientsChangedElsewhere, told);
    }
    if (projclientmanager* m = platform::existing<projclientmanager>()) {
        m->loadClients();
        m->loadClist();
    }
    return true;
}

} // namespace clientsModule
