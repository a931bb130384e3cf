// The ship's condition: burst pipes draining the ship and their repair, the
// health handlers and the alarm, the lighting effects, the journey's
// progress, bonus speed, asteroids and the cockpit props.

#include "audio/SoundEventRecorder.h"
#include "components/engine/CameraComponent.h"
#include "components/engine/EnvironmentMapMoveComponent.h"
#include "components/engine/LightComponent.h"
#include "components/engine/MeshComponent.h"
#include "components/engine/OverdrawComponent.h"
#include "components/engine/TimerComponent.h"
#include "components/events/StoryEvents.h"
#include "components/gameplay/PlayerComponent.h"
#include "components/gameplay/RepairComponents.h"
#include "components/gameplay/ShipComponents.h"
#include "components/particles/ParticleSystemComponent.h"
#include "components/physics/RigidBodyComponent.h"
#include "components/sound/SoundComponent.h"
#include "components/story/ObjectiveComponent.h"
#include "components/tags/Tags.h"
#include "components/ui/HudDataComponent.h"
#include "core/BusEvents.h"
#include "core/input/InputSystem.h"
#include "game/gameplay/Fixables.h"
#include "game/gameplay/ShipHealth.h"
#include "game/gameplay/ShipLighting.h"
#include "game/gameplay/ShipProgress.h"
#include "game/ui/UiTestWorld.h"
#include "game/ui/scenes/Scenes.h"
#include "registration/ComponentRegistration.h"
#include "registration/EventRegistration.h"
#include "registration/SystemRegistration.h"
#include "support/WorldTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

namespace {

// Run-order places of the timer, of the ship-condition systems and of the
// pause and resume handlers.
const std::set<int> kShipPlaces = {4,  26, 27, 34, 36, 37, 38, 39, 40, 50, 51, 52, 53,  54,  55,  56,
                                   57, 58, 59, 60, 61, 62, 64, 65, 66, 69, 70, 71, 102, 157, 158};

// One recorded condition change. Both ends are kept because a change can carry the same value
// twice, which the health test tells apart from a real crossing.
struct Change {
    ship_t::ShipCondition from, to;
};

// Runs the ship-condition systems in a bare world and records what they send out: game-over
// signals, condition changes, progress milestones and sound requests. Tests send events in,
// advance time with Frame or Run, then read the components and the recorded lists. The lists are
// not emptied within a test, so counts add up from its start.
class ShipWorld : public testsupport::WorldTest {
protected:
    std::unique_ptr<uitest::FixedStep> step;
    std::unique_ptr<SoundEventRecorder> sounds;
    std::vector<Objectives::obj_t> interruptions;
    std::vector<Change> changes;
    std::vector<float> milestones;
    ecs::EntityId ship = ecs::kNoEntity;
    ecs::EntityId player = ecs::kNoEntity;
    ecs::EntityId hud = ecs::kNoEntity;

    // Components and events are registered first, then the chosen systems, then the listeners, so
    // that the listeners are in place before the ship, the HUD data and the player are made and
    // before a test sends its first event.
    void SetUp() override {
        w.Init();
        registration::RegisterAllComponents(*w.componentMgr);
        registration::RegisterAllEvents(*w.eventMgr);
        for (const registration::SystemLine& line : registration::MainSystemList())
            if (kShipPlaces.contains(line.position))
                line.registerType(*w.systemMgr);
        // The leading plus turns the lambda into a plain function pointer, which can capture
        // nothing. The fixture is therefore handed over as a separate argument and comes back as
        // self.
        w.eventMgr->GetChannel<SignalInterruption>()->Attach(
            +[](void* self, Objectives::obj_t o) { static_cast<ShipWorld*>(self)->interruptions.push_back(o); }, this,
            "interruptions");
        w.eventMgr->GetChannel<ShipConditionChangedEvent>()->Attach(
            +[](void* self, ecs::EntityId, ship_t::ShipCondition a, ship_t::ShipCondition b) {
                static_cast<ShipWorld*>(self)->changes.push_back({a, b});
            },
            this, "changes");
        w.eventMgr->GetChannel<ShipProgressMetEvent>()->Attach(
            +[](void* self, ecs::EntityId, float p) { static_cast<ShipWorld*>(self)->milestones.push_back(p); }, this,
            "milestones");
        sounds = std::make_unique<SoundEventRecorder>(w.eventMgr);
        step = std::make_unique<uitest::FixedStep>(1.0 / 60.0);
        step->Tick();
        // The active flag, the time scale and the input system are shared by the whole process, so
        // they are set here and put back in TearDown. The break-search test, for one, ends with
        // the game inactive.
        SetGameActive(true);
        GetFrameTimer().SetTimeScale(1.0f);
        ship = Make<ShipComponent>();
        Ship().maxHealth = 100.0f;
        Ship().health = 100.0f;
        // With no constant damage, the health figures that the tests expect come from pipes,
        // repairs and health events alone.
        Ship().constantDmg = 0.0f;
        hud = Make<GameplayUIDataComponent>();
        player = Make<TransformComponent, PlayerComponent, RigidBodyComponent, ChildrenComponent, ObjectiveComponent>();
    }
    void TearDown() override {
        sounds.reset();
        step.reset();
        SetGameActive(true);
        GetFrameTimer().SetTimeScale(1.0f);
        Tarnex::g_InputSystem.SetGameplayActionsBlocked(false);
        Tarnex::g_InputSystem.keyStates.clear();
    }

