/*
 * Runs a picture button as a small state machine: the look on show, not the pixels, decides what a
 * press does. Opening takes one picture and derives a pressed and a disabled one from it, through
 * a cache shared by the buttons. Mouse events go to press, drag and release; a press must be
 * claimed before the other two do anything, and they raise the owner's handlers on the way.
 * Painting only draws the picture of the current look, so each change of look just asks for a
 * repaint.
 */
#include "projectwindow/controls/AutoButton.h"

#include "platform/Pictures.h"

#include <QColor>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <vector>

namespace {

constexpr QRgb kWhite = 0xffffffffu;

// Opacity of the disabled picture's coloured pixels: the mask grey 125 on
// a scale where 0 is opaque and 255 transparent.
constexpr int kDisabledAlpha = 255 - 125;

} // namespace

AutoButton::AutoButton(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    // Transparent: whatever lies behind shows through the picture's
    // transparent parts.
    setAutoFillBackground(false);
}

AutoButton::~AutoButton() = default;

// ---------------------------------------------------------------------------
// Pictures

QImage AutoButton::onWhite(const QImage& picture, const QSize& size)
{
    if (size.isEmpty())
        return QImage();
    // The format has no alpha, so half-transparent picture pixels are blended with white here and
    // pixel() later returns opaque colours that can be compared with kWhite.
    QImage canvas(size, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    if (!picture.isNull()) {
        QImage src = picture;
        // With a ratio of 2 the painter would draw the picture at half size; 1.0 keeps one picture
        // pixel to one canvas pixel. The change is made to a copy, so the caller's image keeps its
        // ratio.
        src.setDevicePixelRatio(1.0);
        QPainter p(&canvas);
        p.drawImage(QPoint(0, 0), src);
    }
    return canvas;
}

namespace {

// The picture on white, with each pixel mapped; white stays white but is
// not drawn.
template <typename F> QImage derived(const QImage& picture, const QSize& size, F colour)
{
    const QImage canvas = AutoButton::onWhite(picture, size);
    if (canvas.isNull())
        return QImage();
    QImage out(size, QImage::Format_ARGB32);
    for (int x = 0; x < size.width(); ++x) {
        for (int y = 0; y < size.height(); ++y) {
            const QRgb c = canvas.pixel(x, y);
            out.setPixel(x, y, c == kWhite ? qRgba(255, 255, 255, 0) : colour(c));
        }
    }
    return out;
}

} // namespace

QImage AutoButton::disabledImage(const QImage& picture, const QSize& size)
{
    return derived(picture, size, [](QRgb c) {
        return qRgba(qRed(c), qGreen(c), qBlue(c), kDisabledAlpha);
    });
}

QImage AutoButton::pressedImage(const QImage& picture, const QSize& size)
{
    return derived(picture, size, [](QRgb c) {
        float h = 0, s = 0, v = 0;
        // Pure red has value 1.0, which becomes 0.8 and gives (204, 0, 0). Greys have no hue and
        // report -1, which fromHsvF accepts.
        QColor(c).getHsvF(&h, &s, &v);
        // A value that would fall below 0 is taken as black.
        const float darker = std::max(0.0f, v - 0.2f);
        const QColor d = QColor::fromHsvF(h, s, darker);
        return qRgba(d.red(), d.green(), d.blue(), 255);
    });
}

QImage AutoButton::whiteTransparent(const QImage& picture)
{
    if (picture.isNull())
        return QImage();
    // The conversion guarantees 32-bit unpremultiplied pixels, which the cast of the scan line to
    // QRgb needs. Only opaque white matches; a half-transparent white pixel stays as it is.
    QImage out = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if (line[x] == kWhite)
                line[x] = qRgba(255, 255, 255, 0);
    }
    return out;
}

QPixmap AutoButton::builtInPicture(qint64 buttonType)
{
    switch (buttonType) {
    case 1:
        return platform::picture(QStringLiteral("AddButton"));
    case 2:
        return platform::picture(QStringLiteral("RemoveButton"));
    case 3:
        return platform::picture(QStringLiteral("actionMenuButton"));
    case 5:
        return platform::picture(QStringLiteral("DeleteButton"));
    default:
        return QPixmap();
    }
}

