// The PDF document: its bytes, object numbering, cross-reference table,
// saving, pages, content groups and images. Every file made here must pass
// qpdf's check.

#include "FakeServices.h"
#include "PdfSupport.h"
#include "PrintedPdf.h"
#include "TestSupport.h"

#include "pdf/PDFContentGroup.h"
#include "pdf/PDFDocument.h"
#include "pdf/PDFFont.h"
#include "pdf/PDFImage.h"
#include "pdf/PDFText.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace {

// Builds black 12-point text whose last two numbers are both 72, so two such texts on a page share
// one spot; a test that reads several back moves them apart, as with the euro text's Top of 120.
// Leaving the family out gives Helvetica, which is written as a single font object, while another
// family brings a descriptor and a widths array and so shifts the object numbers.
std::shared_ptr<PDFText> text(const QString& s, const QString& font = QStringLiteral("Helvetica"))
{
    return std::make_shared<PDFText>(s, font, 12, 72, 72, QColor(0, 0, 0));
}

// Gives an image of one flat colour, for tests where size and placement matter and the pixels
// don't. Tests that compare sample bytes set their own pixels instead.
QImage picture(int w, int h, QColor color = QColor(200, 40, 10))
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(color);
    return img;
}

class PdfDocumentTest : public ::testing::Test {
protected:
    // Both dates in the information object come from this clock, so it must stand still for any
    // comparison of whole files. Here 3 February 2026, 9:05:07 is written as D:20260203090507,
    // with zeros filling up the one-digit parts.
    void SetUp() override { fakeServices().clock = QDateTime(QDate(2026, 2, 3), QTime(9, 5, 7)); }

    // Saves, checks with qpdf and the xref parser, and gives the bytes.
    QByteArray saveChecked(PDFDocument& doc, const QString& name)
    {
        // The checks are EXPECT and not ASSERT because a fatal assertion can't be used in a
        // function that returns a value. After a failure the steps below still run, so the first
        // failure reported is the one to look at.
        const QString path = pdftest::saveDocument(doc, name);
        EXPECT_FALSE(path.isEmpty());
        EXPECT_EQ(pdftest::qpdfProblems(path), QString());
        const QByteArray data = testsupport::readFile(path);
        EXPECT_EQ(pdftest::xrefProblems(data), QString());
        // Kept for the tests that read text or the page count back from the saved file by its
        // path; it refers to the latest save, so read it before saving again under another name.
        lastPath = path;
        return data;
    }
    QString lastPath;
};

} // namespace

TEST_F(PdfDocumentTest, AnEmptyDocumentByteForByte)
{
    PDFDocument doc;
    const QByteArray expected =
        "%PDF-1.4\n%\xC2\xB8\xC3\xB4\xC2\x84\xC3\xA7\xC3\x87\n"
        "1 0 obj\n<<\n/Type /Catalog\n/Pages 2 0 R\n>>\nendobj\n"
        "2 0 obj\n<<\n/Type /Pages\n/Kids [ ]\n/Count 0\n>>\nendobj\n"
        "3 0 obj\n<<\n/CreationDate (D:20260203090507)\n/ModDate (D:20260203090507)\n>>\nendobj\n"
        "xref\n0 4\n"
        "0000000000 65535 f \n"
        "0000000021 00000 n \n"
        "0000000070 00000 n \n"
        "0000000123 00000 n \n"
        "trailer\n<< /Size 4 /Root 1 0 R /Info 3 0 R >>\nstartxref\n205\n%%EOF";
    EXPECT_EQ(doc.PDFData(), expected);
    saveChecked(doc, QStringLiteral("empty"));
}

