/*
 * Drives the cube tutorial as a state machine whose whole position lives in the step component:
 * the stage number, the seconds spent in it and whether its entry has run. UpdateEntity looks at
 * one stage per frame, and GoTo is the one way to another stage, because it resets the clock and
 * the entry mark together. Timed stages go through TimedStage, while waiting stages poll flags,
 * cubes, the ship or the cockpit switches. Those flags are set from outside the frame update, by
 * CreateFuelCubeEventHandler and OnStaminaEvent, and stay set until a stage reads them. Stage 6
 * keeps its own timeline in ChoiceWindow.
 */
#include "game/story/TutorialSteps.h"

#include "components/events/GameplayEvents.h"
#include "components/events/SoundEvents.h"
#include "components/events/StoryEvents.h"
#include "components/gameplay/DoorComponents.h"
#include "components/gameplay/PlayerComponent.h"
#include "components/gameplay/ShipComponents.h"
#include "components/physics/RigidBodyComponent.h"
#include "components/settings/Settings.h"
#include "components/ui/HudDataComponent.h"
#include "core/EventBus.h"
#include "core/FrameTimer.h"
#include "core/input/InputSystem.h"
#include "core/input/KeyButton.h"
#include "core/transform/TransformComponent.h"
#include "game/story/StepHelpers.h"
#include "game/ui/UiQuery.h"

#include <filesystem>
#include <iostream>
#include <string>

namespace {

using story::ForEachCockpitSwitch;
using story::StepDelta;
using Tutorial = CreateFuelCubeForHyperDriveComponent;

// Full paths, because the stop events in ChoiceWindow name a sound by its file, while the
// narration events there carry only the bare line name.
constexpr const char* kChoiceLineClip =
    "Resources\\Sounds\\Voice lines\\Tutorial\\6.2-PlayerConvertsBatteryIntoFuelCell.wav";
constexpr const char* kLastChanceClip = "Resources\\Sounds\\Voice lines\\Tutorial\\7x-LastChance.wav";

// The choice window: the question at 20 s, the last chance at 25 s, the
// escape at 40 s (walking counts between the question and the escape), the
// end of the run at 50 s; one unit of walking answers.
constexpr float kQuestionAt = 20.0f;
constexpr float kLastChanceAt = 25.0f;
constexpr float kEscapeAt = 40.0f;
constexpr float kGameOverAt = 50.0f;
constexpr float kWalkToAnswer = 1.0f;

constexpr float kHiddenCubeRise = 10.0f;
constexpr float kTutorialShipDamage = -5.0f;

// All three fields change together. With stageEntered left true the next timed stage would skip
// its entry, and with the old stageTime left in place it could end at once or miss marks in
// ChoiceWindow.
void GoTo(Tutorial& step, std::int32_t stage) {
    step.stage = stage;
    step.stageTime = 0.0f;
    step.stageEntered = false;
}

// One frame of a timed stage: its entry once (on its first frame, whatever
// that frame's delta), then the wait; true on the frame the wait is over,
// when the caller runs the exit and moves on.
template <class Entry>
bool TimedStage(Tutorial& step, float dt, float wait, Entry&& entry) {
    // The first frame never finishes the stage, even with a long delta. With a wait of 3 s and
    // frames of 0.5 s, stageTime is 0.5 after the entry frame and 3.0 after the sixth. The seventh
    // still passes the <= test and makes it 3.5, and the eighth returns true.
    if (!step.stageEntered) {
        step.stageEntered = true;
        entry();
        step.stageTime += dt;
        return false;
    }
    if (step.stageTime <= wait) {
        step.stageTime += dt;
        return false;
    }
    return true;
}

// The lock travels as a float amount on the event: 1 locks eating, 0 releases it.
void PublishEatingLock(bool locked) {
    Event::GetEventBus().Publish(Tarnex::StaminaEvent(Tarnex::StaminaEvent::SetEatingLock, locked ? 1.0f : 0.0f));
}

bool TestKeysOn() { return Tarnex::g_Settings.GetDeveloperTestKeys(); }

} // namespace

void CreateFuelCubeForHyperDriveUpdate::OnStaminaEvent(Tarnex::StaminaEvent& event) {
    if (event.Type == Tarnex::StaminaEvent::FoodBoost)
        _foodBoostSeen = true;
}

