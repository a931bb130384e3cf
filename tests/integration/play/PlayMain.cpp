// Scripted play of the game: the program's own start-up, scene loop and
// shut-down (GameMain), driven through its seams instead of a person: a
// fixed 60 Hz clock, the input-replay devices, and a look at every frame
// before it is shown. The script walks logo -> main menu (settings, credits,
// how to play) -> the game's first leg to its game over -> Retry -> the
// second leg -> the ending -> the credit roll -> a new game -> the pause
// page's Main Menu -> the credit roll -> main menu -> quit, checks what each
// step must show and the console's objective lines, stores screenshots and
// compares them with the references. From start to end the game must print
// no missing-file line and ask no sound of a file that is not there.
//
// --update writes the references instead of comparing; --timing only skips
// the logo, prints the CPU time from start-up to the first main-menu frame
// (drawn, before its swap), step by step, and quits; --hud-only starts the
// game from the menu with the keyboard and stores the HUD as
// hud_<width>x<height> (ctest runs it on a 1280 x 720 screen); --short plays
// the opening and the first pipe repair and leaves through the pause page
// (the form run under the sanitizers). The exit code is 0 when every check
// passed.
//
//   velmorane_play <screenshot folder> <reference folder> [--update] [--timing] [--hud-only] [--short]

#include "core/main/GameMain.h"

#include "audio/SoundEventRecorder.h"
#include "audio/SoundSystem.h"

