#pragma once

// The engine's sound layer: one system object, sounds decoded fully into
// memory, sound groups, nested channel groups and channels played on a float
// stereo mixer at 48 kHz.
//
// Every operation returns a Result and writes what it reads through out
// pointers, which it sets to a neutral value when it fails. Nothing throws.
//
// Objects:
// - System: created by CreateSystem, initialised once, released once. Its
//   Release frees every sound and group it made; their pointers are then dead.
// - Sound, SoundGroup, ChannelGroup: objects owned by the system, handed out
//   as pointers, alive until their own Release or the system's.
// - Channel: a small value handle (voice slot plus generation). A handle whose
//   voice has ended keeps answering (IsPlaying says false, setters change
//   nothing audible) until its voice plays something else; from then on, and
//   after the system is released, every call on it returns an error
//   (ChannelStolen when its voice was taken by priority, InvalidHandle
//   otherwise). A default-constructed handle is null and always answers
//   InvalidHandle.
//
// Timing: the DSP clock counts output frames mixed since Init. Fade points and
// delays are clock values; they follow that one clock, which runs on while a
// channel or group is paused (pausing holds the play position only).
//
// Threads: every call is safe from any thread. The mixer runs on the output
// thread (or inside RenderOffline); it takes the system's lock for each block
// it mixes, never allocates and never touches a file. CreateSound decodes the
// file without holding that lock.

#include <string>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace audio {

enum class Result : std::int32_t {
    Ok = 0,
    FileNotFound,
    FileBad,
    Format,
    InvalidHandle,
    ChannelStolen,
    ChannelAlloc,
    InvalidParam,
    InvalidFloat,
    Uninitialized,
    Initialized,
    Unsupported,
    Memory,
    Output,
    Count // number of codes; not a result
};

// The text of a result code: "No errors." for Ok, "File not found." for
// FileNotFound, ..., and "Unknown error." for any value outside the codes.
const char* ErrorString(Result result);

struct Vector {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// Mode bits. Three categories, each set on its own: looping (LoopOff,
// LoopNormal), dimension (2D, 3D) and 3-D roll-off (InverseRollOff,
// LinearRollOff). A mode value changes only the categories whose bits it
// holds; two bits of one category together are an error. A reported mode
// holds exactly one bit of each category.
using ModeFlags = std::uint32_t;
inline constexpr ModeFlags kModeDefault = 0x0;
inline constexpr ModeFlags kModeLoopOff = 0x1;
inline constexpr ModeFlags kModeLoopNormal = 0x2;
inline constexpr ModeFlags kMode2D = 0x8;
inline constexpr ModeFlags kMode3D = 0x10;
inline constexpr ModeFlags kModeInverseRollOff = 0x100000;
inline constexpr ModeFlags kModeLinearRollOff = 0x200000;

// Init flags.
using InitFlags = std::uint32_t;
inline constexpr InitFlags kInitNormal = 0x0;
// 3-D vectors are right-handed (the listener's right is forward x up);
// without it they are left-handed (right is up x forward).
inline constexpr InitFlags kInitRightHanded3D = 0x4;

enum class TimeUnit : std::uint32_t {
    Ms = 1,  // milliseconds
    Pcm = 2, // sample frames of the sound (or of the output, for positions)
};

enum class OutputMode {
    Device,  // SDL audio output; when none opens, one line and Silent
    Silent,  // mixed in real time on a thread of our own, heard by nobody
    Offline, // mixed only by RenderOffline: deterministic, no thread
};

inline constexpr int kOutputRate = 48000;
inline constexpr int kOutputChannels = 2;
inline constexpr int kMaxVoices = 4095;
inline constexpr float kSpeedOfSound = 340.0f; // world units per second

class System;
class Sound;
class SoundGroup;
class ChannelGroup;

// Creates a system object, not yet initialised.
Result CreateSystem(System** system);

namespace detail {
struct ChannelAccess;
}

class Channel {
public:
    Channel() = default;

    explicit operator bool() const { return m_System != nullptr; }
    bool operator==(const Channel&) const = default;

    // -1 loops forever, n >= 0 plays n + 1 times in all; counts only while the
    // loop mode is LoopNormal. Reading gives the loops still to come.
    Result SetLoopCount(int count);
    Result GetLoopCount(int* count) const;
    // 0 the most important, 256 the least; a new channel starts at 128.
    Result SetPriority(int priority);
    Result GetPriority(int* priority) const;

    Result SetVolume(float volume);
    Result GetVolume(float* volume) const;
    Result SetPitch(float pitch); // >= 0; playback rate factor
    Result GetPitch(float* pitch) const;
    Result SetPan(float pan); // -1 left .. 1 right (clamped); 2-D only
    Result GetPan(float* pan) const;
    Result SetMode(ModeFlags mode);
    Result GetMode(ModeFlags* mode) const;
    Result SetPaused(bool paused);
    Result GetPaused(bool* paused) const;
    Result SetMute(bool mute);
    Result GetMute(bool* mute) const;
    Result IsPlaying(bool* playing) const;
    Result Stop();

    // Null pointers leave that value as it is.
    Result Set3DAttributes(const Vector* position, const Vector* velocity);
    Result Get3DAttributes(Vector* position, Vector* velocity) const;
    Result Set3DMinMaxDistance(float minDistance, float maxDistance);
    Result Get3DMinMaxDistance(float* minDistance, float* maxDistance) const;
    Result Set3DDopplerLevel(float level); // 0 .. 5
    Result Get3DDopplerLevel(float* level) const;
    Result Set3DSpread(float degrees); // 0 .. 360
    Result Get3DSpread(float* degrees) const;

