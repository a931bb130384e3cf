#pragma once

#include "audio/SoundSystem.h"
#include "components/events/SoundEvents.h"
#include "ecs/System.h"

#include <filesystem>

// The eighteen sound event handlers: each listens to one sound event channel
// and turns the request into one SoundSystem operation, at once, inside the
// emitter's call. A path that some system holds (HeldSound) is found by the
// held sound's id; any other path is looked up (and loaded when needed)
// through the resource manager, which counts and logs one more reference. A
// path that names no sound does nothing and prints nothing. The plays run at volume 1.0, priority 128, pitch 1.0, centred.

// The base of the handlers: finding the sound system and a path's sound.
struct SoundHandlerBase : ecs::SystemBase {
    // The registered sound system, or null.
    SoundSystem* Sounds() const { return GetSystem<SoundSystem>(); }
    // The sound of the path: the held one, else loaded when needed; null
    // when there is none.
    static audio::Sound* SoundOf(const std::filesystem::path& path);
};

struct Sound2D_HandlePlayOneShot : SoundHandlerBase {
    ECS_EVENT_HANDLER(Sound2D_HandlePlayOneShot, "Sound2D Handle Play One Shot", Sound2D_PlayOneShot,
                      std::filesystem::path path, SoundType type);
};

struct Sound2D_HandlePlayLoop : SoundHandlerBase {
    ECS_EVENT_HANDLER(Sound2D_HandlePlayLoop, "Sound2D Handle Play Loop", Sound2D_PlayLoop, std::filesystem::path path,
                      SoundType type);
};

struct Sound2D_HandleFadeInOneShotSound : SoundHandlerBase {
    ECS_EVENT_HANDLER(Sound2D_HandleFadeInOneShotSound, "Sound2D Handle Fade In One Shot Sound",
                      Sound2D_FadeInOneShotSound, std::filesystem::path path, float seconds);
};

struct Sound2D_HandleFadeInLoopSound : SoundHandlerBase {
    ECS_EVENT_HANDLER(Sound2D_HandleFadeInLoopSound, "Sound2D Handle Fade In Loop Sound", Sound2D_FadeInLoopSound,
                      std::filesystem::path path, SoundType type, float seconds);
};

struct Sound3D_HandlePlayOneShot : SoundHandlerBase {
    ECS_EVENT_HANDLER(Sound3D_HandlePlayOneShot, "Sound3D Handle Play One Shot", Sound3D_PlayOneShot,
                      std::filesystem::path path, SoundType type, Vector3 position, Vector3 velocity, RollOff rollOff,
                      float minDistance, float maxDistance);
};

struct Sound3D_HandlePlayLoop : SoundHandlerBase {
    ECS_EVENT_HANDLER(Sound3D_HandlePlayLoop, "Sound3D Handle Play Loop", Sound3D_PlayLoop, std::filesystem::path path,
                      SoundType type, Vector3 position, Vector3 velocity);
};

struct Sound3D_HandleFadeInOneShotSound : SoundHandlerBase {
    ECS_EVENT_HANDLER(Sound3D_HandleFadeInOneShotSound, "Sound3D Handle Fade In One Shot Sound",
                      Sound3D_FadeInOneShotSound, std::filesystem::path path, SoundType type, float seconds,
                      Vector3 position, Vector3 velocity);
};

struct Sound3D_HandleFadeInLoopSound : SoundHandlerBase {
    ECS_EVENT_HANDLER(Sound3D_HandleFadeInLoopSound, "Sound3D Handle Fade In Loop Sound", Sound3D_FadeInLoopSound,
                      std::filesystem::path path, SoundType type, float seconds, Vector3 position, Vector3 velocity);
};

struct Sound_HandleStopSound : SoundHandlerBase {
    ECS_EVENT_HANDLER(Sound_HandleStopSound, "Sound Handle Stop Sound", Sound_StopSound, std::filesystem::path path);
};

struct Sound_HandleMuteSound : SoundHandlerBase {
    ECS_EVENT_HANDLER(Sound_HandleMuteSound, "Sound Handle Mute Sound", Sound_MuteSound, std::filesystem::path path);
};

struct Sound_HandleUnMuteSound : SoundHandlerBase {
    ECS_EVENT_HANDLER(Sound_HandleUnMuteSound, "Sound Handle UnMute Sound", Sound_UnMuteSound,
                      std::filesystem::path path);
};

struct Sound_HandlePauseSound : SoundHandlerBase {
    ECS_EVENT_HANDLER(Sound_HandlePauseSound, "Sound Handle Pause Sound", Sound_PauseSound, std::filesystem::path path);
};

struct Sound_HandleUnPauseSound : SoundHandlerBase {
    ECS_EVENT_HANDLER(Sound_HandleUnPauseSound, "Sound Handle UnPause Sound", Sound_UnPauseSound,
                      std::filesystem::path path);
};

// Clears the all-paused flag, then resumes every paused channel.
struct Sound_HandleUnPauseAll : SoundHandlerBase {
    ECS_EVENT_HANDLER(Sound_HandleUnPauseAll, "Sound Handle UnPause All", Sound_UnPauseAll);
};

// Sets the all-paused flag (the entity sub-systems stop running), then pauses
// every channel; sounds started afterwards by events play.
struct Sound_HandlePauseAll : SoundHandlerBase {
    ECS_EVENT_HANDLER(Sound_HandlePauseAll, "Sound Handle Pause All", Sound_PauseAll);
};

// Stops every playing channel; the all-paused flag stays as it is. Registered
// under the stop handler's display name.
struct Sound_HandleStopAllSound : SoundHandlerBase {
    ECS_EVENT_HANDLER(Sound_HandleStopAllSound, "Sound Handle Stop Sound", Sound_StopAllSound);
};

struct Sound_HandleFadeOutAllSound : SoundHandlerBase {
    ECS_EVENT_HANDLER(Sound_HandleFadeOutAllSound, "Sound Handle Fade Out All Sound", Sound_FadeOutAllSound,
                      float seconds);
};

struct Sound_HandleFadeOutSound : SoundHandlerBase {
    ECS_EVENT_HANDLER(Sound_HandleFadeOutSound, "Sound Handle Fade Out Sound", Sound_FadeOutSound,
                      std::filesystem::path path, float seconds);
};

#undef VEL_SOUND_HANDLER
