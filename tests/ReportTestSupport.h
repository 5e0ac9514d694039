#pragma once
// Shared by the tests of the report windows: the application with a data
// folder of the test's own, and the texts of a column of a report's list.

#include "TestSupport.h"

#include "app/App.h"
#include "settings/Globals.h"

#include "platform/ListBox.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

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
