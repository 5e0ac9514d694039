// The project window's session commands: starting and stopping the timed
// session, pause and resume (also of the other project windows' sessions),
// the time arithmetic over this window's settings, the idle question, the
// session buttons, the space key, the Sessions menu and the floating
// controller.
//
// A session's row is the row RunningIndex names. The form keeps that index
// on the row when rows are dragged, sorted, inserted or removed, and makes
// it -1 when the row itself goes; a stop or the end of a pause then writes
// into no row at all rather than into whichever row took its place.

#include "projectwindow/logWindow.h"

#include "platform/DateTime.h"
#include "platform/Pictures.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/Windows.h"
#include "projectwindow/SessionMath.h"
#include "projectwindow/controllerwindow2.h"
#include "projectwindow/idleWindow.h"
#include "settings/Globals.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

using platform::Timer;
using sessionMath::ListRow;
namespace col = sessionMath::sessionCol;

namespace {

const char* const kPictureProperty = "sessionPicture";

sessionMath::Rounding rounding() { return {Globals::gRoundOn, Globals::gRoundAmount}; }

ListRow readRow(const platform::ListBox* list, int row)
{
    ListRow r;
    for (int c = 0; c < list->ColumnCount(); ++c)
        r.cells.append(list->Cell(row, c));
    r.checked = list->CellCheck(row, 0);
    return r;
}

void writeRow(platform::ListBox* list, int row, const ListRow& r)
{
    for (int c = 0; c < list->ColumnCount() && c < r.cells.size(); ++c)
        if (list->Cell(row, c) != r.cells.at(c))
            list->Cell(row, c, r.cells.at(c));
}

controllerwindow2* controllerOf(const logWindow* w)
{
    return w->controllerUp ? qobject_cast<controllerwindow2*>(w->myController.data()) : nullptr;
}

// The Pause cell after `added` more seconds of pause than the session's
// `before`: its pauses are rounded once, as a whole, so that the minutes
// one more pause adds are those it brings to the rounded sum.
QString pauseAdded(const QString& pauseCell, qint64 before, qint64 added)
{
    return sessionMath::addPause(pauseCell,
                                 sessionMath::pauseMinutes(before + added) - sessionMath::pauseMinutes(before));
}

} // namespace

// ---- state ---------------------------------------------------------------------

bool logWindow::hasSession() const { return eTimer->mode() == Timer::Multiple || pauseOn; }

QString logWindow::buttonPicture(const QWidget* button, const QString& atRest)
{
    const QString name = button ? button->property(kPictureProperty).toString() : QString();
    return name.isEmpty() ? atRest : name;
}

void logWindow::showButtonPicture(QWidget* button, const QString& name)
{
    if (!button)
        return;
    button->setProperty(kPictureProperty, name);
    if (auto* canvas = qobject_cast<FormCanvas*>(button)) {
        canvas->setBackdrop(platform::picture(name));
    } else if (auto* b = qobject_cast<AutoButton*>(button)) {
        // The stop button's rest picture is its own normal picture.
        if (name == QLatin1String("newstop32"))
            b->paintIcon();
        else
            b->setBackdrop(platform::hasPicture(name) ? platform::picture(name) : b->pressedIcon);
    }
}

// ---- start and stop ---------------------------------------------------------------

void logWindow::startSession()
{
    // One session at a time; hidden session buttons with no session mean a
    // read-only view of a stored project, which takes no sessions.
    if (hasSession() || startBtn->isHidden())
        return;

    const QPoint mouse = platform::services().mousePosition();
    theMouseX = mouse.x();
    theMouseY = mouse.y();
    PagePanel1->setValue(projectform::SessionsPage);
    if (controllerwindow2* c = controllerOf(this)) {
        c->startBtn->hide();
        c->stopBtn->show();
    }
    // The watch runs whatever the idle setting: a sleep is asked about at
    // the wake, the mouse's stillness only with idle pause on.
    resetIdleWatch();
    IdleTimer->setMode(Timer::Multiple);

    const QDateTime now = platform::now();
    sessionStart = now;
    listbox1->AddRow(sessionMath::startSessionRow(now, Editfield1->text()).cells);
    RunningIndex = listbox1->LastIndex();
    if (!spacepressed)
        listbox1->EditCell(int(RunningIndex), col::Description);

    pauseBtn->setEnabled(true);
    eTimer->setMode(Timer::Multiple);
    startClockMs = etClockMs = platform::uptimeMs();
    sleepAccountedMs = platform::asleepMs();
    startBtn->setEnabled(true);
    showButtonPicture(startBtn, QStringLiteral("newstart32"));
    startBtn->hide();
    Toolbar21->StopButton->setEnabled(true);
    Toolbar21->PauseButton->setEnabled(true);
    Toolbar21->StartButton->setEnabled(false);

    checkOtherProjects();
    // The session is on disk from its start: a crash, a kill or a logout
    // before the first autosave still leaves its row for the next start.
    saveTheData();
}

