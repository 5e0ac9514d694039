/*
 * Turns rich text into style runs and writes them as one PDF text object. styleRunsOf cuts a Qt
 * document into runs, LoadStyledText makes a PDFText of each, and PDFCode writes them in order. A
 * position in points is handed by reference through runCode and wrappedLines, so a run wraps from
 * where the one before it ended. The runs' own Left, Top, Width, Rotation and Alignment play no
 * part here.
 */
#include "pdf/PDFStyledText.h"

#include "pdf/GlobalMethods.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include <cmath>

using GlobalMethods::FormatForPDF;
using GlobalMethods::kLF;
using GlobalMethods::NumberText;

PDFStyledSource styleRunsOf(const QTextDocument& document)
{
    PDFStyledSource runs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat format = fragment.charFormat();
            const QFont font = format.font();
            PDFStyleRun run;
            run.Text = fragment.text();
            run.Font = font.family();
            // Qt reports a point size of -1 for a font sized in pixels; such a run gets 12.
            run.Size = font.pointSizeF() > 0 ? font.pointSizeF() : 12;
            run.TextColor = format.foreground().style() == Qt::NoBrush
                                ? QColor(0, 0, 0)
                                : format.foreground().color();
            run.Bold = font.bold();
            run.Italic = font.italic();
            runs.append(run);
        }
        if (block.next().isValid()) {
            // An empty paragraph has no fragment, so its line feed joins the run before it: the
            // paragraphs "ab", "" and "cd" give "ab" with two line feeds, then "cd". With no run
            // yet a default one is added, as last() needs an element.
            if (runs.isEmpty())
                runs.append(PDFStyleRun{});
            runs.last().Text += u'\n';
        }
    }
    return runs;
}

void PDFStyledText::LoadStyledText(const PDFStyledSource& source, bool replace)
{
    if (replace)
        RemoveAll();
    for (const PDFStyleRun& run : source)
        Append(std::make_shared<PDFText>(run));
}

void PDFStyledText::AddFontsToDictionary(PDFFontDictionary& fonts, const PDFFlagDictionary& flags)
{
    for (const auto& run : mTexts)
        run->AddFontToDictionary(fonts, flags);
}

void PDFStyledText::ColorSpace(const QString& value)
{
    for (const auto& run : mTexts)
        run->ColorSpace(value);
}

QStringList PDFStyledText::wrappedLines(const PDFText& run, qint64& position) const
{
    // A text that ends in a line feed splits into a last, empty paragraph. When wrapping, "ab"
    // plus LF gives the lines "ab" and "" and leaves position at 0, so the next run starts on a
    // new line.
    const QString text = pdftext::normalizeLineEnds(run.Text);
    if (Width <= 0)
        return text.split(u'\n');
    const QStringList paragraphs = text.split(u'\n');
    QStringList lines;
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        // Every paragraph after the first begins a new line; so does a first
        // one that is empty, since the text then begins with a line end.
        if (i > 0 || paragraphs[i].isEmpty())
            position = 0;
        run.wrapParagraph(paragraphs[i], Width, position, lines);
    }
    return lines;
}

QByteArray PDFStyledText::runCode(const PDFText& run, qint64& position) const
{
    if (run.Text.isEmpty() || run.Font.isEmpty())
        return {};
    return run.StateLines() + pdftext::showLines(wrappedLines(run, position));
}

QByteArray PDFStyledText::PDFCode(qint64, qint64 pageHeight)
{
    if (mTexts.isEmpty())
        return {};
    const QByteArray lf = kLF();
    QByteArray body = "BT" + lf;
    qint64 position = 0;
    for (const auto& run : mTexts)
        body += runCode(*run, position);
    body += "ET" + lf;
    // The placement is a cm ahead of BT, since PDF allows no cm inside a text object. The first
    // run's Size sets the first baseline: page height 842, Top 72 and Size 12 put it at 758.
    const double c = std::cos(Rotation);
    const double s = std::sin(Rotation);
    const QByteArray head = "q" + lf + FormatForPDF(c) + ' ' + FormatForPDF(s) + ' '
                            + FormatForPDF(-s) + ' ' + FormatForPDF(c) + ' ' + NumberText(Left)
                            + ' ' + NumberText(double(pageHeight) - Top - mTexts.first()->Size)
                            + " cm" + lf;
    return head + body + "Q" + lf;
}
