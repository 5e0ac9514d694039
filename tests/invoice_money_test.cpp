// The money an invoice shows, drawn from real project windows: the printed
// and previewed figures add up to the Amount Due, which is the window's
// grand total, the preview and the paper carry the same money lines, a
// taxed refund keeps its sign, the summary states the minutes its amounts
// were priced from, a one-page invoice prints as one page with its closing
// block beside the amount due, and the heading's corner lines keep clear of
// the logo and inside the printable width.

#include "FakeServices.h"
#include "PrintedPdf.h"
#include "TestSupport.h"

#include "invoice/InvoiceModule.h"
#include "invoice/InvoiceText.h"
#include "platform/Amount.h"
#include "platform/ListBox.h"
#include "platform/Pictures.h"
#include "platform/RecordingGraphics.h"
#include "projectwindow/logWindow.h"
#include "settings/Globals.h"
#include "settings/PrefsFile.h"
#include "sidewindows/SideFiles.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

FakeServices& fakeServices();

using invoiceModule::InvoiceProject;
using invoiceModule::Output;
using platform::DrawOp;
using platform::RecordingGraphics;

namespace {

QString s(const char* t) { return QString::fromUtf8(t); }

void addSession(logWindow& w, const char* start, const char* end, const char* description,
                const char* category = "", bool billed = false)
{
    w.listbox1->AddRow(QStringList{s("2026-12-01"), s(start), s(end), s("0"), QString(), s("60.00"),
                                   QString(), s(description), QString(),
                                   billed ? s("billed") : s("notbilled"), QString(), QString(), s(category)});
    w.listbox1->CellCheck(w.listbox1->LastIndex(), 0, billed);
}

void addItem(platform::ListBox* list, const char* description, const char* amount)
{
    list->AddRow(QStringList{s("2026-12-02"), s(description), s(amount), s("0"), QString(), QString(),
                             s("notbilled"), QString()});
}

void billedItem(platform::ListBox* list, const char* description, const char* amount)
{
    list->AddRow(QStringList{s("2026-12-01"), s(description), s(amount), s("0"), s("0.00"), s(amount),
                             s("billed"), QString()});
    list->CellCheck(list->LastIndex(), 0, true);
}

// Every total of the window from its rows and fields, as a load does.
void recalcAll(logWindow& w)
{
    w.updateRows();
    w.totalExpenses();
    w.totalFlatRates();
    w.doTotalPayments();
    w.doGrandTotal();
}

std::unique_ptr<RecordingGraphics> draw(const InvoiceProject& p, Output output)
{
    auto g = std::make_unique<RecordingGraphics>(612, 792);
    invoiceModule::drawInvoice(*g, p, output);
    return g;
}

// The money lines of a drawing, in order: every text that states a total.
QStringList moneyLines(const RecordingGraphics& g)
{
    static const char* const captions[] = {"Time Charges = ", "Tax (", "Total Time Charges = ", "Total: ",
                                           "Travel Expenses = ", "Total Expenses = ", "Total Flat Rate = ",
                                           "Total Payments = ", "Balance Owing: ", "Discount = ",
                                           "Amount Due = "};
    QStringList lines;
    for (const QString& t : g.texts())
        for (const char* caption : captions)
            if (t.startsWith(s(caption))) {
                lines << t;
                break;
            }
    return lines;
}

// The amount a money line states, read as the client would.
double stated(const QString& line)
{
    const qsizetype at = std::max(line.lastIndexOf(s(" = ")), line.lastIndexOf(s(": ")));
    QString amount = line.mid(at + 2).trimmed();
    const bool credit = amount.endsWith(s("(CREDIT)"));
    if (credit)
        amount = amount.chopped(8).trimmed().mid(1).trimmed(); // "- $12.50"
    const double value = platform::amountValue(amount);
    return credit ? -value : value;
}

// What the lines state, by caption; NAN when the line is not drawn.
double find(const QStringList& lines, const char* caption)
{
    for (const QString& line : lines)
        if (line.startsWith(s(caption)))
            return stated(line);
    return NAN;
}

double orZero(double v) { return std::isnan(v) ? 0 : v; }

// The client's sum: the time charges (with their tax), the expenses, the
// flat rates, less the payments, the balance, less the discount.
void expectAddsUp(const QStringList& lines, const QString& grandTotal, const char* name)
{
    SCOPED_TRACE(name);
    const double due = find(lines, "Amount Due = ");
    ASSERT_FALSE(std::isnan(due)) << lines.join(u'|').toStdString();
    EXPECT_NEAR(due, platform::amountValue(grandTotal), 0.001);
    const double time = find(lines, "Total Time Charges = ");
    const double before = find(lines, "Time Charges = ");
    const double tax = find(lines, "Tax (");
    if (!std::isnan(tax)) {
        EXPECT_NEAR(before + tax, time, 0.001);
        // The percentage stated gives the tax stated.
        for (const QString& line : lines)
            if (line.startsWith(s("Tax ("))) {
                const double percent = platform::amountValue(line.mid(5));
                EXPECT_NEAR(before * percent / 100, tax, 0.00501) << line.toStdString(); // to the half cent
            }
    }
    double categories = 0;
    bool anyCategory = false;
    for (const QString& line : lines)
        if (line.startsWith(s("Total: "))) {
            categories += stated(line);
            anyCategory = true;
        }
    if (anyCategory)
        EXPECT_NEAR(categories, orZero(before), 0.001) << lines.join(u'|').toStdString();
    const double charges = std::isnan(time) ? orZero(before) : time;
    const double sum = charges + orZero(find(lines, "Total Expenses = ")) + orZero(find(lines, "Total Flat Rate = "))
        - orZero(find(lines, "Total Payments = ")) + orZero(find(lines, "Balance Owing: "))
        - orZero(find(lines, "Discount = "));
    EXPECT_NEAR(sum, due, 0.001) << lines.join(u'|').toStdString();
}

// Item rows on the recording: amount, tax and total end at 380, 440 and
// 500 on one line; each row adds up.
void expectRowsAddUp(const RecordingGraphics& g)
{
    const auto endsAt = [](const DrawOp& op) { return op.x + op.text.size() * op.size / 2; };
    for (const DrawOp& total : g.ops) {
        if (total.kind != DrawOp::Text || std::abs(endsAt(total) - 500) > 0.01)
            continue;
        double amount = NAN, tax = NAN;
        for (const DrawOp& op : g.ops) {
            if (op.kind != DrawOp::Text || op.page != total.page || op.y != total.y)
                continue;
            if (std::abs(endsAt(op) - 380) < 0.01)
                amount = platform::amountValue(op.text);
            if (std::abs(endsAt(op) - 440) < 0.01)
                tax = platform::amountValue(op.text);
        }
        if (std::isnan(amount) || std::isnan(tax))
            continue; // a heading
        EXPECT_NEAR(amount + tax, platform::amountValue(total.text), 0.001) << total.text.toStdString();
    }
}

class InvoiceFigures : public ::testing::Test {
protected:
    void SetUp() override
    {
        PrefsModule::applyMissingFileDefaults();
        PrefsModule::gDataFolder = testsupport::makeTempFolder();
        invoiceModule::invoiceDate = QDate(2026, 12, 13);
    }
};

} // namespace

