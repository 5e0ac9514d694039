// The drawing ground: wrapping shared by measuring and drawing, the state
// each call carries, pictures scaled into their rectangle, and the painter
// backends on a picture and a widget.
#include "platform/Graphics.h"
#include "platform/Pictures.h"
#include "platform/RecordingGraphics.h"

#include "TestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QWidget>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

using platform::DrawOp;
using platform::RecordingGraphics;

namespace {

// Takes the string by value, so the removal edits a copy and the caller's text stays as it was.
// The pattern is compiled once and kept for later calls; \s also matches line breaks, so wrapped
// and unwrapped text compare equal.
QString withoutBlanks(QString s)
{
    static const QRegularExpression blank(QStringLiteral("\\s"));
    return s.remove(blank);
}

// Width by the recording rule at size 10: 5 per character.
double recordedWidth(const QString& s) { return s.size() * 5.0; }

// One row of the wrapping table. A width of 0 means no wrapping, so such a row splits at line
// breaks alone.
struct WrapCase {
    const char* text;
    double width;
    QStringList lines;
};

} // namespace

TEST(WrapLines, FillsWordByWordCutsLongWordsAndKeepsLineBreaks)
{
    // With 5 per character, "alpha beta" measures exactly 50: it fits at width 50, which shows the
    // limit is inclusive, and breaks at 49. A width of 20 holds four characters, so "abcdefghij"
    // becomes "abcd", "efgh" and "ij", and "kl" cannot join "ij" because "ij kl" would measure 25.
    const WrapCase cases[] = {
        {"alpha beta gamma", 50, {"alpha beta", "gamma"}},
        {"alpha beta gamma", 49, {"alpha", "beta", "gamma"}},
        {"alpha beta gamma", 0, {"alpha beta gamma"}},
        // A first word wider than the line is cut between characters.
        {"abcdefghij kl", 20, {"abcd", "efgh", "ij", "kl"}},
        {"ab abcdefghij", 20, {"ab", "abcd", "efgh", "ij"}},
        // Line breaks of every kind, also without wrapping; empty lines stay.
        {"a\r\nb\rc\nd", 0, {"a", "b", "c", "d"}},
        {"one\n\ntwo", 100, {"one", "", "two"}},
        // The spaces where a line breaks are dropped; inner and leading ones stay.
        {"aaaa    bbbb", 20, {"aaaa", "bbbb"}},
        {"  aa  bb", 100, {"  aa  bb"}},
        {"", 100, {""}},
    };
    for (const WrapCase& c : cases)
        EXPECT_EQ(platform::wrapLines(QString::fromUtf8(c.text), c.width, recordedWidth), c.lines)
            << c.text << " in " << c.width;
}

TEST(WrapLines, NeverSplitsACharacterOutsideTheBasicPlane)
{
    // Three characters that each take two UTF-16 units in a QString. Width 1 is narrower than any
    // of them, so each line has to accept one whole character anyway; cutting by unit would give
    // six broken halves instead of three lines of size 2.
    const QString text = QString::fromUtf8("\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80");
    const QStringList lines = platform::wrapLines(text, 1, recordedWidth);
    ASSERT_EQ(lines.size(), 3);
    for (const QString& l : lines)
        EXPECT_EQ(l.size(), 2);
}

