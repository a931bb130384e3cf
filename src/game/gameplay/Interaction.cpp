/*
 * Turns the player's use, pick and release input into game actions on the entity under the
 * crosshair. Each system runs only during gameplay and sends the ray of the gameplay view through
 * a CrosshairSearch, which keeps the nearest candidate box. The use system changes components or
 * emits events itself, while picking and releasing only publish an InteractiveTriggerEvent that
 * names the cube. Puzzle presses are left as flags on the component for the puzzle's own system to
 * consume. Once the game over has begun, none of the three acts on a target, though the map still
 * follows its key.
 */
#include "game/gameplay/Interaction.h"

#include "components/engine/MeshComponent.h"
#include "components/events/GameplayEvents.h"
#include "components/events/SoundEvents.h"
#include "components/events/StoryEvents.h"
#include "components/gameplay/DoorComponents.h"
#include "components/gameplay/PlayerComponent.h"
#include "components/gameplay/PuzzleComponents.h"
#include "components/gameplay/RepairComponents.h"
#include "components/gameplay/ResourceCubeComponents.h"
#include "components/physics/CollisionObjectComponent.h"
#include "components/physics/Collider.h"
#include "components/tags/Tags.h"
#include "core/BusEvents.h"
#include "core/EventBus.h"
#include "core/input/InputSystem.h"
#include "core/transform/TransformComponent.h"
#include "game/gameplay/CubeGameplayCommon.h"
#include "game/gameplay/PlayerStateSystems.h"
#include "game/ui/TooltipSystem.h"
#include "game/ui/UiQuery.h"
#include "physics/MouseRaySystem.h"

#include <filesystem>

using Tarnex::ForEachActive;
using Tarnex::RequireFilter;

void CrosshairSearch::Test(ecs::EntityId id, const TransformComponent& transform, bool scaled) {
    float distance = 0.0f;
    // The best distance starts at kReach and shrinks with each accepted hit, so one comparison
    // enforces both reach and nearness: hits at 2.5, 1.0 and 1.0 leave the second as best, and one
    // at exactly 3.0 is refused.
    if (CrosshairBoxHit(m_Origin, m_Direction, transform, scaled, distance) && distance < m_Distance) {
        m_Distance = distance;
        m_Best = id;
    }
}

namespace {

// Cubes that can be picked or released: a mesh, a collider, a place.
ecs::QueryFilter CubeFilter() {
    ecs::QueryFilter filter = RequireFilter<MeshComponent, CollisionObjectComponent, TransformComponent>();
    ecs::SetSignatureBits<ResourseCubeComponent>(filter.anyOf);
    return filter;
}

// Unscaled boxes make picking and releasing ignore a cube's size, unlike the use action: a cube
// scaled to 0.5 keeps a box of side 1 here but has one of side 0.5 there.
void SearchCubes(ecs::World& world, CrosshairSearch& search) {
    ForEachActive<TransformComponent>(world, CubeFilter(),
                                      [&](ecs::EntityId id, TransformComponent& t) { search.Test(id, t, false); });
}

} // namespace

ecs::EntityId CubeUnderCrosshair(ecs::World& world) {
    Vector3 origin, direction;
    if (!cubes::FindGameplayView(world, origin, direction))
        return ecs::kNoEntity;
    CrosshairSearch search(origin, direction);
    SearchCubes(world, search);
    return search.Best();
}

InteractiveSystemF::InteractiveSystemF() : input(&Tarnex::g_InputSystem) {}