TEST_F(InvoiceFigures, DrawnFiguresAddUpToTheAmountDueOnThePreviewAndOnPaper)
{
    testsupport::writeFile(QDir(PrefsModule::gDataFolder).filePath(sideFiles::kCategoriesFile),
                           "Design\nSupport\n");
    const struct {
        const char* name;
        std::function<void()> switches;
        std::function<void(logWindow&)> fill;
        QStringList expected; // lines that must be drawn
        QStringList hidden{}; // texts no line may contain
    } cases[] = {
        {"categories with an uncategorised session and tax",
         [] {
             // The preferences' category choice: no session list, the summary on.
             invoiceModule::gCategoryTotals = true;
             Globals::gSessionsOn = false;
             Globals::gSummaryOn = true;
         },
         [](logWindow& w) {
             w.loadCategories();
             addSession(w, "9:00 AM", "10:00 AM", "Layout", "Design"); // 60.00
             addSession(w, "1:00 PM", "1:30 PM", "Phone call");      // 30.00, no category
             w.TaxCheckBox->setChecked(true);
             w.taxFld->setText(s("10"));
         },
         {s("Total: $60.00"), s("Total: $0.00"), s("Total: $30.00"), s("Time Charges = $90.00"),
          s("Tax (10%) = $9.00"), s("Total Time Charges = $99.00"), s("Amount Due = $99.00")}},
        {"sessions whose amounts round to the cent",
         [] { invoiceModule::gCategoryTotals = true; },
         [](logWindow& w) {
             // 7 minutes at 50.00 an hour is 5.8333: each row shows 5.83,
             // and the charges are what the rows show.
             w.loadCategories();
             for (const char* start : {"9:00 AM", "10:00 AM", "11:00 AM"}) {
                 const QString end = s(start).replace(s(":00"), s(":07"));
                 addSession(w, start, end.toUtf8().constData(), "Call", "Support");
                 w.listbox1->Cell(w.listbox1->LastIndex(), 5, s("50.00"));
             }
         },
         {s("Total: $17.49"), s("Time Charges = $17.49"), s("Amount Due = $17.49")}},
        {"totals only with a payment",
         [] { Globals::gTotalsOnly = true; },
         [](logWindow& w) {
             addSession(w, "9:00 AM", "11:00 AM", "Build"); // 120.00
             addItem(w.paymentBox, "Deposit", "50");
         },
         {s("Time Charges = $120.00"), s("Total Payments = $50.00"), s("Amount Due = $70.00")}},
        {"tax on",
         [] {},
         [](logWindow& w) {
             addSession(w, "9:00 AM", "10:40 AM", "Design"); // 100.00
             addSession(w, "1:00 PM", "1:25 PM", "Review");  // 25.00
             addSession(w, "2:00 PM", "5:00 PM", "Invoiced before", "", true);
             w.TaxCheckBox->setChecked(true);
             w.taxFld->setText(s("7.5"));
         },
         {s("Time Charges = $125.00"), s("Tax (7.5%) = $9.38"), s("Total Time Charges = $134.38"),
          s("Amount Due = $134.38")}},
        {"tax of three decimals",
         [] {},
         [](logWindow& w) {
             addSession(w, "9:00 AM", "11:40 AM", "Design"); // 160.00
             w.TaxCheckBox->setChecked(true);
             w.taxFld->setText(s("7,125"));
         },
         {s("Time Charges = $160.00"), s("Tax (7.125%) = $11.40"), s("Total Time Charges = $171.40"),
          s("Amount Due = $171.40")}},
        {"tax off",
         [] {},
         [](logWindow& w) {
             addSession(w, "9:00 AM", "10:40 AM", "Design");
             addSession(w, "1:00 PM", "1:25 PM", "Review");
         },
         {s("Time Charges = $125.00"), s("Amount Due = $125.00")}},
        {"travel amount with an empty distance",
         [] {},
         [](logWindow& w) {
             w.EditField2->setText(QString());
             w.EditField4->setText(s("25.00")); // as stored in the project
         },
         {s("Travel Expenses = $25.00"), s("Total Expenses = $25.00"), s("Amount Due = $25.00")}},
        {"balance and discount typed with the currency",
         [] {},
         [](logWindow& w) {
             addSession(w, "9:00 AM", "10:00 AM", "Design"); // 60.00
             w.balanceFld->setText(s("$10"));
             w.discountFld->setText(s("-$50"));
         },
         {s("Balance Owing: $10.00"), s("Discount = -$50.00"), s("Amount Due = $120.00")}},
        {"a discount worked out to a tenth of a cent",
         [] {},
         [](logWindow& w) {
             addSession(w, "9:00 AM", "10:00 AM", "Design"); // 60.00
             w.balanceFld->setText(s("0.004"));
             w.discountFld->setText(s("12.345")); // 10 % of 123.45
         },
         {s("Discount = $12.35"), s("Amount Due = $47.65")},
         {s("Balance Owing")}},
        {"items typed with a tenth of a cent",
         [] {},
         [](logWindow& w) {
             w.addExpense(s("2026-12-03"), s("Parts"), s("1.004"), s("50")); // 1.00 + 0.50
             addItem(w.frbox, "Fee", "2.0060"); // "2.006" could be 2006 and is refused
             w.frbox->Cell(0, 3, s("50")); // 2.01 + 1.01 (1.005 rounded)
         },
         {s("1.50"), s("Total Expenses = $1.50"), s("3.02"), s("Total Flat Rate = $3.02"), s("Amount Due = $4.52")}},
        {"a negative taxed item",
         [] {},
         [](logWindow& w) {
             w.addExpense(s("2026-12-03"), s("Hotel"), s("100"), s("10"));
             w.addExpense(s("2026-12-04"), s("Refund"), s("-20"), s("10"));
             addItem(w.frbox, "Returned fee", "-50");
         },
         {s("-20.00"), s("-2.00"), s("-22.00"), s("Total Expenses = $88.00"), s("Total Flat Rate = -$50.00"),
          s("Amount Due = $38.00")}},
        // A section switched off hides its rows; what it charges still
        // shows as its total, as in the totals-only mode.
        {"expenses off with an unbilled expense and travel",
         [] { Globals::gExpensesOn = false; },
         [](logWindow& w) {
             addSession(w, "9:00 AM", "10:00 AM", "Design");             // 60.00
             w.addExpense(s("2026-12-03"), s("Hotel"), s("100"), s("10")); // 110.00
             billedItem(w.exBox, "Old taxi", "40");
             w.EditField2->setText(s("100"));
             w.EditField3->setText(s("0.50")); // travel 50.00
         },
         {s("Total Expenses = $160.00"), s("Amount Due = $220.00")},
         {s("Hotel"), s("Old taxi"), s("Travel Expenses")}},
        {"flat rates off with an unbilled flat-rate item",
         [] { Globals::gFlatRatesOn = false; },
         [](logWindow& w) {
             addSession(w, "9:00 AM", "10:00 AM", "Design"); // 60.00
             addItem(w.frbox, "Setup fee", "100");
             billedItem(w.frbox, "Old fee", "30");
         },
         {s("Total Flat Rate = $100.00"), s("Amount Due = $160.00")},
         {s("Setup fee"), s("Old fee")}},
        {"expenses and flat rates off",
         [] {
             Globals::gExpensesOn = false;
             Globals::gFlatRatesOn = false;
         },
         [](logWindow& w) {
             w.addExpense(s("2026-12-03"), s("Hotel"), s("100"), s("0"));
             w.EditField2->setText(s("10"));
             w.EditField3->setText(s("2")); // travel 20.00
             addItem(w.frbox, "Setup fee", "75");
             addItem(w.paymentBox, "Deposit", "50");
         },
         {s("Total Expenses = $120.00"), s("Total Flat Rate = $75.00"), s("Total Payments = $50.00"),
          s("Amount Due = $145.00")},
         {s("Hotel"), s("Setup fee"), s("Travel Expenses")}},
        {"expenses and flat rates off with nothing of them charged",
         [] {
             Globals::gExpensesOn = false;
             Globals::gFlatRatesOn = false;
         },
         [](logWindow& w) {
             addSession(w, "9:00 AM", "10:00 AM", "Design"); // 60.00
             billedItem(w.exBox, "Old taxi", "40");
             billedItem(w.frbox, "Old fee", "30");
         },
         {s("Time Charges = $60.00"), s("Amount Due = $60.00")},
         {s("Old taxi"), s("Old fee"), s("Total Expenses"), s("Total Flat Rate")}},
    };
    for (const auto& c : cases) {
        PrefsModule::gCurrencyChar = s("$");
        invoiceModule::gCategoryTotals = false;
        Globals::gSessionsOn = true;
        Globals::gSummaryOn = false;
        Globals::gTotalsOnly = false;
        Globals::gExpensesOn = true;
        Globals::gFlatRatesOn = true;
        c.switches();
        logWindow w;
        c.fill(w);
        for (int row = 0; row < w.frbox->ListCount(); ++row)
            w.frbox_CellLostFocus(row, 2);
        recalcAll(w);
        const InvoiceProject p = invoiceModule::invoiceProject(w);
        const auto preview = draw(p, Output::Preview);
        const auto paper = draw(p, Output::Printer);
        const QStringList lines = moneyLines(*preview);
        EXPECT_EQ(moneyLines(*paper), lines) << c.name;
        expectAddsUp(lines, w.grandTotalFld->text(), c.name);
        expectRowsAddUp(*preview);
        expectRowsAddUp(*paper);
        for (const QString& expected : c.expected) {
            EXPECT_NE(preview->findText(expected), nullptr) << c.name << ": " << expected.toStdString() << "\n"
                                                            << preview->texts().join(u'|').toStdString();
            EXPECT_NE(paper->findText(expected), nullptr) << c.name << ": " << expected.toStdString();
        }
        for (const QString& hidden : c.hidden)
            for (const RecordingGraphics* g : {preview.get(), paper.get()})
                for (const QString& t : g->texts())
                    EXPECT_FALSE(t.contains(hidden)) << c.name << ": " << t.toStdString();
        // The printed file carries the same lines.
        const QString pdf = testsupport::makeTempFolder() + QStringLiteral("/invoice.pdf");
        fakeServices().printFiles.enqueue(pdf);
        ASSERT_EQ(invoiceModule::printInvoice(&w), invoiceModule::PrintResult::Printed) << c.name;
        const QString printed = testsupport::pdfText(pdf).simplified();
        for (const QString& line : lines)
            EXPECT_TRUE(printed.contains(line)) << c.name << ": " << line.toStdString() << "\n"
                                                << printed.toStdString();
        // The total time charges are the window's label.
        const double time = find(lines, "Total Time Charges = ");
        if (!std::isnan(time))
            EXPECT_NEAR(time, platform::amountValue(w.StaticText10->text()), 0.001) << c.name;
    }
}

