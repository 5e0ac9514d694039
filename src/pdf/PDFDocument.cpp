/*
 * Turns a document's pages into the bytes of one PDF file and writes them out. PDFData lets the
 * pages list their objects, then puts the catalog and page tree in front and the information
 * dictionary behind; from there on an object's number is its index plus 1. GenerateBody notes
 * where objects start while it joins their code, and the cross-reference table and trailer are
 * built from those offsets and lengths. The order matters: the page tree needs the page counts,
 * and the table needs the finished body.
 */
#include "pdf/PDFDocument.h"

#include "pdf/GlobalMethods.h"
#include "platform/DateTime.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"

#include <QSet>

using GlobalMethods::kLF;

namespace {

QByteArray num(qint64 v) { return QByteArray::number(v); }

} // namespace

// Pages --------------------------------------------------------------------

void PDFDocument::ColorSpace(const QString& value)
{
    for (const PDFPagePtr& page : mPages)
        page->ColorSpace(value);
}

// Saving -------------------------------------------------------------------

bool PDFDocument::Save(const QString& path)
{
    const QByteArray data = PDFData();
    return platform::writeBytes(path, data);
}

QByteArray PDFDocument::PDFData()
{
    PDFObjectList objects;
    QList<qint64> pageCounts;
    GenerateObjectArray(objects, pageCounts);
    PDFDocumentCatalog catalog;
    PDFPageTree tree(pageCounts);
    PDFDocumentInfo info(*this);
    // Two objects in front move the page objects up by 2, which is why PDFPageTree adds its own
    // number, 2, to the counts. The list holds plain pointers to these locals, so they must live
    // until the body is joined.
    objects.insert(objects.begin(), {&catalog, &tree});
    objects.push_back(&info);

    const QByteArray header = GenerateHeader();
    QList<qint64> offsets;
    const QByteArray body = GenerateBody(objects, header.size(), offsets);
    const QByteArray xref = GenerateXrefTable(offsets);
    const QByteArray trailer = GenerateTrailer(header.size() + body.size(), qint64(objects.size()));
    return header + body + xref + trailer;
}

QByteArray PDFDocument::GenerateHeader() const
{
    // The second line's bytes above 127 mark the file as binary.
    return "%PDF-1.4" + kLF() + "%" + QStringLiteral("\u00B8\u00F4\u0084\u00E7\u00C7").toUtf8()
           + kLF();
}

void PDFDocument::GenerateObjectArray(PDFObjectList& objects, QList<qint64>& pageCounts)
{
    // A page may stand at more than one place. Its fonts are gathered at the
    // first only: gathering them again would release the fonts the object
    // list already holds.
    QSet<const PDFPage*> gathered;
    for (const PDFPagePtr& page : mPages) {
        const bool first = !gathered.contains(page.get());
        gathered.insert(page.get());
        page->AddMySelf(objects, first);
        // A page adds itself last, so the list's size is now the page's position counted from 1. A
        // first page without fonts adds resources, contents and page: its count is 3 and its final
        // number 5.
        pageCounts.append(qint64(objects.size()));
    }
}

QByteArray PDFDocument::GenerateBody(const PDFObjectList& objects, qint64 headerLength,
                                     QList<qint64>& offsets) const
{
    // Each offset is taken as the object is joined; searching the body for
    // an object's first line could match bytes inside an image.
    QByteArray body;
    for (size_t i = 0; i < objects.size(); ++i) {
        offsets.append(headerLength + body.size());
        body += objects[i]->PDFCode(qint64(i) + 1, 0);
    }
    return body;
}

QByteArray PDFDocument::GenerateXrefTable(const QList<qint64>& offsets) const
{
    const QByteArray lf = kLF();
    // A table entry must be exactly 20 bytes long, so the blank after f or n makes up for the
    // one-byte line end. The header takes 21 bytes, hence the first object's entry reads
    // 0000000021 00000 n.
    QByteArray xref = "xref" + lf + "0 " + num(offsets.size() + 1) + lf + "0000000000 65535 f " + lf;
    for (const qint64 offset : offsets)
        xref += num(offset).rightJustified(10, '0') + " 00000 n " + lf;
    return xref;
}

QByteArray PDFDocument::GenerateTrailer(qint64 xrefOffset, qint64 objectCount) const
{
    const QByteArray lf = kLF();
    // The size includes the free entry 0, and the information dictionary, being last, has the
    // object count as its number. One page without fonts makes 6 objects: /Size 7 and /Info 6 0 R.
    return "trailer" + lf + "<< /Size " + num(objectCount + 1) + " /Root 1 0 R /Info "
           + num(objectCount) + " 0 R >>" + lf + "startxref" + lf
           + GlobalMethods::FormatForPDF(double(xrefOffset)) + lf + "%%EOF";
}

// Catalog, page tree, information --------------------------------------------

QByteArray PDFDocumentCatalog::PDFCode(qint64, qint64)
{
    const QByteArray lf = kLF();
    return "1 0 obj" + lf + "<<" + lf + "/Type /Catalog" + lf + "/Pages 2 0 R" + lf + ">>" + lf
           + "endobj" + lf;
}

QByteArray PDFPageTree::PDFCode(qint64 objectNumber, qint64)
{
    const QByteArray lf = kLF();
    QByteArray kids;
    for (const qint64 c : mPages)
        kids += num(objectNumber + c) + " 0 R ";
    return num(objectNumber) + " 0 obj" + lf + "<<" + lf + "/Type /Pages" + lf + "/Kids [ " + kids
           + "]" + lf + "/Count " + num(mPages.size()) + lf + ">>" + lf + "endobj" + lf;
}

QByteArray PDFDocumentInfo::PDFCode(qint64 objectNumber, qint64)
{
    const PDFDocument& doc = *platform::require(mDoc);
    const QByteArray lf = kLF();
    QByteArray code = num(objectNumber) + " 0 obj" + lf + "<<" + lf;
    auto entry = [&](const char* key, const QString& value) {
        if (!value.isEmpty())
            code += QByteArray("/") + key + ' ' + GlobalMethods::FormatTextStringForPDF(value) + lf;
    };
    entry("Title", doc.Title);
    entry("Author", doc.Author);
    entry("Subject", doc.Subject);
    entry("Keywords", doc.Keywords);
    // The time is read once, so both dates agree. Its separators must go because a PDF date is an
    // unbroken run of digits after "D:".
    QString stamp = platform::sqlDateTime(platform::now());
    stamp.remove(u'-');
    stamp.remove(u':');
    stamp.remove(u' ');
    code += "/CreationDate (D:" + stamp.toLatin1() + ")" + lf + "/ModDate (D:" + stamp.toLatin1()
            + ")" + lf + ">>" + lf + "endobj" + lf;
    return code;
}
