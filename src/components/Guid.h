#pragma once

#include <array>
#include <cstdint>
#include <cstring>

namespace QEL {

// The 128-bit resource id. A compiled resource file is named by it; the
// all-zero id stands for "no resource" in the mesh, particle and sound
// components.
struct _GUID {
    std::uint32_t Data1 = 0;
    std::uint16_t Data2 = 0;
    std::uint16_t Data3 = 0;
    std::array<std::uint8_t, 8> Data4{};

    // Ids compare byte for byte.
    friend bool operator==(const _GUID& a, const _GUID& b) {
        return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 && a.Data4 == b.Data4;
    }
    friend bool operator!=(const _GUID& a, const _GUID& b) { return !(a == b); }

    bool IsZero() const { return *this == _GUID{}; }
};

static_assert(sizeof(_GUID) == 16, "a resource id is sixteen bytes");

} // namespace QEL
