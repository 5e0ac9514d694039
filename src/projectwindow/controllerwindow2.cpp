/*
 * Shows a small frameless strip that stays on top and drives one logWindow's session from its
 * start, pause and stop buttons. Mouse events reach a ControllerButton, which hands them to the
 * handlers the constructor installs; these swap pictures and call the window's session methods.
 * The strip's state lives in its widgets: a hidden startBtn means a session is running, and a
 * picture name tells whether a button is held down. setParentWindow ties the strip to its window,
 * and closing the strip hands its position, button states and clock text back through Event_Close.
 */
#include "projectwindow/controllerwindow2.h"

#include "platform/Fonts.h"
#include "platform/Pictures.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/Windows.h"
#include "projectwindow/logWindow.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace {

// Outside: beyond the button's edges. Inside: clear of its top and left
// edge lines and short of its far edges.
bool outside(int x, int y, const QSize& s) { return x < 0 || x > s.width() || y < 0 || y > s.height(); }
// A point on the border is neither inside nor outside: for a 24 pixel button, x = 0 and x = 24
// fail both tests. The drag handlers then leave the picture alone, so it does not flip back and
// forth along the edge.
bool inside(int x, int y, const QSize& s) { return x >= 1 && x < s.width() && y >= 1 && y < s.height(); }

// The close box of the frameless controller.
class CloseBox : public QWidget {
public:
    explicit CloseBox(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("closeBox"));
        setToolTip(QStringLiteral("Close"));
        setCursor(Qt::ArrowCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x66, 0x66, 0x66), 1.5));
        const QRectF r = QRectF(rect()).adjusted(3, 3, -3, -3);
        p.drawLine(r.topLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomLeft());
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // A press that is dragged off the box before the release closes nothing.
        if (rect().contains(e->position().toPoint()))
            window()->close();
    }
    // Accepting the press keeps Qt from passing it on to the strip, which would take it as the
    // start of a move.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
};

} // namespace

// ---- ControllerButton -----------------------------------------------------------

ControllerButton::ControllerButton(QWidget* parent) : QWidget(parent) {}

// The name is more than a drawing: the handlers compare it later to decide what a drag or a
// release does.
void ControllerButton::showPicture(const QString& name)
{
    pictureName_ = name;
    update();
}

// The answer of MouseDown is remembered in claimed_, and drag and release pass nothing on unless
// it was true. A button without a MouseDown handler claims no press.
bool ControllerButton::press(int x, int y)
{
    claimed_ = MouseDown ? MouseDown(x, y) : false;
    return claimed_;
}

void ControllerButton::drag(int x, int y)
{
    if (claimed_ && MouseDrag)
        MouseDrag(x, y);
}

void ControllerButton::release(int x, int y)
{
    if (!claimed_)
        return;
    // Cleared before the handler runs, so a second release arriving meanwhile finds no claimed
    // press.
    claimed_ = false;
    if (MouseUp)
        MouseUp(x, y);
}

void ControllerButton::paintEvent(QPaintEvent*)
{
    if (pictureName_.isEmpty())
        return;
    QPainter p(this);
    const QPixmap& pic = platform::picture(pictureName_);
    if (!pic.isNull()) {
        p.drawPixmap(0, 0, pic);
        return;
    }
    // No picture of that name: a plain sign, darker while pressed.
    p.setRenderHint(QPainter::Antialiasing);
    // Pressed pictures are told by their last letter: "newstart24p" is drawn dark, "newstart24"
    // light.
    const bool pressed = pictureName_.endsWith(u'p');
    p.setPen(Qt::NoPen);
    p.setBrush(pressed ? QColor(0x44, 0x44, 0x44) : QColor(0x77, 0x77, 0x77));
    const QRectF r = QRectF(rect()).adjusted(5, 5, -5, -5);
    if (pictureName_.startsWith(QLatin1String("newstart"))) {
        QPolygonF tri;
        tri << r.topLeft() << QPointF(r.right(), r.center().y()) << r.bottomLeft();
        p.drawPolygon(tri);
    } else if (pictureName_.startsWith(QLatin1String("newpause"))) {
        // Two bars with a gap of the same width. On a 24 pixel button the sign spans 5 to 19, so
        // each bar is about 4.7 wide and the second starts near 14.3.
        const qreal w = r.width() / 3;
        p.drawRect(QRectF(r.left(), r.top(), w, r.height()));
        p.drawRect(QRectF(r.right() - w, r.top(), w, r.height()));
    } else {
        p.drawRect(r);
    }
}

