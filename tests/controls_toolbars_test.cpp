/*
 * Checks four toolbars against tables of their items, then how clicks, toggles and layout behave.
 * Each table goes through expectItems, which compares it with the bar's items in order and with
 * the actions Qt shows. The click tests set the bar's Action handler, call click with an item's
 * name or use the mouse, and read what the handler received. Names identify an item, while
 * captions are only what it shows and may change.
 */
#include "FakeServices.h"

#include "platform/Pictures.h"
#include "projectwindow/controls/Toolbars.h"

#include <QMainWindow>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using K = ToolItemKind;

// One row of a table; an empty icon means that the item has none and skips the picture checks.
struct Expected {
    QString name;
    K kind;
    QString caption;
    QString helpTag;
    QString icon;
    bool pushed;
};

// ASSERT needs a function returning void, and it ends only this helper: after a wrong count the
// calling test goes on with its next line.
void expectItems(const ToolbarBase& bar, const std::vector<Expected>& want)
{
    ASSERT_EQ(bar.items().size(), want.size()) << bar.objectName().toStdString();
    // The bar shows its items in the same order.
    ASSERT_EQ(bar.actions().size(), qsizetype(want.size()));
    for (size_t i = 0; i < want.size(); ++i) {
        const QAction* a = bar.items()[i];
        const Expected& w = want[i];
        SCOPED_TRACE(w.name.toStdString());
        // Compares pointers, so the bar must show the very actions listed by items(), not copies.
        EXPECT_EQ(bar.actions()[qsizetype(i)], a);
        EXPECT_EQ(ToolbarBase::name(a), w.name);
        EXPECT_EQ(ToolbarBase::kind(a), w.kind);
        EXPECT_EQ(ToolbarBase::caption(a), w.caption);
        EXPECT_EQ(ToolbarBase::helpTag(a), w.helpTag);
        EXPECT_EQ(ToolbarBase::iconName(a), w.icon);
        EXPECT_EQ(ToolbarBase::pushed(a), w.pushed);
        EXPECT_EQ(a->isCheckable(), w.kind == K::ToggleButton);
        EXPECT_TRUE(a->isEnabled());
        if (!w.icon.isEmpty()) {
            EXPECT_TRUE(platform::hasPicture(w.icon));
            EXPECT_FALSE(a->icon().isNull());
        }
        // A gap shows neither caption nor icon.
        if (w.kind == K::Space || w.kind == K::FlexibleSpace) {
            // widgetForAction takes a pointer to a non-const action, hence the cast. A gap may
            // have a widget of its own, but not a tool button.
            EXPECT_EQ(qobject_cast<QToolButton*>(bar.widgetForAction(const_cast<QAction*>(a))),
                      nullptr);
        }
    }
}

} // namespace

TEST(Toolbars, ProjectManagerBar)
{
    Toolbar1 bar;
    expectItems(bar, {
        {"ProjectsBtn", K::ToggleButton, "Projects", "Switch to Project Manager", "ProjectTab", true},
        {"ClientsBtn", K::ToggleButton, "Clients", "Switch to Client Manager", "UserTab", false},
        {"ToolItem3", K::FlexibleSpace, "Untitled", "", "", false},
        {"AddBtn", K::PushButton, "New", "Create a new project", "greenadd2", false},
        {"DeleteBtn", K::PushButton, "Delete", "Delete selected project(s)", "greendelete2", false},
        {"ModifyBtn", K::PushButton, "Modify", "Modify selected project(s)", "modifyIcon", false},
        {"InvoiceBtn", K::PushButton, "Invoice", "Create invoice", "invoiceIcon", false},
        {"PaidInvoiceBtn", K::PushButton, "Paid", "Create Paid invoice", "paidInvoice", false},
        {"OpenBtn", K::PushButton, "Open", "Open selected project", "OpenProjectIcon", false},
    });
    // The named members point at the same actions as the list, counted from zero with gaps
    // included: OpenBtn is the ninth item, so its index is 8.
    EXPECT_EQ(bar.ProjectsBtn, bar.items()[0]);
    EXPECT_EQ(bar.ToolItem3, bar.items()[2]);
    EXPECT_EQ(bar.OpenBtn, bar.items()[8]);
    EXPECT_EQ(bar.objectName(), QStringLiteral("Toolbar11"));
}

