// The one test main: QApplication on the offscreen platform, HOME and the
// XDG folders in a fresh temporary folder, a pinned locale, fake services
// and reset globals for every test.

#include "FakeServices.h"
#include "LaunchProcess.h"
#include "TestSupport.h"

#include "platform/Application.h"
#include "platform/Background.h"
#include "sidewindows/SideFiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

QTemporaryDir* gHome = nullptr;
FakeServices* gFake = nullptr;
int gFolderCounter = 0;

class HarnessListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override
    {
        // Every test starts with an empty Trash: what an earlier test threw
        // away must not show in this one's.
        QDir(gHome->path() + QStringLiteral("/FakeTrash")).removeRecursively();
        // Nor a quick session an earlier test kept (closing its window keeps
        // it by default).
        QFile::remove(sideFiles::keptQuickSessionFile());
        auto fake = std::make_unique<FakeServices>();
        gFake = fake.get();
        platform::setServices(std::move(fake));
        platform::setEndingUnasked(false);
        testsupport::resetGlobals();
    }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        // What a test handed to the background ends with it.
        platform::waitForBackgroundWork();
        // Close and delete every window a test left behind.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            w->close();
            w->deleteLater();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

} // namespace

FakeServices& fakeServices() { return *gFake; }

namespace testsupport {

QString homeFolder() { return gHome->path(); }

QString makeTempFolder(const QString& hint)
{
    const QString p = gHome->path() + QStringLiteral("/t%1-%2").arg(++gFolderCounter).arg(hint);
    QDir().mkpath(p);
    return p;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace testsupport

int main(int argc, char** argv)
{
    // Started again by a test to run the application's start as a process.
    if (int status = 0; testsupport::runAsLaunch(argc, argv, &status))
        return status;
    ::testing::InitGoogleTest(&argc, argv);

    qputenv("QT_QPA_PLATFORM", "offscreen");
    gHome = new QTemporaryDir();
    const QByteArray home = gHome->path().toUtf8();
    qputenv("HOME", home);
    qputenv("XDG_DATA_HOME", home + "/.local/share");
    qputenv("XDG_CONFIG_HOME", home + "/.config");
    qputenv("XDG_CACHE_HOME", home + "/.cache");
    qputenv("XDG_RUNTIME_DIR", home + "/runtime");
    QDir().mkpath(gHome->path() + QStringLiteral("/runtime"));
    QFile::setPermissions(gHome->path() + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("LANG", "en_US.UTF-8");
    qputenv("TZ", "UTC");
    QStandardPaths::setTestModeEnabled(false);

    platform::Application app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    ::testing::UnitTest::GetInstance()->listeners().Append(new HarnessListener);
    const int rc = RUN_ALL_TESTS();
    platform::setServices(nullptr);
    delete gHome;
    return rc;
}