#include "components/engine/LightComponent.h"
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
        // The developer test keys skip the story's steps that wait on skill.
        Tarnex::g_Settings.SetDeveloperTestKeys(true);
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
        while (m_Step < m_Steps.size()) {
            m_StepName = m_Steps[m_Step].first;
            if (!m_Steps[m_Step].second())
                break;
            ++m_Step;
            m_StepFrame = 0;
        }
        ++m_StepFrame;
        if (m_Step >= m_Steps.size()) {
            m_Finished = true;
        } else if (m_StepFrame > 60 * 40) {
            Fail("step \"" + m_StepName + "\" did not finish in 40 s of game time");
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
            m_Replay.Click(m_Replay.Frame() + 1, at->first, at->second);
        });
    }
    void Tap(const std::string& name, std::int32_t key) {
        Do(name, [this, key] { m_Replay.Tap(m_Replay.Frame() + 1, key); });
    }
    // Keys (or pad buttons) one after the other, three frames apart, and the
    // frames they take.
    void Keys(const std::string& name, std::vector<std::int32_t> keys) {
        Do(name, [this, keys] {
            for (std::size_t i = 0; i < keys.size(); ++i)
                m_Replay.Tap(m_Replay.Frame() + 1 + 3 * static_cast<std::int64_t>(i), keys[i]);
        });
        WaitFrames(name + " (frames)", 3 * static_cast<int>(keys.size()) + 1);
    }
    void Pad(const std::string& name, std::vector<std::uint16_t> buttons) {
        Do(name, [this, buttons] {
            for (std::size_t i = 0; i < buttons.size(); ++i)
                m_Replay.PadTap(m_Replay.Frame() + 1 + 3 * static_cast<std::int64_t>(i), buttons[i]);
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
    // The opening's lines on the console, once the brief shows its objective.
    void OpeningLinesPrinted() {
        PrintedInOrder("the opening's objective lines",
                       {"StartOfLeg1ObjectiveStart OBJECTIVE START", "OBJECTIVE 1 ENDED",
                        "StartOfLeg1ObjectiveEnd OBJECTIVE END", "AiBriefObjectiveStart OBJECTIVE START",
                        "OBJECTIVE: Respond to K.E.S.T.Accept the task in the Cockpit."});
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

    // Moves the mouse by `pixels` to the right over six frames (the cursor is
    // locked, so each frame's motion is measured from the window's centre).
    void Turn(const std::string& name, int pixels) {
        Do(name, [this, pixels] {
            const int cx = g_Window->GetWidth() / 2, cy = g_Window->GetHeight() / 2;
            for (int i = 1; i <= 6; ++i)
                m_Replay.MouseTo(m_Replay.Frame() + i, cx + pixels / 6, cy);
        });
        WaitFrames(name + " (frames)", 8);
    }

    // From the cryo bay (where the player wakes, facing the bow) with W held
    // through the corridor into the cockpit: a screenshot in each of the three
    // rooms, footsteps on the way, and the deck under the player all along.
    void WalkTheShip() {
        Do("stand in the cryo bay", [this] {
            const auto at = PlayerAt();
            Check(at && at->z > 16.0f && std::fabs(at->y - 0.9f) < 0.1f, "the player does not stand in the cryo bay");
        });
        // Half a turn with the mouse (0.1 degree a pixel) shows the bay's pods,
        // and half a turn back faces the door again.
        Turn("turn to the pods", 1800);
        Shot("cryo_bay");
        Turn("turn back to the door", -1800);
        Do("hold W", [this] { m_Replay.Add({m_Replay.Frame() + 1, Tarnex::ReplayInputDevices::Kind::KeyDown,
                                           Tarnex::KEY_W, 0}); });
        QuickWalk("walk into the corridor", [this] {
            const auto at = PlayerAt();
            return at ? at->z - 3.99f : 1e9f;
        });
        Shot("corridor");
        BurstAndRepairAPipe();
        QuickWalk("walk into the cockpit", [this] {
            const auto at = PlayerAt();
            return at ? at->z + 19.01f : 1e9f;
        });
        Do("let go of W", [this] {
            m_Replay.Add({m_Replay.Frame() + 1, Tarnex::ReplayInputDevices::Kind::KeyUp, Tarnex::KEY_W, 0});
        });
        WaitFrames("stop", 20);
        Do("check the walk", [this] {
            const auto at = PlayerAt();
            Check(at && at->z < -19.0f && at->z > -23.6f && std::fabs(at->x) < 1.0f,
                  "the walk did not end in the cockpit before its windows");
            Check(at && std::fabs(at->y - 0.9f) < 0.1f, "the player left the deck on the way");
            Check(m_Sounds->Count("Sound2D_PlayOneShot") > 0 &&
                      Asked("Sound2D_PlayOneShot", "Resources\\Sounds\\AdditionalSounds1\\Footsteps.mp3"),
                  "no footsteps on the way");
        });
        // (The cockpit's picture is taken on the second walk here, with empty
        // hands: the carried cube would fill it.)
    }

    // The picked cube and the farm's receptacle by the door, found by place.
    ecs::EntityId CubeAt(const Vector3& where, bool picked) const {
        ecs::EntityId found = ecs::kNoEntity;
        Tarnex::ForEachActive<ResourseCubeComponent, TransformComponent>(
            ecs::g_World, [&](ecs::EntityId id, ResourseCubeComponent& c, TransformComponent& t) {
                if (c.IsPicked == picked && (t.Position - where).Length() < 0.05f)
                    found = id;
            });
        return found;
    }
    ecs::EntityId ReceptacleAt(const Vector3& where) const {
        ecs::EntityId found = ecs::kNoEntity;
        Tarnex::ForEachActive<ResourceCubeReceptacleComponent, TransformComponent>(
            ecs::g_World, [&](ecs::EntityId id, ResourceCubeReceptacleComponent&, TransformComponent& t) {
                if ((t.Position - where).Length() < 0.05f)
                    found = id;
            });
        return found;
    }
    std::size_t SoundsOf(const std::string& path) const {
        std::size_t n = 0;
        for (const std::string& p : m_Sounds->Paths("Sound2D_PlayOneShot"))
            n += p == path ? 1 : 0;
        return n;
    }

    // In the cryo bay: turn to the soil cube on the shelf by the door, take it
    // with the left button and turn back to the door, carrying it.
    void TakeACube() {
        const Vector3 shelf(1.4f, 1.6f, 16.7f);
        Do("find the cube on the shelf", [this, shelf] {
            m_Cube = CubeAt(shelf, false);
            Check(m_Cube != ecs::kNoEntity, "no cube on the cryo bay's shelf");
        });
        Turn("turn to the shelf", 379);
        Tap("left button", Tarnex::LBUTTON);
        WaitFrames("the cube comes up", 10);
        Do("check the pick", [this] {
            const ResourseCubeComponent* cube = ecs::g_World.GetComponent<ResourseCubeComponent>(m_Cube);
            Check(cube != nullptr && cube->IsPicked, "the left button did not pick the cube up");
            Check(SoundsOf("Resources\\Sounds\\Milestone3\\CubePickup.wav") == 1, "no single pick-up sound");
        });
        Shot("carried_cube");
        Turn("turn back to the door", -379);
    }

    // From the cockpit back down the corridor to the farm's door, and in to
    // its receptacle by the door, which takes the carried cube: the player
    // drops it there, under the UV lamp.
    void SeatTheCubeInTheFarm() {
        const Vector3 receptacle(-3.5f, 1.6f, 9.0f);
        Turn("turn to the stern", 1800);
        Do("hold W", [this] { m_Replay.Add({m_Replay.Frame() + 1, Tarnex::ReplayInputDevices::Kind::KeyDown,
                                           Tarnex::KEY_W, 0}); });
        QuickWalk("walk back to the farm's door", [this] {
            const auto at = PlayerAt();
            return at ? 8.81f - at->z : 1e9f;
        });
        Do("let go of W", [this] {
            m_Replay.Add({m_Replay.Frame() + 1, Tarnex::ReplayInputDevices::Kind::KeyUp, Tarnex::KEY_W, 0});
        });
        WaitFrames("stop at the door", 15);
        Turn("turn to the farm", 900);
        Do("hold W into the farm", [this] { m_Replay.Add({m_Replay.Frame() + 1,
                                                       Tarnex::ReplayInputDevices::Kind::KeyDown, Tarnex::KEY_W, 0}); });
        Wait("the receptacle takes the cube", [this, receptacle] {
            const ecs::EntityId r = ReceptacleAt(receptacle);
            const auto* holder = r == ecs::kNoEntity ? nullptr
                                                     : ecs::g_World.GetComponent<ResourceCubeReceptacleComponent>(r);
            const auto at = PlayerAt();
            return (holder != nullptr && holder->_cube == m_Cube) || (at && at->x < -2.6f);
        });
        Do("let go of W in the farm", [this] {
            m_Replay.Add({m_Replay.Frame() + 1, Tarnex::ReplayInputDevices::Kind::KeyUp, Tarnex::KEY_W, 0});
        });
        WaitFrames("stop in the farm", 15);
        Do("check the seat", [this, receptacle] {
            const ecs::EntityId r = ReceptacleAt(receptacle);
            const auto* holder = r == ecs::kNoEntity ? nullptr
                                                     : ecs::g_World.GetComponent<ResourceCubeReceptacleComponent>(r);
            const ResourseCubeComponent* cube = ecs::g_World.GetComponent<ResourseCubeComponent>(m_Cube);
            Check(holder != nullptr && holder->_cube == m_Cube, "the farm's receptacle did not take the cube");
            Check(cube != nullptr && !cube->IsPicked, "the seated cube is still carried");
            Check(SoundsOf("Resources\\Sounds\\Milestone3\\ReleaseResCube.wav") == 1, "no single release sound");
        });
        // A step back and a look to the left: the seated cube and the planters under the lamp.
        Do("hold S", [this] { m_Replay.Add({m_Replay.Frame() + 1, Tarnex::ReplayInputDevices::Kind::KeyDown,
                                           Tarnex::KEY_S, 0}); });
        WaitFrames("step back", 25);
        Do("let go of S", [this] {
            m_Replay.Add({m_Replay.Frame() + 1, Tarnex::ReplayInputDevices::Kind::KeyUp, Tarnex::KEY_S, 0});
        });
        WaitFrames("stand", 15);
        Turn("look along the planters", -200);
        Shot("farm");
    }

    // Turns the view (0.1 degree a mouse pixel, over six frames) to look at a
    // point of the ship.
    void LookAt(const std::string& name, Vector3 target) {
        LookAtPoint(name, [target] { return target; });
    }
    // The same, at a point known once the step runs.
    void LookAtPoint(const std::string& name, std::function<Vector3()> point) {
        Do(name, [this, point] {
            const Vector3 target = point();
            Vector3 eye, forward;
            if (!cubes::FindGameplayView(ecs::g_World, eye, forward)) {
                Fail("no gameplay view to turn");
                return;
            }
            const Vector3 to = target - eye;
            const auto heading = [](float x, float z) { return std::atan2(x, -z) * 57.29578f; };
            const auto pitch = [](const Vector3& d) { return std::asin(d.y / d.Length()) * 57.29578f; };
            float yaw = heading(to.x, to.z) - heading(forward.x, forward.z);
            yaw = std::remainder(yaw, 360.0f);
            const float up = pitch(to) - pitch(forward);
            const int px = static_cast<int>(std::lround(yaw * 10.0f)), py = static_cast<int>(std::lround(-up * 10.0f));
            const int cx = g_Window->GetWidth() / 2, cy = g_Window->GetHeight() / 2;
            for (int i = 1; i <= 6; ++i)
                m_Replay.MouseTo(m_Replay.Frame() + i, cx + px / 6, cy + py / 6);
        });
        WaitFrames(name + " (frames)", 8);
    }
    // Holds W until the player is within `near` of the point (on the deck), then stops.
    void WalkTo(const std::string& name, float x, float z, float near = 0.4f) {
        WalkToPoint(name, [x, z] { return Vector3(x, 0.0f, z); }, near);
    }
    // The same, to a point (its x and z) known once the step runs.
    void WalkToPoint(const std::string& name, std::function<Vector3()> point, float near = 0.4f) {
        LookAtPoint("face " + name, [point] {
            const Vector3 p = point();
            return Vector3(p.x, 1.67f, p.z);
        });
        Do("hold W to " + name, [this] {
            m_Replay.Add({m_Replay.Frame() + 1, Tarnex::ReplayInputDevices::Kind::KeyDown, Tarnex::KEY_W, 0});
        });
        QuickWalk("walk to " + name, [this, point, near] {
            const auto at = PlayerAt();
            const Vector3 p = point();
            return at ? std::hypot(at->x - p.x, at->z - p.z) - near : 1e9f;
        });
        Do("let go of W at " + name, [this] {
            m_Replay.Add({m_Replay.Frame() + 1, Tarnex::ReplayInputDevices::Kind::KeyUp, Tarnex::KEY_W, 0});
        });
        WaitFrames("stop at " + name, 15);
    }
    // A wait on the game's timers alone (lights fading, a machine running):
    // `tenths` of a second of game time on the quick clock, then back to 60 Hz.
    void QuickWait(const std::string& name, int tenths) {
        Do(name + ": quick clock", [this] { m_FrameNanos = kQuickFrameNanos; });
        WaitFrames(name, tenths);
        Do(name + ": 60 Hz clock", [this] { m_FrameNanos = kFrameNanos; });
    }
    // A walk with W held, until `left` (the metres still to go) is 0 or less:
    // on the quick clock (0.1 s frames, half a metre of walking each) while
    // more than the last stretch is left, then on the 60 Hz clock, so that
    // the walk ends where it would at 60 Hz. Ends on the 60 Hz clock.
    void QuickWalk(const std::string& name, std::function<float()> left) {
        constexpr float kLastStretch = 1.5f;
        Do(name + ": quick clock", [this] { m_FrameNanos = kQuickFrameNanos; });
        Wait(name + " (quick)", [left] { return left() <= kLastStretch; });
        Do(name + ": 60 Hz clock", [this] { m_FrameNanos = kFrameNanos; });
        Wait(name, [left] { return left() <= 0.0f; });
    }
    // From the cockpit back down the corridor to the machine room's door,
    // which opens as the player comes near, and through it to the machines.
    void VisitTheMachineRoom() {
        WalkTo("the machine room door", 0.0f, -6.0f);
        LookAt("look at the door", Vector3(-1.5f, 1.3f, -6.0f));
        Do("check the door", [this] {
            bool open = false;
            Tarnex::ForEachActive<DoorwayComponent, TransformComponent>(
                ecs::g_World, [&](ecs::EntityId, DoorwayComponent& door, TransformComponent& t) {
                    open = open || (door.defaultBehaviour == DoorwayComponent::ProximityOpen && door.isDoorOpen != 0.0f &&
                                    std::fabs(t.Position.z + 6.0f) < 0.1f);
                });
            Check(open, "the machine room door did not open for the player");
            Check(Asked("Sound2D_PlayOneShot", "Resources\\Sounds\\Milestone3\\DoorOpen.wav"), "no door sound");
        });
        QuickWait("the leaves slide open", 7);
        Shot("open_door");
        WalkTo("the machine room", -5.5f, -6.0f);
        LookAt("look at the machines", Vector3(-10.5f, 1.0f, -7.0f));
        Shot("machine_room");
    }

    // The machine that makes cubes of a type: the ion converter makes
    // batteries (its input holds a soil cube), the soil processor soil.
    static ResCubeMachineComponent* MachineMaking(ResourseCubeComponent::Cubetype type) {
        ResCubeMachineComponent* found = nullptr;
        Tarnex::ForEachActive<ResCubeMachineComponent>(ecs::g_World, [&](ecs::EntityId, ResCubeMachineComponent& m) {
            if (m.outputCubeType == type)
                found = &m;
        });
        return found;
    }
    static ResCubeMachineComponent* BatteryMachine() { return MachineMaking(ResourseCubeComponent::Battery); }
    // A cube of the type lies within 0.6 of the point (a machine's input or output).
    static bool CubeNear(ResourseCubeComponent::Cubetype type, const Vector3& at) {
        bool found = false;
        Tarnex::ForEachActive<ResourseCubeComponent, TransformComponent>(
            ecs::g_World, [&](ecs::EntityId, ResourseCubeComponent& c, TransformComponent& t) {
                found = found || (c.Type == type && (t.Position - at).Length() < 0.6f);
            });
        return found;
    }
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

    // The hotspot is drawn from the shared random engine in the frame the
    // press lands: seeded at that frame's start, the gauge shows the same
    // angles on every run, whatever drew from the engine before.
    void SeedAsThePressLands(const std::string& name, std::uint32_t seed) {
        WaitFrames(name + " lands", 1);
        Do("seed the random engine for " + name, [seed] { SeedRandomEngine(seed); });
    }

    // At the ion converter: the gauge's button pressed with F once to set the
    // needle swinging, then three times as the needle crosses the hotspot:
    // BlinkSound2, 3 and 1, and the converter runs and puts out a battery.
    void PlayTheGauge() {
        const Vector3 button(-8.95f, 1.3f, -2.7f);
        const Vector3 dial(-8.95f, 1.5f, -4.0f);
        const Vector3 input(-8.3f, 1.6f, -4.8f), output(-8.3f, 1.7f, -3.2f);
        WalkTo("the gauge", -7.3f, -3.3f);
        LookAt("look at the gauge's button", button);
        // The level script wakes the machines with its fuel-cube step, which
        // the walk has not reached: the script wakes them through the same event.
        Do("wake the machines", [] { ecs::g_World.eventMgr->Emit<SetMachineActiveEvent>(true); });
        WaitFrames("the converter takes its soil", 2);
        Do("the converter waits for the gauge", [this] {
            const ResCubeMachineComponent* machine = BatteryMachine();
            Check(machine != nullptr && machine->_requirementsFulfilled && !machine->_isRunning,
                  "the ion converter does not wait with its soil in");
        });
        Tap("F: start the needle", Tarnex::KEY_F);
        SeedAsThePressLands("the first press", 1);
        WaitFrames("the needle starts", 4);
        Do("the needle swings", [this] {
            bool swinging = false;
            GaugeAngle(GaugePuzzleComponent::Needle, &swinging);
            Check(swinging, "F on the gauge's button did not start the needle");
        });
        for (int hit = 1; hit <= 3; ++hit) {
            const std::string label = "hit " + std::to_string(hit);
            // Far from the hotspot the needle swings on the quick clock (at
            // most 12 degrees a frame, and a new step takes a frame to land),
            // near it at 60 Hz. The press is judged a frame later, the needle
            // at most 2 degrees on: 5 degrees off now is well inside the 10.
            Wait("the needle nears the hotspot (" + label + ")", [this] {
                const auto needle = GaugeAngle(GaugePuzzleComponent::Needle);
                const auto hotspot = GaugeAngle(GaugePuzzleComponent::Hotspot);
                if (!needle || !hotspot)
                    return false;
                const float off = std::fabs(*needle - *hotspot);
                m_FrameNanos = off > 40.0f ? kQuickFrameNanos : kFrameNanos;
                if (off > 5.0f)
                    return false;
                m_Replay.Tap(m_Replay.Frame() + 1, Tarnex::KEY_F);
                return true;
            });
            SeedAsThePressLands(label, static_cast<std::uint32_t>(hit + 1));
            auto frames = std::make_shared<int>(0);
            Wait("F: " + label, [this, hit, frames] {
                if (++*frames > 30) {
                    Fail("F with the needle in the hotspot was no hit " + std::to_string(hit) + " (sounds: " +
                         GaugeSounds() + ")");
                    return true;
                }
                return GaugeHits() == hit;
            });
            if (hit == 2) { // a look at the dial while its needle sparks
                LookAt("look at the dial", dial);
                Shot("gauge");
                LookAt("look back at the button", button);
            }
        }
        Do("check the gauge", [this] {
            const ResCubeMachineComponent* machine = BatteryMachine();
            bool swinging = true;
            GaugeAngle(GaugePuzzleComponent::Needle, &swinging);
            Check(GaugeSounds() == "231", "the gauge played " + GaugeSounds() + ", not BlinkSound2, 3, 1");
            Check(machine != nullptr && machine->_isRunning, "three hits did not start the ion converter");
            Check(!swinging, "the needle still swings after the third hit");
            Check(Asked("Sound3D_PlayLoop", "Resources\\Sounds\\Milestone3\\MiniGames\\SparksLoop.wav"),
                  "the needle did not spark at its hits");
        });
        // The running time passes on the quick clock.
        Do("quick clock for the converter", [this] { m_FrameNanos = kQuickFrameNanos; });
        Wait("the converter puts out a battery", [] {
            const ResCubeMachineComponent* machine = BatteryMachine();
            return machine != nullptr && !machine->_isRunning;
        });
        Do("60 Hz clock after the converter", [this] { m_FrameNanos = kFrameNanos; });
        WaitFrames("the battery settles", 10);
        Do("check the battery", [this, input, output] {
            Check(CubeNear(ResourseCubeComponent::Battery, output), "no battery cube at the ion converter's output");
            Check(!CubeNear(ResourseCubeComponent::Soil, input), "the ion converter did not use up its soil cube");
            Check(Asked("Sound2D_PlayOneShot", "Resources\\Sounds\\Milestone3\\MachineDone.wav"),
                  "the converter did not play MachineDone.wav");
        });
    }


    // The light puzzle's slots (a lamp over a lever each), with their place
    // in the hidden order and where they stand.
    struct Slot {
        std::int32_t index;
        Vector3 at;
    };
    static std::vector<Slot> LightSlots() {
        std::vector<Slot> slots;
        Tarnex::ForEachActive<LightPuzzleComponent, ChildrenComponent, TransformComponent>(
            ecs::g_World, [&](ecs::EntityId, LightPuzzleComponent& slot, ChildrenComponent&, TransformComponent& t) {
                slots.push_back({slot._sequenceIndex, t.GetWorldPosition()});
            });
        std::sort(slots.begin(), slots.end(), [](const Slot& a, const Slot& b) { return a.index < b.index; });
        return slots;
    }
    // The light puzzle's lamps and levers: none has a step left, and how many lamps are lit.
    static bool LightPuzzleQuiet(bool leversOnly = false) {
        bool quiet = true;
        Tarnex::ForEachActive<LightPuzzleComponent, ParentComponent>(
            ecs::g_World, [&](ecs::EntityId, LightPuzzleComponent& part, ParentComponent&) {
                if (!leversOnly || part.Type == LightPuzzleComponent::Lever)
                    quiet = quiet && part._blinkSteps.empty();
            });
        return quiet;
    }
    static int LitLamps() {
        int lit = 0;
        Tarnex::ForEachActive<LightPuzzleComponent, ParentComponent>(
            ecs::g_World, [&](ecs::EntityId, LightPuzzleComponent& part, ParentComponent&) {
                lit += part.Type == LightPuzzleComponent::Light && part._isOn ? 1 : 0;
            });
        return lit;
    }
    static bool HintShows(const std::string& hint) {
        bool shown = false;
        Tarnex::ForEachActive<UIComponent, TextComponent, TooltipHintTag>(
            ecs::g_World, [&](ecs::EntityId, UIComponent& ui, TextComponent& text, TooltipHintTag&) {
                shown = shown || (ui.active && text.text == hint);
            });
        return shown;
    }

    // At the soil processor: water in its input, F on the light puzzle's
    // button, the lamps blink and light one by one in the hidden order, and
    // the levers pulled with F in that order start the processor, which puts
    // out a soil cube. The order is drawn anew each game; the play reads each
    // slot's place in it from the scene, as the player reads the lamps.
    void PlayTheLightPuzzle() {
        const Vector3 input(-8.3f, 1.6f, -9.2f), output(-8.3f, 1.7f, -7.7f);
        const Vector3 farmWater(-4.0f, 0.5f, 5.2f);
        // The processor takes water, and the only loose water lies on the
        // farm's floor at the corridor's far end: carried here it would fill
        // every picture on the way, and fetched after the gauge it would add a
        // walk of some 50 m. The play seats the farm's water cube in the
        // processor's input instead (the farm step shows a cube carried and seated).
        Do("water in the processor's input", [this, farmWater, input] {
            ecs::EntityId water = ecs::kNoEntity;
            Tarnex::ForEachActive<ResourseCubeComponent, TransformComponent>(
                ecs::g_World, [&](ecs::EntityId id, ResourseCubeComponent& c, TransformComponent& t) {
                    if (water == ecs::kNoEntity && c.Type == ResourseCubeComponent::Water && !c.IsPicked &&
                        (t.Position - farmWater).Length() < 0.5f)
                        water = id;
                });
            Check(water != ecs::kNoEntity, "no water cube on the farm's floor");
            if (water != ecs::kNoEntity)
                ecs::g_World.GetComponent<TransformComponent>(water)->SetPosition(input);
        });
        WalkTo("the light puzzle", -7.0f, -11.6f);
        Do("the processor waits for the light puzzle", [this] {
            const ResCubeMachineComponent* machine = MachineMaking(ResourseCubeComponent::Soil);
            Check(machine != nullptr && machine->_requirementsFulfilled && !machine->_isRunning,
                  "the soil processor does not wait with its water in");
        });
        // The button stands beyond the slots: looked at past their end.
        LookAt("look at the light puzzle's button", Vector3(-8.45f, 1.3f, -12.5f));
        // The game draws the order from a nondeterministic source when it
        // begins; the play sets it (the slots in their query order take the
        // places 2, 3, 1) so that the run and its pictures repeat. It is read
        // back from the slots below, as a player reads it from the lamps.
        Do("the light puzzle's order set", [this] {
            const std::int32_t places[] = {2, 3, 1};
            std::size_t i = 0;
            Tarnex::ForEachActive<LightPuzzleComponent, ChildrenComponent>(
                ecs::g_World, [&](ecs::EntityId, LightPuzzleComponent& slot, ChildrenComponent&) {
                    if (i < std::size(places))
                        slot._sequenceIndex = places[i];
                    ++i;
                });
            Check(i == std::size(places), "the light puzzle does not have three slots");
        });
        Do("note the sounds before the button", [this] { m_SoundsBefore = m_Sounds->Paths("Sound3D_PlayOneShot").size(); });
        Tap("F: the light puzzle's button", Tarnex::KEY_F);
        WaitFrames("the lamps start", 3);
        Do("the lamps show the order", [this] {
            Check(!LightPuzzleQuiet(), "F on the light puzzle's button did not start the lamps");
            m_LightOrder = LightSlots();
            bool ordered = m_LightOrder.size() == 3;
            for (std::size_t i = 0; ordered && i < m_LightOrder.size(); ++i)
                ordered = m_LightOrder[i].index == static_cast<std::int32_t>(i + 1);
            Check(ordered, "the light puzzle's slots do not hold the places 1 to 3");
        });
        // Three blinks and the lamps one by one take 2.7 s: on the quick clock.
        QuickClock(true);
        Wait("the lamps finish", [] { return LightPuzzleQuiet(); });
        QuickClock(false);
        for (std::size_t k = 0; k < 3; ++k) {
            const std::string label = "lever " + std::to_string(k + 1) + " of the order";
            // Aimed at the slot's front face straight across, so that the
            // neighbouring slots are not in the way.
            LookAtPoint("look at " + label, [this, k] {
                const Vector3 at = k < m_LightOrder.size() ? m_LightOrder[k].at : Vector3(-8.97f, 1.6f, -10.9f);
                return Vector3(at.x + 0.45f, at.y, at.z);
            });
            if (k == 0)
                Do("the tooltip asks for a pull", [this] {
                    Check(HintShows("[F] Pull Lever"), "the armed slot's tooltip does not show [F] Pull Lever");
                });
            Tap("F: pull " + label, Tarnex::KEY_F);
            WaitFrames(label + " is pulled", 3);
            QuickClock(true);
            Wait(label + " comes back", [] { return LightPuzzleQuiet(true); });
            QuickClock(false);
            WaitFrames(label + " settles", 2);
        }
        Do("check the light puzzle", [this] {
            const ResCubeMachineComponent* machine = MachineMaking(ResourseCubeComponent::Soil);
            const std::string heard = GaugeSounds(m_SoundsBefore);
            // Each lamp's tone at each of the three blinks, then in the order
            // while shown and again as pulled: BlinkSound2, 3, 1 twice.
            Check(heard.size() == 15 && heard.substr(9) == "231231",
                  "the light puzzle played " + heard + ", not the blinks and BlinkSound2, 3, 1 twice");
            Check(heard.find("lose") == std::string::npos, "a pull in the order played MinigameLose.wav");
            Check(LitLamps() == 3, "the solved puzzle does not keep its lamps lit");
            Check(machine != nullptr && machine->_isRunning, "the light puzzle did not start the soil processor");
            Check(Asked("Sound3D_PlayOneShot", "Resources\\Sounds\\Milestone3\\MiniGames\\LeverSound.wav"),
                  "the levers did not click");
        });
        LookAt("look at the lamps", Vector3(-8.94f, 1.7f, -10.9f));
        Shot("light_puzzle");
        // The running time passes on the quick clock.
        QuickClock(true);
        Wait("the processor puts out soil", [] {
            const ResCubeMachineComponent* machine = MachineMaking(ResourseCubeComponent::Soil);
            return machine != nullptr && !machine->_isRunning;
        });
        QuickClock(false);
        WaitFrames("the soil settles", 10);
        Do("check the soil", [this, input, output] {
            Check(CubeNear(ResourseCubeComponent::Soil, output), "no soil cube at the soil processor's output");
            Check(!CubeNear(ResourseCubeComponent::Water, input), "the soil processor did not use up its water cube");
        });
    }


    // ---- The second leg, the ending and the credit roll ----

    // The step component T sits on the objective holder.
    template <class T>
    static bool Running() {
        bool on = false;
        Tarnex::ForEachActive<ObjectiveTag, T>(ecs::g_World, [&](ecs::EntityId, ObjectiveTag&, T&) { on = true; });
        return on;
    }
    // The switch (lever) with this entity name, or none.
    static SwitchComponent* SwitchNamed(const std::string& name) {
        SwitchComponent* found = nullptr;
        Tarnex::ForEachActive<SwitchComponent, Name>(ecs::g_World, [&](ecs::EntityId, SwitchComponent& s, Name& n) {
            if (n.EntityName == name)
                found = &s;
        });
        return found;
    }
    static bool ShipLightsOn() {
        bool on = false;
        Tarnex::ForEachActive<LightComponent, SpaceshipTag>(
            ecs::g_World, [&](ecs::EntityId, LightComponent& l, SpaceshipTag&) { on = on || l.Active; });
        return on;
    }
    void QuickClock(bool quick) {
        Do(quick ? "quick clock" : "60 Hz clock", [this, quick] { m_FrameNanos = quick ? kQuickFrameNanos : kFrameNanos; });
    }
    // Looks at a lever from where the player stands and turns it with the use key.
    void UseSwitch(const std::string& name, Vector3 at) {
        LookAt("look at the " + name, at);
        Tap("F: use the " + name, Tarnex::KEY_F);
        WaitFrames("the " + name + " turns", 4);
    }

    // From the fresh game after Retry, the first leg once more on the
    // developer keys, then the second leg: the blackout
    // with both cortex switches reset by hand (office, then lounge), the
    // cockpit's switch, the asteroid field with three fuel cells from the
    // developer key 5, the call back to the cockpit, the ending scene, the
    // credit roll and the menu; then a new game from the menu.
    void PlayLegTwo() {
        Do("developer test keys on", [] { Tarnex::g_Settings.SetDeveloperTestKeys(true); });
        WaitAwake();
        // The first leg again, on the developer keys: the opening runs out on
        // the quick clock, the player walks to the cockpit switch and answers
        // the brief, keys 1, 2 and 4 repair the pipes, and Shift+4 ends the
        // cube tutorial, which ends the leg.
        QuickClock(true);
        Wait("the AI brief again", [] { return Holding<AiBriefComponent>(); });
        QuickClock(false);
        WalkTo("the cockpit", 0.0f, -17.5f);
        LookAt("look out of the bow", Vector3(0.0f, 1.5f, -30.0f));
        WaitFrames("the cockpit shows", 10);
        Shot("cockpit");
        AcceptTheTaskAtTheConsole();
        RepairThePipesWithTheKeys();
        Do("Shift+4: the tutorial ends", [this] {
            const std::int64_t f = m_Replay.Frame();
            m_Replay.Add({f + 1, Tarnex::ReplayInputDevices::Kind::KeyDown, Tarnex::LSHIFT, 0});
            m_Replay.Tap(f + 2, Tarnex::KEY_4);
            m_Replay.Add({f + 5, Tarnex::ReplayInputDevices::Kind::KeyUp, Tarnex::LSHIFT, 0});
        });
        QuickClock(false);
        Wait("the second leg starts", [] { return Running<L2StartComponent>(); });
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
        QuickClock(true);
        Wait("the blackout", [] { return Running<L2BlackoutComponent>(); });
        QuickClock(false);
        Do("check the blackout", [this] {
            Check(!ShipLightsOn(), "the ship's lights stay on in the blackout");
            Check(Asked("Sound2D_PlayOneShot", "Resources\\Sounds\\Milestone3\\BlackoutTrip.wav"), "no blackout sound");
        });
        // Down the corridor to the office, whose door now opens as the player comes near.
        WalkTo("the office door", 0.0f, -2.0f);
        LookAt("look at the office door", Vector3(1.5f, 1.4f, -2.0f));
        WaitFrames("the office door opens", 40);
        Shot("blackout");
        WalkTo("the office", 3.0f, -2.0f);
        WalkTo("the office's cortex switch", 3.0f, -4.0f);
        UseSwitch("office cortex switch", Vector3(1.72f, 1.4f, -4.2f));
        Do("check the office switch", [this] {
            const SwitchComponent* s = SwitchNamed("Office Cortex Switch");
            Check(s != nullptr && s->switchState, "the office's cortex switch did not turn");
        });
        WalkTo("out of the office", 3.0f, -2.0f);
        WalkTo("the corridor by the office", 0.0f, -2.0f);
        WalkTo("the lounge door", 0.0f, -11.0f);
        WalkTo("the lounge", 3.0f, -11.0f);
        WalkTo("the lounge's cortex switch", 3.0f, -13.2f);
        UseSwitch("lounge cortex switch", Vector3(1.72f, 1.4f, -13.4f));
        Wait("the lights come back", [] { return Running<L2InterludeComponent>(); });
        Do("check the reset", [this] {
            Check(ShipLightsOn(), "the ship's lights did not come back");
            Check(Asked("Sound2D_PlayOneShot", "Resources\\Sounds\\Milestone3\\BlackoutReset.wav"), "no reset sound");
        });
        // Back to the cockpit, whose switch offers navigation after 9 s.
        WalkTo("out of the lounge", 3.0f, -11.0f);
        WalkTo("the corridor by the lounge", 0.0f, -11.0f);
        WalkTo("the cockpit", 0.0f, -17.5f);
        WalkTo("the cockpit console", 0.5f, -21.5f);
        Wait("the cockpit offers navigation", [] {
            const SwitchComponent* s = SwitchNamed("Cockpit Switch");
            return s != nullptr && s->enabled && s->action == "Re-start navigation";
        });
        UseSwitch("cockpit switch", Vector3(0.9f, 1.15f, -22.3f));
        Wait("the asteroid field", [] { return Running<L2AsteroidComponent>(); });
        Keys("5 x3: three fuel cells", {Tarnex::KEY_5, Tarnex::KEY_5, Tarnex::KEY_5});
        LookAt("look out of the bow", Vector3(0.0f, 1.8f, -30.0f));
        WaitFrames("the field shows", 20);
        Shot("asteroid_field");
        QuickClock(true);
        Wait("through the field", [] { return Running<L2EndComponent>(); });
        Do("check the field", [this] {
            std::size_t drives = 0;
            for (const std::string& p : m_Sounds->Paths("Sound2D_PlayOneShot"))
                drives += p == "Resources\\Sounds\\Milestone3\\Hyperdrive.wav";
            Check(drives == 3, "three fuel cells did not give three hyperdrives (" + std::to_string(drives) + ")");
            Tarnex::g_Settings.SetDeveloperTestKeys(false);
        });
        Wait("the cockpit calls", [] {
            const SwitchComponent* s = SwitchNamed("Cockpit Switch");
            return s != nullptr && s->enabled && s->action == "Continue";
        });
        QuickClock(false);
        UseSwitch("cockpit switch", Vector3(0.9f, 1.15f, -22.3f));
        Do("check the completion", [this] {
            Check(Running<GameCompletedComponent>(), "the cockpit switch did not complete the game");
        });
        PrintedInOrder("the second leg's lines", {"GameOver OBJECTIVE START", "StartOfLeg1ObjectiveStart OBJECTIVE START",
                                                  "L2 Start", "L2 Blackout", "L2 Interlude", "L2 Asteroid", "L2 End"});
        InScene("the ending scene", SceneManager::Ending);
        QuickClock(true);
        Wait("the closing words fade in", [] {
            bool in = false;
            Tarnex::ForEachActive<ObjectiveTag, EndingComponent>(
                ecs::g_World, [&](ecs::EntityId, ObjectiveTag&, EndingComponent& e) { in = e.fadeInDone; });
            return in;
        });
        QuickClock(false);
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
        InScene("back in the menu after the roll", SceneManager::MainMenu);
        QuickClock(false);
        WaitFrames("menu settles", 30);
        Click("click Start again", SceneButton(SceneManager::GameScene));
        InScene("a new game", SceneManager::GameScene);
        WaitFrames("game settles", 30);
    }

    // The ship, or none.
    static ShipComponent* Ship(ecs::EntityId* id = nullptr) {
        ShipComponent* ship = nullptr;
        Tarnex::ForEachActive<ShipComponent>(ecs::g_World, [&](ecs::EntityId e, ShipComponent& s) {
            ship = &s;
            if (id != nullptr)
                *id = e;
        });
        return ship;
    }
    static int BrokenPipes() {
        int n = -1;
        Tarnex::ForEachActive<GameplayUIDataComponent>(
            ecs::g_World, [&](ecs::EntityId, GameplayUIDataComponent& hud) { n = hud.brokenObjectCount; });
        return n;
    }
    // The turn (mouse pixels, 0.1 degree each; negative turns left) that faces
    // the burst pipe from where the player stands, facing the bow.
    int PixelsToPipe() const {
        const auto at = PlayerAt();
        std::optional<Vector3> pipe;
        Tarnex::ForEachActive<FixableObjComponent, TransformComponent>(
            ecs::g_World, [&](ecs::EntityId, FixableObjComponent& f, TransformComponent& t) {
                if (f.broken)
                    pipe = t.Position;
            });
        if (!at || !pipe)
            return 0;
        const float degrees = std::atan2(at->x - pipe->x, at->z - pipe->z) * 57.29578f;
        return static_cast<int>(std::lround(-degrees * 10.0f));
    }

    // In the corridor: the ship at 51 of 100 and a pipe bursts by the player;
    // it drains the ship into CRITICAL (red flashing lights, the siren); the
    // player turns to it and holds F until it is repaired, the ship recovers.
    void BurstAndRepairAPipe() {
        Do("let go of W to burst a pipe", [this] {
            m_Replay.Add({m_Replay.Frame() + 1, Tarnex::ReplayInputDevices::Kind::KeyUp, Tarnex::KEY_W, 0});
        });
        WaitFrames("stand", 30);
        Do("burst the pipe nearest the player", [this] {
            ecs::EntityId id = ecs::kNoEntity;
            ShipComponent* ship = Ship(&id);
            Check(ship != nullptr && ship->maxHealth == 100.0f, "the scene has no ship of 100 health");
            if (ship == nullptr)
                return;
            ship->constantDmg = 0.0f;
            ecs::g_World.eventMgr->Emit<ShipSetHealthEvent>(id, 51.0f);
            ecs::g_World.eventMgr->Emit<BreakClosestPipeEvent>();
            Check(BrokenPipes() == 1, "the burst did not count one broken pipe");
            Check(Tarnex::g_InputSystem.vibrationLevel == 3, "the burst did not rumble the pad at level 3");
            Check(Asked("Sound2D_PlayOneShot", "Resources\\Sounds\\Milestone3\\Pipes\\PipeBurstOneShot.wav"),
                  "no burst sound");
        });
        Wait("the ship turns CRITICAL", [] {
            const ShipComponent* ship = Ship();
            return ship != nullptr && ship->condition == ship_t::CRITICAL;
        });
        Do("check the alarm", [this] {
            const ShipComponent* ship = Ship();
            Check(ship != nullptr && ship->health <= 50.0f && ship->health > 49.5f, "CRITICAL away from half health");
            Check(Asked("Sound2D_FadeInLoopSound", "Resources\\Sounds\\Milestone3\\SirenLooped.wav"),
                  "no siren at CRITICAL");
            Check(Asked("Sound_StopSound", "Resources\\Sounds\\Milestone3\\BGM_Gameplay.wav"),
                  "the music did not stop at CRITICAL");
        });
        QuickWait("the lights turn red", 12);
        Shot("pipe_critical");
        auto turn = std::make_shared<int>(0);
        Do("turn to the burst pipe", [this, turn] {
            *turn = PixelsToPipe();
            const int cx = g_Window->GetWidth() / 2, cy = g_Window->GetHeight() / 2;
            for (int i = 1; i <= 6; ++i)
                m_Replay.MouseTo(m_Replay.Frame() + i, cx + *turn / 6, cy);
        });
        WaitFrames("turned", 8);
        auto before = std::make_shared<float>(0.0f);
        Do("hold F on the pipe", [this, before] {
            if (const ShipComponent* ship = Ship())
                *before = ship->health;
            m_Replay.Add({m_Replay.Frame() + 1, Tarnex::ReplayInputDevices::Kind::KeyDown, Tarnex::KEY_F, 0});
        });
        auto frames = std::make_shared<int>(0);
        Wait("the pipe is repaired", [this, frames] {
            if (++*frames > 600) {
                Fail("holding F for 10 s did not repair the pipe");
                return true;
            }
            return BrokenPipes() == 0;
        });
        Do("let go of F", [this, before, frames] {
            m_Replay.Add({m_Replay.Frame() + 1, Tarnex::ReplayInputDevices::Kind::KeyUp, Tarnex::KEY_F, 0});
            const ShipComponent* ship = Ship();
            Check(*frames > 100 && *frames < 160, "the repair did not take about 2 s of holding F");
            Check(ship != nullptr && std::fabs(ship->health - (*before - 2.0f * static_cast<float>(*frames) / 60.0f +
                                                               25.0f)) < 0.5f,
                  "the repair did not give the ship 25 health");
            Check(ship != nullptr && ship->condition == ship_t::STABLE, "the ship is not STABLE after the repair");
            Check(Asked("Sound_StopSound", "Resources\\Sounds\\Milestone3\\SirenLooped.wav"),
                  "the siren did not stop");
            Check(Asked("Sound2D_PlayOneShot", "Resources\\Sounds\\Milestone3\\Pipes\\FixPipe.wav"),
                  "the repair tool made no sound");
        });
        QuickWait("the lights come back", 25);
        Shot("pipe_repaired");
        Do("turn back to the bow", [this, turn] {
            const int cx = g_Window->GetWidth() / 2, cy = g_Window->GetHeight() / 2;
            for (int i = 1; i <= 6; ++i)
                m_Replay.MouseTo(m_Replay.Frame() + i, cx - *turn / 6, cy);
        });
        WaitFrames("turned back", 8);
        Do("hold W again", [this] {
            m_Replay.Add({m_Replay.Frame() + 1, Tarnex::ReplayInputDevices::Kind::KeyDown, Tarnex::KEY_W, 0});
        });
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
        AcceptTheTaskAtTheConsole();
        QuickClock(true);
        Wait("a pipe bursts", [] { return BrokenPipes() > 0; });
        QuickClock(false);
        // Its sparks come from the shared random engine: seeded as they
        // begin, they fly the same way on every run.
        Do("seed the random engine for the sparks", [] { SeedRandomEngine(7); });
        auto pipe = std::make_shared<Vector3>();
        Do("the burst pipe", [this, pipe] {
            Tarnex::ForEachActive<FixableObjComponent, TransformComponent>(
                ecs::g_World, [&](ecs::EntityId, FixableObjComponent& f, TransformComponent& t) {
                    if (f.broken)
                        *pipe = t.Position;
                });
            Check(BrokenPipes() == 1 && pipe->Length() > 0.0f, "the first pipe step did not burst one pipe");
            Check(Asked("Sound2D_PlayOneShot", "Resources\\Sounds\\Milestone3\\Pipes\\PipeBurstOneShot.wav"),
                  "no burst sound");
        });
        PrintedInOrder("the pipe step's objective lines",
                       {"AiBriefObjectiveStart OBJECTIVE START", "FixPipe1ObjectiveStart OBJECTIVE START"});
        WalkTo("the cockpit door", 0.0f, -17.5f);
        // Beside the pipe, on the corridor's middle line, then face it.
        WalkToPoint("the burst pipe", [pipe] { return Vector3(0.3f * pipe->x, 0.0f, pipe->z); });
        LookAtPoint("look at the burst pipe", [pipe] { return Vector3(pipe->x, 1.3f, pipe->z); });
        Shot("short_pipe_burst");
        auto frames = std::make_shared<int>(0);
        Do("hold F on the pipe", [this] {
            m_Replay.Add({m_Replay.Frame() + 1, Tarnex::ReplayInputDevices::Kind::KeyDown, Tarnex::KEY_F, 0});
        });
        Wait("the pipe is repaired", [this, frames] {
            if (++*frames > 600) {
                Fail("holding F for 10 s did not repair the pipe");
                return true;
            }
            return BrokenPipes() == 0;
        });
        Do("let go of F", [this, frames] {
            m_Replay.Add({m_Replay.Frame() + 1, Tarnex::ReplayInputDevices::Kind::KeyUp, Tarnex::KEY_F, 0});
            Check(*frames > 100 && *frames < 160, "the repair did not take about 2 s of holding F");
            Check(Asked("Sound2D_PlayOneShot", "Resources\\Sounds\\Milestone3\\Pipes\\FixPipe.wav"),
                  "the repair tool made no sound");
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
            WaitAwake();
            Do("name the shot", [this] {
                m_Shot = "hud_" + std::to_string(g_Window->GetWidth()) + "x" + std::to_string(g_Window->GetHeight());
            });
            WaitFrames("shot taken", 1);
            Do("quit", [] { Tarnex::g_SceneManager.SetNextScene(SceneManager::Quit); });
            Wait("quit", [] { return false; });
            return;
        }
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
        WaitFrames("menu music fades in", 90);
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
        WaitFrames("credits scroll", 300);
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

        Click("click Start", SceneButton(SceneManager::GameScene));
        InScene("game scene", SceneManager::GameScene);
        Do("note the game's start", [this] { m_GameEnteredAt = GetFrameTimer().GetTotalTime(); });
        WaitFrames("game settles", 30);
        StorySteps();
        TakeACube();
        WalkTheShip();
        OpeningLinesPrinted();
        SeatTheCubeInTheFarm();
        WalkTo("the corridor by the farm", 0.0f, 9.0f);
        VisitTheMachineRoom();
        PlayTheGauge();
        PlayTheLightPuzzle();
        Tap("Escape", Tarnex::ESCAPE);
        WaitFrames("pause shows", 3);
        Do("check pause", [this] {
            Check(GetFrameTimer().GetTimeScale() == 0.0f, "Escape: the time scale is not 0");
            Check(!Tarnex::g_InputSystem.cursorLocked, "Escape: the cursor stays locked");
            Check(PageShown(page_details::PAUSE), "Escape: the pause page is not shown");
            Check(m_Sounds->Count("Sound_PauseAll") > 0, "Escape: the sound was not paused");
            m_Replay.Add({m_Replay.Frame() + 1, Tarnex::ReplayInputDevices::Kind::KeyDown, Tarnex::KEY_F, 0});
        });
        WaitFrames("hold F while paused", 2);
        Do("gameplay input is ignored", [this] {
            Check(Tarnex::g_InputSystem.IsActionDown(25) == 0.0f, "paused: the use action still acts");
            m_Replay.Add({m_Replay.Frame() + 1, Tarnex::ReplayInputDevices::Kind::KeyUp, Tarnex::KEY_F, 0});
        });
        // The pointer on Resume (it shows its hover picture), and back to
        // the window's centre before the game takes the cursor again.
        Do("pointer on Resume", [this] {
            const auto at = ButtonCentre(Has<ResumeButtonTag>());
            Check(at.has_value(), "the pause page shows no Resume button");
            if (at)
                m_Replay.MouseTo(m_Replay.Frame() + 1, at->first, at->second);
        });
        WaitFrames("hover", 2);
        Shot("pause");
        Do("pointer to the centre", [this] {
            m_Replay.MouseTo(m_Replay.Frame() + 1, g_Window->GetWidth() / 2, g_Window->GetHeight() / 2);
        });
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
        // The selection keeps its place while the page is away.
        Pad("pad Start", {platform::pad_button::Start});
        Do("pad pause", [this] { Check(GetFrameTimer().GetTimeScale() == 0.0f, "Start: the game did not pause"); });
        Selects("the Resume button (pad)", Has<ResumeButtonTag>());
        Pad("pad A: resume", {platform::pad_button::A});
        Do("pad resume", [this] { Check(GetFrameTimer().GetTimeScale() == 1.0f, "A on Resume: no resume"); });

        // The game-over page, from standing still in the tutorial's choice
        // window; Escape no longer pauses.
        StandStillThroughTheTutorial();
        WaitFrames("game-over page fades in", 150);
        Do("check game over", [this] {
            bool over = false;
            Tarnex::ForEachActive<ObjectiveTag, GameOverComponent>(
                ecs::g_World, [&](ecs::EntityId, ObjectiveTag&, GameOverComponent&) { over = true; });
            Check(over, "the level script did not enter the game over");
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
        PlayLegTwo();
        // The pause page's Main Menu button, with the mouse.
        Tap("pause for the menu", Tarnex::ESCAPE);
        WaitFrames("pause shows", 3);
        Click("click Main Menu", SceneButton(SceneManager::MainMenu));
        InScene("back in the menu", SceneManager::MainMenu);
        WaitFrames("menu settles", 30);
        // The credit roll, from the credits page.
        Keys("Down x3, Enter: Credits", {Tarnex::DOWN, Tarnex::DOWN, Tarnex::DOWN, Tarnex::ENTER});
        WaitFrames("credits page shows", 30);
        Keys("Down x2, Enter: Credit roll", {Tarnex::DOWN, Tarnex::DOWN, Tarnex::ENTER});
        InScene("credit roll", SceneManager::CreditRoll);
        WaitFrames("credits scroll", 420);
        Shot("credits");
        InScene("credits return to the menu", SceneManager::MainMenu);
        WaitFrames("menu settles", 30);
        Click("click Quit", SceneButton(SceneManager::Quit));
        // The loop ends with the program: the script is through once the
        // scene manager quits (Report looks).
        Wait("quit", [] { return false; });
    }

    // The step the objective holder runs.
    template <class Step>
    static bool Holding() {
        bool holding = false;
        Tarnex::ForEachActive<ObjectiveTag, Step>(ecs::g_World,
                                                  [&](ecs::EntityId, ObjectiveTag&, Step&) { holding = true; });
        return holding;
    }
    // The cube tutorial's stage, or none outside the tutorial.
    static std::optional<int> TutorialStage() {
        std::optional<int> stage;
        Tarnex::ForEachActive<ObjectiveTag, CreateFuelCubeForHyperDriveComponent>(
            ecs::g_World, [&](ecs::EntityId, ObjectiveTag&, CreateFuelCubeForHyperDriveComponent& t) {
                stage = t.stage;
            });
        return stage;
    }
    // Taps a developer key once `ready` holds, then waits for `done`.
    void KeyWhen(const std::string& name, std::int32_t key, std::function<bool()> ready, std::function<bool()> done) {
        Wait("ready for " + name, std::move(ready));
        Tap(name, key);
        Wait("after " + name, std::move(done));
    }

    // From wherever the walk left the player, through the corridor to the
    // cockpit switch, which answers the AI brief (F on it). The pipe steps
    // burst their pipes and the developer keys 1, 2 and 4 repair them; in the
    // cube tutorial key 4 skips the stages that wait on the player's work
    // (Soil, its growth, the meal, Battery), and the timed ones run on the
    // quick clock.
    // In the choice window the player stands still, and 50 s later the run
    // is over: the real game over shows its page.
    void StandStillThroughTheTutorial() {
        Do("developer keys", [this] {
            Check(Tarnex::g_Settings.GetDeveloperTestKeys(), "the play's settings leave the developer keys off");
        });
        WalkTo("back to the machine room door", -5.5f, -6.0f); // from the gauge
        WalkTo("the corridor by the machine room", 0.0f, -6.0f);
        AcceptTheTaskAtTheConsole();
        RepairThePipesWithTheKeys();
        Do("the tutorial begins", [this] {
            Check(Asked("Sound2D_FadeInLoopSound", "Resources\\Sounds\\Milestone3\\BGM_Gameplay.wav"),
                  "the gameplay music did not come in after the pipes");
        });
        StandStillInTheChoiceWindow();
    }

    // To the cockpit console and F on its switch, which answers the AI brief.
    void AcceptTheTaskAtTheConsole() {
        WalkTo("the cockpit console", 0.5f, -21.5f);
        LookAt("look at the cockpit switch", Vector3(0.9f, 1.15f, -22.3f));
        Tap("F: accept the task", Tarnex::KEY_F);
        Wait("the brief ends at the switch", [] { return Holding<FixPipe1Component>(); });
    }

    // The pipe steps burst their pipes and the developer keys 1, 2 and 4
    // repair them, on the quick clock, until the cube tutorial begins.
    void RepairThePipesWithTheKeys() {
        Do("quick clock", [this] { m_FrameNanos = kQuickFrameNanos; });
        KeyWhen("key 1 repairs", Tarnex::KEY_1, [] { return BrokenPipes() > 0; },
                [] { return Holding<FixPipe2Component>(); });
        KeyWhen("key 2 repairs", Tarnex::KEY_2, [] { return BrokenPipes() > 0; },
                [] { return Holding<FixPipe4Component>(); }); // pipe 3 goes on at its break
        KeyWhen("key 4 repairs", Tarnex::KEY_4,
                [] {
                    bool broken = false;
                    Tarnex::ForEachActive<ObjectiveTag, FixPipe4Component>(
                        ecs::g_World, [&](ecs::EntityId, ObjectiveTag&, FixPipe4Component& p) { broken = p.pipesBroken; });
                    return broken;
                },
                [] { return TutorialStage().has_value(); });
    }

    void StandStillInTheChoiceWindow() {
        // Key 4 once in each stage that waits on the player's work (stage 1
        // waits on a growing soil cube: by now the farm's may be grown or
        // used by the machines).
        auto skipped = std::make_shared<int>(-3);
        Wait("the choice window", [this, skipped] {
            const std::optional<int> stage = TutorialStage();
            if (stage == 6)
                return true;
            if (stage && (*stage == -1 || *stage == 1 || *stage == 3 || *stage == 5) && *stage != *skipped) {
                *skipped = *stage;
                m_Replay.Tap(m_Replay.Frame() + 1, Tarnex::KEY_4);
            }
            return false;
        });
        auto start = std::make_shared<double>(0.0);
        auto at = std::make_shared<Vector3>();
        Do("stand still", [this, start, at] {
            *start = GetFrameTimer().GetTotalTime();
            *at = PlayerAt().value_or(Vector3());
        });
        Wait("the run is over", [] { return Holding<GameOverComponent>(); });
        Do("60 Hz clock", [this] { m_FrameNanos = kFrameNanos; });
        Do("check the wait", [this, start, at] {
            const double waited = GetFrameTimer().GetTotalTime() - *start;
            Check(waited > 49.9 && waited < 50.5, "the game over did not come 50 s into the choice window");
            const auto now = PlayerAt();
            Check(now && (*now - *at).Length() < 0.01f, "the player moved in the choice window");
            const ShipComponent* ship = Ship();
            Check(ship != nullptr && ship->health > 0.0f, "the ship's health ended the run, not the tutorial");
            Check(Asked("Sound2D_PlayOneShot", "Resources\\Sounds\\Voice lines\\Tutorial\\7y-Escape.wav"),
                  "the escape line was not played");
        });
        PrintedInOrder("the first leg's objective lines",
                       {"AiBriefObjectiveStart OBJECTIVE START", "AiBriefObjectiveEnd OBJECTIVE END",
                        "FixPipe1ObjectiveStart OBJECTIVE START", "FixPipeObjectiveEnd OBJECTIVE END",
                        "FixPipe2ObjectiveStart OBJECTIVE START", "FixPipe2ObjectiveEnd OBJECTIVE END",
                        "FixPipe3ObjectiveStart OBJECTIVE START", "FixPipe3ObjectiveEnd OBJECTIVE END",
                        "FixPipe4ObjectiveStart OBJECTIVE START", "FixPipe4ObjectiveEnd OBJECTIVE END",
                        "CreateFuelCubeForHyperDriveComponent OBJECTIVE START",
                        "CreateFuelCubeForHyperDriveObjectiveEnd OBJECTIVE END", "GameOver OBJECTIVE START"});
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
