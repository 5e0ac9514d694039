#pragma once
// Reading back the PDF files that print roads make in tests, with the
// installed PDF tools (qpdf, poppler's pdftotext and pdfinfo), each run with
// an argument list.

#include <QList>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

namespace testsupport {

// The standard output of a tool, or "" when it cannot be run or fails.
QString runTool(const QString& program, const QStringList& arguments);

int pdfPageCount(const QString& pdf);
// The text of the PDF, or of one page (from 1).
QString pdfText(const QString& pdf, int page = 0);
// The words of the text, in reading order.
QStringList pdfWords(const QString& pdf);
// The size of page 1 in points.
QSizeF pdfPageSize(const QString& pdf);

struct PdfWord {
    QString text;
    QRectF box; // points, from the page's top left
    int page = 1;
};
// Every word with its box.
QList<PdfWord> pdfWordBoxes(const QString& pdf);
// The words by lines: those of one page standing on one baseline, lines
// from the first page's top down, words as the text runs.
QList<QStringList> pdfLines(const QString& pdf);

// The size in pixels of every image the PDF holds, as pdfimages lists
// them.
QList<QSize> pdfImageSizes(const QString& pdf);

// Runs a print road with the fake printer dialog accepting into a new PDF
// file, and gives that file's path.
QString printedPdf(const std::function<void()>& print);

} // namespace testsupport