// A currency that cannot be told from a figure, as a damaged or older file
// or preferences file may hold it, is put before no figure: "-" would make
// every figure read negative, "." would make 190.00 read ".190.00". The
// invoice states what the window counts, and the window's currency labels
// beside its totals show none either.
TEST_F(InvoiceFigures, ACurrencyThatCannotBeToldFromAFigureStandsBeforeNone)
{
    const struct {
        const char *project, *preference;
    } cases[] = {{"-", "$"}, {".", "$"}, {"2026", "$"}, {"", "-"}, {"", "."}};
    for (const auto& c : cases) {
        const std::string name = std::string("project \"") + c.project + "\", preference \"" + c.preference + "\"";
        PrefsModule::gCurrencyChar = s(c.preference);
        logWindow w;
        w.currencyFld->setText(s(c.project)); // as a project's file fills it
        ASSERT_EQ(w.myCurrency, s(c.project)) << name;
        addSession(w, "9:00 AM", "10:00 AM", "Design"); // 60.00
        addItem(w.exBox, "Hotel", "130");
        w.exBox_CellLostFocus(0, 2);
        w.balanceFld->setText(s("15"));
        w.discountFld->setText(s("15"));
        recalcAll(w);
        ASSERT_EQ(w.grandTotalFld->text(), s("190.00")) << name;
        for (const Output output : {Output::Preview, Output::Printer}) {
            const auto g = draw(invoiceModule::invoiceProject(w), output);
            const QStringList lines = moneyLines(*g);
            expectAddsUp(lines, w.grandTotalFld->text(), name.c_str());
            EXPECT_DOUBLE_EQ(find(lines, "Time Charges = "), 60) << name << ": " << lines.join(u'|').toStdString();
            EXPECT_DOUBLE_EQ(find(lines, "Total Expenses = "), 130) << name;
            EXPECT_DOUBLE_EQ(find(lines, "Balance Owing: "), 15) << name;
            EXPECT_DOUBLE_EQ(find(lines, "Discount = "), 15) << name;
            EXPECT_DOUBLE_EQ(find(lines, "Amount Due = "), 190) << name;
            EXPECT_NE(g->findText(s("Amount Due = 190.00")), nullptr) << name << ": " << lines.join(u'|').toStdString();
        }
        for (const QLabel* label : {w.StaticText5, w.StaticText9, w.StaticText43, w.StaticText45, w.StaticText50,
                                    w.StaticText56, w.StaticText83})
            EXPECT_EQ(label->text(), QString()) << name << " " << label->objectName().toStdString();
    }
}

