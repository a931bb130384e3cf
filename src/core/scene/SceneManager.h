#pragma once

#include "core/scene/IScene.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace Tarnex {

// Owns one object of every scene class, keeps the current, next and previous
// scene ids and runs the main loop: load and initialise the current scene,
// run frames until another scene is requested or the window closes, free and
// unload it, move on. The concrete scene classes live above the engine core;
// start-up puts one object of each into the table (SetSceneObject).
class SceneManager {
public:
    // The scene ids; scene files name them by their registered texts ("Scene Type").
    enum Scene : std::int32_t {
        Quit = 0,          // "_Quit": ends the loop
        Restart = 1,       // "_Restart": initialises the previous scene again
        GameScene = 2,     // "GameScene"
        MainMenu = 3,      // "MainMenu"
        SettingsScene = 4, // "SettingsScene"
        Credits = 5,       // "Credits" (no scene object)
        HowToPlay = 6,     // "HowToPlay" (no scene object)
        SceneDev = 7,      // "SceneDev"
        Logo = 8,          // "Logo"
        CreditRoll = 9,    // "CreditRoll"
        Retry = 10,        // "Retry"
        Ending = 11,       // no registered text
        Null = 12,         // "_Null": there is no previous scene
    };

    // current = next = first, previous = Null.
    explicit SceneManager(Scene first);
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;
    virtual ~SceneManager() = default;

    // Whether the id has a slot for a scene object: 2, 3, 4, 7, 8, 9, 10, 11.
    static bool HasSceneSlot(std::int32_t id);
    // Puts the scene object of a slot in place (replacing one there). An id
    // without a slot is refused with a console line.
    bool SetSceneObject(Scene id, std::unique_ptr<IScene> scene);

    // Asks for a switch once the current frame has finished; only the last
    // request of a frame counts, and a request for the current id changes
    // nothing. Quit and Restart are always taken; an id that has no scene
    // object (5, 6, 12, any id out of range, an empty slot) is refused with a
    // console line and the current request stays.
    void SetNextScene(std::int32_t id);
    // The scene object of an id, or null.
    IScene* GetScene(std::int32_t id) const;
    IScene* GetCurrentScene() const { return GetScene(m_Current); }
    void DrawCurrentScene();

    // The main loop; returns once the current id is Quit.
    void Run();

    std::int32_t GetCurrent() const { return m_Current; }
    std::int32_t GetNext() const { return m_Next; }
    std::int32_t GetPrevious() const { return m_Previous; }

    // The loop's seams; start-up fills the first two, tests all four.
    // Draws and presents the loading picture at once, before a scene's Load.
    std::function<void()> showLoadingPicture;
    // One frame step (timer, input, systems, flush, scene Update, swap).
    std::function<void()> frameStep;
    // Drains the window's message queue: a quit stops the window. The default
    // drains the platform's queue and dispatches every message.
    std::function<void()> drainMessages;
    // Whether the window still runs; the default asks the window global (no
    // window: not running).
    std::function<bool()> windowRunning;

    // The default of drainMessages.
    static void DrainWindowMessages();

private:
    void RunFrames();

    std::array<std::unique_ptr<IScene>, 13> m_Scenes;
    std::int32_t m_Current;
    std::int32_t m_Next;
    std::int32_t m_Previous = Null;
};

// The program's scene manager, first scene Logo.
extern SceneManager g_SceneManager;

} // namespace Tarnex
