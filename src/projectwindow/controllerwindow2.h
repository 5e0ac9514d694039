#pragma once
// The floating session controller: a small strip with start, pause/resume
// and stop buttons and the elapsed clock of one project window. It floats
// above every window (a frameless, stay-on-top tool window); its project
// window is hidden while it is up and comes back, with the controller's
// button states and clock, when it closes. It keeps no session state of its
// own: every button drives the project window's own session operations.
//
// The controller closes itself when its project window closes or goes
// away; until then every button checks that the window is still there.
// Being frameless it draws its own close box at the top left, and it can be
// moved by dragging its background.

#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>

class logWindow;

// A canvas button of the controller: shows a named picture; a press it
// claims (MouseDown answers true) is followed by drag and release events
// with the pointer relative to its top left. The picture on show is known
// by its name, never by comparing pixels.
class ControllerButton : public QWidget {
    Q_OBJECT
public:
    explicit ControllerButton(QWidget* parent = nullptr);

    QString pictureName() const { return pictureName_; }
    void showPicture(const QString& name);

    std::function<bool(int x, int y)> MouseDown;
    std::function<void(int x, int y)> MouseDrag;
    std::function<void(int x, int y)> MouseUp;

    // The mouse handling in the button's coordinates (the widget's mouse
    // events call these; tests call them directly).
    bool press(int x, int y);
    void drag(int x, int y);
    void release(int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString pictureName_;
    bool claimed_ = false;
};

class controllerwindow2 : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 180;
    static constexpr int kHeight = 40;
    static constexpr int kMaxWidth = 300;

    explicit controllerwindow2(QWidget* parent = nullptr);
    ~controllerwindow2() override;

    // The project window the controller drives.
    QPointer<logWindow> myParent;
    void setParentWindow(logWindow* window);

    QLabel* Canvas1 = nullptr;      // the panel behind the clock
    QLabel* etTimeText = nullptr;   // "00:00:00"
    ControllerButton* pauseBtn = nullptr;
    ControllerButton* startBtn = nullptr; // lies over pauseBtn
    ControllerButton* stopBtn = nullptr;
    QWidget* closeBox = nullptr;

    bool startBtn_MouseDown(int x, int y);
    void startBtn_MouseDrag(int x, int y);
    void startBtn_MouseUp(int x, int y);
    bool pauseBtn_MouseDown(int x, int y);
    void pauseBtn_MouseDrag(int x, int y);
    void pauseBtn_MouseUp(int x, int y);
    bool stopBtn_MouseDown(int x, int y);
    void stopBtn_MouseDrag(int x, int y);
    void stopBtn_MouseUp(int x, int y);
    void doPause();
    // Hands the clock, the buttons' states and the project window back.
    // Runs once, whatever closes the controller.
    void Event_Close();

    // The second " - " field of a project window's title: the project's name.
    static QString titleFor(const QString& projectWindowTitle);
    // The controller's left on a main screen of the given width when it
    // goes to the right edge.
    static int rightEdgeLeft(int screenWidth) { return screenWidth - kWidth - 30; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The window is still there to be driven.
    logWindow* driven() const;
    void layoutRightSide();

    bool closedOnce_ = false;
    // The project window as the object whose events the controller
    // watches. Events reach the filter while that window is being
    // destroyed, when it is no longer a logWindow: they are told apart by
    // this address, never by a cast.
    const QObject* watched_ = nullptr;
    QPoint dragOffset_;
    bool dragging_ = false;
};
