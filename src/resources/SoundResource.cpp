#include "resources/SoundResource.h"

#include "platform/Path.h"
#include "platform/audio/AudioGlobal.h"

#include <iostream>
#include <utility>

SoundResource::SoundResource(std::string path, QEL::_GUID id) : Resource(std::move(path), id) {
    audio::Result result = audio::Result::Uninitialized;
    std::string note;
    const std::string file = platform::NormalisePath(CompiledFilePath);
    if (g_AudioSystem != nullptr) {
        result = g_AudioSystem->CreateSound(file.c_str(), audio::kModeDefault, &m_Sound, &note);
    }
    // One line naming the file: why it did not load, or that it was cut short.
    if (result != audio::Result::Ok) {
        m_Sound = nullptr;
        LoadFailed = true;
        std::cout << ("Sound file \"" + file + "\": " + audio::ErrorString(result) +
                      (note.empty() ? std::string() : " (" + note + ")") + "\n");
        return;
    }
    // Cut short: it plays what decodes, but is not then reported as loaded.
    if (!note.empty()) {
        std::cout << ("Sound file \"" + file + "\" " + note + "\n");
        LoadFailed = true;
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
