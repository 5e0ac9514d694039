#pragma once
// The sections of an invoice, in the order they are drawn. Each draws on
// the drawing's page model and hands the line counter, the top offset and
// the Graphics' style on to the next.

#include "invoice/InvoiceModule.h"
#include "invoice/InvoicePage.h"

namespace invoiceModule {

// The right end of every text of the body: wrapped texts and the logo's box
// end there, 500 from the left margin at 50.
constexpr double kBodyRight = 550;
// A total's line from the left margin, its label as the user set it, wraps
// within the body: a long label keeps its figure on the page at the
// invoice's size.
constexpr double kLabelWidth = kBodyRight - 50;

// The lines the totals block takes from its first line down to the amount
// due, and down to the closing block's last line: the paged drawing keeps
// them on one page. Counted by the measuring run of the same drawing
// (drawInvoice), so the count is the drawing's own.
struct ClosingSpan {
    qint64 throughAmountDue = 0;
    qint64 throughClosing = 0;
};

struct InvoiceDrawing {
    InvoicePage& page;
    platform::Graphics& g;
    const InvoiceProject& p;
    Output output;
    QString currency;     // the invoice currency
    qint64 prefSize = 10; // the preference's text size (10 when unset)
    qint64 fontSize = 10; // the invoice font size
    ClosingSpan closing;  // measured before a paged drawing

    bool printer() const { return output == Output::Printer; }
};

// The logo, heading, stamp, watermark, date, numbers, client and project.
void drawHeading(InvoiceDrawing& d);
void drawCategoryTotals(InvoiceDrawing& d);
void drawSessionsSummary(InvoiceDrawing& d);
// The session list, and the time charges lines whenever sessions are
// charged.
void drawSessions(InvoiceDrawing& d);
void drawExpenses(InvoiceDrawing& d);
void drawFlatRates(InvoiceDrawing& d);
void drawPayments(InvoiceDrawing& d);
void drawTotals(InvoiceDrawing& d);
void drawClosing(InvoiceDrawing& d);

} // namespace invoiceModule
