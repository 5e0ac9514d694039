/*
 * Measures, wraps, splits and writes a run of text. PDFCode gets its lines from WrappedText and
 * wrapParagraph, and showLines turns them into show operators; Height and SplitAtHeight count the
 * same lines. PDFStyledText uses StateLines and wrapParagraph too, carrying the position from run
 * to run. The measuring font is made once, so Font, Size, Bold and Italic have to be set before
 * the first call that measures.
 */
#include "pdf/PDFText.h"

#include "pdf/GlobalMethods.h"
#include "pdf/PDFFont.h"
#include "platform/Text.h"

#include <cmath>

using GlobalMethods::FormatForPDF;
using GlobalMethods::kLF;
using GlobalMethods::NumberText;

namespace pdftext {

QString normalizeLineEnds(const QString& text)
{
    QString t = text;
    // The pair goes first: replacing single CRs before it would turn one CR LF into two line ends.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    return t;
}

namespace {

// Every line is written as "(...)'": the first one becomes "(...)Tj", shown
// where the text stands, the others move to the next line first. A string
// never holds "'" followed by LF, so the first such pair is the operator.
void showFirstInPlace(QByteArray& code)
{
    const qsizetype at = code.indexOf("'\n");
    if (at >= 0)
        code.replace(at, 2, "Tj\n");
}

} // namespace

QByteArray showLines(const QStringList& lines,
                     const std::function<QByteArray(const QString&)>& before)
{
    // What `before` returns must not hold "'" followed by LF, or showFirstInPlace would take that
    // for the first show operator.
    QByteArray code;
    for (const QString& line : lines) {
        if (before)
            code += before(line);
        code += GlobalMethods::FormatStringForPDF(line) + "'" + kLF();
    }
    showFirstInPlace(code);
    return code;
}

} // namespace pdftext

namespace {

// Infinity and NaN become 0, because converting them to an integer is undefined.
qint64 truncated(double v) { return std::isfinite(v) ? qint64(std::trunc(v)) : 0; }

} // namespace

PDFText::PDFText(const QString& text, const QString& font, double size, double left, double top,
                 const QColor& fillColor)
{
    construct(text, font, size, left, top, fillColor);
}

PDFText::PDFText(const PDFStyleRun& run) { LoadStyleRun(run); }

// Width, Bold and Italic are left alone, while the spacings, outline, rise, rotation, mode, colour
// space and alignment go back to their defaults. Callers therefore assign their own values
// afterwards, as LoadStyleRun does with OutlineColor.
void PDFText::construct(const QString& text, const QString& font, double size, double left,
                        double top, const QColor& fillColor)
{
    Text = text;
    Font = font;
    Size = size;
    Left = left;
    Top = top;
    FillColor = fillColor;
    LineSpacing = 1.5;
    DrawingMode = QStringLiteral("0");
    Rotation = 0;
    WordSpacing = 1.0;
    CharacterSpacing = 1.0;
    Rise = 0;
    OutlineColor = QColor(0, 0, 0);
    OutlineWidth = 1.0;
    ColorSpace(QStringLiteral("RGB"));
    Alignment = QStringLiteral("Left");
}

void PDFText::LoadStyleRun(const PDFStyleRun& run)
{
    construct(run.Text, run.Font, run.Size, Left, Top, run.TextColor);
    OutlineColor = run.TextColor;
    Bold = run.Bold;
    Italic = run.Italic;
}

void PDFText::AddFontToDictionary(PDFFontDictionary& fonts, const PDFFlagDictionary& flags) const
{
    // A run without a font writes nothing and needs no font.
    if (Font.isEmpty())
        return;
    auto font = std::make_shared<PDFFont>(Font, Bold, Italic);
    // The flags are looked up under this key, but the font is stored under its PostScript name.
    // Runs that share a font overwrite the same entry, so one font object per name remains.
    const QString key = GlobalMethods::FontNameForFlagDict(Font, Bold, Italic);
    if (flags.has(key))
        font->Flags = flags.value(key, font->Flags);
    fonts[font->PostScriptName()] = font;
}

// Measuring and wrapping ---------------------------------------------------

const TextMeasure& PDFText::measure() const
{
    if (!mMeasuringPic)
        mMeasuringPic.emplace(Font, float(Size), Bold, Italic);
    return *mMeasuringPic;
}

double PDFText::StringWidth(const QString& s) const
{
    return CharacterSpacing * measure().width(s) + (WordSpacing - 1) * s.count(u' ');
}

double PDFText::LineHeight() const { return measure().lineHeight(); }

QString PDFText::WrappedText() const
{
    const QString text = pdftext::normalizeLineEnds(Text);
    if (Width <= 0)
        return text;
    QStringList lines;
    for (const QString& paragraph : text.split(u'\n')) {
        // A paragraph begins at the left end here, as no other run shares its line.
        qint64 position = 0;
        wrapParagraph(paragraph, double(Width), position, lines);
    }
    return lines.join(u'\n');
}

// With limit 100, position 60, two words 30 wide and a blank 5 wide, the whole needs 65 + 60 and
// does not fit. The first word does (30 + 60 = 90), the second does not (65 + 60 = 125), so it
// opens a new line with p at 0 and position ends at 30. If not even the first word fits after an
// earlier run, an empty line is appended, which ends the shared line.
void PDFText::wrapParagraph(const QString& paragraph, double limit, qint64& position,
                            QStringList& lines) const
{
    double p = double(position);
    const double whole = StringWidth(paragraph);
    if (whole + p <= limit) {
        lines.append(paragraph);
        position = truncated(whole + p);
        return;
    }
    // The current line starts with the blank that stands for the one before
    // the next word, so current + word measures as the candidate line.
    QString current;
    for (const QString& word : paragraph.split(u' ')) {
        if (StringWidth(current + word) + p <= limit) {
            current += u' ' + word;
        } else {
            lines.append(current.mid(1));
            current = u' ' + word;
            p = 0;
        }
    }
    const QString last = current.mid(1);
    lines.append(last);
    position = truncated(StringWidth(last) + p);
}