TEST(RecordingGraphics, AWrappedStringReservesExactlyTheLinesItDraws)
{
    const QString texts[] = {
        QStringLiteral("Design review of the new landing page with the client, two rounds of "
                       "changes and a final check on every browser"),
        QStringLiteral("Short"),
        QStringLiteral("First paragraph of the message.\r\rThird line after an empty one, "
                       "long enough to wrap once or twice within the width"),
        QStringLiteral("Supercalifragilisticexpialidocious-and-then-some"),
    };
    for (double size : {9.0, 10.0, 12.0}) {
        for (double width : {60.0, 150.0, 500.0}) {
            for (const QString& text : texts) {
                // A fresh recorder for each combination, so the count of ops below is the count of
                // lines of this one text.
                RecordingGraphics g;
                g.TextSize = size;
                // Measured before drawing, as a caller does when it reserves room. If the two
                // wrapped differently, later content would overlap the text or leave a gap.
                const double reserved = g.StringHeight(text, width);
                g.DrawString(text, 50, 100, width);
                ASSERT_FALSE(g.ops.isEmpty());
                // One op per drawn line, the empty line between the two \r included; were it
                // skipped, the height and the y steps checked below would no longer agree.
                EXPECT_DOUBLE_EQ(reserved, g.ops.size() * g.TextHeight()) << text.toStdString();
                for (int i = 0; i < g.ops.size(); ++i) {
                    const DrawOp& o = g.ops.at(i);
                    EXPECT_EQ(o.x, 50);
                    EXPECT_DOUBLE_EQ(o.y, 100 + i * g.TextHeight());
                    // A line of one character is exempt, since it cannot be cut further even when
                    // it is wider than the wrap width.
                    if (o.text.size() > 1)
                        EXPECT_LE(g.StringWidth(o.text), width) << o.text.toStdString();
                }
                // Nothing of the text is lost: every character comes back in
                // order, only the blanks where lines break are gone.
                EXPECT_EQ(withoutBlanks(g.texts().join(QString())), withoutBlanks(text))
                    << text.toStdString();
            }
        }
    }
}

TEST(RecordingGraphics, MeasuresByAFixedRule)
{
    RecordingGraphics g;
    // 12 * 1.2 = 14.4, the same factor that gives 12 at size 10 below.
    EXPECT_DOUBLE_EQ(g.TextHeight(), 14.4); // size 0 is the default size, 12
    g.TextSize = 10;
    EXPECT_DOUBLE_EQ(g.StringWidth(QStringLiteral("Hello")), 25);
    // Seven characters at 5 each. Counting UTF-8 bytes would give ten, and so 50.
    EXPECT_DOUBLE_EQ(g.StringWidth(QString::fromUtf8("Café €5")), 35);
    EXPECT_DOUBLE_EQ(g.StringWidth(QStringLiteral("ab\nabcd")), 20); // the widest line
    EXPECT_DOUBLE_EQ(g.TextHeight(), 12);
    EXPECT_DOUBLE_EQ(g.TextAscent(), 8);
    // "alpha beta" fills the 50 exactly and "gamma" goes to a second line, so the height is 2 *
    // 12; without a wrap width it is one line of 12.
    EXPECT_DOUBLE_EQ(g.StringHeight(QStringLiteral("alpha beta gamma"), 50), 24);
    EXPECT_DOUBLE_EQ(g.StringHeight(QStringLiteral("alpha beta gamma"), 0), 12);
}

TEST(RecordingGraphics, EveryCallCarriesTheStateItWasMadeIn)
{
    RecordingGraphics g(601, 1500);
    g.TextFont = QStringLiteral("Geneva");
    g.TextSize = 10;
    g.Bold = true;
    g.DrawString(QStringLiteral("Invoice"), 40, 75);
    g.Bold = false;
    g.Underline = true;
    g.ForeColor = QColor(255, 0, 0);
    g.DrawString(QStringLiteral("Due"), 50, 90);
    g.PenWidth = 2;
    g.DrawLine(50, 95, 530, 95);
    g.NextPage();
    g.DrawRect(10, 20, 30, 40);
    g.FillRect(1, 2, 3, 4);

    // Two texts, a line, the page break, an outline and a filled rectangle. The break takes an
    // index of its own, which is why the rectangle drawn after it is op 4. The assert stops the
    // test before the fixed indexes below could run past the end.
    ASSERT_EQ(g.ops.size(), 6);
    const DrawOp& title = g.ops.at(0);
    EXPECT_EQ(title.kind, DrawOp::Text);
    EXPECT_EQ(title.font, QStringLiteral("Geneva"));
    EXPECT_EQ(title.size, 10);
    EXPECT_TRUE(title.bold);
    EXPECT_FALSE(title.underline);
    EXPECT_EQ(title.color, QColor(0, 0, 0));
    const DrawOp* due = g.findText(QStringLiteral("Due"));
    // A missing text yields null, so the test has to stop here before the pointer is used.
    ASSERT_NE(due, nullptr);
    EXPECT_FALSE(due->bold);
    EXPECT_TRUE(due->underline);
    EXPECT_EQ(due->color, QColor(255, 0, 0));
    EXPECT_EQ(g.ops.at(2).kind, DrawOp::Line);
    // For a line, x2 is the end point and not a length: it runs from 50 to 530.
    EXPECT_EQ(g.ops.at(2).x2, 530);
    EXPECT_EQ(g.ops.at(2).penWidth, 2);
    EXPECT_EQ(g.ops.at(3).kind, DrawOp::NewPage);
    EXPECT_EQ(g.ops.at(4).kind, DrawOp::Rect);
    EXPECT_EQ(g.ops.at(4).page, 2);
    EXPECT_EQ(g.ops.at(5).kind, DrawOp::FilledRect);
    EXPECT_EQ(g.pageCount(), 2);
    EXPECT_EQ(g.Width(), 601);
    EXPECT_EQ(g.Height(), 1500);
}

