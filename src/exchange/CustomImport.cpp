#include "exchange/CustomImport.h"

#include "exchange/ProjectImport.h"

#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/Text.h"

#include <cstdlib>

namespace customImport {

namespace {

bool holdsDigit(const QString& text)
{
    for (QChar c : text)
        if (c.isDigit())
            return true;
    return false;
}

bool lineEndAt(QStringView text, qsizetype i) { return text[i] == u'\n' || text[i] == u'\r'; }

// The line ends in a text, CR LF counted once, as the text reader counts
// its lines.
int lineEnds(QStringView text)
{
    int n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n' || (text[i] == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n')))
            ++n;
    }
    return n;
}

// Reads the record at pos into fields; false (pos unchanged) when a quoted
// field is not closed before the end of the text, or its closing quote is
// followed by anything but the delimiter or the line end.
bool readRecord(QStringView text, qsizetype& pos, QStringView delimiter, bool quoting, QStringList& fields)
{
    fields.clear();
    const qsizetype n = text.size();
    auto delimiterAt = [&](qsizetype i) {
        return !delimiter.isEmpty() && text.sliced(i).startsWith(delimiter);
    };
    qsizetype i = pos;
    for (;;) {
        QString field;
        if (quoting && i < n && text[i] == u'"') {
            ++i;
            for (;;) {
                const qsizetype quote = text.indexOf(u'"', i);
                if (quote < 0)
                    return false;
                field += text.sliced(i, quote - i);
                i = quote + 1;
                if (i < n && text[i] == u'"') { // a doubled quote stands for one
                    field += u'"';
                    ++i;
                    continue;
                }
                break;
            }
            if (i < n && !lineEndAt(text, i) && !delimiterAt(i))
                return false;
        }
        qsizetype end = i;
        while (end < n && !lineEndAt(text, end) && !delimiterAt(end))
            ++end;
        field += text.sliced(i, end - i);
        fields << field;
        if (end < n && !lineEndAt(text, end)) { // a delimiter: the next field follows
            i = end + delimiter.size();
            continue;
        }
        if (end < n)
            end += (text[end] == u'\r' && end + 1 < n && text[end + 1] == u'\n') ? 2 : 1;
        pos = end;
        return true;
    }
}

} // namespace

qint64 fieldNumber(const QString& text) { return platform::intVal(text); }

QStringList nextRecord(QStringView text, qsizetype& pos, const QString& delimiter, bool quoting)
{
    QStringList fields;
    if (!quoting || !readRecord(text, pos, delimiter, true, fields))
        readRecord(text, pos, delimiter, false, fields);
    return fields;
}

QString mappingProblem(const Mapping& mapping)
{
    if (mapping.fields[0] < 1)
        return QStringLiteral("Please enter the field number of the date. Sessions are kept by "
                              "their date: rows without one cannot be imported.");
    return QString();
}

QDate normalizedDate(qint64 year, qint64 month, qint64 day)
{
    // Far outside any calendar the date type could hold: no date.
    constexpr qint64 kLimit = 1000000;
    if (year < 1 || year > 9999 || std::abs(month) > kLimit || std::abs(day) > kLimit * 31)
        return QDate();
    const QDate d = QDate(int(year), 1, 1).addMonths(int(month - 1)).addDays(day - 1);
    return d.isValid() && d.year() >= 1 && d.year() <= 9999 ? d : QDate();
}

QDate getSSDate(const QString& text, const QDate& today)
{
    const QString dash = QStringLiteral("-");
    const QString dayPart = platform::nthField(text, dash, 1);
    const QString monthPart = platform::nthField(text, dash, 2);
    const QString yearPart = platform::nthField(text, dash, 3);
    const qint64 day = platform::intVal(dayPart);
    const qint64 year = platform::intVal(yearPart) < 75 ? platform::intVal(QStringLiteral("20") + yearPart)
                                                        : platform::intVal(QStringLiteral("19") + yearPart);
    static const char* const kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                          "jul", "aug", "sep", "oct", "nov", "dec"};
    qint64 month = today.month();
    for (int i = 0; i < 12; ++i)
        if (platform::sameText(monthPart, QString::fromLatin1(kMonths[i])))
            month = i + 1;
    return normalizedDate(year, month, day);
}

QDate bankDate(const QString& text)
{
    return normalizedDate(platform::intVal(text.left(4)), platform::intVal(text.mid(4, 2)),
                          platform::intVal(text.right(2)));
}

QDate importDate(const QString& text, DateForm form, const QDate& today)
{
    if (!holdsDigit(text))
        return QDate();
    switch (form) {
    case DateForm::Bank:
        return bankDate(text);
    case DateForm::Spreadsheet:
        return getSSDate(text, today);
    case DateForm::Computer:
        break;
    }
    return platform::parseDate(text);
}

ReadResult readDelimited(platform::TextReader& reader, const Mapping& mapping, const QDate& today)
{
    ReadResult out;
    out.opened = reader.ok();
    const QString text = reader.readAll();
    auto field = [&mapping](const QStringList& fields, int column) {
        const qint64 n = mapping.fields[column];
        return n >= 1 && n <= fields.size() ? fields.at(n - 1) : QString();
    };
    int line = 1; // the line the next record begins on
    for (qsizetype pos = 0; pos < text.size();) {
        const qsizetype start = pos;
        const int recordLine = line;
        // Quoted fields are read with either delimiter: the Tab export quotes
        // a cell that begins with a quote, as tab readers expect.
        const QStringList fields = nextRecord(text, pos, mapping.delimiter, true);
        const QStringView record = QStringView(text).sliced(start, pos - start);
        line += lineEnds(record);
        if (record.trimmed().isEmpty())
            continue; // a blank line
        const QDate date = importDate(field(fields, 0), mapping.dateForm, today);
        if (!date.isValid()) {
            out.undated.append(recordLine);
            continue;
        }
        projectfile::Row row = projectfile::emptyRow(projectfile::kSessionColumns);
        row.cells[0] = platform::sqlDate(date);
        for (int column = 1; column < kMappedColumns; ++column)
            row.cells[column] = field(fields, column);
        out.rows.append(row);
        out.lines.append(recordLine);
    }
    return out;
}

ReadResult readDelimitedFile(const QString& path, const Mapping& mapping, const QDate& today)
{
    if (!projectImport::isImportableFile(path))
        return ReadResult{false, {}, {}, {}};
    platform::TextReader reader(path);
    if (!reader.ok())
        return ReadResult{false, {}, {}, {}};
    return readDelimited(reader, mapping, today);
}

} // namespace customImport
