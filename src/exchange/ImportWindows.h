#pragma once
// The import windows' place in the application: their openers, registered
// once at start-up, by which the menu commands, the manager and the project
// window's Import button show them.

namespace importWindows {
void registerImportWindows();
} // namespace importWindows
