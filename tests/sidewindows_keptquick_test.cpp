// The quick session's kept file: the session leaves it only for a project
// file on the disk; a file that cannot be written is told at the start and
// never makes a logout wait; a second running copy sharing the home folder
// leaves the first copy's session alone and never writes over it; and a
// kept file is believed only where it agrees with itself.

#include "AppStartTest.h"
#include "FakeServices.h"
#include "TestSupport.h"

#include "app/App.h"
#include "manager/newProject.h"
#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/Services.h"
#include "platform/Windows.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectwindow/SessionMath.h"
#include "projectwindow/logWindow.h"
#include "settings/ClientStore.h"
#include "settings/Globals.h"
#include "sidewindows/SideFiles.h"
#include "sidewindows/quickSessionWindow.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

FakeServices& fakeServices();

namespace {

namespace col = sessionMath::sessionCol;
using sideFiles::KeptQuickSession;

const QString kNotSaved = QStringLiteral("This project could not be saved.");
const QString kNotKept = QStringLiteral("The quick session could not be kept.");
const QString kKeptWaits = QStringLiteral("The quick session kept when Hourvane last ran waits to be added.");
const QString kLeftRunning = QStringLiteral("The quick session was still running when Hourvane ended.");
const QString kUnreadable = QStringLiteral("The quick session kept when Hourvane last ran could not be read.");
const QString kHeldHere = QStringLiteral("The quick session is open in another Hourvane on this computer.");
const QString kHeldOnLaptop = QStringLiteral("The quick session is open in Hourvane on the computer \"laptop\".");

// While it lives, the disk of one folder is full: every piece written to a
// file below it fails with ENOSPC, while files elsewhere (and below except,
// a folder on another disk) are written.
class FullFolder {
public:
    explicit FullFolder(const QString& folder, const QString& except = QString()) : write_(platform::writeSome)
    {
        const QString inside = QDir(folder).canonicalPath() + u'/';
        const QString elsewhere = except.isEmpty() ? QString() : QDir(except).canonicalPath() + u'/';
        platform::writeSome = [inside, elsewhere, write = write_](int fd, const char* data, qint64 size) -> qint64 {
            // The file a descriptor writes to, as the system names it.
            const QString target = QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(fd)).symLinkTarget();
            if (target.startsWith(inside) && (elsewhere.isEmpty() || !target.startsWith(elsewhere))) {
                errno = ENOSPC;
                return -1;
            }
            return write(fd, data, size);
        };
    }
    ~FullFolder() { platform::writeSome = write_; }
    FullFolder(const FullFolder&) = delete;
    FullFolder& operator=(const FullFolder&) = delete;

private:
    std::function<qint64(int, const char*, qint64)> write_;
};

QDateTime local(int h, int m, int s = 0) { return QDateTime(QDate(2026, 12, 13), QTime(h, m, s)); }
void setClock(const QDateTime& t) { fakeServices().clock = t; }
void runFor(int seconds) { setClock(fakeServices().clock.addSecs(seconds)); }

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

quickSessionWindow* openQuickSession()
{
    quickSessionWindow* qs = platform::existing<quickSessionWindow>();
    return qs && platform::isOpen(qs) ? qs : nullptr;
}

QByteArray keptBytes() { return testsupport::readFile(sideFiles::keptQuickSessionFile()); }

// A quick session that ran from 9:00 to its Stop at 9:30, stopped.
quickSessionWindow* stoppedAtHalfPast()
{
    setClock(local(9, 0));
    quickSessionWindow* qs = quickSessionWindow::showQuickSession();
    runFor(30 * 60);
    qs->AutoButton1_Action();
    return qs;
}

// A session of 9:00 to 9:30, stopped, held by mark (none: kept for the next
// start, which no window holds).
KeptQuickSession keptNineToHalfPast(const projectfile::RunningMark& mark = {})
{
    KeptQuickSession kept;
    kept.session.start = local(9, 0);
    kept.session.end = local(9, 30);
    kept.session.seconds = 30 * 60;
    kept.session.measuredMs = 30 * 60 * 1000;
    kept.stopped = true;
    kept.mark = mark;
    return kept;
}

// The process ends (a kill): every window goes without a close.
void killed()
{
    testsupport::deleteProjectWindows();
    delete openQuickSession();
    settle();
}

class KeptQuickSessionFile : public AppStartTest {
protected:
    void TearDown() override
    {
        killed();
        fakeServices().runsGoingOn.clear();
        app.reset();
    }

