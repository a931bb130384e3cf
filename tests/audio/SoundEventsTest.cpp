// Sounds asked for through the sound events, mixed offline and measured.
#include "SoundTestFiles.h"
#include "components/events/SoundEvents.h"
#include "platform/Path.h"
#include "core/transform/TransformComponent.h"
#include "support/SoundTestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using soundtest::SoundTestWorld;
using Path = std::filesystem::path;

// Emits sound events into a test world and checks the outcome, either by rendering the mix offline
// and measuring its RMS or by reading the channel records and the recorder's list of requests.
// Emit takes effect at once, Frame runs the update that starts entity sounds and drops ended
// channels, and Render moves the sounds forward in time, so the order of these three decides what
// a test sees. Sine files of known amplitude let the expected level be computed. The last test has
// no sound system and checks the recorder alone.
constexpr int kRate = audio::kOutputRate;
// The recorder's paths are compared with these strings character for character, backslashes
// included, so a request has to keep its path as it was emitted.
constexpr const char* kMenuMusic = "Resources\\Sounds\\Milestone3\\BGM_MainMenu.wav";
constexpr const char* kHover = "Resources\\Sounds\\UISFX\\HoverButton.wav";

class SoundEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Sound_Setting sets the group volumes only while some active entity exists.
        sound.Create<TransformComponent>([](TransformComponent&) {});
    }

    // At 441 Hz a one-second file holds 441 whole cycles, so its loop joins without a jump that
    // would disturb a level measurement. The number goes into the file name, so two sounds that
    // must count separately need different numbers.
    std::string Sine(int number, float seconds, float amplitude = 0.5f) {
        return soundtest::WriteSine(dir, number, seconds, 441.0f, amplitude);
    }

    // Declared before the world because members are destroyed in reverse order: the folder object
    // outlasts the sounds loaded from it.
    testsupport::TempDir dir;
    SoundTestWorld sound;
};

// Mean of (t / 5)^2 over [a, b] seconds, the fade-in's power.
double FadePower(double a, double b) {
    // Antiderivative of the squared gain: t^3 / 75 up to five seconds, where it reaches 125 / 75 =
    // 5/3, then one more per second at full gain. The two branches meet at 5, so a window may
    // straddle the end of the fade. For 0 to 0.5 s the mean is (0.125 / 75) / 0.5 = 0.0033, an RMS
    // gain of about 0.058.
    const auto integral = [](double t) { return t < 5.0 ? t * t * t / 75.0 : 5.0 / 3.0 + (t - 5.0); };
    return (integral(b) - integral(a)) / (b - a);
}

// Both volumes are set explicitly because the expected level is absolute. The seven rendered
// seconds cover the whole fade plus two seconds at full level, and also make the one-second file
// repeat.
TEST_F(SoundEventsTest, MusicFadesInOverFiveSecondsAtTheMusicVolumeAndLoops) {
    Tarnex::g_Settings.SetMasterVolume(1.0f);
    Tarnex::g_Settings.SetBGMVolume(0.5f);
    const std::string music = Sine(1, 1.0f);
    sound.world.Emit<Sound2D_FadeInLoopSound>(Path(music), SoundType::Music, 5.0f);
    sound.Frame();
    const std::vector<float> mix = sound.Render(7 * kRate);

    // 0.5 / sqrt(2) = 0.354 is the RMS of the file, and the music volume halves it to 0.177.
    // TotalRms joins left and right as a root of squares, so a mono file shared between the two
    // outputs at equal power still measures its own RMS.
    const double full = 0.5 / std::sqrt(2.0) * 0.5; // the sine's RMS at music volume 0.5
    for (int window = 0; window < 14; ++window) {
        SCOPED_TRACE(window);
        const double a = window * 0.5;
        const double b = a + 0.5;
        const double measured = soundtest::TotalRms(mix, static_cast<std::size_t>(a * kRate),
                                                    static_cast<std::size_t>(b * kRate));
        // The square root turns mean power back into an RMS gain. The first window expects about
        // 0.177 * 0.058 = 0.010, and the four windows from 5 s on expect the full 0.177. The
        // tolerance is 1% of the full level in every window, so it is relatively loose at the
        // quiet start.
        EXPECT_NEAR(measured, full * std::sqrt(FadePower(a, b)), 0.01 * full);
    }
    EXPECT_TRUE(sound.IsPlaying(music)) << "a one-second file still plays after seven";
}