void ControllerButton::mousePressEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    // Qt offers an ignored press to the parent widget, so one that the handler refuses is not
    // swallowed here.
    if (press(pos.x(), pos.y()))
        e->accept();
    else
        e->ignore();
}

void ControllerButton::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    drag(pos.x(), pos.y());
}

void ControllerButton::mouseReleaseEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    release(pos.x(), pos.y());
}

// ---- controllerwindow2 ---------------------------------------------------------------

controllerwindow2::controllerwindow2(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("controllerwindow2"));
    setWindowTitle(QStringLiteral("m"));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // The strip deletes itself once it has closed, so it must be created with new and not used
    // after close().
    setAttribute(Qt::WA_DeleteOnClose);
    // Minimum and maximum height are equal, so only the width can change, from kWidth to
    // kMaxWidth.
    setMinimumSize(kWidth, kHeight);
    setMaximumSize(kMaxWidth, kHeight);
    resize(kWidth, kHeight);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xE6, 0xE6, 0xE6));
    setPalette(pal);

    Canvas1 = new QLabel(this);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setPixmap(platform::picture(QStringLiteral("iTunes2")));
    Canvas1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    etTimeText = new QLabel(QStringLiteral("00:00:00"), this);
    etTimeText->setObjectName(QStringLiteral("etTimeText"));
    etTimeText->setFont(platform::formFont(QStringLiteral("Lucida Grande CY"), 16));
    etTimeText->setAlignment(Qt::AlignCenter);
    QPalette grey = etTimeText->palette();
    grey.setColor(QPalette::WindowText, QColor(0x66, 0x66, 0x66));
    etTimeText->setPalette(grey);

    pauseBtn = new ControllerButton(this);
    pauseBtn->setObjectName(QStringLiteral("pauseBtn"));
    pauseBtn->setGeometry(14, 8, 24, 24);
    pauseBtn->setToolTip(QStringLiteral("Pause/Resume session"));
    startBtn = new ControllerButton(this);
    startBtn->setObjectName(QStringLiteral("startBtn"));
    startBtn->setGeometry(14, 8, 24, 24);
    startBtn->setToolTip(QStringLiteral("Start new session"));
    // The start and pause buttons share one place. With start on top, pause can be seen and
    // clicked only while start is hidden, that is, during a session.
    startBtn->raise();
    stopBtn = new ControllerButton(this);
    stopBtn->setObjectName(QStringLiteral("stopBtn"));
    stopBtn->setGeometry(42, 8, 24, 24);
    stopBtn->setToolTip(QStringLiteral("Stop session"));
    closeBox = new CloseBox(this);
    closeBox->setGeometry(1, 1, 12, 12);
    // Moves both Canvas1 and etTimeText, so it has to come after they are created.
    layoutRightSide();

    startBtn->MouseDown = [this](int x, int y) { return startBtn_MouseDown(x, y); };
    startBtn->MouseDrag = [this](int x, int y) { startBtn_MouseDrag(x, y); };
    startBtn->MouseUp = [this](int x, int y) { startBtn_MouseUp(x, y); };
    pauseBtn->MouseDown = [this](int x, int y) { return pauseBtn_MouseDown(x, y); };
    pauseBtn->MouseDrag = [this](int x, int y) { pauseBtn_MouseDrag(x, y); };
    pauseBtn->MouseUp = [this](int x, int y) { pauseBtn_MouseUp(x, y); };
    stopBtn->MouseDown = [this](int x, int y) { return stopBtn_MouseDown(x, y); };
    stopBtn->MouseDrag = [this](int x, int y) { stopBtn_MouseDrag(x, y); };
    stopBtn->MouseUp = [this](int x, int y) { stopBtn_MouseUp(x, y); };
}

controllerwindow2::~controllerwindow2() = default;

