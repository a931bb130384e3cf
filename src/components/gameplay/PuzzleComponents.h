#pragma once

#include "components/ComponentRecord.h"
#include "components/Guid.h"
#include "components/gameplay/ResourceCubeComponents.h"
#include "core/math/Vector3.h"

#include <cstdint>
#include <deque>

// The blinking indicator beside a machine's output point.
struct CubeOutputLight {
    enum LightType : std::int32_t { Light = 0, Texture = 1 };

    LightType Type = Light;
    ResourseCubeComponent::Cubetype _cubeType = ResourseCubeComponent::Default; // kind last produced here
    float _timer = 0.0f;                  // seconds into the current blink phase
    bool _isBlinking = false;
    bool _isLit = false;
    QEL::_GUID _originalMaterialID;       // the child mesh's own material while lit
    QEL::_GUID LightMaterialID;           // material shown while lit (Texture type)
};

// One part of the gauge mini-game: the hotspot or the swinging needle.
struct GaugePuzzleComponent {
    enum GaugeType : std::int32_t { Hotspot = 0, Needle = 1 };

    GaugeType Type = Hotspot;
    // On the needle: its angle is rising (towards +90). On the button: an
    // attempt is in progress (the needle has been started). Never in files.
    bool _modeFlag = false;
    bool _isPressed = false; // used by the player, not yet handled by the puzzle
};

// One light or one lever of the light-sequence mini-game.
struct LightPuzzleComponent {
    enum ButtonType : std::int32_t { Light = 0, Lever = 1 };

    ButtonType Type = Light;
    std::deque<float> _blinkSteps;        // durations of the pending blink steps, oldest first
    QEL::_GUID _originalMaterialID;
    QEL::_GUID LightMaterialID;
    Vector3 StartPosition;                // a lever's rotation at rest, Euler degrees
    Vector3 EndPosition;                  // a lever's rotation when pulled, Euler degrees
    float _timer = 0.0f;
    bool _isOn = false;
    bool _isMoving = false;
    std::int32_t LeverNumber = 1;
    std::int32_t _sequenceIndex = 0;
};

VEL_COMPONENT(CubeOutputLight, ecs::ComponentKind::Data, 0xBE5DB7DDA42F8893ull, "Cube Output Light",
              components::InspectorForm::Own);
VEL_COMPONENT(GaugePuzzleComponent, ecs::ComponentKind::Data, 0xB01F2C382912A111ull, "Gauge Puzzle Component",
              components::InspectorForm::Own);
VEL_COMPONENT(LightPuzzleComponent, ecs::ComponentKind::Data, 0x7CDDEC69C6037954ull, "Light Puzzle Component",
              components::InspectorForm::Own);