TEST_F(InvoiceFigures, TheSummaryStatesTheMinutesItsAmountsWerePricedFrom)
{
    // A timed session of 10 minutes rounded to 15: the Time column, the
    // amount and the summary all count 15.
    Globals::gRoundOn = true;
    Globals::gRoundAmount = 15;
    Globals::gSummaryOn = true;
    testsupport::writeFile(QDir(PrefsModule::gDataFolder).filePath(sideFiles::kRegularDescriptionsFile),
                           "Support@#@60.00\n");
    logWindow w;
    // Timed sessions get their minutes rounded as they are worked out from
    // their times.
    addSession(w, "9:00 AM", "9:10 AM", "Quick fix");
    addSession(w, "1:00 PM", "1:10 PM", "Support");
    addSession(w, "2:00 PM", "2:10 PM", "support");
    w.updateRows();
    ASSERT_EQ(w.listbox1->Cell(0, 8), s("15"));
    ASSERT_EQ(w.listbox1->Cell(0, 4), s("0:15"));
    ASSERT_EQ(w.listbox1->Cell(0, 6), s("15.00"));
    const auto g = draw(invoiceModule::invoiceProject(w), Output::Preview);
    EXPECT_NE(g->findText(s("Support: 0:30 at $60.00/hr = $30.00")), nullptr) << g->texts().join(u'|').toStdString();
    EXPECT_NE(g->findText(s("Quick fix: 0:15 at $60.00/hr = $15.00")), nullptr)
        << g->texts().join(u'|').toStdString();
}

