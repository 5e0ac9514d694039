// The one-time data-format update. There are no project files of an older
// layout to convert yet, so the update only marks the data folder; the
// import subsystem's update window takes this function's place.

#include "app/StartUp.h"

#include "platform/Files.h"
#include "settings/Globals.h"

namespace StartUp {

void runDataFormatUpdate()
{
    if (PrefsModule::gDataFolder.isEmpty())
        return;
    // A marker that cannot be written only means the update runs again at
    // the next start.
    platform::writeLines(platform::child(PrefsModule::gDataFolder, kDataFormatFileName),
                         {kDataFormatText});
}

} // namespace StartUp