// A loop is identified by its path alone: asking again with a fade, as a 3D sound or with another
// sound type adds no second channel. One-shots have no such check. The counts are read without a
// Frame, since the events create their channels during Emit.
TEST_F(SoundEventsTest, ALoopAskedForTwicePlaysOnceWhileOneShotsOverlap) {
    const std::string loop = Sine(1, 1.0f);
    const std::string shot = Sine(2, 1.0f);
    sound.world.Emit<Sound2D_PlayLoop>(Path(loop), SoundType::Music);
    sound.world.Emit<Sound2D_PlayLoop>(Path(loop), SoundType::Music);
    sound.world.Emit<Sound2D_FadeInLoopSound>(Path(loop), SoundType::Music, 1.0f);
    sound.world.Emit<Sound3D_PlayLoop>(Path(loop), SoundType::SFX, Vector3(), Vector3());
    sound.world.Emit<Sound2D_PlayOneShot>(Path(shot), SoundType::SFX);
    sound.world.Emit<Sound2D_PlayOneShot>(Path(shot), SoundType::SFX);
    EXPECT_EQ(sound.ChannelsOf(loop).size(), 1u);
    EXPECT_EQ(sound.ChannelsOf(shot).size(), 2u);
}

// Each case sends one event and reads the settings back from the channel it made. The three events
// without roll-off arguments must end up with inverse roll-off and distances 1 and 500.
TEST_F(SoundEventsTest, Only3DOneShotsCarryTheirOwnRollOffAndDistancesTheOthersUseInverseFrom1To500) {
    const Vector3 at(3.0f, 0.0f, -4.0f);
    const Vector3 moving(0.0f, 0.0f, 2.0f);
    const struct {
        const char* event;
        std::function<void(const Path&)> emit;
        audio::ModeFlags mode;
        float minDistance, maxDistance;
        // -1 stands for an endless loop and 1 for a single play; the last check of each case
        // relies on that difference.
        int loopCount;
    } cases[] = {
        {"one-shot", [&](const Path& p) { sound.world.Emit<Sound3D_PlayOneShot>(p, SoundType::SFX, at, moving, RollOff::Linear, 2.0f, 30.0f); },
         audio::kModeLoopOff | audio::kMode3D | audio::kModeLinearRollOff, 2.0f, 30.0f, 1},
        {"loop", [&](const Path& p) { sound.world.Emit<Sound3D_PlayLoop>(p, SoundType::SFX, at, moving); },
         audio::kModeLoopNormal | audio::kMode3D | audio::kModeInverseRollOff, 1.0f, 500.0f, -1},
        {"fade-in one-shot", [&](const Path& p) { sound.world.Emit<Sound3D_FadeInOneShotSound>(p, SoundType::SFX, 1.0f, at, moving); },
         audio::kModeLoopOff | audio::kMode3D | audio::kModeInverseRollOff, 1.0f, 500.0f, 1},
        {"fade-in loop", [&](const Path& p) { sound.world.Emit<Sound3D_FadeInLoopSound>(p, SoundType::SFX, 1.0f, at, moving); },
         audio::kModeLoopNormal | audio::kMode3D | audio::kModeInverseRollOff, 1.0f, 500.0f, -1}};
    int number = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        // A fresh file for each case keeps the channel count at one, even though the loops of
        // earlier cases are still playing.
        const std::string path = Sine(number++, 1.0f);
        c.emit(Path(path));
        const std::vector<audio::Channel> channels = sound.ChannelsOf(path);
        ASSERT_EQ(channels.size(), 1u);
        audio::ModeFlags mode = 0;
        float minDistance = 0.0f;
        float maxDistance = 0.0f;
        int loopCount = 0;
        // The position and velocity must match the vectors captured by the case's lambda, which
        // shows that the two arguments are not swapped on the way to the channel.
        audio::Vector position;
        audio::Vector velocity;
        channels[0].GetMode(&mode);
        channels[0].Get3DMinMaxDistance(&minDistance, &maxDistance);
        channels[0].GetLoopCount(&loopCount);
        channels[0].Get3DAttributes(&position, &velocity);
        EXPECT_EQ(mode, c.mode);
        EXPECT_EQ(minDistance, c.minDistance);
        EXPECT_EQ(maxDistance, c.maxDistance);
        EXPECT_EQ(loopCount, c.loopCount);
        EXPECT_EQ(position.x, 3.0f);
        EXPECT_EQ(position.z, -4.0f);
        EXPECT_EQ(velocity.z, 2.0f);
        // 6/5 of the rate is 1.2 seconds, enough for a one-shot to end and for a loop to be in its
        // second pass.
        sound.Render(kRate * 6 / 5); // longer than the one-second file
        EXPECT_EQ(sound.IsPlaying(path), c.loopCount == -1) << "a one-shot plays once";
    }
}

