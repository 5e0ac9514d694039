/*
 * Names, measures and writes the fonts of a page. A standard family needs one dictionary, which
 * refers to nothing else; another family is measured first and then listed as descriptor, widths
 * and font. The font's code finds the other two by counting back from its own number, so the order
 * in AddMySelf, the count in TotalObjectCount and the references in PDFCode must change together.
 * The family name decides between the two forms at each of these steps and must stay the same
 * during a save.
 */
#include "pdf/PDFFont.h"

#include "pdf/GlobalMethods.h"
#include "pdf/TextMeasure.h"
#include "platform/Text.h"

#include <cmath>

using GlobalMethods::kLF;

namespace {

// PDF counts glyph widths in thousandths of the text size, so values measured at this size go into
// the file unscaled.
constexpr double kMeasuringSize = 1000;

// Cuts toward zero, so -243.7 becomes -243. Infinite and NaN values give 0, since converting them
// to an integer is undefined.
qint64 truncated(double v) { return std::isfinite(v) ? qint64(std::trunc(v)) : 0; }

// The slant is a separate argument because the descriptor measures a font both upright and
// slanted, whatever its own Italic says.
TextMeasure measuringFor(const PDFFont& font, bool italic)
{
    return TextMeasure(font.FontName, kMeasuringSize, font.Bold, italic);
}

// The character that a code stands for in the fonts' encoding, as text.
QString characterOfCode(int code)
{
    const char32_t ch = GlobalMethods::MacRomanChar(code);
    // Code 0 really stands for U+0000; for another code, 0 means that it has no character, and its
    // width becomes 0.
    if (ch == 0 && code != 0)
        return {};
    return QString::fromUcs4(&ch, 1);
}

qint64 codeWidth(const TextMeasure& m, int code)
{
    const QString ch = characterOfCode(code);
    return ch.isEmpty() ? 0 : truncated(m.width(ch));
}

QString withoutBlanks(const QString& s)
{
    QString r = s;
    r.remove(u' ');
    return r;
}

} // namespace

// Font descriptor --------------------------------------------------------

void PDFFontDescriptor::LoadFont(const PDFFont& font)
{
    FontName = font.PostScriptName();
    const TextMeasure m = measuringFor(font, font.Italic);
    MaxWidth = 0;
    for (int code = 0; code <= 255; ++code)
        MaxWidth = std::max(MaxWidth, codeWidth(m, code));
    Flags = font.Flags;
    BBoxX = 0;
    // The box reaches from the descent up to the ascent. With an ascent of 905 and a line height
    // of 1149 it starts at -244, which is also the Descent, and is 1149 high.
    BBoxY = truncated(m.ascent() - m.lineHeight());
    BBoxWidth = MaxWidth;
    BBoxHeight = truncated(m.lineHeight());
    Ascent = truncated(m.ascent());
    Descent = truncated(-(m.lineHeight() - m.ascent()));
    Leading = 0;
    // The height of a one-line text is the height of the line.
    CapHeight = truncated(m.lineHeight());
    StemV = truncated(m.width(QStringLiteral("l")));

    // The slant, estimated from how much wider the slanted "l" is.
    const TextMeasure upright = measuringFor(font, false);
    const qint64 wU = truncated(upright.width(QStringLiteral("l")));
    const qint64 wI = truncated(measuringFor(font, true).width(QStringLiteral("l")));
    const double h = upright.lineHeight();
    // With equal widths the division by zero gives infinity and the arctangent a right angle: 90
    // after truncation, so an ItalicAngle of 0. NaN arises when the line height is 0 as well.
    double a = std::atan(h / double(wI - wU));
    if (std::isnan(a))
        a = M_PI / 2;
    const qint64 angle = truncated(a / 3.1415 * 180);
    ItalicAngle = 90 - angle;
}

QByteArray PDFFontDescriptor::PDFCode(qint64 objectNumber, qint64)
{
    const QByteArray lf = kLF();
    auto n = [](qint64 v) { return QByteArray::number(v); };
    return n(objectNumber) + " 0 obj" + lf + "<<" + lf + "/Type /FontDescriptor" + lf
           + "/FontName /" + GlobalMethods::PDFName(FontName) + lf + "/Flags " + n(Flags) + lf + "/FontBBox [ "
           + n(BBoxX) + ' ' + n(BBoxY) + ' ' + n(BBoxWidth) + ' ' + n(BBoxHeight) + " ]" + lf
           + "/ItalicAngle " + n(ItalicAngle) + lf + "/Ascent " + n(Ascent) + lf + "/Descent "
           + n(Descent) + lf + "/Leading " + n(Leading) + lf + "/CapHeight " + n(CapHeight) + lf
           + "/StemV " + n(StemV) + lf + "/MaxWidth " + n(MaxWidth) + lf + ">>" + lf + "endobj"
           + lf;
}