    // Escape pressed in the game scene, as the player pauses and resumes.
    void Escape() {
        // A fresh scene is built for each press and destroyed at the end of the call. The second
        // press still resumes the game, so the paused state has to live outside the scene object,
        // as the timer's time scale does.
        Tarnex::SceneServices services;
        services.world = &w;
        services.timer = &GetFrameTimer();
        services.input = &Tarnex::g_InputSystem;
        services.scenes = nullptr;
        services.bus = nullptr;
        services.isFocused = [] { return true; };
        services.preload = nullptr;
        Tarnex::GameScene game(services);
        Tarnex::g_InputSystem.keyStates[Tarnex::ESCAPE] = Tarnex::keyPressed;
        game.PauseTriggers();
        // Released again, so that neither the frames that follow nor the next call find the key
        // still pressed.
        Tarnex::g_InputSystem.keyStates[Tarnex::ESCAPE] = Tarnex::keyReleased;
    }

    ShipComponent& Ship() { return Get<ShipComponent>(ship); }
    // Time moves first, so that the systems see a new 1/60 s step. The flush comes last, so that
    // whatever the systems left for it is done before the test reads the world.
    void Frame() {
        step->Tick();
        w.systemMgr->OnUpdate.Emit();
        w.Flush();
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i)
            Frame();
    }
    // Matches both the event name and the path exactly, over all requests recorded so far. A test
    // that expects 1 twice in a row is therefore checking that nothing was added in between.
    std::size_t Count(std::string_view event, std::string_view path) const {
        std::size_t n = 0;
        for (const SoundRequest& r : sounds->Requests())
            n += r.event == event && r.path == path ? 1 : 0;
        return n;
    }

    // Makes an unbroken pipe: overlay clear, particles off, and two different mesh numbers, so
    // that a test can tell the burst look (7) from the whole one (3).
    ecs::EntityId Pipe(Vector3 at) {
        const ecs::EntityId id = Make<TransformComponent, MeshComponent, FixableObjComponent, OverdrawComponent,
                                      ParticleSystemComponent, SoundComponent>();
        Get<TransformComponent>(id).SetPosition(at);
        // The transform systems are not among the places registered for this world, so the matrix
        // is written by hand to agree with the position.
        Get<TransformComponent>(id).WorldMatrix = Matrix4x4::Translation(at);
        Get<OverdrawComponent>(id).overdrawColor.a = 0.0f;
        Get<ParticleSystemComponent>(id).active = false;
        Get<FixableObjComponent>(id).BrokenMeshID.Data1 = 7;
        Get<MeshComponent>(id).MeshID.Data1 = 3;
        return id;
    }
    // One frame's worth of holding use on a pipe. State 0 is a repair tick and state 1 an order to
    // break. It travels on the event bus, not through the world's event manager, and callers pair
    // it with Frame so that one tick goes with each 1/60 s.
    void Tick(ecs::EntityId pipe) {
        FixableObjUpdateStateEvent tick(0, pipe);
        Event::GetEventBus().Publish(tick);
    }
    // The current and the default intensity start equal, so a test that restores the default
    // lighting can expect the value it passed in here.
    ecs::EntityId Light(float intensity) {
        const ecs::EntityId id = Make<LightComponent, SpaceshipTag, IntensityInterpolationComponents,
                                      ColorInterpolationComponents, DefaultLightingComponent>();
        Get<LightComponent>(id).Intensity = intensity;
        Get<DefaultLightingComponent>(id).defaultIntensity = intensity;
        return id;
    }
};

constexpr const char* kOneShot = "Sound2D_PlayOneShot";

// ---- pipes ----

