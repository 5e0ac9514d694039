#pragma once
// Finding projects. searchWindow ("Project Search", Edit > Search...) finds
// the project files of the data folder whose name, or whose whole text,
// contains a text; a double-click opens one. projsearch narrows the
// manager's project list to the projects whose name contains a text.
// The scans are plain functions (projectSearch).

#include "app/WindowMenuWindow.h"

#include <QDialog>
#include <QString>

#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace platform {
class ListBox;
}

namespace projectSearch {

struct Found {
    QString name; // the file's name, as in the folder
    QString path; // its full native path
};
// The project files of a folder, as the manager lists them
// (projectList::listProjectFiles); in name order, letter case ignored.
// Nothing for an unset or missing folder.
std::vector<Found> projectFiles(const QString& folder);
// Those whose name contains text, letter case ignored.
std::vector<Found> searchNames(const QString& folder, const QString& text);
// Those whose whole file text contains text, letter case ignored; a file
// that cannot be read is passed over.
std::vector<Found> searchContent(const QString& folder, const QString& text);

} // namespace projectSearch

class searchWindow : public WindowMenuWindow {
    Q_OBJECT
public:
    explicit searchWindow(QWidget* parent = nullptr);
    ~searchWindow() override;

    QLabel* StaticText1 = nullptr;
    QLineEdit* EditField1 = nullptr;
    QLabel* StaticText2 = nullptr;
    QRadioButton* RadioButton1 = nullptr; // Project Names
    QRadioButton* RadioButton2 = nullptr; // Project Content
    QPushButton* PushButton2 = nullptr;   // Cancel
    QPushButton* PushButton1 = nullptr;   // Search
    platform::ListBox* ListBox1 = nullptr;
    QLabel* StaticText4 = nullptr;

    static constexpr int kCollapsedHeight = 136;
    static constexpr int kExpandedHeight = 320;

    void EditField1_TextChange();
    void PushButton1_Action();
    void PushButton2_Action();
    void searchNames();
    void searchContent();
    void ListBox1_DoubleClick();
    bool ListBox1_CellBackgroundPaint(QPainter& g, int row, int column);

    // The height of the form shown (136 collapsed, 320 with results).
    int formHeight() const;

protected:
    void Open() override;

private:
    void setFormHeight(int height);
    void fill(const std::vector<projectSearch::Found>& found);
    QWidget* form_ = nullptr;
};

// Registers the Find window's opener with the application (once, at
// start-up).
void registerSearchWindow();

// The small filter dialog over the manager's project list: keeps the rows
// whose project name contains the text typed (letter case ignored).
class projsearch : public QDialog {
    Q_OBJECT
public:
    explicit projsearch(QWidget* parent = nullptr);
    QLabel* Label1 = nullptr;
    QLineEdit* TextField1 = nullptr;
    QPushButton* PushButton1 = nullptr; // Search
    QPushButton* PushButton2 = nullptr; // Cancel
    void PushButton1_Action();
    void PushButton2_Action();
};
