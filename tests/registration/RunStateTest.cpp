/*
 * Checks that loading the game scene puts back the state a run leaves in the registered systems. A
 * table pairs each such system's name with a function that marks its fields and one that tests
 * them for their start values. The single test compares those names with the listeners on the
 * system manager's new-run channel, then marks the systems, loads the scene and asks each checker.
 * Registration has to come first, because the functions look up live systems in the world, and the
 * load has to fall between marking and checking.
 */
#include "RunOrderCheck.h"

#include "core/BusEvents.h"
#include "core/EventBus.h"
#include "core/FrameTimer.h"
#include "core/input/FakeInputDevices.h"
#include "core/input/InputSystem.h"
#include "ecs/SystemMgr.h"
#include "ecs/World.h"
#include "game/gameplay/CubePicking.h"
#include "game/gameplay/GaugePuzzle.h"
#include "game/gameplay/LightPuzzle.h"
#include "game/gameplay/PlayerSystems.h"
#include "game/gameplay/ShipProgress.h"
#include "game/story/TutorialSteps.h"
#include "game/ui/scenes/Scenes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// One system whose fields belong to a run: how a run leaves them, and
// whether they are at their start values.
struct RunStateCase {
    // Compared as text with the names found through the listeners, so it must match the
    // registration line's typeName exactly.
    std::string system; // the type's name in the registration list
    // Must write values that differ from the start values in every field that fresh reads;
    // otherwise a field the reset skips would go unnoticed.
    std::function<void(ecs::SystemMgr&)> play;
    std::function<bool(ecs::SystemMgr&)> fresh;
};

std::vector<RunStateCase> Cases() {
    return {
        {"PlayerSystem", [](ecs::SystemMgr& m) { m.GetSystem<PlayerSystem>()->_footstepTimer = 0.3f; },
         [](ecs::SystemMgr& m) { return m.GetSystem<PlayerSystem>()->_footstepTimer == 0.0f; }},
        {"StaminaSystem", [](ecs::SystemMgr& m) { m.GetSystem<StaminaSystem>()->_eatingLocked = true; },
         [](ecs::SystemMgr& m) { return !m.GetSystem<StaminaSystem>()->_eatingLocked; }},
        {"GameplayCubePicking", [](ecs::SystemMgr& m) { m.GetSystem<GameplayCubePicking>()->_isHoldingCube = true; },
         [](ecs::SystemMgr& m) { return !m.GetSystem<GameplayCubePicking>()->_isHoldingCube; }},
        {"LightPuzzleSystem",
         [](ecs::SystemMgr& m) {
             auto* s = m.GetSystem<LightPuzzleSystem>();
             s->_sequenceReady = true;
             s->_slotCount = 4;
             s->_expectedIndex = 2;
         },
         [](ecs::SystemMgr& m) {
             const auto* s = m.GetSystem<LightPuzzleSystem>();
             return !s->_sequenceReady && s->_slotCount == 0 && s->_expectedIndex == 0;
         }},
        {"GaugePuzzleSystem",
         [](ecs::SystemMgr& m) {
             auto* s = m.GetSystem<GaugePuzzleSystem>();
             s->_puzzleStarted = s->_newHotspotNeeded = s->_sparksOn = true;
             s->_sparksTimer = 0.2f;
             s->_hits = 2;
             s->_hotspotAngle = 40.0f;
         },
         [](ecs::SystemMgr& m) {
             const auto* s = m.GetSystem<GaugePuzzleSystem>();
             return !s->_puzzleStarted && !s->_newHotspotNeeded && !s->_sparksOn && s->_sparksTimer == 0.0f &&
                    s->_hits == 0 && s->_hotspotAngle == 0.0f;
         }},
        {"CockpitObjectsSystem",
         [](ecs::SystemMgr& m) {
             auto* s = m.GetSystem<CockpitObjectsSystem>();
             // One entry in each container is enough, since the check asks only whether both are
             // empty.
             s->_aiBaseHeight[7] = 1.5f;
             s->_barBaseDepth[8] = 0.5f;
         },
         [](ecs::SystemMgr& m) {
             const auto* s = m.GetSystem<CockpitObjectsSystem>();
             return s->_aiBaseHeight.empty() && s->_barBaseDepth.empty();
         }},
        {"CreateFuelCubeForHyperDriveUpdate",
         [](ecs::SystemMgr& m) { m.GetSystem<CreateFuelCubeForHyperDriveUpdate>()->_foodBoostSeen = true; },
         [](ecs::SystemMgr& m) { return !m.GetSystem<CreateFuelCubeForHyperDriveUpdate>()->_foodBoostSeen; }},
    };
}