    // The project "Acme - Night" (60.00 an hour), made as a new project is.
    static QString makeProject()
    {
        const QString file = projectFile();
        logWindow made;
        made.setWindowTitle(QFileInfo(file).fileName());
        made.Editfield1->setText(QStringLiteral("60.00"));
        EXPECT_TRUE(made.saveTheData());
        return file;
    }
    static QString projectFile() { return platform::child(PrefsModule::gDataFolder, QStringLiteral("Acme - Night")); }
    static qsizetype sessionsInFile(const QString& file)
    {
        return projectfile::readProjectFile(file, App::projectReadOptions()).sessions.size();
    }
    // Add to "Acme - Night".
    static bool addToProject(quickSessionWindow* qs)
    {
        qs->PopupMenu1->setCurrentIndex(qs->PopupMenu1->findText(QStringLiteral("Acme - Night")));
        return qs->PushButton3_Action();
    }
    static void addClientAcme()
    {
        if (PrefsModule::clientCount == 0) {
            ClientClass acme;
            acme.ClientCompany = QStringLiteral("Acme");
            PrefsModule::addClient(acme);
        }
    }
    // Add with "New Project", the dialog filled in for "Acme - <name>" at
    // 60.00 and created: the new window.
    static logWindow* addToNewProject(quickSessionWindow* qs, const QString& name)
    {
        addClientAcme();
        qs->PopupMenu1->setCurrentIndex(0);
        EXPECT_FALSE(qs->PushButton3_Action());
        newProject* d = platform::existing<newProject>();
        if (!d)
            return nullptr;
        d->PopupMenu1->setCurrentIndex(d->PopupMenu1->findText(QStringLiteral("Acme")));
        d->EditField1->setText(name);
        d->EditField2->setText(QStringLiteral("60.00"));
        return d->CreateNewProject();
    }
};

} // namespace

// ---- a project file holds the session before its own file goes -------------------

TEST_F(KeptQuickSessionFile, AnAddWhoseProjectCannotBeSavedLeavesTheSessionKeptInTheQuickSession)
{
    const struct {
        const char* what;
        bool projectOpen;
        bool newProject;
    } cases[] = {
        {"a project open in its window", true, false},
        {"a project the Add opens", false, false},
        {"New Project", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(PrefsModule::gDataFolder).removeRecursively();
        QDir().mkpath(PrefsModule::gDataFolder);
        // A new project is "Acme - Web"; "Acme - Night" is there already.
        const QString file = c.newProject ? platform::child(PrefsModule::gDataFolder, QStringLiteral("Acme - Web"))
                                          : makeProject();
        logWindow* open = c.projectOpen ? app->displayProject(file) : nullptr;
        addClientAcme();
        quickSessionWindow* qs = stoppedAtHalfPast();
        fakeServices().messages.clear();
        logWindow* target = nullptr;
        {
            // The projects' folder is full; the quick session's, beside it,
            // has room.
            const FullFolder full(PrefsModule::gDataFolder);
            if (c.newProject) {
                target = addToNewProject(qs, QStringLiteral("Web"));
            } else {
                EXPECT_FALSE(addToProject(qs));
                target = open ? open : app->displayProject(file);
            }
        }
        EXPECT_EQ(fakeServices().messages.count(kNotSaved), 1) << fakeServices().messages.join(" | ").toStdString();
        const QString notAdded = QStringLiteral("The session was not added to \"%1\".").arg(QFileInfo(file).fileName());
        EXPECT_EQ(fakeServices().messages.count(notAdded), 1) << fakeServices().messages.join(" | ").toStdString();
        // The session stays where it was, and is kept: only the quick
        // session holds it.
        ASSERT_EQ(openQuickSession(), qs);
        EXPECT_TRUE(qs->stopped());
        EXPECT_TRUE(qs->PushButton3->isEnabled());
        EXPECT_FALSE(Globals::gQuickSessionOn);
        const std::optional<KeptQuickSession> kept = sideFiles::readKeptQuickSessionFile().kept;
        ASSERT_TRUE(kept.has_value());
        EXPECT_EQ(kept->session.seconds, 30 * 60);
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->listbox1->ListCount(), 0);
        EXPECT_EQ(sessionsInFile(file), 0); // no file of a new project reads as 0 too

        // A kill now: the next start opens the session again, and with room
        // on the disk the Add books it once and its own file goes.
        killed();
        setClock(local(11, 0));
        fakeServices().messages.clear();
        start();
        EXPECT_EQ(fakeServices().messages, QStringList{kKeptWaits});
        qs = openQuickSession();
        ASSERT_NE(qs, nullptr);
        EXPECT_EQ(qs->StaticText1->text(), QStringLiteral("00:30:00"));
        if (c.newProject) {
            logWindow* made = addToNewProject(qs, QStringLiteral("Web again"));
            ASSERT_NE(made, nullptr);
            EXPECT_EQ(made->listbox1->ListCount(), 1);
            EXPECT_EQ(sessionsInFile(platform::child(PrefsModule::gDataFolder, QStringLiteral("Acme - Web again"))), 1);
        } else {
            ASSERT_TRUE(addToProject(qs));
            EXPECT_EQ(sessionsInFile(file), 1);
        }
        settle();
        EXPECT_EQ(openQuickSession(), nullptr);
        EXPECT_FALSE(QFileInfo::exists(sideFiles::keptQuickSessionFile()));
        killed();
    }
}

