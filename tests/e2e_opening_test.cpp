// Opening a project only to look at it leaves its file alone: the same
// bytes and the same modification time, so that synchronisation and
// backups never take an untouched project for a newer edit. Opening writes
// only when reading changed something, and a copy opened from outside the
// data folder never replaces the data folder's project of that name
// without a question.

#include "FakeServices.h"
#include "TestSupport.h"

#include "app/App.h"
#include "platform/Files.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectwindow/logWindow.h"
#include "settings/Globals.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <gtest/gtest.h>

#include <memory>

FakeServices& fakeServices();

namespace {

const QString kTitle = QStringLiteral("Acme - Website");
// A time well in the past, so that any write shows.
constexpr qint64 kOldTime = 1'600'000'000'000;

class ProjectOpening : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = std::make_unique<App>();
        data = testsupport::makeTempFolder(QStringLiteral("data"));
        PrefsModule::gDataFolder = data;
        Globals::gInProgressString = "In Progress";
        PrefsModule::gSaveWindowPositions = true;
        fakeServices().clock = QDateTime(QDate(2026, 12, 13), QTime(9, 30));
    }
    void TearDown() override
    {
        const QList<QPointer<logWindow>> open = Globals::logWins;
        for (const QPointer<logWindow>& w : open)
            if (w) {
                w->AutoButton3->hide();
                delete w.data();
            }
        app.reset();
    }

    // A project with `sessions` one-hour sessions, as the window writes it.
    QString projectIn(const QString& folder, int sessions, const QString& windowLeft = QString())
    {
        projectfile::ProjectData d;
        d.rate = "60.00";
        d.status = "In Progress";
        d.statusDate = "2026-12-13";
        d.taxRate = "0.0";
        d.windowLeft = windowLeft;
        d.windowTop = windowLeft.isEmpty() ? QString() : QStringLiteral("77");
        d.windowWidth = windowLeft.isEmpty() ? QString() : QStringLiteral("901");
        d.windowHeight = windowLeft.isEmpty() ? QString() : QStringLiteral("555");
        for (int i = 0; i < sessions; ++i) {
            projectfile::Row r;
            r.cells = QStringList{"2026-12-1" + QString::number(i), "9:00 AM", "10:00 AM", "0", "", "60.00",
                                  "", "Work " + QString::number(i), "60", "", "60.00"};
            d.sessions << r;
        }
        bool written = false;
        QString error;
        const QString path = projectfile::saveProjectFile(folder, kTitle, d, &written, &error,
                                                          App::projectWriteOptions());
        EXPECT_TRUE(written) << error.toStdString();
        return path;
    }

    logWindow* open(const QString& path)
    {
        logWindow* w = app->displayProject(path);
        if (w)
            w->SetChecksTimer_Action();
        return w;
    }
    static void closeWindow(logWindow* w)
    {
        QPointer<logWindow> p(w);
        EXPECT_TRUE(w->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (p)
            delete p.data();
    }
    // Opens, shows and closes the project as a user who only looks at it.
    void lookAt(const QString& path)
    {
        logWindow* w = open(path);
        ASSERT_NE(w, nullptr);
        w->show();
        QCoreApplication::processEvents();
        closeWindow(w);
    }

    std::unique_ptr<App> app;
    QString data;
};

} // namespace

TEST_F(ProjectOpening, AProjectOnlyLookedAtKeepsItsBytesAndTime)
{
    // Once as a new project (no placement stored, changed flag off), once as
    // one that a window has closed before (placement and totals stored).
    for (const QString& left : {QString(), QStringLiteral("312")}) {
        SCOPED_TRACE(left.toStdString());
        const QString path = projectIn(data, 2, left);
        // The window has stored its totals once before.
        lookAt(path);
        ASSERT_TRUE(platform::setModified(path, kOldTime));
        const QByteArray before = testsupport::readFile(path);

        lookAt(path);
        lookAt(path);

        EXPECT_EQ(testsupport::readFile(path), before);
        EXPECT_EQ(platform::itemInfo(path).modified, kOldTime);
        const projectfile::ProjectData d = projectfile::readProjectFile(path, {}, nullptr);
        EXPECT_FALSE(d.projectChanged);
        EXPECT_EQ(d.windowLeft, left);
        QFile::remove(path);
    }
}

