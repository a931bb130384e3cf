/*
 * Turns the state of a picked entity into the title, info and hint of its tooltip.
 * BuildTooltipLines chooses a branch by the components the entity holds and leaves the longer
 * texts to one helper per kind of object. The helpers fill a TooltipLines that starts empty, so a
 * line they do not set stays blank. The two panel helpers read their state from machines found
 * elsewhere in the world, not from the picked entity.
 */
#include "game/ui/TooltipText.h"

#include "components/gameplay/DoorComponents.h"
#include "components/gameplay/PuzzleComponents.h"
#include "components/gameplay/RepairComponents.h"
#include "components/gameplay/ResourceCubeComponents.h"
#include "components/tags/Tags.h"
#include "core/transform/TransformComponent.h"
#include "game/ui/UiQuery.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Tarnex {

namespace {

using Cube = ResourseCubeComponent;

// A value written in fixed notation without decimals (rounded to nearest).
std::string Whole(float value) {
    // snprintf cuts the text at the buffer's size, so even a huge float, which can need 39 digits,
    // cannot run past the 32 characters.
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", static_cast<double>(value));
    return text;
}

// Takes a fraction: 0.426 gives " (running: 43%)". The leading space is there because the text is
// appended to a title.
std::string Running(float progress) { return " (running: " + Whole(progress * 100.0f) + "%)"; }

// The engine or generator the picked machine is.
void MachineLines(const ResCubeMachineComponent& m, const std::string& use, TooltipLines& t) {
    // The output type alone tells the two apart: a fuel cell makes it the generator, and every
    // other type that gets here is shown as the engine.
    const bool fuel = m.outputCubeType == Cube::FuelCell;
    // Fulfilled requirements are checked first, so the start or stop prompt appears whatever
    // _isActive says. Only then does an inactive machine read as not ready, and an active one
    // names the cube it lacks.
    if (m._requirementsFulfilled)
        t.hint = use + (m._isRunning ? "Stop" : "Start");
    else if (!m._isActive)
        t.hint = "(Machine is not ready)";
    else
        t.hint = fuel ? "(Missing Battery cube)" : "(Missing Fuel cube)";
    t.title = fuel ? "Generator" : "Engine";
    if (m._isRunning)
        t.title += Running(m._progress);
    t.info = fuel ? "Produce a " + CubetypeToString(Cube::FuelCell) + " cube" : "";
}

void CubeLines(const Cube& c, bool controller, TooltipLines& t) {
    const std::string n = Whole(c.Value * 100.0f);
    // The hint has to be set before the switch, because the water and food cases append their own
    // key prompt to it.
    if (c.IsPicked)
        t.hint = controller ? "[RT] Release" : "[RMB] Release";
    else
        t.hint = controller ? "[LT] Pick up" : "[LMB] Pick up";
    switch (c.Type) {
    case Cube::Soil:
        // The name changes at three quarters: 0.74 reads "Soil Cube" with 74% growth, 0.75 reads
        // "Plant Cube" with 75%.
        t.title = c.Value < 0.75f ? "Soil Cube" : "Plant Cube";
        t.info = n + "% growth";
        break;
    case Cube::Water:
        t.title = "Water Cube";
        t.info = "Value: " + n + "%";
        t.hint += controller ? "   [X] Drink" : "   [F] Drink";
        break;
    case Cube::Battery:
        t.title = "Battery Cube";
        t.info = n + "% charge";
        break;
    // Food has no percentage, so the info line stays empty here.
    case Cube::Plant:
        t.title = "Food Crate";
        t.hint += controller ? "   [X] Eat" : "   [F] Eat";
        break;
    case Cube::FuelCell:
        t.title = "Fuel Cell Cube";
        t.info = n + "% charge";
        break;
    default:
        t.title = "Default Cube";
        t.info = "Value: " + n + "%";
        break;
    }
}

// The soil processor, over every machine that makes soil.
void ProcessorLines(ecs::World& world, const std::string& use, TooltipLines& t) {
    ForEachActive<ResCubeMachineComponent>(world, [&](ecs::EntityId, ResCubeMachineComponent& m) {
        // With several soil machines the last one visited decides the title. The title is assigned
        // afresh before the running suffix is added, so suffixes do not pile up. With no such
        // machine all three lines stay empty.
        if (m.outputCubeType != Cube::Soil)
            return;
        t.title = "Processor";
        t.info = "Produces 3 " + CubetypeToString(Cube::Soil) + " cubes";
        if (m._requirementsFulfilled) {
            if (m._isRunning)
                t.title += Running(m._progress);
            else
                t.hint = use + "Start";
        } else {
            t.hint = m._isActive ? "(Missing Battery cube)" : "(Machine is not ready)";
        }
    });
}

// The ion converter, over every machine that makes batteries.
void IonConverterLines(ecs::World& world, const GaugePuzzleComponent& gauge, const std::string& use,
                       TooltipLines& t) {
    ForEachActive<ResCubeMachineComponent>(world, [&](ecs::EntityId, ResCubeMachineComponent& m) {
        if (m.outputCubeType != Cube::Battery)
            return;
        t.title = "Ion Converter";
        t.info = "Produce a " + CubetypeToString(Cube::Battery) + " cube";
        if (!m._requirementsFulfilled) {
            t.hint = m._isActive ? "(Missing Food Crates)" : "(Machine is not ready)";
        } else if (gauge._modeFlag) {
            t.hint = use + "Press Button";
            t.info = "Press button when needle is in the hotspot";
        } else if (m._isRunning) {
            t.title += Running(m._progress);
        } else {
            t.hint = use + "Start machine";
        }
    });
}

} // namespace

