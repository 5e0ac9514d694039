#include "exchange/CustomImport.h"

#include "exchange/ProjectImport.h"

#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/Text.h"

#include <algorithm>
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

// Whether a text is between min and max ASCII digits and nothing else.
bool digitsOnly(QStringView text, qsizetype min, qsizetype max)
{
    return text.size() >= min && text.size() <= max
           && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The month a month word names (its English name or the name's first three
// letters, letter case ignored), 0 for none.
int monthOfWord(const QString& word)
{
    static const char* const kMonths[] = {"january", "february", "march",     "april",   "may",      "june",
                                          "july",    "august",   "september", "october", "november", "december"};
    for (int i = 0; i < 12; ++i) {
        const QString name = QString::fromLatin1(kMonths[i]);
        if (platform::sameText(word, name) || platform::sameText(word, name.left(3)))
            return i + 1;
    }
    return 0;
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

QDate getSSDate(const QString& text)
{
    const QStringList parts = text.trimmed().split(u'-');
    if (parts.size() != 3 || !digitsOnly(parts[0], 1, 2) || !digitsOnly(parts[2], 2, 2))
        return QDate();
    const int month = monthOfWord(parts[1]);
    if (month == 0)
        return QDate();
    const int year = parts[2].toInt();
    return normalizedDate(year < 75 ? 2000 + year : 1900 + year, month, parts[0].toInt());
}

QDate bankDate(const QString& text)
{
    const QString digits = text.trimmed();
    if (!digitsOnly(digits, 8, 8))
        return QDate();
    return normalizedDate(digits.left(4).toInt(), digits.mid(4, 2).toInt(), digits.right(2).toInt());
}

QDate importDate(const QString& text, DateForm form)
{
    if (!holdsDigit(text))
        return QDate();
    switch (form) {
    case DateForm::Bank:
        return bankDate(text);
    case DateForm::Spreadsheet:
        return getSSDate(text);
    case DateForm::Computer:
        break;
    }
    return platform::parseDate(text);
}

ReadResult readDelimited(platform::TextReader& reader, const Mapping& mapping)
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
        const QDate date = importDate(field(fields, 0), mapping.dateForm);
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

ReadResult readDelimitedFile(const QString& path, const Mapping& mapping)
{
    if (!projectImport::isImportableFile(path))
        return ReadResult{false, {}, {}, {}};
    platform::TextReader reader(path);
    if (!reader.ok())
        return ReadResult{false, {}, {}, {}};
    return readDelimited(reader, mapping);
}

} // namespace customImport
