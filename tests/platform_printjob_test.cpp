// A print job and what may happen while its dialog is open: a job no longer
// wanted when the dialog closes is never begun, and a printer dialog whose
// parent window goes meanwhile ends as cancelled.

#include "FakeServices.h"
#include "PrintedPdf.h"
#include "TestSupport.h"

#include "platform/Printing.h"
#include "platform/Services.h"

#include <QApplication>
#include <QFileInfo>
#include <QPrinter>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

FakeServices& fakeServices();

TEST(PrintJob, AJobNoLongerWantedWhenTheDialogClosesIsNeverBegun)
{
    const QString folder = testsupport::makeTempFolder();
    int asked = 0;
    const auto wanted = [&asked](bool answer) {
        return [&asked, answer] {
            ++asked;
            return answer;
        };
    };

    // Cancelled: the question is not asked.
    EXPECT_EQ(platform::openPrinterDialog(nullptr, QString(), wanted(true)), nullptr);
    EXPECT_EQ(asked, 0);

    // Accepted, but no longer wanted: no file, not even an empty page, and
    // nothing said.
    const QString dropped = folder + QStringLiteral("/dropped.pdf");
    fakeServices().printFiles.enqueue(dropped);
    EXPECT_EQ(platform::openPrinterDialog(nullptr, QString(), wanted(false)), nullptr);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(QFileInfo::exists(dropped));
    EXPECT_TRUE(fakeServices().messages.isEmpty());

    // Still wanted: the job runs.
    const QString printed = folder + QStringLiteral("/printed.pdf");
    fakeServices().printFiles.enqueue(printed);
    auto g = platform::openPrinterDialog(nullptr, QString(), wanted(true));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(asked, 2);
    g->DrawString(QStringLiteral("Kept"), 50, 51);
    EXPECT_TRUE(g->finish());
    EXPECT_EQ(testsupport::pdfText(printed).simplified(), QStringLiteral("Kept"));
    EXPECT_EQ(fakeServices().printDialogs, 3);
}

TEST(PrintJob, APrinterDialogWhoseParentGoesMeanwhileEndsAsCancelled)
{
    // The desktop's own dialog, shown on the offscreen screen; its parent
    // window is closed and deleted from an event while it is open.
    platform::Services desktop;
    auto* parent = new QWidget;
    parent->setAttribute(Qt::WA_DeleteOnClose);
    parent->show();
    QTimer::singleShot(0, parent, [parent] { parent->close(); });
    // Should the dialog outlive its parent, it is closed all the same.
    QObject guard;
    QTimer::singleShot(2000, &guard, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    EXPECT_FALSE(desktop.printDialog(printer, parent));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
