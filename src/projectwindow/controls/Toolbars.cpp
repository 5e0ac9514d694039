/*
 * Builds tool bars from static tables and reports clicks by item name. The base constructor walks
 * a table and turns each row into an action that also carries its kind, help tag and icon name as
 * properties, so the static accessors need nothing but the action. A user's click and a call to
 * click() both end in the action's triggered signal, which calls the Action hook. Each concrete
 * bar supplies its table to the base and then looks its items up by name to fill its public
 * pointers, so a name in a table and the one in the constructor must stay in step.
 */
#include "projectwindow/controls/Toolbars.h"

#include "platform/Pictures.h"
#include "platform/Text.h"

#include <QActionGroup>
#include <QEvent>
#include <QIcon>
#include <QToolButton>
#include <QWidget>

namespace {

// These keys are written once in build() and read back by kind(), helpTag() and iconName(); both
// sides must use the same constant.
const char* const kKindProperty = "hvToolItemKind";
const char* const kHelpTagProperty = "hvHelpTag";
const char* const kIconProperty = "hvIconName";

using K = ToolItemKind;

} // namespace

// ---------------------------------------------------------------------------
// ToolbarBase

ToolbarBase::ToolbarBase(const QString& objectName, const std::vector<ToolItemRow>& table,
                         bool toggleGroup, QWidget* parent)
    : QToolBar(parent)
{
    setObjectName(objectName);
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(32, 32));
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setContextMenuPolicy(Qt::PreventContextMenu);
    // The group has to exist before the loop below, since build() adds toggle buttons to it.
    // Without a group, each toggle button flips on its own.
    if (toggleGroup) {
        group_ = new QActionGroup(this);
        group_->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    }
    items_.reserve(table.size());
    for (const ToolItemRow& row : table)
        items_.push_back(build(row));
}

ToolbarBase::~ToolbarBase() = default;

// Creates the action for one row and places it at the end of the bar, so table order becomes bar
// order. The kind picks the route: a button gets a click report and a tooltip filter, while
// separators and spaces get a name and caption for lookup but no report.
QAction* ToolbarBase::build(const ToolItemRow& row)
{
    const QString name = QString::fromUtf8(row.name);
    const QString caption = QString::fromUtf8(row.caption);
    const QString help = QString::fromUtf8(row.helpTag);
    const QString icon = QString::fromUtf8(row.icon);

    QAction* a = nullptr;
    switch (row.kind) {
    case K::PushButton:
    case K::ToggleButton: {
        a = new QAction(this);
        a->setObjectName(name);
        a->setText(caption);
        a->setEnabled(true);
        // In an exclusive group, checking one button releases the others, so a table for a grouped
        // bar should mark at most one row as pushed.
        if (row.kind == K::ToggleButton) {
            a->setCheckable(true);
            if (group_)
                group_->addAction(a);
            a->setChecked(row.pushed);
        }
        if (!help.isEmpty())
            a->setToolTip(help);
        if (!icon.isEmpty())
            a->setIcon(QIcon(platform::picture(icon)));
        // The bar creates the tool button while adding the action, so this must come before
        // widgetForAction() below, which finds the button to filter.
        addAction(a);
        // The triggered signal is used rather than toggled, so setChecked() called from code
        // changes the look without reporting a click. The hook is tested at click time, which lets
        // the owner set Action after the bar is built.
        connect(a, &QAction::triggered, this, [this, a] {
            if (Action)
                Action(a->objectName());
        });
        // An item without a help tag shows no tooltip (a QAction would
        // otherwise show its caption).
        if (QWidget* w = widgetForAction(a))
            w->installEventFilter(this);
        break;
    }
    case K::Separator:
        a = addSeparator();
        a->setObjectName(name);
        a->setText(caption);
        break;
    case K::Space:
    case K::FlexibleSpace: {
        // A gap is an empty widget. A fixed one is kSpaceWidth wide; a flexible one has an
        // expanding width policy and takes up the spare room, which moves the items after it to
        // the far end.
        auto* gap = new QWidget(this);
        gap->setObjectName(name);
        if (row.kind == K::Space) {
            gap->setFixedWidth(kSpaceWidth);
            gap->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        } else {
            gap->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        }
        a = addWidget(gap);
        a->setObjectName(name);
        a->setText(caption);
        break;
    }
    }
    // Stored as an int, which kind() casts back to the enum. Reordering the enumerators is
    // harmless here because the value lives only as long as the action.
    a->setProperty(kKindProperty, int(row.kind));
    a->setProperty(kHelpTagProperty, help);
    a->setProperty(kIconProperty, icon);
    return a;
}

