/*
 * Drives the four pipe repair steps, each a small state machine kept in its step component. Pipe 1
 * tells its phase from the timer alone, while pipes 2 to 4 share BreakWhenDue and remember the
 * break in pipesBroken. Breaking goes out as events, and repair is read back from the HUD's
 * brokenObjectCount, so a waiting step needs an active HUD record to end. SignalObjectiveEnd
 * reports that a step is done.
 */
#include "game/story/PipeSteps.h"

#include "components/events/GameplayEvents.h"
#include "components/events/StoryEvents.h"
#include "components/gameplay/RepairComponents.h"
#include "components/settings/Settings.h"
#include "components/ui/HudDataComponent.h"
#include "core/BusEvents.h"
#include "core/EventBus.h"
#include "core/FrameTimer.h"
#include "core/input/InputSystem.h"
#include "game/story/StepHelpers.h"
#include "game/ui/UiQuery.h"

#include <string>

namespace {

using story::StepDelta;

// Every broken fixable object is repaired at once, with the developer test
// key `digit` (1 to 4) pressed this frame.
void TestRepair(ecs::World& world, int digit) {
    // The key code is the character itself: '0' + 3 is '3'.
    if (!Tarnex::g_Settings.GetDeveloperTestKeys() || Tarnex::g_InputSystem.IsKeyPressed('0' + digit) == 0.0f)
        return;
    story::RepairEveryBrokenFixable(world);
}

// One call of `f` for each HUD record that counts nothing broken.
template <class F>
void ForEachRepairedShip(ecs::World& world, F&& f) {
    // The records are counted first and f runs after the walk, so the events it emits are not sent
    // from inside the query. With no active HUD record f is not called.
    int repaired = 0;
    Tarnex::ForEachActive<GameplayUIDataComponent>(world, [&](ecs::EntityId, GameplayUIDataComponent& hud) {
        repaired += hud.brokenObjectCount <= 0;
    });
    for (int i = 0; i < repaired; ++i)
        f();
}

// Intensity 30 for 0.5 s, the same for every pipe step.
void BreakShake(ecs::SystemBase& system) { system.Emit<CameraShakeChangeEvent>(30.0f, 0.5f); }

// Pipes 2 to 4: once the step's delay is up, its line (if any), the break
// order and the shake, and the step's timer starts again; before that the
// timer runs. True on the frame of the break.
template <class BreakEvent, class Step>
bool BreakWhenDue(ecs::SystemBase& system, Step& step, const char* line) {
    // The time is tested before it is advanced, so the break comes on the call after the one in
    // which the timer reached breakDelay.
    if (step.elapsed < step.breakDelay) {
        step.elapsed += StepDelta();
        return false;
    }
    if (line != nullptr)
        system.Emit<NarrationTriggerEvent>(std::string(line), true);
    system.Emit<BreakEvent>();
    BreakShake(system);
    // Set together with the timer reset: without the flag, the callers would start the delay over
    // and break things again.
    step.pipesBroken = true;
    step.elapsed = 0.0f;
    return true;
}

} // namespace

void FixPipe1Update::UpdateEntity(FixPipe1Component& step) {
    if (!IsGameActive())
        return;
    // The times before and after this frame select the phase, so an action fires on the frame that
    // crosses its threshold. With a breakDelay of 3, going from 2.99 to 3.01 breaks the pipe; the
    // next frame starts at 3.01 and waits for repair.
    const float prev = step.elapsed;
    step.elapsed += StepDelta();
    if (prev <= 0.0f) {
        // A zero delta leaves the timer at 0, so the line waits for the first frame on which time
        // really moves.
        if (step.elapsed > 0.0f)
            Emit<NarrationTriggerEvent>(std::string("2a-NearestPipe"), true);
    } else if (prev <= step.breakDelay) {
        if (step.elapsed > step.breakDelay) {
            Emit<UpdateObjectiveEvent>(std::string("Restore the ship's health"),
                                       std::string("Fix broken pipes to restore the ship's health.\n"
                                                   "The ship's health is shown at the bottom-right."));
            Emit<BreakClosestPipeEvent>();
            BreakShake(*this);
        }
    } else {
        TestRepair(*world, 1);
        ForEachRepairedShip(*world, [&] { Emit<SignalObjectiveEnd>(step.objective); });
    }
}

void FixPipe2Update::UpdateEntity(FixPipe2Component& step) {
    if (!IsGameActive())
        return;
    if (step.pipesBroken) {
        ForEachRepairedShip(*world, [&] {
            step.elapsed = 0.0f;
            Emit<SignalObjectiveEnd>(step.objective);
        });
    } else {
        BreakWhenDue<BreakFurthestPipeEvent>(*this, step, "2b-FurthestPipe");
    }
    // Runs after the repair check and in both phases, so the test key also works before the break.
    TestRepair(*world, 2);
}

void FixPipe3Update::UpdateEntity(FixPipe3Component& step) {
    if (!IsGameActive())
        return;
    // pipesBroken is tested first, so once the break has happened neither it nor the end signal is
    // repeated. The signal goes out on the very frame of the break.
    if (!step.pipesBroken && BreakWhenDue<BreakFixableObjsEvent>(*this, step, "2c-MultiplePipes"))
        Emit<SignalObjectiveEnd>(step.objective);
    TestRepair(*world, 3);
}

void FixPipe4Update::UpdateEntity(FixPipe4Component& step) {
    if (!IsGameActive())
        return;
    if (step.pipesBroken) {
        ForEachRepairedShip(*world, [&] {
            step.elapsed = 0.0f;
            Emit<SignalObjectiveEnd>(step.objective);
            // Clears the panel text that pipe 1 put up, which stays through the pipe steps in
            // between.
            Emit<UpdateObjectiveEvent>(std::string(), std::string());
        });
    } else {
        // No voice line accompanies this break, hence the null.
        BreakWhenDue<BreakFixableObjsEvent>(*this, step, nullptr);
    }
    TestRepair(*world, 4);
}
