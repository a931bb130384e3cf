/*
 * Runs cube machines from seated inputs to finished products and drives the indicator lights at
 * their outputs. Each frame a machine's inputs are matched anew to seated cubes; losing one, or
 * being switched off, cancels the run, while a full run charges the inputs, makes cubes and
 * announces each one by event. The announcement feeds the console and the tutorial flags.
 * Completion also sets the blink state in CubeOutputLight, which the light system then keeps going
 * until the product is gone.
 */
#include "game/gameplay/CubeMachine.h"

#include "components/engine/LightComponent.h"
#include "components/engine/MeshComponent.h"
#include "components/events/ChangeResourceCubeAppearanceEvent.h"
#include "components/events/SoundEvents.h"
#include "components/gameplay/PuzzleComponents.h"
#include "components/gameplay/ResourceCubeComponents.h"
#include "components/gameplay/ShipComponents.h"
#include "components/prefab/PrefabFiles.h"
#include "core/EventBus.h"
#include "core/transform/TransformComponent.h"
#include "ecs/PrefabMgr.h"
#include "ecs/World.h"
#include "game/gameplay/CubeGameplayCommon.h"
#include "game/ui/UiQuery.h"

#include <algorithm>
#include <filesystem>
#include <iostream>

using Tarnex::ForEachActive;

namespace cubes {

namespace {

ecs::EntityId MakeFromPrefab(ecs::World& world) {
    const ecs::EntityId prefab = GetOrLoadPrefab(*world.prefabMgr, kCubePrefab);
    if (prefab == ecs::kNoEntity)
        return ecs::kNoEntity;
    return world.prefabMgr->Instantiate(prefab);
}

// Never null, since the setter turns null into the default; MakeCube can therefore call it
// untested.
CubeMaker g_Maker = &MakeFromPrefab;

// The machine types whose runs are heard.
bool Audible(ResourseCubeComponent::Cubetype type) {
    return type == ResourseCubeComponent::Soil || type == ResourseCubeComponent::Battery ||
           type == ResourseCubeComponent::FuelCell;
}

} // namespace

void SetCubeMaker(CubeMaker maker) { g_Maker = maker != nullptr ? maker : &MakeFromPrefab; }

ecs::EntityId MakeCube(ecs::World& world) { return g_Maker(world); }

void SwitchOutputLight(ecs::World& world, CubeOutputLight& light, const ChildrenComponent& children, bool on) {
    // Two of the kinds exclude one half each: Texture leaves the lamps alone and Light leaves the
    // material alone. Any other kind switches both.
    const bool lamps = light.Type != CubeOutputLight::Texture;
    const bool material = light.Type != CubeOutputLight::Light;
    for (ecs::EntityId child : children.m_ChildrenID) {
        if (lamps)
            if (LightComponent* lamp = world.GetComponent<LightComponent>(child))
                lamp->Active = on;
        if (material)
            if (MeshComponent* mesh = world.GetComponent<MeshComponent>(child)) {
                // The id must be saved before the first swap, or the lit material would be
                // remembered as the original. An empty id means nothing has been saved yet, so
                // later switches keep the first one.
                if (light._originalMaterialID == QEL::_GUID{})
                    light._originalMaterialID = mesh->Material_id;
                mesh->Material_id = on ? light.LightMaterialID : light._originalMaterialID;
            }
    }
}

std::vector<ecs::EntityId> AssignInputs(ecs::World& world, const ResCubeMachineComponent& machine,
                                        const ChildrenComponent& children) {
    // Entries start as kNoEntity and keep it when no cube fits, which is how the caller recognises
    // an unmet input. The indices must stay in step with machine.inputs, because Complete charges
    // by the same index.
    std::vector<ecs::EntityId> assigned(machine.inputs.size(), ecs::kNoEntity);
    for (std::size_t i = 0; i < machine.inputs.size(); ++i) {
        const ResCubeMachineComponent::MachineInput& input = machine.inputs[i];
        for (ecs::EntityId child : children.m_ChildrenID) {
            const auto* receptacle = world.GetComponent<ResourceCubeReceptacleComponent>(child);
            if (receptacle == nullptr || receptacle->_cube == kNoCubeEntity)
                continue;
            const ecs::EntityId cubeId = receptacle->_cube;
            // A cube already given to an earlier input is passed over, however much value it
            // holds. Two Water inputs of 1 with a single Water cube of 2 leave the second input
            // unmet, so the machine does not run.
            if (std::find(assigned.begin(), assigned.end(), cubeId) != assigned.end())
                continue;
            if (!world.entityMgr->IsEntityActive(cubeId))
                continue;
            const auto* cube = world.GetComponent<ResourseCubeComponent>(cubeId);
            if (cube != nullptr && cube->Type == input.cubeType && cube->Value >= input.value) {
                assigned[i] = cubeId;
                break;
            }
        }
    }
    return assigned;
}

} // namespace cubes

