#pragma once

// Inside of the sound layer: the objects behind the public classes, the voice
// slots and the mixer. Not for use outside src/platform/audio.

#include "platform/audio/Audio.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace audio::detail {

struct SystemObject;
struct ChannelGroupObject;
struct SoundGroupObject;

// Decoded samples, interleaved, 1 or 2 channels at the file's rate.
struct SoundData {
    std::vector<float> samples;
    int channels = 1;
    int sampleRate = kOutputRate;
    std::size_t frames = 0;
};

struct SoundObject final : Sound {
    SystemObject* owner = nullptr;
    SoundData data;
    ModeFlags loopMode = kModeLoopOff;
    ModeFlags dimensionMode = kMode2D;
    ModeFlags rollOffMode = kModeInverseRollOff;
    SoundGroupObject* group = nullptr; // under the owner's lock
};

struct SoundGroupObject final : SoundGroup {
    SystemObject* owner = nullptr;
    std::string name;
};

struct ChannelGroupObject final : ChannelGroup {
    SystemObject* owner = nullptr;
    std::string name;
    ChannelGroupObject* parent = nullptr; // null only for the master group
    float volume = 1.0f;
    bool mute = false;
    bool paused = false;
};

struct FadePoint {
    std::uint64_t clock = 0;
    float volume = 1.0f;
};

inline constexpr int kMaxFadePoints = 16;

struct Voice {
    std::uint64_t generation = 0;       // of the channel now (or last) in this slot
    std::uint64_t stolenGeneration = 0; // of the channel taken from this slot by priority
    bool playing = false;
    const SoundObject* sound = nullptr;
    ChannelGroupObject* group = nullptr;

    double position = 0.0; // in frames of the sound
    int loopCount = -1;
    ModeFlags loopMode = kModeLoopOff;
    ModeFlags dimensionMode = kMode2D;
    ModeFlags rollOffMode = kModeInverseRollOff;
    int priority = 128;
    float volume = 1.0f;
    float pitch = 1.0f;
    float pan = 0.0f;
    bool mute = false;
    bool paused = false;

    Vector position3D;
    Vector velocity3D;
    float minDistance = 1.0f;
    float maxDistance = 10000.0f;
    float dopplerLevel = 1.0f;
    float spread = 0.0f;

    std::array<FadePoint, kMaxFadePoints> fades{};
    int fadeCount = 0;
    std::uint64_t delayStart = 0;
    std::uint64_t delayEnd = 0;
    bool delayStops = true;

    // Gains (source channel x output channel) as last heard. A change of
    // volume, mute, pan or place glides to its new target over kRampFrames.
    std::array<float, 4> gains{};
    std::array<float, 4> gainTarget{};
    std::array<float, 4> gainStep{};
    int rampLeft = 0;
    bool hasGains = false;

    std::uint64_t startSerial = 0;
    std::uint64_t endSerial = 0;
};

struct Listener {
    Vector position;
    Vector velocity;
    Vector forward{0.0f, 0.0f, 1.0f};
    Vector up{0.0f, 1.0f, 0.0f};
};

// Per-block view of one voice that the renderer needs.
struct VoiceMix {
    std::array<float, 4> gains{}; // LL, LR, RL, RR (mono uses LL, LR)
    double step = 1.0;            // sound frames per output frame
    bool held = false;            // paused here or above
};

// Mixer maths, exposed for the unit tests.
float RollOffGain(ModeFlags rollOff, float distance, float minDistance, float maxDistance);
// Equal-power pan: gains for left and right of a mono signal at `pan`.
void PanGains(float pan, float* left, float* right);
// The straight piece of the envelope of `fades` (sorted, `count` entries)
// that holds `clock`: volume(t) = base + slope * (t - origin).
struct EnvelopeSegment {
    double base = 1.0;
    double slope = 0.0;
    std::uint64_t origin = 0;
    float At(std::uint64_t clock) const { return static_cast<float>(base + slope * double(clock - origin)); }
};
EnvelopeSegment SegmentAt(const FadePoint* fades, int count, std::uint64_t clock);
// Inserts a point, dropping every point at or after its clock (and the oldest
// when full).
void InsertFadePoint(Voice& voice, std::uint64_t clock, float volume);

