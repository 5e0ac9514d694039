#pragma once
// Printing: the printer dialog that gives the Graphics of printer pages, the
// page setup and its settings text, and the printable size of a page.
// Every dialog goes through services(), so tests print into PDF files.

#include "platform/Graphics.h"

#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QPrinter;
class QWidget;

namespace platform {

// The page setup as a settings text (what Globals::settings keeps and the
// project file stores): page size, orientation and margins in mm, as
// "pageSize=<id>;orientation=<0|1>;margins=<left>,<top>,<right>,<bottom>".
QString pageSetupText(const QPrinter& printer);
// Applies a settings text written by pageSetupText to a printer. A text that
// is empty, damaged or of another program changes nothing and gives false.
bool applyPageSetupText(QPrinter& printer, const QString& text);

// The printable area of the printer's page, in points (72 per inch): the
// page less its margins. Printed pages are paginated by its height.
QSizeF printableSize(const QPrinter& printer);

// The Graphics of printer pages. (0, 0) is the top left corner of the
// printable area; Width() and Height() are its size in points; NextPage
// starts a new sheet. A drawing wider than the printable area (fitWidth)
// is scaled down evenly to its width, so whatever the page setup every
// text stays inside the area; Width() and Height() are then the area in
// the drawing's units, and pages paginated by Height() fill each sheet.
// The job ends with finish() or when the object is released.
class PrinterGraphics : public PainterGraphics {
public:
    // Prints on a printer that the caller keeps alive while this lives.
    explicit PrinterGraphics(QPrinter& printer);
    ~PrinterGraphics() override;

    void NextPage() override;
    // Ends the job; false when the printer reports a failure (also one of
    // a new sheet on the way).
    bool finish();

protected:
    // At least 300 per inch, whatever the printer's resolution: a picture
    // on paper is printed from that many pixels (and a PDF holds no more).
    double picturePixelsPerUnit() const override;

private:
    friend std::unique_ptr<PrinterGraphics> openPrinterDialog(QWidget*, const QString&,
                                                              const std::function<bool()>&);
    PrinterGraphics(std::unique_ptr<QPrinter> printer);

    QPrinter* printer_;
    std::unique_ptr<QPrinter> owned_;
    bool failed_ = false;
};

// The printer dialog, without a parent window unless one is given; a stored
// page-setup text, when given, is applied to the printer first. Gives the
// Graphics of the job's pages, or nullptr when the user cancels. A printer
// that cannot be started tells the user so and gives nullptr too.
// The dialog lets other events run, so what was to be printed may be gone
// when it closes: `proceed`, when given, is asked once the user has
// accepted, and when it says no the job is never started (nothing reaches
// the printer, not even an empty page) and nullptr is given, without a word.
std::unique_ptr<PrinterGraphics> openPrinterDialog(QWidget* parent = nullptr,
                                                   const QString& pageSetup = QString(),
                                                   const std::function<bool()>& proceed = {});

// The page-setup dialog on a printer with the platform's defaults: the
// chosen setup as a settings text, or nothing when the user cancels.
std::optional<QString> askPageSetup(QWidget* parent = nullptr);

} // namespace platform
