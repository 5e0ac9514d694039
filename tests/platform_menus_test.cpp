/*
 * Exercises a menu bar model whose one tree of items is shown in several windows. A fixture builds
 * a small File and Edit bar with an application host, and the tests attach handlers to that host
 * and to windows, choose items or press keys, and compare the shared log with the expected order
 * of calls. A choice goes to the item's own hook or the focused text control, then to the front
 * window, then to the application, until one answers true. Enabling follows the same chain, then
 * runs the application's step and the window's step. Because the front window decides the outcome,
 * a test must show and activate its window before it chooses an item.
 */
#include "platform/Exceptions.h"
#include "platform/Menus.h"
#include "platform/Windows.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace platform;

namespace {

// Records which handler ran, in order.
QStringList gLog;

// With a filter, keeps the entries that contain the text, matched with letter case. From "app
// step, win step, win EditCopy" the filter "EditCopy" leaves "win EditCopy", so tests that also
// run the enabling can ignore the step entries. An empty log gives an empty string.
std::string logText(const QString& only = QString())
{
    return (only.isEmpty() ? gLog : gLog.filter(only)).join(QStringLiteral(", ")).toStdString();
}

// Stands for the application at the end of the chain. The step is optional and is tested before
// the call, because calling an empty std::function throws.
struct AppHost : MenuHandlerHost {
    std::function<void()> step;
    void enableMenuItems() override
    {
        gLog << QStringLiteral("app step");
        if (step)
            step();
    }
};

// A window that is also a handler host. The tag starts its log entries, so a test with several
// windows can tell which one was asked.
class HostWindow : public QMainWindow, public MenuHandlerHost {
public:
    explicit HostWindow(const QString& tag) : tag(tag) {}
    QString tag;
    std::function<void()> step;
    void enableMenuItems() override
    {
        gLog << tag + QStringLiteral(" step");
        if (step)
            step();
    }
    // A handler that logs and answers `result`.
    void answer(const QString& name, bool result)
    {
        // The name is captured by value because the reference may be to a temporary that is gone
        // when the handler runs. The tag is read through this, so the window must still exist at
        // that time. What gets logged is the spelling used at registration, not the name of the
        // chosen item.
        setMenuHandler(name, [this, name, result] {
            gLog << tag + QLatin1Char(' ') + name;
            return result;
        });
    }
};

void answer(AppHost& app, const QString& name, bool result)
{
    app.setMenuHandler(name, [name, result] {
        gLog << QStringLiteral("app ") + name;
        return result;
    });
}

// The dispatch looks for the front window, so a test has to wait until the window system has
// really activated it. A failed ASSERT returns from this helper only; the calling test goes on.
void activate(QWidget* w)
{
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}

// A small bar: File (New, Save, a separator, Open Recent with one array
// element, Minimize that never enables itself) and Edit (Copy, Select All).
class MenuFixture : public ::testing::Test {
protected:
    // Builds the tree afresh for each test, so a test may delete or move items without affecting
    // the next one.
    void SetUp() override
    {
        // The log is a global and outlives the fixture object, so entries of the previous test
        // would otherwise show up in this one.
        gLog.clear();
        bar = std::make_unique<MenuBar>();
        bar->setApplicationHost(&app);
        auto* file = new MenuItem(QStringLiteral("FileMenu"), QStringLiteral("&File"));
        bar->append(file);
        file->append(new MenuItem(QStringLiteral("FileNewProject"), QStringLiteral("New Project..."),
                                  QKeySequence(QStringLiteral("Ctrl+N"))));
        file->append(new MenuItem(QStringLiteral("FileSave"), QStringLiteral("Save"),
                                  QKeySequence(QStringLiteral("Ctrl+S"))));
        file->append(new MenuItem(QStringLiteral("UntitledItem"), QStringLiteral("-")));
        auto* recent = new MenuItem(QStringLiteral("FileOpenRecent"), QStringLiteral("Open Recent"));
        file->append(recent);
        auto* element = new MenuItem(QStringLiteral("OpenRecent"));
        // An index is what makes this an array element. With 0 taken here, the first element
        // installed at run time gets 1.
        element->setIndex(0);
        recent->append(element);
        // The final false turns automatic enabling off: a handler alone does not enable this item,
        // a step has to.
        file->append(new MenuItem(QStringLiteral("WindowMinimize"), QStringLiteral("Minimize"),
                                  QKeySequence(QStringLiteral("Ctrl+M")), false));
        auto* edit = new MenuItem(QStringLiteral("EditMenu"), QStringLiteral("&Edit"));
        bar->append(edit);
        auto* copy = new MenuItem(QStringLiteral("EditCopy"), QStringLiteral("&Copy"));
        // The edit command is what lets the focused text control take the item before any handler
        // is asked.
        copy->setEditCommand(EditCommand::Copy);
        edit->append(copy);
        auto* all = new MenuItem(QStringLiteral("EditSelectAll"), QStringLiteral("Select &All"));
        all->setEditCommand(EditCommand::SelectAll);
        edit->append(all);
    }
    // Destroys the bar while the application host it points to is still alive. Windows local to a
    // test body are already gone by then, so the order is windows, bar, host.
    void TearDown() override
    {
        bar.reset();
    }