// ---- a kept file that cannot be written ---------------------------------------------

TEST_F(KeptQuickSessionFile, AFullHomeIsToldAtTheStartAndALogoutNeverAsks)
{
    const struct {
        const char* what;
        int fullFrom;      // seconds after the start, when the home fills up
        const char* clock; // what the next start opens, "" for nothing
        qsizetype told;    // messages up to the logout
    } cases[] = {
        {"full from the start", 0, "", 1},
        {"full after a keep at 9:05", 5 * 60, "00:05:00", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setClock(local(9, 0));
        fakeServices().messages.clear();
        fakeServices().questions.clear();
        std::optional<FullFolder> full;
        if (c.fullFrom == 0)
            full.emplace(platform::applicationSupportFolder());
        quickSessionWindow* qs = quickSessionWindow::showQuickSession();
        ASSERT_NE(qs, nullptr);
        if (c.fullFrom == 0) // told at once, as the project window tells at Start
            EXPECT_EQ(fakeServices().messages, QStringList{kNotKept});
        runFor(c.fullFrom);
        qs->KeepTimer_Action();
        full.emplace(platform::applicationSupportFolder());
        runFor(5 * 60);
        qs->KeepTimer_Action();
        qs->AutoButton2_Action(); // a pause
        runFor(5 * 60);
        qs->KeepTimer_Action();
        // Told once, not at every autosave.
        EXPECT_EQ(fakeServices().messages.size(), c.told) << fakeServices().messages.join(" | ").toStdString();
        EXPECT_EQ(fakeServices().messages.count(kNotKept), 1);

        fakeServices().answers.enqueue(2); // Cancel, were the close asked
        app->Event_Terminate();
        settle();
        EXPECT_TRUE(fakeServices().questions.isEmpty()) << fakeServices().questions.join(" | ").toStdString();
        EXPECT_EQ(openQuickSession(), nullptr);

        // The next start, with room again: what was last kept.
        full.reset();
        fakeServices().messages.clear();
        start();
        quickSessionWindow* again = openQuickSession();
        if (*c.clock == 0) {
            EXPECT_EQ(again, nullptr);
            EXPECT_TRUE(fakeServices().messages.isEmpty());
            continue;
        }
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(fakeServices().messages, QStringList{kLeftRunning});
        EXPECT_EQ(again->StaticText1->text(), QString::fromLatin1(c.clock));
        killed();
        QFile::remove(sideFiles::keptQuickSessionFile());
    }
}

// ---- two running copies, one home folder ------------------------------------------------

TEST_F(KeptQuickSessionFile, ASecondCopyLeavesTheFirstCopysSessionAloneAndNeverWritesOverIt)
{
    // Copy A ("laptop", run 100-1) times a quick session from 2:29; copy B
    // starts 70 s later with the same home folder: a second login on the
    // same computer, or the computer "desktop" with the home on the network.
    // A's window lives in A's process, elsewhere.
    const struct {
        const char* what;
        const char* host; // B's
        bool aGoesOn;     // false: A crashed
        QString told;
    } cases[] = {
        {"a second login on this computer", "laptop", true, kHeldHere},
        {"another computer", "desktop", true, kHeldOnLaptop},
        {"on this computer, A crashed", "laptop", false, kLeftRunning},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fakeServices().host = QStringLiteral("laptop");
        fakeServices().run = QStringLiteral("100-1");
        setClock(local(14, 29));
        quickSessionWindow* a = quickSessionWindow::showQuickSession();
        ASSERT_NE(a, nullptr);
        runFor(60);
        a->KeepTimer_Action();
        const QByteArray aKept = keptBytes();
        delete a;
        settle();

        fakeServices().host = QString::fromLatin1(c.host);
        fakeServices().run = QStringLiteral("200-1");
        fakeServices().runsGoingOn.clear();
        if (c.aGoesOn)
            fakeServices().runsGoingOn = {QStringLiteral("100-1")};
        setClock(local(14, 30, 10));
        fakeServices().messages.clear();
        fakeServices().questions.clear();
        start();
        EXPECT_EQ(fakeServices().messages, QStringList{c.told});
        if (!c.aGoesOn) {
            // A crashed: its session is B's to add, booked up to A's keep.
            quickSessionWindow* b = openQuickSession();
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->StaticText1->text(), QStringLiteral("00:01:00"));
            killed();
            continue;
        }
        EXPECT_EQ(openQuickSession(), nullptr);
        EXPECT_EQ(keptBytes(), aKept);

        // B's user opens the quick session: asked, as for a project whose
        // session another copy times (on this computer it may hang, and
        // another computer may have crashed), and Cancel leaves it.
        fakeServices().messages.clear();
        fakeServices().answers.clear();
        fakeServices().answers.enqueue(1);
        EXPECT_EQ(quickSessionWindow::showQuickSession(), nullptr);
        EXPECT_TRUE(fakeServices().messages.isEmpty()) << fakeServices().messages.join(" | ").toStdString();
        EXPECT_EQ(fakeServices().questions, QStringList{c.told});
        EXPECT_EQ(openQuickSession(), nullptr);
        // B logs out: nothing of B's goes over A's session.
        setClock(local(14, 31, 34));
        app->Event_Terminate();
        settle();
        EXPECT_EQ(keptBytes(), aKept);

        // B starts again. A crashed or hangs: Book It Here takes its
        // session, stopped, up to its last keep, and from now on it is B's ...
        start();
        fakeServices().answers.clear();
        fakeServices().answers.enqueue(0);
        quickSessionWindow* b = quickSessionWindow::showQuickSession();
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->stopped());
        EXPECT_EQ(b->StaticText1->text(), QStringLiteral("00:01:00"));
        const std::optional<KeptQuickSession> taken = sideFiles::readKeptQuickSessionFile().kept;
        ASSERT_TRUE(taken.has_value());
        EXPECT_EQ(taken->mark.host, QString::fromLatin1(c.host));
        EXPECT_EQ(taken->mark.run, QStringLiteral("200-1"));
        // ... which A, were it alive after all, never writes over.
        fakeServices().runsGoingOn << QStringLiteral("200-1");
        const QByteArray bKept = keptBytes();
        fakeServices().host = QStringLiteral("laptop");
        fakeServices().run = QStringLiteral("100-1");
        KeptQuickSession mine = *taken;
        mine.mark = {QStringLiteral("laptop"), QStringLiteral("100-1")};
        QString error;
        EXPECT_FALSE(sideFiles::writeKeptQuickSession(mine, &error));
        EXPECT_EQ(error, (c.host == QLatin1String("laptop")
                              ? kHeldHere
                              : QStringLiteral("The quick session is open in Hourvane on the computer \"desktop\"."))
                             + QStringLiteral(" It is not written over here."));
        sideFiles::forgetKeptQuickSession();
        EXPECT_EQ(keptBytes(), bKept);
        fakeServices().host = QString::fromLatin1(c.host);
        fakeServices().run = QStringLiteral("200-1");
        killed();
        QFile::remove(sideFiles::keptQuickSessionFile());
    }
}

