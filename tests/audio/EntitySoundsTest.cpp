// Sounds driven by the flags of sound components, the listener on the
// camera, and the volume settings on the groups.
#include "SoundTestFiles.h"
#include "audio/SoundSubSystems.h"
#include "components/engine/CameraComponent.h"
#include "components/events/SoundEvents.h"
#include "components/gameplay/PlayerComponent.h"
#include "components/physics/RigidBodyComponent.h"
#include "core/FrameTimer.h"
#include "core/transform/TransformComponent.h"
#include "support/SoundTestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

using soundtest::SoundTestWorld;

// Output frames per second, so Render(kRate / 10) moves the mix on by a tenth of a second.
constexpr int kRate = audio::kOutputRate;

// Entity2D records each file's path under its number, and Playing looks it up there, so a test
// names its sounds by small numbers only.
class EntitySoundsTest : public ::testing::Test {
protected:
    // The active flag is set through a free function and outlives the fixture, so it is put back
    // here even when a test ends while the game is inactive.
    void TearDown() override { SetGameActive(true); }

    // An entity with a 2-D sound component of a new sine file.
    ecs::EntityId Entity2D(int number, float seconds, bool loop, SoundType type = SoundType::SFX) {
        const std::string path = soundtest::WriteSine(dir, number, seconds);
        paths[number] = path;
        return sound.Create<SoundComponent>([&](SoundComponent& s) {
            s.SoundID = *g_ResourceMgr.LoadResource<SoundResource>(path);
            s.Loop = loop;
            s.SoundType = type;
        });
    }
    SoundComponent& Sound(ecs::EntityId id) { return sound.Get<SoundComponent>(id); }
    // The number must be one Entity2D was given before: operator[] would otherwise insert an empty
    // path and ask about that.
    bool Playing(int number) { return sound.IsPlaying(paths[number]); }
    double RmsOfNext(int frames) {
        const std::vector<float> mix = sound.Render(frames);
        // Only the second half of the rendered frames is measured, which keeps the moments right
        // after a volume change out of the level.
        return soundtest::TotalRms(mix, static_cast<std::size_t>(frames / 2), static_cast<std::size_t>(frames));
    }

    // Declared before `sound`, so it is destroyed after it: the sound files outlast the world that
    // plays them.
    testsupport::TempDir dir;
    SoundTestWorld sound;
    std::map<int, std::string> paths;
};

TEST_F(EntitySoundsTest, AHeldSoundPlaysOnceAndAgainOnlyAfterItsRequestWasClearedForAFrame) {
    const ecs::EntityId id = Entity2D(1, 0.05f, false);
    Sound(id).IsSoundPlaying = true;
    sound.Frame();
    EXPECT_TRUE(Playing(1));
    EXPECT_TRUE(Sound(id).SoundStarted);
    // A tenth of a second is twice the length of the 0.05 s file, so the sound has reached its end
    // before the next frame looks at it.
    sound.Render(kRate / 10);
    sound.Frame();
    sound.Frame();
    EXPECT_FALSE(Playing(1)) << "not restarted while the request stays";
    EXPECT_TRUE(Sound(id).SoundStarted);

    // One frame with the request cleared resets SoundStarted, and that reset is what lets the next
    // request start the sound again.
    Sound(id).IsSoundPlaying = false;
    sound.Frame();
    EXPECT_FALSE(Sound(id).SoundStarted);
    Sound(id).IsSoundPlaying = true;
    sound.Frame();
    EXPECT_TRUE(Playing(1));
}

// No gate across components: every held sound asked for in a frame plays.
TEST_F(EntitySoundsTest, TwoHeldSoundsWithoutLoopAskedForInOneFrameBothPlay) {
    // Each file lasts a second and nothing is rendered before the checks, so a sound found silent
    // was never started rather than already over.
    const ecs::EntityId a = Entity2D(1, 1.0f, false);
    const ecs::EntityId b = Entity2D(2, 1.0f, false);
    const ecs::EntityId c = Entity2D(3, 1.0f, false);
    for (const ecs::EntityId id : {a, b, c}) {
        Sound(id).IsSoundPlaying = true;
    }
    sound.Frame();
    EXPECT_TRUE(Playing(1));
    EXPECT_TRUE(Playing(2));
    EXPECT_TRUE(Playing(3));
}

