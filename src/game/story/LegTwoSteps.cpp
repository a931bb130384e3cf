/*
 * Drives five steps, from the ship setting off to the jump to the completed game. Four of them add
 * the frame's delta to `elapsed` and compare the time before and after it with fixed marks, so an
 * action fires on the frame that crosses its mark; the asteroid step runs on countdowns and a
 * journey marker instead. Sounds, shakes, speech and lighting leave as events, while switches,
 * doors and the HUD are written directly. A step leaves by signalling its objective's end, the
 * last one by an interruption, and the master AI then swaps the step component.
 */
#include "game/story/LegTwoSteps.h"

#include "components/engine/Name.h"
#include "components/events/GameplayEvents.h"
#include "components/events/ShipEvents.h"
#include "components/events/SoundEvents.h"
#include "components/events/StoryEvents.h"
#include "components/gameplay/ShipComponents.h"
#include "components/settings/Settings.h"
#include "components/ui/HudDataComponent.h"
#include "core/input/InputSystem.h"
#include "game/story/StepHelpers.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>

namespace {

using story::ForEachCockpitSwitch;
using story::StepDelta;

constexpr const char* kEngineLoop = "Resources\\Sounds\\Milestone3\\EngineLoop.ogg";
constexpr const char* kBlackoutTrip = "Resources\\Sounds\\Milestone3\\BlackoutTrip.wav";
constexpr const char* kEngineStopWav = "Resources\\Sounds\\Milestone3\\EngineStop.wav";
constexpr const char* kEngineStopOgg = "Resources\\Sounds\\Milestone3\\EngineStop.ogg";
constexpr const char* kBlackoutReset = "Resources\\Sounds\\Milestone3\\BlackoutReset.wav";
constexpr const char* kAsteroidHit = "Resources\\Sounds\\Milestone3\\AsteroidHit.wav";
constexpr const char* kHyperdrive = "Resources\\Sounds\\Milestone3\\Hyperdrive.wav";

constexpr const char* kSurviveTitle = "Survive the journey";
constexpr const char* kSurviveText = "Maintain the ship's health. \nFix pipes to slow damage and restore health.\n"
                                     "Insert Fuel Cell in Engine Room to \nengage Hyperdrive to speed out of danger.";
constexpr const char* kCortexText = "Find and reset the cortex switches. \nLocated in the Office and Lounge.";

// Seconds on the step's own timer, except kStartProgress, which is the share of the journey bar
// filled before the blackout. L2AsteroidUpdate starts from the same 0.04, so the bar goes on where
// it stopped.
constexpr float kStartBlackoutAt = 9.0f, kStartEndsAt = 13.0f, kStartProgress = 0.04f;
constexpr float kCortexObjectiveAt = 12.0f;
constexpr float kInterludeLineAt = 2.0f, kInterludeSwitchAt = 9.0f;
constexpr float kEndLineAt = 2.0f, kEndSwitchAt = 13.0f;
// From 0.04 to 1 the bar needs 0.96 * 240 = 230.4 s without hyperdrive.
constexpr float kJourneyPerSecond = 0.004166667f; // one 240th
// Added on top of the normal rate: one fuel cell is worth about 5 * 0.05 = 0.25 of the bar, which
// at the normal rate takes a minute.
constexpr float kHyperdrivePerSecond = 0.05f, kHyperdriveSeconds = 5.0f;
constexpr float kFieldDamage = 0.25f, kClearedDamage = -5.0f;
// Counted from the start of the asteroid step: pipes break at about 15.5, 55.5 and 95.5 s, hits
// land at about 5, 15 and 25 s.
constexpr float kFirstBreak = 15.5f, kBreakEvery = 40.0f, kFirstHit = 5.0f, kHitEvery = 10.0f;
constexpr int kCortexSwitchesNeeded = 2;

// The frame on which a timer first passes `mark`.
bool Passes(float prev, float now, float mark) { return prev <= mark && mark < now; }

void Play(ecs::SystemBase& system, const char* path) {
    system.Emit<Sound2D_PlayOneShot>(std::filesystem::path(path), SoundType::SFX);
}
void Loop(ecs::SystemBase& system, const char* path) {
    system.Emit<Sound2D_PlayLoop>(std::filesystem::path(path), SoundType::SFX);
}
void Stop(ecs::SystemBase& system, const char* path) { system.Emit<Sound_StopSound>(std::filesystem::path(path)); }
void Shake(ecs::SystemBase& system, float intensity, float seconds) {
    system.Emit<CameraShakeChangeEvent>(intensity, seconds);
}
// The `true` asks for an interrupt: NarrationTriggerHandler stops the clip being spoken and
// empties both queues, so a step's line does not wait behind an earlier one.
void Say(ecs::SystemBase& system, const char* line) { system.Emit<NarrationTriggerEvent>(std::string(line), true); }
void Objective(ecs::SystemBase& system, const std::string& title, const std::string& text) {
    system.Emit<UpdateObjectiveEvent>(title, text);
}
void HideObjective(ecs::SystemBase& system) { Objective(system, std::string(), std::string()); }

template <class F>
void ForEachHud(ecs::World& world, F&& f) {
    Tarnex::ForEachActive<GameplayUIDataComponent>(world,
                                                   [&](ecs::EntityId, GameplayUIDataComponent& hud) { f(hud); });
}
template <class F>
void ForEachShip(ecs::World& world, F&& f) {
    Tarnex::ForEachActive<ShipComponent>(world, [&](ecs::EntityId id, ShipComponent& ship) { f(id, ship); });
}
template <class F>
void ForEachCortexSwitch(ecs::World& world, F&& f) {
    Tarnex::ForEachActive<SwitchComponent, BlackoutResetTag>(
        world, [&](ecs::EntityId, SwitchComponent& s, BlackoutResetTag&) { f(s); });
}

void ShowBars(ecs::World& world, bool shown) {
    ForEachHud(world, [&](GameplayUIDataComponent& hud) {
        hud.showProgressBar = shown;
        hud.showHealth = shown;
    });
}

// The doors of the office and the lounge (a case-sensitive match anywhere in
// the door's name) open as the player comes near from now on.
void UnlockOfficeAndLoungeDoors(ecs::World& world) {
    Tarnex::ForEachActive<DoorwayComponent, Name>(world, [](ecs::EntityId, DoorwayComponent& door, Name& name) {
        const std::string& n = name.EntityName;
        if (n.find("Office") == std::string::npos && n.find("Lounge") == std::string::npos)
            return;
        door.defaultBehaviour = DoorwayComponent::ProximityOpen;
        std::cout << "Door " << n << " unlocked." << std::endl;
    });
}

// The first switch (in query order) the player has turned on is turned off
// and disabled; true when there was one.
bool TakeFirstCockpitSwitch(ecs::World& world) {
    bool taken = false;
    // The callback cannot end the walk, so `taken` makes it pass over the rest: a second switch
    // turned on in the same frame keeps its state.
    ForEachCockpitSwitch(world, [&](SwitchComponent& s) {
        if (taken || !s.switchState)
            return;
        s.switchState = false;
        s.enabled = false;
        taken = true;
    });
    return taken;
}

void OfferCockpitSwitches(ecs::World& world, const char* action) {
    ForEachCockpitSwitch(world, [&](SwitchComponent& s) {
        s.action = action;
        // Clears a state left over from earlier use; a switch still on would count as used on the
        // very next frame.
        s.switchState = false;
        s.enabled = true;
    });
}

// A step that sends the player back to the cockpit: `first` on its first
// frame, a voice line, then the cockpit switches offer `action`, and `used`
// once one of them is turned on.
struct CockpitCall {
    const char* line;
    // Seconds on the step's timer. lineAt has to come before offerAt, as the branches of
    // CallToTheCockpit test them in that order.
    float lineAt, offerAt;
    const char* action;
    const char* title;
    const char* text;
};

// One branch runs a frame, chosen by the time before that frame, so the gaps between marks must be
// longer than a frame. With marks 2 and 9, a frame from 1.99 to 2.01 speaks the line, one from
// 8.99 to 9.01 offers the switches, and later frames look for a switch turned on.
template <class First, class Used>
void CallToTheCockpit(ecs::SystemBase& system, float& elapsed, const CockpitCall& call, First&& first, Used&& used) {
    const float prev = elapsed;
    elapsed += StepDelta();
    // A frame with a zero delta leaves `elapsed` at 0, so the setup waits for the first frame on
    // which time moves and still runs once.
    if (prev <= 0.0f) {
        if (elapsed > 0.0f)
            first();
    } else if (prev <= call.lineAt) {
        if (elapsed > call.lineAt)
            Say(system, call.line);
    } else if (prev <= call.offerAt) {
        if (elapsed > call.offerAt) {
            OfferCockpitSwitches(*system.world, call.action);
            Objective(system, call.title, call.text);
        }
    } else if (TakeFirstCockpitSwitch(*system.world)) {
        used();
    }
}

std::string CortexTitle(int remaining) {
    return "Reset cortex switches (" + std::to_string(remaining) + " remaining)";
}

// Every ship with a fuel cell spends one for 5 s more of hyperdrive.
void EngageHyperdrive(ecs::SystemBase& system, ecs::World& world, L2AsteroidComponent& step) {
    int spent = 0;
    // A ship gives one cell a call however many it holds, and the times add up: two ships with
    // cells give 10 s. L2AsteroidUpdate calls this only with no hyperdrive time left, so a ship's
    // second cell waits until the first has run out.
    ForEachShip(world, [&](ecs::EntityId, ShipComponent& ship) {
        if (ship.fuelCells <= 0)
            return;
        --ship.fuelCells;
        step.hyperdriveTimeLeft += kHyperdriveSeconds;
        ++spent;
    });
    for (int i = 0; i < spent; ++i) {
        Play(system, kHyperdrive);
        ForEachHud(world, [](GameplayUIDataComponent& hud) { hud.showHyperDrive = true; });
    }
}

} // namespace