// Returning true swallows the tooltip event, so a button such as StartButton, whose tag is empty,
// shows nothing. The tag property is tested rather than the action's toolTip(), because that falls
// back to the caption when no tooltip was set. Other events go on to QToolBar.
bool ToolbarBase::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        if (auto* b = qobject_cast<QToolButton*>(watched)) {
            if (b->defaultAction() && helpTag(b->defaultAction()).isEmpty())
                return true;
        }
    }
    return QToolBar::eventFilter(watched, event);
}

// Searches in bar order and returns the first match, so two names in one table must differ by more
// than letter case. The same name may appear in different bars, as ToolItem2 does in Toolbar2 and
// Toolbar3.
QAction* ToolbarBase::item(const QString& name) const
{
    for (QAction* a : items_)
        if (platform::sameText(a->objectName(), name))
            return a;
    return nullptr;
}

// A null item counts as a push button, and so does an action without the property, because toInt()
// then gives 0, the first enumerator. Test for null before relying on the answer.
ToolItemKind ToolbarBase::kind(const QAction* item)
{
    return item ? ToolItemKind(item->property(kKindProperty).toInt()) : K::PushButton;
}

QString ToolbarBase::caption(const QAction* item)
{
    // The caption is the action's text; windows change it at run time.
    return item ? item->text() : QString();
}

QString ToolbarBase::helpTag(const QAction* item)
{
    return item ? item->property(kHelpTagProperty).toString() : QString();
}

QString ToolbarBase::iconName(const QAction* item)
{
    return item ? item->property(kIconProperty).toString() : QString();
}

bool ToolbarBase::isItem(const QString& itemName, const QString& name)
{
    return platform::sameText(itemName, name);
}

// An unknown name is ignored, like a disabled item.
void ToolbarBase::click(const QString& name)
{
    QAction* a = item(name);
    if (!a || !a->isEnabled())
        return;
    const ToolItemKind k = kind(a);
    if (k != K::PushButton && k != K::ToggleButton)
        return;
    // trigger() flips a checkable action before it emits triggered, so the hook sees the new
    // state. A grouped button that is already pushed stays pushed, yet the click is still
    // reported.
    a->trigger();
}

// ---------------------------------------------------------------------------
// The four bars

namespace {

// Works only once the base constructor has filled the items. A name that is not in the table gives
// nullptr, and the bar's pointer stays null without any message.
template <typename Bar> QAction* member(Bar* bar, const char* name)
{
    return bar->item(QString::fromUtf8(name));
}

} // namespace

// The table is a function-local static, built on the first call, so it can be handed to the base
// constructor before the derived part of the bar exists.
const std::vector<ToolItemRow>& Toolbar1::table()
{
    static const std::vector<ToolItemRow> t = {
        {"ProjectsBtn", K::ToggleButton, "Projects", "Switch to Project Manager", "ProjectTab", true},
        {"ClientsBtn", K::ToggleButton, "Clients", "Switch to Client Manager", "UserTab", false},
        {"ToolItem3", K::FlexibleSpace, "Untitled", "", "", false},
        {"AddBtn", K::PushButton, "New", "Create a new project", "greenadd2", false},
        {"DeleteBtn", K::PushButton, "Delete", "Delete selected project(s)", "greendelete2", false},
        {"ModifyBtn", K::PushButton, "Modify", "Modify selected project(s)", "modifyIcon", false},
        {"InvoiceBtn", K::PushButton, "Invoice", "Create invoice", "invoiceIcon", false},
        {"PaidInvoiceBtn", K::PushButton, "Paid", "Create Paid invoice", "paidInvoice", false},
        {"OpenBtn", K::PushButton, "Open", "Open selected project", "OpenProjectIcon", false},
    };
    return t;
}

Toolbar1::Toolbar1(QWidget* parent) : ToolbarBase(QStringLiteral("Toolbar11"), table(), true, parent)
{
    // The pointers are set in the body because their nullptr initialisers run after the base
    // constructor; anything stored in them earlier would be wiped.
    ProjectsBtn = member(this, "ProjectsBtn");
    ClientsBtn = member(this, "ClientsBtn");
    ToolItem3 = member(this, "ToolItem3");
    AddBtn = member(this, "AddBtn");
    DeleteBtn = member(this, "DeleteBtn");
    ModifyBtn = member(this, "ModifyBtn");
    InvoiceBtn = member(this, "InvoiceBtn");
    PaidInvoiceBtn = member(this, "PaidInvoiceBtn");
    OpenBtn = member(this, "OpenBtn");
}

