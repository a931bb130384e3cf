#include "resources/SoundResource.h"

#include "platform/Path.h"
#include "platform/audio/AudioGlobal.h"

#include <iostream>
#include <utility>

SoundResource::SoundResource(std::string path, QEL::_GUID id) : Resource(std::move(path), id) {
    audio::Result result = audio::Result::Uninitialized;
    if (g_AudioSystem != nullptr) {
        const std::string file = platform::NormalisePath(CompiledFilePath);
        result = g_AudioSystem->CreateSound(file.c_str(), audio::kModeDefault, &m_Sound);
    }
    if (result != audio::Result::Ok) {
        m_Sound = nullptr;
        std::cout << (std::string(audio::ErrorString(result)) + "\n");
        return;
    }
    m_Owner = g_AudioSystem;
}

SoundResource::~SoundResource() {
    std::cerr << "SoundResource unloading\n";
    // A sound dies with the system that made it; once that system is gone
    // (or replaced) the pointer must not be touched.
    if (m_Sound != nullptr && m_Owner != nullptr && m_Owner == g_AudioSystem) {
        m_Sound->Release();
    }
    m_Sound = nullptr;
    std::cerr << "SoundResource unloaded successfully\n";
}
