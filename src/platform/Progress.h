#pragma once
// The progress of a long job that runs in the handler that started it: a
// small window, modal to the application, with a bar, a line of text and
// Cancel. Each step lets the event loop run, so the window paints and
// Cancel can be pressed; nothing else takes input meanwhile.

#include <QString>

#include <memory>

class QProgressDialog;
class QWidget;

namespace platform {

class ProgressWindow {
public:
    ProgressWindow(QWidget* parent, const QString& text);
    ~ProgressWindow();
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;

    // Shows done of total; false once the user has cancelled.
    bool step(qint64 done, qint64 total);

private:
    std::unique_ptr<QProgressDialog> dialog_;
};

} // namespace platform