    MenuItem* item(const char* name) { return require(bar->find(QString::fromLatin1(name))); }

    AppHost app;
    std::unique_ptr<MenuBar> bar;
};

// Lists what a menu widget really shows, in order. Separators have no text of their own and are
// written as "-"; other titles keep their mnemonic mark, as in "&File".
QStringList titles(QWidget* container)
{
    QStringList out;
    for (QAction* a : container->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

} // namespace

TEST_F(MenuFixture, FrontWindowFirstThenApplication)
{
    HostWindow win(QStringLiteral("win"));
    activate(&win);

    // Window answers true: the application is not asked.
    win.answer(QStringLiteral("FileSave"), true);
    answer(app, QStringLiteral("FileSave"), true);
    // Calling choose directly does not run the enabling, so the log holds handler entries only and
    // can be compared whole.
    EXPECT_TRUE(bar->choose(item("FileSave")));
    EXPECT_EQ(logText(), "win FileSave");

    // Window answers false: the item passes on to the application.
    gLog.clear();
    // Registering the same name again replaces the earlier handler; if both stayed, the window
    // would log twice.
    win.answer(QStringLiteral("FileSave"), false);
    EXPECT_TRUE(bar->choose(item("FileSave")));
    EXPECT_EQ(logText(), "win FileSave, app FileSave");

    // Only the application answers.
    gLog.clear();
    answer(app, QStringLiteral("FileNewProject"), false);
    // The result tells whether someone answered true, not whether a handler ran: the application
    // is asked and logged here, yet choose returns false.
    EXPECT_FALSE(bar->choose(item("FileNewProject")));
    EXPECT_EQ(logText(), "app FileNewProject");

    // Nobody answers.
    gLog.clear();
    EXPECT_FALSE(bar->choose(item("WindowMinimize")));
    EXPECT_EQ(logText(), "");
}

TEST_F(MenuFixture, HandlerNamesIgnoreLetterCase)
{
    HostWindow win(QStringLiteral("win"));
    activate(&win);
    win.answer(QStringLiteral("FILESAVE"), true);
    answer(app, QStringLiteral("filenewproject"), true);
    EXPECT_TRUE(bar->choose(item("FileSave")));
    EXPECT_TRUE(bar->choose(item("FileNewProject")));
    // The log shows the registered spellings, which proves that the match ignored case and did not
    // depend on equal names.
    EXPECT_EQ(logText(), "win FILESAVE, app filenewproject");
    EXPECT_EQ(bar->find(QStringLiteral("filesave")), item("FileSave"));
    EXPECT_EQ(bar->menu(QStringLiteral("FILEMENU")), bar->item(0));
}

TEST_F(MenuFixture, OnlyTheFrontWindowIsAsked)
{
    HostWindow back(QStringLiteral("back")), front(QStringLiteral("front"));
    // Only the back window gets a handler at first. If the dispatch went past the front window to
    // others, "back FileSave" would appear before or instead of the application's entry.
    back.answer(QStringLiteral("FileSave"), true);
    answer(app, QStringLiteral("FileSave"), true);
    activate(&back);
    activate(&front);
    EXPECT_TRUE(bar->choose(item("FileSave")));
    EXPECT_EQ(logText(), "app FileSave");

    // A floating tool window in front does not take the menus.
    gLog.clear();
    front.answer(QStringLiteral("FileSave"), true);
    QWidget floating(nullptr, Qt::Tool);
    activate(&floating);
    // frontWindow itself does report the tool window, so passing over it is the work of the menu
    // dispatch.
    ASSERT_EQ(frontWindow(), &floating);
    EXPECT_TRUE(bar->choose(item("FileSave")));
    EXPECT_EQ(logText(), "front FileSave");
}

TEST_F(MenuFixture, ItemArrayElementsGetIndexesAndPlaces)
{
    MenuItem* recent = item("FileOpenRecent");
    for (int i = 0; i < 3; ++i) {
        auto* e = new MenuItem(QStringLiteral("OpenRecent"), QStringLiteral("Project %1").arg(i + 1));
        ASSERT_TRUE(bar->installArrayElement(e));
        // Index 0 exists already, so the rounds 0, 1 and 2 get the indexes 1, 2 and 3. That also
        // makes the title number equal to the index.
        EXPECT_EQ(e->index(), i + 1);
    }
    ASSERT_EQ(recent->count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(recent->item(i)->index(), i);
    EXPECT_EQ(bar->find(QStringLiteral("openrecent"), 2)->text(), QStringLiteral("Project 2"));
    EXPECT_EQ(bar->find(QStringLiteral("OpenRecent"), 7), nullptr);

    // The handler learns which element was chosen.
    int chosen = -1;
    // This form of handler takes the element's index, so one handler serves the whole array.
    app.setMenuHandler(QStringLiteral("OpenRecent"), [&](int index) {
        chosen = index;
        return true;
    });
    EXPECT_TRUE(bar->choose(bar->find(QStringLiteral("OpenRecent"), 3)));
    EXPECT_EQ(chosen, 3);

    // Removing the run-time elements and adding again reuses the indexes.
    for (int i = 100; i >= 1; --i)
        if (MenuItem* e = bar->find(QStringLiteral("OpenRecent"), i))
            e->parentItem()->remove(e);
    // The loop stops at 1 and so spares element 0. That element must stay, since a new one finds
    // its menu through an existing element of the same name.
    ASSERT_EQ(recent->count(), 1);
    auto* again = new MenuItem(QStringLiteral("OpenRecent"), QStringLiteral("Again"));
    ASSERT_TRUE(bar->installArrayElement(again));
    EXPECT_EQ(again->index(), 1);
    EXPECT_EQ(recent->item(1), again);

    // No array of that name: nothing is installed.
    MenuItem stray(QStringLiteral("NoSuchArray"));
    // The item lives on the stack, so a refused install must leave it without a parent; a menu
    // that owned it would delete it a second time.
    EXPECT_FALSE(bar->installArrayElement(&stray));
    EXPECT_EQ(stray.parentItem(), nullptr);
}

TEST_F(MenuFixture, EnablingFollowsTheDispatchChainThenTheSteps)
{
    HostWindow win(QStringLiteral("win"));
    activate(&win);
    win.answer(QStringLiteral("FileSave"), true);
    win.answer(QStringLiteral("WindowMinimize"), true);
    answer(app, QStringLiteral("FileNewProject"), true);
    // Disabled beforehand so that the check below can show the enabling switching a submenu back
    // on.
    item("FileOpenRecent")->setEnabled(false);

    bar->updateEnabling();
    EXPECT_TRUE(item("FileSave")->isEnabled()) << "answered by the window";
    EXPECT_TRUE(item("FileNewProject")->isEnabled()) << "answered by the application";
    EXPECT_FALSE(item("OpenRecent")->isEnabled()) << "answered by nobody";
    EXPECT_FALSE(item("WindowMinimize")->isEnabled()) << "auto-enable off, though answered";
    EXPECT_FALSE(item("UntitledItem")->isEnabled()) << "separator";
    EXPECT_TRUE(item("FileOpenRecent")->isEnabled()) << "submenus are enabled";
    EXPECT_TRUE(item("FileMenu")->isEnabled());
    // The steps run in the opposite order to the dispatch: application first, window last, so the
    // window has the final word.
    EXPECT_EQ(logText(), "app step, win step");

    // The steps run after the automatic states and may change any item,
    // the front window's last.
    app.step = [&] {
        item("WindowMinimize")->setEnabled(true);
        item("FileSave")->setEnabled(false);
    };
    // The application's step has just disabled FileSave, and this one enables it again. Were the
    // window's step to run first, the item would end up disabled.
    win.step = [&] { item("FileSave")->setEnabled(true); };
    bar->updateEnabling();
    EXPECT_TRUE(item("WindowMinimize")->isEnabled());
    EXPECT_TRUE(item("FileSave")->isEnabled());

    // With no window open only the application's items are enabled.
    win.close();
    // The application's step also disables FileSave. It is cleared so that the result below comes
    // from the missing window alone. The closed window object still exists with its handlers, but
    // is no longer in front.
    app.step = nullptr;
    bar->updateEnabling();
    EXPECT_FALSE(item("FileSave")->isEnabled());
    EXPECT_TRUE(item("FileNewProject")->isEnabled());
}

TEST_F(MenuFixture, EnablingRunsBeforeAShortcutActs)
{
    HostWindow win(QStringLiteral("win"));
    // Installing puts the bar's actions, and with them their shortcuts, into this window.
    bar->install(&win);
    // The key goes to a field inside a panel and is offered to each of
    // them on its way up to the window: the enabling still runs once.
    auto* panel = new QWidget;
    auto* field = new QLineEdit(panel);
    win.setCentralWidget(panel);
    win.answer(QStringLiteral("FileSave"), true);
    activate(&win);
    field->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), field);

    // Left disabled by an earlier enabling: the key press brings it up to
    // date before the shortcut is matched.
    item("FileSave")->setEnabled(false);
    QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier);
    // One pair of step entries before the handler entry shows both that the enabling ran once and
    // that it ran ahead of the shortcut.
    EXPECT_EQ(logText(), "app step, win step, win FileSave");

