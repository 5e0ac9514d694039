/*
 * Fills a popup with the status names offered for the data folder and applies the chosen one
 * through the project manager. The constructor builds the controls and fills the popup, so no
 * separate open step is needed. OK passes the popup's text to the manager, which does the work on
 * the projects; Cancel closes without touching anything.
 */
#include "manager/statusPicker.h"

#include "manager/ProjectCreation.h"
#include "manager/projclientmanager.h"
#include "platform/Fonts.h"
#include "platform/Windows.h"
#include "settings/Globals.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

statusPicker::statusPicker(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("statusPicker"));
    setWindowTitle(QStringLiteral("Change Status"));
    setFixedSize(300, 112);

    PopupMenu1 = new QComboBox(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->setGeometry(40, 38, 208, 20);
    // Runs before the buttons and the label exist, which works because filling the popup touches
    // PopupMenu1 alone.
    PopupMenu1_Open();
    PushButton1 = new QPushButton(QStringLiteral("OK"), this);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setGeometry(163, 72, 80, 20);
    PushButton1->setDefault(true);
    PushButton2 = new QPushButton(QStringLiteral("Cancel"), this);
    PushButton2->setObjectName(QStringLiteral("PushButton2"));
    PushButton2->setGeometry(71, 72, 80, 20);
    PushButton2->setAutoDefault(false);
    StaticText1 = new QLabel(QStringLiteral("Select Status:"), this);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setGeometry(42, 14, 184, 20);
    QFont bold = StaticText1->font();
    bold.setBold(true);
    StaticText1->setFont(bold);

    // Escape rejects the dialog, which closes it: Cancel.
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
}

statusPicker::~statusPicker() = default;

void statusPicker::PopupMenu1_Open() { getStatusTypes(); }

void statusPicker::getStatusTypes()
{
    // Emptied first so that a second call replaces the names instead of listing them twice.
    PopupMenu1->clear();
    const projectList::StatusNames names = projectCreation::offeredStatusNames(PrefsModule::gDataFolder);
    for (const QString& name : names.names)
        PopupMenu1->addItem(name);
    PopupMenu1->setCurrentIndex(0);
}

void statusPicker::PushButton1_Action()
{
    const QString status = PopupMenu1->currentText();
    // Without an open manager there is no selection to act on, and OK just closes the dialog.
    if (projclientmanager* m = platform::existing<projclientmanager>()) {
        if (!status.isEmpty())
            m->modifyStatus(status);
        // Comes after modifyStatus so that the list shows the new status; it runs even when the
        // popup was empty and nothing was modified.
        m->loadList();
    }
    close();
}

void statusPicker::PushButton2_Action() { close(); }
