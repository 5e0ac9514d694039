/*
 * Asks whether a running session should be paused, and settles what becomes of time the computer
 * slept. showFor makes the dialog and records it in gCurrent; the constructor words it and starts
 * a fifteen-second countdown. The buttons and the countdown set answered_, then close through
 * accept or reject, which both arrive in done. There an unset answered_ marks a closing without an
 * answer, the countdown stops, gCurrent is emptied and the dialog is queued for deletion. The
 * pausing and booking are done by the logWindow in myParent, if it still exists.
 */
#include "projectwindow/idleWindow.h"

#include "platform/Fonts.h"
#include "platform/Pictures.h"
#include "projectwindow/SessionMath.h"
#include "projectwindow/logWindow.h"

#include <QLabel>
#include <QPushButton>

namespace {

// A QPointer goes null by itself when the dialog is destroyed without passing through done, so a
// lost question cannot keep showFor returning nullptr.
QPointer<idleWindow> gCurrent;

QFont systemFont(bool bold = false) { return platform::formFont(QStringLiteral("System"), 0, bold); }

QLabel* makeLabel(QWidget* parent, const char* name, const QRect& r, const QString& text, bool bold,
                  Qt::Alignment align = Qt::AlignLeft)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(r);
    l->setFont(systemFont(bold));
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(align | Qt::AlignTop);
    return l;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QRect& r, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(r);
    return b;
}

} // namespace

// ---- idleWindow ---------------------------------------------------------------

idleWindow::idleWindow(logWindow* window, qint64 stillSeconds, qint64 sleptMs)
    : QDialog(nullptr), myParent(window), stillSeconds_(stillSeconds), sleptMs_(sleptMs),
      asleepNamedMs_(window ? window->sleepAccountedMs + sleptMs : 0)
{
    setObjectName(QStringLiteral("idleWindow"));
    // Two sessions through one sleep are asked about in turn: the title
    // says whose.
    setWindowTitle(window ? window->windowTitle() : QString());
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint);
    setFixedSize(451, 152);
    setWindowModality(Qt::ApplicationModal);

    const bool afterSleep = sleptMs_ > 0;
    StaticText1 = makeLabel(this, "StaticText1", QRect(73, 17, 238, 20),
                            afterSleep ? QStringLiteral("The computer slept for")
                                       : QStringLiteral("There has been no mouse activity for"),
                            false);
    StaticText2 = makeLabel(this, "StaticText2", QRect(307, 17, 29, 20), QString(), true, Qt::AlignHCenter);
    QPalette red = StaticText2->palette();
    red.setColor(QPalette::WindowText, QColor(0xFF, 0x08, 0x10));
    StaticText2->setPalette(red);
    StaticText3 = makeLabel(this, "StaticText3", QRect(336, 17, 41, 20), QStringLiteral("."), false);
    // Runs once the three labels of the first line exist with their fonts, because it measures
    // text to close up the gaps; the positions given above are only starting values.
    StaticText2_Open();
    StaticText4 = makeLabel(this, "StaticText4", QRect(33, 35, 384, 20),
                            afterSleep ? QStringLiteral("Pause leaves the sleep out; Don't Pause books it.")
                                       : QStringLiteral("Would you like to pause the running session?"),
                            false,
                            Qt::AlignHCenter);
    StaticText5 = makeLabel(this, "StaticText5", QRect(33, 65, 384, 33),
                            QStringLiteral("If no action is taken the session will be automatically paused "
                                           "in 15 seconds."),
                            true, Qt::AlignHCenter);
    StaticText5->setWordWrap(true);
    PushButton1 = makeButton(this, "PushButton1", QRect(336, 112, 80, 20), QStringLiteral("Pause"));
    PushButton1->setDefault(true);
    PushButton1->setAutoDefault(true);
    PushButton2 = makeButton(this, "PushButton2", QRect(196, 112, 129, 20), QStringLiteral("Don't Pause"));
    // An autoDefault button takes over Return while it has the focus. With that off, Return stays
    // with Pause even when this button is focused.
    PushButton2->setAutoDefault(false);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });

    AddtoRecentTimer = new platform::Timer(15000, platform::Timer::Off, this);
    AddtoRecentTimer->setObjectName(QStringLiteral("AddtoRecentTimer"));
    AddtoRecentTimer->setAction([this] { AddtoRecentTimer_Action(); });
    AddtoRecentTimer->setMode(platform::Timer::Single);
}

idleWindow::~idleWindow() = default;