    // Left enabled, but the window's step now disables it: the shortcut
    // must not act.
    gLog.clear();
    // The window still answers FileSave, so the automatic part enables it; the step then disables
    // it before the shortcut is matched.
    win.step = [&] { item("FileSave")->setEnabled(false); };
    item("FileSave")->setEnabled(true);
    QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(logText(), "app step, win step");

    // Plain typing does not run the enabling.
    gLog.clear();
    QTest::keyClick(field, Qt::Key_S);
    EXPECT_EQ(logText(), "");
    // The exact text also shows that neither Ctrl+S press left a character in the field.
    EXPECT_EQ(field->text(), QStringLiteral("s"));
}

TEST_F(MenuFixture, EnablingRunsBeforeAMenuOpens)
{
    HostWindow win(QStringLiteral("win"));
    QMenuBar* menuBar = bar->install(&win);
    win.answer(QStringLiteral("FileSave"), true);
    activate(&win);
    item("FileSave")->setEnabled(false);
    QMenu* fileMenu = menuBar->actions().at(0)->menu();
    ASSERT_NE(fileMenu, nullptr);
    // popup returns at once, unlike exec, and the menu announces that it is about to show during
    // the call. The log can therefore be checked on the next line.
    fileMenu->popup(QPoint(0, 0));
    EXPECT_EQ(logText(), "app step, win step");
    EXPECT_TRUE(item("FileSave")->isEnabled());
    fileMenu->hide();
}

