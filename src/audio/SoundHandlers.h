#pragma once

#include "audio/SoundSystem.h"
#include "components/events/SoundEvents.h"
#include "ecs/System.h"

#include <filesystem>

// The eighteen sound event handlers: each listens to one sound event channel
// and turns the request into one SoundSystem operation, at once, inside the
// emitter's call. A path is looked up (and loaded when needed) through the
// resource manager; a path that names no sound does nothing and prints
// nothing. The plays run at volume 1.0, priority 128, pitch 1.0, centred.

// The base of the handlers: finding the sound system and a path's sound.
struct SoundHandlerBase : ecs::SystemBase {
    // The registered sound system, or null.
    SoundSystem* Sounds() const { return GetSystem<SoundSystem>(); }
    // The sound of the path, loaded when needed; null when there is none.
    static audio::Sound* SoundOf(const std::filesystem::path& path);
};

#define VEL_SOUND_HANDLER(TYPE, DISPLAY_NAME, EVENT)                                            \
    ECS_SYSTEM_RECORD(ecs::SystemKind::EventHandler, ecs::HashTypeName(#TYPE), DISPLAY_NAME);  \
    using Trigger = EVENT

struct Sound2D_HandlePlayOneShot : SoundHandlerBase {
    VEL_SOUND_HANDLER(Sound2D_HandlePlayOneShot, "Sound2D Handle Play One Shot", Sound2D_PlayOneShot);
    void OnSound2D_PlayOneShot(std::filesystem::path path, SoundType type);
    static constexpr auto Handler = &Sound2D_HandlePlayOneShot::OnSound2D_PlayOneShot;
};

struct Sound2D_HandlePlayLoop : SoundHandlerBase {
    VEL_SOUND_HANDLER(Sound2D_HandlePlayLoop, "Sound2D Handle Play Loop", Sound2D_PlayLoop);
    void OnSound2D_PlayLoop(std::filesystem::path path, SoundType type);
    static constexpr auto Handler = &Sound2D_HandlePlayLoop::OnSound2D_PlayLoop;
};

struct Sound2D_HandleFadeInOneShotSound : SoundHandlerBase {
    VEL_SOUND_HANDLER(Sound2D_HandleFadeInOneShotSound, "Sound2D Handle Fade In One Shot Sound",
                      Sound2D_FadeInOneShotSound);
    void OnSound2D_FadeInOneShotSound(std::filesystem::path path, float seconds);
    static constexpr auto Handler = &Sound2D_HandleFadeInOneShotSound::OnSound2D_FadeInOneShotSound;
};

struct Sound2D_HandleFadeInLoopSound : SoundHandlerBase {
    VEL_SOUND_HANDLER(Sound2D_HandleFadeInLoopSound, "Sound2D Handle Fade In Loop Sound", Sound2D_FadeInLoopSound);
    void OnSound2D_FadeInLoopSound(std::filesystem::path path, SoundType type, float seconds);
    static constexpr auto Handler = &Sound2D_HandleFadeInLoopSound::OnSound2D_FadeInLoopSound;
};

struct Sound3D_HandlePlayOneShot : SoundHandlerBase {
    VEL_SOUND_HANDLER(Sound3D_HandlePlayOneShot, "Sound3D Handle Play One Shot", Sound3D_PlayOneShot);
    void OnSound3D_PlayOneShot(std::filesystem::path path, SoundType type, Vector3 position, Vector3 velocity,
                               RollOff rollOff, float minDistance, float maxDistance);
    static constexpr auto Handler = &Sound3D_HandlePlayOneShot::OnSound3D_PlayOneShot;
};

struct Sound3D_HandlePlayLoop : SoundHandlerBase {
    VEL_SOUND_HANDLER(Sound3D_HandlePlayLoop, "Sound3D Handle Play Loop", Sound3D_PlayLoop);
    void OnSound3D_PlayLoop(std::filesystem::path path, SoundType type, Vector3 position, Vector3 velocity);
    static constexpr auto Handler = &Sound3D_HandlePlayLoop::OnSound3D_PlayLoop;
};

struct Sound3D_HandleFadeInOneShotSound : SoundHandlerBase {
    VEL_SOUND_HANDLER(Sound3D_HandleFadeInOneShotSound, "Sound3D Handle Fade In One Shot Sound",
                      Sound3D_FadeInOneShotSound);
    void OnSound3D_FadeInOneShotSound(std::filesystem::path path, SoundType type, float seconds, Vector3 position,
                                      Vector3 velocity);
    static constexpr auto Handler = &Sound3D_HandleFadeInOneShotSound::OnSound3D_FadeInOneShotSound;
};

struct Sound3D_HandleFadeInLoopSound : SoundHandlerBase {
    VEL_SOUND_HANDLER(Sound3D_HandleFadeInLoopSound, "Sound3D Handle Fade In Loop Sound", Sound3D_FadeInLoopSound);
    void OnSound3D_FadeInLoopSound(std::filesystem::path path, SoundType type, float seconds, Vector3 position,
                                   Vector3 velocity);
    static constexpr auto Handler = &Sound3D_HandleFadeInLoopSound::OnSound3D_FadeInLoopSound;
};

struct Sound_HandleStopSound : SoundHandlerBase {
    VEL_SOUND_HANDLER(Sound_HandleStopSound, "Sound Handle Stop Sound", Sound_StopSound);
    void OnSound_StopSound(std::filesystem::path path);
    static constexpr auto Handler = &Sound_HandleStopSound::OnSound_StopSound;
};

struct Sound_HandleMuteSound : SoundHandlerBase {
    VEL_SOUND_HANDLER(Sound_HandleMuteSound, "Sound Handle Mute Sound", Sound_MuteSound);
    void OnSound_MuteSound(std::filesystem::path path);
    static constexpr auto Handler = &Sound_HandleMuteSound::OnSound_MuteSound;
};

struct Sound_HandleUnMuteSound : SoundHandlerBase {
    VEL_SOUND_HANDLER(Sound_HandleUnMuteSound, "Sound Handle UnMute Sound", Sound_UnMuteSound);
    void OnSound_UnMuteSound(std::filesystem::path path);
    static constexpr auto Handler = &Sound_HandleUnMuteSound::OnSound_UnMuteSound;
};

struct Sound_HandlePauseSound : SoundHandlerBase {
    VEL_SOUND_HANDLER(Sound_HandlePauseSound, "Sound Handle Pause Sound", Sound_PauseSound);
    void OnSound_PauseSound(std::filesystem::path path);
    static constexpr auto Handler = &Sound_HandlePauseSound::OnSound_PauseSound;
};

struct Sound_HandleUnPauseSound : SoundHandlerBase {
    VEL_SOUND_HANDLER(Sound_HandleUnPauseSound, "Sound Handle UnPause Sound", Sound_UnPauseSound);
    void OnSound_UnPauseSound(std::filesystem::path path);
    static constexpr auto Handler = &Sound_HandleUnPauseSound::OnSound_UnPauseSound;
};

// Clears the all-paused flag, then resumes every paused channel.
struct Sound_HandleUnPauseAll : SoundHandlerBase {
    VEL_SOUND_HANDLER(Sound_HandleUnPauseAll, "Sound Handle UnPause All", Sound_UnPauseAll);
    void OnSound_UnPauseAll();
    static constexpr auto Handler = &Sound_HandleUnPauseAll::OnSound_UnPauseAll;
};

// Sets the all-paused flag (the entity sub-systems stop running), then pauses
// every channel; sounds started afterwards by events play.
struct Sound_HandlePauseAll : SoundHandlerBase {
    VEL_SOUND_HANDLER(Sound_HandlePauseAll, "Sound Handle Pause All", Sound_PauseAll);
    void OnSound_PauseAll();
    static constexpr auto Handler = &Sound_HandlePauseAll::OnSound_PauseAll;
};

// Stops every playing channel; the all-paused flag stays as it is. Registered
// under the stop handler's display name.
struct Sound_HandleStopAllSound : SoundHandlerBase {
    VEL_SOUND_HANDLER(Sound_HandleStopAllSound, "Sound Handle Stop Sound", Sound_StopAllSound);
    void OnSound_StopAllSound();
    static constexpr auto Handler = &Sound_HandleStopAllSound::OnSound_StopAllSound;
};

struct Sound_HandleFadeOutAllSound : SoundHandlerBase {
    VEL_SOUND_HANDLER(Sound_HandleFadeOutAllSound, "Sound Handle Fade Out All Sound", Sound_FadeOutAllSound);
    void OnSound_FadeOutAllSound(float seconds);
    static constexpr auto Handler = &Sound_HandleFadeOutAllSound::OnSound_FadeOutAllSound;
};

struct Sound_HandleFadeOutSound : SoundHandlerBase {
    VEL_SOUND_HANDLER(Sound_HandleFadeOutSound, "Sound Handle Fade Out Sound", Sound_FadeOutSound);
    void OnSound_FadeOutSound(std::filesystem::path path, float seconds);
    static constexpr auto Handler = &Sound_HandleFadeOutSound::OnSound_FadeOutSound;
};

#undef VEL_SOUND_HANDLER
