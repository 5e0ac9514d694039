#pragma once
// The first-run instructions, "Getting Started": how to make the first
// client and the first project. When it opens it places the project manager
// beside itself (kept on the screen) and turns the manager to its clients
// page. One instance; shown when there is no client yet.

#include "platform/Menus.h"

#include <QList>
#include <QMainWindow>
#include <QRect>

class QLabel;

// A white rounded panel with a thin black border.
class RoundRectangle : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class ClientMessageWindow : public QMainWindow, public platform::MenuHandlerHost {
    Q_OBJECT
public:
    explicit ClientMessageWindow(QWidget* parent = nullptr);
    ~ClientMessageWindow() override;

    RoundRectangle* RoundRectangle1 = nullptr;
    QLabel* StaticText11 = nullptr; // text B, below the picture
    QLabel* Canvas1 = nullptr;      // the manager's picture
    QLabel* StaticText1 = nullptr;  // text A
    QLabel* Canvas2 = nullptr;      // the application's icon
    QLabel* Label1 = nullptr;       // "Hourvane"
    QLabel* StaticText2 = nullptr;  // "First Time Instructions"

    static QString textA();
    static QString textB();

    // Runs once, when the window is first shown: places, shows and
    // prepares the project manager.
    void Event_Open();

    // Where the manager goes beside the instructions window at me: 10
    // points right of it, at top 150, moved back onto the screen that holds
    // the instructions (else the main screen) where it would leave it.
    static QPoint managerPlace(const QRect& me, const QSize& manager, const QList<QRect>& screens);

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool opened_ = false;
};
