// Printing: the page-setup text written and read back, the printer dialog
// road through the fake dialog into PDF files, and one page drawn by the
// same code on the recording, a picture and printer pages; the desktop's own
// page-setup dialog draws its preview without a warning.
#include "FakeServices.h"
#include "PrintedPdf.h"
#include "TestSupport.h"

#include "platform/Printing.h"
#include "platform/RecordingGraphics.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QPageSize>
#include <QPrinter>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>

// Drives page setup, the printer dialog and the drawing backends, then checks what they leave
// behind: PDFs are read back for pages, words and boxes, and images are probed pixel by pixel.
// Dialog answers are queued beforehand in the object this function returns, and an empty queue
// acts as a cancelled dialog. Its counters and messages are read afterwards, and the exact numbers
// expected need it to start afresh for each test. A printer graphics has to be finished or
// released before its file is read.
FakeServices& fakeServices();

namespace {

// An inch is 72 points or 25.4 mm, so a 20 mm margin is about 56.69 points.
constexpr double kMmToPoints = 72 / 25.4;

// Builds the text in the exact form pageSetupText writes, because the round trip compares whole
// strings. Margins are millimetres, the first and third horizontal, the second and fourth
// vertical; they stay a string so that damaged ones can be passed in too.
QString setupText(QPageSize::PageSizeId size, int orientation, const QString& margins)
{
    return QStringLiteral("pageSize=%1;orientation=%2;margins=%3")
        .arg(int(size))
        .arg(orientation)
        .arg(margins);
}

// A page as the printed logs and reports draw one: a bold title, underlined
// headings, rows, a rule, a red amount in a larger size, a wrapped
// description, a filled box and a scaled picture.
void drawSamplePage(platform::Graphics& g)
{
    g.TextFont = QStringLiteral("Lucida Grande");
    g.TextSize = 10;
    g.Bold = true;
    // The placement test looks up "Sessions", "Rate" and "2026-12-01" at the positions given here,
    // so moving or rewording them means changing its table as well.
    g.DrawString(QStringLiteral("Sessions Log: Acme - Website"), 50, 40);
    g.Bold = false;
    g.Underline = true;
    g.DrawString(QStringLiteral("Date"), 50, 60);
    g.DrawString(QStringLiteral("Start"), 130, 60);
    g.DrawString(QStringLiteral("Rate"), 420, 60);
    g.Underline = false;
    g.DrawString(QStringLiteral("2026-12-01"), 50, 80);
    g.DrawString(QStringLiteral("9:00 AM"), 130, 80);
    g.DrawString(QStringLiteral("40.00"), 420, 80);
    g.DrawLine(50, 90, 530, 90);
    g.ForeColor = QColor(255, 0, 0);
    g.Bold = true;
    g.TextSize = 12;
    g.DrawString(QString::fromUtf8("Amount Due: €1234.50"), 300, 120);
    // Back to black before the box is filled: FillRect paints in ForeColor, and SamePage expects a
    // black pixel inside it.
    g.ForeColor = QColor(0, 0, 0);
    g.Bold = false;
    g.TextSize = 10;
    g.DrawString(QString::fromUtf8("Description: Café visit with the client to plan the spring "
                                   "campaign and the new menu cards"),
                 50, 150, 200);
    g.FillRect(50, 300, 100, 20);
    g.DrawRect(200, 300, 100, 20);
    // Drawn at twice its size, 40x20 to 80x40. Unscaled it would end at pixel (439, 319), so the
    // probe at (440, 320) finds blue only if the scaling happened.
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(QColor(0, 0, 255));
    g.DrawPicture(picture, 400, 300, 80, 40);
}

// Makes texts comparable whatever their line breaks and order: a wrapped description gives the
// same words as an unwrapped one. Repeated words are kept, so their number has to agree too.
QStringList sortedWords(const QStringList& lines)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    QStringList words = lines.join(u' ').split(space, Qt::SkipEmptyParts);
    std::sort(words.begin(), words.end());
    return words;
}

// Gives the first word that matches exactly, or null. The pointer leads into the caller's list,
// which must outlive it and stay unchanged.
const testsupport::PdfWord* wordOf(const QList<testsupport::PdfWord>& words, const QString& text)
{
    for (const auto& w : words)
        if (w.text == text)
            return &w;
    return nullptr;
}

} // namespace

// ---- page setup text -------------------------------------------------------------

