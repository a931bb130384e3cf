/*
 * Builds an ECS world in which tests can assemble resource cube machines, feed them cubes and
 * check the cubes, lamp and sounds that result. SetUp adds component types, events and systems to
 * those of the cube world, so it has to run before a helper makes an entity. MakeMachine links a
 * machine to its receptacles and outputs and hands back their ids, Seat fills one of those
 * receptacles, and CubesOf and the sound queries read the outcome.
 */
#pragma once

#include "CubeTestWorld.h"

#include "components/engine/LightComponent.h"
#include "components/particles/ParticleSystemComponent.h"
#include "game/gameplay/CubeMachine.h"
#include "game/gameplay/Doors.h"
#include "game/gameplay/GaugePuzzle.h"
#include "game/gameplay/LightPuzzle.h"
#include "game/gameplay/Switches.h"
#include "game/ui/UiQuery.h"

namespace cubetest {

// The cube world with the machines, their output lights, the doors, the
// switches and the two puzzles in their run order; machine products are made
// as plain cubes in place of the cube prefab.
class MachineWorld : public CubeWorld {
protected:
    using Cubetype = ResourseCubeComponent::Cubetype;

    void SetUp() override {
        CubeWorld::SetUp();
        uitest::RegisterComponents<ResCubeMachineOutputComponent, CubeOutputLight, TutorialComponent,
                                   DoorwayComponent, DoorwayLeafComponent, LightComponent, ParticleSystemComponent>(w);
        uitest::RegisterEvents<ResCubeMachineSpawnEvent, SetMachineActiveEvent, Sound_StopSound, Sound3D_PlayLoop>(w);
        // The unary plus turns the lambda into a plain function pointer, so it can capture nothing
        // and must take the world as its argument. It sets no cube type or value, and a failed
        // creation comes back as kNoEntity.
        cubes::SetCubeMaker(+[](ecs::World& world) {
            ecs::Archetype* a = world.archetypeMgr->GetOrCreateArchetype<TransformComponent, MeshComponent,
                                                                          CollisionObjectComponent, RigidBodyComponent,
                                                                          ResourseCubeComponent>();
            ecs::Entity* e = a->CreateEntity();
            return e != nullptr ? e->id : ecs::kNoEntity;
        });
        ecs::SystemMgr& s = *w.systemMgr;
        s.RegisterSystem<CubeOutputLightSystem>();
        s.RegisterSystem<ResCubeMachineSystem>();
        s.RegisterSystem<DoorwaySystem>();
        s.RegisterSystem<LightPuzzleSystem>();
        s.RegisterSystem<GaugePuzzleSystem>();
        s.RegisterSystem<SwitchAnimationSystem>();
        s.RegisterSystem<ResCubeMachineSpawnSystem>();
        s.RegisterSystem<SetMachineActiveSystem>();
        // Assigning here discards any recorder made earlier, along with the sounds it had
        // collected.
        recorder = std::make_unique<SoundEventRecorder>(w.eventMgr); // now with the new channels
        tutorial = Make<TutorialComponent>();
    }
    void TearDown() override {
        // The maker is set outside the world and would outlast it, so it is cleared to keep these
        // plain cubes out of later tests.
        cubes::SetCubeMaker(nullptr);
        CubeWorld::TearDown();
    }

    ecs::EntityId tutorial = ecs::kNoEntity;