// A loop belongs to its entity: two entities holding one sound file each
// play it on a channel of their own (at their own place, in 3-D), each
// channel follows only its entity, and clearing one entity's request stops
// only that entity's channel, not the other's nor one an event started.
TEST_F(EntitySoundsTest, EntitiesLoopingOneSoundEachHaveTheirOwnChannelAndStopOnlyIt) {
    const std::string path = soundtest::WriteSine(dir, 1, 1.0f);
    const auto at = [](const audio::Channel& channel) {
        audio::Vector p{};
        channel.Get3DAttributes(&p, nullptr);
        return Vector3(p.x, p.y, p.z);
    };
    // Both passes use the same file in the same world, so the first must leave no channel and no
    // request behind for the counts of the second to hold.
    for (const bool is3D : {false, true}) {
        SCOPED_TRACE(is3D ? "3-D" : "2-D");
        const auto make = [&](Vector3 place) {
            return sound.Create<SoundComponent, TransformComponent>([&](SoundComponent& s, TransformComponent& t) {
                s.SoundID = *g_ResourceMgr.LoadResource<SoundResource>(path);
                s.Is3D = is3D;
                s.Loop = true;
                s.IsSoundPlaying = true;
                t.Position = place;
            });
        };
        const Vector3 placeA(4.0f, 0.0f, -2.0f);
        const Vector3 placeB(-6.0f, 1.0f, 3.0f);
        const ecs::EntityId a = make(placeA);
        const ecs::EntityId b = make(placeB);
        sound.Frame();
        std::vector<audio::Channel> channels = sound.ChannelsOf(path);
        ASSERT_EQ(channels.size(), 2u) << "one channel for each entity";
        // The handles are kept as copies because ChannelsOf is asked again later, and its new
        // lists are compared with these two.
        const audio::Channel channelA = channels[0]; // started in query order
        const audio::Channel channelB = channels[1];
        if (is3D) {
            EXPECT_EQ(at(channelA), placeA);
            EXPECT_EQ(at(channelB), placeB);
            // Each channel follows its own entity.
            sound.Get<TransformComponent>(a).Position = Vector3(1.0f, 2.0f, 3.0f);
            sound.Frame();
            EXPECT_EQ(at(channelA), Vector3(1.0f, 2.0f, 3.0f));
            EXPECT_EQ(at(channelB), placeB);
        }
        sound.world.Emit<Sound2D_PlayLoop>(std::filesystem::path(path), SoundType::SFX);
        ASSERT_EQ(sound.ChannelsOf(path).size(), 2u) << "an event's loop still waits while the sound plays";
        sound.world.Emit<Sound2D_PlayOneShot>(std::filesystem::path(path), SoundType::SFX);
        ASSERT_EQ(sound.ChannelsOf(path).size(), 3u);
        // The newest channel is taken to be the last in the list; the comparison after the stop
        // relies on the same order, with the second entity's channel ahead of the one-shot.
        const audio::Channel oneShot = sound.ChannelsOf(path).back();

        Sound(a).IsSoundPlaying = false;
        sound.Frame();
        EXPECT_FALSE(Sound(a).SoundStarted);
        EXPECT_EQ(sound.ChannelsOf(path), (std::vector<audio::Channel>{channelB, oneShot}))
            << "only the first entity's channel stopped";
        bool playing = false;
        EXPECT_EQ(channelB.IsPlaying(&playing), audio::Result::Ok);
        EXPECT_TRUE(playing);
        if (is3D) {
            EXPECT_EQ(at(channelB), placeB);
        }
        Sound(a).IsSoundPlaying = true;
        sound.Frame();
        // Two channels were left after the stop, the second entity's loop and the one-shot, and
        // the restarted loop makes three.
        EXPECT_EQ(sound.ChannelsOf(path).size(), 3u) << "asked for again, the first entity plays again";

        // A stop by path still stops every channel of the sound.
        sound.world.Emit<Sound_StopSound>(std::filesystem::path(path));
        // Both entities still have IsSoundPlaying set during this frame, so the empty list also
        // shows that a loop stopped by path is not restarted by a request that merely stays.
        sound.Frame();
        EXPECT_TRUE(sound.ChannelsOf(path).empty());
        // The entities live on into the next pass. With their requests cleared and a frame run,
        // they add nothing to the two channels expected there.
        for (const ecs::EntityId id : {a, b}) {
            Sound(id).IsSoundPlaying = false;
        }
        sound.Frame();
    }
}