TEST(PageSetupText, ReadsBackEverythingItWrote)
{
    const QString texts[] = {
        setupText(QPageSize::A4, 0, QStringLiteral("10,10,10,10")),
        setupText(QPageSize::Letter, 1, QStringLiteral("12.7,6.35,12.7,6.35")),
        setupText(QPageSize::Legal, 0, QStringLiteral("0,0,0,0")),
    };
    for (const QString& text : texts) {
        // A new printer for each text, so that no setting left by the one before can make the
        // comparison pass.
        QPrinter printer;
        ASSERT_TRUE(platform::applyPageSetupText(printer, text)) << text.toStdString();
        EXPECT_EQ(platform::pageSetupText(printer), text);
    }
}

TEST(PageSetupText, DamagedOrForeignTextsChangeNothing)
{
    // Most of these are a valid text with one thing wrong: a margin too few, an orientation other
    // than 0 or 1, an unknown size, a field missing or added. "nan" is worth its own case because
    // it can parse as a number and compares false with everything, so a plain "below zero" test
    // would let it through. Margins of 200 mm left and right cannot fit A4's 210 mm.
    const QString texts[] = {
        QString(),
        QStringLiteral("garbage"),
        QStringLiteral("AAAAAAAAvQAAAAAAAAA8P0ZD1XbW6Nw="), // a setup string of another program
        setupText(QPageSize::A4, 0, QStringLiteral("10,10,10")),
        setupText(QPageSize::A4, 2, QStringLiteral("10,10,10,10")),
        setupText(QPageSize::A4, 0, QStringLiteral("-1,10,10,10")),
        setupText(QPageSize::A4, 0, QStringLiteral("nan,10,10,10")),
        setupText(QPageSize::A4, 0, QStringLiteral("10,10,10,x")),
        setupText(QPageSize::A4, 0, QStringLiteral("200,10,200,10")), // wider than the page
        setupText(QPageSize::Custom, 0, QStringLiteral("10,10,10,10")),
        QStringLiteral("pageSize=9999;orientation=0;margins=10,10,10,10"),
        QStringLiteral("pageSize=0;orientation=0"),
        QStringLiteral("pageSize=0;orientation=1;margins=1,1,1,1;extra=1"),
    };
    for (const QString& text : texts) {
        QPrinter printer;
        // Taken before the attempt, to show that a refused text is refused whole: a good size or
        // orientation ahead of a bad margin must not stay behind on the printer.
        const QString before = platform::pageSetupText(printer);
        EXPECT_FALSE(platform::applyPageSetupText(printer, text)) << text.toStdString();
        EXPECT_EQ(platform::pageSetupText(printer), before) << text.toStdString();
    }
}

TEST(PageSetupText, TheDialogGivesTheChosenSetupOrNothing)
{
    // Nothing is queued yet, so this is the cancelled case; it still counts as a dialog shown,
    // hence the 2 below.
    EXPECT_FALSE(platform::askPageSetup().has_value());
    const QString chosen = setupText(QPageSize::A5, 1, QStringLiteral("5,5,5,5"));
    fakeServices().pageSetups.enqueue(chosen);
    EXPECT_EQ(platform::askPageSetup(), chosen);
    EXPECT_EQ(fakeServices().pageSetupDialogs, 2);
}

// ---- the printer dialog ----------------------------------------------------------

namespace {

// The warnings Qt writes while a test runs.
QStringList gWarnings;
// Kept at namespace level because a Qt message handler is a plain function and cannot capture
// anything.
QtMessageHandler gPreviousHandler = nullptr;

void keepWarning(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg)
        gWarnings << message;
    // Still null between the installing of this handler and the assignment of what
    // qInstallMessageHandler returns.
    if (gPreviousHandler)
        gPreviousHandler(type, context, message);
}

} // namespace