// Ending and being forgotten are two steps: the channel stops while the mix is rendered, but its
// record goes only in the next Frame.
TEST_F(SoundEventsTest, AFadedOutSoundLeavesTheRecordsAtTheUpdateAfterItsEnd) {
    const std::string loop = Sine(1, 1.0f);
    sound.world.Emit<Sound2D_PlayLoop>(Path(loop), SoundType::SFX);
    sound.Frame();
    sound.Render(kRate / 10);
    sound.world.Emit<Sound_FadeOutSound>(Path(loop), 0.5f);
    sound.Frame();
    // The fade lasts half a second, and the 512 extra frames give a stretch after its end that can
    // be tested for silence.
    const std::vector<float> fading = sound.Render(kRate / 2 + 512);
    // Compares the first tenth of a second with the stretch from 0.2 to 0.3 s, so it proves a
    // falling level without fixing the shape of the curve.
    EXPECT_GT(soundtest::TotalRms(fading, 0, kRate / 10), soundtest::TotalRms(fading, kRate / 5, kRate * 3 / 10));
    // Exact zero is expected here, not merely a low level, because a stopped channel adds nothing
    // to the mix.
    EXPECT_EQ(soundtest::TotalRms(fading, kRate / 2 + 1, kRate / 2 + 512), 0.0);
    EXPECT_FALSE(sound.IsPlaying(loop));
    EXPECT_EQ(sound.ChannelsOf(loop).size(), 1u) << "still recorded until the next update";
    sound.Frame();
    EXPECT_TRUE(sound.ChannelsOf(loop).empty());
}

// The pause works in two ways: channels already playing are paused, and entity sounds waiting to
// start are held back in the update. A one-shot event bypasses that update and is heard.
TEST_F(SoundEventsTest, PauseAllHoldsEntitySoundsButNotOneShotsAskedForAfterIt) {
    const std::string held = Sine(1, 1.0f);
    const std::string later = Sine(2, 1.0f);
    const std::string shot = Sine(3, 1.0f);
    // Makes an entity that asks for a looping sound. Nothing plays until a Frame sees the
    // component and starts it.
    const auto entity = [&](const std::string& path) {
        return sound.Create<SoundComponent>([&](SoundComponent& s) {
            s.SoundID = *g_ResourceMgr.LoadResource<SoundResource>(path);
            s.IsSoundPlaying = true;
            s.Loop = true;
        });
    };
    entity(held);
    sound.Frame();
    ASSERT_TRUE(sound.IsPlaying(held));

    sound.world.Emit<Sound_PauseAll>();
    EXPECT_TRUE(sound.sound->m_AllPaused);
    // Created after the pause, so this entity has no channel yet and tests the update's side of
    // the pause.
    const ecs::EntityId waiting = entity(later);
    sound.Frame();
    EXPECT_FALSE(sound.Get<SoundComponent>(waiting).SoundStarted) << "no sub-system runs while all is paused";
    sound.world.Emit<Sound2D_PlayOneShot>(Path(shot), SoundType::SFX);
    const std::vector<float> paused = sound.Render(kRate / 10);
    // About 0.354, the level of one sine. Had the held loop been heard at the same level, starting
    // on the same sample, the two would add up to about 0.707, far outside the tolerance.
    const double one = 0.5 / std::sqrt(2.0);
    EXPECT_NEAR(soundtest::TotalRms(paused, 0, kRate / 10), one, 0.01) << "only the one-shot is heard";
    bool heldPaused = false;
    sound.ChannelsOf(held)[0].GetPaused(&heldPaused);
    EXPECT_TRUE(heldPaused);

    // Stop-all comes before the unpause, so the flag can be seen to survive it. The waiting entity
    // had no channel to stop and still starts in the first Frame after the unpause.
    sound.world.Emit<Sound_StopAllSound>();
    EXPECT_TRUE(sound.sound->m_AllPaused) << "stop-all leaves the pause as it was";
    sound.world.Emit<Sound_UnPauseAll>();
    sound.Frame();
    EXPECT_TRUE(sound.Get<SoundComponent>(waiting).SoundStarted);
    EXPECT_TRUE(sound.IsPlaying(later));
}

