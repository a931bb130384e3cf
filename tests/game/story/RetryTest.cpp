#include "StoryWorld.h"

#include "components/events/GameplayEvents.h"
#include "components/gameplay/PlayerComponent.h"
#include "components/gameplay/ResourceCubeComponents.h"
#include "components/physics/CollisionObjectComponent.h"
#include "core/BusEvents.h"
#include "core/EventBus.h"
#include "core/FrameTimer.h"
#include "core/input/FakeInputDevices.h"
#include "core/input/InputSystem.h"
#include "core/transform/TransformComponent.h"
#include "ecs/SystemMgr.h"
#include "game/gameplay/CubePicking.h"
#include "game/gameplay/PlayerSystems.h"
#include "game/gameplay/ResourceCubes.h"
#include "game/story/TutorialSteps.h"
#include "game/ui/UiQuery.h"
#include "game/ui/scenes/Scenes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using Tarnex::SceneManager;

// The ship loaded from its file by the real game scene, with the level
// script and the eating, the stamina and the cube picking, run by a scene
// manager of its own; each frame runs the systems, the flush and the scene's
// update, then the test's step for that frame of that visit of the ship.
class Retry : public storytest::StoryWorld {
protected:
    input_test::FakeInputDevices devices;
    Tarnex::InputSystem input;
    std::unique_ptr<SceneManager> scenes;
    Tarnex::SceneServices services;
    int run = 0; // the visit of the ship, from 1; `frame` counts the frames of a visit
    std::function<void()> act;

    void SetUp() override {
        StoryWorld::SetUp();
        w.systemMgr->RegisterSystem<StaminaSystem>();
        picking = w.systemMgr->RegisterSystem<GameplayCubePicking>();
        w.systemMgr->RegisterSystem<EatingSystem>();
        tutorial = w.systemMgr->GetSystem<CreateFuelCubeForHyperDriveUpdate>();
        input.SetDevices(&devices);
        services.world = &w;
        services.timer = &GetFrameTimer();
        services.input = &input;
        services.bus = &Event::GetEventBus();
        services.isFocused = [] { return true; };
        services.preload = nullptr;
    }
    // Starts the game scene and runs until a step asks to quit.
    void Play() {
        scenes = std::make_unique<SceneManager>(SceneManager::GameScene);
        services.scenes = scenes.get();
        Tarnex::InstallScenes(*scenes, services);
        run = 0;
        scenes->showLoadingPicture = [this] {
            if (scenes->GetCurrent() == SceneManager::GameScene) {
                ++run;
                frame = 0;
            }
        };
        scenes->drainMessages = nullptr;
        scenes->windowRunning = [] { return true; };
        scenes->frameStep = [this] {
            Frame();
            scenes->GetCurrentScene()->Update(0.1f);
            if (scenes->GetCurrent() == SceneManager::GameScene && act)
                act();
        };
        scenes->Run();
    }
    // A cube of the type at the origin, as the ship's own cubes are made up.
    ecs::EntityId MakeCube(ResourseCubeComponent::Cubetype type) {
        const ecs::EntityId cube = Make<ResourseCubeComponent, TransformComponent, CollisionObjectComponent>();
        Get<ResourseCubeComponent>(cube).Type = type;
        return cube;
    }
    PlayerComponent& Player() {
        PlayerComponent* found = nullptr;
        Tarnex::ForEachActive<PlayerComponent>(w, [&](ecs::EntityId, PlayerComponent& p) { found = &p; });
        EXPECT_NE(found, nullptr) << "the ship has a player";
        return *found;
    }
    // What the tutorial's eating stage does: eating locked on the bus.
    static void TutorialLocksEating() {
        Event::GetEventBus().Publish(Tarnex::StaminaEvent(Tarnex::StaminaEvent::SetEatingLock, 1.0f));
    }
    static void Pick(ecs::EntityId cube) {
        Tarnex::InteractiveTriggerEvent pick("SetPicked", cube);
        Event::GetEventBus().Publish(pick);
    }

    GameplayCubePicking* picking = nullptr;
    CreateFuelCubeForHyperDriveUpdate* tutorial = nullptr;
};

// The first run is lost in the middle of the tutorial: its meal is eaten,
// eating is locked and a cube is in hand when the game-over page's Retry is
// pressed. The ship is loaded again, and on its first frame the player can
// drink or eat, and pick a cube up, and no meal of the last run counts.
TEST_F(Retry, TheRetriedRunStartsAsTheFirst) {
    for (const auto type : {ResourseCubeComponent::Water, ResourseCubeComponent::Plant}) {
        SCOPED_TRACE(type == ResourseCubeComponent::Water ? "drink" : "eat");
        bool eaten = false, picked = false;
        act = [&] {
            if (run == 1 && frame == 1) {
                w.Emit<EatingEvent>(MakeCube(ResourseCubeComponent::Plant)); // the tutorial's meal
                TutorialLocksEating();
                Pick(MakeCube(ResourseCubeComponent::Battery));
            } else if (run == 1 && frame == 2) {
                ASSERT_TRUE(tutorial->_foodBoostSeen);
                ASSERT_TRUE(Player()._isEatingBlocked);
                ASSERT_TRUE(picking->_isHoldingCube);
                scenes->SetNextScene(SceneManager::Retry); // game over, Retry
            } else if (run == 2 && frame == 1) {
                EXPECT_FALSE(tutorial->_foodBoostSeen) << "the last run's meal counts";
                EXPECT_FALSE(Player()._isEatingBlocked);
                const ecs::EntityId cube = MakeCube(type);
                w.Emit<EatingEvent>(cube);
                eaten = !w.entityMgr->GetEntity(cube)->active;
                EXPECT_GT(Player().SpeedBuffTimer, 0.0f);
                const ecs::EntityId held = MakeCube(ResourseCubeComponent::Battery);
                Pick(held);
                picked = Get<ResourseCubeComponent>(held).IsPicked;
                scenes->SetNextScene(SceneManager::Quit);
            }
        };
        Play();
        ASSERT_EQ(run, 2);
        EXPECT_TRUE(eaten) << "the cube was refused";
        EXPECT_TRUE(picked) << "the hands were still full of the last run's cube";
    }
}

} // namespace