namespace {

// Every project window makes the same pressed and disabled pictures: each
// is made once, by picture, size and kind.
QPixmap derivedIcon(const QPixmap& picture, const QSize& size, char kind,
                    QImage (*make)(const QImage&, const QSize&))
{
    // The cache key changes with the pixmap's content, so an altered picture misses the old entry.
    // The kind keeps the pressed and disabled forms of one picture apart.
    struct Key {
        qint64 picture;
        int width, height;
        char kind;
        bool operator==(const Key&) const = default;
    };
    struct Made {
        Key key;
        QPixmap icon;
    };
    static std::vector<Made> made;
    const Key key{picture.cacheKey(), size.width(), size.height(), kind};
    for (const Made& m : made)
        if (m.key == key)
            return m.icon;
    // Bounds the memory: the 257th picture empties the list first. Callers hold their own QPixmap
    // copies, so icons already handed out stay valid.
    if (made.size() >= 256)
        made.clear();
    made.push_back({key, QPixmap::fromImage(make(picture.toImage(), size))});
    return made.back().icon;
}

} // namespace

// Uses the size at the time of the call, so the geometry must be set before Open(); a later resize
// leaves pictures made earlier at the old size.
QPixmap AutoButton::makeDisabledIcon(const QPixmap& picture) const
{
    return derivedIcon(picture, size(), 'd', &AutoButton::disabledImage);
}

QPixmap AutoButton::makePressedIcon(const QPixmap& picture) const
{
    return derivedIcon(picture, size(), 'p', &AutoButton::pressedImage);
}

bool AutoButton::isInside(const QPointF& p, const QSize& size)
{
    return p.x() > 0 && p.x() < size.width() && p.y() > 0 && p.y() < size.height();
}

bool AutoButton::isOutside(const QPointF& p, const QSize& size)
{
    return p.x() < 0 || p.x() > size.width() || p.y() < 0 || p.y() > size.height();
}

// ---------------------------------------------------------------------------
// State

QPixmap AutoButton::backdrop() const
{
    switch (look_) {
    case Look::Normal:
        return enabledIcon;
    case Look::Pressed:
        return pressedIcon;
    case Look::Disabled:
        return disabledIcon;
    case Look::Other:
        break;
    }
    return other_;
}

void AutoButton::setBackdrop(const QPixmap& picture)
{
    other_ = picture;
    look_ = Look::Other;
    update();
}

void AutoButton::showLook(Look look)
{
    look_ = look;
    update();
}

void AutoButton::setCaptionBold(bool bold)
{
    if (!myText)
        return;
    QFont f = myText->font();
    f.setBold(bold);
    myText->setFont(f);
    myText->update();
}

bool AutoButton::ensurePressedIcon()
{
    // Without a normal picture there is nothing to press: no pressed
    // picture is made from nothing and the press is left alone.
    if (enabledIcon.isNull())
        return false;
    // Only an empty slot is filled. An owner who replaces enabledIcon must also replace or clear
    // pressedIcon, or the old pressed picture stays in use.
    if (pressedIcon.isNull())
        pressedIcon = makePressedIcon(enabledIcon);
    return true;
}

void AutoButton::Open()
{
    if (opened_)
        return;
    // Set before the open handler runs, so a handler that calls Open() or shows the button does
    // not start a second opening.
    opened_ = true;

    if (look_ == Look::Other && other_.isNull())
        other_ = builtInPicture(ButtonType);

    // Without a picture the look stays Other and nothing is painted, yet open is still raised.
    if (!other_.isNull()) {
        enabledIcon = other_;
        other_ = QPixmap();
        disabledIcon = makeDisabledIcon(enabledIcon);
        pressedIcon = makePressedIcon(enabledIcon);
        showLook(isEnabled() ? Look::Normal : Look::Disabled);
    }

    if (open)
        open();
}

void AutoButton::paintIcon()
{
    // Keeps the pressed picture up after the release that switched the button on.
    if (Toggle && toggleOn) {
        update();
        return;
    }
    showLook(isEnabled() ? Look::Normal : Look::Disabled);
}

void AutoButton::enableMe()
{
    showLook(Look::Normal);
    setEnabled(true);
    if (myText)
        myText->setEnabled(true);
}

void AutoButton::disableMe()
{
    showLook(Look::Disabled);
    setEnabled(false);
    if (myText)
        myText->setEnabled(false);
}

