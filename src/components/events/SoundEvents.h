#pragma once

#include "components/sound/SoundComponent.h"
#include "core/math/Vector3.h"
#include "ecs/EcsEvent.h"
#include "ecs/Types.h"

#include <filesystem>

// Sound requests. A sound file is a path; each listener gets its own copy.
// Each event carries its payload in the order of its template arguments.

// Payload: sound file; sound type
struct Sound2D_PlayOneShot : ecs::EcsEvent<std::filesystem::path, SoundType> {
    ECS_EVENT_RECORD(ecs::HashTypeName("Sound2D_PlayOneShot"), "Sound2D Play One Shot");
};
// Payload: sound file; sound type
struct Sound2D_PlayLoop : ecs::EcsEvent<std::filesystem::path, SoundType> {
    ECS_EVENT_RECORD(ecs::HashTypeName("Sound2D_PlayLoop"), "Sound2D Play Loop");
};
// Payload: sound file; fade-in time in seconds (float)
struct Sound2D_FadeInOneShotSound : ecs::EcsEvent<std::filesystem::path, float> {
    ECS_EVENT_RECORD(ecs::HashTypeName("Sound2D_FadeInOneShotSound"), "Sound2D Fade In One Shot Sound");
};
// Payload: sound file; sound type; fade-in time in seconds (float)
struct Sound2D_FadeInLoopSound : ecs::EcsEvent<std::filesystem::path, SoundType, float> {
    ECS_EVENT_RECORD(ecs::HashTypeName("Sound2D_FadeInLoopSound"), "Sound2D Fade In Loop Sound");
};
// Payload: sound file; sound type; position (Vector3); velocity (Vector3); roll-off (RollOff: 0 inverse, 1
// linear); minimum distance (float); maximum distance (float)
struct Sound3D_PlayOneShot : ecs::EcsEvent<std::filesystem::path, SoundType, Vector3, Vector3, RollOff, float, float> {
    ECS_EVENT_RECORD(ecs::HashTypeName("Sound3D_PlayOneShot"), "Sound3D Play One Shot");
};
// Payload: sound file; sound type; position (Vector3); velocity (Vector3)
struct Sound3D_PlayLoop : ecs::EcsEvent<std::filesystem::path, SoundType, Vector3, Vector3> {
    ECS_EVENT_RECORD(ecs::HashTypeName("Sound3D_PlayLoop"), "Sound3D Play Loop");
};
// Payload: sound file; sound type; fade-in time in seconds (float); position (Vector3); velocity (Vector3)
struct Sound3D_FadeInOneShotSound : ecs::EcsEvent<std::filesystem::path, SoundType, float, Vector3, Vector3> {
    ECS_EVENT_RECORD(ecs::HashTypeName("Sound3D_FadeInOneShotSound"), "Sound3D Fade In One Shot Sound");
};
// Payload: sound file; sound type; fade-in time in seconds (float); position (Vector3); velocity (Vector3)
struct Sound3D_FadeInLoopSound : ecs::EcsEvent<std::filesystem::path, SoundType, float, Vector3, Vector3> {
    ECS_EVENT_RECORD(ecs::HashTypeName("Sound3D_FadeInLoopSound"), "Sound3D Fade In Loop Sound");
};
// Payload: sound file
struct Sound_StopSound : ecs::EcsEvent<std::filesystem::path> {
    ECS_EVENT_RECORD(ecs::HashTypeName("Sound_StopSound"), "Sound Stop Sound");
};
// Payload: sound file
struct Sound_MuteSound : ecs::EcsEvent<std::filesystem::path> {
    ECS_EVENT_RECORD(ecs::HashTypeName("Sound_MuteSound"), "Sound Mute Sound");
};
// Payload: sound file
struct Sound_UnMuteSound : ecs::EcsEvent<std::filesystem::path> {
    ECS_EVENT_RECORD(ecs::HashTypeName("Sound_UnMuteSound"), "Sound UnMute Sound");
};
// Payload: sound file
struct Sound_PauseSound : ecs::EcsEvent<std::filesystem::path> {
    ECS_EVENT_RECORD(ecs::HashTypeName("Sound_PauseSound"), "Sound Pause Sound");
};
// Payload: sound file
struct Sound_UnPauseSound : ecs::EcsEvent<std::filesystem::path> {
    ECS_EVENT_RECORD(ecs::HashTypeName("Sound_UnPauseSound"), "Sound UnPause Sound");
};
struct Sound_UnPauseAll : ecs::EcsEvent<> {
    ECS_EVENT_RECORD(ecs::HashTypeName("Sound_UnPauseAll"), "Sound UnPause All");
};
struct Sound_PauseAll : ecs::EcsEvent<> {
    ECS_EVENT_RECORD(ecs::HashTypeName("Sound_PauseAll"), "Sound Pause All");
};
struct Sound_StopAllSound : ecs::EcsEvent<> {
    ECS_EVENT_RECORD(ecs::HashTypeName("Sound_StopAllSound"), "Sound Stop All Sound");
};
// Payload: fade-out time in seconds (float)
struct Sound_FadeOutAllSound : ecs::EcsEvent<float> {
    ECS_EVENT_RECORD(ecs::HashTypeName("Sound_FadeOutAllSound"), "Sound Fade Out All Sound");
};
// Payload: sound file; fade-out time in seconds (float)
struct Sound_FadeOutSound : ecs::EcsEvent<std::filesystem::path, float> {
    ECS_EVENT_RECORD(ecs::HashTypeName("Sound_FadeOutSound"), "Sound Fade Out Sound");
};
