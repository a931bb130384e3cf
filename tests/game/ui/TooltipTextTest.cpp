/*
 * Checks tooltips in two layers. The first tests call BuildTooltipLines on a single entity and
 * compare its title, info and hint; the flag they pass chooses between keyboard or mouse prompts
 * and controller prompts, and an empty result means no tooltip. The later tests run TooltipSystem
 * with a camera and objects placed along its view, and read the result from the UI data component.
 * They cover which object wins and when the tooltip goes away.
 */
#include "game/ui/TooltipText.h"

#include "SceneTestWorld.h"
#include "components/gameplay/DoorComponents.h"
#include "components/gameplay/PuzzleComponents.h"
#include "components/gameplay/RepairComponents.h"
#include "components/gameplay/ResourceCubeComponents.h"
#include "components/tags/Tags.h"
#include "core/transform/TransformComponent.h"

#include <gtest/gtest.h>

namespace {

using Tarnex::BuildTooltipLines;
using Tarnex::TooltipLines;
using Cube = ResourseCubeComponent;

// Joins the three parts so that one comparison covers them all. A tooltip with empty parts gives "
// |  | ", which stays distinct from "(hidden)".
std::string Lines(const std::optional<TooltipLines>& t) {
    return t ? t->title + " | " + t->info + " | " + t->hint : "(hidden)";
}

TEST(TooltipText, CubesNameTheirKindValueAndPrompt) {
    scenetest::UiWorld w;
    // The first two rows sit on either side of the step from soil to plant. 0.749 is shown as 75%
    // but is still a "Soil Cube", so the name must depend on the raw value and not on the rounded
    // one. The last row uses a type outside the named kinds, to reach the default text.
    const struct {
        Cube::Cubetype type;
        float value;
        bool picked;
        bool controller;
        const char* lines;
    } cases[] = {
        {Cube::Soil, 0.749f, false, false, "Soil Cube | 75% growth | [LMB] Pick up"},
        {Cube::Soil, 0.75f, false, false, "Plant Cube | 75% growth | [LMB] Pick up"},
        {Cube::Water, 0.5f, true, true, "Water Cube | Value: 50% | [RT] Release   [X] Drink"},
        {Cube::Water, 0.5f, false, false, "Water Cube | Value: 50% | [LMB] Pick up   [F] Drink"},
        {Cube::Battery, 0.333f, false, true, "Battery Cube | 33% charge | [LT] Pick up"},
        {Cube::Plant, 1.0f, true, false, "Food Crate |  | [RMB] Release   [F] Eat"},
        {Cube::FuelCell, 1.0f, false, false, "Fuel Cell Cube | 100% charge | [LMB] Pick up"},
        {static_cast<Cube::Cubetype>(9), 0.1f, false, false, "Default Cube | Value: 10% | [LMB] Pick up"},
    };
    for (const auto& c : cases) {
        // Cubes from earlier rows stay in the world, which does no harm because the builder is
        // told which entity to describe.
        const ecs::EntityId id = w.Make<Cube>([&](Cube& cube) {
            cube.Type = c.type;
            cube.Value = c.value;
            cube.IsPicked = c.picked;
        });
        EXPECT_EQ(Lines(BuildTooltipLines(w, id, c.controller)), c.lines);
    }
}

TEST(TooltipText, BrokenPipesShowHowFarTheyAreFixed) {
    // One of four seconds is left, so (4 - 1) / 4 gives 75.
    EXPECT_EQ(Tarnex::FixedPercent(4.0f, 1.0f), 75);
    // Time left below zero would work out at 150 and has to be capped at 100.
    EXPECT_EQ(Tarnex::FixedPercent(4.0f, -2.0f), 100);
    EXPECT_EQ(Tarnex::FixedPercent(4.0f, 4.0f), 0);
    EXPECT_EQ(Tarnex::FixedPercent(0.0f, 0.0f), 100); // no repair time: fixed, not a division by zero
    EXPECT_EQ(Tarnex::FixedPercent(-1.0f, 0.5f), 100);

    scenetest::UiWorld w;
    const ecs::EntityId pipe = w.Make<FixableObjComponent>([](FixableObjComponent& f) {
        f.broken = true;
        f.fix_time = 4.0f;
        f._remainingFixTime = 1.0f;
    });
    EXPECT_EQ(Lines(BuildTooltipLines(w, pipe, false)), "Broken Pipe (75% fixed) |  | [F] Hold to Fix");
    // The flag alone decides: one second of repair time is still left, yet the tooltip goes.
    w.Get<FixableObjComponent>(pipe).broken = false;
    EXPECT_FALSE(BuildTooltipLines(w, pipe, false)); // hidden, not the last object's tooltip
}

TEST(TooltipText, SwitchesLeversAndLightsSayWhatCanBeDone) {
    scenetest::UiWorld w;
    const ecs::EntityId sw = w.Make<SwitchComponent>([](SwitchComponent& s) {
        s.name = "Airlock";
        s.action = "Open";
    });
    EXPECT_EQ(Lines(BuildTooltipLines(w, sw, true)), "Airlock |  | [X] Open");
    // A switch starts out enabled, as the check above shows; a disabled one gets no tooltip at
    // all, not one without a hint.
    w.Get<SwitchComponent>(sw).enabled = false;
    EXPECT_FALSE(BuildTooltipLines(w, sw, true));

    // The ChildrenComponent makes this a lever. The same puzzle component without it is treated as
    // a panel and shows a machine's text, as in the machine test.
    const ecs::EntityId lever = w.Make<LightPuzzleComponent, ChildrenComponent>(
        [](LightPuzzleComponent& l, ChildrenComponent&) { l.LeverNumber = 2; });
    EXPECT_EQ(Lines(BuildTooltipLines(w, lever, false)), "Lever 2 |  | (Start Machine to interact)");
    w.Get<LightPuzzleComponent>(lever)._isMoving = true; // armed
    EXPECT_EQ(Lines(BuildTooltipLines(w, lever, false)),
              "Lever 2 | Pull Lever in the right order according to the light | [F] Pull Lever");

    const ecs::EntityId empty = w.Make<UVLightTag, ResourceCubeReceptacleComponent>();
    EXPECT_EQ(Lines(BuildTooltipLines(w, empty, false)), " | Put Soil cube here to grow | (Missing Soil cube)");
    // A filled receptacle clears the info and the hint, but the result is still a tooltip with
    // empty parts and not a hidden one.
    w.Get<ResourceCubeReceptacleComponent>(empty)._cube = 7;
    EXPECT_EQ(Lines(BuildTooltipLines(w, empty, false)), " |  | ");
}

TEST(TooltipText, MachinesAndTheirPanelsDescribeTheMachineState) {
    scenetest::UiWorld w;
    const ecs::EntityId generator = w.Make<ResCubeMachineComponent>([](ResCubeMachineComponent& m) {
        m.outputCubeType = Cube::FuelCell;
        m._requirementsFulfilled = true;
        m._isRunning = true;
        // Shown as a rounded percentage: 0.426 becomes 43%.
        m._progress = 0.426f;
    });
    EXPECT_EQ(Lines(BuildTooltipLines(w, generator, false)),
              "Generator (running: 43%) | Produce a Fuel Cell cube | [F] Stop");
    const ecs::EntityId engine = w.Make<ResCubeMachineComponent>([](ResCubeMachineComponent& m) {
        m.outputCubeType = Cube::Water;
        // An inactive machine shows this before anything else: no info line and no prompt,
        // although the controller is in use.
        m._isActive = false;
    });
    EXPECT_EQ(Lines(BuildTooltipLines(w, engine, true)), "Engine |  | (Machine is not ready)");

    // The panels speak for the machines that make soil and batteries.
    const ecs::EntityId processor = w.Make<ResCubeMachineComponent>(
        [](ResCubeMachineComponent& m) { m.outputCubeType = Cube::Soil; });
    const ecs::EntityId converter = w.Make<ResCubeMachineComponent>([](ResCubeMachineComponent& m) {
        m.outputCubeType = Cube::Battery;
        m._requirementsFulfilled = true;
    });
    // Has no children, so it speaks for a machine. The generator and the engine are in the same
    // world, so the machine has to be found by the cube it makes and not by being the first one.
    const ecs::EntityId lightPanel = w.Make<LightPuzzleComponent>();
    EXPECT_EQ(Lines(BuildTooltipLines(w, lightPanel, false)),
              "Processor | Produces 3 Soil cubes | (Missing Battery cube)");
    // The change is made on the machine and not on the panel, which shows that the panel's text is
    // worked out anew at each call.
    w.Get<ResCubeMachineComponent>(processor)._requirementsFulfilled = true;
    EXPECT_EQ(Lines(BuildTooltipLines(w, lightPanel, true)), "Processor | Produces 3 Soil cubes | [X] Start");

    const ecs::EntityId gauge = w.Make<GaugePuzzleComponent>();
    EXPECT_EQ(Lines(BuildTooltipLines(w, gauge, false)), "Ion Converter | Produce a Battery cube | [F] Start machine");
    // Switches the gauge from starting the machine to playing the puzzle, so info and hint change
    // while the title stays.
    w.Get<GaugePuzzleComponent>(gauge)._modeFlag = true;
    EXPECT_EQ(Lines(BuildTooltipLines(w, gauge, false)),
              "Ion Converter | Press button when needle is in the hotspot | [F] Press Button");
    // The gauge's flag is still set here, so a missing requirement has to come before the puzzle
    // text.
    w.Get<ResCubeMachineComponent>(converter)._requirementsFulfilled = false;
    EXPECT_EQ(Lines(BuildTooltipLines(w, gauge, false)), "Ion Converter | Produce a Battery cube | (Missing Food Crates)");
}

} // namespace

