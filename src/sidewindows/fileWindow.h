#pragma once
// "Files": the resource links of one project (files, web and mail
// addresses), kept in the project's link list file in "File Lists" of the
// data folder. The window is tied to the project it was opened for: it
// reads and writes that project's list whichever project window comes to
// the front meanwhile. Additions write at once, removals and renames when
// the window closes; removing the last link deletes the file. The file is
// written only when the list differs from what was last read or written,
// so a window looked at never gives an untouched list a newer time.

#include "sidewindows/SideFiles.h"
#include "sidewindows/SideWindow.h"

class QLabel;
class QPushButton;
namespace platform {
class ListBox;
class Timer;
}

class fileWindow : public SideWindow {
    Q_OBJECT
public:
    explicit fileWindow(QWidget* parent = nullptr);
    ~fileWindow() override;
    // Shows the links of the project window's project. Open for another
    // project, the window first writes that project's links.
    static fileWindow* openFor(logWindow* window);
    // The project's file was renamed and its link list moved from oldFile
    // to newFile: an open window of that list reads and writes the new one
    // from now on, so that every link added before and after is in the
    // renamed project's list and closing never makes the old file again.
    static void followProjectRename(const QString& oldFile, const QString& newFile);
    // The project's side files are about to leave the data folder (store,
    // delete, merge): an open window of its list file saves what the user
    // changed and closes, so that it never writes the list again where the
    // project was. False (the user told, the window open) when it could not
    // save.
    static bool saveAndCloseFor(const QString& file);

    // The link list file the window reads and writes ("" when the project
    // has no file yet or no data folder is set).
    QString listFile;

    QLabel* StaticText1 = nullptr;
    platform::ListBox* ListBox1 = nullptr;
    QPushButton* BevelButton1 = nullptr; // +
    QPushButton* BevelButton2 = nullptr; // -
    QPushButton* PushButton1 = nullptr;  // Close
    platform::Timer* AddtoRecentTimer = nullptr;

    QList<sideFiles::Link> links() const;
    // Adds a row for a link (file or address).
    void addFile(const QString& path);
    void addLink(const QString& name, const QString& value);

    void getFileList();
    // False (the user told) when the file could not be written.
    bool saveFileList();
    // Saves the list and closes, before the data folder's files are
    // rewritten under the window; false (the user told, the window open)
    // when the list could not be saved.
    bool saveAndClose();

    void ListBox1_Open();
    void ListBox1_Change();
    bool ListBox1_CellClick(int row, int column);
    bool ListBox1_CellKeyDown(int row, int column);
    void ListBox1_CellLostFocus(int row, int column);
    void ListBox1_DoubleClick();
    void ListBox1_DropObject(const QStringList& files, const QString& text);
    void BevelButton1_Action();
    void BevelButton2_Action();
    void PushButton1_Action();
    void AddtoRecentTimer_Action();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void setRowPicture(int row, const QString& value);
    // The rows are the links as last read or written (each row's tag): a
    // link renamed here is still that link to the merge.
    void markRead();
    // Each row's link as last read or written, none for a row added since.
    QList<std::optional<sideFiles::Link>> readAs() const;
    QString nameBeforeEdit_; // the name of the row being renamed
    QList<sideFiles::Link> savedLinks_; // the list as last read or written
};
