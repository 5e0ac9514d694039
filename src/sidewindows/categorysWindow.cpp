/*
 * Edits the session categories in a one-column list and saves them to the data folder. Opening
 * fills the rows from the project window's category popup and remembers the names as shown, and
 * saving hands over that starting list together with the present one so that changes made
 * elsewhere can be merged. Save and the forced saveAndClose share one path, whereas Cancel and
 * Escape close without writing.
 */
#include "sidewindows/categorysWindow.h"

#include "platform/Fonts.h"
#include "platform/ListBox.h"
#include "platform/Services.h"
#include "platform/Timer.h"
#include "platform/Windows.h"
#include "projectwindow/logWindow.h"
#include "settings/DataFolder.h"
#include "settings/Globals.h"
#include "sidewindows/SideFiles.h"

#include <QPushButton>
#include <QShortcut>

categorysWindow::categorysWindow(QWidget* parent) : SideWindow(parent)
{
    setupFrame(QStringLiteral("Edit Session Categories"), 340, 282, true, true);

    categoryBox = new platform::ListBox(form_);
    categoryBox->setObjectName(QStringLiteral("categoryBox"));
    categoryBox->setGeometry(20, 30, 300, 200);
    categoryBox->ColumnCount(1);
    categoryBox->HasHeading(false);
    categoryBox->MultipleSelection(false);
    categoryBox->HasBorder(true);

    const QFont big = platform::formFont(QString(), 16);
    PushButton1 = addButton(QStringLiteral("PushButton1"), QStringLiteral("+"), 20, 242, 36, 20);
    PushButton1->setFont(big);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    PushButton2 = addButton(QStringLiteral("PushButton2"), QStringLiteral("-"), 61, 242, 36, 20);
    PushButton2->setFont(big);
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
    PushButton4 = addButton(QStringLiteral("PushButton4"), QStringLiteral("Cancel"), 155, 242, 80, 20);
    connect(PushButton4, &QPushButton::clicked, this, [this] { PushButton4_Action(); });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] { PushButton4_Action(); });
    PushButton3 = addButton(QStringLiteral("PushButton3"), QStringLiteral("Save"), 240, 242, 80, 20);
    connect(PushButton3, &QPushButton::clicked, this, [this] { PushButton3_Action(); });
}

categorysWindow* categorysWindow::openFor(logWindow* window)
{
    const bool fresh = !platform::exists<categorysWindow>();
    categorysWindow* w = platform::single<categorysWindow>();
    // Rows are reloaded for a new window or another project window. For the same project window
    // they are left alone, so edits in progress survive a second call.
    if (fresh || w->myWindow != window) {
        w->myWindow = window;
        w->categoryBox->DeleteAllRows();
        w->categoryBox_Open();
    }
    platform::bringToFront(w);
    return w;
}

QStringList categorysWindow::names() const
{
    QStringList out;
    for (int r = 0; r < categoryBox->ListCount(); ++r)
        out << categoryBox->Cell(r, 0);
    return out;
}

// Gives the original name of each row, in the same row order as names(), so equal positions in the
// two lists belong together. A row shown as "Travel" and renamed "Trips" has "Trips" in names()
// and "Travel" here.
QStringList categorysWindow::shownAs() const
{
    QStringList out;
    for (int r = 0; r < categoryBox->ListCount(); ++r)
        out << categoryBox->RowTag(r).toString();
    return out;
}

void categorysWindow::categoryBox_Open()
{
    if (logWindow* w = myWindow.data()) {
        QStringList entries;
        for (int i = 0; i < w->CategoryPop->count(); ++i)
            entries << w->CategoryPop->itemText(i);
        // Each row is the category it was shown as, renamed or not.
        for (const QString& name : sideFiles::categoriesFromPopup(entries)) {
            categoryBox->AddRow(name);
            categoryBox->RowTag(categoryBox->LastIndex(), name);
        }
    }
    categoryBox->ColumnType(0, platform::ListBox::TypeEditable);
    // The starting point for both the merge and the test for changes, so it has to be taken after
    // the rows are filled and before the user can edit.
    shownNames_ = names();
}

void categorysWindow::PushButton1_Action()
{
    // The new row gets no tag, which sets it apart from a renamed category when the list is saved.
    categoryBox->AddRow(QString());
    categoryBox->EditCell(categoryBox->LastIndex(), 0);
}

void categorysWindow::PushButton2_Action()
{
    // The index is negative when no row is selected, and the button then does nothing.
    const int r = categoryBox->ListIndex();
    if (r >= 0)
        categoryBox->RemoveRow(r);
}

bool categorysWindow::PushButton3_Action()
{
    // A cell still being edited is finished first, so that its text is in the list when names()
    // reads it.
    if (categoryBox->EditRow() >= 0)
        categoryBox->EndEdit(true);
    // Merged with what another computer saved since the window opened.
    QString error;
    sideFiles::SavedList<QStringList> saved;
    // The save is tried only when the data folder is ready. Both calls write their reason to the
    // same string, so the report below fits whichever of them failed.
    if (!PrefsModule::dataFolderReady(this, &error) ||
        !sideFiles::saveCategories(PrefsModule::gDataFolder, shownNames_, names(), shownAs(), &saved, &error)) {
        sidewindows::reportFailure(
            this, QStringLiteral("The session categories could not be saved."), error);
        return false;
    }
    // The merged list replaces the old starting point, since it is what the file now holds and may
    // differ from the rows on screen.
    shownNames_ = saved.list;
    if (!saved.told.isEmpty())
        platform::services().message(this, QStringLiteral("The session categories were changed on another "
                                                          "computer too."),
                                     saved.told.join(u'\n'));
    // The project window may have gone meanwhile. The categories are saved all the same, and just
    // its timer is left out.
    if (logWindow* w = myWindow.data())
        w->CategoryTimer->setMode(platform::Timer::Single);
    close();
    return true;
}

void categorysWindow::PushButton4_Action()
{
    close();
}

bool categorysWindow::saveAndClose()
{
    if (categoryBox->EditRow() >= 0)
        categoryBox->EndEdit(true);
    // Equal lists mean there is nothing to write, so the file is not touched. The test covers
    // order and number as well as text: "A, B" changed to "A, C" is saved, while a rename that was
    // typed back is not.
    if (names() == shownNames_) {
        close();
        return true;
    }
    // On failure this returns false and the window stays open with the user's edits, which
    // closeDataWindows passes on to its caller.
    return PushButton3_Action();
}
