// The sessions part of an invoice: the category totals, the sessions
// summary, the session list and the time charges line. Billed sessions are
// left out of all of them.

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

// Where a wrapped description starts and the width it wraps in.
struct WrapColumn {
    double x;
    double width;
};
// A category line's description ends at the rule's right end.
constexpr WrapColumn kCategoryDescription{300, 240};
constexpr WrapColumn kDetailedDescription{395, 150};
constexpr WrapColumn kCompactDescription{240, 300};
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
    for (const QString& name : catbox) {
        const QList<ListRow> catSessionsList = copyCategorySessions(d.p, name);
        // A long name wraps within the rule's width, at the body's size.
        page.keepTogether(countLines(name, kSummaryWidth, g));
        page.wrapped(name, 50, 1, kSummaryWidth);
        page.line += 1;
        g.Bold = false;
        for (const ListRow& r : catSessionsList) {
            const QString description = cell(r, sessionCol::Description);
            page.keepTogether(countLines(description, kCategoryDescription.width, g));
            page.text(cell(r, sessionCol::Date), 50, 1);
            page.text(cell(r, sessionCol::Time) + QStringLiteral(" @ ") + cell(r, sessionCol::Rate), 180, 1);
            page.wrapped(description, kCategoryDescription.x, 1, kCategoryDescription.width);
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

    if (detailed) {
        const std::pair<const QString&, double> labels[] = {
            {PrefsModule::gDateText, 50},  {PrefsModule::gStartText, 120}, {PrefsModule::gEndText, 180},
            {PrefsModule::gPauseText, 250}, {PrefsModule::gTimeText, 295},  {PrefsModule::gRateText, 345},
            {PrefsModule::gDescriptionText, 395},
        };
        for (const auto& [text, x] : labels)
            page.text(text, x, 1);
    } else {
        bool anyListed = !Globals::gSummaryOn;
        for (int row = 0; row < rows.size() && !anyListed; ++row)
            anyListed = !rows[row].checked && !summarised.contains(row);
        if (anyListed) {
            page.text(PrefsModule::gDateText, 50, 1);
            page.text(PrefsModule::gTimeText, 120, 1);
            page.text(PrefsModule::gAmountText, 180, 1);
            page.text(PrefsModule::gDescriptionText, 240, 1);
        }
    }
    g.Bold = false;
    page.rule(6);
    page.top += 5;
    page.line += 1;

    for (int row = 0; row < rows.size(); ++row) {
        const ListRow& r = rows[row];
        if (r.checked)
            continue;
        const QString description = cell(r, sessionCol::Description);
        if (detailed) {
            page.keepTogether(countLines(description, kDetailedDescription.width, g));
            const std::pair<int, double> columns[] = {
                {sessionCol::Date, 50}, {sessionCol::Start, 120}, {sessionCol::End, 180},
                {sessionCol::Pause, 250}, {sessionCol::Time, 295}, {sessionCol::Rate, 345},
            };
            for (const auto& [column, x] : columns)
                page.text(cell(r, column), x, 1);
            page.wrapped(description, kDetailedDescription.x, 1, kDetailedDescription.width);
        } else {
            if (summarised.contains(row)) {
                page.breakTest(1);
                continue;
            }
            page.keepTogether(countLines(description, kCompactDescription.width, g));
            page.text(cell(r, sessionCol::Date), 50, 1);
            page.text(cell(r, sessionCol::Time), 120, 1);
            page.textRight(cell(r, sessionCol::Amount), 220, 1);
            page.wrapped(description, kCompactDescription.x, 1, kCompactDescription.width);
        }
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
