#pragma once
// The two interfaces of the PDF writer and the containers its objects
// exchange while a document is saved.
//
// A numbered object is asked for PDFCode(objectNumber, 0) and returns the
// whole object, from "n 0 obj" to "endobj". A page content object is asked
// for PDFCode(0, pageHeight) and returns whole lines of content-stream
// operators. Every line ends with one LF. Object numbers are not stored:
// the document numbers the objects by their position at every save.

#include <QByteArray>
#include <QHash>
#include <QString>

#include <map>
#include <memory>
#include <vector>

class PDFFont;

class PDFObject {
public:
    virtual ~PDFObject() = default;
    virtual QByteArray PDFCode(qint64 objectNumber, qint64 pageHeight) = 0;
};

// The objects of one save in file order: the object at index i has the
// number i + 1. The entries are not owned; they live as long as the save.
using PDFObjectList = std::vector<PDFObject*>;

// The fonts that a page's text uses, one per PostScript name; a later text
// with the same name replaces the earlier font. Keys compare exactly, since
// PDF resource names are case-sensitive.
using PDFFontDictionary = std::map<QString, std::shared_ptr<PDFFont>>;

// A page's font flags by the key GlobalMethods::FontNameForFlagDict builds;
// keys compare without letter case, like the font names they come from.
class PDFFlagDictionary {
public:
    void set(const QString& key, qint64 flags) { map_.insert(key.toCaseFolded(), flags); }
    bool has(const QString& key) const { return map_.contains(key.toCaseFolded()); }
    qint64 value(const QString& key, qint64 fallback) const
    {
        return map_.value(key.toCaseFolded(), fallback);
    }
private:
    QHash<QString, qint64> map_;
};

class PDFPageContentObject : public PDFObject {
public:
    virtual QString ColorSpace() const = 0;
    virtual void ColorSpace(const QString& value) = 0;
    // Adds the fonts this object's text needs (images need none).
    virtual void AddFontsToDictionary(PDFFontDictionary&, const PDFFlagDictionary&) {}
};

using PDFPageContentPtr = std::shared_ptr<PDFPageContentObject>;
