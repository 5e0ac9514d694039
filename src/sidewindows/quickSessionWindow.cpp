#include "sidewindows/quickSessionWindow.h"

#include "app/App.h"
#include "app/HeldElsewhere.h"
#include "manager/ProjectStore.h"
#include "manager/newProject.h"
#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/Fonts.h"
#include "platform/ListBox.h"
#include "platform/Pictures.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/Timer.h"
#include "platform/Windows.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectwindow/controls/AutoButton.h"
#include "projectwindow/logWindow.h"
#include "settings/Globals.h"
#include "sidewindows/SideWindow.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QPushButton>

#include <utility>

namespace {

const QString kNewProject = QStringLiteral("New Project");
const QString kNotKept = QStringLiteral("The quick session could not be kept.");

QLabel* whiteLabel(QWidget* parent, const QString& name, const QString& text, int x, int y, int w,
                   int h, bool bold)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(x, y, w, h);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::white);
    l->setPalette(p);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

sessionMath::Rounding rounding() { return {Globals::gRoundOn, Globals::gRoundAmount}; }

} // namespace

quickSessionWindow::quickSessionWindow(QWidget* parent) : WindowMenuWindow(parent)
{
    setWindowTitle(QStringLiteral("QuickSession"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    auto* form = new QWidget(this);
    form->setFixedSize(457, 86);
    form->setAutoFillBackground(true);
    QPalette pal = form->palette();
    pal.setColor(QPalette::Window, Qt::black);
    form->setPalette(pal);
    setCentralWidget(form);

    StaticText2 = whiteLabel(form, QStringLiteral("StaticText2"), QStringLiteral("Start:"), 20, 12, 39, 20, true);
    StaticText3 = whiteLabel(form, QStringLiteral("StaticText3"), QString(), 60, 12, 100, 20, false);
    StaticText4 = whiteLabel(form, QStringLiteral("StaticText4"), QStringLiteral("End:"), 169, 12, 39, 20, true);
    StaticText5 = whiteLabel(form, QStringLiteral("StaticText5"), QString(), 202, 12, 100, 20, false);

    RoundRectangle1 = new QWidget(form);
    RoundRectangle1->setObjectName(QStringLiteral("RoundRectangle1"));
    RoundRectangle1->setGeometry(292, 9, 72, 24);
    RoundRectangle1->setStyleSheet(QStringLiteral(
        "#RoundRectangle1 { background: rgb(214,218,191); border: 1px solid rgb(169,169,169);"
        " border-radius: 8px; }"));
    StaticText1 = new QLabel(QStringLiteral("00:00:00"), form);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setGeometry(301, 12, 55, 20);
    StaticText1->setAlignment(Qt::AlignCenter);
    StaticText1->setFont(platform::formFont(QString(), 12));

    AutoButton1 = new AutoButton(form);
    AutoButton1->setObjectName(QStringLiteral("AutoButton1"));
    AutoButton1->setGeometry(372, 7, 33, 31);
    AutoButton1->setBackdrop(platform::picture(QStringLiteral("stopplain32")));
    AutoButton1->Action = [this] { AutoButton1_Action(); };
    AutoButton1->Open();
    AutoButton2 = new AutoButton(form);
    AutoButton2->setObjectName(QStringLiteral("AutoButton2"));
    AutoButton2->setGeometry(406, 5, 33, 31);
    AutoButton2->setBackdrop(platform::picture(QStringLiteral("pauseBall32")));
    AutoButton2->Action = [this] { AutoButton2_Action(); };
    AutoButton2->Open();
    AutoButton2_open();

    StaticText6 = whiteLabel(form, QStringLiteral("StaticText6"), QStringLiteral("Add session to: "), 20, 46, 107, 20, false);
    PopupMenu1 = new QComboBox(form);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->setGeometry(121, 46, 222, 20);
    PopupMenu1->addItem(kNewProject);
    PushButton3 = new QPushButton(QStringLiteral("Add"), form);
    PushButton3->setObjectName(QStringLiteral("PushButton3"));
    PushButton3->setGeometry(357, 46, 80, 20);
    PushButton3->setAutoDefault(false);
    PushButton3->setEnabled(false);
    connect(PushButton3, &QPushButton::clicked, this, [this] { PushButton3_Action(); });

    AddtoRecentTimer = new platform::Timer(1000, platform::Timer::Multiple, this);
    AddtoRecentTimer->setAction([this] { AddtoRecentTimer_Action(); });
    Timer2 = new platform::Timer(1000, platform::Timer::Off, this);
    Timer2->setAction([this] { Timer2_Action(); });

    StaticText3_Open();
    PopupMenu1_Open();
    // The session is in its file from its start, and at the autosave
    // interval as it runs, so that a kill loses only what ran since.
    KeepTimer = new platform::Timer(sessionMath::autoSavePeriodMs(Globals::gAutoSaveInterval),
                                    platform::Timer::Off, this);
    KeepTimer->setAction([this] { KeepTimer_Action(); });

    setMenuHandler(QStringLiteral("FileClose"), std::function<bool()>([this] { return fileClose_Action(); }));

    layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    finishOpening();
}

quickSessionWindow::~quickSessionWindow()
{
    // A session that goes with its window is waiting for no project.
    Globals::gQuickSessionOn = false;
}

quickSessionWindow* quickSessionWindow::showQuickSession()
{
    // An open window is the one quick session: the kept file is not read.
    if (platform::exists<quickSessionWindow>())
        return showWith(std::nullopt);
    // What the kept file holds decides what a new quick session opens with.
    const std::optional<sideFiles::KeptQuickSession> kept = sideFiles::keptQuickSessionToOpen();
    // Another copy's session is never taken over unasked, or it would be
    // booked twice; one that a crashed, hung or gone copy left can be.
    if (kept
        && !heldElsewhere::mayTakeHere(
            kept->mark, sideFiles::keptElsewhereText(kept->mark),
            QStringLiteral("Hourvane there keeps it and adds it to a project. Open the quick session here once it "
                           "was added or discarded there."),
            QStringLiteral("opens it here, stopped, booked up to its last save, for you to add.")))
        return nullptr;
    return showWith(kept);
}

quickSessionWindow* quickSessionWindow::showWith(const std::optional<sideFiles::KeptQuickSession>& kept)
{
    if (quickSessionWindow* open = platform::existing<quickSessionWindow>()) {
        platform::bringToFront(open);
        return open;
    }
    quickSessionWindow* w = platform::single<quickSessionWindow>();
    platform::bringToFront(w);
    w->begin(kept);
    return w->leftToOther_ ? nullptr : w;
}

void quickSessionWindow::begin(const std::optional<sideFiles::KeptQuickSession>& kept)
{
    if (kept) {
        // Asked about already, where another copy held it.
        if (projectfile::heldElsewhere(kept->mark))
            takenOver_ = kept->mark;
        takeKept(*kept);
        return;
    }
    keep();
    if (Globals::gAutoSave)
        KeepTimer->setMode(platform::Timer::Multiple);
}

sideFiles::QuickSession quickSessionWindow::session() const
{
    sideFiles::QuickSession s;
    s.start = startTimeDate;
    s.end = endTimeDate;
    s.seconds = seconds;
    s.pauseSeconds = pauseSeconds;
    s.measuredMs = stopClockMs_ - startClockMs_;
    s.pauseString = PauseString;
    return s;
}

sideFiles::QuickSession quickSessionWindow::bookedSoFar() const
{
    if (stopped_)
        return session();
    const qint64 nowMs = platform::uptimeMs();
    const qint64 upTo = paused_ ? pauseClockMs_ : nowMs - sleptRunningMs();
    sideFiles::QuickSession s;
    s.start = startTimeDate;
    s.end = platform::now().addMSecs(upTo - nowMs);
    s.seconds = std::max<qint64>(0, upTo - startClockMs_ - pausedMs_) / 1000;
    s.pauseSeconds = pausedMs_ / 1000;
    s.measuredMs = upTo - startClockMs_;
    s.pauseString = pausedMs_ > 0 ? sideFiles::quickPauseString(s.pauseSeconds) : QString();
    return s;
}

qint64 quickSessionWindow::sleptRunningMs() const
{
    if (paused_ || stopped_)
        return 0;
    return platform::sleptBetween(sleepAccountedMs_, platform::asleepMs());
}

bool quickSessionWindow::writeKept(QString* error, bool held, const QString& addingTo, qsizetype sessionsLikeIt) const
{
    const QString project = PopupMenu1->currentText();
    sideFiles::KeptQuickSession kept{bookedSoFar(), stopped_,
                                     platform::sameText(project, kNewProject) ? QString() : project, {},
                                     addingTo, sessionsLikeIt};
    if (held)
        kept.mark = {platform::services().hostName(), platform::services().runId()};
    return sideFiles::writeKeptQuickSession(kept, error, takenOver_ ? &*takenOver_ : nullptr);
}

bool quickSessionWindow::holdsThisSession(const sideFiles::KeptQuickSession& kept) const
{
    const auto is = [&kept](const QString& host, const QString& run) {
        return kept.mark.host == host && kept.mark.run == run;
    };
    return is(platform::services().hostName(), platform::services().runId())
           || (takenOver_ && is(takenOver_->host, takenOver_->run));
}

bool quickSessionWindow::fileHoldsThisSession() const
{
    const std::optional<sideFiles::KeptQuickSession> there = sideFiles::readKeptQuickSessionFile().kept;
    return there && holdsThisSession(*there);
}

bool quickSessionWindow::takenByAnother(const std::optional<sideFiles::KeptQuickSession>& there) const
{
    // The same session: a kept one carries its start, to the second.
    return there && projectfile::heldElsewhere(there->mark) && !holdsThisSession(*there) &&
           there->session.start.toSecsSinceEpoch() == startTimeDate.toSecsSinceEpoch();
}

void quickSessionWindow::leaveToOther(const projectfile::RunningMark& holder)
{
    leftToOther_ = true;
    settled_ = true; // nothing of it is this copy's to keep or discard
    PushButton3->setEnabled(false);
    platform::services().message(
        this, sideFiles::keptElsewhereText(holder),
        QStringLiteral("Hourvane leaves it alone here: it is kept and added there. If Hourvane no longer runs "
                       "there, choose QuickSession to book it here."));
    close();
}

bool quickSessionWindow::keep()
{
    QString error;
    if (writeKept(&error)) {
        keepFailureShown_ = false;
        takenOver_.reset(); // it is this copy's now
        return true;
    }
    if (const auto there = sideFiles::readKeptQuickSessionFile().kept; takenByAnother(there)) {
        leaveToOther(there->mark);
        return false;
    }
    // Told once, as the project window tells a failed save, and again only
    // after a write succeeded: the autosave would tell it at every interval.
    if (!std::exchange(keepFailureShown_, true))
        platform::services().message(this, kNotKept,
                                     error + QStringLiteral("\n\nThe session goes on here, but if Hourvane ends "
                                                            "before you add it to a project, the time not kept is "
                                                            "lost."));
    return false;
}

void quickSessionWindow::takeKept(const sideFiles::KeptQuickSession& kept)
{
    const sideFiles::QuickSession& s = kept.session;
    startTimeDate = s.start;
    endTimeDate = s.end;
    seconds = s.seconds;
    pauseSeconds = s.pauseSeconds;
    PauseString = s.pauseString;
    pausedOnce_ = !PauseString.isEmpty();
    if (pausedOnce_)
        pauseTime = sideFiles::quickClockText(pauseSeconds);
    startClockMs_ = 0;
    stopClockMs_ = s.measuredMs;
    pausedMs_ = s.pauseSeconds * 1000;
    paused_ = false;
    stopped_ = true;
    AddtoRecentTimer->setMode(platform::Timer::Off);
    Timer2->setMode(platform::Timer::Off);
    StaticText3->setText(platform::shortTime(s.start.time()));
    StaticText5->setText(platform::shortTime(s.end.time()));
    StaticText1->setText(sideFiles::quickClockText(seconds));
    PushButton3->setEnabled(true);
    AutoButton2->disableMe();
    if (const int at = PopupMenu1->findText(kept.project); !kept.project.isEmpty() && at >= 0)
        PopupMenu1->setCurrentIndex(at);
    // Booked up to its last save, a stopped session from now on, and this
    // copy's.
    keep();
}

void quickSessionWindow::measure()
{
    const qint64 upTo = stopped_ ? stopClockMs_ : platform::uptimeMs();
    const qint64 paused = pausedMs_ + (paused_ ? std::max<qint64>(0, upTo - pauseClockMs_) : 0);
    seconds = std::max<qint64>(0, upTo - startClockMs_ - paused) / 1000;
    pauseSeconds = paused / 1000;
    if (pausedOnce_) {
        pauseTime = sideFiles::quickClockText(pauseSeconds);
        PauseString = sideFiles::quickPauseString(pauseSeconds);
    }
}

void quickSessionWindow::StaticText3_Open()
{
    startTimeDate = platform::now();
    startClockMs_ = platform::uptimeMs();
    sleepAccountedMs_ = platform::asleepMs();
    StaticText3->setText(platform::shortTime(startTimeDate.time()));
}

void quickSessionWindow::PopupMenu1_Open()
{
    const QString folder = PrefsModule::gDataFolder;
    for (const QString& name : sideFiles::projectFileNames(folder))
        PopupMenu1->addItem(name);
}

void quickSessionWindow::AddtoRecentTimer_Action()
{
    // The first tick after a wake: paused where the computer went to sleep.
    if (sleptRunningMs() > 0) {
        AutoButton2_Action();
        return;
    }
    measure();
    StaticText1->setText(sideFiles::quickClockText(seconds));
    StaticText1->repaint();
}

void quickSessionWindow::Timer2_Action() { measure(); }

void quickSessionWindow::KeepTimer_Action() { keep(); }

void quickSessionWindow::AutoButton2_open()
{
    AutoButton2->enabledIcon = platform::picture(QStringLiteral("pauseBall32"));
    AutoButton2->pressedIcon = AutoButton2->makePressedIcon(AutoButton2->enabledIcon);
    AutoButton2->disabledIcon = AutoButton2->makeDisabledIcon(AutoButton2->enabledIcon);
    AutoButton2->paintIcon();
}

void quickSessionWindow::AutoButton2_Action()
{
    if (stopped_)
        return;
    const qint64 nowMs = platform::uptimeMs();
    if (!paused_) {
        // From where the computer went to sleep, if it slept since.
        pauseClockMs_ = nowMs - sleptRunningMs();
        paused_ = true;
        pausedOnce_ = true;
        // A paused button looks held down.
        AutoButton2->enabledIcon = AutoButton2->pressedIcon;
        AddtoRecentTimer->setMode(platform::Timer::Off);
        Timer2->setMode(platform::Timer::Multiple);
    } else {
        paused_ = false;
        pausedMs_ += std::max<qint64>(0, nowMs - pauseClockMs_);
        sleepAccountedMs_ = platform::asleepMs();
        AutoButton2->enabledIcon = platform::picture(QStringLiteral("pauseBall32"));
        AddtoRecentTimer->setMode(platform::Timer::Multiple);
        Timer2->setMode(platform::Timer::Off);
    }
    measure();
    AutoButton2->paintIcon();
    AutoButton2->repaint();
    keep();
}

void quickSessionWindow::AutoButton1_Action()
{
    sessionMath::ListRow booked;
    const bool tell = stopSession(booked);
    keep();
    if (tell)
        logWindow::tellClockChanged(this, booked, endTimeDate);
}

bool quickSessionWindow::stopSession(sessionMath::ListRow& booked)
{
    AddtoRecentTimer->setMode(platform::Timer::Off);
    Timer2->setMode(platform::Timer::Off);
    KeepTimer->setMode(platform::Timer::Off);
    const QDateTime now = platform::now();
    StaticText5->setText(platform::shortTime(now.time()));
    bool tell = false;
    if (!stopped_) {
        // The session's end: a pause in progress ends here and counts.
        stopClockMs_ = platform::uptimeMs();
        // A sleep not answered for yet is a pause from where the computer
        // went to sleep.
        if (const qint64 sleep = sleptRunningMs(); sleep > 0) {
            paused_ = pausedOnce_ = true;
            pauseClockMs_ = stopClockMs_ - sleep;
        }
        if (paused_)
            pausedMs_ += std::max<qint64>(0, stopClockMs_ - pauseClockMs_);
        stopped_ = true;
        paused_ = false;
        endTimeDate = now;
        measure();
        StaticText1->setText(sideFiles::quickClockText(seconds));
        // Where the wall clock moved, the row cannot be the times of day
        // seen: the user is told once, as the project window tells.
        booked = sideFiles::quickSessionRow(session(), QString(), rounding(), &tell);
    }
    PushButton3->setEnabled(true);
    AutoButton2->enabledIcon = platform::picture(QStringLiteral("pauseBall32"));
    AutoButton2->disableMe();
    return tell;
}

void quickSessionWindow::appendSession(logWindow* w, const sideFiles::QuickSession& s,
                                       const QString& rate)
{
    const sessionMath::ListRow row = sideFiles::quickSessionRow(s, rate, rounding());
    w->listbox1->AddRow(row.cells);
    const int index = w->listbox1->LastIndex();
    w->listbox1->CellCheck(index, 0, false);
    w->recalcTotalMins2();
    w->checkTabBullets();
}

bool quickSessionWindow::addTo(logWindow* w)
{
    if (leftToOther_)
        return false;
    // Added here, so no new project may take it a second time.
    Globals::gQuickSessionOn = false;
    const QString notAdded = QStringLiteral("The session was not added to \"%1\".").arg(w->windowTitle());
    // Before the project's file takes the session, its own file names this
    // copy and the project: whatever ends the run from here on, the next
    // start finds the session in one of the two files (the project's
    // sessions begun when it began tell which), never booked twice, and
    // one taken over from another copy is this copy's before it is booked.
    const QString target =
        w->maySave() ? projectfile::projectFilePath(PrefsModule::gDataFolder, w->windowTitle()) : QString();
    if (!target.isEmpty()) {
        const qsizetype like = sideFiles::sessionsBegunWith(logWindow::listRows(w->listbox1), session());
        QString error;
        if (writeKept(&error, true, target, like)) {
            keepFailureShown_ = false;
            takenOver_.reset(); // it is this copy's now
        } else if (const auto there = sideFiles::readKeptQuickSessionFile().kept; takenByAnother(there)) {
            leaveToOther(there->mark);
            return false;
        } else if (there && (!projectfile::heldElsewhere(there->mark) || holdsThisSession(*there))) {
            // The file still holds the session as before (another running
            // copy's own session aside): added now, it would be offered
            // again at the next start.
            platform::services().message(
                this, notAdded,
                error + QStringLiteral("\n\nThe session's kept file could not be written, and the next start would "
                                       "offer the session again. It stays here; add it once its file can be "
                                       "written (for instance after freeing space in the home folder)."));
            return false;
        }
    }
    appendSession(w, session(), w->Editfield1->text());
    const int row = w->listbox1->LastIndex();
    if (w->maySave() && w->saveTheData()) {
        closeAdded();
        return true;
    }
    // Its file no longer names a project that does not hold it.
    writeKept();
    // Only a project's file on the disk may take the session from its own
    // file: until then it stays here, or a kill, a crash or a close that
    // does not save would lose it, and an Add that came later would book
    // it twice.
    if (row >= 0 && row < w->listbox1->ListCount())
        w->listbox1->RemoveRow(row);
    w->recalcTotalMins2();
    w->checkTabBullets();
    platform::services().message(
        this, notAdded,
        QStringLiteral("Its project could not be saved, so the session stays here and is kept. Add it again once "
                       "the project can be saved."));
    return false;
}

bool quickSessionWindow::PushButton3_Action()
{
    if (!stopped_)
        return false;
    const QString choice = PopupMenu1->currentText();
    if (platform::sameText(choice, kNewProject)) {
        Globals::gQuickSessionOn = true;
        newProject* dialog = platform::single<newProject>();
        dialog->setParent(this, dialog->windowFlags() | Qt::Sheet);
        // A dialog that closes without making the project leaves the
        // session here: no project opened later may take it.
        connect(dialog, &QDialog::finished, this, [] { Globals::gQuickSessionOn = false; });
        platform::showSheet(dialog);
        return false;
    }

    const QString folder = PrefsModule::gDataFolder;
    const QString path = folder.isEmpty() ? QString() : platform::child(folder, choice);
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        platform::services().message(
            this, QStringLiteral("The project \"%1\" is no longer in the data folder.").arg(choice),
            QStringLiteral("The session was not added. Choose another project."));
        return false;
    }

    // The window of this very file: "acme - x" is not "Acme - X", and a
    // session added to the other one would be billed to the wrong client.
    logWindow* target = nullptr;
    for (logWindow* w : projectStore::projectWindows(path)) {
        if (platform::isOpen(w)) {
            target = w;
            break;
        }
    }
    if (target)
        platform::bringToFront(target);
    else if (theApp())
        target = theApp()->displayProject(path);
    if (!target) {
        platform::services().message(
            this, QStringLiteral("The project \"%1\" could not be opened.").arg(choice),
            QStringLiteral("The session was not added."));
        return false;
    }
    return addTo(target);
}

bool quickSessionWindow::takePendingSession(logWindow* window)
{
    if (!Globals::gQuickSessionOn || !window)
        return false;
    quickSessionWindow* qs = platform::existing<quickSessionWindow>();
    if (!qs || !qs->stopped()) {
        Globals::gQuickSessionOn = false;
        return false;
    }
    return qs->addTo(window);
}

bool quickSessionWindow::fileClose_Action()
{
    close();
    return true;
}

void quickSessionWindow::closeAdded()
{
    settled_ = true;
    // Where the file cannot go (a read-only home), it names the project
    // that holds the session, and the next start removes it.
    sideFiles::forgetKeptQuickSession(nullptr, takenOver_ ? &*takenOver_ : nullptr);
    close();
}

bool quickSessionWindow::keepForLater(bool asked)
{
    if (settled_)
        return true;
    sessionMath::ListRow booked;
    stopSession(booked); // kept: the clock's change is no question now
    // Kept for the next start, no window holds it: another copy may take it
    // from now on.
    QString error;
    const bool kept = writeKept(&error, false);
    if (!kept && asked) {
        platform::services().message(this, kNotKept, error);
        return false;
    }
    // At a termination signal nobody may be there to answer: the window
    // goes whatever the write gave, its file holding what was last kept.
    settled_ = true;
    return kept;
}

bool quickSessionWindow::CancelClose()
{
    if (settled_)
        return false;
    const int answer = logWindow::askKeepSession(
        this,
        stopped_ ? QStringLiteral("This session has not been added to a project. Do you want to keep the session "
                                  "or discard it?")
                 : logWindow::sessionCloseQuestion(),
        QStringLiteral("Keeping the session keeps its time: the quick session opens with it again, stopped, "
                       "for you to add it to a project. Discarding the session will ignore the elapsed time."));
    if (answer == 1) {
        // A file that still holds the session would bring it back at the
        // next start: the discard is told and the window stays. Another
        // copy's session there is its own and stays.
        QString error;
        if (!sideFiles::forgetKeptQuickSession(&error, takenOver_ ? &*takenOver_ : nullptr)
            && fileHoldsThisSession()) {
            platform::services().message(this, QStringLiteral("The quick session could not be discarded."),
                                         error + QStringLiteral("\n\nIts kept file would bring it back at the next "
                                                                "start. Discard it again once the file can be "
                                                                "removed."));
            return true;
        }
        settled_ = true;
        return false;
    }
    return answer != 0 || !keepForLater(true);
}

void quickSessionWindow::Close()
{
    Globals::gQuickSessionOn = false;
}
