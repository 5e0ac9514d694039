// The invoice window's rules over values: closing with the billed marks,
// the preview's scrolling, the height limits, the position file, the
// mail's subject and status change and the PDF file name.

#include "invoice/InvoiceWindowRules.h"

#include <gtest/gtest.h>

using namespace invoiceWindowRules;

namespace {

QString s(const char* t) { return QString::fromUtf8(t); }

struct CloseCase {
    const char* setting;
    bool nothingToMark; // marked already, or a project that cannot be saved
    std::optional<CloseAnswer> answer; // the question's answer; none: it must not be asked
    CloseOutcome outcome;
};

} // namespace

TEST(InvoiceWindowRules, ClosingFollowsTheSettingAndTheAnswer)
{
    const CloseCase cases[] = {
        {"ask", false, CloseAnswer::Check, CloseOutcome::MarkAndClose},
        {"ask", false, CloseAnswer::Cancel, CloseOutcome::KeepOpen},
        {"ask", false, CloseAnswer::DontCheck, CloseOutcome::Close},
        {"Ask", false, CloseAnswer::Check, CloseOutcome::MarkAndClose},
        {"ask", true, std::nullopt, CloseOutcome::Close}, // nothing to mark: no question
        {"always", false, std::nullopt, CloseOutcome::MarkAndClose},
        {"ALWAYS", false, std::nullopt, CloseOutcome::MarkAndClose},
        {"always", true, std::nullopt, CloseOutcome::Close}, // nothing to mark: nothing is marked
        {"never", false, std::nullopt, CloseOutcome::Close},
        {"", false, std::nullopt, CloseOutcome::Close},
        {"sometimes", false, std::nullopt, CloseOutcome::Close},
    };
    for (const CloseCase& c : cases) {
        int asked = 0;
        const CloseOutcome outcome = closeOutcome(s(c.setting), c.nothingToMark, [&] {
            ++asked;
            return c.answer.value_or(CloseAnswer::Check);
        });
        EXPECT_EQ(outcome, c.outcome) << c.setting << " nothing to mark " << c.nothingToMark;
        EXPECT_EQ(asked, c.answer ? 1 : 0) << c.setting << " nothing to mark " << c.nothingToMark;
    }
}

TEST(InvoiceWindowRules, TheScrollRangeCoversTheWholeSheet)
{
    EXPECT_EQ(scrollBarHeight(483), 383);
    EXPECT_EQ(scrollMaximum(1500, 483), 1142);
    // A taller sheet scrolls further; a taller window less.
    EXPECT_EQ(scrollMaximum(2400, 483), 2042);
    EXPECT_EQ(scrollMaximum(1500, 900), 725);
    // A window taller than the sheet: nothing to scroll.
    EXPECT_EQ(scrollMaximum(1500, 1700), 0);
    EXPECT_EQ(scrollMaximum(1500, 30), 1525);
    EXPECT_EQ(sheetTop(0), 72);
    EXPECT_EQ(sheetTop(1142), -1070);
}

TEST(InvoiceWindowRules, AWheelNotchMovesByATenthOfThePointersHeight)
{
    struct Case {
        int value;
        double y;
        bool down;
        int maximum;
        int expected;
    } cases[] = {
        {0, 5, true, 1142, 0},         // 5 / 10 is cut to 0
        {0, 455, true, 1142, 45},
        {100, 455, false, 1142, 55},
        {0, 455, false, 1142, 0},      // no further up than the top
        {1142, 900, true, 1142, 1142}, // nor further down than the end
        {1100, 900, true, 1142, 1142},
        {0, 99.9, true, 1142, 9},
        {10, 455, true, 0, 0},         // nothing to scroll
    };
    for (const Case& c : cases)
        EXPECT_EQ(wheelValue(c.value, c.y, c.down, c.maximum), c.expected)
            << c.value << " " << c.y << " " << c.down;
}

TEST(InvoiceWindowRules, TheHeightStaysWithinTheMainScreen)
{
    EXPECT_EQ(cappedHeight(1000, 900, 50), 850);
    EXPECT_EQ(cappedHeight(850, 900, 50), 850);
    EXPECT_EQ(cappedHeight(850, 900, 150), 750);
    EXPECT_EQ(cappedHeight(483, 900, 150), 483);
    EXPECT_EQ(cappedHeight(483, 0, 150), 483);   // no screen known
    EXPECT_EQ(cappedHeight(483, 100, 150), 64);  // never below the minimum
}

