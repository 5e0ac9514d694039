#pragma once
// Forms and invoices name the fonts of another desktop. They are mapped to
// installed families of similar widths, so texts keep roughly their size.

#include <QFont>
#include <QString>

namespace platform {

void installFontSubstitutions();

// A font of the named family at a point size (the family goes through the
// substitutions).
QFont namedFont(const QString& family, qreal pointSize, bool bold = false, bool italic = false);

// A font as forms give it: their sizes are points of a 72-dpi screen, that
// is pixels (taken as points at 96 dpi, texts overflow their labels). An
// empty family or a size of 0 means the system's.
QFont formFont(const QString& family, int size, bool bold = false, bool italic = false);

} // namespace platform
