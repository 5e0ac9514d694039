#pragma once
// The about box: the application's icon, name, version and a link to the
// maker's home page. One instance; "Close Window" closes it.

#include "platform/Menus.h"

#include <QMainWindow>

class QLabel;
class URLText;

class aboutWindow : public QMainWindow, public platform::MenuHandlerHost {
    Q_OBJECT
public:
    explicit aboutWindow(QWidget* parent = nullptr);
    ~aboutWindow() override;

    URLText* StaticText1 = nullptr; // the company line, linked to the home page
    QLabel* Canvas1 = nullptr;      // the application's icon
    QLabel* StaticText2 = nullptr;  // "Hourvane4"
    QLabel* StaticText3 = nullptr;  // the version

    // Closes the box; answers false (nothing else handles the item).
    bool FileClose_Action();
    void Event_EnableMenuItems();

    static QString homePageAddress();
    // "v" and the application's own version.
    static QString versionText();

protected:
    void enableMenuItems() override { Event_EnableMenuItems(); }
};
