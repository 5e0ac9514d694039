// Text runs and styled text: their operators, wrapping, measuring, heights
// and splitting, and the fonts they declare.

#include "FakeServices.h"
#include "PdfSupport.h"
#include "PrintedPdf.h"
#include "TestSupport.h"

#include "pdf/GlobalMethods.h"
#include "pdf/PDFDocument.h"
#include "pdf/PDFFont.h"
#include "pdf/PDFStyledText.h"
#include "pdf/PDFText.h"
#include "platform/Exceptions.h"

#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <cmath>

using GlobalMethods::NumberText;

namespace {

const QColor kBlack(0, 0, 0);

// The run stands at Left 0 and Top 0 and is shared because styled texts take shared runs.
std::shared_ptr<PDFText> run(const QString& s, const QString& font = QStringLiteral("Courier"),
                             double size = 10)
{
    return std::make_shared<PDFText>(s, font, size, 0, 0, kBlack);
}

// The lines between the text matrix (or "BT") and "ET" that show text.
QList<QByteArray> shownLines(const QByteArray& code)
{
    QList<QByteArray> shown;
    // Both Tj and ' lines begin with the bracket of their string, so the filter also keeps the
    // order of lines and moves.
    for (const QByteArray& line : code.split('\n'))
        if (line.startsWith('(') || line.endsWith(" Td"))
            shown << line;
    return shown;
}

} // namespace

// Text run operators -----------------------------------------------------------

TEST(PdfTextRun, HelloIsSeventeenLinesByteForByte)
{
    // Top counts down from the page's upper edge while PDF counts up, and the baseline lies one
    // font size below Top: 792 - 72 - 12 = 708. The leading is the default line spacing of 1.5
    // times the size, 18.
    PDFText hello(QStringLiteral("Hello"), QStringLiteral("Helvetica"), 12, 72, 72, kBlack);
    EXPECT_EQ(hello.PDFCode(0, 792), QByteArray("q\n"
                                                "BT\n"
                                                "/Helvetica 12 Tf\n"
                                                "/DeviceRGB CS\n"
                                                "/DeviceRGB cs\n"
                                                "0 0 0 RG\n"
                                                "0 0 0 rg\n"
                                                "1 w\n"
                                                "0 Tc\n"
                                                "0 Tw\n"
                                                "18 TL\n"
                                                "0 Ts\n"
                                                "0 Tr\n"
                                                "1 0 0 1 72 708 Tm\n"
                                                "(Hello)Tj\n"
                                                "ET\n"
                                                "Q\n"));
}

TEST(PdfTextRun, NothingWithoutTextOrFont)
{
    // Lacking either text or font, a run writes nothing at all, not even the q and Q pair.
    EXPECT_EQ(run(QString())->PDFCode(0, 792), "");
    EXPECT_EQ(run(QStringLiteral("x"), QString())->PDFCode(0, 792), "");
    PDFFontDictionary fonts;
    run(QString())->AddFontToDictionary(fonts, PDFFlagDictionary());
    EXPECT_EQ(fonts.size(), 1u); // an empty run still names its font
}

TEST(PdfTextRun, LinesStylesRotationAndEscapes)
{
    // A CR LF pair and a lone CR each count as one line end.
    auto t = run(QStringLiteral("one\r\ntwo\rthr(e)e\\"));
    t->Rotation = M_PI / 2;
    // Spacings are factors with 1 as normal, and the operators get what exceeds it: 1.5 becomes
    // 0.5 Tc and 0.75 becomes -0.25 Tw. Line spacing multiplies the size instead, 2 * 10 = 20 TL.
    t->CharacterSpacing = 1.5;
    t->WordSpacing = 0.75;
    t->LineSpacing = 2;
    t->Rise = -2.5;
    t->OutlineWidth = 0.25;
    t->DrawingMode = QStringLiteral("2");
    const QByteArray code = t->PDFCode(0, 100);
    // A quarter turn gives the matrix 0 1 -1 0, where the tiny cosine left by M_PI has to print as
    // 0. The height is 100 - 0 - 10 = 90. The first line uses Tj and the others ', which steps
    // down by the leading first.
    EXPECT_TRUE(code.contains("0.25 w\n0.5 Tc\n-0.25 Tw\n20 TL\n-2.5 Ts\n2 Tr\n"
                              "0 1 -1 0 0 90 Tm\n(one)Tj\n(two)'\n(thr\\(e\\)e\\\\)'\nET\nQ\n"))
        << code.constData();
}

