#pragma once
// The project the benchmarks read and write: n sessions and m rows in each
// other list, with notes that hold a separator and line breaks.

#include "projectfile/ProjectFileFormat.h"

namespace benchprojects {

using namespace projectfile;

inline ProjectData makeProject(int sessions, int items)
{
    ProjectData d;
    d.rate = "60.00";
    d.status = "In Progress";
    d.statusDate = "2026-12-13";
    d.taxRate = "8.5";
    d.showTaxes = true;
    d.notes = "Line one\nLine two with #@# inside\nthree";
    for (int i = 0; i < sessions; ++i) {
        Row r = emptyRow(kSessionColumns);
        r.cells = {"2026-12-01", "9:00 AM", "10:30 AM", "0", "90", "60.00", "90.00",
                   QStringLiteral("Session %1").arg(i), "90", "notbilled", "note*#^more", "", "Dev"};
        r.checked = i % 3 == 0;
        d.sessions << r;
    }
    for (int i = 0; i < items; ++i) {
        d.expenses << Row{{"2026-12-02", "Taxi", "12.50", "10", "1.25", "13.75", "notbilled"}, false};
        d.flatRates << Row{{"2026-12-03", "Logo", "-50.00", "0", "0.00", "-50.00", "billed", ""}, true};
        d.payments << Row{{"2026-12-04", "Deposit", "100.00", "", "", "", "notbilled", ""}, false};
    }
    return d;
}

} // namespace benchprojects
