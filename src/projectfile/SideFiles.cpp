#include "projectfile/SideFiles.h"

#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/Text.h"

#include <QFile>
#include <QFileInfo>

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
    const QString tab = QStringLiteral("\t");
    for (const QString& l : nonEmptyLines(path)) {
        Row r = emptyRow(kFlatRateColumns);
        for (int f = 1; f <= 4; ++f)
            r.cells[f - 1] = platform::nthField(l, tab, f);
        rows.append(r);
    }
    if (consume)
        QFile::remove(path);
    return rows;
}

QList<Row> readFlatRateItemsFile(const QString& dataFolder, const QString& title)
{
    QList<Row> rows;
    const QString path = flatRateFile(dataFolder, title);
    if (path.isEmpty())
        return rows;
    const QString tab = QStringLiteral("\t");
    for (const QString& l : nonEmptyLines(path)) {
        Row r = emptyRow(kFlatRateColumns);
        r.cells[itemCol::Date] = platform::nthField(l, tab, 1);
        r.cells[itemCol::Description] = platform::nthField(l, tab, 2);
        r.cells[itemCol::Amount] = platform::nthField(l, tab, 3);
        r.cells[itemCol::Billed] = platform::nthField(l, tab, 4);
        r.cells[itemCol::TaxPercent] = platform::nthField(l, tab, 5);
        rows.append(r);
    }
    return rows;
}

QString convToSQLDate(const QString& dateText)
{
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
