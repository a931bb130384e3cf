#pragma once

#include <cstdint>

namespace Objectives {

// The objectives of the level script, in the order of the journey.
enum obj_t : std::int32_t {
    NONE = 0,
    START_OF_LEG_1 = 1,
    AI_BRIEF = 2,
    FIX_PIPE_1 = 3,
    FIX_PIPE_2 = 4,
    FIX_PIPE_3 = 5,
    FIX_PIPE_4 = 6,
    CREATE_FUEL_CUBE_FOR_HYPER_DRIVE = 7,
    END_OF_LEG_1 = 8,
    L2_START = 9,
    L2_BLACKOUT = 10,
    L2_INTERLUDE = 11,
    L2_ASTEROID = 12,
    L2_END = 13,
    ENDING = 14,
    GAME_OVER = 15,
    GAME_COMPLETED = 16,
};

// The type id of the step component that carries out `objective`; 0 for NONE
// and for any value outside 1 to 16.
std::uint64_t GetObjectiveComponentId(std::int32_t objective);

} // namespace Objectives