TEST_F(MenuFixture, EditingItemsGoToTheFocusedTextControlFirst)
{
    HostWindow win(QStringLiteral("win"));
    auto* field = new QLineEdit(QStringLiteral("hello"));
    win.setCentralWidget(field);
    win.answer(QStringLiteral("EditSelectAll"), true);
    win.answer(QStringLiteral("EditCopy"), true);
    activate(&win);
    field->setFocus();
    // Starts with no selection, so the selected text checked later can only come from choosing the
    // item.
    field->deselect();
    ASSERT_EQ(QApplication::focusWidget(), field);

    bar->updateEnabling();
    EXPECT_TRUE(item("EditSelectAll")->isEnabled());

    EXPECT_TRUE(bar->choose(item("EditSelectAll")));
    EXPECT_EQ(field->selectedText(), QStringLiteral("hello"));
    EXPECT_EQ(logText(QStringLiteral("EditSelectAll")), "") << "the window was asked too";

    // Nothing selected: Copy is nothing for the field, the window gets it.
    field->deselect();
    EXPECT_TRUE(bar->choose(item("EditCopy")));
    // A field with nothing to copy does not count as having answered, so the item moves on to the
    // window.
    EXPECT_EQ(logText(QStringLiteral("EditCopy")), "win EditCopy");

    // Without a window handler, Copy with nothing selected is disabled.
    win.removeMenuHandler(QStringLiteral("EditCopy"));
    // No host answers EditCopy any more, so its state now depends on the field's selection alone:
    // off without one, on after selectAll.
    bar->updateEnabling();
    EXPECT_FALSE(item("EditCopy")->isEnabled());
    field->selectAll();
    bar->updateEnabling();
    EXPECT_TRUE(item("EditCopy")->isEnabled());
}

