// The rules over values behind the rows an invoice lists: when two texts
// of a row are one charge, how a changed charge is told, what marking does
// to each row it listed, and what the invoice window says it leaves out.

#include "invoice/InvoiceRows.h"

#include "projectfile/ProjectData.h"

#include <gtest/gtest.h>

using invoiceModule::ListKind;
using invoiceModule::Marking;
using sessionMath::ListRow;

namespace {

// Builds a one-hour session of 2026-12-12. The rate and amount are given separately and nothing is
// worked out from the other cells, so a case can hold any pair; an empty rate stands for the
// project's own rate.
ListRow session(const char* rate, const char* amount, const char* notes, bool billed)
{
    // The billed state is written twice, as the word in its cell and as the flag beside the cells.
    // Both come from the one argument, so they cannot disagree. The cells are matched to columns
    // by position alone.
    return {{"2026-12-12", "9:00 AM", "10:00 AM", "0", "1:00", rate, amount, "Design", "60",
             billed ? "billed" : "notbilled", notes, "", ""},
            billed};
}

// One builder serves expenses, flat rates and payments, which the cases below tell apart only by
// the ListKind passed along with the row. The tax cell starts at "0", so a tax of "19" put in
// later counts as a change.
ListRow item(const char* amount, bool billed)
{
    return {{"2026-12-13", "Fonts", amount, "0", "", "", billed ? "billed" : "notbilled", ""}, billed};
}

// A row with one cell changed.
ListRow with(ListRow row, int column, const char* text)
{
    // The row came in by value, so the caller's baseline stays as it was and calls can be nested
    // to change two cells. Only the cell text changes: the row's billed flag is left alone, so a
    // billed row has to come from session() or item().
    row.cells[column] = QString::fromUtf8(text);
    return row;
}

namespace sessionCol = sessionMath::sessionCol;
namespace itemCol = sessionMath::itemCol;

} // namespace

// What the money comes from is the charge: content the file's reader takes
// as one (an amount written two ways, the billed mark, a rate left to the
// project's) is one charge, and so is a row whose note, category or
// description alone changed; a figure, a tax or a date changed is another.
TEST(InvoiceRows, TheChargeIsWhatTheMoneyComesFromAsTheFileReadsIt)
{
    // The baselines that most cases vary by a single cell, so that a failing case points at the
    // one column that was treated wrongly.
    const ListRow design = session("60.00", "60.00", "", false);
    const ListRow fonts = item("25.00", false);
    const struct {
        const char* name;
        ListKind kind;
        ListRow a, b;
        // Whether the two rows must count as one charge: "25" and "25.00" do, 25.00 and 30.00 do
        // not.
        bool same;
    } cases[] = {
        {"an expense's amount written two ways", ListKind::Expenses, item("25", false), fonts, true},
        {"an expense billed since", ListKind::Expenses, fonts, item("25.00", true), true},
        {"an expense's amount changed", ListKind::Expenses, fonts, item("30.00", false), false},
        {"an expense's description fixed", ListKind::Expenses, fonts, with(fonts, itemCol::Description, "Font"),
         true},
        {"an expense's tax changed", ListKind::Expenses, fonts, with(fonts, itemCol::TaxPercent, "19"), false},
        {"an expense's date changed", ListKind::Expenses, fonts, with(fonts, itemCol::Date, "2026-12-14"), false},
        {"a flat rate billed since", ListKind::FlatRates, item("100.00", false), item("100.00", true), true},
        {"a flat rate's description fixed", ListKind::FlatRates, fonts, with(fonts, itemCol::Description, "Font"),
         true},
        {"a flat rate's tax changed", ListKind::FlatRates, fonts, with(fonts, itemCol::TaxPercent, "19"), false},
        {"a payment written two ways", ListKind::Payments, item("100", false), item("100.00", false), true},
        {"a payment's description fixed", ListKind::Payments, fonts, with(fonts, itemCol::Description, "Font"),
         true},
        {"a payment's amount changed", ListKind::Payments, fonts, item("20.00", false), false},
        {"a session billed since", ListKind::Sessions, design, session("60.00", "60.00", "", true), true},
        {"a session at the project's rate, or at its own of the same", ListKind::Sessions,
         session("", "60.00", "", false), design, true},
        {"a session repriced", ListKind::Sessions, design, session("75.00", "75.00", "", false), false},
        {"a session's note added", ListKind::Sessions, design, session("60.00", "60.00", "Met on site", false),
         true},
        {"a session's category picked", ListKind::Sessions, design, with(design, sessionCol::Category, "Admin"),
         true},
        {"a session's description fixed", ListKind::Sessions, design,
         with(design, sessionCol::Description, "Designs"), true},
        {"a session moved within its day", ListKind::Sessions, design,
         with(with(design, sessionCol::Start, "10:00 AM"), sessionCol::End, "11:00 AM"), true},
        {"a session's minutes changed", ListKind::Sessions, design, with(design, sessionCol::Minutes, "90"), false},
        {"a session's amount changed", ListKind::Sessions, design, with(design, sessionCol::Amount, "90.00"),
         false},
        {"a session's date changed", ListKind::Sessions, design, with(design, sessionCol::Date, "2026-12-11"),
         false},
    };
    for (const auto& c : cases) {
        // The comparison below yields just true or false, so without the trace a failure would not
        // say which case it came from.
        SCOPED_TRACE(c.name);
        const QString rate = QStringLiteral("60.00");
        // Only the equality of the two forms is tested, never their text. Both sides get 60.00 as
        // the project's rate, which is why a row with an empty rate must equal one that states
        // 60.00 itself.
        EXPECT_EQ(invoiceModule::chargedForm(c.kind, c.a, rate) == invoiceModule::chargedForm(c.kind, c.b, rate),
                  c.same);
    }
}