TEST_F(PdfDocumentTest, InformationTextsAreWrittenEscaped)
{
    PDFDocument doc(QStringLiteral("Invoice (draft) \\1"), QStringLiteral("Ren\u00E9e"));
    doc.Subject = QStringLiteral("Hours");
    const QByteArray data = saveChecked(doc, QStringLiteral("info"));
    // A text of plain ASCII stays readable, with a backslash before parentheses and before the
    // backslash itself; otherwise they would end the string or start an escape.
    EXPECT_TRUE(data.contains("/Title (Invoice \\(draft\\) \\\\1)\n"));
    // One character outside ASCII turns the whole text into UTF-16 with the high byte first. The
    // octal 376 377 is the byte order mark, then two bytes follow per character: é, U+00E9,
    // becomes 000 351.
    EXPECT_TRUE(data.contains("/Author (\\376\\377\\000R\\000e\\000n\\000\\351\\000e)\n"));
    EXPECT_TRUE(data.contains("/Subject (Hours)\n"));
    // Keywords was left unset, and an unset entry is left out altogether, not written as an empty
    // string.
    EXPECT_FALSE(data.contains("/Keywords"));
}

TEST_F(PdfDocumentTest, ObjectsAreNumberedPageByPage)
{
    // An image alone: resources 3, contents 4, page 5, information 6.
    PDFDocument imageDoc;
    auto imagePage = std::make_shared<PDFPage>(612, 792);
    imagePage->Append(std::make_shared<PDFImage>(picture(8, 8), 0, 0));
    imageDoc.Append(imagePage);
    QByteArray data = saveChecked(imageDoc, QStringLiteral("image"));
    EXPECT_TRUE(data.contains("/Kids [ 5 0 R ]\n"));
    EXPECT_TRUE(data.contains("<< /Size 7 /Root 1 0 R /Info 6 0 R >>"));
    // The image is written inline in the content stream, so the page's resources have nothing to
    // name, yet the empty dictionary still takes number 3 because the page refers to it.
    EXPECT_TRUE(data.contains("3 0 obj\n<<\n>>\nendobj\n"));
    EXPECT_TRUE(data.contains("/Resources 3 0 R\n/Contents 4 0 R\n"));

    // A standard font: font 3, resources 4, contents 5, page 6; another
    // family: descriptor 3, widths 4, font 5, resources 6, contents 7, page 8.
    PDFDocument fontDoc;
    auto first = std::make_shared<PDFPage>(612, 792);
    first->Append(text(QStringLiteral("Hello")));
    auto second = std::make_shared<PDFPage>(612, 792);
    second->Append(text(QStringLiteral("Bonjour"), QStringLiteral("DejaVu Sans")));
    fontDoc.Append(first);
    fontDoc.Append(second);
    data = saveChecked(fontDoc, QStringLiteral("fonts"));
    // Numbers run on across pages. The first page uses 3 to 6, so the second starts at 7:
    // descriptor 7, widths 8, font 9, resources 10, contents 11 and the page itself 12. The
    // information object then takes 13, and Size is 14 because it also counts entry 0.
    EXPECT_TRUE(data.contains("/Kids [ 6 0 R 12 0 R ]\n/Count 2\n"));
    EXPECT_TRUE(data.contains("4 0 obj\n<<\n/Font\n<<\n/Helvetica 3 0 R\n>>\n>>\nendobj\n"));
    EXPECT_TRUE(data.contains("/DejaVuSans 9 0 R\n"));
    EXPECT_TRUE(data.contains("9 0 obj\n<<\n/Type /Font\n/Subtype /TrueType\n/BaseFont /DejaVuSans\n"
                              "/FirstChar 0\n/LastChar 255 \n/Widths 8 0 R\n/FontDescriptor 7 0 R\n"
                              "/Encoding /MacRomanEncoding\n>>\nendobj\n"));
    EXPECT_TRUE(data.contains("7 0 obj\n<<\n/Type /FontDescriptor\n/FontName /DejaVuSans\n"));
    EXPECT_TRUE(data.contains("<< /Size 14 /Root 1 0 R /Info 13 0 R >>"));
    EXPECT_TRUE(testsupport::pdfText(lastPath).contains(QStringLiteral("Bonjour")));
}

