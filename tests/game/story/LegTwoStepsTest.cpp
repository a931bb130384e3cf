// The second leg with the real ship systems behind it: health, blackout and
// restored lights, machines on and off, pipe breaks and repairs.

#include "StoryWorld.h"

#include "components/engine/LightComponent.h"
#include "components/engine/MeshComponent.h"
#include "components/engine/Name.h"
#include "components/engine/OverdrawComponent.h"
#include "components/events/GameplayEvents.h"
#include "components/events/ShipEvents.h"
#include "components/gameplay/RepairComponents.h"
#include "components/gameplay/ResourceCubeComponents.h"
#include "components/particles/ParticleSystemComponent.h"
#include "components/settings/Settings.h"
#include "components/sound/SoundComponent.h"
#include "components/ui/AnimationComponents.h"
#include "core/scene/SceneManager.h"
#include "game/ui/SceneTestWorld.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <set>

namespace {

using storytest::StoryWorld;
using testing::ElementsAre;
using namespace Objectives;

// Run-order places of the ship systems the leg drives: pipe state and breaks,
// ship health, blackout, restored lighting and its transitions, machines.
const std::set<int> kShipPlaces = {34, 37, 53, 56, 61, 64, 66, 103};

constexpr const char* kMs3 = "Resources\\Sounds\\Milestone3\\";

class LegTwo : public StoryWorld {
protected:
    void SetUp() override {
        StoryWorld::SetUp();
        for (const registration::SystemLine& line : registration::MainSystemList())
            if (kShipPlaces.contains(line.position))
                line.registerType(*w.systemMgr);
        BuildScene();
        Get<ShipComponent>(ship).maxHealth = 100.0f;
        Get<ShipComponent>(ship).health = 50.0f;
        Get<ShipComponent>(ship).constantDmg = 0.0f;
        machine = Make<ResCubeMachineComponent>();
        lamp = Make<LightComponent, SpaceshipTag, IntensityInterpolationComponents, ColorInterpolationComponents,
                    DefaultLightingComponent>();
        Get<DefaultLightingComponent>(lamp).defaultIntensity = 8.0f;
        log.Watch<UpdateObjectiveEvent>(w);
        log.Watch<NarrationTriggerEvent>(w);
        log.Watch<SignalObjectiveEnd>(w);
        log.Watch<SignalInterruption>(w);
        log.Watch<BreakFixableObjsEvent>(w);
        log.Watch<AsteroidTriggerEvent>(w);
        log.Watch<ShipBlackOutEvent>(w);
        savedKeys_ = Tarnex::g_Settings.GetDeveloperTestKeys();
        Tarnex::g_Settings.SetDeveloperTestKeys(false);
    }
    void TearDown() override {
        Tarnex::g_Settings.SetDeveloperTestKeys(savedKeys_);
        uitest::Keys({});
        StoryWorld::TearDown();
    }

