#pragma once
// The project manager: lists every project file of the data folder, with
// its clients page. One instance, reached through platform::single<>().

#include "app/WindowMenuWindow.h"

class QStackedWidget;

class projclientmanager : public WindowMenuWindow {
    Q_OBJECT
public:
    explicit projclientmanager(QWidget* parent = nullptr);
    ~projclientmanager() override;

    // Page 0 lists the projects, page 1 the clients.
    QStackedWidget* PagePanel1 = nullptr;

    // Reads the data folder again and shows its projects.
    void loadList();
};