// The names of the registered systems whose run state a new run resets.
std::set<std::string> SystemsWithRunState(const ecs::SystemMgr& mgr) {
    // The lines supply names and the channel supplies instances; the type id held by the manager
    // joins the two.
    const std::vector<registration::SystemLine> lines = regtest::RegisteredLines();
    // Listeners are identified by address, so a system counts as having run state when its own
    // address is in this list.
    const std::vector<const void*> resets = mgr.OnNewRun.ListenerInstances();
    std::set<std::string> names;
    for (const auto& [typeId, system] : mgr.systems) {
        if (std::find(resets.begin(), resets.end(), static_cast<const void*>(system.get())) == resets.end())
            continue;
        // The manager knows type ids but not names, so the line with the same id gives the text.
        for (const auto& line : lines)
            if (line.record->typeId == typeId)
                names.insert(std::string(line.typeName));
    }
    return names;
}

// Every system of the game, as start-up registers them: a run leaves its
// mark on each that keeps state of a run, and the game scene's next load puts
// all of them back to their start. What the systems hold for the program's
// life (here the stamina system's bus subscription) stays.
TEST(RunState, LoadingTheGameSceneStartsEverySystemsRunAfresh) {
    ecs::World world;
    regtest::RegisterTheGame(world);
    ecs::SystemMgr& systems = *world.systemMgr;

    const std::vector<RunStateCase> cases = Cases();
    std::set<std::string> listed;
    for (const RunStateCase& c : cases)
        listed.insert(c.system);
    // Comparing whole sets catches both directions: a system that listens for a new run but has no
    // case, and a case whose system does not listen.
    EXPECT_EQ(SystemsWithRunState(systems), listed) << "every system with run state has its case here";

    input_test::FakeInputDevices devices;
    Tarnex::InputSystem input;
    input.SetDevices(&devices);
    Tarnex::SceneManager scenes{Tarnex::SceneManager::GameScene};
    Tarnex::SceneServices services;
    services.world = &world;
    services.timer = &GetFrameTimer();
    services.input = &input;
    services.scenes = &scenes;
    services.isFocused = [] { return true; };
    services.preload = nullptr;
    Tarnex::InstallScenes(scenes, services);

    // All systems are marked before the one load, so that single load has to reset them together.
    for (const RunStateCase& c : cases)
        c.play(systems);
    testing::internal::CaptureStdout();
    scenes.GetScene(Tarnex::SceneManager::GameScene)->Load();
    testing::internal::GetCapturedStdout();
    for (const RunStateCase& c : cases)
        EXPECT_TRUE(c.fresh(systems)) << c.system << " keeps the last run's state";

    SetGameActive(true);
    // The load has just put _eatingLocked back to false, so finding it true after this publish
    // shows that the reset kept the subscription.
    Event::GetEventBus().Publish(Tarnex::StaminaEvent(Tarnex::StaminaEvent::SetEatingLock, 1.0f));
    EXPECT_TRUE(systems.GetSystem<StaminaSystem>()->_eatingLocked) << "the stamina system still hears the bus";
    // Unloaded while the world, input and scene manager the scene was given still exist; they are
    // locals that end with the test.
    scenes.GetScene(Tarnex::SceneManager::GameScene)->Unload();
}

} // namespace
