#include "GameplayWorld.h"

#include "game/gameplay/PlayerSystems.h"

#include <gtest/gtest.h>

namespace {

using gameplaytest::kHalfHeight;

class PlayerMovement : public gameplaytest::GameplayWorld {};

class PlayerMovementAtRate : public gameplaytest::GameplayWorld, public testing::WithParamInterface<int> {};

// W held for 1 s on the deck with the whole physics step: the body speeds up
// to the walking speed (5 m/s) and holds it, on the deck, facing where it
// faced; let go, it stops within a fraction of a second. The same at 30 and
// 60 frames a second.
TEST_P(PlayerMovementAtRate, WalksAtTheWalkingSpeedAndStopsOnTheDeck) {
    const int fps = GetParam();
    MakePlayer();
    Deck();
    uitest::FixedStep step(1.0 / fps);
    Run(step, fps / 4); // settle on the deck
    const Vector3 start = Position();
    Hold('W');
    Run(step, fps);
    const Vector3 end = Position();
    EXPECT_NEAR(HorizontalSpeed(), 5.0f, 0.5f);
    EXPECT_NEAR(start.z - end.z, 4.4f, 0.6f) << "about 5 m/s after a quarter second's speed-up";
    EXPECT_NEAR(end.x, start.x, 0.01f);
    EXPECT_NEAR(end.y, kHalfHeight, 0.1f) << "the deck holds the player up";
    Hold('W', false);
    Run(step, fps / 5);
    EXPECT_LT(HorizontalSpeed(), 0.05f) << "braking halves the speed every 1/60 s";
}

// The right stick turns 150 degrees a second and the left stick walks, at 30
// and at 60 frames a second alike.
TEST_P(PlayerMovementAtRate, SticksTurnAndWalk) {
    const int fps = GetParam();
    Tarnex::InputSystem& in = Tarnex::g_InputSystem;
    MakePlayer();
    Deck();
    uitest::FixedStep step(1.0 / fps);
    in.usingController = true;
    in.controllerState.gamepad.thumbRX = 16000;
    in.rightStick = Vector2(0.5f, 0.0f);
    Run(step, fps / 2);
    EXPECT_NEAR(Yaw(), -37.5f, 0.05f) << "half a stick for half a second";
    in.controllerState.gamepad.thumbRX = 0;
    in.rightStick = Vector2(0.0f, 0.0f);
    in.controllerState.gamepad.thumbLY = 32767;
    in.leftStick = Vector2(0.0f, 1.0f);
    const Vector3 start = Position();
    Run(step, fps);
    const Vector3 moved = Position() - start;
    // The walking force stops at |vx| + |vz| = 5, so a heading off the axes walks slower.
    const float heading = 37.5f / 57.29578f;
    EXPECT_NEAR(HorizontalSpeed(), 5.0f / (std::sin(heading) + std::cos(heading)), 0.4f);
    EXPECT_NEAR(std::atan2(-moved.x, -moved.z), -37.5f / 57.29578f, 0.05f) << "forward is where the body faces";
}

INSTANTIATE_TEST_SUITE_P(Fps, PlayerMovementAtRate, testing::Values(60, 30));

TEST_F(PlayerMovement, BrakingIsPerSecondNotPerFrame) {
    EXPECT_FLOAT_EQ(PlayerSystem::BrakeFactor(1.0f / 60.0f), 0.5f);
    EXPECT_NEAR(PlayerSystem::BrakeFactor(1.0f / 30.0f), 0.25f, 1e-6f);
    EXPECT_FLOAT_EQ(PlayerSystem::BrakeFactor(0.0f), 1.0f);
}

// A wall two metres ahead: the player walks up to it and stays there.
TEST_F(PlayerMovement, WalkingIntoAWallStopsAtTheWall) {
    MakePlayer();
    Deck();
    const float face = -2.0f; // the wall's near face
    Solid(Vector3(0.0f, 1.5f, face - 0.1f), Vector3(3.0f, 1.5f, 0.1f));
    uitest::FixedStep step(1.0 / 60.0);
    Hold('W');
    Run(step, 120);
    EXPECT_GT(Position().z, face + 0.3f - 0.05f) << "the player's box stays in front of the wall";
    EXPECT_LT(Position().z, face + 0.3f + 0.4f) << "and it got there";
    EXPECT_NEAR(Position().y, kHalfHeight, 0.1f);
}

// Mouse look: 0.1 degree a pixel, yaw on the body and pitch on the head,
// never inverted; nothing while the cursor is free (menus, pause).
TEST_F(PlayerMovement, MouseTurnsTheBodyAndPitchesTheHeadByThePixel) {
    MakePlayer();
    uitest::FixedStep step(1.0 / 60.0);
    Tarnex::InputSystem& in = Tarnex::g_InputSystem;
    in.invertX = in.invertY = true; // the settings' inversion reaches the stick only
    in.mouseDelta = Vector2(100.0f, 50.0f);
    Run(step, 1);
    EXPECT_NEAR(Yaw(), -10.0f, 0.01f) << "moving right turns right";
    EXPECT_NEAR(Pitch(), -5.0f, 0.01f) << "moving down looks down";
    in.mouseDelta = Vector2(0.0f, -2000.0f);
    Run(step, 1);
    EXPECT_NEAR(Pitch(), 80.0f, 0.01f) << "the head stops at 80 degrees";
    in.cursorLocked = false;
    in.mouseDelta = Vector2(100.0f, 50.0f);
    Run(step, 1);
    EXPECT_NEAR(Yaw(), -10.0f, 0.01f);
    EXPECT_NEAR(Pitch(), 80.0f, 0.01f);
    in.invertX = in.invertY = false;
}

// Footsteps every 0.5 s while walking, every 0.4 s with the faster sound under
// a boost; none while standing, and the rhythm goes on even against a wall
// (only the input counts).
TEST_F(PlayerMovement, FootstepsKeepTheirRhythm) {
    MakePlayer();
    Deck();
    uitest::FixedStep step(0.1);
    Run(step, 10);
    EXPECT_TRUE(sounds.empty()) << "no steps while standing";
    Hold('D');
    Run(step, 10);
    EXPECT_EQ(Count(kFootstepsSound), 2);
    Hold('D', false);
    Get<PlayerComponent>(player).SpeedBuffTimer = 5.0f;
    Run(step, 3);
    Hold('A');
    Run(step, 8);
    EXPECT_EQ(Count(kFootstepsFasterSound), 2);
    EXPECT_EQ(Count(kFootstepsSound), 2);
}

// While the game is paused nothing of the player acts: no turning, no
// walking force, no footsteps.
TEST_F(PlayerMovement, NothingActsWhilePaused) {
    MakePlayer();
    Deck();
    uitest::FixedStep step(1.0 / 60.0);
    Run(step, 15);
    const Vector3 start = Position();
    GetFrameTimer().SetTimeScale(0.0f);
    Hold('W');
    Tarnex::g_InputSystem.mouseDelta = Vector2(50.0f, 0.0f);
    Run(step, 60);
    EXPECT_NEAR(Yaw(), 0.0f, 1e-4f);
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(Get<RigidBodyComponent>(player).NetForce, Vector3()) << "no walking force is gathered";
    GetFrameTimer().SetTimeScale(1.0f);
    Tarnex::g_InputSystem.mouseDelta = Vector2(0.0f, 0.0f);
    Run(step, 1);
    EXPECT_LT((Position() - start).Length(), 0.2f) << "nothing was saved up while paused";
}

} // namespace
