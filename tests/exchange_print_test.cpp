// The printed sessions log: its layout and pagination on the recording
// backend, and the print road of the project window into a PDF.

#include "FakeServices.h"
#include "PrintedPdf.h"
#include "TestSupport.h"

#include "exchange/PrintSessions.h"
#include "platform/RecordingGraphics.h"
#include "projectwindow/logWindow.h"
#include "settings/Globals.h"

#include <QFileInfo>
#include <QPageSize>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <memory>

using platform::DrawOp;
using platform::RecordingGraphics;

namespace {

// Eight cells in the order the log prints them. The day n % 28 + 1 stays within 1 to 28: n = 1
// gives 2026-12-02, n = 28 gives 2026-12-01. Dates repeat after 28 rows, so the number in the
// default description is what tells long lists apart.
QStringList sessionRow(int n, const QString& description = QString())
{
    return {QStringLiteral("2026-12-%1").arg(n % 28 + 1, 2, 10, QLatin1Char('0')),
            "9:00 AM", "10:30 AM", "5", "1:25", "60.00", "85.00",
            description.isEmpty() ? QStringLiteral("Session %1").arg(n) : description};
}

// Counts from 1, so that the row at index i reads "Session i+1".
QList<QStringList> sessions(int count)
{
    QList<QStringList> rows;
    for (int i = 1; i <= count; ++i)
        rows << sessionRow(i);
    return rows;
}

// The page and baseline of the first line of each session (its date).
QList<std::pair<int, double>> sessionStarts(const RecordingGraphics& g)
{
    // Relies on the date being drawn as a text of its own and on no other text beginning with
    // "2026-12-". The starts come in drawing order, which lets the tests match them to sessions by
    // index.
    QList<std::pair<int, double>> starts;
    for (const DrawOp& op : g.ops)
        if (op.kind == DrawOp::Text && op.text.startsWith(QLatin1String("2026-12-")))
            starts << std::make_pair(op.page, op.y);
    return starts;
}

} // namespace

TEST(SessionsLog, LayoutOfTheFirstPage)
{
    RecordingGraphics g;
    sessionsLog::draw(g, QStringLiteral("Acme - Website"), {sessionRow(1, "Design review")});
    // The pointer is null when no such text was drawn, so an ASSERT has to end the test before
    // anything is read through it.
    const DrawOp* title = g.findText("Sessions Log: Acme - Website");
    ASSERT_TRUE(title);
    EXPECT_TRUE(title->bold);
    EXPECT_EQ(title->font, "Lucida Grande");
    EXPECT_EQ(title->size, 10);
    EXPECT_EQ(std::make_pair(title->x, title->y), std::make_pair(50.0, 40.0));

    // Headings stand at y = 60 and the first session's values at y = 80. Pause is the one column
    // whose value is moved in from its heading, from 290 to 305.
    const struct {
        const char* heading;
        double x;
        const char* value;
        double valueX;
    } columns[] = {{"Date", 50, "2026-12-02", 50}, {"Start", 130, "9:00 AM", 130}, {"End", 210, "10:30 AM", 210},
                   {"Pause", 290, "5", 305},       {"Time", 350, "1:25", 350},     {"Rate", 420, "60.00", 420}};
    for (const auto& c : columns) {
        const DrawOp* h = g.findText(QString::fromLatin1(c.heading));
        ASSERT_TRUE(h) << c.heading;
        EXPECT_TRUE(h->underline);
        EXPECT_FALSE(h->bold);
        EXPECT_EQ(std::make_pair(h->x, h->y), std::make_pair(c.x, 60.0)) << c.heading;
        const DrawOp* v = g.findText(QString::fromLatin1(c.value));
        ASSERT_TRUE(v) << c.value;
        EXPECT_FALSE(v->underline);
        EXPECT_EQ(std::make_pair(v->x, v->y), std::make_pair(c.valueX, 80.0)) << c.value;
    }
    // Line height 12 on the recording: the two lines below the first.
    const DrawOp* amount = g.findText("Amount: 85.00");
    // The amount and the description have no column of their own: each takes a line under the
    // date, at x = 50 and with its label in the text.
    ASSERT_TRUE(amount);
    EXPECT_EQ(std::make_pair(amount->x, amount->y), std::make_pair(50.0, 92.0));
    const DrawOp* description = g.findText("Description: Design review");
    ASSERT_TRUE(description);
    EXPECT_EQ(std::make_pair(description->x, description->y), std::make_pair(50.0, 104.0));
    EXPECT_EQ(g.pageCount(), 1);
}

