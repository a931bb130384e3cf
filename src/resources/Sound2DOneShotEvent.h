#pragma once

#include "core/EventBus.h"
#include "platform/audio/Audio.h"

#include <cstdint>
#include <filesystem>

namespace Tarnex {

// A request to play a sound once, raised on the type-keyed bus. Building it
// finds the sound of its path among the loaded sounds, or loads it.
class Sound2DOneShotEvent final : public Event::Event {
public:
    // Resolves `sound` from the path (taken up to its first NUL): a loaded
    // sound of that path is used as it is (its count unchanged); otherwise it
    // is loaded. When there is none, "Sound Resource not found!" goes to
    // standard error and `sound` stays null.
    Sound2DOneShotEvent(std::filesystem::path soundPath, std::int32_t soundGroup, float soundVolume,
                        std::int32_t soundPriority, float soundPitch, float soundPan);

    std::int32_t GetType() const override { return 11; }

    audio::Sound* sound = nullptr;
    float volume = 0.0f;
    std::int32_t priority = 0;
    float pitch = 0.0f;
    float pan = 0.0f;
    std::int32_t group = 0;
};

} // namespace Tarnex
