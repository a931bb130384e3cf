#pragma once

#include "components/engine/CameraComponent.h"
#include "components/physics/CollisionObjectComponent.h"
#include "core/math/Vector4.h"
#include "core/transform/TransformComponent.h"
#include "ecs/System.h"

// The collider outline pass of the debugging tools. The game draws no
// outlines: its turn only applies the changes queued during it. It keeps the
// outline colour (green) and the query of the colliders it would draw.
struct DebugDrawSystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("DebugDrawSystem"), "DebugDrawSystem");
    using Required = ecs::ComponentList<TransformComponent, CollisionObjectComponent>;

    Vector4 colour{0.0f, 1.0f, 0.0f, 1.0f};
};

// The editor's entity picking. In the game its turn only applies the queued
// changes, and its exit member has nothing to release.
struct PickingSystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("PickingSystem"), "PickingSystem");
    using Required = ecs::ComponentList<TransformComponent>;
    using Excluded = ecs::ComponentList<CameraComponent>;

    void Exit() {}
};
