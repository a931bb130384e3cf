// Cost of the sound mixer: 64 busy voices (mono and stereo, 2-D and 3-D,
// pitched, fading) mixed one second of 48 kHz audio at a time, in the 512-frame
// pieces a device asks for.
//   seconds_per_voice_second: CPU time to mix one voice for one second of audio
//   core_share_at_64_voices:  CPU time per second of audio with all 64 voices

#include "platform/audio/Audio.h"

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Measures offline mixing: WriteTone makes two one-second test sounds as temporary files, and
// BM_AudioMixer64Voices loads them, starts its voices in one channel group and times only the
// fades and the rendering. Setup and clean-up stand outside the timed loop. WriteTone returns its
// path even when the file cannot be opened; the failure then shows in CreateSound, and the
// benchmark is skipped. The process id in the name keeps concurrent runs off each other's files.
std::string WriteTone(const std::string& name, int channels, int rate) {
    const auto path = std::filesystem::temp_directory_path() / (name + std::to_string(::getpid()) + ".wav");
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    std::vector<float> samples(static_cast<std::size_t>(rate * channels));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = 0.3f * std::sin(0.01f * static_cast<float>(i));
    }
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file != nullptr) {
        // The count is in frames, not floats: for the stereo tone, 48000 frames take all 96000
        // interleaved samples.
        sf_writef_float(file, samples.data(), rate);
        sf_close(file);
    }
    return path.string();
}

void BM_AudioMixer64Voices(benchmark::State& state) {
    constexpr int kVoices = 64;
    audio::System* system = nullptr;
    audio::CreateSystem(&system);
    system->SetOutput(audio::OutputMode::Offline);
    system->Init(kVoices, audio::kInitRightHanded3D);

    const std::string monoPath = WriteTone("vel-bench-mono", 1, 44100);
    const std::string stereoPath = WriteTone("vel-bench-stereo", 2, 48000);
    audio::Sound* mono = nullptr;
    audio::Sound* stereo = nullptr;
    if (system->CreateSound(monoPath.c_str(), audio::kModeLoopNormal, &mono) != audio::Result::Ok ||
        system->CreateSound(stereoPath.c_str(), audio::kModeLoopNormal, &stereo) != audio::Result::Ok) {
        state.SkipWithError("could not write the benchmark's sounds");
        system->Release();
        return;
    }
    audio::ChannelGroup* group = nullptr;
    system->CreateChannelGroup("effects", &group);

    std::vector<audio::Channel> channels;
    for (int i = 0; i < kVoices; ++i) {
        audio::Channel channel;
        // Every fourth voice is stereo (i = 3, 7, ...), which gives 16 stereo and 48 mono. Those
        // indexes are all odd, so the stereo voices are all 3-D and the 2-D ones all mono.
        system->PlaySound(i % 4 == 3 ? stereo : mono, group, false, &channel);
        // From 0.8 up to 1.43 at i = 63, a different pitch for each voice.
        channel.SetPitch(0.8f + 0.01f * static_cast<float>(i));
        if (i % 2 == 1) {
            const audio::Vector position{static_cast<float>(i % 7) - 3.0f, 0.0f, static_cast<float>(i % 5) + 1.0f};
            const audio::Vector velocity{1.0f, 0.0f, -2.0f};
            channel.SetMode(audio::kMode3D);
            channel.Set3DAttributes(&position, &velocity);
            channel.Set3DSpread(90.0f);
        } else {
            // i % 9 runs from 0 to 8, so the pan spans -1 to 1; i = 4 gives 0.
            channel.SetPan(static_cast<float>(i % 9) / 4.0f - 1.0f);
        }
        channels.push_back(channel);
    }

    constexpr int kPiece = 512;
    // Two floats per frame; each piece overwrites the one before.
    std::vector<float> out(2 * kPiece);
    std::uint64_t clock = 0;
    for (auto _ : state) {
        for (auto& channel : channels) { // a fade on every voice, as a scene change would
            system->GetDSPClock(&clock);
            channel.AddFadePoint(clock, 1.0f);
            channel.AddFadePoint(clock + audio::kOutputRate, 0.5f);
        }
        for (int done = 0; done < audio::kOutputRate; done += kPiece) {
            system->RenderOffline(out.data(), kPiece);
        }
        benchmark::DoNotOptimize(out.data());
    }
    // A rate divides by the CPU time and the inversion turns it over: 10 iterations in 2 s give 2
    // / 640 = 0.003125 s per voice here, and 2 / 10 = 0.2 below.
    state.counters["seconds_per_voice_second"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kVoices, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["core_share_at_64_voices"] = benchmark::Counter(
        static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);

    system->Release();
    std::filesystem::remove(monoPath);
    std::filesystem::remove(stereoPath);
}
BENCHMARK(BM_AudioMixer64Voices)->Unit(benchmark::kMillisecond);

} // namespace
