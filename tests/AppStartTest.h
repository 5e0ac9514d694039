#pragma once

// A test that starts the application as the process does, and may start
// it again in a new application object, as after the process ended: the
// application support folder emptied and autosave on first.

#include "TestSupport.h"

#include "app/App.h"
#include "app/SplashWindow.h"
#include "platform/Background.h"
#include "platform/Services.h"
#include "platform/Timer.h"
#include "platform/Windows.h"
#include "settings/Globals.h"

#include <gtest/gtest.h>

#include <memory>

class AppStartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::emptyApplicationSupport();
        Globals::gAutoSave = true;
        start();
    }

    // A start of the application: the start-up runs in a new application
    // object, as after the process ended.
    void start()
    {
        app.reset();
        // A new process: an earlier one's ending unasked is over.
        platform::setEndingUnasked(false);
        app = std::make_unique<App>();
        app->Event_Open();
        // The splash gives way to the manager a second after the start: in
        // a test, only where the test makes it, never at whatever step a
        // busy machine's late event loop lets that second pass.
        if (SplashWindow* splash = platform::existing<SplashWindow>())
            splash->Timer1->setMode(platform::Timer::Off);
        // What the start handed to the background (the day's pruning of the
        // kept versions) is done before the test's next step.
        platform::waitForBackgroundWork();
    }

    std::unique_ptr<App> app;
};
