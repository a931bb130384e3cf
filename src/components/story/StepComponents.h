/*
 * Gives sixteen plain structs their starting values, one for each objective from 1 to 16, and
 * records each struct as a data component. A step's progress lives entirely in its struct: timers
 * that start at zero, flags that start false, and the delays and durations that go with them. The
 * records at the end tie each struct to a 64-bit type id, and GetObjectiveComponentId leads from
 * an objective number to such an id. The struct, its default objective and its id therefore have
 * to stay matched when a step is added or changed.
 */
#pragma once

#include "components/ComponentRecord.h"
#include "components/story/Objectives.h"

#include <cstdint>
#include <string>
#include <vector>

// The working state of each objective step. Every step holds its own
// objective in `objective`, which it passes on when it ends itself. None of
// these types is reflected: a step always starts from the defaults below.

struct StartOfLeg1Component {
    // The default has to name this step's own objective, because the step hands this value on when
    // it ends.
    Objectives::obj_t objective = Objectives::START_OF_LEG_1;
    float elapsed = 0.0f;
    float wakeUpTime = 6.0f;
    bool wokenUp = false;
    // With the defaults the times run in the order 6 (wake up), 15 (movement lock), 22 (shake
    // duration) and 30 (end). Changing one of them can change that order.
    float endTime = 30.0f;
    float movementLockTime = 15.0f;
    float wakeShakeDuration = 22.0f;
    bool narrationStarted = false;
    // Both saved shake values start at 0, which says nothing about the real shake until something
    // has been stored in them.
    float savedShakeAngle = 0.0f;
    float savedShakeFrequency = 0.0f;
    float wakeShakeAngle = 15.0f;
    float wakeShakeFrequency = 0.2f;
};

struct AiBriefComponent {
    Objectives::obj_t objective = Objectives::AI_BRIEF;
    float elapsed = 0.0f;
    bool objectiveShown = false;
    bool spareFlag = false;
    float briefDuration = 7.0f;
    // Half of briefDuration: 3.5 of the 7 seconds.
    float objectiveDelay = 3.5f;
};

// Unlike the three later pipe steps, this one has no pipesBroken flag.
struct FixPipe1Component {
    Objectives::obj_t objective = Objectives::FIX_PIPE_1;
    float elapsed = 0.0f;
    float breakDelay = 5.0f;
};

// The later pipe steps keep their objective last.
struct FixPipe2Component {
    float elapsed = 0.0f;
    bool pipesBroken = false;
    float breakDelay = 0.5f;
    // Member order matters for brace initialisation: FixPipe2Component{1.0f} sets elapsed, while
    // the same braces on FixPipe1Component would not compile, since its first member is the enum.
    Objectives::obj_t objective = Objectives::FIX_PIPE_2;
};

struct FixPipe3Component {
    float elapsed = 0.0f;
    bool pipesBroken = false;
    float breakDelay = 0.5f;
    Objectives::obj_t objective = Objectives::FIX_PIPE_3;
};

struct FixPipe4Component {
    float elapsed = 0.0f;
    bool pipesBroken = false;
    // As long as in the first pipe step; the second and third steps use 0.5.
    float breakDelay = 5.0f;
    Objectives::obj_t objective = Objectives::FIX_PIPE_4;
};

struct CreateFuelCubeForHyperDriveComponent {
    Objectives::obj_t objective = Objectives::CREATE_FUEL_CUBE_FOR_HYPER_DRIVE;
    // Signed because the count starts below zero; -2 to 13 makes sixteen stages.
    std::int32_t stage = -2; // tutorial stage, -2 to 13
    float stageTime = 0.0f;
    bool soilMade = false;
    bool foodEaten = false;
    bool batteryMade = false;
    bool fuelCellMade = false;
    float movementDistance = 0.0f;
    // Starts false, so the entry of stage -2 is still due on a new component. Whatever changes
    // stage has to clear this flag too, or the new stage would count as already entered.
    bool stageEntered = false; // the current stage's entry has run
};

// Holds no timer or flag, so the step remembers nothing of its own between frames.
struct EndOfLeg1Component {
    Objectives::obj_t objective = Objectives::END_OF_LEG_1;
};

struct L2StartComponent {
    Objectives::obj_t objective = Objectives::L2_START;
    float elapsed = 0.0f;
    float progressMarker = 0.0f;
};

struct L2BlackoutComponent {
    Objectives::obj_t objective = Objectives::L2_BLACKOUT;
    float elapsed = 0.0f;
    // No count of switches can be -1, so a comparison with the first real count always finds a
    // difference, even when that count is 0.
    std::int32_t shownSwitchesOn = -1; // cortex switches on as the objective panel last said; -1 before it
};

struct L2InterludeComponent {
    Objectives::obj_t objective = Objectives::L2_INTERLUDE;
    float elapsed = 0.0f;
};

struct L2AsteroidComponent {
    Objectives::obj_t objective = Objectives::L2_ASTEROID;
    bool started = false;
    float progressMarker = 0.0f;
    // Both countdowns start full at 10, whereas hyperdriveTimeLeft starts at 0.
    float pipeBurstCountdown = 10.0f;
    float asteroidHitCountdown = 10.0f;
    float hyperdriveTimeLeft = 0.0f;
};

struct L2EndComponent {
    Objectives::obj_t objective = Objectives::L2_END;
    float elapsed = 0.0f;
};

