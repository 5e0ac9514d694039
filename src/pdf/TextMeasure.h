#pragma once
// Text measuring for the PDF writer: Qt's font metrics for a family (through
// the platform's font substitutions), size, bold and italic, on an
// off-screen picture of 72 dots per inch, so one pixel is one point.
// Kerning and hinting are off: the widths are the fonts' own advances, the
// ones a PDF viewer adds up from the widths the file declares.

#include <QFontMetricsF>
#include <QString>

class TextMeasure {
public:
    TextMeasure(const QString& family, double size, bool bold, bool italic);

    // Advance width of the text on one line.
    double width(const QString& text) const;
    // Height of one line of the font (ascent, descent and leading).
    double lineHeight() const;
    // Baseline to the top of the font's line.
    double ascent() const;

private:
    QFontMetricsF metrics_;
    bool empty_; // a size of 0 or less measures nothing
};