TEST_F(ShipWorld, BurstPipeDrainsTheShipTurnsItCriticalAndIsRepairedByHolding) {
    // One pipe takes 2 health in 60 frames, so 51 falls to 49 and the ship crosses from STABLE to
    // CRITICAL within that second.
    Ship().health = 51.0f;
    const ecs::EntityId siren = Light(3.0f);
    const ecs::EntityId nearPipe = Pipe(Vector3(1.0f, 0.0f, 0.0f));
    const ecs::EntityId farPipe = Pipe(Vector3(5.0f, 0.0f, 0.0f));
    // The input system outlives each test, so the level is cleared first. The 3 checked below then
    // has to come from this burst.
    Tarnex::g_InputSystem.vibrationLevel = 0;

    w.eventMgr->Emit<BreakClosestPipeEvent>();
    // A reference, not a copy: the loops and checks further down read the live state of the pipe
    // through it.
    FixableObjComponent& pipe = Get<FixableObjComponent>(nearPipe);
    EXPECT_TRUE(pipe.broken);
    EXPECT_FALSE(Get<FixableObjComponent>(farPipe).broken);
    EXPECT_EQ(Get<MeshComponent>(nearPipe).MeshID.Data1, 7u);
    EXPECT_EQ(Get<GameplayUIDataComponent>(hud).brokenObjectCount, 1);
    EXPECT_EQ(Tarnex::g_InputSystem.vibrationLevel, 3);
    EXPECT_FLOAT_EQ(Tarnex::g_InputSystem.vibrationDuration, 1.0f);
    EXPECT_FLOAT_EQ(Get<OverdrawComponent>(nearPipe).overdrawColor.a, 1.0f);
    EXPECT_TRUE(Get<ParticleSystemComponent>(nearPipe).active);
    const SoundComponent& hiss = Get<SoundComponent>(nearPipe);
    EXPECT_TRUE(hiss.IsSoundPlaying && hiss.Loop);
    EXPECT_FLOAT_EQ(hiss.MaxDistance, 2.0f);
    EXPECT_EQ(Count(kOneShot, fixables::kBurstSound), 1u);

    // A second order for the same pipe changes nothing but its just-broken mark.
    FixableObjUpdateStateEvent again(1, nearPipe);
    Event::GetEventBus().Publish(again);
    EXPECT_EQ(Get<GameplayUIDataComponent>(hud).brokenObjectCount, 1);
    EXPECT_EQ(Count(kOneShot, fixables::kBurstSound), 1u);

    Run(60); // 2 health per second
    EXPECT_NEAR(Ship().health, 49.0f, 0.05f);
    // An assertion that stops the test, since the next lines index into the list.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].from, ship_t::STABLE);
    EXPECT_EQ(changes[0].to, ship_t::CRITICAL);
    EXPECT_EQ(Ship().condition, ship_t::CRITICAL);
    EXPECT_EQ(Count("Sound2D_FadeInLoopSound", shiphealth::kSiren), 1u);
    EXPECT_EQ(Count("Sound_StopSound", shiphealth::kGameplayMusic), 1u);
    EXPECT_TRUE(w.HasComponents<FlashingTag>(siren));
    EXPECT_EQ(Get<ColorInterpolationComponents>(siren).end_clr, shiphealth::kCriticalColour);

    // Holding use: 2 s of ticks run the timer down, the next one completes.
    const float before = Ship().health;
    int ticks = 0;
    // The limit of 200 turns a repair that never completes into a failed check instead of an
    // endless loop.
    while (pipe.broken && ticks < 200) {
        Tick(nearPipe);
        Frame();
        ++ticks;
    }
    EXPECT_NEAR(ticks, 121, 1); // 2 s of ticks, then the one that completes
    // The pipe goes on draining 1/30 health a frame while it is being repaired, but not in the
    // frame of the completing tick, hence ticks - 1. With 121 ticks the ship loses 120 / 30 = 4
    // and then gains 25, so about 49 becomes about 70.
    EXPECT_NEAR(Ship().health, before - static_cast<float>(ticks - 1) / 30.0f + 25.0f, 0.01f);
    EXPECT_EQ(Get<MeshComponent>(nearPipe).MeshID.Data1, 3u);
    EXPECT_EQ(Get<GameplayUIDataComponent>(hud).brokenObjectCount, 0);
    EXPECT_FLOAT_EQ(Get<OverdrawComponent>(nearPipe).overdrawColor.a, 0.0f);
    EXPECT_FALSE(Get<SoundComponent>(nearPipe).IsSoundPlaying);
    // The 25 health from the repair lifts the ship out of CRITICAL, which is the second change.
    // The flashing, the siren and the music are all undone by that one crossing.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1].to, ship_t::STABLE);
    EXPECT_FALSE(w.HasComponents<FlashingTag>(siren));
    EXPECT_EQ(Count("Sound_StopSound", shiphealth::kSiren), 1u);
    EXPECT_EQ(Count("Sound2D_FadeInLoopSound", shiphealth::kGameplayMusic), 1u);

    // A second repair of the mended pipe counts nothing.
    Tick(nearPipe);
    Frame();
    EXPECT_EQ(Get<GameplayUIDataComponent>(hud).brokenObjectCount, 0);

    // The repaired pipe is passed over once by the next search.
    w.eventMgr->Emit<BreakClosestPipeEvent>();
    EXPECT_FALSE(pipe.broken);
    // The mended pipe is still the nearer one, so the far pipe can only have been chosen because
    // the near one was passed over.
    EXPECT_TRUE(Get<FixableObjComponent>(farPipe).broken);

    // A count already at 0 (the pipe broke before the HUD counted it) stays
    // at 0 when the pipe is mended: below 0 the pipe steps would wait for good.
    Get<GameplayUIDataComponent>(hud).brokenObjectCount = 0;
    for (int i = 0; i < 200 && Get<FixableObjComponent>(farPipe).broken; ++i) {
        Tick(farPipe);
        Frame();
    }
    EXPECT_FALSE(Get<FixableObjComponent>(farPipe).broken);
    EXPECT_EQ(Get<GameplayUIDataComponent>(hud).brokenObjectCount, 0);
}

