#pragma once

#include "game/story/StepSystems.h"

// The second leg of the journey. The ship sets off and trips into a blackout;
// the player resets the two cortex switches (office and lounge), returns to
// the cockpit, rides out the asteroid field while the journey bar fills
// (fuel cells in the engine room give bursts of hyperdrive), and is called
// back to the cockpit once more, which completes the game. Each step sets
// itself up on its first frame; nothing moves while the game is not active.
// With the developer test keys on, key 5 gives every ship a fuel cell during
// the asteroid field.

VEL_STEP_UPDATE(L2StartUpdate, "L2StartUpdate", L2StartComponent);
VEL_STEP_UPDATE(L2BlackoutUpdate, "L2BlackoutUpdate", L2BlackoutComponent);
VEL_STEP_UPDATE(L2InterludeUpdate, "L2InterludeUpdate", L2InterludeComponent);
VEL_STEP_UPDATE(L2AsteroidUpdate, "L2AsteroidUpdate", L2AsteroidComponent);
VEL_STEP_UPDATE(L2EndUpdate, "L2EndUpdate", L2EndComponent);