// The dialog has no parent and is not the caller's to delete: done does that. A caller must expect
// nullptr while another question is open.
idleWindow* idleWindow::showFor(logWindow* window, qint64 stillSeconds, qint64 sleptMs)
{
    if (gCurrent)
        return nullptr;
    auto* w = new idleWindow(window, stillSeconds, sleptMs);
    gCurrent = w;
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

idleWindow* idleWindow::current() { return gCurrent.data(); }

// A sleep of 90500 ms is worded as 90 seconds, the part second dropped; stillSeconds_ counts only
// when there is no sleep.
void idleWindow::StaticText2_Open()
{
    // The sleep, or the stillness as it was, right after the words before
    // it; the full stop follows it.
    const QString text = sessionMath::stillnessText(sleptMs_ > 0 ? sleptMs_ / 1000 : stillSeconds_);
    StaticText2->setText(text);
    // If the first label's text is 200 wide, left is 73 + 200 + 4 = 277; a figure 38 wide gets 40,
    // and the full stop stands at 317.
    const int left = StaticText1->x() + StaticText1->fontMetrics().horizontalAdvance(StaticText1->text()) + 4;
    const int width = StaticText2->fontMetrics().horizontalAdvance(text) + 2;
    StaticText2->setGeometry(left, 17, width, 20);
    StaticText3->move(left + width, 17);
}

void idleWindow::pauseSession()
{
    // The pause begins where the computer went to sleep, before the
    // question or while it waited, or at the answer.
    if (myParent)
        myParent->startPause();
}

void idleWindow::PushButton1_Action()
{
    if (answered_)
        return;
    // Set before accept, which runs done at once: done would otherwise take this for a closing
    // without an answer and start the watch again.
    answered_ = true;
    AddtoRecentTimer->setMode(platform::Timer::Off);
    pauseSession();
    accept();
}

// Hands over a reading, not a length: with 60000 ms already accounted for and a sleep of 30000 ms,
// asleepNamedMs_ is 90000. If the reading has since grown to 100000, the last 10000 ms stay
// unanswered.
void idleWindow::PushButton2_Action()
{
    if (answered_)
        return;
    answered_ = true;
    AddtoRecentTimer->setMode(platform::Timer::Off);
    // The user worked through the sleep it named: that is session time. A
    // sleep since (the computer slept again while it was on show) is still
    // to be answered for, and the watch asks about it next.
    if (myParent)
        myParent->bookSleep(asleepNamedMs_);
    keepWatching();
    reject();
}

// Pauses as the Pause button does. The question is closed before the notice appears, so that two
// application-modal dialogs do not stand over each other; the notice has no owner and deletes
// itself when closed.
void idleWindow::AddtoRecentTimer_Action()
{
    if (answered_)
        return;
    answered_ = true;
    pauseSession();
    accept();
    auto* notice = new pausedWindow();
    notice->show();
}

void idleWindow::keepWatching()
{
    // The counters were cleared when the question opened; the watch starts
    // again from the recorded position. A session paused or ended meanwhile
    // is watched again when it resumes or starts.
    logWindow* w = myParent;
    // eTimer in repeating mode is the sign of a session that is counting; in another mode
    // IdleTimer is left as it is.
    if (w && w->eTimer->mode() == platform::Timer::Multiple) {
        w->resetIdleWatch();
        w->IdleTimer->setMode(platform::Timer::Multiple);
    }
}

void idleWindow::done(int result)
{
    // Closed without an answer: the close box, Escape, or code. No answer
    // books no sleep.
    if (!answered_) {
        answered_ = true;
        if (myParent)
            myParent->leaveOutSleep();
        keepWatching();
    }
    AddtoRecentTimer->setMode(platform::Timer::Off);
    // Emptied here and not at destruction, so that showFor can open the next question while this
    // object still waits to be deleted.
    if (gCurrent == this)
        gCurrent = nullptr;
    QDialog::done(result);
    // Deferred because done can be reached from the clicked signal of a button this dialog owns,
    // and deleting at once would destroy that button during its own signal.
    deleteLater();
}

// ---- pausedWindow ---------------------------------------------------------------

pausedWindow::pausedWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("pausedWindow"));
    setWindowTitle(QString());
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint);
    setFixedSize(479, 147);
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_DeleteOnClose);

    Canvas1 = new QLabel(this);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setGeometry(26, 14, 98, 100);
    Canvas1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Canvas1->setPixmap(platform::picture(QStringLiteral("hv4Icon96tilt3")));
    StaticText1 = makeLabel(this, "StaticText1", QRect(127, 28, 332, 20),
                            QStringLiteral("The currently running session has been paused."), true,
                            Qt::AlignHCenter);
    StaticText2 = makeLabel(this, "StaticText2", QRect(155, 55, 252, 36),
                            QStringLiteral("Click the Resume button on the project window to resume the "
                                           "session."),
                            false);
    StaticText2->setWordWrap(true);
    PushButton1 = makeButton(this, "PushButton1", QRect(350, 103, 80, 20), QStringLiteral("OK"));
    PushButton1->setDefault(true);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
}

void pausedWindow::PushButton1_Action() { close(); }
