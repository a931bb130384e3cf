/*
 * Turns the playing voices of a system into interleaved stereo floats. Mix takes the lock and
 * MixLocked cuts a request at block boundaries of the running clock. For each piece, PrepareVoice
 * works out gains, step and hold state from the voice, its groups and the listener, and
 * RenderVoice adds the samples, cutting the piece again at delays and fade points so that
 * RenderSpan sees one envelope segment at a time. The clock moves on only after the voices are
 * done, so they share one start time.
 */
#include "platform/audio/AudioInternal.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace audio::detail {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kSqrtHalf = 0.70710678118654752440f;
constexpr float kSqrtTwo = 1.41421356237309504880f;

Vector Sub(const Vector& a, const Vector& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
float Dot(const Vector& a, const Vector& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
// Swapping the arguments flips the sign, which is how PrepareVoice finds the listener's right side
// for either handedness.
Vector Cross(const Vector& a, const Vector& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A positive loopCount is the number of repeats left; a negative one repeats without end, since
// RenderSpan counts down only positive values. With 1, the sound wraps once and so plays twice.
bool LoopActive(const Voice& voice) {
    return voice.loopMode == kModeLoopNormal && voice.loopCount != 0;
}

// Renders output frames [first, last) of the block that starts at clock
// `blockStart` into `out`, under one straight piece of the envelope. Returns
// false when the sound ran out (the voice is then over).
template <int Channels>
bool RenderSpan(Voice& voice, const SoundData& data, int first, int last, std::uint64_t blockStart,
                const EnvelopeSegment& segment, double step, float* out) {
    const float* samples = data.samples.data();
    const double frames = static_cast<double>(data.frames);
    // RenderVoice has already turned away empty sounds, for which this subtraction would wrap
    // round.
    const std::size_t lastFrame = data.frames - 1;
    // Each frame's envelope comes from its own clock, not by adding steps, so
    // the output is the same however a block is split.
    const double envOffset = double(blockStart - segment.origin);
    double position = voice.position;
    std::array<float, 4>& gain = voice.gains;

    for (int i = first; i < last; ++i) {
        // The ramp moves one step per rendered frame, and its last frame takes the target itself,
        // so no rounding from the added steps remains.
        if (voice.rampLeft > 0) {
            for (int k = 0; k < 4; ++k) {
                gain[k] += voice.gainStep[k];
            }
            if (--voice.rampLeft == 0) {
                gain = voice.gainTarget;
            }
        }
        const float envelope = static_cast<float>(segment.base + segment.slope * (envOffset + i));
        const std::size_t index = static_cast<std::size_t>(position);
        const float fraction = static_cast<float>(position - static_cast<double>(index));
        // At the last frame a looping sound blends towards frame 0; otherwise the frame blends
        // with itself, so no sample past the end is read.
        const std::size_t next = index < lastFrame ? index + 1 : (LoopActive(voice) ? 0 : index);
        float* frame = out + 2 * i;
        if constexpr (Channels == 1) {
            const float a = samples[index];
            const float s = (a + (samples[next] - a) * fraction) * envelope;
            frame[0] += s * gain[0];
            frame[1] += s * gain[1];
        } else {
            const float al = samples[2 * index];
            const float ar = samples[2 * index + 1];
            const float l = (al + (samples[2 * next] - al) * fraction) * envelope;
            const float r = (ar + (samples[2 * next + 1] - ar) * fraction) * envelope;
            // Gains 0 and 1 carry the left source channel to the left and right output, 2 and 3
            // the right one.
            frame[0] += l * gain[0] + r * gain[2];
            frame[1] += l * gain[1] + r * gain[3];
        }
        position += step;
        // A loop and not a single test, since a step can be longer than the sound: with 3 frames,
        // position 2 and step 5 give 7, then 4, then 1, which uses up two repeats.
        while (position >= frames) {
            if (!LoopActive(voice)) {
                voice.position = frames;
                return false;
            }
            position -= frames;
            if (voice.loopCount > 0) {
                --voice.loopCount;
            }
        }
    }
    voice.position = position;
    return true;
}

} // namespace

// With a minimum of 1 and a maximum of 10, distance 4 gives 6/9 under linear roll-off and 1/4
// under inverse. Past the maximum, linear is silent while inverse stays at 1/10. Equal limits
// can't divide by zero, because one of the two early returns is taken first.
float RollOffGain(ModeFlags rollOff, float distance, float minDistance, float maxDistance) {
    if (distance <= minDistance) {
        return 1.0f;
    }
    if (rollOff == kModeLinearRollOff) {
        if (distance >= maxDistance) {
            return 0.0f;
        }
        return (maxDistance - distance) / (maxDistance - minDistance);
    }
    return minDistance / std::min(distance, maxDistance);
}

// Constant-power panning: the squares of the two gains add up to 1. Pan -1 gives angle 0 and so
// left only; pan 0 gives about 0.707 on both sides.
void PanGains(float pan, float* left, float* right) {
    const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * (kPi / 4.0f);
    *left = std::cos(angle);
    *right = std::sin(angle);
}

// Expects points in strictly rising clock order, which InsertFadePoint keeps and which makes the
// divisor below nonzero. Before the first point and from the last one on, the volume is held with
// no slope set. With points (1000, 1.0) and (1100, 0.0), clock 1050 yields base 1, origin 1000 and
// slope -0.01.
EnvelopeSegment SegmentAt(const FadePoint* fades, int count, std::uint64_t clock) {
    EnvelopeSegment segment;
    segment.origin = clock;
    if (count == 0) {
        return segment;
    }
    segment.base = fades[count - 1].volume;
    if (clock < fades[0].clock) {
        segment.base = fades[0].volume;
        return segment;
    }
    for (int i = 1; i < count; ++i) {
        if (clock < fades[i].clock) {
            const FadePoint& a = fades[i - 1];
            const FadePoint& b = fades[i];
            segment.base = a.volume;
            segment.origin = a.clock;
            segment.slope = (double(b.volume) - a.volume) / double(b.clock - a.clock);
            return segment;
        }
    }
    return segment;
}

// Points at or after the new clock are discarded, so the new one is always last: inserting at 200
// into 100, 200, 300 leaves 100 and the new 200. When the array is full, the oldest point makes
// room.
void InsertFadePoint(Voice& voice, std::uint64_t clock, float volume) {
    int count = voice.fadeCount;
    while (count > 0 && voice.fades[static_cast<std::size_t>(count - 1)].clock >= clock) {
        --count;
    }
    if (count == kMaxFadePoints) {
        std::copy(voice.fades.begin() + 1, voice.fades.end(), voice.fades.begin());
        --count;
    }
    voice.fades[static_cast<std::size_t>(count)] = {clock, volume};
    voice.fadeCount = count + 1;
}

void SystemObject::Mix(float* out, int frames) {
    std::lock_guard<std::mutex> lock(mutex);
    MixLocked(out, frames);
}

// The caller must hold the mutex. The buffer is cleared first because voices add to it.
void SystemObject::MixLocked(float* out, int frames) {
    std::memset(out, 0, sizeof(float) * 2 * static_cast<std::size_t>(frames));
    while (frames > 0) {
        // Blocks end on multiples of kBlockFrames of the clock, wherever a request happens to
        // start.
        const int toBoundary = kBlockFrames - static_cast<int>(clock % kBlockFrames);
        const int count = std::min(frames, toBoundary);
        MixBlock(out, count);
        out += 2 * count;
        frames -= count;
    }
}

void SystemObject::MixBlock(float* out, int frames) {
    for (auto& voice : voices) {
        if (voice.playing) {
            RenderVoice(voice, PrepareVoice(voice), out, frames);
        }
    }
    clock += static_cast<std::uint64_t>(frames);
}

VoiceMix SystemObject::PrepareVoice(const Voice& voice) const {
    VoiceMix mix;
    float gain = voice.volume;
    bool muted = voice.mute;
    mix.held = voice.paused;
    for (const ChannelGroupObject* group = voice.group; group != nullptr; group = group->parent) {
        gain *= group->volume;
        muted = muted || group->mute;
        mix.held = mix.held || group->paused;
    }
    // A muted voice still runs on at zero gain, whereas a held one keeps its position.
    if (muted) {
        gain = 0.0f;
    }
    const int channels = voice.sound != nullptr ? voice.sound->data.channels : 1;
    const int rate = voice.sound != nullptr ? voice.sound->data.sampleRate : kOutputRate;
    // Source frames per output frame: a sound at half the output rate with pitch 2 gives 1.
    mix.step = static_cast<double>(rate) / kOutputRate * voice.pitch;

    float left = 0.0f;
    float right = 0.0f;
    if (voice.dimensionMode != kMode3D) {
        PanGains(voice.pan, &left, &right);
        if (channels == 1) {
            mix.gains = {gain * left, gain * right, 0.0f, 0.0f};
        } else {
            // Stereo pan acts as a balance: the centre leaves both channels at full gain, and
            // moving off it lowers only the far side. Pan 0.5 gives about 0.54 left and 1 right.
            mix.gains = {gain * std::min(1.0f, kSqrtTwo * left), 0.0f, 0.0f, gain * std::min(1.0f, kSqrtTwo * right)};
        }
        return mix;
    }

    const Vector offset = Sub(voice.position3D, listener.position);
    const float distance = std::sqrt(Dot(offset, offset));
    gain *= RollOffGain(voice.rollOffMode, distance, voice.minDistance, voice.maxDistance);
    const Vector rightAxis =
        (flags & kInitRightHanded3D) != 0 ? Cross(listener.forward, listener.up) : Cross(listener.up, listener.forward);
    float azimuth = 0.0f;
    float planar = 0.0f; // share of the direction in the listener's horizontal plane
    // At the listener's own position there is no direction, so both values stay 0 and the sound is
    // centred.
    if (distance > 1e-6f) {
        const float x = Dot(offset, rightAxis);
        const float z = Dot(offset, listener.forward);
        azimuth = std::atan2(x, z);
        planar = std::sqrt(x * x + z * z) / distance;
    }
    if (channels == 1) {
        // A sound straight overhead has planar 0 and lands in the centre, however its azimuth
        // comes out.
        PanGains(std::sin(azimuth) * planar, &left, &right);
        mix.gains = {gain * left, gain * right, 0.0f, 0.0f};
    } else {
        // The two source channels sit at either side of the direction,
        // `spread` degrees apart.
        const float half = voice.spread * (kPi / 360.0f);
        float leftOfRight = 0.0f;
        float rightOfRight = 0.0f;
        PanGains(std::sin(azimuth - half) * planar, &left, &right);
        PanGains(std::sin(azimuth + half) * planar, &leftOfRight, &rightOfRight);
        // The factor makes the squares of the four gains add up to gain squared, as they do for a
        // mono sound.
        const float g = gain * kSqrtHalf;
        mix.gains = {g * left, g * right, g * leftOfRight, g * rightOfRight};
    }

    if (voice.dopplerLevel > 0.0f && distance > 1e-6f) {
        const Vector toListener{-offset.x / distance, -offset.y / distance, -offset.z / distance};
        // Capping the speed of approach keeps the divisor below at a tenth of the speed of sound
        // or more. A source closing in at half that speed on a listener at rest doubles the step.
        const float sourceSpeed =
            std::min(Dot(voice.velocity3D, toListener) * voice.dopplerLevel, 0.9f * kSpeedOfSound);
        const float listenerSpeed = Dot(listener.velocity, toListener) * voice.dopplerLevel;
        const float factor = (kSpeedOfSound - listenerSpeed) / (kSpeedOfSound - sourceSpeed);
        mix.step *= std::clamp(factor, 0.1f, 10.0f);
    }
    return mix;
}

void SystemObject::RenderVoice(Voice& voice, const VoiceMix& mix, float* out, int frames) {
    if (voice.sound == nullptr || voice.sound->data.frames == 0) {
        EndVoice(voice);
        return;
    }
    const SoundData& data = voice.sound->data;
    // The first gains apply at once. Later changes ramp from wherever the gains stand, even in
    // mid-ramp. The comparison is with the target, as comparing with the moving gains would
    // restart the ramp in each block.
    if (!voice.hasGains) {
        voice.gains = mix.gains;
        voice.gainTarget = mix.gains;
        voice.hasGains = true;
    } else if (mix.gains != voice.gainTarget) {
        voice.gainTarget = mix.gains;
        for (int k = 0; k < 4; ++k) {
            voice.gainStep[k] = (mix.gains[k] - voice.gains[k]) / static_cast<float>(kRampFrames);
        }
        voice.rampLeft = kRampFrames;
    }
    const std::uint64_t blockStart = clock;
    const std::uint64_t blockEnd = clock + static_cast<std::uint64_t>(frames);

    int done = 0;
    while (done < frames && voice.playing) {
        const std::uint64_t now = blockStart + static_cast<std::uint64_t>(done);
        // A clock of 0 means no delay is set. Without delayStops, the voice falls silent here but
        // still counts as playing.
        if (voice.delayEnd != 0 && now >= voice.delayEnd) {
            if (voice.delayStops) {
                EndVoice(voice);
            }
            break;
        }
        int spanEnd = frames;
        if (voice.delayEnd != 0 && voice.delayEnd < blockEnd) {
            spanEnd = static_cast<int>(voice.delayEnd - blockStart);
        }
        // Skipped frames leave the position alone. In a block of 256 from clock 1000, a start at
        // 1100 and an end at 1200 render frames 100 to 199.
        if (voice.delayStart != 0 && now < voice.delayStart) {
            done = static_cast<int>(
                std::min<std::uint64_t>(static_cast<std::uint64_t>(spanEnd), voice.delayStart - blockStart));
            continue;
        }
        // Delays are tested before this, so a delayed stop also ends a held voice.
        if (mix.held) {
            done = spanEnd;
            continue;
        }
        // The span stops at the first fade point after `now`, so a single segment covers it.
        for (int i = 0; i < voice.fadeCount; ++i) {
            const std::uint64_t at = voice.fades[static_cast<std::size_t>(i)].clock;
            if (at > now) {
                if (at < blockStart + static_cast<std::uint64_t>(spanEnd)) {
                    spanEnd = static_cast<int>(at - blockStart);
                }
                break;
            }
        }
        const EnvelopeSegment segment = SegmentAt(voice.fades.data(), voice.fadeCount, now);
        const bool more = data.channels == 1
                              ? RenderSpan<1>(voice, data, done, spanEnd, blockStart, segment, mix.step, out)
                              : RenderSpan<2>(voice, data, done, spanEnd, blockStart, segment, mix.step, out);
        if (!more) {
            EndVoice(voice);
        }
        done = spanEnd;
    }

    int drop = 0;
    // The last point at or before the block's end must stay, since it begins the current segment
    // or holds the final volume. With points 100, 200, 300 and an end of 250, only 100 goes.
    while (voice.fadeCount - drop >= 2 && voice.fades[static_cast<std::size_t>(drop + 1)].clock <= blockEnd) {
        ++drop;
    }
    if (drop > 0) {
        std::copy(voice.fades.begin() + drop, voice.fades.begin() + voice.fadeCount, voice.fades.begin());
        voice.fadeCount -= drop;
    }
}

} // namespace audio::detail
