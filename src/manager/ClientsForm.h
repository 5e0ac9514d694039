#pragma once
// The controls of the two client windows (new and edit), which share their
// look: bold captions, Verdana entry fields, red "required" marks.

#include "settings/Globals.h"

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

// Checks that the address and the notes areas hold only what the client
// file can keep (clientRules::linesProblem); tells the user and puts the
// focus in the first area that does not. True when both can be kept.
bool areasStorable(QWidget* window, QPlainTextEdit* address, QPlainTextEdit* notes);

// Checks that the web field holds an address a click opens, or nothing
// (clientRules::webProblem); tells the user and puts the focus in the field
// when it does not. True when it can be kept.
bool webStorable(QWidget* window, QLineEdit* web);

// A client record as a client window shows it (fields EditField1 name,
// 2 phone, 3 e-mail, 4 address, 5 notes, 6 company, 7 web); the address
// and the notes with "###" for their line breaks. ClientIndex is left as
// it is.
void fillRecord(ClientClass& c, const QLineEdit* name, const QLineEdit* phone, const QLineEdit* email,
                const QPlainTextEdit* address, const QPlainTextEdit* notes, const QLineEdit* company,
                const QLineEdit* web);
template <typename Window> void fillRecord(ClientClass& c, const Window& w)
{
    fillRecord(c, w.EditField1, w.EditField2, w.EditField3, w.EditField4, w.EditField5, w.EditField6,
               w.EditField7);
}

} // namespace clientsForm
