#pragma once
// A PDF 1.4 document: an ordered list of pages and four information texts.
// Save numbers every object anew (catalog 1, page tree 2, each page's
// objects from 3 in page order, the information dictionary last) and writes
// header, body, cross-reference table and trailer, uncompressed, as one
// file, atomically.
//
// The invoice window's use:
//   PDFDocument doc(QString(), QString());
//   auto page = std::make_shared<PDFPage>(612, 792);
//   doc.Append(page);
//   page->Height = previewHeight;
//   page->Append(std::make_shared<PDFImage>(picture, 0, 0));
//   if (!doc.Save(path)) ... "There was a problem creating the PDF document."

#include "pdf/PDFList.h"
#include "pdf/PDFObject.h"
#include "pdf/PDFPage.h"

#include <QList>

class PDFDocument {
public:
    PDFDocument(const QString& title = QString(), const QString& author = QString())
        : Title(title), Author(author)
    {
    }

    QString Title;
    QString Author;
    QString Subject;
    QString Keywords;

    // A null page is refused with NilObjectException; an index outside the
    // list throws OutOfBoundsException. The list is then unchanged. A page
    // may stand at several places; the file then holds it at each.
    void Append(const PDFPagePtr& page) { mPages.append(page); }
    void Insert(qint64 index, const PDFPagePtr& page) { mPages.insert(index, page); }
    void Remove(const PDFPage* page) { mPages.removeFirst(page); } // absent: nothing
    void Remove(qint64 index) { mPages.removeAt(index); }
    PDFPagePtr Page(qint64 index) const { return mPages.at(index); }
    qint64 Count() const { return mPages.size(); }

    // Passes the colour space to every page present now.
    void ColorSpace(const QString& value);

    // Writes the whole document to path, replacing the file only when every
    // byte was written; false (and no new or partial file) otherwise.
    // Errors of the objects themselves (a bitmap image in an unknown colour
    // space, say) are thrown before anything is written.
    bool Save(const QString& path);

    // The bytes that Save writes, for this moment.
    QByteArray PDFData();

private:
    QByteArray GenerateHeader() const;
    void GenerateObjectArray(PDFObjectList& objects, QList<qint64>& pageCounts);
    QByteArray GenerateBody(const PDFObjectList& objects, qint64 headerLength,
                            QList<qint64>& offsets) const;
    QByteArray GenerateXrefTable(const QList<qint64>& offsets) const;
    QByteArray GenerateTrailer(qint64 xrefOffset, qint64 objectCount) const;

    PDFList<PDFPage> mPages;
};

// Object 1: the catalog, pointing to the page tree.
class PDFDocumentCatalog : public PDFObject {
public:
    QByteArray PDFCode(qint64 objectNumber, qint64 pageHeight) override;
};

// Object 2: the page tree. Each page count entry is a page's object number
// minus 2.
class PDFPageTree : public PDFObject {
public:
    explicit PDFPageTree(const QList<qint64>& pageCounts) : mPages(pageCounts) {}
    QByteArray PDFCode(qint64 objectNumber, qint64 pageHeight) override;
private:
    QList<qint64> mPages;
};

// The last object: title, author, subject and keywords when not empty, and
// the time of the save as creation and modification date.
class PDFDocumentInfo : public PDFObject {
public:
    explicit PDFDocumentInfo(const PDFDocument& doc) : mDoc(&doc) {}
    QByteArray PDFCode(qint64 objectNumber, qint64 pageHeight) override;
private:
    const PDFDocument* mDoc;
};
