#pragma once
// The controls of the two client windows (new and edit), which share their
// look: bold captions, Verdana entry fields, red "required" marks.

#include <QRect>
#include <QString>

class QColor;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace clientsForm {

QLabel* caption(QWidget* parent, const QString& text, const QRect& r);
QLineEdit* field(QWidget* parent, const QRect& r);
// Several lines; Tab moves the focus instead of being typed.
QPlainTextEdit* area(QWidget* parent, const QRect& r);
QLabel* mark(QWidget* parent, const QString& text, const QRect& r, const QColor& color);
QPushButton* button(QWidget* parent, const QString& text, const QRect& r);

// The text of an area, the line breaks as typed.
QString areaText(const QPlainTextEdit* area);

} // namespace clientsForm
