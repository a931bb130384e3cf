#pragma once

#include "components/ComponentRecord.h"

#include <deque>
#include <string>

// One subtitle line of the playing voice clip and the seconds it stays shown.
struct Subtitle {
    std::string text;
    float time = 0.0f;
};

// The player entity's speed buff, camera shake, movement lock, cube release
// request and narration queue. The fields with an underscore that are
// reflected are carried by files like the others; the rest is runtime state.
struct PlayerComponent {
    float SpeedBuffTimer = 0.0f;
    float SpeedModifier = 1.0f;
    bool _isEatingBlocked = false; // eating is refused while set
    float cameraShakeFrequency = 8.0f;
    float cameraShakeAngle = 0.125f;
    float _cameraShakeIntensity = 0.0f;
    float _cameraShakeDuration = 0.0f;
    float _cameraShakeTime = 0.0f;
    bool MovementLocked = false;
    bool _isResCubeReleaseRequested = false;
    bool _isEasterEggFound = false;
    std::deque<std::string> _narrationQueue; // narration ids, oldest first
    std::string _currentClipPath;            // empty when no clip plays
    std::deque<Subtitle> _subtitleQueue;     // lines of the playing clip, oldest first
};

VEL_COMPONENT(PlayerComponent, ecs::ComponentKind::Data, 0x29713273C6A51A8Full, "PlayerComponent",
              components::InspectorForm::Reflected);
