// The soak: the game scene run for a long stretch of game time on a fixed
// 60 Hz clock with scripted input (walking, turning, picking, using), through
// the program's own start-up, frame step and shut-down (GameMain). Every game
// minute it samples the resident memory and counts the console lines printed
// in that minute, and prints both; at the end it prints the growth and the
// lines that came back most often (a number ending a line folded, so that
// a count printed with its line counts as one line). It asserts nothing: it
// reports.
//
//   xvfb-run -a -s "-screen 0 320x180x24" velmorane_soak [--minutes N] [--draw-every F] [--story-every S]
//
// A drawn frame of the ship costs a quarter of a second on Mesa's software
// rasteriser whatever the window's size (the shadow passes), so the game
// scene runs its frames without the two drawing systems, ImGui's draw and
// the swap (SystemsFrame.h), and draws one whole frame (the game's own frame
// step) every F frames: 600 by default, 0 for never, 1 for every frame. The
// run takes about a minute at the defaults.
//
// The scripted walk does not play the story, so every S seconds of game time
// (90 by default, 0 for never) the soak ends the objective in progress, as
// its step would end it (SignalObjectiveEnd), up to the last step of the
// second leg, which it leaves running (its end would leave the game scene):
// the opening, the briefing, the four pipe repairs with their bursts and
// alarms, the fuel cube, the end of the first leg and the second leg's steps
// all run during the soak. And as the walk repairs nothing, the soak gives
// the ship a repair's 25 health whenever it is below 40, checked every second
// of game time, so a burst pipe drains it, turns it CRITICAL and back, but
// does not end the game. Each minute's line names the objective then in
// progress and the ship's health. Everything the game
// prints (standard output and error, C and C++ streams) goes to a file the
// soak reads back; the soak's own lines go to the original standard output.
#include "core/main/GameMain.h"

#include "core/FrameTimer.h"
#include "core/Window.h"
#include "core/input/KeyButton.h"
#include "core/input/ReplayInputDevices.h"
#include "core/scene/SceneManager.h"
#include "core/transform/TransformComponent.h"
#include "components/events/ShipEvents.h"
#include "components/events/StoryEvents.h"
#include "components/gameplay/ShipComponents.h"
#include "components/gameplay/PlayerComponent.h"
#include "components/story/ObjectiveComponent.h"
#include "game/ui/UiQuery.h"

#include "../SceneWalk.h"
#include "../SystemsFrame.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using Tarnex::SceneManager;
using Kind = Tarnex::ReplayInputDevices::Kind;

constexpr std::int64_t kFrameNanos = 1000000000 / 60;
constexpr std::int64_t kFramesPerMinute = 60 * 60;
constexpr std::int64_t kCycleFrames = 60 * 12; // one round of the input script
constexpr int kMenuFrames = 60;

std::FILE* g_Out = stdout; // the soak's own lines

// The game's console, caught in a file: standard output and error both.
class CaughtConsole {
public:
    bool Open() {
        m_Path = (std::filesystem::temp_directory_path() / ("velmorane_soak_" + std::to_string(getpid()) + ".log"));
        std::fflush(stdout);
        std::fflush(stderr);
        const int own = dup(STDOUT_FILENO);
        std::FILE* file = std::fopen(m_Path.c_str(), "w");
        if (own < 0 || file == nullptr)
            return false;
        g_Out = fdopen(own, "w");
        dup2(fileno(file), STDOUT_FILENO);
        dup2(fileno(file), STDERR_FILENO);
        std::fclose(file);
        m_Reader.open(m_Path);
        return g_Out != nullptr && m_Reader.is_open();
    }
    ~CaughtConsole() {
        if (!m_Path.empty())
            std::filesystem::remove(m_Path);
    }
    // The lines printed since the last call.
    std::vector<std::string> NewLines() {
        std::cout.flush();
        std::fflush(stdout);
        std::fflush(stderr);
        std::vector<std::string> lines;
        m_Reader.clear();
        std::string line;
        while (std::getline(m_Reader, line)) {
            if (m_Reader.eof()) { // a line still being written: read it whole next time
                m_Reader.clear();
                m_Reader.seekg(-static_cast<std::streamoff>(line.size()), std::ios::cur);
                break;
            }
            lines.push_back(line);
        }
        return lines;
    }

private:
    std::filesystem::path m_Path;
    std::ifstream m_Reader;
};

