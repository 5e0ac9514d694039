#pragma once

// A session that another running copy of Hourvane holds by its mark: a
// project's session being timed, or the kept quick session. Both are met
// the same way: told where it is held, and offered to be taken here for a
// copy that may have crashed, hung or gone, since whether it still runs
// cannot be confirmed from here.

#include "projectfile/ProjectData.h"

#include <QString>

namespace heldElsewhere {

// True when the session may be taken here: no other running copy holds it
// (projectfile::heldElsewhere), or the user, told `held` (where it is held)
// and `thereDoes` (what that copy does with it), chose "Book It Here", which
// does `bookHere`.
bool mayTakeHere(const projectfile::RunningMark& mark, const QString& held, const QString& thereDoes,
                 const QString& bookHere);

} // namespace heldElsewhere