TEST(Toolbars, ProjectWindowBar)
{
    Toolbar2 bar;
    expectItems(bar, {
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
    });
    // The separator is a Qt separator action and still takes a place in the list, which puts
    // PauseButton at index 8.
    EXPECT_TRUE(bar.ToolItem6->isSeparator());
    EXPECT_EQ(bar.PauseButton, bar.items()[8]);
    EXPECT_EQ(bar.regularBtn, bar.items()[10]);
}

TEST(Toolbars, InvoiceWindowBar)
{
    Toolbar3 bar;
    expectItems(bar, {
        {"dateEdit", K::PushButton, "Date", "Edit invoice date", "iCalIcon32", false},
        {"copyInv", K::PushButton, "Copy", "Copy invoice clipboard", "pasteboard", false},
        {"mailInv", K::PushButton, "Email", "Email invoice", "mailIcon32", false},
        {"ToolItem2", K::Space, "Help", "", "", false},
        {"printInv", K::PushButton, "Print/Save PDF", "Print invoice", "NimbraPrinterGrey", false},
        {"ToolItem1", K::FlexibleSpace, "Untitled", "", "", false},
        {"helpBtn", K::PushButton, "", "", "infoBtn", false},
    });
    auto* help = qobject_cast<QToolButton*>(bar.widgetForAction(bar.helpBtn));
    ASSERT_NE(help, nullptr);
    // The empty caption of helpBtn must reach the button as empty text; "Help" belongs to the
    // space, which shows no caption.
    EXPECT_TRUE(help->text().isEmpty());
    EXPECT_EQ(bar.widgetForAction(bar.ToolItem2)->width(), ToolbarBase::kSpaceWidth);
}

TEST(Toolbars, PreferencesBar)
{
    PrefToolBar bar;
    // All seven are toggles and none is pushed in a new bar, unlike ProjectsBtn on the project
    // manager's bar.
    expectItems(bar, {
        {"GeneralBtn", K::ToggleButton, "General", "", "SystemPrefs32b", false},
        {"PersonalBtn", K::ToggleButton, "Personal", "", "vcard32a", false},
        {"InvoiceBtn", K::ToggleButton, "Invoice", "", "billable32c", false},
        {"TextBtn", K::ToggleButton, "Text", "", "text32a", false},
        {"BackupBtn", K::ToggleButton, "Backup", "", "backup32", false},
        {"Skins", K::ToggleButton, "Skins", "", "skinsIcon", false},
        {"DropboxBtn", K::ToggleButton, "Sync", "", "dropboxIcon32", false},
    });
    EXPECT_EQ(bar.Skins, bar.items()[5]);
}

TEST(Toolbars, ToggleIsFlippedBeforeTheHandlerRuns)
{
    Toolbar2 bar;
    QList<bool> seen;
    QStringList names;
    bar.Action = [&](const QString& name) {
        names << name;
        seen << bar.PauseButton->isChecked();
    };
    // The handler reads isChecked during the call, so true then false shows that the toggle flips
    // first. The second call uses another letter case, yet the handler gets the item's own
    // spelling.
    bar.click(QStringLiteral("PauseButton"));
    bar.click(QStringLiteral("pausebutton"));
    EXPECT_EQ(seen, QList<bool>({true, false}));
    EXPECT_EQ(names, QStringList({"PauseButton", "PauseButton"}));

    // A real click on the bar's button does the same.
    QMainWindow w;
    auto* bar2 = new Toolbar2;
    // The window takes ownership of the bar, so it is made with new and not deleted here.
    w.addToolBar(bar2);
    // Qt hides the items a narrow bar has no room for, and the mouse click below needs a visible
    // button.
    w.resize(900, 200);
    w.show();
    bool pushed = false;
    bar2->Action = [&](const QString& name) {
        if (ToolbarBase::isItem(name, QStringLiteral("PauseButton")))
            pushed = bar2->PauseButton->isChecked();
    };
    QWidget* b = bar2->widgetForAction(bar2->PauseButton);
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_TRUE(pushed);
}

TEST(Toolbars, DisabledItemsAndGapsReportNoClick)
{
    Toolbar2 bar;
    QStringList names;
    bar.Action = [&](const QString& name) { names << name; };
    bar.PauseButton->setEnabled(false);
    bar.StopButton->setEnabled(false);
    // A disabled item, a separator, a space and an unknown name are ignored without a call, and
    // the disabled toggle keeps its state. The click on StartButton at the end proves that the
    // handler was in place.
    bar.click(QStringLiteral("PauseButton"));
    bar.click(QStringLiteral("StopButton"));
    bar.click(QStringLiteral("ToolItem6"));
    bar.click(QStringLiteral("ToolItem2"));
    bar.click(QStringLiteral("NoSuchItem"));
    EXPECT_TRUE(names.isEmpty());
    EXPECT_FALSE(bar.PauseButton->isChecked());
    bar.click(QStringLiteral("StartButton"));
    EXPECT_EQ(names, QStringList({"StartButton"}));
}

