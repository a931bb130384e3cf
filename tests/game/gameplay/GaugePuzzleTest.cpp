// The gauge puzzle at a fixed step: presses through the use key on the
// button, hits and misses, the needle's swing and sparks, and the battery
// machine it starts.
#include "MachineTestWorld.h"

#include <cmath>

namespace cubetest {
namespace {

using Cube = ResourseCubeComponent;

class GaugePuzzleTest : public MachineWorld {
protected:
    Machine machine{};
    ecs::EntityId soil = ecs::kNoEntity;
    ecs::EntityId button = ecs::kNoEntity, needle = ecs::kNoEntity, hotspot = ecs::kNoEntity;

    void SetUp() override {
        MachineWorld::SetUp();
        machine = MakeMachine(Vector3(4.0f, 0.0f, -6.0f), {Input(Cube::Soil)}, Cube::Battery, 1, 2.0f);
        soil = Seat(machine.receptacles[0], Cube::Soil, 1.0f);
        // The button straight ahead of the view; the gauge with its needle
        // (with sparks) and hotspot beside it.
        button = Make<GaugePuzzleComponent, TransformComponent>();
        Place(button, Vector3(0.0f, 0.0f, -2.0f));
        const ecs::EntityId gauge = Make<ChildrenComponent, TransformComponent>();
        Place(gauge, Vector3(-3.0f, 1.0f, -6.0f));
        needle = Make<GaugePuzzleComponent, ParentComponent, TransformComponent, ParticleSystemComponent>();
        Get<GaugePuzzleComponent>(needle).Type = GaugePuzzleComponent::Needle;
        Get<ParticleSystemComponent>(needle).active = false;
        hotspot = Make<GaugePuzzleComponent, ParentComponent, TransformComponent>();
        Link(gauge, {needle, hotspot});
    }

