/*
 * Turns the flags of sound components into plays and channel controls, one entity at a time.
 * SoundStarted is the state the steps share: the loop sub-systems raise it when they hand a sound
 * to SoundSystem, the one-shot ones through a pointer, and Sound_EntityStop lowers it once neither
 * request flag is set, which lets the next request start. Starting, moving and stopping work on
 * channels owned by the entity, whereas mute and pause act on the sound and so on all its recorded
 * channels. Sounds are looked up by id and not loaded here.
 */
#include "audio/SoundSubSystems.h"

#include "components/gameplay/PlayerComponent.h"
#include "components/physics/RigidBodyComponent.h"
#include "components/settings/Settings.h"
#include "core/FrameTimer.h"
#include "core/math/Matrix4x4.h"
#include "ecs/EntityLoop.h"
#include "ecs/SystemMgr.h"
#include "resources/ResourceMgr.h"
#include "resources/SoundResource.h"

#include <cmath>

namespace {

audio::Vector ToLayer(const Vector3& v) { return {v.x, v.y, v.z}; }

// Where a 3-D entity sound starts: the transform's place and the rigid body's
// velocity when the entity has them, else the origin at rest.
struct Place {
    Vector3 position;
    Vector3 velocity;
    TransformComponent* transform = nullptr;
};

Place PlaceOf(const ecs::SystemBase& system, ecs::EntityId id) {
    Place place;
    place.transform = system.GetComponent<TransformComponent>(id);
    if (place.transform != nullptr) {
        place.position = place.transform->Position;
        // The body is looked at only beside a transform: without one, an entity with a moving body
        // still starts at the origin at rest.
        if (const RigidBodyComponent* body = system.GetComponent<RigidBodyComponent>(id)) {
            place.velocity = body->Velocity;
        }
    }
    return place;
}

} // namespace

// The pointer is fetched once and used below without a null test, so the sound system has to be
// registered before a sub-system is built.
SoundSubSystemBase::SoundSubSystemBase() : soundSystem(GetSystem<SoundSystem>()) {}

audio::Sound* SoundSubSystemBase::SoundOf(const SoundComponent& component) {
    if (component.SoundID.IsZero()) {
        return nullptr;
    }
    const SoundResource* resource = g_ResourceMgr.FindResource<SoundResource>(component.SoundID);
    return resource != nullptr ? resource->GetSound() : nullptr;
}

void Sound_Setting::UpdateEntity(ecs::EntityId /*id*/) {
    // The same four values for every entity: set once in a turn.
    if (m_SetThisTurn || !IsGameActive()) {
        return;
    }
    // Tail lowers this again, so the next turn picks up changed settings. The flag is raised only
    // while the game is active; otherwise the groups keep the volumes they had.
    m_SetThisTurn = true;
    const Tarnex::Settings& settings = Tarnex::g_Settings;
    const auto set = [](audio::ChannelGroup* group, float volume) {
        if (group != nullptr) {
            group->SetVolume(volume);
        }
    };
    set(soundSystem->m_SFXChannelGroup, settings.GetSFXVolume());
    set(soundSystem->m_NarrationChannelGroup, settings.GetNarrationVolume());
    set(soundSystem->m_MusicChannelGroup, settings.GetBGMVolume());
    set(soundSystem->m_MasterChannelGroup, settings.GetMasterVolume());
}

void Sound2D_EntityLoop::UpdateEntity(ecs::EntityId id, SoundComponent& s) {
    if (s.Is3D || !s.IsSoundPlaying || s.SoundStarted) {
        return;
    }
    if (audio::Sound* sound = SoundOf(s)) {
        soundSystem->PlayComponentLoop2D(id, sound, s.SoundType, s.SoundVolume, &s.IsSoundPlaying, &s.Loop,
                                         static_cast<int>(s.Priority), s.Pitch, s.Pan);
        // Set only when a sound was found, so an unloaded one is tried again next turn. A held
        // sound that runs out is not restarted: IsSoundPlaying has to drop first, so that
        // Sound_EntityStop clears this flag.
        s.SoundStarted = true;
    }
}

void Sound2D_EntityOneShot::UpdateEntity(ecs::EntityId id, SoundComponent& s) {
    // SoundStarted is not tested here: PlayComponentOneShot2D has to be called again after the
    // start, since it clears PlayOneShot once the channel has ended.
    if (s.Is3D || !s.PlayOneShot) {
        return;
    }
    if (audio::Sound* sound = SoundOf(s)) {
        soundSystem->PlayComponentOneShot2D(id, sound, s.SoundType, &s.PlayOneShot, &s.SoundStarted, &s.SoundVolume,
                                            static_cast<int>(s.Priority), s.Pan, s.Pitch);
    }
}

void Sound3D_EntityLoop::UpdateEntity(ecs::EntityId id, SoundComponent& s) {
    if (!s.Is3D || !s.IsSoundPlaying || s.SoundStarted) {
        return;
    }
    audio::Sound* sound = SoundOf(s);
    if (sound == nullptr) {
        return;
    }
    const Place place = PlaceOf(*this, id);
    soundSystem->PlayComponentLoop3D(id, sound, s.SoundType, s.SoundVolume, &s.IsSoundPlaying, &s.Loop,
                                     static_cast<int>(s.DopplerLevel), place.position, place.velocity, s.Spread,
                                     static_cast<int>(s.RollOffMode), s.MinDistance, s.MaxDistance,
                                     static_cast<int>(s.Priority), s.Pitch);
    // The starting place is what Sound3D_EntityUpdatePosition compares with, so an entity still
    // standing there causes no channel updates.
    if (place.transform != nullptr) {
        s.LastPosition = place.transform->Position;
    }
    s.SoundStarted = true;
}

