#pragma once
// One run of text on a page: one font family and style, one size, fill and
// outline colours, spacings, rise, rendering mode, rotation and a place
// measured from the top left. With a Width it wraps its text into lines
// that fit and aligns them left, centred or right. It writes one text
// object of the page's content stream and declares the font it needs.

#include "pdf/PDFObject.h"
#include "pdf/TextMeasure.h"

#include <QColor>
#include <QStringList>

#include <functional>
#include <optional>

// One style run of a styled text: what a text run is loaded from.
struct PDFStyleRun {
    QString Text;
    QString Font;
    double Size = 12;
    QColor TextColor = QColor(0, 0, 0);
    bool Bold = false;
    bool Italic = false;
};

class PDFText : public PDFPageContentObject {
public:
    PDFText(const QString& text, const QString& font, double size, double left, double top,
            const QColor& fillColor);
    explicit PDFText(const PDFStyleRun& run);

    QString Text;          // any line end starts a new paragraph
    double Rotation = 0;   // radians, counter-clockwise about the first baseline's start
    QColor FillColor;
    double Size = 0;       // points
    double Left = 0;       // points from the left edge to the wrapping width's left end
    double Top = 0;        // points from the top edge to the top of the first line
    double CharacterSpacing = 1.0; // 1 is normal
    double LineSpacing = 1.5;      // baseline distance as a factor of Size
    double WordSpacing = 1.0;      // 1 is normal
    QColor OutlineColor = QColor(0, 0, 0);
    double OutlineWidth = 1.0;
    QString Font;          // the family as the system knows it
    QString DrawingMode = QStringLiteral("0"); // text rendering mode, written as it is
    double Rise = 0;
    bool Bold = false;
    bool Italic = false;
    qint64 Width = 0;      // wrapping width in points; 0 or less: no wrapping
    QString Alignment = QStringLiteral("Left"); // "Left", "Center" or "Right"

    // The whole text object, or "" when Text or Font is empty.
    QByteArray PDFCode(qint64 objectNumber, qint64 pageHeight) override;

    // Puts a new PDFFont for Font, Bold and Italic into the fonts under its
    // PostScript name, with the page's flags for it when there are any.
    void AddFontToDictionary(PDFFontDictionary& fonts, const PDFFlagDictionary& flags) const;
    void AddFontsToDictionary(PDFFontDictionary& fonts, const PDFFlagDictionary& flags) override
    {
        AddFontToDictionary(fonts, flags);
    }

    // Reloads the run from a style run; Left, Top and Width stay, the fill
    // and outline colours both become the run's colour.
    void LoadStyleRun(const PDFStyleRun& run);

    // The width of s as this run writes it: the font's advance times
    // CharacterSpacing, plus WordSpacing - 1 for every blank.
    double StringWidth(const QString& s) const;
    // The height of the wrapped text, line spacing included.
    qint64 Height() const;
    // Keeps the lines that fit within maximumHeight and returns a new run,
    // alike in everything, holding the rest; none when all of it fits. A
    // height below one line keeps nothing here and moves the whole text.
    std::shared_ptr<PDFText> SplitAtHeight(qint64 maximumHeight);

    QString ColorSpace() const override { return mColorSpace; }
    void ColorSpace(const QString& value) override { mColorSpace = value; }

    // The text broken into lines within Width, joined with LF.
    QString WrappedText() const;

private:
    friend class PDFStyledText;

    void construct(const QString& text, const QString& font, double size, double left,
                   double top, const QColor& fillColor);
    // The measuring font is taken when the run first measures and kept.
    const TextMeasure& measure() const;
    double LineHeight() const;
    qint64 heightOfLines(qsizetype lines) const;
    // Appends the lines of one paragraph wrapped within limit, the current
    // line already holding `position` points; updates position.
    void wrapParagraph(const QString& paragraph, double limit, qint64& position,
                       QStringList& lines) const;
    // The state lines: font, colours, width, spacings, leading, rise, mode.
    QByteArray StateLines() const;
    QByteArray TextCode() const;

    QString mColorSpace = QStringLiteral("RGB");
    mutable std::optional<TextMeasure> mMeasuringPic;
};

namespace pdftext {
// CR LF, CR and LF all become LF.
QString normalizeLineEnds(const QString& text);
// Each line as a PDF string: the first shown with "Tj", every further one
// with "'" (next line, then show); `before` may put operators before each.
QByteArray showLines(const QStringList& lines,
                     const std::function<QByteArray(const QString&)>& before = nullptr);
} // namespace pdftext
