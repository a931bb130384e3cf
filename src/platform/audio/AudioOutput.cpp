#include "platform/audio/AudioInternal.h"

#include "platform/SharedLibrary.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <iostream>

namespace audio::detail {

namespace {

constexpr int kDeviceBufferFrames = 512;
constexpr int kSilentScratchFrames = 4096;

void DeviceCallback(void* user, Uint8* stream, int length) {
    auto* system = static_cast<SystemObject*>(user);
    system->Mix(reinterpret_cast<float*>(stream), length / static_cast<int>(sizeof(float) * kOutputChannels));
}

// ALSA's library writes its own lines to standard error when it finds no
// sound card, before SDL gives up on it. SDL's error text already says why no
// device opened, so those lines are sent nowhere; the library stays loaded
// for as long as the process runs, as SDL keeps it too.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsa() {
    using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(ErrorHandler);
    static const bool done = [] {
        void* library = platform::OpenSharedLibrary("libasound.so.2");
        if (library == nullptr) {
            return false;
        }
        if (auto set =
                reinterpret_cast<SetHandler>(platform::SharedLibrarySymbol(library, "snd_lib_error_set_handler"))) {
            set(IgnoreAlsaError);
        }
        return true;
    }();
    (void)done;
}

} // namespace

void SystemObject::StartOutput() {
    OutputMode mode;
    {
        std::lock_guard<std::mutex> lock(mutex);
        mode = output;
    }
    if (mode == OutputMode::Offline) {
        return;
    }
    if (mode == OutputMode::Device) {
        std::string failure;
        QuietAlsa();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            failure = SDL_GetError();
        } else {
            sdlAudioStarted = true;
            SDL_AudioSpec wanted{};
            wanted.freq = kOutputRate;
            wanted.format = AUDIO_F32SYS;
            wanted.channels = kOutputChannels;
            wanted.samples = kDeviceBufferFrames;
            wanted.callback = DeviceCallback;
            wanted.userdata = this;
            SDL_AudioSpec obtained{};
            device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
            if (device == 0) {
                failure = SDL_GetError();
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
                sdlAudioStarted = false;
            }
        }
        if (device != 0) {
            SDL_PauseAudioDevice(device, 0);
            return;
        }
        std::cerr << "Audio: no output device (" << failure << "); running silent" << std::endl;
        std::lock_guard<std::mutex> lock(mutex);
        output = OutputMode::Silent;
    }

    // Silent: mix in real time all the same, so that sounds end, fades run and
    // delayed stops happen as they would on a device.
    scratch.assign(static_cast<std::size_t>(kSilentScratchFrames) * kOutputChannels, 0.0f);
    stopSilent = false;
    silentThread = std::thread([this] {
        const auto start = std::chrono::steady_clock::now();
        std::uint64_t mixed = 0;
        while (!stopSilent.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const auto target = static_cast<std::uint64_t>(seconds * kOutputRate);
            while (mixed < target && !stopSilent.load()) {
                const int count = static_cast<int>(std::min<std::uint64_t>(target - mixed, kSilentScratchFrames));
                Mix(scratch.data(), count);
                mixed += static_cast<std::uint64_t>(count);
            }
        }
    });
}

void SystemObject::StopOutput() {
    if (device != 0) {
        SDL_CloseAudioDevice(device); // waits for a callback under way
        device = 0;
    }
    if (sdlAudioStarted) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdlAudioStarted = false;
    }
    if (silentThread.joinable()) {
        stopSilent = true;
        silentThread.join();
    }
}

} // namespace audio::detail
