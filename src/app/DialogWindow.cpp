/*
 * Sets up a fixed form, the menu bar and the closing behaviour for subclasses. The Close Window
 * command needs both the handler set here and the enabling in enableMenuItems().
 */
#include "app/DialogWindow.h"

#include "app/MenuBar21.h"

#include <QLayout>

DialogWindow::DialogWindow(const QString& objectName, const QString& title, int formWidth, int formHeight,
                           QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(objectName);
    setWindowTitle(title);
    setAttribute(Qt::WA_DeleteOnClose);
    // CustomizeWindowHint drops the default title bar buttons, leaving just those listed.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint);
    setWindowModality(Qt::ApplicationModal);
    MenuBar21().install(this);

    form_ = new QWidget(this);
    form_->setFixedSize(formWidth, formHeight);
    setCentralWidget(form_);

    // The choice counts as consumed even when close() is refused.
    setMenuHandler(QStringLiteral("FileClose"), std::function<bool()>([this] {
                       close();
                       return true;
                   }));
}

DialogWindow::~DialogWindow() = default;

void DialogWindow::fitToForm()
{
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
}

void DialogWindow::enableMenuItems()
{
    if (platform::MenuItem* item = MenuBar21().find(QStringLiteral("FileClose")))
        item->setEnabled(true);
}
