// The footsteps' sounds through the real sound handlers and the game's
// compiled records: a long walk loads each footstep sound once and keeps one
// reference on it, however many steps it takes.
#include "game/gameplay/PlayerSystems.h"

#include "components/ResourceReference.h"
#include "game/ui/UiTestWorld.h"
#include "resources/HeldSound.h"
#include "support/SoundTestWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using soundtest::LoadedLines;

class FootstepSounds : public testing::Test {
protected:
    void SetUp() override {
        g_ResourceMgr.InstallReferenceSeam();
        for (const registration::SystemLine& line : registration::MainSystemList())
            if (line.position == 10)
                line.registerType(*sound.world.systemMgr);
        player = sound.Create<TransformComponent, PlayerComponent, RigidBodyComponent, ChildrenComponent>(
            [](TransformComponent&, PlayerComponent&, RigidBodyComponent&, ChildrenComponent&) {});
        SetGameActive(true);
        uitest::ResetInput();
    }
    void TearDown() override {
        uitest::ResetInput();
        components::SetResourceReferenceSeam({});
    }

    // `frames` frames of walking forward, the sound system's turn in each.
    void Walk(uitest::FixedStep& step, int frames) {
        Tarnex::g_InputSystem.keyStates['W'] = 2;
        for (int i = 0; i < frames; ++i) {
            step.Tick();
            sound.world.systemMgr->OnUpdate.Emit();
            sound.Frame();
        }
        Tarnex::g_InputSystem.keyStates['W'] = 0;
    }
    static SoundResource* Loaded(const char* path) {
        return g_ResourceMgr.FindResourceByPath<SoundResource>(path);
    }
    int Asked(const char* path) const {
        int n = 0;
        for (const std::string& p : sound.recorder->Paths("Sound2D_PlayOneShot"))
            n += p == path;
        return n;
    }

    soundtest::SoundTestWorld sound;
    ecs::EntityId player = ecs::kNoEntity;
};

TEST_F(FootstepSounds, AWalkOfManyStepsLoadsEachSoundOnceAndHoldsOneReference) {
    uitest::FixedStep step(0.1);
    testing::internal::CaptureStdout();
    Walk(step, 300); // 30 s: 60 steps
    sound.Get<PlayerComponent>(player).SpeedModifier = 1.5f;
    Walk(step, 200); // 20 s under a boost: 50 faster steps
    const std::string log = testing::internal::GetCapturedStdout();

    EXPECT_EQ(Asked(kFootstepsSound), 60) << "every step is still asked for on the sound events";
    EXPECT_EQ(Asked(kFootstepsFasterSound), 50);
    for (const char* path : {kFootstepsSound, kFootstepsFasterSound}) {
        SCOPED_TRACE(path);
        const SoundResource* resource = Loaded(path);
        ASSERT_NE(resource, nullptr);
        ASSERT_NE(resource->GetSound(), nullptr) << "the shipped footstep file loads";
        EXPECT_EQ(resource->_ref_count, 1u) << "one reference, the walk's, not one a step";
        EXPECT_EQ(LoadedLines(log, resource->CompiledFilePath), 1);
        EXPECT_TRUE(sound.IsPlaying(path)) << "the held sound is the one played";
    }
}

// A holder gives its reference back when it goes, and the handlers then
// load the path again; a holder whose sound was unloaded (the manager
// cleared and filled again) takes the new one on its next step.
TEST_F(FootstepSounds, AHolderGivesItsReferenceBackAndResolvesAgainAfterAClear) {
    {
        HeldSound held(kFootstepsSound);
        EXPECT_EQ(HeldSound::Find(kFootstepsSound), nullptr) << "nothing is held before the first resolve";
        ASSERT_TRUE(held.Resolve());
        EXPECT_EQ(HeldSound::Find(kFootstepsSound), Loaded(kFootstepsSound));
        EXPECT_TRUE(held.Resolve());
        EXPECT_EQ(Loaded(kFootstepsSound)->_ref_count, 1u);
    }
    EXPECT_EQ(Loaded(kFootstepsSound)->_ref_count, 0u);
    EXPECT_EQ(HeldSound::Find(kFootstepsSound), nullptr);
    sound.world.Emit<Sound2D_PlayOneShot>(std::filesystem::path(kFootstepsSound), SoundType::SFX);
    EXPECT_EQ(Loaded(kFootstepsSound)->_ref_count, 1u) << "unheld, the handler loads the path again";

    HeldSound held(kFootstepsFasterSound);
    ASSERT_TRUE(held.Resolve());
    sound.sound->Exit();
    g_ResourceMgr.Clear();
    EXPECT_EQ(HeldSound::Find(kFootstepsFasterSound), nullptr);
    g_ResourceMgr.InitResourceDatabase();
    ASSERT_TRUE(held.Resolve());
    ASSERT_NE(Loaded(kFootstepsFasterSound), nullptr);
    EXPECT_EQ(Loaded(kFootstepsFasterSound)->_ref_count, 1u);
    EXPECT_EQ(HeldSound::Find(kFootstepsFasterSound), Loaded(kFootstepsFasterSound));

    HeldSound missing("Resources\\Sounds\\NoSuchFolder\\NoSuchStep.wav");
    EXPECT_FALSE(missing.Resolve());
    EXPECT_EQ(HeldSound::Find(missing.Path()), nullptr);
}

} // namespace