void L2StartUpdate::UpdateEntity(L2StartComponent& step) {
    if (!IsGameActive())
        return;
    const float dt = StepDelta();
    const float prev = step.elapsed;
    step.elapsed += dt;
    if (prev <= 0.0f) {
        if (step.elapsed > 0.0f) {
            std::cout << "L2 Start" << std::endl;
            Say(*this, "9-PlayerTalksToAIAtTheCockpit");
            ForEachCortexSwitch(*world, [](SwitchComponent& s) {
                s.switchState = false;
                s.enabled = true;
            });
            UnlockOfficeAndLoungeDoors(*world);
            ForEachShip(*world, [&](ecs::EntityId id, ShipComponent&) { Emit<ShipSetHealthEvent>(id, 100.0f); });
            ForEachHud(*world, [](GameplayUIDataComponent& hud) {
                hud.showProgressBar = true;
                hud.progressBarLevel = 1;
                hud.progressBarPosition = 0.0f;
                hud.showHealth = true;
            });
            Objective(*this, kSurviveTitle, kSurviveText);
            Loop(*this, kEngineLoop);
        }
    } else if (prev <= kStartBlackoutAt) {
        // Climbs evenly towards 0.04 over 9 s, so 4.5 s in the marker is near 0.02.
        step.progressMarker += dt / kStartBlackoutAt * kStartProgress;
        Shake(*this, 2.5f, 0.5f);
        if (step.elapsed > kStartBlackoutAt) {
            // The sum leaves out the first frame and can overshoot on the last, so the marker is
            // set to the exact value that the asteroid step starts from.
            step.progressMarker = kStartProgress;
            Shake(*this, 1.0f, 1.0f);
            // The lighting, the machines and the bars stay off past the end of this step;
            // L2BlackoutUpdate brings them back once the cortex switches are on. The engine loop
            // starts again in L2AsteroidUpdate.
            Emit<ShipBlackOutEvent>();
            Play(*this, kBlackoutTrip);
            HideObjective(*this);
            Emit<SetMachineActiveEvent>(false);
            ShowBars(*world, false);
            Stop(*this, kEngineLoop);
            Play(*this, kEngineStopWav);
        }
    } else if (Passes(prev, step.elapsed, kStartEndsAt)) {
        Emit<SignalObjectiveEnd>(step.objective);
    }
    ForEachHud(*world, [&](GameplayUIDataComponent& hud) { hud.progressBarPosition = step.progressMarker; });
}

