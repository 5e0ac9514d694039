#pragma once
// The main of a benchmark program that draws text: the offscreen platform,
// a QGuiApplication and the font substitutions the forms and pages use.

#include "platform/Fonts.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace benchgui {

inline int runBenchmarks(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    platform::installFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace benchgui
