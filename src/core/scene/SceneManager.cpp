/*
 * Runs the program as a loop over scene ids. Run takes the current id's object through its calls,
 * RunFrames repeats frames until m_Next differs from m_Current, and Run then shifts the ids along.
 * A switch is asked for through SetNextScene, which just stores an id, so the frame in progress
 * finishes first. Scene objects must be in their slots before they are requested, since an empty
 * slot is refused.
 */
#include "core/scene/SceneManager.h"

#include "core/FrameTimer.h"
#include "core/Window.h"
#include "platform/Messages.h"

#include <rttr/registration>

#include <iostream>
#include <string>

RTTR_REGISTRATION {
    using Tarnex::SceneManager;
    using rttr::value;
    // Ending (11) has no text of its own.
    rttr::registration::enumeration<SceneManager::Scene>("Scene Type")(
        value("_Null", SceneManager::Null), value("_Quit", SceneManager::Quit),
        value("_Restart", SceneManager::Restart), value("GameScene", SceneManager::GameScene),
        value("MainMenu", SceneManager::MainMenu), value("SettingsScene", SceneManager::SettingsScene),
        value("SceneDev", SceneManager::SceneDev), value("Credits", SceneManager::Credits),
        value("HowToPlay", SceneManager::HowToPlay), value("Logo", SceneManager::Logo),
        value("CreditRoll", SceneManager::CreditRoll), value("Retry", SceneManager::Retry));
}

namespace Tarnex {

SceneManager g_SceneManager(SceneManager::Logo);

namespace {

// The id with its registered text, for console lines: "5 (Credits)".
std::string Describe(std::int32_t id) {
    // Indexed by id, so the order must follow the Scene enum: entry 7 is SceneDev and entry 12 is
    // _Null.
    static const char* const kTexts[] = {"_Quit",    "_Restart",  "GameScene", "MainMenu",   "SettingsScene",
                                         "Credits",  "HowToPlay", "SceneDev",  "Logo",       "CreditRoll",
                                         "Retry",    "Ending",    "_Null"};
    std::string text = std::to_string(id);
    if (id >= 0 && id <= SceneManager::Null)
        text += std::string(" (") + kTexts[id] + ")";
    return text;
}

} // namespace

SceneManager::SceneManager(Scene first) : m_Current(first), m_Next(first) {
    drainMessages = &SceneManager::DrainWindowMessages;
    // g_Window is read at each call, not captured here, so the window may be created after this
    // global is constructed.
    windowRunning = [] { return g_Window != nullptr && g_Window->IsRunning(); };
}

// Doubles as the bounds check for m_Scenes: the ids accepted here lie below its 13 entries, so
// callers index the array only after this returns true.
bool SceneManager::HasSceneSlot(std::int32_t id) {
    switch (id) {
    case GameScene:
    case MainMenu:
    case SettingsScene:
    case SceneDev:
    case Logo:
    case CreditRoll:
    case Retry:
    case Ending:
        return true;
    default:
        return false;
    }
}

bool SceneManager::SetSceneObject(Scene id, std::unique_ptr<IScene> scene) {
    if (!HasSceneSlot(id)) {
        std::cerr << "Scene manager: scene " << Describe(id) << " has no place for a scene object; not set"
                  << std::endl;
        return false;
    }
    m_Scenes[static_cast<std::size_t>(id)] = std::move(scene);
    return true;
}

IScene* SceneManager::GetScene(std::int32_t id) const {
    return HasSceneSlot(id) ? m_Scenes[static_cast<std::size_t>(id)].get() : nullptr;
}

void SceneManager::SetNextScene(std::int32_t id) {
    // Quit and Restart are commands to the loop and have no object, so they skip the object test.
    // With scene 8 current, asking for 3 and then for 8 in one frame cancels the switch.
    if (id == Quit || id == Restart || GetScene(id) != nullptr) {
        m_Next = id;
        return;
    }
    std::cerr << "Scene manager: scene " << Describe(id) << " has no scene object; request refused, next scene stays "
              << Describe(m_Next) << std::endl;
}

void SceneManager::DrawCurrentScene() {
    if (IScene* scene = GetCurrentScene())
        scene->Draw();
}

void SceneManager::DrainWindowMessages() {
    platform::Message message;
    while (platform::PollMessage(message)) {
        // Clearing the flag does not cut the frame short: the message is still dispatched, and
        // RunFrames reads the flag after the step and the draw.
        if (message.id == platform::msg::Quit && g_Window != nullptr)
            g_Window->SetRunning(false);
        platform::DispatchMessage(message);
    }
}

void SceneManager::RunFrames() {
    // A request made during Init ends this loop before its first frame, and Free follows at once.
    while (m_Next == m_Current) {
        if (drainMessages)
            drainMessages();
        if (frameStep)
            frameStep();
        DrawCurrentScene();
        // Tested last, so a closed window overrides a request made during the frame. An empty
        // windowRunning counts as closed.
        if (!windowRunning || !windowRunning())
            m_Next = Quit;
    }
}

void SceneManager::Run() {
    while (m_Current != Quit) {
        const bool restart = m_Current == Restart;
        // Leaving scene 2 by a restart gives previous 2 and current 1; this sets current and next
        // back to 2. Without resetting m_Next, RunFrames would return at once and the restart
        // would repeat without end.
        if (restart)
            m_Current = m_Next = m_Previous;
        IScene* scene = GetScene(m_Current);
        if (scene == nullptr) {
            // Only a first id or a restart without a scene before it get here:
            // requests are checked when they are made.
            std::cerr << "Scene manager: scene " << Describe(m_Current)
                      << " has no scene object; the scene loop ends" << std::endl;
            m_Previous = m_Current;
            m_Current = m_Next = Quit;
            break;
        }
        // Pairs with the Unload skipped below: a restart keeps its entities, and a second Load
        // would create them again.
        if (!restart) {
            if (showLoadingPicture)
                showLoadingPicture();
            scene->Load();
        }
        scene->Init();
        RunFrames();
        scene->Free();
        if (m_Next != Restart)
            scene->Unload();
        m_Previous = m_Current;
        m_Current = m_Next;
        // A scene that froze game time while the window was in the background
        // (the credit roll, the ending) must not carry that into the next one.
        SetGameActive(true);
    }
}

} // namespace Tarnex