// ---- Printed pages --------------------------------------------------------------

namespace {

const DrawOp* amountDue(const RecordingGraphics& g)
{
    for (const DrawOp& op : g.ops)
        if (op.kind == DrawOp::Text && op.text.startsWith(s("Amount Due = ")))
            return &op;
    return nullptr;
}

int textPage(const RecordingGraphics& g, const char* text)
{
    const DrawOp* op = g.findText(s(text));
    return op ? op->page : 0;
}

} // namespace

TEST_F(InvoiceFigures, AOnePageInvoicePrintsAsOnePageAndTheClosingBlockStaysWithTheAmountDue)
{
    // Sessions fill the page until the amount due stands within six lines
    // of the foot: the place where a page used to be begun with nothing
    // (or the address alone) on it.
    const int pitch = 13;
    int sessions = 0;
    for (int n = 20; n < 45 && !sessions; ++n) {
        logWindow w;
        for (int i = 0; i < n; ++i)
            addSession(w, "9:00 AM", "10:00 AM", "Work");
        recalcAll(w);
        RecordingGraphics g;
        invoiceModule::drawInvoice(g, invoiceModule::invoiceProject(w), Output::Printer);
        const DrawOp* due = amountDue(g);
        ASSERT_NE(due, nullptr);
        if (due->page == 1 && due->y - 6 + 6 * pitch > 700)
            sessions = n;
    }
    ASSERT_GT(sessions, 0);

    logWindow w;
    for (int i = 0; i < sessions; ++i)
        addSession(w, "9:00 AM", "10:00 AM", "Work");
    recalcAll(w);
    const QString pdf = testsupport::makeTempFolder() + QStringLiteral("/one page.pdf");
    fakeServices().printFiles.enqueue(pdf);
    ASSERT_EQ(invoiceModule::printInvoice(&w), invoiceModule::PrintResult::Printed);
    EXPECT_EQ(testsupport::pdfPageCount(pdf), 1);
    EXPECT_TRUE(testsupport::pdfText(pdf).contains(s("Amount Due = $"))) << testsupport::pdfText(pdf).toStdString();

    // The sender's address stays on the amount due's page; every page
    // carries text.
    Globals::gAuthorName = s("Jo Maker");
    Globals::gUserStreet = s("1 Main St");
    Globals::gUserCity = s("Springfield");
    RecordingGraphics g;
    const invoiceModule::Drawn drawn = invoiceModule::drawInvoice(g, invoiceModule::invoiceProject(w), Output::Printer);
    EXPECT_EQ(drawn.pages, g.pageCount());
    const DrawOp* due = amountDue(g);
    ASSERT_NE(due, nullptr);
    EXPECT_EQ(textPage(g, "Jo Maker"), due->page);
    EXPECT_EQ(textPage(g, "Springfield"), due->page);
    for (int page = 1; page <= g.pageCount(); ++page) {
        bool text = false;
        for (const DrawOp& op : g.ops)
            text |= op.kind == DrawOp::Text && op.page == page;
        EXPECT_TRUE(text) << page;
    }
    const QString addressed = testsupport::makeTempFolder() + QStringLiteral("/addressed.pdf");
    fakeServices().printFiles.enqueue(addressed);
    ASSERT_EQ(invoiceModule::printInvoice(&w), invoiceModule::PrintResult::Printed);
    const int pages = testsupport::pdfPageCount(addressed);
    EXPECT_TRUE(testsupport::pdfText(addressed, pages).contains(s("Amount Due = $")));
    EXPECT_TRUE(testsupport::pdfText(addressed, pages).contains(s("Springfield")));
}