    // The player is at `objective` with the rest of the leg still to come; the
    // scene's objective start installs it, and its first frame is the second.
    void StartAt(obj_t objective) {
        ObjectiveComponent& o = Get<ObjectiveComponent>(player);
        o.currentObjective = objective;
        o.pendingObjectives.clear();
        for (int v = objective; v <= L2_END; ++v)
            o.pendingObjectives.push_back(static_cast<obj_t>(v));
        o.pendingObjectives.push_back(GAME_COMPLETED);
        sceneStartsObjective = true;
        Frame();
        log.Clear();
        console.clear();
    }
    // Frames until `done` holds (at most `limit`); the count, or -1.
    int FramesUntil(const std::function<bool()>& done, int limit) {
        for (int i = 1; i <= limit; ++i) {
            Frame();
            if (done())
                return i;
        }
        return -1;
    }
    // The leg's own console lines (the objective panel prints its own).
    std::vector<std::string> Printed() const {
        std::vector<std::string> found;
        for (const std::string& l : console)
            if (l.find("OBJECTIVE") == std::string::npos && l.find(": ", 7) != std::string::npos &&
                (l.find(": L2 ") != std::string::npos || l.find(": Door ") != std::string::npos))
                found.push_back(l);
        return found;
    }
    bool Logged(const std::string& line) const {
        return std::find(log.lines.begin(), log.lines.end(), line) != log.lines.end();
    }
    std::vector<std::string> Objectives() const {
        std::vector<std::string> titles;
        for (const std::string& l : log.lines)
            if (l.rfind("Update Objective Event(", 0) == 0)
                titles.push_back(l.substr(23, l.find(',') - 23));
        return titles;
    }
    std::size_t Sound(const std::string& event, const std::string& file) const {
        const auto paths = sounds->Paths(event);
        return static_cast<std::size_t>(std::count(paths.begin(), paths.end(), kMs3 + file));
    }
    std::string StepNow() {
        const auto steps = Steps(holder);
        return steps.empty() ? "" : steps.front();
    }
    ecs::EntityId Door(const std::string& name, DoorwayComponent::DoorwayBehaviour behaviour) {
        const ecs::EntityId id = Make<DoorwayComponent, Name>();
        Get<Name>(id).EntityName = name;
        Get<DoorwayComponent>(id).defaultBehaviour = behaviour;
        return id;
    }
    ecs::EntityId CortexSwitch() { return Make<SwitchComponent, BlackoutResetTag>(); }
    ecs::EntityId Pipe() {
        const ecs::EntityId id = Make<TransformComponent, MeshComponent, FixableObjComponent, OverdrawComponent,
                                      ParticleSystemComponent, SoundComponent>();
        Get<OverdrawComponent>(id).overdrawColor.a = 0.0f;
        Get<ParticleSystemComponent>(id).active = false;
        Get<FixableObjComponent>(id).BrokenMeshID.Data1 = 7;
        Get<MeshComponent>(id).MeshID.Data1 = 3;
        return id;
    }
    void Press5() {
        uitest::Keys({{'5', 1}});
        Frame();
        uitest::Keys({{'5', 0}});
    }

