/*
 * Runs the menus from a tree of items, carrying a choice to whatever answers it and keeping each
 * window's Qt menus in step with the tree. Setters and tree edits change the model first and then
 * emit a signal through the bar at the root; a MenuBarView per menu bar widget copies the change
 * into its own QMenus, while leaf items share one QAction that needs no copying. That action's
 * triggered signal leads to MenuBar::choose. MenuBar::updateEnabling puts the matching questions
 * to the same hosts beforehand, and textControlCan serves both paths, so enabling and dispatch
 * must be changed together.
 */
#include "platform/Menus.h"

#include "platform/Exceptions.h"
#include "platform/Windows.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <algorithm>

namespace platform {

// ---------------------------------------------------------------------------
// Handlers

MenuHandlerHost::~MenuHandlerHost() = default;

void MenuHandlerHost::setMenuHandler(const QString& name, std::function<bool()> handler)
{
    // An empty function means removal. Wrapped in the lambda below it would no longer look empty,
    // and answersMenu would report a handler that cannot be called.
    if (!handler) {
        removeMenuHandler(name);
        return;
    }
    // The wrapper drops the index so that both kinds of handler fit one table. A later handler
    // replaces an earlier one whose name differs only in letter case: "Open" and "OPEN" share the
    // key "open".
    handlers_.insert(name.toLower(), [h = std::move(handler)](int) { return h(); });
}

void MenuHandlerHost::setMenuHandler(const QString& name, std::function<bool(int)> handler)
{
    if (!handler) {
        removeMenuHandler(name);
        return;
    }
    handlers_.insert(name.toLower(), std::move(handler));
}

void MenuHandlerHost::removeMenuHandler(const QString& name) { handlers_.remove(name.toLower()); }

bool MenuHandlerHost::answersMenu(const QString& name) const { return handlers_.contains(name.toLower()); }

bool MenuHandlerHost::handleMenu(const QString& name, int index)
{
    const auto it = handlers_.constFind(name.toLower());
    if (it == handlers_.constEnd())
        return false;
    // Copied: the handler may replace or remove itself while it runs.
    const std::function<bool(int)> h = it.value();
    return h(index);
}

// ---------------------------------------------------------------------------
// Text controls

namespace {

// At most one pointer is set. QTextEdit and QPlainTextEdit offer similar editing calls but share
// no base class that declares them, so each needs its own member.
struct TextTarget {
    QLineEdit* line = nullptr;
    QTextEdit* rich = nullptr;
    QPlainTextEdit* plain = nullptr;
    explicit operator bool() const { return line || rich || plain; }
};

TextTarget textTarget(QWidget* w)
{
    TextTarget t;
    if (!w)
        return t;
    if ((t.line = qobject_cast<QLineEdit*>(w)))
        return t;
    if ((t.rich = qobject_cast<QTextEdit*>(w)))
        return t;
    if ((t.plain = qobject_cast<QPlainTextEdit*>(w)))
        return t;
    // Editable combo boxes and spin boxes hold the keyboard focus themselves on behalf of an inner
    // line edit, so the line edit is looked up here. QAbstractSpinBox keeps its accessor
    // protected, hence the search among its children. A combo box that is not editable leaves the
    // target empty.
    if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->isEditable())
        t.line = combo->lineEdit();
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(w))
        t.line = spin->findChild<QLineEdit*>();
    return t;
}

} // namespace

bool textControlCan(QWidget* focus, EditCommand command)
{
    const TextTarget t = textTarget(focus);
    if (!t || command == EditCommand::None)
        return false;
    bool readOnly, selection, undo;
    if (t.line) {
        readOnly = t.line->isReadOnly();
        // Hidden text (passwords) is never copied out.
        selection = t.line->hasSelectedText() && t.line->echoMode() == QLineEdit::Normal;
        undo = t.line->isUndoAvailable();
    } else if (t.rich) {
        readOnly = t.rich->isReadOnly();
        selection = t.rich->textCursor().hasSelection();
        undo = t.rich->document()->isUndoAvailable();
    } else {
        readOnly = t.plain->isReadOnly();
        selection = t.plain->textCursor().hasSelection();
        undo = t.plain->document()->isUndoAvailable();
    }
    // Paste asks only for a writable control and does not look at the clipboard. SelectAll is
    // available even in a read-only or empty control.
    switch (command) {
    case EditCommand::Undo:
        return !readOnly && undo;
    case EditCommand::Cut:
    case EditCommand::Clear:
        return !readOnly && selection;
    case EditCommand::Copy:
        return selection;
    case EditCommand::Paste:
        return !readOnly;
    case EditCommand::SelectAll:
        return true;
    case EditCommand::None:
        break;
    }
    return false;
}

