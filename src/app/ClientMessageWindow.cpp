/*
 * Builds a fixed-size window of instructions and, on its first show, brings the project manager up
 * next to it. The constructor lays the labels out by hand, some on the form and some on a white
 * panel that paints itself. The first showEvent() runs Event_Open(), which has managerPlace() work
 * out a position from plain rectangles, then moves, raises and prepares the manager. opened_ keeps
 * later shows from moving the manager again.
 */
#include "app/ClientMessageWindow.h"

#include "platform/Fonts.h"

#include "app/MenuBar21.h"
#include "app/WindowMenuManager.h"
#include "manager/projclientmanager.h"
#include "platform/Pictures.h"
#include "platform/Windows.h"

#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QStackedWidget>

#include <algorithm>

void RoundRectangle::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    // The pen is centred on the path, so half a unit comes off each side: a panel 482 wide is
    // outlined from 0.5 to 481.5, and the line is not clipped at the widget's edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

namespace {

QLabel* textLabel(QWidget* parent, const char* name, const QRect& r, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(r);
    l->setFont(platform::formFont(QStringLiteral("Lucida Grande"), 12));
    // Plain text keeps the line breaks that paragraphs() adds; by default QLabel would guess
    // whether the text is markup.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

QLabel* pictureLabel(QWidget* parent, const char* name, const QRect& r, const char* picture)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(r);
    l->setAlignment(Qt::AlignCenter);
    l->setAttribute(Qt::WA_TranslucentBackground);
    l->setPixmap(platform::picture(QString::fromLatin1(picture)));
    return l;
}

// Two line breaks follow each entry, the last included, so a text ends with blank space that
// counts towards its label's height.
QString paragraphs(const QStringList& list)
{
    QString out;
    for (const QString& p : list)
        out += p + QStringLiteral("\n\n");
    return out;
}

} // namespace

ClientMessageWindow::ClientMessageWindow(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Getting Started"));
    MenuBar21().install(this);

    auto* form = new QWidget(this);
    form->setFixedSize(522, 621);
    setCentralWidget(form);

    // The panel's children take coordinates inside it.
    RoundRectangle1 = new RoundRectangle(form);
    RoundRectangle1->setObjectName(QStringLiteral("RoundRectangle1"));
    RoundRectangle1->setGeometry(20, 101, 482, 500);
    // The places below are written in the form's coordinates, and subtracting the panel's corner
    // converts them: text B at (40, 309) lands at (20, 208), and its height of 292 ends at 500,
    // exactly the panel's bottom edge.
    const QPoint inside(20, 101);
    StaticText11 = textLabel(RoundRectangle1, "StaticText11",
                             QRect(QPoint(40, 309) - inside, QSize(442, 292)), textB());
    Canvas1 = pictureLabel(RoundRectangle1, "Canvas1",
                           QRect(QPoint(127, 230) - inside, QSize(268, 67)), "Manager2");
    StaticText1 = textLabel(RoundRectangle1, "StaticText1",
                            QRect(QPoint(40, 121) - inside, QSize(443, 114)), textA());

    Canvas2 = pictureLabel(form, "Canvas2", QRect(55, 17, 65, 64), "hv4Icon64tilt4");

    Label1 = new QLabel(QStringLiteral("Hourvane"), form);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(174, 9, 264, 57);
    Label1->setFont(platform::formFont(QString(), 32));
    Label1->setAlignment(Qt::AlignCenter);

    StaticText2 = new QLabel(QStringLiteral("First Time Instructions"), form);
    StaticText2->setObjectName(QStringLiteral("StaticText2"));
    StaticText2->setGeometry(206, 57, 218, 20);
    StaticText2->setFont(platform::formFont(QStringLiteral("Lucida Grande"), 18, true));

    // The window is held at its size hint, so the user cannot resize it; the absolute places above
    // would not follow.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
}

ClientMessageWindow::~ClientMessageWindow() = default;

QString ClientMessageWindow::textA()
{
    return paragraphs({
        QStringLiteral("To get started you first need to create at least one client. "),
        QStringLiteral("Click the Clients button on the toolbar of the Manager window."),
        QStringLiteral("In the Client tab of the Manager window click the '+' button to create a client."),
    });
}

QString ClientMessageWindow::textB()
{
    return paragraphs({
        QStringLiteral("You must enter a Company and a Contact Name. The rest of the fields are optional."),
        QStringLiteral("When you are finished creating clients click the Projects tab of the Manager window. "),
        QStringLiteral("Now click the New (+) button on the toolbar of the Projects tab of the Manager window."),
        QStringLiteral("Select a client in the popup menu and enter a name for the project."),
        QStringLiteral("Enter a Rate for the project."),
        QStringLiteral("Click the 'OK' button. The Project Window for the project opens ready for use."),
        QStringLiteral("Consult the User's Guide (Help menu) for more on using Hourvane."),
    });
}

// With me at x 100 and 522 wide, left starts at 632. On a 1440 by 900 screen at (0, 0) a 900 by
// 600 manager moves back to 540 and stays at top 150, overlapping the instructions. Without
// screens nothing is moved back.
QPoint ClientMessageWindow::managerPlace(const QRect& me, const QSize& manager,
                                         const QList<QRect>& screens)
{
    qint64 left = qint64(me.x()) + me.width() + 10;
    qint64 top = 150;
    if (screens.isEmpty())
        return QPoint(int(left), int(top));
    qint64 i = WindowMenuManager::ScreenIndex(me, true, screens);
    const QRect s = screens.at(int(i < 0 ? 0 : i));
    // Past the right or bottom edge the manager moves back in; a manager
    // larger than the screen keeps its top-left corner on it.
    left = std::max<qint64>(s.x(), std::min<qint64>(left, qint64(s.x()) + s.width() - manager.width()));
    // The minimum must come before the maximum: a manager 1000 high on a 900 high screen gives
    // -100 first, then 0.
    top = std::max<qint64>(s.y(), std::min<qint64>(top, qint64(s.y()) + s.height() - manager.height()));
    return QPoint(int(left), int(top));
}

void ClientMessageWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!opened_) {
        // Set before the call, so that a show event arriving while Event_Open() runs cannot start
        // it again.
        opened_ = true;
        Event_Open();
    }
}

void ClientMessageWindow::Event_Open()
{
    projclientmanager* manager = platform::single<projclientmanager>();
    const QRect g = manager->geometry();
    const QPoint at = managerPlace(geometry(), g.size(), platform::screens());
    // Only the position changes; the manager keeps the size it had.
    manager->setGeometry(QRect(at, g.size()));
    platform::bringToFront(manager);
    manager->showClientsPageForFirstRun();
}