void CreateFuelCubeForHyperDriveUpdate::UpdateEntity(Tutorial& step) {
    if (!IsGameActive())
        return;
    const float dt = StepDelta();

    // The skip runs before the switch, so the new stage already gets its first look in this same
    // frame. Skipping leaves out the exit of the stage being left. From stage 13 a skip leads to
    // 14, which the default case ends.
    if (TestKeysOn() && Tarnex::g_InputSystem.IsKeyPressed(Tarnex::KEY_4) != 0.0f) {
        if (Tarnex::g_InputSystem.IsKeyDown(Tarnex::LSHIFT) != 0.0f) {
            std::cout << "CreateFuelCubeForHyperDriveUpdate UPDATE" << std::endl;
            Emit<SignalObjectiveEnd>(step.objective);
        } else {
            GoTo(step, step.stage + 1);
            HideObjective();
        }
    }

    const auto say = [&](const char* line) { Emit<NarrationTriggerEvent>(std::string(line), true); };
    const auto show = [&](const char* title, const char* text) {
        Emit<UpdateObjectiveEvent>(std::string(title), std::string(text));
    };

    switch (step.stage) {
    case -2:
        if (TimedStage(step, dt, 12.0f, [&] {
                say("3a-UseProcessor");
                // This sits in the entry, so the damage rate is written once, when the stage
                // begins, and not on every frame of the 12 s wait.
                Tarnex::ForEachActive<ShipComponent>(
                    *world, [](ecs::EntityId, ShipComponent& ship) { ship.constantDmg = kTutorialShipDamage; });
            })) {
            show("Make some Soil cubes", "Use the Processor to convert Battery into Soil cubes.");
            GoTo(step, -1);
        }
        break;
    case -1:
        // The flag may have been set before this stage began, in which case the prompt shown by
        // stage -2 is hidden again on the next active frame.
        if (step.soilMade) {
            GoTo(step, 0);
            HideObjective();
        }
        break;
    case 0:
        if (TimedStage(step, dt, 3.0f, [&] { say("3b-ProcessorOut"); })) {
            show("Move Soil cubes to the table in the UV Farm",
                 "Soil grows into Food cubes under the water mist in the UV Farm.");
            GoTo(step, 1);
        }
        break;
    case 1: {
        bool growing = false;
        // One active Soil cube whose Value has passed 0.1 is enough. The walk only gathers the
        // answer, and the stage changes once it is over.
        Tarnex::ForEachActive<ResourseCubeComponent>(*world, [&](ecs::EntityId, ResourseCubeComponent& cube) {
            growing = growing || (cube.Type == ResourseCubeComponent::Soil && cube.Value > 0.1f);
        });
        if (growing)
            GoTo(step, 2);
        break;
    }
    case 2:
        if (TimedStage(step, dt, 7.0f, [&] { say("4-GettingTheFood"); })) {
            show("Eat some food", "Consuming Food cubes provides you with a short speed boost.");
            // Eating is released only when the prompt asks for it, and locked again in stage 3 as
            // soon as a boost has been seen, so the cubes that follow are kept for the Battery.
            PublishEatingLock(false);
            GoTo(step, 3);
        }
        break;
    case 3:
        // OnStaminaEvent records the boost whatever the stage, so one that arrived earlier in this
        // run lets the stage pass on its first frame.
        if (_foodBoostSeen) {
            PublishEatingLock(true);
            step.foodEaten = true;
            GoTo(step, 4);
            HideObjective();
        }
        break;
    case 4:
        if (TimedStage(step, dt, 7.0f, [&] { say("5-FixingIonConvertor"); })) {
            show("Create Battery cubes", "The Ion Converter converts Food cubes into Battery.");
            GoTo(step, 5);
        }
        break;
    case 5:
        if (step.batteryMade) {
            GoTo(step, 6);
            HideObjective();
        }
        break;
    case 6:
        ChoiceWindow(step, dt);
        break;
    case 7:
        if (TimedStage(step, dt, 8.0f, [&] { say("7z-ContinueHome"); }))
            GoTo(step, 8);
        break;
    case 8:
        if (TimedStage(step, dt, 6.5f, [&] { say("7a-MakeFuelCell"); })) {
            show("Make a Fuel Cell", "The Generator converts Battery cubes into Fuel Cell.\n"
                                     "Fuel Cell cubes are used to propel the ship.");
            GoTo(step, 9);
        }
        break;
    case 9:
        if (step.fuelCellMade)
            GoTo(step, 10);
        break;
    case 10:
        if (TimedStage(step, dt, 3.0f, [&] { say("7b-InsertFuelCell"); })) {
            show("Insert Fuel Cell in the Engine Room", "Fuel Cell cubes are used to propel the ship.");
            GoTo(step, 11);
        }
        break;
    case 11: {
        bool inserted = false;
        Tarnex::ForEachActive<ShipComponent>(*world, [&](ecs::EntityId, ShipComponent& ship) {
            if (ship.fuelCells > 0) {
                --ship.fuelCells; // this cell is the tutorial's, not the hyperdrive's
                inserted = true;
            }
        });
        if (inserted)
            GoTo(step, 12);
        break;
    }
    case 12:
        if (TimedStage(step, dt, 9.5f, [&] {
                HideObjective();
                say("7c-ReadyToGo");
                // The rise is added to the current height, so it must happen exactly once; the
                // entry guarantees that. Dirty marks the transform as changed along with the
                // position.
                Tarnex::ForEachActive<HiddenCubeTag, TransformComponent>(
                    *world, [](ecs::EntityId, HiddenCubeTag&, TransformComponent& t) {
                        t.Position.y += kHiddenCubeRise;
                        t.Dirty = true;
                    });
                PublishEatingLock(false);
            })) {
            show("Begin navigation", "When ready, return to the Cockpit to begin navigation.");
            // The state is cleared as the switch is enabled, because stage 13 takes any switch
            // that is on as the player's answer. A state left on from before would end the
            // tutorial without a press.
            ForEachCockpitSwitch(*world, [](SwitchComponent& s) {
                s.switchState = false;
                s.enabled = true;
                s.action = "Start navigation";
            });
            Tarnex::ForEachActive<GameplayUIDataComponent>(*world, [](ecs::EntityId, GameplayUIDataComponent& hud) {
                hud.showProgressBar = true;
                hud.progressBarLevel = 1;
                hud.progressBarPosition = 0.0f;
                hud.showHealth = true;
            });
            GoTo(step, 13);
        }
        break;
    case 13: {
        // Only the first switch found on is taken. It is turned off and disabled before the end is
        // signalled, so the same press does not signal again if this stage runs another frame.
        SwitchComponent* started = nullptr;
        ForEachCockpitSwitch(*world, [&](SwitchComponent& s) {
            if (started == nullptr && s.switchState)
                started = &s;
        });
        if (started != nullptr) {
            started->switchState = false;
            started->enabled = false;
            HideObjective();
            Emit<SignalObjectiveEnd>(step.objective);
        }
        break;
    }
    default:
        // Reached by stages outside -2 to 13, such as 14 after a skip. The signal is repeated each
        // active frame until the step component is taken away.
        Emit<SignalObjectiveEnd>(step.objective);
        break;
    }
}