TEST_F(PdfDocumentTest, OffsetsAreTakenWhileJoiningNotSearched)
{
    // The image's samples spell the next object's first line; a search of
    // the body would find them inside the content stream first.
    QImage img(3, 1, QImage::Format_RGB32);
    // Three pixels of three samples make nine bytes, which read "5 0 obj", a newline and an x.
    // With one image on the page the contents are object 4 and the page is object 5, so this
    // imitates the header that really follows.
    img.setPixel(0, 0, qRgb('5', ' ', '0'));
    img.setPixel(1, 0, qRgb(' ', 'o', 'b'));
    img.setPixel(2, 0, qRgb('j', '\n', 'x'));
    auto image = std::make_shared<PDFImage>(img, 0, 0);
    // Raw samples are needed here: JPEG encoding would not keep these bytes, and the false header
    // would be gone from the stream.
    image->Format = QStringLiteral("Bitmap");
    auto page = std::make_shared<PDFPage>(612, 792);
    page->Append(image);
    PDFDocument doc;
    doc.Append(page);
    const QByteArray data = saveChecked(doc, QStringLiteral("offsets"));
    // One match is in the samples and one is the real header. A count of 1 would mean the trap was
    // not set, and the offset check in saveChecked would then prove nothing.
    EXPECT_EQ(data.count("5 0 obj\n"), 2);
}

TEST_F(PdfDocumentTest, TextComesBackFromTheFileAccentsIncluded)
{
    auto page = std::make_shared<PDFPage>(612, 792);
    page->Append(text(QStringLiteral("Caf\u00E9 (net) 30\\day")));
    auto euro = text(QStringLiteral("Total \u20AC 120"), QStringLiteral("Times"));
    // Moves this line below the first text, which stands at 72; at the same height the two would
    // be drawn over one another and might not be read back as separate lines.
    euro->Top = 120;
    page->Append(euro);
    auto sans = std::make_shared<PDFText>(QStringLiteral("R\u00E9sum\u00E9 \u00FCber"),
                                          QStringLiteral("Liberation Sans"), 14, 72, 200,
                                          QColor(0, 0, 120));
    sans->Bold = true;
    page->Append(sans);
    PDFDocument doc;
    doc.Append(page);
    saveChecked(doc, QStringLiteral("accents"));
    const QString back = testsupport::pdfText(lastPath);
    EXPECT_TRUE(back.contains(QStringLiteral("Caf\u00E9 (net) 30\\day"))) << qPrintable(back);
    // The euro sign is not in the fonts' encoding: a question mark, never
    // another character.
    EXPECT_TRUE(back.contains(QStringLiteral("Total ? 120"))) << qPrintable(back);
    EXPECT_TRUE(back.contains(QStringLiteral("R\u00E9sum\u00E9 \u00FCber"))) << qPrintable(back);
}

TEST_F(PdfDocumentTest, SavingTwiceGivesTheSameFile)
{
    auto page = std::make_shared<PDFPage>(612, 792);
    page->Append(text(QStringLiteral("one")));
    page->Append(text(QStringLiteral("two"), QStringLiteral("DejaVu Sans")));
    PDFDocument doc;
    doc.Append(page);
    const QByteArray first = saveChecked(doc, QStringLiteral("twice1"));
    const QByteArray second = saveChecked(doc, QStringLiteral("twice2"));
    EXPECT_EQ(first, second);
    // The newline in the pattern keeps /Type /FontDescriptor from being counted, so this is one
    // font dictionary for Helvetica and one for DejaVu Sans.
    EXPECT_EQ(second.count("/Type /Font\n"), 2);
    EXPECT_EQ(page->resources().FontCount(), 2);
    const qsizetype widths = second.indexOf("obj\n[ ");
    // Counts spaces to count widths: one follows the opening bracket and one follows each of the
    // 256 numbers, 257 in total. Widths added to those of the first save instead of replacing them
    // would push the count up.
    EXPECT_EQ(second.mid(widths, second.indexOf(']', widths) - widths).count(' '), 257);
}