void InteractiveSystemF::Update() {
    if (!cubes::GameplayRunning())
        return;
    ecs::World& w = *world;
    if (GameOverBegun(w)) { // the run is over: the tool is put away, nothing is used or repaired
        Emit<FixObjUpdateAnimationEvent>(false);
        return;
    }
    Vector3 origin, direction;
    const bool view = cubes::FindGameplayView(w, origin, direction);
    if (view && input->IsActionPressed(kUseAction) != 0.0f) {
        CrosshairSearch search(origin, direction);
        ecs::QueryFilter switchesAndCubes = RequireFilter<TransformComponent>();
        ecs::SetSignatureBits<SwitchComponent, ResourseCubeComponent>(switchesAndCubes.anyOf);
        ForEachActive<TransformComponent>(w, switchesAndCubes,
                                          [&](ecs::EntityId id, TransformComponent& t) { search.Test(id, t, true); });
        ForEachActive<LightPuzzleComponent, ChildrenComponent, TransformComponent>(
            w, [&](ecs::EntityId id, LightPuzzleComponent&, ChildrenComponent&, TransformComponent& t) {
                search.Test(id, t, true);
            });
        // Machines and standalone puzzle entities are tried only when the first round found
        // nothing, so a cube at 2.9 wins over a machine at 1.0. The search still has its full
        // reach here, since a miss leaves the distance untouched.
        if (!search.Hit()) {
            ecs::QueryFilter machines = RequireFilter<TransformComponent>();
            ecs::SetSignatureBits<ResCubeMachineComponent>(machines.anyOf);
            ForEachActive<TransformComponent>(w, machines,
                                              [&](ecs::EntityId id, TransformComponent& t) { search.Test(id, t, true); });
            ecs::QueryFilter puzzles = RequireFilter<TransformComponent>();
            ecs::SetSignatureBits<ParentComponent, ChildrenComponent>(puzzles.excluded);
            ecs::SetSignatureBits<LightPuzzleComponent, GaugePuzzleComponent>(puzzles.anyOf);
            ForEachActive<TransformComponent>(w, puzzles,
                                              [&](ecs::EntityId id, TransformComponent& t) { search.Test(id, t, true); });
        }
        if (search.Hit())
            Use(search.Best());
    }

    // The tool animation is switched off on each running frame and on again below when a repair
    // tick goes out, so the false event must come first or it would follow and undo the true one.
    Emit<FixObjUpdateAnimationEvent>(false);

    // Repair reads the held state, so a tick is published on each frame the action stays down,
    // whereas Use runs once per press. It needs a fresh search, because the earlier one may
    // already hold another kind of target and a shortened reach.
    if (view && input->IsActionDown(kUseAction) != 0.0f) {
        CrosshairSearch search(origin, direction);
        ForEachActive<TransformComponent, FixableObjComponent>(
            w, [&](ecs::EntityId id, TransformComponent& t, FixableObjComponent&) { search.Test(id, t, true); });
        if (search.Hit()) {
            const FixableObjComponent* fixable = GetComponent<FixableObjComponent>(search.Best());
            // The nearest fixable object is chosen before its state is looked at, so an intact one
            // in front hides a broken one behind it.
            if (fixable != nullptr && fixable->broken) {
                FixableObjUpdateStateEvent repairTick(0, search.Best());
                Event::GetEventBus().Publish(repairTick);
                Emit<FixObjUpdateAnimationEvent>(true);
            }
        }
    }
}

