#pragma once
// The command bars of the project manager (Toolbar1), the project window
// (Toolbar2), the invoice window (Toolbar3) and the preferences window
// (PrefToolBar). Each is built from one table of items; each item is a
// QAction whose objectName is the item's name, whose text is its caption
// and whose checked state is its pushed state. Every item is also a member
// of its bar named as the item (toolbar->PauseButton).
//
// A click on an enabled push or toggle button calls the bar's Action hook
// with the item's name; a toggle button's pushed state is already flipped
// when the hook runs. Windows compare names with ToolbarBase::isItem(),
// which ignores letter case.

#include <QAction>
#include <QString>
#include <QToolBar>

#include <functional>
#include <vector>

enum class ToolItemKind {
    PushButton,
    ToggleButton,
    Separator,
    Space,         // a fixed gap
    FlexibleSpace, // takes the free width: later items sit at the right end
};

// One row of a bar's table.
struct ToolItemRow {
    const char* name;
    ToolItemKind kind;
    const char* caption;
    const char* helpTag; // "" for none
    const char* icon;    // picture name, "" for none
    bool pushed;
};

class ToolbarBase : public QToolBar {
    Q_OBJECT

public:
    // Width of a fixed space item, in pixels.
    static constexpr int kSpaceWidth = 16;

    ~ToolbarBase() override;

    // The items in bar order.
    const std::vector<QAction*>& items() const { return items_; }
    // The item of that name (letter case ignored), nullptr when none.
    QAction* item(const QString& name) const;

    // What an item is and what it carries.
    static ToolItemKind kind(const QAction* item);
    static QString name(const QAction* item) { return item ? item->objectName() : QString(); }
    static QString caption(const QAction* item);
    static QString helpTag(const QAction* item);
    static QString iconName(const QAction* item);
    static bool pushed(const QAction* item) { return item && item->isChecked(); }

    // True when itemName names the item name, in any mix of letter case.
    static bool isItem(const QString& itemName, const QString& name);

    // Does what a click does: nothing for a disabled item, a separator or
    // a space; flips a toggle button; then reports the click.
    void click(const QString& name);

    // The click report: the clicked item's name.
    std::function<void(const QString& itemName)> Action;

protected:
    // Builds the items of the table, in its order. toggleGroup: the bar's
    // toggle buttons select one of a set (pushing one releases the others).
    ToolbarBase(const QString& objectName, const std::vector<ToolItemRow>& table,
                bool toggleGroup, QWidget* parent);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* build(const ToolItemRow& row);

    std::vector<QAction*> items_;
    class QActionGroup* group_ = nullptr;
};

// The project manager's bar.
class Toolbar1 : public ToolbarBase {
    Q_OBJECT
public:
    explicit Toolbar1(QWidget* parent = nullptr);
    static const std::vector<ToolItemRow>& table();

    QAction* ProjectsBtn = nullptr;
    QAction* ClientsBtn = nullptr;
    QAction* ToolItem3 = nullptr;
    QAction* AddBtn = nullptr;
    QAction* DeleteBtn = nullptr;
    QAction* ModifyBtn = nullptr;
    QAction* InvoiceBtn = nullptr;
    QAction* PaidInvoiceBtn = nullptr;
    QAction* OpenBtn = nullptr;
};

// The project window's bar.
class Toolbar2 : public ToolbarBase {
    Q_OBJECT
public:
    explicit Toolbar2(QWidget* parent = nullptr);
    static const std::vector<ToolItemRow>& table();

    QAction* ResBtn = nullptr;
    QAction* ConBtn = nullptr;
    QAction* DelBtn = nullptr;
    QAction* ToolItem6 = nullptr;
    QAction* InvBtn = nullptr;
    QAction* PaidBtn = nullptr;
    QAction* ToolItem2 = nullptr;
    QAction* StartButton = nullptr;
    QAction* PauseButton = nullptr;
    QAction* StopButton = nullptr;
    QAction* regularBtn = nullptr;
};

// The invoice window's bar.
class Toolbar3 : public ToolbarBase {
    Q_OBJECT
public:
    explicit Toolbar3(QWidget* parent = nullptr);
    static const std::vector<ToolItemRow>& table();

    QAction* dateEdit = nullptr;
    QAction* copyInv = nullptr;
    QAction* mailInv = nullptr;
    QAction* ToolItem2 = nullptr;
    QAction* printInv = nullptr;
    QAction* ToolItem1 = nullptr;
    QAction* helpBtn = nullptr;
};

// The preferences window's page selector.
class PrefToolBar : public ToolbarBase {
    Q_OBJECT
public:
    explicit PrefToolBar(QWidget* parent = nullptr);
    static const std::vector<ToolItemRow>& table();

    QAction* GeneralBtn = nullptr;
    QAction* PersonalBtn = nullptr;
    QAction* InvoiceBtn = nullptr;
    QAction* TextBtn = nullptr;
    QAction* BackupBtn = nullptr;
    QAction* Skins = nullptr;
    QAction* DropboxBtn = nullptr;
};
