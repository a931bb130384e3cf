#pragma once

#include <cstdint>
#include <string_view>

namespace ecs {

// A 64-bit entity id: 0..2047 are local (scene) ids, 2048..2559 global ids,
// and kNoEntity (2560) means "no entity" everywhere.
using EntityId = std::uint64_t;

inline constexpr EntityId kFirstGlobalId = 2048;
inline constexpr EntityId kEntityCount = 2560;
inline constexpr EntityId kNoEntity = 2560;

// Rows of every component column; an archetype holds at most this many entities.
inline constexpr std::uint64_t kArchetypeRows = 128;

// Row value of a free entity record.
inline constexpr std::uint64_t kNoRow = 256;

inline constexpr bool IsLocalId(EntityId id) { return id < kFirstGlobalId; }
inline constexpr bool IsGlobalId(EntityId id) { return id >= kFirstGlobalId && id < kEntityCount; }

// 64-bit FNV-1a over bytes: the signature hash, and a handy way to make fixed
// type ids for event and system types from their names.
inline constexpr std::uint64_t kFnvOffsetBasis = 0xcbf29ce484222325ull;
inline constexpr std::uint64_t kFnvPrime = 0x100000001b3ull;

constexpr std::uint64_t Fnv1a(const unsigned char* bytes, std::size_t count,
                              std::uint64_t h = kFnvOffsetBasis) {
    for (std::size_t i = 0; i < count; ++i) {
        h ^= bytes[i];
        h *= kFnvPrime;
    }
    return h;
}

constexpr std::uint64_t HashTypeName(std::string_view name) {
    std::uint64_t h = kFnvOffsetBasis;
    for (char c : name) {
        h ^= static_cast<unsigned char>(c);
        h *= kFnvPrime;
    }
    return h;
}

} // namespace ecs
