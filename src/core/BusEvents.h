#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "core/EventBus.h"
#include "ecs/Types.h"

// The events of the type-keyed bus whose payloads the engine core knows.
// Key states and buttons are carried as their numbers (Windows virtual-key
// codes and key states 0, 1, 2).
namespace Tarnex {

class KeyEvent final : public Event::Event {
public:
    KeyEvent(std::int32_t key, std::int32_t state) : Key(key), State(state) {}
    std::int32_t GetType() const override { return 1; }
    // "KeyButton: <key name> is in this KeyState: <state name>".
    std::string GetDescription() const override;

    std::int32_t Key;
    std::int32_t State;
};

// Two entities that met; the base of the collide and collide-trigger events
// (the bus dispatches on the exact class, so the two stay apart).
class EntityPairEvent : public Event::Event {
public:
    EntityPairEvent(ecs::EntityId entity1, ecs::EntityId entity2) : Entity1(entity1), Entity2(entity2) {}
    // "Entity1: <id> is colliding with Entity2: <id>".
    std::string GetDescription() const override;

    ecs::EntityId Entity1;
    ecs::EntityId Entity2;
};

class CollideEvent final : public EntityPairEvent {
public:
    using EntityPairEvent::EntityPairEvent;
    std::int32_t GetType() const override { return 4; }
};

class CollideTriggerEvent final : public EntityPairEvent {
public:
    using EntityPairEvent::EntityPairEvent;
    std::int32_t GetType() const override { return 5; }
};

class InteractiveTriggerEvent final : public Event::Event {
public:
    InteractiveTriggerEvent(std::string trigger, ecs::EntityId entity) : Trigger(std::move(trigger)), Entity(entity) {}
    std::int32_t GetType() const override { return 6; }
    // "Trigger: <text> is colliding with Entity: <id>".
    std::string GetDescription() const override;

    std::string Trigger; // "SetPicked" or "SetReleased"
    ecs::EntityId Entity;
};

class StaminaEvent final : public Event::Event {
public:
    enum StaminaEventType : std::int32_t {
        WaterBoost = 1,
        FoodBoost = 2,
        AddBoostTime = 3,
        SetBoostTime = 4,
        SetSpeedModifier = 5,
        SetEatingLock = 6,
    };

    StaminaEvent(StaminaEventType type, float value) : Type(type), Value(value) {}
    std::int32_t GetType() const override { return 7; }
    // "StaminaEventType: <type name> with value: <value>".
    std::string GetDescription() const override;

    StaminaEventType Type;
    float Value;
};

// The entity under the mouse ray and the distance along the ray to where it
// enters the entity's box; the base of the click and hover events.
class MouseRayEvent : public Event::Event {
public:
    MouseRayEvent(ecs::EntityId entity, float distance) : Entity(entity), Distance(distance) {}

    ecs::EntityId Entity;
    float Distance;
};

class MouseRayClick final : public MouseRayEvent {
public:
    using MouseRayEvent::MouseRayEvent;
    std::int32_t GetType() const override { return 8; }
    // "MouseRayClick: <id>".
    std::string GetDescription() const override;
};

class MouseRayHover final : public MouseRayEvent {
public:
    using MouseRayEvent::MouseRayEvent;
    std::int32_t GetType() const override { return 9; }
    // "MouseRayHover: <id>".
    std::string GetDescription() const override;
};

} // namespace Tarnex

// A fixable object's state switch: State 1 orders it to break, 0 is one
// repair tick.
class FixableObjUpdateStateEvent final : public Event::Event {
public:
    FixableObjUpdateStateEvent(std::int32_t state, ecs::EntityId entity) : State(state), Entity(entity) {}
    std::int32_t GetType() const override { return 16; }

    std::int32_t State;
    ecs::EntityId Entity;
};