    ecs::EntityId machine = ecs::kNoEntity, lamp = ecs::kNoEntity;
    scenetest::EventLog log;

private:
    bool savedKeys_ = false;
};

// L2_START: on its first frame the office and lounge doors unlock (by name,
// case-sensitive, anywhere in it), the ship is at 100 and the journey bar
// shows; at 9 s the blackout; at 13 s the blackout step.
TEST_F(LegTwo, TheStartUnlocksTheDoorsAndTripsTheBlackoutAt9s) {
    const ecs::EntityId office = Door("Office Door", DoorwayComponent::BatteryOpen);
    const ecs::EntityId lounge = Door("Crew Loungeroom", DoorwayComponent::StayClosed);
    const ecs::EntityId lower = Door("lounge door", DoorwayComponent::StayClosed);
    const ecs::EntityId farm = Door("Farm Door", DoorwayComponent::StayClosed);
    const ecs::EntityId cortex = CortexSwitch();
    Get<SwitchComponent>(cortex).switchState = true;
    Get<SwitchComponent>(cortex).enabled = false;
    StartAt(L2_START);
    Frame();
    EXPECT_THAT(Printed(), ElementsAre("frame 2: L2 Start", "frame 2: Door Office Door unlocked.",
                                       "frame 2: Door Crew Loungeroom unlocked."));
    EXPECT_EQ(Get<DoorwayComponent>(office).defaultBehaviour, DoorwayComponent::ProximityOpen);
    EXPECT_EQ(Get<DoorwayComponent>(lounge).defaultBehaviour, DoorwayComponent::ProximityOpen);
    EXPECT_EQ(Get<DoorwayComponent>(lower).defaultBehaviour, DoorwayComponent::StayClosed);
    EXPECT_EQ(Get<DoorwayComponent>(farm).defaultBehaviour, DoorwayComponent::StayClosed);
    EXPECT_FALSE(Get<SwitchComponent>(cortex).switchState);
    EXPECT_TRUE(Get<SwitchComponent>(cortex).enabled);
    EXPECT_FLOAT_EQ(Get<ShipComponent>(ship).health, 100.0f);
    EXPECT_TRUE(Logged("NarrationTriggerEvent(9-PlayerTalksToAIAtTheCockpit,1)"));
    EXPECT_THAT(Objectives(), ElementsAre("Survive the journey"));
    const GameplayUIDataComponent& bar = Get<GameplayUIDataComponent>(hud);
    EXPECT_TRUE(bar.showProgressBar && bar.showHealth);
    EXPECT_EQ(bar.progressBarLevel, 1);
    EXPECT_EQ(Sound("Sound2D_PlayLoop", "EngineLoop.ogg"), 1u);

    Frames(44); // 4.5 s: the bar creeps towards 0.04
    EXPECT_NEAR(bar.progressBarPosition, 0.02f, 0.001f);
    EXPECT_TRUE(Get<ResCubeMachineComponent>(machine)._isActive);
    const int blackout = FramesUntil([&] { return Logged("Ship Black Out Event()"); }, 60);
    EXPECT_TRUE(blackout == 45 || blackout == 46) << blackout << " frames more: 9 s";
    EXPECT_FLOAT_EQ(bar.progressBarPosition, 0.04f);
    EXPECT_FALSE(Get<LightComponent>(lamp).Active);
    EXPECT_FALSE(Get<ResCubeMachineComponent>(machine)._isActive);
    EXPECT_FALSE(bar.showProgressBar || bar.showHealth || bar.showObjective);
    EXPECT_EQ(Sound("Sound_StopSound", "EngineLoop.ogg"), 1u);
    EXPECT_EQ(Sound("Sound2D_PlayOneShot", "BlackoutTrip.wav"), 1u);
    EXPECT_EQ(Sound("Sound2D_PlayOneShot", "EngineStop.wav"), 1u);

    const int end = FramesUntil([&] { return StepNow() == "Leg 2 Blackout Component"; }, 60);
    EXPECT_TRUE(end == 39 || end == 40) << end << " frames more: 13 s";
    EXPECT_THAT(log.lines, testing::Contains("Signal Objective End(9)"));
}

// A switch turned on early counts once 12 s have passed; the objective panel
// is told only when the count changes; the second switch ends the blackout.
TEST_F(LegTwo, TheBlackoutCountsTheCortexSwitchesFrom12s) {
    const ecs::EntityId a = CortexSwitch(), b = CortexSwitch();
    testing::internal::CaptureStderr();
    StartAt(L2_BLACKOUT);
    Frame();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_THAT(Printed(), ElementsAre("frame 2: L2 Blackout"));
    EXPECT_TRUE(Logged("NarrationTriggerEvent(10-Blackout,1)"));
    Get<SwitchComponent>(a).switchState = true;
    log.Clear();
    const int shown = FramesUntil([&] { return !Objectives().empty(); }, 200);
    EXPECT_TRUE(shown == 119 || shown == 120) << shown << " frames more: 12 s";
    EXPECT_THAT(Objectives(), ElementsAre("Reset cortex switches (2 remaining)"));
    EXPECT_TRUE(Get<SwitchComponent>(a).enabled) << "not counted before the mark";
    Frame();
    EXPECT_THAT(Objectives(), ElementsAre("Reset cortex switches (2 remaining)", "Reset cortex switches (1 remaining)"));
    EXPECT_EQ(Get<GameplayUIDataComponent>(hud).objectiveSubtitle,
              "Find and reset the cortex switches. \nLocated in the Office and Lounge.");
    EXPECT_FALSE(Get<SwitchComponent>(a).enabled);
    Frames(30);
    EXPECT_EQ(Objectives().size(), 2u) << "sent once, not every frame";
    EXPECT_EQ(StepNow(), "Leg 2 Blackout Component");

    Get<SwitchComponent>(b).switchState = true;
    Frame();
    EXPECT_EQ(Objectives().size(), 3u) << "the panel is hidden";
    EXPECT_FALSE(Get<GameplayUIDataComponent>(hud).showObjective);
    EXPECT_EQ(StepNow(), "Leg 2 Interlude Component");
    EXPECT_EQ(Sound("Sound2D_PlayOneShot", "BlackoutReset.wav"), 1u);
    EXPECT_TRUE(Get<LightComponent>(lamp).Active);
    EXPECT_TRUE(Get<ResCubeMachineComponent>(machine)._isActive);
    EXPECT_TRUE(Get<GameplayUIDataComponent>(hud).showProgressBar && Get<GameplayUIDataComponent>(hud).showHealth);
    Frames(20);
    EXPECT_FLOAT_EQ(Get<LightComponent>(lamp).Intensity, 8.0f) << "the lights come back over 1 s";
}

// Both switches on before the mark: "(2 remaining)" on the frame that passes
// 12 s, then "(1 remaining)" and the end on the next.
TEST_F(LegTwo, BothSwitchesOnEarlyEndTheBlackoutOneFrameAfterTheMark) {
    const ecs::EntityId a = CortexSwitch(), b = CortexSwitch();
    StartAt(L2_BLACKOUT);
    Get<SwitchComponent>(a).switchState = true;
    Get<SwitchComponent>(b).switchState = true;
    FramesUntil([&] { return !Objectives().empty(); }, 200);
    EXPECT_THAT(Objectives(), ElementsAre("Reset cortex switches (2 remaining)"));
    EXPECT_EQ(StepNow(), "Leg 2 Blackout Component");
    Frame();
    EXPECT_THAT(Objectives(), ElementsAre("Reset cortex switches (2 remaining)", "Reset cortex switches (1 remaining)", ""));
    EXPECT_EQ(StepNow(), "Leg 2 Interlude Component");
}

// With fewer than two cortex switches the blackout could never end: one line
// says so when the step starts.
TEST_F(LegTwo, TooFewCortexSwitchesAreNamedOnceWhenTheBlackoutStarts) {
    CortexSwitch();
    testing::internal::CaptureStderr();
    StartAt(L2_BLACKOUT);
    Frames(150);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_THAT(err, testing::HasSubstr("1 cortex switches"));
}

// The interlude: its line at 2 s, the cockpit offers navigation at 9 s (a
// switch turned on before is turned off), a switch turned on then ends it.
TEST_F(LegTwo, TheInterludeWaitsForTheCockpitSwitchAfter9s) {
    const ecs::EntityId second = Make<CockpitTag, SwitchComponent, TransformComponent>();
    StartAt(L2_INTERLUDE);
    Frame();
    EXPECT_THAT(Printed(), ElementsAre("frame 2: L2 Interlude"));
    Get<SwitchComponent>(cockpitSwitch).switchState = true;
    const int line = FramesUntil([&] { return Logged("NarrationTriggerEvent(11a-L2Interlude,1)"); }, 40);
    EXPECT_TRUE(line == 19 || line == 20) << line;
    const int offer = FramesUntil([&] { return !Objectives().empty(); }, 100);
    EXPECT_TRUE(offer >= 69 && offer <= 71) << offer << " frames after the line: 9 s";
    EXPECT_THAT(Objectives(), ElementsAre("Re-start navigation"));
    for (ecs::EntityId id : {cockpitSwitch, second}) {
        EXPECT_EQ(Get<SwitchComponent>(id).action, "Re-start navigation");
        EXPECT_FALSE(Get<SwitchComponent>(id).switchState);
        EXPECT_TRUE(Get<SwitchComponent>(id).enabled);
    }
    Frames(10);
    EXPECT_EQ(StepNow(), "Leg 2 Interlude Component");
    Get<SwitchComponent>(second).switchState = true;
    Frame();
    EXPECT_FALSE(Get<SwitchComponent>(second).switchState || Get<SwitchComponent>(second).enabled);
    EXPECT_TRUE(Get<SwitchComponent>(cockpitSwitch).enabled) << "only the switch that was used";
    EXPECT_EQ(StepNow(), "Leg2 Asteroid Component");
}

// Without fuel the field lasts (1 - 0.04) x 240 = 230.4 s: hits from 5 s every
// 10 s, a pipe strike at 15.5 s and every 40 s; at the end the ship heals and
// everything broken is repaired. Key 5 does nothing without the developer switch.
TEST_F(LegTwo, TheAsteroidFieldLasts230sWithoutFuel) {
    const ecs::EntityId pipe = Pipe();
    StartAt(L2_ASTEROID);
    Press5();
    EXPECT_THAT(Printed(), ElementsAre("frame 2: L2 Asteroid"));
    EXPECT_THAT(log.lines, testing::IsSupersetOf({"NarrationTriggerEvent(12-AsteroidField,1)", "Asteroid Trigger Event(1)"}));
    EXPECT_THAT(Objectives(), ElementsAre("Survive the journey"));
    EXPECT_FLOAT_EQ(Get<ShipComponent>(ship).constantDmg, 0.25f);
    EXPECT_EQ(Get<ShipComponent>(ship).fuelCells, 0) << "key 5 is a developer key";
    EXPECT_TRUE(Get<GameplayUIDataComponent>(hud).showAsteroidField);
    EXPECT_EQ(Sound("Sound2D_PlayLoop", "EngineLoop.ogg"), 1u);

    Frames(49);
    EXPECT_EQ(Sound("Sound2D_PlayOneShot", "AsteroidHit.wav"), 0u);
    Frames(2);
    EXPECT_EQ(Sound("Sound2D_PlayOneShot", "AsteroidHit.wav"), 1u);
    const int strike = FramesUntil([&] { return Get<FixableObjComponent>(pipe).broken; }, 200);
    EXPECT_TRUE(strike >= 103 && strike <= 105) << strike << " frames more: 15.5 s";
    EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "Break Fixable Objs Event()"), 1);

    const int end = FramesUntil([&] { return StepNow() == "Leg 2 End Component"; }, 2400);
    const float seconds = static_cast<float>(end + strike + 51) * 0.1f;
    EXPECT_NEAR(seconds, 230.4f, 0.25f);
    EXPECT_FALSE(Get<FixableObjComponent>(pipe).broken) << "repaired at the end";
    EXPECT_FLOAT_EQ(Get<ShipComponent>(ship).constantDmg, -5.0f);
    EXPECT_FALSE(Get<GameplayUIDataComponent>(hud).showAsteroidField);
    EXPECT_EQ(Sound("Sound_StopSound", "EngineLoop.ogg"), 1u);
    EXPECT_EQ(Sound("Sound2D_PlayOneShot", "EngineStop.ogg"), 1u);
    EXPECT_EQ(Sound("Sound2D_PlayOneShot", "AsteroidHit.wav"), 23u); // 5 s, 15 s, ... 225 s
    EXPECT_TRUE(Logged("Asteroid Trigger Event(0)"));
    EXPECT_EQ(Sound("Sound2D_PlayOneShot", "Hyperdrive.wav"), 0u);
}

