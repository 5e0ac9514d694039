/*
 * Registers with the application, by name, the functions that open the import browser and the
 * merge window.
 */
#include "exchange/ImportWindows.h"

#include "app/App.h"
#include "exchange/ProjectMergeWindow.h"
#include "exchange/importProjectWindow.h"
#include "manager/projclientmanager.h"
#include "platform/Windows.h"

#include <utility>

namespace importWindows {

void registerImportWindows()
{
    App* a = theApp();
    if (!a)
        return;
    a->setWindowOpener(QStringLiteral("importProjectWindow"), [] { importProjectWindow::showBrowser(); });
    // The manager hands over the rows it selected for the merge.
    a->setWindowOpener(QStringLiteral("ProjectMergeWindow"), [] {
        QStringList rows;
        // The exchange empties mergeRows while taking it, so a second opening does not merge the
        // same rows again. Without a manager the list stays empty.
        if (auto* manager = platform::existing<projclientmanager>())
            rows = std::exchange(manager->mergeRows, {});
        ProjectMergeWindow::openWith(rows);
    });
}

} // namespace importWindows