TEST_F(KeptQuickSessionFile, AKeptSessionThatAnotherCopyTookIsOfferedNoAddHere)
{
    // A session of 9:00 to 9:30 kept for the next start. Copy B ("laptop",
    // run 200-1) reads it at its start; another copy takes it before B
    // writes its own mark: A on this computer started at the same moment
    // (run 100-1), or the computer "desktop" took it over with Book It Here
    // once B had it.
    const QString file = makeProject();
    const struct {
        const char* what;
        bool bTookItFirst;
        projectfile::RunningMark other;
        QString told;
    } cases[] = {
        {"two starts at once", false, {QStringLiteral("laptop"), QStringLiteral("100-1")}, kHeldHere},
        {"taken over by another computer", true, {QStringLiteral("desktop"), QStringLiteral("300-1")},
         QStringLiteral("The quick session is open in Hourvane on the computer \"desktop\".")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(sideFiles::writeKeptQuickSession(keptNineToHalfPast()));
        fakeServices().host = QStringLiteral("laptop");
        fakeServices().run = QStringLiteral("200-1");
        fakeServices().runsGoingOn = {QStringLiteral("100-1")};
        setClock(local(11, 0));
        const std::optional<KeptQuickSession> read = sideFiles::keptQuickSessionToOpen();
        ASSERT_TRUE(read.has_value());

        KeptQuickSession theirs = *read;
        theirs.mark = c.other;
        fakeServices().messages.clear();
        quickSessionWindow* b = nullptr;
        if (c.bTookItFirst) {
            b = quickSessionWindow::showWith(read);
            ASSERT_NE(b, nullptr);
            EXPECT_TRUE(b->PushButton3->isEnabled());
            // Taken over there, written over B's mark.
            fakeServices().run = QStringLiteral("300-1");
            fakeServices().host = QStringLiteral("desktop");
            const projectfile::RunningMark bs{QStringLiteral("laptop"), QStringLiteral("200-1")};
            ASSERT_TRUE(sideFiles::writeKeptQuickSession(theirs, nullptr, &bs));
            fakeServices().host = QStringLiteral("laptop");
            fakeServices().run = QStringLiteral("200-1");
        } else {
            ASSERT_TRUE(sideFiles::writeKeptQuickSession(theirs));
            b = quickSessionWindow::showWith(read);
        }
        const QByteArray theirsKept = keptBytes();

        // Whatever B's user does, B books nothing: the other copy adds it.
        if (b && openQuickSession() == b)
            addToProject(b);
        settle();
        EXPECT_EQ(openQuickSession(), nullptr);
        EXPECT_TRUE(fakeServices().messages.contains(c.told)) << fakeServices().messages.join(" | ").toStdString();
        EXPECT_EQ(sessionsInFile(file), 0);
        EXPECT_EQ(keptBytes(), theirsKept);
        // B logs out: nothing of B's goes over the other copy's session.
        app->Event_Terminate();
        settle();
        EXPECT_EQ(keptBytes(), theirsKept);
        killed();
        QFile::remove(sideFiles::keptQuickSessionFile());
        platform::setEndingUnasked(false); // a new process
    }
}

// ---- a session taken over is booked once ------------------------------------------------

TEST_F(KeptQuickSessionFile, ASessionTakenOverIsBookedOnceWhenItsFileCannotBeWrittenHere)
{
    // The computer "laptop" kept a session of 9:00 to 9:30 and seems to
    // run still; here ("desktop") the user takes it over with Book It Here
    // while the home folder is full (the data folder, elsewhere, has room).
    const QString file = makeProject();
    const struct {
        const char* what;
        bool discard; // else Add
    } cases[] = {
        {"Discard", true},
        {"Add", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(sideFiles::writeKeptQuickSession(
            keptNineToHalfPast({QStringLiteral("laptop"), QStringLiteral("100-1")})));
        const QByteArray theirs = keptBytes();
        fakeServices().host = QStringLiteral("desktop");
        fakeServices().run = QStringLiteral("200-1");
        setClock(local(11, 0));
        start();

        std::optional<FullFolder> full(std::in_place, platform::applicationSupportFolder(), PrefsModule::gDataFolder);
        fakeServices().messages.clear();
        fakeServices().answers.clear();
        fakeServices().answers.enqueue(0); // Book It Here
        quickSessionWindow* qs = quickSessionWindow::showQuickSession();
        ASSERT_NE(qs, nullptr);
        EXPECT_EQ(fakeServices().messages, QStringList{kNotKept});
        EXPECT_EQ(keptBytes(), theirs);

        if (c.discard) {
            // Removing a file takes no room: the session goes.
            fakeServices().answers.enqueue(1);
            qs->close();
            settle();
            EXPECT_EQ(openQuickSession(), nullptr);
            EXPECT_FALSE(QFileInfo::exists(sideFiles::keptQuickSessionFile()));
        } else {
            // Its file still names the laptop: added now, the next start
            // would offer it again. The Add is refused and told.
            fakeServices().messages.clear();
            EXPECT_FALSE(addToProject(qs));
            EXPECT_EQ(fakeServices().messages,
                      QStringList{QStringLiteral("The session was not added to \"Acme - Night\".")});
            EXPECT_EQ(sessionsInFile(file), 0);
            ASSERT_EQ(openQuickSession(), qs);
            EXPECT_EQ(keptBytes(), theirs);
            // With room again, the Add books it and its file goes.
            full.reset();
            ASSERT_TRUE(addToProject(qs));
            settle();
            EXPECT_EQ(sessionsInFile(file), 1);
            EXPECT_FALSE(QFileInfo::exists(sideFiles::keptQuickSessionFile()));
        }
        full.reset();

        // The next start offers nothing, so nothing is booked twice.
        killed();
        fakeServices().messages.clear();
        fakeServices().questions.clear();
        start();
        EXPECT_EQ(openQuickSession(), nullptr);
        EXPECT_TRUE(fakeServices().messages.isEmpty()) << fakeServices().messages.join(" | ").toStdString();
        EXPECT_TRUE(fakeServices().questions.isEmpty()) << fakeServices().questions.join(" | ").toStdString();
        ASSERT_NE(quickSessionWindow::showQuickSession(), nullptr);
        EXPECT_FALSE(openQuickSession()->stopped()); // a new session, not the laptop's
        killed();
        QFile::remove(sideFiles::keptQuickSessionFile());
        EXPECT_EQ(sessionsInFile(file), c.discard ? 0 : 1);
    }
}

TEST_F(KeptQuickSessionFile, AnAddCutShortIsBookedOnceAtTheNextStart)
{
    // The kept file names the project an Add was saving the session into,
    // and how many of its sessions began at 9:00 before; the run ended
    // before the Add (or after the project's save, before the file went).
    const QString file = makeProject();
    const auto withSessionsAtNine = [this, &file](int count) {
        logWindow* w = app->displayProject(file);
        ASSERT_NE(w, nullptr);
        while (w->listbox1->ListCount() > 0)
            w->listbox1->RemoveRow(0);
        for (int i = 0; i < count; ++i)
            w->listbox1->AddRow(QStringList{QStringLiteral("2026-12-13"), QStringLiteral("9:00 AM"),
                                            QStringLiteral("9:30 AM"), QStringLiteral("0"), QStringLiteral("0:30"),
                                            QStringLiteral("60.00"), QStringLiteral("30.00"), QString(),
                                            QStringLiteral("30"), QStringLiteral("notbilled"), QString(), QString(),
                                            QString()});
        ASSERT_TRUE(w->saveTheData());
        testsupport::deleteProjectWindows();
        settle();
    };
    const struct {
        const char* what;
        int before, inProject; // sessions begun at 9:00
        bool offered;
    } cases[] = {
        {"ended before the project was saved", 0, 0, true},
        {"ended after the project was saved", 0, 1, false},
        {"one like it there before, ended before the save", 1, 1, true},
        {"one like it there before, ended after the save", 1, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        withSessionsAtNine(c.inProject);
        KeptQuickSession kept =
            keptNineToHalfPast({QStringLiteral("this-computer"), QStringLiteral("900-1")}); // a run that ended
        kept.addingTo = file;
        kept.sessionsLikeIt = c.before;
        ASSERT_TRUE(sideFiles::writeKeptQuickSession(kept));
        ASSERT_EQ(sideFiles::readKeptQuickSessionFile().kept->addingTo, file);
        setClock(local(11, 0));
        fakeServices().messages.clear();
        start();
        EXPECT_EQ(openQuickSession() != nullptr, c.offered);
        EXPECT_EQ(fakeServices().messages, c.offered ? QStringList{kKeptWaits} : QStringList());
        EXPECT_EQ(QFileInfo::exists(sideFiles::keptQuickSessionFile()), c.offered);
        if (c.offered) {
            // Opened again, its file no longer names the project.
            const std::optional<KeptQuickSession> now = sideFiles::readKeptQuickSessionFile().kept;
            ASSERT_TRUE(now.has_value());
            EXPECT_TRUE(now->addingTo.isEmpty());
            EXPECT_EQ(now->session.seconds, 30 * 60);
        }
        killed();
        QFile::remove(sideFiles::keptQuickSessionFile());
    }
    // A damaged count is no session that could be booked once.
    const QStringList lines = {QStringLiteral("Hourvane Quick Session"), QStringLiteral("stopped"),
                               QStringLiteral("2026-12-13T09:00:00.000+01:00"),
                               QStringLiteral("2026-12-13T09:30:00.000+01:00"), QStringLiteral("1800"),
                               QStringLiteral("0"), QStringLiteral("1800000"), QString(), QString(),
                               QStringLiteral("laptop"), QStringLiteral("100-1"), file};
    EXPECT_TRUE(sideFiles::readKeptQuickSession(lines.mid(0, 11)).has_value());
    EXPECT_FALSE(sideFiles::readKeptQuickSession(lines).has_value());
    EXPECT_FALSE(sideFiles::readKeptQuickSession(lines + QStringList{QStringLiteral("x")}).has_value());
    EXPECT_TRUE(sideFiles::readKeptQuickSession(lines + QStringList{QStringLiteral("2")}).has_value());
}

// ---- a termination signal asks nothing ---------------------------------------------------

TEST_F(KeptQuickSessionFile, ALogoutOnAFullHomeAsksNothingAndLeavesEachFileAtItsLastSave)
{
    // A project's session and a quick session run from 9:00, both saved at
    // 9:10; then the disk fills up, and the logout comes at 9:20.
    const QString file = makeProject();
    logWindow* w = app->displayProject(file);
    ASSERT_NE(w, nullptr);
    w->show();
    w->AddtoRecentTimer_Action();
    setClock(local(9, 0));
    w->startSession();
    quickSessionWindow* qs = quickSessionWindow::showQuickSession();
    ASSERT_NE(qs, nullptr);
    runFor(10 * 60);
    ASSERT_TRUE(w->saveTheData());
    qs->KeepTimer_Action();
    const QByteArray project = testsupport::readFile(file);
    const QByteArray quick = keptBytes();
    fakeServices().messages.clear();
    fakeServices().questions.clear();
    fakeServices().answers.clear();
    fakeServices().answers.enqueue(1); // Keep Open / Cancel, were anything asked
    {
        const FullFolder full(testsupport::homeFolder());
        runFor(10 * 60);
        const QPointer<logWindow> guard(w);
        app->Event_Terminate();
        app->Event_Close(); // as the application quits
        settle();
        EXPECT_TRUE(fakeServices().questions.isEmpty()) << fakeServices().questions.join(" | ").toStdString();
        EXPECT_TRUE(fakeServices().messages.isEmpty()) << fakeServices().messages.join(" | ").toStdString();
        EXPECT_TRUE(guard.isNull() || !guard->isVisible());
        EXPECT_EQ(openQuickSession(), nullptr);
        EXPECT_EQ(testsupport::readFile(file), project);
        EXPECT_EQ(keptBytes(), quick);
    }
    // The next start tells both, each booked up to its last save.
    killed();
    fakeServices().messages.clear();
    start();
    EXPECT_EQ(fakeServices().messages.count(QStringLiteral("A session of \"Acme - Night\" was still running when "
                                                           "Hourvane ended.")),
              1)
        << fakeServices().messages.join(" | ").toStdString();
    EXPECT_EQ(fakeServices().messages.count(kLeftRunning), 1);
    ASSERT_NE(openQuickSession(), nullptr);
    EXPECT_EQ(openQuickSession()->StaticText1->text(), QStringLiteral("00:10:00"));
}

// ---- a kept file believed only where it agrees with itself ---------------------------

TEST_F(KeptQuickSessionFile, AKeptFileThatDoesNotReadIsToldAndSetAsideNeverWrittenOver)
{
    setClock(local(9, 0));
    quickSessionWindow* qs = quickSessionWindow::showQuickSession();
    runFor(20 * 60);
    qs->AutoButton1_Action();
    const QByteArray whole = keptBytes();
    killed();
    const QString place = sideFiles::keptQuickSessionFile();
    const QString aside = place + QStringLiteral(" (unreadable)");
    const struct {
        const char* what;
        QByteArray bytes;
        bool unreadable; // the user may not read it
    } cases[] = {
        {"cut short", whole.left(whole.size() - 3), false},
        {"a line damaged", QByteArray(whole).replace("stopped", "stoped"), false},
        {"one the user may not read", whole, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(aside);
        testsupport::writeFile(place, c.bytes);
        if (c.unreadable)
            platform::setUnreadableForTests({place});
        fakeServices().messages.clear();
        start();
        platform::setUnreadableForTests({});
        EXPECT_EQ(fakeServices().messages, QStringList{kUnreadable});
        EXPECT_EQ(openQuickSession(), nullptr);
        EXPECT_EQ(testsupport::readFile(aside), c.bytes);
        EXPECT_FALSE(QFileInfo::exists(place));

        // A new quick session is kept in a file of its own.
        quickSessionWindow* fresh = quickSessionWindow::showQuickSession();
        ASSERT_NE(fresh, nullptr);
        EXPECT_FALSE(fresh->stopped());
        EXPECT_TRUE(sideFiles::readKeptQuickSessionFile().kept.has_value());
        EXPECT_EQ(testsupport::readFile(aside), c.bytes);
        killed();
        QFile::remove(place);
    }
}

TEST_F(KeptQuickSessionFile, AKeptSessionBooksNoMoreThanItsTimesSpan)
{
    // Kept 9:00 to 9:30 (its times and its measured milliseconds), but its
    // seconds line reads 918000: 255 hours.
    const QString file = makeProject();
    KeptQuickSession kept;
    kept.session.start = local(9, 0);
    kept.session.end = local(9, 30);
    kept.session.seconds = 918000;
    kept.session.measuredMs = 30 * 60 * 1000;
    kept.stopped = true;
    ASSERT_TRUE(sideFiles::writeKeptQuickSession(kept));
    setClock(local(11, 0));
    fakeServices().messageDetails.clear();
    start();
    quickSessionWindow* qs = openQuickSession();
    ASSERT_NE(qs, nullptr);
    EXPECT_EQ(qs->StaticText1->text(), QStringLiteral("00:30:00"));
    ASSERT_EQ(fakeServices().messageDetails.size(), 1);
    EXPECT_TRUE(fakeServices().messageDetails.first().startsWith(QStringLiteral("It ran 0:30,")))
        << fakeServices().messageDetails.first().toStdString();
    ASSERT_TRUE(addToProject(qs));
    logWindow* w = app->displayProject(file);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->listbox1->ListCount(), 1);
    EXPECT_EQ(w->listbox1->Cell(0, col::Time), QStringLiteral("0:30"));
    EXPECT_EQ(w->listbox1->Cell(0, col::Amount), QStringLiteral("30.00"));
    const projectfile::ProjectData saved = projectfile::readProjectFile(file, App::projectReadOptions());
    ASSERT_EQ(saved.sessions.size(), 1);
    EXPECT_EQ(sessionMath::cell(saved.sessions[0], col::Minutes), QStringLiteral("30"));
    EXPECT_EQ(sessionMath::cell(saved.sessions[0], col::Amount), QStringLiteral("30.00"));
}

TEST(QuickSessionRules, ADamagedLineOfAKeptFileBooksNoMoreThanItsSpan)
{
    // 9:00 to 9:30: 25 minutes worked, a pause of 5.
    KeptQuickSession kept;
    kept.session.start = QDateTime(QDate(2026, 12, 13), QTime(9, 0), QTimeZone(3600));
    kept.session.end = QDateTime(QDate(2026, 12, 13), QTime(9, 30), QTimeZone(3600));
    kept.session.seconds = 25 * 60;
    kept.session.pauseSeconds = 5 * 60;
    kept.session.measuredMs = 30 * 60 * 1000;
    kept.session.pauseString = QStringLiteral("5");
    kept.stopped = true;
    const QStringList whole = sideFiles::keptQuickSessionLines(kept);
    const auto with = [&whole](std::initializer_list<std::pair<int, const char*>> lines) {
        QStringList l = whole;
        for (const auto& [at, text] : lines)
            l[at] = QString::fromLatin1(text);
        return l;
    };
    const struct {
        const char* what;
        QStringList lines;
        qint64 seconds, pauseSeconds;
        const char* time; // what its row books
    } cases[] = {
        {"as written", whole, 25 * 60, 5 * 60, "0:25"},
        {"the seconds line", with({{4, "918000"}}), 25 * 60, 5 * 60, "0:25"},
        {"the pause seconds", with({{5, "918000"}}), 0, 30 * 60, "0:00"},
        // Seconds and milliseconds both say 255 hours: the times say half
        // an hour (the clocks may differ by a minute).
        {"the seconds and the milliseconds", with({{4, "918000"}, {6, "918000000"}}), 26 * 60, 5 * 60, "0:26"},
        // An end before the start, as no clock gives.
        {"the end", with({{3, "2026-12-13T08:00:00.000+01:00"}}), 0, 60, "0:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<KeptQuickSession> back = sideFiles::readKeptQuickSession(c.lines);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->session.seconds, c.seconds);
        EXPECT_EQ(back->session.pauseSeconds, c.pauseSeconds);
        const sessionMath::ListRow row =
            sideFiles::quickSessionRow(back->session, QStringLiteral("60.00"), sessionMath::Rounding{});
        EXPECT_LE(sessionMath::countedMinutes(sessionMath::cell(row, col::Minutes)), 30);
        EXPECT_EQ(sessionMath::cell(row, col::Time), QString::fromLatin1(c.time));
    }
}

TEST(QuickSessionRules, AKeptFileWritesItsTimesWithTheirOffsetsAndAnOlderOneStillReads)
{
    // Kept in Berlin across the end of summer time: 2:10 summer time to
    // 2:20 winter time, 70 minutes later.
    KeptQuickSession kept;
    kept.session.seconds = 70 * 60;
    kept.session.measuredMs = 70 * 60 * 1000;
    kept.stopped = true;
    QStringList lines;
    {
        const testsupport::TimeZone berlin("Europe/Berlin");
        const QDateTime start = QDateTime(QDate(2026, 10, 25), QTime(0, 10), QTimeZone::utc()).toLocalTime();
        kept.session.start = start;
        kept.session.end = start.addSecs(70 * 60);
        ASSERT_EQ(kept.session.end.time(), QTime(2, 20));
        lines = sideFiles::keptQuickSessionLines(kept);
    }
    EXPECT_EQ(lines.at(2), QStringLiteral("2026-10-25T02:10:00.000+02:00"));
    EXPECT_EQ(lines.at(3), QStringLiteral("2026-10-25T02:20:00.000+01:00"));

    // Read in New York: the times it ran, all 70 minutes of them.
    const testsupport::TimeZone newYork("America/New_York");
    const std::optional<KeptQuickSession> back = sideFiles::readKeptQuickSession(lines);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->session.start.time(), QTime(2, 10));
    EXPECT_EQ(back->session.end.time(), QTime(2, 20));
    EXPECT_EQ(back->session.start.msecsTo(back->session.end), 70 * 60 * 1000);
    EXPECT_EQ(back->session.seconds, 70 * 60);

    // An older file: nine lines, local times without offsets, no mark.
    const QStringList older{QStringLiteral("Hourvane Quick Session"), QStringLiteral("running"),
                            QStringLiteral("2026-12-13T09:00:00.000"), QStringLiteral("2026-12-13T09:30:00.000"),
                            QStringLiteral("918000"), QStringLiteral("0"), QStringLiteral("1800000"), QString(),
                            QStringLiteral("Acme - Web")};
    const std::optional<KeptQuickSession> old = sideFiles::readKeptQuickSession(older);
    ASSERT_TRUE(old.has_value());
    EXPECT_FALSE(old->stopped);
    EXPECT_EQ(old->session.start, QDateTime(QDate(2026, 12, 13), QTime(9, 0)));
    EXPECT_EQ(old->session.seconds, 30 * 60); // its measured time still holds it
    EXPECT_EQ(old->project, QStringLiteral("Acme - Web"));
    EXPECT_TRUE(old->mark.host.isEmpty() && old->mark.run.isEmpty());
}
