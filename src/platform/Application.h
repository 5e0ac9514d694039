#pragma once
// The application object: a QApplication whose event delivery catches every
// exception, so that none crosses the event loop. The handler in which an
// exception arose is abandoned; the application runs on.

#include <QApplication>
#include <functional>

namespace platform {

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    ~Application() override;

    bool notify(QObject* receiver, QEvent* event) override;

    // Called with every exception that escaped an event handler; gives
    // true when it was dealt with. The default shows the kind's message
    // through the services and answers true.
    using UnhandledHandler = std::function<bool(const std::exception&)>;
    static void setUnhandledHandler(UnhandledHandler handler);
    static bool handleUnhandled(const std::exception& e);

    // Runs f, reporting an exception like an event handler would.
    static void guarded(const std::function<void()>& f);
};

// Sets up what every process of the application needs (resources, fonts,
// organisation and application names). Application's constructor calls it;
// tests call it after creating their own QApplication.
void initialize();

} // namespace platform