// Once the game over has begun (the player's objective is the game over, set
// when the health runs out), a repair under way never completes and nothing
// heals the ship: the hull stays at 0 behind the game-over page.
TEST_F(ShipWorld, NoRepairCompletesAndNothingHealsAfterTheGameOverBegins) {
    // At 2 health a second this lasts about 30 frames, well short of the 121 ticks a repair takes.
    // The loop below runs 240 frames, about twice what the repair would need, so a repair that
    // went on after the game over would show.
    Ship().health = 1.0f;
    const ecs::EntityId pipe = Pipe(Vector3(1.0f, 0.0f, 0.0f));
    w.eventMgr->Emit<BreakClosestPipeEvent>();
    ASSERT_TRUE(Get<FixableObjComponent>(pipe).broken);
    // The use action held on the pipe; the drain ends the run half a second in.
    for (int i = 0; i < 240; ++i) {
        Tick(pipe);
        Frame();
        if (!interruptions.empty()) // what the objective system does on the signal
            Get<ObjectiveComponent>(player).currentObjective = Objectives::GAME_OVER;
    }
    // Comparing the whole list checks the count as well as the kind: the pipe stays burst for some
    // 200 more frames with the health at 0, yet the signal comes once.
    ASSERT_EQ(interruptions, std::vector<Objectives::obj_t>{Objectives::GAME_OVER});
    EXPECT_TRUE(Get<FixableObjComponent>(pipe).broken) << "the repair never completes";
    EXPECT_EQ(Get<MeshComponent>(pipe).MeshID.Data1, 7u);
    EXPECT_EQ(Ship().health, 0.0f);
    // Sent straight to the health handler with the amount a mended pipe gives, so the refusal to
    // heal is checked apart from the refusal to complete the repair.
    w.eventMgr->Emit<ShipRepairedEvent>(ship, 25.0f);
    EXPECT_EQ(Ship().health, 0.0f) << "no healing after the game over";
    EXPECT_EQ(Get<GameplayUIDataComponent>(hud).healthValue, 0.0f);
}

// A broken machine shows its broken look and loops its sound where it
// stands; its finished mini-game gives its own look back and stops the
// sound. An order that finds it already in that state changes nothing.
TEST_F(ShipWorld, MachinesBreakAndTheirMiniGameMendsThem) {
    const ecs::EntityId machine = Make<TransformComponent, FixableMachineComponent, MeshComponent>();
    // Away from the origin on purpose, so that a sound played at a default position would fail the
    // check on its place below.
    Get<TransformComponent>(machine).SetPosition(Vector3(2.0f, 0.0f, -3.0f));
    Get<FixableMachineComponent>(machine).BrokenMeshID.Data1 = 7;
    Get<FixableMachineComponent>(machine).BrokenMatID.Data1 = 8;
    Get<MeshComponent>(machine).MeshID.Data1 = 3;
    Get<MeshComponent>(machine).Material_id.Data1 = 4;
    // Reads the mesh and the material afresh at each call, so the same helper serves before and
    // after every order.
    const auto look = [&] {
        return std::pair{Get<MeshComponent>(machine).MeshID.Data1, Get<MeshComponent>(machine).Material_id.Data1};
    };

    // The second pass meets a machine that is already broken. If that order saved the current look
    // as the machine's own, 7 and 8 would replace 3 and 4, and the checks after mending would
    // fail.
    for (int order = 0; order < 2; ++order) {
        SCOPED_TRACE(order);
        w.eventMgr->Emit<BreakMachineEvent>(FixableMachineComponent::IonConvertor);
        EXPECT_TRUE(Get<FixableMachineComponent>(machine).broken);
        EXPECT_EQ(look(), (std::pair{7u, 8u}));
        ASSERT_EQ(Count("Sound3D_PlayLoop", fixables::kBrokenMachineSound), 1u);
    }
    for (const SoundRequest& r : sounds->Requests()) {
        if (r.event == "Sound3D_PlayLoop") {
            EXPECT_EQ(r.vectors.at(0), Vector3(2.0f, 0.0f, -3.0f)) << "heard where the machine stands";
        }
    }

    // The second pass finds the machine already mended, so the stop count has to stay at 1.
    for (int order = 0; order < 2; ++order) {
        SCOPED_TRACE(order);
        w.eventMgr->Emit<FixMachineMinigameCompleteEvent>(FixableMachineComponent::IonConvertor);
        EXPECT_FALSE(Get<FixableMachineComponent>(machine).broken);
        EXPECT_EQ(look(), (std::pair{3u, 4u})) << "its own look again";
        EXPECT_EQ(Count("Sound_StopSound", fixables::kBrokenMachineSound), 1u);
    }
}

