/*
 * Holds the scenes of the game, each with its own load, init, per-frame and unload steps, and the
 * table that hands them to the scene manager. Scenes reach the world, timer, input and sound
 * through the shared SceneServices and ask for a change of scene with SetNextScene. One object
 * serves every visit to its scene, so Init has to reset the per-visit flags. Several scenes hold
 * their opening event back until the first Update and use such a flag to send it once.
 */
#include "game/ui/scenes/Scenes.h"

#include "components/events/SoundEvents.h"
#include "components/events/StoryEvents.h"
#include "components/events/UiEvents.h"
#include "components/events/GameplayEvents.h"
#include "components/gameplay/PlayerComponent.h"
#include "components/scene/SceneFiles.h"
#include "components/settings/SettingComponents.h"
#include "components/story/ObjectiveComponent.h"
#include "components/tags/Tags.h"
#include "components/ui/AnimationComponents.h"
#include "components/ui/InteractiveComponents.h"
#include "components/ui/LayoutComponents.h"
#include "core/BusEvents.h"
#include "core/EventBus.h"
#include "core/FrameTimer.h"
#include "core/Window.h"
#include "core/transform/TransformComponent.h"
#include "core/input/InputSystem.h"
#include "ecs/SystemMgr.h"
#include "ecs/World.h"
#include "game/ui/AnyKey.h"
#include "game/ui/UiQuery.h"
#include "platform/Path.h"
#include "resources/ResourceMgr.h"

#include <imgui.h>

#include <filesystem>
#include <iostream>
#include <memory>

