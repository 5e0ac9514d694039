#pragma once
// The report windows' openers, registered with the application at start-up
// (the report commands of the Options menu).

namespace reports {
void registerWindows();
}
