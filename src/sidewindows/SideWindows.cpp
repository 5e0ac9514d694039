/*
 * Connects the side windows to the application and handles them at start, at termination and
 * before data files change. Registration only stores callbacks; a window is shown when one of them
 * runs. One function keeps an open quick session and another reopens it, while closeDataWindows
 * asks the open data windows to save and close and gathers their answers.
 */
#include "sidewindows/SideWindows.h"

#include "app/App.h"
#include "platform/Services.h"
#include "platform/Windows.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectwindow/logWindow.h"
#include "settings/Globals.h"
#include "sidewindows/RegularItemsWindow.h"
#include "sidewindows/categorysWindow.h"
#include "sidewindows/editDateWindow.h"
#include "sidewindows/fileWindow.h"
#include "sidewindows/quickSessionWindow.h"

namespace sidewindows {

void registerSideWindows()
{
    // Set before the application check, so the hook is in place even when there is no App. The
    // date argument is not used: the window gets the list and the row.
    logWindow::editDateHook = [](logWindow* w, platform::ListBox* list, int row, const QDate&) {
        editDateWindow::openFor(w, list, row);
    };
    App* a = theApp();
    if (!a)
        return;
    a->setWindowOpener(QStringLiteral("quickSessionWindow"),
                       [] { quickSessionWindow::showQuickSession(); });
    // The front project window is looked up inside the lambda, when the command runs. Read outside
    // it, the pointer would stay the one from registration time.
    a->setWindowOpener(QStringLiteral("fileWindow"),
                       [] { fileWindow::openFor(Module1::gFrontLogWindow.data()); });
    a->setWindowOpener(QStringLiteral("regExpensesWindow"),
                       [] { regExpensesWindow::openFor(Module1::gFrontLogWindow.data()); });
    a->setWindowOpener(QStringLiteral("regularFlatRateWindow"),
                       [] { regularFlatRateWindow::openFor(Module1::gFrontLogWindow.data()); });
    a->setWindowOpener(QStringLiteral("regularSessions"),
                       [] { regularSessions::openFor(Module1::gFrontLogWindow.data()); });
    a->setWindowOpener(QStringLiteral("categorysWindow"),
                       [] { categorysWindow::openFor(Module1::gFrontLogWindow.data()); });
}

void keepQuickSession()
{
    if (quickSessionWindow* qs = platform::existing<quickSessionWindow>(); qs && platform::isOpen(qs))
        qs->keepForLater(false);
}

void reopenKeptQuickSession()
{
    const std::optional<sideFiles::KeptQuickSession> kept = sideFiles::keptQuickSessionToOpen();
    if (!kept)
        return;
    // Another running copy's session (a home folder shared by two
    // computers, or two logins) is its own: taken here, it would be booked
    // twice.
    if (projectfile::heldElsewhere(kept->mark)) {
        platform::services().message(
            nullptr, sideFiles::keptElsewhereText(kept->mark),
            QStringLiteral("Hourvane leaves it alone here: it is kept and added there. If Hourvane no longer "
                           "runs there, choose QuickSession to book it here."));
        return;
    }
    // The file read once: the window opens with what the message tells,
    // unless another copy took the session since it was read (told then).
    quickSessionWindow* qs = quickSessionWindow::showWith(kept);
    // Without a window the session was not taken here, so the message about what it books must not
    // appear.
    if (!qs)
        return;
    const auto [text, detail] =
        sideFiles::keptQuickSessionMessage(*kept, {Globals::gRoundOn, Globals::gRoundAmount});
    platform::services().message(qs, text, detail);
}

bool closeDataWindows()
{
    bool closed = true;
    // A null pointer means that the window does not exist, which counts as closed. A failure does
    // not end the round: if the first window cannot save, the other four are still asked, and the
    // result stays false because nothing sets it back to true.
    const auto close = [&closed](auto* w) {
        if (w && !w->saveAndClose())
            closed = false;
    };
    close(platform::existing<fileWindow>());
    close(platform::existing<regExpensesWindow>());
    close(platform::existing<regularFlatRateWindow>());
    close(platform::existing<regularSessions>());
    close(platform::existing<categorysWindow>());
    return closed;
}

} // namespace sidewindows