namespace Tarnex {

namespace {

std::filesystem::path SoundPath(const char* path) { return std::filesystem::path(path); }

} // namespace

// The defaults point at the program's global objects. The focus test reads g_Window at each call,
// so the services can be built before the window exists; until then the answer is false.
SceneServices::SceneServices()
    : world(&ecs::g_World), timer(&GetFrameTimer()), input(&g_InputSystem), scenes(&g_SceneManager),
      bus(&Event::GetEventBus()), isFocused([] { return g_Window != nullptr && g_Window->IsFocused(); }),
      preload([](const rapidjson::Value& element) { g_ResourceMgr.PreloadResources(element); }) {}

// ---- shared ----

void GameSceneBase::LoadFile(const char* path) {
    LoadSceneFile(*m_Services.world, platform::NormalisePath(path), m_Services.preload);
}

void GameSceneBase::Unload() { UnloadSceneEntities(*m_Services.world); }

// Meant for every frame: the active flag and the sound event are sent again each time, not just
// when the focus changes.
void GameSceneBase::FocusStep() {
    if (IsFocused()) {
        SetGameActive(true);
        m_Services.world->Emit<Sound_UnPauseAll>();
    } else {
        SetGameActive(false);
        m_Services.world->Emit<Sound_PauseAll>();
    }
}

// ---- game ----

void GameScene::Load() {
    // A run can be left while paused, with a time scale of 0, so the scale and the input block are
    // put back before anything is loaded.
    m_Services.timer->SetTimeScale(1.0f);
    m_Services.input->SetGameplayActionsBlocked(false);
    // Every system's state of the last run (locks, timers, a cube in hand)
    // goes back to its start, so a retry or a new game starts as the first.
    m_Services.world->systemMgr->OnNewRun.Emit();
    LoadFile(kGameSceneFile);
}

void GameScene::Init() {
    m_Services.input->SetCursorLock(true);
    // Makes the first Update of this visit send the objective signal again; without it a second
    // run would start with no signal.
    m_ObjectiveStarted = false;
}

void GameScene::PauseTriggers() {
    ecs::World& world = *m_Services.world;
    // Sent on each frame without focus. Getting the focus back does not resume the game; that
    // takes the action or the button below.
    if (!IsFocused())
        world.Emit<PauseGameEvent>();
    if (m_Services.input->IsActionPressed(1) != 0.0f) {
        // Once the player's objective is game over or completed the action no longer toggles the
        // pause. The focus check above and the resume button below are not affected.
        bool blocked = false;
        ForEachActive<PlayerComponent, ObjectiveComponent>(
            world, [&](ecs::EntityId, PlayerComponent&, ObjectiveComponent& objective) {
                if (objective.currentObjective == Objectives::GAME_OVER ||
                    objective.currentObjective == Objectives::GAME_COMPLETED)
                    blocked = true;
            });
        if (!blocked) {
            // The time scale itself serves as the pause state: above 0 the action pauses, at 0 it
            // resumes, so no separate flag can drift from it.
            if (m_Services.timer->GetTimeScale() > 0.0f)
                world.Emit<PauseGameEvent>();
            else
                world.Emit<UnpauseGameEvent>();
        }
    }
    ForEachActive<ResumeButtonTag, ButtonComponent>(world, [&](ecs::EntityId, ResumeButtonTag&, ButtonComponent& b) {
        if (!b.IsPressed())
            return;
        // Clearing the state uses up the press, so the same press does not send a second resume
        // while the button still reads as pressed.
        b.SetState(0);
        world.Emit<UnpauseGameEvent>();
    });
}

void GameScene::Update(float) {
    PauseTriggers();
    if (!m_ObjectiveStarted) {
        m_ObjectiveStarted = true;
        m_Services.world->Emit<SignalObjectiveStart>();
    }
}

// ---- main menu ----

void StartScene::Load() {
    // Undoes what a game may leave behind: a locked cursor, a time scale of 0 and blocked actions.
    m_Services.input->SetCursorLock(false);
    m_Services.timer->SetTimeScale(1.0f);
    m_Services.input->SetGameplayActionsBlocked(false);
    ecs::World& world = *m_Services.world;
    // The order matters: old sounds are stopped and the pause lifted before the menu music is
    // requested, since a stop sent last would cover the new music as well.
    world.Emit<Sound_StopAllSound>();
    world.Emit<Sound_UnPauseAll>();
    LoadFile(kMainMenuSceneFile);
    world.Emit<Sound2D_FadeInLoopSound>(SoundPath(kMenuMusic), SoundType::Music, 5.0f);
}

// Unlike FocusStep this touches only the sound and leaves the game's active flag as it is.
void StartScene::Update(float) {
    if (IsFocused())
        m_Services.world->Emit<Sound_UnPauseAll>();
    else
        m_Services.world->Emit<Sound_PauseAll>();
}

void StartScene::Unload() {
    // The menu music belongs to no later scene, so its fade-out is requested before the base class
    // removes the entities.
    m_Services.world->Emit<Sound_FadeOutSound>(SoundPath(kMenuMusic), 1.0f);
    GameSceneBase::Unload();
}

// ---- settings ----

void SettingsScene::Load() { LoadFile(kSettingsSceneFile); }

void SettingsScene::Init() {
    // The bus keeps its handlers for good: one subscription serves every visit.
    if (!m_Subscribed && m_Services.bus != nullptr) {
        // The bus is given this object, so the scene has to live as long as the bus can deliver
        // clicks. With no bus the flag stays false, and the next Init tries again.
        m_Services.bus->Subscribe(this, &SettingsScene::OnMouseRayClick);
        m_Subscribed = true;
    }
}

void SettingsScene::OnMouseRayClick(MouseRayClick& click) {
    // The subscription outlasts the visit, so clicks made in other scenes arrive here too and have
    // to be dropped. Within the settings only a click on entity 2 leads back to the menu.
    if (m_Services.scenes->GetCurrent() != SceneManager::SettingsScene || click.Entity != 2)
        return;
    m_Services.world->Emit<Sound2D_PlayOneShot>(SoundPath(kMenuClick), SoundType::SFX);
    m_Services.scenes->SetNextScene(SceneManager::MainMenu);
}

void SettingsScene::Update(float) {
    ecs::World& world = *m_Services.world;
    const ecs::Entity* entity = world.entityMgr->GetEntity(4);
    GammaComponent* gamma = world.GetComponent<GammaComponent>(4);
    // The slider needs an active entity 4 with a GammaComponent. The context check has to come
    // before GetIO, which must not be called without an ImGui context.
    if (entity == nullptr || !entity->active || gamma == nullptr || ImGui::GetCurrentContext() == nullptr)
        return;
    const ImGuiIO& io = ImGui::GetIO();
    // The pivot (0.5, 0) puts the middle of the top edge at this point: on a 1920x1080 display
    // that is x 1152 and y 529.2. Setting it each frame keeps the slider in place when the display
    // size changes.
    ImGui::SetNextWindowPos(ImVec2(0.6f * io.DisplaySize.x, 0.49f * io.DisplaySize.y), ImGuiCond_Always,
                            ImVec2(0.5f, 0.0f));
    // In ImGui a size of 0 on an axis means fitting the window to its content.
    ImGui::SetNextWindowSize(ImVec2(0.0f, 0.0f));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                   ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse |
                                   ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoBackground |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                                   ImGuiWindowFlags_NoNavInputs | ImGuiWindowFlags_NoNavFocus;
    ImGui::Begin("##GammaSlider", nullptr, flags);
    // Edits the component's value in place, 0.2 per pixel dragged, within 0.2 to 5. The "##" hides
    // the label but still gives the widget its ID.
    ImGui::DragFloat("##Gamma", &gamma->gamma, 0.2f, 0.2f, 5.0f, "%.3f", 0);
    // ImGui wants End after each Begin, whatever Begin returned.
    ImGui::End();
}

// ---- retry ----

void RetryScene::Update(float) { m_Services.scenes->SetNextScene(SceneManager::GameScene); }

// ---- logo ----

void LogoScene::Load() { LoadFile(kLogoSceneFile); }

void LogoScene::Init() {
    m_LogoFilter = RequireFilter<SpriteComponent, SpriteFadeComponent>();
    m_RootFadePending = true;
}

void LogoScene::Update(float) {
    ecs::World& world = *m_Services.world;
    // Sent from the first Update and not from Init, once per visit.
    if (m_RootFadePending) {
        world.Emit<SpriteRootFadeBegin>();
        m_RootFadePending = false;
    }
    // Starts true, so a single unfinished fade is enough to keep the logo up, and a scene without
    // fading sprites ends at once.
    bool done = true;
    ForEachActive<SpriteComponent, SpriteFadeComponent>(
        world, m_LogoFilter, [&](ecs::EntityId, SpriteComponent&, SpriteFadeComponent& fade) {
            if (!fade.done)
                done = false;
        });
    // A key press overrides unfinished fades and skips the logo.
    if (AnyKeyPressed(*m_Services.input))
        done = true;
    if (done) {
        std::cout << "LOGO SCENE DONE!" << std::endl;
        m_Services.scenes->SetNextScene(SceneManager::MainMenu);
    }
}

// ---- credit roll ----

void CreditRollScene::Load() { LoadFile(kCreditsSceneFile); }

void CreditRollScene::Init() {
    m_ScrollFilter = RequireFilter<ScrollComponent>();
    m_FadeInFilter = RequireFilter<SpriteComponent, SpriteFadeInComponent>();
    // Sprites with a parent are left out, so only the roots of a hierarchy are sent a fade event.
    ecs::SetSignatureBits<ParentComponent>(m_FadeInFilter.excluded);
    m_FirstFrame = true;
    m_ScrollFinished = false;
}

void CreditRollScene::Update(float) {
    ecs::World& world = *m_Services.world;
    FocusStep();
    if (m_FirstFrame) {
        ecs::QueryFilter fadeOut = RequireFilter<SpriteComponent, SpriteFadeOutComponent>();
        ecs::SetSignatureBits<ParentComponent>(fadeOut.excluded);
        // The ids are gathered first and the events sent after the walk, so a handler that changes
        // entities does not do so while they are being iterated.
        std::vector<ecs::EntityId> fading;
        ForEachActive<SpriteComponent, SpriteFadeOutComponent>(
            world, fadeOut, [&](ecs::EntityId id, SpriteComponent&, SpriteFadeOutComponent&) { fading.push_back(id); });
        for (const ecs::EntityId id : fading)
            world.Emit<SpriteTriggerFadeOutTransition>(id);
        // The credits stand still until this sets them going, in the same frame as the fade-out
        // events.
        ForEachActive<ScrollComponent>(world, m_ScrollFilter,
                                       [](ecs::EntityId, ScrollComponent& scroll) { scroll.Active = true; });
        m_FirstFrame = false;
    }
    // Checked before the scroll, so a key leaves the credits at any stage, even on the first
    // frame.
    if (AnyKeyPressed(*m_Services.input)) {
        m_Services.scenes->SetNextScene(SceneManager::MainMenu);
        return;
    }
    // This stage lasts until some scroll reports that it has finished. m_ScrollFinished then stays
    // set, so the closing fades are not triggered again on later frames.
    if (!m_ScrollFinished) {
        std::vector<ecs::EntityId> finished;
        ForEachActive<ScrollComponent>(world, m_ScrollFilter, [&](ecs::EntityId id, ScrollComponent& scroll) {
            if (scroll.Finished)
                finished.push_back(id);
        });
        for (std::size_t i = 0; i < finished.size(); ++i) {
            m_ScrollFinished = true;
            std::vector<ecs::EntityId> closing;
            ForEachActive<SpriteComponent, SpriteFadeInComponent>(
                world, m_FadeInFilter,
                [&](ecs::EntityId id, SpriteComponent&, SpriteFadeInComponent&) { closing.push_back(id); });
            for (const ecs::EntityId id : closing)
                world.Emit<SpriteTriggerFadeInTransition>(id);
        }
        // Nothing has finished yet, so the fade test below must wait for a later frame.
        if (!m_ScrollFinished)
            return;
    }
    // The first finished root fade is enough to go back to the menu. If the scene has no such
    // sprite, only a key press leaves it.
    ForEachActive<SpriteComponent, SpriteFadeInComponent>(
        world, m_FadeInFilter, [&](ecs::EntityId, SpriteComponent&, SpriteFadeInComponent& fade) {
            if (fade.done)
                m_Services.scenes->SetNextScene(SceneManager::MainMenu);
        });
}

// ---- ending ----

void EndingScene::Load() { LoadFile(kEndingSceneFile); }

// The object is reused for each visit, so the flag is cleared here for Update to send the
// objective signal once more.
void EndingScene::Init() { m_ObjectiveStarted = false; }

void EndingScene::Update(float) {
    // Runs before the signal, so the active flag already matches the window's focus when the
    // objective starts.
    FocusStep();
    if (!m_ObjectiveStarted) {
        m_Services.world->Emit<SignalObjectiveStart>();
        m_ObjectiveStarted = true;
    }
}

// ---- the table ----

void InstallScenes(SceneManager& manager, const SceneServices& services) {
    // Each scene is built once and its ownership moves into the manager's slot, so its members
    // last from one visit to the next. SceneDev is the one scene built without the services.
    manager.SetSceneObject(SceneManager::GameScene, std::make_unique<GameScene>(services));
    manager.SetSceneObject(SceneManager::MainMenu, std::make_unique<StartScene>(services));
    manager.SetSceneObject(SceneManager::SettingsScene, std::make_unique<SettingsScene>(services));
    manager.SetSceneObject(SceneManager::SceneDev, std::make_unique<SceneDev>());
    manager.SetSceneObject(SceneManager::Logo, std::make_unique<LogoScene>(services));
    manager.SetSceneObject(SceneManager::CreditRoll, std::make_unique<CreditRollScene>(services));
    manager.SetSceneObject(SceneManager::Retry, std::make_unique<RetryScene>(services));
    manager.SetSceneObject(SceneManager::Ending, std::make_unique<EndingScene>(services));
}

} // namespace Tarnex
