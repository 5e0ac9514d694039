#include "platform/Windows.h"

#include "platform/Exceptions.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>

#include <unordered_map>

namespace platform {

namespace {

bool isTrackedKind(const QWidget* w)
{
    if (!w->isWindow())
        return false;
    switch (w->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Drawer:
    case Qt::Tool:
    case Qt::SplashScreen:
        return true;
    default:
        return false;
    }
}

// Follows Show, Hide and WindowActivate of every top-level widget through an
// application-wide event filter. The filter sees each event before the
// window does, which is early enough: the list only needs the fact.
class Registry : public QObject {
public:
    QList<QPointer<QWidget>> order; // front first

    void prune()
    {
        order.removeIf([](const QPointer<QWidget>& p) { return !p || !p->isVisible(); });
    }

    void toFront(QWidget* w)
    {
        order.removeIf([w](const QPointer<QWidget>& p) { return p.data() == w || !p; });
        order.prepend(w);
    }

    void drop(QWidget* w)
    {
        order.removeIf([w](const QPointer<QWidget>& p) { return p.data() == w || !p; });
    }

    bool contains(QWidget* w) const
    {
        for (const auto& p : order)
            if (p.data() == w)
                return true;
        return false;
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        const QEvent::Type t = e->type();
        if (t != QEvent::Show && t != QEvent::Hide && t != QEvent::WindowActivate)
            return false;
        if (!o->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(o);
        if (!isTrackedKind(w))
            return false;
        switch (t) {
        case QEvent::Show:
            // A window that appears stands in front; one that was only
            // restored from the minimised state keeps its place.
            if (!contains(w))
                toFront(w);
            break;
        case QEvent::Hide:
            // Minimising sends a Hide as well, but the window stays visible.
            if (!w->isVisible())
                drop(w);
            break;
        case QEvent::WindowActivate:
            if (w->isVisible())
                toFront(w);
            break;
        default:
            break;
        }
        return false;
    }
};

Registry* registry()
{
    static QPointer<Registry> r;
    if (!r && QCoreApplication::instance()) {
        r = new Registry;
        r->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(r);
        // Windows that were shown before the tracking began.
        if (auto* active = QApplication::activeWindow(); active && isTrackedKind(active))
            r->order.append(active);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (isTrackedKind(w) && w->isVisible() && !r->contains(w))
                r->order.append(w);
    }
    return r;
}

void startTracking() { trackWindows(); }

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startTracking)

void trackWindows() { registry(); }

QList<QWidget*> windows()
{
    QList<QWidget*> out;
    Registry* r = registry();
    if (!r)
        return out;
    r->prune();
    out.reserve(r->order.size());
    for (const auto& p : r->order)
        out.append(p.data());
    return out;
}

int windowCount() { return int(windows().size()); }

QWidget* window(int i)
{
    const QList<QWidget*> list = windows();
    if (i < 0 || i >= list.size())
        throw OutOfBoundsException("window index out of range");
    return list.at(i);
}

QWidget* frontWindow()
{
    const QList<QWidget*> list = windows();
    return list.isEmpty() ? nullptr : list.first();
}

bool isOpen(const QWidget* w) { return w && w->isVisible(); }

void bringToFront(QWidget* w)
{
    if (!w)
        return;
    if (w->isMinimized())
        w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    w->show();
    w->raise();
    w->activateWindow();
    if (Registry* r = registry(); r && isTrackedKind(w) && w->isVisible())
        r->toFront(w);
}

void bringAllToFront()
{
    // Lifting the backmost window n times shows each window once and
    // leaves them in their present order.
    const int n = windowCount();
    for (int k = 0; k < n; ++k) {
        const QList<QWidget*> list = windows();
        if (list.isEmpty())
            break;
        bringToFront(list.last());
    }
}

void showSheet(QDialog* sheet)
{
    require(sheet);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->open();
}

int runModal(QDialog* dialog)
{
    require(dialog);
    dialog->setWindowModality(Qt::ApplicationModal);
    return dialog->exec();
}

QWidget* modalOnShow() { return QApplication::activeModalWidget(); }

QList<QRect> screens()
{
    QList<QRect> out;
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary)
        out.append(primary->geometry());
    for (QScreen* s : QGuiApplication::screens())
        if (s != primary)
            out.append(s->geometry());
    return out;
}

namespace detail {

QPointer<QWidget>& singleSlot(std::type_index type)
{
    static std::unordered_map<std::type_index, QPointer<QWidget>> table;
    QPointer<QWidget>& slot = table[type];
    // Qt drops WA_DeleteOnClose from a window at the moment its close is
    // accepted and its deletion scheduled. Such a window is on its way out:
    // the next reference must get a new one, not the dying one.
    if (slot && !slot->isVisible() && !slot->testAttribute(Qt::WA_DeleteOnClose))
        slot = nullptr;
    return slot;
}

void adoptSingle(QWidget* w) { w->setAttribute(Qt::WA_DeleteOnClose); }

} // namespace detail

} // namespace platform
