/*
 * Builds the common frame of the side windows: a menu bar over one form widget that holds the
 * controls. The constructor makes the form, so setupFrame and the add helpers can rely on it in a
 * subclass constructor. growToHold may enlarge a fixed form afterwards.
 */
#include "sidewindows/SideWindow.h"

#include "app/MenuBar21.h"
#include "platform/Services.h"

#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPushButton>

SideWindow::SideWindow(QWidget* parent) : QMainWindow(parent)
{
    MenuBar21().install(this);
    form_ = new QWidget(this);
    setCentralWidget(form_);
}

void SideWindow::setupFrame(const QString& title, int width, int height, bool resizable,
                            bool maximizeBox)
{
    setWindowTitle(title);
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                            | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint;
    if (maximizeBox && resizable)
        flags |= Qt::WindowMaximizeButtonHint;
    // Setting the flags hides a window that is already shown, so this belongs before the first
    // show.
    setWindowFlags(flags);
    if (resizable) {
        form_->setMinimumSize(64, 64);
        form_->resize(width, height);
        resize(width, height + (menuBar() ? menuBar()->sizeHint().height() : 0));
    } else {
        form_->setFixedSize(width, height);
        // The layout ties the window to its size hint, so the user cannot drag it larger and it
        // follows the form's fixed size.
        layout()->setSizeConstraint(QLayout::SetFixedSize);
        adjustSize();
    }
}

void SideWindow::growToHold(const QWidget* control, int margin)
{
    const QRect r = control->geometry();
    // QRect::right() is the last pixel inside, hence the + 1: a control at x 330, 80 wide, has
    // right() 409 and with a margin of 36 needs a width of 446.
    const QSize needed(r.right() + 1 + margin, r.bottom() + 1 + margin);
    if (form_->width() >= needed.width() && form_->height() >= needed.height())
        return;
    // expandedTo takes the larger value in each direction, so a form that is too narrow but tall
    // enough keeps its height.
    form_->setFixedSize(form_->size().expandedTo(needed));
    adjustSize();
}

QLabel* SideWindow::addLabel(const QString& name, const QString& text, int x, int y, int w, int h)
{
    auto* l = new QLabel(text, form_);
    l->setObjectName(name);
    l->setGeometry(x, y, w, h);
    return l;
}

QPushButton* SideWindow::addButton(const QString& name, const QString& text, int x, int y, int w,
                                   int h)
{
    auto* b = new QPushButton(text, form_);
    b->setObjectName(name);
    b->setGeometry(x, y, w, h);
    b->setAutoDefault(false);
    return b;
}

namespace sidewindows {

void reportFailure(QWidget* parent, const QString& what, const QString& reason)
{
    platform::services().message(parent, what, reason);
}

} // namespace sidewindows
