#pragma once
// The window of the one-time data format update (dataUpdate does the
// work): shown by the start-up when the data folder holds no
// "dataFormatFile", it shows the progress over the folder's items and
// closes when the update is done.

#include "sidewindows/SideWindow.h"

class QProgressBar;

class dataUpdateWindow : public SideWindow {
    Q_OBJECT
public:
    explicit dataUpdateWindow(QWidget* parent = nullptr);

    // The start-up's step: shows the window, runs the update, closes it.
    static void run();

    QLabel* StaticText1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* StaticText2 = nullptr;

    // Runs the whole update over the data folder, then closes the window.
    // A file that could not be brought up to date is reported, and the
    // update then runs again at the next start.
    void updateDataFormat();
};
