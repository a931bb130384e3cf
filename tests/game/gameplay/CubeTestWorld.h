/*
 * Provides the world shared by the cube tests, in which input, time, random numbers and resource
 * ids are all fixed by the test. SetUp registers components and events, starts the clock, installs
 * the loader and adds the systems before it makes the camera and the player. Step then drives one
 * frame at a time, while the sound and stamina recorders collect what the systems send out. The
 * loader, the frame timer's scale and the stamina record outlive a single test, so SetUp or
 * TearDown puts them back.
 */
#pragma once

#include "audio/SoundEventRecorder.h"
#include "components/engine/CameraComponent.h"
#include "components/engine/MeshComponent.h"
#include "components/events/ChangeResourceCubeAppearanceEvent.h"
#include "components/events/GameplayEvents.h"
#include "components/events/SoundEvents.h"
#include "components/events/StoryEvents.h"
#include "components/gameplay/DoorComponents.h"
#include "components/gameplay/PlayerComponent.h"
#include "components/gameplay/PuzzleComponents.h"
#include "components/gameplay/RepairComponents.h"
#include "components/gameplay/ResourceCubeComponents.h"
#include "components/gameplay/ShipComponents.h"
#include "components/physics/CollisionObjectComponent.h"
#include "components/physics/RigidBodyComponent.h"
#include "components/tags/Tags.h"
#include "core/BusEvents.h"
#include "core/math/Random.h"
#include "game/gameplay/CubeGameplayCommon.h"
#include "game/gameplay/CubePicking.h"
#include "game/gameplay/Interaction.h"
#include "game/gameplay/Receptacles.h"
#include "game/gameplay/ResourceCubes.h"
#include "game/ui/UiTestWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace cubetest {

// The id the test loader gives the look of a table index: models 100 + i,
// materials 200 + i.
inline QEL::_GUID LookId(bool model, int index) {
    // Zeroed first, so that two ids for the same look are equal in every field and only Data1
    // tells looks apart.
    QEL::_GUID id{};
    // LookId(true, 9) gives 109 and LookId(false, 6) gives 206. The two ranges stay apart as long
    // as there are no more than 100 models.
    id.Data1 = static_cast<std::uint32_t>((model ? 100 : 200) + index);
    return id;
}

// Finds the path in the appearance table and turns its index into the matching LookId, so tests
// can name a look by index without loading a file. A path that is in neither searched table gives
// no id.
inline std::optional<QEL::_GUID> TestLoader(bool model, const std::string& path) {
    if (model) {
        for (std::size_t i = 0; i < cubes::kCubeModels.size(); ++i)
            if (path == cubes::kCubeModels[i])
                return LookId(true, static_cast<int>(i));
    } else {
        for (std::size_t i = 0; i < cubes::kCubeMaterials.size(); ++i)
            if (path == cubes::kCubeMaterials[i])
                return LookId(false, static_cast<int>(i));
    }
    return std::nullopt;
}

// The stamina requests eating publishes (the bus keeps its handlers, so one
// recorder serves the whole run).
struct StaminaRecorder {
    // In the order published; tests check the size before they read an element.
    std::vector<Tarnex::StaminaEvent::StaminaEventType> types;
    static StaminaRecorder& Get() {
        // Made on first use and never deleted, so the pointer held by the bus stays valid until
        // the process ends. The initialiser runs once, which keeps the handler from being
        // subscribed twice and each request from being counted double.
        static StaminaRecorder* r = [] {
            auto* made = new StaminaRecorder;
            Event::GetEventBus().Subscribe(made, &StaminaRecorder::On);
            return made;
        }();
        return *r;
    }
    void On(Tarnex::StaminaEvent& e) { types.push_back(e.Type); }
};

// A world with the interaction, cube and receptacle systems in their run
// order, a fixed 60 Hz clock, a seeded random engine, a sound recorder, a
// gameplay camera at the origin looking down -z and a player.
class CubeWorld : public uitest::UiWorld {
protected:
    std::unique_ptr<uitest::FixedStep> step;
    // Built on the world's event manager, so it has to be released before the world is torn down.
    std::unique_ptr<SoundEventRecorder> recorder;
    ecs::EntityId camera = ecs::kNoEntity;
    ecs::EntityId player = ecs::kNoEntity;