void ResCubeMachineSystem::Update() {
    if (!cubes::GameplayRunning())
        return;
    ecs::World& w = *world;
    ecs::QueryFilter machines = Tarnex::RequireFilter<ResCubeMachineComponent, ChildrenComponent, TransformComponent>();
    // Only machines without a parent are run; one attached under another entity is skipped.
    ecs::SetSignatureBits<ParentComponent>(machines.excluded);
    ForEachActive<ResCubeMachineComponent, ChildrenComponent, TransformComponent>(
        w, machines,
        [&](ecs::EntityId, ResCubeMachineComponent& machine, ChildrenComponent& children, TransformComponent& t) {
            const std::vector<ecs::EntityId> assigned = cubes::AssignInputs(w, machine, children);
            // Taken before anything changes the progress. The start sound plays while progress is
            // still 0, so progress above 0 on a running machine of an audible type means the sound
            // has been started and an interruption must stop it.
            const bool wasHeard = machine._isRunning && machine._progress > 0.0f && cubes::Audible(machine.outputCubeType);
            const auto stop = [&] {
                // An interrupted run falls silent; the next start is heard afresh.
                if (wasHeard)
                    Emit<Sound_StopSound>(std::filesystem::path(cubes::kUsingGeneratorSound));
                machine._isRunning = false;
                machine._progress = 0.0f;
            };
            if (!machine._isActive) {
                machine._requirementsFulfilled = false;
                stop();
                return;
            }
            // none_of over an empty list is true, so a machine without inputs counts as fulfilled.
            machine._requirementsFulfilled =
                std::none_of(assigned.begin(), assigned.end(), [](ecs::EntityId c) { return c == ecs::kNoEntity; });
            if (!machine._requirementsFulfilled) {
                stop();
                return;
            }
            // This update only ever clears _isRunning; a fulfilled machine waits here until the
            // flag is set from outside.
            if (machine._isRunning) {
                // Zero progress marks the first frame of a run, so the sound is sent before the
                // progress grows.
                if (machine._progress == 0.0f && cubes::Audible(machine.outputCubeType))
                    Emit<Sound3D_PlayOneShot>(std::filesystem::path(cubes::kUsingGeneratorSound), SoundType::SFX,
                                              t.GetWorldPosition(), Vector3(0.0f, 0.0f, 0.0f), RollOff::Logarithmic,
                                              1.0f, 100.0f);
                // Progress is a fraction of the running time: with 4 seconds, a frame of 0.5 s
                // adds 0.125, and the eighth such frame completes the run. A running time of 0
                // skips the division and completes in this same frame.
                if (machine.runningTime != 0.0f)
                    machine._progress += cubes::FrameSeconds() / machine.runningTime;
                else
                    machine._progress = 1.0f;
            }
            if (machine._progress >= 1.0f)
                Complete(machine, children, assigned);
        });
}

void ResCubeMachineSystem::Complete(ResCubeMachineComponent& machine, const ChildrenComponent& children,
                                    const std::vector<ecs::EntityId>& assigned) {
    ecs::World& w = *world;
    // The run state is cleared first, so the machine needs a new start for its next batch.
    machine._requirementsFulfilled = false;
    machine._isRunning = false;
    machine._progress = 0.0f;

    // Each input uses up the cube it was given.
    for (std::size_t i = 0; i < machine.inputs.size(); ++i) {
        const ResCubeMachineComponent::MachineInput& input = machine.inputs[i];
        ResourseCubeComponent* cube = GetComponent<ResourseCubeComponent>(assigned[i]);
        // An input whose cube no longer fits is skipped and takes nothing; the products are still
        // made.
        if (cube == nullptr || cube->Type != input.cubeType || cube->Value < input.value)
            continue;
        cube->Value -= input.value;
        // A cube of value 3 charged 1 stays with 2 and has its look refreshed. One of value 1
        // drops to 0 and is destroyed, unless the input does not ask for deletion, in which case
        // it stays seated with value 0.
        if (cube->Value <= 0.0f && input.deleteIfDepleted) {
            w.DestroyEntity(assigned[i]);
        } else {
            ChangeResourceCubeAppearanceEvent look(assigned[i]);
            Event::GetEventBus().Publish(look);
        }
    }

    // A negative quantity counts as none. Each output child yields at most one cube, so a quantity
    // of 3 with two outputs makes 2 and reports the shortage below.
    int remaining = std::max(machine.outputCubeQuantity, 0);
    for (ecs::EntityId child : children.m_ChildrenID) {
        if (remaining == 0)
            break;
        if (!HasComponents<ResCubeMachineOutputComponent, TransformComponent>(child))
            continue;
        const ecs::EntityId made = cubes::MakeCube(w);
        ResourseCubeComponent* cube = GetComponent<ResourseCubeComponent>(made);
        TransformComponent* placed = GetComponent<TransformComponent>(made);
        if (cube == nullptr || placed == nullptr) {
            std::cout << "!!! ResCube Machine could not make a cube from " << cubes::kCubePrefab << std::endl;
            break;
        }
        // Dereferenced without a test because HasComponents above has already confirmed the
        // transform.
        const TransformComponent& output = *GetComponent<TransformComponent>(child);
        // Type and value must be set before the appearance event, which is given only the entity
        // id.
        cube->Type = machine.outputCubeType;
        cube->Value = machine.outputCubeValue;
        cubes::PlaceAt(*placed, output.GetWorldPosition(), output.GetWorldRotation());
        ChangeResourceCubeAppearanceEvent look(made);
        Event::GetEventBus().Publish(look);
        Emit<ResCubeMachineSpawnEvent>(machine.outputCubeType, machine.outputCubeValue);
        if (CubeOutputLight* light = GetComponent<CubeOutputLight>(child)) {
            // The kind is remembered so that the light system can tell this product from other
            // cubes lying nearby. _isLit is set together with the actual switch, as the blink
            // timing relies on the two agreeing.
            light->_cubeType = machine.outputCubeType;
            light->_isBlinking = true;
            light->_isLit = true;
            if (const ChildrenComponent* lamps = GetComponent<ChildrenComponent>(child))
                cubes::SwitchOutputLight(w, *light, *lamps, true);
        }
        --remaining;
    }
    if (remaining > 0)
        std::cout << "!!! ResCube Machine has insufficient outputs to produce the requested quantity of cubes"
                  << std::endl;
    Emit<Sound_StopSound>(std::filesystem::path(cubes::kUsingGeneratorSound));
    Emit<Sound2D_PlayOneShot>(std::filesystem::path(cubes::kMachineDoneSound), SoundType::SFX);
}