// The line as the soak counts it: a number at its end (a count, a value)
// folded to "#", so that " RefCount: 7" and " RefCount: 8" count as one line.
std::string Folded(const std::string& line) {
    std::size_t end = line.size();
    while (end > 0 && line[end - 1] >= '0' && line[end - 1] <= '9')
        --end;
    return end == line.size() ? line : line.substr(0, end) + "#";
}

double ResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    double kb = 0.0;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> kb;
            break;
        }
        status.ignore(4096, '\n');
    }
    return kb / 1024.0;
}

struct Options {
    int minutes = 20;
    std::int64_t drawEvery = 600; // frames of the game scene; 0: never
    std::int64_t storyEvery = 90; // seconds of game time; 0: never
};

class Soak {
public:
    Soak(Options options, CaughtConsole& console) : m_Options(options), m_Console(console) {}

    void Install() {
        GetFrameTimer() = FrameTimer(platform::Clock([this] { return m_Nanos; }, 1000000000ull));
        m_Walk.Install([this] { Step(); }, [this] { NextFrame(); });
    }

    void Summary() const {
        if (m_Rss.size() < 2) {
            std::fprintf(g_Out, "SOAK: the game scene ran less than a minute\n");
            return;
        }
        const double first = m_Rss.front(), second = m_Rss[1], last = m_Rss.back();
        std::fprintf(g_Out,
                     "SOAK: %zu game minutes in %.0f s of wall time; RSS %.1f MB entering the scene, %.1f MB after "
                     "minute 1, %.1f MB at the end: %+.1f MB over the run, %+.1f MB after the first minute "
                     "(%+.3f MB a minute); %lld frames drawn, %lld objectives ended and %lld repairs given by the soak\n",
                     m_Rss.size() - 1, WallSeconds(), first, second, last, last - first, last - second,
                     (last - second) / static_cast<double>(m_Rss.size() > 2 ? m_Rss.size() - 2 : 1),
                     static_cast<long long>(m_DrawnFrames), static_cast<long long>(m_StepsEnded),
                     static_cast<long long>(m_Repairs));
        std::vector<std::pair<std::string, std::int64_t>> lines(m_LineCounts.begin(), m_LineCounts.end());
        std::sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
        std::fprintf(g_Out, "SOAK: %lld console lines in the game scene; the most frequent (a number ending a line as #):\n",
                     static_cast<long long>(m_SceneLines));
        for (std::size_t i = 0; i < lines.size() && i < 12; ++i)
            std::fprintf(g_Out, "  %8lld  %s\n", static_cast<long long>(lines[i].second), lines[i].first.c_str());
        std::fflush(g_Out);
    }

private:
    void NextFrame() {
        m_Nanos += kFrameNanos;
        m_Walk.Replay().NextFrame();
    }

