#include "exchange/CustomImport.h"

#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/Text.h"

#include <cstdlib>
#include <limits>

namespace customImport {

namespace {

bool holdsDigit(const QString& text)
{
    for (QChar c : text)
        if (c.isDigit())
            return true;
    return false;
}

} // namespace

qint64 fieldNumber(const QString& text) { return platform::intVal(text); }

QString delimitedField(const QString& line, const QString& delimiter, qint64 n)
{
    if (n < 1 || n > std::numeric_limits<int>::max())
        return QString();
    return platform::nthField(line, delimiter, int(n));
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
    while (!reader.atEnd()) {
        const QString line = reader.readLine();
        if (line.trimmed().isEmpty())
            continue;
        const QDate date =
            importDate(delimitedField(line, mapping.delimiter, mapping.fields[0]), mapping.dateForm, today);
        if (!date.isValid()) {
            ++out.undated;
            continue;
        }
        projectfile::Row row = projectfile::emptyRow(projectfile::kSessionColumns);
        row.cells[0] = platform::sqlDate(date);
        for (int column = 1; column < kMappedColumns; ++column)
            if (mapping.fields[column] != 0)
                row.cells[column] = delimitedField(line, mapping.delimiter, mapping.fields[column]);
        out.rows.append(row);
    }
    return out;
}

ReadResult readDelimitedFile(const QString& path, const Mapping& mapping, const QDate& today)
{
    platform::TextReader reader(path);
    if (!reader.ok()) {
        ReadResult out;
        out.opened = false;
        return out;
    }
    return readDelimited(reader, mapping, today);
}

} // namespace customImport
