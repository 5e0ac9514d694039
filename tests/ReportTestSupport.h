#pragma once
// Shared by the tests of the report windows: the application with a data
// folder of the test's own, and the texts of a column of a report's list.

#include "TestSupport.h"

#include "app/App.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectwindow/logWindow.h"
#include "settings/Globals.h"

#include "platform/ListBox.h"

#include <QCoreApplication>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

// Opens the project as the user does: the window shows itself once its
// check-marks timer has fired.
inline logWindow* openProject(App& app, const QString& path)
{
    logWindow* w = app.displayProject(path);
    if (w)
        w->SetChecksTimer_Action();
    return w;
}

// Closes a project window as its close button does (which saves it), and
// lets it go.
inline void closeProject(logWindow* w)
{
    QPointer<logWindow> p(w);
    EXPECT_TRUE(w->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (p)
        delete p.data();
}

// The application is made for each test, and its data folder is a new,
// empty one that the test fills.
class ReportFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = std::make_unique<App>();
        data = makeTempFolder(QStringLiteral("data"));
        PrefsModule::gDataFolder = data;
    }
    void TearDown() override { app.reset(); }

    // The project saved into the data folder as its window saves it; its
    // path.
    QString save(const QString& name, const projectfile::ProjectData& d) const
    {
        bool written = false;
        const QString path =
            projectfile::saveProjectFile(data, name, d, &written, nullptr, App::projectWriteOptions());
        EXPECT_TRUE(written) << name.toStdString();
        return path;
    }

    std::unique_ptr<App> app;
    QString data;
};

// The cells of one column of a list, top to bottom.
inline QStringList column(const platform::ListBox* list, int c)
{
    QStringList out;
    for (int r = 0; r < list->ListCount(); ++r)
        out << list->Cell(r, c);
    return out;
}

} // namespace testsupport