    // Own clock and parent clock; both are the system's DSP clock.
    Result GetDSPClock(std::uint64_t* clock, std::uint64_t* parentClock) const;
    // Volume envelope: linear between points, the first point's volume before
    // it, the last one's after it, 1 without points. A new point removes every
    // point at or after its clock, so a later fade replaces what is left of an
    // earlier one.
    Result AddFadePoint(std::uint64_t clock, float volume);
    // Silent until `startClock` (0: at once); at `endClock` (0: never) the
    // channel stops when `stopChannels` is set, else it falls silent.
    Result SetDelay(std::uint64_t startClock, std::uint64_t endClock, bool stopChannels);
    Result GetDelay(std::uint64_t* startClock, std::uint64_t* endClock, bool* stopChannels) const;

    Result GetPosition(unsigned* position, TimeUnit unit) const;
    Result GetCurrentSound(Sound** sound) const;
    Result GetChannelGroup(ChannelGroup** group) const;

    // For hashing and tests.
    std::uint32_t Index() const { return m_Index; }
    std::uint64_t Generation() const { return m_Generation; }

private:
    friend class System;
    friend struct detail::ChannelAccess;
    Channel(System* system, std::uint32_t index, std::uint64_t generation)
        : m_System(system), m_Index(index), m_Generation(generation) {}

    System* m_System = nullptr;
    std::uint32_t m_Index = 0;
    std::uint64_t m_Generation = 0;
};

class Sound {
public:
    Result GetLength(unsigned* length, TimeUnit unit) const;
    // Null puts the sound back into the master sound group.
    Result SetSoundGroup(SoundGroup* group);
    Result GetSoundGroup(SoundGroup** group) const;
    // Sample rate and channel count of the decoded data.
    Result GetFormat(int* sampleRate, int* channels) const;
    // Stops every channel playing it and frees it.
    Result Release();

protected:
    Sound() = default;
    ~Sound() = default;
};

class SoundGroup {
public:
    Result GetNumSounds(int* count) const;
    // Its sounds go back to the master sound group. The master group itself
    // cannot be released (Unsupported).
    Result Release();

protected:
    SoundGroup() = default;
    ~SoundGroup() = default;
};

class ChannelGroup {
public:
    Result SetVolume(float volume);
    Result GetVolume(float* volume) const;
    Result SetMute(bool mute);
    Result GetMute(bool* mute) const;
    Result SetPaused(bool paused);
    Result GetPaused(bool* paused) const;
    // Stops every channel in this group and the groups below it.
    Result Stop();
    Result GetDSPClock(std::uint64_t* clock, std::uint64_t* parentClock) const;
    // Makes `child` a child of this group. Every group's clock is the system's
    // DSP clock, so the flag changes nothing; it is taken for callers that
    // state it. A cycle or the master group as child is InvalidParam.
    Result AddGroup(ChannelGroup* child, bool propagateDspClock = true);
    Result GetParentGroup(ChannelGroup** parent) const;
    Result GetNumChannels(int* count) const;
    // Its channels and child groups move to the master channel group. The
    // master group itself cannot be released (Unsupported).
    Result Release();

protected:
    ChannelGroup() = default;
    ~ChannelGroup() = default;
};

class System {
public:
    // Before Init; Device by default.
    Result SetOutput(OutputMode mode);
    // After Init: the output in use (Silent when no device opened).
    Result GetOutput(OutputMode* mode) const;
    Result Init(int maxChannels, InitFlags flags);
    Result Update();
    Result Release();

    // Decodes the whole file (WAV, Ogg Vorbis, MP3, FLAC ...; mono or stereo).
    // A backslash or a slash separates the path's parts.
    // `mode` gives the defaults of its channels. Safe on any thread. The path
    // must be a regular file (a pipe or a device is refused unread); `note`,
    // when given, gets why a file failed, or, for a sound that loads but was
    // cut short, that it was and how much of it plays (empty otherwise).
    Result CreateSound(const char* path, ModeFlags mode, Sound** sound, std::string* note = nullptr);
    Result CreateSoundGroup(const char* name, SoundGroup** group);
    Result GetMasterSoundGroup(SoundGroup** group);
    // A new channel group hangs under the master channel group.
    Result CreateChannelGroup(const char* name, ChannelGroup** group);
    Result GetMasterChannelGroup(ChannelGroup** group);
    // Null group: the master channel group. When every voice is busy the one
    // least important (largest priority value, the oldest among equals) is
    // taken if it is not more important than the new channel's 128; else
    // ChannelAlloc and a null channel.
    Result PlaySound(Sound* sound, ChannelGroup* group, bool paused, Channel* channel);

    Result GetSoftwareFormat(int* sampleRate, int* channels = nullptr) const;
    // Listener 0 only; null pointers keep that value. Forward and up are
    // normalised; a zero vector is InvalidParam.
    Result Set3DListenerAttributes(int listener, const Vector* position, const Vector* velocity, const Vector* forward,
                                   const Vector* up);
    Result Get3DListenerAttributes(int listener, Vector* position, Vector* velocity, Vector* forward, Vector* up) const;
    Result GetChannelsPlaying(int* playing) const;
    Result GetDSPClock(std::uint64_t* clock) const;

    // Offline output only: mixes `frames` stereo frames into `interleaved`
    // (2 * frames floats, overwritten) and moves the clock on by as much.
    Result RenderOffline(float* interleaved, int frames);

protected:
    System() = default;
    ~System() = default;
};

} // namespace audio

template <>
struct std::hash<audio::Channel> {
    std::size_t operator()(const audio::Channel& channel) const noexcept {
        return std::hash<std::uint64_t>{}(channel.Generation() * 4096u + channel.Index());
    }
};
