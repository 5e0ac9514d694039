#pragma once
// The projects overview as plain functions: one row of twelve cells per
// project file, copied as the file holds them, and the widths of the
// columns the user chose to show.

#include "projectfile/ProjectFileFormat.h"
#include "projectfile/ProjectValues.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace projectsOverview {

constexpr int kColumns = 12;

// Column order: Inv #, Client, Project, Begun, Due, Current, Status,
// Sessions, Expenses, Flat Rates, Payments, Total; the figures from
// Sessions on.
constexpr int kFirstFigureColumn = 7;
QStringList headings();

projectfile::ValueRequest valueRequest();

// The row of one file: the client and project parts of its name, the
// invoice number, the begun, due and status dates, the status, and the
// amounts of the labelled total lines (Payments from the "*PaymentTotal"
// line, Total from "*GrandTotal"). A file of an older layout, which holds
// no labelled totals, shows those it stores from its first save on, as the
// manager does (projectfile::olderFileTotals, with the settings given, the
// window's). A file cut short, whose footer is not known, shows its name's
// parts, empty cells and says so in its Status cell.
QStringList rowOf(const projectfile::ProjectValues& values, const projectfile::ReadOptions& read = {},
                  const projectfile::WriteOptions& write = {});

// The rows of the files, in their order; a file left out
// (reports::leftOutReason) shows its name's parts and why in its Status
// cell.
std::vector<QStringList> rowsOf(const std::vector<projectfile::ProjectValues>& files,
                                const projectfile::ReadOptions& read = {},
                                const projectfile::WriteOptions& write = {});

// The shown columns share the list's width equally (fraction dropped); a
// column whose texts need more than that share (`needs`: its heading and
// cells shown whole) is as wide as they need, and the others share what is
// left. When the needs together are wider than the list, each column is as
// wide as it needs (the list scrolls sideways). A hidden column is 0 wide,
// and with none shown all are 0.
std::array<int, kColumns> columnWidths(int listWidth, const std::array<bool, kColumns>& shown,
                                       const std::array<int, kColumns>& needs = {});
// The widths as the list takes them: "66,66,...".
QString widthsText(const std::array<int, kColumns>& widths);

} // namespace projectsOverview