    // Entry i of receptacles belongs to input i; outputs run from the nearest to the farthest.
    struct Machine {
        ecs::EntityId id;
        std::vector<ecs::EntityId> receptacles;
        std::vector<ecs::EntityId> outputs;
    };
    // A machine at `at` with one receptacle per input (0.5 apart along x) and
    // `outputs` output points behind it (along z); the last output carries an
    // indicator with one lamp when `light` is set.
    Machine MakeMachine(const Vector3& at, std::vector<ResCubeMachineComponent::MachineInput> inputs,
                        Cubetype output, int quantity, float runningTime, int outputs = 1, bool light = false) {
        Machine m{Make<ResCubeMachineComponent, ChildrenComponent, TransformComponent>(), {}, {}};
        Place(m.id, at);
        ResCubeMachineComponent& c = Get<ResCubeMachineComponent>(m.id);
        c.outputCubeType = output;
        c.outputCubeQuantity = quantity;
        c.runningTime = runningTime;
        std::vector<ecs::EntityId> children;
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            const ecs::EntityId r = Make<ResourceCubeReceptacleComponent, TransformComponent, ParentComponent>();
            // With three inputs the receptacles sit at x offsets 0, 0.5 and 1.0 from the machine.
            Place(r, at + Vector3(0.5f * static_cast<float>(i), 0.0f, 0.0f));
            m.receptacles.push_back(r);
            children.push_back(r);
        }
        // Moved only after the loop above has used inputs.size(); an earlier move would leave it
        // no inputs to count.
        c.inputs = std::move(inputs);
        for (int i = 0; i < outputs; ++i) {
            // With two outputs only index 1 is lit; with none, no lamp is made and the lamp member
            // keeps its old value.
            const bool lit = light && i == outputs - 1;
            const ecs::EntityId o = lit ? Make<ResCubeMachineOutputComponent, TransformComponent, ParentComponent,
                                               CubeOutputLight, ChildrenComponent>()
                                        : Make<ResCubeMachineOutputComponent, TransformComponent, ParentComponent>();
            // The first output is 3 units behind the machine, the second 6.
            Place(o, at + Vector3(0.0f, 0.0f, 3.0f + 3.0f * static_cast<float>(i)));
            if (lit) {
                lamp = Make<LightComponent, TransformComponent, ParentComponent>();
                // Starts dark, so a lit lamp later means something switched it on.
                Get<LightComponent>(lamp).Active = false;
                Link(o, {lamp});
            }
            m.outputs.push_back(o);
            children.push_back(o);
        }
        // Receptacles come before outputs in the child list; the lamp is a child of its output,
        // not of the machine.
        Link(m.id, children);
        return m;
    }
    // Holds one id, so a second machine built with a light replaces the first one's lamp here.
    ecs::EntityId lamp = ecs::kNoEntity;

    static ResCubeMachineComponent::MachineInput Input(Cubetype type, float value = 1.0f, bool deleteIfDepleted = true) {
        ResCubeMachineComponent::MachineInput in;
        in.cubeType = type;
        in.value = value;
        in.deleteIfDepleted = deleteIfDepleted;
        return in;
    }

    // A cube seated in a receptacle (placed on it; the receptacle takes it).
    ecs::EntityId Seat(ecs::EntityId receptacle, Cubetype type, float value) {
        const ecs::EntityId cube = Cube(type, value, Get<TransformComponent>(receptacle).Position);
        // Written directly, so the receptacle holds the cube before any system runs; a cube
        // already recorded there is replaced but not removed.
        Get<ResourceCubeReceptacleComponent>(receptacle)._cube = cube;
        return cube;
    }

    ResCubeMachineComponent& MachineOf(const Machine& m) { return Get<ResCubeMachineComponent>(m.id); }

    // The cubes of a type, in entity order.
    std::vector<ecs::EntityId> CubesOf(Cubetype type) {
        std::vector<ecs::EntityId> found;
        // Filters by type alone, so seated input cubes count along with products of the same type.
        Tarnex::ForEachActive<ResourseCubeComponent>(w, [&](ecs::EntityId id, ResourseCubeComponent& c) {
            if (c.Type == type)
                found.push_back(id);
        });
        return found;
    }

    std::vector<std::string> OneShots3D() const { return recorder->Paths("Sound3D_PlayOneShot"); }
    // How often one sound event asked for the path.
    std::size_t Requests(std::string_view event, const std::string& path) const {
        std::size_t n = 0;
        // Paths must match exactly: asking for "a" among "a", "b", "a" gives 2.
        for (const std::string& p : recorder->Paths(event))
            n += p == path ? 1 : 0;
        return n;
    }
};

} // namespace cubetest