TEST(PdfTextRun, CentredAndRightAlignedLinesMoveByTheirOffsets)
{
    auto t = run(QStringLiteral("ab\nabcd"));
    t->Width = 200;
    const double ab = t->StringWidth(QStringLiteral("ab"));
    const double abcd = t->StringWidth(QStringLiteral("abcd"));
    t->Alignment = QStringLiteral("center");
    // A Td counts from the start of the line before, not from Left. The second move is therefore
    // (100 - abcd / 2) - (100 - ab / 2), in which the width cancels out. Its vertical part stays 0
    // because ' makes the step down.
    EXPECT_EQ(shownLines(t->PDFCode(0, 792)),
              (QList<QByteArray>{NumberText(100 - ab / 2) + " 0 Td", "(ab)Tj",
                                 NumberText((ab - abcd) / 2) + " 0 Td", "(abcd)'"}));
    t->Alignment = QStringLiteral("Right");
    EXPECT_EQ(shownLines(t->PDFCode(0, 792)),
              (QList<QByteArray>{NumberText(200 - ab) + " 0 Td", "(ab)Tj",
                                 NumberText(ab - abcd) + " 0 Td", "(abcd)'"}));
    t->Width = 0; // centred on Left
    t->Alignment = QStringLiteral("Center");
    EXPECT_EQ(shownLines(t->PDFCode(0, 792)).first(), NumberText(-ab / 2) + " 0 Td");
    // Justify still writes the text state and matrix, but shows no lines.
    t->Alignment = QStringLiteral("Justify");
    const QByteArray code = t->PDFCode(0, 792);
    EXPECT_TRUE(shownLines(code).isEmpty());
    EXPECT_TRUE(code.contains(" Tm\nET\n"));
}

TEST(PdfTextRun, FontsAndTheirFlags)
{
    PDFFlagDictionary flags;
    // The flags are looked up by family and style suffix, while the font dictionary below is keyed
    // by PostScript name.
    flags.set(QStringLiteral("Times__italic"), 96);
    PDFFontDictionary fonts;
    auto italic = run(QStringLiteral("x"), QStringLiteral("Times"));
    italic->Italic = true;
    italic->AddFontToDictionary(fonts, flags);
    auto both = run(QStringLiteral("x"), QStringLiteral("Times"));
    both->Bold = both->Italic = true;
    both->AddFontToDictionary(fonts, flags);
    ASSERT_EQ(fonts.size(), 2u);
    EXPECT_EQ(fonts.at(QStringLiteral("Times-Italic"))->Flags, 96);
    // The flags hold no entry for bold italic, so the font gets the default of 32.
    EXPECT_EQ(fonts.at(QStringLiteral("Times-BoldItalic"))->Flags, 32);
    const auto first = fonts.at(QStringLiteral("Times-Italic"));
    italic->AddFontToDictionary(fonts, flags);
    EXPECT_NE(fonts.at(QStringLiteral("Times-Italic")), first); // the later one wins
    EXPECT_EQ(fonts.size(), 2u);
}

TEST(PdfTextRun, LoadStyleRunKeepsPlaceAndWidth)
{
    auto t = run(QStringLiteral("old"));
    t->Left = 50;
    t->Top = 30;
    t->Width = 300;
    t->LineSpacing = 3;
    // The style run replaces text, font, colours and styles, and its single colour sets both
    // outline and fill. Line spacing goes back from 3 to the default 1.5, while Left and Width
    // stay as they were.
    t->LoadStyleRun({QStringLiteral("new"), QStringLiteral("Times"), 9, QColor(10, 20, 30), true, false});
    EXPECT_EQ(t->Text, QStringLiteral("new"));
    EXPECT_EQ(t->Left, 50);
    EXPECT_EQ(t->Width, 300);
    EXPECT_EQ(t->LineSpacing, 1.5);
    EXPECT_EQ(t->OutlineColor, QColor(10, 20, 30));
    EXPECT_EQ(t->FillColor, QColor(10, 20, 30));
    EXPECT_TRUE(t->Bold);
}

