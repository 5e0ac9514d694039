/*
 * Writes a picture into the page's content stream as an inline image. PDFCode sets up the matrix
 * and the image's dictionary, and GetImageData supplies the matching bytes, either JPEG or raw
 * samples. Format steers the filter, the declared colour space and the data alike, so a change to
 * one of them must be carried through to the others. Errors in producing the data are thrown out
 * of PDFCode, so no partial image is returned.
 */
#include "pdf/PDFImage.h"

#include "pdf/GlobalMethods.h"
#include "platform/Exceptions.h"
#include "platform/Text.h"

#include <QBuffer>

#include <algorithm>

using GlobalMethods::kLF;
using GlobalMethods::NumberText;

namespace {

bool isJpeg(const QString& format) { return platform::sameText(format, QStringLiteral("JPEG")); }
bool isBitmap(const QString& format) { return platform::sameText(format, QStringLiteral("Bitmap")); }

} // namespace

PDFImage::PDFImage(const QImage& picture, double left, double top)
    : Image(picture), Left(left), Top(top)
{
    ColorSpace(QStringLiteral("RGB"));
    Format = QStringLiteral("JPEG");
}

QByteArray PDFImage::PDFCode(qint64, qint64 pageHeight)
{
    if (Image.isNull())
        return {};
    const QByteArray lf = kLF();
    // Width and height fall back to the pixel size separately: setting just one of them does not
    // keep the picture's proportions.
    const double w = Width != 0 ? Width : Image.width();
    const double h = Height != 0 ? Height : Image.height();
    // PDF measures upward from the bottom edge, and the matrix places the lower left corner. On a
    // page 792 high, a Top of 72 and a height of 200 give 520.
    const double y = double(pageHeight) - Top - h;
    // JPEG data are always RGB; raw samples are in the image's own space.
    QByteArray space = "RGB";
    if (!isJpeg(Format))
        space = platform::sameText(ColorSpace(), QStringLiteral("CMYK"))  ? QByteArray("CMYK")
                : platform::sameText(ColorSpace(), QStringLiteral("RGB")) ? QByteArray("RGB")
                                                                           : ColorSpace().toUtf8();
    // The matrix holds the drawn size in points, while /Width and /Height hold the pixels that the
    // data contain; scaling a picture changes the matrix alone.
    QByteArray code = "q" + lf + NumberText(w) + " 0 0 " + NumberText(h) + ' ' + NumberText(Left)
                      + ' ' + NumberText(y) + " cm" + lf + "BI" + lf + "/Width "
                      + QByteArray::number(Image.width()) + lf + "/Height "
                      + QByteArray::number(Image.height()) + lf + "/ColorSpace /Device" + space + lf
                      + "/BitsPerComponent 8" + lf;
    if (isJpeg(Format))
        code += "/Filter /DCTDecode" + lf;
    return code + "ID" + lf + GetImageData() + lf + "EI" + lf + "Q" + lf;
}

QByteArray PDFImage::GetImageData() const
{
    if (isBitmap(Format))
        return BitmapData();
    if (isJpeg(Format))
        return JPEGData();
    return {};
}

QByteArray PDFImage::BitmapData() const
{
    const bool rgb = platform::sameText(ColorSpace(), QStringLiteral("RGB"));
    const bool cmyk = platform::sameText(ColorSpace(), QStringLiteral("CMYK"));
    if (!rgb && !cmyk)
        throw platform::NilObjectException("PDFImage: no samples for colour space");
    const QImage pixels = Image.convertToFormat(QImage::Format_RGB32);
    QByteArray data;
    // The cast comes first so that the product is not computed in int: 30000 by 30000 pixels at 3
    // bytes are 2,700,000,000.
    data.reserve(qsizetype(pixels.width()) * pixels.height() * (rgb ? 3 : 4));
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            const int r = qRed(line[x]), g = qGreen(line[x]), b = qBlue(line[x]);
            if (rgb) {
                data += char(r);
                data += char(g);
                data += char(b);
            } else {
                // Cyan is 255 - red in bytes, and black the smallest of the
                // three; each part loses the black.
                const int c = 255 - r, m = 255 - g, ye = 255 - b;
                // Red 200, green 100, blue 50 give 55, 155 and 205; the black is 55, and the bytes
                // written are 0, 100, 150, 55. White gives four zeros, black 0, 0, 0, 255.
                const int k = std::min({c, m, ye});
                data += char(c - k);
                data += char(m - k);
                data += char(ye - k);
                data += char(k);
            }
        }
    }
    return data;
}

QByteArray PDFImage::JPEGData() const
{
    // Encoded in memory at the encoder's default quality; three components,
    // as the dictionary declares, whatever the picture's own format.
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!Image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG"))
        throw platform::UnsupportedFormatException("PDFImage: the picture cannot be encoded as JPEG");
    return data;
}
