#pragma once
// The main of a benchmark program that draws text: the offscreen platform,
// the application object (a QGuiApplication, or App for a benchmark that
// needs widgets) and the font substitutions the forms and pages use.

#include "platform/Fonts.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace benchgui {

template <class App = QGuiApplication>
int runBenchmarks(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    App app(argc, argv);
    // platform::Application has installed them already; installing them
    // again changes nothing.
    platform::installFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace benchgui