// A row whose charge changed is told with what the invoice charged and what
// the row says now, the date where it moved.
TEST(InvoiceRows, AChangedChargeIsToldAsChargedAndAsItStandsNow)
{
    // The rate cell is empty, so the "at 60.00" in the told text can come only from the project's
    // rate passed in.
    const ListRow design = session("", "60.00", "", false);
    // An hour and a half at 60.00 is 90.00. The minutes cell still says 60 and the end 10:00 AM,
    // so the told 1:30 has to be read from the time cell.
    ListRow longer = with(with(design, sessionCol::Time, "1:30"), sessionCol::Amount, "90.00");
    const ListRow fonts = item("25.00", false);
    const struct {
        const char* name;
        ListKind kind;
        ListRow then, now;
        // The row is named by the date it was charged under, even when the date has moved. A tax
        // is told only on the side that has one, and "on" with a date only when the two dates
        // differ.
        const char* told;
    } cases[] = {
        {"a session made longer", ListKind::Sessions, design, longer,
         "the session of 2026-12-12 at 9:00 AM (Design): charged 1:00 at 60.00 (60.00), now 1:30 at 60.00 (90.00)"},
        {"an expense's amount", ListKind::Expenses, fonts, item("30.00", false),
         "the expense \"Fonts\" of 2026-12-13: charged 25.00, now 30.00"},
        {"an expense's tax", ListKind::Expenses, fonts, with(fonts, itemCol::TaxPercent, "19"),
         "the expense \"Fonts\" of 2026-12-13: charged 25.00, now 25.00 with 19% tax"},
        {"a flat rate's date", ListKind::FlatRates, fonts, with(fonts, itemCol::Date, "2026-12-14"),
         "the flat-rate item \"Fonts\" of 2026-12-13: charged 25.00 on 2026-12-13, now 25.00 on 2026-12-14"},
        {"a payment's amount", ListKind::Payments, fonts, item("20.00", false),
         "the payment \"Fonts\" of 2026-12-13: charged 25.00, now 20.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row is followed by the project's rate that goes with it, the charged one first. The
        // text is turned into a std::string so that it is compared by content with the literal and
        // printed readably on failure.
        EXPECT_EQ(invoiceModule::changedCharge(c.kind, c.then, QStringLiteral("60.00"), c.now, QStringLiteral("60.00"))
                      .toStdString(),
                  c.told);
    }
}

// For a row that no longer stands, an earlier copy having gone out with it decides between Removed
// and Gone. For one that stands, the billed mark outranks a changed form, and a row that went out
// but is missing from the last copy is LeftOff.
TEST(InvoiceRows, MarkingBillsARowAsTheLastCopyChargedItAndTellsOfOneChangedLeftOffOrRemoved)
{
    // Any text would do here, since the cases need only forms that are equal or different.
    const QString form = QStringLiteral("as it went out");
    // No value means the last copy did not hold the row, which is not the same as holding it with
    // an empty form.
    const std::optional<QString> none;
    const struct {
        const char* name;
        bool stands, billed, wentOut, outBefore;
        std::optional<QString> lastCopyAs;
        QString now;
        Marking marking;
    } cases[] = {
        {"never went out", true, false, false, false, none, QStringLiteral("changed meanwhile"), Marking::Bill},
        {"went out as it stands", true, false, true, true, form, form, Marking::Bill},
        {"changed since it went out", true, false, true, true, form, QStringLiteral("changed"), Marking::Changed},
        {"billed by hand meanwhile", true, true, true, true, form, QStringLiteral("changed"), Marking::AlreadyBilled},
        {"deleted as the last copy went out and taken back", true, false, true, true, none, form, Marking::LeftOff},
        {"deleted as every copy went out and taken back", true, false, true, false, none, form, Marking::LeftOff},
        {"removed after it went out", false, false, true, true, form, QString(), Marking::Removed},
        {"removed after an earlier copy went out with it", false, false, true, true, none, QString(), Marking::Removed},
        {"removed before any copy went out with it", false, false, true, false, none, QString(), Marking::Gone},
        {"removed before the invoice went out", false, false, false, false, none, QString(), Marking::Gone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The table's fields are handed over by position, four bools in a row among them. Swapping
        // two would still compile, so their order has to follow the struct that markingOf() takes.
        EXPECT_EQ(invoiceModule::markingOf({c.stands, c.billed, c.wentOut, c.outBefore, c.lastCopyAs, c.now}), c.marking);
    }
}

TEST(InvoiceRows, TheWindowSaysWhatTheInvoiceLeavesOut)
{
    // The timed session comes in as finished wording; the tested function only places it in the
    // sentence.
    const QString timed = QStringLiteral("the session being timed on the computer \"laptop\" since 9:30 AM");
    const struct {
        const char* name;
        QStringList timed;
        // Counts in the order sessions, expenses, flat-rate items, payments: {2, 1, 0, 3} reads "2
        // sessions, 1 expense and 3 payments". A list with 0 is passed over, and 1 takes the
        // singular.
        std::array<int, 4> newer;
        const char* said;
    } cases[] = {
        {"nothing", {}, {0, 0, 0, 0}, ""},
        {"a session timed", {timed}, {0, 0, 0, 0},
         "Not on this invoice: the session being timed on the computer \"laptop\" since 9:30 AM."},
        {"one newer row", {}, {0, 1, 0, 0}, "Not on this invoice: 1 expense newer than the invoice."},
        {"newer rows of three lists", {}, {2, 1, 0, 3},
         "Not on this invoice: 2 sessions, 1 expense and 3 payments newer than the invoice."},
        {"both", {timed}, {1, 0, 1, 0},
         "Not on this invoice: the session being timed on the computer \"laptop\" since 9:30 AM; 1 session and "
         "1 flat-rate item newer than the invoice."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With no timed session and all counts at 0 the text must be empty, without even the "Not
        // on this invoice" opening.
        EXPECT_EQ(invoiceModule::notListedText({c.timed, c.newer}).toStdString(), c.said);
    }
}
