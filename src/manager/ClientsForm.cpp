/*
 * Builds the labels, entry fields, text areas and buttons of the client windows, checks what was
 * typed and copies it into a client record. Each builder creates its control with the given
 * parent, which then owns and deletes it, and places it at the given rectangle. The two checks
 * speak to the user themselves, so a caller needs only the result; fillRecord checks nothing, so
 * the checks belong before it.
 */
#include "manager/ClientsForm.h"

#include "manager/ClientRules.h"

#include "platform/Fonts.h"
#include "platform/Services.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace clientsForm {

namespace {
QFont verdana() { return platform::formFont(QStringLiteral("Verdana"), 12); }
} // namespace

QLabel* caption(QWidget* parent, const QString& text, const QRect& r)
{
    auto* l = new QLabel(text, parent);
    l->setFont(platform::formFont(QStringLiteral("Lucida Grande"), 12, true));
    l->setGeometry(r);
    return l;
}

QLineEdit* field(QWidget* parent, const QRect& r)
{
    auto* f = new QLineEdit(parent);
    f->setFont(verdana());
    f->setGeometry(r);
    return f;
}

QPlainTextEdit* area(QWidget* parent, const QRect& r)
{
    auto* a = new QPlainTextEdit(parent);
    a->setFont(verdana());
    a->setTabChangesFocus(true);
    a->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A plain text edit wraps at its own width by default, so long lines stay readable without a
    // horizontal bar.
    a->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    a->setGeometry(r);
    return a;
}

QLabel* mark(QWidget* parent, const QString& text, const QRect& r, const QColor& color)
{
    auto* l = new QLabel(text, parent);
    // The palette is copied, changed in the text colour alone and set again, so the label keeps
    // its other colours.
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    l->setGeometry(r);
    return l;
}

QPushButton* button(QWidget* parent, const QString& text, const QRect& r)
{
    auto* b = new QPushButton(text, parent);
    b->setFont(verdana());
    b->setGeometry(r);
    return b;
}

QString areaText(const QPlainTextEdit* area) { return area->toPlainText(); }

void fillRecord(ClientClass& c, const QLineEdit* name, const QLineEdit* phone, const QLineEdit* email,
                const QPlainTextEdit* address, const QPlainTextEdit* notes, const QLineEdit* company,
                const QLineEdit* web)
{
    c.ClientName = name->text();
    c.ClientPhone = phone->text();
    c.ClientEmail = email->text();
    c.ClientAddress = clientRules::storedLines(areaText(address));
    c.ClientNotes = clientRules::storedLines(areaText(notes));
    c.ClientCompany = company->text();
    c.ClientWeb = web->text();
}

bool areasStorable(QWidget* window, QPlainTextEdit* address, QPlainTextEdit* notes)
{
    // The address is tested before the notes, so with a problem in both the user hears of the
    // address first and meets the notes on the next try.
    for (const auto& [area, what] : {std::pair{address, QStringLiteral("The address")},
                                     std::pair{notes, QStringLiteral("The notes")}}) {
        if (const QString problem = clientRules::linesProblem(areaText(area), what); !problem.isEmpty()) {
            platform::services().message(window, problem);
            area->setFocus();
            return false;
        }
    }
    return true;
}

bool webStorable(QWidget* window, QLineEdit* web)
{
    // The text is judged exactly as typed, untrimmed, which is also how fillRecord stores it.
    const QString problem = clientRules::webProblem(web->text());
    if (problem.isEmpty())
        return true;
    platform::services().message(window, problem);
    web->setFocus();
    return false;
}

} // namespace clientsForm
