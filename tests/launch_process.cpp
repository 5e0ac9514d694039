/*
 * Runs the application's launch in a child process made from this same executable. startLaunch
 * packs the folders, the unwritable paths and an error number as JSON into one environment
 * variable and starts the child; there, runAsLaunch unpacks them and calls launch::run. The
 * variable is both the switch and the payload: a process without it gets false back and goes on as
 * it was.
 */
#include "LaunchProcess.h"

#include "app/Launch.h"
#include "platform/Application.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>

namespace testsupport {

namespace {

const char kVariable[] = "HOURVANE_TEST_LAUNCH";

} // namespace

void startLaunch(QProcess& process, const LaunchedStart& start)
{
    // runAsLaunch reads these keys by the same names; a key spelt differently on one side would
    // read back as an empty text or 0, with no error.
    const QJsonObject described{
        {QStringLiteral("databaseHome"), start.folders.databaseHome},
        {QStringLiteral("runtime"), start.folders.runtime},
        {QStringLiteral("home"), start.folders.home},
        {QStringLiteral("shared"), start.folders.shared},
        {QStringLiteral("unwritable"), QJsonArray::fromStringList(start.unwritable)},
        {QStringLiteral("error"), start.error},
    };
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kVariable),
                       QString::fromUtf8(QJsonDocument(described).toJson(QJsonDocument::Compact)));
    process.setProcessEnvironment(environment);
    // start() returns before the child is up, so the caller has to wait on the process.
    process.start(QCoreApplication::applicationFilePath(), start.files);
}

bool runAsLaunch(int argc, char** argv, int* status)
{
    if (!qEnvironmentVariableIsSet(kVariable))
        return false;
    const QJsonObject described = QJsonDocument::fromJson(qgetenv(kVariable)).object();
    const auto text = [&described](const char* name) { return described.value(QLatin1String(name)).toString(); };
    platform::Application application(argc, argv);
    QStringList unwritable;
    for (const QJsonValue& folder : described.value(QLatin1String("unwritable")).toArray())
        unwritable << folder.toString();
    // Set before launch::run, so that it holds from the first step of the launch.
    SingleInstance::Lock::setUnwritableForTests(unwritable, described.value(QLatin1String("error")).toInt());
    *status = launch::run(application,
                          {text("databaseHome"), text("runtime"), text("home"), text("shared")});
    return true;
}

} // namespace testsupport
