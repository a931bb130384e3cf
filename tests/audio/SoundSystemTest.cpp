// The sound system's groups, its records of channels and their dropping, the
// report of layer errors and the length of a sound.
#include "SoundTestFiles.h"
#include "platform/Path.h"
#include "support/SoundTestWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using soundtest::SoundTestWorld;

// Calls the sound system directly with loaded clips and inspects its groups, its last result and
// m_Channels, which maps each clip to the handles of its channels. Playing a clip adds a handle at
// once, while handles of ended channels stay until Frame runs the update. Several tests copy
// handles out of the map first, so that they can act on a voice or compare it after the record has
// changed. Captured standard output shows which errors are reported.
class SoundSystemTest : public ::testing::Test {
protected:
    // Writes the file and loads it. The clip pointer is the key of the channel map, so clips that
    // need separate entries need different numbers.
    audio::Sound* Sine(int number, float seconds) { return SoundTestWorld::SoundOf(soundtest::WriteSine(dir, number, seconds)); }

    static bool Playing(const audio::Channel& channel) {
        // Starts as false, so a handle whose call writes nothing counts as not playing.
        bool playing = false;
        channel.IsPlaying(&playing);
        return playing;
    }

    testsupport::TempDir dir;
    SoundTestWorld sound;
};

// A type decides two things: the channel group its new channel joins and the sound group the clip
// itself is put in. Both are read back for each case.
TEST_F(SoundSystemTest, EachSoundTypePlaysOnItsGroupsAndTheThreeGroupsHangUnderTheMaster) {
    SoundSystem& s = *sound.sound;
    for (audio::ChannelGroup* child : {s.m_SFXChannelGroup, s.m_NarrationChannelGroup, s.m_MusicChannelGroup}) {
        audio::ChannelGroup* parent = nullptr;
        ASSERT_EQ(child->GetParentGroup(&parent), audio::Result::Ok);
        EXPECT_EQ(parent, s.m_MasterChannelGroup);
    }
    const struct {
        // Kept as an int so that the table can hold 7 as well, which must fall back to the master
        // groups just as 3 does.
        int type;
        audio::SoundGroup* soundGroup;
        audio::ChannelGroup* channelGroup;
    } cases[] = {{0, s.m_SFXSoundGroup, s.m_SFXChannelGroup},
                 {1, s.m_MusicSoundGroup, s.m_MusicChannelGroup},
                 {2, s.m_NarrationSoundGroup, s.m_NarrationChannelGroup},
                 {3, s.m_MasterSoundGroup, s.m_MasterChannelGroup},
                 {7, s.m_MasterSoundGroup, s.m_MasterChannelGroup}};
    int number = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        audio::Sound* clip = Sine(number++, 0.5f);
        s.PlayOneShot2D(clip, static_cast<SoundType>(c.type), 128, 0.0f, 1.0f);
        ASSERT_EQ(s.m_Channels[clip].size(), 1u);
        audio::ChannelGroup* group = nullptr;
        s.m_Channels[clip][0].GetChannelGroup(&group);
        EXPECT_EQ(group, c.channelGroup);
        audio::SoundGroup* soundGroup = nullptr;
        clip->GetSoundGroup(&soundGroup);
        EXPECT_EQ(soundGroup, c.soundGroup);
    }
    // The fade-in one-shot plays on the SFX groups whatever its caller meant.
    audio::Sound* fade = Sine(number, 0.5f);
    s.FadeInOneShot2D(fade, 1.0f, 128, 0.0f, 1.0f);
    audio::ChannelGroup* group = nullptr;
    s.m_Channels[fade][0].GetChannelGroup(&group);
    EXPECT_EQ(group, s.m_SFXChannelGroup);
}

// The update drops a record only when its channel has stopped. Being paused or muted is not
// enough, although neither can be heard.
TEST_F(SoundSystemTest, StoppedChannelsAreDroppedAtTheUpdatePausedAndMutedOnesStay) {
    SoundSystem& s = *sound.sound;
    audio::Sound* a = Sine(1, 2.0f);
    audio::Sound* b = Sine(2, 2.0f);
    EXPECT_FALSE(s.IsSoundPlaying(a));
    // Must be checked before the first use of [] on the map, since that would itself create an
    // entry.
    EXPECT_TRUE(s.m_Channels.empty()) << "asking with no record at all makes no entry";
    for (int i = 0; i < 4; ++i) {
        s.PlayOneShot2D(a, SoundType::SFX, 128, 0.0f, 1.0f);
    }
    s.PlayOneShot2D(b, SoundType::SFX, 128, 0.0f, 1.0f);
    // A copy of the handles, which still control the same voices, so the expected remainder can be
    // named after the update has shortened the original.
    std::vector<audio::Channel> channels = s.m_Channels[a];
    channels[0].SetPaused(true);
    channels[1].SetMute(true);
    // Two neighbours are stopped because an erase loop that steps on after removing one would skip
    // the next and leave it behind.
    channels[2].Stop();
    channels[3].Stop();
    s.m_Channels[b][0].Stop();

    testing::internal::CaptureStdout();
    sound.Frame();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(s.m_Channels[a], (std::vector<audio::Channel>{channels[0], channels[1]}))
        << "two stopped channels side by side go in one update, after a paused and a muted one";
    // Asked before the [] on the next line, which would add a missing entry and make this check
    // pass regardless.
    EXPECT_TRUE(s.m_Channels.contains(b)) << "an emptied entry stays";
    EXPECT_TRUE(s.m_Channels[b].empty());
    EXPECT_FALSE(s.IsSoundPlaying(b));

    audio::Sound* never = Sine(3, 1.0f);
    EXPECT_FALSE(s.IsSoundPlaying(never));
    EXPECT_TRUE(s.m_Channels.contains(never)) << "with records present, a look-up makes an empty entry";
}