// Pipe c lies 4 away and a and b both 2. The furthest search takes c, the closest takes a on the
// tie, and the general order can then only take b. The fourth order finds nothing, so the HUD
// count ends at 3.
TEST_F(ShipWorld, BreakSearchesChooseByDistanceAndSkipBrokenPipes) {
    const ecs::EntityId a = Pipe(Vector3(2.0f, 0.0f, 0.0f));
    const ecs::EntityId b = Pipe(Vector3(-2.0f, 0.0f, 0.0f)); // as far as a
    const ecs::EntityId c = Pipe(Vector3(0.0f, 0.0f, 4.0f));
    w.eventMgr->Emit<BreakFurthestPipeEvent>();
    EXPECT_TRUE(Get<FixableObjComponent>(c).broken);
    w.eventMgr->Emit<BreakClosestPipeEvent>();
    EXPECT_TRUE(Get<FixableObjComponent>(a).broken); // earlier in query order on a tie
    EXPECT_FALSE(Get<FixableObjComponent>(b).broken);
    w.eventMgr->Emit<BreakFixableObjsEvent>();
    EXPECT_TRUE(Get<FixableObjComponent>(b).broken);
    w.eventMgr->Emit<BreakFixableObjsEvent>(); // none left: nothing happens
    EXPECT_EQ(Get<GameplayUIDataComponent>(hud).brokenObjectCount, 3);
    Run(30); // three pipes drain 6 per second
    // 30 frames at 6 health a second take 3 from the full 100.
    EXPECT_NEAR(Ship().health, 97.0f, 0.01f);
    SetGameActive(false);
    Run(30);
    EXPECT_NEAR(Ship().health, 97.0f, 0.01f);
}

// The tick loses nothing to the modifier but is multiplied by it: each uses up 1.5/60 = 0.025 s of
// the 2 s repair, so a faster player needs fewer ticks for the same work.
TEST_F(ShipWorld, RepairSpeedFollowsTheSpeedModifier) {
    Get<PlayerComponent>(player).SpeedModifier = 1.5f;
    const ecs::EntityId id = Pipe(Vector3(1.0f, 0.0f, 0.0f));
    w.eventMgr->Emit<BreakClosestPipeEvent>();
    int ticks = 0;
    while (Get<FixableObjComponent>(id).broken && ticks < 200) {
        Tick(id);
        Frame();
        ++ticks;
    }
    EXPECT_NEAR(ticks, 81, 1); // 80 ticks of 1.5/60 s use up 2 s, the next completes
}

// Compares the first swing with the two-hundredth, frame by frame. A pose built up by adding steps
// without returning to the rest pose would gather rounding error over these 4000 frames and fail.
TEST_F(ShipWorld, RepairToolSwingsAboutItsRestPoseWithoutDrift) {
    const ecs::EntityId tool = Make<TransformComponent, MeshComponent, FixObjAnimationComponent>();
    Get<TransformComponent>(tool).SetPosition(Vector3(1.0f, 2.0f, 3.0f));
    w.eventMgr->Emit<FixObjUpdateAnimationEvent>(true);
    const TransformComponent& t = Get<TransformComponent>(tool);
    std::vector<Vector3> firstSwing, lastSwing;
    for (int swing = 0; swing < 200; ++swing)
        for (int i = 0; i < 20; ++i) { // one swing: 10 frames out, 10 back
            Frame();
            if (swing == 0)
                firstSwing.push_back(t.Position);
            if (swing == 199)
                lastSwing.push_back(t.Position);
        }
    for (std::size_t i = 0; i < firstSwing.size(); ++i)
        EXPECT_NEAR((lastSwing[i] - firstSwing[i]).Length(), 0.0f, 1e-4f) << i;
    // Index 9 is the tenth frame, the far end of the swing. The offset has length 0.1118 and ten
    // steps of one ninth of it have been made, which puts the tool about 0.124 from its rest
    // place.
    EXPECT_NEAR((firstSwing[9] - Vector3(1.0f, 2.0f, 3.0f)).Length(), Vector3(-0.05f, 0.0f, -0.1f).Length() * 10.0f / 9.0f,
                1e-3f);
    // One stroke sound for each swing, neither one a frame nor one for each half.
    EXPECT_EQ(Count(kOneShot, fixables::kRepairStrokeSound), 200u);
    EXPECT_TRUE(Get<MeshComponent>(tool).Active);
    w.eventMgr->Emit<FixObjUpdateAnimationEvent>(false);
    Frame();
    EXPECT_FALSE(Get<MeshComponent>(tool).Active);
}

// ---- health ----

