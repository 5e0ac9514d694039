#pragma once
// Controls placed on the forms of the import windows that are dialogs
// (the merge window and the damaged file notice): left, top, width, height
// in pixels, named as the form names them.

#include <QString>

class QLabel;
class QPushButton;
class QWidget;

namespace importForms {

// A label that wraps its text.
QLabel* label(QWidget* parent, const QString& name, const QString& text, int x, int y, int w, int h);
// A button that Return does not press.
QPushButton* button(QWidget* parent, const QString& name, const QString& text, int x, int y, int w, int h);

} // namespace importForms