qint64 logWindow::sessionSeconds() const
{
    if (!hasSession())
        return 0;
    const qint64 upTo = pauseOn ? pauseClockMs : platform::uptimeMs();
    return std::max<qint64>(0, upTo - etClockMs) / 1000;
}

qint64 logWindow::pausedSeconds() const
{
    // The clock's reference moved by each pause as it ended.
    return std::max<qint64>(0, etClockMs - startClockMs) / 1000;
}

qint64 logWindow::workedMinutes(const ListRow& row) const
{
    return sessionMath::workedMinutes(sessionSeconds(), pausedSeconds(), sessionMath::cell(row, col::Pause));
}

qint64 logWindow::bookedMinutes(sessionMath::ListRow& row) const
{
    // The whole seconds a pause from the sleep's start to now would add
    // (endPause's count), so that a sleep left out here or by a pause books
    // the same.
    const qint64 slept = unansweredSleepMs() / 1000;
    if (slept == 0)
        return workedMinutes(row);
    const qint64 paused = pausedSeconds();
    sessionMath::setCell(row, col::Pause, pauseAdded(sessionMath::cell(row, col::Pause), paused, slept));
    return sessionMath::workedMinutes(sessionSeconds() - slept, paused + slept, sessionMath::cell(row, col::Pause));
}

qint64 logWindow::unansweredSleepMs() const
{
    if (!hasSession() || pauseOn)
        return 0;
    return platform::sleptBetween(sleepAccountedMs, platform::asleepMs());
}

void logWindow::bookSleep(qint64 upToAsleepMs)
{
    // A resume or a new session since the question accounted for more.
    sleepAccountedMs = std::max(sleepAccountedMs, upToAsleepMs);
}

void logWindow::leaveOutSleep()
{
    if (unansweredSleepMs() == 0)
        return;
    // A pause from the sleep's start that is over at once.
    startPause();
    endPause();
}

void logWindow::resetIdleWatch()
{
    idleSeconds = 0;
    idleSinceMs = platform::uptimeMs();
    asleepSeenMs = platform::asleepMs();
}

bool logWindow::endSession(bool tellClockChange)
{
    if (!hasSession())
        return true;
    if (pauseOn)
        endPause();

    const QDateTime now = platform::now();
    const bool clockMoved = sessionMath::wallClockMoved(sessionStart, now, platform::uptimeMs() - startClockMs);
    const int row = int(RunningIndex);
    const bool haveRow = row >= 0 && row < listbox1->ListCount();
    // Measured while the session still runs. An end gives no answer about
    // a sleep: one not answered for is left out.
    ListRow booked;
    qint64 minutes = 0;
    if (haveRow) {
        booked = readRow(listbox1, row);
        minutes = bookedMinutes(booked);
    }

    resetIdleWatch();
    IdleTimer->setMode(Timer::Off);
    startBtn->setEnabled(true);
    startBtn->show();
    pauseOn = false;
    eTimer->setMode(Timer::Off);

    bool kept = false;
    if (haveRow) {
        ListRow r = booked;
        kept = sessionMath::bookTimedSession(r, minutes, clockMoved, now, rounding());
        // The minimum charge moves the End to match the Time it books.
        if (PrefsModule::gMinChargeCheck
            && sessionMath::doMinCharge(r, minutes, PrefsModule::minChargeTime, now, rounding()))
            kept = false;
        writeRow(listbox1, row, r);
        listbox1->EditCell(row, col::Description);
    }
    Toolbar21->StopButton->setEnabled(false);
    if (controllerwindow2* c = controllerOf(this)) {
        c->startBtn->show();
        c->stopBtn->hide();
        c->etTimeText->setText(QStringLiteral("00:00:00"));
    }
    if (haveRow)
        newerRecalcRow(row);
    checkTabBullets();
    const bool saved = saveTheData();

    showButtonPicture(stopBtn, QStringLiteral("newstop32"));
    etTimeText->setText(QStringLiteral("00:00:00"));
    showButtonPicture(startBtn, QStringLiteral("newstart32"));
    showPauseItem();
    Toolbar21->StartButton->setEnabled(true);
    Toolbar21->PauseButton->setEnabled(false);
    update();
    if (kept && tellClockChange)
        tellClockChanged(this, readRow(listbox1, row), now);
    return saved;
}

