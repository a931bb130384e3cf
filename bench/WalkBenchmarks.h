#pragma once

// What the benchmark programs that walk the game's scenes (the game-loop and
// frame-cost benchmarks) share: running the benchmarks registered while a
// scene runs, and the program's main around the game's own start-up.

#include "core/main/GameMain.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <iostream>

namespace benchframe {

// Runs the benchmarks registered so far. The reporter is named with its
// streams: the library's default one finds no error stream when it is made
// this late.
inline void RunRegisteredBenchmarks() {
    benchmark::ConsoleReporter reporter(benchmark::ConsoleReporter::OO_Tabular);
    reporter.SetOutputStream(&std::cout);
    reporter.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
}

// The program's main: the benchmark flags, the content tree as the working
// directory (the game's), a `Walk` installed, then the game's start-up and
// scene loop, which the walk drives to its end.
template <class Walk>
int WalkMain(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    std::filesystem::current_path(VEL_CONTENT_DIR);
    Walk walk;
    walk.Install();
    const int code = GameMain();
    benchmark::Shutdown();
    return code;
}

} // namespace benchframe