// Asks the text control functions directly, without a bar, a shown window or focus.
TEST(MenuTextControl, WhatAFieldCanDo)
{
    QLineEdit field(QStringLiteral("abc"));
    struct Case {
        bool readOnly, selected;
        EditCommand command;
        bool can;
    };
    // Cut and Clear need a selection in a writable field, Copy needs just the selection, Paste
    // just a writable field, and SelectAll works on a read-only one. The clipboard is not
    // prepared, so Paste is expected to be possible whatever it holds.
    const Case cases[] = {
        {false, false, EditCommand::Cut, false},   {false, true, EditCommand::Cut, true},
        {true, true, EditCommand::Cut, false},     {true, true, EditCommand::Copy, true},
        {false, false, EditCommand::Copy, false},  {true, false, EditCommand::Paste, false},
        {false, false, EditCommand::Paste, true},  {true, true, EditCommand::Clear, false},
        {false, true, EditCommand::Clear, true},   {true, false, EditCommand::SelectAll, true},
        {false, false, EditCommand::None, false},
    };
    for (const Case& c : cases) {
        // One field serves all the cases, so both properties are set anew in each round.
        field.setReadOnly(c.readOnly);
        if (c.selected)
            field.selectAll();
        else
            field.deselect();
        EXPECT_EQ(textControlCan(&field, c.command), c.can)
            << int(c.command) << " readOnly " << c.readOnly << " selected " << c.selected;
    }
    // A widget that is not a text control and a null pointer both give a plain false, so callers
    // can pass the focus widget without testing it first.
    QWidget notText;
    EXPECT_FALSE(textControlCan(&notText, EditCommand::SelectAll));
    EXPECT_FALSE(textControlCan(nullptr, EditCommand::SelectAll));

    field.setReadOnly(false);
    // Clear works on the selection, so the whole text is selected first to end with an empty
    // field.
    field.selectAll();
    EXPECT_TRUE(textControlDo(&field, EditCommand::Clear));
    EXPECT_EQ(field.text(), QString());
}