TEST_F(InvoiceFigures, APrintedInvoiceWithALongInvoiceNumberKeepsItsAmountDueReadable)
{
    // A 2,000-character invoice number with no room to break: the printed
    // amount due reads back from the PDF at the size it has without it, and
    // every character of the number is on the paper.
    QString number;
    for (int i = 0; number.size() < 2000; ++i)
        number += QString::number(i % 10) + s("NWCH");
    number.truncate(2000);
    logWindow w;
    addSession(w, "9:00 AM", "10:00 AM", "Work");
    recalcAll(w);
    const auto amountDueHeight = [](const QString& pdf) {
        for (const testsupport::PdfWord& word : testsupport::pdfWordBoxes(pdf))
            if (word.text == s("Amount"))
                return word.box.height();
        return 0.0;
    };
    const QString plain = testsupport::printedPdf(
        [&w] { ASSERT_EQ(invoiceModule::printInvoice(&w), invoiceModule::PrintResult::Printed); });
    w.myInvNumber = number;
    const QString numbered = testsupport::printedPdf(
        [&w] { ASSERT_EQ(invoiceModule::printInvoice(&w), invoiceModule::PrintResult::Printed); });
    const QString text = testsupport::pdfText(numbered);
    EXPECT_TRUE(text.simplified().contains(s("Amount Due = $60.00"))) << text.toStdString();
    ASSERT_GT(amountDueHeight(plain), 0);
    EXPECT_NEAR(amountDueHeight(numbered), amountDueHeight(plain), 0.5);
    EXPECT_TRUE(QString(text).remove(QRegularExpression(s("\\s"))).contains(number));
}

