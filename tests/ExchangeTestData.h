/*
 * Builds project rows and project data in memory, writes them to disk and reads them back, so that
 * a test can set up files and compare what an operation left in them. The row builders fill cells
 * by position and state the billed mark twice, as a status cell and as the row's check, which have
 * to agree. A test appends such rows to a project, stores it under a path of the fixture's data
 * folder, and reads it again to look at its rows or unbilled sums.
 */
#pragma once
// Small projects for the import, merge and update tests, written through
// the project writer, and a fixture with an application object, a data
// folder and the status names.

#include "TestSupport.h"

#include "app/App.h"
#include "exchange/ImportWindows.h"
#include "manager/ProjectCreation.h"
#include "manager/ProjectList.h"
#include "platform/Amount.h"
#include "platform/Files.h"
#include "projectfile/FileValues.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectwindow/Totals.h"
#include "projectwindow/logWindow.h"
#include "settings/Globals.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <gtest/gtest.h>

#include <memory>

namespace exchangetest {

using projectfile::ProjectData;
using projectfile::Row;

// A session row: minutes are what the file keeps; amount from them.
inline Row session(const QString& date, const QString& start, const QString& end, int minutes,
                   const QString& rate, bool billed = false, const QString& description = QStringLiteral("Work"))
{
    Row r = projectfile::emptyRow(projectfile::kSessionColumns);
    r.cells[0] = date;
    r.cells[1] = start;
    r.cells[2] = end;
    r.cells[3] = QStringLiteral("0");
    r.cells[4] = sessionMath::hmText(minutes);
    r.cells[5] = rate;
    // The rate is per hour: 90 minutes at "60.00" give 90 * 60 / 60 = 90. A rate that does not
    // read as a number counts as 0, and so does the amount.
    r.cells[6] = totals::signedMoney(minutes * rate.toDouble() / 60.0);
    r.cells[7] = description;
    r.cells[8] = QString::number(minutes);
    r.cells[9] = billed ? QStringLiteral("billed") : QStringLiteral("notbilled");
    r.checked = billed;
    return r;
}

inline Row expense(const QString& date, const QString& description, const QString& amount, bool billed = false)
{
    Row r = totals::makeExpenseRow(date, description, amount, QStringLiteral("0"));
    // Comes before the status is set, since writing cell 6 needs that cell to exist.
    r.cells.resize(projectfile::kExpenseColumns);
    r.cells[6] = billed ? QStringLiteral("billed") : QStringLiteral("notbilled");
    r.checked = billed;
    return r;
}

inline Row flatRate(const QString& date, const QString& description, const QString& amount, bool billed = false)
{
    Row r = projectfile::emptyRow(projectfile::kFlatRateColumns);
    r.cells[0] = date;
    r.cells[1] = description;
    r.cells[2] = amount;
    r.cells[3] = QStringLiteral("0");
    // Works on the cells set above, so it has to follow them.
    totals::recalcFlatRateRow(r, QString());
    r.cells[6] = billed ? QStringLiteral("billed") : QStringLiteral("notbilled");
    r.checked = billed;
    return r;
}

inline Row payment(const QString& date, const QString& description, const QString& amount, bool billed = false)
{
    Row r = projectfile::emptyRow(projectfile::kPaymentColumns);
    r.cells[0] = date;
    r.cells[1] = description;
    r.cells[2] = amount;
    r.cells[6] = billed ? QStringLiteral("billed") : QStringLiteral("notbilled");
    r.checked = billed;
    return r;
}

// Holds no rows yet; the fixed status date keeps a test's result independent of the day it runs.
inline ProjectData project(const QString& rate = QStringLiteral("60.00"))
{
    ProjectData d;
    d.rate = rate;
    d.status = QStringLiteral("In Progress");
    d.statusDate = QStringLiteral("2026-01-02");
    d.taxRate = QStringLiteral("0");
    d.balance = QStringLiteral("0.00");
    return d;
}

inline void writeProject(const QString& path, const ProjectData& d)
{
    // A failed assertion leaves only this helper, not the calling test, which goes on unless it
    // checks for fatal failures itself.
    ASSERT_TRUE(platform::writeLines(path, projectfile::writeProjectLines(d)));
}

inline ProjectData readProject(const QString& path)
{
    return projectfile::readProjectFile(path, App::projectReadOptions());
}

// The unbilled totals of a stored project, as values.
struct Money {
    double charges = 0, expenses = 0, flatRates = 0, payments = 0;
};
inline Money unbilled(const ProjectData& d)
{
    const projectfile::StoredTotals t = projectfile::unbilledTotals(d);
    // The order follows the members of Money, which are filled by position.
    return {platform::amountValue(t.timeCharges), platform::amountValue(t.expenses),
            platform::amountValue(t.flatRates), platform::amountValue(t.payments)};
}

// Carries out pending deleteLater calls without running an event loop; other posted events stay
// queued.
inline void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

class Fixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = std::make_unique<App>();
        importWindows::registerImportWindows();
        data = testsupport::makeTempFolder(QStringLiteral("data"));
        PrefsModule::gDataFolder = data;
        // What the start-up gives a data folder without a status list.
        projectCreation::setCurrentStatusNames(projectList::StatusNames::defaults());
    }
    void TearDown() override
    {
        // Project windows are deleted, never closed: a close would save them.
        testsupport::deleteProjectWindows();
        // Comes last, so that the project windows are destroyed while the application object still
        // exists.
        app.reset();
    }
    // Only builds the path and creates nothing; it needs the folder that SetUp makes.
    QString pathOf(const QString& name) const { return platform::child(data, name); }

    std::unique_ptr<App> app;
    QString data;
};

} // namespace exchangetest