qint64 PDFText::heightOfLines(qsizetype lines) const
{
    // Extra spacing falls only between lines, so n lines have n - 1 gaps. Three lines of 12 at
    // LineSpacing 1.5 give 36 + 0.5 * 12 * 2 = 48. The callers pass at least one line.
    const double line = LineHeight();
    const qint64 h = truncated(line * double(lines));
    return truncated(double(h) + (LineSpacing - 1) * line * double(lines - 1));
}

qint64 PDFText::Height() const { return heightOfLines(WrappedText().split(u'\n').size()); }

std::shared_ptr<PDFText> PDFText::SplitAtHeight(qint64 maximumHeight)
{
    if (Height() <= maximumHeight)
        return nullptr;
    QStringList lines = WrappedText().split(u'\n');
    const double line = LineHeight();
    // A line's worth below the maximum, then fewer while the kept lines with
    // their spacing are still too high; below one line nothing stays.
    qint64 keep = line > 0 ? qint64(std::floor(double(maximumHeight) / line)) - 1 : 0;
    keep = std::min<qint64>(keep, lines.size());
    while (keep > 0 && heightOfLines(keep) > maximumHeight)
        --keep;
    keep = std::max<qint64>(keep, 0);
    const QStringList moved = GlobalMethods::SplitArray(lines, keep);
    Text = lines.join(u'\n');

    // The new run has the same Left and Top as this one, so the caller has to place it. Bold and
    // Italic are assigned after construction but before anything measures the new run, so its
    // measuring font gets them.
    auto rest = std::make_shared<PDFText>(moved.join(u'\n'), Font, Size, Left, Top, FillColor);
    rest->DrawingMode = DrawingMode;
    rest->ColorSpace(ColorSpace());
    rest->Alignment = Alignment;
    rest->CharacterSpacing = CharacterSpacing;
    rest->LineSpacing = LineSpacing;
    rest->WordSpacing = WordSpacing;
    rest->Bold = Bold;
    rest->Italic = Italic;
    rest->OutlineColor = OutlineColor;
    rest->OutlineWidth = OutlineWidth;
    rest->Rise = Rise;
    rest->Rotation = Rotation;
    rest->Width = Width;
    return rest;
}

// Code ---------------------------------------------------------------------

QByteArray PDFText::StateLines() const
{
    // The font name has to equal the key under which AddFontToDictionary stores the font, or the
    // page's resources would not resolve it. Tc and Tw take added space, so a normal spacing of 1
    // writes 0; TL takes the baseline distance, 18 for Size 12 and LineSpacing 1.5. The state is
    // written in full because runs in a styled text share one text object and would otherwise
    // inherit it.
    const QByteArray lf = kLF();
    return "/" + GlobalMethods::PDFName(GlobalMethods::GetPostScriptNameOfFont(Font, Bold, Italic))
           + ' ' + NumberText(Size) + " Tf" + lf
           + GlobalMethods::GetPDFColorCode(OutlineColor, FillColor, ColorSpace())
           + NumberText(OutlineWidth) + " w" + lf + NumberText(CharacterSpacing - 1) + " Tc" + lf
           + NumberText(WordSpacing - 1) + " Tw" + lf + NumberText(LineSpacing * Size) + " TL" + lf
           + NumberText(Rise) + " Ts" + lf + DrawingMode.toUtf8() + " Tr" + lf;
}

QByteArray PDFText::TextCode() const
{
    const QStringList lines = WrappedText().split(u'\n');
    const bool left = platform::sameText(Alignment, QStringLiteral("Left"));
    const bool center = platform::sameText(Alignment, QStringLiteral("Center"));
    const bool right = platform::sameText(Alignment, QStringLiteral("Right"));
    if (left)
        return pdftext::showLines(lines);
    // Any other Alignment yields no show operators.
    if (!center && !right)
        return {};
    // Each line starts at its own offset from Left; "Td" moves by the change.
    const double divisor = center ? 2 : 1;
    double previous = 0;
    return pdftext::showLines(lines, [&](const QString& line) {
        const double offset = double(Width) / divisor - StringWidth(line) / divisor;
        const QByteArray move = NumberText(offset - previous) + " 0 Td" + kLF();
        previous = offset;
        return move;
    });
}

QByteArray PDFText::PDFCode(qint64, qint64 pageHeight)
{
    if (Text.isEmpty() || Font.isEmpty())
        return {};
    const QByteArray lf = kLF();
    const double c = std::cos(Rotation);
    const double s = std::sin(Rotation);
    // Tm puts the first baseline one Size below Top and turns the text about its start; q and Q
    // keep the colours and text state from reaching later objects.
    return "q" + lf + "BT" + lf + StateLines() + FormatForPDF(c) + ' ' + FormatForPDF(s) + ' '
           + FormatForPDF(-s) + ' ' + FormatForPDF(c) + ' ' + NumberText(Left) + ' '
           + NumberText(double(pageHeight) - Top - Size) + " Tm" + lf + TextCode() + "ET" + lf
           + "Q" + lf;
}
