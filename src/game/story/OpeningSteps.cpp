/*
 * Runs the first two story steps as timers stored in their step components. While the game is
 * active, each call adds the scaled delta, and flags in the component keep one-off actions from
 * repeating. Steps do not switch to the next one themselves: they emit SignalObjectiveEnd with
 * their own objective. AiBriefUpdate takes its answer from the cockpit switches, which it enables
 * itself.
 */
#include "game/story/OpeningSteps.h"

#include "components/events/GameplayEvents.h"
#include "components/events/StoryEvents.h"
#include "components/gameplay/DoorComponents.h"
#include "components/gameplay/PlayerComponent.h"
#include "components/ui/HudDataComponent.h"
#include "core/FrameTimer.h"
#include "core/transform/TransformComponent.h"
#include "game/story/StepHelpers.h"
#include "game/ui/UiQuery.h"

#include <iostream>
#include <string>

namespace {

constexpr std::uint64_t kWakeUpBlinks = 2;
constexpr float kWakeUpShakeIntensity = 1.0f;

using story::ForEachCockpitSwitch;
using story::StepDelta;

} // namespace

void StartOfLeg1Update::UpdateEntity(StartOfLeg1Component& step) {
    if (!IsGameActive())
        return;
    step.elapsed += StepDelta();
    std::cout << "StartOfLeg1Update" << std::endl;

    if (!step.narrationStarted) {
        int players = 0;
        Tarnex::ForEachActive<PlayerComponent>(*world, [&](ecs::EntityId, PlayerComponent&) { ++players; });
        // The lock event names no player, so one is emitted for each active player, after the
        // counting walk has finished.
        for (int i = 0; i < players; ++i)
            Emit<PlayerLockMovementEvent>(step.movementLockTime);
        Emit<NarrationTriggerEvent>(std::string("1-PlayerTalksToAIForTheFirstTime"), true);
        step.narrationStarted = true;
    }

    // This block must stay ahead of the end check: on a frame long enough to pass both times, the
    // shake values are then saved before they are restored.
    if (!step.wokenUp && step.elapsed > step.wakeUpTime) {
        step.wokenUp = true;
        Emit<PlayerWakeUpEvent>(kWakeUpBlinks);
        Emit<CameraShakeChangeEvent>(kWakeUpShakeIntensity, step.wakeShakeDuration);
        Tarnex::ForEachActive<PlayerComponent>(*world, [&](ecs::EntityId, PlayerComponent& p) {
            // The player's own shake settings are kept in the step, because the end of the step
            // writes them back.
            step.savedShakeAngle = p.cameraShakeAngle;
            step.savedShakeFrequency = p.cameraShakeFrequency;
            p.cameraShakeAngle = step.wakeShakeAngle;
            p.cameraShakeFrequency = step.wakeShakeFrequency;
        });
    }

    // No flag guards this branch, so the signal goes out on each active frame past endTime for as
    // long as the step is still updated.
    if (step.elapsed > step.endTime) {
        std::cout << "OBJECTIVE 1 ENDED" << std::endl;
        Emit<SignalObjectiveEnd>(step.objective);
        Tarnex::ForEachActive<PlayerComponent>(*world, [&](ecs::EntityId, PlayerComponent& p) {
            p.cameraShakeAngle = step.savedShakeAngle;
            p.cameraShakeFrequency = step.savedShakeFrequency;
        });
    }
}

void AiBriefUpdate::UpdateEntity(AiBriefComponent& step) {
    if (!IsGameActive())
        return;
    // The timer stops once it reaches briefDuration. The objective check sits inside this block
    // and uses the new time, so a single long frame that passes both objectiveDelay and
    // briefDuration still shows the objective.
    if (step.elapsed < step.briefDuration) {
        step.elapsed += StepDelta();
        if (!step.objectiveShown && step.elapsed >= step.objectiveDelay) {
            step.objectiveShown = true;
            Emit<UpdateObjectiveEvent>(std::string("Respond to K.E.S.T."),
                                       std::string("Accept the task in the Cockpit."));
            Tarnex::ForEachActive<GameplayUIDataComponent>(
                *world, [](ecs::EntityId, GameplayUIDataComponent& hud) { hud.showHealth = true; });
            ForEachCockpitSwitch(*world, [](SwitchComponent& s) {
                // Cleared so that only a switch turned on after the prompt counts as accepting.
                // One turned on before briefDuration is up stays on and ends the step once that
                // time is reached.
                s.switchState = false;
                s.enabled = true;
                s.name = "Cockpit";
                s.action = "Accept task";
            });
        }
    }
    if (step.elapsed < step.briefDuration)
        return;
    bool accepted = false;
    ForEachCockpitSwitch(*world, [&](SwitchComponent& s) { accepted = accepted || s.switchState; });
    if (!accepted)
        return;
    // All cockpit switches are turned off and disabled, not just the one used, so the same
    // acceptance is not read again on a later frame.
    ForEachCockpitSwitch(*world, [](SwitchComponent& s) {
        s.switchState = false;
        s.enabled = false;
    });
    Emit<SignalObjectiveEnd>(step.objective);
    // The empty title hides the panel.
    Emit<UpdateObjectiveEvent>(std::string(), std::string());
}
