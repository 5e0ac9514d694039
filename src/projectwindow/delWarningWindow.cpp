/*
 * Asks for confirmation before sessions are deleted and leaves the answer outside the dialog,
 * which destroys itself on closing. ask() records the front project window and runs the dialog
 * modally; OK then sets delSession on that window, while Cancel just closes. The check box writes
 * its global setting directly, apart from either button.
 */
#include "projectwindow/delWarningWindow.h"

#include "platform/Pictures.h"
#include "platform/Windows.h"
#include "projectwindow/logWindow.h"
#include "settings/Globals.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

delWarningWindow::delWarningWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("delWarningWindow"));
    setWindowTitle(QString());
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowModality(Qt::ApplicationModal);
    // The dialog is deleted once closed, so it must be created with new, as ask() does, and not be
    // touched after runModal() returns.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(399, 124);

    Canvas1 = new QLabel(this);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setGeometry(34, 17, 70, 64);
    Canvas1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Canvas1->setPixmap(platform::picture(QStringLiteral("hv4Icon64tilt4")));

    auto label = [this](const char* name, const char* text, int top) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(132, top, 203, 20);
        l->setTextFormat(Qt::PlainText);
        return l;
    };
    StaticText1 = label("StaticText1", "Delete the selected session(s)?", 26);
    StaticText2 = label("StaticText2", "This action cannot be undone.", 46);

    CheckBox1 = new QCheckBox(QStringLiteral("Don't show again"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(31, 84, 136, 20);
    // The box is the inverse of the setting: warnings on means unchecked. The slot listens to
    // clicked, which setChecked() does not emit, so setting the initial state writes nothing back.
    CheckBox1->setChecked(!Globals::gShowDelWarning);
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1_Action(); });

    auto button = [this](const char* name, const char* text, int left) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(left, 84, 80, 20);
        // Neither button answers Return.
        b->setAutoDefault(false);
        b->setDefault(false);
        return b;
    };
    PushButton2 = button("PushButton2", "Cancel", 193);
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
    PushButton1 = button("PushButton1", "OK", 285);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
}

void delWarningWindow::ask(logWindow* window)
{
    // Has to be set before the modal run, since the OK handler finds its target through this
    // global while the dialog is open.
    Module1::gFrontLogWindow = window;
    platform::runModal(new delWarningWindow(window));
}

void delWarningWindow::CheckBox1_Action() { Globals::gShowDelWarning = !CheckBox1->isChecked(); }

void delWarningWindow::PushButton1_Action()
{
    // If the project window is gone by now, the pointer is null and the dialog just closes.
    if (logWindow* w = Module1::gFrontLogWindow.data())
        w->delSession = true;
    close();
}

void delWarningWindow::PushButton2_Action() { close(); }

void delWarningWindow::keyPressEvent(QKeyEvent* event)
{
    // A deletion is confirmed only by a click on OK: Return, Enter and
    // Escape do nothing here.
    switch (event->key()) {
    // Accepting these keys keeps them from QDialog, whose own handling of Escape would reject the
    // dialog.
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