// Block size of the mixer. Blocks start at clock multiples of it, so the
// output does not depend on how the caller splits its requests.
inline constexpr int kBlockFrames = 256;
inline constexpr int kRampFrames = 256;

struct SystemObject final : System {
    SystemObject();
    ~SystemObject();

    mutable std::mutex mutex;
    bool initialised = false;
    InitFlags flags = kInitNormal;
    OutputMode requestedOutput = OutputMode::Device;
    OutputMode output = OutputMode::Device;

    std::vector<Voice> voices;
    std::vector<std::unique_ptr<SoundObject>> sounds;
    std::vector<std::unique_ptr<SoundGroupObject>> soundGroups;
    std::vector<std::unique_ptr<ChannelGroupObject>> channelGroups;
    SoundGroupObject* masterSoundGroup = nullptr;
    ChannelGroupObject* masterChannelGroup = nullptr;
    Listener listener;
    std::uint64_t clock = 0;
    std::uint64_t serial = 0;

    // Output.
    std::uint32_t device = 0;
    bool sdlAudioStarted = false;
    std::thread silentThread;
    std::atomic<bool> stopSilent{false};
    std::vector<float> scratch;

    // Mixes `frames` frames into `out` (overwritten); takes the lock.
    void Mix(float* out, int frames);
    // Under the lock.
    void MixLocked(float* out, int frames);
    void MixBlock(float* out, int frames);
    VoiceMix PrepareVoice(const Voice& voice) const;
    void RenderVoice(Voice& voice, const VoiceMix& mix, float* out, int frames);
    void EndVoice(Voice& voice);

    void StartOutput();
    void StopOutput();

    bool OwnsGroup(const ChannelGroupObject* group) const;
    bool OwnsSound(const SoundObject* sound) const;
    bool OwnsSoundGroup(const SoundGroupObject* group) const;
};

// Calls `fn(system, voice)` under the system's lock when `channel` is live,
// else returns the handle's error. Defined with the registry of systems.
template <class Fn>
Result WithVoice(System* system, std::uint32_t index, std::uint64_t generation, Fn&& fn);

// The registry of live systems, so that a handle of a released system is an
// error instead of a dangling pointer.
std::mutex& RegistryMutex();
bool IsLive(const System* system);

template <class Fn>
Result WithVoice(System* system, std::uint32_t index, std::uint64_t generation, Fn&& fn) {
    if (system == nullptr) {
        return Result::InvalidHandle;
    }
    std::lock_guard<std::mutex> registry(RegistryMutex());
    if (!IsLive(system)) {
        return Result::InvalidHandle;
    }
    auto& self = static_cast<SystemObject&>(*system);
    std::lock_guard<std::mutex> lock(self.mutex);
    if (index >= self.voices.size()) {
        return Result::InvalidHandle;
    }
    Voice& voice = self.voices[index];
    if (voice.generation != generation) {
        return voice.stolenGeneration == generation ? Result::ChannelStolen : Result::InvalidHandle;
    }
    return fn(self, voice);
}

// The most frames one sound decodes to (about 11 minutes of 48 kHz stereo).
inline constexpr long long kMaxDecodedFrames = 32ll << 20;

// Reads a whole sound file into `out`: a regular file of at most the sound
// kind's limit, opened without blocking. `note` (when given) says why a file
// was refused or could not be decoded, or, for a file that decodes but ends
// before its header says (a WAV data chunk longer than the file, an Ogg
// stream without its last page), that it was cut and how much plays.
Result DecodeFile(const std::string& path, SoundData* out, std::string* note = nullptr);

// Applies the categories present in `mode`; InvalidParam (and nothing
// changed) for unknown bits or two bits of one category.
Result ApplyMode(ModeFlags mode, ModeFlags& loop, ModeFlags& dimension, ModeFlags& rollOff);

// The one door from a channel handle to its voice.
struct ChannelAccess {
    template <class Fn>
    static Result With(const Channel& channel, Fn&& fn) {
        return WithVoice(channel.m_System, channel.m_Index, channel.m_Generation, std::forward<Fn>(fn));
    }
};

bool IsFinite(float value);
bool IsFinite(const Vector& value);

} // namespace audio::detail
