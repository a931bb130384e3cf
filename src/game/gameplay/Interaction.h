#pragma once

#include "core/math/Vector3.h"
#include "ecs/System.h"

struct TransformComponent;

namespace Tarnex {
class InputSystem;
}

// The nearest entity under the player's crosshair within reach. Each
// candidate is a unit box on its world position, turned by its world
// rotation, and for use targets scaled by its world scale; a hit replaces
// the best only when strictly nearer, so the first of equal ones stays.
class CrosshairSearch {
public:
    static constexpr float kReach = 3.0f;

    CrosshairSearch(const Vector3& origin, const Vector3& direction) : m_Origin(origin), m_Direction(direction) {}

    void Test(ecs::EntityId id, const TransformComponent& transform, bool scaled);
    bool Hit() const { return m_Best != ecs::kNoEntity; }
    ecs::EntityId Best() const { return m_Best; }
    float Distance() const { return m_Distance; }

private:
    Vector3 m_Origin;
    Vector3 m_Direction;
    float m_Distance = kReach;
    ecs::EntityId m_Best = ecs::kNoEntity;
};

// The resource cube under the crosshair of the gameplay view (unscaled
// boxes of cubes with a mesh and a collider), or no entity.
ecs::EntityId CubeUnderCrosshair(ecs::World& world);

// The use action (F or the pad's X): runs machines, flips switches, presses
// puzzle buttons and eats the cube under the crosshair; held, it repairs a
// broken fixable object. Acts through the gameplay view only, once per press.
struct InteractiveSystemF : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("InteractiveSystemF"), "InteractiveSystemF");
    static constexpr std::int32_t kUseAction = 25;

    InteractiveSystemF();
    void Update();
    // Acts on the entity hit by a use press.
    void Use(ecs::EntityId entity);

    Tarnex::InputSystem* input;
};

// The pick action (left mouse button or left trigger): asks the cube picking
// to take the cube under the crosshair.
struct InteractiveSystemL : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("InteractiveSystemL"), "InteractiveSystemL");
    static constexpr std::int32_t kPickAction = 26;

    InteractiveSystemL();
    void Update();

    Tarnex::InputSystem* input;
};

// The release action (right mouse button or right trigger, or a pending
// release request): asks the cube picking to drop the cube under the
// crosshair. Also shows the map while Tab (or the pad's d-pad up) is held.
struct InteractiveSystemR : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("InteractiveSystemR"), "InteractiveSystemR");
    static constexpr std::int32_t kReleaseAction = 27;
    static constexpr std::int32_t kMapAction = 28;

    InteractiveSystemR();
    void Update();

    Tarnex::InputSystem* input;
};
