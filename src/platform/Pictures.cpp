#include "platform/Pictures.h"

#include "platform/Files.h"

#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

#include <sys/stat.h>
#include <time.h>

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

namespace {

// The file a decoded picture was read from, as it stood.
struct FileStamp {
    QString path;
    qint64 size = -1;
    qint64 modifiedNs = 0;
    // The change time: written by the system at every write, so a file
    // rewritten with its old size and modification time put back (a
    // restore, `cp -p`) is told from the picture decoded before.
    qint64 changedNs = 0;
    quint64 device = 0;
    quint64 inode = 0;

    bool operator==(const FileStamp&) const = default;
};

FileStamp stampOf(const QString& path, const QFile& file)
{
    FileStamp stamp;
    struct stat st {};
    if (::fstat(file.handle(), &st) != 0)
        return stamp;
    stamp.path = path;
    stamp.size = st.st_size;
    stamp.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.changedNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    return stamp;
}

// The last picture file decoded: the logo is drawn at every paint of the
// preview and on every page printed, and a large one takes a second and
// more to decode.
struct DecodedFile {
    FileStamp stamp;
    QImage picture;
    // The file's bytes summed up, kept while its change time is too recent
    // to tell it: the system stamps times at a coarse tick, so a file
    // written again within that tick keeps the same stamp.
    QByteArray recentContent;
};

qint64 realNowNs()
{
    timespec ts {};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// A change time this close to the present (or past it, when the clock was
// set back) may still be shared by a later write.
bool recentlyChanged(const FileStamp& stamp)
{
    constexpr qint64 kTickNs = 2'000'000'000;
    return stamp.changedNs >= realNowNs() - kTickNs;
}

DecodedFile& lastDecoded()
{
    static DecodedFile d;
    return d;
}
int decodings = 0;

// Scaled copies of pictures, the most recently drawn first.
struct ScaledCopy {
    qint64 key;
    QRect source;
    QSize size;
    QImage picture;
};
QList<ScaledCopy>& scaledCopies()
{
    static QList<ScaledCopy> copies;
    return copies;
}
constexpr qsizetype kScaledCopies = 8;

} // namespace

QImage pictureFromFile(const QString& path)
{
    QFile file;
    if (!openFileForReading(file, path))
        return QImage();
    const FileStamp stamp = stampOf(path, file);
    DecodedFile& last = lastDecoded();
    QByteArray content;
    if (stamp.size >= 0 && stamp == last.stamp) {
        if (last.recentContent.isEmpty())
            return last.picture;
        content = contentSum(file);
        if (!content.isEmpty() && content == last.recentContent) {
            if (!recentlyChanged(stamp))
                last.recentContent.clear();
            return last.picture;
        }
    }
    // Read from the open file, never the whole of it first: a large file
    // that is no picture is refused after its first bytes.
    const bool recent = stamp.size >= 0 && recentlyChanged(stamp);
    QImageReader reader(&file);
    ++decodings;
    const QImage picture = reader.read();
    if (picture.isNull() || stamp.size < 0) {
        last = {};
        return picture;
    }
    if (recent && content.isEmpty())
        content = contentSum(file);
    if (recent && content.isEmpty()) {
        // Unreadable a second time: keep nothing rather than a picture
        // that cannot be told from a later one.
        last = {};
        return picture;
    }
    last = {stamp, picture, recent ? content : QByteArray()};
    return picture;
}

int pictureDecodings() { return decodings; }

QImage scaledPicture(const QImage& picture, const QRect& source, const QSize& size)
{
    QList<ScaledCopy>& copies = scaledCopies();
    for (qsizetype i = 0; i < copies.size(); ++i) {
        if (copies[i].key == picture.cacheKey() && copies[i].source == source && copies[i].size == size) {
            copies.move(i, 0);
            return copies.first().picture;
        }
    }
    const QImage part = source == picture.rect() ? picture : picture.copy(source);
    const QImage scaled = part.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    copies.prepend({picture.cacheKey(), source, size, scaled});
    if (copies.size() > kScaledCopies)
        copies.removeLast();
    return scaled;
}

void clearPictureCache()
{
    cache().clear();
    lastDecoded() = {};
    scaledCopies().clear();
}

} // namespace platform