void controllerwindow2::setParentWindow(logWindow* window)
{
    if (myParent)
        myParent->removeEventFilter(this);
    myParent = window;
    watched_ = window;
    if (!window)
        return;
    window->installEventFilter(this);
    // The controller goes with its window.
    connect(window, &QObject::destroyed, this, [this] {
        // With myParent cleared first, the Event_Close that close() leads to returns before it
        // touches the window being destroyed.
        myParent = nullptr;
        watched_ = nullptr;
        close();
    });
}

QString controllerwindow2::titleFor(const QString& projectWindowTitle)
{
    return platform::nthField(projectWindowTitle, QStringLiteral(" - "), 2);
}

// The window to act on, or null when there is none or it has closed. The button handlers ask for
// it at each use and do not keep it.
logWindow* controllerwindow2::driven() const
{
    logWindow* w = myParent.data();
    return w && !w->isClosed() ? w : nullptr;
}

void controllerwindow2::layoutRightSide()
{
    // The clock panel and its label keep their distance to the right edge.
    const int shift = width() - kWidth;
    // At kWidth the shift is 0; a strip 20 pixels wider puts the panel at 98 and the label at 103.
    Canvas1->setGeometry(78 + shift, 8, 92, 24);
    etTimeText->setGeometry(83 + shift, 8, 81, 25);
}

void controllerwindow2::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutRightSide();
}

// ---- start button ------------------------------------------------------------------

bool controllerwindow2::startBtn_MouseDown(int, int)
{
    startBtn->showPicture(QStringLiteral("newstart24p"));
    return true;
}

void controllerwindow2::startBtn_MouseDrag(int x, int y)
{
    const QSize s = startBtn->size();
    // The two tests cannot both act in one call, since no point is both outside and inside.
    // Dragging to (30, 10) on a 24 pixel button releases the picture, and coming back to (10, 10)
    // presses it again.
    if (startBtn->pictureName() == QLatin1String("newstart24p") && outside(x, y, s))
        startBtn->showPicture(QStringLiteral("newstart24"));
    if (startBtn->pictureName() == QLatin1String("newstart24") && inside(x, y, s))
        startBtn->showPicture(QStringLiteral("newstart24p"));
}

void controllerwindow2::startBtn_MouseUp(int, int)
{
    logWindow* w = driven();
    if (!w) {
        startBtn->showPicture(QStringLiteral("newstart24"));
        return;
    }
    const QPoint mouse = platform::services().mousePosition();
    w->theMouseX = mouse.x();
    w->theMouseY = mouse.y();
    w->startSession();
    // startSession may end without a session, so the result is asked for here. Only a running
    // session hides the start button; otherwise its picture goes back to released.
    if (w->hasSession()) {
        w->startBtn->hide();
        w->stopBtn->show();
        startBtn->hide();
    } else {
        startBtn->showPicture(QStringLiteral("newstart24"));
    }
}

// ---- pause button ------------------------------------------------------------------

bool controllerwindow2::pauseBtn_MouseDown(int, int)
{
    // The pressed picture appears only during a session, though the press is claimed either way;
    // without a session doPause does nothing.
    if (startBtn->isHidden())
        pauseBtn->showPicture(QStringLiteral("newpause24p"));
    return true;
}

void controllerwindow2::pauseBtn_MouseDrag(int x, int y)
{
    if (pauseBtn->pictureName() == QLatin1String("newpause24p") && outside(x, y, pauseBtn->size()))
        pauseBtn->showPicture(QStringLiteral("newpause24"));
}

void controllerwindow2::pauseBtn_MouseUp(int, int) { doPause(); }

void controllerwindow2::doPause()
{
    logWindow* w = driven();
    if (!w || !w->hasSession())
        return;
    if (w->pauseOn) {
        w->endPause();
        w->checkOtherProjects();
        pauseBtn->showPicture(QStringLiteral("newpause24"));
        logWindow::showButtonPicture(w->pauseBtn, QStringLiteral("newpause32"));
    } else {
        // The strip's own button is left as the mouse press drew it, so the pressed picture stands
        // for the running pause until the next click ends it.
        w->startPause();
        logWindow::showButtonPicture(w->pauseBtn, QStringLiteral("newpause32p"));
    }
}

