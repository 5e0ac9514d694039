#pragma once
// Small helpers that build the preferences window's controls. Places are
// given in window coordinates, as the form lays them out; a control on a
// page goes to the matching place inside the page panel.

#include <QFont>
#include <QString>

#include <functional>

class QButtonGroup;
class QAbstractButton;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;
class FormCanvas;

namespace prefsForm {

// The page panel's place in the window.
inline constexpr int kPanelLeft = 9;
inline constexpr int kPanelTop = 6;
inline constexpr int kPanelWidth = 589;
inline constexpr int kPanelHeight = 456;

// Fonts the form names.
QFont lucida(int size = 12, bool bold = false);
QFont verdana(int size = 12);
QFont systemFont(int size = 0, bool bold = false);

// Puts a control of a page at a window place.
void placeOnPage(QWidget* control, int left, int top, int width, int height);

QLabel* label(QWidget* page, const char* name, const QString& text, int left, int top, int width,
              int height, const QFont& font, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
QLineEdit* field(QWidget* page, const char* name, const QString& text, int left, int top, int width,
                 int height, const QFont& font);
QCheckBox* checkBox(QWidget* page, const char* name, const QString& caption, int left, int top, int width,
                    int height, const QFont& font, bool checked = false);
QRadioButton* radio(QWidget* page, const char* name, const QString& caption, int left, int top, int width,
                    int height, const QFont& font, bool checked = false);
QPushButton* button(QWidget* page, const char* name, const QString& caption, int left, int top, int width,
                    int height, const QFont& font = QFont());
QGroupBox* groupBox(QWidget* page, const char* name, const QString& caption, int left, int top, int width,
                    int height, const QFont& font);
FormCanvas* canvas(QWidget* page, const char* name, int left, int top, int width, int height);

// Keeps pasted and dropped text that is not all digits out of a field;
// refused is told of each refusal. Typed keys go through the window's key
// filter first.
void acceptDigitsOnly(QLineEdit* field, std::function<void()> refused);

// A group of radio buttons of which at most one is on.
QButtonGroup* radioGroup(QWidget* owner, std::initializer_list<QAbstractButton*> buttons);
// Turns exactly `on` of the group on, or none of them when on is nullptr.
void chooseInGroup(QButtonGroup* group, QAbstractButton* on);

} // namespace prefsForm
