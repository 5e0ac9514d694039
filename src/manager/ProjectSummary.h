#pragma once
// The summary of one project that the manager shows below its list: the
// status date, balance, credit and discount footer lines and the five
// labelled totals, read straight from the project data file. Values are
// given as the file holds them (no currency sign added, nothing
// reformatted).

#include "projectfile/ProjectFileFormat.h"

#include <QString>

namespace platform {
class TextReader;
}

namespace projectSummary {

struct Summary {
    bool read = false;      // the file could be opened
    bool hasFooter = false; // it holds a lone "#@#" line, and no footer cut short
    QString statusDate;     // footer line 2
    QString balance;        // footer line 14
    QString credit;         // footer line 16
    QString discount;       // footer line 17
    // The labelled totals after footer line 17; a label no line carries
    // gives "", a label given twice the later value.
    QString sessions;   // "*SessionsTotal"
    QString expenses;   // "*ExpensesTotal"
    QString flatRates;  // "*FlatRateTotal"
    QString grandTotal; // "*GrandTotal"
    QString payments;   // "*PaymentTotal"
};

// A file of an older layout holds no labelled totals: its five totals are those it stores from its
// first save on (projectfile::olderFileTotals, read and priced with the
// settings given, the window's), so its money shows before it is opened.
Summary readProjectSummary(const QString& path, const projectfile::ReadOptions& read = {},
                           const projectfile::WriteOptions& write = {});
// The same from a reader: the labelled totals alone. *olderFooterLines,
// when given, tells a file of an older layout (ProjectValues).
Summary readProjectSummary(platform::TextReader& reader, int* olderFooterLines = nullptr);

} // namespace projectSummary