TEST_F(PdfDocumentTest, APageAppendedTwiceIsWrittenAtBothPlaces)
{
    // Its fonts are gathered once per save: gathering them again for the
    // second place released the fonts the first place had listed.
    auto page = std::make_shared<PDFPage>(612, 792);
    page->Append(text(QStringLiteral("again")));
    page->Append(text(QStringLiteral("serif"), QStringLiteral("Times")));
    auto other = std::make_shared<PDFPage>(300, 400);
    other->Append(text(QStringLiteral("between")));
    PDFDocument doc;
    doc.Append(page);
    doc.Append(other);
    doc.Append(page);
    const QByteArray first = saveChecked(doc, QStringLiteral("twice-appended"));
    EXPECT_EQ(testsupport::pdfPageCount(lastPath), 3);
    for (int p : {1, 3}) {
        const QString back = testsupport::pdfText(lastPath, p);
        EXPECT_TRUE(back.contains(QStringLiteral("again")) && back.contains(QStringLiteral("serif")))
            << p << qPrintable(back);
    }
    EXPECT_TRUE(testsupport::pdfText(lastPath, 2).contains(QStringLiteral("between")));
    // Fonts are written per place, not per page object: two for the page at its first place, one
    // for the page between, and two more at its second place.
    EXPECT_EQ(first.count("/Type /Font\n"), 5);
    // Saved again, the same bytes; the page names its two fonts once.
    EXPECT_EQ(saveChecked(doc, QStringLiteral("twice-appended2")), first);
    EXPECT_EQ(page->resources().FontCount(), 2);
}

TEST_F(PdfDocumentTest, AFailedSaveLeavesNoFileAndKeepsAnOldOne)
{
    PDFDocument doc;
    const QString folder = testsupport::makeTempFolder(QStringLiteral("fail"));
    // A path that can't be written is reported by a false result, without an exception. An object
    // that can't produce its code, further down, throws instead, so callers have two kinds of
    // failure to handle.
    EXPECT_FALSE(doc.Save(folder + QStringLiteral("/missing/out.pdf")));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/missing/out.pdf")));
    EXPECT_FALSE(doc.Save(folder)); // a folder is not a file

    // An object that cannot write itself fails the save before any byte
    // reaches the file: the old file stays as it was.
    const QString path = folder + QStringLiteral("/old.pdf");
    testsupport::writeFile(path, "old");
    auto image = std::make_shared<PDFImage>(picture(2, 2), 0, 0);
    image->Format = QStringLiteral("Bitmap");
    // The bitmap format has to convert samples to the colour space named here, and Gray makes that
    // throw. The JPEG default would not do for this test, as its data are RGB whatever the
    // setting.
    image->ColorSpace(QStringLiteral("Gray"));
    auto page = std::make_shared<PDFPage>(612, 792);
    page->Append(image);
    doc.Append(page);
    EXPECT_THROW(doc.Save(path), platform::NilObjectException);
    EXPECT_EQ(testsupport::readFile(path), "old");
    // Listing the folder also shows that the failed save left no partial or temporary file beside
    // the old one.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("old.pdf")});
}

TEST_F(PdfDocumentTest, PagesListAndItsErrors)
{
    PDFDocument doc;
    auto a = std::make_shared<PDFPage>(100, 200);
    auto b = std::make_shared<PDFPage>(300, 400);
    EXPECT_THROW(doc.Append(nullptr), platform::NilObjectException);
    EXPECT_THROW(doc.Insert(0, nullptr), platform::NilObjectException);
    EXPECT_EQ(doc.Count(), 0);
    doc.Append(a);
    doc.Insert(0, b);
    // Inserting at the index equal to the count is allowed and appends. The list is now b, a, b,
    // so the same page stands at two places; index 4, past the count of 3, is refused below.
    doc.Insert(2, b);
    EXPECT_EQ(doc.Count(), 3);
    EXPECT_EQ(doc.Page(0), b);
    EXPECT_THROW(doc.Page(3), platform::OutOfBoundsException);
    EXPECT_THROW(doc.Insert(4, a), platform::OutOfBoundsException);
    // The qint64 picks the overload that removes by index; the calls below pass a pointer and
    // remove by identity.
    EXPECT_THROW(doc.Remove(qint64(-1)), platform::OutOfBoundsException);
    doc.Remove(b.get()); // the first occurrence only
    EXPECT_EQ(doc.Page(0), a);
    EXPECT_EQ(doc.Page(1), b);
    // Removing a page that isn't in the list changes nothing and throws nothing, unlike an index
    // out of range.
    doc.Remove(std::make_shared<PDFPage>(1, 1).get());
    EXPECT_EQ(doc.Count(), 2);

    // The media box takes the height at saving time.
    a->Height = 1000;
    const QByteArray data = saveChecked(doc, QStringLiteral("pages"));
    EXPECT_TRUE(data.contains("/MediaBox [ 0 0 100 1000 ]\n"));
    EXPECT_TRUE(data.contains("/MediaBox [ 0 0 300 400 ]\n"));
}

