#pragma once

#include "ecs/System.h"
#include "game/gameplay/MiniGameSounds.h"

#include <cstdint>

// How far the gauge puzzle has got.
struct GaugePuzzleRun {
    bool _puzzleStarted = false;
    bool _newHotspotNeeded = false;
    bool _sparksOn = false;
    float _sparksTimer = 0.0f; // seconds the sparks have been on
    std::int32_t _hits = 0;
    float _hotspotAngle = 0.0f; // degrees, in [-90, 90)
};

// The gauge that starts the battery machine: the first press sets the needle
// swinging between -90 and +90 degrees; each later press is a hit when the
// needle is within 10 degrees of the hotspot, which then jumps elsewhere and
// the needle speeds up. Three hits in a row start every battery machine
// waiting with its inputs in; a miss starts the count again. Every hit or
// miss makes the needle spark for half a second. Presses count only while
// such a machine waits.
struct GaugePuzzleSystem : ecs::SystemBase, ecs::RunState<GaugePuzzleRun> {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("GaugePuzzleSystem"), "Gauge Puzzle System");
    static constexpr float kHitWindow = 10.0f;
    static constexpr float kAngleSlack = 1e-3f;
    static constexpr float kSparkSeconds = 0.5f;
    static constexpr int kHitsToWin = 3;

    void Update();

private:
    void DrawHotspot();
    void PlaceHotspots();
    void Press(ecs::EntityId button);
    void StepSparks(float dt);
};
