// The invoice drawing over values, on the recording Graphics: the page
// model and its page breaks, the heading and time-charges positions of the
// preview and the printer, the category totals, the sessions summary, the
// session list, the signs of every total and the credit form, the closing
// block, and a long printed invoice that loses and overprints nothing.

#include "TestSupport.h"

#include "invoice/InvoiceColumns.h"
#include "invoice/InvoiceModule.h"
#include "invoice/InvoicePage.h"
#include "invoice/InvoiceText.h"
#include "platform/Graphics.h"
#include "platform/RecordingGraphics.h"
#include "settings/Globals.h"
#include "settings/PrefsFile.h"
#include "sidewindows/SideFiles.h"

#include <QDir>
#include <QMap>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using invoiceModule::InvoiceProject;
using invoiceModule::ListRow;
using invoiceModule::Output;
using platform::DrawOp;
using platform::RecordingGraphics;

namespace {

QString s(const char* t) { return QString::fromUtf8(t); }

ListRow session(const char* date, const char* time, const char* rate, const char* amount,
                const char* description, const char* minutes, bool billed = false,
                const char* notes = "", const char* category = "")
{
    ListRow r;
    r.cells = QStringList{s(date), s("9:00 AM"), s("10:00 AM"), s("0"), s(time), s(rate), s(amount),
                          s(description), s(minutes), billed ? s("billed") : s("notbilled"), s(notes),
                          QString(), s(category)};
    r.checked = billed;
    return r;
}

ListRow item(const char* description, const char* amount, const char* tax = "0.00",
             const char* total = nullptr, bool billed = false)
{
    ListRow r;
    r.cells = QStringList{s("2026-12-01"), s(description), s(amount), s("0"), s(tax),
                          s(total ? total : amount), billed ? s("billed") : s("notbilled"), QString()};
    r.checked = billed;
    return r;
}

// Drawn on a US Letter page, or on a page of the given height.
std::unique_ptr<RecordingGraphics> draw(const InvoiceProject& p, Output output,
                                        invoiceModule::Drawn* drawn = nullptr, double height = 792)
{
    auto g = std::make_unique<RecordingGraphics>(612, height);
    const invoiceModule::Drawn d = invoiceModule::drawInvoice(*g, p, output);
    if (drawn)
        *drawn = d;
    return g;
}

const DrawOp& textOp(const RecordingGraphics& g, const QString& text)
{
    const DrawOp* op = g.findText(text);
    if (!op) {
        ADD_FAILURE() << "not drawn: " << text.toStdString() << "\ndrawn: "
                      << g.texts().join(u'|').toStdString();
        static const DrawOp none;
        return none;
    }
    return *op;
}

int countText(const RecordingGraphics& g, const QString& text)
{
    return int(g.texts().count(text));
}

bool anyTextContains(const RecordingGraphics& g, const QString& part)
{
    for (const QString& t : g.texts())
        if (t.contains(part))
            return true;
    return false;
}

// Every invoice test starts from the settings of a first start: the English
// labels, the sections on, size 10 (line pitch 13), "$".
class InvoiceRender : public ::testing::Test {
protected:
    void SetUp() override
    {
        PrefsModule::applyMissingFileDefaults();
        PrefsModule::gInvoiceFontSize = 10;
        PrefsModule::gCurrencyChar = s("$");
        invoiceModule::invoiceDate = QDate(2026, 12, 13);
    }
};

} // namespace

// ---- Page model -------------------------------------------------------------------

TEST(InvoicePage, BreakTestAtThePageLimitAndTheFirstLineOfTheNextPage)
{
    for (const qint64 line : {37, 38}) {
        RecordingGraphics g;
        invoiceModule::InvoicePage page(g, 13, 700, true);
        page.place(s("heading"), 50, 75);
        page.top = 150;
        page.line = line;
        // 150 + 42 × 13 = 696 stays; 150 + 43 × 13 = 709 breaks.
        EXPECT_EQ(page.breakTest(5), line == 38) << line;
        page.text(s("next"), 50, 1);
        const DrawOp& op = textOp(g, s("next"));
        if (line == 38) {
            EXPECT_EQ(op.page, 2);
            EXPECT_EQ(op.y, 51);
        } else {
            EXPECT_EQ(op.page, 1);
            EXPECT_EQ(op.y, 150 + 37 * 13 + 1);
        }
    }
    // A further allowance is added to the y as it is; output without pages
    // never breaks.
    RecordingGraphics g;
    invoiceModule::InvoicePage page(g, 13, 700, true);
    page.place(s("heading"), 50, 75);
    page.top = 150;
    page.line = 37;
    EXPECT_TRUE(page.breakTest(5, 20));
    invoiceModule::InvoicePage sheet(g, 13, 700, false);
    sheet.line = 500;
    EXPECT_FALSE(sheet.breakTest(5));
    // A page is begun only with the first thing drawn on it: a break that
    // nothing follows adds no page, and a second break on the page that
    // holds nothing yet only moves to its top.
    EXPECT_EQ(g.pageCount(), 1);
    EXPECT_EQ(page.pages(), 1);
    page.line = 60;
    EXPECT_TRUE(page.breakTest(1));
    page.text(s("after"), 50, 1);
    EXPECT_EQ(g.pageCount(), 2);
    EXPECT_EQ(page.pages(), 2);
    EXPECT_EQ(textOp(g, s("after")).page, 2);
    EXPECT_EQ(textOp(g, s("after")).y, 51);
}

TEST(InvoicePage, AWrappedTextIsReservedLineByLineAndBreaksBeforeTheLineThatWouldPassTheFoot)
{
    RecordingGraphics g;
    g.TextSize = 10;
    invoiceModule::InvoicePage page(g, 13, 700, true);
    page.place(s("heading"), 50, 75);
    g.ops.clear();
    page.top = 150;
    page.line = 41; // 150 + 42 × 13 = 696: this line fits, the next does not
    // 5 units a character: 40 characters a line at width 200.
    const QString text = QString(s("word ")).repeated(24).trimmed();
    const QStringList lines = g.wrapLines(text, 200);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(invoiceModule::countLines(text, 200, g), 3);
    EXPECT_EQ(page.wrapped(text, 120, 6, 200), 3);
    ASSERT_EQ(g.ops.size(), 4); // a line, the new page, two lines
    EXPECT_EQ(g.ops[0].y, 150 + 41 * 13 + 6);
    EXPECT_EQ(g.ops[1].kind, DrawOp::NewPage);
    EXPECT_EQ(g.ops[2].page, 2);
    EXPECT_EQ(g.ops[2].y, 56);
    EXPECT_EQ(g.ops[3].y, 56 + 13);
    EXPECT_EQ(page.line, 1); // on the last line

    // A row reserves its description's lines first: the whole row moves.
    RecordingGraphics h;
    h.TextSize = 10;
    invoiceModule::InvoicePage row(h, 13, 700, true);
    row.place(s("heading"), 50, 75);
    h.ops.clear();
    row.top = 150;
    row.line = 41;
    row.keepTogether(invoiceModule::countLines(text, 200, h));
    row.text(s("2026-12-01"), 50, 6);
    row.wrapped(text, 120, 6, 200);
    ASSERT_EQ(h.ops.size(), 5);
    EXPECT_EQ(h.ops[0].kind, DrawOp::NewPage);
    EXPECT_EQ(h.ops[1].y, 56);
    EXPECT_EQ(h.ops[2].y, 56);
    EXPECT_EQ(h.ops[4].page, 2);
}

// ---- Money --------------------------------------------------------------------------

TEST(InvoicePage, HeldTotalsGoAlongOnlyWithTheKeepOfTheAmountDue)
{
    // Two totals held on lines 37 and 38; the amount due's five lines from
    // line 39 do not fit below them.
    const auto held = [](RecordingGraphics& g) {
        auto page = std::make_unique<invoiceModule::InvoicePage>(g, 13, 700, true);
        page->place(s("heading"), 50, 75);
        page->top = 150;
        page->line = 37;
        page->heldText(s("Total A"), 50, 6, 500);
        page->line = 38;
        page->heldText(s("Total B"), 50, 6, 500);
        page->line = 39;
        EXPECT_EQ(page->heldLines(), 2);
        return page;
    };
    {
        // The keep takes them to the new page's top, the lines below as
        // far below them as before.
        RecordingGraphics g;
        const auto page = held(g);
        page->keepWithHeld(5);
        page->text(s("Amount Due"), 50, 6);
        EXPECT_EQ(textOp(g, s("Total A")).page, 2);
        EXPECT_EQ(textOp(g, s("Total A")).y, 50 + 6);
        EXPECT_EQ(textOp(g, s("Total B")).y, 50 + 13 + 6);
        EXPECT_EQ(textOp(g, s("Amount Due")).page, 2);
        EXPECT_EQ(textOp(g, s("Amount Due")).y, 50 + 2 * 13 + 6);
    }
    {
        // Any other break leaves them in their places above it.
        RecordingGraphics g;
        const auto page = held(g);
        EXPECT_TRUE(page->breakTest(5));
        page->text(s("Next section"), 50, 6);
        EXPECT_EQ(textOp(g, s("Total A")).page, 1);
        EXPECT_EQ(textOp(g, s("Total B")).y, 150 + 38 * 13 + 6);
        EXPECT_EQ(textOp(g, s("Next section")).page, 2);
    }
    {
        // Lines that fit need no break; what is held is drawn by the next
        // text, or at the end.
        RecordingGraphics g;
        const auto page = held(g);
        page->keepWithHeld(1);
        EXPECT_EQ(g.findText(s("Total A")), nullptr);
        page->finish();
        EXPECT_EQ(textOp(g, s("Total A")).page, 1);
        EXPECT_EQ(textOp(g, s("Total B")).page, 1);
        EXPECT_EQ(page->pages(), 1);
    }
}

TEST(InvoiceMoney, AmountsKeepTheirSignAndReadDecimalCommas)
{
    const struct {
        const char* text;
        double value;
        const char* written;
    } cases[] = {
        {"12.50", 12.5, "$12.50"},     {"-12.50", -12.5, "-$12.50"}, {"12,50", 12.5, "$12.50"},
        {"$-3", -3, "-$3.00"},         {"-$3", -3, "-$3.00"},        {"", 0, "$0.00"},
        {"abc", 0, "$0.00"},           {"-0.001", -0.001, "$0.00"},  {"1,234.56", 1234.56, "$1234.56"},
    };
    for (const auto& c : cases) {
        const double v = invoiceModule::amountOf(s(c.text), s("$"));
        EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        EXPECT_EQ(invoiceModule::moneyText(s("$"), v), s(c.written)) << c.text;
    }
    EXPECT_EQ(invoiceModule::moneyText(s("$"), -1234.5, invoiceModule::kGroupedMoneyPattern), s("-$1,234.50"));
    EXPECT_EQ(invoiceModule::withCurrency(s("€"), s("-20")), s("-€20"));
    EXPECT_EQ(invoiceModule::withCurrency(s("€"), s("20,5")), s("€20,5"));
}