TEST_F(PdfDocumentTest, AnEmptyPageHasAOneByteStream)
{
    PDFDocument doc;
    doc.Append(std::make_shared<PDFPage>(612, 792));
    const QByteArray data = saveChecked(doc, QStringLiteral("blank"));
    // The one byte is the newline on the empty line. No further line end is added before
    // endstream, so the length and the bytes between the two keywords agree.
    EXPECT_TRUE(data.contains("<< /Length 1 >>\nstream\n\nendstream\nendobj\n"));
}

TEST_F(PdfDocumentTest, StreamLengthCountsBytes)
{
    auto page = std::make_shared<PDFPage>(612, 792);
    // Accented letters are where counting characters and counting bytes can differ: in UTF-8, for
    // instance, é takes two bytes.
    page->Append(text(QStringLiteral("\u00E9\u00E9")));
    PDFDocument doc;
    doc.Append(page);
    const QByteArray data = saveChecked(doc, QStringLiteral("length"));
    const QByteArray stream = pdftest::firstStream(data);
    EXPECT_TRUE(data.contains("<< /Length " + QByteArray::number(stream.size()) + " >>"));
}

TEST_F(PdfDocumentTest, FontFlagsReachTheDescriptorOfTheMatchingStyle)
{
    auto page = std::make_shared<PDFPage>(612, 792);
    EXPECT_EQ(page->FontFlags(QStringLiteral("DejaVu Sans"), true, false), 32);
    page->FontFlags(QStringLiteral("DejaVu Sans"), true, false, 34);
    // The family is matched whatever its case, while bold and italic are part of the key: the
    // plain style still answers 32 after the bold one was set to 34.
    EXPECT_EQ(page->FontFlags(QStringLiteral("dejavu sans"), true, false), 34);
    EXPECT_EQ(page->FontFlags(QStringLiteral("DejaVu Sans"), false, false), 32);
    auto bold = text(QStringLiteral("bold"), QStringLiteral("DejaVu Sans"));
    bold->Bold = true;
    page->Append(bold);
    page->Append(text(QStringLiteral("plain"), QStringLiteral("DejaVu Sans")));
    PDFDocument doc;
    doc.Append(page);
    const QByteArray data = saveChecked(doc, QStringLiteral("flags"));
    EXPECT_TRUE(data.contains("/FontName /DejaVuSans-Bold\n/Flags 34\n"));
    EXPECT_TRUE(data.contains("/FontName /DejaVuSans\n/Flags 32\n"));
}

TEST_F(PdfDocumentTest, FontsAreOnePerPostScriptNameAndPage)
{
    auto page = std::make_shared<PDFPage>(612, 792);
    page->Append(text(QStringLiteral("a")));
    page->Append(text(QStringLiteral("b")));
    auto bold = text(QStringLiteral("c"));
    bold->Bold = true;
    page->Append(bold);
    auto empty = text(QString(), QStringLiteral("Courier")); // writes nothing, still named
    page->Append(empty);
    // A text with an empty family name adds no font to the page.
    page->Append(text(QStringLiteral("no font"), QString()));
    PDFDocument doc;
    doc.Append(page);
    doc.Append(std::make_shared<PDFPage>(612, 792));
    doc.Page(1)->Append(text(QStringLiteral("again")));
    const QByteArray data = saveChecked(doc, QStringLiteral("perpage"));
    // The first page has Helvetica, shared by two texts, then Helvetica-Bold and Courier; the
    // second page has its own Helvetica. That makes 3 + 1, and explains why /BaseFont /Helvetica
    // is found twice.
    EXPECT_EQ(data.count("/Type /Font\n"), 4);
    EXPECT_EQ(data.count("/BaseFont /Helvetica\n"), 2);
    EXPECT_EQ(data.count("/BaseFont /Courier\n"), 1);
    EXPECT_EQ(data.count("/BaseFont /Helvetica-Bold\n"), 1);
}

