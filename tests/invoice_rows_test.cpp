// The rules over values behind the rows an invoice lists: when two texts
// of a row are one content as the invoice charges it, what marking does to
// each row it listed, and what the invoice window says it leaves out.

#include "invoice/InvoiceRows.h"

#include "projectfile/ProjectData.h"

#include <gtest/gtest.h>

using invoiceModule::ListKind;
using invoiceModule::Marking;
using sessionMath::ListRow;

namespace {

ListRow session(const char* rate, const char* amount, const char* notes, bool billed)
{
    return {{"2026-12-12", "9:00 AM", "10:00 AM", "0", "1:00", rate, amount, "Design", "60",
             billed ? "billed" : "notbilled", notes, "", ""},
            billed};
}

ListRow item(const char* amount, bool billed)
{
    return {{"2026-12-13", "Fonts", amount, "0", "", "", billed ? "billed" : "notbilled", ""}, billed};
}

} // namespace

// Content the file's reader takes as one (an amount written two ways, the
// billed mark, a rate left to the project's) is one form; a figure, a
// description or a note changed is another.
TEST(InvoiceRows, TheFormChargedIsTheRowsContentAsTheFileReadsIt)
{
    const struct {
        const char* name;
        ListKind kind;
        ListRow a, b;
        bool same;
    } cases[] = {
        {"an expense's amount written two ways", ListKind::Expenses, item("25", false), item("25.00", false), true},
        {"an expense billed since", ListKind::Expenses, item("25.00", false), item("25.00", true), true},
        {"an expense's amount changed", ListKind::Expenses, item("25.00", false), item("30.00", false), false},
        {"a flat rate billed since", ListKind::FlatRates, item("100.00", false), item("100.00", true), true},
        {"a payment written two ways", ListKind::Payments, item("100", false), item("100.00", false), true},
        {"a session billed since", ListKind::Sessions, session("60.00", "60.00", "", false),
         session("60.00", "60.00", "", true), true},
        {"a session at the project's rate, or at its own of the same", ListKind::Sessions,
         session("", "60.00", "", false), session("60.00", "60.00", "", false), true},
        {"a session repriced", ListKind::Sessions, session("60.00", "60.00", "", false),
         session("75.00", "75.00", "", false), false},
        {"a session's note added", ListKind::Sessions, session("60.00", "60.00", "", false),
         session("60.00", "60.00", "Met on site", false), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString rate = QStringLiteral("60.00");
        EXPECT_EQ(invoiceModule::chargedForm(c.kind, c.a, rate) == invoiceModule::chargedForm(c.kind, c.b, rate),
                  c.same);
    }
}

TEST(InvoiceRows, MarkingBillsARowAsItWentOutAndTellsOfOneChangedOrRemoved)
{
    const QString form = QStringLiteral("as it went out");
    const struct {
        const char* name;
        bool stands, billed;
        std::optional<QString> wentOutAs;
        QString now;
        Marking marking;
    } cases[] = {
        {"never went out", true, false, std::nullopt, QStringLiteral("changed meanwhile"), Marking::Bill},
        {"went out as it stands", true, false, form, form, Marking::Bill},
        {"changed since it went out", true, false, form, QStringLiteral("changed"), Marking::Changed},
        {"billed by hand meanwhile", true, true, form, QStringLiteral("changed"), Marking::AlreadyBilled},
        {"removed after it went out", false, false, form, QString(), Marking::Removed},
        {"removed before it ever went out", false, false, std::nullopt, QString(), Marking::Gone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(invoiceModule::markingOf(c.stands, c.billed, c.wentOutAs, c.now), c.marking);
    }
}

TEST(InvoiceRows, TheWindowSaysWhatTheInvoiceLeavesOut)
{
    const QString timed = QStringLiteral("the session being timed on the computer \"laptop\" since 9:30 AM");
    const struct {
        const char* name;
        QStringList timed;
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
        EXPECT_EQ(invoiceModule::notListedText({c.timed, c.newer}).toStdString(), c.said);
    }
}