TEST(PageSetupText, TheDesktopsDialogDrawsItsPagePreviewWithoutAWarning)
{
    // Qt's page-setup dialog draws its page preview at a quarter of the
    // application font's point size; a font without one made that -0.25.
    EXPECT_GT(QApplication::font().pointSizeF(), 0);
    gWarnings.clear();
    gPreviousHandler = qInstallMessageHandler(keepWarning);
    bool drawn = false;
    QTimer poll;
    // The dialog call below does not return until the dialog closes, so this runs from the event
    // loop inside it, paints the parts and then rejects the dialog to let the test go on.
    QObject::connect(&poll, &QTimer::timeout, [&drawn] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QDialog*>(w);
            if (!dialog || !dialog->isVisible())
                continue;
            for (QWidget* child : dialog->findChildren<QWidget*>())
                if (child->isVisible())
                    child->grab(); // each part paints, the preview too
            drawn = true;
            dialog->reject();
        }
    });
    poll.start(10);
    // The real services, not the fake ones, since the dialog itself is under test.
    platform::Services desktop;
    QPrinter printer;
    EXPECT_FALSE(desktop.pageSetupDialog(printer, nullptr));
    poll.stop();
    qInstallMessageHandler(gPreviousHandler);
    // Without this the test would also pass when no dialog ever appeared, as nothing would have
    // warned.
    EXPECT_TRUE(drawn);
    EXPECT_TRUE(gWarnings.filter(QStringLiteral("QFont")).isEmpty()) << gWarnings.join(u'\n').toStdString();
}

TEST(PrinterDialog, CancelledGivesNoGraphicsAndPrintsNothing)
{
    EXPECT_EQ(platform::openPrinterDialog(), nullptr);
    EXPECT_EQ(fakeServices().printDialogs, 1);
    // Cancelling is the user's choice and not an error, so nothing is said.
    EXPECT_TRUE(fakeServices().messages.isEmpty());
}

TEST(PrinterDialog, APrinterThatCannotStartIsReportedNotPrinted)
{
    // The folder "missing" is never made, so the output file cannot be opened.
    const QString pdf = testsupport::makeTempFolder() + QStringLiteral("/missing/out.pdf");
    fakeServices().printFiles.enqueue(pdf);
    EXPECT_EQ(platform::openPrinterDialog(), nullptr);
    EXPECT_EQ(fakeServices().messages.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(pdf));
}

TEST(PrinterDialog, ATwoPageJobGivesTwoPagesWithTheirTexts)
{
    const QString pdf = testsupport::makeTempFolder() + QStringLiteral("/job.pdf");
    fakeServices().printFiles.enqueue(pdf);
    {
        auto g = platform::openPrinterDialog();
        ASSERT_NE(g, nullptr);
        g->TextSize = 10;
        g->DrawString(QStringLiteral("First page"), 50, 51);
        g->NextPage();
        g->DrawString(QStringLiteral("Second page"), 50, 51);
    } // releasing the graphics ends the job
    EXPECT_EQ(testsupport::pdfPageCount(pdf), 2);
    EXPECT_EQ(testsupport::pdfText(pdf, 1).simplified(), QStringLiteral("First page"));
    EXPECT_EQ(testsupport::pdfText(pdf, 2).simplified(), QStringLiteral("Second page"));
    EXPECT_FALSE(testsupport::runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf})
                     .isEmpty());
}

TEST(PrinterDialog, AStoredPageSetupShapesThePagesAndThePrintableArea)
{
    const QString pdf = testsupport::makeTempFolder() + QStringLiteral("/landscape.pdf");
    fakeServices().printFiles.enqueue(pdf);
    auto g = platform::openPrinterDialog(
        nullptr, setupText(QPageSize::Letter, 1, QStringLiteral("10,20,10,20")));
    ASSERT_NE(g, nullptr);
    // Letter on its side is 792 by 612 points. Margins of 10 mm left and right take 56.69, leaving
    // about 735.31; 20 mm above and below take 113.39, leaving about 498.61.
    EXPECT_NEAR(g->Width(), 792 - 20 * kMmToPoints, 0.01);
    EXPECT_NEAR(g->Height(), 612 - 40 * kMmToPoints, 0.01);
    g->DrawString(QStringLiteral("Wide"), 50, 51);
    // Ends the job while g still lives, so the file can be read without a scope around it.
    ASSERT_TRUE(g->finish());
    // The paper's whole size, margins included, unlike Width() and Height().
    const QSizeF page = testsupport::pdfPageSize(pdf);
    EXPECT_NEAR(page.width(), 792, 0.5);
    EXPECT_NEAR(page.height(), 612, 0.5);
}

