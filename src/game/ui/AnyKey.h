#pragma once

#include "core/input/InputSystem.h"

namespace Tarnex {

// Whether any key, mouse button or controller code went down this frame.
inline bool AnyKeyPressed(const InputSystem& input) {
    for (const auto& [key, state] : input.keyStates)
        if (state == keyPressed)
            return true;
    for (const auto& [code, state] : input.padStates)
        if (state == keyPressed)
            return true;
    return false;
}

} // namespace Tarnex