    void Step() {
        SceneManager& scenes = Tarnex::g_SceneManager;
        const std::int32_t scene = m_Walk.Track();
        if (m_Walk.Frames() == 1 && m_InGame)
            std::fprintf(g_Out, "SOAK: the game scene left for scene %d at game frame %lld\n", scene,
                         static_cast<long long>(m_GameFrame));
        if (scene == SceneManager::GameScene && m_InGame &&
            (m_Options.drawEvery == 0 || m_GameFrame % m_Options.drawEvery != 0)) {
            NextFrame();
            m_Frame.Run(false);
        } else if (scene == SceneManager::GameScene && m_InGame) {
            m_Frame.Restore();
            UpdateFrame();
            scenes.DrawCurrentScene();
            m_Frame.Install(*ecs::g_World.systemMgr);
            ++m_DrawnFrames;
        } else {
            UpdateFrame();
            scenes.DrawCurrentScene();
        }
        if (scene == SceneManager::Logo) {
            scenes.SetNextScene(SceneManager::MainMenu);
        } else if (scene == SceneManager::MainMenu && m_Walk.Frames() == kMenuFrames) {
            scenes.SetNextScene(SceneManager::GameScene);
        } else if (scene == SceneManager::GameScene) {
            if (!m_InGame)
                EnterGame();
            Walked();
            ++m_GameFrame;
            if (m_Options.storyEvery > 0 && m_GameFrame % (m_Options.storyEvery * 60) == 0)
                EndTheObjective();
            if (m_Options.storyEvery > 0 && m_GameFrame % 60 == 0)
                KeepTheShip();
            if (m_GameFrame % kFramesPerMinute == 0)
                Sample();
            if (m_GameFrame == m_Options.minutes * kFramesPerMinute) {
                m_Frame.Restore();
                scenes.SetNextScene(SceneManager::Quit);
            }
        } else if (m_InGame || m_Walk.Frames() > 60 * 60) {
            scenes.SetNextScene(SceneManager::Quit);
        }
    }

    void EnterGame() {
        m_InGame = true;
        m_Start = std::chrono::steady_clock::now();
        m_Frame.Install(*ecs::g_World.systemMgr);
        const std::int64_t frames = m_Options.minutes * kFramesPerMinute;
        const std::int64_t now = m_Walk.Replay().Frame();
        for (std::int64_t at = now + 1; at < now + frames; at += kCycleFrames)
            AddCycle(at);
        m_Console.NewLines(); // start-up and the scene load are not counted
        Sample();
    }

    // One round: walk forward 2 s, half a turn, walk back 2 s, pick (left
    // button), use (F held 1 s), a quarter turn, strafe right 1 s, E, walk
    // backwards 1 s, a quarter turn back.
    void AddCycle(std::int64_t at) {
        Tarnex::ReplayInputDevices& replay = m_Walk.Replay();
        const auto hold = [&](std::int64_t from, std::int64_t frames, std::int32_t key) {
            replay.Add({at + from, Kind::KeyDown, key, 0});
            replay.Add({at + from + frames, Kind::KeyUp, key, 0});
        };
        const auto turn = [&](std::int64_t from, int pixels) {
            const int cx = g_Window->GetWidth() / 2, cy = g_Window->GetHeight() / 2;
            for (int i = 0; i < 6; ++i)
                replay.MouseTo(at + from + i, cx + pixels / 6, cy);
        };
        hold(0, 120, Tarnex::KEY_W);
        turn(130, 1800);
        hold(150, 120, Tarnex::KEY_W);
        replay.Tap(at + 290, Tarnex::LBUTTON);
        hold(300, 60, Tarnex::KEY_F);
        turn(380, 900);
        hold(400, 60, Tarnex::KEY_D);
        replay.Tap(at + 470, Tarnex::KEY_E);
        replay.Tap(at + 500, Tarnex::LBUTTON);
        hold(520, 60, Tarnex::KEY_S);
        turn(600, -900);
    }

    // Adds the player's move of this frame to the distance walked.
    void Walked() {
        Tarnex::ForEachActive<PlayerComponent, TransformComponent>(
            ecs::g_World, [&](ecs::EntityId, PlayerComponent&, TransformComponent& t) {
                if (m_PlayerSeen)
                    m_Walked += (t.Position - m_PlayerAt).Length();
                m_PlayerAt = t.Position;
                m_PlayerSeen = true;
            });
    }

    static Objectives::obj_t CurrentObjective() {
        Objectives::obj_t current = Objectives::NONE;
        Tarnex::ForEachActive<ObjectiveComponent>(
            ecs::g_World, [&](ecs::EntityId, ObjectiveComponent& o) { current = o.currentObjective; });
        return current;
    }