TEST_F(PdfDocumentTest, ColorSpaceReachesTheObjectsPresentNow)
{
    PDFDocument doc;
    doc.ColorSpace(QStringLiteral("CMYK")); // no pages: nothing
    auto page = std::make_shared<PDFPage>(612, 792);
    auto group = std::make_shared<PDFContentGroup>();
    auto inner = text(QStringLiteral("inner"));
    group->Append(inner);
    page->Append(group);
    doc.Append(page);
    doc.ColorSpace(QStringLiteral("CMYK"));
    auto later = text(QStringLiteral("later"));
    page->Append(later);
    EXPECT_EQ(inner->ColorSpace(), QStringLiteral("CMYK"));
    // The group hands the setting on to its members and keeps none itself, so its own value stays
    // empty. Text appended after the call starts with the RGB default, which means the call must
    // come after the document is filled.
    EXPECT_EQ(group->ColorSpace(), QString());
    EXPECT_EQ(later->ColorSpace(), QStringLiteral("RGB"));
    const QByteArray data = saveChecked(doc, QStringLiteral("cmyk"));
    // The text is black, 0 0 0 in RGB. Its common part goes wholly into the fourth ink, giving 0 0
    // 0 1 and not 1 1 1 0, for both the stroke and the fill colour.
    EXPECT_TRUE(data.contains("/DeviceCMYK cs\n0 0 0 1 K\n0 0 0 1 k\n"));
}

// Content groups -------------------------------------------------------------

TEST_F(PdfDocumentTest, GroupsTranslateTheirMembersAndNest)
{
    PDFContentGroup empty;
    EXPECT_EQ(empty.PDFCode(0, 792), "");

    auto outer = std::make_shared<PDFContentGroup>();
    outer->Left = 10;
    outer->Top = 20;
    auto inner = std::make_shared<PDFContentGroup>();
    inner->Left = 5;
    inner->Top = 5;
    auto image = std::make_shared<PDFImage>(picture(4, 2), 0, 0);
    image->Format = QStringLiteral("Bitmap");
    inner->Append(image);
    outer->Append(inner);
    const QByteArray code = outer->PDFCode(0, 100);
    // Top counts downwards while PDF's y axis points up, hence the minus signs. The page height of
    // 100 passes through both groups unchanged, and the image places itself from it: 100 - 0 - 2 =
    // 98. The groups' shifts come from their own matrices and must not be added to the members'
    // coordinates again.
    EXPECT_TRUE(code.startsWith("q\n1 0 0 1 10 -20 cm\nq\n1 0 0 1 5 -5 cm\nq\n4 0 0 2 0 98 cm\n"));
    // The three closing Q operators belong to the image, the inner group and the outer group. A
    // missing one would carry a group's shift over to whatever is drawn next.
    EXPECT_TRUE(code.endsWith("EI\nQ\nQ\nQ\n"));

    // Members that write nothing still get the graphics-state pair.
    auto quiet = std::make_shared<PDFContentGroup>();
    quiet->Append(text(QString()));
    EXPECT_EQ(quiet->PDFCode(0, 792), "q\n1 0 0 1 0 0 cm\nQ\n");

    // The same text twice is drawn twice, its font named once.
    auto twice = std::make_shared<PDFContentGroup>();
    auto hello = text(QStringLiteral("Hello"));
    twice->Append(hello);
    twice->Append(hello);
    EXPECT_EQ(twice->PDFCode(0, 792).count("(Hello)Tj"), 2);
    PDFFontDictionary fonts;
    twice->AddFontsToDictionary(fonts, PDFFlagDictionary());
    EXPECT_EQ(fonts.size(), 1u);
}

