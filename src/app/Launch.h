#pragma once
// The start of the process, from the one-instance lock to the event loop:
// a start while Hourvane already runs hands its files to the running copy
// (or, without files, asks it to come forward) and ends, or says why it
// could not; the first start holds the lock, listens for later starts,
// tells them where, and runs the application.

#include "app/SingleInstance.h"

#include <QString>

namespace platform {
class Application;
}

namespace launch {

// The holder's: writes where it listens into every lock of the claim that
// can be written, and tells the user at once where a later start could not
// reach it (no place written at all, or a place said nothing and no place
// every start meets tells where).
void publish(SingleInstance::Claim& claim, const QString& address, const SingleInstance::Folders& folders);

// The whole start over the lock places of folders (main gives this user's):
// the process's exit status.
int run(platform::Application& application, const SingleInstance::Folders& folders);

} // namespace launch