struct EndingComponent {
    Objectives::obj_t objective = Objectives::ENDING;
    std::int32_t nextScene = 9; // the credit roll
    // Entries pair up by position with clipDurations: the first clip goes with 17.5 and the second
    // with 3.5, 21 seconds together. Keep both lists the same length. These are bare clip names,
    // while GameCompletedComponent lists full paths.
    std::vector<std::string> voiceClips{"15.1-EndingOpeningSpeech", "15.2-SeeYouSoon"};
    std::vector<float> clipDurations{17.5f, 3.5f};
    std::string loopSound = "Resources\\Sounds\\Milestone3\\Cryopod.wav";
    std::string closeSound = "Resources\\Sounds\\Milestone3\\CryoPod_Close_SFX.wav";
    float fadeOutDelay = 5.0f;
    float lightFadeDuration = 14.0f;
    float lightFadeIntensity = 0.0f;
    float spriteFadeOutDuration = 4.0f;
    float spriteFadeInDuration = 4.0f;
    float sceneChangeDelay = 2.0f;
    float elapsed = 0.0f;
    // Starts at the first entry; with two clips the valid positions are 0 and 1.
    std::int32_t clipIndex = 0;
    // The phase flags from here down all start false, so a new component has no phase begun or
    // finished.
    bool fadeOutStarted = false;
    bool fadeOutRunning = false;
    bool speechStarted = false;
    bool fadeInStarted = false;
    bool fadeInDone = false;
    bool lastClipPlaying = false;
    bool lastClipDone = false;
};

struct GameOverComponent {
    Objectives::obj_t objective = Objectives::GAME_OVER;
};

struct GameCompletedComponent {
    Objectives::obj_t objective = Objectives::GAME_COMPLETED;
    // A different scene from the one EndingComponent names, which is 9.
    std::int32_t nextScene = 11; // the ending scene
    std::vector<std::string> voiceClips{"Resources\\Sounds\\Milestone3\\ZRVoiceClip\\11-AICongratulatesPlayer.wav",
                                        "Resources\\Sounds\\Milestone3\\ZRVoiceClip\\14-FinalCutscene.wav"};
    // Matches voiceClips by position: 5.5 for the first and 4.0 for the second, 9.5 seconds
    // together.
    std::vector<float> clipDurations{5.5f, 4.0f};
    float spareTime = 0.5f;
    bool completed = false;
    bool spareFlag = false;
    std::int32_t spareCount = 0;
};

// The id has to be unique among all component types, since it is what identifies the type.
// InspectorForm::None fits a type without reflection, which has no properties to list.
VEL_COMPONENT(StartOfLeg1Component, ecs::ComponentKind::Data, 0x7D4834B60F7B49ECull, "Start Of Leg1 Component",
              components::InspectorForm::None);
VEL_COMPONENT(AiBriefComponent, ecs::ComponentKind::Data, 0x266B2E883022FCD6ull, "Ai Brief Component",
              components::InspectorForm::None);
VEL_COMPONENT(FixPipe1Component, ecs::ComponentKind::Data, 0x0FF0FEA210EF67E2ull, "Fix Pipe 1 Component",
              components::InspectorForm::None);
VEL_COMPONENT(FixPipe2Component, ecs::ComponentKind::Data, 0x7ED5FA2B12C8BB01ull, "Fix Pipe 2 Component",
              components::InspectorForm::None);
VEL_COMPONENT(FixPipe3Component, ecs::ComponentKind::Data, 0xEDBAF5B414A20E20ull, "Fix Pipe 3 Component",
              components::InspectorForm::None);
VEL_COMPONENT(FixPipe4Component, ecs::ComponentKind::Data, 0x5C9FF13D167B613Full, "Fix Pipe 4 Component",
              components::InspectorForm::None);
VEL_COMPONENT(CreateFuelCubeForHyperDriveComponent, ecs::ComponentKind::Data, 0xD89CD3A484595888ull, "Create Fuel Cube For Hyper Drive Component",
              components::InspectorForm::None);
VEL_COMPONENT(EndOfLeg1Component, ecs::ComponentKind::Data, 0x2AB317D327E48553ull, "End Of Leg1 Component",
              components::InspectorForm::None);
// The display name is written out by hand and need not follow the type name: L2 in the type reads
// "Leg 2" here.
VEL_COMPONENT(L2StartComponent, ecs::ComponentKind::Data, 0xEC8DA0BD66C20E8Cull, "Leg 2 Start Component",
              components::InspectorForm::None);
VEL_COMPONENT(L2BlackoutComponent, ecs::ComponentKind::Data, 0x3C812F6E3866679Bull, "Leg 2 Blackout Component",
              components::InspectorForm::None);
VEL_COMPONENT(L2InterludeComponent, ecs::ComponentKind::Data, 0x9400979A6ADDF3C8ull, "Leg 2 Interlude Component",
              components::InspectorForm::None);
VEL_COMPONENT(L2AsteroidComponent, ecs::ComponentKind::Data, 0x073AD840564DE34Full, "Leg2 Asteroid Component",
              components::InspectorForm::None);
VEL_COMPONENT(L2EndComponent, ecs::ComponentKind::Data, 0xEE06468855E764B3ull, "Leg 2 End Component",
              components::InspectorForm::None);
VEL_COMPONENT(EndingComponent, ecs::ComponentKind::Data, 0x91FA8D7740601309ull, "Ending Component",
              components::InspectorForm::None);
VEL_COMPONENT(GameOverComponent, ecs::ComponentKind::Data, 0xA67396E56065B02Aull, "Game Over Component",
              components::InspectorForm::None);
// A new step needs a struct, a record like this one, an obj_t value and a matching answer from
// GetObjectiveComponentId.
VEL_COMPONENT(GameCompletedComponent, ecs::ComponentKind::Data, 0x13E08E3874C0686Full, "Game Completed Component",
              components::InspectorForm::None);