TEST_F(ProjectOpening, OpeningWritesOnlyWhatReadingChanged)
{
    // Stored totals that disagree with the rows are written right at
    // opening; the changed flag stays as it was.
    const QString path = projectIn(data, 2);
    QStringList lines = QString::fromUtf8(testsupport::readFile(path)).split(u'\n');
    const int hash = int(lines.indexOf(QStringLiteral("#@#")));
    ASSERT_GT(hash, 0);
    lines[2] = QStringLiteral("9:99");
    testsupport::writeFile(path, lines.join(u'\n').toUtf8());
    ASSERT_TRUE(platform::setModified(path, kOldTime));

    logWindow* w = open(path);
    ASSERT_NE(w, nullptr);
    EXPECT_NE(platform::itemInfo(path).modified, kOldTime);
    const projectfile::ProjectData d = projectfile::readProjectFile(path, {}, nullptr);
    EXPECT_EQ(d.storedTotals.totalTime, "2:00");
    EXPECT_FALSE(d.projectChanged);

    // A real change turns the flag on.
    ASSERT_TRUE(platform::setModified(path, kOldTime));
    w->listbox1->Cell(0, 7, QStringLiteral("Changed"));
    w->balanceFld->setText(QStringLiteral("5.00"));
    w->saveTheData();
    closeWindow(w);
    EXPECT_NE(platform::itemInfo(path).modified, kOldTime);
    EXPECT_TRUE(projectfile::readProjectFile(path, {}, nullptr).projectChanged);
}

TEST_F(ProjectOpening, AnOutsideCopyAsksBeforeReplacingTheDataFoldersProject)
{
    const QString inData = projectIn(data, 3);
    const QString downloads = testsupport::makeTempFolder(QStringLiteral("Downloads"));
    const QString copy = projectIn(downloads, 1);
    const QByteArray dataBytes = testsupport::readFile(inData);
    const QByteArray copyBytes = testsupport::readFile(copy);
    ASSERT_NE(dataBytes, copyBytes);

    // Cancel: nothing opens and both files stay as they were.
    fakeServices().answers.enqueue(1);
    EXPECT_EQ(open(copy), nullptr);
    ASSERT_EQ(fakeServices().questions.size(), 1);
    EXPECT_TRUE(fakeServices().questions[0].contains(kTitle)) << fakeServices().questions[0].toStdString();
    EXPECT_EQ(testsupport::readFile(inData), dataBytes);
    EXPECT_EQ(testsupport::readFile(copy), copyBytes);
    EXPECT_TRUE(Globals::logWins.isEmpty());

    // Replace: the data folder's project becomes the copy.
    fakeServices().answers.enqueue(0);
    logWindow* w = open(copy);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(fakeServices().questions.size(), 2);
    EXPECT_EQ(w->listbox1->ListCount(), 1);
    closeWindow(w);
    EXPECT_EQ(projectfile::readProjectFile(inData, {}, nullptr).sessions.size(), 1);
    EXPECT_EQ(testsupport::readFile(copy), copyBytes);
}

TEST_F(ProjectOpening, AnOutsideCopyWithoutAConflictOpensWithoutAQuestion)
{
    const QString downloads = testsupport::makeTempFolder(QStringLiteral("Downloads"));
    const QString copy = projectIn(downloads, 1);

    // No project of that name yet: taken into the data folder.
    logWindow* w = open(copy);
    ASSERT_NE(w, nullptr);
    closeWindow(w);
    const QString inData = QDir(data).filePath(kTitle);
    EXPECT_EQ(projectfile::readProjectFile(inData, {}, nullptr).sessions.size(), 1);

    // The same bytes in both places: nothing to ask.
    testsupport::writeFile(copy, testsupport::readFile(inData));
    w = open(copy);
    ASSERT_NE(w, nullptr);
    closeWindow(w);
    EXPECT_TRUE(fakeServices().questions.isEmpty()) << fakeServices().questions.join(" / ").toStdString();
}
