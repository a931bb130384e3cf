#pragma once

#include "components/settings/Settings.h"
#include "core/input/InputSystem.h"

namespace Tarnex {

// The input system's view of a settings record: invert X, invert Y and the
// stick sensitivity, read from `settings` whenever the poll asks. The record
// must outlive the input system's use of it.
inline InputSettingsSource InputSettingsSourceOf(const Settings& settings) {
    return {&settings, [](const void* context) {
                const Settings& s = *static_cast<const Settings*>(context);
                return InputSettings{s.GetInvertXAxis(), s.GetInvertYAxis(), s.GetThumbSensitivity()};
            }};
}

} // namespace Tarnex