// This bar has no toggle group, so PauseButton, its one toggle button, is pushed and released by
// successive clicks. The flexible space keeps the items from StartButton on at the right end.
const std::vector<ToolItemRow>& Toolbar2::table()
{
    static const std::vector<ToolItemRow> t = {
        {"ResBtn", K::PushButton, "Resources", "Open/Close resources drawer", "folder32_2", false},
        {"ConBtn", K::PushButton, "Controller", "Minimize to controller", "controller32", false},
        {"DelBtn", K::PushButton, "Delete", "Delete selected item", "delete32_2", false},
        {"ToolItem6", K::Separator, "Untitled", "", "", false},
        {"InvBtn", K::PushButton, "Invoice", "Create invoice", "invoiceBtn32", false},
        {"PaidBtn", K::PushButton, "Paid", "Create 'Paid' invoice", "PaidInvIcon32", false},
        {"ToolItem2", K::FlexibleSpace, "Untitled", "", "", false},
        {"StartButton", K::PushButton, "Start", "", "greyPlay28copy", false},
        {"PauseButton", K::ToggleButton, "Pause", "", "greyPause28copy", false},
        {"StopButton", K::PushButton, "Stop", "", "greyStop28copy", false},
        {"regularBtn", K::PushButton, "Regular Items", "", "regItemsC", false},
    };
    return t;
}

Toolbar2::Toolbar2(QWidget* parent)
    : ToolbarBase(QStringLiteral("Toolbar21"), table(), false, parent)
{
    ResBtn = member(this, "ResBtn");
    ConBtn = member(this, "ConBtn");
    DelBtn = member(this, "DelBtn");
    ToolItem6 = member(this, "ToolItem6");
    InvBtn = member(this, "InvBtn");
    PaidBtn = member(this, "PaidBtn");
    ToolItem2 = member(this, "ToolItem2");
    StartButton = member(this, "StartButton");
    PauseButton = member(this, "PauseButton");
    StopButton = member(this, "StopButton");
    regularBtn = member(this, "regularBtn");
}

// The caption "Help" on the fixed space is not drawn, as the gap is a bare widget; it can be read
// through caption(). helpBtn has neither caption nor tag, so it shows its icon alone and no
// tooltip.
const std::vector<ToolItemRow>& Toolbar3::table()
{
    static const std::vector<ToolItemRow> t = {
        {"dateEdit", K::PushButton, "Date", "Edit invoice date", "iCalIcon32", false},
        {"copyInv", K::PushButton, "Copy", "Copy invoice clipboard", "pasteboard", false},
        {"mailInv", K::PushButton, "Email", "Email invoice", "mailIcon32", false},
        {"ToolItem2", K::Space, "Help", "", "", false},
        {"printInv", K::PushButton, "Print/Save PDF", "Print invoice", "NimbraPrinterGrey", false},
        {"ToolItem1", K::FlexibleSpace, "Untitled", "", "", false},
        {"helpBtn", K::PushButton, "", "", "infoBtn", false},
    };
    return t;
}

Toolbar3::Toolbar3(QWidget* parent)
    : ToolbarBase(QStringLiteral("Toolbar31"), table(), false, parent)
{
    dateEdit = member(this, "dateEdit");
    copyInv = member(this, "copyInv");
    mailInv = member(this, "mailInv");
    ToolItem2 = member(this, "ToolItem2");
    printInv = member(this, "printInv");
    ToolItem1 = member(this, "ToolItem1");
    helpBtn = member(this, "helpBtn");
}

// The buttons form one exclusive set, but no row starts pushed, so no page is marked until a click
// or setChecked() picks one.
const std::vector<ToolItemRow>& PrefToolBar::table()
{
    static const std::vector<ToolItemRow> t = {
        {"GeneralBtn", K::ToggleButton, "General", "", "SystemPrefs32b", false},
        {"PersonalBtn", K::ToggleButton, "Personal", "", "vcard32a", false},
        {"InvoiceBtn", K::ToggleButton, "Invoice", "", "billable32c", false},
        {"TextBtn", K::ToggleButton, "Text", "", "text32a", false},
        {"BackupBtn", K::ToggleButton, "Backup", "", "backup32", false},
        {"Skins", K::ToggleButton, "Skins", "", "skinsIcon", false},
        {"DropboxBtn", K::ToggleButton, "Sync", "", "dropboxIcon32", false},
    };
    return t;
}

PrefToolBar::PrefToolBar(QWidget* parent)
    : ToolbarBase(QStringLiteral("PrefToolBar1"), table(), true, parent)
{
    GeneralBtn = member(this, "GeneralBtn");
    PersonalBtn = member(this, "PersonalBtn");
    InvoiceBtn = member(this, "InvoiceBtn");
    TextBtn = member(this, "TextBtn");
    BackupBtn = member(this, "BackupBtn");
    Skins = member(this, "Skins");
    DropboxBtn = member(this, "DropboxBtn");
}