// ---- stop button ------------------------------------------------------------------

bool controllerwindow2::stopBtn_MouseDown(int, int)
{
    // The refused press is not claimed, so no drag or release of it reaches the stop handlers.
    if (!startBtn->isHidden())
        return false; // no session to stop
    stopBtn->showPicture(QStringLiteral("newstop24p"));
    return true;
}

void controllerwindow2::stopBtn_MouseDrag(int x, int y)
{
    const QSize s = stopBtn->size();
    if (stopBtn->pictureName() == QLatin1String("newstop24p") && outside(x, y, s))
        stopBtn->showPicture(QStringLiteral("newstop24"));
    if (stopBtn->pictureName() == QLatin1String("newstop24") && inside(x, y, s))
        stopBtn->showPicture(QStringLiteral("newstop24p"));
}

void controllerwindow2::stopBtn_MouseUp(int, int)
{
    // Dragging off the button has put "newstop24" back, so releasing there cancels the stop.
    if (stopBtn->pictureName() != QLatin1String("newstop24p"))
        return;
    stopBtn->showPicture(QStringLiteral("newstop24"));
    // The strip's clock and pictures are reset even when no open window is left to end a session
    // in.
    etTimeText->setText(QStringLiteral("00:00:00"));
    startBtn->showPicture(QStringLiteral("newstart24"));
    if (logWindow* w = driven())
        w->endSession();
}

// ---- closing ------------------------------------------------------------------

void controllerwindow2::Event_Close()
{
    // The hand-over happens once, however often a close event arrives.
    if (closedOnce_)
        return;
    closedOnce_ = true;
    // Taken from myParent and not from driven(), so a window that has closed but still exists gets
    // its state back too.
    logWindow* w = myParent.data();
    if (!w)
        return;
    w->removeEventFilter(this);
    w->controllerUp = false;
    w->cLeft = x();
    w->cTop = y();
    w->parked = false;

    // The start button shows exactly when there is no session to drive.
    w->startBtn->setHidden(w->hasSession());
    using Pics = QLatin1String;
    // Only the exact name "newstart24" counts as released; any other, an empty one included, gives
    // the window the pressed picture. Stop and pause below follow the same rule.
    logWindow::showButtonPicture(w->startBtn, startBtn->pictureName() == Pics("newstart24")
                                                  ? QStringLiteral("newstart32")
                                                  : QStringLiteral("newstart32p"));
    logWindow::showButtonPicture(w->stopBtn, stopBtn->pictureName() == Pics("newstop24")
                                                 ? QStringLiteral("newstop32")
                                                 : QStringLiteral("newstop32pressed"));
    logWindow::showButtonPicture(w->pauseBtn, pauseBtn->pictureName() == Pics("newpause24")
                                                  ? QStringLiteral("newpause32")
                                                  : QStringLiteral("newpause32p"));
    w->etTimeText->setText(etTimeText->text());
    // A window that closed meanwhile stays closed.
    if (!w->isClosed())
        platform::bringToFront(w);
}

void controllerwindow2::closeEvent(QCloseEvent* event)
{
    Event_Close();
    QWidget::closeEvent(event);
}

bool controllerwindow2::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == watched_ && event->type() == QEvent::Close) {
        // Whether the window really closes (its close question may keep it
        // open) is known once the event has been handled.
        QTimer::singleShot(0, this, [this] {
            // The strip stays open if the window refused to close, and goes if the window has
            // closed or no longer exists.
            if (!myParent || myParent->isClosed())
                close();
        });
    }
    return QWidget::eventFilter(watched, event);
}

// ---- moving the frameless strip ---------------------------------------------------

void controllerwindow2::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        dragging_ = true;
        // The offset keeps the grabbed point under the mouse: with the strip at (100, 200) and a
        // press at (130, 210) it is (30, 10), so moving the mouse to (150, 260) puts the strip at
        // (120, 250).
        dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void controllerwindow2::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging_ && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - dragOffset_);
        event->accept();
        return;
    }
    // A move without the left button held ends the drag.
    dragging_ = false;
    QWidget::mouseMoveEvent(event);
}