// Goes through play and control events alike with a path that leads to no sound. The channel map
// must stay empty, so not even an empty entry may be left behind.
TEST_F(SoundEventsTest, AnUnknownPathDoesNothingAndPrintsNothing) {
    const Path nowhere("Resources\\Sounds\\NoSuchSound.wav");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    sound.world.Emit<Sound2D_PlayOneShot>(nowhere, SoundType::SFX);
    sound.world.Emit<Sound2D_PlayLoop>(nowhere, SoundType::Music);
    sound.world.Emit<Sound2D_FadeInOneShotSound>(nowhere, 1.0f);
    sound.world.Emit<Sound2D_FadeInLoopSound>(nowhere, SoundType::Music, 1.0f);
    sound.world.Emit<Sound3D_PlayOneShot>(nowhere, SoundType::SFX, Vector3(), Vector3(), RollOff::Linear, 1.0f,
                                          10.0f);
    sound.world.Emit<Sound3D_PlayLoop>(nowhere, SoundType::SFX, Vector3(), Vector3());
    sound.world.Emit<Sound3D_FadeInOneShotSound>(nowhere, SoundType::SFX, 1.0f, Vector3(), Vector3());
    sound.world.Emit<Sound3D_FadeInLoopSound>(nowhere, SoundType::SFX, 1.0f, Vector3(), Vector3());
    sound.world.Emit<Sound_StopSound>(nowhere);
    sound.world.Emit<Sound_MuteSound>(nowhere);
    sound.world.Emit<Sound_UnMuteSound>(nowhere);
    sound.world.Emit<Sound_PauseSound>(nowhere);
    sound.world.Emit<Sound_UnPauseSound>(nowhere);
    sound.world.Emit<Sound_FadeOutSound>(nowhere, 1.0f);
    sound.Frame();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(sound.sound->m_Channels.empty());
    // Shows that the event really went out, so the silence above is not that of a request never
    // made.
    EXPECT_EQ(sound.recorder->Count("Sound2D_PlayOneShot"), 1u);
}

// The path has the form of a compiled resource but no file was written for it, so loading is
// attempted and fails. Three further play requests and a mute must not repeat the message.
TEST_F(SoundEventsTest, AMissingSoundFileIsReportedOnceAndPlaysNothing) {
    const Path missing(soundtest::CompiledSoundPath(dir, 9));
    testing::internal::CaptureStdout();
    sound.world.Emit<Sound2D_PlayOneShot>(missing, SoundType::SFX);
    sound.world.Emit<Sound2D_PlayOneShot>(missing, SoundType::SFX);
    sound.world.Emit<Sound2D_FadeInLoopSound>(missing, SoundType::Music, 5.0f);
    sound.world.Emit<Sound3D_PlayOneShot>(missing, SoundType::SFX, Vector3(), Vector3(), RollOff::Linear, 1.0f,
                                          10.0f);
    sound.world.Emit<Sound_MuteSound>(missing);
    sound.Frame();
    // Load lines are filtered out first, so the comparison is exact: a second report or any other
    // output fails it.
    EXPECT_EQ(soundtest::WithoutLoadLines(testing::internal::GetCapturedStdout()),
              "Sound file \"" + platform::NormalisePath(missing.string()) + "\": File not found.\n");
    EXPECT_TRUE(sound.sound->m_Channels.empty());
}