// Measuring and wrapping ---------------------------------------------------------

TEST(PdfTextWrap, AlphaBetaGammaBreaksBeforeGamma)
{
    auto t = run(QStringLiteral("alpha beta gamma"));
    // Width is a whole number, so cutting off the fraction and adding 1 gives the smallest one
    // above the measured text. The test then depends on no particular font metrics.
    t->Width = qint64(t->StringWidth(QStringLiteral("alpha beta"))) + 1;
    // Guards the setup: if all three words fitted, there would be no break to test.
    ASSERT_LT(t->Width, t->StringWidth(QStringLiteral("alpha beta gamma")));
    EXPECT_EQ(t->WrappedText(), QStringLiteral("alpha beta\ngamma"));
    EXPECT_EQ(shownLines(t->PDFCode(0, 792)), (QList<QByteArray>{"(alpha beta)Tj", "(gamma)'"}));
}

TEST(PdfTextWrap, AFirstWordWiderThanTheLineStandsAloneAfterAnEmptyLine)
{
    auto t = run(QStringLiteral("Extraordinarily long words here"));
    t->Width = qint64(t->StringWidth(QStringLiteral("long words"))) + 1;
    ASSERT_GT(t->StringWidth(QStringLiteral("Extraordinarily")), t->Width);
    // The break goes before a word that does not fit, even when nothing stands on the line yet,
    // hence the empty first line. The wide word is then left whole, past the width.
    EXPECT_EQ(t->WrappedText(), QStringLiteral("\nExtraordinarily\nlong words\nhere"));
}

TEST(PdfTextWrap, ParagraphsThatFitBlanksAndNoWidth)
{
    auto t = run(QStringLiteral("  fits  \r\nsecond"));
    // A width of 0 turns wrapping off, but line ends are still made uniform.
    EXPECT_EQ(t->WrappedText(), QStringLiteral("  fits  \nsecond")); // Width 0
    t->Width = 1000;
    // A paragraph that fits is taken over as it is, with its outer blanks.
    EXPECT_EQ(t->WrappedText(), QStringLiteral("  fits  \nsecond"));
    // A break between two blanks keeps one at the end of the earlier line
    // when it still fits there.
    auto b = run(QStringLiteral("aa  bb"));
    b->Width = qint64(b->StringWidth(QStringLiteral("aa ")) + 1);
    EXPECT_EQ(b->WrappedText(), QStringLiteral("aa \nbb"));
}

TEST(PdfTextMeasure, SpacingsAndTheFrozenMeasuringFont)
{
    auto t = run(QStringLiteral("x"), QStringLiteral("Helvetica"), 12);
    const QString s = QStringLiteral("a b c d");
    const double normal = t->StringWidth(s);
    EXPECT_GT(normal, 0);
    t->WordSpacing = 1.5;
    // The factor's excess of 0.5 is added once for each of the three blanks, 1.5 in all.
    EXPECT_NEAR(t->StringWidth(s), normal + 1.5, 1e-9);
    t->WordSpacing = 1;
    t->CharacterSpacing = 2;
    // Character spacing multiplies the whole width, which other tests use to give a run an exact
    // width.
    EXPECT_NEAR(t->StringWidth(s), 2 * normal, 1e-9);
    t->CharacterSpacing = 1;
    t->Size = 24; // the run measures with the font it first measured with
    // The measurement at the top of the test fixed the font at 12, so the new size changes nothing
    // here. A size has to be set before the first measurement to count, as the fresh run below
    // shows.
    EXPECT_EQ(t->StringWidth(s), normal);
    EXPECT_NEAR(run(QStringLiteral("x"), QStringLiteral("Helvetica"), 24)->StringWidth(s),
                2 * normal, 0.1);
}

