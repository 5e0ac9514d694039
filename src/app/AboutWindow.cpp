/*
 * Builds a small window of fixed size with a picture, the program's name, its version and a line
 * that carries a web address. The constructor does nearly all the work: it places the controls at
 * fixed positions on a form, lets the layout fix the window's size around form and menu bar, and
 * then centres the result. Closing from the menu depends on the name "FileClose", which ties the
 * menu item that gets enabled to the handler registered here.
 */
#include "app/AboutWindow.h"

#include "platform/Fonts.h"

#include "app/MenuBar21.h"
#include "app/SplashWindow.h"
#include "app/UpdateCheck.h"
#include "platform/Pictures.h"
#include "platform/Windows.h"
#include "projectwindow/controls/URLText.h"

#include <QLabel>
#include <QLayout>

aboutWindow::aboutWindow(QWidget* parent) : QMainWindow(parent)
{
    // CustomizeWindowHint switches off the default title bar buttons, so just the title and the
    // close button asked for here remain.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setWindowTitle(QString());
    MenuBar21().install(this);

    auto* form = new QWidget(this);
    form->setFixedSize(483, 274);
    setCentralWidget(form);

    StaticText1 = new URLText(form);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setGeometry(134, 215, 211, 20);
    StaticText1->setFont(platform::formFont(QString(), 12));
    StaticText1->theCaption = SplashWindow::companyLine();
    StaticText1->theURL = homePageAddress();
    // Comes after the caption and the address are set, so that both are in place when it runs.
    StaticText1->Open();

    Canvas1 = new QLabel(form);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setGeometry(187, 32, 101, 92);
    Canvas1->setAlignment(Qt::AlignCenter);
    Canvas1->setPixmap(platform::picture(QStringLiteral("hv4Icon96tilt3")));

    StaticText2 = new QLabel(QStringLiteral("Hourvane4"), form);
    StaticText2->setObjectName(QStringLiteral("StaticText2"));
    StaticText2->setGeometry(202, 145, 79, 20);
    StaticText2->setFont(platform::formFont(QStringLiteral("lucida grande"), 14, true));

    StaticText3 = new QLabel(versionText(), form);
    StaticText3->setObjectName(QStringLiteral("StaticText3"));
    StaticText3->setGeometry(187, 170, 100, 20);
    StaticText3->setFont(platform::formFont(QString(), 12));
    StaticText3->setAlignment(Qt::AlignCenter);

    // The menu bar sits above the form; the window is as large as both.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // Must come before the centring below, which uses the window's width and height.
    adjustSize();

    // Centred on the main screen.
    const QList<QRect> screens = platform::screens();
    // With no screen reported, the window is not moved.
    if (!screens.isEmpty()) {
        const QRect main = screens.first();
        // On a screen 1440 wide starting at 0, a window 483 wide lands at (1440 - 483) / 2 = 478.
        // Adding the screen's own origin keeps this right when it does not start at 0.
        move(main.x() + (main.width() - width()) / 2, main.y() + (main.height() - height()) / 2);
    }

    setMenuHandler(QStringLiteral("FileClose"), [this]() { return FileClose_Action(); });
}

aboutWindow::~aboutWindow() = default;

QString aboutWindow::homePageAddress() { return QStringLiteral("https://www.brindlemar.com/"); }

QString aboutWindow::versionText() { return QStringLiteral("v") + VersionCheck::runningVersion(); }

// Gives false whether or not the window accepted the close, as the result of close() is not looked
// at.
bool aboutWindow::FileClose_Action()
{
    close();
    return false;
}

void aboutWindow::Event_EnableMenuItems()
{
    if (platform::MenuItem* item = MenuBar21().find(QStringLiteral("FileClose")))
        item->setEnabled(true);
}
