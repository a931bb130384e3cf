#pragma once

#include "ecs/System.h"
#include "game/gameplay/MiniGameSounds.h"

#include <cstdint>

struct LightPuzzleComponent;
struct MeshComponent;
struct TransformComponent;

// How far the light puzzle has got.
struct LightPuzzleRun {
    bool _sequenceReady = false;
    std::int32_t _slotCount = 0;
    // -1 waiting for the button, 1..N the slot expected next, 0 solved or not set up.
    std::int32_t _expectedIndex = 0;
};

// The light puzzle that starts the soil machine. Slots (entities with
// children) each hold a light and a lever; they get a hidden order 1..N. The
// button (no parent, no children), pressed while a soil machine has its
// inputs, blinks all lights three times and then lights them one by one in
// that order, each with its tone. Pulling the levers in the same order
// lights each slot; a wrong pull darkens everything with the failure sound
// and the button must be pressed again. The last right pull keeps the lights
// on for 5 s, starts the soil machine and draws a new order.
struct LightPuzzleSystem : ecs::SystemBase, ecs::RunState<LightPuzzleRun> {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("LightPuzzleSystem"), "Light Puzzle System");
    static constexpr float kBlinkStep = 0.3f;
    static constexpr float kLeverStep = 0.25f;
    static constexpr float kSolvedHold = 5.0f;

    void Update();

private:
    void SetUp();
    void Pull(ecs::EntityId slot);
    void StepPart(ecs::EntityId id, LightPuzzleComponent& part, TransformComponent& t, MeshComponent& mesh, float dt);
};
