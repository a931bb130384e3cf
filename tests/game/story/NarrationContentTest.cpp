#include "game/story/Narration.h"

#include "StoryWorld.h"
#include "support/SoundTestWorld.h"

#include <gmock/gmock.h>

namespace {

// Every narration id the game asks for, with the longest its clip may last:
// the time its step leaves before it moves on or speaks again.
const std::pair<const char*, float> kLines[] = {
    {"1-PlayerTalksToAIForTheFirstTime", 24.0f}, {"1.2-PromptPlayerToDoTasks", 7.0f},
    {"2a-NearestPipe", 5.0f}, {"2b-FurthestPipe", 6.0f}, {"2c-MultiplePipes", 5.0f},
    {"3a-UseProcessor", 12.0f}, {"3b-ProcessorOut", 3.0f}, {"4-GettingTheFood", 7.0f},
    {"5-FixingIonConvertor", 7.0f}, {"6.2-PlayerConvertsBatteryIntoFuelCell", 20.0f}, {"7x-LastChance", 15.0f},
    {"7y-Escape", 10.0f}, {"7z-ContinueHome", 8.0f}, {"7a-MakeFuelCell", 6.5f}, {"7b-InsertFuelCell", 3.0f},
    {"7c-ReadyToGo", 9.5f}, {"9-PlayerTalksToAIAtTheCockpit", 9.0f}, {"10-Blackout", 12.0f},
    {"11a-L2Interlude", 7.0f}, {"12-AsteroidField", 15.0f}, {"13-AICallsPlayerBackToCockpit", 11.0f},
    {"15.1-EndingOpeningSpeech", 18.0f}, {"15.2-SeeYouSoon", 3.5f}, {"EasterEggFound", 6.0f},
};

// The shipped script reads without a fault line; every line has its clip,
// which loads through the resource manager, lasts no longer than its step
// leaves it, and carries one rising breakpoint per subtitle, the last at the
// clip's end.
TEST(NarrationContent, EveryLineHasItsClipSubtitlesAndBreakpointsWithinItsStepsWait) {
    soundtest::SoundTestWorld sound;
    testing::internal::CaptureStderr();
    const story::NarrationScript script = story::ReadNarrationScript("Resources\\Sounds\\narration.json");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(script.memberCount, std::size(kLines));
    for (const auto& [id, limit] : kLines) {
        SCOPED_TRACE(id);
        const auto it = script.entries.find(id);
        ASSERT_NE(it, script.entries.end());
        const story::NarrationEntry& e = it->second;
        ASSERT_TRUE(e.filename.has_value());
        const float length = sound.sound->GetSoundLength("Resources\\Sounds\\Voice lines\\" + *e.filename);
        EXPECT_GT(length, 0.5f);
        EXPECT_LE(length, limit);
        ASSERT_FALSE(e.subtitles.empty());
        ASSERT_EQ(e.breakpoints.size(), e.subtitles.size());
        for (std::size_t k = 0; k < e.breakpoints.size(); ++k) {
            EXPECT_TRUE(e.subtitles[k].has_value() && !e.subtitles[k]->empty());
            EXPECT_GT(e.breakpoints[k], k == 0 ? 0.0f : e.breakpoints[k - 1]);
        }
        EXPECT_NEAR(e.breakpoints.back(), length, 0.02f);
    }
    // The two lines the tutorial stops by their full paths.
    EXPECT_EQ(script.entries.at("6.2-PlayerConvertsBatteryIntoFuelCell").filename,
              "Tutorial\\6.2-PlayerConvertsBatteryIntoFuelCell.wav");
    EXPECT_EQ(script.entries.at("7x-LastChance").filename, "Tutorial\\7x-LastChance.wav");
}

// With the real sound system: the line plays on the narration group, its
// subtitle lasts its measured breakpoint, and the clip is stopped with it.
TEST(NarrationContent, AShippedLinePlaysOnTheNarrationGroupForItsMeasuredTime) {
    soundtest::SoundTestWorld sound;
    uitest::FixedStep step(0.1);
    testing::internal::CaptureStdout();
    NarrationSystem* narration = sound.world.systemMgr->RegisterSystem<NarrationSystem>();
    sound.world.systemMgr->RegisterSystem<NarrationTriggerHandler>();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Reading narration data...\nNarration data read. 24 entries.\n");
    SetGameActive(true);
    ecs::Archetype* a = sound.world.archetypeMgr->GetOrCreateArchetype<PlayerComponent>();
    const ecs::EntityId player = a->CreateEntity()->id;
    sound.world.Emit<NarrationTriggerEvent>(std::string("15.2-SeeYouSoon"), true);
    step.Tick();
    narration->Update();
    sound.Frame();
    const std::string clip = "Resources\\Sounds\\Voice lines\\Ending\\15.2-SeeYouSoon.wav";
    audio::Sound* s = soundtest::SoundTestWorld::SoundOf(clip);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(sound.sound->IsSoundPlaying(s));
    audio::SoundGroup* group = nullptr;
    s->GetSoundGroup(&group);
    EXPECT_EQ(group, sound.sound->m_NarrationSoundGroup);
    const PlayerComponent& p = *sound.world.GetComponent<PlayerComponent>(player);
    ASSERT_EQ(p._subtitleQueue.size(), 1u);
    EXPECT_NEAR(p._subtitleQueue.front().time, narration->narrationData.entries.at("15.2-SeeYouSoon").breakpoints[0],
                1e-6f);
    for (int i = 0; i < 30 && !p._subtitleQueue.empty(); ++i) {
        step.Tick();
        narration->Update();
    }
    EXPECT_TRUE(p._subtitleQueue.empty());
    EXPECT_THAT(sound.recorder->Paths("Sound_StopSound"), testing::Contains(clip));
}

} // namespace
