#pragma once
// Forms and invoices name the fonts of another desktop. They are mapped to
// installed families of the same widths where such families exist, so that
// every text keeps the room its form gives it:
//   Lucida Grande (and the forms' "System") -> Liberation Sans
//   Helvetica, Arial                        -> Liberation Sans (metric-compatible)
//   Verdana, Geneva                         -> DejaVu Sans (Verdana's widths)
//   Times                                   -> Liberation Serif (metric-compatible)
//   Courier                                 -> Liberation Mono (metric-compatible)
// The application font is the forms' "System" font too, so controls that
// name no font look the same on every desktop.

#include <QFont>
#include <QString>

namespace platform {

// The size, in pixels, of the forms' "System" font at its default size.
constexpr int kSystemFontPixels = 12;

void installFontSubstitutions();

// The installed family that stands in for a family a form names (the
// family itself when nothing stands in for it).
QString substituteFamily(const QString& family);

// A font of the named family at a point size (the family goes through the
// substitutions).
QFont namedFont(const QString& family, qreal pointSize, bool bold = false, bool italic = false);

// A font as forms give it: their sizes are points of a 72-dpi screen, that
// is pixels (taken as points at 96 dpi, texts overflow their labels). An
// empty family or "System" means the forms' system font; a size of 0 its
// default size.
QFont formFont(const QString& family, int size, bool bold = false, bool italic = false);

} // namespace platform