TEST(PdfTextMeasure, HeightCountsLinesAndTheirSpacing)
{
    auto one = run(QStringLiteral("a"));
    one->LineSpacing = 1;
    auto three = run(QStringLiteral("a\nb\nc"));
    three->LineSpacing = 1;
    const qint64 line = one->Height();
    EXPECT_GT(line, 5);
    // Heights are whole numbers, so three times one line can be off by the rounding of each line.
    EXPECT_NEAR(double(three->Height()), 3.0 * line, 3);
    three->LineSpacing = 1.5; // each of the two gaps adds half a line
    // Only gaps are stretched, not the last line: 3 + 2 * 0.5 = 4 lines.
    EXPECT_NEAR(double(three->Height()), 4.0 * line, 4);
}

TEST(PdfTextSplit, KeepsWhatFitsAndMovesTheRest)
{
    auto t = run(QStringLiteral("one two three four five six seven eight"));
    t->Left = 40;
    t->Top = 50;
    // Just wide enough for the longest words, so that each of the eight stands on its own line.
    t->Width = qint64(t->StringWidth(QStringLiteral("three"))) + 1;
    t->LineSpacing = 1;
    t->Bold = true;
    t->Alignment = QStringLiteral("Right");
    const qint64 whole = t->Height();
    // A text exactly as high as the limit is not split; the null result means that there is no
    // rest.
    EXPECT_EQ(t->SplitAtHeight(whole), nullptr);

    auto oneLine = run(QStringLiteral("a"));
    oneLine->LineSpacing = 1;
    const qint64 line = oneLine->Height();
    // Room for four lines (a line measures below line + 1): three stay.
    auto rest = t->SplitAtHeight(4 * line + 4);
    ASSERT_NE(rest, nullptr);
    // The breaks found by wrapping are now part of both texts, so the lines stay the same if
    // either is wrapped again at this width.
    EXPECT_EQ(t->Text, QStringLiteral("one\ntwo\nthree"));
    EXPECT_EQ(rest->Text, QStringLiteral("four\nfive\nsix\nseven\neight"));
    // The rest keeps the original position along with the style; moving it to its new place is up
    // to the caller.
    EXPECT_EQ(rest->Top, 50);
    EXPECT_EQ(rest->Left, 40);
    EXPECT_EQ(rest->Width, t->Width);
    EXPECT_TRUE(rest->Bold);
    EXPECT_EQ(rest->Alignment, QStringLiteral("Right"));
    EXPECT_EQ(rest->Font, t->Font);
}

TEST(PdfTextSplit, BelowOneLineMovesTheWholeText)
{
    auto t = run(QStringLiteral("alpha\nbeta"));
    // Two is less than a line, so nothing can stay. The run is left empty and the rest takes
    // everything, which means a caller that retries with the same height would get no further.
    auto rest = t->SplitAtHeight(2);
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(t->Text, QString());
    EXPECT_EQ(t->PDFCode(0, 792), "");
    EXPECT_EQ(rest->Text, QStringLiteral("alpha\nbeta"));
}

TEST(PdfTextSplit, WideLineSpacingStillKeepsWithinTheHeight)
{
    auto t = run(QStringLiteral("1\n2\n3\n4\n5\n6"));
    t->LineSpacing = 3;
    // At a line spacing of 3 the gaps make up most of the height, so a count of lines that left
    // them out would keep too many.
    const qint64 max = t->Height() / 2;
    auto rest = t->SplitAtHeight(max);
    ASSERT_NE(rest, nullptr);
    EXPECT_LE(t->Height(), max);
    // The lines of both parts in order have to give the original again, so none is lost or doubled
    // at the cut.
    EXPECT_EQ(t->Text.split(u'\n') + rest->Text.split(u'\n'),
              QStringLiteral("1\n2\n3\n4\n5\n6").split(u'\n'));
}

// Styled text ------------------------------------------------------------------

TEST(PdfStyledText, NoRunsWriteNothingEmptyRunsWriteTheFrame)
{
    PDFStyledText none;
    EXPECT_EQ(none.PDFCode(0, 792), "");
    PDFStyledText empty;
    empty.Left = 72;
    empty.Top = 72;
    empty.Append(run(QString(), QStringLiteral("Helvetica"), 12));
    empty.Append(run(QString(), QStringLiteral("Helvetica"), 30));
    // The origin uses the size of the first run, 792 - 72 - 12 = 708; the larger second run does
    // not lower it. Empty runs write no font or colour operators.
    EXPECT_EQ(empty.PDFCode(0, 792), "q\n1 0 0 1 72 708 cm\nBT\nET\nQ\n");
}

