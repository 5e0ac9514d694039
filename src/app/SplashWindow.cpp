/*
 * Draws the start-up splash: a small fixed-size modal dialog with a picture, three labels and a
 * turning wheel. The constructor builds the controls at fixed pixel positions and, as its last
 * step, calls the version check. The way onward is Timer1's action, which closes the splash and
 * then has StartUp show the manager. The wheel keeps its own timer and step, so its drawing
 * depends on nothing else in the dialog.
 */
#include "app/SplashWindow.h"

#include "platform/Fonts.h"

#include "app/StartUp.h"
#include "app/UpdateCheck.h"
#include "platform/Pictures.h"
#include "platform/Timer.h"
#include "platform/Windows.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

namespace {

QLabel* makeLabel(QWidget* parent, const char* name, const QRect& r, const QString& text,
                  const QFont& font, Qt::Alignment align)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(r);
    l->setFont(font);
    // Callers pass the horizontal alignment alone; vertical centring is added here for every
    // label.
    l->setAlignment(align | Qt::AlignVCenter);
    l->setTextFormat(Qt::PlainText);
    return l;
}

void setGrey(QLabel* l)
{
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, QColor(0x4C, 0x4C, 0x4C));
    l->setPalette(p);
}

} // namespace

ProgressWheel::ProgressWheel(QWidget* parent) : QWidget(parent)
{
    spin_ = new platform::Timer(80, platform::Timer::Multiple, this);
    spin_->setAction([this]() {
        // Wraps from 11 to 0, so the step stays a valid spoke index for paintEvent.
        step_ = (step_ + 1) % 12;
        update();
    });
}

void ProgressWheel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(width(), height());
    p.translate(width() / 2.0, height() / 2.0);
    for (int i = 0; i < 12; ++i) {
        // The spoke at the wheel's step is the darkest; the others fade.
        const int age = (step_ - i + 12) % 12;
        // Adding 12 before the remainder keeps age from going negative. With step_ 3, spoke 3 has
        // age 0 and full opacity, spoke 2 has age 1 (about 0.92), and spoke 4 has age 11 (about
        // 0.15). Dividing by 13 rather than 12 leaves even the oldest spoke faintly visible.
        QColor c(0x4C, 0x4C, 0x4C);
        c.setAlphaF(1.0 - age / 13.0);
        p.setPen(QPen(c, std::max<qreal>(1.5, side / 10), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(0, -side * 0.22), QPointF(0, -side * 0.45));
        // Turns the painter, not the line: the same upward stroke lands 30 degrees further
        // clockwise each pass, and twelve passes close the circle.
        p.rotate(30);
    }
}

SplashWindow::SplashWindow(QWidget* parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QString());
    setFixedSize(428, 168);
    setWindowModality(Qt::ApplicationModal);

    const QFont verdana = platform::formFont(QStringLiteral("Verdana"), 10);
    StaticText1 = makeLabel(this, "StaticText1", QRect(183, 85, 200, 20), companyLine(), verdana,
                            Qt::AlignHCenter);
    setGrey(StaticText1);

    Timer1 = new platform::Timer(this);
    Timer1->setPeriod(1000);
    Timer1->setAction([this]() { Timer1_Action(); });
    Timer1->setMode(platform::Timer::Single);

    Canvas1 = new QLabel(this);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setGeometry(27, 17, 132, 132);
    Canvas1->setAttribute(Qt::WA_TranslucentBackground);
    Canvas1->setAlignment(Qt::AlignCenter);
    Canvas1->setPixmap(platform::picture(QStringLiteral("hv4Icon128tilt2")));

    AppNameLabel = makeLabel(this, "AppNameLabel", QRect(163, 33, 245, 56),
                             QStringLiteral("App Name"), platform::formFont(QString(), 32), Qt::AlignHCenter);
    AppNameLabel_Open();

    StaticText11 = makeLabel(this, "StaticText11", QRect(174, 114, 200, 20),
                             QStringLiteral("Checking for newer version..."), verdana,
                             Qt::AlignHCenter);
    setGrey(StaticText11);

    // At the right end of the label, in the splash's coordinates.
    ProgressWheel1 = new ProgressWheel(this);
    ProgressWheel1->setObjectName(QStringLiteral("ProgressWheel1"));
    // The label ends at x = 174 + 200 = 374, as does the wheel at 358 + 16.
    ProgressWheel1->setGeometry(358, 117, 16, 16);

    Event_Open();
}

SplashWindow::~SplashWindow() = default;

QString SplashWindow::companyLine() { return QStringLiteral("\u00A9 2026 Brindlemar Software"); }

void SplashWindow::AppNameLabel_Open() { AppNameLabel->setText(QStringLiteral("Hourvane4")); }

void SplashWindow::Event_Open() { VersionCheck::doVersionCheck(VersionCheck::versionFileAddress()); }

void SplashWindow::Timer1_Action()
{
    // Closed first: while the modal splash is up, the manager could not
    // become the active window.
    close();
    StartUp::showManagerAtStart();
}

void SplashWindow::keyPressEvent(QKeyEvent* event)
{
    // QDialog would close on Escape, dismissing the splash without showing the manager, so the key
    // is consumed here.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