// Widths -----------------------------------------------------------------

void PDFFontWidths::LoadFont(const PDFFont& font)
{
    const TextMeasure m = measuringFor(font, font.Italic);
    mWidths.clear();
    // The position in the list is the character code. The 256 entries must match the /FirstChar 0
    // and /LastChar 255 that PDFFont writes.
    for (int code = 0; code <= 255; ++code)
        mWidths.append(codeWidth(m, code));
}

QByteArray PDFFontWidths::PDFCode(qint64 objectNumber, qint64)
{
    QByteArray list;
    for (const qint64 w : mWidths)
        list += QByteArray::number(w) + ' ';
    return QByteArray::number(objectNumber) + " 0 obj" + kLF() + "[ " + list + "]" + kLF()
           + "endobj" + kLF();
}

// Font -------------------------------------------------------------------

PDFFont::PDFFont(const QString& name, bool bold, bool italic)
    : FontName(name), Bold(bold), Italic(italic)
{
}

bool PDFFont::IsStandardFamily(const QString& fontName)
{
    // The whole family name is compared, so "Times New Roman" is not Times and is written as a
    // TrueType font.
    for (const char* family : {"Times", "Helvetica", "Courier", "Symbol", "Zapf Dingbats"})
        if (platform::sameText(fontName, QLatin1String(family)))
            return true;
    return false;
}

QString PDFFont::PostScriptNameFor(const QString& fontName, bool bold, bool italic)
{
    const QString base = withoutBlanks(fontName);
    auto is = [&](const char* family) { return platform::sameText(fontName, QLatin1String(family)); };
    QString suffix;
    if (is("Times")) {
        suffix = bold ? QStringLiteral("Bold") : QString();
        if (italic)
            suffix += QStringLiteral("Italic");
        if (suffix.isEmpty())
            suffix = QStringLiteral("Roman");
    } else if (is("Symbol") || is("Zapf Dingbats")) {
        // These two have a single style, so bold and italic are ignored: "Zapf Dingbats" becomes
        // ZapfDingbats.
        return base;
    } else {
        // Helvetica and Courier slant as "Oblique"; other families as "Italic".
        const bool oblique = is("Helvetica") || is("Courier");
        suffix = bold ? QStringLiteral("Bold") : QString();
        if (italic)
            suffix += oblique ? QStringLiteral("Oblique") : QStringLiteral("Italic");
    }
    // "Courier New" in bold italic gives CourierNew-BoldItalic, while Courier itself gives
    // Courier-BoldOblique.
    return suffix.isEmpty() ? base : base + u'-' + suffix;
}

void PDFFont::AddMySelf(PDFObjectList& objects)
{
    if (!IsStandardFont()) {
        // Measured at each gathering, so a changed name or style reaches the file. The list then
        // points into this font, which must outlive the save.
        mDescriptor.LoadFont(*this);
        mWidths.LoadFont(*this);
        mDescriptor.AddMySelf(objects);
        objects.push_back(&mWidths);
    }
    objects.push_back(this);
}

QByteArray PDFFont::PDFCode(qint64 objectNumber, qint64)
{
    const QByteArray lf = kLF();
    const bool standard = IsStandardFont();
    QByteArray code = QByteArray::number(objectNumber) + " 0 obj" + lf + "<<" + lf + "/Type /Font"
                      + lf + "/Subtype /" + (standard ? "Type1" : "TrueType") + lf + "/BaseFont /"
                      + GlobalMethods::PDFName(PostScriptName()) + lf;
    // As object 7, the font refers to its widths as 6 and its descriptor as 5.
    if (!standard)
        code += "/FirstChar 0" + lf + "/LastChar 255 " + lf + "/Widths "
                + QByteArray::number(objectNumber - 1) + " 0 R" + lf + "/FontDescriptor "
                + QByteArray::number(objectNumber - 2) + " 0 R" + lf;
    code += "/Encoding /MacRomanEncoding" + lf + ">>" + lf + "endobj" + lf;
    return code;
}