TEST_F(PdfDocumentTest, AGroupThatWouldContainItselfIsRefused)
{
    auto a = std::make_shared<PDFContentGroup>();
    auto b = std::make_shared<PDFContentGroup>();
    auto c = std::make_shared<PDFContentGroup>();
    EXPECT_THROW(a->Append(a), std::invalid_argument);
    a->Append(b);
    b->Append(c);
    // a holds b and b holds c, so this would close a loop through two levels; checking only the
    // direct members would miss it. Writing a group walks into its members, and with a loop that
    // walk would have no end.
    EXPECT_THROW(c->Append(a), std::invalid_argument);
    EXPECT_THROW(c->Insert(0, b), std::invalid_argument);
    EXPECT_THROW(a->Append(nullptr), platform::NilObjectException);
    EXPECT_EQ(c->Count(), 0);
    // A group may hold another one twice, and the same one in two places.
    a->Append(c);
    a->Append(c);
    EXPECT_EQ(a->Count(), 3);
    EXPECT_THROW(a->Item(3), platform::OutOfBoundsException);
    // a holds b, c, c at this point. Removing by pointer takes out the first match and leaves b,
    // c.
    a->Remove(c.get());
    EXPECT_EQ(a->Count(), 2);
    EXPECT_EQ(a->Item(1), c);
}

// Images -------------------------------------------------------------------

TEST_F(PdfDocumentTest, ImagePlacementAndDictionary)
{
    PDFImage image(picture(800, 1000), 0, 0);
    QByteArray code = image.PDFCode(0, 1000);
    EXPECT_TRUE(code.startsWith("q\n800 0 0 1000 0 0 cm\nBI\n/Width 800\n/Height 1000\n"
                                "/ColorSpace /DeviceRGB\n/BitsPerComponent 8\n/Filter /DCTDecode\nID\n"
                                "\xFF\xD8"));
    EXPECT_TRUE(code.endsWith("\nEI\nQ\n"));
    image.Top = 10;
    image.Width = 400;
    // Width and Top change the matrix alone: the picture is drawn 400 wide, but /Width still gives
    // the 800 pixels in the data. The lower edge is 792 - 10 - 1000 = -218, so a picture taller
    // than the page runs off its bottom and is not scaled.
    EXPECT_TRUE(image.PDFCode(0, 792).startsWith("q\n400 0 0 1000 0 -218 cm\nBI\n/Width 800\n"));
    image.ColorSpace(QStringLiteral("CMYK")); // JPEG data are RGB whatever the setting
    EXPECT_TRUE(image.PDFCode(0, 792).contains("/ColorSpace /DeviceRGB\n"));
    image.Format = QStringLiteral("PNG");
    EXPECT_TRUE(image.PDFCode(0, 792).endsWith("/BitsPerComponent 8\nID\n\nEI\nQ\n"));

    EXPECT_EQ(PDFImage(QImage(), 0, 0).PDFCode(0, 792), "");
}

TEST_F(PdfDocumentTest, BitmapSamplesInRgbAndCmyk)
{
    QImage img(2, 1, QImage::Format_ARGB32);
    img.setPixel(0, 0, qRgba(255, 0, 0, 10)); // alpha is ignored
    img.setPixel(1, 0, qRgb(0, 128, 255));
    PDFImage image(img, 0, 0);
    image.Format = QStringLiteral("Bitmap");
    QByteArray code = image.PDFCode(0, 1);
    EXPECT_FALSE(code.contains("/Filter"));
    // The length must be given, since the samples contain zero bytes at which a plain C string
    // would end: 3 for ID and its newline, 6 samples, 4 for the closing part, 13 in all. In CMYK
    // the two pixels take 8 samples, hence 15 below.
    EXPECT_TRUE(code.contains(QByteArray("ID\n\xFF\x00\x00\x00\x80\xFF\nEI\n", 13)));
    image.ColorSpace(QStringLiteral("cmyk"));
    code = image.PDFCode(0, 1);
    EXPECT_TRUE(code.contains("/ColorSpace /DeviceCMYK\n"));
    // Red: cyan 1, magenta 0, yellow 0 -> 0 255 255 0.
    EXPECT_TRUE(code.contains(QByteArray("ID\n\x00\xFF\xFF\x00\xFF\x7F\x00\x00\nEI\n", 15)));
}

