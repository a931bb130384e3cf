#pragma once

#include "game/story/StepSystems.h"

// The opening of the game scene. START_OF_LEG_1: the player lies locked
// while the ship AI speaks, wakes after a few seconds with a long camera
// shake, and the step ends at 30 s. AI_BRIEF: after 3.5 s the objective
// "Respond to K.E.S.T." appears and the cockpit switches come alive; from 7 s
// on the first switch turned on ends the step. Both wait while the game is
// not active and run on the scaled delta.

VEL_STEP_UPDATE(StartOfLeg1Update, "Start Of Leg1 Update", StartOfLeg1Component);

VEL_STEP_UPDATE(AiBriefUpdate, "Ai Brief Update", AiBriefComponent);
