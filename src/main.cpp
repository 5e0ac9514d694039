#include <QMainWindow>

#include "platform/Application.h"

int main(int argc, char* argv[])
{
    platform::Application app(argc, argv);
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Hourvane"));
    w.resize(640, 420);
    w.show();
    return app.exec();
}
