#pragma once
// The application's images, by the names the windows use. Each is loaded
// from the resources on first use and then kept: asking again gives the
// same picture.

#include <QImage>
#include <QPixmap>
#include <QString>

namespace platform {

// The named picture ("startbutton", "Hourvane_Logo" ...). Looks for
// :/images/<name>.png, then .svg (rendered at its own size). A missing
// picture is a null pixmap.
const QPixmap& picture(const QString& name);
QImage pictureImage(const QString& name);
bool hasPicture(const QString& name);

// A picture file of the user's (the invoice logo): read only when it is a
// plain file (links followed), so a pipe or a device left in its place
// never makes a window wait; a null image when it cannot be read. The last
// file decoded is kept: asked again while the file is the same (path,
// size, modification and change times, identity; and, while the change
// time is too recent to tell a later write, its bytes), it is not decoded
// again.
QImage pictureFromFile(const QString& path);
// The pictures pictureFromFile has decoded so far (tests count them).
int pictureDecodings();

// The part `source` of a picture scaled smoothly to `size` pixels. The
// last few copies made are kept, so a picture drawn again at the same size
// (every paint of a preview, every page of a print) is scaled once.
QImage scaledPicture(const QImage& picture, const QRect& source, const QSize& size);

// Forgets the loaded pictures and the copies made of them (tests).
void clearPictureCache();

} // namespace platform