TEST(PrinterGraphics, PlacesTextInPointsFromThePrintableAreaWhateverTheResolution)
{
    // The two modes differ in dots per inch, yet the same expected points must hold for both.
    for (const auto mode : {QPrinter::ScreenResolution, QPrinter::HighResolution}) {
        const QString pdf = testsupport::makeTempFolder() + QStringLiteral("/place.pdf");
        QPrinter printer(mode);
        ASSERT_TRUE(platform::applyPageSetupText(
            printer, setupText(QPageSize::A4, 0, QStringLiteral("20,15,20,15"))));
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        {
            platform::PrinterGraphics g(printer);
            ASSERT_TRUE(g.isActive());
            drawSamplePage(g);
        }
        const auto words = testsupport::pdfWordBoxes(pdf);
        // Drawing starts at the printable corner but the PDF's boxes are measured from the
        // paper's, so the margin is added: x 50 is found near 106.69.
        const double left = 20 * kMmToPoints;
        const double top = 15 * kMmToPoints;
        for (const auto& [text, x, baseline] :
             {std::tuple{"Sessions", 50.0, 40.0}, {"Rate", 420.0, 60.0}, {"2026-12-01", 50.0, 80.0}}) {
            const testsupport::PdfWord* w = wordOf(words, QString::fromLatin1(text));
            ASSERT_NE(w, nullptr) << text;
            EXPECT_NEAR(w->box.left(), left + x, 1.5) << text << " at " << printer.resolution();
            // y grows downwards: a word on baseline 40 sits at 42.52 + 40 = 82.52, with its top
            // above that and its bottom about there or lower.
            EXPECT_LT(w->box.top(), top + baseline) << text;
            EXPECT_GT(w->box.bottom(), top + baseline - 1) << text;
            // A 10-point font: its box is about 10 points high.
            EXPECT_NEAR(w->box.height(), 11, 3) << text;
        }
    }
}

// ---- one page on every backend -----------------------------------------------------

TEST(SamePage, ReachesTheRecordingAPictureAndThePrinterAlike)
{
    platform::RecordingGraphics recording;
    drawSamplePage(recording);
    const QStringList drawn = recording.texts();
    // The sample makes nine DrawString calls, so ten texts or more means the wrapped description
    // was recorded line by line.
    ASSERT_GE(drawn.size(), 10);
    EXPECT_GT(drawn.filter(QStringLiteral("Description")).size(), 0);

    QImage image(612, 792, QImage::Format_RGB32);
    {
        platform::ImageGraphics g(image);
        drawSamplePage(g);
    }
    // A spot below everything drawn. The QImage is created without defined contents, so white here
    // shows that the background was painted.
    EXPECT_EQ(image.pixelColor(100, 500), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(440, 320), QColor(0, 0, 255)); // the picture, scaled
    EXPECT_EQ(image.pixelColor(100, 310), QColor(0, 0, 0));   // the filled box

    const QString pdf = testsupport::makeTempFolder() + QStringLiteral("/page.pdf");
    fakeServices().printFiles.enqueue(pdf);
    {
        auto g = platform::openPrinterDialog();
        ASSERT_NE(g, nullptr);
        drawSamplePage(*g);
    }
    EXPECT_EQ(testsupport::pdfPageCount(pdf), 1);
    // Every word drawn is printed, "€" and "é" included, and nothing else.
    EXPECT_EQ(sortedWords(testsupport::pdfWords(pdf)), sortedWords(drawn));
}

TEST(SamePage, PictureAndPrinterMeasureTextAlike)
{
    QImage image(612, 792, QImage::Format_RGB32);
    platform::ImageGraphics onImage(image);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(testsupport::makeTempFolder() + QStringLiteral("/m.pdf"));
    platform::PrinterGraphics onPrinter(printer);
    const QString text = QStringLiteral("Sessions Log: Acme - Website, 12 sessions");
    // The casts give the braced list one element type; two different pointer types would not
    // compile.
    for (platform::Graphics* g : {static_cast<platform::Graphics*>(&onImage),
                                  static_cast<platform::Graphics*>(&onPrinter)}) {
        g->TextFont = QStringLiteral("Geneva");
        g->TextSize = 10;
    }
    // The tolerance is relative, 5 percent, because glyph widths are rounded differently at each
    // resolution: a width of 200 may differ by 10.
    EXPECT_NEAR(onPrinter.StringWidth(text), onImage.StringWidth(text),
                onImage.StringWidth(text) * 0.05);
    EXPECT_NEAR(onPrinter.TextHeight(), onImage.TextHeight(), 1.5);
}
