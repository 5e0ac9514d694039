#pragma once
// The start-up splash: names the application, says that a newer version is
// looked for, starts the update check, and one second after it was created
// closes itself and brings up the project manager when the start calls for
// it (StartUp::showManagerAtStart), whether or not the check has answered. Application-modal while it is up; one instance.

#include <QDialog>

class QLabel;
namespace platform {
class Timer;
}

// The spinning wheel beside "Checking for newer version...".
class ProgressWheel : public QWidget {
    Q_OBJECT
public:
    explicit ProgressWheel(QWidget* parent = nullptr);
    int step() const { return step_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    platform::Timer* spin_ = nullptr;
    int step_ = 0;
};

class SplashWindow : public QDialog {
    Q_OBJECT
public:
    explicit SplashWindow(QWidget* parent = nullptr);
    ~SplashWindow() override;

    QLabel* StaticText1 = nullptr;  // the company line
    platform::Timer* Timer1 = nullptr;
    QLabel* Canvas1 = nullptr;      // the application's icon
    QLabel* AppNameLabel = nullptr;
    QLabel* StaticText11 = nullptr; // "Checking for newer version..."
    ProgressWheel* ProgressWheel1 = nullptr;

    void AppNameLabel_Open();
    // Starts the update check.
    void Event_Open();
    // Closes the splash and shows the project manager when the start calls
    // for it.
    void Timer1_Action();

    // The maker's company line, shared with the about box.
    static QString companyLine();

protected:
    // Escape does not take the splash away; its timer does.
    void keyPressEvent(QKeyEvent* event) override;
};
