/*
 * Implements the setters and getters of a channel handle, which holds no playback state itself:
 * settings live in a Voice slot of the owning system. A call first checks its arguments, then goes
 * through Access, which finds the slot, checks that it still belongs to this handle and runs a
 * lambda while the lock is held. Single-field methods use Store and Fetch; those that touch
 * several fields pass their own lambda, so the fields change or are read together. Bad arguments
 * therefore return before a lock is taken, and a dead or stolen handle returns its error without
 * the lambda running.
 */
#include "platform/audio/AudioInternal.h"

#include <algorithm>
#include <utility>

namespace audio {

using detail::SystemObject;
using detail::Voice;

namespace {

// Sets `*out` to `neutral` first, so a failed call leaves a defined value.
template <class T>
bool Reset(T* out, T neutral) {
    // Getters with one output turn this false into InvalidParam; getters with several outputs
    // ignore it, which makes each of those outputs optional.
    if (out == nullptr) {
        return false;
    }
    *out = neutral;
    return true;
}

// Runs `fn(system, voice)` under the system's lock when the handle is live.
template <class Fn>
Result Access(const Channel& channel, Fn&& fn) {
    // The registry mutex and the system's mutex are both held while the callable runs, and neither
    // is recursive, so a lambda must not call another Channel method or it would deadlock.
    return detail::ChannelAccess::With(channel, std::forward<Fn>(fn));
}

// Writes one field of the voice.
template <class T>
Result Store(const Channel& channel, T Voice::*field, T value) {
    // The value is stored as given, so range and finiteness checks belong in the caller, before
    // this point.
    return Access(channel, [&](SystemObject&, Voice& voice) {
        voice.*field = value;
        return Result::Ok;
    });
}

// Reads one field of the voice (the neutral value when the handle is dead).
template <class T>
Result Fetch(const Channel& channel, T Voice::*field, T* out) {
    // The neutral value is T{}, not the Voice default: GetVolume on a dead handle leaves 0.0,
    // although a fresh Voice has volume 1.0.
    if (!Reset(out, T{})) {
        return Result::InvalidParam;
    }
    return Access(channel, [&](SystemObject&, Voice& voice) {
        *out = voice.*field;
        return Result::Ok;
    });
}

} // namespace

Result Channel::SetLoopCount(int count) {
    // -1 is the lowest count accepted and also the default of a Voice; -2 is refused and the old
    // count stays.
    if (count < -1) {
        return Result::InvalidParam;
    }
    return Store(*this, &Voice::loopCount, count);
}

Result Channel::GetLoopCount(int* count) const {
    return Fetch(*this, &Voice::loopCount, count);
}

Result Channel::SetPriority(int priority) {
    // Both ends are allowed, so 0 and 256 pass while -1 and 257 are refused; a fresh Voice sits at
    // 128.
    if (priority < 0 || priority > 256) {
        return Result::InvalidParam;
    }
    return Store(*this, &Voice::priority, priority);
}

Result Channel::GetPriority(int* priority) const {
    return Fetch(*this, &Voice::priority, priority);
}

Result Channel::SetVolume(float volume) {
    // Only NaN and infinities are refused. Negative volumes and volumes above 1 are stored
    // unchanged.
    if (!detail::IsFinite(volume)) {
        return Result::InvalidFloat;
    }
    return Store(*this, &Voice::volume, volume);
}

Result Channel::GetVolume(float* volume) const {
    return Fetch(*this, &Voice::volume, volume);
}

Result Channel::SetPitch(float pitch) {
    // Finiteness has to be tested separately, because NaN < 0 is false and NaN would pass the
    // range test below.
    if (!detail::IsFinite(pitch)) {
        return Result::InvalidFloat;
    }
    if (pitch < 0.0f) {
        return Result::InvalidParam;
    }
    return Store(*this, &Voice::pitch, pitch);
}

Result Channel::GetPitch(float* pitch) const {
    return Fetch(*this, &Voice::pitch, pitch);
}

Result Channel::SetPan(float pan) {
    if (!detail::IsFinite(pan)) {
        return Result::InvalidFloat;
    }
    // Out-of-range pans are limited rather than refused: 1.5 is stored as 1.0, and GetPan then
    // returns 1.0. NaN would pass through std::clamp unchanged, hence the check above.
    const float clamped = std::clamp(pan, -1.0f, 1.0f);
    return Store(*this, &Voice::pan, clamped);
}

Result Channel::GetPan(float* pan) const {
    return Fetch(*this, &Voice::pan, pan);
}

Result Channel::SetMode(ModeFlags mode) {
    return Access(*this, [&]([[maybe_unused]] SystemObject& system, [[maybe_unused]] Voice& voice) {
        // The three voice fields go in by reference and are updated in place under the lock. A
        // category absent from the mode keeps its present setting, and a refusal is handed
        // straight back to the caller.
        return detail::ApplyMode(mode, voice.loopMode, voice.dimensionMode, voice.rollOffMode);
    });
}

Result Channel::GetMode(ModeFlags* mode) const {
    // A dead handle leaves kModeDefault here, not zero, which is why Fetch is not used.
    if (!Reset(mode, kModeDefault)) {
        return Result::InvalidParam;
    }
    return Access(*this, [&]([[maybe_unused]] SystemObject& system, [[maybe_unused]] Voice& voice) {
        *mode = voice.loopMode | voice.dimensionMode | voice.rollOffMode;
        return Result::Ok;
    });
}

Result Channel::SetPaused(bool paused) {
    return Store(*this, &Voice::paused, paused);
}

Result Channel::GetPaused(bool* paused) const {
    return Fetch(*this, &Voice::paused, paused);
}

Result Channel::SetMute(bool mute) {
    return Store(*this, &Voice::mute, mute);
}

Result Channel::GetMute(bool* mute) const {
    return Fetch(*this, &Voice::mute, mute);
}

// Reads the playing flag alone. SetPaused does not touch that flag, so pausing a voice does not by
// itself make this report false. A dead handle gives false along with its error.
Result Channel::IsPlaying(bool* playing) const {
    return Fetch(*this, &Voice::playing, playing);
}

Result Channel::Stop() {
    return Access(*this, [&]([[maybe_unused]] SystemObject& system, [[maybe_unused]] Voice& voice) {
        // EndVoice runs only for a voice that is still playing, so stopping an already ended voice
        // through a live handle is harmless and returns Ok.
        if (voice.playing) {
            system.EndVoice(voice);
        }
        return Result::Ok;
    });
}

Result Channel::Set3DAttributes(const Vector* position, const Vector* velocity) {
    // Both vectors are checked before either is stored, so a bad velocity cannot leave a new
    // position behind. Null means "leave this one as it is".
    if ((position != nullptr && !detail::IsFinite(*position)) ||
        (velocity != nullptr && !detail::IsFinite(*velocity))) {
        return Result::InvalidFloat;
    }
    return Access(*this, [&]([[maybe_unused]] SystemObject& system, [[maybe_unused]] Voice& voice) {
        if (position != nullptr) {
            voice.position3D = *position;
        }
        if (velocity != nullptr) {
            voice.velocity3D = *velocity;
        }
        return Result::Ok;
    });
}

Result Channel::Get3DAttributes(Vector* position, Vector* velocity) const {
    Reset(position, Vector{});
    Reset(velocity, Vector{});
    return Access(*this, [&]([[maybe_unused]] SystemObject& system, [[maybe_unused]] Voice& voice) {
        if (position != nullptr) {
            *position = voice.position3D;
        }
        if (velocity != nullptr) {
            *velocity = voice.velocity3D;
        }
        return Result::Ok;
    });
}

Result Channel::Set3DMinMaxDistance(float minDistance, float maxDistance) {
    if (!detail::IsFinite(minDistance) || !detail::IsFinite(maxDistance)) {
        return Result::InvalidFloat;
    }
    // Equal distances pass, so (5, 5) is accepted while (5, 2) and (-1, 2) are refused.
    if (minDistance < 0.0f || maxDistance < minDistance) {
        return Result::InvalidParam;
    }
    return Access(*this, [&]([[maybe_unused]] SystemObject& system, [[maybe_unused]] Voice& voice) {
        // Both limits are written under one lock, so the mixer, which takes the same lock, cannot
        // see a new minimum beside an old maximum.
        voice.minDistance = minDistance;
        voice.maxDistance = maxDistance;
        return Result::Ok;
    });
}

Result Channel::Get3DMinMaxDistance(float* minDistance, float* maxDistance) const {
    Reset(minDistance, 0.0f);
    Reset(maxDistance, 0.0f);
    return Access(*this, [&]([[maybe_unused]] SystemObject& system, [[maybe_unused]] Voice& voice) {
        if (minDistance != nullptr) {
            *minDistance = voice.minDistance;
        }
        if (maxDistance != nullptr) {
            *maxDistance = voice.maxDistance;
        }
        return Result::Ok;
    });
}

Result Channel::Set3DDopplerLevel(float level) {
    if (!detail::IsFinite(level)) {
        return Result::InvalidFloat;
    }
    // The range is 0 to 5 with both ends included.
    if (level < 0.0f || level > 5.0f) {
        return Result::InvalidParam;
    }
    return Store(*this, &Voice::dopplerLevel, level);
}

Result Channel::Get3DDopplerLevel(float* level) const {
    return Fetch(*this, &Voice::dopplerLevel, level);
}

Result Channel::Set3DSpread(float degrees) {
    if (!detail::IsFinite(degrees)) {
        return Result::InvalidFloat;
    }
    // The range is 0 to 360 degrees with both ends included.
    if (degrees < 0.0f || degrees > 360.0f) {
        return Result::InvalidParam;
    }
    return Store(*this, &Voice::spread, degrees);
}

Result Channel::Get3DSpread(float* degrees) const {
    return Fetch(*this, &Voice::spread, degrees);
}

Result Channel::GetDSPClock(std::uint64_t* clock, std::uint64_t* parentClock) const {
    Reset(clock, std::uint64_t{0});
    Reset(parentClock, std::uint64_t{0});
    // Both outputs receive the same number, the system's clock; nothing here depends on the voice
    // except that its handle must be live.
    return Access(*this, [&]([[maybe_unused]] SystemObject& system, [[maybe_unused]] Voice& voice) {
        if (clock != nullptr) {
            *clock = system.clock;
        }
        if (parentClock != nullptr) {
            *parentClock = system.clock;
        }
        return Result::Ok;
    });
}

Result Channel::AddFadePoint(std::uint64_t clock, float volume) {
    if (!detail::IsFinite(volume)) {
        return Result::InvalidFloat;
    }
    return Access(*this, [&]([[maybe_unused]] SystemObject& system, [[maybe_unused]] Voice& voice) {
        // Points must be added in rising clock order, since inserting drops those at or after the
        // new clock: adding 100, 200 and then 150 leaves 100 and 150. A voice keeps at most 16
        // points.
        detail::InsertFadePoint(voice, clock, volume);
        return Result::Ok;
    });
}

Result Channel::SetDelay(std::uint64_t startClock, std::uint64_t endClock, bool stopChannels) {
    return Access(*this, [&]([[maybe_unused]] SystemObject& system, [[maybe_unused]] Voice& voice) {
        // All three values are replaced together, so changing one of them means passing the other
        // two again, for instance as read by GetDelay.
        voice.delayStart = startClock;
        voice.delayEnd = endClock;
        voice.delayStops = stopChannels;
        return Result::Ok;
    });
}

Result Channel::GetDelay(std::uint64_t* startClock, std::uint64_t* endClock, bool* stopChannels) const {
    Reset(startClock, std::uint64_t{0});
    Reset(endClock, std::uint64_t{0});
    Reset(stopChannels, false);
    return Access(*this, [&]([[maybe_unused]] SystemObject& system, [[maybe_unused]] Voice& voice) {
        if (startClock != nullptr) {
            *startClock = voice.delayStart;
        }
        if (endClock != nullptr) {
            *endClock = voice.delayEnd;
        }
        if (stopChannels != nullptr) {
            *stopChannels = voice.delayStops;
        }
        return Result::Ok;
    });
}

Result Channel::GetPosition(unsigned* position, TimeUnit unit) const {
    if (!Reset(position, 0u)) {
        return Result::InvalidParam;
    }
    if (unit != TimeUnit::Ms && unit != TimeUnit::Pcm) {
        return Result::InvalidParam;
    }
    return Access(*this, [&]([[maybe_unused]] SystemObject& system, [[maybe_unused]] Voice& voice) {
        // A live voice without a sound reports Ok with position 0. Returning here also keeps the
        // sample rate lookup below from following a null pointer.
        if (voice.sound == nullptr) {
            return Result::Ok;
        }
        // The position counts frames at the sound's own rate, and the cast drops the fraction:
        // 24000.5 frames of a 48000 Hz sound give 24000 in Pcm and 500 in Ms.
        const double frames = voice.position;
        *position = unit == TimeUnit::Pcm ? static_cast<unsigned>(frames)
                                          : static_cast<unsigned>(frames * 1000.0 / voice.sound->data.sampleRate);
        return Result::Ok;
    });
}

Result Channel::GetCurrentSound(Sound** sound) const {
    if (!Reset(sound, static_cast<Sound*>(nullptr))) {
        return Result::InvalidParam;
    }
    // The voice keeps a const pointer while the public interface hands out a mutable one, hence
    // the cast. The system still owns the sound, so the caller must not delete it; null with Ok
    // means the voice has none.
    return Access(*this, [&]([[maybe_unused]] SystemObject& system, [[maybe_unused]] Voice& voice) {
        *sound = const_cast<detail::SoundObject*>(voice.sound);
        return Result::Ok;
    });
}

Result Channel::GetChannelGroup(ChannelGroup** group) const {
    if (!Reset(group, static_cast<ChannelGroup*>(nullptr))) {
        return Result::InvalidParam;
    }
    // The group is owned by the system as well, and the pointer is only borrowed.
    return Access(*this, [&]([[maybe_unused]] SystemObject& system, [[maybe_unused]] Voice& voice) {
        *group = voice.group;
        return Result::Ok;
    });
}

} // namespace audio
