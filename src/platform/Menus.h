#pragma once
// The application's one menu bar: a model of named items that every window
// shows through its own QMenuBar, with the choice of an item dispatched by
// name to the handlers of the front window and of the application.
//
// Model. A MenuBar holds its menus (title items) as children; a menu holds
// its items, and an item that is given children becomes a submenu. Every
// item has a name, by which handlers answer it and code looks it up
// (letter case ignored), a text ("-" makes a separator; "&" marks the
// mnemonic letter), a shortcut, auto-enable, enabled and visible flags,
// and, for an element of an item array, an index (several items sharing one
// name). Leaf items own one QAction, shared by all windows, so their state
// is the same everywhere; each window builds its own QMenu widgets for the
// menus and keeps them in step with the model.
//
// Dispatch. Choosing an item, by the mouse or by its shortcut, runs in turn
// until one of them takes it:
//   1. the item's own action hook (setActionHook), when it answers true;
//   2. for a standard editing command (setEditCommand), the focused text
//      control, when it can carry the command out;
//   3. the front window's handler of the item's name, when it answers true;
//   4. the application's handler of that name.
// A window's handler that answers false passes the item on to the
// application's handler.
//
// Enabling. Before any menu of a bar opens and before a shortcut key is
// matched, updateEnabling() runs: every item with auto-enable on is enabled
// exactly when something in the dispatch chain answers it (a menu title or
// submenu is enabled whenever auto-enable is on), items with auto-enable off
// and separators are disabled; then the items' enable hooks run, then the
// application's enabling step, then the front window's. A later step may
// enable or disable any item.
//
// Command is Ctrl and Option is Alt: shortcuts are QKeySequences such as
// "Ctrl+N" and "Ctrl+Alt+W".

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QMainWindow;
class QMenuBar;
class QWidget;

namespace platform {

class MenuBar;

// The items that macOS shows in its application menu; ordinary elsewhere.
enum class MenuRole { Ordinary, Quit, Preferences, About };

// The standard editing commands a focused text control carries out itself.
enum class EditCommand { None, Undo, Cut, Copy, Paste, Clear, SelectAll };

// Something that answers menu items: a window or the application. Handlers
// are kept by item name, letter case ignored; each answers true when it
// consumed the choice.
class MenuHandlerHost {
public:
    virtual ~MenuHandlerHost();

    void setMenuHandler(const QString& name, std::function<bool()> handler);
    // For an item array: the handler is given the chosen element's index.
    void setMenuHandler(const QString& name, std::function<bool(int index)> handler);
    void removeMenuHandler(const QString& name);

    // Whether a handler is kept under the name.
    virtual bool answersMenu(const QString& name) const;
    // Runs the handler of the name; false when there is none.
    virtual bool handleMenu(const QString& name, int index);

    // This host's enabling step, run after the automatic states.
    virtual void enableMenuItems() {}

private:
    QHash<QString, std::function<bool(int)>> handlers_;
};

class MenuItem : public QObject {
    Q_OBJECT
public:
    explicit MenuItem(const QString& name, const QString& text = QString(),
                      const QKeySequence& shortcut = QKeySequence(), bool autoEnabled = true);
    // Removes the item from its parent and deletes its children.
    ~MenuItem() override;

    QString name() const { return name_; }

    QString text() const { return text_; }
    void setText(const QString& text);
    bool isSeparator() const { return text_ == QLatin1String("-"); }

    QKeySequence shortcut() const { return shortcut_; }
    void setShortcut(const QKeySequence& shortcut);

    bool autoEnabled() const { return autoEnabled_; }
    void setAutoEnabled(bool on) { autoEnabled_ = on; }

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool on);

    bool isVisible() const { return visible_; }
    void setVisible(bool on);

    // The index of an item-array element; -1 for an ordinary item.
    int index() const { return index_; }
    void setIndex(int index) { index_ = index; }

    MenuRole role() const { return role_; }
    void setRole(MenuRole role);

    EditCommand editCommand() const { return editCommand_; }
    void setEditCommand(EditCommand command) { editCommand_ = command; }

    // Runs first when the item is chosen; answering true ends the dispatch.
    // An item with an action hook counts as answered for auto-enable.
    void setActionHook(std::function<bool()> hook) { actionHook_ = std::move(hook); }
    bool hasActionHook() const { return bool(actionHook_); }

