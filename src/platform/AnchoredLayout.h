#pragma once
// Controls placed at fixed places of a form that keep their distance to the
// form edges they are locked to when the form changes size.
//
// A form is the widget whose coordinates the controls are given in: the
// content area of a window (a QMainWindow's central widget, or the window
// itself), or a container control with a form of its own. Controls are
// given in form coordinates whatever their parent widget is, the way a form
// is drawn; each is put into its parent at the matching place.
//
//   auto* form = AnchoredLayout::attach(central, QSize(935, 597));
//   form->place(listbox, {181, 67, 734, 394}, Lock::Left | Lock::Top | Lock::Right | Lock::Bottom);
//   form->place(grandTotal, {823, 573, 78, 20}, Lock::Right | Lock::Bottom);
//
// Horizontally: locked left and right, a control keeps both distances and
// stretches with the form; locked right only, it keeps its distance to the
// right edge and its width; locked left only, or neither, it stays where
// the form put it. Vertically the same with top and bottom. A stretched
// size never goes below 0.

#include <QFlags>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

namespace platform {

enum class Lock : unsigned { Left = 1, Top = 2, Right = 4, Bottom = 8 };
Q_DECLARE_FLAGS(Locks, Lock)

// The locks from a form's four flags.
constexpr Locks locksOf(bool left, bool top, bool right, bool bottom)
{
    return Locks() | (left ? Lock::Left : Lock(0)) | (top ? Lock::Top : Lock(0))
           | (right ? Lock::Right : Lock(0)) | (bottom ? Lock::Bottom : Lock(0));
}

// Where a control laid out at `design` on a form of size `designSize`
// stands once the form has size `size`, both rectangles in form
// coordinates.
QRect anchoredRect(const QRect& design, Locks locks, const QSize& designSize, const QSize& size);

class AnchoredLayout : public QObject {
    Q_OBJECT
public:
    // The layout of `form`, made on the first call. designSize is the size
    // the form's coordinates were laid out for; when empty, the form's
    // present size. A later call with a non-empty size changes it.
    static AnchoredLayout* attach(QWidget* form, const QSize& designSize = QSize());

    // The layout attached to `form`, or nullptr.
    static AnchoredLayout* of(const QWidget* form);

    // The layout of the nearest form that holds `w` (w itself excluded),
    // or nullptr.
    static AnchoredLayout* enclosing(const QWidget* w);

    QWidget* form() const { return form_; }
    QSize designSize() const { return designSize_; }
    void setDesignSize(const QSize& size);

    // Places `control` (a descendant of the form) at `rect`, in form
    // coordinates, with its locks. Placing it again replaces both.
    void place(QWidget* control, const QRect& rect, Locks locks);

    // Forgets a control; it stays where it is.
    void remove(QWidget* control);

    bool contains(const QWidget* control) const;
    QRect designRect(const QWidget* control) const;
    Locks locks(const QWidget* control) const;

    // Lays every control out for the form's present size. Runs by itself
    // whenever the form is resized.
    void apply();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AnchoredLayout(QWidget* form, const QSize& designSize);

    struct Entry {
        QPointer<QWidget> control;
        QRect design;
        Locks locks;
        int depth = 0; // parents between the control and the form
    };
    void applyEntry(const Entry& e, const QSize& size);

    QPointer<QWidget> form_;
    QSize designSize_;
    QList<Entry> entries_; // shallower first, so parents move before children
};

// Places `control` on the nearest enclosing form (see AnchoredLayout). When
// no form holds it yet, its parent widget becomes the form, with the
// parent's present size as the design size.
void place(QWidget* control, int left, int top, int width, int height, Locks locks);

} // namespace platform

Q_DECLARE_OPERATORS_FOR_FLAGS(platform::Locks)
