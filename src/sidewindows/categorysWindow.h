#pragma once
// "Edit Session Categories": a working copy of the category names of the
// opening project window's category popup. Save writes the list to the
// data folder's "sessionCategories" (one name a line, as typed) and has
// that project window rebuild its popup; Cancel writes nothing. A failed
// write is reported and the editor stays open.

#include "sidewindows/SideWindow.h"

class QPushButton;
namespace platform {
class ListBox;
}

class categorysWindow : public SideWindow {
    Q_OBJECT
public:
    explicit categorysWindow(QWidget* parent = nullptr);
    static categorysWindow* openFor(logWindow* window);

    platform::ListBox* categoryBox = nullptr;
    QPushButton* PushButton1 = nullptr; // +
    QPushButton* PushButton2 = nullptr; // -
    QPushButton* PushButton4 = nullptr; // Cancel
    QPushButton* PushButton3 = nullptr; // Save

    QStringList names() const;
    // For each row the name it was shown as when the window opened, "" for
    // a row added since: a category renamed here is still that category.
    QStringList shownAs() const;
    void categoryBox_Open();
    void PushButton1_Action();
    void PushButton2_Action();
    // False when the file could not be written (the user is told).
    bool PushButton3_Action();
    void PushButton4_Action();
    // Before the data folder's files are rewritten under the window: names
    // the user changed are saved (as Save would), and the window closes;
    // false (the user told, the window open) when they could not be saved.
    bool saveAndClose();

private:
    QStringList shownNames_; // the names as the window was opened with
};