TEST_F(MenuFixture, EveryWindowShowsTheSameBar)
{
    HostWindow one(QStringLiteral("one")), two(QStringLiteral("two"));
    QMenuBar* a = bar->install(&one);
    QMenuBar* b = bar->install(&two);
    EXPECT_EQ(titles(a), (QStringList{"&File", "&Edit"}));
    QMenu* fileA = a->actions().at(0)->menu();
    QMenu* fileB = b->actions().at(0)->menu();
    ASSERT_TRUE(fileA && fileB);
    EXPECT_NE(fileA, fileB) << "each window needs menu widgets of its own";
    EXPECT_EQ(titles(fileA), (QStringList{"New Project...", "Save", "-", "Open Recent", "Minimize"}));
    // Leaf items are one shared action: their state is the same everywhere.
    EXPECT_EQ(fileA->actions().at(1), item("FileSave")->action());
    // With one action in both menus, a changed state or title needs no copying between windows.
    EXPECT_EQ(fileB->actions().at(1), item("FileSave")->action());
    EXPECT_EQ(item("FileSave")->action()->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    // A separator is a bare line: a text on its action would be drawn as a
    // section title beside it.
    const QAction* line = fileA->actions().at(2);
    EXPECT_TRUE(line->isSeparator());
    EXPECT_TRUE(line->text().isEmpty()) << line->text().toStdString();
    EXPECT_TRUE(fileA->actions().at(2)->isSeparator());
    ASSERT_NE(fileA->actions().at(3)->menu(), nullptr) << "Open Recent is a submenu";

    // Changes at run time reach every window, in their places.
    auto* close = new MenuItem(QStringLiteral("FileClose"), QStringLiteral("Close Window"));
    // Position 2 lies after New Project and Save and before the separator, which moves to 3.
    item("FileMenu")->insert(2, close);
    EXPECT_EQ(titles(fileA).at(2), QStringLiteral("Close Window"));
    EXPECT_EQ(titles(fileB).at(2), QStringLiteral("Close Window"));
    auto* entry = new MenuItem(QStringLiteral("WindowEntry"), QStringLiteral("Project A"));
    item("EditMenu")->append(entry);
    EXPECT_EQ(titles(b->actions().at(1)->menu()).last(), QStringLiteral("Project A"));

    item("FileMenu")->remove(close);
    EXPECT_EQ(titles(fileA), (QStringList{"New Project...", "Save", "-", "Open Recent", "Minimize"}));

    item("FileOpenRecent")->setEnabled(false);
    // A submenu's action belongs to its own menu widget and so differs per window. Its enabled and
    // visible states must be passed on to each of them, unlike those of a leaf.
    EXPECT_FALSE(fileB->actions().at(3)->isEnabled());
    item("FileMenu")->setVisible(false);
    EXPECT_FALSE(a->actions().at(0)->isVisible());
    EXPECT_FALSE(b->actions().at(0)->isVisible());

    // A leaf that is given a child becomes a submenu in every window.
    item("FileSave")->append(new MenuItem(QStringLiteral("SaveCopy"), QStringLiteral("Save a Copy")));
    // The submenu takes the place of the leaf's shared action: still position 1, with the title
    // unchanged.
    QMenu* sub = fileB->actions().at(1)->menu();
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(titles(sub), QStringList{"Save a Copy"});
    EXPECT_EQ(titles(fileA).at(1), QStringLiteral("Save"));

    // A window opened later shows the bar as it is now.
    HostWindow three(QStringLiteral("three"));
    QMenuBar* c = bar->install(&three);
    // The first window was changed step by step and this one was built in one go, so equal titles
    // show that both ways lead to the same menu.
    EXPECT_EQ(titles(c->actions().at(0)->menu()), titles(fileA));
}

TEST_F(MenuFixture, ItemHooksRunFirstAndMayRemoveTheirItem)
{
    // An entry standing for a window: it takes the choice itself and
    // removes itself once its window is gone.
    HostWindow win(QStringLiteral("win"));
    QMenuBar* view = bar->install(&win);
    auto target = std::make_unique<QWidget>();
    // A QPointer turns null when its widget is destroyed, and so does the copy captured by the
    // hook below. That is how the entry notices that its window is gone.
    QPointer<QWidget> watched = target.get();
    auto* entry = new MenuItem(QStringLiteral("WindowEntry"), QStringLiteral("Target"));
    int chosen = 0;
    entry->setActionHook([&] {
        ++chosen;
        return true;
    });
    // The hook may delete its own item while updateEnabling is going through the tree. That walk
    // must not touch the item afterwards, nor rely on the positions of its neighbours staying the
    // same.
    entry->setEnableHook([entry, watched] {
        if (!watched)
            delete entry;
        else
            entry->setEnabled(true);
    });
    item("EditMenu")->append(entry);
    win.answer(QStringLiteral("WindowEntry"), true);
    activate(&win);

    EXPECT_TRUE(bar->choose(entry));
    EXPECT_EQ(chosen, 1);
    // The window has a handler for this name too, but the action hook returned true, which ends
    // the dispatch before any host is asked.
    EXPECT_EQ(logText(QStringLiteral("WindowEntry")), "");

    bar->updateEnabling();
    EXPECT_TRUE(entry->isEnabled());
    QPointer<MenuItem> alive = entry;
    target.reset();
    bar->updateEnabling();
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(bar->find(QStringLiteral("WindowEntry")), nullptr);
    // The deletion has to reach the installed menu widgets as well as the item tree.
    EXPECT_EQ(titles(view->actions().at(1)->menu()), (QStringList{"&Copy", "Select &All"}));
}

TEST_F(MenuFixture, TreeOperationsAndTheirErrors)
{
    MenuItem* file = item("FileMenu");
    EXPECT_EQ(file->child(QStringLiteral("filesave")), item("FileSave"));
    EXPECT_EQ(file->child(QStringLiteral("OpenRecent")), nullptr) << "child looks only one level down";
    EXPECT_EQ(bar->find(QStringLiteral("OpenRecent"), 0)->parentItem(), item("FileOpenRecent"));
    EXPECT_EQ(item("FileSave")->bar(), bar.get());
    EXPECT_THROW(file->item(99), OutOfBoundsException);
    // An item has one parent at most. Moving it takes a take first, then an append.
    EXPECT_THROW(file->append(item("FileSave")), IllegalCastException) << "already on a menu";

    // take detaches the item without deleting it and hands it to the caller, hence the delete
    // below.
    MenuItem* taken = file->take(item("FileSave"));
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->bar(), nullptr);
    EXPECT_EQ(bar->find(QStringLiteral("FileSave")), nullptr);
    delete taken;

    // Deleting an item removes it from its menu.
    delete item("FileNewProject");
    EXPECT_EQ(file->child(QStringLiteral("FileNewProject")), nullptr);
    // Save was taken and New Project deleted, so the separator, third at the start, is now at
    // index 0.
    EXPECT_EQ(file->item(0)->name(), QStringLiteral("UntitledItem"));
}

TEST_F(MenuFixture, ChoosingAShortcutOrActionRunsTheDispatch)
{
    HostWindow other(QStringLiteral("other")), win(QStringLiteral("win"));
    // Both windows show the shortcut; only the active one's key press acts,
    // and once.
    bar->install(&other);
    bar->install(&win);
    answer(app, QStringLiteral("FileNewProject"), true);
    activate(&other);
    activate(&win);
    // Triggering the action and pressing the key should each add one entry. A third would mean
    // that the inactive window's shortcut had acted too.
    item("FileNewProject")->action()->trigger();
    QTest::keyClick(&win, Qt::Key_N, Qt::ControlModifier);
    // Filtered because the key press also runs the enabling, which may log steps.
    EXPECT_EQ(logText(QStringLiteral("FileNewProject")), "app FileNewProject, app FileNewProject");
}
