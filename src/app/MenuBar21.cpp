/*
 * Builds the application's menus from tables of plain rows and hands out one shared bar. Each menu
 * has a builder that passes its title and rows to a common routine, which turns every row into an
 * item and appends it in the order written. Menus and submenus are then found again by name, so a
 * title has to be in the bar before anything is put under it. The finished bar sits in a
 * function-local static and is reused by later calls.
 */
#include "app/MenuBar21.h"

#include <QKeySequence>

#include <memory>

// Command stands for Ctrl and Option for Alt, so that every shortcut of the
// bar stays distinct ("Close Window" Ctrl+W, "Close All Windows" Ctrl+Alt+W).

namespace {

using platform::EditCommand;
using platform::MenuBar;
using platform::MenuItem;
using platform::MenuRole;

// One row of a menu table, filled by position. A row that needs a later field must spell out those
// before it: Quit writes true for autoEnabled just to reach its role, and Cut writes both true and
// Ordinary to reach its edit command.
struct ItemDef {
    // The key for lookups, not shown as the item's text. "UntitledItem" stands three times in the
    // File menu alone, so such a name cannot pick out one item.
    const char* name;
    const char* text;
    const char* shortcut = "";
    // Handed on to the item's constructor; only Minimize and Zoom turn it off.
    bool autoEnabled = true;
    MenuRole role = MenuRole::Ordinary;
    EditCommand edit = EditCommand::None;
};

// Turns a row into a heap item and returns it as a raw pointer. Nothing here deletes it, so a
// caller must pass it on to append.
MenuItem* makeItem(const ItemDef& def)
{
    // The text alone is read as UTF-8; a name or shortcut must keep to Latin-1 characters.
    auto* item = new MenuItem(QString::fromLatin1(def.name), QString::fromUtf8(def.text),
                              QKeySequence(QString::fromLatin1(def.shortcut)), def.autoEnabled);
    item->setVisible(true);
    // An ordinary row makes no call here or for the edit command below, so the item keeps what its
    // constructor set.
    if (def.role != MenuRole::Ordinary)
        item->setRole(def.role);
    if (def.edit != EditCommand::None)
        item->setEditCommand(def.edit);
    return item;
}

// Makes the menu's title item, appends it to the bar and then appends the
// items in order, each found its menu by name as the bar grows.
void buildMenu(MenuBar& bar, const char* name, const char* text, std::initializer_list<ItemDef> items)
{
    bar.append(makeItem({name, text}));
    // Works only because the title was appended just before. The result is used unchecked, so the
    // name given here must be the title's own.
    MenuItem* menu = bar.menu(QString::fromLatin1(name));
    for (const ItemDef& def : items)
        menu->append(makeItem(def));
}

void buildFileMenu(MenuBar& bar)
{
    buildMenu(bar, "FileMenu", "&File",
              {
                  {"FileNewProject", "New Project...", "Ctrl+N"},
                  {"FileOpenRecent", "Open Recent"},
                  {"FileClose", "Close Window", "Ctrl+W"},
                  {"CloseAllWindows", "Close All Windows", "Ctrl+Alt+W"},
                  {"UntitledItem", "-"},
                  {"FileSaveProjectLink", "Save Link to Project (alias)..."},
                  {"FileSave", "Save", "Ctrl+S"},
                  {"UntitledItem", "-"},
                  {"FileQuickSession", "QuickSession", "Ctrl+Alt+Q"},
                  {"UntitledItem", "-"},
                  {"FileExportProjectSummary", "Export Summary of All Projects..."},
                  {"UntitledSeparator1", "-"},
                  {"FileExportProjectData", "Export Project Data..."},
                  {"FileExportProjectasText", "Export Project as Text..."},
                  {"FileExportProject", "Export Project File(s)..."},
                  {"UntitledSeparator3", "-"},
                  {"FileImportProjectFiletoManager", "Import a Project File..."},
                  {"FileImportaFolderofProjectFiles", "Import a Folder of Project Files..."},
                  {"FileImportProjectData", "Import Project Data..."},
                  {"FileImportTaborCommaDelimitedData", "Import Tab or Comma Delimited Data..."},
                  {"FileImportClientData", "Import Client Data..."},
                  {"UntitledSeparator4", "-"},
                  {"FileManageProjects", "Manage Projects and Clients", "Ctrl+Alt+P"},
                  {"FileImportStoredProject", "Manage Stored Projects..."},
                  {"FileProjectFolderSynchronization", "Project Folder Synchronization..."},
                  {"File1", "-"},
                  {"FileMakeInvoice", "Make Invoice...", "Ctrl+Alt+I"},
                  {"FileMakePaidInvoice", "Make Paid Invoice..."},
                  {"File2", "-"},
                  {"FilePrintSessionsLog", "Print Sessions Log..."},
                  {"FileQuit", "&Quit", "Ctrl+Q", true, MenuRole::Quit},
              });
    // The recent projects go into "Open Recent" as an item array; element
    // 0 is a template that the application hides once it fills the submenu.
    MenuItem* element = makeItem({"OpenRecent", ""});
    // Must differ from plain items: this one is made outside the table because a row has no field
    // for an index.
    element->setIndex(0);
    // Both names must match the table above, and the table must have been built first; renaming
    // either row means changing this line too.
    bar.menu(QStringLiteral("FileMenu"))->child(QStringLiteral("FileOpenRecent"))->append(element);
}

// Five rows carry an edit command: Cut, Copy, Paste, Clear and Select All. Undo and Copy Project
// carry none and stay ordinary items.
void buildEditMenu(MenuBar& bar)
{
    buildMenu(bar, "EditMenu", "&Edit",
              {
                  {"EditUndo", "&Undo", "Ctrl+Z"},
                  {"UntitledMenu1", "-"},
                  {"EditCut", "Cu&t", "Ctrl+X", true, MenuRole::Ordinary, EditCommand::Cut},
                  {"EditCopy", "&Copy", "Ctrl+C", true, MenuRole::Ordinary, EditCommand::Copy},
                  {"EditCopyProject", "Copy Project"},
                  {"EditPaste", "&Paste", "Ctrl+V", true, MenuRole::Ordinary, EditCommand::Paste},
                  {"EditClear", "Clear", "", true, MenuRole::Ordinary, EditCommand::Clear},
                  {"UntitledMenu0", "-"},
                  {"EditSelectAll", "Select &All", "Ctrl+A", true, MenuRole::Ordinary,
                   EditCommand::SelectAll},
                  {"EditPreferences", "Preferences...", "Ctrl+,", true, MenuRole::Preferences},
                  {"UntitledItem", "-"},
                  {"EditFind", "Search...", "Ctrl+F"},
              });
}

void buildOptionsMenu(MenuBar& bar)
{
    buildMenu(bar, "OptionsMenu", "Options",
              {
                  {"OptionsMakeReport", "Make Project Report..."},
                  {"UntitledSeparator2", "-"},
                  {"OptionsMakeSimpleReport", "Make Annual Report..."},
                  {"OptionsMakeDailyReport", "Make Daily Sessions Report..."},
                  {"OptionsMakeDateRangeSessionsReport", "Make Date Range Sessions Report"},
                  {"OptionsNewReport", "Projects Overview..."},
                  {"UntitledSeparator0", "-"},
                  {"OptionsAboutHourvane4", "About Hourvane...", "", true, MenuRole::About},
                  {"OptionsSendPaymentReceivedEmail", "Send Payment Received Email"},
              });
}

// The menu's lookup name is "SessionMenu", without the plural of its text. Add Session's
// Ctrl+Alt+A has to stay apart from Select All's Ctrl+A in the Edit menu.
void buildSessionsMenu(MenuBar& bar)
{
    buildMenu(bar, "SessionMenu", "Sessions",
              {
                  {"SessionsCheckAllSession", "Check All Sessions"},
                  {"SessionsUncheckAllSession", "Uncheck All Sessions"},
                  {"UntitledItem", "-"},
                  {"SessionAddSession", "Add Session", "Ctrl+Alt+A"},
                  {"UntitledSeparator5", "-"},
                  {"SessionsCutSessions", "Cut Session(s)"},
                  {"SessionsCopySession", "Copy Session(s)"},
                  {"SessionsPasteSession", "Paste Session(s)"},
              });
}

void buildWindowMenu(MenuBar& bar)
{
    buildMenu(bar, "WindowMenu", "Window",
              {
                  {"WindowMinimize", "Minimize", "Ctrl+M", false},
                  {"WindowZoom", "Zoom", "", false},
                  {"UntitledSeparator", "-"},
                  {"WindowBringAllToFront", "Bring All To Front"},
                  {"WindowDefaultPositions", "Default Positions"},
                  {"UntitledItem01", "-"},
              });
}

void buildHelpMenu(MenuBar& bar)
{
    buildMenu(bar, "HelpMenu", "Help",
              {
                  {"HelpUsersGuide", "User's Guide...", "Ctrl+?"},
                  {"HelpSupportForum", "Support"},
                  {"HelpBrindlemarSoftware", "Brindlemar Software Website"},
              });
}

} // namespace

// Every call after a successful build returns the same object, which is not deleted here, so the
// reference stays good. The check and the assignment take no lock, so calls must come from one
// thread.
platform::MenuBar& MenuBar21()
{
    // Kept only once it is built whole: a failed build leaves no bar, and
    // the next request builds a new one.
    static platform::MenuBar* bar = nullptr;
    if (!bar) {
        auto built = std::make_unique<platform::MenuBar>();
        // The order of these calls is the order in which the menus are appended to the bar.
        buildFileMenu(*built);
        buildEditMenu(*built);
        buildOptionsMenu(*built);
        buildSessionsMenu(*built);
        buildWindowMenu(*built);
        buildHelpMenu(*built);
        // Comes last: until here the unique_ptr owns the bar and frees it if a builder throws.
        bar = built.release();
    }
    return *bar;
}
