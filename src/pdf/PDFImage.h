#pragma once
// A picture on a page, written inline into the content stream (BI, ID, EI)
// under a matrix that scales the unit square to its drawn size and moves it
// to its place. The data are the picture encoded as JPEG in memory (the
// default, DCT filter) or its raw 8-bit RGB or CMYK samples ("Bitmap").

#include "pdf/PDFObject.h"

#include <QImage>

class PDFImage : public PDFPageContentObject {
public:
    PDFImage(const QImage& picture, double left, double top);

    QImage Image;        // a null picture writes nothing
    double Left = 0;     // points from the left edge to the image's left edge
    double Top = 0;      // points from the top edge down to the image's top edge
    double Width = 0;    // drawn width in points; 0: the picture's width in pixels
    double Height = 0;   // drawn height in points; 0: the picture's height in pixels
    QString Format = QStringLiteral("JPEG"); // "JPEG" or "Bitmap"

    QByteArray PDFCode(qint64 objectNumber, qint64 pageHeight) override;

    QString ColorSpace() const override { return mColorSpace; }
    void ColorSpace(const QString& value) override { mColorSpace = value; }

private:
    QByteArray GetImageData() const;
    // Throws NilObjectException for a colour space other than RGB or CMYK.
    QByteArray BitmapData() const;
    QByteArray JPEGData() const;

    QString mColorSpace = QStringLiteral("RGB");
};
