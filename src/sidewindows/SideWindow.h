#pragma once
// The base of the project side windows: a plain top-level window (not in
// the Window menu, no stored position) with the shared menu bar above a
// form of fixed design size on which the controls are placed.
//
// A side window acts on the project window that opened it, held as
// myWindow: it goes on acting on that window whichever project window comes
// to the front meanwhile, and does nothing once that window has gone.

#include <QMainWindow>
#include <QPointer>
#include <QString>

class logWindow;
class QLabel;
class QPushButton;

class SideWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit SideWindow(QWidget* parent = nullptr);

    // The project window this side window works for.
    QPointer<logWindow> myWindow;

    QWidget* form() const { return form_; }

protected:
    // Builds the frame: title, form size, whether it may be resized.
    void setupFrame(const QString& title, int width, int height, bool resizable,
                    bool maximizeBox = false);
    // Small form helpers.
    // Widens or lengthens a fixed form so that the control keeps the
    // margin to its right and bottom edges (a control that grew to fit its
    // font).
    void growToHold(const QWidget* control, int margin);
    QLabel* addLabel(const QString& name, const QString& text, int x, int y, int w, int h);
    QPushButton* addButton(const QString& name, const QString& text, int x, int y, int w, int h);

    QWidget* form_ = nullptr;
};

namespace sidewindows {
// Tells the user that something failed ("what" as a whole sentence, the
// reason below it).
void reportFailure(QWidget* parent, const QString& what, const QString& reason);
} // namespace sidewindows