TEST(SessionsLog, PaginatesByThePrintableHeightWithoutABlankLastPage)
{
    // Line height 12, descent 4: a session (three lines from y) fits while
    // y + 28 <= height.
    const struct {
        // perPage follows from the rule above with y = 80 + 36k. At 792, 36k <= 684 gives k up to
        // 19, so 20 sessions, the last ending exactly at 764 + 28 = 792. At 400, 36k <= 292 gives
        // k up to 8, so 9 sessions. The counts that fill a page exactly (20 and 9) must not open
        // another one, and one session more must.
        double height;
        int sessions;
        int perPage;
    } cases[] = {{792, 20, 20}, {792, 21, 20}, {792, 45, 20}, {400, 25, 9}, {400, 9, 9}, {400, 10, 9}};
    for (const auto& c : cases) {
        RecordingGraphics g(612, c.height);
        sessionsLog::draw(g, QStringLiteral("Acme - Website"), sessions(c.sessions));
        const QList<std::pair<int, double>> starts = sessionStarts(g);
        ASSERT_EQ(starts.size(), c.sessions) << c.height;
        for (int i = 0; i < c.sessions; ++i) {
            // Pages count from 1 and later pages start at y = 80 as well, though no headings stand
            // above. With 20 a page, session index 20 falls on page 2 at y = 80.
            EXPECT_EQ(starts[i].first, i / c.perPage + 1) << c.height << " session " << i;
            EXPECT_EQ(starts[i].second, 80 + 36 * (i % c.perPage)) << c.height << " session " << i;
        }
        // Division rounded up: 20 sessions give 39 / 20 = 1 page, 21 give 40 / 20 = 2.
        EXPECT_EQ(g.pageCount(), (c.sessions + c.perPage - 1) / c.perPage) << c.height << " " << c.sessions;
        // The title and headings stand on the first page only.
        for (const DrawOp& op : g.ops)
            if (op.text == QLatin1String("Date") || op.text.startsWith(QLatin1String("Sessions Log")))
                EXPECT_EQ(op.page, 1);
    }
}

TEST(SessionsLog, AnEmptyListPrintsTheTitleAndHeadingsOnOnePage)
{
    RecordingGraphics g;
    sessionsLog::draw(g, QStringLiteral("Acme - Website"), {});
    // The whole list of texts is compared in drawing order, so a stray "Amount:" or "Description:"
    // label without a session would fail here.
    EXPECT_EQ(g.texts(), (QStringList{"Sessions Log: Acme - Website", "Date", "Start", "End", "Pause", "Time", "Rate"}));
    EXPECT_EQ(g.pageCount(), 1);
}

TEST(SessionsLog, LongDescriptionsWrapWithinThePageAndMoveWhole)
{
    // 512 points of wrap width: 102 characters of 5 points a line.
    const QString longText = QString(QStringLiteral("word ")).repeated(60).trimmed();
    // An ordinary ninth session would still fit at this height (368 + 28 = 396), so it is the
    // wrapped description that pushes it to page 2.
    RecordingGraphics g(612, 400);
    QList<QStringList> rows = sessions(8);
    rows << sessionRow(9, longText);
    sessionsLog::draw(g, QStringLiteral("Acme - Website"), rows);
    // Points into g.ops, so nothing more may be drawn on g while these are in use.
    QList<const DrawOp*> lines;
    for (const DrawOp& op : g.ops)
        if (op.kind == DrawOp::Text && op.x == 50 && (op.text.startsWith("Description: word") || op.text.startsWith("word")))
            lines << &op;
    // The label takes 13 characters, which leaves room for 18 words on the first line (13 + 89 =
    // 102). The next lines hold 20 words each (99 characters; 21 would need 104). So 60 words fall
    // into 18, 20, 20 and 2.
    ASSERT_EQ(lines.size(), 4);
    QStringList joined;
    for (const DrawOp* op : lines) {
        EXPECT_LE(op->x + g.StringWidth(op->text), 612 - 50) << op->text.toStdString();
        joined << op->text;
    }
    // Joining with one blank gives back the text, so a line break replaces a single blank and
    // loses no word.
    EXPECT_EQ(joined.join(' '), "Description: " + longText);
    // Six lines do not fit below the eighth session (368 + 64 > 400):
    // the ninth session starts the second page, whole.
    EXPECT_EQ(sessionStarts(g).last(), std::make_pair(2, 80.0));
    for (const DrawOp* op : lines)
        EXPECT_EQ(op->page, 2);
    EXPECT_EQ(g.pageCount(), 2);
}

