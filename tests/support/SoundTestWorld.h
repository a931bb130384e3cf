#pragma once

// The sound system offline, for tests of it and of anything that asks for
// sounds: an offline sound layer object in g_AudioSystem (mixed only when the
// test renders), a world with every component type and event channel, the
// sound system with its twelve sub-systems and eighteen handlers at their
// places, the game's compiled-resource records read, and the recording seam
// on the sound events.
//
//   soundtest::SoundTestWorld sound;              // content/ is the working directory
//   sound.world.Emit<Sound2D_PlayOneShot>(std::filesystem::path("Resources\\Sounds\\UISFX\\HoverButton.wav"),
//                                         SoundType::SFX);
//   EXPECT_EQ(sound.recorder->Paths("Sound2D_PlayOneShot"), ...);
//   sound.Frame();                                // the sound system's turn
//   auto mix = sound.Render(4800);                // 0.1 s of stereo output
//
// Only one may exist at a time (it uses the process-wide sound object, the
// resource manager and the settings); its destruction frees every loaded
// resource and the sound object and puts the settings' volumes back.

#include "audio/SoundEventRecorder.h"
#include "audio/SoundSystem.h"
#include "components/settings/Settings.h"
#include "ecs/SystemMgr.h"
#include "ecs/World.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioGlobal.h"
#include "registration/ComponentRegistration.h"
#include "registration/EventRegistration.h"
#include "registration/SystemRegistration.h"
#include "resources/ResourceMgr.h"
#include "resources/SoundResource.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace soundtest {

// How many lines of `log` say that the resource of `compiledPath` is loaded.
inline int LoadedLines(const std::string& log, const std::string& compiledPath) {
    const std::string line = "Resource: " + compiledPath + " is loaded.";
    int n = 0;
    for (std::size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) {
        ++n;
    }
    return n;
}

// The run-order places of the sound system, its sub-systems and its handlers.
inline constexpr int kFirstSoundPlace = 126;
inline constexpr int kLastSoundPlace = 156;

class SoundTestWorld {
public:
    // `withSoundSystem` false: the channels and the recorder only, no sound
    // system (the requests are recorded, nothing plays).
    explicit SoundTestWorld(bool withSoundSystem = true) {
        m_Previous = g_AudioSystem;
        EXPECT_EQ(audio::CreateSystem(&m_System), audio::Result::Ok);
        EXPECT_EQ(m_System->SetOutput(audio::OutputMode::Offline), audio::Result::Ok);
        g_AudioSystem = m_System; // the sound system initialises it when it registers
        m_Volumes = {Tarnex::g_Settings.GetSFXVolume(), Tarnex::g_Settings.GetNarrationVolume(),
                     Tarnex::g_Settings.GetBGMVolume(), Tarnex::g_Settings.GetMasterVolume()};

        testing::internal::CaptureStdout();
        g_ResourceMgr.InitResourceDatabase();
        testing::internal::GetCapturedStdout();

        world.Init();
        registration::RegisterAllComponents(*world.componentMgr);
        registration::RegisterAllEvents(*world.eventMgr);
        if (withSoundSystem) {
            for (const registration::SystemLine& line : registration::MainSystemList()) {
                if (line.position >= kFirstSoundPlace && line.position <= kLastSoundPlace) {
                    line.registerType(*world.systemMgr);
                }
            }
            sound = world.systemMgr->GetSystem<SoundSystem>();
        }
        recorder = std::make_unique<SoundEventRecorder>(world.eventMgr);
    }

    ~SoundTestWorld() {
        recorder.reset();
        if (sound != nullptr) {
            sound->Exit();
        }
        testing::internal::CaptureStderr();
        g_ResourceMgr.Clear(); // every sound goes while its sound object exists
        testing::internal::GetCapturedStderr();
        m_System->Release();
        g_AudioSystem = m_Previous;
        Tarnex::g_Settings.SetSFXVolume(m_Volumes[0]);
        Tarnex::g_Settings.SetNarrationVolume(m_Volumes[1]);
        Tarnex::g_Settings.SetBGMVolume(m_Volumes[2]);
        Tarnex::g_Settings.SetMasterVolume(m_Volumes[3]);
    }

    SoundTestWorld(const SoundTestWorld&) = delete;
    SoundTestWorld& operator=(const SoundTestWorld&) = delete;

    // The sound system's turn (sub-systems, dropping of stopped channels, layer update).
    void Frame() {
        if (sound != nullptr) {
            sound->Update();
        }
    }

    // Mixes `frames` stereo frames (48 kHz) of output.
    std::vector<float> Render(int frames) {
        std::vector<float> mix(2 * static_cast<std::size_t>(frames));
        EXPECT_EQ(m_System->RenderOffline(mix.data(), frames), audio::Result::Ok);
        return mix;
    }

    // The loaded sound of a path (loading it), or null.
    static audio::Sound* SoundOf(const std::string& path) {
        const SoundResource* resource =
            g_ResourceMgr.FindResource<SoundResource>(g_ResourceMgr.LoadResource<SoundResource>(path));
        return resource != nullptr ? resource->GetSound() : nullptr;
    }

    // The channels the sound system holds for the path's sound (none when it has no entry).
    std::vector<audio::Channel> ChannelsOf(const std::string& path) const {
        if (sound == nullptr) {
            return {};
        }
        const auto it = sound->m_Channels.find(SoundOf(path));
        return it == sound->m_Channels.end() ? std::vector<audio::Channel>{} : it->second;
    }

    // Whether some channel of the path's sound plays, as the layer reports it.
    bool IsPlaying(const std::string& path) const {
        for (const audio::Channel& channel : ChannelsOf(path)) {
            bool playing = false;
            if (channel.IsPlaying(&playing) == audio::Result::Ok && playing) {
                return true;
            }
        }
        return false;
    }

    audio::System* Layer() const { return m_System; }

    // One entity of the archetype of Cs, its components filled by `fill`.
    template <class... Cs, class Fill>
    ecs::EntityId Create(Fill&& fill) {
        ecs::Archetype* archetype = world.archetypeMgr->GetOrCreateArchetype<Cs...>();
        archetype->CreateEntities<Cs...>(1, [&](Cs*... components) { fill(*components...); });
        return archetype->entities.back();
    }
    template <class C>
    C& Get(ecs::EntityId entity) {
        return *world.GetComponent<C>(entity);
    }

    ecs::World world;
    SoundSystem* sound = nullptr;
    std::unique_ptr<SoundEventRecorder> recorder;

private:
    audio::System* m_System = nullptr;
    audio::System* m_Previous = nullptr;
    std::vector<float> m_Volumes;
};

} // namespace soundtest
