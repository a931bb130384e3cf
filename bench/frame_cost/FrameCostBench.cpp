// The CPU cost of one game-scene frame without OpenGL: the program's own
// start-up (GameMain) on the shipped content, logo -> main menu -> game scene
// on a fixed 60 Hz clock, a few drawn frames, then the game's frame step with
// every registered system except the two that draw (mesh passes, UI pass;
// SystemsFrame.h), the ImGui frame ended instead of rendered and no swap.
//
//   xvfb-run -a -s "-screen 0 640x360x24" velmorane_frame_cost_bench [benchmark flags]
//
// (GL is still needed for start-up and the scene load: textures, models and
// shader programs are made on the context.) Before the timing the scene runs
// 40 s of game time, so the opening step (which prints a line each frame) is
// over and the frames timed are the ship's steady ones. Two benchmarks:
// GameSceneFrameNoGL, the plain frame (the figure), and
// GameSceneFrameNoGL_PerSystem, the same frame with every phase listener
// timed on its own; after it the costliest systems are printed with their
// mean time per frame. A system's time includes the event handlers and
// sub-systems it calls. Last, GameSceneFrameDrawn_PerSystem times a few
// frames with the drawing systems on the lists and a buffer swap after each
// (the window's size is the screen's), and prints its costliest systems the
// same way: the drawing systems' time is the CPU side of their GL calls and
// whatever waits on Mesa inside them.
#include "core/main/GameMain.h"

#include "core/FrameTimer.h"
#include "core/Window.h"
#include "platform/GLContext.h"
#include "core/scene/SceneManager.h"

#include <benchmark/benchmark.h>

#include "../SceneWalk.h"
#include "../SystemsFrame.h"
#include "../WalkBenchmarks.h"

#include <cstdint>
#include <cstdio>

namespace {

using Tarnex::SceneManager;

constexpr std::int64_t kFrameNanos = 1000000000 / 60;
constexpr int kDrawnSettleFrames = 120;   // drawn, as the game runs them
constexpr int kQuietSettleFrames = 60 * 40; // without GL, past the opening step
constexpr int kCostliestShown = 5;

std::uint64_t g_Nanos = 0;
benchframe::SystemsFrame g_Frame;

void Frame() {
    g_Nanos += kFrameNanos;
    g_Frame.Run(false);
}

void GameSceneFrameNoGL(benchmark::State& state) {
    for (auto _ : state)
        Frame();
    state.counters["systems"] = static_cast<double>(ecs::g_World.systemMgr->systems.size());
    state.counters["phase_listeners"] = static_cast<double>(g_Frame.ListenerCount());
}

void PrintCostliest(std::int64_t frames) {
    if (frames == 0)
        return;
    double listed = 0.0;
    for (const auto& c : g_Frame.Costliest())
        listed += c.seconds;
    std::printf("\nCostliest systems per frame (mean over %lld frames; all phase listeners %.3f ms):\n",
                static_cast<long long>(frames), listed * 1e3 / static_cast<double>(frames));
    int shown = 0;
    for (const auto& c : g_Frame.Costliest()) {
        if (shown++ == kCostliestShown)
            break;
        std::printf("  %-40s %8.1f us\n", c.name.c_str(), c.seconds * 1e6 / static_cast<double>(frames));
    }
    std::fflush(stdout);
}

void GameSceneFrameNoGL_PerSystem(benchmark::State& state) {
    g_Frame.Install(*ecs::g_World.systemMgr); // the costs start from zero
    std::int64_t frames = 0;
    for (auto _ : state) {
        g_Nanos += kFrameNanos;
        g_Frame.Run(true);
        ++frames;
    }
    PrintCostliest(frames);
}

void GameSceneFrameDrawn_PerSystem(benchmark::State& state) {
    g_Frame.Restore();
    g_Frame.Install(*ecs::g_World.systemMgr, true);
    std::int64_t frames = 0;
    for (auto _ : state) {
        g_Nanos += kFrameNanos;
        g_Frame.Run(true);
        platform::SwapBuffers(g_DeviceContextHolder->deviceContext);
        ++frames;
    }
    PrintCostliest(frames);
    state.counters["window_w"] = g_Window ? g_Window->GetWidth() : 0;
    state.counters["window_h"] = g_Window ? g_Window->GetHeight() : 0;
}

void RunBenchmarks() {
    benchmark::ClearRegisteredBenchmarks();
    benchmark::RegisterBenchmark("GameSceneFrameNoGL", &GameSceneFrameNoGL)
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(2.0);
    benchmark::RegisterBenchmark("GameSceneFrameNoGL_PerSystem", &GameSceneFrameNoGL_PerSystem)
        ->Unit(benchmark::kMicrosecond)
        ->Iterations(5000);
    benchmark::RegisterBenchmark("GameSceneFrameDrawn_PerSystem", &GameSceneFrameDrawn_PerSystem)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(20);
    benchframe::RunRegisteredBenchmarks();
}

// The walk: logo (left at once) -> main menu -> game scene, each drawn as
// the game runs it; in the game scene the quiet settling and the benchmarks.
class Walk {
public:
    void Install() {
        GetFrameTimer() = FrameTimer(platform::Clock([] { return g_Nanos; }, 1000000000ull));
        m_Walk.Install([this] { Step(); },
                       [this] {
                           g_Nanos += kFrameNanos;
                           m_Walk.Replay().NextFrame();
                       });
    }

private:
    void Step() {
        SceneManager& scenes = Tarnex::g_SceneManager;
        const std::int32_t scene = m_Walk.Track();
        UpdateFrame();
        scenes.DrawCurrentScene();
        if (scene == SceneManager::Logo) {
            scenes.SetNextScene(SceneManager::MainMenu);
        } else if (m_Walk.Frames() == kDrawnSettleFrames) {
            if (scene == SceneManager::GameScene) {
                g_Frame.Install(*ecs::g_World.systemMgr);
                for (int i = 0; i < kQuietSettleFrames; ++i) {
                    m_Walk.Replay().NextFrame();
                    Frame();
                }
                RunBenchmarks();
                g_Frame.Restore();
                scenes.SetNextScene(SceneManager::Quit);
            } else {
                scenes.SetNextScene(SceneManager::GameScene);
            }
        }
    }

    benchframe::SceneWalk m_Walk;
};

} // namespace

int main(int argc, char** argv) { return benchframe::WalkMain<Walk>(argc, argv); }
