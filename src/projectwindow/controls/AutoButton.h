#pragma once
// The picture button. It shows one picture and behaves as a push button or,
// with Toggle set, as an on/off button. From the one picture it is given it
// derives a pressed picture (darker) and a disabled picture (half
// transparent), and it swaps the three as the mouse presses, drags and
// releases and as the button is enabled and disabled.
//
// Which picture is on show is a state of its own (look()), never found out
// by comparing pictures: an owner may put the same picture into two slots,
// or replace one, without confusing the press logic.
//
// Life of a button:
//   auto* b = new AutoButton(window);
//   b->setGeometry(189, 488, 56, 21);
//   b->ButtonType = 1;              // or b->setBackdrop(platform::picture("x"))
//   b->Action = [this] { addRow(); };
//   b->Open();                      // also runs by itself on the first show
//
// Owners change a picture at run time by setting enabledIcon (and, when
// they want, pressedIcon and disabledIcon, for example with
// makePressedIcon / makeDisabledIcon) and calling paintIcon().
//
// The button takes no keyboard focus and has no keyboard action.

#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;

class AutoButton : public QWidget {
    Q_OBJECT

public:
    // The picture on show.
    enum class Look {
        Normal,   // enabledIcon
        Pressed,  // pressedIcon
        Disabled, // disabledIcon
        Other,    // a picture the owner put there with setBackdrop()
    };

    explicit AutoButton(QWidget* parent = nullptr);
    ~AutoButton() override;

    // ---- properties ----------------------------------------------------
    QPixmap enabledIcon;  // the normal picture; the backdrop at opening
    QPixmap pressedIcon;  // the pressed picture
    QPixmap disabledIcon; // the disabled picture
    // Toggle mode: the button is on. Drag tracking also sets and clears it.
    bool toggleOn = false;
    // The built-in picture taken at opening when the button has no
    // backdrop: 1 add, 2 remove, 3 action menu, 5 delete, others none.
    qint64 ButtonType = 0;
    // Toggle mode: a click switches the button on or off.
    bool Toggle = false;
    // The pointer left the pressed button; the coming release is no click.
    bool dragOutside = false;
    // Companion caption: bold while pressed, enabled with the button.
    QPointer<QLabel> myText;

    // ---- events (raised to the owner) ---------------------------------
    std::function<void()> open;
    std::function<void()> Action;
    std::function<void()> MouseDown;
    std::function<void()> MouseUp;

    // ---- backdrop ------------------------------------------------------
    Look look() const { return look_; }
    // The picture on show (a null pixmap when there is none).
    QPixmap backdrop() const;
    // Before opening: the form's picture, which becomes enabledIcon.
    // After opening: shows a picture of the owner's own (Look::Other)
    // until paintIcon(), enableMe() or disableMe() puts one of the
    // button's pictures back.
    void setBackdrop(const QPixmap& picture);

    // ---- operations ----------------------------------------------------
    // The opening: takes the backdrop (or the built-in picture of
    // ButtonType) as enabledIcon, derives the disabled and pressed
    // pictures, shows the disabled one when the button is disabled, then
    // raises open. Runs once; later calls do nothing.
    void Open();
    bool isOpen() const { return opened_; }

    // The disabled and the pressed form of a picture, at the button's
    // current size (see disabledImage / pressedImage).
    QPixmap makeDisabledIcon(const QPixmap& picture) const;
    QPixmap makePressedIcon(const QPixmap& picture) const;

    // Brings the backdrop in line with the state: unchanged for a toggle
    // button that is on, else the normal picture when enabled and the
    // disabled one when not.
    void paintIcon();
    // Enables (disables) the button and its caption and shows the normal
    // (disabled) picture.
    void enableMe();
    void disableMe();

    // The mouse handling, in the button's own coordinates. The widget's
    // mouse events call these; press() answers whether the button claims
    // the press (only a claimed press is followed by drag and release).
    bool press(const QPointF& pos);
    void drag(const QPointF& pos);
    void release(const QPointF& pos);

    // ---- pictures as plain functions ----------------------------------
    // The picture drawn unscaled at (0, 0) on a white canvas of the given
    // size, cut off beyond it.
    static QImage onWhite(const QImage& picture, const QSize& size);
    // Disabled form: pure white fully transparent, every other pixel in
    // its own colour at opacity 130/255.
    static QImage disabledImage(const QImage& picture, const QSize& size);
    // Pressed form: every non-white pixel keeps its hue and saturation
    // and loses 0.2 of its value (0 to 1; below 0 is black); pure white
    // stays white but is not drawn (alpha 0).
    static QImage pressedImage(const QImage& picture, const QSize& size);
    // The picture with its pure-white pixels made fully transparent.
    static QImage whiteTransparent(const QImage& picture);
    // The built-in picture of a button type (null for types without one).
    static QPixmap builtInPicture(qint64 buttonType);

    // Inside: 0 < x < W and 0 < y < H. Outside: x < 0, x > W, y < 0 or
    // y > H. The edge lines are neither.
    static bool isInside(const QPointF& p, const QSize& size);
    static bool isOutside(const QPointF& p, const QSize& size);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showLook(Look look);
    void setCaptionBold(bool bold);
    bool ensurePressedIcon();
    const QPixmap& normalForPainting() const;

    Look look_ = Look::Other;
    QPixmap other_; // the picture of Look::Other
    bool opened_ = false;
    bool claimed_ = false;
    // enabledIcon with white keyed out, made when first painted.
    mutable QPixmap normalPaint_;
    mutable qint64 normalPaintKey_ = 0;
};