// Only the flag changes here; a running machine that is switched off is stopped, and silenced, by
// its next update.
void SetMachineActiveSystem::OnSetMachineActiveEvent(bool active) {
    ForEachActive<ResCubeMachineComponent>(*world,
                                           [&](ecs::EntityId, ResCubeMachineComponent& m) { m._isActive = active; });
}

void ResCubeMachineSpawnSystem::OnResCubeMachineSpawnEvent(ResourseCubeComponent::Cubetype type, float value) {
    std::cout << "Cube spawned: " << CubetypeToString(type) << " " << value << std::endl;
    ForEachActive<TutorialComponent>(*world, [&](ecs::EntityId, TutorialComponent& tutorial) {
        // The flags are only ever set, so repeated cubes of a kind change nothing. Kinds without a
        // flag are just printed.
        switch (type) {
        case ResourseCubeComponent::Soil: tutorial.obj2_soil = true; break;
        case ResourseCubeComponent::Water: tutorial.obj1_water = true; break;
        case ResourseCubeComponent::Plant: tutorial.obj3_food = true; break;
        case ResourseCubeComponent::Battery: tutorial.obj4_battery = true; break;
        default: break;
        }
    });
}

void CubeOutputLightSystem::Update() {
    if (!cubes::GameplayRunning())
        return;
    ecs::World& w = *world;
    const float dt = cubes::FrameSeconds();
    ForEachActive<CubeOutputLight, TransformComponent, ChildrenComponent>(
        w, [&](ecs::EntityId, CubeOutputLight& light, TransformComponent& t, ChildrenComponent& children) {
            if (!light._isBlinking)
                return;
            // A zero timer means the blink has just begun, so its first pass goes ahead without
            // looking for the cube.
            if (light._timer != 0.0f) {
                // Cleared first and set again only if a matching cube is found, so a missing
                // product ends the blink in this same pass.
                light._isBlinking = false;
                const Vector3 at = t.GetWorldPosition();
                ForEachActive<ResourseCubeComponent, TransformComponent>(
                    w, [&](ecs::EntityId, ResourseCubeComponent& cube, TransformComponent& ct) {
                        // The squared distance is compared with 1 squared, which saves a root. A
                        // cube at exactly 1 no longer counts as near.
                        if (cube.Type == light._cubeType && (ct.GetWorldPosition() - at).LengthSquared() < 1.0f)
                            light._isBlinking = true;
                    });
            }
            if (light._isBlinking) {
                light._timer += dt;
                if (!light._isLit && light._timer >= kDarkSeconds) {
                    // Subtracting the phase length instead of zeroing the timer carries the excess
                    // over: a lit phase reaching 0.73 s goes dark with 0.03 s already counted, so
                    // the rhythm does not drift with the frame rate.
                    light._timer -= kDarkSeconds;
                    light._isLit = true;
                    cubes::SwitchOutputLight(w, light, children, true);
                } else if (light._isLit && light._timer >= kLitSeconds) {
                    light._timer -= kLitSeconds;
                    light._isLit = false;
                    cubes::SwitchOutputLight(w, light, children, false);
                }
                return;
            }
            // Completion does not reset the timer, so it has to be zeroed here for the next blink
            // to start with a full lit phase.
            light._timer = 0.0f;
            light._isLit = false;
            cubes::SwitchOutputLight(w, light, children, false);
        });
}
