#pragma once
// The main function of a benchmark program that draws charts: their text needs the font database
// of a Qt Gui application, on the offscreen platform unless another is asked for.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#define TARNWELL_CHART_BENCHMARK_MAIN()                                                                  \
    int main(int argc, char** argv) {                                                                   \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");   \
        QGuiApplication app(argc, argv);                                                                \
        benchmark::Initialize(&argc, argv);                                                             \
        if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;                               \
        benchmark::RunSpecifiedBenchmarks();                                                            \
        benchmark::Shutdown();                                                                          \
        return 0;                                                                                       \
    }                                                                                                   \
    static_assert(true)
