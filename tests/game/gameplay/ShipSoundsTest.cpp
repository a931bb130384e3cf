// The ship's own sounds through the real gameplay and sound systems: the
// hiss of burst pipes on the shipped ship, and the alarm's siren and music.
#include "audio/SoundSubSystems.h"
#include "components/ResourceReference.h"
#include "components/events/GameplayEvents.h"
#include "components/gameplay/PlayerComponent.h"
#include "components/gameplay/RepairComponents.h"
#include "components/gameplay/ShipComponents.h"
#include "components/scene/SceneFiles.h"
#include "components/sound/SoundComponent.h"
#include "components/story/ObjectiveComponent.h"
#include "core/BusEvents.h"
#include "game/gameplay/ShipHealth.h"
#include "game/ui/UiQuery.h"
#include "game/ui/UiTestWorld.h"
#include "game/ui/scenes/Scenes.h"
#include "platform/Path.h"
#include "support/GlTestContext.h"
#include "support/SoundTestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

// Run-order places of the transforms, the pipes' break and repair systems
// and the ship's health and alarm (the sound system's places come with the
// sound world).
const std::set<int> kShipSoundPlaces = {6, 7, 34, 37, 38, 39, 51, 52, 62};

class ShipSounds : public testing::Test {
protected:
    void SetUp() override {
        for (const registration::SystemLine& line : registration::MainSystemList())
            if (kShipSoundPlaces.contains(line.position))
                line.registerType(*sound.world.systemMgr);
        SetGameActive(true);
        GetFrameTimer().SetTimeScale(1.0f);
    }
    void TearDown() override { components::SetResourceReferenceSeam({}); }

    // One frame of 1/30 s: every per-frame system, the sound system's turn included.
    void Frame() {
        step.Tick();
        sound.world.systemMgr->OnUpdate.Emit();
        sound.world.Flush();
    }
    std::vector<ecs::EntityId> BurstPipes() {
        std::vector<ecs::EntityId> burst;
        Tarnex::ForEachActive<FixableObjComponent>(sound.world, [&](ecs::EntityId id, FixableObjComponent& pipe) {
            if (pipe.broken)
                burst.push_back(id);
        });
        return burst;
    }
    // Where each playing channel of the sound is.
    std::vector<Vector3> PlayingChannelPlaces(audio::Sound* hiss) {
        std::vector<Vector3> places;
        for (const audio::Channel& channel : sound.sound->m_Channels[hiss]) {
            bool playing = false;
            audio::Vector p{};
            if (channel.IsPlaying(&playing) == audio::Result::Ok && playing &&
                channel.Get3DAttributes(&p, nullptr) == audio::Result::Ok)
                places.emplace_back(p.x, p.y, p.z);
        }
        return places;
    }
    Vector3 PlaceOf(ecs::EntityId id) { return sound.Get<TransformComponent>(id).Position; }
    // Whether the loaded sound of the path plays (asked without loading it again).
    bool Playing(const char* path) {
        const SoundResource* resource = g_ResourceMgr.FindResourceByPath<SoundResource>(path);
        return resource != nullptr && sound.sound->IsSoundPlaying(resource->GetSound());
    }

    // Made by the tests that load models (a burst pipe's look); it outlives
    // the sound world, whose end frees every loaded resource.
    std::optional<testsupport::GlTestContext> gl;
    soundtest::SoundTestWorld sound;
    uitest::FixedStep step{1.0 / 30.0};
};

