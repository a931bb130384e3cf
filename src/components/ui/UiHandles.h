#pragma once

#include "components/Guid.h"

#include <string>

// Texture and font handles of the UI components: a resource id paired with
// the source path of the resource it names.
namespace components {

// The "unset" form of a UI handle: every bit of Data1 set, all else 0. It is
// the default of the sprite, slider, check-box and hover handles.
inline constexpr QEL::_GUID kUnsetHandle{0xFFFFFFFFu, 0, 0, {}};

inline bool IsUnsetHandle(const QEL::_GUID& handle) { return handle == kUnsetHandle; }

// Whether a handle and its source path name a resource that the resource
// manager should load for a new entity: the handle is neither the zero id nor
// the unset form, and the path is not empty. A row left at its defaults
// therefore never asks for a load of an empty path.
inline bool HandleNamesResource(const QEL::_GUID& handle, const std::string& fileName) {
    return !handle.IsZero() && !IsUnsetHandle(handle) && !fileName.empty();
}

} // namespace components