TEST_F(InvoiceRender, EveryTotalKeepsItsSignAndANegativeAmountDueIsACredit)
{
    InvoiceProject p;
    p.sessions = {session("2026-12-01", "0:10", "60.00", "-12.50", "Correction", "-10")};
    p.timeCharges = s("-12.50");
    p.expenses = {item("Refund", "-12.50")};
    p.totalExpenses = s("-12.50");
    p.flatRates = {item("Returned fee", "-12.50")};
    p.totalFlatRates = s("-12.50");
    p.payments = {item("Returned payment", "-12.50")};
    p.totalPayments = s("-12.50");
    const auto g = draw(p, Output::Preview);
    for (const char* line : {"Time Charges = -$12.50", "Total Expenses = -$12.50", "Total Flat Rate = -$12.50",
                             "Total Payments = -$12.50"})
        EXPECT_EQ(countText(*g, s(line)), 1) << line;

    const struct {
        const char *grand, *label, *line;
    } dues[] = {
        {"-12.50", "$", "Amount Due = - $12.50 (CREDIT)"},
        {"-1.00", "$", "Amount Due = - $1.00 (CREDIT)"},
        {"-0.40", "$", "Amount Due = - $0.40 (CREDIT)"},
        {"-0.001", "$", "Amount Due = $0.00"},
        {"0.00", "$", "Amount Due = $0.00"},
        {"250", "$", "Amount Due = $250.00"},
        {"1234,5", "$", "Amount Due = $1234.50"},
        {"-12.50", "€", "Amount Due = - $12.50 (CREDIT)"}, // the window's own text under "€"
        {"12,50", "€", "Amount Due = $12,50"},
    };
    for (const auto& c : dues) {
        InvoiceProject q;
        q.grandTotal = s(c.grand);
        q.currencyLabel = s(c.label);
        const auto h = draw(q, Output::Printer);
        const DrawOp& op = textOp(*h, s(c.line));
        EXPECT_EQ(op.color, QColor(255, 0, 0)) << c.grand;
        EXPECT_TRUE(op.bold) << c.grand;
        EXPECT_EQ(op.size, 12) << c.grand;
    }
}

// ---- Heading block ---------------------------------------------------------------

TEST_F(InvoiceRender, HeadingPlacesOnThePreviewAndOnPaper)
{
    Globals::gSessionsOn = false;
    const struct {
        Output output;
        const char *order, *number;
        double date, id, invoice, client, project;
    } cases[] = {
        {Output::Preview, "", "", 150, -1, -1, 164, 177},
        {Output::Preview, "77", "1001", 150, -1, 165, 177, 190}, // no ID line on the preview
        {Output::Printer, "", "", 19, -1, -1, 164, 177},
        {Output::Printer, "77", "", 19, 32, -1, 177, 190},
        {Output::Printer, "", "1001", 19, -1, 32, 177, 190},
        {Output::Printer, "77", "1001", 19, 32, 45, 190, 203},
    };
    for (const auto& c : cases) {
        InvoiceProject p;
        p.myClientName = s("Acme");
        p.myProjectName = s("Website");
        p.myOrderNumber = s(c.order);
        p.myInvNumber = s(c.number);
        const auto g = draw(p, c.output);
        const DrawOp& date = textOp(*g, s("Dec 13, 2026"));
        EXPECT_EQ(date.x, 440);
        EXPECT_EQ(date.y, c.date);
        EXPECT_FALSE(date.bold);
        if (c.id >= 0)
            EXPECT_EQ(textOp(*g, s("ID # 77")).y, c.id);
        else
            EXPECT_EQ(g->findText(s("ID # 77")), nullptr);
        if (c.invoice >= 0)
            EXPECT_EQ(textOp(*g, s("Invoice # 1001")).y, c.invoice);
        const DrawOp& client = textOp(*g, s("Client: Acme"));
        EXPECT_EQ(client.x, 50);
        EXPECT_EQ(client.y, c.client);
        EXPECT_TRUE(client.bold && client.italic);
        const DrawOp& project = textOp(*g, s("Project: Website"));
        EXPECT_EQ(project.y, c.project);
        EXPECT_TRUE(project.bold && project.italic);
    }
}

TEST_F(InvoiceRender, HeadingOnlyInvoiceDrawsTheTotalsAndClosingBlocks)
{
    Globals::gSessionsOn = false;
    Globals::gAuthorName = s("Jo Maker");
    InvoiceProject p;
    p.grandTotal = s("250");
    for (const Output out : {Output::Preview, Output::Printer}) {
        const auto g = draw(p, out);
        // Line 4 after the heading, +1 on entry, +2 (+2 more on paper).
        const qint64 line = out == Output::Preview ? 7 : 9;
        const DrawOp& due = textOp(*g, s("Amount Due = $250.00"));
        EXPECT_EQ(due.y, 150 + line * 13 + 6);
        EXPECT_EQ(textOp(*g, s("Jo Maker")).y, 150 + (line + 2) * 13 + 6);
        EXPECT_EQ(g->pageCount(), 1);
    }
}

TEST_F(InvoiceRender, TimeSheetHeadingWatermarkAndPaidStamp)
{
    invoiceModule::tsHeading = s("Time Sheet");
    invoiceModule::gWatermark = true;
    invoiceModule::gWatermarkText = QString(40, u'W'); // 200 wide at size 10
    invoiceModule::gWatermarkSize = 10;
    Module1::gPaidInvoice = true;
    InvoiceProject p;
    p.thisInvoiceFontSize = 12; // the pitch is 15; the body keeps the invoice's size
    const auto g = draw(p, Output::Preview);
    EXPECT_EQ(invoiceModule::gType, s("Invoice"));
    const DrawOp& heading = textOp(*g, s("Time Sheet"));
    EXPECT_EQ(heading.x, 40);
    EXPECT_EQ(heading.y, 75);
    EXPECT_EQ(heading.size, 24);
    const DrawOp& mark = textOp(*g, invoiceModule::gWatermarkText);
    EXPECT_EQ(mark.x, 200);
    EXPECT_EQ(mark.y, 375);
    EXPECT_EQ(mark.color, QColor(230, 230, 230));
    const DrawOp& client = textOp(*g, s("Client: "));
    EXPECT_EQ(client.size, 12);
    EXPECT_EQ(client.y, 15 + 151);
    // The watermark changes no size of the invoice's own texts: each is
    // drawn as without it (the size chosen in the invoice window, 12 here,
    // over the preference's 10).
    invoiceModule::gWatermark = false;
    const auto plain = draw(p, Output::Preview);
    const auto sizes = [](const RecordingGraphics& drawn) {
        QStringList texts;
        for (const DrawOp& op : drawn.ops)
            if (op.kind == DrawOp::Text && op.text != invoiceModule::gWatermarkText)
                texts << QStringLiteral("%1 at %2").arg(op.text).arg(op.size);
        return texts.join(QLatin1Char('\n')).toStdString();
    };
    EXPECT_EQ(sizes(*g), sizes(*plain));
    invoiceModule::gWatermark = true;
    bool stamp = false;
    for (const DrawOp& op : g->ops)
        stamp |= op.kind == DrawOp::Picture && op.x == 200 && op.y == 200 && op.x2 > 0;
    EXPECT_TRUE(stamp);
}

TEST_F(InvoiceRender, LogoFitsItsBoxOrIsSkippedWhenUnreadable)
{
    const QString folder = testsupport::makeTempFolder();
    const struct {
        int w, h;
        double dw, dh;
    } cases[] = {{1000, 150, 500, 75}, {400, 60, 400, 60}, {800, 40, 500, 25}, {400, 300, 100, 75}};
    for (const auto& c : cases) {
        const QString path = folder + QStringLiteral("/logo%1x%2.png").arg(c.w).arg(c.h);
        QImage logo(c.w, c.h, QImage::Format_RGB32);
        logo.fill(Qt::blue);
        ASSERT_TRUE(logo.save(path));
        PrefsModule::invoiceGraphic = path;
        const auto g = draw(InvoiceProject(), Output::Preview);
        ASSERT_EQ(g->ops.first().kind, DrawOp::Picture);
        EXPECT_EQ(g->ops.first().x, 50);
        EXPECT_EQ(g->ops.first().y, 50);
        EXPECT_DOUBLE_EQ(g->ops.first().x2, c.dw) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(g->ops.first().y2, c.dh) << c.w << "x" << c.h;
    }

    // Beside a heading the logo keeps clear of it.
    invoiceModule::tsHeading = s("Time Sheet");
    const auto g = draw(InvoiceProject(), Output::Preview);
    const DrawOp& heading = textOp(*g, s("Time Sheet"));
    EXPECT_LE(g->ops.first().x + g->ops.first().x2, heading.x);
    invoiceModule::tsHeading.clear();

    const QString damaged = folder + QStringLiteral("/damaged.png");
    testsupport::writeFile(damaged, "not a picture");
    for (const QString& path : {damaged, folder + QStringLiteral("/missing.png")}) {
        PrefsModule::invoiceGraphic = path;
        InvoiceProject p;
        p.myClientName = s("Acme");
        const auto h = draw(p, Output::Preview);
        for (const DrawOp& op : h->ops)
            EXPECT_NE(op.kind, DrawOp::Picture);
        EXPECT_NE(h->findText(s("Client: Acme")), nullptr);
        EXPECT_NE(h->findText(s("Amount Due = $0.00")), nullptr);
    }
}

