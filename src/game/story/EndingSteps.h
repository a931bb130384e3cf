#pragma once

#include "game/story/StepSystems.h"

// How a run ends. GAME_OVER freezes the player, silences the ship and shows
// the game-over page with its buttons and a free cursor. GAME_COMPLETED
// fades in the closing picture and, once it is in, changes to the ending
// scene. ENDING, in the ending scene, closes the cryopod, fades the picture
// out, dims the ship's lights while the ship AI speaks, fades the last
// picture in with a farewell line and asks for the credit roll.

VEL_STEP_HANDLER(GameOverObjectStart, "Game Over Object Start", EntityMovedIn);

VEL_STEP_HANDLER(GameCompletedObjectiveStart, "Game Over Object Start", EntityMovedIn);

// Runs whether or not the game is active: the scene changes once a closing
// picture has faded in.
VEL_STEP_UPDATE(GameCompleteUpdate, "Game Complete Update", GameCompletedComponent);

VEL_STEP_HANDLER(EndingObjectiveStart, "Ending Objective Start", EntityMovedIn);

// One phase a frame, on the unscaled delta, only while the game is active.
VEL_STEP_UPDATE(EndingUpdate, "Start Of Leg1 Update", EndingComponent);