// ---- Heading ----------------------------------------------------------------------

TEST_F(InvoiceFigures, HeadingCornerLinesKeepClearOfTheLogoAndInsideThePrintableWidth)
{
    const QString path = testsupport::makeTempFolder() + QStringLiteral("/logo.png");
    QImage logo(500, 75, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    ASSERT_TRUE(logo.save(path));
    PrefsModule::invoiceGraphic = path;
    // A4's printable width with margins of about 6 mm.
    const double a4Width = 560;
    for (const int size : {10, 11, 12}) {
        for (const char* number : {"1001", "INV-2026-000123"}) {
            for (const Output out : {Output::Preview, Output::Printer}) {
                InvoiceProject p;
                p.thisInvoiceFontSize = size;
                p.myOrderNumber = s("PO-77");
                p.myInvNumber = s(number);
                RecordingGraphics g(a4Width, 800);
                invoiceModule::drawInvoice(g, p, out);
                ASSERT_EQ(g.ops.first().kind, DrawOp::Picture);
                const DrawOp& pic = g.ops.first();
                const QRectF logoBox(pic.x, pic.y, pic.x2, pic.y2);
                EXPECT_GT(logoBox.width(), 300);
                for (const DrawOp& op : g.ops) {
                    if (op.kind != DrawOp::Text || op.y > 200 || op.x < 400)
                        continue;
                    const QRectF box(op.x, op.y - op.size * 0.8, op.text.size() * op.size / 2, op.size * 1.2);
                    EXPECT_FALSE(box.intersects(logoBox)) << op.text.toStdString() << " at size " << size;
                    EXPECT_LE(box.right(), a4Width) << op.text.toStdString() << " at size " << size;
                }
                const QString line = s("Invoice # ") + s(number);
                ASSERT_NE(g.findText(line), nullptr);
            }
        }
    }
}

TEST_F(InvoiceFigures, ALargeLogoIsDecodedOnceAndDrawnFromACopyTheSizeOfItsBox)
{
    // A logo of 5000 by 5000 pixels, as the preferences take it: its left
    // half red, its right half blue.
    const QString path = testsupport::makeTempFolder() + QStringLiteral("/logo.png");
    QImage large(5000, 5000, QImage::Format_RGB32);
    large.fill(Qt::blue);
    QPainter(&large).fillRect(0, 0, 2500, 5000, Qt::red);
    ASSERT_TRUE(large.save(path));
    PrefsModule::invoiceGraphic = path;
    logWindow w;
    addSession(w, "9:00 AM", "10:00 AM", "Design");
    recalcAll(w);

    // The picture (and the preview) drawn twice: one decoding. The logo
    // stands in its box, 75 by 75 at (50, 50).
    const int before = platform::pictureDecodings();
    const QImage first = invoiceModule::invoicePicture(&w);
    EXPECT_EQ(platform::pictureDecodings(), before + 1);
    const QImage second = invoiceModule::invoicePicture(&w);
    EXPECT_EQ(platform::pictureDecodings(), before + 1);
    EXPECT_EQ(first, second);
    EXPECT_EQ(QColor(first.pixel(60, 90)), QColor(Qt::red));
    EXPECT_EQ(QColor(first.pixel(115, 90)), QColor(Qt::blue));
    EXPECT_EQ(QColor(first.pixel(130, 90)), QColor(Qt::white));

    // Printed, it decodes nothing more, and the PDF holds the logo at 300
    // pixels per inch of its box (75 points), not the whole picture.
    const QString pdf = testsupport::printedPdf(
        [&w] { ASSERT_EQ(invoiceModule::printInvoice(&w), invoiceModule::PrintResult::Printed); });
    EXPECT_EQ(platform::pictureDecodings(), before + 1);
    EXPECT_EQ(testsupport::pdfImageSizes(pdf), QList<QSize>{QSize(313, 313)});

    // A logo file replaced is read again.
    QImage green(100, 100, QImage::Format_RGB32);
    green.fill(Qt::green);
    ASSERT_TRUE(green.save(path));
    const QImage replaced = invoiceModule::invoicePicture(&w);
    EXPECT_EQ(platform::pictureDecodings(), before + 2);
    EXPECT_EQ(QColor(replaced.pixel(60, 90)), QColor(Qt::green));
}