void logWindow::tellClockChanged(QWidget* parent, const ListRow& row, const QDateTime& stop)
{
    platform::services().message(
        parent, QStringLiteral("The computer's clock changed while this session ran."),
        QStringLiteral("A daylight-saving change, a change of time zone or a setting of the clock moved it. "
                       "The session books the %1 it ran. Its End, %2, is given on the clock as it was at "
                       "its Start; the clock showed %3 when it stopped.")
            .arg(sessionMath::cell(row, col::Time), sessionMath::cell(row, col::End),
                 platform::shortTime(stop.time())));
}

// ---- pause and resume ---------------------------------------------------------------

void logWindow::startPause()
{
    // Only a running clock can pause: a second pause would lose the first
    // one's start.
    if (eTimer->mode() != Timer::Multiple || pauseOn) {
        showPauseItem();
        return;
    }
    const qint64 nowMs = platform::uptimeMs();
    // A sleep not answered for is no session time: the pause takes it in.
    pauseClockMs = nowMs - unansweredSleepMs();
    pauseDate = platform::now().addMSecs(pauseClockMs - nowMs);
    pauseCount = 0;
    pauseTimer->setMode(Timer::Multiple);
    eTimer->setMode(Timer::Off);
    pauseOn = true;
    // The clock stands where the pause began.
    etTimeText->setText(sessionMath::clockText(sessionSeconds()));
    updateControllerClock();
    saveTheData();
    resetIdleWatch();
    IdleTimer->setMode(Timer::Off);
    showPauseItem();
}

void logWindow::endPause()
{
    if (!pauseOn) {
        showPauseItem();
        return;
    }
    const int row = int(RunningIndex);
    const bool haveRow = row >= 0 && row < listbox1->ListCount();
    if (haveRow)
        listbox1->ListIndex(row);
    pauseTimer->setMode(Timer::Off);
    // Measured, as the session is: a clock set back or forward during the
    // pause changes nothing. The session's pauses are rounded once, as a
    // whole: ten pauses of 31 s are 5 minutes, not 10.
    pauseCount = std::max<qint64>(0, platform::uptimeMs() - pauseClockMs) / 1000;
    const qint64 pausedBefore = pausedSeconds();
    etClockMs += pauseCount * 1000;
    if (haveRow)
        listbox1->Cell(row, col::Pause, pauseAdded(listbox1->Cell(row, col::Pause), pausedBefore, pauseCount));
    pauseCount = 0;
    eTimer->setMode(Timer::Multiple);
    pauseOn = false;
    // A sleep during the pause was pause time.
    sleepAccountedMs = platform::asleepMs();
    showButtonPicture(pauseBtn, QStringLiteral("newpause32"));
    resetIdleWatch();
    IdleTimer->setMode(Timer::Multiple);
    showPauseItem();
}

void logWindow::showPauseItem()
{
    // Whoever paused (the toolbar, the idle or wake question, another
    // project's start, the controller), the item offers what comes next.
    Toolbar21->PauseButton->setChecked(pauseOn);
    Toolbar21->PauseButton->setText(pauseOn ? QStringLiteral("Resume") : QStringLiteral("Pause"));
}

void logWindow::doPause()
{
    if (!hasSession())
        return;
    if (pauseOn) {
        endPause();
        checkOtherProjects();
        if (controllerwindow2* c = controllerOf(this))
            c->pauseBtn->showPicture(QStringLiteral("newpause24"));
    } else {
        startPause();
        if (controllerwindow2* c = controllerOf(this))
            c->pauseBtn->showPicture(QStringLiteral("newpause24p"));
    }
}

void logWindow::checkOtherProjects()
{
    if (!Globals::gUseAutoPause)
        return;
    // A copy: a window paused here may save, and saving must not change
    // the list being walked.
    const QList<QPointer<logWindow>> windows = Globals::logWins;
    for (const QPointer<logWindow>& p : windows) {
        logWindow* w = p.data();
        if (!w || w == this || w->isClosed())
            continue;
        if (w->eTimer->mode() != Timer::Multiple)
            continue; // no session, or paused already
        showButtonPicture(w->pauseBtn, QStringLiteral("newpause32p"));
        w->doPause();
        if (controllerwindow2* c = controllerOf(w))
            c->pauseBtn->showPicture(QStringLiteral("newpause24p"));
    }
}