// Three fuel cells (key 5 with the developer switch) give three 5 s bursts of
// hyperdrive one after the other, and the field is through in about 50 s.
TEST_F(LegTwo, ThreeFuelCellsShortenTheField) {
    Tarnex::g_Settings.SetDeveloperTestKeys(true);
    StartAt(L2_ASTEROID);
    Frame();
    for (int i = 0; i < 3; ++i)
        Press5();
    EXPECT_EQ(Sound("Sound2D_PlayOneShot", "Hyperdrive.wav"), 1u) << "one at a time";
    EXPECT_EQ(Get<ShipComponent>(ship).fuelCells, 2);
    EXPECT_TRUE(Get<GameplayUIDataComponent>(hud).showHyperDrive);
    const int end = FramesUntil([&] { return StepNow() == "Leg 2 End Component"; }, 2400);
    const float seconds = static_cast<float>(end + 4) * 0.1f;
    EXPECT_NEAR(seconds, 50.6f, 0.6f);
    EXPECT_EQ(Sound("Sound2D_PlayOneShot", "Hyperdrive.wav"), 3u);
    EXPECT_EQ(Get<ShipComponent>(ship).fuelCells, 0);
    EXPECT_FALSE(Get<GameplayUIDataComponent>(hud).showHyperDrive);
}

