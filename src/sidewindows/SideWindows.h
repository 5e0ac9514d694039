#pragma once
// The side windows' place in the application: their openers, registered
// once at start-up, by which the menu commands and the project window's
// buttons show them. Each opener shows its window for the project window
// in front at that moment (the one whose command opened it), and the
// window keeps working for that project window.

namespace sidewindows {
void registerSideWindows();

// Before the data folder's files are rewritten or it moves (a
// synchronisation, a restore, another data folder): every open side window
// that holds data-folder content (resource links, regular items, session
// categories) saves what the user changed in it and closes, so that none
// writes its old list over the new files later. False when one could not
// save (it told the user and stays open).
bool closeDataWindows();

// A termination signal ends the application: the quick session, when one
// is open and not added, is kept for the next start without a question,
// also when its file cannot be written.
void keepQuickSession();
// At start: a quick session kept from before (or left running by a kill)
// opens, stopped, and the user is told what it books. One that another
// running copy holds is left to it, and a kept file that does not read is
// set aside; either is told.
void reopenKeptQuickSession();
} // namespace sidewindows
