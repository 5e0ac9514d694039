/*
 * Shows a progress window while dataUpdate::updateFolder works through the data folder, then tells
 * the user what was left over. run makes the window, brings it up and calls updateDataFormat
 * directly, so it returns only once the update has ended. Progress comes back through a callback
 * into ProgressBar1, and each of the result's three lists has its own message, left out when the
 * list is empty.
 */
#include "exchange/dataUpdateWindow.h"

#include "exchange/DataUpdate.h"
#include "platform/Services.h"
#include "platform/Windows.h"
#include "settings/Globals.h"

#include <QDir>
#include <QLabel>
#include <QProgressBar>

dataUpdateWindow::dataUpdateWindow(QWidget* parent) : SideWindow(parent)
{
    setupFrame(QStringLiteral("Hourvane4"), 320, 96, false);
    setAttribute(Qt::WA_DeleteOnClose);
    StaticText1 = addLabel(QStringLiteral("StaticText1"), QStringLiteral("Updating project data for Hourvane4 v4.5"),
                           20, 14, 280, 20);
    ProgressBar1 = new QProgressBar(form_);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(20, 37, 280, 20);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    StaticText2 = addLabel(QStringLiteral("StaticText2"), QStringLiteral("This update will only occur once."), 20,
                           57, 257, 20);
    QFont small = StaticText2->font();
    small.setPixelSize(10);
    StaticText2->setFont(small);
}

void dataUpdateWindow::run()
{
    auto* w = new dataUpdateWindow();
    w->setWindowModality(Qt::ApplicationModal);
    platform::bringToFront(w);
    w->updateDataFormat();
}

void dataUpdateWindow::updateDataFormat()
{
    const QString folder = PrefsModule::gDataFolder;
    const dataUpdate::Result result = dataUpdate::updateFolder(folder, [this](int i, int n) {
        // With n = 0 the range would be 0 to 0, which QProgressBar shows as a busy bar, so the
        // maximum is at least 1. It is set before the value because a value beyond the maximum is
        // ignored: 120 of 250 would be lost against the starting maximum of 100.
        ProgressBar1->setMaximum(std::max(n, 1));
        ProgressBar1->setValue(i);
        // repaint draws at once, whereas update would wait for the event loop, to which this call
        // does not return during the work.
        ProgressBar1->repaint();
    });
    // The window goes before the messages appear. As it is deleted on close, what follows uses
    // only the local result and gives the messages no parent.
    close();
    if (!result.failed.isEmpty())
        platform::services().message(
            nullptr, QStringLiteral("Some projects could not be brought up to date."),
            QStringLiteral("These files were left as they were, and the update will be tried again at the "
                           "next start:\n%1")
                .arg(result.failed.join(u'\n')));
    if (!result.cutShort.isEmpty())
        platform::services().message(
            nullptr, QStringLiteral("Some project files seem to have been cut short."),
            QStringLiteral("They end before their last lines: what followed is not known, so they were left "
                           "as they are. Look for a whole copy of each in a backup or on the other "
                           "computer:\n%1")
                .arg(result.cutShort.join(u'\n')));
    if (!result.sideFilesLeft.isEmpty())
        platform::services().message(
            nullptr, QStringLiteral("Some older side files could not be removed."),
            QStringLiteral("Their notes and items are now in their projects. Remove these files from the data "
                           "folder, or they will be taken in once more:\n%1")
                .arg(result.sideFilesLeft.join(u'\n')));
}
