#pragma once
// The side windows' place in the application: their openers, registered
// once at start-up, by which the menu commands and the project window's
// buttons show them. Each opener shows its window for the project window
// in front at that moment (the one whose command opened it), and the
// window keeps working for that project window.

namespace sidewindows {
void registerSideWindows();
} // namespace sidewindows
