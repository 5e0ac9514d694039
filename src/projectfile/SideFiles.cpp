#include "projectfile/SideFiles.h"

#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/Text.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace projectfile {

namespace {

QString sideFile(const QString& dataFolder, const QString& folder, const QString& title,
                 const QString& suffix)
{
    const QString name = title + suffix;
    if (dataFolder.isEmpty() || title.isEmpty() || !platform::isPlainFileName(title) ||
        !platform::isPlainFileName(name))
        return QString();
    const QString path = platform::child(platform::child(dataFolder, folder), name);
    return QFileInfo(path).isFile() ? path : QString();
}

QString flatRateFile(const QString& dataFolder, const QString& title)
{
    return sideFile(dataFolder, QStringLiteral("Project Flat-rate Files"), title,
                    QStringLiteral(" FlatRateItems"));
}

QStringList nonEmptyLines(const QString& path)
{
    QStringList lines = platform::readLines(path);
    lines.removeIf([](const QString& l) { return l.isEmpty(); });
    return lines;
}

// The rows of the older flat-rate file: field n+1 of each non-empty line
// goes into columns[n].
QList<Row> flatRateRows(const QString& path, std::initializer_list<int> columns)
{
    QList<Row> rows;
    const QString tab = QStringLiteral("\t");
    for (const QString& l : nonEmptyLines(path)) {
        Row r = emptyRow(kFlatRateColumns);
        int field = 1;
        for (int column : columns)
            r.cells[column] = platform::nthField(l, tab, field++);
        rows.append(r);
    }
    return rows;
}

} // namespace

QString olderNotesFile(const QString& dataFolder, const QString& title)
{
    return sideFile(dataFolder, QStringLiteral("Project Notes"), title, QStringLiteral(" Notes"));
}

QString olderFlatRateItemsFile(const QString& dataFolder, const QString& title)
{
    return flatRateFile(dataFolder, title);
}

std::optional<QString> takeOlderNotes(const QString& dataFolder, const QString& title,
                                      bool consume)
{
    const QString path = olderNotesFile(dataFolder, title);
    if (path.isEmpty())
        return std::nullopt;
    platform::TextReader reader(path);
    if (!reader.ok())
        return std::nullopt;
    QString text = reader.readAll();
    text.replace(QStringLiteral("###"), QStringLiteral("\n"));
    if (consume)
        QFile::remove(path);
    return text;
}

QList<Row> takeOlderFlatRateItems(const QString& dataFolder, const QString& title, bool consume)
{
    QList<Row> rows;
    const QString path = flatRateFile(dataFolder, title);
    if (path.isEmpty())
        return rows;
    rows = flatRateRows(path, {itemCol::Date, itemCol::Description, itemCol::Amount,
                               itemCol::TaxPercent});
    if (consume)
        QFile::remove(path);
    return rows;
}

QList<Row> readFlatRateItemsFile(const QString& dataFolder, const QString& title)
{
    const QString path = flatRateFile(dataFolder, title);
    if (path.isEmpty())
        return {};
    return flatRateRows(path, {itemCol::Date, itemCol::Description, itemCol::Amount,
                               itemCol::Billed, itemCol::TaxPercent});
}

QString convToSQLDate(const QString& dateText)
{
    // A date already in the form is kept as it is, without a new text (the
    // lists are converted row by row when a project opens).
    const auto digitsAt = [&dateText](std::initializer_list<int> at) {
        return std::all_of(at.begin(), at.end(), [&dateText](int i) {
            return dateText.at(i) >= u'0' && dateText.at(i) <= u'9';
        });
    };
    if (dateText.size() == 10 && dateText.at(4) == u'-' && dateText.at(7) == u'-'
        && digitsAt({0, 1, 2, 3, 5, 6, 8, 9}) && platform::parseSqlDate(dateText).isValid())
        return dateText;
    const QDate d = platform::parseDate(dateText);
    return d.isValid() ? platform::sqlDate(d) : dateText;
}

void convToSQLDate(QList<Row>& rows)
{
    for (Row& r : rows) {
        if (r.cells.isEmpty())
            continue;
        r.cells[0] = convToSQLDate(r.cells[0]);
    }
}

} // namespace projectfile