// Two ships with a cell each: both are spent in one frame, 10 s of hyperdrive.
TEST_F(LegTwo, TwoShipsSpendTheirCellsInOneFrame) {
    const ecs::EntityId other = Make<ShipComponent>();
    StartAt(L2_ASTEROID);
    Frame();
    Get<ShipComponent>(ship).fuelCells = 1;
    Get<ShipComponent>(other).fuelCells = 1;
    Frame();
    EXPECT_EQ(Sound("Sound2D_PlayOneShot", "Hyperdrive.wav"), 2u);
    EXPECT_EQ(Get<ShipComponent>(ship).fuelCells + Get<ShipComponent>(other).fuelCells, 0);
    EXPECT_FLOAT_EQ(Get<L2AsteroidComponent>(holder).hyperdriveTimeLeft, 10.0f);
    const int over = FramesUntil([&] { return !Get<GameplayUIDataComponent>(hud).showHyperDrive; }, 200);
    EXPECT_TRUE(over >= 99 && over <= 101) << over;
}

// L2_END: the bar full, the line at 2 s, the cockpit at 13 s (a switch turned
// on before is turned off, as in the interlude); a switch turned on then ends
// it; GAME_COMPLETED fades the closing picture in and asks for the ending
// scene once.
TEST_F(LegTwo, TheEndCompletesTheGameAndAsksForTheEndingOnce) {
    storytest::StubScenes({Tarnex::SceneManager::Ending, Tarnex::SceneManager::Logo});
    const ecs::EntityId picture = Make<SpriteFadeInComponent, SpriteComponent, GameCompleteTag>();
    StartAt(L2_END);
    Frame();
    EXPECT_THAT(Printed(), ElementsAre("frame 2: L2 End"));
    EXPECT_FLOAT_EQ(Get<GameplayUIDataComponent>(hud).progressBarPosition, 1.0f);
    EXPECT_FALSE(Get<GameplayUIDataComponent>(hud).showAsteroidField);
    Frames(20);
    EXPECT_TRUE(Logged("NarrationTriggerEvent(13-AICallsPlayerBackToCockpit,1)"));
    Get<SwitchComponent>(cockpitSwitch).switchState = true;
    const int offer = FramesUntil([&] { return Objectives().size() == 2; }, 200);
    EXPECT_TRUE(offer >= 109 && offer <= 111) << offer << " frames more: 13 s";
    EXPECT_THAT(Objectives(), ElementsAre("", "Talk to K.E.S.T."));
    EXPECT_EQ(Get<SwitchComponent>(cockpitSwitch).action, "Continue");
    EXPECT_FALSE(Get<SwitchComponent>(cockpitSwitch).switchState);
    EXPECT_TRUE(Get<SwitchComponent>(cockpitSwitch).enabled);
    Frames(5);
    EXPECT_EQ(StepNow(), "Leg 2 End Component");
    Get<SwitchComponent>(cockpitSwitch).switchState = true;
    Frame();
    EXPECT_TRUE(Logged("Signal Interruption(16)"));
    EXPECT_THAT(Objectives(), ElementsAre("", "Talk to K.E.S.T.", ""));
    EXPECT_EQ(StepNow(), "Game Completed Component");
    EXPECT_FALSE(Get<GameplayUIDataComponent>(hud).showProgressBar || Get<GameplayUIDataComponent>(hud).showHealth);
    EXPECT_TRUE(Get<PlayerComponent>(player).MovementLocked);

    Frames(3);
    EXPECT_EQ(Tarnex::g_SceneManager.GetNext(), Tarnex::SceneManager::Logo);
    Get<SpriteFadeInComponent>(picture).done = true;
    Frame();
    EXPECT_EQ(Tarnex::g_SceneManager.GetNext(), Tarnex::SceneManager::Ending);
    Tarnex::g_SceneManager.SetNextScene(Tarnex::SceneManager::Logo);
    Frames(5);
    EXPECT_EQ(Tarnex::g_SceneManager.GetNext(), Tarnex::SceneManager::Logo) << "asked once";
}

// Nothing moves while the game is not active, the test key included.
TEST_F(LegTwo, NothingMovesWhileTheGameIsNotActive) {
    Tarnex::g_Settings.SetDeveloperTestKeys(true);
    StartAt(L2_ASTEROID);
    Frame();
    const float progress = Get<L2AsteroidComponent>(holder).progressMarker;
    SetGameActive(false);
    Press5();
    Frames(50);
    SetGameActive(true);
    EXPECT_FLOAT_EQ(Get<L2AsteroidComponent>(holder).progressMarker, progress);
    EXPECT_EQ(Get<ShipComponent>(ship).fuelCells, 0);
}

} // namespace
