#pragma once

#include <rapidjson/document.h>

#include "ecs/ComponentMgr.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// Entity and type ids in scene and prefab files are 64-bit patterns: written
// unsigned, or as the same bits negative.
inline bool ReadIdPattern(const rapidjson::Value& value, std::uint64_t& out) {
    if (value.IsUint64())
        out = value.GetUint64();
    else if (value.IsInt64())
        out = static_cast<std::uint64_t>(value.GetInt64());
    else
        return false;
    return true;
}

// The ids of a "ComponentGUIDS" array in order; returns how many elements
// were not whole numbers (they are left out).
inline std::size_t CollectTypeIds(const rapidjson::Value& array, std::vector<std::uint64_t>& out) {
    std::size_t skipped = 0;
    for (const rapidjson::Value& element : array.GetArray()) {
        std::uint64_t id = 0;
        if (ReadIdPattern(element, id))
            out.push_back(id);
        else
            ++skipped;
    }
    return skipped;
}

// Takes out of `ids` those that name no registered component type, telling
// each to `say`, so that the file's reader names the file and the archetype
// rather than the archetype manager naming neither.
template <class Say>
void LeaveOutUnregistered(const ecs::ComponentMgr& types, std::vector<std::uint64_t>& ids, Say&& say) {
    std::erase_if(ids, [&](std::uint64_t id) {
        if (types.FindRecord(id) != nullptr)
            return false;
        say(id);
        return true;
    });
}