// ---- time arithmetic ---------------------------------------------------------------

int logWindow::timedRow() const { return hasSession() ? int(RunningIndex) : -1; }

void logWindow::convertToHM()
{
    for (int row = 0; row < listbox1->ListCount(); ++row) {
        const qint64 t = sessionMath::countedMinutes(listbox1->Cell(row, col::Minutes));
        const QString text = sessionMath::hmText(t);
        if (listbox1->Cell(row, col::Time) != text)
            listbox1->Cell(row, col::Time, text);
    }
}

void logWindow::doMinCharge(qint64 minutes)
{
    const int row = int(RunningIndex);
    if (row < 0 || row >= listbox1->ListCount())
        return;
    ListRow r = readRow(listbox1, row);
    if (sessionMath::doMinCharge(r, minutes, PrefsModule::minChargeTime, platform::now(), rounding()))
        writeRow(listbox1, row, r);
}

void logWindow::doTotalSecs(platform::ListBox* list, int column)
{
    if (!list)
        return;
    for (int row = 0; row < list->ListCount(); ++row) {
        const QDate d = platform::parseDate(list->Cell(row, 0));
        if (d.isValid())
            list->Cell(row, column, QString::number(platform::totalSeconds(d)));
    }
}

// ---- idle question ---------------------------------------------------------------

void logWindow::showIdleWindow(qint64 stillSeconds, qint64 sleptMs)
{
    if (!idleWindow::showFor(this, stillSeconds, sleptMs)) {
        // Another window's question is on show: go on watching; the count
        // starts again.
        if (eTimer->mode() == Timer::Multiple)
            IdleTimer->setMode(Timer::Multiple);
    }
}

// ---- floating controller -------------------------------------------------------------

void logWindow::openController()
{
    auto* c = new controllerwindow2();
    myController = c;
    if (platform::sameText(Globals::gControllerPosition, QStringLiteral("right"))) {
        const QList<QRect> screens = platform::screens();
        if (!screens.isEmpty()) {
            const QRect main = screens.first();
            c->move(main.x() + controllerwindow2::rightEdgeLeft(main.width()), c->y());
        }
    }
    if (cLeft != 0)
        c->move(int(cLeft), int(cTop));
    c->setWindowTitle(controllerwindow2::titleFor(windowTitle()));
    c->setParentWindow(this);

    c->startBtn->showPicture(buttonPicture(startBtn, QStringLiteral("newstart32")) == QLatin1String("newstart32")
                                 ? QStringLiteral("newstart24")
                                 : QStringLiteral("newstart24p"));
    c->stopBtn->showPicture(buttonPicture(stopBtn, QStringLiteral("newstop32")) == QLatin1String("newstop32")
                                ? QStringLiteral("newstop24")
                                : QStringLiteral("newstop24p"));
    c->pauseBtn->showPicture(buttonPicture(pauseBtn, QStringLiteral("newpause32")) == QLatin1String("newpause32")
                                 ? QStringLiteral("newpause24")
                                 : QStringLiteral("newpause24p"));
    c->startBtn->setHidden(startBtn->isHidden());
    c->etTimeText->setText(etTimeText->text());
    c->show();
    controllerUp = true;

    // The window stands aside while the controller is up; it keeps
    // running (clock, idle poll, autosave) while hidden. Hidden, it no
    // longer saves when it is deactivated, so it saves as it goes.
    if (writable())
        saveTheData();
    currentTop = y();
    parked = true;
    hide();
}

void logWindow::closeController()
{
    if (!controllerUp)
        return;
    if (QWidget* c = myController.data())
        c->close();
}

void logWindow::updateControllerClock()
{
    if (controllerwindow2* c = controllerOf(this)) {
        c->etTimeText->setText(etTimeText->text());
        c->etTimeText->repaint();
    }
}

// ---- session buttons, space key, Sessions menu -------------------------------------

bool logWindow::startBtn_MouseDown(int, int)
{
    showButtonPicture(startBtn, QStringLiteral("newstart32p"));
    return true;
}

void logWindow::startBtn_MouseUp(int, int)
{
    startSession();
    if (!hasSession())
        showButtonPicture(startBtn, QStringLiteral("newstart32"));
}

