#include "reports/ReportWindows.h"

#include "reports/ColumnReportWindow.h"
#include "reports/dailyReportWindow.h"
#include "reports/reportsWindow.h"
#include "reports/sessionsReportWindow2.h"
#include "reports/simpleReportwindow.h"

#include "app/App.h"

#include "platform/Windows.h"

namespace reports {

namespace {
// Shows the one window of its class, made on first use; an open one only
// comes to the front, with what it shows.
template <typename W> void opener(const char* windowClass)
{
    app().setWindowOpener(QString::fromLatin1(windowClass),
                          [] { platform::bringToFront(platform::single<W>()); });
}
} // namespace

void registerWindows()
{
    opener<reportsWindow>("reportsWindow");
    opener<dailyReportWindow>("dailyReportWindow");
    opener<simpleReportwindow>("simpleReportwindow");
    opener<sessionsReportWindow2>("sessionsReportWindow2");
    opener<ColumnReportWindow>("ColumnReportWindow");
}

} // namespace reports
