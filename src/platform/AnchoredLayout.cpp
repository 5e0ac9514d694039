/*
 * Computes each control's place from its design rectangle every time, not from where it stands
 * now, so repeated resizes never add up errors, even after a length was cut to 0. The layout is a
 * child object of its form, is found again through a property of the form, and watches the form's
 * events. A resize runs apply, which sends the entries through applyEntry and anchoredRect. They
 * are kept sorted by depth because a control's position in its parent depends on where that parent
 * already stands.
 */
#include "platform/AnchoredLayout.h"

#include "platform/Exceptions.h"

#include <QEvent>

#include <algorithm>

namespace platform {

namespace {

// Holds the layout as a plain QObject pointer; of casts it back.
const char* const kLayoutProperty = "platformAnchoredLayout";

// One axis: start and length at design time, the form's extent then and now.
void anchorAxis(int& start, int& length, bool lockStart, bool lockEnd, int designExtent, int extent)
{
    // With start 181, length 734 and a design extent of 935 the end gap is 20, so an extent of
    // 1000 gives length 799. At 150 the sum is -51, which becomes 0.
    if (lockStart && lockEnd) {
        const int endGap = designExtent - (start + length);
        length = std::max(0, extent - start - endGap);
    } else if (lockEnd) {
        // A start of 823 designed for 935 becomes 888 at 1000. It may go negative on a small form,
        // since only lengths are held at 0.
        start += extent - designExtent;
    }
    // Locked at the start only, or not at all: the control stays put.
}

} // namespace

QRect anchoredRect(const QRect& design, Locks locks, const QSize& designSize, const QSize& size)
{
    int x = design.x(), w = design.width();
    int y = design.y(), h = design.height();
    anchorAxis(x, w, locks.testFlag(Lock::Left), locks.testFlag(Lock::Right), designSize.width(), size.width());
    anchorAxis(y, h, locks.testFlag(Lock::Top), locks.testFlag(Lock::Bottom), designSize.height(), size.height());
    return QRect(x, y, w, h);
}

AnchoredLayout::AnchoredLayout(QWidget* form, const QSize& designSize)
    : QObject(form), form_(form), designSize_(designSize)
{
    form->setProperty(kLayoutProperty, QVariant::fromValue<QObject*>(this));
    form->installEventFilter(this);
}

AnchoredLayout* AnchoredLayout::attach(QWidget* form, const QSize& designSize)
{
    require(form);
    AnchoredLayout* layout = of(form);
    if (!layout)
        layout = new AnchoredLayout(form, designSize.isEmpty() ? form->size() : designSize);
    else if (!designSize.isEmpty())
        layout->setDesignSize(designSize);
    return layout;
}

AnchoredLayout* AnchoredLayout::of(const QWidget* form)
{
    if (!form)
        return nullptr;
    // A form without the property gives an empty variant, hence a null pointer, which the cast
    // passes on.
    return qobject_cast<AnchoredLayout*>(form->property(kLayoutProperty).value<QObject*>());
}

AnchoredLayout* AnchoredLayout::enclosing(const QWidget* w)
{
    for (const QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget()) {
        if (AnchoredLayout* layout = of(p))
            return layout;
        // The window itself is looked at before the walk ends, so a control in a dialog never
        // lands on the form of the window that owns the dialog.
        if (p->isWindow())
            break;
    }
    return nullptr;
}

void AnchoredLayout::setDesignSize(const QSize& size)
{
    designSize_ = size;
    apply();
}

void AnchoredLayout::place(QWidget* control, const QRect& rect, Locks locks)
{
    require(control);
    int depth = 0;
    const QWidget* p = control->parentWidget();
    for (; p && p != form_; p = p->parentWidget())
        ++depth;
    // Thrown before any entry is touched, so a refused control keeps whatever placing it had.
    if (!p)
        throw NilObjectException("control is not on the form");

    // Keeps one entry per control, and a control whose depth has changed gets sorted in anew.
    remove(control);
    Entry e{control, rect, locks, depth};
    auto at = std::upper_bound(entries_.begin(), entries_.end(), depth,
                               [](int d, const Entry& x) { return d < x.depth; });
    entries_.insert(at, e);
    // Until the form has been shown its size need not be final yet: the
    // control starts at its design place, and the form's first resize
    // event lays it out for the real size.
    const QSize size = form_->isVisible() ? form_->size() : designSize_;
    applyEntry(e, size);
    // Controls placed on it earlier move along with it.
    const QList<Entry> list = entries_;
    // Their rectangles are in form coordinates, so once the parent has moved, their offset within
    // it has to be worked out again.
    for (const Entry& x : list)
        if (x.depth > depth && x.control && control->isAncestorOf(x.control))
            applyEntry(x, size);
}

void AnchoredLayout::remove(QWidget* control)
{
    entries_.removeIf([control](const Entry& e) { return e.control.data() == control || !e.control; });
}

bool AnchoredLayout::contains(const QWidget* control) const
{
    return std::any_of(entries_.begin(), entries_.end(),
                       [control](const Entry& e) { return e.control.data() == control; });
}

QRect AnchoredLayout::designRect(const QWidget* control) const
{
    for (const Entry& e : entries_)
        if (e.control.data() == control)
            return e.design;
    return QRect();
}

Locks AnchoredLayout::locks(const QWidget* control) const
{
    for (const Entry& e : entries_)
        if (e.control.data() == control)
            return e.locks;
    return Locks();
}

void AnchoredLayout::applyEntry(const Entry& e, const QSize& size)
{
    QWidget* c = e.control;
    if (!c || !form_)
        return;
    const QRect r = anchoredRect(e.design, e.locks, designSize_, size);
    QWidget* parent = c->parentWidget();
    // A rectangle at (120, 60) in a parent standing at (100, 50) on the form is set at (20, 10).
    // The parent must already have its new geometry here.
    const QPoint origin = parent == form_ ? QPoint() : parent->mapTo(form_, QPoint());
    c->setGeometry(r.translated(-origin));
}

void AnchoredLayout::apply()
{
    if (!form_)
        return;
    entries_.removeIf([](const Entry& e) { return !e.control; });
    const QSize size = form_->size();
    // A copy: a control that reacts to its resize may place others.
    const QList<Entry> list = entries_;
    for (const Entry& e : list)
        applyEntry(e, size);
}

bool AnchoredLayout::eventFilter(QObject* watched, QEvent* event)
{
    // The form already has its new size when this event arrives. Returning false lets the form
    // handle the event as well.
    if (watched == form_ && event->type() == QEvent::Resize)
        apply();
    return false;
}

void place(QWidget* control, int left, int top, int width, int height, Locks locks)
{
    require(control);
    AnchoredLayout* layout = AnchoredLayout::enclosing(control);
    if (!layout)
        layout = AnchoredLayout::attach(require(control->parentWidget()));
    layout->place(control, QRect(left, top, width, height), locks);
}

} // namespace platform
