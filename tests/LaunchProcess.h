#pragma once
// The application's whole start (launch::run) in a process of its own, as
// a user's start is: the test program started again, which runs that start
// instead of the tests, over lock places in the test's folders, with the
// application's own services (its message boxes block as on a desktop, on
// the offscreen platform) and the test's HOME and XDG folders.

#include "app/SingleInstance.h"

#include <QString>
#include <QStringList>

class QProcess;

namespace testsupport {

struct LaunchedStart {
    SingleInstance::Folders folders;
    // Disks in these folders cannot be written, failing with error (as
    // SingleInstance::Lock::setUnwritableForTests makes them).
    QStringList unwritable;
    int error = 0;
    // The command line's projects.
    QStringList files;
};

// Starts the test program as that start; the process's output is read
// apart (standard error holds what the start writes there).
void startLaunch(QProcess& process, const LaunchedStart& start);

// The started program's side: true, with its exit status, when this
// process was started so (test_main asks before anything else).
bool runAsLaunch(int argc, char** argv, int* status);

} // namespace testsupport
