#pragma once

#include "components/Resource.h"
#include "platform/audio/Audio.h"

#include <string>

// One sound of the sound layer, decoded from the compiled file when the
// resource is built (any thread: the preload worker builds sounds). Its
// channels' looping, 3-D behaviour and groups are set by the sound system when
// it plays it.
class SoundResource : public Resource {
public:
    // Creates the sound on the process-wide sound system (g_AudioSystem) in
    // the default mode. A failure prints the sound layer's error text on
    // standard output and leaves the sound empty.
    SoundResource(std::string path, QEL::_GUID id);
    // Prints "SoundResource unloading" and "SoundResource unloaded
    // successfully" on standard error, releasing the sound between them while
    // the sound system that made it still exists.
    ~SoundResource() override;

    // Null when creation failed.
    audio::Sound* GetSound() const { return m_Sound; }

private:
    audio::Sound* m_Sound = nullptr;
    audio::System* m_Owner = nullptr;
};