void Sound3D_EntityOneShot::UpdateEntity(ecs::EntityId id, SoundComponent& s) {
    if (!s.Is3D || !s.PlayOneShot || s.SoundStarted) {
        return;
    }
    audio::Sound* sound = SoundOf(s);
    if (sound == nullptr) {
        return;
    }
    const Place place = PlaceOf(*this, id);
    soundSystem->PlayComponentOneShot3D(id, sound, s.SoundType, &s.PlayOneShot, &s.SoundStarted, &s.SoundVolume,
                                        static_cast<int>(s.DopplerLevel), place.position, place.velocity, s.Spread,
                                        static_cast<int>(s.RollOffMode), s.MinDistance, s.MaxDistance,
                                        static_cast<int>(s.Priority), s.Pitch);
    if (place.transform != nullptr) {
        s.LastPosition = place.transform->Position;
    }
}

void Sound3D_EntityListenerUpdate::UpdateEntity(CameraComponent& camera, TransformComponent& transform) {
    audio::System* system = soundSystem->GetAudioSystem();
    if (system == nullptr) {
        return;
    }
    ecs::QueryFilter players;
    ecs::SetSignatureBits<PlayerComponent>(players.required);
    // The players only gate the update, as their ids are not used: with no active player the
    // listener keeps its last attributes.
    ecs::ForEachEntity<>(*archetypeMgr, players, [&](ecs::EntityId) {
        const Vector3 position = transform.Position;
        // After a frame of no game time there is no last step to divide by:
        // the listener then stands still.
        Vector3 velocity;
        if (m_LastDeltaTime > 0.0f) {
            // The step is divided by the time saved on the previous pass: x going from 2.0 to 2.5
            // with 0.25 saved gives a velocity of 2.0.
            velocity = {(position.x - m_LastPosition.x) / m_LastDeltaTime,
                        (position.y - m_LastPosition.y) / m_LastDeltaTime,
                        (position.z - m_LastPosition.z) / m_LastDeltaTime};
            // A very small time can overflow the division, and an infinite or NaN component must
            // not reach the listener.
            if (!std::isfinite(velocity.x) || !std::isfinite(velocity.y) || !std::isfinite(velocity.z)) {
                velocity = {};
            }
        }
        // The camera's basis in world space, from the inverse of its view.
        const Matrix4x4 world = Matrix4x4::Inverse(camera.view);
        const audio::Vector p = ToLayer(position);
        const audio::Vector v = ToLayer(velocity);
        // The third row is negated because the camera looks along its negative z axis: an identity
        // world gives forward (0, 0, -1) and up (0, 1, 0).
        const audio::Vector forward{-world.m20, -world.m21, -world.m22};
        const audio::Vector up{world.m10, world.m11, world.m12};
        soundSystem->CheckResult(system->Set3DListenerAttributes(0, &p, &v, &forward, &up));
        m_LastPosition = position;
        m_LastDeltaTime = static_cast<float>(GetFrameTimer().GetScaledDelta());
    });
}

void Sound3D_EntityUpdatePosition::UpdateEntity(ecs::EntityId id, SoundComponent& s, TransformComponent& transform) {
    if (!s.Is3D) {
        return;
    }
    audio::Sound* sound = SoundOf(s);
    if (sound == nullptr || !(s.IsSoundPlaying || s.PlayOneShot) || !soundSystem->IsEntitySoundPlaying(id, sound)) {
        return;
    }
    if (transform.Position == s.LastPosition) {
        return;
    }
    // The entity's own channels follow it; another entity's channel of the
    // same sound stays at its own place.
    for (audio::Channel& channel : soundSystem->EntityChannels(id, sound)) {
        // The velocity is read back so that it can be written unchanged with the new position, as
        // both travel in one call.
        audio::Vector position;
        audio::Vector velocity;
        channel.Get3DAttributes(&position, &velocity);
        position = ToLayer(transform.Position);
        channel.Set3DAttributes(&position, &velocity);
    }
}

void Sound_EntityStop::UpdateEntity(ecs::EntityId id, SoundComponent& s) {
    // A finished 2-D one-shot passes here too: with PlayOneShot cleared, nothing is left to stop
    // and the flag is lowered for the next request.
    if (!IsGameActive() || !s.SoundStarted || s.IsSoundPlaying || s.PlayOneShot) {
        return;
    }
    if (audio::Sound* sound = SoundOf(s)) {
        soundSystem->StopEntitySound(id, sound);
        s.SoundStarted = false;
    }
}

void Sound_EntityMute::UpdateEntity(SoundComponent& s) {
    if (s.IsSoundMuted) {
        if (audio::Sound* sound = SoundOf(s)) {
            // Repeated on each turn while the flag is set, so channels started since the last turn
            // are muted too.
            soundSystem->MuteSound(sound);
        }
    }
}

void Sound_EntityUnMute::UpdateEntity(SoundComponent& s) {
    if (!s.IsSoundMuted) {
        if (audio::Sound* sound = SoundOf(s)) {
            soundSystem->UnMuteSound(sound);
        }
    }
}

void Sound_EntityPause::UpdateEntity(SoundComponent& s) {
    if (s.IsSoundPaused) {
        if (audio::Sound* sound = SoundOf(s)) {
            // PauseSound leaves channels that are already paused alone, so the repeated call costs
            // only a query per channel.
            soundSystem->PauseSound(sound);
        }
    }
}

void Sound_EntityUnPause::UpdateEntity(SoundComponent& s) {
    if (!s.IsSoundPaused) {
        if (audio::Sound* sound = SoundOf(s)) {
            soundSystem->UnPauseSound(sound);
        }
    }
}
