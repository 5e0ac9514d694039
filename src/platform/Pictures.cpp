#include "platform/Pictures.h"

#include "platform/Files.h"

#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

namespace platform {

namespace {
QHash<QString, QPixmap>& cache()
{
    static QHash<QString, QPixmap> c;
    return c;
}

QPixmap load(const QString& name)
{
    const QString png = QStringLiteral(":/images/%1.png").arg(name);
    if (QFile::exists(png))
        return QPixmap(png);
    const QString svg = QStringLiteral(":/images/%1.svg").arg(name);
    if (QFile::exists(svg)) {
        QSvgRenderer r(svg);
        QSize size = r.defaultSize();
        if (size.isEmpty())
            size = QSize(32, 32);
        QImage img(size, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        r.render(&p);
        p.end();
        return QPixmap::fromImage(img);
    }
    return QPixmap();
}
} // namespace

const QPixmap& picture(const QString& name)
{
    auto& c = cache();
    auto it = c.find(name);
    if (it == c.end())
        it = c.insert(name, load(name));
    return it.value();
}

QImage pictureImage(const QString& name) { return picture(name).toImage(); }

bool hasPicture(const QString& name) { return !picture(name).isNull(); }

void clearPictureCache() { cache().clear(); }

QImage pictureFromFile(const QString& path)
{
    QFile file;
    if (!openFileForReading(file, path))
        return QImage();
    // Read from the open file, never the whole of it first: a large file
    // that is no picture is refused after its first bytes.
    QImageReader reader(&file);
    return reader.read();
}

} // namespace platform
