// The project reader's place in the application object. Reading a project
// file into a project window comes with the project data file; until then
// a project cannot be opened, and the user is told so.

#include "app/App.h"

#include "platform/Services.h"

logWindow* App::displayProject(const QString& path)
{
    Q_UNUSED(path);
    platform::services().message(nullptr, QStringLiteral("This project could not be opened."));
    return nullptr;
}