    void SetUp() override {
        // The base class comes first because everything below works on its world w.
        UiWorld::SetUp();
        // Every component type used by a system or by Make has to be listed here before the first
        // entity is created.
        uitest::RegisterComponents<TransformComponent, CameraComponent, GameplayCameraTag, MeshComponent,
                                   CollisionObjectComponent, RigidBodyComponent, ResourseCubeComponent,
                                   ResourceCubeReceptacleComponent, ChargeBatteryReceptacleComponent,
                                   FuelCubeReceptacleTag, UVLightTag, HiddenCubeTag, MapTag, PlayerComponent,
                                   ShipComponent, SwitchComponent, LightPuzzleComponent, GaugePuzzleComponent,
                                   ResCubeMachineComponent, FixableObjComponent>(w);
        uitest::RegisterEvents<Sound3D_PlayOneShot, EatingEvent, SwitchAnimationEvent, FixObjUpdateAnimationEvent,
                               NarrationTriggerEvent, ResCubeRequestReleaseEvent, ChargeBatteryEvent,
                               ChargeBatteryCompleteEvent, FuelCubeConsumedEvent>(w);
        step = std::make_unique<uitest::FixedStep>(1.0 / 60.0);
        step->Tick();
        // The same seed for each test makes any random choice repeat from run to run.
        SeedRandomEngine(7);
        // Installed before any cube exists, so that looks resolve to LookId values.
        cubes::SetCubeResourceLoader(&TestLoader);
        // The recorder is shared by the whole run and may still hold requests from an earlier
        // test.
        StaminaRecorder::Get().types.clear();
        ecs::SystemMgr& s = *w.systemMgr;
        // Keep this sequence: it decides which systems see a change in the same frame and which
        // see it one frame later.
        s.RegisterSystem<EatingSystem>();
        s.RegisterSystem<UVLightSystem>();
        s.RegisterSystem<ResourceCubeInteractionsSystem>();
        s.RegisterSystem<FuelCubeReceptacleSystem>();
        s.RegisterSystem<ChargeBatteryReceptacleSystem>();
        s.RegisterSystem<ChargeBatterySystem>();
        s.RegisterSystem<InteractiveSystemF>();
        s.RegisterSystem<InteractiveSystemL>();
        s.RegisterSystem<InteractiveSystemR>();
        s.RegisterSystem<ResourceCubeChangeAppearanceSystem>();
        s.RegisterSystem<FloatingUVCubesSystem>();
        s.RegisterSystem<FuelCubeEventHandler>();
        s.RegisterSystem<ResCubeRequestReleaseSystem>();
        s.RegisterSystem<GameplayCubePicking>();
        recorder = std::make_unique<SoundEventRecorder>(w.eventMgr);
        camera = Make<TransformComponent, CameraComponent, GameplayCameraTag>();
        Place(camera, Vector3(0.0f, 0.0f, 0.0f));
        player = Make<PlayerComponent, TransformComponent>();
    }
    void TearDown() override {
        recorder.reset();
        cubes::SetCubeResourceLoader(nullptr);
        step.reset();
        // Some tests pause by setting the scale to 0; without this reset the next test's clock
        // would stand still.
        GetFrameTimer().SetTimeScale(1.0f);
        UiWorld::TearDown();
    }

    void Place(ecs::EntityId id, const Vector3& at) { cubes::PlaceAt(Get<TransformComponent>(id), at); }

    // A resource cube with a mesh, a collider and a body.
    ecs::EntityId Cube(ResourseCubeComponent::Cubetype type, float value, const Vector3& at) {
        const ecs::EntityId id =
            Make<TransformComponent, MeshComponent, CollisionObjectComponent, RigidBodyComponent, ResourseCubeComponent>();
        // Only type and value are set here. The mesh gets no look from this method, so tests read
        // MeshID after a Step.
        Get<ResourseCubeComponent>(id).Type = type;
        Get<ResourseCubeComponent>(id).Value = value;
        Place(id, at);
        return id;
    }

    // One frame: the clock moves one step, the camera's view follows its
    // transform, then the per-frame list runs. Keys: the states of this frame.
    void Step(std::vector<std::pair<std::int32_t, std::int32_t>> keys = {}) {
        // Called for every frame, with an empty list when the test names no keys.
        uitest::Keys(std::move(keys));
        step->Tick();
        // Done before the frame runs, so a camera moved by Place is seen from its new position in
        // the same step.
        Get<CameraComponent>(camera).UpdateViewMatrix(Get<TransformComponent>(camera));
        Frame();
    }
    void Run(int frames) {
        // Every one of these frames passes an empty key list.
        for (int i = 0; i < frames; ++i)
            Step();
    }
    // Virtual-key codes as Windows numbers them.
    static constexpr std::int32_t kF = 0x46, kLmb = 0x01, kRmb = 0x02, kTab = 0x09;

    std::size_t Sounds(const std::string& path) const {
        // Counts exact path matches over everything recorded since SetUp, so the numbers in a test
        // add up and do not restart after a Step.
        std::size_t n = 0;
        for (const std::string& p : recorder->Paths())
            n += p == path ? 1 : 0;
        return n;
    }
    // Returns a reference, so tests can also write through it, while At below returns a copy that
    // stays unchanged when frames run.
    ResourseCubeComponent& CubeOf(ecs::EntityId id) { return Get<ResourseCubeComponent>(id); }
    Vector3 At(ecs::EntityId id) { return Get<TransformComponent>(id).Position; }
};

} // namespace cubetest
