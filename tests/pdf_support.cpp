/*
 * Saves documents to disk and checks the resulting PDF bytes for the tests. The two problem
 * finders return an empty string when they find nothing and a message otherwise, so a test can
 * compare with QString() and see the reason on failure. One hands the saved file to qpdf, while
 * the other walks the cross-reference table itself and holds it to a stricter layout than a reader
 * needs.
 */
#include "PdfSupport.h"

#include "PrintedPdf.h"
#include "TestSupport.h"

#include <QRegularExpression>

namespace pdftest {

// Returns the path of the written file, or a null string when saving fails.
QString saveDocument(PDFDocument& doc, const QString& name)
{
    const QString path = testsupport::makeTempFolder(name) + u'/' + name + QStringLiteral(".pdf");
    if (!doc.Save(path))
        return {};
    return path;
}

QString qpdfProblems(const QString& path)
{
    const QString report =
        testsupport::runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
    return report.isEmpty() ? QStringLiteral("qpdf --check rejects ") + path : QString();
}

QString xrefProblems(const QByteArray& data)
{
    const QRegularExpression tail(QStringLiteral("startxref\\n(\\d+)\\n%%EOF$"));
    // Forty bytes leave room for 24 digits between the keyword and the end mark.
    const auto m = tail.match(QString::fromLatin1(data.right(40)));
    if (!m.hasMatch())
        return QStringLiteral("no startxref at the end");
    const qsizetype xrefAt = m.captured(1).toLongLong();
    if (data.mid(xrefAt, 5) != "xref\n")
        return QStringLiteral("startxref does not point at the table");
    const QList<QByteArray> lines = data.mid(xrefAt).split('\n');
    const QList<QByteArray> head = lines.value(1).split(' ');
    // The count includes the free entry 0, so a table with objects 1 to 5 says "0 6".
    const int count = head.value(1).toInt();
    if (head.value(0) != "0" || count < 1 || lines.value(2) != "0000000000 65535 f ")
        return QStringLiteral("bad subsection head");
    qsizetype previous = 0;
    for (int k = 1; k < count; ++k) {
        const QByteArray entry = lines.value(2 + k);
        // An entry is 20 bytes with its line feed, which the split has removed.
        if (entry.size() != 19 || !entry.endsWith(" 00000 n "))
            return QStringLiteral("bad entry %1").arg(k);
        const qsizetype offset = entry.left(10).toLongLong();
        const QByteArray first = QByteArray::number(k) + " 0 obj\n";
        if (data.mid(offset, first.size()) != first)
            return QStringLiteral("entry %1 points at %2").arg(k).arg(offset);
        // Object 1 has to start at byte 21, and each later one right after the endobj before it,
        // so gaps and reordering are reported.
        const bool afterEnd = k == 1 ? offset == 21 : data.mid(offset - 7, 7) == "endobj\n";
        if (!afterEnd || offset <= previous)
            return QStringLiteral("entry %1 is not the object after %2").arg(k).arg(k - 1);
        previous = offset;
    }
    if (data.mid(xrefAt - 7, 7) != "endobj\n")
        return QStringLiteral("the table does not follow the last object");
    return {};
}

QByteArray firstStream(const QByteArray& data)
{
    const qsizetype start = data.indexOf("stream\n");
    const qsizetype end = data.indexOf("endstream\n", start);
    if (start < 0 || end < 0)
        return {};
    // Skips the 7 bytes of "stream\n".
    return data.mid(start + 7, end - start - 7);
}

} // namespace pdftest
