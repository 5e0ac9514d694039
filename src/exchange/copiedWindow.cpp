/*
 * Puts up a small notice with an icon, a fixed text and one OK button. showNotice gets the window
 * from platform::single, brings it to the front and gives the button the focus. A click on OK and
 * the Return and Enter keys all end in PushButton1_Action, which closes the window.
 */
#include "exchange/copiedWindow.h"

#include "projectwindow/ProjectWindowControls.h"

#include "platform/Fonts.h"
#include "platform/Pictures.h"
#include "platform/Windows.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

copiedWindow::copiedWindow(QWidget* parent)
    : DialogWindow(QStringLiteral("copiedWindow"), QString(), kWidth, kHeight, parent)
{
    QWidget* form = this->form();
    const QFont font = platform::formFont(QString(), 0);

    Canvas1 = new FormCanvas(form);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setGeometry(32, 28, 79, 68);
    Canvas1->setBackdrop(platform::picture(QStringLiteral("hv4Icon64tilt4")));

    StaticText1 = new QLabel(QStringLiteral("The project has been copied to the clipboard. It is ready to be "
                                            "pasted into a document."),
                             form);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setFont(font);
    StaticText1->setWordWrap(true);
    StaticText1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    StaticText1->setGeometry(123, 24, 255, 62);

    PushButton1 = new QPushButton(QStringLiteral("OK"), form);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setFont(font);
    PushButton1->setGeometry(298, 94, 80, 26);
    PushButton1->setDefault(true);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });

    fitToForm();
}

copiedWindow::~copiedWindow() = default;

copiedWindow* copiedWindow::showNotice()
{
    copiedWindow* w = platform::single<copiedWindow>();
    platform::bringToFront(w);
    // With the focus on OK the space bar answers the notice as well, without a click.
    w->PushButton1->setFocus();
    return w;
}

void copiedWindow::PushButton1_Action() { close(); }

// Return presses the default button, as in a dialog.
void copiedWindow::keyPressEvent(QKeyEvent* event)
{
    // Key_Return is the main key and Key_Enter the one on the keypad, so both are named. The
    // return keeps a handled key from reaching the base class too.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        PushButton1_Action();
        return;
    }
    DialogWindow::keyPressEvent(event);
}