TEST(RecordingGraphics, PicturesAreScaledIntoTheirRectangle)
{
    RecordingGraphics g;
    const QImage logo(1000, 150, QImage::Format_RGB32);
    // A logo wider than 500 drawn 500 wide at the same scale.
    g.DrawPicture(logo, 50, 50, 500, 75, 0, 0, 1000, 150);
    // At its own size when the sizes are left out.
    g.DrawPicture(logo, 200, 200);
    // A part of the picture.
    g.DrawPicture(logo, 0, 0, 20, 20, 100, 50);
    // A picture that could not be read draws nothing.
    g.DrawPicture(QImage(), 0, 0);

    // Four calls but three ops, because the null image adds none.
    ASSERT_EQ(g.ops.size(), 3);
    // For a picture, x2 and y2 hold the width and height of the target, unlike the end point they
    // hold for a line.
    EXPECT_EQ(QRectF(g.ops[0].x, g.ops[0].y, g.ops[0].x2, g.ops[0].y2), QRectF(50, 50, 500, 75));
    EXPECT_EQ(g.ops[0].source, QRectF(0, 0, 1000, 150));
    EXPECT_EQ(QRectF(g.ops[1].x, g.ops[1].y, g.ops[1].x2, g.ops[1].y2),
              QRectF(200, 200, 1000, 150));
    // With no source size given, the part reaches from its corner to the picture's far edges: 1000
    // - 100 = 900 wide and 150 - 50 = 100 high.
    EXPECT_EQ(g.ops[2].source, QRectF(100, 50, 900, 100));
    EXPECT_EQ(g.ops[2].pictureSize, QSize(1000, 150));
}

TEST(ImageGraphics, FillsThePictureWhiteAndDrawsInPixelUnits)
{
    QImage image(300, 200, QImage::Format_RGB32);
    // Starts black so that the white corner checked at the end can come only from ImageGraphics
    // itself.
    image.fill(Qt::black);
    {
        // The inner block ends the life of g, and with it the painting, before the pixels are
        // read.
        platform::ImageGraphics g(image);
        ASSERT_TRUE(g.isActive());
        EXPECT_EQ(g.Width(), 300);
        EXPECT_EQ(g.Height(), 200);
        g.TextFont = QStringLiteral("Lucida Grande");
        g.TextSize = 20;
        // A size is in units: a 20-unit font has a line of about 20 pixels.
        EXPECT_GT(g.TextHeight(), 18);
        EXPECT_LT(g.TextHeight(), 30);
        EXPECT_GT(g.TextAscent(), 10);
        EXPECT_LT(g.TextAscent(), g.TextHeight());
        g.DrawString(QStringLiteral("Hourvane"), 10, 40);
        g.ForeColor = QColor(0, 0, 255);
        g.FillRect(200, 100, 50, 50);
    }
    // The last pixel lies outside both the text and the blue square, so it shows the bare ground.
    EXPECT_EQ(image.pixelColor(299, 199), QColor(Qt::white));
    // The middle of the square, which covers 200 to 249 across and 100 to 149 down, well away from
    // its edges.
    EXPECT_EQ(image.pixelColor(225, 125), QColor(0, 0, 255));
    // The text stands above its baseline and below the top of the picture.
    int dark = 0;
    // The rows end at the baseline, y = 40, and the columns stop short of the blue square at x =
    // 200, whose grey value would also count as dark.
    for (int y = 15; y <= 40; ++y)
        for (int x = 10; x < 120; ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(dark, 20);
}

TEST(ImageGraphics, WrappedLinesFitTheWidthInTheFontDrawn)
{
    QImage image(600, 400, QImage::Format_RGB32);
    platform::ImageGraphics g(image);
    g.TextFont = QStringLiteral("Geneva");
    g.TextSize = 10;
    const QString text = QStringLiteral("The project message can run over several lines of the "
                                        "invoice, and each of them has to fit the wrap width.");
    // Wrapping measures in the current font, so TextFont and TextSize must be set before this
    // call.
    const QStringList lines = g.wrapLines(text, 150);
    EXPECT_GT(lines.size(), 2);
    for (const QString& l : lines)
        EXPECT_LE(g.StringWidth(l), 150);
    EXPECT_DOUBLE_EQ(g.StringHeight(text, 150), lines.size() * g.TextHeight());
}

namespace {
// Paints a white sheet with a black line across it at y = 50. The PainterGraphics is a local of
// paintEvent because Qt allows painting on a widget only during its paint event, and the painter
// has to be finished when the event returns.
class SheetWidget : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        platform::PainterGraphics g(this);
        g.ForeColor = QColor(255, 255, 255);
        g.FillRect(0, 0, g.Width(), g.Height());
        g.ForeColor = QColor(0, 0, 0);
        g.DrawLine(0, 50, g.Width(), 50);
    }
};
} // namespace

