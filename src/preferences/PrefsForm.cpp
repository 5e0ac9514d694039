/*
 * Builds the widgets of a tabbed form from window coordinates and adds the input rules they share.
 * The builders make a child of the given page, name it, and move it into the panel's own
 * coordinates; those with text go through one template that also sets the font. Radio buttons come
 * out independent of each other, so they must be tied together by a group before a choice among
 * them is exclusive. A field takes any text until a digits validator is attached to it.
 */
#include "preferences/PrefsForm.h"

#include "platform/Fonts.h"
#include "preferences/PrefsRules.h"
#include "projectwindow/ProjectWindowControls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QValidator>

namespace prefsForm {

QFont lucida(int size, bool bold) { return platform::formFont(QStringLiteral("Lucida Grande"), size, bold); }

QFont verdana(int size) { return platform::formFont(QStringLiteral("Verdana"), size); }

QFont systemFont(int size, bool bold) { return platform::formFont(QString(), size, bold); }

void placeOnPage(QWidget* control, int left, int top, int width, int height)
{
    // Qt places a child relative to its parent, so the panel's offset comes off: window place (20,
    // 30) becomes (11, 24) on the page. The size passes through unchanged.
    control->setGeometry(left - kPanelLeft, top - kPanelTop, width, height);
}

namespace {

// A control of kind W with its text, name, font and place.
template <typename W>
W* made(QWidget* page, const char* name, const QString& text, int left, int top, int width, int height,
        const QFont& font)
{
    // The page becomes the parent and deletes the control, so callers hold the returned pointer
    // without owning it. W needs a constructor taking text and parent.
    auto* w = new W(text, page);
    w->setObjectName(QString::fromLatin1(name));
    w->setFont(font);
    placeOnPage(w, left, top, width, height);
    return w;
}

} // namespace

QLabel* label(QWidget* page, const char* name, const QString& text, int left, int top, int width,
              int height, const QFont& font, Qt::Alignment align)
{
    auto* l = made<QLabel>(page, name, text, left, top, width, height, font);
    l->setAlignment(align);
    return l;
}

QLineEdit* field(QWidget* page, const char* name, const QString& text, int left, int top, int width,
                 int height, const QFont& font)
{
    return made<QLineEdit>(page, name, text, left, top, width, height, font);
}

QCheckBox* checkBox(QWidget* page, const char* name, const QString& caption, int left, int top, int width,
                    int height, const QFont& font, bool checked)
{
    auto* c = made<QCheckBox>(page, name, caption, left, top, width, height, font);
    // Nothing can be connected to a control this new, so the starting state reaches no change
    // handler.
    c->setChecked(checked);
    return c;
}

QRadioButton* radio(QWidget* page, const char* name, const QString& caption, int left, int top, int width,
                    int height, const QFont& font, bool checked)
{
    auto* r = made<QRadioButton>(page, name, caption, left, top, width, height, font);
    // Groups are explicit (radioGroup), never by parent.
    r->setAutoExclusive(false);
    // This has to follow the line above: with auto-exclusion still on, checking this button would
    // uncheck a sibling on the same page.
    r->setChecked(checked);
    return r;
}

QPushButton* button(QWidget* page, const char* name, const QString& caption, int left, int top, int width,
                    int height, const QFont& font)
{
    auto* b = made<QPushButton>(page, name, caption, left, top, width, height, font);
    // No default button: Return never closes or presses anything.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

QGroupBox* groupBox(QWidget* page, const char* name, const QString& caption, int left, int top, int width,
                    int height, const QFont& font)
{
    return made<QGroupBox>(page, name, caption, left, top, width, height, font);
}

FormCanvas* canvas(QWidget* page, const char* name, int left, int top, int width, int height)
{
    // Built by hand because the canvas is constructed without a text, which the template requires.
    auto* c = new FormCanvas(page);
    c->setObjectName(QString::fromLatin1(name));
    placeOnPage(c, left, top, width, height);
    return c;
}

namespace {

class DigitsValidator : public QValidator {
public:
    DigitsValidator(std::function<void()> refused, QLineEdit* field)
        : QValidator(field), refused_(std::move(refused)), shown_(field->text())
    {
        // Keeps the remembered text in step with accepted edits and with text set by code, so the
        // next comparison is against what the field really shows.
        connect(field, &QLineEdit::textChanged, this, [this](const QString& text) { shown_ = text; });
    }
    State validate(QString& input, int&) const override
    {
        if (prefsRules::onlyDigits(input))
            return Acceptable;
        // The field also asks about the text it shows (when it loses the
        // focus); only a change is refused aloud.
        if (refused_ && input != shown_)
            refused_();
        // Invalid makes the line edit drop the whole edit: pasting "3x" into "12" leaves "12", not
        // "123".
        return Invalid;
    }

private:
    std::function<void()> refused_;
    QString shown_; // the field's text before the change being validated
};

} // namespace

void acceptDigitsOnly(QLineEdit* field, std::function<void()> refused)
{
    // setValidator takes no ownership; the validator lives as long as the field because the field
    // is its parent.
    field->setValidator(new DigitsValidator(std::move(refused), field));
}

QButtonGroup* radioGroup(QWidget* owner, std::initializer_list<QAbstractButton*> buttons)
{
    auto* group = new QButtonGroup(owner);
    group->setExclusive(true);
    for (QAbstractButton* b : buttons)
        group->addButton(b);
    return group;
}

void chooseInGroup(QButtonGroup* group, QAbstractButton* on)
{
    // An exclusive group never lets its last button go off; the choice of
    // none goes round that.
    group->setExclusive(false);
    // Passing nullptr, or a button outside the group, matches none and turns all of them off.
    // Buttons that change state still emit toggled.
    for (QAbstractButton* b : group->buttons())
        b->setChecked(b == on);
    group->setExclusive(true);
}

} // namespace prefsForm
