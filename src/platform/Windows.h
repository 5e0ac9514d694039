#pragma once
// The application's open windows in front-to-back order, the windows that
// exist once per class, and the screens.
//
// The order is kept from the windows' own events: a window that is shown or
// activated moves to the front, one that is hidden, closed or deleted leaves
// the list. Only real windows count (plain windows, dialogs, sheets, tool
// windows and splash screens); popup menus, tooltips and the like do not.
// A minimised window is still open and keeps its place.

#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

class QDialog;

#include <typeindex>
#include <typeinfo>

namespace platform {

// The open windows, the front one first.
QList<QWidget*> windows();
int windowCount();

// The window at place i of windows() (0 is the front window). Throws
// OutOfBoundsException when i is outside 0 .. windowCount() - 1.
QWidget* window(int i);

// The front window, or nullptr when no window is open.
QWidget* frontWindow();

// True while w names a window that still exists and is open (shown, or
// minimised); false for nullptr, a deleted window or a hidden one.
bool isOpen(const QWidget* w);

// Shows w (again, when it was hidden or minimised), raises it and asks for
// it to become active. It is the front window from this call on, without
// waiting for the window system to report the activation.
void bringToFront(QWidget* w);

// Brings every open window to the front once, from the backmost to the
// front one, so that they end in the order they had before.
void bringAllToFront();

// A sheet: a dialog that blocks only its parent window. Opens it and
// returns at once; the dialog reports through its finished() signal.
void showSheet(QDialog* sheet);

// A modal window: blocks the whole application until it closes and gives
// its result (QDialog::Accepted or Rejected, or what done() was given).
int runModal(QDialog* dialog);
// The modal window on show (a dialog the user opened, a question), nullptr
// for none.
QWidget* modalOnShow();

// The screens' places and sizes in global coordinates; screen 0 is the
// primary screen, the others follow in the window system's order.
QList<QRect> screens();

// Starts following the windows' events. Runs by itself when the
// application object is created; calling it again does nothing.
void trackWindows();

namespace detail {
QPointer<QWidget>& singleSlot(std::type_index type);
void adoptSingle(QWidget* w);
} // namespace detail

// The one window of class T, made (hidden, top level) on the first
// reference and again after the previous one was deleted. Such windows are
// deleted when they close, so that closing ends the instance and the next
// reference starts afresh. T must be a QWidget with a default constructor.
template <typename T> T* single()
{
    QPointer<QWidget>& slot = detail::singleSlot(std::type_index(typeid(T)));
    if (!slot) {
        T* w = new T();
        detail::adoptSingle(w);
        slot = w;
    }
    return static_cast<T*>(slot.data());
}

// The window of class T when one exists, else nullptr; never creates one.
template <typename T> T* existing()
{
    return static_cast<T*>(detail::singleSlot(std::type_index(typeid(T))).data());
}

template <typename T> bool exists() { return existing<T>() != nullptr; }

} // namespace platform
