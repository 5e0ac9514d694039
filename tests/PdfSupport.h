#pragma once
// Helpers for the PDF writer's tests: saving a document into the test's
// folder, checking a file with qpdf, and checking the cross-reference table
// against the bytes. PrintedPdf.h reads the text back.

#include "pdf/PDFDocument.h"

#include <QByteArray>
#include <QString>

namespace pdftest {

// Saves the document as <name>.pdf in a new folder of the test; the path.
QString saveDocument(PDFDocument& doc, const QString& name);

// "" when qpdf --check accepts the file, else qpdf's report.
QString qpdfProblems(const QString& path);

// "" when every cross-reference entry points at its object's first line,
// right after the end of the object before it, and startxref points at the
// table; else what is wrong.
QString xrefProblems(const QByteArray& data);

// The stream of the first content-stream object of the file.
QByteArray firstStream(const QByteArray& data);

} // namespace pdftest
