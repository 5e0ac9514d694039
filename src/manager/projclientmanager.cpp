#include "manager/projclientmanager.h"

#include <QLabel>
#include <QStackedWidget>

projclientmanager::projclientmanager(QWidget* parent) : WindowMenuWindow(parent)
{
    setWindowTitle(QStringLiteral("Project Manager"));
    setAttribute(Qt::WA_DeleteOnClose);
    PagePanel1 = new QStackedWidget(this);
    PagePanel1->addWidget(new QLabel(QStringLiteral("Projects"), PagePanel1));
    PagePanel1->addWidget(new QLabel(QStringLiteral("Clients"), PagePanel1));
    setCentralWidget(PagePanel1);
    resize(800, 500);
    finishOpening();
}

projclientmanager::~projclientmanager() = default;

void projclientmanager::loadList() {}
