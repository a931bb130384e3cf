/*
 * Turns sound events into immediate calls on the registered SoundSystem. A handler with a path
 * goes through WithSound, which resolves the path to a loaded sound and then finds the sound
 * system; the lambda it is given runs only when both exist. The handlers that act on the whole mix
 * use WithSystem and need no path. Nothing is kept between events here: the channels a play
 * creates are recorded inside SoundSystem, which is how a later stop, mute, pause or fade of the
 * same path finds them.
 */
#include "audio/SoundHandlers.h"

#include "ecs/SystemMgr.h"
#include "resources/HeldSound.h"
#include "resources/ResourceMgr.h"
#include "resources/SoundResource.h"

#include <string>

namespace {

constexpr int kPriority = 128;
constexpr float kPitch = 1.0f;
constexpr float kPan = 0.0f;
constexpr int kDoppler = 1;
constexpr float kSpread = 0.0f;
// Roll-off and distances for the three 3-D plays whose events carry none;
// Sound3D_HandlePlayOneShot passes on the values of its event instead.
constexpr int kRollOff = 0;
constexpr float kMinDistance = 1.0f;
constexpr float kMaxDistance = 500.0f;

// Calls f(sound system, sound) when the path names a sound and the sound
// system exists.
template <class F>
void WithSound(const SoundHandlerBase& handler, const std::filesystem::path& path, F&& f) {
    // The sound is resolved before the system is looked for, so a path that is not held may be
    // loaded even when no sound system is registered.
    audio::Sound* sound = SoundHandlerBase::SoundOf(path);
    if (sound == nullptr) {
        return;
    }
    if (SoundSystem* system = handler.Sounds()) {
        f(*system, sound);
    }
}

template <class F>
void WithSystem(const SoundHandlerBase& handler, F&& f) {
    if (SoundSystem* system = handler.Sounds()) {
        f(*system);
    }
}

} // namespace

audio::Sound* SoundHandlerBase::SoundOf(const std::filesystem::path& path) {
    if (const SoundResource* held = HeldSound::Find(path.string())) {
        return held->GetSound();
    }
    const std::optional<QEL::_GUID> id = g_ResourceMgr.LoadResource<SoundResource>(path.string());
    if (!id) {
        return nullptr;
    }
    const SoundResource* resource = g_ResourceMgr.FindResource<SoundResource>(id);
    return resource != nullptr ? resource->GetSound() : nullptr;
}

void Sound2D_HandlePlayOneShot::OnSound2D_PlayOneShot(std::filesystem::path path, SoundType type) {
    WithSound(*this, path, [&](SoundSystem& s, audio::Sound* sound) {
        // One-shots take pan before pitch, while PlayLoop2D and FadeInLoop2D take pitch before
        // pan. Both are floats, so a swap compiles: pan 0.0 and pitch 1.0 would arrive as pan 1.0
        // and pitch 0.0.
        s.PlayOneShot2D(sound, type, kPriority, kPan, kPitch);
    });
}

void Sound2D_HandlePlayLoop::OnSound2D_PlayLoop(std::filesystem::path path, SoundType type) {
    WithSound(*this, path, [&](SoundSystem& s, audio::Sound* sound) {
        // Asking for a loop whose sound already has a playing channel starts nothing.
        s.PlayLoop2D(sound, type, kPriority, kPitch, kPan);
    });
}

void Sound2D_HandleFadeInOneShotSound::OnSound2D_FadeInOneShotSound(std::filesystem::path path, float seconds) {
    WithSound(*this, path, [&](SoundSystem& s, audio::Sound* sound) {
        // The event has no sound type, so this play goes to the SFX groups.
        s.FadeInOneShot2D(sound, seconds, kPriority, kPan, kPitch);
    });
}

void Sound2D_HandleFadeInLoopSound::OnSound2D_FadeInLoopSound(std::filesystem::path path, SoundType type,
                                                              float seconds) {
    WithSound(*this, path, [&](SoundSystem& s, audio::Sound* sound) {
        s.FadeInLoop2D(sound, type, seconds, kPriority, kPitch, kPan);
    });
}

void Sound3D_HandlePlayOneShot::OnSound3D_PlayOneShot(std::filesystem::path path, SoundType type, Vector3 position,
                                                      Vector3 velocity, RollOff rollOff, float minDistance,
                                                      float maxDistance) {
    WithSound(*this, path, [&](SoundSystem& s, audio::Sound* sound) {
        s.PlayOneShot3D(sound, type, position, velocity, kDoppler, kSpread, static_cast<int>(rollOff), minDistance,
                        maxDistance, kPriority, kPitch);
    });
}

