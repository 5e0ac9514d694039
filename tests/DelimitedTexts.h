#pragma once
// How other programs read and save again the delimited texts the exports
// write, for the tests and the fuzz targets: a reader of records as RFC 4180
// has them (quoted cells may hold the delimiter, doubled quotes and line
// breaks), as a spreadsheet reads a file, and the text a spreadsheet or an
// editor writes back.

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace testsupport {

// The records of a delimited text; a record ends at an LF (or CR LF) that
// stands outside quotes. A text that ends in a line end has no empty last
// record.
inline QList<QStringList> readDelimited(const QString& text, QChar delimiter)
{
    QList<QStringList> records;
    QStringList record;
    QString cell;
    bool quoted = false;
    bool any = false; // something of the current record was read
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < text.size() && text[i + 1] == u'"') {
                    cell += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cell += c;
            }
            continue;
        }
        any = true;
        if (c == u'"' && cell.isEmpty()) {
            quoted = true;
        } else if (c == delimiter) {
            record << cell;
            cell.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            continue;
        } else if (c == u'\n') {
            record << cell;
            records << record;
            record.clear();
            cell.clear();
            any = false;
        } else {
            cell += c;
        }
    }
    if (any || !cell.isEmpty()) {
        record << cell;
        records << record;
    }
    return records;
}

// Whether a cell reads as a plain number ("60.00", "-5"), which a
// spreadsheet writes without quotes whatever it quotes else.
inline bool isPlainNumber(const QString& cell)
{
    bool ok = false;
    cell.toDouble(&ok);
    return ok && !cell.contains(u' ');
}

// A text as a spreadsheet saves what it read from it (read with the
// delimiter readWith, written with writeWith): the rows it holds, less
// those that look empty where the user deleted them, each written out to
// the widest with empty cells; a cell quoted (its quotes doubled) where it
// holds the delimiter, a double quote or a line break, or wherever it is
// text when the spreadsheet quotes its text cells; every line ended by CR
// LF.
inline QString savedBySpreadsheet(const QString& text, QChar readWith, QChar writeWith, bool quotingText,
                                  bool emptyRowsDeleted)
{
    QList<QStringList> rows = readDelimited(text, readWith);
    if (emptyRowsDeleted)
        rows.removeIf([](const QStringList& row) {
            return std::all_of(row.begin(), row.end(), [](const QString& cell) { return cell.trimmed().isEmpty(); });
        });
    qsizetype widest = 0;
    for (const QStringList& row : rows)
        widest = std::max(widest, row.size());
    QString out;
    for (QStringList row : rows) {
        while (row.size() < widest)
            row << QString();
        for (QString& cell : row) {
            const bool quoted = cell.contains(writeWith) || cell.contains(u'"') || cell.contains(u'\n')
                                || cell.contains(u'\r') || (quotingText && !cell.isEmpty() && !isPlainNumber(cell));
            if (quoted)
                cell = u'"' + QString(cell).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
        }
        out += row.join(writeWith) + QStringLiteral("\r\n");
    }
    return out;
}

// A text as an editor saves it: each line without its trailing blanks
// (spaces and Tabs), or without the lines that are empty or blank.
inline QString trimmedLines(const QString& text)
{
    QStringList lines = text.split(u'\n');
    for (QString& line : lines)
        while (!line.isEmpty() && (line.back() == u' ' || line.back() == u'\t'))
            line.chop(1);
    return lines.join(u'\n');
}
inline QString withoutEmptyLines(const QString& text)
{
    QStringList lines = text.split(u'\n');
    const bool ended = text.endsWith(u'\n');
    lines.removeIf([](const QString& line) { return line.trimmed().isEmpty(); });
    return lines.join(u'\n') + (ended && !lines.isEmpty() ? QStringLiteral("\n") : QString());
}

// The ways a user saves an export again before it is imported.
struct SavedAgain {
    const char* what;
    QChar spreadsheet;         // the delimiter a spreadsheet writes; none for an editor's save
    bool quotingText = false;  // the spreadsheet quotes its text cells
    bool emptyRowsOut = false; // the empty lines (rows that look empty) taken out
    bool trimmed = false;      // an editor trimmed the trailing blanks
};
inline const SavedAgain kSavedAgain[] = {
    {"as exported", QChar()},
    {"a spreadsheet's comma save", QLatin1Char(',')},
    {"a spreadsheet's Tab save", QLatin1Char('\t')},
    {"a spreadsheet's comma save quoting its text", QLatin1Char(','), true},
    {"a spreadsheet's Tab save quoting its text", QLatin1Char('\t'), true},
    {"a spreadsheet's comma save without the empty rows", QLatin1Char(','), false, true},
    {"a spreadsheet's Tab save without the empty rows", QLatin1Char('\t'), false, true},
    {"an editor's save without the empty lines", QChar(), false, true},
    {"an editor's save with the trailing blanks trimmed", QChar(), false, false, true},
};

// The text of an export written with the delimiter, so saved again.
inline QString savedAgain(const SavedAgain& how, const QString& text, QChar delimiter)
{
    if (!how.spreadsheet.isNull())
        return savedBySpreadsheet(text, delimiter, how.spreadsheet, how.quotingText, how.emptyRowsOut);
    if (how.trimmed)
        return trimmedLines(text);
    return how.emptyRowsOut ? withoutEmptyLines(text) : text;
}

// The delimiter of a text so saved.
inline QChar delimiterAfter(const SavedAgain& how, QChar delimiter)
{
    return how.spreadsheet.isNull() ? delimiter : how.spreadsheet;
}

} // namespace testsupport