    GaugePuzzleSystem& Puzzle() { return *w.systemMgr->GetSystem<GaugePuzzleSystem>(); }
    float NeedleAngle() { return Quaternion::ToEulerAngles(Get<TransformComponent>(needle).Rotation).x; }
    void SetNeedle(float degrees) {
        Get<TransformComponent>(needle).SetRotation(Quaternion::FromEulerAngles(Vector3(degrees, 0.0f, 0.0f)));
    }
    // Presses the button with the use key: one frame down, one up.
    void Press() {
        Step({{kF, 1}});
        Step({{kF, 0}});
    }
    // Puts the needle `offset` from the hotspot and presses. The needle moves
    // during the frames of the press, by at most 4 degrees.
    void PressAt(float offset) {
        SetNeedle(Puzzle()._hotspotAngle + offset);
        Step({{kF, 1}});
        Step({{kF, 0}});
    }
};

TEST_F(GaugePuzzleTest, ThreeHitsPlayTheirTonesAndStartTheBatteryMachine) {
    Step();
    ASSERT_TRUE(MachineOf(machine)._requirementsFulfilled);
    Press();
    EXPECT_TRUE(Get<GaugePuzzleComponent>(needle)._isPressed) << "the first press starts the needle";
    EXPECT_TRUE(OneShots3D().empty()) << "and makes no sound";
    const float hotspotAngle = Puzzle()._hotspotAngle;
    EXPECT_GE(hotspotAngle, -90.0f);
    EXPECT_LT(hotspotAngle, 90.0f);
    EXPECT_NEAR(Quaternion::ToEulerAngles(Get<TransformComponent>(hotspot).Rotation).x, hotspotAngle, 1e-3f);
    for (int hit = 0; hit < 3; ++hit)
        PressAt(0.0f);
    EXPECT_EQ(OneShots3D(), (std::vector<std::string>{minigame::kTone1, minigame::kTone2, minigame::kTone3,
                                                      cubes::kUsingGeneratorSound}))
        << "the three tones, then the machine is heard running";
    EXPECT_EQ(std::string(minigame::kTone1), "Resources\\Sounds\\Milestone3\\MiniGames\\BlinkSound2.wav");
    EXPECT_TRUE(MachineOf(machine)._isRunning);
    EXPECT_FALSE(Get<GaugePuzzleComponent>(needle)._isPressed) << "the needle stops";
    const float stopped = NeedleAngle();
    testing::internal::CaptureStdout();
    Run(121);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NEAR(NeedleAngle(), stopped, 1e-4f);
    EXPECT_EQ(out, "Cube spawned: Battery 1\n");
    EXPECT_EQ(CubesOf(Cube::Battery).size(), 1u);
    EXPECT_EQ(Requests("Sound2D_PlayOneShot", cubes::kMachineDoneSound), 1u);
    EXPECT_TRUE(Get<TutorialComponent>(tutorial).obj4_battery);
    EXPECT_FALSE(Alive(soil)) << "the soil is used";
}

TEST_F(GaugePuzzleTest, APressIsAHitWithinTenDegreesOfTheHotspot) {
    Step();
    Press(); // started
    Get<GaugePuzzleComponent>(needle)._isPressed = false; // hold the needle still for exact angles
    for (const auto& [angle, hit] : {std::pair{30.0f, true}, std::pair{50.0f, true}, std::pair{29.9f, false},
                                     std::pair{50.1f, false}}) {
        Puzzle()._hotspotAngle = 40.0f;
        Puzzle()._hits = 0;
        recorder->Clear();
        Get<GaugePuzzleComponent>(needle)._isPressed = true; // swinging, so the press is scored
        SetNeedle(angle);
        Get<GaugePuzzleComponent>(button)._isPressed = true;
        w.systemMgr->GetSystem<GaugePuzzleSystem>()->Update();
        Get<GaugePuzzleComponent>(needle)._isPressed = false;
        ASSERT_EQ(OneShots3D().size(), 1u) << angle;
        EXPECT_EQ(OneShots3D()[0], hit ? minigame::kTone1 : minigame::kLoseSound) << angle;
    }
}

TEST_F(GaugePuzzleTest, AMissResetsTheCountAndTheSpeed) {
    Step();
    Press();
    PressAt(0.0f);
    PressAt(0.0f);
    // The seeded engine draws the third hotspot low enough that 60 degrees
    // above it is still on the needle's swing (past +90 the angle would read
    // back folded over): the press is a clean miss.
    ASSERT_LE(Puzzle()._hotspotAngle, 20.0f) << "the seeded draw is not the one this case was written for";
    PressAt(60.0f);
    EXPECT_EQ(Puzzle()._hits, 0);
    EXPECT_EQ(OneShots3D().back(), minigame::kLoseSound);
    // Back to 60 degrees per second.
    SetNeedle(0.0f);
    Get<GaugePuzzleComponent>(needle)._modeFlag = true;
    Run(30);
    EXPECT_NEAR(NeedleAngle(), 30.0f, 0.01f);
    PressAt(0.0f);
    EXPECT_EQ(OneShots3D().back(), minigame::kTone1) << "the next hit is the first again";
    EXPECT_FALSE(MachineOf(machine)._isRunning);
}

TEST_F(GaugePuzzleTest, TheNeedleTurnsBackAtTheEndsOfItsSwing) {
    Step();
    Press();
    SetNeedle(80.0f);
    Get<GaugePuzzleComponent>(needle)._modeFlag = true;
    float highest = -1000.0f;
    for (int frame = 0; frame < 40; ++frame) {
        Step();
        highest = std::max(highest, NeedleAngle());
    }
    EXPECT_GE(highest, 90.0f);
    EXPECT_LT(highest, 91.01f) << "turns on the first frame at or past +90";
    EXPECT_FALSE(Get<GaugePuzzleComponent>(needle)._modeFlag);
    EXPECT_LT(NeedleAngle(), 90.0f);
}

TEST_F(GaugePuzzleTest, SparksRunJustOverHalfASecondEvenWhenPausedBetween) {
    Step();
    Press();
    PressAt(0.0f);
    EXPECT_TRUE(Get<ParticleSystemComponent>(needle).active);
    EXPECT_EQ(Requests("Sound3D_PlayLoop", minigame::kSparksSound), 1u);
    GetFrameTimer().SetTimeScale(0.0f); // a paused stretch does not count and does not strand them
    Run(100);
    EXPECT_TRUE(Get<ParticleSystemComponent>(needle).active);
    GetFrameTimer().SetTimeScale(1.0f);
    int frames = 0;
    while (Get<ParticleSystemComponent>(needle).active && frames < 100) {
        Step();
        ++frames;
    }
    EXPECT_NEAR(frames, 31, 2);
    EXPECT_EQ(Requests("Sound_StopSound", minigame::kSparksSound), 1u);
}

TEST_F(GaugePuzzleTest, PressesAreDroppedWhileNoBatteryMachineWaits) {
    Step();
    MachineOf(machine)._isRunning = true;
    Press();
    EXPECT_FALSE(Get<GaugePuzzleComponent>(needle)._isPressed) << "running already";
    MachineOf(machine)._isRunning = false;
    Get<ResourceCubeReceptacleComponent>(machine.receptacles[0])._cube = ecs::kNoEntity;
    Place(soil, Vector3(30.0f, 0.0f, 0.0f));
    Press();
    EXPECT_FALSE(Get<GaugePuzzleComponent>(needle)._isPressed) << "no inputs";
    EXPECT_FALSE(Puzzle()._puzzleStarted);
    EXPECT_EQ(Requests("Sound3D_PlayOneShot", minigame::kLoseSound) + Requests("Sound3D_PlayOneShot", minigame::kTone1),
              0u);
}

} // namespace
} // namespace cubetest
