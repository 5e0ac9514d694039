#pragma once
// The damaged file notice: a file named as a project (its name holds " - ")
// did not read as one. The user moves it to the Trash, to the Desktop, or
// leaves it where it is. A move never replaces anything: on the Desktop a
// free name is taken ("name 2", "name 3" ...), and a move that fails is
// reported.

#include <QDialog>
#include <QString>

class FormCanvas;
class QLabel;
class QPushButton;
namespace platform {
class Timer;
}

namespace damagedFile {

// A free place for the file in the folder: its own name, or its name with
// " 2", " 3" ... when the folder holds that name (letter case ignored),
// shortened where the number makes it too long (platform::fittedName).
QString freePlace(const QString& folder, const QString& name);
// Moves the file onto the Desktop under a free name; the path it took, or
// "" when it could not be moved.
QString moveToDesktop(const QString& path);

} // namespace damagedFile

class corruptWindow : public QDialog {
    Q_OBJECT
public:
    explicit corruptWindow(QWidget* parent = nullptr);

    // Shows a notice about the file (application-modal); the caller goes on
    // at once, and the notice closes when the user has answered.
    static corruptWindow* showFor(const QString& path);

    QString theFile;

    FormCanvas* Canvas1 = nullptr;
    QLabel* StaticText1 = nullptr;
    QLabel* StaticText2 = nullptr; // the file's name, in quotes
    QLabel* StaticText3 = nullptr;
    QPushButton* PushButton2 = nullptr; // Cancel
    QPushButton* PushButton3 = nullptr; // Move to Desktop
    QPushButton* PushButton1 = nullptr; // Move to Trash
    platform::Timer* AddtoRecentTimer = nullptr;

    void AddtoRecentTimer_Action();
    void PushButton1_Action();
    void PushButton2_Action();
    void PushButton3_Action();
};
