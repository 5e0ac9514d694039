// The sessions part of an invoice: the category totals, the sessions
// summary, the session list and the time charges line. Billed sessions are
// left out of all of them.

#include "invoice/InvoiceColumns.h"
#include "invoice/InvoiceDrawing.h"
#include "invoice/InvoiceText.h"
#include "platform/Graphics.h"
#include "projectwindow/ProjectWindowControls.h"
#include "settings/Globals.h"
#include "sidewindows/SideFiles.h"

namespace invoiceModule {

using sessionMath::cell;
namespace sessionCol = sessionMath::sessionCol;

namespace {

// The columns of the session lists and the category lines, as an ordinary
// invoice places them; a heading or a cell too wide for its place moves
// them (see InvoiceColumns.h). The detailed list: date, start, end, pause,
// time, rate, and the description from 395 within 150.
const QList<ListColumn> kDetailedColumns{{50}, {120}, {180}, {250}, {295}, {345}, {395, 0, 150}};
const QList<int> kDetailedCells{sessionCol::Date, sessionCol::Start, sessionCol::End, sessionCol::Pause,
                                sessionCol::Time, sessionCol::Rate, sessionCol::Description};
// The compact list: date, time, the amount ending at 220 (its heading from
// 180), and the description from 240 to the rule's right end.
const QList<ListColumn> kCompactColumns{{50}, {120}, {180, 220}, {240, 0, 300}};
const QList<int> kCompactCells{sessionCol::Date, sessionCol::Time, sessionCol::Amount, sessionCol::Description};
// A category line: date, time "@" rate, and the description ending at the
// rule's right end.
const QList<ListColumn> kCategoryColumns{{50}, {180}, {300, 0, 240}};
// The right end of the lists: the rule's, or the detailed description's
// beyond it.
constexpr double kListsRight = 540;
constexpr double kDetailedRight = 545;

QStringList cellsOf(const ListRow& r, const QList<int>& columns)
{
    QStringList cells;
    for (const int column : columns)
        cells << cell(r, column);
    return cells;
}

QStringList categoryCells(const ListRow& r)
{
    return {cell(r, sessionCol::Date),
            cell(r, sessionCol::Time) + QStringLiteral(" @ ") + cell(r, sessionCol::Rate),
            cell(r, sessionCol::Description)};
}

// The width of a summary line, from x 50 to the rule's right end.
constexpr double kSummaryWidth = 490;

} // namespace

// ---- Category totals --------------------------------------------------------

void drawCategoryTotals(InvoiceDrawing& d)
{
    InvoicePage& page = d.page;
    platform::Graphics& g = d.g;
    // The hidden lists of the category block are plain values.
    const QStringList catbox = doCategories(d.p);
    QList<QList<ListRow>> groups;
    QList<QStringList> cells;
    for (const QString& name : catbox) {
        groups << copyCategorySessions(d.p, name);
        for (const ListRow& r : groups.last())
            cells << categoryCells(r);
    }
    // One set of columns for the lines of every group.
    const ListColumns columns(g, kCategoryColumns, {}, cells, kListsRight, false);
    for (qsizetype group = 0; group < catbox.size(); ++group) {
        const QString& name = catbox[group];
        // A long name wraps within the rule's width, at the body's size.
        page.keepTogether(countLines(name, kSummaryWidth, g));
        page.wrapped(name, 50, 1, kSummaryWidth);
        page.line += 1;
        g.Bold = false;
        for (const ListRow& r : groups[group]) {
            columns.drawRow(page, categoryCells(r), 1);
            page.line += 1;
        }
        g.Bold = true;
        page.text(QStringLiteral("Total: ") + getCategoryTotal(d.p, name, d.currency), 50, 1);
        page.line += 2;
    }
    g.Bold = false;
}

// ---- Sessions summary -------------------------------------------------------

void drawSessionsSummary(InvoiceDrawing& d)
{
    InvoicePage& page = d.page;
    platform::Graphics& g = d.g;
    page.text(QStringLiteral("Sessions Summary:"), 50, 1);
    page.line += 1;
    g.Bold = false;

    const SessionsSummary s =
        doSummaryString(d.p, sideFiles::regularDescriptions(PrefsModule::gDataFolder), d.currency);
    Globals::gTheRows = s.theRows;
    regItemsRowCount = s.groupLines.size();
    OtherItemsRowCount = s.otherLines.size();

    // A line with a long description wraps within the rule's width.
    const auto drawLines = [&page](const QStringList& lines) {
        for (const QString& line : lines) {
            page.keepTogether(countLines(line, kSummaryWidth, page.g));
            page.wrapped(line, 50, 1, kSummaryWidth);
            page.line += 1;
        }
    };
    drawLines(s.groupLines);
    if (s.othersHeading) {
        g.Bold = true;
        page.text(QStringLiteral("Other Sessions: "), 50, 1);
        page.line += 1;
        g.Bold = false;
    }
    drawLines(s.otherLines);
    g.Bold = s.othersHeading;
}

// ---- Session list -----------------------------------------------------------

namespace {

void drawSessionList(InvoiceDrawing& d)
{
    InvoicePage& page = d.page;
    platform::Graphics& g = d.g;
    const QList<ListRow>& rows = d.p.sessions;
    const bool detailed = PrefsModule::gSessionDetailsOn;
    // Rows the summary above already accounts for (compact layout only).
    const QSet<int> summarised = Globals::gSummaryOn ? summaryRows(Globals::gTheRows) : QSet<int>();

    const QList<int>& cellColumns = detailed ? kDetailedCells : kCompactCells;
    const auto listed = [&](int row) { return !rows[row].checked && (detailed || !summarised.contains(row)); };
    QList<QStringList> cells; // of the rows listed
    for (int row = 0; row < rows.size(); ++row)
        if (listed(row))
            cells << cellsOf(rows[row], cellColumns);
    const QStringList headings = detailed ? QStringList{PrefsModule::gDateText, PrefsModule::gStartText,
                                                         PrefsModule::gEndText, PrefsModule::gPauseText,
                                                         PrefsModule::gTimeText, PrefsModule::gRateText,
                                                         PrefsModule::gDescriptionText}
                                          : QStringList{PrefsModule::gDateText, PrefsModule::gTimeText,
                                                        PrefsModule::gAmountText, PrefsModule::gDescriptionText};
    const ListColumns columns(g, detailed ? kDetailedColumns : kCompactColumns, headings, cells,
                              detailed ? kDetailedRight : kListsRight, false);
    // The compact list's headings only above rows it lists.
    if (detailed || !Globals::gSummaryOn || !cells.isEmpty())
        columns.drawHeadings(page, headings, 1);
    g.Bold = false;
    page.rule(6);
    page.top += 5;
    page.line += 1;

    for (int row = 0; row < rows.size(); ++row) {
        const ListRow& r = rows[row];
        if (r.checked)
            continue;
        if (!listed(row)) {
            page.breakTest(1);
            continue;
        }
        columns.drawRow(page, cellsOf(r, cellColumns), 1);
        if (PrefsModule::gSessionNotesOn) {
            // The cell keeps line ends as "*#^"; the client reads them as lines.
            const QString notes = projectform::notesFromCell(cell(r, sessionCol::Notes));
            if (!notes.trimmed().isEmpty()) {
                page.line += 1;
                page.wrapped(notes, 50, 1, 500);
                page.line += 1; // an empty line below the notes
            }
        }
        page.line += 1;
        page.breakTest(1);
    }
}

// The time charges close the sessions part whenever sessions are charged,
// whatever the switches show of the sessions above: the amount due counts
// them.
void drawTimeCharges(InvoiceDrawing& d)
{
    InvoicePage& page = d.page;
    const QStringList lines = timeChargeLines(d.p, d.currency);
    // The spacing below the lines (or in their place).
    const qint64 below = d.printer() ? 1 : (d.p.taxOn ? 1 : 2);
    if (lines.isEmpty()) {
        if (Globals::gSessionsOn)
            page.line += below;
        return;
    }
    page.breakTest(4 + lines.size());
    d.g.Bold = true;
    if (!d.printer())
        page.line += 1;
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0)
            page.line += 1;
        page.heldText(lines[i], 50, 1, kLabelWidth);
    }
    page.line += below;
}

} // namespace

void drawSessions(InvoiceDrawing& d)
{
    if (Globals::gSessionsOn && !d.p.sessions.isEmpty() && !Globals::gTotalsOnly)
        drawSessionList(d);
    drawTimeCharges(d);
}

} // namespace invoiceModule
