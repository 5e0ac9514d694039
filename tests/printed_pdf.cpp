/*
 * Runs command-line PDF tools and turns their text output into values that tests can compare: page
 * counts, words, word boxes, lines and image sizes. Each reader goes through one helper, which
 * hands back an empty string on failure, so a failed tool shows up as that reader's empty or
 * fallback result rather than as an error. The last function supplies the path to read: it queues
 * an output name, then runs the caller's print action.
 */
#include "PrintedPdf.h"

#include "FakeServices.h"
#include "TestSupport.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QXmlStreamReader>

#include <cmath>
#include <map>

namespace testsupport {

QString runTool(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    // A tool that can't start, runs past 30 seconds, crashes or exits with a nonzero code gives
    // the same result as one that printed nothing.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

int pdfPageCount(const QString& pdf)
{
    const QString out = runTool(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), pdf});
    return out.isEmpty() ? -1 : out.trimmed().toInt();
}

QString pdfText(const QString& pdf, int page)
{
    QStringList args;
    // A page of 0 or less adds no range, so the whole document is read.
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
             << QString::number(page);
    args << QStringLiteral("-enc") << QStringLiteral("UTF-8") << pdf << QStringLiteral("-");
    return runTool(QStringLiteral("pdftotext"), args);
}

QStringList pdfWords(const QString& pdf)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return pdfText(pdf).split(space, Qt::SkipEmptyParts);
}

QSizeF pdfPageSize(const QString& pdf)
{
    const QString info = runTool(QStringLiteral("pdfinfo"), {pdf});
    static const QRegularExpression size(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts"));
    const auto m = size.match(info);
    // "Page size: 612 x 792 pts" gives 612 by 792; without a match the size is invalid.
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

QList<PdfWord> pdfWordBoxes(const QString& pdf)
{
    const QString html = runTool(QStringLiteral("pdftotext"),
                                 {QStringLiteral("-bbox"), QStringLiteral("-enc"),
                                  QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    QList<PdfWord> words;
    QXmlStreamReader xml(html);
    int page = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("page")) {
            // Words carry the number of the page element last opened, counted from 1.
            ++page;
        } else if (xml.name() == QLatin1String("word")) {
            const auto a = xml.attributes();
            const double x0 = a.value(QLatin1String("xMin")).toDouble();
            const double y0 = a.value(QLatin1String("yMin")).toDouble();
            const double x1 = a.value(QLatin1String("xMax")).toDouble();
            const double y1 = a.value(QLatin1String("yMax")).toDouble();
            // Reading the text moves the reader on to the word's end tag, so the attributes are
            // taken first.
            words << PdfWord{xml.readElementText(), QRectF(QPointF(x0, y0), QPointF(x1, y1)), page};
        }
    }
    return words;
}

QList<QStringList> pdfLines(const QString& pdf)
{
    std::map<std::pair<int, long>, QStringList> lines;
    for (const PdfWord& word : pdfWordBoxes(pdf))
        lines[{word.page, std::lround(word.box.bottom())}] << word.text;
    QList<QStringList> out;
    for (const auto& [place, words] : lines)
        out << words;
    return out;
}

QList<QSize> pdfImageSizes(const QString& pdf)
{
    // The table of "pdfimages -list": two heading lines, then a line for
    // each image whose fourth and fifth columns are its width and height.
    static const QRegularExpression space(QStringLiteral("\\s+"));
    const QStringList lines = runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                                  .split(u'\n', Qt::SkipEmptyParts);
    QList<QSize> sizes;
    for (const QString& line : lines.mid(2)) {
        const QStringList columns = line.split(space, Qt::SkipEmptyParts);
        if (columns.size() > 4)
            sizes << QSize(columns[3].toInt(), columns[4].toInt());
    }
    return sizes;
}

QString printedPdf(const std::function<void()>& print)
{
    const QString pdf = makeTempFolder() + QStringLiteral("/printed.pdf");
    // The path must be queued before the action runs, so that it is waiting when printing starts.
    fakeServices().printFiles.enqueue(pdf);
    print();
    return pdf;
}

} // namespace testsupport