#include "game/ui/TooltipSystem.h"
#include "components/engine/CameraComponent.h"
#include "components/physics/CollisionObjectComponent.h"
#include "components/ui/HudDataComponent.h"

namespace {

// A camera at the origin looking down -z, and objects placed along its view.
struct PickWorld : scenetest::UiWorld {
    TooltipSystem* tooltips = nullptr;
    ecs::EntityId data = ecs::kNoEntity;
    PickWorld() {
        tooltips = systemMgr->RegisterSystem<TooltipSystem>();
        // Has to be set before the first Update, since the system is made without its input.
        tooltips->input = &input;
        Make<TransformComponent, CameraComponent>();
        data = Make<GameplayUIDataComponent>();
    }
    // Places an entity straight ahead, `-z` units from the camera. Position and WorldMatrix are
    // both set because no transform system runs here to derive one from the other. `init` gets
    // just the extra components, in the order of the template list.
    template <class... Cs, class F>
    ecs::EntityId At(float z, F&& init) {
        return Make<TransformComponent, Cs...>([&](TransformComponent& t, Cs&... cs) {
            t.Position = Vector3(0.0f, 0.0f, z);
            t.WorldMatrix = Matrix4x4::Translation(t.Position);
            init(cs...);
        });
    }
    // The title counts only while showTooltip is set, so the flag is tested first.
    std::string Shown() {
        const auto& d = Get<GameplayUIDataComponent>(data);
        return d.showTooltip ? d.tooltipTitle : "(hidden)";
    }
};

TEST(TooltipSystem, CubesAndLeversComeFirstThenTheNearestOtherObjectWithinReach) {
    PickWorld w;
    const ecs::EntityId cube = w.At<CollisionObjectComponent, ResourseCubeComponent>(
        -2.5f, [](CollisionObjectComponent&, ResourseCubeComponent& c) { c.Type = ResourseCubeComponent::Battery; });
    // Stands between the camera and the cube, so choosing by distance alone would give the
    // machine.
    w.At<ResCubeMachineComponent>(-1.5f, [](ResCubeMachineComponent& m) { m.outputCubeType = ResourseCubeComponent::FuelCell; });
    w.tooltips->Update();
    EXPECT_EQ(w.tooltips->_hoveredEntity, cube); // the cube, though the machine is nearer
    EXPECT_EQ(w.Shown(), "Battery Cube");

    // Moves the cube through its world matrix alone and leaves Position behind, so picking has to
    // go by the matrix.
    w.Get<TransformComponent>(cube).WorldMatrix = Matrix4x4::Translation(Vector3(0.0f, 0.0f, -3.6f)); // out of reach
    // The near face lies 0.5 in front of the centre: 1.2 - 0.5 = 0.7 here, against 1.5 - 0.5 = 1.0
    // for the machine.
    w.At<SwitchComponent>(-1.2f, [](SwitchComponent& s) { s.name = "Hatch"; });
    w.tooltips->Update();
    EXPECT_EQ(w.Shown(), "Hatch"); // its near face at 0.7 beats the machine's at 1.0
}

TEST(TooltipSystem, NothingInReachOrADisabledSwitchHidesTheTooltip) {
    PickWorld w;
    const ecs::EntityId sw = w.At<SwitchComponent>(-1.5f, [](SwitchComponent& s) { s.name = "Hatch"; });
    w.tooltips->Update();
    EXPECT_EQ(w.Shown(), "Hatch");
    w.Get<SwitchComponent>(sw).enabled = false; // the last tooltip does not stay on screen
    w.tooltips->Update();
    EXPECT_EQ(w.Shown(), "(hidden)");
    // Enabled again first, so that distance is the one thing left that can hide the tooltip.
    w.Get<SwitchComponent>(sw).enabled = true;
    // The face is at 3.5 - 0.5 = 3.0, exactly at the limit, which already counts as out of reach.
    w.Get<TransformComponent>(sw).WorldMatrix = Matrix4x4::Translation(Vector3(0.0f, 0.0f, -3.5f)); // face at 3.0
    w.tooltips->Update();
    EXPECT_EQ(w.Shown(), "(hidden)");
}

} // namespace