TEST_F(ShipWorld, HealthHandlersClampSignalGameOverOnceAndSetHealthSilently) {
    // 30 damage on 10 health stops at 0, not at -20. The further damage at 0 must not signal the
    // game over again.
    Ship().health = 10.0f;
    w.eventMgr->Emit<ShipDamagedEvent>(ship, 30.0f);
    EXPECT_FLOAT_EQ(Ship().health, 0.0f);
    EXPECT_FLOAT_EQ(Get<GameplayUIDataComponent>(hud).healthValue, 0.0f);
    w.eventMgr->Emit<ShipDamagedEvent>(ship, 1.0f);
    EXPECT_EQ(interruptions, std::vector<Objectives::obj_t>{Objectives::GAME_OVER});
    EXPECT_TRUE(changes.empty()); // the condition is not recomputed at game over

    // Healing works here at 0 health because the player's objective is not the game over; it is
    // the objective, not the health, that blocks it. The 500 is cut to the maximum of 100, and the
    // HUD takes health as a fraction, so it reads 1.
    w.eventMgr->Emit<ShipRepairedEvent>(ship, 500.0f);
    EXPECT_FLOAT_EQ(Ship().health, 100.0f);
    EXPECT_FLOAT_EQ(Get<GameplayUIDataComponent>(hud).healthValue, 1.0f);

    w.eventMgr->Emit<ShipSetHealthEvent>(ship, 30.0f);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].from, ship_t::CRITICAL); // both ends the new value: no alarm
    EXPECT_EQ(sounds->Count("Sound2D_FadeInLoopSound"), 0u);
    // From 30 to 51 the ship leaves CRITICAL, so the siren is stopped and the music fades in. That
    // is the one music request counted further down.
    w.eventMgr->Emit<ShipRepairedEvent>(ship, 21.0f);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1].from, ship_t::CRITICAL);
    EXPECT_EQ(Count("Sound_StopSound", shiphealth::kSiren), 1u);

    // A pipe repair step keeps the music off.
    Get<ObjectiveComponent>(player).currentObjective = Objectives::FIX_PIPE_2;
    // Down to 49 and back up to 51 crosses into CRITICAL and out again. The music count still
    // reads 1, so leaving CRITICAL during this objective asked for none.
    w.eventMgr->Emit<ShipDamagedEvent>(ship, 2.0f);
    w.eventMgr->Emit<ShipRepairedEvent>(ship, 2.0f);
    EXPECT_EQ(Count("Sound2D_FadeInLoopSound", shiphealth::kGameplayMusic), 1u);

    // The ship was healed after the first game over, so reaching 0 again signals a second time,
    // and setting the health directly counts as much as damage does.
    w.eventMgr->Emit<ShipSetHealthEvent>(ship, 0.0f);
    EXPECT_EQ(interruptions.size(), 2u);
}

// With a maximum of 0 the HUD fraction would be 0 / 0, which is not a number, so the handler has
// to avoid that division. Damage aimed at an entity without a ship, or at none, must not signal a
// game over.
TEST_F(ShipWorld, HealthWithoutMaximumOrShipIsHandledSafely) {
    Ship().maxHealth = 0.0f;
    w.eventMgr->Emit<ShipRepairedEvent>(ship, 5.0f);
    EXPECT_FLOAT_EQ(Ship().health, 0.0f);
    EXPECT_FALSE(std::isnan(Get<GameplayUIDataComponent>(hud).healthValue));
    EXPECT_EQ(Ship().condition, ship_t::STABLE);
    w.eventMgr->Emit<ShipDamagedEvent>(hud, 5.0f); // no ship there
    w.eventMgr->Emit<ShipDamagedEvent>(ecs::kNoEntity, 5.0f);
    EXPECT_TRUE(interruptions.empty());
}

// ---- lighting ----

TEST_F(ShipWorld, ColourAndIntensityTransitionsAreExactAndPauseWithTheGame) {
    const ecs::EntityId lamp = Light(3.0f);
    // From white to red only green and blue move. Green falls from 1 to 0 over 1 s, so it stands
    // at 0.5 after 30 frames, and any drift during the pauses shows in it.
    Get<LightComponent>(lamp).Color = Color(1.0f, 1.0f, 1.0f, 1.0f);
    w.eventMgr->Emit<ShipTriggerLightTransitionEvent>(Color(1.0f, 0.0f, 0.0f, 1.0f), 1.0f);
    Run(30);
    EXPECT_NEAR(Get<LightComponent>(lamp).Color.g, 0.5f, 1e-4f);
    // Paused by Escape (the time scale goes to 0) and then inactive: the fade stands still.
    Escape();
    ASSERT_EQ(GetFrameTimer().GetTimeScale(), 0.0f) << "Escape pauses the game";
    Run(30);
    EXPECT_NEAR(Get<LightComponent>(lamp).Color.g, 0.5f, 1e-4f);
    Escape();
    ASSERT_EQ(GetFrameTimer().GetTimeScale(), 1.0f) << "Escape again resumes it";
    // The time scale is back at 1 here, so only the inactive flag can hold the fade. The two kinds
    // of pause are checked one at a time.
    SetGameActive(false);
    Run(30);
    EXPECT_NEAR(Get<LightComponent>(lamp).Color.g, 0.5f, 1e-4f);
    SetGameActive(true);
    Run(30);
    // Exact equality: the last step has to land on the target colour itself, not on a sum of
    // rounded steps near it.
    EXPECT_EQ(Get<LightComponent>(lamp).Color, Color(1.0f, 0.0f, 0.0f, 1.0f));

    // Another change to the intensity during a transition is kept.
    w.eventMgr->Emit<ShipTriggerLightIntensityTransitionEvent>(1.0f, 1.0f);
    Run(30);
    Get<LightComponent>(lamp).Intensity += 10.0f;
    Run(29);
    // The fade from 3 to 1 takes 2/60 off a frame. It reaches 2 after 30 frames, the added 10
    // makes 12, and 29 more frames take off 58/60, leaving 11 + 2/60. A fade that wrote absolute
    // values would have lost the 10.
    EXPECT_NEAR(Get<LightComponent>(lamp).Intensity, 11.0f + 2.0f / 60.0f, 1e-3f);
}