TEST(PdfStyledText, RunsContinueOnTheLineWhereTheOneBeforeStopped)
{
    PDFStyledText styled;
    auto total = run(QStringLiteral("Total: "), QStringLiteral("Helvetica"), 12);
    total->Bold = true;
    styled.Append(total);
    styled.Append(run(QStringLiteral("120.00\rnext"), QStringLiteral("Helvetica"), 12));
    styled.Append(run(QStringLiteral("more\n"), QStringLiteral("Times"), 12));
    styled.Append(run(QStringLiteral("last"), QStringLiteral("Times"), 12));
    const QByteArray code = styled.PDFCode(0, 792);
    // Each run opens with Tj, which stays on the current line, and uses ' only after a line end of
    // its own. The run ending in a line feed therefore closes with an empty ()' so that the next
    // run starts one line lower.
    EXPECT_EQ(shownLines(code), (QList<QByteArray>{"(Total: )Tj", "(120.00)Tj", "(next)'",
                                                   "(more)Tj", "()'", "(last)Tj"}));
    EXPECT_TRUE(code.startsWith("q\n1 0 0 1 0 780 cm\nBT\n/Helvetica-Bold 12 Tf\n"));
    // One font operator for each run, even for the last two, which share a font.
    EXPECT_EQ(code.count(" Tf\n"), 4);
    // A text matrix would throw the position back to a fixed point, and runs could no longer
    // follow one another.
    EXPECT_FALSE(code.contains(" Tm\n"));
    EXPECT_TRUE(code.endsWith("(last)Tj\nET\nQ\n"));
}

TEST(PdfStyledText, WrappingCountsTheRoomTakenOnTheLine)
{
    PDFStyledText styled;
    styled.Width = 200;
    auto first = run(QStringLiteral("x"), QStringLiteral("Helvetica"), 12);
    // Character spacing scales the width, so dividing the wanted 150 by the natural width gives
    // the factor. With 150 of 200 taken, 50 are left for a word of 80.
    first->CharacterSpacing = 150 / first->StringWidth(QStringLiteral("x")); // fills 150
    auto second = run(QStringLiteral("wide tail"), QStringLiteral("Helvetica"), 12);
    second->CharacterSpacing = 80 / second->StringWidth(QStringLiteral("wide")); // 80 a word
    styled.Append(first);
    styled.Append(second);
    // The second run's first word does not fit after the first run: it
    // shows nothing in place and starts the next line, where both fit.
    EXPECT_EQ(shownLines(styled.PDFCode(0, 792)),
              (QList<QByteArray>{"(x)Tj", "()Tj", "(wide tail)'"}));

    // A run beginning with a line end starts at position 0 again.
    PDFStyledText fresh;
    fresh.Width = 200;
    fresh.Append(first);
    auto after = run(QStringLiteral("\nwide"), QStringLiteral("Helvetica"), 12);
    after->CharacterSpacing = second->CharacterSpacing;
    fresh.Append(after);
    // Had the 150 of the first run still counted after the line end, 150 + 80 would pass 200 and
    // there would be one more break.
    EXPECT_EQ(shownLines(fresh.PDFCode(0, 792)), (QList<QByteArray>{"(x)Tj", "()Tj", "(wide)'"}));
}

