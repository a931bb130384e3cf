// What the scene files and the sound folder hold for the second leg and the
// ending: each group the steps look for, where the player can reach it.

#include "StoryWorld.h"

#include "components/engine/LightComponent.h"
#include "components/engine/Name.h"
#include "components/gameplay/ShipComponents.h"
#include "components/scene/SceneFiles.h"
#include "components/ui/AnimationComponents.h"
#include "components/ui/LayoutComponents.h"
#include "game/ui/UiQuery.h"
#include "game/ui/scenes/Scenes.h"
#include "platform/Path.h"
#include "support/SoundTestWorld.h"

#include <gmock/gmock.h>

#include <set>

namespace {

using storytest::StoryWorld;

struct Room {
    const char* name;
    float x0, x1, z0, z1; // the floor inside its walls
};
// The office and the lounge of the ship's floor plan.
constexpr Room kOffice{"Office", 1.7f, 11.3f, -4.8f, 0.8f};
constexpr Room kLounge{"Lounge", 1.7f, 11.3f, -14.8f, -7.2f};

bool Within(const Vector3& p, const Room& r, float margin) {
    return p.x >= r.x0 - margin && p.x <= r.x1 + margin && p.z >= r.z0 - margin && p.z <= r.z1 + margin;
}

class LegTwoContent : public StoryWorld {
protected:
    void Load(const char* file) {
        testing::internal::CaptureStderr();
        LoadSceneFile(w, platform::NormalisePath(file), nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << file;
    }
    template <class... Cs>
    int Count() {
        int n = 0;
        Tarnex::ForEachActive<Cs...>(w, [&](ecs::EntityId, Cs&...) { ++n; });
        return n;
    }
};

// The game scene: two cortex switches, one inside the office and one inside
// the lounge, within reach of the floor; the doors the leg unlocks; the
// cockpit's switch; asteroids; the HUD record; the ship; and the closing
// picture (a top-level sprite) that leads to the ending scene.
TEST_F(LegTwoContent, TheShipHoldsWhatTheSecondLegNeeds) {
    Load(Tarnex::kGameSceneFile);
    std::vector<std::string> cortex;
    Tarnex::ForEachActive<SwitchComponent, BlackoutResetTag, TransformComponent, Name>(
        w, [&](ecs::EntityId, SwitchComponent&, BlackoutResetTag&, TransformComponent& t, Name& n) {
            const Vector3 p = t.Position;
            EXPECT_TRUE(p.y > 0.8f && p.y < 2.0f) << n.EntityName << ": within reach";
            if (Within(p, kOffice, 0.1f))
                cortex.emplace_back("Office");
            else if (Within(p, kLounge, 0.1f))
                cortex.emplace_back("Lounge");
            else
                cortex.emplace_back(n.EntityName + " elsewhere");
        });
    EXPECT_THAT(cortex, testing::UnorderedElementsAre("Office", "Lounge"));

    std::vector<std::string> doors;
    Tarnex::ForEachActive<DoorwayComponent, Name>(w, [&](ecs::EntityId, DoorwayComponent&, Name& n) {
        if (n.EntityName.find("Office") != std::string::npos || n.EntityName.find("Lounge") != std::string::npos)
            doors.push_back(n.EntityName);
    });
    EXPECT_THAT(doors, testing::UnorderedElementsAre(testing::HasSubstr("Office"), testing::HasSubstr("Lounge")));

    EXPECT_GE((Count<CockpitTag, SwitchComponent, TransformComponent>()), 1);
    EXPECT_GE(Count<AsteroidInfoComponent>(), 1);
    EXPECT_EQ(Count<GameplayUIDataComponent>(), 1);
    EXPECT_EQ(Count<ShipComponent>(), 1);
    int pictures = 0;
    Tarnex::ForEachActive<SpriteFadeInComponent, SpriteComponent, GameCompleteTag>(
        w, [&](ecs::EntityId id, SpriteFadeInComponent&, SpriteComponent& s, GameCompleteTag&) {
            pictures += !w.HasComponents<ParentComponent>(id);
            EXPECT_EQ(s.color.a, 0.0f) << "clear until the game is completed";
        });
    EXPECT_GE(pictures, 1);
}

// The topmost element under the cursor takes it, clear or not: whatever the
// game scene shows from its start (the closing picture, clear until the game
// is completed, and the game-over veil) lies under the pause page, or the
// page's buttons would never hear the mouse.
TEST_F(LegTwoContent, WhatShowsFromTheStartLiesUnderThePausePage) {
    Load(Tarnex::kGameSceneFile);
    std::optional<float> pause;
    Tarnex::ForEachActive<UIComponent, PageComponent>(w, [&](ecs::EntityId, UIComponent& ui, PageComponent& page) {
        if (page.page == page_details::PAUSE)
            pause = ui.SortOrder;
    });
    ASSERT_TRUE(pause.has_value());
    int shown = 0;
    Tarnex::ForEachActive<UIComponent>(w, [&](ecs::EntityId id, UIComponent& ui) {
        if (!ui.active)
            return;
        ++shown;
        const Name* name = w.GetComponent<Name>(id);
        EXPECT_LT(ui.SortOrder, *pause) << "element " << id << (name ? " " + name->EntityName : "");
    });
    EXPECT_GT(shown, 5);
}

// The ending scene: the player holding ENDING, the picture that fades out
// (a child), the one that fades in, the ship's lamps that dim, the HUD record
// for the subtitles.
TEST_F(LegTwoContent, TheEndingSceneHoldsItsObjectivePicturesAndLights) {
    Load(Tarnex::kEndingSceneFile);
    int holders = 0;
    Tarnex::ForEachActive<PlayerComponent, ObjectiveComponent, ObjectiveTag>(
        w, [&](ecs::EntityId, PlayerComponent&, ObjectiveComponent& o, ObjectiveTag&) {
            EXPECT_EQ(o.currentObjective, Objectives::ENDING);
            ++holders;
        });
    EXPECT_EQ(holders, 1);
    EXPECT_GE((Count<SpriteComponent, SpriteFadeOutComponent, ParentComponent>()), 1);
    EXPECT_GE((Count<SpriteFadeInComponent, SpriteComponent>()), 1);
    EXPECT_GE((Count<LightComponent, IntensityInterpolationComponents, SpaceshipTag>()), 1);
    EXPECT_EQ(Count<GameplayUIDataComponent>(), 1);
}

// The shipped ending scene plays through with the real sprite fades and the
// ship's light transitions: picture out, lamps down, words in, the farewell
// line, then the credit roll (about 5 + 4 + 14 + 4.5 + 3.5 + 2 s).
TEST_F(LegTwoContent, TheShippedEndingPlaysThroughToTheCreditRoll) {
    const std::set<int> fadesAndLights = {58, 66, 89, 90, 94, 95};
    for (const registration::SystemLine& line : registration::MainSystemList())
        if (fadesAndLights.contains(line.position))
            line.registerType(*w.systemMgr);
    storytest::StubScenes({Tarnex::SceneManager::CreditRoll, Tarnex::SceneManager::Logo});
    Load(Tarnex::kEndingSceneFile);
    sceneStartsObjective = true;
    int frames = 0;
    while (Tarnex::g_SceneManager.GetNext() != Tarnex::SceneManager::CreditRoll && frames < 600) {
        Frame();
        ++frames;
    }
    EXPECT_NEAR(frames * 0.1, 33.0, 1.5);
    Tarnex::ForEachActive<LightComponent, SpaceshipTag>(
        w, [](ecs::EntityId, LightComponent& l, SpaceshipTag&) { EXPECT_NEAR(l.Intensity, 0.0f, 0.01f); });
    Tarnex::ForEachActive<SpriteFadeInComponent, SpriteComponent>(
        w, [](ecs::EntityId, SpriteFadeInComponent&, SpriteComponent& s) { EXPECT_FLOAT_EQ(s.color.a, 1.0f); });
}

// Every sound the leg and the ending ask for decodes through the sound
// loader (the .ogg ones through its Vorbis support) and lasts what it should.
TEST(LegTwoSounds, EverySoundTheLegAsksForLoads) {
    soundtest::SoundTestWorld sound;
    const std::pair<const char*, float> files[] = {
        {"EngineLoop.ogg", 2.0f},    {"EngineStop.wav", 2.5f}, {"EngineStop.ogg", 2.5f},
        {"BlackoutTrip.wav", 1.2f},  {"BlackoutReset.wav", 1.5f}, {"AsteroidHit.wav", 1.6f},
        {"Hyperdrive.wav", 2.5f},    {"Cryopod.wav", 2.0f},    {"CryoPod_Close_SFX.wav", 1.4f},
        {"GameOver.wav", 6.0f}, // the game over's, faded in over 5 s
    };
    for (const auto& [file, seconds] : files) {
        testing::internal::CaptureStderr();
        const float length = sound.sound->GetSoundLength(std::string("Resources\\Sounds\\Milestone3\\") + file);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << file;
        EXPECT_NEAR(length, seconds, 0.05f) << file;
    }
}

// The game-completed record's two voice clips exist and fit the times it
// carries for them.
TEST(LegTwoSounds, TheCompletionsVoiceClipsLoadAndFitTheirTimes) {
    soundtest::SoundTestWorld sound;
    const GameCompletedComponent completed;
    ASSERT_EQ(completed.voiceClips.size(), completed.clipDurations.size());
    for (std::size_t i = 0; i < completed.voiceClips.size(); ++i) {
        testing::internal::CaptureStderr();
        const float length = sound.sound->GetSoundLength(completed.voiceClips[i]);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << completed.voiceClips[i];
        EXPECT_GT(length, 1.0f) << completed.voiceClips[i];
        EXPECT_LE(length, completed.clipDurations[i]) << completed.voiceClips[i];
    }
}

} // namespace