TEST(PainterGraphics, DrawsOnAWidgetFromItsPaintEvent)
{
    SheetWidget w;
    w.resize(120, 100);
    // grab() renders the widget into a pixmap through paintEvent, so it need not be shown.
    const QImage shot = w.grab().toImage();
    EXPECT_EQ(shot.pixelColor(60, 20), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(60, 50), QColor(Qt::black));
}

TEST(PictureFiles, APictureRewrittenInPlaceWithItsOldSizeAndTimeIsDecodedAgain)
{
    // As a restore or `cp -p` leaves it: the same file, the same size, its
    // old modification time put back to the nanosecond, other pixels.
    const QString path = testsupport::makeTempFolder() + QStringLiteral("/logo.bmp");
    // Both pictures share size and pixel format, so their uncompressed BMP files have the same
    // length and differ in pixel data alone.
    const auto solid = [](Qt::GlobalColor colour) {
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(colour);
        return picture;
    };
    ASSERT_TRUE(solid(Qt::red).save(path, "BMP"));
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
    // The count runs on across calls, so the checks compare with this starting value rather than
    // with fixed numbers.
    const int decoded = platform::pictureDecodings();
    EXPECT_EQ(QColor(platform::pictureFromFile(path).pixel(5, 5)), QColor(Qt::red));
    EXPECT_EQ(QColor(platform::pictureFromFile(path).pixel(5, 5)), QColor(Qt::red));
    // Two reads, one decoding: the second was answered from the picture already held.
    EXPECT_EQ(platform::pictureDecodings(), decoded + 1);

    ASSERT_TRUE(solid(Qt::blue).save(path, "BMP"));
    // utimensat expects the access time first and the modification time second.
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &after), 0);
    // These asserts prove the setup: if the size, inode or nanoseconds had changed, the rewrite
    // would be easy to notice and the test would show nothing. The status change time is left out,
    // since utimensat cannot put that one back.
    ASSERT_EQ(after.st_size, before.st_size);
    ASSERT_EQ(after.st_ino, before.st_ino);
    ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);

    EXPECT_EQ(QColor(platform::pictureFromFile(path).pixel(5, 5)), QColor(Qt::blue));
    // Exactly one more decoding for the rewritten file; the read after it must leave the count
    // alone, so the new picture is held in its turn.
    EXPECT_EQ(platform::pictureDecodings(), decoded + 2);
    EXPECT_EQ(QColor(platform::pictureFromFile(path).pixel(5, 5)), QColor(Qt::blue));
    EXPECT_EQ(platform::pictureDecodings(), decoded + 2);
}
