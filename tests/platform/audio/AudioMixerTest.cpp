/*
 * Checks the mixer by rendering known signals offline and comparing the samples or their RMS with
 * values worked out by hand. Constant sounds make a gain readable from a single frame and let a
 * test count the frames heard, while sine tones serve where a level is measured over a window. A
 * test usually loads a sound, sets up a channel, renders, and then reads the mix and the channel
 * state. Clock values are taken just before the calls that use them, because each render moves the
 * clock on.
 */
#include "AudioFixture.h"

#include <algorithm>

namespace {

using namespace audiotest;
using audio::Channel;
using audio::Result;
using audio::Vector;

// A mono sample at the centre of the stereo image.
constexpr float kCentre = 0.70710678f;

class AudioMix : public OfflineAudio {};

// Mean of g^2 for g rising linearly from a to b, square-rooted.
double RampRms(double a, double b) {
    // The mean is (b^3 - a^3) / (3 * (b - a)), which holds for falling ramps too; equal ends would
    // give 0 / 0 and are returned directly. From 0 to 0.1 it is 0.001 / 0.3, so the result is
    // about 0.058.
    return a == b ? a : std::sqrt((b * b * b - a * a * a) / (3.0 * (b - a)));
}

TEST_F(AudioMix, FadeInOverFiveSecondsRisesLinearlyInRms) {
    audio::Sound* tone = Load("tone.wav", Sine(kRate), audio::kModeLoopNormal);
    Channel channel = Play(tone);
    const std::uint64_t start = Clock();
    ASSERT_EQ(channel.AddFadePoint(start, 0.0f), Result::Ok);
    ASSERT_EQ(channel.AddFadePoint(start + 5 * kRate, 1.0f), Result::Ok);

    const std::vector<float> mix = Render(6 * kRate);
    // A sine of amplitude 0.5 has RMS 0.354, and the centre gain brings it to 0.25.
    const double full = 0.5 * kCentre / std::sqrt(2.0); // RMS of the unfaded tone
    const std::size_t window = kRate / 2;
    // Half a second is a tenth of the fade, so window k runs from gain 0.1 * k to 0.1 * (k + 1).
    // Windows 10 and 11 lie past the last fade point and stay at 1.
    for (std::size_t k = 0; k < 12; ++k) {
        const double a = std::min(1.0, k * 0.1);
        const double b = std::min(1.0, (k + 1) * 0.1);
        const Rms rms = MeasureRms(mix, k * window, (k + 1) * window);
        EXPECT_NEAR(rms.left, full * RampRms(a, b), full * 0.01) << "window " << k;
        EXPECT_NEAR(rms.right, rms.left, 1e-6);
    }
}

TEST_F(AudioMix, FadeOutStartedMidFadeInTakesOver) {
    audio::Sound* tone = Load("tone.wav", Sine(kRate), audio::kModeLoopNormal);
    Channel channel = Play(tone);
    const std::uint64_t start = Clock();
    channel.AddFadePoint(start, 0.0f);
    channel.AddFadePoint(start + 4 * kRate, 1.0f);
    std::vector<float> mix = Render(2 * kRate);

    const std::uint64_t now = Clock();
    // The gain has reached 0.5 here, halfway through the four seconds, but the new point makes it
    // start again from 1. The old point at 4 s lies beyond both new ones and would raise the tone
    // again if it were kept.
    channel.AddFadePoint(now, 1.0f);
    channel.AddFadePoint(now + kRate, 0.0f);
    const std::vector<float> after = Render(3 * kRate);
    mix.insert(mix.end(), after.begin(), after.end());

    const double full = 0.5 * kCentre / std::sqrt(2.0);
    // Windows of 0.1 s: number 19 ends the fade-in, with gain 1.9 / 4 = 0.475 rising to 0.5, and
    // numbers 20 to 29 cover the fade-out.
    const std::size_t window = kRate / 10;
    // Rising up to 2 s, then falling from full to nothing over one second...
    EXPECT_NEAR(MeasureRms(mix, 19 * window, 20 * window).left, full * RampRms(0.475, 0.5), full * 0.01);
    // Above any level expected here, so the first comparison holds.
    double previous = 2.0;
    for (std::size_t k = 20; k < 30; ++k) {
        const double expected = full * RampRms(1.0 - (k - 20) * 0.1, 1.0 - (k - 19) * 0.1);
        const double level = MeasureRms(mix, k * window, (k + 1) * window).left;
        EXPECT_NEAR(level, expected, full * 0.01) << "window " << k;
        EXPECT_LT(level, previous);
        previous = level;
    }
    // ...and the rest of the fade-in (full volume at 4 s) is gone.
    const auto tail = std::minmax_element(mix.begin() + 2 * 30 * window, mix.end());
    EXPECT_EQ(*tail.first, 0.0f);
    EXPECT_EQ(*tail.second, 0.0f);
    // A fade to zero silences the channel but does not end it.
    EXPECT_TRUE(Playing(channel));
}

TEST_F(AudioMix, ZeroSecondFadesLandOnTheirLastVolume) {
    audio::Sound* level = Load("level.wav", Constant(4800), audio::kModeLoopNormal);
    for (const float last : {1.0f, 0.0f}) {
        Channel channel = Play(level);
        const std::uint64_t now = Clock();
        // Two points on the same clock: the one added later must win, and from the very first
        // frame, with no trace of the opposite volume.
        channel.AddFadePoint(now, 1.0f - last);
        channel.AddFadePoint(now, last);
        const std::vector<float> mix = Render(100);
        EXPECT_FLOAT_EQ(mix[0], 0.5f * kCentre * last);
        EXPECT_FLOAT_EQ(mix[198], 0.5f * kCentre * last);
        // The sound loops, so without Stop it would still be heard in the next round.
        channel.Stop();
    }
}

TEST_F(AudioMix, DelayedStopEndsExactlyAtItsClock) {
    audio::Sound* level = Load("level.wav", Constant(4800), audio::kModeLoopNormal);
    Channel channel = Play(level);
    Render(77); // off the block grid
    const std::uint64_t now = Clock();
    // The start is inclusive and the end exclusive: frames 300 to 999 of the next render are
    // heard, 700 in total. The sound loops, so the silence afterwards comes from the delay and not
    // from the end of the file.
    ASSERT_EQ(channel.SetDelay(now + 300, now + 1000, true), Result::Ok);

    const std::vector<float> mix = Render(2000);
    for (std::size_t i = 0; i < 2000; ++i) {
        const float expected = i >= 300 && i < 1000 ? 0.5f * kCentre : 0.0f;
        ASSERT_EQ(mix[2 * i], expected) << "frame " << i;
    }
    EXPECT_FALSE(Playing(channel));
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    bool stops = false;
    // The delay can still be read after the channel has stopped.
    EXPECT_EQ(channel.GetDelay(&start, &end, &stops), Result::Ok);
    EXPECT_EQ(end, now + 1000);
}

TEST_F(AudioMix, DelayWithoutStopFallsSilentButKeepsTheChannel) {
    audio::Sound* level = Load("level.wav", Constant(4800), audio::kModeLoopNormal);
    Channel channel = Play(level);
    // A start of 0 is already reached, so the channel sounds at once. Frame 9 is the last one
    // heard and frame 10 the first silent one.
    channel.SetDelay(0, Clock() + 10, false);
    const std::vector<float> mix = Render(100);
    EXPECT_NE(mix[2 * 9], 0.0f);
    EXPECT_EQ(mix[2 * 10], 0.0f);
    EXPECT_TRUE(Playing(channel));
}

TEST_F(AudioMix, LoopCountsPlayTheSoundCountPlusOneTimesOnlyWhileLooping) {
    struct Case {
        audio::ModeFlags mode;
        int loopCount;
        int expectedFrames; // frames heard out of 5000; 5000 = still looping
    };
    // The loop count is the number of repeats after the first pass: 2 gives 3 * 100 = 300 frames,
    // 0 gives 100, and -1 repeats without end. With looping off the count has no effect, so 3
    // still gives 100.
    const Case cases[] = {
        {audio::kModeLoopOff, -1, 100},   {audio::kModeLoopOff, 3, 100},      {audio::kModeLoopNormal, 0, 100},
        {audio::kModeLoopNormal, 2, 300}, {audio::kModeLoopNormal, -1, 5000},
    };
    audio::Sound* level = Load("level.wav", Constant(100));
    for (const Case& c : cases) {
        Channel channel = Play(level);
        channel.SetMode(c.mode);
        channel.SetLoopCount(c.loopCount);
        const std::vector<float> mix = Render(5000);
        int heard = 0;
        for (std::size_t i = 0; i < 5000; ++i) {
            // Counting non-zero samples works because the constant sound has no zeros of its own.
            heard += mix[2 * i] != 0.0f ? 1 : 0;
        }
        EXPECT_EQ(heard, c.expectedFrames) << "mode " << c.mode << " count " << c.loopCount;
        EXPECT_EQ(Playing(channel), c.expectedFrames == 5000);
        channel.Stop();
    }
}

TEST_F(AudioMix, GroupVolumesMultiplyUpToTheRootAndMuteAtAnyLevelSilences) {
    audio::ChannelGroup* master = nullptr;
    audio::ChannelGroup* parent = nullptr;
    audio::ChannelGroup* child = nullptr;
    m_System->GetMasterChannelGroup(&master);
    m_System->CreateChannelGroup("parent", &parent);
    m_System->CreateChannelGroup("child", &child);
    ASSERT_EQ(parent->AddGroup(child, true), Result::Ok);
    master->SetVolume(0.8f);
    parent->SetVolume(0.5f);
    child->SetVolume(0.5f);

    audio::Sound* level = Load("level.wav", Constant(4800), audio::kModeLoopNormal);
    Channel channel = Play(level, child);
    channel.SetVolume(0.5f);
    const float unit = 0.5f * kCentre;
    // Master, parent, child and channel multiply to 0.8 * 0.5 * 0.5 * 0.5 = 0.1, the gain the
    // steps below return to after an unmute.
    EXPECT_FLOAT_EQ(Render(512)[2 * 511], unit * 0.8f * 0.5f * 0.5f * 0.5f);

    struct Step {
        const char* what;
        std::function<void()> apply;
        float gain;
    };
    // The steps build on each other and must run in this order. Each unmute has to restore 0.1,
    // which shows that muting leaves the stored volumes alone; the last step doubles the parent
    // from 0.5 to 1 and so the total to 0.2.
    const Step steps[] = {
        {"mute master",
         [&] {
             master->SetMute(true);
         },
         0.0f},
        {"unmute master",
         [&] {
             master->SetMute(false);
         },
         0.1f},
        {"mute parent",
         [&] {
             parent->SetMute(true);
         },
         0.0f},
        {"unmute parent",
         [&] {
             parent->SetMute(false);
         },
         0.1f},
        {"mute channel",
         [&] {
             channel.SetMute(true);
         },
         0.0f},
        {"unmute channel",
         [&] {
             channel.SetMute(false);
         },
         0.1f},
        {"parent at 1",
         [&] {
             parent->SetVolume(1.0f);
         },
         0.2f},
    };
    for (const Step& step : steps) {
        step.apply();
        const std::vector<float> mix = Render(512); // one block of ramp, one steady
        EXPECT_NEAR(mix[2 * 511], unit * step.gain, 1e-6f) << step.what;
        EXPECT_NEAR(mix[2 * 511 + 1], unit * step.gain, 1e-6f) << step.what;
    }
    EXPECT_TRUE(Playing(channel)); // muted channels play on
}

TEST_F(AudioMix, PauseHoldsThePositionOfChannelsAndGroups) {
    audio::ChannelGroup* group = nullptr;
    m_System->CreateChannelGroup("group", &group);
    audio::Sound* level = Load("level.wav", Constant(10000));
    for (const bool byGroup : {false, true}) {
        Channel channel = Play(level, group);
        Render(1000);
        // The same checks run for both ways of pausing. Each round resumes what it paused, so the
        // group is running again when the next channel starts.
        byGroup ? group->SetPaused(true) : channel.SetPaused(true);
        const std::vector<float> held = Render(3000);
        unsigned position = 0;
        channel.GetPosition(&position, audio::TimeUnit::Pcm);
        EXPECT_EQ(position, 1000u);
        // The first 256 frames after the pause are left out, so a short ramp down there would not
        // fail the test.
        EXPECT_TRUE(std::all_of(held.begin() + 2 * 256, held.end(), [](float s) {
            return s == 0.0f;
        }));
        EXPECT_TRUE(Playing(channel));

        byGroup ? group->SetPaused(false) : channel.SetPaused(false);
        const std::vector<float> rest = Render(10000);
        EXPECT_NE(rest[2 * 8999], 0.0f);
        EXPECT_EQ(rest[2 * 9000], 0.0f); // the 9000 frames left, then the end
        EXPECT_FALSE(Playing(channel));
    }
}

TEST_F(AudioMix, RollOffAtMinBetweenAndMaxDistance) {
    struct Case {
        audio::ModeFlags rollOff;
        float distance;
        float gain;
    };
    // With distances 2 and 10, inverse roll-off gives 2 / distance: 0.4 at 5 and 0.2 at 10, where
    // it stays for anything farther. Linear roll-off gives (10 - distance) / 8: 0.5 at 6 and 0
    // from 10 on. Both give 1 up to the minimum distance.
    const Case cases[] = {
        {audio::kModeInverseRollOff, 1.0f, 1.0f},  {audio::kModeInverseRollOff, 2.0f, 1.0f},
        {audio::kModeInverseRollOff, 5.0f, 0.4f},  {audio::kModeInverseRollOff, 10.0f, 0.2f},
        {audio::kModeInverseRollOff, 20.0f, 0.2f}, {audio::kModeLinearRollOff, 1.0f, 1.0f},
        {audio::kModeLinearRollOff, 2.0f, 1.0f},   {audio::kModeLinearRollOff, 6.0f, 0.5f},
        {audio::kModeLinearRollOff, 10.0f, 0.0f},  {audio::kModeLinearRollOff, 20.0f, 0.0f},
    };
    audio::Sound* level = Load("level.wav", Constant(4800));
    for (const Case& c : cases) {
        Channel channel = Play(level);
        channel.SetMode(audio::kMode3D | c.rollOff);
        channel.Set3DMinMaxDistance(2.0f, 10.0f);
        const Vector ahead{0.0f, 0.0f, c.distance}; // on the default forward axis
        channel.Set3DAttributes(&ahead, nullptr);
        const std::vector<float> mix = Render(16);
        EXPECT_NEAR(mix[2 * 10], 0.5f * kCentre * c.gain, 1e-6f) << c.rollOff << " at " << c.distance;
        // A source straight ahead must be equally loud on both sides.
        EXPECT_NEAR(mix[2 * 10 + 1], mix[2 * 10], 1e-6f);
        channel.Stop();
    }
}

TEST_F(AudioMix, PanPutsASourceOnTheListenersSide) {
    struct Case {
        const char* what;
        audio::InitFlags flags;
        bool is3D;
        float pan;     // 2-D
        Vector source; // 3-D; listener at the origin looking down -z, up +y
        bool rightLouder;
    };
    const Case cases[] = {
        {"2-D pan right", audio::kInitRightHanded3D, false, 1.0f, {}, true},
        {"2-D pan left", audio::kInitRightHanded3D, false, -1.0f, {}, false},
        {"+x, right-handed", audio::kInitRightHanded3D, true, 0.0f, {3.0f, 0.0f, 0.0f}, true},
        {"-x, right-handed", audio::kInitRightHanded3D, true, 0.0f, {-3.0f, 0.0f, 0.0f}, false},
        {"+x, left-handed", audio::kInitNormal, true, 0.0f, {3.0f, 0.0f, 0.0f}, false},
    };
    for (const Case& c : cases) {
        // Handedness is an Init flag, so each case needs a new system, and the sound has to be
        // loaded after it.
        Restart(8, c.flags);
        // In a right-handed system forward x up is (1, 0, 0), so +x is on the right. In a
        // left-handed one the right side is -x, which is why the last case expects +x on the left.
        const Vector forward{0.0f, 0.0f, -1.0f};
        const Vector up{0.0f, 1.0f, 0.0f};
        ASSERT_EQ(m_System->Set3DListenerAttributes(0, nullptr, nullptr, &forward, &up), Result::Ok);
        Channel channel = Play(Load("level.wav", Constant(4800)));
        if (c.is3D) {
            channel.SetMode(audio::kMode3D);
            channel.Set3DMinMaxDistance(10.0f, 100.0f); // no attenuation
            channel.Set3DAttributes(&c.source, nullptr);
        } else {
            channel.SetPan(c.pan);
        }
        const std::vector<float> mix = Render(16);
        // Samples 20 and 21 are the left and right of frame 10.
        const float louder = c.rightLouder ? mix[21] : mix[20];
        const float quieter = c.rightLouder ? mix[20] : mix[21];
        EXPECT_NEAR(louder, 0.5f, 1e-5f) << c.what; // equal power: all of it on one side
        EXPECT_NEAR(quieter, 0.0f, 1e-5f) << c.what;
    }
}

TEST_F(AudioMix, PitchSampleRateAndDopplerSetTheRate) {
    struct Case {
        const char* what;
        int fileRate;
        float pitch;
        float approachSpeed; // of a 3-D source 10 units ahead; 0: 2-D
        float dopplerLevel;
        int expectedFrames;
    };
    // Frames heard are 4800 * kRate / fileRate, divided by the pitch and the doppler factor. With
    // c = 340, approaching at 34 gives 340 / 306, so 4800 * 0.9 = 4320; receding gives 340 / 374,
    // so 4800 * 1.1 = 5280. A doppler level of 0 turns the effect off.
    const Case cases[] = {
        {"as recorded", kRate, 1.0f, 0.0f, 1.0f, 4800},
        {"pitch 2", kRate, 2.0f, 0.0f, 1.0f, 2400},
        {"pitch 0.5", kRate, 0.5f, 0.0f, 1.0f, 9600},
        {"24 kHz file", 24000, 1.0f, 0.0f, 1.0f, 9600},
        {"approaching at c/10", kRate, 1.0f, 34.0f, 1.0f, 4320},
        {"approaching, no doppler", kRate, 1.0f, 34.0f, 0.0f, 4800},
        {"receding at c/10", kRate, 1.0f, -34.0f, 1.0f, 5280},
    };
    for (const Case& c : cases) {
        // The rate is part of the name, so a file is only ever rewritten with the same contents
        // while this system runs.
        Channel channel = Play(Load("level" + std::to_string(c.fileRate) + ".wav", Constant(4800), 0, 1, c.fileRate));
        channel.SetPitch(c.pitch);
        if (c.approachSpeed != 0.0f) {
            const Vector position{0.0f, 0.0f, 10.0f};
            // The source is at +z, so moving towards the listener means a negative z speed.
            const Vector velocity{0.0f, 0.0f, -c.approachSpeed};
            channel.SetMode(audio::kMode3D);
            channel.Set3DMinMaxDistance(100.0f, 1000.0f);
            channel.Set3DAttributes(&position, &velocity);
            channel.Set3DDopplerLevel(c.dopplerLevel);
        }
        // Longer than the slowest case, 9600 frames, so the channel must have ended.
        const std::vector<float> mix = Render(12000);
        int heard = 0;
        for (std::size_t i = 0; i < 12000; ++i) {
            heard += mix[2 * i] != 0.0f ? 1 : 0;
        }
        EXPECT_NEAR(heard, c.expectedFrames, 1) << c.what;
        EXPECT_FALSE(Playing(channel));
    }
}

// The same calls at the same clocks give the same output, however the
// renders are split.
TEST_F(AudioMix, OutputDoesNotDependOnHowRendersAreSplit) {
    const auto script = [this](const std::vector<int>& pieces) {
        // A new system for each run, so both start from the same state and the fade points at 0
        // and 7000 mean the same moments.
        Restart(8, audio::kInitRightHanded3D);
        Channel tone = Play(Load("tone.wav", Sine(3000, 0.4f, 300.0f), audio::kModeLoopNormal));
        Channel level = Play(Load("level.wav", Constant(5000, 0.3f)));
        const Vector place{2.0f, 0.0f, 3.0f};
        level.SetMode(audio::kMode3D);
        level.Set3DAttributes(&place, nullptr);
        tone.AddFadePoint(0, 0.0f);
        tone.AddFadePoint(7000, 1.0f);
        // A pitch of 1.3 puts read positions between samples, and that fraction has to survive
        // from one render to the next.
        tone.SetPitch(1.3f);
        level.SetDelay(0, 9001, true);
        std::vector<float> all;
        for (const int piece : pieces) {
            // True for the piece that begins at 4000, which both lists have. In the split run it
            // holds again at 4999 and sets the same volume once more, which must not change the
            // output.
            if (Clock() >= 4000 && Clock() < 4000 + static_cast<std::uint64_t>(piece)) {
                tone.SetVolume(0.5f); // changed in a block, ramps across it
            }
            const std::vector<float> part = Render(piece);
            all.insert(all.end(), part.begin(), part.end());
        }
        return all;
    };
    const std::vector<float> whole = script({4000, 6000});
    // The first five pieces add up to 4000 and the last two to 6000, so the volume changes at the
    // same clock as in the whole run. Any new split must keep that boundary and the total.
    const std::vector<float> split = script({1, 7, 250, 333, 3409, 999, 5001});
    // Compared bit for bit in value, with no tolerance.
    EXPECT_EQ(whole, split);
}

} // namespace
