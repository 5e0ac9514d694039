#pragma once
// Work that nothing on screen waits for (a look over thousands of files
// that a start must not be held up by): run on a thread of the
// application's own, one piece after another, at a low priority, while the
// event loop goes on. The work touches no window and no object of the event
// loop's: plain functions over files and values, safe beside the main
// thread by their own means.
//
//   platform::runInBackground([folder](const platform::Stopped& stopped) {
//       for (const QString& name : names) { if (stopped()) return; ... }
//   });

#include <functional>

namespace platform {

// Whether the application asked its background work to end: the work then
// ends where it can, leaving its files as a kill would (which it must bear
// anyway).
using Stopped = std::function<bool()>;

// Hands the work over; it runs after the work handed over before it.
void runInBackground(std::function<void(const Stopped& stopped)> work);
// Waits until the work handed over so far is done.
void waitForBackgroundWork();
// Asks the work under way to end, and waits for it and for the rest, which
// is then told at once to end: as the application ends.
void endBackgroundWork();

} // namespace platform