TEST(InvoiceWindowRules, ThePositionFileHoldsThreeWholeNumbers)
{
    EXPECT_EQ(readPlacement({s("120"), s("-40"), s("700")}), (Placement{120, -40, 700}));
    EXPECT_EQ(readPlacement({s(" 12 "), s("30"), s("500"), s("extra")}), (Placement{12, 30, 500}));
    EXPECT_EQ(readPlacement({s("10"), s("20"), s("0")}), (Placement{10, 20, kMinimumHeight}));
    // Short or damaged files are no placement: the window keeps its own.
    EXPECT_FALSE(readPlacement({}));
    EXPECT_FALSE(readPlacement({s("10"), s("20")}));
    EXPECT_FALSE(readPlacement({s("10"), s("twenty"), s("500")}));
    EXPECT_FALSE(readPlacement({s("10"), s(""), s("500")}));
    EXPECT_FALSE(readPlacement({s("1.5"), s("2"), s("500")}));
    EXPECT_FALSE(readPlacement({s("\x01\x02"), s("\xff"), s("")}));
    const Placement p{-5, 44, 612};
    EXPECT_EQ(placementLines(p), (QStringList{s("-5"), s("44"), s("612")}));
    EXPECT_EQ(readPlacement(placementLines(p)), p);
}

TEST(InvoiceWindowRules, TheMailSubjectNamesTheInvoiceAndTheProject)
{
    EXPECT_EQ(mailSubject(false, s("1042"), s("Acme - Website")), s("Invoice: #1042  Acme - Website"));
    EXPECT_EQ(mailSubject(false, QString(), s("Acme - Website")), s("Invoice: #  Acme - Website"));
    EXPECT_EQ(mailSubject(true, s("1042"), s("Acme - Website")), s("Payment Received - Thank You"));
}

TEST(InvoiceWindowRules, MailingSetsTheStatusByItsTable)
{
    const StatusNames names{s("Begun"), s("In Progress"), s("Overdue"), s("Invoice Sent"), s("Paid")};
    const MailStatus none;
    const MailStatus sentToday{true, s("Invoice Sent"), true};
    const MailStatus sentKeepsDate{true, s("Invoice Sent"), false};
    const MailStatus paidToday{true, s("Paid"), true};
    struct Case {
        const char* status;
        MailStatus ordinarySetSent;
        MailStatus paidInvoice;
    } cases[] = {
        {"Begun", sentToday, paidToday},        {"In Progress", sentToday, paidToday},
        {"On Hold", sentKeepsDate, paidToday},  {"Invoice Sent", sentKeepsDate, paidToday},
        {"Overdue", none, paidToday},           {"Completed", sentKeepsDate, paidToday},
        {"in progress", sentToday, paidToday},  {"OVERDUE", none, paidToday},
        // A paid project stays paid, as of the day it was paid.
        {"Paid", none, none},                   {"PAID", none, none},
    };
    for (const Case& c : cases) {
        const QString status = s(c.status);
        // A paid invoice makes a project Paid as of today, whatever the setting.
        EXPECT_EQ(mailStatus(status, true, false, names), c.paidInvoice) << c.status;
        EXPECT_EQ(mailStatus(status, true, true, names), c.paidInvoice) << c.status;
        // An ordinary invoice changes nothing unless the setting asks for it.
        EXPECT_EQ(mailStatus(status, false, false, names), none) << c.status;
        EXPECT_EQ(mailStatus(status, false, true, names), c.ordinarySetSent) << c.status;
    }
    // The user's own names are the ones compared and set.
    const StatusNames own{s("Started"), s("Working"), s("Late"), s("Billed"), s("Settled")};
    EXPECT_EQ(mailStatus(s("working"), false, true, own), (MailStatus{true, s("Billed"), true}));
    EXPECT_EQ(mailStatus(s("Late"), false, true, own), none);
    EXPECT_EQ(mailStatus(s("Late"), true, true, own), (MailStatus{true, s("Settled"), true}));
    EXPECT_EQ(mailStatus(s("settled"), false, true, own), none);
}

TEST(InvoiceWindowRules, ThePdfNameNeverNamesAFolder)
{
    EXPECT_EQ(pdfFileName(s("1042")), s("Invoice # 1042.pdf"));
    EXPECT_EQ(pdfFileName(QString()), s("Invoice # .pdf"));
    EXPECT_EQ(pdfFileName(s("2026/07/3")), s("Invoice # 2026-07-3.pdf"));
}