TEST_F(EntitySoundsTest, OneShotRequestsAreClearedAfterTheEndIn2DAndWaitForAClearIn3D) {
    for (const bool is3D : {false, true}) {
        SCOPED_TRACE(is3D ? "3-D" : "2-D");
        // Each pass needs its own file: the 2-D pass ends with its sound playing again, and with a
        // shared path that sound would satisfy the 3-D pass's Playing check.
        const int number = is3D ? 2 : 1;
        const ecs::EntityId id = Entity2D(number, 0.05f, false);
        Sound(id).Is3D = is3D;
        Sound(id).PlayOneShot = true;
        sound.Frame();
        EXPECT_TRUE(Playing(number));
        EXPECT_TRUE(Sound(id).SoundStarted);
        sound.Render(kRate / 10);
        sound.Frame();
        if (!is3D) {
            EXPECT_FALSE(Sound(id).PlayOneShot);
            EXPECT_FALSE(Sound(id).SoundStarted);
        } else {
            EXPECT_TRUE(Sound(id).PlayOneShot) << "a 3-D one-shot keeps both flags after its end";
            EXPECT_TRUE(Sound(id).SoundStarted);
            // In 3-D the owner has to clear the request itself, and a frame must see it cleared
            // before SoundStarted drops and the sound can be asked for again.
            Sound(id).PlayOneShot = false;
            sound.Frame();
            EXPECT_FALSE(Sound(id).SoundStarted);
        }
        Sound(id).PlayOneShot = true;
        sound.Frame();
        EXPECT_TRUE(Playing(number)) << "played again";
    }
}

TEST_F(EntitySoundsTest, A3DSoundWithoutTransformPlaysAtTheOriginAtRest) {
    // Entity2D adds a SoundComponent and nothing else, so making it 3-D here gives a 3-D sound
    // with no transform to take a place from.
    const ecs::EntityId id = Entity2D(1, 1.0f, true);
    Sound(id).Is3D = true;
    Sound(id).IsSoundPlaying = true;
    sound.Frame();
    const std::vector<audio::Channel> channels = sound.ChannelsOf(paths[1]);
    ASSERT_EQ(channels.size(), 1u);
    // Starting from 9 in each component makes a call that writes nothing show up: the sums below
    // would be 27 instead of 0.
    audio::Vector position{9.0f, 9.0f, 9.0f};
    audio::Vector velocity{9.0f, 9.0f, 9.0f};
    channels[0].Get3DAttributes(&position, &velocity);
    EXPECT_EQ(position.x + position.y + position.z, 0.0f);
    EXPECT_EQ(velocity.x + velocity.y + velocity.z, 0.0f);
    audio::ModeFlags mode = 0;
    channels[0].GetMode(&mode);
    // The whole flag word is compared, so an extra flag fails as well as a missing one.
    // RollOffMode is left at its default, which here has to give the inverse roll-off.
    EXPECT_EQ(mode, audio::kModeLoopNormal | audio::kMode3D | audio::kModeInverseRollOff);
}

TEST_F(EntitySoundsTest, WhileTheGameIsNotActiveAClearedRequestDoesNotStopItsSound) {
    const ecs::EntityId id = Entity2D(1, 1.0f, true);
    Sound(id).IsSoundPlaying = true;
    sound.Frame();
    SetGameActive(false);
    Sound(id).IsSoundPlaying = false;
    sound.Frame();
    EXPECT_TRUE(Playing(1));
    // The stop is put off, not lost: the request is still clear when the game becomes active
    // again, and the next frame acts on it.
    SetGameActive(true);
    sound.Frame();
    EXPECT_FALSE(Playing(1));
}