bool textControlDo(QWidget* focus, EditCommand command)
{
    // Testing again lets callers skip textControlCan, and the code below relies on it: the target
    // is not empty, the command is not None, and Clear has a selection to work on.
    if (!textControlCan(focus, command))
        return false;
    const TextTarget t = textTarget(focus);
    if (t.line) {
        switch (command) {
        case EditCommand::Undo: t.line->undo(); break;
        case EditCommand::Cut: t.line->cut(); break;
        case EditCommand::Copy: t.line->copy(); break;
        case EditCommand::Paste: t.line->paste(); break;
        // Without a selection del() would delete the character after the cursor; the test above
        // has made sure that there is one.
        case EditCommand::Clear: t.line->del(); break;
        case EditCommand::SelectAll: t.line->selectAll(); break;
        case EditCommand::None: return false;
        }
        return true;
    }
    // The two multi-line editors have no call that deletes just the selection, and their clear()
    // would empty the whole document. textCursor() returns a copy, so the cursor is handed back
    // after the edit.
    auto clearSelection = [](auto* edit) {
        QTextCursor c = edit->textCursor();
        c.removeSelectedText();
        edit->setTextCursor(c);
    };
    if (t.rich) {
        switch (command) {
        case EditCommand::Undo: t.rich->undo(); break;
        case EditCommand::Cut: t.rich->cut(); break;
        case EditCommand::Copy: t.rich->copy(); break;
        case EditCommand::Paste: t.rich->paste(); break;
        case EditCommand::Clear: clearSelection(t.rich); break;
        case EditCommand::SelectAll: t.rich->selectAll(); break;
        case EditCommand::None: return false;
        }
        return true;
    }
    switch (command) {
    case EditCommand::Undo: t.plain->undo(); break;
    case EditCommand::Cut: t.plain->cut(); break;
    case EditCommand::Copy: t.plain->copy(); break;
    case EditCommand::Paste: t.plain->paste(); break;
    case EditCommand::Clear: clearSelection(t.plain); break;
    case EditCommand::SelectAll: t.plain->selectAll(); break;
    case EditCommand::None: return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Items

namespace {

QAction::MenuRole qtRole(MenuRole role)
{
    switch (role) {
    case MenuRole::Quit: return QAction::QuitRole;
    case MenuRole::Preferences: return QAction::PreferencesRole;
    case MenuRole::About: return QAction::AboutRole;
    case MenuRole::Ordinary: break;
    }
    // Never let the platform guess a role from the text.
    return QAction::NoRole;
}

// Item names must compare without letter case, just as the handler table does with its lower-case
// keys.
bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

MenuItem::MenuItem(const QString& name, const QString& text, const QKeySequence& shortcut, bool autoEnabled)
    : name_(name), text_(text), shortcut_(shortcut), autoEnabled_(autoEnabled)
{
    // The action is a QObject child of the item and is deleted with it, which also takes it out of
    // the menus that show it.
    action_ = new QAction(this);
    showText();
    action_->setShortcut(shortcut);
    action_->setMenuRole(qtRole(role_));
    // The bar is looked up when the action fires, not now: the item is on no bar yet and may move
    // to another one later.
    connect(action_, &QAction::triggered, this, [this] {
        if (MenuBar* b = bar())
            b->choose(this);
    });
}

MenuItem::~MenuItem()
{
    // Leaving the parent comes first, while the children are still attached, because the views
    // walk them to forget the nested menus.
    if (parent_)
        parent_->take(this);
    const QList<MenuItem*> kids = children_;
    // The list is emptied and each child's parent pointer cleared so that a child's destructor
    // does not call back into take() on this half-destroyed item.
    children_.clear();
    for (MenuItem* c : kids) {
        c->parent_ = nullptr;
        delete c;
    }
}

MenuBar* MenuItem::bar() const
{
    const MenuItem* root = this;
    while (root->parent_)
        root = root->parent_;
    // The root may be a plain item that was never put on a bar, and the cast then gives nullptr.
    // Called on the bar itself, this gives the bar.
    return dynamic_cast<MenuBar*>(const_cast<MenuItem*>(root));
}

bool MenuItem::isMenu() const
{
    // A title counts as a menu even with no children. For an item on no bar, bar() is nullptr and
    // only submenu_ decides.
    return submenu_ || (parent_ && parent_ == bar());
}

void MenuItem::notifyChanged()
{
    if (MenuBar* b = bar())
        emit b->itemChanged(this);
}

void MenuItem::showText()
{
    // A separator's action carries no text: the menu style would draw the
    // "-" beside the line as a section title.
    action_->setText(isSeparator() ? QString() : text_);
    action_->setSeparator(isSeparator());
}

void MenuItem::setText(const QString& text)
{
    if (text == text_)
        return;
    text_ = text;
    showText();
    notifyChanged();
}

void MenuItem::setShortcut(const QKeySequence& shortcut)
{
    shortcut_ = shortcut;
    action_->setShortcut(shortcut);
    notifyChanged();
}

void MenuItem::setEnabled(bool on)
{
    // updateEnabling sets each item on every pass; stopping here keeps unchanged items from
    // signalling all the views each time.
    if (on == enabled_)
        return;
    enabled_ = on;
    action_->setEnabled(on);
    notifyChanged();
}

void MenuItem::setVisible(bool on)
{
    if (on == visible_)
        return;
    visible_ = on;
    action_->setVisible(on);
    notifyChanged();
}

void MenuItem::setRole(MenuRole role)
{
    // No change is signalled, since the views copy only title, enabled and visible state.
    role_ = role;
    action_->setMenuRole(qtRole(role));
}

MenuItem* MenuItem::item(int position) const
{
    if (position < 0 || position >= children_.size())
        throw OutOfBoundsException("menu item position out of range");
    return children_.at(position);
}

int MenuItem::indexOf(const MenuItem* child) const
{
    return int(children_.indexOf(const_cast<MenuItem*>(child)));
}

void MenuItem::append(MenuItem* child) { insert(count(), child); }

void MenuItem::insert(int position, MenuItem* child)
{
    require(child);
    // Both checks come before any change, so a refused insertion leaves the tree as it was.
    if (child->parent_ || dynamic_cast<MenuBar*>(child))
        throw IllegalCastException("menu item is already on a menu");
    // Catches a cycle that the parent test misses. If A holds B and A has no parent, inserting A
    // into B passes the test above, but the walk from B up to A finds it. Starting at this item
    // also refuses inserting an item into itself.
    for (const MenuItem* p = this; p; p = p->parent_)
        if (p == child)
            throw IllegalCastException("menu item cannot hold itself");
    // Positions outside the range go to the nearest end: with three children, 9 becomes 3 and -1
    // becomes 0.
    position = std::clamp(position, 0, count());
    children_.insert(position, child);
    child->parent_ = this;
    // Must be set before the signal: a view that showed this item as a leaf now asks isMenu() in
    // order to build a submenu for it.
    submenu_ = true;
    if (MenuBar* b = bar())
        emit b->itemInserted(this, position, child);
}

MenuItem* MenuItem::take(MenuItem* child)
{
    const int at = indexOf(child);
    if (at < 0)
        return nullptr;
    children_.removeAt(at);
    MenuBar* b = bar();
    child->parent_ = nullptr;
    // The child no longer knows its parent, so the signal carries it. The child's own children are
    // still in place for the views to walk.
    if (b)
        emit b->itemRemoved(this, child);
    return child;
}

void MenuItem::remove(MenuItem* child)
{
    if (take(child))
        delete child;
}

void MenuItem::remove(int position) { remove(item(position)); }

MenuItem* MenuItem::child(const QString& name) const
{
    for (MenuItem* c : children_)
        if (sameName(c->name_, name))
            return c;
    return nullptr;
}

MenuItem* MenuItem::find(const QString& name) const
{
    // An item is compared before its children, and its children before its next sibling, so the
    // order in the menus decides between equal names.
    for (MenuItem* c : children_) {
        if (sameName(c->name_, name))
            return c;
        if (MenuItem* hit = c->find(name))
            return hit;
    }
    return nullptr;
}

MenuItem* MenuItem::find(const QString& name, int index) const
{
    for (MenuItem* c : children_) {
        if (c->index_ == index && sameName(c->name_, name))
            return c;
        if (MenuItem* hit = c->find(name, index))
            return hit;
    }
    return nullptr;
}

// Lists the whole tree below this item, parents before children. The guarded pointers turn null if
// an item is deleted while the caller works through the list.
void MenuItem::collect(QList<QPointer<MenuItem>>& out)
{
    for (MenuItem* c : children_) {
        out.append(c);
        c->collect(out);
    }
}

void MenuItem::runEnableHook()
{
    // Copied: the hook may delete the item, and with it the original.
    if (std::function<void()> hook = enableHook_)
        hook();
}

bool MenuItem::runActionHook()
{
    // The copy keeps the function alive should it replace itself while running. Without a hook the
    // answer is false and the dispatch goes on.
    if (std::function<bool()> hook = actionHook_)
        return hook();
    return false;
}

// ---------------------------------------------------------------------------
// One window's QMenuBar, kept in step with the model

namespace {

// Owned by the QMenuBar it fills, so it ends with the widget and its connections end with it. The
// keys of menus_ are plain item pointers and must be dropped before an item is deleted.
class MenuBarView : public QObject {
public:
    MenuBarView(MenuBar* model, QMenuBar* widget) : QObject(widget), model_(model), widget_(widget)
    {
        for (MenuItem* m : model->items())
            widget->addAction(entryFor(m, widget));
        connect(model, &MenuBar::itemChanged, this, &MenuBarView::changed);
        connect(model, &MenuBar::itemInserted, this, &MenuBarView::inserted);
        connect(model, &MenuBar::itemRemoved, this, &MenuBarView::removed);
    }

private:
    QWidget* containerOf(MenuItem* item) const
    {
        // Gives nullptr for an item that this view has no menu for, which inserted() takes as the
        // sign of a leaf.
        if (item == model_)
            return widget_;
        return menus_.value(item);
    }

    // The QAction that shows the item in this view: the shared action of a
    // leaf, or this view's own QMenu of a menu.
    QAction* entryFor(MenuItem* item, QWidget* container)
    {
        if (!item->isMenu())
            return item->action();
        auto* menu = new QMenu(container);
        menus_.insert(item, menu);
        sync(item, menu);
        for (MenuItem* c : item->items())
            menu->addAction(entryFor(c, menu));
        // Only titles need this: a submenu opens from a title that is already open, and that
        // title's update covered the whole bar.
        if (item->parentItem() == model_) {
            QPointer<MenuBar> model = model_;
            connect(menu, &QMenu::aboutToShow, this, [model] {
                if (model)
                    model->updateEnabling();
            });
        }
        return menu->menuAction();
    }

    QAction* existingEntry(MenuItem* item) const
    {
        if (QMenu* m = menus_.value(item))
            return m->menuAction();
        return item->action();
    }

    static void sync(MenuItem* item, QMenu* menu)
    {
        menu->setTitle(item->text());
        menu->menuAction()->setEnabled(item->isEnabled());
        menu->menuAction()->setVisible(item->isVisible());
    }

    void changed(MenuItem* item)
    {
        // A leaf needs nothing here, because its setter has already changed the shared action.
        if (QMenu* m = menus_.value(item))
            sync(item, m);
    }

    void inserted(MenuItem* parent, int position, MenuItem* item)
    {
        QWidget* container = containerOf(parent);
        if (!container) {
            // The parent was a leaf until now: it turns into a submenu,
            // which brings the new child along.
            MenuItem* grand = parent->parentItem();
            QWidget* outer = grand ? containerOf(grand) : nullptr;
            if (!outer)
                return;
            QAction* old = parent->action();
            // The new entry goes in before the old one and the old one is then removed, which
            // keeps the position. entryFor() also adds the new child, so the insertion below must
            // not run as well.
            outer->insertAction(old, entryFor(parent, outer));
            outer->removeAction(old);
            return;
        }
        // The model already holds the new item, so the entry to insert before is one further on.
        // Inserting B at 1 into A, C gives A, B, C, and B goes before C at 2. With no next item,
        // insertAction() gets nullptr and appends.
        MenuItem* next = position + 1 < parent->count() ? parent->item(position + 1) : nullptr;
        QAction* before = next ? existingEntry(next) : nullptr;
        container->insertAction(before, entryFor(item, container));
    }

    void forget(MenuItem* item)
    {
        menus_.remove(item);
        for (MenuItem* c : item->items())
            forget(c);
    }

    void removed(MenuItem* parent, MenuItem* item)
    {
        QWidget* container = containerOf(parent);
        // The table decides, not isMenu(): the item has lost its parent by now, so a title without
        // children would no longer count as a menu.
        if (QMenu* m = menus_.value(item)) {
            // Deleting the menu also deletes the nested QMenus, which are its children, so their
            // table entries go first.
            forget(item);
            if (container)
                container->removeAction(m->menuAction());
            delete m;
        } else if (container) {
            container->removeAction(item->action());
        }
    }

    QPointer<MenuBar> model_;
    QMenuBar* widget_;
    QHash<MenuItem*, QMenu*> menus_;
};

// Pressing Ctrl alone may already carry the Ctrl modifier, so such keys are told apart by their
// key code.
bool isModifierKey(int key)
{
    return key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta || key == Qt::Key_Shift
           || key == Qt::Key_AltGr || key == Qt::Key_unknown;
}

} // namespace

// ---------------------------------------------------------------------------
// The bar

MenuBar::MenuBar() : MenuItem(QString())
{
    // A filter on the application object sees the events of all its windows. A bar made before the
    // application object exists gets none.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

MenuBar::~MenuBar()
{
    // Children go first, while this is still a MenuBar, so that the views
    // drop their entries.
    while (count() > 0)
        remove(count() - 1);
}

QWidget* MenuBar::targetWindow()
{
    // The result is the first entry that is not a tool window, so it depends on the order in which
    // windows() lists them.
    for (QWidget* w : windows())
        if (w->windowType() != Qt::Tool)
            return w;
    return nullptr;
}

bool MenuBar::installArrayElement(MenuItem* element)
{
    require(element);
    QList<QPointer<MenuItem>> all;
    collect(all);
    MenuItem* last = nullptr;
    int nextIndex = 0;
    for (const QPointer<MenuItem>& p : all) {
        MenuItem* it = p;
        // Ordinary items of the same name have index -1 and do not count, so at least one element
        // must have been given an index of 0 or more beforehand.
        if (!it || it == element || it->index() < 0 || !sameName(it->name(), element->name()))
            continue;
        // One more than the highest index in use, wherever on the bar that element is. Gaps are
        // not filled: with 0 and 3 present the new one gets 4.
        nextIndex = std::max(nextIndex, it->index() + 1);
        // The first element found settles the menu, and later ones take over only when they stand
        // further down in that same menu.
        if (!last)
            last = it;
        else if (it->parentItem() == last->parentItem()
                 && last->parentItem()->indexOf(it) > last->parentItem()->indexOf(last))
            last = it;
    }
    if (!last)
        return false;
    // The index is set before the insertion, so whoever receives itemInserted already sees it.
    element->setIndex(nextIndex);
    MenuItem* menu = last->parentItem();
    menu->insert(menu->indexOf(last) + 1, element);
    return true;
}

bool MenuBar::choose(MenuItem* item)
{
    if (!item || item->isSeparator())
        return false;
    if (item->runActionHook())
        return true;
    // Read out before any command or handler runs; from here on the item itself is not touched
    // again.
    const QString name = item->name();
    const int index = item->index();
    const EditCommand command = item->editCommand();

    QWidget* front = targetWindow();
    if (command != EditCommand::None) {
        QWidget* focus = QApplication::focusWidget();
        // A focused control in another window, such as a floating tool window, must not take a
        // command meant for the front window. With no front window, any focused control will do.
        if (focus && (!front || focus->window() == front) && textControlDo(focus, command))
            return true;
    }
    MenuHandlerHost* win = dynamic_cast<MenuHandlerHost*>(front);
    if (win && win->answersMenu(name) && win->handleMenu(name, index))
        return true;
    MenuHandlerHost* app = appHost_;
    // When the front window is also the application host it has already been asked, and it is not
    // asked twice. The application's answer is final.
    if (app && app != win && app->answersMenu(name))
        return app->handleMenu(name, index);
    return false;
}

void MenuBar::updateEnabling()
{
    // A hook or enabling step may lead back here; the nested call does nothing and the running
    // pass finishes.
    if (enabling_)
        return;
    enabling_ = true;
    // Clears the flag on every way out, including an exception from a hook. A flag left set would
    // turn all later passes into no-ops.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{enabling_};

    QWidget* front = targetWindow();
    MenuHandlerHost* win = dynamic_cast<MenuHandlerHost*>(front);
    MenuHandlerHost* app = appHost_;
    QWidget* focus = QApplication::focusWidget();
    // The same rule as in choose(): focus outside the front window does not enable editing
    // commands.
    if (focus && front && focus->window() != front)
        focus = nullptr;

    QList<QPointer<MenuItem>> all;
    collect(all);
    for (const QPointer<MenuItem>& p : all) {
        MenuItem* it = p;
        if (!it)
            continue;
        bool on;
        if (it->isSeparator())
            on = false;
        else if (!it->autoEnabled())
            on = false;
        else if (it->isMenu())
            on = true;
        else
            on = it->hasActionHook() || textControlCan(focus, it->editCommand())
                 || (win && win->answersMenu(it->name())) || (app && app->answersMenu(it->name()));
        it->setEnabled(on);
    }
    // A second loop, so that each hook finds the automatic states of the whole bar in place and
    // can overrule them. Items deleted by an earlier hook are null here and are skipped.
    for (const QPointer<MenuItem>& p : all)
        if (p)
            p->runEnableHook();
    if (app)
        app->enableMenuItems();
    if (win && win != app)
        win->enableMenuItems();
}

QMenuBar* MenuBar::createMenuBar(QWidget* parent)
{
    auto* widget = new QMenuBar(parent);
    // Not leaked: the view makes itself a child of the widget.
    new MenuBarView(this, widget);
    // Marks the widget with the address of its model. showsThisBar() only compares this number and
    // never follows it as a pointer, and both places must use the same property name.
    widget->setProperty("hvMenuModel", QVariant::fromValue(quintptr(this)));
    return widget;
}

QMenuBar* MenuBar::install(QMainWindow* window)
{
    require(window);
    QMenuBar* widget = createMenuBar(window);
    window->setMenuBar(widget);
    return widget;
}

// Whether the key's window shows this bar: only the bar whose shortcuts
// can act brings its items up to date.
bool MenuBar::showsThisBar(QObject* watched) const
{
    // The filter also sees events sent to objects that are not widgets, such as QWindow, and the
    // cast below would be invalid for those.
    if (!watched->isWidgetType())
        return false;
    const QWidget* window = static_cast<QWidget*>(watched)->window();
    // Only direct children of the window are searched; install() meets this by making the window
    // the parent.
    for (const QMenuBar* mb : window->findChildren<QMenuBar*>(Qt::FindDirectChildrenOnly))
        if (mb->property("hvMenuModel").value<quintptr>() == quintptr(this))
            return true;
    return false;
}

bool MenuBar::eventFilter(QObject* watched, QEvent* event)
{
    // Qt sends ShortcutOverride before it matches shortcuts, so items enabled here can still react
    // to this same key press.
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Typing without Ctrl, Alt or Meta and presses of a modifier key alone leave here, so they
    // cost no enabling pass.
    if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) || isModifierKey(key->key()))
        return false;
    if (!showsThisBar(watched))
        return false;
    // One key press reaches the filter once for each widget it is offered
    // to on its way up from the focus widget; the enabling runs once.
    bool passingUp = false;
    // The event's address is not enough, since a later event may occupy the same memory; the
    // receiver must also be an ancestor of the previous one. For a line edit inside a page, the
    // line edit's call runs the update and the page's call for the same press skips it.
    if (event == lastShortcutEvent_ && lastShortcutReceiver_ && watched->isWidgetType()
        && lastShortcutReceiver_->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        auto* last = static_cast<QWidget*>(lastShortcutReceiver_.data());
        passingUp = w != last && w->isAncestorOf(last);
    }
    // Kept for comparison only; the event is gone once its delivery ends and must not be read
    // through this pointer.
    lastShortcutEvent_ = event;
    lastShortcutReceiver_ = watched;
    if (!passingUp)
        updateEnabling();
    // The event is never consumed, so the focused widget can still claim the key and the shortcut
    // can still be matched.
    return false;
}

} // namespace platform