// The component tests run in a fixed order and the first match ends the call, so an entity with
// several of these components acts as the earliest one, even when that one refuses, as a disabled
// switch does.
void InteractiveSystemF::Use(ecs::EntityId entity) {
    if (ResCubeMachineComponent* machine = GetComponent<ResCubeMachineComponent>(entity)) {
        // Soil and battery machines are started by their puzzles.
        if (!machine->_requirementsFulfilled || machine->outputCubeType == ResourseCubeComponent::Soil ||
            machine->outputCubeType == ResourseCubeComponent::Battery)
            return;
        machine->_isRunning = !machine->_isRunning;
        if (machine->_isRunning)
            Emit<Sound2D_PlayOneShot>(std::filesystem::path(cubes::kUseMachineSound), SoundType::SFX);
        return;
    }
    if (SwitchComponent* lever = GetComponent<SwitchComponent>(entity)) {
        if (!lever->enabled)
            return;
        lever->switchState = !lever->switchState;
        if (const TransformComponent* t = GetComponent<TransformComponent>(entity)) {
            Emit<SwitchAnimationEvent>(lever->switchState, entity);
            Emit<Sound3D_PlayOneShot>(std::filesystem::path(cubes::kSwitchSound), SoundType::SFX, t->Position,
                                      Vector3(1.0f, 1.0f, 1.0f), RollOff::Logarithmic, 1.0f, 10.0f);
        } else {
            Emit<Sound2D_PlayOneShot>(std::filesystem::path(cubes::kSwitchSound), SoundType::SFX);
        }
        return;
    }
    if (HasComponent<ResourseCubeComponent>(entity)) {
        Emit<EatingEvent>(entity);
        return;
    }
    if (LightPuzzleComponent* light = GetComponent<LightPuzzleComponent>(entity)) {
        // The flag is a request: LightPuzzleSystem::Update reads it on slots and on the button,
        // and clears it on each running frame whether or not it was acted on.
        light->_isOn = true;
        return;
    }
    if (GaugePuzzleComponent* gauge = GetComponent<GaugePuzzleComponent>(entity))
        gauge->_isPressed = true;
}

InteractiveSystemL::InteractiveSystemL() : input(&Tarnex::g_InputSystem) {}

void InteractiveSystemL::Update() {
    if (!cubes::GameplayRunning() || input->IsActionPressed(kPickAction) == 0.0f || GameOverBegun(*world))
        return;
    const ecs::EntityId hit = CubeUnderCrosshair(*world);
    if (hit == ecs::kNoEntity)
        return;
    if (const ResourseCubeComponent* cube = GetComponent<ResourseCubeComponent>(hit))
        if (cube->Type == ResourseCubeComponent::FuelCell && cube->Value < 1.0f)
            return; // only a full fuel cell can be taken
    if (HasComponent<HiddenCubeTag>(hit)) {
        // The flag on the player makes the narration event go out once per player, however often a
        // hidden cube is picked.
        ForEachActive<PlayerComponent>(*world, [&](ecs::EntityId, PlayerComponent& player) {
            if (player._isEasterEggFound)
                return;
            Emit<NarrationTriggerEvent>(std::string("EasterEggFound"), false);
            player._isEasterEggFound = true;
        });
    }
    Tarnex::InteractiveTriggerEvent pick("SetPicked", hit);
    Event::GetEventBus().Publish(pick);
}

InteractiveSystemR::InteractiveSystemR() : input(&Tarnex::g_InputSystem) {}

void InteractiveSystemR::Update() {
    if (!cubes::GameplayRunning())
        return;
    // Handled before the release checks, which may return early, so the map also hides again on
    // frames without a release and keeps working after the game over.
    const bool mapShown = input->IsActionDown(kMapAction) != 0.0f;
    ForEachActive<MapTag, MeshComponent>(*world,
                                         [&](ecs::EntityId, MapTag&, MeshComponent& mesh) { mesh.Active = mapShown; });
    bool requested = false;
    ForEachActive<PlayerComponent>(*world, [&](ecs::EntityId, PlayerComponent& player) {
        if (player._isResCubeReleaseRequested) {
            // The request is cleared as it is read, even if the game is over or no cube is under
            // the crosshair, so it gives one attempt and does not wait for a later cube.
            player._isResCubeReleaseRequested = false;
            requested = true;
        }
    });
    if ((!requested && input->IsActionPressed(kReleaseAction) == 0.0f) || GameOverBegun(*world))
        return;
    const ecs::EntityId hit = CubeUnderCrosshair(*world);
    if (hit == ecs::kNoEntity)
        return;
    Tarnex::InteractiveTriggerEvent release("SetReleased", hit);
    Event::GetEventBus().Publish(release);
}