int FixedPercent(float fixTime, float fixTimeLeft) {
    // The negated comparison also catches NaN, which a plain "fixTime <= 0" would let through to
    // the division.
    if (!(fixTime > 0.0f))
        return 100;
    // With a fix time of 4 and 1 left this is 75. With 5 left it would be -25, which the clamp
    // below raises to 0.
    const float percent = (fixTime - fixTimeLeft) / fixTime * 100.0f;
    return static_cast<int>(std::lround(std::clamp(percent, 0.0f, 100.0f)));
}

std::optional<TooltipLines> BuildTooltipLines(ecs::World& world, ecs::EntityId picked, bool controller) {
    const std::string use = controller ? "[X] " : "[F] ";
    TooltipLines t;
    // The order of the branches is a priority: an entity with several of these components gets the
    // text of the first match, so a machine is described as a machine even if it also holds a
    // puzzle component.
    if (const auto* machine = world.GetComponent<ResCubeMachineComponent>(picked)) {
        MachineLines(*machine, use, t);
    } else if (const auto* cube = world.GetComponent<Cube>(picked)) {
        CubeLines(*cube, controller, t);
    } else if (const auto* sw = world.GetComponent<SwitchComponent>(picked)) {
        if (!sw->enabled)
            return std::nullopt;
        t.title = sw->name;
        t.hint = use + sw->action;
    } else if (const auto* fixable = world.GetComponent<FixableObjComponent>(picked)) {
        if (!fixable->broken)
            return std::nullopt;
        t.title = "Broken Pipe (" + std::to_string(FixedPercent(fixable->fix_time, fixable->_remainingFixTime)) +
                  "% fixed)";
        t.hint = controller ? "[X] Hold to Fix" : "[F] Hold to Fix";
    } else if (const auto* light = world.GetComponent<LightPuzzleComponent>(picked)) {
        // Children tell a lever from the processor panel, since both hold LightPuzzleComponent.
        // This is the same split the queries in TooltipSystem make, and the two have to stay in
        // step.
        if (world.HasComponents<ChildrenComponent>(picked)) {
            t.title = "Lever " + std::to_string(light->LeverNumber);
            if (light->_isMoving) { // the slot is armed: it takes pulls
                t.hint = controller ? "[X] Pull Lever" : "[F] Pull Lever";
                t.info = "Pull Lever in the right order according to the light";
            } else {
                t.hint = "(Start Machine to interact)";
            }
        } else {
            ProcessorLines(world, use, t);
        }
    } else if (const auto* gauge = world.GetComponent<GaugePuzzleComponent>(picked)) {
        IonConverterLines(world, *gauge, use, t);
    } else if (world.HasComponents<UVLightTag>(picked)) {
        const auto* receptacle = world.GetComponent<ResourceCubeReceptacleComponent>(picked);
        // A filled receptacle, or a lamp without one, falls through with blank lines. That is
        // still a value and not nullopt, so the caller shows the tooltip with empty text instead
        // of hiding it.
        if (receptacle != nullptr && receptacle->_cube == ecs::kNoEntity) {
            t.info = "Put Soil cube here to grow";
            t.hint = "(Missing Soil cube)";
        }
    }
    return t;
}

} // namespace Tarnex
