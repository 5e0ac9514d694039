#include "reports/ReportWindows.h"

#include "reports/reportsWindow.h"

#include "app/App.h"

#include "platform/Windows.h"

namespace reports {

void registerWindows()
{
    app().setWindowOpener(QStringLiteral("reportsWindow"),
                          [] { platform::bringToFront(platform::single<reportsWindow>()); });
}

} // namespace reports
