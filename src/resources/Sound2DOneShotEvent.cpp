/*
 * Resolves a sound path to a sound pointer while the event is built, trying the loaded sounds
 * first and loading the file only when that lookup finds nothing.
 */
#include "resources/Sound2DOneShotEvent.h"

#include "resources/ResourceMgr.h"
#include "resources/SoundResource.h"

#include <iostream>
#include <string>

namespace Tarnex {

Sound2DOneShotEvent::Sound2DOneShotEvent(std::filesystem::path soundPath, std::int32_t soundGroup, float soundVolume,
                                         std::int32_t soundPriority, float soundPitch, float soundPan)
    : volume(soundVolume), priority(soundPriority), pitch(soundPitch), pan(soundPan), group(soundGroup) {
    const std::string name = soundPath.string().c_str();
    if (const SoundResource* loaded = g_ResourceMgr.FindResourceByPath<SoundResource>(name)) {
        // GetSound is null for a resource whose sound could not be created, so finding a resource
        // does not by itself make `sound` non-null.
        sound = loaded->GetSound();
        return;
    }
    const std::optional<QEL::_GUID> id = g_ResourceMgr.LoadResource<SoundResource>(name);
    if (const SoundResource* resource = g_ResourceMgr.FindResource<SoundResource>(id)) {
        sound = resource->GetSound();
    } else {
        std::cerr << "Sound Resource not found!\n";
    }
}

} // namespace Tarnex
