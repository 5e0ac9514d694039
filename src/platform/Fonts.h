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

} // namespace platform
