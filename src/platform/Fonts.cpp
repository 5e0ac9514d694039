#include "platform/Fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QScreen>
#include <QStringList>

namespace platform {

namespace {

const QString kSans = QStringLiteral("Liberation Sans");
const QString kWideSans = QStringLiteral("DejaVu Sans");

struct Substitution {
    const char* family;
    QStringList stands;
};

const QList<Substitution>& substitutions()
{
    // Lucida Grande is wider than Helvetica and narrower than Verdana: the
    // forms that use it were laid out with little spare room, so the
    // narrower of the two installed sans families keeps their texts whole.
    static const QList<Substitution> table{
        {"Lucida Grande", {kSans, kWideSans}},
        {"Lucida Grande CY", {kSans, kWideSans}},
        {"System", {kSans, kWideSans}},
        {"SmallSystem", {kSans, kWideSans}},
        {"Helvetica", {kSans, kWideSans}},
        {"Arial", {kSans, kWideSans}},
        {"Verdana", {kWideSans, kSans}},
        {"Geneva", {kWideSans, kSans}},
        {"Times", {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")}},
        {"Courier", {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")}},
    };
    return table;
}

} // namespace

QString substituteFamily(const QString& family)
{
    const QStringList installed = QFontDatabase::families();
    for (const Substitution& s : substitutions()) {
        if (family.compare(QLatin1String(s.family), Qt::CaseInsensitive) != 0)
            continue;
        for (const QString& stand : s.stands)
            if (installed.contains(stand, Qt::CaseInsensitive))
                return stand;
    }
    return family;
}

void installFontSubstitutions()
{
    for (const Substitution& s : substitutions())
        QFont::insertSubstitutions(QLatin1String(s.family), s.stands);
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        // Given in points, 12 pixels on the main screen: Qt's own dialogs
        // size texts from the application font's point size (the page
        // setup's preview takes a quarter of it), and a font given in
        // pixels has none (-1).
        const QScreen* screen = QGuiApplication::primaryScreen();
        const double dpi = screen && screen->logicalDotsPerInchY() > 0 ? screen->logicalDotsPerInchY() : 96;
        QFont f(substituteFamily(QStringLiteral("System")));
        f.setPointSizeF(kSystemFontPixels * 72.0 / dpi);
        QApplication::setFont(f);
    }
}

QFont namedFont(const QString& family, qreal pointSize, bool bold, bool italic)
{
    QFont f(family);
    if (pointSize > 0)
        f.setPointSizeF(pointSize);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

QFont formFont(const QString& family, int size, bool bold, bool italic)
{
    const bool system = family.isEmpty() || family.compare(QLatin1String("System"), Qt::CaseInsensitive) == 0;
    QFont f(system ? substituteFamily(QStringLiteral("System")) : family);
    f.setPixelSize(size > 0 ? size : kSystemFontPixels);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

} // namespace platform
