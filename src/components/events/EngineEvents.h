#pragma once

#include "core/math/Vector3.h"
#include "ecs/EcsEvent.h"
#include "ecs/Types.h"

#include <string>

// Engine-side events: the loading picture swap and the physics player-input stage.
// Each event carries its payload in the order of its template arguments.

// Payload: texture path (string); position (Vector3); scale (Vector3)
struct DrawSwapEvent : ecs::EcsEvent<std::string, Vector3, Vector3> {
    ECS_EVENT_RECORD(ecs::HashTypeName("DrawSwapEvent"), "DrawSwapEvent");
};
struct PhysicsPlayerInputEvent : ecs::EcsEvent<> {
    ECS_EVENT_RECORD(ecs::HashTypeName("PhysicsPlayerInputEvent"), "Physics Player Input Event");
};