    // Runs at every enabling, after the automatic states; it may change the
    // item or delete it.
    void setEnableHook(std::function<void()> hook) { enableHook_ = std::move(hook); }

    // --- The tree ---
    MenuItem* parentItem() const { return parent_; }
    // The bar that holds the item, or nullptr while it is on none.
    MenuBar* bar() const;
    // Shown as a menu: a title on the bar, or an item that was given
    // children (it stays a submenu when they are removed again).
    bool isMenu() const;

    int count() const { return int(children_.size()); }
    // Throws OutOfBoundsException outside 0 .. count() - 1.
    MenuItem* item(int position) const;
    QList<MenuItem*> items() const { return children_; }
    int indexOf(const MenuItem* child) const;

    // Adds a child that is on no other item; the item owns it from then on.
    void append(MenuItem* child);
    void insert(int position, MenuItem* child);
    // Detaches a child without deleting it; the caller owns it again.
    MenuItem* take(MenuItem* child);
    // Detaches and deletes a child.
    void remove(MenuItem* child);
    void remove(int position);

    // A direct child by name, or nullptr.
    MenuItem* child(const QString& name) const;
    // The first item of that name below this one, depth first, or nullptr.
    MenuItem* find(const QString& name) const;
    // The item-array element of that name and index below this one.
    MenuItem* find(const QString& name, int index) const;

    // The QAction that stands for the item wherever it is a leaf.
    QAction* action() const { return action_; }

private:
    void showText();
    friend class MenuBar;
    void notifyChanged();
    void runEnableHook();
    bool runActionHook();
    void collect(QList<QPointer<MenuItem>>& out);

    QString name_;
    QString text_;
    QKeySequence shortcut_;
    bool autoEnabled_ = true;
    bool enabled_ = true;
    bool visible_ = true;
    bool submenu_ = false;
    int index_ = -1;
    MenuRole role_ = MenuRole::Ordinary;
    EditCommand editCommand_ = EditCommand::None;
    std::function<bool()> actionHook_;
    std::function<void()> enableHook_;
    MenuItem* parent_ = nullptr;
    QList<MenuItem*> children_;
    QAction* action_ = nullptr;
};

class MenuBar : public MenuItem {
    Q_OBJECT
public:
    MenuBar();
    ~MenuBar() override;

    // The application's handlers, asked after the front window's.
    void setApplicationHost(MenuHandlerHost* host) { appHost_ = host; }
    MenuHandlerHost* applicationHost() const { return appHost_; }

    // A menu (title item) among the bar's direct children.
    MenuItem* menu(const QString& name) const { return child(name); }

    // Installs a further element of an item array: it goes into the menu
    // that holds the elements of its name, after the last of them, and
    // takes the next free index. Gives false, installing nothing, when the
    // bar holds no element of that name.
    bool installArrayElement(MenuItem* element);

    // The window whose handlers are asked: the front window, passing over
    // floating tool windows; nullptr when none is open.
    static QWidget* targetWindow();

    // Chooses an item: runs the dispatch chain. Gives whether something
    // took it.
    bool choose(MenuItem* item);

    // Brings every item's enabled state up to date (see above).
    void updateEnabling();

    // A QMenuBar showing this bar, for a window that sets it up itself.
    QMenuBar* createMenuBar(QWidget* parent);
    // Gives the window a QMenuBar showing this bar.
    QMenuBar* install(QMainWindow* window);

signals:
    void itemChanged(platform::MenuItem* item);
    void itemInserted(platform::MenuItem* parent, int position, platform::MenuItem* item);
    void itemRemoved(platform::MenuItem* parent, platform::MenuItem* item);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool showsThisBar(QObject* watched) const;

private:
    QPointer<QObject> lastShortcutReceiver_;
    const QEvent* lastShortcutEvent_ = nullptr;
    MenuHandlerHost* appHost_ = nullptr;
    bool enabling_ = false;
};

// The focused text control's part in the dispatch: whether it can carry out
// the command now, and carrying it out. nullptr and controls that hold no
// text answer false.
bool textControlCan(QWidget* focus, EditCommand command);
bool textControlDo(QWidget* focus, EditCommand command);

} // namespace platform