// Two pipes of the shipped ship burst by the break searches hiss at once,
// each at its own place, and the repair of one (held use: repair ticks on
// the bus) silences only that one.
TEST_F(ShipSounds, TwoBurstPipesOfTheShipHissEachAtItsPlaceUntilItsOwnRepair) {
    gl.emplace();
    REQUIRE_DISPLAY(gl->Ok(), gl->Error());
    testing::internal::CaptureStdout();
    LoadSceneFile(sound.world, platform::NormalisePath(Tarnex::kGameSceneFile), nullptr);
    testing::internal::GetCapturedStdout();
    std::vector<ecs::EntityId> pipes;
    Tarnex::ForEachActive<FixableObjComponent, SoundComponent>(
        sound.world, [&](ecs::EntityId id, FixableObjComponent&, SoundComponent&) { pipes.push_back(id); });
    ASSERT_EQ(pipes.size(), 4u);
    // The hiss made resident, as the game's preload of the scene does.
    for (const ecs::EntityId pipe : pipes)
        if (const auto compiled = g_ResourceMgr.GetCompiledPathFromGuid(sound.Get<SoundComponent>(pipe).SoundID))
            g_ResourceMgr.LoadResource<SoundResource>(*compiled);
    audio::Sound* hiss = SoundSubSystemBase::SoundOf(sound.Get<SoundComponent>(pipes[0]));
    ASSERT_NE(hiss, nullptr) << "the shipped hiss file loads";
    for (const ecs::EntityId pipe : pipes)
        EXPECT_EQ(SoundSubSystemBase::SoundOf(sound.Get<SoundComponent>(pipe)), hiss) << "one hiss for all four";

    Frame();
    sound.world.Emit<BreakClosestPipeEvent>();
    sound.world.Emit<BreakFurthestPipeEvent>();
    const std::vector<ecs::EntityId> burst = BurstPipes();
    ASSERT_EQ(burst.size(), 2u);
    Frame();
    std::vector<Vector3> places = PlayingChannelPlaces(hiss);
    ASSERT_EQ(places.size(), 2u) << "each burst pipe hisses on a channel of its own";
    EXPECT_NE(PlaceOf(burst[0]), PlaceOf(burst[1]));
    for (const ecs::EntityId pipe : burst)
        EXPECT_EQ(std::count(places.begin(), places.end(), PlaceOf(pipe)), 1) << "a channel at pipe " << pipe;

    // Holding use on the first: a repair tick every frame until it is mended.
    int ticks = 0;
    while (sound.Get<FixableObjComponent>(burst[0]).broken && ticks < 300) {
        FixableObjUpdateStateEvent tick(0, burst[0]);
        Event::GetEventBus().Publish(tick);
        Frame();
        ++ticks;
    }
    ASSERT_FALSE(sound.Get<FixableObjComponent>(burst[0]).broken);
    Frame();
    places = PlayingChannelPlaces(hiss);
    ASSERT_EQ(places.size(), 1u) << "the pipe still burst hisses on";
    EXPECT_EQ(places[0], PlaceOf(burst[1]));
    for (int i = 0; i < 30; ++i)
        Frame();
    EXPECT_EQ(PlayingChannelPlaces(hiss).size(), 1u);

    while (sound.Get<FixableObjComponent>(burst[1]).broken && ticks < 600) {
        FixableObjUpdateStateEvent tick(0, burst[1]);
        Event::GetEventBus().Publish(tick);
        Frame();
        ++ticks;
    }
    Frame();
    EXPECT_TRUE(PlayingChannelPlaces(hiss).empty());
}

// The ship swinging between CRITICAL and STABLE many times: the siren and
// the gameplay music are each loaded once, with one reference, and still
// play at every swing.
TEST_F(ShipSounds, TheAlarmLoadsTheSirenAndTheMusicOnceHoweverOftenTheConditionSwings) {
    g_ResourceMgr.InstallReferenceSeam();
    const ecs::EntityId ship =
        sound.Create<ShipComponent>([](ShipComponent& s) { s.maxHealth = s.health = 100.0f; });
    sound.Create<PlayerComponent, ObjectiveComponent>([](PlayerComponent&, ObjectiveComponent&) {});
    testing::internal::CaptureStdout();
    for (int swing = 0; swing < 50; ++swing) {
        sound.world.Emit<ShipDamagedEvent>(ship, 60.0f);
        Frame();
        EXPECT_TRUE(Playing(shiphealth::kSiren)) << swing;
        EXPECT_FALSE(Playing(shiphealth::kGameplayMusic)) << swing;
        sound.world.Emit<ShipRepairedEvent>(ship, 60.0f);
        Frame();
        EXPECT_FALSE(Playing(shiphealth::kSiren)) << swing;
        EXPECT_TRUE(Playing(shiphealth::kGameplayMusic)) << swing;
    }
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(sound.recorder->Count("Sound2D_FadeInLoopSound"), 100u) << "every swing still asks for its sound";
    for (const char* path : {shiphealth::kSiren, shiphealth::kGameplayMusic}) {
        SCOPED_TRACE(path);
        const SoundResource* resource = g_ResourceMgr.FindResourceByPath<SoundResource>(path);
        ASSERT_NE(resource, nullptr);
        EXPECT_EQ(resource->_ref_count, 1u) << "one reference, the alarm's, not one a swing";
        EXPECT_EQ(soundtest::LoadedLines(log, resource->CompiledFilePath), 1);
    }
}

} // namespace