TEST(SessionsLog, ASessionTallerThanAPageGoesOnOverTheNext)
{
    // The 300 words wrap to 16 lines of description. With the date and amount lines that is 18
    // lines of 12 points, 216 in all, more than the page of 200 holds even from its top. Moving
    // the session whole cannot help here, so it has to break between lines.
    RecordingGraphics g(612, 200);
    const QString longText = QString(QStringLiteral("word ")).repeated(300).trimmed();
    sessionsLog::draw(g, QStringLiteral("Acme - Website"), {sessionRow(1, longText)});
    // Every line drawn within its page.
    for (const DrawOp& op : g.ops)
        if (op.kind == DrawOp::Text)
            EXPECT_LE(op.y + 4, 200) << op.page << " " << op.text.toStdString();
    EXPECT_GT(g.pageCount(), 1);
    EXPECT_EQ(g.ops.last().kind, DrawOp::Text); // no page begun for nothing
}

// ---- the print road -------------------------------------------------------------------------

TEST(SessionsLogPrinting, PrintsThroughTheDialogAndACancelPrintsNothing)
{
    auto w = std::make_unique<logWindow>();
    w->setWindowTitle(QStringLiteral("Acme - Website"));
    for (int i = 1; i <= 60; ++i) {
        QStringList cells = sessionRow(i);
        // The window's list takes rows of 13 cells, and sessionRow fills the first eight.
        while (cells.size() < 13)
            cells << QString();
        w->listbox1->AddRow(cells);
    }

    w->printSessions(); // no file queued: the dialog is cancelled
    // The dialog was shown once, and cancelling it is no error, so no message follows.
    EXPECT_EQ(fakeServices().printDialogs, 1);
    EXPECT_TRUE(fakeServices().messages.isEmpty());

    const QString pdf = testsupport::makeTempFolder(QStringLiteral("log")) + "/log.pdf";
    // The next print dialog takes this path as its answer, which turns the second run into a print
    // to a file.
    fakeServices().printFiles.enqueue(pdf);
    EXPECT_TRUE(w->FilePrintSessionsLog_Action());
    ASSERT_TRUE(QFileInfo::exists(pdf));
    const int pages = testsupport::pdfPageCount(pdf);
    // A lower bound, since the lines a page holds depend on the real font and page size here, not
    // on the recording's fixed 12 points.
    EXPECT_GE(pages, 2);
    EXPECT_TRUE(testsupport::pdfText(pdf, 1).contains("Sessions Log: Acme - Website"));
    EXPECT_FALSE(testsupport::pdfText(pdf, 2).contains("Sessions Log"));
    EXPECT_TRUE(testsupport::pdfText(pdf, pages).contains("Session 60"));
    // Every session printed once, none on a page it does not fit.
    const QString all = testsupport::pdfText(pdf);
    // The \b keeps "Session 1" from also matching "Session 10" to "Session 19", which would count
    // 11 instead of 1.
    for (int i = 1; i <= 60; ++i)
        EXPECT_EQ(all.count(QRegularExpression(QStringLiteral("Session %1\\b").arg(i))), 1) << i;
    // A single page size stands for the whole document, as the pages share one setup.
    const double pageHeight = testsupport::pdfPageSize(pdf).height();
    for (const testsupport::PdfWord& word : testsupport::pdfWordBoxes(pdf))
        EXPECT_LE(word.box.bottom(), pageHeight) << word.text.toStdString();
    EXPECT_TRUE(fakeServices().messages.isEmpty());
}

TEST(SessionsLogPrinting, ThePageSetupChosenLastShapesThePages)
{
    auto w = std::make_unique<logWindow>();
    w->setWindowTitle(QStringLiteral("Acme - Website"));
    QStringList cells = sessionRow(1);
    while (cells.size() < 13)
        cells << QString();
    w->listbox1->AddRow(cells);
    // The settings are global and outlive this test, so the old value is put back as soon as the
    // print is done.
    const QString before = Globals::settings;
    Globals::settings = QStringLiteral("pageSize=%1;orientation=1;margins=10,10,10,10").arg(int(QPageSize::Letter));
    const QString pdf = testsupport::makeTempFolder(QStringLiteral("wide")) + "/log.pdf";
    fakeServices().printFiles.enqueue(pdf);
    w->printSessions();
    Globals::settings = before;
    const QSizeF page = testsupport::pdfPageSize(pdf);
    // Letter is 612 by 792 points upright; orientation=1 turns it, so the width is now the longer
    // side. The half point allows for rounding in the PDF.
    EXPECT_NEAR(page.width(), 792, 0.5);
    EXPECT_NEAR(page.height(), 612, 0.5);
}
