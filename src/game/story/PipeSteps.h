#pragma once

#include "game/story/StepSystems.h"

// The repair tutorial: the pipe nearest the player bursts, then the one
// furthest away, then two random fixable objects; each step waits for the
// HUD's count of broken objects to reach 0 (pipe 3 goes on at once). Nothing
// moves while the game is not active. With the developer test keys on, keys
// 1 to 4 repair everything broken during their step.

VEL_STEP_UPDATE(FixPipe1Update, "Fix Pipe 1 Update", FixPipe1Component);
VEL_STEP_UPDATE(FixPipe2Update, "Fix Pipe 2 Update", FixPipe2Component);
VEL_STEP_UPDATE(FixPipe3Update, "Fix Pipe 3 Update", FixPipe3Component);
VEL_STEP_UPDATE(FixPipe4Update, "Fix Pipe 4 Update", FixPipe4Component);