void L2BlackoutUpdate::UpdateEntity(L2BlackoutComponent& step) {
    if (!IsGameActive())
        return;
    const float prev = step.elapsed;
    step.elapsed += StepDelta();
    if (prev <= 0.0f) {
        if (step.elapsed > 0.0f) {
            std::cout << "L2 Blackout" << std::endl;
            Say(*this, "10-Blackout");
            int switches = 0;
            ForEachCortexSwitch(*world, [&](SwitchComponent&) { ++switches; });
            if (switches < kCortexSwitchesNeeded)
                std::cerr << "L2 Blackout: the scene has " << switches << " cortex switches of the "
                          << kCortexSwitchesNeeded << " that end the blackout, so it never ends" << std::endl;
        }
        return;
    }
    // Switches are not read before 12 s, though L2StartUpdate has already enabled them. One turned
    // on earlier still counts afterwards, because the count below comes from the switch state and
    // not from an event.
    if (prev <= kCortexObjectiveAt) {
        if (step.elapsed > kCortexObjectiveAt) {
            Objective(*this, CortexTitle(kCortexSwitchesNeeded), kCortexText);
            step.shownSwitchesOn = 0;
        }
        return;
    }
    int on = 0;
    ForEachCortexSwitch(*world, [&](SwitchComponent& s) {
        if (!s.switchState)
            return;
        s.enabled = false;
        ++on;
    });
    // The panel changes only when the count does.
    const int shown = std::min(on, kCortexSwitchesNeeded - 1);
    // `shown` is capped at 1, so the title does not get to 0 remaining: with one switch on it says
    // 1, and the second switch leads straight to the end below, which clears the panel.
    if (shown != step.shownSwitchesOn) {
        step.shownSwitchesOn = shown;
        Objective(*this, CortexTitle(kCortexSwitchesNeeded - shown), kCortexText);
    }
    if (on < kCortexSwitchesNeeded)
        return;
    // Nothing here marks the step as done. The end signal gets its component taken off the holder;
    // without that this block would run again on the next frame.
    Play(*this, kBlackoutReset);
    Emit<ShipRestoreDefaultLightingEvent>(1.0f, 1.0f);
    Shake(*this, 0.5f, 1.0f);
    HideObjective(*this);
    Emit<SetMachineActiveEvent>(true);
    ShowBars(*world, true);
    Emit<SignalObjectiveEnd>(step.objective);
}

