#pragma once
// Shared by the export tests: the records of a tab file as Python's csv
// module and LibreOffice read them, and the check that an export's totals
// add up (the reader of delimited texts as a spreadsheet reads them is in
// DelimitedTexts.h).

#include <QChar>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include "DelimitedTexts.h"

#include "platform/Amount.h"

#include <gtest/gtest.h>

#include <functional>

namespace testsupport {

// A cell as a reader gets it back from the Tab export: tabs and line
// breaks become blanks.
inline QString tabExportCell(const QString& text)
{
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (QChar& c : out)
        if (c == u'\t' || c == u'\r' || c == u'\n' || c == QChar(0x2028) || c == QChar(0x2029))
            c = u' ';
    return out;
}

// The records a script of tests/scripts prints as JSON, run by the given
// python3 with the arguments; error says why there are none.
inline QList<QStringList> readWithPythonScript(const QString& python, const QString& scriptName,
                                               const QStringList& arguments, QString* error)
{
    const QString script = QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("scripts/") + scriptName);
    QProcess p;
    p.start(python, QStringList{script} + arguments);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = QString::fromUtf8(p.readAllStandardError()) + p.errorString();
        return {};
    }
    QList<QStringList> records;
    for (const QJsonValue& record : QJsonDocument::fromJson(p.readAllStandardOutput()).array()) {
        QStringList cells;
        for (const QJsonValue& cell : record.toArray())
            cells << cell.toString();
        records << cells;
    }
    return records;
}

// The records of a tab-delimited file as Python's csv module reads it
// (the excel-tab dialect), run by the given python3; error says why there
// are none.
inline QList<QStringList> readTabWithPython(const QString& python, const QString& path, QString* error)
{
    return readWithPythonScript(python, QStringLiteral("read_tab_file.py"), {path}, error);
}

// The records of a file delimited by the comma or the Tab as Python's csv
// module reads it strictly: a malformed quote is an error (in *error).
inline QList<QStringList> readStrictlyWithPython(const QString& python, const QString& path, QChar delimiter,
                                                 QString* error)
{
    return readWithPythonScript(python, QStringLiteral("read_delimited_file.py"), {path, QString(delimiter)}, error);
}

// A delimited file as LibreOffice saves it again, headless: read with
// readWith (UTF-8, the double quote as the text delimiter; every column
// taken as text where asked, else as LibreOffice makes it out), written
// with writeWith. Its profile lives beside the file, so that no setting of
// the user's plays a part. error says why there is none.
inline QString savedByLibreOffice(const QString& soffice, const QString& path, QChar readWith, QChar writeWith,
                                  bool asText, QString* error)
{
    const QFileInfo file(path);
    const QString out = file.absoluteDir().filePath(QStringLiteral("libreoffice"));
    QDir().mkpath(out);
    QString importOptions = QStringLiteral("Text - txt - csv (StarCalc):%1,34,76,1").arg(int(readWith.unicode()));
    if (asText) {
        QStringList textColumns;
        for (int column = 1; column <= 32; ++column)
            textColumns << QStringLiteral("%1/2").arg(column);
        importOptions += u',' + textColumns.join(u'/') + QStringLiteral(",1033,true,false");
    }
    QProcess p;
    p.start(soffice, {QStringLiteral("--headless"), QStringLiteral("--norestore"),
                      QStringLiteral("-env:UserInstallation=file://") + out + QStringLiteral("/profile"),
                      QStringLiteral("--infilter=") + importOptions, QStringLiteral("--convert-to"),
                      QStringLiteral("csv:Text - txt - csv (StarCalc):%1,34,76,1,,0,false,true,false,false")
                          .arg(int(writeWith.unicode())),
                      QStringLiteral("--outdir"), out, file.absoluteFilePath()});
    if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = QString::fromUtf8(p.readAllStandardError()) + p.errorString();
        return {};
    }
    QFile converted(QDir(out).filePath(file.completeBaseName() + QStringLiteral(".csv")));
    if (!converted.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("LibreOffice wrote no file: ") + QString::fromUtf8(p.readAllStandardOutput());
        return {};
    }
    return QString::fromUtf8(converted.readAll());
}

// The records of a tab-delimited file as LibreOffice reads it (every
// column taken as text), saved as a comma file and read back.
inline QList<QStringList> readTabWithLibreOffice(const QString& soffice, const QString& path, QString* error)
{
    const QString saved = savedByLibreOffice(soffice, path, QLatin1Char('\t'), QLatin1Char(','), true, error);
    return error->isEmpty() ? readDelimited(saved, QLatin1Char(',')) : QList<QStringList>();
}

// Records without the empty cells at their ends.
inline QList<QStringList> withoutTrailingEmptyCells(QList<QStringList> records)
{
    for (QStringList& record : records)
        while (!record.isEmpty() && record.last().isEmpty())
            record.removeLast();
    return records;
}

// The lists of exported records, each begun by a heading (amountColumn
// gives the column of its amounts, -1 for a record that is no heading):
// its rows (isRow) add up, a "BILLED" line takes off what it names, a
// "TAX" or "TRAVEL" line adds what it names, and every "TOTAL:" or
// "TOTALS:" line must state the sum to the cent (checked). The figures of
// the totals found, in order.
inline QStringList checkTotalsAddUp(const QList<QStringList>& records,
                                    const std::function<int(const QStringList& record)>& amountColumn,
                                    const std::function<bool(const QStringList& record)>& isRow)
{
    QStringList totals;
    double sum = 0;
    int column = -1;
    for (const QStringList& r : records) {
        if (r.isEmpty())
            continue;
        const QString first = r.value(0);
        // The figure a caption names: its last cell (the text report's item
        // lines end in a Tab).
        const QString last = r.last().isEmpty() && r.size() > 1 ? r.value(r.size() - 2) : r.last();
        if (const int c = amountColumn(r); c >= 0) {
            column = c;
            sum = 0;
        } else if (first.startsWith(QLatin1String("BILLED"))) {
            sum -= platform::amountValue(last);
        } else if (first.startsWith(QLatin1String("TAX")) || first.startsWith(QLatin1String("TRAVEL"))) {
            sum += platform::amountValue(last);
        } else if (first == QLatin1String("TOTAL:") || first == QLatin1String("TOTALS:")) {
            EXPECT_NEAR(sum, platform::amountValue(last), 0.001) << r.join('|').toStdString();
            totals << last;
            column = -1;
        } else if (column >= 0 && isRow(r)) {
            sum += platform::amountValue(r.value(column));
        }
    }
    return totals;
}

} // namespace testsupport