TEST(PdfStyledText, ListColourSpaceAndSources)
{
    PDFStyledText styled(PDFStyledSource{{QStringLiteral("a"), QStringLiteral("Times"), 10, kBlack, false, false}});
    auto r = run(QStringLiteral("r"));
    styled.Append(r);
    styled.Append(r);
    // The same run was appended twice and only one of the two goes: 1 + 2 - 1 = 2 runs are left.
    styled.Remove(r.get());
    EXPECT_EQ(styled.Count(), 2);
    // Items count from 0, so with two runs the index 2 is already out of bounds.
    EXPECT_EQ(styled.Item(1), r);
    EXPECT_THROW(styled.Item(2), platform::OutOfBoundsException);
    EXPECT_THROW(styled.Append(nullptr), platform::NilObjectException);
    // The setter passes the colour space on to the runs present now. The styled text itself
    // reports none, and the run loaded afterwards starts with RGB.
    styled.ColorSpace(QStringLiteral("CMYK"));
    EXPECT_EQ(styled.ColorSpace(), QString());
    EXPECT_EQ(r->ColorSpace(), QStringLiteral("CMYK"));

    // With false the runs are added to those present, with true below they replace them.
    styled.LoadStyledText({{QStringLiteral("b"), QStringLiteral("Times"), 10, kBlack, false, false}}, false);
    EXPECT_EQ(styled.Count(), 3);
    EXPECT_EQ(styled.Item(2)->ColorSpace(), QStringLiteral("RGB"));
    styled.LoadStyledText({{QStringLiteral("c"), QStringLiteral("Times"), 10, kBlack, false, false}}, true);
    EXPECT_EQ(styled.Count(), 1);

    QTextDocument rich;
    QTextCursor cursor(&rich);
    QTextCharFormat bold;
    bold.setFontFamilies({QStringLiteral("Times")});
    bold.setFontPointSize(14);
    bold.setFontWeight(QFont::Bold);
    bold.setForeground(QColor(200, 0, 0));
    cursor.insertText(QStringLiteral("Total: "), bold);
    QTextCharFormat plain;
    plain.setFontFamilies({QStringLiteral("Helvetica")});
    plain.setFontPointSize(10);
    cursor.insertText(QStringLiteral("120.00"), plain);
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("Thanks"), plain);
    const PDFStyledSource runs = styleRunsOf(rich);
    ASSERT_EQ(runs.size(), 3);
    EXPECT_EQ(runs[0].Text, QStringLiteral("Total: "));
    EXPECT_EQ(runs[0].Font, QStringLiteral("Times"));
    EXPECT_EQ(runs[0].Size, 14);
    EXPECT_TRUE(runs[0].Bold);
    EXPECT_EQ(runs[0].TextColor, QColor(200, 0, 0));
    // The end of a paragraph belongs to its last run as a line feed, and the final paragraph adds
    // none.
    EXPECT_EQ(runs[1].Text, QStringLiteral("120.00\n"));
    EXPECT_EQ(runs[2].Text, QStringLiteral("Thanks"));
}

TEST(PdfStyledText, AWrappedStyledPageReadsBack)
{
    fakeServices().clock = QDateTime(QDate(2026, 2, 3), QTime(9, 5, 7));
    auto styled = std::make_shared<PDFStyledText>(PDFStyledSource{
        {QStringLiteral("Invoice for "), QStringLiteral("Helvetica"), 12, kBlack, true, false},
        {QStringLiteral("Ren\u00E9e Dupr\u00E9, caf\u00E9 consulting services rendered in March"),
         QStringLiteral("DejaVu Sans"), 11, QColor(0, 0, 160), false, true}});
    // The width of 250 is too narrow for the whole text, so the page exercises wrapping across
    // runs of different fonts.
    styled->Left = 72;
    styled->Top = 72;
    styled->Width = 250;
    auto page = std::make_shared<PDFPage>(612, 792);
    page->Append(styled);
    PDFDocument doc;
    doc.Append(page);
    const QString path = pdftest::saveDocument(doc, QStringLiteral("styled"));
    // qpdf judges the file as a reader would; the next check also holds its table to the exact
    // byte layout.
    EXPECT_EQ(pdftest::qpdfProblems(path), QString());
    EXPECT_EQ(pdftest::xrefProblems(testsupport::readFile(path)), QString());
    // Turns line breaks into single blanks, so the comparison does not depend on where the text
    // wrapped.
    const QString back = testsupport::pdfText(path).simplified();
    // Spans the change of run and the accented letters, so both the joining of runs and the
    // encoding have to survive extraction.
    EXPECT_TRUE(back.contains(QStringLiteral("Invoice for Ren\u00E9e Dupr\u00E9, caf\u00E9")))
        << qPrintable(back);
    // The last word shows that wrapping lost nothing at the end.
    EXPECT_TRUE(back.contains(QStringLiteral("March")));
}