// With a low of 0.2 and swings of 1 s, the lamp goes from 3 to 0.2 in 60 frames, passes the
// middle, (3 + 0.2) / 2 = 1.6, 30 frames later and is back at 3 after another 30, not counting the
// pause.
TEST_F(ShipWorld, FlashingSwingsUntilTurnedOffAndNeverStrobes) {
    const ecs::EntityId lamp = Light(3.0f);
    w.eventMgr->Emit<ShipTriggerFlashingEvent>(0.2f, 1.0f);
    w.Flush();
    const auto intensity = [&] { return Get<LightComponent>(lamp).Intensity; };
    Run(60);
    EXPECT_NEAR(intensity(), 0.2f, 1e-4f);
    Run(30);
    EXPECT_NEAR(intensity(), 1.6f, 0.05f);
    Escape(); // the pause page: the flashing holds where it is
    const float held = intensity();
    Run(90);
    EXPECT_FLOAT_EQ(intensity(), held);
    Escape();
    Run(30);
    EXPECT_NEAR(intensity(), 3.0f, 0.05f);
    Run(60);
    EXPECT_NEAR(intensity(), 0.2f, 0.05f);
    w.eventMgr->Emit<ShipTurnFlashingOffEvent>();
    w.Flush();
    Run(30); // the swing under way completes, then it stays
    Run(60);
    // Which value the lamp rests at is not checked, only that another second leaves it unchanged.
    const float rest = intensity();
    Run(60);
    EXPECT_FLOAT_EQ(intensity(), rest);

    // A zero duration swings at the minimum period, not every frame.
    w.eventMgr->Emit<ShipTriggerFlashingEvent>(0.0f, 0.0f);
    w.Flush();
    std::vector<float> seen;
    for (int i = 0; i < 12; ++i) {
        Frame();
        seen.push_back(intensity());
    }
    int turns = 0; // the swing changes direction only at its ends
    // A negative product of two neighbouring differences means a reversal. Twelve readings hold
    // ten places where one could occur, and a lamp that flipped every frame would reach all ten,
    // while 3 are allowed.
    for (std::size_t i = 2; i < seen.size(); ++i)
        turns += (seen[i] - seen[i - 1]) * (seen[i - 1] - seen[i - 2]) < 0.0f ? 1 : 0;
    EXPECT_LE(turns, 3);
}

TEST_F(ShipWorld, BlackoutAndRestore) {
    const ecs::EntityId lamp = Light(3.0f);
    const ecs::EntityId emergency = Make<LightComponent, EmergencyLightTag>();
    Get<LightComponent>(emergency).Active = false;
    w.eventMgr->Emit<ShipBlackOutEvent>();
    EXPECT_FALSE(Get<LightComponent>(lamp).Active);
    EXPECT_FLOAT_EQ(Get<LightComponent>(lamp).Intensity, 0.0f);
    EXPECT_TRUE(Get<LightComponent>(emergency).Active);
    // The emergency light goes off and the lamps come on at once, but their intensity climbs from
    // 0 back to the default over 2 s.
    w.eventMgr->Emit<ShipRestoreDefaultLightingEvent>(2.0f, 2.0f);
    EXPECT_TRUE(Get<LightComponent>(lamp).Active);
    EXPECT_FALSE(Get<LightComponent>(emergency).Active);
    // 120 frames make up the 2 s, with one more to be sure the fade has ended.
    Run(121);
    EXPECT_FLOAT_EQ(Get<LightComponent>(lamp).Intensity, 3.0f);
}

// ---- progress ----

TEST_F(ShipWorld, ProgressScalesWithHealthAndKeepsEveryStepAtMilestones) {
    ecs::EntityId journey = Make<ShipComponent, CheckpointComponent, TimerComponent>();
    ShipComponent& s = Get<ShipComponent>(journey);
    s.maxHealth = s.health = 100.0f;
    s.constantDmg = 0.0f;
    s.speed = 2.0f;
    TimerComponent& timer = Get<TimerComponent>(journey);
    // An active timer would be updated by its own system each frame. Left inactive, it keeps the
    // two steps set below for every frame of the test.
    timer.IsActive = false; // steps are set by hand
    timer.UpdateCount = 2;
    Frame();
    // Two steps of 2/60 each. At half health the next two count half, adding 2/60 for a total of
    // 6/60.
    EXPECT_NEAR(s.progress, 4.0f / 60.0f, 1e-6f);
    s.health = 50.0f;
    Frame();
    EXPECT_NEAR(s.progress, 6.0f / 60.0f, 1e-6f);

    s.health = 100.0f;
    s.progress = 9.99f;
    s.speed = 1200.0f; // 20 per step
    // The first step goes from 9.99 to 29.99, where a milestone is reported, and the second still
    // moves on to 49.99. Three entries, one of them a repeat, give two milestones over two frames
    // and leave the list empty, so the third frame reports none.
    Get<CheckpointComponent>(journey).checkpoints = {10.0f, 20.0f, 10.0f};
    Frame();
    EXPECT_NEAR(s.progress, 49.99f, 1e-3f); // both steps kept
    ASSERT_EQ(milestones.size(), 1u);
    EXPECT_NEAR(milestones[0], 29.99f, 1e-3f);
    Frame();
    ASSERT_EQ(milestones.size(), 2u);
    EXPECT_TRUE(Get<CheckpointComponent>(journey).checkpoints.empty());
    Frame();
    EXPECT_EQ(milestones.size(), 2u);
}