TEST_F(InvoiceRender, LogoThatIsAPipeOrADeviceIsSkippedWithoutWaiting)
{
    // A synchronisation service or another program can leave a pipe, or a
    // link to one or to a device, where the chosen logo was. The invoice is
    // drawn without it at once; a reader stuck on the pipe is let go by a
    // writer after a while and the case fails.
    const QString folder = testsupport::makeTempFolder();
    const QString pipe = folder + QStringLiteral("/logo.png");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(pipe, folder + QStringLiteral("/pipe link.png")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), folder + QStringLiteral("/zero link.png")));
    ASSERT_TRUE(QFile::link(folder, folder + QStringLiteral("/folder link.png")));
    ASSERT_TRUE(QFile::link(folder + QStringLiteral("/gone.png"), folder + QStringLiteral("/dangling.png")));
    for (const char* name : {"logo.png", "pipe link.png", "zero link.png", "folder link.png", "dangling.png"}) {
        PrefsModule::invoiceGraphic = folder + u'/' + QString::fromUtf8(name);
        std::atomic<bool> done{false};
        std::atomic<bool> released{false};
        std::thread watchdog([&] {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
            while (!done && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            const QByteArray path = QFile::encodeName(pipe);
            while (!done) {
                const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    released = true;
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        InvoiceProject p;
        p.myClientName = s("Acme");
        const auto g = draw(p, Output::Preview);
        done = true;
        watchdog.join();
        EXPECT_FALSE(released) << name;
        for (const DrawOp& op : g->ops)
            EXPECT_NE(op.kind, DrawOp::Picture) << name;
        EXPECT_NE(g->findText(s("Amount Due = $0.00")), nullptr) << name;
    }
    PrefsModule::invoiceGraphic.clear();
}

// ---- Time charges line ------------------------------------------------------------

TEST_F(InvoiceRender, TimeChargesLinesOnThePreviewAndOnPaper)
{
    // Totals only: the lines follow the heading block (line 4) directly; an
    // expense in totals-only form shows where the next section starts. With
    // the tax: the charges before it, the tax and the label's total, which
    // add up; without it one line; the same texts on both outputs.
    Globals::gTotalsOnly = true;
    const QStringList taxed = {s("Time Charges = $125.00"), s("Tax (7.5%) = $9.38"),
                               s("Total Time Charges = $134.38")};
    const QStringList plain = {s("Time Charges = $125.00")};
    const struct {
        Output output;
        bool tax;
        qint64 first, expenses; // lines
    } cases[] = {
        {Output::Preview, false, 5, 9},
        {Output::Preview, true, 5, 10},
        {Output::Printer, false, 4, 6},
        {Output::Printer, true, 4, 8},
    };
    for (const auto& c : cases) {
        InvoiceProject p;
        p.sessions = {session("2026-12-01", "1:40", "60.00", "100.00", "Design", "100"),
                      session("2026-12-02", "0:25", "60.00", "25.00", "Review", "25"),
                      session("2026-12-03", "5:00", "60.00", "300.00", "Billed", "300", true)};
        p.timeCharges = s(c.tax ? "134.38" : "125.00");
        p.taxOn = c.tax;
        p.taxPercent = s("7.5");
        p.expenses = {item("Train", "30.00")};
        p.totalExpenses = s("30.00");
        const auto g = draw(p, c.output);
        const QStringList& lines = c.tax ? taxed : plain;
        for (int i = 0; i < lines.size(); ++i) {
            const DrawOp& line = textOp(*g, lines[i]);
            EXPECT_EQ(line.x, 50);
            EXPECT_EQ(line.y, 150 + (c.first + i) * 13 + 1) << lines[i].toStdString();
            EXPECT_TRUE(line.bold);
            EXPECT_EQ(countText(*g, lines[i]), 1);
        }
        EXPECT_FALSE(anyTextContains(*g, c.tax ? s("134.38 ") : s("Tax"))) << g->texts().join(u'|').toStdString();
        EXPECT_EQ(textOp(*g, s("Total Expenses = $30.00")).y, 150 + c.expenses * 13 + 6);
        EXPECT_EQ(g->findText(s("Design")), nullptr);
    }

    // No unbilled session and nothing charged: no line, with or without tax.
    for (const Output out : {Output::Preview, Output::Printer}) {
        for (const bool tax : {false, true}) {
            InvoiceProject p;
            p.taxOn = tax;
            p.taxPercent = s("10");
            p.sessions = {session("2026-12-03", "5:00", "60.00", "300.00", "Billed", "300", true)};
            const auto g = draw(p, out);
            EXPECT_FALSE(anyTextContains(*g, s("Time Charges"))) << g->texts().join(u'|').toStdString();
            p.sessions.clear();
            EXPECT_FALSE(anyTextContains(*draw(p, out), s("Time Charges")));
        }
    }
    EXPECT_EQ(invoiceModule::percentText(s("10")), s("10"));
    EXPECT_EQ(invoiceModule::percentText(s("8,25")), s("8.25"));
    EXPECT_EQ(invoiceModule::percentText(s("")), s("0"));
}

TEST_F(InvoiceRender, PrintedTimeChargesLineBreaksThePageOnlyPastTheLimit)
{
    // Ten empty category groups take lines 4 to 33 (3 each); Cat3 holds a
    // session whose description takes 3 or 4 lines. The test before the
    // time charges line keeps line 37 and moves line 38 to a new page, at
    // y 51. (The expenses below draw their heading under a line kept on
    // page 1, so the amount due, which the page could not hold, takes
    // theirs along and not the time charges.)
    Globals::gSessionsOn = false;
    invoiceModule::gCategoryTotals = true;
    RecordingGraphics measure;
    measure.TextSize = 10;
    for (const int descriptionLines : {3, 4}) {
        QString description = s("word");
        while (invoiceModule::countLines(description, 240, measure) < descriptionLines)
            description += s(" word");
        InvoiceProject p;
        for (int i = 0; i < 10; ++i)
            p.categories << QStringLiteral("Cat%1").arg(i);
        p.sessions = {session("2026-12-01", "1:00", "60.00", "60.00", "", "60", false, "", "Cat3")};
        p.sessions[0].cells[7] = description;
        p.timeCharges = s("60.00");
        p.expenses = {item("Train", "30.00")};
        p.totalExpenses = s("30.00");
        const auto g = draw(p, Output::Printer);
        const DrawOp& line = textOp(*g, s("Time Charges = $60.00"));
        if (descriptionLines == 4) {
            EXPECT_EQ(line.page, 2);
            EXPECT_EQ(line.y, 51);
        } else {
            EXPECT_EQ(line.page, 1);
            EXPECT_EQ(line.y, 150 + 37 * 13 + 1);
        }
    }
}

// ---- Category totals --------------------------------------------------------------

TEST_F(InvoiceRender, CategoryTotalsGroupUnbilledSessionsOnceWithTheInvoiceCurrency)
{
    invoiceModule::gCategoryTotals = true;
    Globals::gSessionsOn = false;
    InvoiceProject p;
    p.myCurrency = s("€");
    p.categories = {s("Design"), s("Support"), s("design")}; // listed twice: one group
    p.sessions = {
        session("2026-12-01", "1:30", "50.00", "75.00", "Layout", "90", false, "", "Design"),
        session("2026-12-02", "2:00", "50.00", "1100.00", "Billed work", "120", true, "", "Design"),
        session("2026-12-03", "23:00", "50.00", "1159.50", "Build", "1380", false, "", "design"),
        session("2026-12-04", "0:30", "50.00", "25.00", "Elsewhere", "30", false, "", "Abroad"),
        session("2026-12-05", "0:20", "50.00", "16.67", "Unsorted", "20"),
    };
    // Sessions of no listed category (or none) are grouped under "Other".
    EXPECT_EQ(invoiceModule::doCategories(p), (QStringList{s("Design"), s("Support"), s("Other")}));
    EXPECT_EQ(invoiceModule::copyCategorySessions(p, s("DESIGN")).size(), 2);
    const auto g = draw(p, Output::Preview);
    EXPECT_EQ(countText(*g, s("Design")), 1);
    const double first = 150 + 4 * 13 + 1;
    EXPECT_EQ(textOp(*g, s("Design")).y, first);
    EXPECT_TRUE(textOp(*g, s("Design")).bold);
    EXPECT_EQ(textOp(*g, s("1:30 @ 50.00")).y, first + 13);
    EXPECT_EQ(textOp(*g, s("1:30 @ 50.00")).x, 180);
    EXPECT_EQ(textOp(*g, s("Layout")).x, 300);
    EXPECT_EQ(textOp(*g, s("23:00 @ 50.00")).y, first + 26);
    const DrawOp& total = textOp(*g, s("Total: €1,234.50"));
    EXPECT_EQ(total.y, first + 39);
    EXPECT_TRUE(total.bold);
    EXPECT_EQ(textOp(*g, s("Support")).y, first + 65);
    EXPECT_EQ(textOp(*g, s("Total: €0.00")).y, first + 78);
    EXPECT_EQ(textOp(*g, s("Other")).y, first + 104);
    EXPECT_EQ(textOp(*g, s("Elsewhere")).y, first + 117);
    EXPECT_EQ(textOp(*g, s("Unsorted")).y, first + 130);
    EXPECT_EQ(textOp(*g, s("Total: €41.67")).y, first + 143);
    EXPECT_FALSE(anyTextContains(*g, s("Billed work")));

    // With none of the list's categories, every session is in "Other"; a
    // category named "Other" takes them in.
    p.categories = {s("other")};
    EXPECT_EQ(invoiceModule::doCategories(p), QStringList{s("other")});
    EXPECT_EQ(invoiceModule::copyCategorySessions(p, s("Other")).size(), 4);
}

// ---- Sessions summary -------------------------------------------------------------

class InvoiceSummary : public InvoiceRender {
protected:
    void SetUp() override
    {
        InvoiceRender::SetUp();
        PrefsModule::gDataFolder = testsupport::makeTempFolder();
        Globals::gSummaryOn = true;
    }
    void descriptions(const char* text)
    {
        testsupport::writeFile(QDir(PrefsModule::gDataFolder).filePath(sideFiles::kRegularDescriptionsFile),
                               text);
    }
};

TEST_F(InvoiceSummary, WorkedExampleWithABilledSessionLeftOut)
{
    Globals::gSessionsOn = false;
    descriptions("Design@#@60.00\nMeetings@#@50.00\nDESIGN@#@60.00\n");
    InvoiceProject p;
    p.sessions = {
        session("2026-12-01", "1:30", "60.00", "90.00", "Design", "90"),
        session("2026-12-02", "0:20", "45.00", "15.00", "Support", "20"),
        session("2026-12-03", "0:35", "60.00", "35.00", "design", "35"),
        session("2026-12-04", "5:00", "60.00", "300.00", "Design", "300", true),
    };
    p.timeCharges = s("140.00");
    const auto g = draw(p, Output::Preview);
    EXPECT_EQ(Globals::gTheRows, s("0,2,"));
    EXPECT_EQ(invoiceModule::regItemsRowCount, 1);
    EXPECT_EQ(invoiceModule::OtherItemsRowCount, 1);
    const double l = 150 + 4 * 13 + 1;
    const struct {
        const char* text;
        double y;
        bool bold;
    } lines[] = {
        {"Sessions Summary:", l, true},
        {"Design: 2:05 at $60.00/hr = $125.00", l + 13, false},
        {"Other Sessions: ", l + 26, true},
        {"Support: 0:20 at $45.00/hr = $15.00", l + 39, false},
    };
    for (const auto& line : lines) {
        const DrawOp& op = textOp(*g, s(line.text));
        EXPECT_EQ(op.x, 50) << line.text;
        EXPECT_EQ(op.y, line.y) << line.text;
        EXPECT_EQ(op.bold, line.bold) << line.text;
        EXPECT_EQ(countText(*g, s(line.text)), 1) << line.text;
    }
    // The next section starts on line L + 4: the time charges, drawn with
    // the session list switched off (on the preview one line lower).
    EXPECT_EQ(textOp(*g, s("Time Charges = $140.00")).y, 150 + (8 + 1) * 13 + 1);
}

TEST_F(InvoiceSummary, HoursAndMinutesOfTheLines)
{
    const struct {
        const char* minutes;
        const char* line;
    } cases[] = {{"59", "0:59"}, {"60", "1:00"}, {"65", "1:05"}, {"600", "10:00"}, {"5", "0:05"}};
    for (const auto& c : cases) {
        InvoiceProject p;
        p.sessions = {session("2026-12-01", "", "45.00", "10.00", "Task", c.minutes)};
        const auto sum = invoiceModule::doSummaryString(p, {}, s("$"));
        ASSERT_EQ(sum.otherLines.size(), 1);
        EXPECT_EQ(sum.otherLines[0], s("Task: ") + s(c.line) + s(" at $45.00/hr = $10.00"));
    }
    // Each addition is counted in whole minutes; half a minute alone is none.
    InvoiceProject p;
    p.sessions = {session("2026-12-01", "", "50.00", "1.00", "Task", "10.5"),
                  session("2026-12-01", "", "50.00", "1.00", "task", "10.5"),
                  session("2026-12-01", "", "50.00", "1.00", "Short", "0.5")};
    const auto sum = invoiceModule::doSummaryString(p, {s("Task")}, s("$"));
    EXPECT_EQ(sum.groupLines, QStringList{s("Task: 0:20 at $50.00/hr = $2.00")});
    EXPECT_TRUE(sum.otherLines.isEmpty());
    EXPECT_TRUE(sum.othersHeading);
}

// A description charged at two rates: one line per rate, each with its own
// time and amount, so that every line's time at its rate is its amount and
// the lines add up to the invoice's Amount Due.
TEST_F(InvoiceSummary, ADescriptionAtTwoRatesGetsALinePerRate)
{
    Globals::gSessionsOn = false;
    descriptions("Support@#@60.00\n");
    InvoiceProject p;
    p.sessions = {
        session("2026-12-01", "1:00", "60.00", "60.00", "Support", "60"),
        session("2026-12-02", "1:00", "30.00", "30.00", "Support", "60"),
        session("2026-12-03", "0:30", "60", "30.00", "support", "30"),
        session("2026-12-04", "0:20", "45.00", "15.00", "Design", "20"),
    };
    p.timeCharges = s("135.00");
    p.grandTotal = s("135.00");
    const auto g = draw(p, Output::Preview);
    EXPECT_EQ(Globals::gTheRows, s("0,1,2,"));
    EXPECT_EQ(invoiceModule::regItemsRowCount, 2);
    const double l = 150 + 4 * 13 + 1;
    const struct {
        const char* text;
        double y;
    } lines[] = {
        {"Support: 1:30 at $60.00/hr = $90.00", l + 13},
        {"Support: 1:00 at $30.00/hr = $30.00", l + 26},
        {"Other Sessions: ", l + 39},
        {"Design: 0:20 at $45.00/hr = $15.00", l + 52},
    };
    for (const auto& line : lines) {
        EXPECT_EQ(textOp(*g, s(line.text)).y, line.y) << line.text;
        EXPECT_EQ(countText(*g, s(line.text)), 1) << line.text;
    }

    // Every summary line drawn: its time at its rate is its amount.
    static const QRegularExpression form(s("^.*: (\\d+):(\\d\\d) at \\$([0-9.]+)/hr = \\$([0-9.]+)$"));
    int summaryLines = 0;
    double sum = 0;
    for (const QString& text : g->texts()) {
        const QRegularExpressionMatch m = form.match(text);
        if (!m.hasMatch())
            continue;
        ++summaryLines;
        const double minutes = m.captured(1).toInt() * 60 + m.captured(2).toInt();
        const double amount = m.captured(4).toDouble();
        EXPECT_NEAR(minutes * m.captured(3).toDouble() / 60, amount, 0.005) << text.toStdString();
        sum += amount;
    }
    EXPECT_EQ(summaryLines, 3);
    EXPECT_NE(g->findText(s("Amount Due = $") + QString::number(sum, 'f', 2)), nullptr)
        << g->texts().join(u'|').toStdString();
}

TEST_F(InvoiceSummary, CompactListLeavesOutTheSummarisedRowsByWholeNumbers)
{
    EXPECT_EQ(invoiceModule::summaryRows(s("11,")), (QSet<int>{11}));
    EXPECT_EQ(invoiceModule::summaryRows(s("0,2,11,")), (QSet<int>{0, 2, 11}));
    PrefsModule::gSessionDetailsOn = false;
    descriptions("Design@#@60.00\n");
    InvoiceProject p;
    for (int i = 0; i < 12; ++i) {
        const QByteArray name = i == 11 ? QByteArray("Design") : QByteArray("Task ") + QByteArray::number(i);
        p.sessions << session("2026-12-01", "1:00", "60.00", "60.00", name.constData(), "60");
    }
    const auto g = draw(p, Output::Preview);
    EXPECT_EQ(Globals::gTheRows, s("11,"));
    EXPECT_EQ(countText(*g, s("Task 1")), 1);
    EXPECT_EQ(countText(*g, s("Design")), 0);   // row 11: only in the summary
    EXPECT_EQ(countText(*g, s("Task 10")), 1);
    EXPECT_NE(g->findText(s("Task 1: 1:00 at $60.00/hr = $60.00")), nullptr);
}

// ---- Session list -----------------------------------------------------------------

TEST_F(InvoiceRender, SessionListLayoutsNotesAndBilledRows)
{
    PrefsModule::gSessionNotesOn = true;
    InvoiceProject p;
    p.sessions = {
        session("2026-12-01", "1:00", "60.00", "60.00", "Design", "60", false, "First line*#^Second line"),
        session("2026-12-02", "2:00", "60.00", "120.00", "Billed design", "120", true, "Billed note"),
        session("2026-12-03", "0:30", "60.00", "30.00", "Review", "30"),
    };
    for (const bool detailed : {true, false}) {
        PrefsModule::gSessionDetailsOn = detailed;
        const auto g = draw(p, Output::Preview);
        const double headings = 150 + 4 * 13 + 1;
        EXPECT_EQ(textOp(*g, s("Date")).y, headings);
        EXPECT_EQ(g->findText(s("Start")) != nullptr, detailed);
        const double row = 13 * 5 + 155 + 1;
        const DrawOp& design = textOp(*g, s("Design"));
        EXPECT_EQ(design.y, row);
        EXPECT_EQ(design.x, detailed ? 395 : 240);
        EXPECT_FALSE(design.bold);
        if (!detailed)
            EXPECT_EQ(textOp(*g, s("60.00")).x, 220 - 5 * 5); // right-aligned at 220
        // Notes as lines, never with the stored marks.
        EXPECT_EQ(textOp(*g, s("First line")).y, row + 13);
        EXPECT_EQ(textOp(*g, s("Second line")).y, row + 26);
        EXPECT_FALSE(anyTextContains(*g, s("*#^")));
        EXPECT_EQ(textOp(*g, s("Review")).y, row + 52);
        EXPECT_FALSE(anyTextContains(*g, s("Billed")));
    }
}

// ---- Sections and their switches --------------------------------------------------

TEST_F(InvoiceRender, EachSwitchRemovesItsSection)
{
    InvoiceProject p;
    p.sessions = {session("2026-12-01", "1:00", "60.00", "60.00", "Design work", "60")};
    p.timeCharges = s("60.00");
    p.expenses = {item("Train ticket", "30.00")};
    p.totalExpenses = s("30.00");
    p.flatRates = {item("Setup fee", "100.00")};
    p.totalFlatRates = s("100.00");
    p.payments = {item("Deposit", "50.00")};
    p.totalPayments = s("50.00");
    p.grandTotal = s("140.00");

    const struct {
        const char* name;
        bool* flag;
        bool value;
        QStringList gone;
        QStringList kept;
    } cases[] = {
        // The amount due counts the time charges, the expenses, the flat
        // rates and the payments: their totals stay whatever the switches
        // hide of the rows.
        {"sessions", &Globals::gSessionsOn, false, {s("Design work")}, {s("Time Charges = $60.00"), s("Train ticket")}},
        {"expenses", &Globals::gExpensesOn, false, {s("Train ticket")},
         {s("Total Expenses = $30.00"), s("Setup fee")}},
        {"flat rates", &Globals::gFlatRatesOn, false, {s("Setup fee")},
         {s("Total Flat Rate = $100.00"), s("Deposit")}},
        {"totals only", &Globals::gTotalsOnly, true,
         {s("Design work"), s("Train ticket"), s("Setup fee"), s("Deposit")},
         {s("Time Charges = $60.00"), s("Total Expenses = $30.00"), s("Total Flat Rate = $100.00"),
          s("Total Payments = $50.00")}},
        {"details", &PrefsModule::gSessionDetailsOn, false, {s("Start"), s("Pause")}, {s("Design work")}},
    };
    for (const auto& c : cases) {
        const auto all = draw(p, Output::Printer);
        for (const QString& t : c.gone + c.kept)
            EXPECT_EQ(countText(*all, t), 1) << c.name << ": " << t.toStdString();
        *c.flag = c.value;
        const auto g = draw(p, Output::Printer);
        for (const QString& t : c.gone)
            EXPECT_EQ(countText(*g, t), 0) << c.name << ": " << t.toStdString();
        for (const QString& t : c.kept)
            EXPECT_EQ(countText(*g, t), 1) << c.name << ": " << t.toStdString();
        EXPECT_EQ(countText(*g, s("Amount Due = $140.00")), 1) << c.name;
        *c.flag = !c.value;
    }
    // Sections that charge nothing (every row billed, no travel) vanish
    // whole when switched off.
    {
        InvoiceProject billed = p;
        billed.expenses = {item("Train ticket", "30.00", "0.00", "30.00", true)};
        billed.totalExpenses = s("0.00");
        billed.flatRates = {item("Setup fee", "100.00", "0.00", "100.00", true)};
        billed.totalFlatRates = s("0.00");
        billed.grandTotal = s("10.00");
        Globals::gExpensesOn = false;
        Globals::gFlatRatesOn = false;
        for (const Output out : {Output::Preview, Output::Printer}) {
            const auto g = draw(billed, out);
            for (const char* gone : {"Total Expenses", "Total Flat Rate", "Train ticket", "Setup fee"})
                EXPECT_FALSE(anyTextContains(*g, s(gone))) << gone;
            EXPECT_EQ(countText(*g, s("Amount Due = $10.00")), 1);
        }
        Globals::gExpensesOn = true;
        Globals::gFlatRatesOn = true;
    }
    // The summary and the category totals are off until switched on.
    p.categories = {s("Dev")};
    const auto off = draw(p, Output::Preview);
    EXPECT_EQ(countText(*off, s("Sessions Summary:")), 0);
    EXPECT_EQ(countText(*off, s("Dev")), 0);
    Globals::gSummaryOn = true;
    invoiceModule::gCategoryTotals = true;
    const auto on = draw(p, Output::Preview);
    EXPECT_EQ(countText(*on, s("Sessions Summary:")), 1);
    EXPECT_EQ(countText(*on, s("Dev")), 1);
    EXPECT_EQ(countText(*on, s("Total: $0.00")), 1);
}

TEST_F(InvoiceRender, BilledItemsAppearInNoSection)
{
    Globals::gSummaryOn = true;
    invoiceModule::gCategoryTotals = true;
    InvoiceProject p;
    p.categories = {s("Work")};
    p.sessions = {session("2026-12-01", "1:00", "60.00", "60.00", "Open session", "60", false, "", "Work"),
                  session("2026-12-02", "1:00", "60.00", "60.00", "Billed session", "60", true, "", "Work")};
    p.expenses = {item("Open expense", "1.00"), item("Billed expense", "2.00", "0.00", "2.00", true)};
    p.flatRates = {item("Open fee", "1.00"), item("Billed fee", "2.00", "0.00", "2.00", true)};
    p.payments = {item("Open payment", "1.00"), item("Billed payment", "2.00", "0.00", "2.00", true)};
    for (const Output out : {Output::Preview, Output::Printer}) {
        const auto g = draw(p, out);
        EXPECT_FALSE(anyTextContains(*g, s("Billed"))) << g->texts().join(u'|').toStdString();
        for (const char* open : {"Open expense", "Open fee", "Open payment"})
            EXPECT_EQ(countText(*g, s(open)), 1) << open;
        // The session: in its category group and in the list; the summary
        // line carries its label.
        EXPECT_EQ(countText(*g, s("Open session")), 2);
        EXPECT_EQ(countText(*g, s("Open session: 1:00 at $60.00/hr = $60.00")), 1);
        EXPECT_EQ(countText(*g, s("Total: $60.00")), 1);
    }
}

TEST_F(InvoiceRender, ExpenseFlatRateAndPaymentRows)
{
    InvoiceProject p;
    p.expenses = {item("Hotel", "100.00", "8.00", "108.00")};
    p.travelDistance = s("12");
    p.travelAmount = s("6.00");
    p.totalExpenses = s("114.00");
    p.flatRates = {item("Setup", "200.00", "16.00", "216.00")};
    p.totalFlatRates = s("216.00");
    p.payments = {item("Deposit", "50.00")};
    p.totalPayments = s("50.00");
    Globals::gSessionsOn = false;
    const auto g = draw(p, Output::Printer);
    // Expenses: heading on line 6, the row on 7, travel on 8, total on 9.
    const DrawOp& heading = textOp(*g, s("Expense"));
    EXPECT_EQ(heading.y, 150 + 6 * 13 + 1);
    EXPECT_TRUE(heading.bold);
    EXPECT_EQ(textOp(*g, s("Hotel")).y, 150 + 7 * 13 + 6);
    EXPECT_EQ(textOp(*g, s("108.00")).x, 500 - 6 * 5);
    EXPECT_EQ(textOp(*g, s("Travel Expenses = $6.00")).y, 150 + 8 * 13 + 6);
    EXPECT_EQ(textOp(*g, s("Total Expenses = $114.00")).y, 150 + 9 * 13 + 6);
    // Flat rate: heading on 12, row on 13, total on 15.
    EXPECT_EQ(textOp(*g, s("Flat Rate Item")).y, 150 + 12 * 13 + 1);
    EXPECT_EQ(textOp(*g, s("Setup")).y, 150 + 13 * 13 + 6);
    EXPECT_EQ(textOp(*g, s("Total Flat Rate = $216.00")).y, 150 + 15 * 13 + 6);
    // Payments: heading on 18, row on 19, total three lines below it.
    EXPECT_EQ(textOp(*g, s("Payment")).y, 150 + 18 * 13 + 1);
    EXPECT_EQ(textOp(*g, s("Deposit")).y, 150 + 19 * 13 + 6);
    EXPECT_EQ(textOp(*g, s("50.00")).x, 380 - 5 * 5);
    EXPECT_EQ(textOp(*g, s("Total Payments = $50.00")).y, 150 + 22 * 13 + 6);

    // No distance, however it is written, draws no travel line.
    for (const char* none : {"", "0", "0.0"}) {
        p.travelDistance = s(none);
        p.travelAmount = s("0.00");
        const auto again = draw(p, Output::Printer);
        EXPECT_FALSE(anyTextContains(*again, s("Travel"))) << none;
    }
}

// ---- Totals and closing blocks ----------------------------------------------------

TEST_F(InvoiceRender, BalanceDiscountAndClosingLines)
{
    Globals::gSessionsOn = false;
    Globals::gUserMessage = s("Thank you!\nPayable within 30 days.");
    Globals::gAuthorName = s("Jo Maker");
    Globals::gUserStreet = s("1 Main St");
    Globals::gUserState = s("OR");
    Globals::gUserEmail = s("jo@example.com");
    InvoiceProject p;
    p.myBalance = s("150");
    p.myDiscount = s("20");
    p.myMessage = s("Project message");
    p.grandTotal = s("130");
    const auto g = draw(p, Output::Preview);
    const qint64 l = 5; // after the entry step
    EXPECT_EQ(textOp(*g, s("Balance Owing: $150.00")).y, 150 + (l + 1) * 13 + 6);
    EXPECT_EQ(textOp(*g, s("Discount = $20.00")).y, 150 + (l + 2) * 13 + 6);
    const qint64 due = l + 4;
    EXPECT_EQ(textOp(*g, s("Amount Due = $130.00")).y, 150 + due * 13 + 6);
    const DrawOp& message = textOp(*g, s("Project message"));
    EXPECT_EQ(message.y, 150 + (due + 2) * 13 + 6);
    EXPECT_EQ(message.color, QColor(0, 0, 0));
    const DrawOp& thanks = textOp(*g, s("Thank you!"));
    EXPECT_EQ(thanks.y, 150 + (due + 5) * 13 + 6);
    EXPECT_EQ(thanks.color, QColor(0, 0, 255));
    EXPECT_EQ(textOp(*g, s("Payable within 30 days.")).y, 150 + (due + 6) * 13 + 6);
    // Two empty lines after the message, an empty line above the address,
    // then one item a line; a state without a city takes its own line.
    const qint64 a = due + 10;
    EXPECT_EQ(textOp(*g, s("Jo Maker")).y, 150 + a * 13 + 6);
    EXPECT_EQ(textOp(*g, s("1 Main St")).y, 150 + (a + 1) * 13 + 6);
    EXPECT_EQ(textOp(*g, s("OR")).y, 150 + (a + 2) * 13 + 6);
    EXPECT_EQ(textOp(*g, s("OR")).x, 50);
    EXPECT_EQ(textOp(*g, s("jo@example.com")).y, 150 + (a + 3) * 13 + 6);

    // With a city the state stands beside it.
    Globals::gUserCity = s("Springfield");
    const auto h = draw(p, Output::Preview);
    EXPECT_EQ(textOp(*h, s("OR")).y, textOp(*h, s("Springfield")).y);
    EXPECT_EQ(textOp(*h, s("OR")).x, 50 + 88);
}

// ---- A long printed invoice ------------------------------------------------------

namespace {

// The box a text takes on the recording: half the size a character, the
// line from 0.8 × size above the baseline to 0.4 × size below.
QRectF box(const DrawOp& op)
{
    return QRectF(op.x, op.y - op.size * 0.8, op.text.size() * op.size / 2, op.size * 1.2);
}

// Sixty sessions (every seventh billed, every fifth with a description
// that wraps, every ninth with notes), 25 expenses and 25 payments with
// long descriptions, a long message and an address.
InvoiceProject sixtySessions(QStringList* unbilledNames = nullptr)
{
    InvoiceProject p;
    QStringList unbilled;
    for (int i = 1; i <= 60; ++i) {
        const QString name = QStringLiteral("Task%1").arg(i, 2, 10, QLatin1Char('0'));
        const bool billed = i % 7 == 0;
        QString description = name;
        if (i % 5 == 0) // long enough to wrap at 150
            description += s(" with a long description that runs over several lines of the list of this invoice");
        ListRow r = session("2026-12-01", "1:00", "60.00", "60.00", "", "60", billed,
                            i % 9 == 0 ? "Note one*#^Note two" : "");
        r.cells[7] = description;
        p.sessions << r;
        if (!billed)
            unbilled << name;
    }
    for (int i = 1; i <= 25; ++i) {
        p.expenses << item(QStringLiteral("Expense%1").arg(i).toUtf8().constData(), "10.00");
        p.payments << item(QStringLiteral("Payment%1 received with thanks and noted on the account")
                               .arg(i)
                               .toUtf8()
                               .constData(),
                           "5.00");
    }
    p.totalPayments = s("125.00");
    if (unbilledNames)
        *unbilledNames = unbilled;
    Globals::gUserMessage = QString(s("A long standing message. ")).repeated(40);
    Globals::gAuthorName = s("Jo Maker");
    Globals::gUserCity = s("Springfield");
    Globals::gUserState = s("OR");
    return p;
}

// Nothing past the foot of a page or the right end of the widest column
// (550), and no two texts over each other.
void expectNothingLostOrOverprinted(const RecordingGraphics& g, double foot)
{
    QList<DrawOp> textOps;
    for (const DrawOp& op : g.ops)
        if (op.kind == DrawOp::Text)
            textOps << op;
    for (const DrawOp& op : textOps) {
        EXPECT_LE(box(op).bottom(), foot + 1) << op.text.toStdString() << " on page " << op.page;
        EXPECT_LE(box(op).right(), 550) << op.text.toStdString() << " on page " << op.page;
    }
    for (int i = 0; i < textOps.size(); ++i)
        for (int j = i + 1; j < textOps.size(); ++j)
            if (textOps[i].page == textOps[j].page)
                EXPECT_FALSE(box(textOps[i]).intersects(box(textOps[j])))
                    << textOps[i].text.toStdString() << " / " << textOps[j].text.toStdString() << " on page "
                    << textOps[i].page << " at " << textOps[i].y << " / " << textOps[j].y;
}

} // namespace

TEST_F(InvoiceRender, SixtySessionsPrintedLoseAndOverprintNothing)
{
    PrefsModule::gSessionNotesOn = true;
    QStringList unbilled;
    const InvoiceProject p = sixtySessions(&unbilled);

    invoiceModule::Drawn drawn;
    const auto g = draw(p, Output::Printer, &drawn);
    EXPECT_GT(g->pageCount(), 3);
    EXPECT_EQ(drawn.pages, g->pageCount());

    // Every unbilled row exactly once, across the pages; no billed one.
    const QStringList texts = g->texts();
    for (int i = 1; i <= 60; ++i) {
        const QString name = QStringLiteral("Task%1").arg(i, 2, 10, QLatin1Char('0'));
        int found = 0;
        for (const QString& t : texts)
            found += t.startsWith(name);
        EXPECT_EQ(found, unbilled.contains(name) ? 1 : 0) << name.toStdString();
    }
    for (int i = 1; i <= 25; ++i) {
        EXPECT_EQ(countText(*g, QStringLiteral("Expense%1").arg(i)), 1);
        int found = 0;
        for (const QString& t : texts)
            found += t.startsWith(QStringLiteral("Payment%1 ").arg(i));
        EXPECT_EQ(found, 1) << i;
    }

    expectNothingLostOrOverprinted(*g, 700);
    // A printable area lower than the usual foot ends the pages earlier.
    const auto landscape = draw(p, Output::Printer, nullptr, 480);
    EXPECT_GT(landscape->pageCount(), g->pageCount());
    expectNothingLostOrOverprinted(*landscape, 480);

    // The preview runs on down one sheet, which grows to hold it, also
    // while the invoice window prints.
    invoiceModule::printingOn = true;
    invoiceModule::Drawn preview;
    const auto sheet = draw(p, Output::Preview, &preview);
    EXPECT_EQ(sheet->pageCount(), 1);
    EXPECT_GT(preview.bottom, 1500);
    EXPECT_EQ(invoiceModule::sheetHeight(preview), std::ceil(preview.bottom + 50));
    EXPECT_EQ(invoiceModule::sheetHeight(invoiceModule::Drawn{true, 1, 600}), 1500);
    // A sheet drawn smaller is as high as the drawing on it.
    EXPECT_EQ(invoiceModule::sheetHeight(invoiceModule::Drawn{true, 1, 2000, 0.5}), 1500);
    EXPECT_EQ(invoiceModule::sheetHeight(invoiceModule::Drawn{true, 1, 4000, 0.5}), 2050);
}

TEST_F(InvoiceRender, CompactListSummaryAndCategoriesOverprintNothing)
{
    PrefsModule::gSessionDetailsOn = false;
    PrefsModule::gSessionNotesOn = true;
    Globals::gSummaryOn = true;
    invoiceModule::gCategoryTotals = true;
    InvoiceProject p = sixtySessions();
    p.categories = {s("Dev"), s("Design")};
    for (int i = 0; i < p.sessions.size(); ++i)
        p.sessions[i].cells[12] = i % 2 ? s("Dev") : s("Design");
    for (const Output out : {Output::Printer, Output::Preview}) {
        const auto g = draw(p, out);
        expectNothingLostOrOverprinted(*g, out == Output::Printer ? 700 : 1e9);
    }
}

// ---- The columns of the lists --------------------------------------------------------

namespace {

// Sessions with and without categories, expenses, flat-rate items and a
// payment, their figures ordinary or twelve digits before the point.
InvoiceProject everyList(bool twelveDigits)
{
    InvoiceProject p;
    const char* amount = twelveDigits ? "123456789012.00" : "100.00";
    const char* tax = twelveDigits ? "12345678901.20" : "10.00";
    const char* total = twelveDigits ? "135802467913.20" : "110.00";
    p.categories = {s("Dev")};
    p.sessions = {session("2026-12-01", "1:00", "125.00", twelveDigits ? "123456789012.00" : "125.00",
                          "Design of the pages", "60", false, "", "Dev"),
                  session("2026-12-02", "10:30", twelveDigits ? "11758530382.10" : "125.00",
                          twelveDigits ? "123456789012.00" : "1312.50", "Review", "630")};
    p.timeCharges = twelveDigits ? s("246913578024.00") : s("1437.50");
    p.expenses = {item("Hotel", amount, tax, total), item("Train ticket", "30.00", "3.00", "33.00")};
    p.totalExpenses = twelveDigits ? s("135802467946.20") : s("143.00");
    p.flatRates = {item("Setup fee", amount, tax, total)};
    p.totalFlatRates = s(total);
    p.payments = {item("Deposit", amount)};
    p.totalPayments = s(amount);
    p.grandTotal = s("10.00");
    return p;
}

// The texts of a list's row, each drawn whole on one line.
QStringList figuresOf(const InvoiceProject& p)
{
    QStringList figures;
    for (const QList<ListRow>* rows : {&p.expenses, &p.flatRates})
        for (const ListRow& r : *rows)
            figures << r.cells[2] << r.cells[4] << r.cells[5];
    for (const ListRow& r : p.payments)
        figures << r.cells[2];
    return figures;
}

} // namespace

TEST(InvoiceColumns, OrdinaryListsKeepTheirPlacesAndOnlyColumnsThatMustMove)
{
    using invoiceModule::ColumnPlace;
    using invoiceModule::ListColumn;
    // The expense list: date, description, amount, tax and total, the
    // headings' widths, their widest words and the widest cells as
    // measured; a gap of 10 (columns at their places stay while 5 clear of
    // the next) and the rule's right end.
    const auto items = [](double taxHeading, double taxWord, double figures) {
        return QList<ListColumn>{{50, 0, 0, 20, 20, 50},          {120, 0, 200, 35, 35, 0},
                                 {340, 380, 0, 30, 30, figures},  {410, 440, 0, taxHeading, taxWord, figures},
                                 {470, 500, 0, 25, 25, figures}};
    };
    // The detailed session list with a rate heading of one long word.
    const QList<ListColumn> sessions{{50, 0, 0, 20, 20, 50},  {120, 0, 0, 25, 25, 40}, {180, 0, 0, 15, 15, 40},
                                     {250, 0, 0, 25, 25, 10}, {295, 0, 0, 20, 20, 25}, {345, 0, 0, 60, 60, 30},
                                     {395, 0, 150, 55, 55, 0}};
    // No two columns' texts closer than half the gap, none outside the list.
    const auto expectApart = [](const QList<ListColumn>& columns, const QList<ColumnPlace>& places, double limit,
                                const char* name) {
        ASSERT_EQ(places.size(), columns.size()) << name;
        double reach = 50 - 5;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const ListColumn& c = columns[i];
            const ColumnPlace& p = places[i];
            const double cells = c.wrap > 0 ? p.cellWidth : std::min(c.cells, p.cellWidth);
            const double left = c.edge > 0 ? std::min(p.x, p.edge - cells) : p.x;
            const double right = c.edge > 0 ? std::max(p.edge, p.x + p.headingWidth)
                                            : p.x + std::max({p.headingWidth, cells});
            EXPECT_GE(left, reach + 5 - 1e-9) << name << ", column " << i;
            EXPECT_GE(p.headingWidth, 0) << name << ", column " << i;
            reach = right;
        }
        EXPECT_LE(reach, limit + 1e-9) << name;
    };

    // Ordinary texts: every column where it always stood, nothing wrapped.
    const QList<ColumnPlace> ordinary = invoiceModule::placeColumns(items(15, 15, 30), 10, 540);
    expectApart(items(15, 15, 30), ordinary, 540, "ordinary");
    const double xs[] = {50, 120, 340, 410, 470};
    const double edges[] = {0, 0, 380, 440, 500};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(ordinary[i].x, xs[i]) << i;
        EXPECT_EQ(ordinary[i].edge, edges[i]) << i;
    }
    EXPECT_EQ(ordinary[1].cellWidth, 200);
    EXPECT_EQ(ordinary[3].headingWidth, 15);

    // A Tax heading of one long word: the Tax column moves left, the gap
    // from Total, its figures ending with its heading; the others stay.
    const QList<ColumnPlace> word = invoiceModule::placeColumns(items(75, 75, 30), 10, 540);
    expectApart(items(75, 75, 30), word, 540, "a long word");
    EXPECT_EQ(word[3].x, 470 - 10 - 75);
    EXPECT_EQ(word[3].edge, 470 - 10);
    EXPECT_EQ(word[3].headingWidth, 75);
    EXPECT_EQ(word[4].x, 470);
    EXPECT_EQ(word[2].x, 340);
    EXPECT_EQ(word[1].cellWidth, 200);

    // A Tax heading of words wraps within its widest word and moves no
    // further than that needs.
    const QList<ColumnPlace> words = invoiceModule::placeColumns(items(260, 65, 30), 10, 540);
    expectApart(items(260, 65, 30), words, 540, "words");
    EXPECT_EQ(words[3].headingWidth, 65);
    EXPECT_EQ(words[3].x, 470 - 10 - 65);

    // Figures of twelve digits: Total stays, Tax and Amount move left the
    // gap apart, and the description gives the room.
    const QList<ColumnPlace> figures = invoiceModule::placeColumns(items(15, 15, 75), 10, 540);
    expectApart(items(15, 15, 75), figures, 540, "12-digit figures");
    EXPECT_EQ(figures[4].edge, 500);
    EXPECT_EQ(figures[3].edge, 500 - 75 - 10);
    EXPECT_EQ(figures[2].edge, 500 - 2 * (75 + 10));
    EXPECT_EQ(figures[1].cellWidth, 500 - 3 * (75 + 10) - 120);

    // A heading of 1500 with no break: the columns stand side by side within
    // the list, the description at its narrowest, and the heading wraps
    // within what the figures leave; figures that alone pass the list's
    // width wrap within an even share of it.
    for (const double wide : {75.0, 150.0, 400.0}) {
        const QList<ColumnPlace> shared = invoiceModule::placeColumns(items(1500, 1500, wide), 10, 540);
        expectApart(items(1500, 1500, wide), shared, 540, "shared");
        EXPECT_NEAR(shared[1].cellWidth, 50, 0.1) << wide;
        EXPECT_LT(shared[3].headingWidth, 540 - 50 - 4 * 10 - 50 - 3 * 75 + 75 + 0.1) << wide;
        const bool whole = 50 + 3 * wide <= 540 - 50 - 4 * 10 - 50;
        for (const int column : {0, 2, 3, 4})
            EXPECT_EQ(shared[column].cellWidth >= (column ? wide : 50), whole || column == 0) << wide;
    }

    // The rate heading moves the description, which ends where it did.
    const QList<ColumnPlace> detailed = invoiceModule::placeColumns(sessions, 10, 545);
    expectApart(sessions, detailed, 545, "sessions");
    EXPECT_EQ(detailed[5].x, 345);
    EXPECT_EQ(detailed[6].x, 345 + 60 + 10);
    EXPECT_EQ(detailed[6].x + detailed[6].cellWidth, 545);
}

TEST_F(InvoiceRender, ListHeadingsAndFiguresKeepToTheirColumns)
{
    // Headings as the user sets them on the Preferences' text page, German
    // ones and longer, and figures of twelve digits: on the preview and on
    // paper, at every text size the invoice offers, with either session
    // list, no heading or cell of a list runs into another text, each stays
    // inside the body, every heading is drawn whole (wrapped where it must)
    // and every figure on one line, and the invoice keeps its size.
    const QString unbroken = QString(s("Umsatzsteuer")).repeated(25);
    const struct {
        const char* name;
        std::function<void()> set;
    } headings[] = {
        {"English", [] {}},
        {"German", testsupport::useGermanListHeadings},
        {"Umsatzsteuer", [] { PrefsModule::gTaxText = s("Umsatzsteuer"); }},
        {"long headings of words",
         [] {
             PrefsModule::gDateText = s("Datum der Leistung");
             PrefsModule::gAmountText = s("Nettobetrag ohne Steuer");
             PrefsModule::gTaxText = s("Umsatzsteuer 19 % auf den Nettobetrag der Leistungen");
             PrefsModule::gTotalText = s("Gesamtbetrag einschließlich der Umsatzsteuer");
             PrefsModule::gExpenseText = s("Auslagen für Reisen, Unterkunft und Material");
         }},
        {"session headings",
         [] {
             PrefsModule::gDateText = s("Rechnungsdatum");
             PrefsModule::gStartText = s("Arbeitsbeginn");
             PrefsModule::gEndText = s("Arbeitsende");
             PrefsModule::gPauseText = s("Unterbrechung");
             PrefsModule::gTimeText = s("Arbeitszeit");
             PrefsModule::gRateText = s("Stundensatz");
             PrefsModule::gAmountText = s("Rechnungsbetrag");
             PrefsModule::gDescriptionText = s("Beschreibung der erbrachten Leistungen im Einzelnen");
         }},
        {"an unbroken heading", [&unbroken] { PrefsModule::gTaxText = unbroken; }},
    };
    for (const auto& heading : headings) {
        for (const bool twelveDigits : {false, true}) {
            for (const qint64 size : {9, 10, 12}) {
                for (const bool detailed : {false, true}) {
                    for (const Output output : {Output::Preview, Output::Printer}) {
                        PrefsModule::applyMissingFileDefaults();
                        PrefsModule::gCurrencyChar = s("$");
                        PrefsModule::gInvoiceFontSize = size;
                        PrefsModule::gSessionDetailsOn = detailed;
                        invoiceModule::gCategoryTotals = true;
                        heading.set();
                        const InvoiceProject p = everyList(twelveDigits);
                        const std::string name = QStringLiteral("%1, %2 figures, size %3, %4 list, %5")
                                                     .arg(s(heading.name))
                                                     .arg(twelveDigits ? s("12-digit") : s("ordinary"))
                                                     .arg(size)
                                                     .arg(detailed ? s("detailed") : s("compact"))
                                                     .arg(output == Output::Printer ? s("paper") : s("sheet"))
                                                     .toStdString();
                        SCOPED_TRACE(name);
                        const auto g = draw(p, output);
                        EXPECT_LE(g->fittedWidth, output == Output::Printer ? 550 : 600);
                        expectNothingLostOrOverprinted(*g, output == Output::Printer ? 792 : 1e9);
                        // The texts of each column from the top down: a
                        // wrapped heading's lines follow each other in it.
                        QMap<double, QList<DrawOp>> byColumn;
                        for (const DrawOp& op : g->ops)
                            if (op.kind == DrawOp::Text)
                                byColumn[op.x] << op;
                        QString joined;
                        for (QList<DrawOp>& column : byColumn) {
                            std::stable_sort(column.begin(), column.end(), [](const DrawOp& a, const DrawOp& b) {
                                return std::pair(a.page, a.y) < std::pair(b.page, b.y);
                            });
                            for (const DrawOp& op : column)
                                joined += op.text;
                            joined += u'|';
                        }
                        joined.remove(u' ');
                        QStringList words{PrefsModule::gDateText, PrefsModule::gAmountText, PrefsModule::gTaxText,
                                          PrefsModule::gTotalText, PrefsModule::gExpenseText,
                                          PrefsModule::gTimeText, PrefsModule::gDescriptionText};
                        if (detailed)
                            words << PrefsModule::gStartText << PrefsModule::gEndText << PrefsModule::gPauseText
                                  << PrefsModule::gRateText;
                        for (const QString& word : words)
                            EXPECT_TRUE(joined.contains(QString(word).remove(u' '))) << word.toStdString();
                        for (const QString& figure : figuresOf(p))
                            EXPECT_NE(g->findText(figure), nullptr) << figure.toStdString();
                        EXPECT_EQ(textOp(*g, s("Amount Due = $10.00")).size, size + 2);
                    }
                }
            }
        }
    }
    invoiceModule::gCategoryTotals = false;
    PrefsModule::gSessionDetailsOn = false;
    PrefsModule::applyMissingFileDefaults();
}

TEST_F(InvoiceRender, OrdinaryListsKeepTheirPlaces)
{
    // The English headings and figures up to a hundred thousand: every
    // heading and cell of every list stands where an invoice has always had
    // it, at each text size.
    for (const qint64 size : {9, 10, 12}) {
        PrefsModule::gInvoiceFontSize = size;
        InvoiceProject p = everyList(false);
        p.expenses << item("Printer", "99999.00", "9999.90", "109998.90");
        p.payments << item("Balance", "99999.00");
        for (const bool detailed : {false, true}) {
            PrefsModule::gSessionDetailsOn = detailed;
            invoiceModule::gCategoryTotals = true;
            const auto g = draw(p, Output::Printer);
            SCOPED_TRACE(QStringLiteral("size %1, %2").arg(size).arg(detailed ? s("detailed") : s("compact")).toStdString());
            const double w = size / 2.0; // a character's width on the recording
            const auto at = [&](const char* text) { return textOp(*g, s(text)).x; };
            const auto endOf = [&](const char* text) { return at(text) + s(text).size() * w; };
            // Expenses and flat-rate items: date, description, then the
            // three figures ending at 380, 440 and 500 below their headings.
            EXPECT_EQ(at("Expense"), 120);
            EXPECT_EQ(at("Flat Rate Item"), 120);
            EXPECT_EQ(at("Hotel"), 120);
            EXPECT_EQ(at("Setup fee"), 120);
            EXPECT_EQ(at("Printer"), 120);
            EXPECT_EQ(at("Tax"), 410);
            EXPECT_EQ(at("Total"), 470);
            EXPECT_EQ(endOf("99999.00"), 380);
            EXPECT_EQ(endOf("9999.90"), 440);
            EXPECT_EQ(endOf("109998.90"), 500);
            EXPECT_EQ(endOf("33.00"), 500);
            // Payments: the amount heading from 340, the figures ending at 380.
            EXPECT_EQ(at("Payment"), 120);
            EXPECT_EQ(at("Deposit"), 120);
            EXPECT_EQ(at("Balance"), 120);
            int amountHeadings = 0;
            for (const DrawOp& op : g->ops)
                if (op.kind == DrawOp::Text && op.text == s("Amount")) {
                    ++amountHeadings;
                    EXPECT_EQ(op.x, detailed || amountHeadings > 1 ? 340 : 180);
                }
            EXPECT_EQ(amountHeadings, detailed ? 3 : 4);
            // The category lines, then the session list.
            QList<double> descriptions;
            for (const DrawOp& op : g->ops)
                if (op.kind == DrawOp::Text && op.text == s("Design of the pages"))
                    descriptions << op.x;
            EXPECT_EQ(descriptions, (QList<double>{300, detailed ? 395.0 : 240.0}));
            if (detailed) {
                for (const auto& [text, x] : {std::pair{"Start", 120}, {"End", 180}, {"Pause", 250},
                                              {"Time", 295}, {"Rate", 345}, {"Description", 395}})
                    EXPECT_EQ(at(text), x) << text;
                EXPECT_EQ(at("10:30"), 295);
            } else {
                EXPECT_EQ(at("Time"), 120);
                EXPECT_EQ(at("Description"), 240);
                EXPECT_EQ(endOf("1312.50"), 220);
            }
            EXPECT_EQ(at("1:00 @ 125.00"), 180);
            EXPECT_EQ(at("10:30 @ 125.00"), 180);
        }
    }
    invoiceModule::gCategoryTotals = false;
    PrefsModule::gSessionDetailsOn = false;
}

// ---- Every text on the paper -------------------------------------------------------

TEST_F(InvoiceRender, AWatermarkIsNoWiderThanTheBodyAndLongNamesWrapWithinIt)
{
    // The slider's largest size; the recording draws a character half the
    // size wide, so each text here is wider than the body at that size.
    invoiceModule::gWatermark = true;
    invoiceModule::gWatermarkSize = 120;
    const QString client = QStringLiteral("Northwind Consolidated Holdings and Associated Trading "
                                          "Companies of Greater Springfield Incorporated Ltd");
    const QString project = QStringLiteral("Redesign of the customer portal, the ordering and delivery "
                                           "pages, the archive and the search");
    ASSERT_EQ(client.size(), 104);
    InvoiceProject p;
    p.myClientName = client;
    p.myProjectName = project;
    p.myInvNumber = s("1042");
    p.grandTotal = s("10");
    for (const char* mark : {"Payment Overdue", "In Progress", "Completed"}) {
        invoiceModule::gWatermarkText = s(mark);
        // The names and the watermark as drawn.
        QStringList headings[2];
        for (const Output out : {Output::Preview, Output::Printer}) {
            const auto g = draw(p, out);
            const DrawOp& op = textOp(*g, s(mark));
            const double width = box(op).width();
            // Centred over the body, within it, as large as fits.
            EXPECT_GE(op.x, 50 - 0.01) << mark;
            EXPECT_LE(op.x + width, 550 + 0.01) << mark;
            EXPECT_NEAR(op.x + width / 2, 300, 0.01) << mark;
            EXPECT_GT(width, 500 * 0.98) << mark;
            EXPECT_EQ(op.y, 375);
            // The client and project lines wrap within the body, nothing
            // over the corner lines or the first section below them (the
            // watermark lies under the body).
            RecordingGraphics body;
            for (const DrawOp& t : g->ops)
                if (t.text != s(mark))
                    body.ops << t;
            expectNothingLostOrOverprinted(body, out == Output::Printer ? 700 : 1e9);
            QStringList names;
            for (const DrawOp& t : g->ops) {
                if (t.kind == DrawOp::Text && t.italic)
                    names << t.text;
                if (t.kind == DrawOp::Text && (t.italic || t.text == s(mark)))
                    headings[out == Output::Printer] << QStringLiteral("%1 at %2,%3 size %4")
                                                            .arg(t.text)
                                                            .arg(t.x)
                                                            .arg(t.y)
                                                            .arg(t.size);
            }
            EXPECT_GT(names.size(), 2) << mark;
            EXPECT_EQ(names.join(u' '), s("Client: ") + client + s(" Project: ") + project) << mark;
        }
        // The preview shows them as the paper prints them.
        EXPECT_EQ(headings[0], headings[1]) << headings[0].join(u'\n').toStdString();
    }

    // A watermark that fits keeps its size and its centred place.
    invoiceModule::gWatermarkText = s("Draft");
    invoiceModule::gWatermarkSize = 80;
    const auto drawn = draw(p, Output::Printer);
    const DrawOp& draft = textOp(*drawn, s("Draft"));
    EXPECT_EQ(draft.size, 80);
    EXPECT_EQ(draft.x, 200);
}

TEST_F(InvoiceRender, ThePrinterIsToldTheRightEndOfEveryTextOfThePage)
{
    const auto rightEnd = [](const RecordingGraphics& g) {
        double right = 0;
        for (const DrawOp& op : g.ops)
            if (op.kind == DrawOp::Text)
                right = std::max(right, box(op).right());
        return right;
    };
    InvoiceProject p;
    p.grandTotal = s("10");
    p.sessions = {session("2026-12-01", "1:00", "60.00", "60.00", "Design", "60")};
    // The body's columns need 550 whatever their texts.
    const auto plain = draw(p, Output::Printer);
    EXPECT_EQ(plain->fittedWidth, 550);
    // A long heading is drawn smaller, a long sender's line wraps: both
    // stay within the body, which is all the printer is told.
    invoiceModule::tsHeading = s("Time Sheet of the Consolidated Northwind Trading Company");
    const auto headed = draw(p, Output::Printer);
    EXPECT_LE(rightEnd(*headed), 550);
    EXPECT_EQ(headed->fittedWidth, 550);
    EXPECT_GE(textOp(*headed, invoiceModule::tsHeading).size, 10);
    invoiceModule::tsHeading.clear();
    Globals::gUserWWW = s("https://www.northwind-consolidated-holdings.example/") + QString(80, u'x');
    const auto addressed = draw(p, Output::Printer);
    EXPECT_LE(rightEnd(*addressed), 550);
    EXPECT_EQ(addressed->fittedWidth, 550);
    Globals::gUserWWW.clear();
    // A heading wider than its column wraps within it.
    const QString description = PrefsModule::gDescriptionText;
    PrefsModule::gDescriptionText = QString(40, u'D');
    const auto labelled = draw(p, Output::Printer);
    EXPECT_LE(rightEnd(*labelled), 550);
    EXPECT_EQ(labelled->fittedWidth, 550);
    PrefsModule::gDescriptionText = description;
    // A text drawn on one line that reaches further counts, up to a reach
    // that keeps the invoice at four fifths of its size; the sheet is told
    // it with a margin on the right as wide as the one on the left. (The
    // travel line, with a currency of 87 characters, ends at 595.)
    p.travelDistance = s("12");
    p.travelAmount = s("6.00");
    p.myCurrency = QString(87, u'C');
    const auto travelled = draw(p, Output::Printer);
    EXPECT_EQ(rightEnd(*travelled), 595);
    EXPECT_EQ(travelled->fittedWidth, 595);
    const auto sheet = draw(p, Output::Preview);
    EXPECT_EQ(sheet->fittedWidth, 595 + 50);
    p.myCurrency = QString(300, u'C');
    EXPECT_EQ(draw(p, Output::Printer)->fittedWidth, 550 * 1.25);
    p.myCurrency.clear();
    p.travelDistance = s("0");
    EXPECT_EQ(draw(p, Output::Preview)->fittedWidth, 600);
}

namespace {

// The sheet as the preview, the mailed and copied picture and the PDF file
// have it, recording where each line of text lands on the picture.
class SheetRecorder : public platform::ImageGraphics {
public:
    explicit SheetRecorder(QImage& image) : ImageGraphics(image) {}

    struct Line {
        QString text;
        QRectF box; // pixels of the picture
    };
    QList<Line> lines;

protected:
    void drawLine(const QString& line, double x, double baseline) override
    {
        const QRectF box(x, baseline - TextAscent(), lineWidth(line), TextHeight());
        lines << Line{line, painter_.combinedTransform().mapRect(box)};
        ImageGraphics::drawLine(line, x, baseline);
    }
};

} // namespace

TEST_F(InvoiceRender, TheSheetShowsLongTextsWholeAsThePrintedPageDoes)
{
    // Texts longer than the body is wide: they wrap on the sheet at the
    // invoice's size, every character on it, nothing past its edge.
    const QString category = QStringLiteral("Research, design and production of the customer portal's "
                                            "ordering, delivery and archive pages for the whole wider region");
    ASSERT_EQ(category.size(), 120);
    const QString number = QStringLiteral("INV-2026-0000123456-NORTHWIND-CONSOLIDATED-HOLDINGS-"
                                          "AND-ASSOCIATED-TRADING-COMPANIES-000042");
    const QString city = QStringLiteral("Llanfairpwllgwyngyll near the Menai Bridge on the Isle of Anglesey");
    const QString state = QStringLiteral("Gwynedd");
    // Labels the user set in the Preferences, longer than the body is wide:
    // each wraps and keeps its figure on the sheet.
    const QString dueLabel = QStringLiteral("Amount now owing for the design, development and hosting work "
                                            "described above, payable within thirty days net.");
    ASSERT_EQ(dueLabel.size(), 110);
    const QString expensesLabel = QStringLiteral("Total of the travel, lodging, printing and courier expenses "
                                                 "that were paid on behalf of the client during the period "
                                                 "covered by this invoice, as shown");
    ASSERT_EQ(expensesLabel.size(), 150);
    const struct {
        const char* name;
        std::function<void(InvoiceProject&)> fill;
        QString whole; // a line drawn as it stands
    } cases[] = {
        {"a long category name",
         [&category](InvoiceProject& p) {
             invoiceModule::gCategoryTotals = true;
             p.categories = {category};
             p.sessions[0].cells[12] = category;
         },
         category},
        {"a long invoice number", [&number](InvoiceProject& p) { p.myInvNumber = number; },
         s("Invoice # ") + number},
        {"a state beside a long city",
         [&city, &state](InvoiceProject&) {
             Globals::gUserCity = city;
             Globals::gUserState = state;
         },
         state},
        {"a long Amount Due label", [&dueLabel](InvoiceProject&) { PrefsModule::gAmountDueText = dueLabel; },
         dueLabel + s(" = $60.00")},
        {"a long Total Expenses label",
         [&expensesLabel](InvoiceProject& p) {
             PrefsModule::gTotalExpensesText = expensesLabel;
             p.expenses = {item("Taxi", "20.00")};
             p.totalExpenses = s("20.00");
         },
         expensesLabel + s(" = $20.00")},
    };
    for (const auto& c : cases) {
        invoiceModule::gCategoryTotals = false;
        Globals::gUserCity.clear();
        Globals::gUserState.clear();
        PrefsModule::gAmountDueText = s("Amount Due");
        PrefsModule::gTotalExpensesText = s("Total Expenses");
        InvoiceProject p;
        p.grandTotal = s("60");
        p.sessions = {session("2026-12-01", "1:00", "60.00", "60.00", "Design", "60")};
        c.fill(p);
        QImage picture(int(invoiceModule::kSheetWidth), int(invoiceModule::kSheetHeight), QImage::Format_RGB32);
        SheetRecorder g(picture);
        const invoiceModule::Drawn drawn = invoiceModule::drawInvoice(g, p, Output::Preview);
        EXPECT_EQ(drawn.scale, 1) << c.name;
        QString joined;
        for (const SheetRecorder::Line& line : g.lines) {
            joined += line.text;
            EXPECT_GE(line.box.left(), 0) << c.name << ": " << line.text.toStdString();
            EXPECT_LE(line.box.right(), picture.width()) << c.name << ": " << line.text.toStdString();
        }
        joined.remove(u' ');
        EXPECT_TRUE(joined.contains(QString(c.whole).remove(u' '))) << c.name;
        // Nothing runs into the sheet's right edge.
        int inked = 0;
        for (int x = picture.width() - 10; x < picture.width(); ++x)
            for (int y = 0; y < picture.height(); ++y)
                inked += picture.pixel(x, y) != qRgb(255, 255, 255);
        EXPECT_EQ(inked, 0) << c.name;
    }
    invoiceModule::gCategoryTotals = false;
    Globals::gUserCity.clear();
    Globals::gUserState.clear();
    PrefsModule::gAmountDueText = s("Amount Due");
    PrefsModule::gTotalExpensesText = s("Total Expenses");
}

TEST_F(InvoiceRender, OneLongTextKeepsTheInvoiceAtItsSizeWithEveryCharacterInsideTheBody)
{
    // A long text with no room to break (the worst case) and one of words,
    // at three lengths, in each place a user types one: every character is
    // drawn, at the size it has in a short invoice, inside the body's right
    // end, and the drawing asks for no more width than the body's.
    const auto unbroken = [](int n) {
        QString t;
        for (int i = 0; t.size() < n; ++i)
            t += QString::number(i % 10) + s("ABCDEFGHI");
        return t.left(n);
    };
    const auto words = [](int n) {
        QString t;
        for (int i = 0; t.size() < n; ++i)
            t += s(i % 3 ? "portal " : "Northwind-Consolidated ");
        return t.left(n).trimmed();
    };
    const struct {
        const char* name;
        std::function<void(InvoiceProject&, const QString&)> fill;
        double size; // the text's size in a short invoice
    } places[] = {
        {"category",
         [](InvoiceProject& p, const QString& t) {
             invoiceModule::gCategoryTotals = true;
             p.categories = {t};
             p.sessions[0].cells[12] = t;
         },
         10},
        {"invoice number", [](InvoiceProject& p, const QString& t) { p.myInvNumber = t; }, 10},
        {"city beside a state",
         [](InvoiceProject&, const QString& t) {
             Globals::gUserCity = t;
             Globals::gUserState = s("Gwynedd");
         },
         10},
        {"street", [](InvoiceProject&, const QString& t) { Globals::gUserStreet = t; }, 10},
        {"watermark",
         [](InvoiceProject&, const QString& t) {
             invoiceModule::gWatermark = true;
             invoiceModule::gWatermarkText = t;
             invoiceModule::gWatermarkSize = 80;
         },
         10},
    };
    const auto reset = [] {
        invoiceModule::gCategoryTotals = false;
        invoiceModule::gWatermark = false;
        invoiceModule::gWatermarkText.clear();
        Globals::gUserCity.clear();
        Globals::gUserState.clear();
        Globals::gUserStreet.clear();
    };
    for (const auto& place : places) {
        for (const int n : {120, 500, 2000}) {
            for (const QString& text : {unbroken(n), words(n)}) {
                for (const Output output : {Output::Preview, Output::Printer}) {
                    reset();
                    InvoiceProject p;
                    p.grandTotal = s("60");
                    p.sessions = {session("2026-12-01", "1:00", "60.00", "60.00", "Design", "60")};
                    place.fill(p, text);
                    const std::string name = QStringLiteral("%1 of %2 (%3) on %4")
                                                 .arg(s(place.name))
                                                 .arg(n)
                                                 .arg(text.contains(u' ') ? s("words") : s("unbroken"))
                                                 .arg(output == Output::Printer ? s("paper") : s("the sheet"))
                                                 .toStdString();
                    const auto g = draw(p, output);
                    // No shrinking: the sheet is told the body and its margin,
                    // the paper the body.
                    EXPECT_LE(g->fittedWidth, output == Output::Printer ? 550 : 600) << name;
                    QString joined;
                    for (const DrawOp& op : g->ops) {
                        if (op.kind != DrawOp::Text)
                            continue;
                        EXPECT_GE(op.x, 0) << name << ": " << op.text.toStdString();
                        EXPECT_LE(op.x + op.text.size() * op.size / 2, 550.001)
                            << name << ": " << op.text.left(40).toStdString();
                        joined += op.text;
                        const QString piece = QString(op.text).remove(u' ');
                        if (piece.size() >= 8 && QString(text).remove(u' ').contains(piece))
                            EXPECT_GE(op.size, place.size) << name << ": " << op.text.left(40).toStdString();
                    }
                    joined.remove(u' ');
                    EXPECT_TRUE(joined.contains(QString(text).remove(u' '))) << name;
                    EXPECT_EQ(textOp(*g, s("Amount Due = $60.00")).size, 12) << name;
                }
            }
        }
    }
    reset();
}

TEST_F(InvoiceRender, OnPaperTheAmountDueStandsOnAPageWithTheTotalsItCloses)
{
    // The section drawn last before the totals block in turn. Sessions are
    // added one by one, so that the amount due falls on every line near a
    // page's foot.
    struct Case {
        const char* name;
        QStringList closes; // captions of the totals on the amount due's page
        std::function<void(InvoiceProject&)> fill;
    };
    const Case cases[] = {
        {"time charges", {s("Time Charges = ")}, [](InvoiceProject&) {}},
        {"time charges with tax",
         {s("Time Charges = "), s("Tax (10%) = "), s("Total Time Charges = ")},
         [](InvoiceProject& p) {
             p.taxOn = true;
             p.taxPercent = s("10");
         }},
        {"expenses", {s("Total Expenses = ")},
         [](InvoiceProject& p) {
             p.expenses = {item("Train", "30.00"), item("Hotel", "80.00")};
             p.totalExpenses = s("110.00");
         }},
        {"flat-rate items", {s("Total Flat Rate = ")},
         [](InvoiceProject& p) {
             p.flatRates = {item("Hosting", "100.00")};
             p.totalFlatRates = s("100.00");
         }},
        {"flat-rate items hidden and billed before", {s("Total Expenses = ")},
         [](InvoiceProject& p) {
             // The section draws nothing: it breaks no page either.
             Globals::gFlatRatesOn = false;
             p.expenses = {item("Train", "30.00", "3.00", "33.00"), item("Hotel", "80.00", "8.00", "88.00")};
             p.totalExpenses = s("121.00");
             p.flatRates = {item("Hosting", "100.00", "0.00", nullptr, true)};
             p.totalFlatRates = s("0.00");
         }},
        {"payments, a balance and a discount", {s("Total Payments = "), s("Balance Owing: "), s("Discount = ")},
         [](InvoiceProject& p) {
             p.expenses = {item("Train", "30.00")};
             p.totalExpenses = s("30.00");
             p.payments = {item("Deposit", "50.00")};
             p.totalPayments = s("50.00");
             p.myBalance = s("25");
             p.myDiscount = s("10");
         }},
        {"totals only", {s("Time Charges = "), s("Total Expenses = "), s("Total Flat Rate = "), s("Total Payments = ")},
         [](InvoiceProject& p) {
             Globals::gTotalsOnly = true;
             p.expenses = {item("Train", "30.00")};
             p.totalExpenses = s("30.00");
             p.flatRates = {item("Hosting", "100.00")};
             p.totalFlatRates = s("100.00");
             p.payments = {item("Deposit", "50.00")};
             p.totalPayments = s("50.00");
         }},
    };
    for (const Case& c : cases) {
        Globals::gTotalsOnly = false;
        Globals::gFlatRatesOn = true;
        // Letter upright, A4 across with 10 mm margins, Letter across with
        // 25 mm margins.
        for (const double height : {792.0, 540.0, 470.0}) {
            for (int n = 1; n <= 50; ++n) {
                InvoiceProject p;
                c.fill(p);
                for (int i = 0; i < n; ++i)
                    p.sessions << session("2026-12-01", "1:00", "60.00", "60.00", "Design", "60");
                p.timeCharges = QString::number(60 * n) + s(".00");
                p.grandTotal = s("100.00");
                const auto g = draw(p, Output::Printer, nullptr, height);
                const DrawOp& due = textOp(*g, s("Amount Due = $100.00"));
                for (const QString& caption : c.closes) {
                    const DrawOp* total = nullptr;
                    for (const DrawOp& op : g->ops)
                        if (op.kind == DrawOp::Text && op.text.startsWith(caption))
                            total = &op;
                    ASSERT_NE(total, nullptr) << c.name << ": " << caption.toStdString();
                    EXPECT_EQ(total->page, due.page)
                        << c.name << ", " << n << " sessions, height " << height << ": " << caption.toStdString();
                    EXPECT_LT(total->y, due.y) << c.name << ", " << n << " sessions";
                }
                expectNothingLostOrOverprinted(*g, std::min(700.0, height));
            }
        }
    }
}

namespace {

// An invoice of n one-hour sessions, a line each, with 10 due: added one by
// one, they bring the amount due to every line near a page's foot.
InvoiceProject hourSessions(int n)
{
    InvoiceProject p;
    for (int i = 0; i < n; ++i)
        p.sessions << session("2026-12-01", "1:00", "60.00", "60.00", "Design", "60");
    p.grandTotal = s("10");
    return p;
}

} // namespace

TEST_F(InvoiceRender, AClosingBlockThatFitsOnAPageWithTheAmountDueGoesAlongWithIt)
{
    // A message of three lines and the sender's address below the amount
    // due. Sessions are added one by one, so that the amount due falls on
    // every line near a page's foot: a block that would pass the foot
    // takes the amount due along to the next page, never splits from it.
    Globals::gUserMessage = QString(s("Thank you for your business. ")).repeated(8);
    Globals::gAuthorName = s("Jo Maker");
    Globals::gUserStreet = s("1 Main St");
    Globals::gUserCity = s("Springfield");
    for (int n = 1; n <= 50; ++n) {
        const auto g = draw(hourSessions(n), Output::Printer);
        const DrawOp& due = textOp(*g, s("Amount Due = $10.00"));
        QStringList block;
        for (qsizetype i = &due - g->ops.constData() + 1; i < g->ops.size(); ++i) {
            const DrawOp& op = g->ops[i];
            if (op.kind != DrawOp::Text)
                continue;
            block << op.text;
            EXPECT_EQ(op.page, due.page) << n << " sessions: " << op.text.toStdString();
        }
        EXPECT_EQ(block.size(), 6) << block.join(u'|').toStdString();
        expectNothingLostOrOverprinted(*g, 700);
    }
}

TEST_F(InvoiceRender, ASendersAddressBelowAClosingBlockTooLongForOnePageKeepsTogether)
{
    // The messages make the closing block too long to stay with the amount
    // due: the address then keeps to itself, whatever line it begins on.
    Globals::gUserMessage = QString(s("A long standing message. ")).repeated(220);
    Globals::gAuthorName = s("Jo Maker");
    Globals::gUserStreet = s("1 Main St");
    Globals::gUserCity = s("Springfield");
    Globals::gUserState = s("OR");
    Globals::gUserEmail = s("jo@example.com");
    const QStringList address{s("Jo Maker"), s("1 Main St"), s("Springfield"), s("OR"), s("jo@example.com")};
    for (int n = 1; n <= 50; ++n) {
        const auto g = draw(hourSessions(n), Output::Printer);
        const int page = textOp(*g, s("Jo Maker")).page;
        for (const QString& line : address)
            EXPECT_EQ(textOp(*g, line).page, page) << n << " sessions: " << line.toStdString();
        expectNothingLostOrOverprinted(*g, 700);
    }
}

// ---- Settings the drawing reads ----------------------------------------------------

TEST_F(InvoiceRender, EmptyPreferencesAreReadWithDefaultsAndNotRewritten)
{
    PrefsModule::gCurrencyChar.clear();
    PrefsModule::gInvoiceFontSize = 0;
    InvoiceProject p;
    p.grandTotal = s("5");
    const auto g = draw(p, Output::Preview);
    EXPECT_NE(g->findText(s("Amount Due = $5.00")), nullptr);
    EXPECT_EQ(textOp(*g, s("Client: ")).y, 13 + 151); // size 10, pitch 13
    EXPECT_TRUE(PrefsModule::gCurrencyChar.isEmpty());
    EXPECT_EQ(PrefsModule::gInvoiceFontSize, 0);
}
