#pragma once
// The report windows' openers, registered with the application at start-up
// (Options > Make Project Report... and the other report commands).

namespace reports {
void registerWindows();
}
