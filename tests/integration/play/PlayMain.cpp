// Scripted play of the game: the program's own start-up, scene loop and
// shut-down (GameMain), driven through its seams as a player would, by input
// alone: a fixed 60 Hz clock, the input-replay devices, and a look at every
// frame before it is shown. The script walks logo -> main menu (settings,
// credits, how to play) -> the game: the first leg as its objectives ask it
// (the pipe steps, the resource chain, the cockpit) -> the second leg -> the
// ending -> the credit roll -> main menu -> a new game to its game over ->
// Retry -> a drink in the retried run -> the pause page's Main Menu -> quit,
// checks what each step must show and the console's objective lines, stores
// screenshots and compares them with the references. From start to end the
// game must print no missing-file line and ask no sound of a file that is not
// there; no developer key is ever sent and the developer switch stays off.
//
// --update writes the references instead of comparing; --timing only skips
// the logo, prints the CPU time from start-up to the first main-menu frame
// (drawn, before its swap), step by step, and quits; --hud-only starts the
// game from the menu with the keyboard and stores the HUD as
// hud_<width>x<height> (ctest runs it on a 1280 x 720 screen); --short plays
// the opening and the first pipe repair and leaves through the pause page
// (the form run under the sanitizers). The exit code is 0 when every check
// passed. VEL_PLAY_TRACE=1 prints each step as it ends (2: each frame of a
// walk too); VEL_PLAY_FROM_GAME=1 skips the menu pages.
//
//   velmorane_play <screenshot folder> <reference folder> [--update] [--timing] [--hud-only] [--short]

#include "core/main/GameMain.h"

#include "audio/SoundEventRecorder.h"
#include "audio/SoundSystem.h"

#include "components/engine/LightComponent.h"
#include "components/engine/MeshComponent.h"
#include "components/engine/Name.h"
#include "components/events/StoryEvents.h"
#include "components/events/UiEvents.h"
#include "components/gameplay/DoorComponents.h"
#include "components/gameplay/PlayerComponent.h"
#include "components/gameplay/ShipComponents.h"
#include "components/gameplay/RepairComponents.h"
#include "components/events/ShipEvents.h"
#include "components/events/GameplayEvents.h"
#include "components/settings/Settings.h"
#include "components/story/ObjectiveComponent.h"
#include "components/story/StepComponents.h"
#include "components/gameplay/ResourceCubeComponents.h"
#include "components/tags/Tags.h"
#include "components/ui/AnimationComponents.h"
#include "components/ui/HudDataComponent.h"
#include "components/ui/ChangeSceneButton.h"
#include "components/ui/InteractiveComponents.h"
#include "core/transform/TransformComponent.h"
#include "components/ui/LayoutComponents.h"
#include "core/FrameTimer.h"
#include "core/Window.h"
#include "core/input/InputSystem.h"
#include "core/input/ReplayInputDevices.h"
#include "core/transform/TransformComponent.h"
#include "core/scene/SceneManager.h"
#include "ecs/SystemMgr.h"
#include "ecs/World.h"
#include "resources/ResourceMgr.h"
#include "resources/SoundResource.h"
#include "game/gameplay/CubeGameplayCommon.h"
#include "game/gameplay/Interaction.h"
#include "game/gameplay/GaugePuzzle.h"
#include "core/math/Random.h"
#include "components/gameplay/PuzzleComponents.h"
#include "game/ui/UiQuery.h"
#include "game/ui/scenes/Scenes.h"

#include <GL/glew.h>
#ifdef VEL_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif
#include <fcntl.h>
#include <unistd.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using Tarnex::SceneManager;
namespace fs = std::filesystem;

constexpr std::int64_t kFrameNanos = 1000000000 / 60;
constexpr std::int64_t kQuickFrameNanos = 100000000;

struct Options {
    fs::path shots;
    fs::path references;
    bool update = false;
    bool timing = false;
    bool hudOnly = false; // the HUD alone, for a run at another screen size
    bool shortPlay = false; // the opening and one repair (the form run under the sanitizers)
};

// CPU seconds of the whole process (Mesa's worker threads included), or of
// the main thread alone.
double CpuSeconds(clockid_t clock = CLOCK_PROCESS_CPUTIME_ID) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// CPU time step by step: each mark prints what the main thread and the whole
// process spent since the previous mark.
class CpuSteps {
public:
    void Mark(const std::string& step) {
        const double process = CpuSeconds();
        const double thread = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        std::printf("PLAY: timing %-48s %6.3f s main thread %6.3f s process (%.3f s main thread so far)\n",
                    step.c_str(), thread - m_Thread, process - m_Process, thread);
        m_Process = process;
        m_Thread = thread;
    }

private:
    double m_Process = 0.0;
    double m_Thread = 0.0;
};

// ---- the console ----

// Everything the program prints on stdout and stderr, from start-up to the
// end of the loop, line by line: a pipe takes the place of both streams, and a
// thread passes each line on to the real stdout and keeps it. Lines() first
// sends a mark through the pipe and waits for the thread to read it, so it
// holds every line printed before the call, whatever the thread's speed.
class ConsoleWatch {
public:
    ConsoleWatch() {
        std::setvbuf(stdout, nullptr, _IOLBF, 0); // a line at a time, in order with stderr's
        int ends[2] = {-1, -1};
        if (pipe(ends) != 0)
            return;
        fcntl(ends[0], F_SETPIPE_SZ, 1 << 20);
        m_Out = dup(1);
        m_Err = dup(2);
        dup2(ends[1], 1);
        dup2(ends[1], 2);
        close(ends[1]);
        m_Read = ends[0];
        ReportTo(m_Err);
        m_Thread = std::thread([this] { Pump(); });
    }
    ~ConsoleWatch() { Stop(); }
    ConsoleWatch(const ConsoleWatch&) = delete;
    ConsoleWatch& operator=(const ConsoleWatch&) = delete;

    // Gives the streams back (what is still buffered is read first).
    void Stop() {
        if (!m_Thread.joinable())
            return;
        Flush();
        dup2(m_Out, 1);
        dup2(m_Err, 2);
        ReportTo(2);
        m_Thread.join();
        close(m_Read);
        close(m_Out);
        close(m_Err);
    }
    // Every whole line printed so far.
    std::vector<std::string> Lines() {
        std::unique_lock<std::mutex> lock(m_Mutex);
        if (m_Thread.joinable()) {
            const long mark = ++m_MarksSent;
            lock.unlock();
            Flush();
            const std::string text = kMark + std::to_string(mark) + "\n";
            if (write(1, text.data(), text.size()) == static_cast<ssize_t>(text.size())) {
                lock.lock();
                m_Seen.wait_for(lock, std::chrono::seconds(10), [&] { return m_MarksSeen >= mark; });
            } else {
                lock.lock();
            }
        }
        return m_Lines;
    }

private:
    static constexpr const char* kMark = "\x1b[play-mark ";

    // A sanitizer's report goes straight to the real stderr: the program
    // ends right after it, before the thread could pass it on.
    static void ReportTo([[maybe_unused]] int fd) {
#ifdef VEL_SANITIZED
        __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<std::intptr_t>(fd)));
#endif
    }
    static void Flush() {
        std::cout.flush();
        std::cerr.flush();
        std::fflush(stdout);
        std::fflush(stderr);
    }
    void Take(std::string line) {
        const std::size_t at = line.find(kMark);
        if (at != std::string::npos) {
            const std::lock_guard<std::mutex> lock(m_Mutex);
            m_MarksSeen = std::max(m_MarksSeen, std::atol(line.c_str() + at + std::strlen(kMark)));
            m_Seen.notify_all();
            return;
        }
        line += '\n';
        for (std::size_t written = 0; written < line.size();) {
            const ssize_t w = write(m_Out, line.data() + written, line.size() - written);
            if (w <= 0)
                break;
            written += static_cast<std::size_t>(w);
        }
        line.pop_back();
        const std::lock_guard<std::mutex> lock(m_Mutex);
        m_Lines.push_back(std::move(line));
    }
    void Pump() {
        char buffer[4096];
        std::string line;
        for (;;) {
            const ssize_t n = read(m_Read, buffer, sizeof buffer);
            if (n <= 0)
                break;
            for (ssize_t i = 0; i < n; ++i) {
                if (buffer[i] != '\n') {
                    line += buffer[i];
                    continue;
                }
                Take(std::move(line));
                line.clear();
            }
        }
        if (!line.empty())
            Take(std::move(line));
    }

    int m_Read = -1, m_Out = -1, m_Err = -1;
    std::thread m_Thread;
    std::mutex m_Mutex;
    std::condition_variable m_Seen;
    long m_MarksSent = 0, m_MarksSeen = 0;
    std::vector<std::string> m_Lines;
};

// The lines the resources and the sound layer print when a file asked for is
// missing or unreadable (models, textures, sounds, fonts, shaders, cube maps,
// records), by their words.
bool IsMissingFileLine(std::string line) {
    std::transform(line.begin(), line.end(), line.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* words : {"not found", "cannot open", "could not be read", "couldn't create texture",
                              "failed to load", "unable to load", "sound file \"", "font layout \"", "corrupt model",
                              "error occurred at reading time", "is not loaded", "does not exist"})
        if (line.find(words) != std::string::npos)
            return true;
    return false;
}

// ---- pictures ----

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

Picture ReadBackBuffer() {
    Picture p;
    p.width = g_Window->GetWidth();
    p.height = g_Window->GetHeight();
    p.rgb.resize(static_cast<std::size_t>(p.width * p.height * 3));
    std::vector<std::uint8_t> rows(p.rgb.size());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, p.width, p.height, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
    const std::size_t stride = static_cast<std::size_t>(p.width * 3);
    for (int y = 0; y < p.height; ++y) // bottom-up to top-down
        std::copy_n(rows.data() + static_cast<std::size_t>(p.height - 1 - y) * stride, stride,
                    p.rgb.data() + static_cast<std::size_t>(y) * stride);
    return p;
}

bool WritePng(const fs::path& path, const Picture& p) {
    fs::create_directories(path.parent_path());
    return stbi_write_png(path.string().c_str(), p.width, p.height, 3, p.rgb.data(), p.width * 3) != 0;
}

std::optional<Picture> ReadPng(const fs::path& path) {
    int w = 0, h = 0, n = 0;
    std::uint8_t* data = stbi_load(path.string().c_str(), &w, &h, &n, 3);
    if (data == nullptr)
        return std::nullopt;
    Picture p{w, h, std::vector<std::uint8_t>(data, data + static_cast<std::size_t>(w * h * 3))};
    stbi_image_free(data);
    return p;
}

// The share of pixels that differ from the first pixel's colour: a black (or
// one-colour) frame is never a good screenshot.
double ShareNotLikeTheCorner(const Picture& p) {
    std::size_t other = 0;
    for (std::size_t i = 0; i + 2 < p.rgb.size(); i += 3)
        other += p.rgb[i] != p.rgb[0] || p.rgb[i + 1] != p.rgb[1] || p.rgb[i + 2] != p.rgb[2];
    return p.rgb.empty() ? 0.0 : static_cast<double>(other) / static_cast<double>(p.rgb.size() / 3);
}

// ---- the script ----

class Play {
public:
    Play(Options options, ConsoleWatch& console)
        : m_Options(std::move(options)), m_Console(console), m_Replay(Tarnex::PlatformInputDevices()) {}

    void Install() {
        GetFrameTimer() = FrameTimer(platform::Clock([this] { return m_Nanos; }, 1000000000ull));
        GameHooks& hooks = GetGameHooks();
        if (m_Options.timing)
            hooks.startUpStep = [this](const char* step) { m_Cpu.Mark(step); };
        hooks.afterStartUp = [this] { AfterStartUp(); };
        hooks.frameStart = [this] { FrameStart(); };
        hooks.beforeSwap = [this] { BeforeSwap(); };
    }

    int ExitCode() const { return m_Failures == 0 && m_Finished ? 0 : 1; }
    void Report() {
        m_Finished = m_Finished || (m_StepName == "quit" && Tarnex::g_SceneManager.GetCurrent() == SceneManager::Quit);
        m_Console.Stop();
        std::printf("PLAY: %lld frames\n", static_cast<long long>(m_Replay.Frame()));
        CheckNoMissingFiles();
        if (!m_Finished)
            Fail("the script did not reach its end (stopped at step \"" + m_StepName + "\")");
        std::cout << "PLAY: " << (m_Failures == 0 && m_Finished ? "all checks passed" : "FAILED") << std::endl;
    }

private:
    using Step = std::function<bool()>; // true when the step is done

    void AfterStartUp() {
        Tarnex::g_InputSystem.SetDevices(&m_Replay);
        // The walk saves the settings: into the screenshot folder, from the
        // defaults, whatever settings file the content folder holds.
        m_SettingsFile = m_Options.shots / "Settings.json";
        fs::create_directories(m_Options.shots);
        fs::remove(m_SettingsFile);
        Tarnex::g_Settings = Tarnex::Settings(m_SettingsFile.string());
        // The play is a player's: the developer switch stays off.
        Check(!Tarnex::g_Settings.GetDeveloperTestKeys(), "the settings start with the developer switch on");
        // The one random engine, seeded once, so that every run (and its
        // pictures) repeats.
        SeedRandomEngine(1);
        // The scenes read the window focus from the script too.
        Tarnex::SceneServices services;
        services.isFocused = [this] { return m_Replay.IsWindowFocused(); };
        Tarnex::InstallScenes(Tarnex::g_SceneManager, services);
        m_Sounds = std::make_unique<SoundEventRecorder>(ecs::g_World.eventMgr);
        BuildScript();
        if (m_Options.timing)
            m_Cpu.Mark("scene table and play script");
        std::printf("PLAY: start-up took %.3f s of CPU before the first frame\n", CpuSeconds());
    }

    void FrameStart() {
        if (m_Options.timing && m_Replay.Frame() == 0)
            m_Cpu.Mark("loading picture, logo scene load");
        m_Nanos += m_FrameNanos;
        m_Replay.NextFrame();
        NoteUnresolvedSounds();
        ++m_SceneFrame;
        const std::int32_t scene = Tarnex::g_SceneManager.GetCurrent();
        if (scene != m_Scene) {
            m_Scene = scene;
            m_SceneFrame = 0;
            m_Scenes.push_back(scene);
        }
        if (Tarnex::g_Settings.GetDeveloperTestKeys() && !m_DeveloperSwitchSeen) {
            m_DeveloperSwitchSeen = true;
            Fail("the settings' developer switch is on");
        }
        const double now = GetFrameTimer().GetTotalTime();
        while (m_Step < m_Steps.size()) {
            m_StepName = m_Steps[m_Step].first;
            const Step step = m_Steps[m_Step].second; // a step may add steps after it
            if (!step())
                break;
            if (m_Trace)
                std::printf("PLAY: step %s done at frame %lld, %.1f s\n", m_StepName.c_str(),
                            static_cast<long long>(m_Replay.Frame()), now);
            ++m_Step;
            m_StepFrame = 0;
            m_StepStart = now;
        }
        ++m_StepFrame;
        if (m_Step >= m_Steps.size()) {
            m_Finished = true;
        } else if (m_StepFrame > 60 * 60 || now - m_StepStart > 120.0) {
            Fail("step \"" + m_StepName + "\" did not finish in 60 s of frames or 120 s of game time");
            m_Step = m_Steps.size();
            m_StepName = "timed out";
            Tarnex::g_SceneManager.SetNextScene(SceneManager::Quit);
        }
    }

    void BeforeSwap() {
        if (m_TimeThisFrame) {
            m_TimeThisFrame = false;
            m_Cpu.Mark("first main-menu frame (update and draw)");
            std::printf("PLAY: start-up to the first main-menu frame took %.3f s of CPU (%.3f s on the main thread)\n",
                        CpuSeconds(), CpuSeconds(CLOCK_THREAD_CPUTIME_ID));
        }
        if (m_Shot.empty())
            return;
        const std::string name = m_Shot;
        m_Shot.clear();
        const Picture p = ReadBackBuffer();
        const fs::path shot = m_Options.shots / (name + ".png");
        WritePng(shot, p);
        std::cout << "PLAY: screenshot " << shot.string() << std::endl;
        if (ShareNotLikeTheCorner(p) < 0.005)
            Fail("screenshot " + name + " is (nearly) one colour");
        const fs::path reference = m_Options.references / (name + ".png");
        if (m_Options.update) {
            WritePng(reference, p);
            SameRenderer(); // notes the renderer the references come from
            return;
        }
        const std::optional<Picture> expected = ReadPng(reference);
        if (!expected) {
            Fail("no reference picture " + reference.string());
            return;
        }
        Compare(name, p, *expected);
    }

