#pragma once

#include "core/scene/IScene.h"
#include "core/scene/SceneManager.h"
#include "ecs/QueryFilter.h"

#include <rapidjson/fwd.h>

#include <functional>
#include <string>

class FrameTimer;

namespace ecs {
class World;
}

namespace Event {
class EventBus;
}

namespace Tarnex {

class InputSystem;
class MouseRayClick;

// What the scenes act on. The program's globals by default; tests hand in
// their own world, clock, input, scene manager, focus and preloading.
struct SceneServices {
    ecs::World* world;
    FrameTimer* timer;
    InputSystem* input;
    SceneManager* scenes;
    Event::EventBus* bus;
    // Whether the window has the focus (the program's window by default).
    std::function<bool()> isFocused;
    // Preloads what one root element of a scene file lists.
    std::function<void(const rapidjson::Value&)> preload;

    // The program's globals.
    SceneServices();
};

// The scene files.
inline constexpr const char* kGameSceneFile = "Resources\\Scene\\mordal_milestone2finalversion_2.scene";
inline constexpr const char* kMainMenuSceneFile = "Resources\\Scene\\FinalMainMenu_3.scene";
inline constexpr const char* kSettingsSceneFile = "Resources\\Scene\\settings.scene";
inline constexpr const char* kLogoSceneFile = "Resources\\Scene\\LogoScene.scene";
inline constexpr const char* kCreditsSceneFile = "Resources\\Scene\\Credits.scene";
inline constexpr const char* kEndingSceneFile = "Resources\\Scene\\EndingScene.scene";

inline constexpr const char* kMenuMusic = "Resources\\Sounds\\Milestone3\\BGM_MainMenu.wav";
inline constexpr const char* kMenuClick = "Resources\\Sounds\\Milestone3\\MainMenuButtonClick.wav";

// The base of the game's scenes: empty slots, the scene-file load and the
// shared unload (every entity but the prefab templates).
class GameSceneBase : public IScene {
public:
    explicit GameSceneBase(SceneServices services) : m_Services(std::move(services)) {}

    void Load() override {}
    void Init() override {}
    void Update(float) override {}
    void Draw() override {}
    void Free() override {}
    void Unload() override;

protected:
    // Preloads what each root element lists, then reads the prefab
    // instances and the archetypes. A file that cannot be opened gives an
    // empty scene, silently.
    void LoadFile(const char* path);
    // Sets the game-active flag and un-pauses the sound while the window has
    // the focus; clears the flag and pauses the sound otherwise.
    void FocusStep();
    bool IsFocused() const { return m_Services.isFocused && m_Services.isFocused(); }

    SceneServices m_Services;
};

// The ship: the game itself.
class GameScene : public GameSceneBase {
public:
    using GameSceneBase::GameSceneBase;
    void Load() override;
    void Init() override;
    void Update(float dt) override;

    // Focus loss, the pause key (Escape / START) and the resume buttons.
    void PauseTriggers();
    bool ObjectiveStarted() const { return m_ObjectiveStarted; }

private:
    bool m_ObjectiveStarted = false;
};

// The main menu.
class StartScene : public GameSceneBase {
public:
    using GameSceneBase::GameSceneBase;
    void Load() override;
    void Update(float dt) override;
    void Unload() override;
};

// The settings room. Its click handler is subscribed once, on the first
// visit, and acts only while this scene is the current one.
class SettingsScene : public GameSceneBase {
public:
    using GameSceneBase::GameSceneBase;
    void Load() override;
    void Init() override;
    void Update(float dt) override;
    void OnMouseRayClick(MouseRayClick& click);

private:
    bool m_Subscribed = false;
};

// A scene for development: every slot empty.
class SceneDev : public IScene {
public:
    void Load() override {}
    void Init() override {}
    void Update(float) override {}
    void Draw() override {}
    void Free() override {}
    void Unload() override {}
};

// Asks for the game scene at once: the level is unloaded and read again.
class RetryScene : public GameSceneBase {
public:
    using GameSceneBase::GameSceneBase;
    void Unload() override {}
    void Update(float dt) override;
};

// The logo: starts the sprite fades and leaves for the menu when they are
// done or a key is pressed.
class LogoScene : public GameSceneBase {
public:
    using GameSceneBase::GameSceneBase;
    void Load() override;
    void Init() override;
    void Update(float dt) override;

private:
    ecs::QueryFilter m_LogoFilter;
    bool m_RootFadePending = true;
};

// The credit roll: fades its titles out and scrolls, fades its closing
// sprites in when the scroll ends, then returns to the menu; any key returns
// at once.
class CreditRollScene : public GameSceneBase {
public:
    using GameSceneBase::GameSceneBase;
    void Load() override;
    void Init() override;
    void Update(float dt) override;

private:
    ecs::QueryFilter m_ScrollFilter;
    ecs::QueryFilter m_FadeInFilter;
    bool m_FirstFrame = true;
    bool m_ScrollFinished = false;
};

// The ending: starts the ending objective on its first frame.
class EndingScene : public GameSceneBase {
public:
    using GameSceneBase::GameSceneBase;
    void Load() override;
    void Init() override;
    void Update(float dt) override;

private:
    bool m_ObjectiveStarted = false;
};

// Puts one object of every scene class into the manager's table.
void InstallScenes(SceneManager& manager, const SceneServices& services);

} // namespace Tarnex