bool AutoButton::press(const QPointF&)
{
    claimed_ = false;
    if (!ensurePressedIcon())
        return false;

    // Flipped before any handler runs, so MouseDown already sees the new state.
    if (Toggle)
        toggleOn = !toggleOn;

    if (look_ == Look::Normal) {
        setCaptionBold(true);
        showLook(Look::Pressed);
        claimed_ = true;
        if (MouseDown)
            MouseDown();
        return true;
    }
    if (Toggle) {
        // The button was on: the press switches it off at once.
        setCaptionBold(false);
        showLook(Look::Normal);
        if (MouseDown)
            MouseDown();
        if (MouseUp)
            MouseUp();
    }
    // A switch-off is complete by now, so it is not claimed: no drag or release follows and Action
    // does not run. A button showing Disabled or Other also ends here, and without Toggle it
    // raises nothing.
    return false;
}

void AutoButton::drag(const QPointF& pos)
{
    if (!claimed_ || !ensurePressedIcon())
        return;
    // On a button 56 wide, x = 56 is neither inside nor outside, so a pointer resting on the edge
    // does not make the picture flicker.
    if (look_ == Look::Pressed && isOutside(pos, size())) {
        setCaptionBold(false);
        showLook(Look::Normal);
        dragOutside = true;
        // Leaving a toggle button undoes the switch-on of this press, and coming back restores it.
        // Push buttons get the flag too, but paintIcon() heeds it only with Toggle.
        toggleOn = false;
    }
    if (look_ == Look::Normal && isInside(pos, size())) {
        setCaptionBold(true);
        showLook(Look::Pressed);
        dragOutside = false;
        toggleOn = true;
    }
}

void AutoButton::release(const QPointF& pos)
{
    if (!claimed_)
        return;
    claimed_ = false;

    if (isInside(pos, size())) {
        if (isEnabled() && !Toggle) {
            showLook(Look::Normal);
            setCaptionBold(false);
        }
        if (Action)
            Action();
    }
    // A release outside skips both Action and MouseUp. One exactly on the edge, never having left,
    // skips Action but still raises MouseUp.
    if (dragOutside)
        dragOutside = false;
    else if (MouseUp)
        MouseUp();
    // Comes after the handlers, so a button they disabled ends with its disabled picture. Members
    // are still used here, so a handler must not delete the button directly.
    paintIcon();
    // A release on the edge line changes no picture by itself; the caption
    // must not stay bold on a button that no longer looks pressed.
    if (look_ != Look::Pressed && myText && myText->font().bold())
        setCaptionBold(false);
}

// ---------------------------------------------------------------------------
// Widget events

const QPixmap& AutoButton::normalForPainting() const
{
    // The normal picture is drawn with its pure white left out, as the
    // derived pictures are.
    if (enabledIcon.isNull())
        return enabledIcon;
    // Rebuilt only when the owner has put in another picture; enabledIcon itself keeps its white
    // pixels.
    if (normalPaint_.isNull() || normalPaintKey_ != enabledIcon.cacheKey()) {
        normalPaint_ = QPixmap::fromImage(whiteTransparent(enabledIcon.toImage()));
        normalPaintKey_ = enabledIcon.cacheKey();
    }
    return normalPaint_;
}

void AutoButton::paintEvent(QPaintEvent*)
{
    // Only the normal picture needs its white removed here; a picture from setBackdrop() is drawn
    // as given, white included.
    const QPixmap pic = look_ == Look::Normal ? normalForPainting() : backdrop();
    if (pic.isNull())
        return;
    QPainter p(this);
    p.drawPixmap(QPoint(0, 0), pic);
}

void AutoButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    if (press(event->position()))
        event->accept();
    else
        event->ignore();
}

void AutoButton::mouseMoveEvent(QMouseEvent* event)
{
    if (!claimed_) {
        event->ignore();
        return;
    }
    drag(event->position());
    event->accept();
}

void AutoButton::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing another button while the left one is held does not end the press.
    if (!claimed_ || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    release(event->position());
    event->accept();
}

void AutoButton::keyPressEvent(QKeyEvent* event)
{
    // No keyboard action: every key goes on to the window.
    event->ignore();
}

void AutoButton::showEvent(QShowEvent* event)
{
    // Called on every show, but only the first one opens a button that its owner has not opened
    // yet.
    Open();
    QWidget::showEvent(event);
}