TEST_F(ShipWorld, BonusSpeedAndAsteroids) {
    const ecs::EntityId sky = Make<EnvironmentMapMoveComponent>();
    // Bonuses add up to one number: 2 + 1 - 1 leaves 2, so the sky keeps speeding. Taking 5 more
    // stops at 0 instead of going negative, and only then does the speeding end.
    w.eventMgr->Emit<ShipAddBonusSpdEvent>(ship, &Ship(), 2.0f);
    w.eventMgr->Emit<ShipAddBonusSpdEvent>(ship, &Ship(), 1.0f);
    w.eventMgr->Emit<ShipRemoveBonusSpdEvent>(ship, &Ship(), 1.0f);
    EXPECT_TRUE(Get<EnvironmentMapMoveComponent>(sky).ShipSpeeding); // some bonus remains
    w.eventMgr->Emit<ShipRemoveBonusSpdEvent>(ship, &Ship(), 5.0f);
    EXPECT_FLOAT_EQ(Ship().bonusSpeed, 0.0f);
    EXPECT_FALSE(Get<EnvironmentMapMoveComponent>(sky).ShipSpeeding);

    const ecs::EntityId rock = Make<AsteroidInfoComponent, TransformComponent, RigidBodyComponent, MeshComponent>();
    // The rock's own transform is never set here, so finding it at this place later shows that
    // switching the asteroids on moved it there.
    Get<AsteroidInfoComponent>(rock).defaultPosition = Vector3(0.0f, 5.0f, -40.0f);
    const ecs::EntityId dust = Make<AsteroidParticlesTag, ParticleSystemComponent, TransformComponent>();
    w.eventMgr->Emit<OffAsteroidEvent>();
    EXPECT_FALSE(Get<MeshComponent>(rock).Active);
    EXPECT_TRUE(Get<RigidBodyComponent>(rock).IsAsleep);
    w.eventMgr->Emit<OnAsteroidEvent>();
    EXPECT_TRUE(Get<MeshComponent>(rock).Active);
    EXPECT_EQ(Get<TransformComponent>(rock).Position, Vector3(0.0f, 5.0f, -40.0f));
    w.eventMgr->Emit<AsteroidTriggerEvent>(false);
    EXPECT_FALSE(Get<ParticleSystemComponent>(dust).active);
}

TEST_F(ShipWorld, CockpitPropsStayBoundedAndTheAiGlowsWhileSpeaking) {
    const ecs::EntityId ai = Make<TransformComponent, MeshComponent, CockpitAITag>();
    Get<TransformComponent>(ai).SetPosition(Vector3(0.0f, 1.5f, 0.0f));
    const ecs::EntityId camera = Make<TransformComponent, CameraComponent>();
    Get<TransformComponent>(camera).SetPosition(Vector3(0.0f, 1.5f, 3.0f));
    std::vector<ecs::EntityId> bars;
    // Makes bars until the newest has an id that is a multiple of 20, the case checked below. The
    // size test comes first because back() must not be called on an empty list.
    while (bars.size() < 2 || bars.back() % 20 != 0)
        bars.push_back(Make<TransformComponent, CockpitBarGraphTag>());
    // The bounds start outside any expected value, so the first frame replaces them.
    float low = 10.0f, high = -10.0f, zLow = 10.0f, zHigh = -10.0f;
    for (int i = 0; i < 1200; ++i) {
        Frame();
        low = std::min(low, Get<TransformComponent>(ai).Position.y);
        high = std::max(high, Get<TransformComponent>(ai).Position.y);
        const float z = Get<TransformComponent>(bars.back()).Scale.z;
        zLow = std::min(zLow, z);
        zHigh = std::max(zHigh, z);
    }
    // The prop may move 0.1 either side of its height of 1.5. The third check asks for most of
    // that 0.2 span, so one that stood still would fail.
    EXPECT_GE(low, 1.4f - 1e-4f);
    EXPECT_LE(high, 1.6f + 1e-4f);
    EXPECT_GT(high - low, 0.15f);
    EXPECT_GT(zHigh - zLow, 0.0f); // an id that is a multiple of 20 moves too ...
    EXPECT_LT(std::abs(zHigh - 1.0f) + std::abs(zLow - 1.0f), 0.2f); // ... and stays near its depth
    EXPECT_EQ(Get<MeshComponent>(ai).color, CockpitObjectsSystem::kQuiet);
    // An entry in the subtitle queue is enough to count as speaking, even one with no content.
    Get<PlayerComponent>(player)._subtitleQueue.push_back({});
    Frame();
    EXPECT_EQ(Get<MeshComponent>(ai).color, CockpitObjectsSystem::kSpeaking);
}

} // namespace
