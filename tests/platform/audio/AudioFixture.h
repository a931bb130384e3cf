/*
 * Lets a test write a sound file, load it, play it and pull the mix in exact numbers of frames, so
 * results depend on rendered frames and not on wall time. SetUp builds the system through Restart,
 * Load passes its samples through WriteSound to CreateSound, and Render moves on the time that
 * Clock reads. Mixes are interleaved stereo, so frame i has its left sample at 2 * i and its right
 * one at 2 * i + 1.
 */
#pragma once

// Shared pieces of the sound-layer tests: sound files the tests write
// themselves, an offline system, and RMS measurement of what it mixes.

#include "platform/audio/Audio.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace audiotest {

constexpr int kRate = audio::kOutputRate;

// The first sample is 0, and a looped tone joins without a jump when frames * hz / rate is whole,
// as in one second of 441 Hz.
inline std::vector<float> Sine(int frames, float amplitude = 0.5f, float hz = 441.0f, int rate = kRate) {
    std::vector<float> samples(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        samples[static_cast<std::size_t>(i)] = amplitude * std::sin(2.0f * 3.14159265f * hz * i / rate);
    }
    return samples;
}

inline std::vector<float> Constant(int frames, float value = 0.5f) {
    return std::vector<float>(static_cast<std::size_t>(frames), value);
}

// Writes interleaved float samples with libsndfile; `format` e.g.
// SF_FORMAT_WAV | SF_FORMAT_FLOAT or SF_FORMAT_OGG | SF_FORMAT_VORBIS.
inline std::string WriteSound(const testsupport::TempDir& dir, const std::string& name,
                              const std::vector<float>& samples, int format = SF_FORMAT_WAV | SF_FORMAT_FLOAT,
                              int channels = 1, int rate = kRate) {
    // The name may hold a folder part, which must exist before sf_open can create the file.
    std::filesystem::create_directories((dir.Path() / name).parent_path());
    const std::string path = (dir.Path() / name).string();
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    // EXPECT rather than ASSERT, since a fatal assertion needs a function returning void; the path
    // is returned even when opening failed.
    EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
    if (file != nullptr) {
        // sf_writef_float counts frames, not samples: 200 samples in 2 channels make 100 frames.
        sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size() / channels));
        sf_close(file);
    }
    return path;
}

struct Rms {
    double left = 0.0;
    double right = 0.0;
};

// RMS of frames [first, last) of an interleaved stereo buffer.
inline Rms MeasureRms(const std::vector<float>& mix, std::size_t first, std::size_t last) {
    Rms rms;
    for (std::size_t i = first; i < last; ++i) {
        rms.left += double(mix[2 * i]) * mix[2 * i];
        rms.right += double(mix[2 * i + 1]) * mix[2 * i + 1];
    }
    // The range must not be empty: n = 0 would divide 0 by 0 and give NaN.
    const double n = static_cast<double>(last - first);
    rms.left = std::sqrt(rms.left / n);
    rms.right = std::sqrt(rms.right / n);
    return rms;
}

// An initialised offline system (64 voices, right-handed) with a temporary
// folder for the sound files of one test.
class OfflineAudio : public ::testing::Test {
protected:
    void SetUp() override { Restart(64, audio::kInitRightHanded3D); }
    // Runs before the members are destroyed, so the system is released while m_Dir still exists.
    void TearDown() override {
        if (m_System != nullptr) {
            m_System->Release();
        }
    }

    // A new system in place of the current one (whose sounds die with it).
    void Restart(int voices, audio::InitFlags flags) {
        if (m_System != nullptr) {
            m_System->Release();
        }
        ASSERT_EQ(audio::CreateSystem(&m_System), audio::Result::Ok);
        ASSERT_EQ(m_System->SetOutput(audio::OutputMode::Offline), audio::Result::Ok);
        ASSERT_EQ(m_System->Init(voices, flags), audio::Result::Ok);
    }

    audio::Sound* Load(const std::string& name, const std::vector<float>& samples, audio::ModeFlags mode = 0,
                       int channels = 1, int rate = kRate) {
        // m_Dir outlives a Restart, so loading a name again overwrites the earlier file.
        const std::string path = WriteSound(m_Dir, name, samples, SF_FORMAT_WAV | SF_FORMAT_FLOAT, channels, rate);
        audio::Sound* sound = nullptr;
        EXPECT_EQ(m_System->CreateSound(path.c_str(), mode, &sound), audio::Result::Ok);
        return sound;
    }

    audio::Channel Play(audio::Sound* sound, audio::ChannelGroup* group = nullptr, bool paused = false) {
        audio::Channel channel;
        EXPECT_EQ(m_System->PlaySound(sound, group, paused, &channel), audio::Result::Ok);
        return channel;
    }

    std::vector<float> Render(int frames) {
        std::vector<float> mix(2 * static_cast<std::size_t>(frames));
        EXPECT_EQ(m_System->RenderOffline(mix.data(), frames), audio::Result::Ok);
        return mix;
    }

    std::uint64_t Clock() const {
        std::uint64_t clock = 0;
        m_System->GetDSPClock(&clock);
        return clock;
    }

    static bool Playing(const audio::Channel& channel) {
        // Starts from false, so a call that leaves the flag alone counts as not playing.
        bool playing = false;
        channel.IsPlaying(&playing);
        return playing;
    }

    testsupport::TempDir m_Dir;
    audio::System* m_System = nullptr;
};

} // namespace audiotest
