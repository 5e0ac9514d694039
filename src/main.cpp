// Hourvane: one running instance per user, whatever way it was started
// (launch::run holds the start, over this user's lock places).

#include "app/Launch.h"
#include "app/SingleInstance.h"
#include "platform/Application.h"

int main(int argc, char* argv[])
{
    platform::Application application(argc, argv);
    return launch::run(application, SingleInstance::foldersOfThisUser());
}
