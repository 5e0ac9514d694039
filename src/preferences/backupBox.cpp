/*
 * Builds and drives a small notice window. showNotice is the way in: it takes the shared instance,
 * sets the message, refits the window to it and brings it to the front. The check box stands for
 * Globals::gBackupMessageOff, loaded at construction and stored at each toggle. showNotice does
 * not look at that flag, so whether a notice should appear is the caller's decision.
 */
#include "preferences/backupBox.h"

#include "app/MenuBar21.h"
#include "projectwindow/ProjectWindowControls.h"
#include "settings/Globals.h"

#include "platform/Fonts.h"
#include "platform/Pictures.h"
#include "platform/Windows.h"

#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>

#include <algorithm>

backupBox::backupBox(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("backupBox"));
    setWindowTitle(QStringLiteral("Backup"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint);
    setWindowModality(Qt::ApplicationModal);
    MenuBar21().install(this);

    auto* form = new QWidget(this);
    form->setFixedSize(501, 131);
    setCentralWidget(form);
    const QFont font = platform::formFont(QString(), 0);

    StaticText1 = new QLabel(QStringLiteral("Untitled"), form);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setGeometry(120, 28, 352, 51);
    StaticText1->setFont(font);
    StaticText1->setWordWrap(true);
    StaticText1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Canvas1 = new FormCanvas(form);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setGeometry(15, 10, 100, 100);
    Canvas1->setBackdrop(platform::picture(QStringLiteral("hv4Icon96tilt3")));

    CheckBox1 = new QCheckBox(QStringLiteral("Don't show this message again"), form);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(119, 94, 230, 20);
    CheckBox1->setFont(font);
    // Loaded before toggled is connected, so setting the initial state does not run
    // CheckBox1_Action.
    CheckBox1_Open();
    connect(CheckBox1, &QCheckBox::toggled, this, [this] { CheckBox1_Action(); });

    PushButton1 = new QPushButton(QStringLiteral("OK"), form);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setGeometry(392, 94, 80, 20);
    PushButton1->setFont(font);
    PushButton1->setAutoDefault(false);
    PushButton1->setDefault(false);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });

    setMenuHandler(QStringLiteral("FileClose"), std::function<bool()>([this] {
                       close();
                       return true;
                   }));

    // Holds the window to its layout's size hint: the user cannot resize it, and it follows the
    // form when fitMessage changes the form's fixed size.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
}

backupBox::~backupBox() = default;

backupBox* backupBox::showNotice(const QString& text)
{
    backupBox* box = platform::single<backupBox>();
    box->StaticText1->setText(text);
    // Must follow setText, as the height is measured from the label's text.
    box->fitMessage();
    platform::bringToFront(box);
    return box;
}

void backupBox::fitMessage()
{
    constexpr int kMessageHeight = 51;
    // Worked from the design sizes, not the current ones, so repeated notices do not add up. A
    // message needing 85 pixels gives 34: form 165 high, label 85, check box and OK at 128.
    const int extra = std::max(0, StaticText1->heightForWidth(StaticText1->width()) - kMessageHeight);
    centralWidget()->setFixedSize(501, 131 + extra);
    StaticText1->resize(StaticText1->width(), kMessageHeight + extra);
    CheckBox1->move(CheckBox1->x(), 94 + extra);
    PushButton1->move(PushButton1->x(), 94 + extra);
    adjustSize();
}

void backupBox::CheckBox1_Open() { CheckBox1->setChecked(Globals::gBackupMessageOff); }

// Stored at the toggle, not at OK, so closing by the title bar keeps the choice too.
void backupBox::CheckBox1_Action() { Globals::gBackupMessageOff = CheckBox1->isChecked(); }

void backupBox::PushButton1_Action() { close(); }

void backupBox::enableMenuItems()
{
    if (platform::MenuItem* item = MenuBar21().find(QStringLiteral("FileClose")))
        item->setEnabled(true);
}