void CreateFuelCubeForHyperDriveUpdate::ChoiceWindow(Tutorial& step, float dt) {
    // A mark fires on the one frame whose interval contains it: with prev 19.99 and a delta of
    // 0.02 the time becomes 20.01, so the 20 s mark fires now and not on the next frame, where
    // prev is already past it. The mark at 0 serves as the stage's entry and needs a delta above
    // zero, since GoTo leaves the time at 0.
    const float prev = step.stageTime;
    step.stageTime += dt;
    const auto crossed = [&](float at) { return prev <= at && step.stageTime > at; };
    if (crossed(0.0f)) {
        Emit<NarrationTriggerEvent>(std::string("6.2-PlayerConvertsBatteryIntoFuelCell"), true);
        step.movementDistance = 0.0f;
    } else if (crossed(kQuestionAt)) {
        Emit<UpdateObjectiveEvent>(std::string("Do you want to head home?"),
                                   std::string("Walk around to let K.E.S.T. know you would like to proceed."));
    } else if (crossed(kLastChanceAt)) {
        Emit<NarrationTriggerEvent>(std::string("7x-LastChance"), true);
    } else if (crossed(kEscapeAt)) {
        Emit<NarrationTriggerEvent>(std::string("7y-Escape"), true);
        HideObjective();
    } else if (crossed(kGameOverAt)) {
        Emit<SignalInterruption>(Objectives::GAME_OVER); // the player stayed: the run is over
    }

    // The test uses the time before this frame. The frame that asks the question does not count
    // walking yet, while the frame that crosses 40 s still does. Between 40 s and 50 s nothing can
    // answer any more.
    if (prev <= kQuestionAt || prev > kEscapeAt)
        return;
    Tarnex::ForEachActive<PlayerComponent, RigidBodyComponent>(
        *world, [&](ecs::EntityId, PlayerComponent&, RigidBodyComponent& body) {
            // Distance is speed times time, summed over frames, so direction does not matter: 2
            // units per second held for half a second gives the 1 unit that answers. Pacing back
            // and forth counts in full.
            step.movementDistance += body.Velocity.Length() * dt;
        });
    std::cout << "Movement distance" << step.movementDistance << std::endl;
    if (step.movementDistance < kWalkToAnswer)
        return;
    // Either line may still be playing when the player answers, and would talk over the one stage
    // 7 starts.
    Emit<Sound_StopSound>(std::filesystem::path(kChoiceLineClip));
    Emit<Sound_StopSound>(std::filesystem::path(kLastChanceClip));
    HideObjective();
    GoTo(step, 7);
}

void CreateFuelCubeForHyperDriveUpdate::HideObjective() { Emit<UpdateObjectiveEvent>(std::string(), std::string()); }

void CreateFuelCubeEventHandler::OnResCubeMachineSpawnEvent(ResourseCubeComponent::Cubetype type, float) {
    // Flags are only ever raised here, whatever the stage: a Battery made during stage 4 lets
    // stage 5 pass at once. Without an active tutorial component the product leaves no trace.
    Tarnex::ForEachActive<Tutorial>(*world, [&](ecs::EntityId, Tutorial& step) {
        switch (type) {
        case ResourseCubeComponent::Soil: step.soilMade = true; break;
        case ResourseCubeComponent::Battery: step.batteryMade = true; break;
        case ResourseCubeComponent::FuelCell: step.fuelCellMade = true; break;
        default: break;
        }
    });
}

void EndOfLeg1Update::UpdateEntity(EndOfLeg1Component& step) {
    if (IsGameActive())
        Emit<SignalObjectiveEnd>(step.objective);
}
