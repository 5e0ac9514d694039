#pragma once
// Shared by the export tests: a small reader of delimited files as RFC 4180
// has them (quoted cells may hold the delimiter, doubled quotes and line
// breaks), so that the tests read the exports back as a spreadsheet would.

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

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

} // namespace testsupport
