#pragma once
// The money of one project as each road shows it, so that a test can hold
// them equal: its window (each session's minutes and amount, the time
// charges, the grand total, the total time), the invoice drawn from that window (its time
// charges and amount due), and the readers of its file (the manager's
// summary, the sessions report, the client report).

#include "invoice/InvoiceModule.h"
#include "invoice/InvoiceProject.h"
#include "manager/ProjectList.h"
#include "manager/ProjectSummary.h"
#include "platform/Amount.h"
#include "platform/ListBox.h"
#include "platform/RecordingGraphics.h"
#include "projectfile/ProjectValues.h"
#include "projectwindow/Totals.h"
#include "projectwindow/logWindow.h"
#include "reports/ClientReport.h"
#include "reports/ReportValues.h"
#include "reports/SessionReports.h"
#include "settings/Globals.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

#include <ostream>
#include <utility>

namespace testsupport {

struct RoadFigures {
    QStringList minutes, amounts; // each session's, top to bottom (empty: not shown)
    QString charges;              // the time charges
    QString grandTotal;           // the grand total, or the amount due
    QString totalTime;            // the total time ("h:mm")
    bool operator==(const RoadFigures&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const RoadFigures& f)
{
    return out << "minutes " << f.minutes.join(' ').toStdString() << ", amounts "
               << f.amounts.join(' ').toStdString() << ", charges " << f.charges.toStdString() << ", total "
               << f.grandTotal.toStdString() << ", time " << f.totalTime.toStdString();
}

// An amount as the rows show it ("$1,064.00" gives "1064.00").
inline QString plainAmount(const QString& text) { return totals::signedMoney(platform::amountValue(text)); }

inline RoadFigures windowRoad(const logWindow& w)
{
    RoadFigures f;
    for (int r = 0; r < w.listbox1->ListCount(); ++r) {
        f.minutes << w.listbox1->Cell(r, sessionMath::sessionCol::Minutes);
        f.amounts << w.listbox1->Cell(r, sessionMath::sessionCol::Amount);
    }
    f.charges = plainAmount(w.StaticText10->text());
    f.grandTotal = plainAmount(w.grandTotalFld->text());
    f.totalTime = w.StaticText19->text();
    return f;
}

// The invoice of the window as its preview draws it: the time charges and
// the amount due (no rows). Captions not set are given the preferences'
// defaults, so that the lines can be told.
inline RoadFigures invoiceRoad(const logWindow& w)
{
    for (const auto& [caption, word] : {std::pair{&PrefsModule::gTimeChargesText, "Time Charges"},
                                        std::pair{&PrefsModule::gTotalTimeChargesText, "Total Time Charges"},
                                        std::pair{&PrefsModule::gAmountDueText, "Amount Due"}})
        if (caption->isEmpty())
            *caption = QString::fromUtf8(word);
    platform::RecordingGraphics g(612, 792);
    invoiceModule::drawInvoice(g, invoiceModule::invoiceProject(w), invoiceModule::Output::Preview);
    RoadFigures f;
    for (const QString& t : g.texts()) {
        const QString amount = t.mid(t.lastIndexOf(QStringLiteral(" = ")) + 3);
        if (t.startsWith(PrefsModule::gTotalTimeChargesText + QStringLiteral(" = "))
            || t.startsWith(PrefsModule::gTimeChargesText + QStringLiteral(" = ")))
            f.charges = plainAmount(amount);
        else if (t.startsWith(PrefsModule::gAmountDueText + QStringLiteral(" = ")))
            f.grandTotal = plainAmount(amount);
    }
    return f;
}

// The manager's summary of the file.
inline RoadFigures managerRoad(const QString& path)
{
    const projectSummary::Summary s = projectSummary::readProjectSummary(path);
    RoadFigures f;
    f.charges = plainAmount(s.sessions);
    f.grandTotal = plainAmount(s.grandTotal);
    return f;
}

// The sessions report (every day) and the client report of the file: each
// session's minutes and amount, the time charges and the total time.
inline RoadFigures reportRoad(const QString& path)
{
    const QList<projectfile::FileRef> file{{QFileInfo(path).fileName(), path}};
    RoadFigures f;
    const auto sessions = sessionReport::sessionRows(projectfile::readAllProjectValues(
        file, sessionReport::valueRequest(QDate(1904, 1, 1), QDate(9999, 12, 31))));
    for (const sessionReport::Row& r : sessions) {
        f.minutes << r.minutes;
        f.amounts << plainAmount(r.amount);
    }
    const clientReport::Report client = clientReport::makeReport(
        projectfile::readAllProjectValues(file, clientReport::valueRequest()), {},
        QStringLiteral("All"));
    if (!client.blocks.empty()) {
        f.charges = totals::signedMoney(client.blocks.front().timeCharges);
        f.totalTime = client.blocks.front().totalTime;
    }
    return f;
}

// The figures a road shows of what another shows in full: the rows it
// states and the totals it states.
inline RoadFigures asShownBy(RoadFigures all, const RoadFigures& road)
{
    if (road.minutes.isEmpty())
        all.minutes.clear();
    if (road.amounts.isEmpty())
        all.amounts.clear();
    if (road.charges.isEmpty())
        all.charges.clear();
    if (road.grandTotal.isEmpty())
        all.grandTotal.clear();
    if (road.totalTime.isEmpty())
        all.totalTime.clear();
    return all;
}

} // namespace testsupport
