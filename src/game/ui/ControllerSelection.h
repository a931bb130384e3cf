#pragma once

#include "components/events/UiEvents.h"
#include "components/tags/Tags.h"
#include "components/ui/InteractiveComponents.h"
#include "core/scene/SceneManager.h"
#include "ecs/BuiltinEvents.h"
#include "ecs/System.h"

#include <cstdint>
#include <map>
#include <vector>

// The interface without a mouse: a ControllerSelectionComponent keeps the
// visible buttons and sliders top first; the pad's d-pad and sticks (or the
// arrow keys) move the selection, left and right change a selected slider,
// A (Enter) presses the selected button and B (Backspace) jumps to the last
// entry. Page changes, pop-ups and the game-over step reset the list.
//
// An entry whose entity was destroyed or hidden since the list was built is
// skipped by every move and never touched.

namespace ui {

// Highest element first; of elements at the same height the first collected
// keeps its place and the others are dropped.
using HeightOrder = std::map<float, ecs::EntityId, std::greater<float>>;

// Adds each candidate that is live and has a UIComponent, that component
// active unless `shownOnly` is false (elements about to be shown).
void CollectByHeight(const ecs::World& world, const std::vector<ecs::EntityId>& candidates, HeightOrder& order,
                     bool shownOnly = true);
std::vector<ecs::EntityId> ValuesOf(const HeightOrder& order);

// Whether the entry can be selected now: live, with an active UIComponent.
bool IsSelectable(const ecs::World& world, ecs::EntityId entity);

// Indexes to -1, every listed hoverable element back to its normal picture
// (live entries only), the list emptied.
void ResetSelection(const ecs::World& world, ControllerSelectionComponent& selection);

} // namespace ui

struct ControllerSelectionSystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("ControllerSelectionSystem"),
                      "Controller Selection System");
    void UpdateEntity(ControllerSelectionComponent& selection);

    void Select(ecs::EntityId entity);
    void Deselect(ecs::EntityId entity);

    Tarnex::SceneManager* scenes = &Tarnex::g_SceneManager;

private:
    void Build(ControllerSelectionComponent& selection);
    // Moves from the component's next index by `step` (wrapping) to the first
    // selectable entry; false when no entry can be selected.
    bool Advance(ControllerSelectionComponent& selection, int step);
    void Move(ControllerSelectionComponent& selection);
};

ECS_EVENT_HANDLER_SYSTEM(ControllerSelectionClearHandler, "Controller Selection Clear Handler", UIPageChangeEvent,
                         ecs::EntityId button);

ECS_EVENT_HANDLER_SYSTEM(ControllerSelectionHandleClosePopUp, "Controller Selection Handle Close Pop Up",
                         UIClosePopUpEvent, ecs::EntityId button);

// While a pop-up is open the list holds only its buttons, and up and down swap.
ECS_EVENT_HANDLER_SYSTEM(ControllerSelectionHandleOpenPopUp, "Controller Selection Handle Open Pop Up",
                         UIOpenPopUpEvent, ecs::EntityId button);

// When the objective entity enters its game-over step, the list becomes the
// visible game-over buttons.
struct ControllerSelectionHandleGameOver : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::EventHandler, ecs::HashTypeName("ControllerSelectionHandleGameOver"),
                      "Controller Selection Handle Game Over");
    using Trigger = ecs::EntityMovedIn;
    void OnEntityMovedIn(ecs::EntityId entity, ecs::Archetype* archetype);
    static constexpr auto Handler = &ControllerSelectionHandleGameOver::OnEntityMovedIn;
};