TEST(Toolbars, NamesMatchInAnyLetterCase)
{
    Toolbar1 bar;
    EXPECT_EQ(bar.item(QStringLiteral("paidInvoiceBtn")), bar.PaidInvoiceBtn);
    EXPECT_EQ(bar.item(QStringLiteral("modifyBtn")), bar.ModifyBtn);
    EXPECT_EQ(bar.item(QStringLiteral("PAIDINVOICEBTN")), bar.PaidInvoiceBtn);
    EXPECT_TRUE(ToolbarBase::isItem(QStringLiteral("PaidInvoiceBtn"), QStringLiteral("paidinvoicebtn")));
    // The whole name has to match: "InvoiceBtn" is also the end of "PaidInvoiceBtn", and both
    // exist on this bar.
    EXPECT_FALSE(ToolbarBase::isItem(QStringLiteral("PaidInvoiceBtn"), QStringLiteral("InvoiceBtn")));
    EXPECT_EQ(bar.item(QStringLiteral("Paid")), nullptr); // a caption is no name
}

TEST(Toolbars, PageTogglesSelectOneOfTheirSet)
{
    Toolbar1 bar;
    // The first-run instructions swap the two pages by code.
    bar.ProjectsBtn->setChecked(false);
    bar.ClientsBtn->setChecked(true);
    EXPECT_FALSE(bar.ProjectsBtn->isChecked());
    EXPECT_TRUE(bar.ClientsBtn->isChecked());

    // A click pushes one and releases the other; a click on the pushed one
    // keeps it and is still reported.
    QStringList names;
    bar.Action = [&](const QString& name) { names << name; };
    bar.click(QStringLiteral("ProjectsBtn"));
    EXPECT_TRUE(bar.ProjectsBtn->isChecked());
    EXPECT_FALSE(bar.ClientsBtn->isChecked());
    bar.click(QStringLiteral("ProjectsBtn"));
    EXPECT_TRUE(bar.ProjectsBtn->isChecked());
    EXPECT_EQ(names, QStringList({"ProjectsBtn", "ProjectsBtn"}));

    PrefToolBar prefs;
    prefs.click(QStringLiteral("TextBtn"));
    prefs.click(QStringLiteral("Skins"));
    // No toggle starts pushed, so a count of one after two clicks means that the second released
    // the first; isChecked adds 1 or 0.
    int pushedCount = 0;
    for (QAction* a : prefs.items())
        pushedCount += a->isChecked();
    EXPECT_EQ(pushedCount, 1);
    EXPECT_TRUE(prefs.Skins->isChecked());
}

TEST(Toolbars, FlexibleSpacePushesLaterItemsRight)
{
    QMainWindow w;
    auto* bar = new Toolbar1;
    w.addToolBar(bar);
    w.resize(1000, 300);
    w.show();
    // Runs the pending layout work, so that the geometries below are settled.
    QCoreApplication::processEvents();
    const QRect clients = bar->widgetForAction(bar->ClientsBtn)->geometry();
    const QRect add = bar->widgetForAction(bar->AddBtn)->geometry();
    const QRect open = bar->widgetForAction(bar->OpenBtn)->geometry();
    // The limits are loose, as button widths vary with the font: both page buttons end before 300,
    // the gap is over 200 wide, and OpenBtn ends within 60 pixels of the bar's right edge.
    EXPECT_LT(clients.right(), 300);
    EXPECT_GT(add.left(), clients.right() + 200);
    EXPECT_GT(open.right(), bar->width() - 60);
}

TEST(Toolbars, CaptionsChangeAtRunTime)
{
    Toolbar2 bar;
    // Code that finds or compares items by name keeps working when the caption changes, here from
    // Pause to Resume.
    bar.PauseButton->setText(QStringLiteral("Resume"));
    EXPECT_EQ(ToolbarBase::caption(bar.PauseButton), QStringLiteral("Resume"));
    EXPECT_EQ(ToolbarBase::name(bar.PauseButton), QStringLiteral("PauseButton"));
}
