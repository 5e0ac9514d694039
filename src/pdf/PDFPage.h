#pragma once
// One page: its media size, its content stream (the content objects in
// drawing order), its resource dictionary (the fonts its text uses) and the
// font-flags table that sets the descriptor flags of those fonts.
//
// Content objects are placed by Left (rightward) and Top (downward) from
// the top-left corner; each turns Top into PDF's upward y with the page
// height it is handed at saving time.

#include "pdf/PDFContentGroup.h"
#include "pdf/PDFList.h"
#include "pdf/PDFObject.h"

class PDFPage;

// The page's content stream: one uncompressed stream with its exact length.
class PDFPageContents : public PDFObject {
public:
    void Append(const PDFPageContentPtr& object) { mObjects.Append(object); }
    void Insert(qint64 index, const PDFPageContentPtr& object) { mObjects.Insert(index, object); }
    void Remove(const PDFPageContentObject* object) { mObjects.Remove(object); }
    void Remove(qint64 index) { mObjects.Remove(index); }
    qint64 Count() const { return mObjects.Count(); }
    PDFPageContentPtr Item(qint64 index) const { return mObjects.Item(index); }
    void AddFontsToDictionary(PDFFontDictionary& fonts, const PDFFlagDictionary& flags)
    {
        mObjects.AddFontsToDictionary(fonts, flags);
    }
    void ColorSpace(const QString& value) { mObjects.ColorSpace(value); }

    // Takes the page's height at saving time for the content objects.
    void GetInfoFromPage(const PDFPage& page);
    QByteArray PDFCode(qint64 objectNumber, qint64 pageHeight) override;

private:
    qint64 mPageHeight = 0;
    PDFContentGroup mObjects;
};

// The page's resource dictionary: its fonts under their PostScript names.
class PDFPageResources : public PDFObject {
public:
    void AddFont(const std::shared_ptr<PDFFont>& font) { mFonts.append(font); }
    void RemoveFont(const PDFFont* font) { mFonts.removeFirst(font); } // absent: nothing
    void RemoveFont(qint64 index) { mFonts.removeAt(index); }
    void RemoveAllFonts() { mFonts.clear(); }
    qint64 FontCount() const { return mFonts.size(); }
    std::shared_ptr<PDFFont> GetFont(qint64 index) const { return mFonts.at(index); }

    // Each font's objects, then the dictionary itself.
    void AddMySelf(PDFObjectList& objects);
    QByteArray PDFCode(qint64 objectNumber, qint64 pageHeight) override;

private:
    qint64 TotalFontObjects() const;
    PDFList<PDFFont> mFonts;
};

class PDFPage : public PDFObject {
public:
    PDFPage(qint64 width, qint64 height) : Width(width), Height(height) {}

    qint64 Width;  // points
    qint64 Height; // points; the value at saving time counts

    // The content objects, in drawing order (later ones over earlier ones).
    // A null object or a group holding itself is refused; an index outside
    // the list throws OutOfBoundsException.
    void Append(const PDFPageContentPtr& object) { mContents.Append(object); }
    void Insert(qint64 index, const PDFPageContentPtr& object) { mContents.Insert(index, object); }
    void Remove(const PDFPageContentObject* object) { mContents.Remove(object); }
    void Remove(qint64 index) { mContents.Remove(index); }
    qint64 Count() const { return mContents.Count(); }
    PDFPageContentPtr Item(qint64 index) const { return mContents.Item(index); }

    // The descriptor flags for a font and style (32, Nonsymbolic, when none
    // is stored); they apply to the fonts made at the next save.
    qint64 FontFlags(const QString& fontName, bool bold, bool italic) const;
    void FontFlags(const QString& fontName, bool bold, bool italic, qint64 value);

    // Passes the colour space to every content object on the page now.
    void ColorSpace(const QString& value) { mContents.ColorSpace(value); }

    // Appends, for one save, the page's fonts' objects, its resources, its
    // contents and the page itself, which is always last. The fonts are
    // gathered anew unless gatherFonts is false: a page that stands in the
    // document more than once is written once for each place with the fonts
    // gathered for its first, which the object list still holds.
    void AddMySelf(PDFObjectList& objects, bool gatherFonts = true);
    QByteArray PDFCode(qint64 objectNumber, qint64 pageHeight) override;

    const PDFPageResources& resources() const { return mResources; }

private:
    void AddFontsToResources();

    PDFPageContents mContents;
    PDFPageResources mResources;
    PDFFlagDictionary mFontFlags;
};

using PDFPagePtr = std::shared_ptr<PDFPage>;
