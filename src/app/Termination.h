#pragma once
// What a termination signal (a logout, a shutdown, a kill) lets the saves
// that follow it take. They run one after another on the event loop; a
// watch in a thread of its own ends the process only when they no longer
// move: a disk that stopped answering holds no logout for long, and a slow
// one that still writes (a USB disk, a network home, heavy writing at the
// logout) saves every project to its end.
//
// Progress is what the file writers count (platform::writeProgress): the
// watch reads that count and the measuring clock, and touches nothing else
// of the application.

#include <QtGlobal>

namespace termination {

// No write for this long: the save under way has stopped moving.
inline constexpr qint64 kStillMs = 10'000;
// The longest the saves run at all, moving or not: within the 90 seconds
// that a desktop's session manager (systemd by default) gives a process at
// a logout before it kills it.
inline constexpr qint64 kLongestMs = 80'000;

// The deadline of one termination, a plain function of the times and the
// progress counts it is shown.
class Deadline {
public:
    // Begins at the signal (signalMs on a steady clock), with the writers'
    // progress count at that moment.
    Deadline(qint64 signalMs, quint64 progress, qint64 stillMs = kStillMs, qint64 longestMs = kLongestMs);
    // Whether the process is to end at nowMs, the writers' count then being
    // progress: nothing moved for stillMs since the signal or the last move
    // seen, or longestMs passed since the signal.
    bool passed(qint64 nowMs, quint64 progress);

private:
    qint64 signalMs_;
    qint64 movedMs_;
    quint64 progress_;
    qint64 stillMs_;
    qint64 longestMs_;
};

// Starts the watch of this termination (once; later calls do nothing): a
// thread that looks at the writers' count a few times a second and ends
// the process (exit status 1) once the deadline has passed.
void watchFromNow();

} // namespace termination
