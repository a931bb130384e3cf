#pragma once

#include "audio/SoundSystem.h"
#include "components/engine/CameraComponent.h"
#include "components/sound/SoundComponent.h"
#include "core/math/Vector3.h"
#include "core/transform/TransformComponent.h"
#include "ecs/System.h"

// The twelve entity sound sub-systems. SoundSystem runs them in its turn, in
// this order, and not at all while every sound is paused. Each visits the
// active entities its query matches and turns the flags of their sound
// components into plays and controls; an entity whose SoundID is zero or
// whose sound is not loaded is passed over.

// The base of the sub-systems: the sound system that runs them.
struct SoundSubSystemBase : ecs::SystemBase {
    SoundSubSystemBase();
    // The loaded sound of the component's SoundID, or null.
    static audio::Sound* SoundOf(const SoundComponent& component);

    SoundSystem* soundSystem = nullptr;
};

#define VEL_SOUND_SUBSYSTEM(TYPE, DISPLAY_NAME)                                                    \
    ECS_SYSTEM_RECORD(ecs::SystemKind::SoundSubSystem, ecs::HashTypeName(#TYPE), DISPLAY_NAME);   \
    static constexpr auto OwnerList = &SoundSystem::m_SubSystems

// The four group volumes from the settings, once per frame while the game is
// active and an active entity exists.
struct Sound_Setting : SoundSubSystemBase {
    VEL_SOUND_SUBSYSTEM(Sound_Setting, "Sound Setting");
    void UpdateEntity(ecs::EntityId id);
    void Tail() { m_SetThisTurn = false; }

private:
    bool m_SetThisTurn = false;
};

// Starts a held 2-D sound (looped when Loop is set) and marks it started.
struct Sound2D_EntityLoop : SoundSubSystemBase {
    VEL_SOUND_SUBSYSTEM(Sound2D_EntityLoop, "Sound2D Entity Loop");
    void UpdateEntity(ecs::EntityId id, SoundComponent& sound);
};

// Plays a requested 2-D one-shot; clears the request once it has ended.
struct Sound2D_EntityOneShot : SoundSubSystemBase {
    VEL_SOUND_SUBSYSTEM(Sound2D_EntityOneShot, "Sound2D Entity One Shot");
    void UpdateEntity(ecs::EntityId id, SoundComponent& sound);
};

// Starts a held 3-D sound at the entity's place and marks it started.
struct Sound3D_EntityLoop : SoundSubSystemBase {
    VEL_SOUND_SUBSYSTEM(Sound3D_EntityLoop, "Sound3D Entity Loop");
    void UpdateEntity(ecs::EntityId id, SoundComponent& sound);
};

// Plays a requested 3-D one-shot at the entity's place.
struct Sound3D_EntityOneShot : SoundSubSystemBase {
    VEL_SOUND_SUBSYSTEM(Sound3D_EntityOneShot, "Sound3D Entity OneShot");
    void UpdateEntity(ecs::EntityId id, SoundComponent& sound);
};

// Puts the listener on the camera, once per active camera and active player.
struct Sound3D_EntityListenerUpdate : SoundSubSystemBase {
    VEL_SOUND_SUBSYSTEM(Sound3D_EntityListenerUpdate, "Sound3D Entity Listener Update");
    void UpdateEntity(CameraComponent& camera, TransformComponent& transform);

    Vector3 m_LastPosition{1.0f, 1.0f, 1.0f};
    float m_LastDeltaTime = 0.0167f;
};

// Moves the entity's own channels of its playing 3-D sound to where it is now.
struct Sound3D_EntityUpdatePosition : SoundSubSystemBase {
    VEL_SOUND_SUBSYSTEM(Sound3D_EntityUpdatePosition, "Sound3D Entity Update Position");
    void UpdateEntity(ecs::EntityId id, SoundComponent& sound, TransformComponent& transform);
};

// Stops the entity's own channels of a started sound whose requests are both
// clear (while the game is active); other entities' channels of the sound
// play on.
struct Sound_EntityStop : SoundSubSystemBase {
    VEL_SOUND_SUBSYSTEM(Sound_EntityStop, "Sound Entity Stop");
    void UpdateEntity(ecs::EntityId id, SoundComponent& sound);
};

struct Sound_EntityMute : SoundSubSystemBase {
    VEL_SOUND_SUBSYSTEM(Sound_EntityMute, "Sound Entity Mute");
    void UpdateEntity(SoundComponent& sound);
};

struct Sound_EntityUnMute : SoundSubSystemBase {
    VEL_SOUND_SUBSYSTEM(Sound_EntityUnMute, "Sound Entity UnMute");
    void UpdateEntity(SoundComponent& sound);
};

struct Sound_EntityPause : SoundSubSystemBase {
    VEL_SOUND_SUBSYSTEM(Sound_EntityPause, "Sound Entity Pause");
    void UpdateEntity(SoundComponent& sound);
};

struct Sound_EntityUnPause : SoundSubSystemBase {
    VEL_SOUND_SUBSYSTEM(Sound_EntityUnPause, "Sound Entity UnPause");
    void UpdateEntity(SoundComponent& sound);
};

#undef VEL_SOUND_SUBSYSTEM