bool logWindow::pauseBtn_MouseDown(int, int)
{
    if (startBtn->isHidden() && hasSession())
        showButtonPicture(pauseBtn, QStringLiteral("newpause32p"));
    return true;
}

void logWindow::pauseBtn_MouseUp(int, int)
{
    if (startBtn->isHidden())
        doPause();
}

void logWindow::stopBtn_open()
{
    if (platform::hasPicture(QStringLiteral("newstop32pressed")))
        stopBtn->pressedIcon = platform::picture(QStringLiteral("newstop32pressed"));
}

bool logWindow::Event_KeyDown(const QString& key)
{
    if (key != QLatin1String(" "))
        return false;
    if (eTimer->mode() == Timer::Multiple) {
        endSession();
    } else if (pauseOn) {
        // Space is start/stop; on a paused session it resumes rather than
        // starting a second session over it.
        doPause();
    } else {
        spacepressed = true;
        startSession();
        spacepressed = false;
    }
    return false;
}

namespace {

bool isSpaceKey(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Space && !(event->modifiers() & ~Qt::KeypadModifier);
}

// A control into which the space is typed as text.
bool typesText(const QWidget* w)
{
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return !e->isReadOnly();
    if (auto* e = qobject_cast<const QTextEdit*>(w))
        return !e->isReadOnly();
    if (auto* e = qobject_cast<const QPlainTextEdit*>(w))
        return !e->isReadOnly();
    if (auto* e = qobject_cast<const QAbstractSpinBox*>(w))
        return !e->isReadOnly();
    if (auto* c = qobject_cast<const QComboBox*>(w))
        return c->isEditable();
    return false;
}

} // namespace

bool logWindow::takesSpaceKey(QObject* receiver, const QKeyEvent* event) const
{
    if (!isSpaceKey(event) || event->isAutoRepeat())
        return false;
    auto* w = qobject_cast<QWidget*>(receiver);
    if (!w || w->window() != this)
        return false;
    // Only where the key is first delivered (a key the control passes on
    // reaches the window's own key handler), and never into text being
    // typed: a cell being edited, a field, the notes.
    if (w != QApplication::focusWidget())
        return false;
    return !typesText(w);
}

void logWindow::keyPressEvent(QKeyEvent* event)
{
    if (isSpaceKey(event) && !event->isAutoRepeat())
        Event_KeyDown(QStringLiteral(" "));
    WindowMenuWindow::keyPressEvent(event);
}

bool logWindow::SessionAddSession_Action()
{
    if (!startBtn->isHidden() && !hasSession()) {
        listbox1->AddRow(platform::sqlDate(platform::today()));
        const int row = listbox1->LastIndex();
        listbox1->Cell(row, col::Pause, QStringLiteral("0"));
        listbox1->Cell(row, col::Rate, Editfield1->text());
        markDatedByDefault(row);
    } else {
        platform::services().message(this, QStringLiteral("A new session cannot be added when one is running."));
    }
    update();
    return false;
}

bool logWindow::SessionStartSession_Action()
{
    startSession();
    return false;
}

bool logWindow::SessionPauseSession_Action()
{
    startPause();
    if (pauseOn)
        showButtonPicture(pauseBtn, QStringLiteral("newpause32p"));
    return false;
}

bool logWindow::SessionResumeSession_Action()
{
    endPause();
    return false;
}

bool logWindow::SessionEndSession_Action()
{
    endSession();
    return false;
}

void logWindow::registerSessionCommands()
{
    startBtn->MouseDown = [this](int x, int y) { return startBtn_MouseDown(x, y); };
    startBtn->MouseUp = [this](int x, int y) { startBtn_MouseUp(x, y); };
    pauseBtn->MouseDown = [this](int x, int y) { return pauseBtn_MouseDown(x, y); };
    pauseBtn->MouseUp = [this](int x, int y) { pauseBtn_MouseUp(x, y); };
    stopBtn_open();

    setMenuHandler(QStringLiteral("SessionAddSession"), [this]() { return SessionAddSession_Action(); });
    setMenuHandler(QStringLiteral("SessionStartSession"), [this]() { return SessionStartSession_Action(); });
    setMenuHandler(QStringLiteral("SessionPauseSession"), [this]() { return SessionPauseSession_Action(); });
    setMenuHandler(QStringLiteral("SessionResumeSession"), [this]() { return SessionResumeSession_Action(); });
    setMenuHandler(QStringLiteral("SessionEndSession"), [this]() { return SessionEndSession_Action(); });
}