TEST_F(EntitySoundsTest, VolumeSettingsReachTheGroupsInTheSameFrameAndMuteAndUnmuteRestoreThem) {
    Tarnex::g_Settings.SetMasterVolume(1.0f);
    Tarnex::g_Settings.SetBGMVolume(0.3f);
    sound.Frame();
    float volume = 0.0f;
    sound.sound->m_MusicChannelGroup->GetVolume(&volume);
    EXPECT_EQ(volume, 1.0f) << "no active entity, no volumes";

    const ecs::EntityId music = Entity2D(1, 1.0f, true, SoundType::Music);
    Sound(music).IsSoundPlaying = true;
    // The RMS of a sine is its peak divided by the square root of 2, so a peak of 0.5 gives about
    // 0.354, the level expected with both volumes at 1.
    const double full = 0.5 / std::sqrt(2.0);
    // The gain is master times music, or 0 while muted; the last row gives 0.5 * 0.25 = 0.125. The
    // order matters, because one looping sound runs through all the rows and "entity unmuted" and
    // "music back" check recovery from the row before.
    const struct {
        const char* step;
        float master, music;
        bool muted;
        double gain;
    } steps[] = {{"music at 0.5", 1.0f, 0.5f, false, 0.5},  {"music at 0.25", 1.0f, 0.25f, false, 0.25},
                 {"entity muted", 1.0f, 0.25f, true, 0.0},  {"entity unmuted", 1.0f, 0.25f, false, 0.25},
                 {"music at 0", 1.0f, 0.0f, false, 0.0},    {"music back", 1.0f, 0.25f, false, 0.25},
                 {"master at 0.5", 0.5f, 0.25f, false, 0.125}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        Tarnex::g_Settings.SetMasterVolume(s.master);
        Tarnex::g_Settings.SetBGMVolume(s.music);
        Sound(music).IsSoundMuted = s.muted;
        sound.Frame();
        sound.sound->m_MusicChannelGroup->GetVolume(&volume);
        // The group keeps the setting even in the muted row, where it reads 0.25 while the output
        // is silent: an entity's mute does not go through the group's volume.
        EXPECT_EQ(volume, s.music);
        sound.sound->m_MasterChannelGroup->GetVolume(&volume);
        EXPECT_EQ(volume, s.master);
        // The tolerance is absolute because two kinds of row expect exactly 0, where a relative
        // one would allow nothing. The quietest audible row expects about 0.044, well above it.
        EXPECT_NEAR(RmsOfNext(kRate / 10), full * s.gain, 0.002);
    }

    // A mute asked for by an event lasts until the next turn of an entity
    // with the same sound and its mute flag clear.
    sound.world.Emit<Sound_MuteSound>(std::filesystem::path(paths[1]));
    // Rendered without a frame in between: the event has to mute at once, and a frame would let
    // the entity, whose mute flag is clear, undo it first.
    EXPECT_NEAR(RmsOfNext(kRate / 10), 0.0, 0.002);
    sound.Frame();
    EXPECT_NEAR(RmsOfNext(kRate / 10), full * 0.125, 0.002);
}

class ListenerTest : public EntitySoundsTest {
protected:
    void SetUp() override {
        camera = sound.Create<CameraComponent, TransformComponent>([](CameraComponent&, TransformComponent&) {});
        listener = sound.world.systemMgr->GetSystem<Sound3D_EntityListenerUpdate>();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use
        // `listener` without checking it.
        ASSERT_NE(listener, nullptr);
    }
    audio::Vector ListenerPosition() const {
        audio::Vector p;
        sound.Layer()->Get3DListenerAttributes(0, &p, nullptr, nullptr, nullptr);
        return p;
    }
    audio::Vector ListenerVelocity() const {
        audio::Vector v;
        sound.Layer()->Get3DListenerAttributes(0, nullptr, &v, nullptr, nullptr);
        return v;
    }

    ecs::EntityId camera = 0;
    // Borrowed from the world's system manager; the tests write its stored last position and step
    // directly.
    Sound3D_EntityListenerUpdate* listener = nullptr;
};

TEST_F(ListenerTest, TheListenerFollowsTheCameraOnlyWhileAPlayerExists) {
    sound.Get<TransformComponent>(camera).Position = {5.0f, 0.0f, 0.0f};
    sound.Frame();
    EXPECT_EQ(ListenerPosition().x, 0.0f) << "no player, no listener update";

    sound.Create<PlayerComponent>([](PlayerComponent&) {});
    // Seeding the stored place and step makes the first velocity predictable, since it is worked
    // out from these and not from the time this frame takes.
    listener->m_LastPosition = {1.0f, 0.0f, 0.0f};
    listener->m_LastDeltaTime = 0.5f;
    sound.Frame();
    EXPECT_EQ(ListenerPosition().x, 5.0f);
    EXPECT_EQ(ListenerVelocity().x, 8.0f) << "(5 - 1) / 0.5";

    // After a frame of no game time the step to divide by is 0: the listener stands still.
    SetGameActive(false);
    sound.Frame();
    EXPECT_EQ(listener->m_LastDeltaTime, 0.0f);
    SetGameActive(true);
    // The camera moves by 2 while the stored step is 0, so a plain division would give an infinite
    // velocity; the position must still follow.
    sound.Get<TransformComponent>(camera).Position = {7.0f, 0.0f, 0.0f};
    testing::internal::CaptureStdout();
    sound.Frame();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(ListenerPosition().x, 7.0f);
    const audio::Vector v = ListenerVelocity();
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_EQ(v.z, 0.0f);
}