// The content's own sounds, by the paths the scenes and the UI ask for.
TEST_F(SoundEventsTest, TheMenuEntrySequencePlaysTheMenuMusicFromTheContent) {
    testing::internal::CaptureStdout();
    sound.world.Emit<Sound_StopAllSound>();
    sound.world.Emit<Sound_UnPauseAll>();
    sound.world.Emit<Sound2D_FadeInLoopSound>(Path(kMenuMusic), SoundType::Music, 5.0f);
    sound.world.Emit<Sound2D_PlayOneShot>(Path(kHover), SoundType::SFX);
    sound.Frame();
    const std::vector<float> mix = sound.Render(kRate);
    EXPECT_EQ(soundtest::WithoutLoadLines(testing::internal::GetCapturedStdout()), "");
    EXPECT_TRUE(sound.IsPlaying(kMenuMusic));
    // The fade gain is t / 5, so between 0.5 and 1 s it has risen only from 0.1 to 0.2, which is
    // why the threshold is so low.
    EXPECT_GT(soundtest::TotalRms(mix, kRate / 2, kRate), 0.005);
    // Events without a path are recorded with an empty one, so the list also fixes the order of
    // all four requests.
    EXPECT_EQ(sound.recorder->Paths(), (std::vector<std::string>{"", "", kMenuMusic, kHover}));
    // An ASSERT, because the lines below index the list and must not run if it is shorter.
    ASSERT_EQ(sound.recorder->Requests().size(), 4u);
    const SoundRequest& music = sound.recorder->Requests()[2];
    EXPECT_EQ(music.event, "Sound2D_FadeInLoopSound");
    EXPECT_EQ(music.type, SoundType::Music);
    EXPECT_FLOAT_EQ(music.Seconds(), 5.0f);
    EXPECT_EQ(sound.recorder->Requests()[0].event, "Sound_StopAllSound");
}

TEST(SoundEventRecorderTest, RecordsEveryRequestAsEmittedWithoutASoundSystemAndLetsGo) {
    SoundTestWorld sound(false);
    ASSERT_EQ(sound.sound, nullptr);
    auto* channel = sound.world.eventMgr->GetChannel<Sound3D_PlayOneShot>();
    // The world's own recorder listens as well, so the count is compared with this starting value
    // rather than with zero.
    const std::size_t listeners = channel->listeners.size();
    {
        // Lives only inside this block; its destructor has to remove the listener it added, which
        // the count after the brace checks.
        SoundEventRecorder second(sound.world.eventMgr);
        EXPECT_EQ(channel->listeners.size(), listeners + 1);
    }
    EXPECT_EQ(channel->listeners.size(), listeners) << "a recorder takes its listeners with it";

    sound.world.Emit<Sound3D_PlayOneShot>(Path("Resources\\Sounds\\Milestone3\\DoorOpen.wav"), SoundType::SFX,
                                          Vector3(1.0f, 2.0f, 3.0f), Vector3(0.0f, 0.0f, -1.0f), RollOff::Linear,
                                          2.0f, 40.0f);
    sound.world.Emit<Sound_FadeOutAllSound>(0.25f);
    sound.world.Emit<Sound_PauseAll>();
    ASSERT_EQ(sound.recorder->Requests().size(), 3u);
    const SoundRequest& door = sound.recorder->Requests()[0];
    EXPECT_EQ(door.event, "Sound3D_PlayOneShot");
    EXPECT_EQ(door.path, "Resources\\Sounds\\Milestone3\\DoorOpen.wav");
    EXPECT_EQ(door.type, SoundType::SFX);
    EXPECT_EQ(door.rollOff, RollOff::Linear);
    // Plain numbers are kept in argument order, here minimum then maximum distance, while the
    // roll-off has its own field. Vectors likewise keep their order, position before velocity.
    EXPECT_EQ(door.numbers, (std::vector<float>{2.0f, 40.0f}));
    EXPECT_EQ(door.vectors, (std::vector<Vector3>{{1.0f, 2.0f, 3.0f}, {0.0f, 0.0f, -1.0f}}));
    EXPECT_FLOAT_EQ(sound.recorder->Requests()[1].Seconds(), 0.25f);
    EXPECT_EQ(sound.recorder->Requests()[2].event, "Sound_PauseAll");
    // An event that carries no sound type leaves the field unset instead of recording a default
    // one.
    EXPECT_FALSE(sound.recorder->Requests()[2].type.has_value());
    sound.recorder->Clear();
    EXPECT_TRUE(sound.recorder->Requests().empty());
}

} // namespace