    // The story one step on, short of the game's completion.
    void EndTheObjective() {
        const Objectives::obj_t current = CurrentObjective();
        if (current >= Objectives::START_OF_LEG_1 && current < Objectives::L2_END) {
            ecs::g_World.Emit<SignalObjectiveEnd>(current);
            ++m_StepsEnded;
        }
    }

    static float ShipHealth() {
        float health = -1.0f;
        Tarnex::ForEachActive<ShipComponent>(ecs::g_World,
                                             [&](ecs::EntityId, ShipComponent& ship) { health = ship.health; });
        return health;
    }

    void KeepTheShip() {
        Tarnex::ForEachActive<ShipComponent>(ecs::g_World, [&](ecs::EntityId id, ShipComponent& ship) {
            if (ship.health < 40.0f) {
                ecs::g_World.Emit<ShipRepairedEvent>(id, 25.0f);
                ++m_Repairs;
            }
        });
    }

    void Sample() {
        const double rss = ResidentMegabytes();
        const std::vector<std::string> lines = m_Console.NewLines();
        std::map<std::string, std::int64_t> minute;
        for (const std::string& line : lines) {
            const std::string folded = Folded(line);
            ++minute[folded];
            ++m_LineCounts[folded];
        }
        m_SceneLines += static_cast<std::int64_t>(lines.size());
        std::string top;
        std::int64_t topCount = 0;
        for (const auto& [text, n] : minute)
            if (n > topCount) {
                top = text;
                topCount = n;
            }
        const double base = m_Rss.empty() ? rss : m_Rss.front();
        m_Rss.push_back(rss);
        std::fprintf(g_Out, "SOAK: minute %2lld  RSS %7.1f MB (%+6.1f)  walked %6.1f m  objective %2d  ship %5.1f  console lines %6zu",
                     static_cast<long long>(m_GameFrame / kFramesPerMinute), rss, rss - base, m_Walked,
                     static_cast<int>(CurrentObjective()), ShipHealth(), lines.size());
        if (topCount > 0)
            std::fprintf(g_Out, "  most: %lld x \"%s\"", static_cast<long long>(topCount), top.substr(0, 60).c_str());
        std::fprintf(g_Out, "  (%.0f s wall)\n", WallSeconds());
        std::fflush(g_Out);
    }

    double WallSeconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_Start).count();
    }

    Options m_Options;
    CaughtConsole& m_Console;
    benchframe::SceneWalk m_Walk;
    benchframe::SystemsFrame m_Frame;
    std::uint64_t m_Nanos = 0;
    bool m_InGame = false;
    std::int64_t m_GameFrame = 0;
    std::chrono::steady_clock::time_point m_Start;
    std::vector<double> m_Rss; // MB, on entering the scene and after every minute
    std::map<std::string, std::int64_t> m_LineCounts;
    std::int64_t m_SceneLines = 0;
    std::int64_t m_DrawnFrames = 0;
    std::int64_t m_StepsEnded = 0;
    std::int64_t m_Repairs = 0;
    Vector3 m_PlayerAt;
    bool m_PlayerSeen = false;
    double m_Walked = 0.0; // metres, since entering the scene
};

} // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--minutes" && i + 1 < argc)
            options.minutes = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--story-every" && i + 1 < argc)
            options.storyEvery = std::max(0, std::atoi(argv[++i]));
        else if (arg == "--draw-every" && i + 1 < argc)
            options.drawEvery = std::max(0, std::atoi(argv[++i]));
        else {
            std::cerr << "usage: velmorane_soak [--minutes N] [--draw-every F] [--story-every S]" << std::endl;
            return 2;
        }
    }
    std::filesystem::current_path(VEL_CONTENT_DIR);
    CaughtConsole console;
    if (!console.Open()) {
        std::cerr << "the soak could not catch the console" << std::endl;
        return 1;
    }
    Soak soak(options, console);
    soak.Install();
    const int code = GameMain();
    soak.Summary();
    return code;
}
