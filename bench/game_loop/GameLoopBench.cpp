// Frames of the game itself: the program's own start-up (GameMain) on the
// shipped content, then the real frame step (timer, input, every system,
// the scene's update, ImGui, swap) timed in the main menu and then in the
// game scene, each loaded from the scene files the content tree ships.
//
//   xvfb-run -a -s "-screen 0 1280x720x24" velmorane_game_bench [benchmark flags]
//
// run from content/ (the game's working directory; the binary moves there
// itself). The window takes the screen's size (borderless full screen), so
// the screen of the X server is the frame size. Each benchmark reports wall
// time ("Time") and the CPU time of all the process's threads ("CPU", Mesa's
// rasteriser threads included) per frame, the window size, the process's
// peak resident memory so far (the game scene's includes the menu before it,
// as when the game is played) and the peak when start-up was through (GL
// context, shader programs, fonts, before any scene).
#include "core/main/GameMain.h"

#include "core/Window.h"
#include "core/scene/SceneManager.h"

#include <benchmark/benchmark.h>

#include "../PeakMemory.h"
#include "../SceneWalk.h"
#include "../WalkBenchmarks.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using Tarnex::SceneManager;

// Frames a scene runs before it is timed: its fade-ins are over by then.
constexpr int kSettleFrames = 240;

// The peak memory once start-up is through, before the first scene.
double g_StartUpPeakMB = 0.0;

// One frame of the scene loop, as SceneManager::RunFrames runs it.
void FrameOfTheLoop() {
    UpdateFrame();
    Tarnex::g_SceneManager.DrawCurrentScene();
}

void FramesOfTheCurrentScene(benchmark::State& state) {
    for (auto _ : state)
        FrameOfTheLoop();
    state.counters["peak_MB"] = PeakMegabytes();
    state.counters["startup_peak_MB"] = g_StartUpPeakMB;
    state.counters["window_w"] = g_Window ? g_Window->GetWidth() : 0;
    state.counters["window_h"] = g_Window ? g_Window->GetHeight() : 0;
}

// The benchmarks of one scene, registered while that scene runs.
void RunSceneBenchmarks(const char* name) {
    benchmark::ClearRegisteredBenchmarks();
    benchmark::RegisterBenchmark(name, &FramesOfTheCurrentScene)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(3.0)
        ->UseRealTime()
        ->MeasureProcessCPUTime();
    benchframe::RunRegisteredBenchmarks();
}

// The walk: logo (left at once) -> main menu (settled, timed) -> game scene
// (settled, timed) -> quit. The input devices are the replay devices with no
// events, and the window counts as focused, so nothing but time moves.
class Walk {
public:
    void Install() {
        m_Walk.Install([this] { Step(); }, [this] { m_Walk.Replay().NextFrame(); },
                       [] { g_StartUpPeakMB = PeakMegabytes(); });
    }

private:
    void Step() {
        SceneManager& scenes = Tarnex::g_SceneManager;
        const std::int32_t scene = m_Walk.Track();
        FrameOfTheLoop();
        if (scene == SceneManager::Logo) {
            scenes.SetNextScene(SceneManager::MainMenu);
        } else if (m_Walk.Frames() == kSettleFrames) {
            if (scene == SceneManager::MainMenu) {
                RunSceneBenchmarks("MainMenuFrame");
                scenes.SetNextScene(SceneManager::GameScene);
            } else if (scene == SceneManager::GameScene) {
                RunSceneBenchmarks("GameSceneFrame");
                scenes.SetNextScene(SceneManager::Quit);
            } else {
                scenes.SetNextScene(SceneManager::Quit);
            }
        }
    }

    benchframe::SceneWalk m_Walk;
};

} // namespace

int main(int argc, char** argv) { return benchframe::WalkMain<Walk>(argc, argv); }