TEST_F(PdfDocumentTest, AnInvoicePictureOnAPageAsTheInvoiceWindowSavesIt)
{
    const QString temp = platform::temporaryFolder();
    const QStringList before = QDir(temp).entryList(QDir::Files);
    QImage invoice(612, 1500, QImage::Format_RGB32);
    invoice.fill(Qt::white);
    // Braces are needed here: with parentheses, C++ would read the line as the declaration of a
    // function named doc.
    PDFDocument doc{QString(), QString()};
    auto page = std::make_shared<PDFPage>(612, 792);
    doc.Append(page);
    // The page is already in the document when it grows to the picture's height. Since the height
    // is read on saving, the picture fills the page exactly and its lower edge comes to 1500 - 0 -
    // 1500 = 0.
    page->Height = 1500;
    page->Append(std::make_shared<PDFImage>(invoice, 0, 0));
    const QByteArray data = saveChecked(doc, QStringLiteral("Invoice # 1042"));
    EXPECT_TRUE(data.contains("/MediaBox [ 0 0 612 1500 ]\n"));
    EXPECT_TRUE(data.contains("q\n612 0 0 1500 0 0 cm\nBI\n"));
    EXPECT_EQ(QDir(temp).entryList(QDir::Files), before); // encoded in memory
}

// Fonts --------------------------------------------------------------------

TEST_F(PdfDocumentTest, AnotherFamilyIsMeasuredInTheEncodingItDeclares)
{
    PDFFont font(QStringLiteral("DejaVu Sans"), false, false);
    PDFObjectList objects;
    font.AddMySelf(objects);
    // Fatal, because the lines below index the list. The order is descriptor, widths, font, the
    // same order in which the numbers are given out, so the font comes last, after the two objects
    // it refers to.
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[2], &font);
    const QList<qint64>& w = font.widths().widths();
    ASSERT_EQ(w.size(), 256);
    EXPECT_GT(w['e'], 0);
    EXPECT_EQ(w[0x8E], w['e']); // é in MacRomanEncoding
    // This tells the encodings apart: byte E9 is È in MacRoman but é in Latin-1. Widths measured
    // in the wrong encoding would still number 256 but would space accented text badly.
    EXPECT_EQ(w[0xE9], w['E']); // È
    EXPECT_EQ(w[0xF0], 0);      // no character in PDF's MacRomanEncoding

    const QByteArray descriptor = objects[0]->PDFCode(3, 0);
    EXPECT_TRUE(descriptor.startsWith("3 0 obj\n<<\n/Type /FontDescriptor\n/FontName /DejaVuSans\n"
                                      "/Flags 32\n/FontBBox [ 0 -"));
    EXPECT_TRUE(descriptor.contains("/ItalicAngle 0\n"));
    EXPECT_TRUE(descriptor.contains("/Leading 0\n"));
    EXPECT_FALSE(descriptor.contains("/FirstChar"));
    EXPECT_TRUE(descriptor.contains("/MaxWidth " + QByteArray::number(*std::max_element(w.begin(), w.end()))));
    font.AddMySelf(objects); // measuring again replaces the widths
    EXPECT_EQ(font.widths().widths().size(), 256);

    PDFFont standard(QStringLiteral("zapf dingbats"), true, true);
    PDFObjectList one;
    standard.AddMySelf(one);
    EXPECT_EQ(one.size(), 1u);
    // The space is dropped from the name, since a PDF name can't hold one unescaped, and the bold
    // and italic asked for add no suffix. A standard font refers to no widths or descriptor, so it
    // is a single object.
    EXPECT_EQ(standard.PDFCode(5, 0), "5 0 obj\n<<\n/Type /Font\n/Subtype /Type1\n/BaseFont /zapfdingbats\n"
                                      "/Encoding /MacRomanEncoding\n>>\nendobj\n");
    EXPECT_EQ(PDFFont(QStringLiteral("ZapfDingbats"), false, false).TotalObjectCount(), 3);
}
