#pragma once
// An ordered list of page content objects drawn under one translation:
// members are placed from the group's top-left corner, and the group by its
// Left and Top. Groups nest; a group never contains itself.

#include "pdf/PDFList.h"
#include "pdf/PDFObject.h"

class PDFContentGroup : public PDFPageContentObject {
public:
    double Left = 0; // points right of the enclosing space's left edge
    double Top = 0;  // points below the enclosing space's top edge

    // "q", the translation, the members' code and "Q"; "" when empty.
    QByteArray PDFCode(qint64 objectNumber, qint64 pageHeight) override;
    // The members' code alone, in drawing order (the page's stream body).
    QByteArray MembersCode(qint64 pageHeight) const;

    // Append and Insert refuse a null object (NilObjectException) and an
    // object that is this group or holds it at any depth
    // (std::invalid_argument); the list is then unchanged. Indexes outside
    // the list throw OutOfBoundsException.
    void Append(const PDFPageContentPtr& object);
    void Insert(qint64 index, const PDFPageContentPtr& object);
    void Remove(const PDFPageContentObject* object) { objects_.removeFirst(object); }
    void Remove(qint64 index) { objects_.removeAt(index); }
    qint64 Count() const { return objects_.size(); }
    PDFPageContentPtr Item(qint64 index) const { return objects_.at(index); }

    void AddFontsToDictionary(PDFFontDictionary& fonts, const PDFFlagDictionary& flags) override;
    // The group keeps no colour space: reading gives ""; setting passes the
    // value to every member present now.
    QString ColorSpace() const override { return {}; }
    void ColorSpace(const QString& value) override;

    // True when object is this group or one of its members at any depth.
    bool Holds(const PDFPageContentObject* object) const;

private:
    void refuseCycle(const PDFPageContentPtr& object) const;
    PDFList<PDFPageContentObject> objects_;
};
