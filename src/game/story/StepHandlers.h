#pragma once

#include "components/sound/SoundComponent.h"
#include "game/story/StepSystems.h"

// The one-off work of the leg-1 steps. A start handler runs when the
// objective holder gains its step component (EntityMovedIn), an end handler
// when it loses it (EntityMovedOut); both print their line on standard output.
// On one swap the old step's end line comes before the new step's start line.
// A move that keeps the step (any other component added to or removed from
// the holder) runs neither (story::EnteredStep, story::LeftStep).

// The sound group of the gameplay music that begins once the pipe tutorial is over.
inline constexpr SoundType kGameplayMusicSoundType = SoundType::Music;

// Ship health 50, progress bar and health hidden, the hidden cubes lowered
// out of reach, the player asleep, the machines off, the destruction sound.
VEL_STEP_HANDLER(StartOfLeg1ObjectiveStart, "Start Of Leg1 Objective Start", EntityMovedIn);
VEL_STEP_HANDLER(StartOfLeg1ObjectiveEnd, "Start Of Leg1 Objective End", EntityMovedOut);
// Cockpit switches off and disabled, the prompt line.
VEL_STEP_HANDLER(AiBriefObjectiveStart, "Ai Brief Objective Start", EntityMovedIn);
VEL_STEP_HANDLER(AiBriefObjectiveEnd, "Ai Brief Objective End", EntityMovedOut);
// Production flags cleared (soil excepted) and the meal forgotten, the machines on.
VEL_STEP_HANDLER(CreateFuelCubeForHyperDriveObjectiveStart, "Create Fuel Cube For Hyper Drive Objective Start",
                 EntityMovedIn);
VEL_STEP_HANDLER(CreateFuelCubeForHyperDriveObjectiveEnd, "Create Fuel Cube For Hyper Drive Objective End",
                 EntityMovedOut);
VEL_STEP_HANDLER(FixPipe1ObjectiveStart, "Fix Pipe Objective 1 Start", EntityMovedIn);
VEL_STEP_HANDLER(FixPipe1ObjectiveEnd, "Fix Pipe Objective 1 End", EntityMovedOut);
// Pipes 2 to 4 start their timer at 0.
VEL_STEP_HANDLER(FixPipe2ObjectiveStart, "Fix Pipe Objective 2 Start", EntityMovedIn);
VEL_STEP_HANDLER(FixPipe2ObjectiveEnd, "Fix Pipe Objective 2 End", EntityMovedOut);
VEL_STEP_HANDLER(FixPipe3ObjectiveStart, "Fix Pipe Objective 3 Start", EntityMovedIn);
VEL_STEP_HANDLER(FixPipe3ObjectiveEnd, "Fix Pipe Objective 3 End", EntityMovedOut);
VEL_STEP_HANDLER(FixPipe4ObjectiveStart, "Fix Pipe Objective 4 Start", EntityMovedIn);
// The gameplay music fades in and loops from here on.
VEL_STEP_HANDLER(FixPipe4ObjectiveEnd, "Fix Pipe Objective 4 End", EntityMovedOut);
VEL_STEP_HANDLER(EndOfLeg1ObjectiveStart, "End Of Leg1 Objective Start", EntityMovedIn);
VEL_STEP_HANDLER(EndOfLeg1ObjectiveEnd, "End Of Leg1 Objective End", EntityMovedOut);

