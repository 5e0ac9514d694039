// The recent-projects file: the reader, the update when a project opens,
// and the round trip read -> write -> read.

#include "FuzzSupport.h"

#include "platform/Files.h"
#include "projectfile/RecentProjects.h"

using namespace projectfile;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString folder = fuzz::freshFolder();
    const QString path = recentProjectsPath(folder);
    fuzz::writeBytes(path, data, size);

    const QStringList first = readRecentProjects(folder);
    fuzz::expectTrue("the recent projects could not be written", platform::writeLines(path, first));
    fuzz::expectSame("the recent projects", first, readRecentProjects(folder));

    // Opening a project puts it in front unless it is listed, and keeps ten
    // (a project listed below the tenth line of a longer file drops out).
    const QString title = QStringLiteral("Acme - Site");
    fuzz::expectTrue("the recent projects could not be updated", addToRecentProjects(folder, title));
    const QStringList after = readRecentProjects(folder);
    fuzz::expectSame("the recent projects after opening a project",
                     withRecentProject(first, title), after);
    return 0;
}