// A finished one-shot whose voice now plays another sound: its handle can
// touch nothing, and it leaves the records without a line.
TEST_F(SoundSystemTest, AHandleThatOutlivedItsVoiceTouchesNoOtherSoundAndLeavesSilently) {
    SoundSystem& s = *sound.sound;
    audio::Sound* shortClip = Sine(1, 0.01f);
    audio::Sound* longClip = Sine(2, 2.0f);
    s.PlayOneShot2D(shortClip, SoundType::SFX, 128, 0.0f, 1.0f);
    const audio::Channel old = s.m_Channels[shortClip][0];
    // The clip holds about 480 samples, so 4800 frames run well past its end. No Frame follows
    // yet, which keeps the old handle in the records.
    sound.Render(4800);
    ASSERT_FALSE(Playing(old));
    for (int i = 0; i < 64; ++i) { // the 64th takes the finished one's voice
        s.PlayOneShot2D(longClip, SoundType::SFX, 128, 0.0f, 1.0f);
    }
    const audio::Channel taker = s.m_Channels[longClip].back();
    // Confirms that the voice really was reused; without that, the checks below would say nothing
    // about stale handles.
    ASSERT_EQ(taker.Index(), old.Index());

    testing::internal::CaptureStdout();
    s.MuteSound(shortClip);
    s.PauseSound(shortClip);
    s.StopSound(shortClip);
    sound.Frame();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // Both flags start as true, so they become false only if the taker's handle is valid and
    // answers.
    bool muted = true;
    bool paused = true;
    taker.GetMute(&muted);
    taker.GetPaused(&paused);
    EXPECT_FALSE(muted);
    EXPECT_FALSE(paused);
    EXPECT_TRUE(Playing(taker));
    EXPECT_TRUE(s.m_Channels[shortClip].empty());
    EXPECT_EQ(s.m_Channels[longClip].size(), 64u);
}

// A play that finds no voice must not throw out more important sounds: it prints the error, keeps
// it in m_Result and leaves the clip not playing.
TEST_F(SoundSystemTest, ALayerErrorPrintsOneLineAndThePlayGoesOn) {
    SoundSystem& s = *sound.sound;
    audio::Sound* busy = Sine(1, 2.0f);
    for (int i = 0; i < 64; ++i) {
        // Priority 0 outranks the 128 used below. With all 64 voices taken and nothing rendered in
        // between, none is free or may be stolen.
        s.PlayOneShot2D(busy, SoundType::SFX, 0, 0.0f, 1.0f); // all more important than a new channel
    }
    audio::Sound* extra = Sine(2, 1.0f);
    testing::internal::CaptureStdout();
    s.PlayOneShot2D(extra, SoundType::SFX, 128, 0.0f, 1.0f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "No free channel could be found.\n");
    EXPECT_EQ(s.m_Result, audio::Result::ChannelAlloc);
    EXPECT_FALSE(s.IsSoundPlaying(extra));
}

// Three outcomes: 2.5 for a real file, -1 for a path that leads to no sound, and -1 plus one
// printed line for a compiled path whose file cannot be found.
TEST_F(SoundSystemTest, SoundLengthInSecondsOrMinusOne) {
    const std::string twoAndAHalf = soundtest::WriteSine(dir, 1, 2.5f);
    const std::string missing = soundtest::CompiledSoundPath(dir, 2); // a compiled path with no file
    SoundSystem& s = *sound.sound;
    EXPECT_FLOAT_EQ(s.GetSoundLength(twoAndAHalf), 2.5f);
    EXPECT_FLOAT_EQ(s.GetSoundLength("Resources\\Sounds\\NoSuchSound.wav"), -1.0f);
    testing::internal::CaptureStdout();
    EXPECT_FLOAT_EQ(s.GetSoundLength(missing), -1.0f) << "an empty sound has no length";
    EXPECT_EQ(soundtest::WithoutLoadLines(testing::internal::GetCapturedStdout()),
              "Sound file \"" + platform::NormalisePath(missing) + "\": File not found.\n");
}

// The loop is left playing on purpose, so Exit has to clear a live record and not just an empty
// map.
TEST_F(SoundSystemTest, ExitReleasesTheGroupsAndForgetsEveryChannel) {
    SoundSystem& s = *sound.sound;
    audio::Sound* clip = Sine(1, 1.0f);
    s.PlayLoop2D(clip, SoundType::Music, 128, 1.0f, 0.0f);
    // The count of 1 proves that the music group was in use before Exit; afterwards the group
    // pointers must be null rather than dangling.
    int before = 0;
    s.m_MusicChannelGroup->GetNumChannels(&before);
    EXPECT_EQ(before, 1);
    s.Exit();
    EXPECT_TRUE(s.m_Channels.empty());
    EXPECT_EQ(s.m_MusicChannelGroup, nullptr);
    EXPECT_EQ(s.m_MasterSoundGroup, nullptr);
}

} // namespace
