#pragma once
// The invoice renderer, `invoiceModule`: draws the invoice (or the time
// sheet) of one project window onto a Graphics, for the preview and the
// copied or mailed picture (makeInvoice3: one sheet, no pages) and for the
// printer (PrintInvoice3: new pages as the invoice grows).
//
// The project drawn is the window the invoice window was opened for,
// invoiceModule::gProjectWindow (or the one passed in), never simply the
// front window; without one nothing is drawn. The drawing takes the
// window's content as values first (InvoiceProject) and then only draws:
// it changes no control, shows or resizes no window and stores no setting.
// Its invoice-wide state (type, heading, date, watermark) is in
// settings/Globals.h with the other module globals.

#include "invoice/InvoiceProject.h"

#include <QImage>

class QWidget;

namespace platform {
class Graphics;
}

namespace invoiceModule {

// What a drawing covered.
struct Drawn {
    bool drawn = false; // false: there was no project window, nothing is drawn
    int pages = 1;      // pages begun (1 on the preview)
    double bottom = 0;  // the lowest y drawn on the last page
    double scale = 1;   // the drawing's scale on its surface (below 1 when fitted)
};

// The preview sheet: 601 wide and 1500 high, or higher when the invoice
// needs more (sheetHeight). An invoice with a text reaching past the sheet
// is drawn smaller, as on paper narrower than the invoice.
constexpr double kSheetWidth = 601;
constexpr double kSheetHeight = 1500;

// The preview and the copied or mailed picture: the whole invoice on one
// sheet, however long.
Drawn makeInvoice3(platform::Graphics& g);
Drawn makeInvoice3(platform::Graphics& g, const logWindow* project);
// The printer: the same invoice on pages of the printable height.
Drawn PrintInvoice3(platform::Graphics& g);
Drawn PrintInvoice3(platform::Graphics& g, const logWindow* project);

enum class Output { Preview, Printer };
// Both drawings over values: what the two procedures above draw once they
// have read the window.
Drawn drawInvoice(platform::Graphics& g, const InvoiceProject& project, Output output);

// The height of the preview sheet for a drawing: 1500, or the drawing's
// foot and a margin below it when that is lower.
double sheetHeight(const Drawn& preview);
// The same for a project window, measured without painting anything
// (kSheetHeight when there is no window).
double sheetHeight(const logWindow* project);

// The invoice as the preview shows it, on a white picture kSheetWidth wide
// and sheetHeight() high: what is copied and mailed. A null image when there
// is no project window.
QImage invoicePicture(const logWindow* project);

// How a print of the invoice ended.
enum class PrintResult {
    Printed,
    NotStarted,   // no project, the dialog was cancelled, or its printer could not start (told)
    ProjectGone,  // the project window closed while the dialog was open: no job is started
    Failed,       // the printer reported a failure
};
// Prints the project's invoice: printingOn is set while the printer dialog
// (with the stored page setup, Globals::settings) is open and the pages are
// drawn.
PrintResult printInvoice(const logWindow* project, QWidget* parent = nullptr);

} // namespace invoiceModule