    // Exact on the renderer the references were made with; elsewhere each
    // channel may be off by 8 on at most 1% of the pixels.
    void Compare(const std::string& name, const Picture& got, const Picture& want) {
        if (got.width != want.width || got.height != want.height) {
            Fail(name + ": size " + std::to_string(got.width) + "x" + std::to_string(got.height) + ", reference " +
                 std::to_string(want.width) + "x" + std::to_string(want.height));
            return;
        }
        const bool exact = SameRenderer();
        Picture diff{got.width, got.height, std::vector<std::uint8_t>(got.rgb.size(), 0)};
        std::size_t off = 0;
        for (std::size_t i = 0; i < got.rgb.size(); i += 3) {
            int worst = 0;
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(int{got.rgb[i + c]} - int{want.rgb[i + c]}));
            if (worst > (exact ? 0 : 8)) {
                ++off;
                diff.rgb[i] = 255;
            } else {
                diff.rgb[i + 1] = static_cast<std::uint8_t>(got.rgb[i + 1] / 3);
            }
        }
        const std::size_t allowed = exact ? 0 : got.rgb.size() / 3 / 100;
        if (off > allowed) {
            const fs::path diffPath = m_Options.shots / (name + ".diff.png");
            WritePng(diffPath, diff);
            Fail(name + ": " + std::to_string(off) + " pixels differ from the reference; diff in " + diffPath.string());
        }
    }

    bool SameRenderer() const {
        const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        const std::string current = std::string(renderer ? renderer : "") + " | " + (version ? version : "");
        const fs::path file = m_Options.references / "renderer.txt";
        if (m_Options.update) {
            std::FILE* f = std::fopen(file.string().c_str(), "w");
            if (f != nullptr) {
                std::fputs((current + "\n").c_str(), f);
                std::fclose(f);
            }
            return true;
        }
        std::FILE* f = std::fopen(file.string().c_str(), "r");
        if (f == nullptr)
            return false;
        char line[512] = {};
        const bool read = std::fgets(line, sizeof line, f) != nullptr;
        std::fclose(f);
        return read && std::string(line) == current + "\n";
    }

    // The sound handlers drop a path without a record silently: every path the
    // game asked a sound for must resolve to a compiled file.
    void NoteUnresolvedSounds() {
        if (!m_Sounds)
            return;
        const std::vector<SoundRequest>& requests = m_Sounds->Requests();
        for (; m_SoundsSeen < requests.size(); ++m_SoundsSeen) {
            const std::string& path = requests[m_SoundsSeen].path;
            if (path.empty() || !m_SoundPathsSeen.insert(path).second)
                continue;
            const std::optional<std::string> compiled = g_ResourceMgr.ResolveCompiledPath(path);
            if (!compiled || !fs::is_regular_file(*compiled))
                m_UnresolvedSounds.push_back(requests[m_SoundsSeen].event + " \"" + path + "\"");
        }
    }
    // No missing-file line from start to end, and no sound asked for a file
    // that is not there.
    void CheckNoMissingFiles() {
        std::vector<std::string> missing;
        for (const std::string& line : m_Console.Lines())
            if (IsMissingFileLine(line))
                missing.push_back(line);
        for (const std::string& line : missing)
            std::cout << "PLAY: missing file: " << line << std::endl;
        Check(missing.empty(), std::to_string(missing.size()) + " missing-file lines were printed (listed above)");
        for (const std::string& sound : m_UnresolvedSounds)
            std::cout << "PLAY: sound without a file: " << sound << std::endl;
        Check(m_UnresolvedSounds.empty(),
              std::to_string(m_UnresolvedSounds.size()) + " sounds were asked for files that are not there (listed above)");
    }
    // The console holds these lines in this order (others between them).
    void PrintedInOrder(const std::string& name, std::vector<std::string> expected) {
        Wait(name, [this, name, expected, frames = std::make_shared<int>(0)] {
            const std::vector<std::string> lines = m_Console.Lines();
            std::size_t next = 0;
            for (const std::string& line : lines)
                if (next < expected.size() && line == expected[next])
                    ++next;
            if (next == expected.size())
                return true;
            if (++*frames > 600) {
                Fail(name + ": the console did not print \"" + expected[next] + "\" in its place");
                return true;
            }
            return false;
        });
    }

    void Fail(const std::string& what) const {
        ++m_Failures;
        std::cout << "PLAY FAILED: " << what << std::endl;
    }
    void Check(bool ok, const std::string& what) const {
        if (!ok)
            Fail(what);
    }

    // The centre, in window pixels, of the first active button that matches.
    std::optional<std::pair<int, int>> ButtonCentre(const std::function<bool(ecs::EntityId)>& match) const {
        std::optional<std::pair<int, int>> found;
        Tarnex::ForEachActive<UIComponent, ButtonComponent>(
            ecs::g_World, [&](ecs::EntityId id, UIComponent& ui, ButtonComponent&) {
                if (found || !ui.active || !match(id))
                    return;
                const float cx = 0.5f * (ui.ScreenRect.x + ui.ScreenRect.z) / ui.RefRes.x;
                const float cy = 0.5f * (ui.ScreenRect.y + ui.ScreenRect.w) / ui.RefRes.y;
                found = std::pair<int, int>(static_cast<int>(cx * static_cast<float>(g_Window->GetWidth())),
                                            static_cast<int>((1.0f - cy) * static_cast<float>(g_Window->GetHeight())));
            });
        return found;
    }
    std::function<bool(ecs::EntityId)> PageButton(page_details::page_t page) const {
        return [page](ecs::EntityId id) {
            const auto* b = ecs::g_World.GetComponent<PageChangeButton>(id);
            return b != nullptr && b->page == page;
        };
    }
    bool Asked(const std::string& event, const std::string& path) const {
        for (const std::string& p : m_Sounds->Paths(event))
            if (p == path)
                return true;
        return false;
    }
    std::function<bool(ecs::EntityId)> SceneButton(SceneManager::Scene scene) const {
        return [scene](ecs::EntityId id) {
            const auto* b = ecs::g_World.GetComponent<ChangeSceneButton>(id);
            return b != nullptr && b->scene == scene;
        };
    }

    // ---- the player's hands ----
    // Every key, button and pointer move of the play goes through these, as
    // a player's hands would: a developer key (1-5, K, L, or the pad's
    // shoulder buttons that act as K and L) is never sent and fails the play.
    static bool DeveloperKey(std::int32_t key) {
        return (key >= Tarnex::KEY_1 && key <= Tarnex::KEY_5) || key == Tarnex::KEY_K || key == Tarnex::KEY_L;
    }
    bool Allowed(std::int32_t key) const {
        if (!DeveloperKey(key))
            return true;
        Fail("the play tried to send the developer key '" + std::string(1, static_cast<char>(key)) + "'");
        return false;
    }
    void KeyDown(std::int32_t key, std::int64_t in = 1) {
        if (Allowed(key))
            m_Replay.Add({m_Replay.Frame() + in, Tarnex::ReplayInputDevices::Kind::KeyDown, key, 0});
    }
    void KeyUp(std::int32_t key, std::int64_t in = 1) {
        if (Allowed(key))
            m_Replay.Add({m_Replay.Frame() + in, Tarnex::ReplayInputDevices::Kind::KeyUp, key, 0});
    }
    void TapKey(std::int32_t key, std::int64_t in = 1) {
        if (Allowed(key))
            m_Replay.Tap(m_Replay.Frame() + in, key);
    }
    void TapPad(std::uint16_t button, std::int64_t in = 1) {
        if ((button & (platform::pad_button::LeftShoulder | platform::pad_button::RightShoulder)) != 0) {
            Fail("the play tried to send a pad shoulder button (the developer keys K and L)");
            return;
        }
        m_Replay.PadTap(m_Replay.Frame() + in, button);
    }
    void PointerTo(int x, int y) { m_Replay.MouseTo(m_Replay.Frame() + 1, x, y); }
    void ClickAt(int x, int y) { m_Replay.Click(m_Replay.Frame() + 1, x, y); }

    // Steps that wait, act once, or check.
    void Wait(const std::string& name, std::function<bool()> until) { m_Steps.emplace_back(name, std::move(until)); }
    void Do(const std::string& name, std::function<void()> act) {
        m_Steps.emplace_back(name, [act = std::move(act)] {
            act();
            return true;
        });
    }
    void WaitFrames(const std::string& name, int frames) {
        auto left = std::make_shared<int>(frames);
        Wait(name, [left] { return --*left < 0; });
    }
    void InScene(const std::string& name, SceneManager::Scene scene) {
        Wait(name, [scene] { return Tarnex::g_SceneManager.GetCurrent() == scene; });
    }
    void Shot(const std::string& name) {
        Do("screenshot " + name, [this, name] { m_Shot = name; });
    }
    void Click(const std::string& name, std::function<bool(ecs::EntityId)> match) {
        Do(name, [this, name, match] {
            const auto at = ButtonCentre(match);
            if (!at) {
                Fail(name + ": no such button on screen");
                return;
            }
            ClickAt(at->first, at->second);
        });
    }
    void Tap(const std::string& name, std::int32_t key) {
        Do(name, [this, key] { TapKey(key); });
    }
    // Keys (or pad buttons) one after the other, three frames apart, and the
    // frames they take.
    void Keys(const std::string& name, std::vector<std::int32_t> keys) {
        Do(name, [this, keys] {
            for (std::size_t i = 0; i < keys.size(); ++i)
                TapKey(keys[i], 1 + 3 * static_cast<std::int64_t>(i));
        });
        WaitFrames(name + " (frames)", 3 * static_cast<int>(keys.size()) + 1);
    }
    void Pad(const std::string& name, std::vector<std::uint16_t> buttons) {
        Do(name, [this, buttons] {
            for (std::size_t i = 0; i < buttons.size(); ++i)
                TapPad(buttons[i], 1 + 3 * static_cast<std::int64_t>(i));
        });
        WaitFrames(name + " (frames)", 3 * static_cast<int>(buttons.size()) + 1);
    }

    // What the controller selection has selected (kNoEntity when nothing).
    static ecs::EntityId Selected() {
        ecs::EntityId found = ecs::kNoEntity;
        Tarnex::ForEachActive<ControllerSelectionComponent>(
            ecs::g_World, [&](ecs::EntityId, ControllerSelectionComponent& s) {
                if (s.selectedIndex >= 0 && s.selectedIndex < static_cast<std::int32_t>(s.entities.size()))
                    found = s.entities[static_cast<std::size_t>(s.selectedIndex)];
            });
        return found;
    }
    // The selection is on an element that matches.
    void Selects(const std::string& what, std::function<bool(ecs::EntityId)> match) {
        Do("selected: " + what, [this, what, match] {
            const ecs::EntityId e = Selected();
            Check(e != ecs::kNoEntity && match(e), "the selection is not on " + what);
        });
    }
    static bool PageShown(page_details::page_t type) {
        bool shown = false;
        Tarnex::ForEachActive<UIComponent, PageComponent>(
            ecs::g_World, [&](ecs::EntityId, UIComponent& ui, PageComponent& page) {
                shown = shown || (page.page == type && ui.active);
            });
        return shown;
    }
    void Shows(const std::string& name, page_details::page_t type) {
        Do(name, [this, name, type] { Check(PageShown(type), name + ": the page is not shown"); });
    }
    template <class Tag>
    static std::function<bool(ecs::EntityId)> Has() {
        return [](ecs::EntityId id) { return ecs::g_World.HasComponents<Tag>(id); };
    }
    // The one active marker entity with Tag, if shown.
    template <class Tag>
    static const UIComponent* ShownMarker() {
        const UIComponent* found = nullptr;
        Tarnex::ForEachActive<UIComponent, Tag>(ecs::g_World, [&](ecs::EntityId, UIComponent& ui, Tag&) {
            if (ui.active)
                found = &ui;
        });
        return found;
    }
    bool HoverPictureOn(ecs::EntityId id) const {
        const auto* hover = ecs::g_World.GetComponent<SpriteHoverComponent>(id);
        const auto* sprite = ecs::g_World.GetComponent<SpriteComponent>(id);
        return hover != nullptr && sprite != nullptr && sprite->spriteHandle == hover->onHover_sprite_handler;
    }

    // The ship's opening runs from the scene's first update: the player lies
    // asleep (a black overlay) and locked while the first voice line plays,
    // wakes after 6 s, is free again after 15 s, and at 30 s the AI brief
    // begins with its own line, whose subtitle shows over the lit room.
    void StorySteps(bool shots = true) {
        Do("first step checks", [this] {
            bool holding = false, shown = false;
            Tarnex::ForEachActive<ObjectiveTag, StartOfLeg1Component>(
                ecs::g_World, [&](ecs::EntityId, ObjectiveTag&, StartOfLeg1Component&) { holding = true; });
            Tarnex::ForEachActive<GameplayUIDataComponent>(
                ecs::g_World, [&](ecs::EntityId, GameplayUIDataComponent& hud) {
                    shown = hud.showObjective && !hud.objectiveTitle.empty();
                });
            Check(holding, "the game scene did not start its first step");
            Check(shown, "the objective panel is not shown in the first step");
            Check(AsleepOverlays() > 0, "the player does not start asleep");
            Check(PlayerLocked(), "the player is not locked at the start");
        });
        Do("check the first voice line", [this] {
            const std::string clip = "Resources\\Sounds\\Voice lines\\Leg1\\1-PlayerTalksToAIForTheFirstTime.wav";
            Check(Asked("Sound2D_PlayOneShot", clip), "the first voice line was not played");
            Check(SubtitleStarts("Crew member"), "the first subtitle is not on screen");
        });
        WaitAwake();
        Do("awake in time", [this] {
            const double at = GetFrameTimer().GetTotalTime() - m_GameEnteredAt;
            Check(at > 15.0 && at < 17.0, "the player was not free 15 s into the game");
        });
        if (shots)
            Shot("hud");
        Do("quick clock", [this] { m_FrameNanos = kQuickFrameNanos; });
        Wait("the AI brief asks for the cockpit", [] { return SubtitleStarts("You are up"); });
        Do("60 Hz clock", [this] { m_FrameNanos = kFrameNanos; });
        WaitFrames("the subtitle settles", 10);
        if (shots)
            Shot("subtitle");
    }

    // The opening's long waits run with the clock at the game's largest step
    // (0.1 s a frame), which is still a fixed step.
    void WaitAwake() {
        Do("quick clock", [this] { m_FrameNanos = kQuickFrameNanos; });
        Wait("the player wakes and is free", [] { return AsleepOverlays() == 0 && !PlayerLocked(); });
        Do("60 Hz clock", [this] { m_FrameNanos = kFrameNanos; });
    }
    // The closed-eyes overlays on the screen.
    static int AsleepOverlays() {
        int n = 0;
        Tarnex::ForEachActive<BlinkTransitionComponent>(ecs::g_World,
                                                        [&](ecs::EntityId, BlinkTransitionComponent&) { ++n; });
        return n;
    }
    static bool PlayerLocked() {
        bool locked = false;
        Tarnex::ForEachActive<PlayerComponent>(
            ecs::g_World, [&](ecs::EntityId, PlayerComponent& p) { locked = locked || p.MovementLocked; });
        return locked;
    }
    // A subtitle with words is on the screen.
    static bool SubtitleShown() {
        bool shown = false;
        Tarnex::ForEachActive<UIComponent, TextComponent, SubtitleTextTag>(
            ecs::g_World, [&](ecs::EntityId, UIComponent& ui, TextComponent& text, SubtitleTextTag&) {
                shown = shown || (ui.active && !text.text.empty());
            });
        return shown;
    }
    // A subtitle beginning with `start` is on the screen.
    static bool SubtitleStarts(const std::string& start) {
        bool shown = false;
        Tarnex::ForEachActive<UIComponent, TextComponent, SubtitleTextTag>(
            ecs::g_World, [&](ecs::EntityId, UIComponent& ui, TextComponent& text, SubtitleTextTag&) {
                shown = shown || (ui.active && text.text.rfind(start, 0) == 0);
            });
        return shown;
    }


    // The player's position, or none without a player.
    std::optional<Vector3> PlayerAt() const {
        std::optional<Vector3> at;
        Tarnex::ForEachActive<PlayerComponent, TransformComponent>(
            ecs::g_World, [&](ecs::EntityId, PlayerComponent&, TransformComponent& t) { at = t.Position; });
        return at;
    }

    // ---- reading the ship as the player sees it ----

    static float Flat(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }
    static Vector3 Towards(const Vector3& from, const Vector3& to) {
        const float d = Flat(from, to);
        return d > 1e-4f ? Vector3((to.x - from.x) / d, 0.0f, (to.z - from.z) / d) : Vector3(0.0f, 0.0f, 1.0f);
    }
    static Vector3 WorldAt(ecs::EntityId id) {
        const TransformComponent* t = ecs::g_World.GetComponent<TransformComponent>(id);
        return t != nullptr ? t->GetWorldPosition() : Vector3(0.0f, -100.0f, 0.0f);
    }
    static bool Live(ecs::EntityId id) {
        return id != ecs::kNoEntity && ecs::g_World.entityMgr->IsEntityActive(id) &&
               ecs::g_World.HasComponents<ResourseCubeComponent>(id);
    }

    // The rooms, from their floors ("<room> Floor", a slab as large as the room).
    struct Room {
        std::string name;
        float x0, x1, z0, z1;
        Vector3 Centre() const { return Vector3(0.5f * (x0 + x1), 0.0f, 0.5f * (z0 + z1)); }
        bool Holds(const Vector3& p) const { return p.x >= x0 && p.x <= x1 && p.z >= z0 && p.z <= z1; }
    };
    static std::vector<Room> Rooms() {
        std::vector<Room> rooms;
        const std::string tail = " Floor";
        Tarnex::ForEachActive<Name, TransformComponent>(ecs::g_World, [&](ecs::EntityId, Name& n, TransformComponent& t) {
            const std::string& s = n.EntityName;
            if (s.size() <= tail.size() || s.compare(s.size() - tail.size(), tail.size(), tail) != 0)
                return;
            rooms.push_back({s.substr(0, s.size() - tail.size()), t.Position.x - 0.5f * t.Scale.x,
                             t.Position.x + 0.5f * t.Scale.x, t.Position.z - 0.5f * t.Scale.z,
                             t.Position.z + 0.5f * t.Scale.z});
        });
        return rooms;
    }
    // The room that holds the point (on a shared edge, the side room); for a
    // point in no room (against a wall's inside), the nearest room.
    static std::optional<Room> RoomAt(const Vector3& p) {
        std::optional<Room> found;
        float nearest = 1e9f;
        for (const Room& r : Rooms()) {
            if (r.Holds(p) && (!found || nearest > 0.0f || r.name != "Corridor")) {
                found = r;
                nearest = 0.0f;
                continue;
            }
            const float dx = std::max({r.x0 - p.x, 0.0f, p.x - r.x1}), dz = std::max({r.z0 - p.z, 0.0f, p.z - r.z1});
            if (nearest > 0.0f && std::hypot(dx, dz) < nearest) {
                found = r;
                nearest = std::hypot(dx, dz);
            }
        }
        return found;
    }
    static std::optional<Room> RoomNamed(const std::string& name) {
        for (const Room& r : Rooms())
            if (r.name == name)
                return r;
        return std::nullopt;
    }
    static std::optional<Room> Corridor() { return RoomNamed("Corridor"); }
    // Where the doorway entity "<room> Door" stands.
    static std::optional<Vector3> DoorOf(const std::string& room) {
        std::optional<Vector3> door;
        Tarnex::ForEachActive<DoorwayComponent, Name, TransformComponent>(
            ecs::g_World, [&](ecs::EntityId, DoorwayComponent&, Name& n, TransformComponent& t) {
                if (n.EntityName == room + " Door")
                    door = t.GetWorldPosition();
            });
        return door;
    }
    // The corridor's side of a room's doorway.
    static Vector3 OutsideTheDoor(const std::string& room) {
        const std::optional<Room> r = RoomNamed(room);
        return r ? DoorWay(*r).second : Vector3();
    }
    // The way between a side room and the corridor: a point 1.2 m inside the
    // room and one in the corridor, through its doorway (the entity "<room>
    // Door", from the corridor's port lane, which keeps a cube in hand clear
    // of the office door's battery socket on the starboard side) or the
    // opening on the edge they share (from the corridor's middle).
    static std::pair<Vector3, Vector3> DoorWay(const Room& room) {
        const std::optional<Room> corridor = Corridor();
        const float mid = corridor ? 0.5f * (corridor->x0 + corridor->x1) : 0.0f;
        const float lane = mid - 0.6f;
        const std::optional<Vector3> door = DoorOf(room.name);
        if (door) {
            const float side = room.Centre().x > door->x ? 1.0f : -1.0f;
            return {Vector3(door->x + side * 1.2f, 0.0f, door->z), Vector3(lane, 0.0f, door->z)};
        }
        if (corridor && std::fabs(room.z0 - corridor->z1) < 0.01f)
            return {Vector3(mid, 0.0f, room.z0 + 1.2f), Vector3(mid, 0.0f, room.z0 - 1.2f)};
        if (corridor && std::fabs(room.z1 - corridor->z0) < 0.01f)
            return {Vector3(mid, 0.0f, room.z1 - 1.2f), Vector3(mid, 0.0f, room.z1 + 1.2f)};
        return {room.Centre(), room.Centre()};
    }
    // The points to walk through from `from` to `to`: out of the room through
    // its door, along the corridor, in through the other room's door. A place
    // off the doorway's line is reached through a point on that line just
    // inside the room (at most 1.2 m in, no deeper than the place itself):
    // walked at a slant, the body would catch on the door's jamb. A place
    // on the line is walked to straight (going deeper in first would carry a
    // cube past what stands inside the door).
    static std::vector<Vector3> Route(const Vector3& from, const Vector3& to) {
        const std::optional<Room> a = RoomAt(from), b = RoomAt(to);
        std::vector<Vector3> points;
        const auto entry = [](const Room& room, const Vector3& place) -> std::optional<Vector3> {
            const auto [inside, outside] = DoorWay(room);
            const bool acrossX = std::fabs(inside.x - outside.x) > std::fabs(inside.z - outside.z);
            const float off = acrossX ? std::fabs(place.z - inside.z) : std::fabs(place.x - inside.x);
            if (off < 0.4f)
                return std::nullopt;
            const Vector3 in = Towards(outside, inside);
            const std::optional<Vector3> door = DoorOf(room.name); // in the wall
            const float wall = door ? Flat(outside, *door) : 0.5f * Flat(inside, outside);
            const float depth = acrossX ? std::fabs(place.x - outside.x) : std::fabs(place.z - outside.z);
            const float d = std::clamp(depth, std::min(wall + 0.5f, Flat(inside, outside)), Flat(inside, outside));
            return Vector3(outside.x + in.x * d, 0.0f, outside.z + in.z * d);
        };
        if (!(a && b && a->name == b->name)) {
            if (a && a->name != "Corridor") {
                if (const auto p = entry(*a, from))
                    points.push_back(*p);
                points.push_back(DoorWay(*a).second);
            }
            if (b && b->name != "Corridor") {
                points.push_back(DoorWay(*b).second);
                if (const auto p = entry(*b, to))
                    points.push_back(*p);
            }
        }
        points.push_back(to);
        return points;
    }

    // The machine that makes cubes of a type, its entity and its parts.
    static ecs::EntityId MachineMaking(ResourseCubeComponent::Cubetype type) {
        ecs::EntityId found = ecs::kNoEntity;
        Tarnex::ForEachActive<ResCubeMachineComponent, ChildrenComponent>(
            ecs::g_World, [&](ecs::EntityId id, ResCubeMachineComponent& m, ChildrenComponent&) {
                if (m.outputCubeType == type)
                    found = id;
            });
        return found;
    }
    static ResCubeMachineComponent* Machine(ResourseCubeComponent::Cubetype type) {
        return ecs::g_World.GetComponent<ResCubeMachineComponent>(MachineMaking(type));
    }
    template <class Part>
    static std::vector<ecs::EntityId> MachineParts(ResourseCubeComponent::Cubetype type) {
        std::vector<ecs::EntityId> parts;
        const auto* children = ecs::g_World.GetComponent<ChildrenComponent>(MachineMaking(type));
        if (children != nullptr)
            for (ecs::EntityId child : children->m_ChildrenID)
                if (ecs::g_World.HasComponents<Part>(child))
                    parts.push_back(child);
        return parts;
    }
    // The cube a receptacle (a machine's input, a UV stand, the charger, the
    // fuel socket) holds, or none.
    static ecs::EntityId HeldBy(ecs::EntityId receptacle) {
        if (const auto* charger = ecs::g_World.GetComponent<ChargeBatteryReceptacleComponent>(receptacle))
            if (Live(charger->_cube))
                return charger->_cube;
        if (const auto* holder = ecs::g_World.GetComponent<ResourceCubeReceptacleComponent>(receptacle))
            if (Live(holder->_cube))
                return holder->_cube;
        return ecs::kNoEntity;
    }
    // The name of what holds the cube ("nothing" when nothing does).
    static std::string HolderName(ecs::EntityId cube) {
        std::string holder = "nothing";
        Tarnex::ForEachActive<ResourceCubeReceptacleComponent, Name>(
            ecs::g_World, [&](ecs::EntityId id, ResourceCubeReceptacleComponent&, Name& n) {
                if (HeldBy(id) == cube)
                    holder = n.EntityName;
            });
        return holder;
    }
    // A cube in a machine's input or in the fuel socket is spoken for.
    static bool SpokenFor(ecs::EntityId cube) {
        bool taken = false;
        Tarnex::ForEachActive<ResCubeMachineComponent, ChildrenComponent>(
            ecs::g_World, [&](ecs::EntityId, ResCubeMachineComponent&, ChildrenComponent& children) {
                for (ecs::EntityId child : children.m_ChildrenID)
                    taken = taken || (ecs::g_World.HasComponents<ResourceCubeReceptacleComponent>(child) &&
                                      HeldBy(child) == cube);
            });
        Tarnex::ForEachActive<ResourceCubeReceptacleComponent, FuelCubeReceptacleTag>(
            ecs::g_World, [&](ecs::EntityId id, ResourceCubeReceptacleComponent&, FuelCubeReceptacleTag&) {
                taken = taken || HeldBy(id) == cube;
            });
        return taken;
    }
    // The nearest free cube of a type with at least `value` (none below 0).
    ecs::EntityId NearestCube(ResourseCubeComponent::Cubetype type, float value = 0.0f,
                              std::function<bool(ecs::EntityId)> also = nullptr) const {
        const Vector3 at = PlayerAt().value_or(Vector3());
        ecs::EntityId best = ecs::kNoEntity;
        float bestDistance = 1e9f;
        Tarnex::ForEachActive<ResourseCubeComponent, TransformComponent>(
            ecs::g_World, [&](ecs::EntityId id, ResourseCubeComponent& c, TransformComponent& t) {
                const float d = Flat(t.GetWorldPosition(), at);
                if (c.Type != type || c.Value < value || c.IsPicked || t.GetWorldPosition().y < -1.0f ||
                    SpokenFor(id) || (also && !also(id)) || d >= bestDistance)
                    return;
                best = id;
                bestDistance = d;
            });
        return best;
    }
    static std::vector<ecs::EntityId> UvStands() {
        std::vector<ecs::EntityId> stands;
        Tarnex::ForEachActive<ResourceCubeReceptacleComponent, UVLightTag>(
            ecs::g_World, [&](ecs::EntityId id, ResourceCubeReceptacleComponent&, UVLightTag&) { stands.push_back(id); });
        return stands;
    }
    static bool OnAUvStand(ecs::EntityId cube) {
        for (ecs::EntityId s : UvStands())
            if (HeldBy(s) == cube)
                return true;
        return false;
    }
    template <class Tag>
    static ecs::EntityId Receptacle() {
        ecs::EntityId found = ecs::kNoEntity;
        Tarnex::ForEachActive<ResourceCubeReceptacleComponent, Tag>(
            ecs::g_World, [&](ecs::EntityId id, ResourceCubeReceptacleComponent&, Tag&) { found = id; });
        return found;
    }
    static ecs::EntityId Charger() { return Receptacle<ChargeBatteryReceptacleComponent>(); }
    static ecs::EntityId FuelSocket() { return Receptacle<FuelCubeReceptacleTag>(); }

    // The side a player stands on to reach a thing: before a machine's front
    // for its parts, towards the room's door for the rest (the way the player
    // comes in), across the corridor for what stands by its walls.
    static Vector3 FrontOf(const Vector3& p) {
        std::optional<Vector3> machine;
        Tarnex::ForEachActive<ResCubeMachineComponent, ChildrenComponent, TransformComponent>(
            ecs::g_World, [&](ecs::EntityId, ResCubeMachineComponent&, ChildrenComponent&, TransformComponent& t) {
                const Vector3 c = t.GetWorldPosition();
                if (Flat(c, p) < 3.2f && (!machine || Flat(c, p) < Flat(*machine, p)))
                    machine = c;
            });
        if (machine) {
            const Vector3 d = p - *machine;
            return std::fabs(d.x) >= std::fabs(d.z) ? Vector3(d.x > 0.0f ? 1.0f : -1.0f, 0.0f, 0.0f)
                                                    : Vector3(0.0f, 0.0f, d.z > 0.0f ? 1.0f : -1.0f);
        }
        const std::optional<Room> room = RoomAt(p);
        if (!room)
            return Vector3(0.0f, 0.0f, 1.0f);
        const Vector3 c = room->Centre();
        if (room->x1 - room->x0 < 4.0f)
            return Vector3(c.x > p.x ? 1.0f : -1.0f, 0.0f, 0.0f);
        return Towards(p, DoorWay(*room).first);
    }

    // The step component T sits on the objective holder.
    template <class T>
    static bool Holding() {
        bool on = false;
        Tarnex::ForEachActive<ObjectiveTag, T>(ecs::g_World, [&](ecs::EntityId, ObjectiveTag&, T&) { on = true; });
        return on;
    }
    // The objective panel's title, as shown ("" when hidden).
    static std::string ObjectiveTitle() {
        std::string title;
        Tarnex::ForEachActive<GameplayUIDataComponent>(ecs::g_World, [&](ecs::EntityId, GameplayUIDataComponent& hud) {
            if (hud.showObjective)
                title = hud.objectiveTitle;
        });
        return title;
    }
    static bool ObjectiveStarts(const std::string& start) { return ObjectiveTitle().rfind(start, 0) == 0 && !start.empty(); }
    // The switch (lever) with this entity name, or none.
    static ecs::EntityId SwitchNamed(const std::string& name) {
        ecs::EntityId found = ecs::kNoEntity;
        Tarnex::ForEachActive<SwitchComponent, Name>(ecs::g_World, [&](ecs::EntityId id, SwitchComponent&, Name& n) {
            if (n.EntityName == name)
                found = id;
        });
        return found;
    }
    static SwitchComponent* CockpitSwitch() {
        SwitchComponent* found = nullptr;
        Tarnex::ForEachActive<SwitchComponent, CockpitTag>(ecs::g_World,
                                                           [&](ecs::EntityId, SwitchComponent& s, CockpitTag&) { found = &s; });
        return found;
    }
    static ecs::EntityId CockpitSwitchId() {
        ecs::EntityId found = ecs::kNoEntity;
        Tarnex::ForEachActive<SwitchComponent, CockpitTag>(ecs::g_World,
                                                           [&](ecs::EntityId id, SwitchComponent&, CockpitTag&) { found = id; });
        return found;
    }
    static bool ShipLightsOn() {
        bool on = false;
        Tarnex::ForEachActive<LightComponent, SpaceshipTag>(
            ecs::g_World, [&](ecs::EntityId, LightComponent& l, SpaceshipTag&) { on = on || l.Active; });
        return on;
    }
    static ShipComponent* Ship() {
        ShipComponent* ship = nullptr;
        Tarnex::ForEachActive<ShipComponent>(ecs::g_World, [&](ecs::EntityId, ShipComponent& s) { ship = &s; });
        return ship;
    }
    static int BrokenPipes() {
        int n = -1;
        Tarnex::ForEachActive<GameplayUIDataComponent>(
            ecs::g_World, [&](ecs::EntityId, GameplayUIDataComponent& hud) { n = hud.brokenObjectCount; });
        return n;
    }
    // The burst pipe nearest the player (by the way there), or none.
    ecs::EntityId BurstPipe() const {
        const Vector3 at = PlayerAt().value_or(Vector3());
        ecs::EntityId best = ecs::kNoEntity;
        float bestDistance = 1e9f;
        Tarnex::ForEachActive<FixableObjComponent, TransformComponent>(
            ecs::g_World, [&](ecs::EntityId id, FixableObjComponent& f, TransformComponent& t) {
                const float d = std::fabs(t.GetWorldPosition().z - at.z) + std::fabs(t.GetWorldPosition().x - at.x);
                if (f.broken && d < bestDistance) {
                    best = id;
                    bestDistance = d;
                }
            });
        return best;
    }
    static bool PipeBroken(ecs::EntityId id) {
        const auto* f = ecs::g_World.GetComponent<FixableObjComponent>(id);
        return f != nullptr && f->broken;
    }
    static bool HintShows(const std::string& hint) {
        bool shown = false;
        Tarnex::ForEachActive<UIComponent, TextComponent, TooltipHintTag>(
            ecs::g_World, [&](ecs::EntityId, UIComponent& ui, TextComponent& text, TooltipHintTag&) {
                shown = shown || (ui.active && (hint.empty() ? !text.text.empty() : text.text == hint));
            });
        return shown;
    }
    std::size_t SoundsOf(const std::string& path) const {
        std::size_t n = 0;
        for (const std::string& p : m_Sounds->Paths("Sound2D_PlayOneShot"))
            n += p == path ? 1 : 0;
        return n;
    }

    // ---- the player's eyes and legs ----

    static float Heading(const Vector3& d) { return std::atan2(d.x, -d.z) * 57.29578f; }
    static float Pitch(const Vector3& d) { return std::asin(std::clamp(d.y / std::max(d.Length(), 1e-6f), -1.0f, 1.0f)) * 57.29578f; }
    // How far (degrees of yaw to the right, of pitch up) the view is off a point.
    static std::optional<std::pair<float, float>> AimOff(const Vector3& target) {
        Vector3 eye, forward;
        if (!cubes::FindGameplayView(ecs::g_World, eye, forward))
            return std::nullopt;
        const Vector3 to = target - eye;
        return std::pair<float, float>(std::remainder(Heading(to) - Heading(forward), 360.0f), Pitch(to) - Pitch(forward));
    }
    // Turns the view by the mouse: 0.1 degree a pixel, at most 30 degrees a
    // frame (less where the window is smaller), one move a frame. A move is
    // seen in the view two frames after it is sent: what the moves not yet
    // seen will turn is taken off the turn asked for.
    bool TurnBy(float yaw, float pitch) {
        const std::int64_t now = m_Replay.Frame();
        m_Turns.erase(std::remove_if(m_Turns.begin(), m_Turns.end(),
                                     [now](const PendingTurn& t) { return t.seenAt <= now; }),
                      m_Turns.end());
        for (const PendingTurn& t : m_Turns) {
            yaw -= t.yaw;
            pitch -= t.pitch;
        }
        if (!m_Turns.empty() && m_Turns.back().seenAt > now + 2)
            return false; // a move sent this frame already
        const int cx = g_Window->GetWidth() / 2, cy = g_Window->GetHeight() / 2;
        const int dx = std::clamp(static_cast<int>(std::lround(yaw * 10.0f)), -std::min(300, cx - 2), std::min(300, cx - 2));
        const int dy = std::clamp(static_cast<int>(std::lround(-pitch * 10.0f)), -std::min(300, cy - 2), std::min(300, cy - 2));
        if (dx == 0 && dy == 0)
            return false;
        PointerTo(cx + dx, cy + dy);
        m_Turns.push_back({now + 3, static_cast<float>(dx) / 10.0f, static_cast<float>(-dy) / 10.0f});
        return true;
    }
    // No mouse move is on its way to the view.
    bool TurnsSeen() const { return m_Turns.empty() || m_Turns.back().seenAt <= m_Replay.Frame(); }
    // Turns the view until it looks at the point (known once the step runs).
    void LookAt(const std::string& name, std::function<Vector3()> point, float within = 0.12f) {
        auto frames = std::make_shared<int>(0);
        Wait(name, [this, name, point, within, frames] {
            const auto off = AimOff(point());
            if (!off) {
                Fail(name + ": no gameplay view to turn");
                return true;
            }
            const bool on = std::fabs(off->first) <= within && std::fabs(off->second) <= within;
            if (on && TurnsSeen())
                return true;
            if (++*frames > 120) {
                Fail(name + ": the view does not come to the point");
                return true;
            }
            if (!on) // (a shaking camera wobbles a little: no chasing it)
                TurnBy(off->first, off->second);
            return false;
        });
    }
    void LookAt(const std::string& name, Vector3 target) { LookAtPoint(name, [target] { return target; }); }
    void LookAtPoint(const std::string& name, std::function<Vector3()> point) { LookAt(name, std::move(point)); }
    void HoldKey(std::int32_t key, bool down) {
        if (down)
            KeyDown(key);
        else
            KeyUp(key);
    }
    void SetClock(bool quick) { m_FrameNanos = quick ? kQuickFrameNanos : kFrameNanos; }
    void QuickClock(bool quick) {
        Do(quick ? "quick clock" : "60 Hz clock", [this, quick] { SetClock(quick); });
    }
    // A wait on the game's timers alone: on the quick clock.
    void QuickWait(const std::string& name, int tenths) {
        QuickClock(true);
        WaitFrames(name, tenths);
        QuickClock(false);
    }
    void QuickUntil(const std::string& name, std::function<bool()> until) {
        QuickClock(true);
        Wait(name, std::move(until));
        QuickClock(false);
    }

    // Walks with W to the point (on the deck) through the rooms' doors,
    // facing each way point with the mouse; the view kept level. Long
    // stretches run on the quick clock (half a metre a frame), the last
    // metres at 60 Hz, so the walk ends where it would at 60 Hz. Ends
    // standing, within `near` of the point.
    void WalkTo(const std::string& name, std::function<Vector3()> target, float near = 0.3f) {
        struct State {
            std::vector<Vector3> points;
            std::size_t at = 0;
            bool started = false, holding = false, carrying = false;
            int stopping = -1;
            int braking = 0, drifting = 0; // frames left off W; frames gliding off the facing
            Vector3 last;
            float best = 1e9f;
            double bestAt = 0.0;
        };
        auto s = std::make_shared<State>();
        Wait(name, [this, name, target, near, s] {
            const auto p = PlayerAt();
            if (!p) {
                Fail(name + ": no player");
                return true;
            }
            if (!s->started) {
                s->started = true;
                const auto* c = ecs::g_World.GetComponent<ResourseCubeComponent>(m_Cube);
                s->carrying = c != nullptr && c->IsPicked;
                s->points = Route(*p, target());
                s->bestAt = GetFrameTimer().GetTotalTime();
                s->last = *p;
            }
            if (s->stopping >= 0) {
                SetClock(false);
                return --s->stopping < 0;
            }
            if (const auto* c = ecs::g_World.GetComponent<ResourseCubeComponent>(m_Cube);
                c != nullptr && !c->IsPicked && s->carrying) {
                Fail(name + ": the cube in hand went to " + HolderName(m_Cube) + " on the way");
                s->carrying = false;
            }
            for (;;) {
                const bool last = s->at + 1 == s->points.size();
                if (Flat(*p, s->points[s->at]) >= (last ? near : 0.5f))
                    break;
                if (last) {
                    if (s->holding)
                        HoldKey(Tarnex::KEY_W, false);
                    s->holding = false;
                    s->stopping = 6; // the brake halves the speed every 1/60 s
                    SetClock(false);
                    return false;
                }
                ++s->at;
            }
            float left = Flat(*p, s->points[s->at]);
            for (std::size_t i = s->at + 1; i < s->points.size(); ++i)
                left += Flat(s->points[i - 1], s->points[i]);
            // (The last quick step ends at least half a metre short.)
            SetClock(left > 1.0f);
            if (left < s->best - 0.1f) {
                s->best = left;
                s->bestAt = GetFrameTimer().GetTotalTime();
            } else if (GetFrameTimer().GetTotalTime() - s->bestAt > 6.0) {
                if (s->holding)
                    HoldKey(Tarnex::KEY_W, false);
                SetClock(false);
                Fail(name + ": stuck " + std::to_string(left) + " m short, at (" + std::to_string(p->x) + ", " +
                     std::to_string(p->z) + ")");
                return true;
            }
            Vector3 eye, forward;
            cubes::FindGameplayView(ecs::g_World, eye, forward);
            const Vector3 w = s->points[s->at];
            const float yaw = std::remainder(Heading(Vector3(w.x - eye.x, 0.0f, w.z - eye.z)) - Heading(forward), 360.0f);
            // At full speed no walking force is added, so a body keeps the
            // way it went: at 0.1 s a frame a turn of a few degrees held on
            // W goes wide (and can catch a corner), so there W is let go
            // (the body stops) for any turn of more than 6 degrees.
            bool facing = std::fabs(yaw) < (m_FrameNanos == kQuickFrameNanos ? 6.0f : 20.0f);
            // A body pushed aside by a corner glides on at full speed while W
            // is held (no walking force is added past the top speed, and
            // nothing brakes it): as a person does, let go of W a moment, so
            // that it stops, and walk on towards the point.
            const Vector3 moved = *p - s->last;
            s->last = *p;
            if (s->holding && Flat(moved, Vector3()) > 0.02f &&
                std::fabs(std::remainder(Heading(moved) - Heading(forward), 360.0f)) > 30.0f)
                ++s->drifting;
            else
                s->drifting = 0;
            if (s->drifting >= 3) {
                s->drifting = 0;
                s->braking = 8;
            }
            if (s->braking > 0) {
                --s->braking;
                facing = false;
                SetClock(false);
            }
            if (m_WalkTrace)
                std::printf("PLAY: walk %s: at (%.2f, %.2f), point %zu of %zu (%.2f, %.2f), %.2f m left, yaw off %.1f, W %d\n",
                            name.c_str(), p->x, p->z, s->at + 1, s->points.size(), w.x, w.z, left, yaw, facing ? 1 : 0);
            if (facing != s->holding) {
                HoldKey(Tarnex::KEY_W, facing);
                s->holding = facing;
            }
            TurnBy(yaw, -Pitch(forward));
            return false;
        });
    }
    void WalkTo(const std::string& name, Vector3 target, float near = 0.3f) {
        WalkTo(name, [target] { return target; }, near);
    }
    // Walks to stand `distance` from a thing, on its near side (FrontOf).
    void WalkBefore(const std::string& name, std::function<Vector3()> thing, float distance) {
        WalkTo(name, [thing, distance] {
            const Vector3 p = thing();
            const Vector3 side = FrontOf(p);
            return Vector3(p.x + side.x * distance, 0.0f, p.z + side.z * distance);
        }, 0.2f);
    }

    // Runs `build` when the step comes: the steps it adds come next.
    void Then(const std::string& name, std::function<void()> build) {
        Do(name, [this, build] {
            std::vector<std::pair<std::string, Step>> later;
            later.swap(m_Steps); // the running step stays in its vector
            build();
            std::vector<std::pair<std::string, Step>> added;
            added.swap(m_Steps);
            m_Steps.swap(later);
            m_Steps.insert(m_Steps.begin() + static_cast<std::ptrdiff_t>(m_Step) + 1,
                           std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
        });
    }

    // ---- cubes in hand ----

    // Walks up to the cube `pick` chooses, looks at it and takes it with the
    // left button (from 2 m, clear of the stand it may sit on).
    void TakeCube(const std::string& name, std::function<ecs::EntityId()> pick) {
        Then("choose " + name, [this, name, pick] {
            m_Cube = pick();
            if (!Live(m_Cube)) {
                Fail("no " + name + " to take");
                return;
            }
            const ecs::EntityId cube = m_Cube;
            WalkBefore("walk to " + name, [cube] { return WorldAt(cube); }, 2.0f);
            LookAt("look at " + name, [cube] { return WorldAt(cube); });
            // The nearest cube under the crosshair comes up: one of the same kind will do.
            auto frames = std::make_shared<int>(0);
            Wait("left button on " + name, [this, name, cube, frames] {
                const auto* wanted = ecs::g_World.GetComponent<ResourseCubeComponent>(cube);
                ecs::EntityId picked = ecs::kNoEntity;
                Tarnex::ForEachActive<ResourseCubeComponent>(ecs::g_World, [&](ecs::EntityId id, ResourseCubeComponent& c) {
                    if (c.IsPicked && wanted != nullptr && c.Type == wanted->Type)
                        picked = id;
                });
                if (picked != ecs::kNoEntity) {
                    m_Cube = picked;
                    return true;
                }
                if (*frames == 0 || *frames == 20) {
                    if (*frames == 20) {
                        const ecs::EntityId under = CubeUnderCrosshair(ecs::g_World);
                        const auto* n = ecs::g_World.GetComponent<Name>(under);
                        Vector3 eye, forward;
                        cubes::FindGameplayView(ecs::g_World, eye, forward);
                        const Vector3 c = WorldAt(cube);
                        const auto* t = ecs::g_World.GetComponent<TransformComponent>(cube);
                        std::printf("PLAY: no pick of %s yet; under the crosshair: %s; eye %.2f %.2f %.2f looking "
                                    "%.3f %.3f %.3f; the cube at %.2f %.2f %.2f (its position %.2f %.2f %.2f, scale %.2f)\n",
                                    name.c_str(), n != nullptr ? n->EntityName.c_str() : "nothing", eye.x, eye.y, eye.z,
                                    forward.x, forward.y, forward.z, c.x, c.y, c.z, t ? t->Position.x : 0.0f,
                                    t ? t->Position.y : 0.0f, t ? t->Position.z : 0.0f, t ? t->Scale.x : 0.0f);
                    }
                    TapKey(Tarnex::LBUTTON);
                }
                if (++*frames > 40) {
                    Fail("the left button did not pick up " + name);
                    return true;
                }
                return false;
            });
        });
    }
    // Carries the cube in hand to the receptacle `where` chooses: stands
    // 2.4 m before it, looks at it and walks on until it takes the cube
    // (held 1.5 m ahead of the eyes, it comes to the receptacle on the way).
    void SeatCube(const std::string& name, std::function<ecs::EntityId()> where) {
        Then("choose " + name, [this, name, where] {
            const ecs::EntityId receptacle = where();
            if (receptacle == ecs::kNoEntity || !Live(m_Cube)) {
                Fail("nothing to carry to " + name);
                return;
            }
            WalkBefore("carry to " + name, [receptacle] { return WorldAt(receptacle); }, 2.4f);
            LookAt("look at " + name, [receptacle] { return WorldAt(receptacle); }, 0.3f);
            auto progress = std::make_shared<std::pair<float, double>>(1e9f, 0.0);
            Do("hold W to " + name, [this, progress] {
                KeyDown(Tarnex::KEY_W);
                progress->second = GetFrameTimer().GetTotalTime();
            });
            Wait("seat in " + name, [this, name, receptacle, progress] {
                const ecs::EntityId cube = m_Cube;
                const auto p = PlayerAt();
                if (HeldBy(receptacle) == cube)
                    return true;
                const float left = p ? Flat(*p, WorldAt(receptacle)) : 0.0f;
                if (left < progress->first - 0.05f) {
                    progress->first = left;
                    progress->second = GetFrameTimer().GetTotalTime();
                }
                if (!p || left < 0.9f || GetFrameTimer().GetTotalTime() - progress->second > 3.0) {
                    const Vector3 r = WorldAt(receptacle), c = WorldAt(cube);
                    Fail(name + " did not take the cube (" + std::to_string(left) + " m from it; the receptacle at " +
                         std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.z) + ", the cube at " +
                         std::to_string(c.x) + ", " + std::to_string(c.y) + ", " + std::to_string(c.z) + ", held by " +
                         HolderName(cube) + ")");
                    return true;
                }
                if (const auto off = AimOff(WorldAt(receptacle)))
                    TurnBy(off->first, off->second);
                return false;
            });
            Do("let go of W at " + name, [this] { KeyUp(Tarnex::KEY_W); });
            WaitFrames("stand at " + name, 15);
            Do("check the seat in " + name, [this, name, receptacle] {
                const ecs::EntityId cube = m_Cube;
                const auto* c = ecs::g_World.GetComponent<ResourseCubeComponent>(cube);
                Check(!Live(cube) || HeldBy(receptacle) == cube || SpokenFor(cube) || c == nullptr || !c->IsPicked,
                      name + " does not hold the cube");
                Check(c == nullptr || !c->IsPicked, "the cube seated in " + name + " is still in hand");
            });
        });
    }
    // Looks at the cube and eats (or drinks) it with F.
    void EatCube(const std::string& name, std::function<ecs::EntityId()> pick) {
        Then("choose " + name, [this, name, pick] {
            const ecs::EntityId cube = pick();
            if (!Live(cube)) {
                Fail("no " + name);
                return;
            }
            WalkBefore("walk to " + name, [cube] { return WorldAt(cube); }, 1.8f);
            LookAt("look at " + name, [cube] { return WorldAt(cube); });
            Do("F: " + name, [this] { TapKey(Tarnex::KEY_F); });
            WaitFrames(name + " goes down", 4);
            Do("check " + name, [this, name, cube] { Check(!Live(cube), "F did not take " + name); });
        });
    }
    // Uses (F) the thing at the point `where` gives, from `distance` before it.
    void UseAt(const std::string& name, std::function<Vector3()> where, float distance = 1.3f) {
        WalkBefore("walk to " + name, where, distance);
        LookAt("look at " + name, where);
        Do("F: " + name, [this] { TapKey(Tarnex::KEY_F); });
        WaitFrames(name + " turns", 4);
    }

    // ---- pipes ----

    // Where a player stands to mend a pipe: across the corridor from it (or
    // 1.3 m before it in a room).
    static Vector3 PipeStand(const Vector3& pipe) {
        const std::optional<Room> room = RoomAt(pipe);
        if (room && room->x1 - room->x0 < 4.0f)
            return Vector3(0.5f * (room->x0 + room->x1), 0.0f, pipe.z);
        const Vector3 side = FrontOf(pipe);
        return Vector3(pipe.x + 1.3f * side.x, 0.0f, pipe.z + 1.3f * side.z);
    }
    // To the burst pipe and F held on it until it is whole again.
    // `firstShots` takes the pictures of the first burst (the lights red,
    // then back after the repair).
    void MendPipe(const std::string& name, ecs::EntityId pipe, bool firstShots = false) {
        const Vector3 at = WorldAt(pipe);
        WalkTo(name + ": to the burst pipe", PipeStand(at), 0.25f);
        LookAt(name + ": look at the pipe", [at] { return at; });
        if (firstShots) {
            Do("the alarm", [this] {
                const ShipComponent* ship = Ship();
                Check(ship != nullptr && ship->condition == ship_t::CRITICAL, "the ship is not CRITICAL at the burst");
                Check(Asked("Sound2D_PlayOneShot", "Resources\\Sounds\\Milestone3\\Pipes\\PipeBurstOneShot.wav"),
                      "no burst sound");
            });
        }
        auto since = std::make_shared<double>(0.0);
        auto burst = std::make_shared<bool>(true); // still burst when F goes down
        // The 2 s of holding F are a wait on the repair's timer: on the quick clock.
        Do(name + ": hold F on the pipe", [this, since, burst, pipe] {
            *since = GetFrameTimer().GetTotalTime();
            *burst = PipeBroken(pipe);
            if (!*burst) { // the step that burst it has ended and mended it
                std::printf("PLAY: the pipe was whole again before F\n");
                return;
            }
            KeyDown(Tarnex::KEY_F);
            SetClock(true);
        });
        Wait(name + ": the pipe is whole", [this, name, pipe, since] {
            if (GetFrameTimer().GetTotalTime() - *since > 10.0) {
                Fail(name + ": holding F for 10 s did not repair the pipe");
                return true;
            }
            return !PipeBroken(pipe);
        });
        Do(name + ": let go of F", [this, since, burst] {
            if (!*burst)
                return;
            KeyUp(Tarnex::KEY_F);
            SetClock(false);
            const double held = GetFrameTimer().GetTotalTime() - *since;
            if (const ShipComponent* ship = Ship())
                std::printf("PLAY: a pipe mended, the hull at %.1f\n", ship->health);
            Check(held > 1.8 && held < 2.7, "the repair did not take about 2 s of holding F");
            Check(Asked("Sound2D_PlayOneShot", "Resources\\Sounds\\Milestone3\\Pipes\\FixPipe.wav"),
                  "the repair tool made no sound");
        });
        if (firstShots) {
            QuickWait("the lights come back", 25);
            Do("the ship recovers", [this] {
                const ShipComponent* ship = Ship();
                Check(ship != nullptr && ship->condition == ship_t::STABLE, "the ship is not STABLE after the repair");
            });
            Shot("pipe_repaired");
        }
    }
    // Mends every pipe that bursts until `done`.
    void MendPipes(const std::string& name, std::function<bool()> done, bool firstShots = false) {
        QuickUntil(name + ": a pipe bursts", [this, done] { return done() || BurstPipe() != ecs::kNoEntity; });
        Then(name, [this, name, done, firstShots] {
            const ecs::EntityId pipe = BurstPipe();
            if (pipe == ecs::kNoEntity)
                return;
            MendPipe(name, pipe, firstShots);
            MendPipes(name, done);
        });
    }

    // ---- the machines ----

    // The X angle (degrees) of the gauge's first part of a type: the needle or the hotspot.
    static std::optional<float> GaugeAngle(GaugePuzzleComponent::GaugeType type, bool* swinging = nullptr) {
        std::optional<float> angle;
        Tarnex::ForEachActive<GaugePuzzleComponent, ParentComponent, TransformComponent>(
            ecs::g_World, [&](ecs::EntityId, GaugePuzzleComponent& part, ParentComponent&, TransformComponent& t) {
                if (angle || part.Type != type)
                    return;
                angle = Quaternion::ToEulerAngles(t.Rotation).x;
                if (swinging != nullptr)
                    *swinging = part._isPressed;
            });
        return angle;
    }
    static int GaugeHits() {
        const auto* gauge = ecs::g_World.systemMgr->GetSystem<GaugePuzzleSystem>();
        return gauge != nullptr ? gauge->_hits : -1;
    }
    // The gauge's button (a gauge part with no parent) and its dial (the needle's parent).
    template <bool Dial>
    static Vector3 GaugePart() {
        Vector3 at;
        if (Dial) {
            Tarnex::ForEachActive<GaugePuzzleComponent, ParentComponent>(
                ecs::g_World, [&](ecs::EntityId, GaugePuzzleComponent& part, ParentComponent& parent) {
                    if (part.Type == GaugePuzzleComponent::Needle)
                        at = WorldAt(parent.m_ParentID);
                });
            return at;
        }
        ecs::QueryFilter filter = Tarnex::RequireFilter<GaugePuzzleComponent, TransformComponent>();
        ecs::SetSignatureBits<ParentComponent, ChildrenComponent>(filter.excluded);
        Tarnex::ForEachActive<TransformComponent>(ecs::g_World, filter,
                                                  [&](ecs::EntityId, TransformComponent& t) { at = t.GetWorldPosition(); });
        return at;
    }
    // The mini-games' sounds asked so far, in order (BlinkSound2 is "2", MinigameLose "lose").
    std::string GaugeSounds(std::size_t from = 0) const {
        std::string heard;
        const std::vector<std::string> paths = m_Sounds->Paths("Sound3D_PlayOneShot");
        for (std::size_t i = from; i < paths.size(); ++i) {
            const std::string& p = paths[i];
            const std::string folder = "Resources\\Sounds\\Milestone3\\MiniGames\\";
            if (p.rfind(folder + "BlinkSound", 0) == 0)
                heard += p.substr(folder.size() + 10, 1);
            else if (p == folder + "MinigameLose.wav")
                heard += "lose";
        }
        return heard;
    }

    // At the ion converter, its input filled: the gauge's button pressed with
    // F once to set the needle swinging, then three times as the needle
    // crosses the hotspot; the converter runs and puts out a battery.
    void PlayTheGauge(bool shot) {
        UseAt("the gauge's button", [] { return GaugePart<false>(); }, 1.5f);
        Do("the gauge starts", [this] {
            Do("note the gauge's sounds", [] {});
            m_SoundsBefore = m_Sounds->Paths("Sound3D_PlayOneShot").size();
            bool swinging = false;
            GaugeAngle(GaugePuzzleComponent::Needle, &swinging);
            Check(swinging, "F on the gauge's button did not start the needle");
        });
        for (int hit = 1; hit <= 3; ++hit) {
            const std::string label = "hit " + std::to_string(hit);
            // Far from the hotspot the needle swings on the quick clock, near
            // it at 60 Hz; F lands a frame later, the needle at most 2
            // degrees on: 5 degrees off now is well inside the 10.
            auto hitsBefore = std::make_shared<int>(0);
            Wait("the needle nears the hotspot (" + label + ")", [this, hitsBefore] {
                const auto needle = GaugeAngle(GaugePuzzleComponent::Needle);
                const auto hotspot = GaugeAngle(GaugePuzzleComponent::Hotspot);
                if (!needle || !hotspot)
                    return false;
                const float off = std::fabs(*needle - *hotspot);
                SetClock(off > 40.0f);
                if (off > 5.0f)
                    return false;
                *hitsBefore = GaugeHits();
                TapKey(Tarnex::KEY_F);
                return true;
            });
            auto frames = std::make_shared<int>(0);
            Wait("F: " + label, [this, hit, frames, hitsBefore] {
                if (++*frames > 30) {
                    Fail("F with the needle in the hotspot was no hit " + std::to_string(hit) + " (sounds: " +
                         GaugeSounds(m_SoundsBefore) + ")");
                    return true;
                }
                // A hit counts up; a miss starts the count again.
                return GaugeHits() > *hitsBefore || GaugeHits() < *hitsBefore;
            });
            if (hit == 2 && shot) { // a look at the dial while its needle sparks
                LookAt("look at the dial", [] { return GaugePart<true>(); });
                Shot("gauge");
                LookAt("look back at the button", [] { return GaugePart<false>(); });
            }
        }
        Do("check the gauge", [this] {
            const ResCubeMachineComponent* machine = Machine(ResourseCubeComponent::Battery);
            bool swinging = true;
            GaugeAngle(GaugePuzzleComponent::Needle, &swinging);
            Check(GaugeSounds(m_SoundsBefore).find("lose") == std::string::npos, "a hit on the gauge played MinigameLose.wav");
            Check(machine != nullptr && machine->_isRunning, "three hits did not start the ion converter");
            Check(!swinging, "the needle still swings after the third hit");
            Check(Asked("Sound3D_PlayLoop", "Resources\\Sounds\\Milestone3\\MiniGames\\SparksLoop.wav"),
                  "the needle did not spark at its hits");
        });
        QuickUntil("the converter puts out a battery", [] {
            const ResCubeMachineComponent* machine = Machine(ResourseCubeComponent::Battery);
            return machine != nullptr && !machine->_isRunning;
        });
        WaitFrames("the battery settles", 10);
        Do("check the battery", [this] {
            Check(Asked("Sound2D_PlayOneShot", "Resources\\Sounds\\Milestone3\\MachineDone.wav"),
                  "the converter did not play MachineDone.wav");
        });
    }

    // The light puzzle's slots: each a lamp over a lever.
    struct Slot {
        ecs::EntityId slot, lamp;
        Vector3 at;
    };
    static std::vector<Slot> LightSlots() {
        std::vector<Slot> slots;
        Tarnex::ForEachActive<LightPuzzleComponent, ChildrenComponent, TransformComponent>(
            ecs::g_World, [&](ecs::EntityId id, LightPuzzleComponent&, ChildrenComponent& children, TransformComponent& t) {
                Slot s{id, ecs::kNoEntity, t.GetWorldPosition()};
                for (ecs::EntityId child : children.m_ChildrenID) {
                    const auto* part = ecs::g_World.GetComponent<LightPuzzleComponent>(child);
                    if (part != nullptr && part->Type == LightPuzzleComponent::Light)
                        s.lamp = child;
                }
                slots.push_back(s);
            });
        return slots;
    }
    // A lamp shows its lit look (the material the puzzle gives a lit lamp).
    static bool LampLit(ecs::EntityId lamp) {
        const auto* part = ecs::g_World.GetComponent<LightPuzzleComponent>(lamp);
        const auto* mesh = ecs::g_World.GetComponent<MeshComponent>(lamp);
        return part != nullptr && mesh != nullptr && mesh->Material_id == part->LightMaterialID;
    }
    static Vector3 LightPuzzleButton() {
        Vector3 at;
        ecs::QueryFilter filter = Tarnex::RequireFilter<LightPuzzleComponent, TransformComponent>();
        ecs::SetSignatureBits<ParentComponent, ChildrenComponent>(filter.excluded);
        Tarnex::ForEachActive<TransformComponent>(ecs::g_World, filter,
                                                  [&](ecs::EntityId, TransformComponent& t) { at = t.GetWorldPosition(); });
        return at;
    }
    static bool LightPuzzleQuiet(bool leversOnly = false) {
        bool quiet = true;
        Tarnex::ForEachActive<LightPuzzleComponent, ParentComponent>(
            ecs::g_World, [&](ecs::EntityId, LightPuzzleComponent& part, ParentComponent&) {
                if (!leversOnly || part.Type == LightPuzzleComponent::Lever)
                    quiet = quiet && part._blinkSteps.empty();
            });
        return quiet;
    }

    // At the soil processor, its input filled: F on the light puzzle's
    // button; the lamps blink three times together, then light one by one in
    // the order the levers must be pulled. The play watches the lamps frame
    // by frame and pulls the levers with F in the order they lit.
    static Vector3 SlotsMiddle() {
        const std::vector<Slot> slots = LightSlots();
        Vector3 mid;
        for (const Slot& s : slots)
            mid = mid + s.at * (1.0f / static_cast<float>(std::max<std::size_t>(slots.size(), 1)));
        return mid;
    }
    void PlayTheLightPuzzle(bool shot) {
        // The button stands beside the slots on the same face: pressed from
        // straight before it, so that no slot is in the way.
        WalkTo("before the light puzzle's button", [] {
            const Vector3 side = FrontOf(SlotsMiddle());
            const Vector3 b = LightPuzzleButton();
            return Vector3(b.x + 1.4f * side.x, 0.0f, b.z + 1.4f * side.z);
        }, 0.15f);
        Do("the processor waits for the light puzzle", [this] {
            const ResCubeMachineComponent* machine = Machine(ResourseCubeComponent::Soil);
            Check(machine != nullptr && machine->_requirementsFulfilled && !machine->_isRunning,
                  "the soil processor does not wait with its input filled");
        });
        LookAt("look at the light puzzle's button", [] { return LightPuzzleButton(); });
        Do("note the sounds before the button", [this] { m_SoundsBefore = m_Sounds->Paths("Sound3D_PlayOneShot").size(); });
        auto seen = std::make_shared<std::vector<std::pair<ecs::EntityId, int>>>(); // lamp, times lit
        Do("F: the light puzzle's button", [this, seen] {
            TapKey(Tarnex::KEY_F);
            m_LightOrder.clear();
            seen->clear();
            for (const Slot& s : LightSlots())
                seen->push_back({s.lamp, 0});
        });
        // Three blinks together, then one lamp after the other: each lamp's
        // fourth lighting is its place in the order.
        auto was = std::make_shared<std::vector<bool>>();
        auto frames = std::make_shared<int>(0);
        Wait("watch the lamps", [this, seen, was, frames] {
            const std::vector<Slot> slots = LightSlots();
            was->resize(slots.size(), false);
            for (std::size_t i = 0; i < slots.size() && i < seen->size(); ++i) {
                const bool lit = LampLit(slots[i].lamp);
                if (lit && !(*was)[i] && ++(*seen)[i].second == 4)
                    m_LightOrder.push_back(slots[i]);
                (*was)[i] = lit;
            }
            if (++*frames > 600) {
                Fail("the lamps did not show an order");
                return true;
            }
            return m_LightOrder.size() == slots.size() && !slots.empty() && LightPuzzleQuiet();
        });
        Do("the lamps showed an order", [this] {
            Check(m_LightOrder.size() == 3, "the lamps showed " + std::to_string(m_LightOrder.size()) + " of 3 places");
        });
        WalkTo("before the light puzzle's levers", [] {
            const Vector3 mid = SlotsMiddle();
            const Vector3 side = FrontOf(mid);
            return Vector3(mid.x + 1.9f * side.x, 0.0f, mid.z + 1.9f * side.z);
        }, 0.2f);
        for (std::size_t k = 0; k < 3; ++k) {
            const std::string label = "lever " + std::to_string(k + 1) + " of the order";
            // Aimed at the slot's front face straight across, so that the
            // neighbouring slots are not in the way.
            LookAtPoint("look at " + label, [this, k] {
                const Vector3 at = k < m_LightOrder.size() ? m_LightOrder[k].at : Vector3();
                const Vector3 side = FrontOf(at);
                return Vector3(at.x + 0.45f * side.x, at.y, at.z + 0.45f * side.z);
            });
            if (k == 0)
                WaitFrames("the tooltip comes", 2);
            if (k == 0)
                Do("the tooltip asks for a pull", [this] {
                    Check(HintShows("[F] Pull Lever") || HintShows("[X] Pull Lever"),
                          "the armed slot's tooltip does not ask for a pull");
                });
            Tap("F: pull " + label, Tarnex::KEY_F);
            WaitFrames(label + " is pulled", 3);
            QuickUntil(label + " comes back", [] { return LightPuzzleQuiet(true); });
            WaitFrames(label + " settles", 2);
        }
        Do("check the light puzzle", [this] {
            const ResCubeMachineComponent* machine = Machine(ResourseCubeComponent::Soil);
            const std::string heard = GaugeSounds(m_SoundsBefore);
            Check(heard.find("lose") == std::string::npos, "a pull in the order played MinigameLose.wav (" + heard + ")");
            Check(machine != nullptr && machine->_isRunning, "the light puzzle did not start the soil processor");
            Check(Asked("Sound3D_PlayOneShot", "Resources\\Sounds\\Milestone3\\MiniGames\\LeverSound.wav"),
                  "the levers did not click");
        });
        if (shot) {
            LookAt("look at the lamps", [] {
                const std::vector<Slot> slots = LightSlots();
                Vector3 mid;
                for (const Slot& s : slots)
                    mid = mid + WorldAt(s.lamp) * (1.0f / static_cast<float>(std::max<std::size_t>(slots.size(), 1)));
                return mid;
            });
            Shot("light_puzzle");
        }
        QuickUntil("the processor puts out soil", [] {
            const ResCubeMachineComponent* machine = Machine(ResourseCubeComponent::Soil);
            return machine != nullptr && !machine->_isRunning;
        });
        WaitFrames("the soil settles", 10);
    }

    // The input a machine takes, as its tooltip asks for it.
    static std::pair<ResourseCubeComponent::Cubetype, float> InputOf(ResourseCubeComponent::Cubetype made) {
        const ResCubeMachineComponent* m = Machine(made);
        if (m == nullptr || m->inputs.empty())
            return {ResourseCubeComponent::Default, 1.0f};
        return {m->inputs.front().cubeType, m->inputs.front().value};
    }
    static ecs::EntityId FreeInput(ResourseCubeComponent::Cubetype made) {
        for (ecs::EntityId r : MachineParts<ResourceCubeReceptacleComponent>(made))
            if (HeldBy(r) == ecs::kNoEntity)
                return r;
        return ecs::kNoEntity;
    }
    // A cube the machine's output holds (a product waiting there), or none.
    // Of several, the one furthest out from the machine (the outputs stand
    // in a row into the room: that one is reached without reaching past another).
    ecs::EntityId ProductOf(ResourseCubeComponent::Cubetype made) const {
        ecs::EntityId found = ecs::kNoEntity;
        float furthest = -1.0f;
        const Vector3 centre = WorldAt(MachineMaking(made));
        for (ecs::EntityId out : MachineParts<ResCubeMachineOutputComponent>(made)) {
            const Vector3 at = WorldAt(out);
            Tarnex::ForEachActive<ResourseCubeComponent, TransformComponent>(
                ecs::g_World, [&](ecs::EntityId id, ResourseCubeComponent& c, TransformComponent& t) {
                    const Vector3 p = t.GetWorldPosition();
                    if (c.Type == made && !c.IsPicked && (p - at).Length() < 0.8f && Flat(p, centre) > furthest) {
                        found = id;
                        furthest = Flat(p, centre);
                    }
                });
        }
        return found;
    }

    // Takes a cube the machine making `made` takes and seats it in its
    // input: a free one of the kind, or, for a battery short of charge, one
    // charged on the charger first.
    void FeedMachine(const std::string& name, ResourseCubeComponent::Cubetype made, bool carriedShot = false) {
        ClearInput(name, made);
        Then("what " + name + " takes", [this, name, made, carriedShot] {
            const auto [type, value] = InputOf(made);
            const std::string kind = CubetypeToString(type);
            const ResCubeMachineComponent* m = Machine(made);
            if (m != nullptr && m->_requirementsFulfilled) {
                std::cout << "PLAY: " << name << " holds its " << kind << " cube already" << std::endl;
                return;
            }
            if (NearestCube(type, value) == ecs::kNoEntity && type == ResourseCubeComponent::Battery)
                ChargeABattery();
            TakeCube("a " + kind + " cube for " + name, [this, type = type, value = value] { return NearestCube(type, value); });
            if (carriedShot) {
                Do("look ahead", [] {});
                Shot("carried_cube");
            }
            SeatCube(name + "'s input", [made] { return FreeInput(made); });
            Do("check " + name + "'s input", [this, name, made] {
                const ResCubeMachineComponent* m = Machine(made);
                Check(m != nullptr && m->_requirementsFulfilled, name + " does not have what it takes");
            });
        });
    }
    // A cube the machine's input holds that does not do (a drained battery)
    // taken off: onto the charger when it is free, else dropped beside.
    void ClearInput(const std::string& name, ResourseCubeComponent::Cubetype made) {
        Then("clear " + name + "'s input", [this, name, made] {
            const std::vector<ecs::EntityId> inputs = MachineParts<ResourceCubeReceptacleComponent>(made);
            const ecs::EntityId held = inputs.empty() ? ecs::kNoEntity : HeldBy(inputs.front());
            const auto* c = ecs::g_World.GetComponent<ResourseCubeComponent>(held);
            const auto [type, value] = InputOf(made);
            if (c == nullptr || (c->Type == type && c->Value >= value))
                return;
            const bool toCharger = c->Type == ResourseCubeComponent::Battery && HeldBy(Charger()) == ecs::kNoEntity;
            TakeCube("the spent cube in " + name, [held] { return held; });
            if (toCharger) {
                SeatCube("the charger", [] { return Charger(); });
                return;
            }
            SetDownInACorner();
        });
    }
    // The cube in hand set down out of the way: in the corner of the room
    // furthest from its door (of two, the nearer), from 1.6 m before it on
    // the door's side.
    void SetDownInACorner() {
        Then("set the cube down", [this] {
            const std::optional<Room> room = RoomAt(PlayerAt_());
            if (!room) {
                Fail("no room to set the cube down in");
                return;
            }
            const Vector3 door = DoorWay(*room).first;
            const float towardsDoor = door.x < room->Centre().x ? -1.0f : 1.0f;
            std::optional<Vector3> spot;
            for (const float x : {room->x0 + 1.0f, room->x1 - 1.0f})
                for (const float z : {room->z0 + 1.0f, room->z1 - 1.0f}) {
                    const Vector3 c(x, 0.5f, z);
                    const float d = Flat(c, door), best = spot ? Flat(*spot, door) : -1.0f;
                    if (!spot || d > best + 0.5f ||
                        (d > best - 0.5f && Flat(c, PlayerAt_()) < Flat(*spot, PlayerAt_())))
                        spot = c;
                }
            const Vector3 at = *spot;
            WalkTo("carry it to the corner", Vector3(at.x + towardsDoor * 1.6f, 0.0f, at.z), 0.2f);
            LookAt("look at the corner", [at] { return at; }, 1.0f);
            Do("right button: drop it", [this] { TapKey(Tarnex::RBUTTON); });
            WaitFrames("it falls", 30);
        });
    }
    // A battery on the charger until it is full: the one the charger holds,
    // or the one with the most charge, set on it.
    void ChargeABattery() {
        Then("a battery on the charger", [this] {
            if (HeldBy(Charger()) == ecs::kNoEntity) {
                TakeCube("a battery to charge", [] {
                    ecs::EntityId best = ecs::kNoEntity;
                    float most = -1.0f;
                    Tarnex::ForEachActive<ResourseCubeComponent>(ecs::g_World, [&](ecs::EntityId id, ResourseCubeComponent& c) {
                        if (c.Type == ResourseCubeComponent::Battery && !c.IsPicked && !SpokenFor(id) && c.Value > most) {
                            best = id;
                            most = c.Value;
                        }
                    });
                    return best;
                });
                SeatCube("the charger", [] { return Charger(); });
            }
            QuickUntil("the battery charges", [] {
                const auto* c = ecs::g_World.GetComponent<ResourseCubeComponent>(HeldBy(Charger()));
                return c == nullptr || c->Value >= 1.0f;
            });
        });
    }
    // The machine's product in hand.
    void TakeProduct(const std::string& name, ResourseCubeComponent::Cubetype made) {
        TakeCube(name, [this, made] { return ProductOf(made); });
    }
    // The side of the machine a player works it from, and where to stand.
    static Vector3 MachineStand(ResourseCubeComponent::Cubetype made, float distance) {
        const Vector3 centre = WorldAt(MachineMaking(made));
        const std::vector<ecs::EntityId> inputs = MachineParts<ResourceCubeReceptacleComponent>(made);
        const Vector3 input = inputs.empty() ? centre : WorldAt(inputs.front());
        const Vector3 side = FrontOf(input);
        const float reach = std::fabs(side.x) > 0.5f ? std::fabs(input.x - centre.x) : std::fabs(input.z - centre.z);
        return Vector3(centre.x + side.x * (reach + distance), 0.0f, centre.z + side.z * (reach + distance));
    }
    // The generator runs with F on its body (between its stands).
    void RunTheGenerator() {
        WalkTo("before the generator", [] { return MachineStand(ResourseCubeComponent::FuelCell, 1.3f); }, 0.2f);
        LookAt("look at the generator", [] {
            const Vector3 c = WorldAt(MachineMaking(ResourseCubeComponent::FuelCell));
            return Vector3(c.x, c.y, c.z);
        });
        Do("F: the generator", [this] {
            Check(HintShows("") , "no tooltip over the generator");
            TapKey(Tarnex::KEY_F);
        });
        WaitFrames("the generator starts", 4);
        Do("the generator runs", [this] {
            const ResCubeMachineComponent* m = Machine(ResourseCubeComponent::FuelCell);
            Check(m != nullptr && m->_isRunning, "F on the generator did not start it");
        });
        QuickUntil("the generator puts out a fuel cell", [] {
            const ResCubeMachineComponent* machine = Machine(ResourseCubeComponent::FuelCell);
            return machine != nullptr && !machine->_isRunning;
        });
        WaitFrames("the fuel cell settles", 10);
    }
    // A fuel cell made from a charged battery and seated in the socket.
    void MakeAndSeatAFuelCell() {
        FeedMachine("the generator", ResourseCubeComponent::FuelCell);
        RunTheGenerator();
        TakeProduct("the fuel cell", ResourseCubeComponent::FuelCell);
        SeatCube("the fuel socket", [] { return FuelSocket(); });
    }

    // To the cockpit console and F on its switch once it offers `action`.
    void UseTheCockpitSwitch(const std::string& action) {
        WalkBefore("the cockpit console (" + action + ")", [] { return WorldAt(CockpitSwitchId()); }, 1.2f);
        LookAt("look at the cockpit switch", [] { return WorldAt(CockpitSwitchId()); });
        QuickUntil("the cockpit switch offers " + action, [action] {
            const SwitchComponent* s = CockpitSwitch();
            return s != nullptr && s->enabled && s->action == action;
        });
        Tap("F: " + action, Tarnex::KEY_F);
        WaitFrames("the switch turns", 4);
    }

    // The opening's lines on the console, once the brief shows its objective.
    void OpeningLinesPrinted() {
        PrintedInOrder("the opening's objective lines",
                       {"StartOfLeg1ObjectiveStart OBJECTIVE START", "OBJECTIVE 1 ENDED",
                        "StartOfLeg1ObjectiveEnd OBJECTIVE END", "AiBriefObjectiveStart OBJECTIVE START",
                        "OBJECTIVE: Respond to K.E.S.T.Accept the task in the Cockpit."});
    }
    // Waits (on the quick clock) for the objective panel to show a title.
    void UntilObjective(const std::string& title) {
        QuickUntil("the objective \"" + title + "\"", [title] { return ObjectiveStarts(title); });
    }
    static bool Grown(ecs::EntityId cube) {
        const auto* c = ecs::g_World.GetComponent<ResourseCubeComponent>(cube);
        return c != nullptr && c->Type == ResourseCubeComponent::Plant;
    }
    // A free UV stand, the nearest to the player.
    ecs::EntityId FreeUvStand() const {
        const Vector3 at = PlayerAt().value_or(Vector3());
        ecs::EntityId best = ecs::kNoEntity;
        float bestDistance = 1e9f;
        for (ecs::EntityId s : UvStands()) {
            // By the way there: through the doors.
            float d = 0.0f;
            Vector3 from = at;
            for (const Vector3& p : Route(at, WorldAt(s))) {
                d += Flat(from, p);
                from = p;
            }
            if (HeldBy(s) == ecs::kNoEntity && d < bestDistance) {
                best = s;
                bestDistance = d;
            }
        }
        return best;
    }

    // From the cryo bay (where the player wakes, facing the bow) through the
    // corridor into the cockpit: a picture in each room, footsteps on the way.
    void WalkTheShip() {
        Do("stand in the cryo bay", [this] {
            const auto at = PlayerAt();
            const auto room = at ? RoomAt(*at) : std::nullopt;
            Check(room && room->name == "Cryo Bay", "the player does not wake in the cryo bay");
        });
        LookAt("turn to the pods", Vector3(0.0f, 1.2f, 24.0f));
        Shot("cryo_bay");
        WalkTo("the corridor", [] {
            const std::optional<Room> c = Corridor();
            return c ? Vector3(0.5f * (c->x0 + c->x1), 0.0f, c->z1 - 12.0f) : Vector3();
        });
        LookAt("look along the corridor", [] {
            const auto p = PlayerAt_();
            return Vector3(p.x, 1.6f, p.z - 10.0f);
        });
        Shot("corridor");
        WalkTo("the cockpit", [] {
            const std::optional<Room> c = Corridor();
            return c ? Vector3(0.5f * (c->x0 + c->x1), 0.0f, c->z0 - 1.5f) : Vector3();
        });
        LookAt("look out of the bow", [] {
            const auto p = PlayerAt_();
            return Vector3(p.x, 1.5f, p.z - 12.0f);
        });
        WaitFrames("the cockpit shows", 10);
        Shot("cockpit");
        Do("check the walk", [this] {
            const auto at = PlayerAt();
            const auto room = at ? RoomAt(*at) : std::nullopt;
            Check(room && room->name == "Cockpit", "the walk did not end in the cockpit");
            Check(at && std::fabs(at->y - 0.9f) < 0.1f, "the player left the deck on the way");
            Check(Asked("Sound2D_PlayOneShot", "Resources\\Sounds\\AdditionalSounds1\\Footsteps.mp3"),
                  "no footsteps on the way");
        });
    }
    static Vector3 PlayerAt_() {
        Vector3 at;
        Tarnex::ForEachActive<PlayerComponent, TransformComponent>(
            ecs::g_World, [&](ecs::EntityId, PlayerComponent&, TransformComponent& t) { at = t.Position; });
        return at;
    }

    // From the corridor to the machine room's door, which opens as the
    // player comes near, and in to the machines.
    void VisitTheMachineRoom() {
        WalkTo("the machine room door", [] { return OutsideTheDoor("Machine Room"); });
        LookAt("look at the door", [] { return DoorOf("Machine Room").value_or(Vector3()); });
        Do("check the door", [this] {
            bool open = false;
            Tarnex::ForEachActive<DoorwayComponent, Name>(ecs::g_World, [&](ecs::EntityId, DoorwayComponent& door, Name& n) {
                open = open || (n.EntityName == "Machine Room Door" && door.isDoorOpen != 0.0f);
            });
            Check(open, "the machine room door did not open for the player");
            Check(Asked("Sound2D_PlayOneShot", "Resources\\Sounds\\Milestone3\\DoorOpen.wav"), "no door sound");
        });
        QuickWait("the leaves slide open", 7);
        Shot("open_door");
        WalkTo("the machine room", [] { return MachineStand(ResourseCubeComponent::Battery, 2.5f); });
        LookAt("look at the machines", [] {
            const Vector3 a = WorldAt(MachineMaking(ResourseCubeComponent::Soil));
            const Vector3 b = WorldAt(MachineMaking(ResourseCubeComponent::Battery));
            return Vector3(0.5f * (a.x + b.x), 1.0f, 0.5f * (a.z + b.z));
        });
        Shot("machine_room");
    }

    // The pause page by mouse, keyboard and pad, in the middle of the game.
    void PauseChecks() {
        Tap("Escape", Tarnex::ESCAPE);
        WaitFrames("pause shows", 3);
        Do("check pause", [this] {
            Check(GetFrameTimer().GetTimeScale() == 0.0f, "Escape: the time scale is not 0");
            Check(!Tarnex::g_InputSystem.cursorLocked, "Escape: the cursor stays locked");
            Check(PageShown(page_details::PAUSE), "Escape: the pause page is not shown");
            Check(m_Sounds->Count("Sound_PauseAll") > 0, "Escape: the sound was not paused");
            KeyDown(Tarnex::KEY_F);
        });
        WaitFrames("hold F while paused", 2);
        Do("gameplay input is ignored", [this] {
            Check(Tarnex::g_InputSystem.IsActionDown(25) == 0.0f, "paused: the use action still acts");
            KeyUp(Tarnex::KEY_F);
        });
        // The pointer on Resume (it shows its hover picture), and back to
        // the window's centre before the game takes the cursor again.
        Do("pointer on Resume", [this] {
            const auto at = ButtonCentre(Has<ResumeButtonTag>());
            Check(at.has_value(), "the pause page shows no Resume button");
            if (at)
                PointerTo(at->first, at->second);
        });
        WaitFrames("hover", 2);
        Shot("pause");
        Do("pointer to the centre", [this] { PointerTo(g_Window->GetWidth() / 2, g_Window->GetHeight() / 2); });
        WaitFrames("pointer moved", 2);
        Tap("Escape again", Tarnex::ESCAPE);
        WaitFrames("resume", 3);
        Do("check resume", [this] {
            Check(GetFrameTimer().GetTimeScale() == 1.0f, "second Escape: the game did not resume");
            Check(Tarnex::g_InputSystem.cursorLocked, "second Escape: the cursor is not locked again");
        });
        // The pause page with the keyboard, then with the pad: Resume.
        Keys("Escape, Down", {Tarnex::ESCAPE, Tarnex::DOWN});
        Selects("the Resume button", Has<ResumeButtonTag>());
        Keys("Enter: resume", {Tarnex::ENTER});
        Do("keyboard resume", [this] {
            Check(GetFrameTimer().GetTimeScale() == 1.0f, "Enter on Resume: the game did not resume");
            Check(!PageShown(page_details::PAUSE), "Enter on Resume: the pause page stays");
        });
        Pad("pad Start", {platform::pad_button::Start});
        Do("pad pause", [this] { Check(GetFrameTimer().GetTimeScale() == 0.0f, "Start: the game did not pause"); });
        Selects("the Resume button (pad)", Has<ResumeButtonTag>());
        Pad("pad A: resume", {platform::pad_button::A});
        Do("pad resume", [this] { Check(GetFrameTimer().GetTimeScale() == 1.0f, "A on Resume: no resume"); });
    }

    // The first leg's objective lines from the brief to the farm's stage.
    static std::vector<std::string> LegOneLinesToTheFarm() {
        return {"AiBriefObjectiveStart OBJECTIVE START", "AiBriefObjectiveEnd OBJECTIVE END",
                "FixPipe1ObjectiveStart OBJECTIVE START", "FixPipeObjectiveEnd OBJECTIVE END",
                "FixPipe2ObjectiveStart OBJECTIVE START", "FixPipe2ObjectiveEnd OBJECTIVE END",
                "FixPipe3ObjectiveStart OBJECTIVE START", "FixPipe3ObjectiveEnd OBJECTIVE END",
                "FixPipe4ObjectiveStart OBJECTIVE START", "FixPipe4ObjectiveEnd OBJECTIVE END",
                "CreateFuelCubeForHyperDriveComponent OBJECTIVE START",
                "OBJECTIVE: Make some Soil cubesUse the Processor to convert Battery into Soil cubes.",
                "OBJECTIVE: Move Soil cubes to the table in the UV Farm"
                "Soil grows into Food cubes under the water mist in the UV Farm."};
    }

    // The first leg as its objectives tell it: the cockpit switch, the four
    // pipe steps, and the cube tutorial's stages one by one.
    void PlayLegOne() {
        WalkTheShip();
        OpeningLinesPrinted();
        UseTheCockpitSwitch("Accept task");
        Wait("the brief ends at the switch", [] { return Holding<FixPipe1Component>(); });
        MendPipes("the pipe steps", [] { return Holding<CreateFuelCubeForHyperDriveComponent>(); }, true);
        Do("the tutorial begins", [this] {
            Check(Asked("Sound2D_FadeInLoopSound", "Resources\\Sounds\\Milestone3\\BGM_Gameplay.wav"),
                  "the gameplay music did not come in after the pipes");

        });
        VisitTheMachineRoom();
        UntilObjective("Make some Soil cubes");
        FeedMachine("the soil processor", ResourseCubeComponent::Soil, true);
        PlayTheLightPuzzle(true);
        Do("check the soil", [this] {
            Check(ProductOf(ResourseCubeComponent::Soil) != ecs::kNoEntity, "no soil cube at the processor's output");
        });
        PauseChecks();
        UntilObjective("Move Soil cubes to the table in the UV Farm");
        // Two cubes of soil to the farm's UV stands nearest its door, where
        // they grow into food: one for a meal, one for the ion converter.
        TakeProduct("a soil cube", ResourseCubeComponent::Soil);
        SeatCube("a UV stand", [this] { return FreeUvStand(); });
        TakeProduct("a second soil cube", ResourseCubeComponent::Soil);
        SeatCube("a second UV stand", [this] { return FreeUvStand(); });
        // A step back: the cube on its stand under the UV lamp.
        Do("hold S", [this] { KeyDown(Tarnex::KEY_S); });
        WaitFrames("step back", 30);
        Do("let go of S", [this] { KeyUp(Tarnex::KEY_S); });
        WaitFrames("stand", 15);
        LookAt("look at the cube under the lamp", [this] { return WorldAt(m_Cube); });
        Shot("farm");
        UntilObjective("Eat some food");
        QuickUntil("food grows", [this] { return NearestCube(ResourseCubeComponent::Plant) != ecs::kNoEntity; });
        EatCube("a meal", [this] { return NearestCube(ResourseCubeComponent::Plant); });
        QuickUntil("more food grows", [this] { return NearestCube(ResourseCubeComponent::Plant) != ecs::kNoEntity; });
        UntilObjective("Create Battery cubes");
        FeedMachine("the ion converter", ResourseCubeComponent::Battery);
        PlayTheGauge(true);
        // The choice: walking answers that the player would head home.
        UntilObjective("Do you want to head home?");
        WalkTo("a walk to answer", [] {
            const Vector3 p = PlayerAt_();
            const auto room = RoomAt(p);
            const Vector3 c = room ? room->Centre() : p;
            return Vector3(0.5f * (p.x + c.x), 0.0f, 0.5f * (p.z + c.z));
        });
        UntilObjective("Make a Fuel Cell");
        MakeAndSeatAFuelCell();
        UntilObjective("Begin navigation");
        UseTheCockpitSwitch("Start navigation");
        Wait("the second leg starts", [] { return Holding<L2StartComponent>(); });
        {
            std::vector<std::string> lines = LegOneLinesToTheFarm();
            lines.insert(lines.end(), {
                    "OBJECTIVE: Eat some foodConsuming Food cubes provides you with a short speed boost.",
                    "OBJECTIVE: Create Battery cubesThe Ion Converter converts Food cubes into Battery.",
                    "OBJECTIVE: Do you want to head home?"
                    "Walk around to let K.E.S.T. know you would like to proceed.",
                    "OBJECTIVE: Make a Fuel CellThe Generator converts Battery cubes into Fuel Cell.",
                    "OBJECTIVE: Insert Fuel Cell in the Engine RoomFuel Cell cubes are used to propel the ship.",
                    "OBJECTIVE: Begin navigationWhen ready, return to the Cockpit to begin navigation.",
                    "CreateFuelCubeForHyperDriveObjectiveEnd OBJECTIVE END",
                    "EndOfLeg1ObjectiveStart OBJECTIVE START", "EndOfLeg1ObjectiveEnd OBJECTIVE END"});
            PrintedInOrder("the first leg's objective lines", lines);
        }
    }

    // Through the asteroid field: each burst pipe mended as it bursts, and
    // between the bursts `cells` fuel cells made and seated, a stage at a time.
    void CrossTheField(int cells, int stage = 0) {
        Then("the field", [this, cells, stage] {
            if (!Holding<L2AsteroidComponent>())
                return;
            if (const ecs::EntityId pipe = BurstPipe(); pipe != ecs::kNoEntity) {
                MendPipe("the field", pipe);
                CrossTheField(cells, stage);
                return;
            }
            if (cells <= 0) {
                QuickUntil("the field: a pipe or the end", [this] {
                    return !Holding<L2AsteroidComponent>() || BurstPipe() != ecs::kNoEntity;
                });
                CrossTheField(cells, stage);
                return;
            }
            switch (stage) {
            case 0: { // a charged battery
                const std::vector<ecs::EntityId> inputs = MachineParts<ResourceCubeReceptacleComponent>(ResourseCubeComponent::FuelCell);
                const auto* held = ecs::g_World.GetComponent<ResourseCubeComponent>(inputs.empty() ? ecs::kNoEntity : HeldBy(inputs.front()));
                if (held != nullptr && held->Value < 1.0f) {
                    ClearInput("the generator", ResourseCubeComponent::FuelCell);
                } else if (NearestCube(ResourseCubeComponent::Battery, 1.0f) != ecs::kNoEntity || held != nullptr) {
                    FeedMachine("the generator", ResourseCubeComponent::FuelCell);
                    CrossTheField(cells, 1);
                    return;
                } else if (HeldBy(Charger()) == ecs::kNoEntity) {
                    TakeCube("a battery to charge", [] {
                        ecs::EntityId best = ecs::kNoEntity;
                        float most = -1.0f;
                        Tarnex::ForEachActive<ResourseCubeComponent>(
                            ecs::g_World, [&](ecs::EntityId id, ResourseCubeComponent& c) {
                                if (c.Type == ResourseCubeComponent::Battery && !c.IsPicked && !SpokenFor(id) &&
                                    c.Value > most) {
                                    best = id;
                                    most = c.Value;
                                }
                            });
                        return best;
                    });
                    SeatCube("the charger", [] { return Charger(); });
                } else {
                    QuickUntil("the battery charges a while", [this, until = std::make_shared<double>(-1.0)] {
                        if (*until < 0.0)
                            *until = GetFrameTimer().GetTotalTime() + 3.0;
                        const auto* c = ecs::g_World.GetComponent<ResourseCubeComponent>(HeldBy(Charger()));
                        return c == nullptr || c->Value >= 1.0f || GetFrameTimer().GetTotalTime() > *until;
                    });
                }
                CrossTheField(cells, 0);
                return;
            }
            case 1:
                RunTheGenerator();
                CrossTheField(cells, 2);
                return;
            default:
                TakeProduct("the fuel cell", ResourseCubeComponent::FuelCell);
                SeatCube("the fuel socket", [] { return FuelSocket(); });
                Do("a fuel cell seated", [this] { ++m_CellsSeated; });
                CrossTheField(cells - 1, 0);
                return;
            }
        });
    }

    // The second leg: the blackout with both cortex switches reset by hand
    // (office, then lounge), the cockpit's switch, the asteroid field with
    // fuel cells made and seated and its pipes mended, the call back to the
    // cockpit, the ending scene, the credit roll and the menu.
    void PlayLegTwo() {
        WaitFrames("the start's first frame", 2);
        Do("check the start", [this] {
            int unlocked = 0;
            Tarnex::ForEachActive<DoorwayComponent, Name>(ecs::g_World, [&](ecs::EntityId, DoorwayComponent& d, Name& n) {
                if ((n.EntityName == "Office Door" || n.EntityName == "Lounge Door") &&
                    d.defaultBehaviour == DoorwayComponent::ProximityOpen)
                    ++unlocked;
            });
            Check(unlocked == 2, "the office and lounge doors were not unlocked");
            const ShipComponent* ship = Ship();
            Check(ship != nullptr && std::fabs(ship->health - 100.0f) < 0.5f, "the ship is not at 100 for the second leg");
            Check(Asked("Sound2D_PlayLoop", "Resources\\Sounds\\Milestone3\\EngineLoop.ogg"), "no engine loop");
        });
        QuickUntil("the blackout", [] { return Holding<L2BlackoutComponent>(); });
        Do("check the blackout", [this] {
            Check(!ShipLightsOn(), "the ship's lights stay on in the blackout");
            Check(Asked("Sound2D_PlayOneShot", "Resources\\Sounds\\Milestone3\\BlackoutTrip.wav"), "no blackout sound");
        });
        // Down the corridor to the office, whose door now opens as the player comes near.
        WalkTo("the office door", [] { return OutsideTheDoor("Office"); });
        LookAt("look at the office door", [] { return DoorOf("Office").value_or(Vector3()); });
        WaitFrames("the office door opens", 40);
        Shot("blackout");
        for (const char* room : {"Office", "Lounge"}) {
            const std::string name = std::string(room) + " Cortex Switch";
            UseAt("the " + name, [name] { return WorldAt(SwitchNamed(name)); }, 1.2f);
            Do("check the " + name, [this, name] {
                const auto* s = ecs::g_World.GetComponent<SwitchComponent>(SwitchNamed(name));
                Check(s != nullptr && s->switchState, "the " + name + " did not turn");
            });
        }
        Wait("the lights come back", [] { return Holding<L2InterludeComponent>(); });
        Do("check the reset", [this] {
            Check(ShipLightsOn(), "the ship's lights did not come back");
            Check(Asked("Sound2D_PlayOneShot", "Resources\\Sounds\\Milestone3\\BlackoutReset.wav"), "no reset sound");
        });
        UseTheCockpitSwitch("Re-start navigation");
        Wait("the asteroid field", [] { return Holding<L2AsteroidComponent>(); });
        LookAt("look out of the bow", [] {
            const auto p = PlayerAt_();
            return Vector3(p.x, 1.8f, p.z - 12.0f);
        });
        WaitFrames("the field shows", 20);
        Shot("asteroid_field");
        CrossTheField(1);
        Wait("through the field", [] { return Holding<L2EndComponent>(); });
        Do("check the field", [this] {
            std::size_t drives = 0;
            for (const std::string& p : m_Sounds->Paths("Sound2D_PlayOneShot"))
                drives += p == "Resources\\Sounds\\Milestone3\\Hyperdrive.wav";
            Check(m_CellsSeated > 0, "no fuel cell was seated in the field");
            Check(drives == static_cast<std::size_t>(m_CellsSeated),
                  std::to_string(m_CellsSeated) + " fuel cells seated gave " + std::to_string(drives) + " hyperdrives");
        });
        UseTheCockpitSwitch("Continue");
        Do("check the completion", [this] {
            Check(Holding<GameCompletedComponent>(), "the cockpit switch did not complete the game");
        });
        PrintedInOrder("the second leg's lines", {"EndOfLeg1ObjectiveEnd OBJECTIVE END", "L2 Start", "L2 Blackout",
                                                  "L2 Interlude", "L2 Asteroid", "L2 End"});
        QuickClock(true);
        InScene("the ending scene", SceneManager::Ending);
        QuickClock(false);
        QuickUntil("the closing words fade in", [] {
            bool in = false;
            Tarnex::ForEachActive<ObjectiveTag, EndingComponent>(
                ecs::g_World, [&](ecs::EntityId, ObjectiveTag&, EndingComponent& e) { in = e.fadeInDone; });
            return in;
        });
        WaitFrames("the farewell line shows", 20);
        Shot("ending");
        Do("check the ending", [this] {
            std::size_t endings = 0;
            for (std::int32_t scene : m_Scenes)
                endings += scene == SceneManager::Ending;
            Check(endings == 1, "the ending scene was entered " + std::to_string(endings) + " times");
            Check(Asked("Sound2D_PlayLoop", "Resources\\Sounds\\Milestone3\\Cryopod.wav"), "no cryopod loop");
        });
        QuickClock(true);
        InScene("the credit roll after the ending", SceneManager::CreditRoll);
        WaitFrames("credits scroll", 70);
        QuickClock(false);
        WaitFrames("the roll at 60 Hz", 2);
        Shot("credits");
        QuickClock(true);
        InScene("back in the menu after the roll", SceneManager::MainMenu);
        QuickClock(false);
        WaitFrames("menu settles", 30);
    }

    // A second, short run: the player stands still as the first pipe bursts
    // and the hull drains to the game over; Retry, and in the retried run
    // the player drinks and eats at once.
    void PlayTheGameOver() {
        Click("click Start again", SceneButton(SceneManager::GameScene));
        InScene("a new game", SceneManager::GameScene);
        WaitFrames("game settles", 30);
        WaitAwake();
        QuickUntil("the AI brief again", [] { return Holding<AiBriefComponent>(); });
        UseTheCockpitSwitch("Accept task");
        // The first pipe mended lifts the hull over half; at the second the
        // player stands still, and as the hull falls to half the ship turns
        // CRITICAL: red flashing lights, the siren, no music.
        QuickUntil("a pipe bursts", [this] { return BurstPipe() != ecs::kNoEntity; });
        Then("the first pipe", [this] { MendPipe("the first pipe", BurstPipe()); });
        QuickUntil("the second pipe bursts", [this] { return BurstPipe() != ecs::kNoEntity; });
        auto at = std::make_shared<Vector3>();
        Do("stand still", [this, at] { *at = PlayerAt_(); });
        QuickUntil("the ship turns CRITICAL", [] {
            const ShipComponent* ship = Ship();
            return ship != nullptr && ship->condition == ship_t::CRITICAL;
        });
        Do("check the alarm", [this] {
            const ShipComponent* ship = Ship();
            Check(ship != nullptr && ship->health <= 50.0f && ship->health > 49.0f, "CRITICAL away from half health");
            Check(Asked("Sound2D_FadeInLoopSound", "Resources\\Sounds\\Milestone3\\SirenLooped.wav"),
                  "no siren at CRITICAL");
            Check(Asked("Sound_StopSound", "Resources\\Sounds\\Milestone3\\BGM_Gameplay.wav"),
                  "the music did not stop at CRITICAL");
        });
        LookAt("look at the burst pipe", [this] { return WorldAt(BurstPipe()); });
        QuickWait("the lights turn red", 12);
        Shot("pipe_critical");
        QuickUntil("the hull runs out", [] { return Holding<GameOverComponent>(); });
        Do("check the drain", [this, at] {
            const ShipComponent* ship = Ship();
            Check(ship != nullptr && ship->health <= 0.0f, "the run ended before the hull ran out");
            Check((PlayerAt_() - *at).Length() < 0.01f, "the player moved while the hull drained");
        });
        QuickWait("game-over page fades in", 25);
        Do("check game over", [this] {
            Check(PlayerLocked(), "the player can still move at the game over");
            Check(!SubtitleStarts(""), "a subtitle stays over the game over");
        });
        Keys("Escape", {Tarnex::ESCAPE});
        Do("no pause at game over", [this] {
            Check(GetFrameTimer().GetTimeScale() == 1.0f, "Escape paused the game over");
            Check(!PageShown(page_details::PAUSE), "Escape showed the pause page over the game over");
        });
        Keys("Down", {Tarnex::DOWN});
        Selects("the Retry button", SceneButton(SceneManager::Retry));
        Shot("game_over");
        Keys("Enter: retry", {Tarnex::ENTER});
        Wait("the game again", [this] {
            return m_Scenes.size() >= 2 && m_Scenes[m_Scenes.size() - 2] == SceneManager::Retry &&
                   m_Scenes.back() == SceneManager::GameScene;
        });
        WaitFrames("game settles", 30);
        Do("a fresh game", [this] {
            bool hidden = true;
            Tarnex::ForEachActive<UIComponent, ButtonComponent, GameOverTag>(
                ecs::g_World,
                [&](ecs::EntityId, UIComponent& ui, ButtonComponent&, GameOverTag&) { hidden = hidden && !ui.active; });
            Check(hidden, "Retry: the game-over buttons show in the new game");
        });
        WaitAwake();
        EatCube("a drink of water", [this] { return NearestCube(ResourseCubeComponent::Water); });
        Then("a meal", [this] {
            if (NearestCube(ResourseCubeComponent::Plant) == ecs::kNoEntity) {
                std::cout << "PLAY: no food in the ship at the start of the retried run" << std::endl;
                return;
            }
            QuickUntil("the drink's boost wears off", [] {
                bool boosted = false;
                Tarnex::ForEachActive<PlayerComponent>(ecs::g_World, [&](ecs::EntityId, PlayerComponent& p) {
                    boosted = boosted || p.SpeedBuffTimer > 0.0f;
                });
                return !boosted;
            });
            EatCube("a meal", [this] { return NearestCube(ResourseCubeComponent::Plant); });
        });
        // The pause page's Main Menu button, with the mouse.
        Tap("pause for the menu", Tarnex::ESCAPE);
        WaitFrames("pause shows", 3);
        Click("click Main Menu", SceneButton(SceneManager::MainMenu));
        InScene("back in the menu", SceneManager::MainMenu);
        WaitFrames("menu settles", 30);
    }

    // The shorter form: the logo skipped, Start clicked, the opening to its
    // end with its objective lines, the walk to the cockpit switch that ends
    // the brief, and the first pipe step's repair by walking to the pipe that
    // bursts and holding F on it; then out through the pause page's Main
    // Menu and Quit. Waits on timers alone run on the quick clock.
    void ShortPlay() {
        Tap("skip the logo", Tarnex::KEY_A);
        InScene("main menu", SceneManager::MainMenu);
        WaitFrames("menu settles", 30);
        Click("click Start", SceneButton(SceneManager::GameScene));
        InScene("game scene", SceneManager::GameScene);
        Do("note the game's start", [this] { m_GameEnteredAt = GetFrameTimer().GetTotalTime(); });
        WaitFrames("game settles", 30);
        StorySteps(false);
        OpeningLinesPrinted();
        UseTheCockpitSwitch("Accept task");
        QuickUntil("a pipe bursts", [this] { return BurstPipe() != ecs::kNoEntity; });
        PrintedInOrder("the pipe step's objective lines",
                       {"AiBriefObjectiveStart OBJECTIVE START", "FixPipe1ObjectiveStart OBJECTIVE START"});
        Then("the burst pipe", [this] {
            const ecs::EntityId pipe = BurstPipe();
            Check(BrokenPipes() == 1, "the first pipe step did not burst one pipe");
            const Vector3 at = WorldAt(pipe);
            WalkTo("to the burst pipe", PipeStand(at), 0.25f);
            LookAt("look at the burst pipe", [at] { return at; });
            Shot("short_pipe_burst");
            MendPipe("the first pipe", pipe);
        });
        Wait("the next pipe step", [] { return Holding<FixPipe2Component>(); });
        PrintedInOrder("the next step's objective lines",
                       {"FixPipe1ObjectiveStart OBJECTIVE START", "FixPipe2ObjectiveStart OBJECTIVE START"});
        // Out through the pause page.
        Tap("Escape: pause", Tarnex::ESCAPE);
        WaitFrames("pause shows", 3);
        Click("click Main Menu", SceneButton(SceneManager::MainMenu));
        InScene("back in the menu", SceneManager::MainMenu);
        WaitFrames("menu settles", 30);
        Click("click Quit", SceneButton(SceneManager::Quit));
        Wait("quit", [] { return false; });
    }

    void BuildScript() {
        if (m_Options.timing) {
            Tap("skip the logo", Tarnex::KEY_A);
            InScene("main menu", SceneManager::MainMenu);
            Do("time the first menu frame", [this] {
                m_Cpu.Mark("logo frames, main-menu load");
                m_TimeThisFrame = true; // marked again once the frame is drawn
            });
            Do("quit", [] { Tarnex::g_SceneManager.SetNextScene(SceneManager::Quit); });
            return;
        }
        if (m_Options.shortPlay) {
            ShortPlay();
            return;
        }
        if (m_Options.hudOnly) {
            Tap("skip the logo", Tarnex::KEY_A);
            InScene("main menu", SceneManager::MainMenu);
            WaitFrames("menu settles", 30);
            Keys("Down, Enter: Start", {Tarnex::DOWN, Tarnex::ENTER});
            InScene("game scene", SceneManager::GameScene);
            // (Before the story's first frame the player is not yet asleep.)
            WaitFrames("game settles", 30);
            WaitAwake();
            Do("name the shot", [this] {
                m_Shot = "hud_" + std::to_string(g_Window->GetWidth()) + "x" + std::to_string(g_Window->GetHeight());
            });
            WaitFrames("shot taken", 1);
            Do("quit", [] { Tarnex::g_SceneManager.SetNextScene(SceneManager::Quit); });
            Wait("quit", [] { return false; });
            return;
        }
        // VEL_PLAY_FROM_GAME=1 goes straight to the game (for work on the game's part).
        if (std::getenv("VEL_PLAY_FROM_GAME") != nullptr) {
            Tap("skip the logo", Tarnex::KEY_A);
            InScene("main menu", SceneManager::MainMenu);
            WaitFrames("menu settles", 30);
        } else {
        // The logo: fully faded in after 1 s, gone for the menu after about 3 s.
        WaitFrames("logo fades in", 80);
        Shot("logo");
        InScene("logo done", SceneManager::MainMenu);
        Do("logo length", [this] {
            const double seconds = static_cast<double>(m_Replay.Frame()) / 60.0;
            std::printf("PLAY: the logo scene lasted %.2f s of game time\n", seconds);
            Check(seconds > 2.5 && seconds < 4.0, "the logo did not last about 3 s");
        });
        Do("menu music", [this] {
            Check(Asked("Sound2D_FadeInLoopSound", "Resources\\Sounds\\Milestone3\\BGM_MainMenu.wav"),
                  "the main menu did not fade its music in");
        });
        QuickWait("menu music fades in", 15);
        Do("menu music plays", [this] {
            const SoundResource* music = g_ResourceMgr.FindResource<SoundResource>(
                g_ResourceMgr.LoadResource<SoundResource>("Resources\\Sounds\\Milestone3\\BGM_MainMenu.wav"));
            SoundSystem* sounds = ecs::g_World.systemMgr->GetSystem<SoundSystem>();
            Check(music != nullptr && sounds != nullptr && sounds->IsSoundPlaying(music->GetSound()),
                  "the layer does not report the menu music's channel playing");
        });
        Shot("menu");

        // The main menu with the keyboard alone: the second button selected.
        Keys("Down, Down", {Tarnex::DOWN, Tarnex::DOWN});
        Selects("the Settings button", PageButton(page_details::SETTINGS));
        Do("hover picture", [this] { Check(HoverPictureOn(Selected()), "the selected button keeps its normal picture"); });
        Shot("menu_keyboard");
        Keys("Enter: Settings", {Tarnex::ENTER});
        WaitFrames("settings page shows", 30);
        Shows("Enter on Settings", page_details::SETTINGS);
        // Down to the first slider: the box marker frames it.
        Keys("Down: master volume", {Tarnex::DOWN});
        Selects("the master volume slider", Has<MasterSliderTag>());
        Do("box marker", [this] {
            const UIComponent* marker = ShownMarker<HoveredBoxTag>();
            const UIComponent* slider = ecs::g_World.GetComponent<UIComponent>(Selected());
            Check(marker != nullptr && slider != nullptr && marker->Vector.x == slider->Vector.x &&
                      marker->Vector.y == slider->Vector.y,
                  "the slider marker does not frame the selected slider");
        });
        // Down past the other six sliders to the invert-X box; Enter ticks it.
        Keys("Down x7: invert X", std::vector<std::int32_t>(7, Tarnex::DOWN));
        Selects("the invert-X box", Has<InvertXTag>());
        Do("check-box marker", [this] {
            const UIComponent* marker = ShownMarker<HoveredCheckBoxTag>();
            const UIComponent* box = ecs::g_World.GetComponent<UIComponent>(Selected());
            Check(ShownMarker<HoveredBoxTag>() == nullptr, "the slider marker stays on");
            Check(marker != nullptr && box != nullptr && marker->Vector.x == box->Vector.x - 60.0f &&
                      marker->Vector.y == box->Vector.y,
                  "the check-box marker is not beside the selected box");
        });
        Keys("Enter: tick invert X", {Tarnex::ENTER});
        Do("invert X on", [this] {
            Check(Tarnex::g_Settings.GetInvertXAxis(), "Enter on the invert-X box left the setting off");
            const auto* sprite = ecs::g_World.GetComponent<SpriteComponent>(Selected());
            const auto* box = ecs::g_World.GetComponent<UICheckBoxComponent>(Selected());
            Check(sprite != nullptr && box != nullptr && sprite->spriteHandle == box->fillSprite,
                  "the invert-X box does not show its tick");
        });
        Shot("settings");
        // The pad: up to the effects volume, two steps down with the d-pad.
        Pad("pad up x5: effects", std::vector<std::uint16_t>(5, platform::pad_button::DPadUp));
        Selects("the effects volume slider", Has<SFXSliderTag>());
        Pad("pad left x2", {platform::pad_button::DPadLeft, platform::pad_button::DPadLeft});
        Do("effects volume", [this] {
            const float v = Tarnex::g_Settings.GetSFXVolume();
            Check(std::abs(v - 0.8f) < 1e-4f, "the pad left the effects volume at " + std::to_string(v));
        });
        // Down to Save, A saves; the file holds what was set.
        Pad("pad down x7: save", std::vector<std::uint16_t>(7, platform::pad_button::DPadDown));
        Selects("the Save button", Has<SettingsButtonTag>());
        Pad("pad A: save", {platform::pad_button::A});
        Do("read the settings file back", [this] {
            Tarnex::Settings saved(m_SettingsFile.string());
            Check(fs::exists(m_SettingsFile), "Save wrote no settings file");
            saved.LoadFromFile();
            Check(std::abs(saved.GetSFXVolume() - 0.8f) < 1e-4f, "the file does not hold the effects volume 0.8");
            Check(saved.GetInvertXAxis() && !saved.GetInvertYAxis(), "the file does not hold invert X on, Y off");
        });
        // Backspace jumps to the last entry, Back; Enter takes it.
        Keys("Backspace, Enter: back", {Tarnex::BACKSPACE, Tarnex::ENTER});
        WaitFrames("main page shows", 30);
        Shows("Back from the settings", page_details::MAIN_MENU);

        // The credits page: scroll, skip with a key.
        Keys("Down x3, Enter: Credits", {Tarnex::DOWN, Tarnex::DOWN, Tarnex::DOWN, Tarnex::ENTER});
        WaitFrames("credits page shows", 30);
        Shows("Enter on Credits", page_details::CREDITS);
        Keys("Down, Enter: scroll", {Tarnex::DOWN, Tarnex::ENTER});
        QuickWait("credits scroll", 50);
        WaitFrames("the credits at 60 Hz", 2);
        Do("credits page scrolls", [this] {
            Check(Asked("Sound2D_PlayOneShot", "Resources\\Sounds\\Milestone3\\Credits\\S_P_A_C_E.ogg"),
                  "the credits page did not start the credits song");
            bool backShown = false;
            Tarnex::ForEachActive<UIComponent, CreditBackButtonTag>(
                ecs::g_World,
                [&](ecs::EntityId, UIComponent& ui, CreditBackButtonTag&) { backShown = backShown || ui.active; });
            Check(!backShown, "the back button shows while the credits move");
        });
        Shot("credits_page");
        Keys("Space skips", {Tarnex::SPACE});
        WaitFrames("main page shows", 30);
        Shows("the skip", page_details::MAIN_MENU);

        // How to play, and back with Backspace.
        Keys("Down x4, Enter: How to play", {Tarnex::DOWN, Tarnex::DOWN, Tarnex::DOWN, Tarnex::DOWN, Tarnex::ENTER});
        WaitFrames("how-to-play page shows", 30);
        Shows("Enter on How to play", page_details::HOWTOPLAY);
        Shot("how_to_play");
        Keys("Backspace, Enter: back", {Tarnex::BACKSPACE, Tarnex::ENTER});
        WaitFrames("main page shows", 30);
        Shows("Back from how to play", page_details::MAIN_MENU);

        }
        Click("click Start", SceneButton(SceneManager::GameScene));
        InScene("game scene", SceneManager::GameScene);
        Do("note the game's start", [this] { m_GameEnteredAt = GetFrameTimer().GetTotalTime(); });
        WaitFrames("game settles", 30);
        StorySteps();
        PlayLegOne();
        PlayLegTwo();
        PlayTheGameOver();
        Click("click Quit", SceneButton(SceneManager::Quit));
        // The loop ends with the program: the script is through once the
        // scene manager quits (Report looks).
        Wait("quit", [] { return false; });
    }

    Options m_Options;
    ConsoleWatch& m_Console;
    std::size_t m_SoundsSeen = 0;          // sound requests looked at
    std::set<std::string> m_SoundPathsSeen;
    std::vector<std::string> m_UnresolvedSounds;
    fs::path m_SettingsFile;
    Tarnex::ReplayInputDevices m_Replay;
    std::unique_ptr<SoundEventRecorder> m_Sounds;
    double m_GameEnteredAt = 0.0; // total time on entering the game scene
    std::uint64_t m_Nanos = 0;
    std::int64_t m_FrameNanos = kFrameNanos; // the fixed clock's step
    std::vector<std::pair<std::string, Step>> m_Steps;
    std::size_t m_Step = 0;
    std::string m_StepName;
    int m_StepFrame = 0;
    std::int32_t m_Scene = -1;
    std::vector<std::int32_t> m_Scenes; // every scene the loop ran, in order
    int m_SceneFrame = 0;
    std::string m_Shot;
    ecs::EntityId m_Cube = ecs::kNoEntity; // the cube the script carries
    struct PendingTurn {
        std::int64_t seenAt; // the first frame whose view shows it
        float yaw, pitch;    // degrees
    };
    std::vector<PendingTurn> m_Turns;      // mouse moves sent and not yet seen
    int m_CellsSeated = 0;                 // fuel cells seated in the asteroid field
    double m_StepStart = 0.0;              // game time the running step began
    bool m_DeveloperSwitchSeen = false;
    bool m_Trace = std::getenv("VEL_PLAY_TRACE") != nullptr; // each step's end on the console
    bool m_WalkTrace = m_Trace && std::string(std::getenv("VEL_PLAY_TRACE")) == "2"; // and each frame of a walk
    std::vector<Slot> m_LightOrder;        // the light puzzle's slots in their hidden order
    std::size_t m_SoundsBefore = 0;        // 3D sounds asked before the light puzzle's button
    CpuSteps m_Cpu;
    bool m_TimeThisFrame = false;
    mutable int m_Failures = 0;
    bool m_Finished = false;
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: velmorane_play <screenshot folder> <reference folder> [--update] [--timing] [--hud-only] "
                     "[--short]"
                  << std::endl;
        return 2;
    }
    Options options{argv[1], argv[2]};
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        options.update = options.update || arg == "--update";
        options.timing = options.timing || arg == "--timing";
        options.hudOnly = options.hudOnly || arg == "--hud-only";
        options.shortPlay = options.shortPlay || arg == "--short";
    }
    ConsoleWatch console;
    Play play(options, console);
    play.Install();
    const int code = GameMain();
    play.Report();
    return code != 0 ? code : play.ExitCode();
}
