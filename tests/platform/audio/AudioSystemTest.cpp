/*
 * Drives the audio system through its public calls: loading files, playing sounds on channels,
 * stealing voices, handle checks, argument checks and release. The tests share the fixture's
 * m_System and its scratch directory m_Dir. Most write a sound file or load generated samples,
 * start a Channel with Play, pull a number of frames with Render and then ask the channel or sound
 * what it reports. A Channel is a handle held by value, so several tests keep one past the life of
 * its voice, sound or system and check that it answers with an error.
 */
#include "AudioFixture.h"

#include <algorithm>
#include <thread>

namespace {

using namespace audiotest;
using audio::Channel;
using audio::Result;

// An empty subclass gives these tests their own suite name, while set-up and members come from
// OfflineAudio.
class AudioSystem : public OfflineAudio {};

TEST(AudioResult, ErrorTextsCoverEveryCodeAndNothingElse) {
    EXPECT_STREQ(audio::ErrorString(Result::Ok), "No errors.");
    EXPECT_STREQ(audio::ErrorString(Result::FileNotFound), "File not found.");
    // Walks the codes from 0 to Count - 1, so a code added to the enum without a text of its own
    // falls through to the fallback and fails here with its number.
    for (int code = 0; code < static_cast<int>(Result::Count); ++code) {
        EXPECT_STRNE(audio::ErrorString(static_cast<Result>(code)), "Unknown error.") << code;
    }
    // Count is a bound and not a code, so it gets the fallback text just as -1 does.
    for (const int code : {-1, static_cast<int>(Result::Count), 82, 1000}) {
        EXPECT_STREQ(audio::ErrorString(static_cast<Result>(code)), "Unknown error.") << code;
    }
}

TEST_F(AudioSystem, MissingOrBadFileGivesItsErrorAndNoSound) {
    // The path is a std::string because two of the cases build theirs at run time inside the test
    // directory.
    struct Case {
        std::string path;
        Result expected;
    };
    const Case cases[] = {
        {"Resources/Sounds/NoSuchSound.wav", Result::FileNotFound},
        {m_Dir.Path().string(), Result::FileBad},                                 // a folder
        {m_Dir.Write("junk.wav", "not a sound at all").string(), Result::Format}, // unknown content
    };
    for (const Case& c : cases) {
        audio::Sound* sound = reinterpret_cast<audio::Sound*>(this); // must be overwritten
        EXPECT_EQ(m_System->CreateSound(c.path.c_str(), 0, &sound), c.expected) << c.path;
        // A failed load writes null to the out pointer, so a caller that looks at the pointer
        // alone does not take an old value for a sound.
        EXPECT_EQ(sound, nullptr);
    }
    audio::Sound* sound = nullptr;
    // The same missing file under another extension gives the same error, so absence is reported
    // whatever the name promises.
    EXPECT_STREQ(audio::ErrorString(m_System->CreateSound("NoSuchSound.ogg", 0, &sound)), "File not found.");
}

TEST_F(AudioSystem, DecodesWavOggAndMp3WithTheirLengths) {
    struct Case {
        const char* name;
        int format;
        int channels;
        int rate;
        unsigned toleranceMs; // lossy coders may pad
    };
    const Case cases[] = {
        {"pcm16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 0},
        {"stereo.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 48000, 0},
        {"vorbis.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 44100, 0},
        {"layer3.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 1, 44100, 60},
    };
    for (const Case& c : cases) {
        // Multiplying before dividing keeps the integer result exact: 44100 * 5 / 2 is 110250
        // frames and 48000 * 5 / 2 is 120000.
        const int frames = c.rate * 5 / 2; // 2.5 s
        // The buffer holds one value per frame and channel, so the stereo case asks for 240000
        // values for its 120000 frames.
        std::vector<float> samples = Sine(frames * c.channels, 0.5f, 441.0f, c.rate);
        const std::string path = WriteSound(m_Dir, c.name, samples, c.format, c.channels, c.rate);
        audio::Sound* sound = nullptr;
        ASSERT_EQ(m_System->CreateSound(path.c_str(), 0, &sound), Result::Ok) << c.name;
        unsigned ms = 0;
        EXPECT_EQ(sound->GetLength(&ms, audio::TimeUnit::Ms), Result::Ok);
        // A tolerance of 0 demands exactly 2500 ms. The MP3 case accepts 2440 to 2560.
        EXPECT_NEAR(ms, 2500u, c.toleranceMs) << c.name;
        int rate = 0;
        int channels = 0;
        sound->GetFormat(&rate, &channels);
        // The sound reports the rate of its file, not of the mix: 44100 stays 44100 although the
        // system's own software format is 48000.
        EXPECT_EQ(rate, c.rate);
        EXPECT_EQ(channels, c.channels);

        Channel channel = Play(sound);
        const std::vector<float> mix = Render(4800);
        // A sine of amplitude 0.5 has an RMS of about 0.35, so 0.1 is clearly above silence yet
        // leaves room for level changes on the way to the mix.
        EXPECT_GT(MeasureRms(mix, 0, 4800).left, 0.1) << c.name << " is silent";
        // The sound lasts 2.5 s and only 4800 frames were pulled. Left running, it would sound
        // under the next case and could hide a silent one.
        channel.Stop();
    }
}

// A file cut short plays what decodes and says so; one with nothing left
// after its header is refused, with why.
TEST_F(AudioSystem, ASoundCutShortPlaysWhatDecodesAndSaysSo) {
    // keep is the share of the file left after the cut, with 0.0 meaning the header alone. note is
    // a piece of the expected message, and an empty one means no message may be given.
    struct Case {
        const char* name;
        int format;
        double keep; // of the file's bytes
        Result expected;
        const char* note;
    };
    const Case cases[] = {
        {"whole.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1.0, Result::Ok, ""},
        {"whole.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1.0, Result::Ok, ""},
        {"half.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0.5, Result::Ok, "ends before its header says; playing the "},
        {"half.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 0.5, Result::Ok, "ends before its header says; playing the "},
        {"header.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0.0, Result::FileBad, "nothing of it decodes"},
    };
    for (const Case& c : cases) {
        const int frames = kRate * 10;
        const std::string path = WriteSound(m_Dir, c.name, Sine(frames, 0.5f, 441.0f, kRate), c.format);
        // The size has to be read before the cut, since keep is a share of the full file. A plain
        // product with 0.0 would leave an empty file, which is why that value is handled apart.
        const auto size = std::filesystem::file_size(path);
        // The header stays (44 bytes of a WAV); the data is cut.
        std::filesystem::resize_file(path, c.keep == 0.0 ? 44 : static_cast<std::uintmax_t>(size * c.keep));
        audio::Sound* sound = nullptr;
        std::string note;
        EXPECT_EQ(m_System->CreateSound(path.c_str(), 0, &sound, &note), c.expected) << c.name;
        // An empty expected note is found in any text, so this check alone would let an unexpected
        // message pass. The next one settles whether there should be a message at all.
        EXPECT_NE(note.find(c.note), std::string::npos) << c.name << ": " << note;
        EXPECT_EQ(note.empty(), c.note[0] == '\0') << c.name << ": " << note;
        // This stops the test on a mismatch, because the length check below calls through the
        // pointer.
        ASSERT_EQ(sound != nullptr, c.expected == Result::Ok) << c.name;
        // A cut file reports the length that really decodes: more than nothing, but fewer frames
        // than were written.
        if (c.expected == Result::Ok && c.keep < 1.0) {
            unsigned length = 0;
            sound->GetLength(&length, audio::TimeUnit::Pcm);
            EXPECT_GT(length, 0u) << c.name;
            EXPECT_LT(length, static_cast<unsigned>(frames)) << c.name;
        }
    }
    std::string note;
    audio::Sound* sound = nullptr;
    // The folder case again, this time for the exact wording of the note that goes with FileBad.
    EXPECT_EQ(m_System->CreateSound(m_Dir.Path().string().c_str(), 0, &sound, &note), Result::FileBad);
    EXPECT_EQ(note, "is a folder, not a regular file");
}

TEST_F(AudioSystem, PathsMayUseBackslashes) {
    const std::string path = WriteSound(m_Dir, "sub/tone.wav", Sine(480));
    std::string windows = path;
    // Turns every separator of the full path, directories included, so "a/sub/tone.wav" becomes
    // "a\sub\tone.wav" and the loader has to find the same file.
    std::replace(windows.begin(), windows.end(), '/', '\\');
    audio::Sound* sound = nullptr;
    EXPECT_EQ(m_System->CreateSound(windows.c_str(), 0, &sound), Result::Ok);
}

TEST_F(AudioSystem, SoundsLoadOnWorkerThreadsWhileTheMixerRuns) {
    const std::string path = WriteSound(m_Dir, "tone.wav", Sine(kRate / 10));
    constexpr int kThreads = 6;
    // Both vectors get their full size before a thread starts. Each thread then writes only its
    // own element and nothing reallocates, so they need no lock.
    std::vector<audio::Sound*> sounds(kThreads, nullptr);
    // Starts from a failure code, so a thread that never stored its result cannot pass for a
    // success.
    std::vector<Result> results(kThreads, Result::Memory);
    std::vector<std::thread> workers;
    for (int i = 0; i < kThreads; ++i) {
        // The index is captured by value because the loop changes it while the threads run. The
        // rest is captured by reference and outlives the threads, which are joined below.
        workers.emplace_back([&, i] {
            results[i] = m_System->CreateSound(path.c_str(), 0, &sounds[i]);
        });
    }
    // This thread mixes 20 blocks of 512 frames, 10240 in all, while the workers load. How far the
    // two overlap depends on scheduling.
    for (int i = 0; i < 20; ++i) {
        Render(512);
    }
    // The results may be read only after the joins, which order the workers' writes before the
    // checks.
    for (auto& worker : workers) {
        worker.join();
    }
    for (int i = 0; i < kThreads; ++i) {
        EXPECT_EQ(results[i], Result::Ok);
        ASSERT_NE(sounds[i], nullptr);
        // Each load must give a sound of its own. If the threads were handed one shared object,
        // its pointer would be counted 6 times.
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), sounds[i]), 1);
    }
}

TEST_F(AudioSystem, AnEndedChannelAnswersUntilItsVoiceIsReusedThenItIsStale) {
    // With a single voice, the second Play has no choice but to reuse the one the first handle
    // names.
    Restart(1, audio::kInitRightHanded3D);
    audio::Sound* blip = Load("blip.wav", Constant(100));
    Channel first = Play(blip);
    // 200 frames outlast the 100-frame blip, so it ends by itself and not through Stop.
    Render(200);
    bool playing = true;
    // An ended voice that nobody has reused still answers Ok. The handle is valid, it just no
    // longer plays.
    EXPECT_EQ(first.IsPlaying(&playing), Result::Ok);
    EXPECT_FALSE(playing);
    bool paused = true;
    EXPECT_EQ(first.GetPaused(&paused), Result::Ok);

    Channel second = Play(blip); // the only voice again
    EXPECT_NE(first, second);
    // Set back to true so that the false below shows the output is written even when the call
    // fails.
    playing = true;
    EXPECT_EQ(first.IsPlaying(&playing), Result::InvalidHandle);
    EXPECT_FALSE(playing);
    EXPECT_EQ(first.SetVolume(0.0f), Result::InvalidHandle);
    EXPECT_EQ(first.Stop(), Result::InvalidHandle);
    EXPECT_TRUE(Playing(second)); // the stale handle did not touch it

    // A default Channel names no voice: it converts to false and its calls give InvalidHandle.
    Channel none;
    EXPECT_FALSE(none);
    EXPECT_EQ(none.SetPaused(true), Result::InvalidHandle);
    // Starts at 1 so that 0 shows the failed call cleared it.
    std::uint64_t clock = 1;
    EXPECT_EQ(none.GetDSPClock(nullptr, &clock), Result::InvalidHandle);
    EXPECT_EQ(clock, 0u);
}

TEST_F(AudioSystem, HandlesOfAReleasedSystemAreErrors) {
    audio::Sound* loop = Load("loop.wav", Constant(100), audio::kModeLoopNormal);
    Channel channel = Play(loop);
    m_System->Release();
    // The pointer is dead after Release, so it is dropped until Restart sets up another system.
    m_System = nullptr;
    bool playing = true;
    EXPECT_EQ(channel.IsPlaying(&playing), Result::InvalidHandle);
    EXPECT_FALSE(playing);

    // A new system at perhaps the same address does not take the old handle.
    Restart(64, audio::kInitRightHanded3D);
    // Starts a voice in the new system. A handle that compared nothing but a voice index could now
    // take this one for its own.
    Play(Load("loop.wav", Constant(100), audio::kModeLoopNormal));
    EXPECT_EQ(channel.IsPlaying(&playing), Result::InvalidHandle);
}

TEST_F(AudioSystem, TheSixtyFifthVoiceStealsTheLeastImportant) {
    audio::Sound* loop = Load("loop.wav", Constant(100), audio::kModeLoopNormal);
    std::vector<Channel> channels;
    for (int i = 0; i < 64; ++i) {
        channels.push_back(Play(loop));
        // A larger number means less important, so channel 10 with 200 is the one to lose its
        // voice.
        channels.back().SetPriority(i == 10 ? 200 : 100);
    }
    Render(256);

    Channel stealer;
    // The new channel starts at the default priority 128, which beats 200 but not the 100 of the
    // others.
    ASSERT_EQ(m_System->PlaySound(loop, nullptr, false, &stealer), Result::Ok);
    bool playing = true;
    // ChannelStolen tells a voice taken while it played from the plain InvalidHandle of a voice
    // that had ended before its reuse.
    EXPECT_EQ(channels[10].IsPlaying(&playing), Result::ChannelStolen);
    // The new channel takes over the same slot, so the two handles share an index and yet are
    // different handles.
    EXPECT_EQ(stealer.Index(), channels[10].Index());
    for (int i = 0; i < 64; ++i) {
        if (i != 10) {
            EXPECT_TRUE(Playing(channels[i])) << i;
        }
    }
    int priority = 0;
    stealer.GetPriority(&priority);
    EXPECT_EQ(priority, 128);

    // Only voices more important than a new channel are left: nothing is taken.
    stealer.SetPriority(100);
    // Starts as a copy of a live handle, so the false below shows that a refused PlaySound clears
    // its output.
    Channel refused = stealer;
    EXPECT_EQ(m_System->PlaySound(loop, nullptr, false, &refused), Result::ChannelAlloc);
    EXPECT_FALSE(refused);
    int count = 0;
    m_System->GetChannelsPlaying(&count);
    EXPECT_EQ(count, 64);

    // Among equals the oldest goes.
    for (auto& channel : channels) {
        // channels[10] is stale by now, so its call changes nothing. Its voice belongs to stealer,
        // which is set separately.
        channel.SetPriority(128);
    }
    stealer.SetPriority(128);
    // All 64 voices now stand at 128, the same as the newcomer. channels[0] was started first and
    // so is the one that goes.
    Channel next = Play(loop);
    EXPECT_EQ(channels[0].IsPlaying(&playing), Result::ChannelStolen);
    EXPECT_EQ(next.Index(), channels[0].Index());
}

TEST_F(AudioSystem, ModeCategoriesAreSetEachOnItsOwn) {
    Channel channel = Play(Load("loop.wav", Constant(100)));
    struct Step {
        audio::ModeFlags set;
        Result result;
        audio::ModeFlags after;
    };
    // The steps build on each other: each starts from the mode the one before left. Setting 0
    // changes nothing and shows the defaults, a loop flag replaces only the loop category, and a
    // refused step expects the same mode as the step before it.
    const Step steps[] = {
        {0, Result::Ok, audio::kModeLoopOff | audio::kMode2D | audio::kModeInverseRollOff},
        {audio::kModeLoopNormal, Result::Ok, audio::kModeLoopNormal | audio::kMode2D | audio::kModeInverseRollOff},
        {audio::kMode3D, Result::Ok, audio::kModeLoopNormal | audio::kMode3D | audio::kModeInverseRollOff},
        {audio::kModeLinearRollOff, Result::Ok, audio::kModeLoopNormal | audio::kMode3D | audio::kModeLinearRollOff},
        {audio::kMode2D | audio::kMode3D, Result::InvalidParam,
         audio::kModeLoopNormal | audio::kMode3D | audio::kModeLinearRollOff},
        {0x40000000, Result::InvalidParam, audio::kModeLoopNormal | audio::kMode3D | audio::kModeLinearRollOff},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(channel.SetMode(step.set), step.result) << step.set;
        audio::ModeFlags mode = 0;
        channel.GetMode(&mode);
        EXPECT_EQ(mode, step.after) << step.set;
    }
}

TEST_F(AudioSystem, ArgumentsOutOfRangeAreRefusedAndChangeNothing) {
    Channel channel = Play(Load("loop.wav", Constant(100), audio::kModeLoopNormal));
    const float inf = std::numeric_limits<float>::infinity();
    const audio::Vector bad{0.0f, inf, 0.0f};
    const audio::Vector zero{};
    // Values that are not finite give InvalidFloat, while finite ones outside their range give
    // InvalidParam.
    EXPECT_EQ(channel.SetVolume(std::nanf("")), Result::InvalidFloat);
    EXPECT_EQ(channel.SetPitch(-1.0f), Result::InvalidParam);
    EXPECT_EQ(channel.SetPriority(257), Result::InvalidParam);
    EXPECT_EQ(channel.SetLoopCount(-2), Result::InvalidParam);
    EXPECT_EQ(channel.Set3DMinMaxDistance(5.0f, 1.0f), Result::InvalidParam);
    EXPECT_EQ(channel.Set3DDopplerLevel(6.0f), Result::InvalidParam);
    EXPECT_EQ(channel.Set3DSpread(361.0f), Result::InvalidParam);
    EXPECT_EQ(channel.Set3DAttributes(nullptr, &bad), Result::InvalidFloat);
    EXPECT_EQ(m_System->Set3DListenerAttributes(0, nullptr, &bad, nullptr, nullptr), Result::InvalidFloat);
    // The zero vector is finite, so it is refused as a parameter and not as a float.
    EXPECT_EQ(m_System->Set3DListenerAttributes(0, nullptr, nullptr, &zero, nullptr), Result::InvalidParam);
    EXPECT_EQ(m_System->Set3DListenerAttributes(1, nullptr, nullptr, nullptr, nullptr), Result::InvalidParam);

    float volume = 0.0f;
    float pitch = 0.0f;
    int priority = 0;
    channel.GetVolume(&volume);
    channel.GetPitch(&pitch);
    channel.GetPriority(&priority);
    // The outputs started at 0, so reading 1, 1 and 128 shows both that the getters wrote them and
    // that the refused calls left the defaults alone.
    EXPECT_EQ(volume, 1.0f);
    EXPECT_EQ(pitch, 1.0f);
    EXPECT_EQ(priority, 128);
    audio::Vector position{1.0f, 1.0f, 1.0f};
    audio::Vector velocity{1.0f, 1.0f, 1.0f};
    channel.Get3DAttributes(&position, &velocity);
    // The infinite velocity was refused as a whole. The variable started at 1, so 0 is the stored
    // value and not a leftover.
    EXPECT_EQ(velocity.y, 0.0f);
}

TEST_F(AudioSystem, LifecycleCallsInTheWrongStateAreRefused) {
    audio::System* fresh = nullptr;
    ASSERT_EQ(audio::CreateSystem(&fresh), Result::Ok);
    audio::Sound* sound = nullptr;
    audio::ChannelGroup* group = nullptr;
    // A system that was created but not initialised refuses work with Uninitialized, before the
    // missing file can matter.
    EXPECT_EQ(fresh->CreateSound("x.wav", 0, &sound), Result::Uninitialized);
    EXPECT_EQ(fresh->CreateChannelGroup("g", &group), Result::Uninitialized);
    EXPECT_EQ(fresh->Update(), Result::Uninitialized);
    // Zero voices is no valid size. The failed Init leaves a system that can still be released.
    EXPECT_EQ(fresh->Init(0, 0), Result::InvalidParam);
    fresh->Release();

    // Init works once, and the output can no longer be chosen after it. The calls that follow show
    // that the refusals did no harm.
    EXPECT_EQ(m_System->Init(64, 0), Result::Initialized);
    EXPECT_EQ(m_System->SetOutput(audio::OutputMode::Device), Result::Initialized);
    EXPECT_EQ(m_System->Update(), Result::Ok);
    int rate = 0;
    EXPECT_EQ(m_System->GetSoftwareFormat(&rate), Result::Ok);
    EXPECT_EQ(rate, 48000);
    EXPECT_EQ(m_System->PlaySound(nullptr, nullptr, false, nullptr), Result::InvalidParam);
    Channel channel;
    EXPECT_EQ(m_System->PlaySound(nullptr, nullptr, false, &channel), Result::InvalidParam);
    EXPECT_FALSE(channel);
}

TEST_F(AudioSystem, ReleasingObjectsLeavesTheRestWorking) {
    audio::ChannelGroup* master = nullptr;
    audio::ChannelGroup* parent = nullptr;
    audio::ChannelGroup* child = nullptr;
    m_System->GetMasterChannelGroup(&master);
    m_System->CreateChannelGroup("parent", &parent);
    m_System->CreateChannelGroup("child", &child);
    parent->AddGroup(child);
    // child already sits under parent, so the reverse link would close a loop in the group tree.
    EXPECT_EQ(child->AddGroup(parent), Result::InvalidParam); // a cycle
    EXPECT_EQ(child->AddGroup(master), Result::InvalidParam);

    audio::Sound* loop = Load("loop.wav", Constant(100), audio::kModeLoopNormal);
    audio::Sound* other = Load("other.wav", Constant(100), audio::kModeLoopNormal);
    Channel inParent = Play(loop, parent);
    Channel inChild = Play(other, child);
    // Releasing a group does not stop what is in it: its channel and its child group both move up
    // to the master group, as the next checks show.
    EXPECT_EQ(parent->Release(), Result::Ok);
    audio::ChannelGroup* group = nullptr;
    inParent.GetChannelGroup(&group);
    EXPECT_EQ(group, master);
    child->GetParentGroup(&group);
    EXPECT_EQ(group, master);
    EXPECT_TRUE(Playing(inParent));
    EXPECT_EQ(master->Release(), Result::Unsupported);

    audio::SoundGroup* masterSounds = nullptr;
    audio::SoundGroup* effects = nullptr;
    m_System->GetMasterSoundGroup(&masterSounds);
    m_System->CreateSoundGroup("effects", &effects);
    loop->SetSoundGroup(effects);
    int count = 0;
    effects->GetNumSounds(&count);
    EXPECT_EQ(count, 1);
    // The sound outlives its group and falls back to the master sound group.
    EXPECT_EQ(effects->Release(), Result::Ok);
    audio::SoundGroup* soundGroup = nullptr;
    loop->GetSoundGroup(&soundGroup);
    EXPECT_EQ(soundGroup, masterSounds);
    EXPECT_EQ(masterSounds->Release(), Result::Unsupported);

    // Releasing a sound ends the channels that play it. The channel on the other sound goes on.
    EXPECT_EQ(loop->Release(), Result::Ok);
    EXPECT_FALSE(Playing(inParent));
    Render(512); // the mixer no longer reaches the freed sound
    EXPECT_TRUE(Playing(inChild));
    Channel again;
    // The released pointer is passed on purpose and must come back as InvalidHandle.
    EXPECT_EQ(m_System->PlaySound(loop, nullptr, false, &again), Result::InvalidHandle);
}

} // namespace
