#pragma once

// A world for the player's systems: every component type and event channel,
// the systems of the player, its cameras and overlays, the transforms, the
// physics and the overlay animations at their places in the run order, a
// fixed-step clock, and records of the footsteps and interruptions asked for.
// The input system's state is set by hand (keys held, mouse delta, sticks).

#include "game/ui/UiTestWorld.h"

#include "components/engine/CameraComponent.h"
#include "components/engine/Name.h"
#include "components/engine/TimerComponent.h"
#include "components/events/StoryEvents.h"
#include "components/gameplay/PlayerComponent.h"
#include "components/physics/CollisionObjectComponent.h"
#include "components/physics/RigidBodyComponent.h"
#include "components/settings/Settings.h"
#include "core/math/Quaternion.h"
#include "registration/ComponentRegistration.h"
#include "registration/EventRegistration.h"
#include "registration/SystemRegistration.h"
#include "support/WorldTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace gameplaytest {

// Run-order places of the systems the player needs.
inline const std::set<int> kPlaces = {4, 5, 6, 7, 8, 9, 10, 13, 14, 15, 35, 41, 42, 43, 72, 73, 74, 75, 76, 77, 85, 101};

inline constexpr float kHalfHeight = 0.9f;

class GameplayWorld : public testsupport::WorldTest {
protected:
    std::vector<std::string> sounds;
    std::vector<Objectives::obj_t> interruptions;
    ecs::EntityId player = ecs::kNoEntity;
    ecs::EntityId head = ecs::kNoEntity;
    ecs::EntityId camera = ecs::kNoEntity;

    void SetUp() override {
        w.Init();
        registration::RegisterAllComponents(*w.componentMgr);
        registration::RegisterAllEvents(*w.eventMgr);
        for (const registration::SystemLine& line : registration::MainSystemList())
            if (kPlaces.contains(line.position))
                line.registerType(*w.systemMgr);
        w.eventMgr->GetChannel<Sound2D_PlayOneShot>()->Attach(
            +[](void* self, std::filesystem::path path, SoundType) {
                static_cast<GameplayWorld*>(self)->sounds.push_back(path.string());
            },
            this, "sound recorder");
        w.eventMgr->GetChannel<SignalInterruption>()->Attach(
            +[](void* self, Objectives::obj_t o) { static_cast<GameplayWorld*>(self)->interruptions.push_back(o); },
            this, "interruption recorder");
        Reset(true);
    }
    void TearDown() override { Reset(false); }
    // The game active and running, no input, the cursor locked (playing) or free.
    static void Reset(bool cursorLocked) {
        SetGameActive(true);
        GetFrameTimer().SetTimeScale(1.0f);
        uitest::ResetInput();
        Tarnex::InputSystem& in = Tarnex::g_InputSystem;
        in.cursorLocked = cursorLocked;
        in.usingController = false;
        in.controllerState = {};
        in.leftStick = in.rightStick = Vector2(0.0f, 0.0f);
        in.SetGameplayActionsBlocked(false);
    }

    // The player as the ship's scene makes it: a body with a box collider
    // standing at `at` (its centre), a head child and one camera.
    void MakePlayer(Vector3 at = Vector3(0.0f, kHalfHeight, 0.0f)) {
        ecs::Archetype* bodies = w.archetypeMgr->GetOrCreateArchetype<TransformComponent, PlayerComponent,
                                                                       RigidBodyComponent, ChildrenComponent,
                                                                       CollisionObjectComponent, TimerComponent>();
        player = bodies->CreateEntity()->id;
        ecs::Archetype* heads =
            w.archetypeMgr->GetOrCreateArchetype<TransformComponent, Name, ParentComponent, GameplayCameraTag>();
        head = heads->CreateEntity()->id;
        ecs::Archetype* cameras = w.archetypeMgr->GetOrCreateArchetype<TransformComponent, CameraComponent>();
        camera = cameras->CreateEntity()->id;

        Get<TransformComponent>(player).SetPosition(at);
        RigidBodyComponent& body = Get<RigidBodyComponent>(player);
        body.Gravity = Vector3(0.0f, -9.81f, 0.0f);
        body.Restitution = 0.0f;
        body.IsKinematic = true;
        Box(Get<CollisionObjectComponent>(player), Vector3(0.3f, kHalfHeight, 0.3f), false);
        Get<ChildrenComponent>(player).m_ChildrenID = {head};
        Get<Name>(head).EntityName = "PlayerHead";
        Get<ParentComponent>(head).m_ParentID = player;
        Get<TransformComponent>(head).SetPosition(at + Vector3(0.0f, 0.75f, 0.0f));
    }
    static void Box(CollisionObjectComponent& c, Vector3 half, bool isStatic) {
        c.Type = ColliderType::CUBOID;
        c.DoubleSided = true;
        c.IsStatic = isStatic;
        c.Bounds = Aabb{-half, half};
    }
    // A static box (deck, wall) of the given centre and half size.
    ecs::EntityId Solid(Vector3 centre, Vector3 half) {
        ecs::Archetype* solids = w.archetypeMgr->GetOrCreateArchetype<TransformComponent, CollisionObjectComponent>();
        const ecs::EntityId id = solids->CreateEntity()->id;
        Get<TransformComponent>(id).SetPosition(centre);
        Box(Get<CollisionObjectComponent>(id), half, true);
        return id;
    }
    // A deck of 40 x 40 m with its top at y = 0.
    ecs::EntityId Deck() { return Solid(Vector3(0.0f, -0.5f, 0.0f), Vector3(20.0f, 0.5f, 20.0f)); }

    void Frame() {
        w.systemMgr->OnPreUpdate.Emit();
        w.systemMgr->OnUpdate.Emit();
        w.systemMgr->OnPostUpdate.Emit();
        w.Flush();
    }
    // `frames` frames on the clock `step`.
    void Run(uitest::FixedStep& step, int frames) {
        for (int i = 0; i < frames; ++i) {
            step.Tick();
            Frame();
        }
    }

    static void Hold(std::int32_t key, bool down = true) {
        Tarnex::g_InputSystem.keyStates[key] = down ? 2 : 0;
    }
    Vector3 Position() { return Get<TransformComponent>(player).Position; }
    float HorizontalSpeed() {
        const Vector3 v = Get<RigidBodyComponent>(player).Velocity;
        return std::sqrt(v.x * v.x + v.z * v.z);
    }
    // The body's heading in degrees about y (0 facing -z, positive to the left).
    float Yaw() {
        const Vector3 f = Get<TransformComponent>(player).Forward();
        return std::atan2(-f.x, -f.z) * 57.29578f;
    }
    float Pitch() { return Quaternion::ToEulerAngles(Get<TransformComponent>(head).Rotation).x; }
    int Count(const std::string& path) const {
        int n = 0;
        for (const std::string& s : sounds)
            n += s == path;
        return n;
    }
};

} // namespace gameplaytest