// A sound flying past the listener (at the origin, looking down -z) on the
// line z = -5 at 100 units per second.
TEST_F(ListenerTest, ASoundPassingTheListenerFadesByItsRollOffPansToItsSideAndShiftsItsPitch) {
    sound.Create<PlayerComponent>([](PlayerComponent&) {});
    // The tone's frequency in hertz, 2000, despite the name.
    constexpr float kHz = 2000.0f;
    constexpr float kSpeed = 100.0f;
    const std::string path = soundtest::WriteSine(dir, 1, 1.0f, kHz);
    const struct {
        RollOff rollOff;
        // The expected gain at a distance. The linear one is 1 at distance 1 and 0 at 60, so its
        // 60 has to match MaxDistance below; at distance 5 it gives 55 / 59, about 0.93, where the
        // logarithmic one gives 0.2.
        double (*gain)(double distance);
    } rollOffs[] = {{RollOff::Linear, [](double d) { return (60.0 - d) / 59.0; }},
                    {RollOff::Logarithmic, [](double d) { return 1.0 / d; }}};
    for (const auto& r : rollOffs) {
        SCOPED_TRACE(static_cast<int>(r.rollOff));
        const ecs::EntityId mover = sound.Create<SoundComponent, TransformComponent, RigidBodyComponent>(
            [&](SoundComponent& s, TransformComponent& t, RigidBodyComponent& body) {
                s.SoundID = *g_ResourceMgr.LoadResource<SoundResource>(path);
                s.Is3D = true;
                s.IsSoundPlaying = true;
                s.Loop = true;
                s.RollOffMode = r.rollOff;
                s.MaxDistance = 60.0f;
                t.Position = {-40.0f, 0.0f, -5.0f};
                // The test places the sound by hand at each step, in jumps, while this velocity
                // stays the same; the pitch expected below follows from it and not from the jumps.
                body.Velocity = {kSpeed, 0.0f, 0.0f};
            });
        sound.Frame();
        sound.Frame(); // the listener's first velocity comes from its made-up last place
        for (const float x : {-40.0f, -20.0f, -8.0f, 0.0f, 8.0f, 20.0f, 40.0f}) {
            SCOPED_TRACE(x);
            sound.Get<TransformComponent>(mover).Position = {x, 0.0f, -5.0f};
            sound.Frame();
            const std::vector<float> mix = sound.Render(kRate / 10);
            const double distance = std::sqrt(double(x) * x + 25.0);
            const double expectedRms = 0.5 / std::sqrt(2.0) * r.gain(distance);
            // The first 1024 frames after each jump are left out of the measurement. The margin is
            // 2% of the expected level, plus a tiny absolute part.
            EXPECT_NEAR(soundtest::TotalRms(mix, 1024, kRate / 10), expectedRms, 0.02 * expectedRms + 1e-5);
            const audiotest::Rms side = audiotest::MeasureRms(mix, 1024, kRate / 10);
            // Looking down -z puts +x on the right, so a negative x must be clearly louder on the
            // left. At x = 0 the sound is straight ahead and both sides must agree within 0.1%.
            if (x < 0.0f) {
                EXPECT_GT(side.left, 1.5 * side.right);
            } else if (x > 0.0f) {
                EXPECT_GT(side.right, 1.5 * side.left);
            } else {
                EXPECT_NEAR(side.left, side.right, 1e-3 * side.left);
            }
            // Closing speed: the velocity's share toward the listener.
            const double closing = kSpeed * -x / distance;
            // The Doppler formula with 340 as the speed of sound. At x = -40 the distance is about
            // 40.3 and the closing speed about 99.2, giving some 2824 Hz; at x = 0 it is 2000 Hz,
            // and at x = 40, moving away, about 1548 Hz. The margin is 8 Hz.
            EXPECT_NEAR(soundtest::Frequency(mix, 1024, kRate / 10), kHz * 340.0 / (340.0 - closing), 0.004 * kHz);
        }
        // The mover is not destroyed, so its loop has to end here; otherwise it would sound in the
        // next pass's mix and spoil the levels measured there.
        sound.Get<SoundComponent>(mover).IsSoundPlaying = false;
        sound.Frame();
        sound.Frame();
        EXPECT_FALSE(sound.IsPlaying(path));
    }
}

} // namespace