void Sound3D_HandlePlayLoop::OnSound3D_PlayLoop(std::filesystem::path path, SoundType type, Vector3 position,
                                                Vector3 velocity) {
    WithSound(*this, path, [&](SoundSystem& s, audio::Sound* sound) {
        s.PlayLoop3D(sound, type, position, velocity, kDoppler, kSpread, kRollOff, kMinDistance, kMaxDistance,
                     kPriority, kPitch);
    });
}

void Sound3D_HandleFadeInOneShotSound::OnSound3D_FadeInOneShotSound(std::filesystem::path path, SoundType type,
                                                                    float seconds, Vector3 position,
                                                                    Vector3 velocity) {
    WithSound(*this, path, [&](SoundSystem& s, audio::Sound* sound) {
        s.FadeInOneShot3D(sound, type, seconds, position, velocity, kDoppler, kSpread, kRollOff, kMinDistance,
                          kMaxDistance, kPriority, kPitch);
    });
}

void Sound3D_HandleFadeInLoopSound::OnSound3D_FadeInLoopSound(std::filesystem::path path, SoundType type,
                                                              float seconds, Vector3 position, Vector3 velocity) {
    WithSound(*this, path, [&](SoundSystem& s, audio::Sound* sound) {
        s.FadeInLoop3D(sound, type, seconds, position, velocity, kDoppler, kSpread, kRollOff, kMinDistance,
                       kMaxDistance, kPriority, kPitch);
    });
}

void Sound_HandleStopSound::OnSound_StopSound(std::filesystem::path path) {
    // Reaches every channel recorded for the sound, including those that entities started. With no
    // channel recorded, the call changes nothing.
    WithSound(*this, path, [](SoundSystem& s, audio::Sound* sound) { s.StopSound(sound); });
}

void Sound_HandleMuteSound::OnSound_MuteSound(std::filesystem::path path) {
    WithSound(*this, path, [](SoundSystem& s, audio::Sound* sound) { s.MuteSound(sound); });
}

void Sound_HandleUnMuteSound::OnSound_UnMuteSound(std::filesystem::path path) {
    WithSound(*this, path, [](SoundSystem& s, audio::Sound* sound) { s.UnMuteSound(sound); });
}

void Sound_HandlePauseSound::OnSound_PauseSound(std::filesystem::path path) {
    WithSound(*this, path, [](SoundSystem& s, audio::Sound* sound) { s.PauseSound(sound); });
}

void Sound_HandleUnPauseSound::OnSound_UnPauseSound(std::filesystem::path path) {
    WithSound(*this, path, [](SoundSystem& s, audio::Sound* sound) { s.UnPauseSound(sound); });
}

void Sound_HandleUnPauseAll::OnSound_UnPauseAll() {
    WithSystem(*this, [](SoundSystem& s) {
        // Update runs the entity sub-systems only while this flag is false. An entity whose
        // component still asks for a pause has its sound paused again on their next run.
        s.m_AllPaused = false;
        s.PauseAllChannels(false);
    });
}

void Sound_HandlePauseAll::OnSound_PauseAll() {
    WithSystem(*this, [](SoundSystem& s) {
        // Without the flag, Sound_EntityUnPause would resume, on the next update, the sounds of
        // entities that do not ask for a pause.
        s.m_AllPaused = true;
        s.PauseAllChannels(true);
    });
}

void Sound_HandleStopAllSound::OnSound_StopAllSound() {
    // Entity components are not touched: a held sound keeps SoundStarted set and so does not start
    // again by itself.
    WithSystem(*this, [](SoundSystem& s) { s.StopAllChannels(); });
}

void Sound_HandleFadeOutAllSound::OnSound_FadeOutAllSound(float seconds) {
    WithSystem(*this, [seconds](SoundSystem& s) { s.FadeOutAllChannels(seconds); });
}

void Sound_HandleFadeOutSound::OnSound_FadeOutSound(std::filesystem::path path, float seconds) {
    // The channels fade and then stop on the mixer's clock, so the handler returns without waiting
    // for the fade.
    WithSound(*this, path, [seconds](SoundSystem& s, audio::Sound* sound) { s.FadeOutSound(sound, seconds); });
}