void L2InterludeUpdate::UpdateEntity(L2InterludeComponent& step) {
    if (!IsGameActive())
        return;
    static constexpr CockpitCall kCall{"11a-L2Interlude", kInterludeLineAt, kInterludeSwitchAt, "Re-start navigation",
                                       "Re-start navigation", "Return to the cockpit to re-attempt navigation."};
    CallToTheCockpit(
        *this, step.elapsed, kCall, [] { std::cout << "L2 Interlude" << std::endl; },
        [&] { Emit<SignalObjectiveEnd>(step.objective); });
}

void L2AsteroidUpdate::UpdateEntity(L2AsteroidComponent& step) {
    if (!IsGameActive())
        return;
    const float dt = StepDelta();
    // On the first frame these three changes do not count, as the setup below overwrites the
    // values.
    step.pipeBurstCountdown -= dt;
    step.asteroidHitCountdown -= dt;
    step.progressMarker += dt * kJourneyPerSecond;

    if (!step.started) {
        step.started = true;
        std::cout << "L2 Asteroid" << std::endl;
        ForEachShip(*world, [](ecs::EntityId, ShipComponent& ship) { ship.constantDmg = kFieldDamage; });
        step.pipeBurstCountdown = kFirstBreak;
        step.asteroidHitCountdown = kFirstHit;
        step.progressMarker = kStartProgress;
        Say(*this, "12-AsteroidField");
        Objective(*this, kSurviveTitle, kSurviveText);
        Emit<AsteroidTriggerEvent>(true);
        Loop(*this, kEngineLoop);
    }

    // Tested before this frame's hyperdrive boost is added, so a boost past 1 ends the step on the
    // next frame.
    if (step.progressMarker >= 1.0f) {
        step.progressMarker = 1.0f;
        ForEachShip(*world, [](ecs::EntityId, ShipComponent& ship) { ship.constantDmg = kClearedDamage; });
        ForEachHud(*world, [](GameplayUIDataComponent& hud) {
            hud.showHyperDrive = false;
            hud.showAsteroidField = false;
            hud.progressBarLevel = 2;
        });
        story::RepairEveryBrokenFixable(*world);
        Stop(*this, kEngineLoop);
        Play(*this, kEngineStopOgg);
        Emit<AsteroidTriggerEvent>(false);
        Emit<SignalObjectiveEnd>(step.objective);
        // Leaves before the HUD is written below, which would set level 1 and the asteroid field
        // flag again.
        return;
    }

    if (step.pipeBurstCountdown <= 0.0f) {
        Shake(*this, 30.0f, 1.0f);
        Emit<BreakFixableObjsEvent>();
        // Adding to the countdown keeps the overshoot: at -0.01 the next break is 39.99 s away, so
        // lateness does not pile up.
        step.pipeBurstCountdown += kBreakEvery;
    }
    if (step.asteroidHitCountdown <= 0.0f) {
        Shake(*this, 20.0f, 3.0f);
        Play(*this, kAsteroidHit);
        step.asteroidHitCountdown += kHitEvery;
    }

    if (step.hyperdriveTimeLeft > 0.0f) {
        // The frame that uses up the time gets no boost, and a further fuel cell is looked for
        // from the next frame on. Until then the marker moves at about 0.05 + 0.0042 = 0.0542 a
        // second.
        step.hyperdriveTimeLeft -= dt;
        if (step.hyperdriveTimeLeft <= 0.0f) {
            step.hyperdriveTimeLeft = 0.0f;
            ForEachHud(*world, [](GameplayUIDataComponent& hud) { hud.showHyperDrive = false; });
        } else {
            step.progressMarker += dt * kHyperdrivePerSecond;
            Shake(*this, 10.0f, 1.0f);
        }
    } else {
        EngageHyperdrive(*this, *world, step);
    }

    // The boost may just have carried the marker past 1; the bar is held at full for that frame.
    const float shown = std::clamp(step.progressMarker, 0.0f, 1.0f);
    ForEachHud(*world, [&](GameplayUIDataComponent& hud) {
        hud.showProgressBar = true;
        hud.progressBarLevel = 1;
        hud.progressBarPosition = shown;
        hud.showHealth = true;
        hud.showAsteroidField = true;
    });
    Shake(*this, 2.5f, 1.0f);

    // Developer test key: a fuel cell for every ship.
    if (Tarnex::g_Settings.GetDeveloperTestKeys() && Tarnex::g_InputSystem.IsKeyPressed('5') != 0.0f)
        ForEachShip(*world, [](ecs::EntityId, ShipComponent& ship) { ++ship.fuelCells; });
}

void L2EndUpdate::UpdateEntity(L2EndComponent& step) {
    if (!IsGameActive())
        return;
    static constexpr CockpitCall kCall{"13-AICallsPlayerBackToCockpit", kEndLineAt, kEndSwitchAt, "Continue",
                                       "Talk to K.E.S.T.", "K.E.S.T. has something to tell you.\nReturn to the cockpit."};
    CallToTheCockpit(
        *this, step.elapsed, kCall,
        [&] {
            std::cout << "L2 End" << std::endl;
            HideObjective(*this);
            ForEachHud(*world, [](GameplayUIDataComponent& hud) {
                hud.showProgressBar = true;
                hud.progressBarLevel = 1;
                hud.progressBarPosition = 1.0f;
                hud.showHealth = true;
                hud.showAsteroidField = false;
            });
        },
        [&] {
            // An interruption, not an objective end: the master AI goes straight to GAME_COMPLETED
            // without asking for the objective's own successor.
            Emit<SignalInterruption>(Objectives::GAME_COMPLETED);
            ShowBars(*world, false);
            HideObjective(*this);
        });
}
