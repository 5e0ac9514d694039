#include "platform/Fonts.h"

#include <QApplication>
#include <QStringList>

namespace platform {

void installFontSubstitutions()
{
    const QStringList sans{QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")};
    const QStringList helvetica{QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
    QFont::insertSubstitutions(QStringLiteral("Lucida Grande"), sans);
    QFont::insertSubstitutions(QStringLiteral("Lucida Grande CY"), sans);
    QFont::insertSubstitutions(QStringLiteral("Verdana"), sans);
    QFont::insertSubstitutions(QStringLiteral("Geneva"), sans);
    QFont::insertSubstitutions(QStringLiteral("System"), sans);
    QFont::insertSubstitutions(QStringLiteral("SmallSystem"), sans);
    QFont::insertSubstitutions(QStringLiteral("Helvetica"), helvetica);
    QFont::insertSubstitutions(QStringLiteral("Arial"), helvetica);
    QFont::insertSubstitutions(QStringLiteral("Times"), {QStringLiteral("Liberation Serif"),
                                                         QStringLiteral("DejaVu Serif")});
    QFont::insertSubstitutions(QStringLiteral("Courier"), {QStringLiteral("Liberation Mono"),
                                                           QStringLiteral("DejaVu Sans Mono")});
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

} // namespace platform

namespace platform {

QFont formFont(const QString& family, int size, bool bold, bool italic)
{
    QFont f = family.isEmpty() || family == QLatin1String("System") ? QApplication::font()
                                                                     : QFont(family);
    if (size > 0)
        f.setPixelSize(size);
    else
        f.setPointSizeF(QApplication::font().pointSizeF());
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

} // namespace platform
