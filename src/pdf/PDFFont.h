#pragma once
// One font resource of a page. The standard families (Times, Helvetica,
// Courier, Symbol, Zapf Dingbats) are single Type 1 font dictionaries that
// every viewer has; any other family is a TrueType font that is not
// embedded, written after its font descriptor and its widths, which are
// measured from the installed font when the page gathers its objects.
// Every font declares MacRomanEncoding, and text is written in it.

#include "pdf/PDFObject.h"

#include <QList>

class PDFFont;

class PDFFontDescriptor : public PDFObject {
public:
    void AddMySelf(PDFObjectList& objects) { objects.push_back(this); }
    // Measures the font at a text size of 1000 and fills every value.
    void LoadFont(const PDFFont& font);
    QByteArray PDFCode(qint64 objectNumber, qint64 pageHeight) override;

private:
    qint64 Ascent = 0;
    qint64 Descent = 0;
    qint64 Leading = 0;
    QString FontName;
    qint64 Flags = 0;
    qint64 BBoxX = 0;
    qint64 BBoxY = 0;
    qint64 BBoxWidth = 0;
    qint64 BBoxHeight = 0;
    qint64 ItalicAngle = 0;
    qint64 MaxWidth = 0;
    qint64 CapHeight = 0;
    qint64 StemV = 0;
};

class PDFFontWidths : public PDFObject {
public:
    // Measures the advance widths of the codes 0 to 255 at a text size of
    // 1000, each code as its character in MacRomanEncoding; a measuring
    // again replaces the list.
    void LoadFont(const PDFFont& font);
    QByteArray PDFCode(qint64 objectNumber, qint64 pageHeight) override;
    const QList<qint64>& widths() const { return mWidths; }

private:
    QList<qint64> mWidths;
};

class PDFFont : public PDFObject {
public:
    PDFFont(const QString& name, bool bold, bool italic);

    QString FontName; // the family as the system knows it; may hold blanks
    bool Bold = false;
    bool Italic = false;
    qint64 Flags = 32; // the descriptor's /Flags; 32 is Nonsymbolic

    // Standard font: the font alone. Otherwise measures descriptor and
    // widths and appends descriptor, widths, font: the font is always last.
    void AddMySelf(PDFObjectList& objects);
    QByteArray PDFCode(qint64 objectNumber, qint64 pageHeight) override;
    qint64 TotalObjectCount() const { return IsStandardFont() ? 1 : 3; }
    QString PostScriptName() const { return PostScriptNameFor(FontName, Bold, Italic); }

    // The PostScript name of a family and style: a standard font's own
    // name (Times-Roman, Helvetica-BoldOblique ...), else the family without
    // blanks and "-Bold", "-Italic" or "-BoldItalic".
    static QString PostScriptNameFor(const QString& fontName, bool bold, bool italic);
    static bool IsStandardFamily(const QString& fontName);

    const PDFFontDescriptor& descriptor() const { return mDescriptor; }
    const PDFFontWidths& widths() const { return mWidths; }

private:
    bool IsStandardFont() const { return IsStandardFamily(FontName); }
    PDFFontDescriptor mDescriptor;
    PDFFontWidths mWidths;
};
