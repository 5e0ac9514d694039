#pragma once
// The base of the small windows that act as modal dialogs but install the
// shared menu bar (notices, the summary export): modal to the application,
// a close box and a minimise button, no zoom, deleted when closed, and the
// File menu's Close Window closing them. A subclass builds its controls on
// form() and calls fitToForm() at the end of its constructor.

#include "platform/Menus.h"

#include <QMainWindow>

class DialogWindow : public QMainWindow, public platform::MenuHandlerHost {
    Q_OBJECT
public:
    DialogWindow(const QString& objectName, const QString& title, int formWidth, int formHeight,
                 QWidget* parent = nullptr);
    ~DialogWindow() override;

    // The fixed-size area that holds the controls.
    QWidget* form() const { return form_; }

protected:
    // The window takes the size of its form and menu bar.
    void fitToForm();
    void enableMenuItems() override;

private:
    QWidget* form_ = nullptr;
};
