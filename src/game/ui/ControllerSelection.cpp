/*
 * Lets menus be worked by input actions instead of the mouse. A ControllerSelectionComponent holds
 * a list of entities ordered by height, a cursor that Advance moves and the index of the entry
 * shown as selected. An empty list is the signal to rebuild: the page and pop-up handlers reset
 * it, and UpdateEntity then calls Build on the next active frame. Opening a pop-up or reaching
 * game over fills the list with that screen's own buttons instead. Listed entities can die or be
 * hidden later, so they are checked again whenever they are used.
 */
#include "game/ui/ControllerSelection.h"

#include "components/events/SoundEvents.h"
#include "components/story/StepComponents.h"
#include "components/ui/AnimationComponents.h"
#include "components/ui/LayoutComponents.h"
#include "core/FrameTimer.h"
#include "core/input/InputSystem.h"
#include "core/math/MathUtils.h"
#include "core/transform/TransformComponent.h"
#include "game/ui/UIEventSystem.h"
#include "game/ui/UiQueries.h"

#include <cmath>
#include <initializer_list>

namespace ui {

void CollectByHeight(const ecs::World& world, const std::vector<ecs::EntityId>& candidates, HeightOrder& order,
                     bool shownOnly) {
    // Entries are added to what order already holds, so several calls merge into one list, and an
    // earlier call wins a shared height. A NaN height cannot be ordered against the others and
    // would upset the sorted container, so it is left out.
    for (ecs::EntityId id : candidates) {
        if (!IsLive(world, id))
            continue;
        const UIComponent* ui = world.GetComponent<UIComponent>(id);
        if (ui == nullptr || (shownOnly && !ui->active) || std::isnan(ui->Vector.y))
            continue;
        order.emplace(ui->Vector.y, id); // a height already taken keeps its first entity
    }
}

std::vector<ecs::EntityId> ValuesOf(const HeightOrder& order) {
    std::vector<ecs::EntityId> values;
    values.reserve(order.size());
    for (const auto& [height, id] : order)
        values.push_back(id);
    return values;
}

bool IsSelectable(const ecs::World& world, ecs::EntityId entity) {
    if (!IsLive(world, entity))
        return false;
    const UIComponent* ui = world.GetComponent<UIComponent>(entity);
    return ui != nullptr && ui->active;
}

namespace {

// A handle can be empty in two ways, zero or the unset marker, and both must be refused before a
// sprite is given it.
bool IsSet(const QEL::_GUID& id) { return !id.IsZero() && !components::IsUnsetHandle(id); }

// Copies the hover component's normal (or hover) picture into the sprite.
bool ShowHoverPicture(const ecs::World& world, ecs::EntityId entity, bool hovered) {
    const SpriteHoverComponent* hover = world.GetComponent<SpriteHoverComponent>(entity);
    SpriteComponent* sprite = world.GetComponent<SpriteComponent>(entity);
    if (hover == nullptr || sprite == nullptr)
        return false;
    const QEL::_GUID& picture = hovered ? hover->onHover_sprite_handler : hover->normal_sprite_handler;
    // An unset picture leaves the sprite as it is, yet the result is still true: having the hover
    // component decides that the entity shows selection by picture, so the caller does not fall
    // back to a marker.
    if (IsSet(picture))
        sprite->spriteHandle = picture;
    return true;
}

// Every active selection component of the world.
template <class F>
void ForEachSelection(ecs::SystemBase& system, F&& f) {
    ForEach<ControllerSelectionComponent>(system, Types<ControllerSelectionComponent>{}, Types<>{},
                                          [&](ecs::EntityId, ControllerSelectionComponent& s) { f(s); });
}

// The ids of the active entities of a query.
template <class... Required, class... Excluded>
std::vector<ecs::EntityId> Candidates(ecs::SystemBase& system, Types<Required...> required,
                                      Types<Excluded...> excluded) {
    // The ids are gathered first and examined after the query, so the callers need no component
    // access inside the walk.
    std::vector<ecs::EntityId> ids;
    ForEach<>(system, required, excluded, [&](ecs::EntityId id) { ids.push_back(id); });
    return ids;
}

void HideMarkers(ecs::SystemBase& system) {
    ForEach<UIComponent>(system, Types<HoveredBoxTag, UIComponent>{}, Types<>{},
                         [](ecs::EntityId, UIComponent& ui) { ui.active = false; });
    ForEach<UIComponent>(system, Types<HoveredCheckBoxTag, UIComponent>{}, Types<>{},
                         [](ecs::EntityId, UIComponent& ui) { ui.active = false; });
}

bool AnyPressed(std::initializer_list<std::int32_t> actions) {
    for (std::int32_t action : actions)
        if (Tarnex::g_InputSystem.IsActionPressed(action) != 0.0f)
            return true;
    return false;
}

} // namespace

void ResetSelection(const ecs::World& world, ControllerSelectionComponent& selection) {
    // The normal pictures are put back before the list is cleared, because the list is the only
    // record of which entities may be showing a hover picture. Dead entities are passed over.
    selection.selectedIndex = -1;
    selection.cursorIndex = -1;
    for (ecs::EntityId id : selection.entities)
        if (IsLive(world, id))
            ShowHoverPicture(world, id, false);
    selection.entities.clear();
}

} // namespace ui

void ControllerSelectionSystem::Build(ControllerSelectionComponent& selection) {
    ui::HeightOrder order;
    // Game-over buttons are kept out because ControllerSelectionHandleGameOver lists them itself,
    // and the two ship bars because they are sliders that only display a value. Buttons go in
    // first, so a button wins over a slider at the same height. If nothing qualifies the list
    // stays empty and the next active frame tries again.
    ui::CollectByHeight(*world, ui::Candidates(*this, ui::Types<ButtonComponent, UIComponent>{}, ui::Types<GameOverTag>{}),
                        order);
    ui::CollectByHeight(*world,
                        ui::Candidates(*this, ui::Types<SliderComponent, UIComponent>{},
                                       ui::Types<ShipHealthSliderTag, ShipProgressBarTag>{}),
                        order);
    selection.entities = ui::ValuesOf(order);
}

bool ControllerSelectionSystem::Advance(ControllerSelectionComponent& selection, int step) {
    const int count = static_cast<int>(selection.entities.size());
    int index = selection.cursorIndex;
    // Tries each entry at most once, wrapping at both ends. With 3 entries and the cursor at 1, a
    // step of 1 tries 2, 0 and then 1 itself, so a lone selectable entry is found again. After a
    // reset the cursor is -1: a step of 1 starts at 0, and a step of -1 wraps to the last entry.
    // When nothing is selectable the cursor keeps its place.
    for (int tries = 0; tries < count; ++tries) {
        index += step;
        if (index < 0)
            index = count - 1;
        else if (index >= count)
            index = 0;
        if (ui::IsSelectable(*world, selection.entities[static_cast<std::size_t>(index)])) {
            selection.cursorIndex = index;
            return true;
        }
    }
    return false;
}

void ControllerSelectionSystem::Move(ControllerSelectionComponent& selection) {
    // Call only after Advance returned true, which guarantees that cursorIndex is inside the list.
    // The old entry is deselected before the new one is selected; the other way round, the hide
    // event would come after the show event for the new entry.
    if (selection.selectedIndex >= 0) {
        const ecs::EntityId current = selection.entities[static_cast<std::size_t>(selection.selectedIndex)];
        if (ui::IsSelectable(*world, current))
            Deselect(current);
    }
    Emit<Sound2D_PlayOneShot>(std::filesystem::path(kHoverSound), SoundType::SFX);
    selection.selectedIndex = selection.cursorIndex;
    Select(selection.entities[static_cast<std::size_t>(selection.selectedIndex)]);
}

void ControllerSelectionSystem::Select(ecs::EntityId entity) {
    // A hover picture takes precedence; the marker events are for entities without one. The slider
    // test comes first, so an entity with both components gets the box.
    if (ui::ShowHoverPicture(*world, entity, true))
        return;
    if (HasComponent<SliderComponent>(entity))
        Emit<UIShowHoveredBoxEvent>(entity);
    else if (HasComponent<ButtonComponent>(entity))
        Emit<UIShowHoveredCheckBoxEvent>(entity);
}

void ControllerSelectionSystem::Deselect(ecs::EntityId entity) {
    // Makes the same choice in the same order as Select, so that whatever was shown for the entity
    // is what gets taken back.
    if (ui::ShowHoverPicture(*world, entity, false))
        return;
    if (HasComponent<SliderComponent>(entity))
        Emit<UIHideHoveredBoxEvent>();
    else if (HasComponent<ButtonComponent>(entity))
        Emit<UIHideHoveredCheckBoxEvent>();
}

void ControllerSelectionSystem::UpdateEntity(ControllerSelectionComponent& selection) {
    if (!IsGameActive())
        return;
    // The building frame reads no input, so a press made on it does not move or choose anything.
    if (selection.entities.empty()) {
        Build(selection);
        return;
    }
    // The selected slider, if the selection is on a live slider.
    SliderComponent* slider = nullptr;
    // The list may have been replaced by a shorter one since the index was set. An index outside
    // it becomes -1, which Move and the press check below both read as no selection.
    if (selection.selectedIndex >= 0 && selection.selectedIndex < static_cast<int>(selection.entities.size())) {
        const ecs::EntityId current = selection.entities[static_cast<std::size_t>(selection.selectedIndex)];
        if (ui::IsSelectable(*world, current))
            slider = GetComponent<SliderComponent>(current);
    } else {
        selection.selectedIndex = -1;
    }
    const bool outsideMainMenu = scenes->GetCurrent() != Tarnex::SceneManager::MainMenu;
    Tarnex::InputSystem& input = Tarnex::g_InputSystem;
    // Flips the meaning of both direction groups: with reverseOrder set, forward is -1, so the
    // first group below steps by +1 and the second by -1.
    const int forward = selection.reverseOrder ? -1 : 1;

    if (ui::AnyPressed({3, 4, 11, 12}) || (outsideMainMenu && ui::AnyPressed({7, 8}))) {
        // On a slider, action 4 changes the value instead of moving, and action 5 does so in the
        // other direction. The remaining actions still move away from it. Saturate keeps the value
        // from 0 to 1, so 0.05 goes to 0 and not to -0.05.
        if (slider != nullptr && input.IsActionPressed(4) != 0.0f)
            slider->value = Saturate(slider->value - 0.1f);
        else if (Advance(selection, -forward))
            Move(selection);
    } else if (ui::AnyPressed({2, 5, 10, 13}) || (outsideMainMenu && ui::AnyPressed({6, 9}))) {
        if (slider != nullptr && input.IsActionPressed(5) != 0.0f)
            slider->value = Saturate(slider->value + 0.1f);
        else if (Advance(selection, forward))
            Move(selection);
    } else if (input.IsActionPressed(30) != 0.0f) {
        // The last entry, or the nearest selectable one above it.
        selection.cursorIndex = 0;
        if (Advance(selection, -1))
            Move(selection);
    }

    // Runs after the movement, so a press on the same frame acts on the entry just reached.
    // Sliders can be selected but not pressed: they leave at the null button check.
    if (selection.selectedIndex < 0 || input.IsActionPressed(29) == 0.0f)
        return;
    const ecs::EntityId chosen = selection.entities[static_cast<std::size_t>(selection.selectedIndex)];
    if (!ui::IsSelectable(*world, chosen))
        return;
    ButtonComponent* button = GetComponent<ButtonComponent>(chosen);
    if (button == nullptr)
        return;
    // Pressed as a mouse press leaves it, so that whatever reads the pressed
    // bit answers the pad as it answers the mouse: the resume and scroll
    // buttons, and the settings' save button, which the frame step reads.
    button->SetState(ButtonComponent::kPressed);
    Emit<UIButtonPressEvent>(chosen);
}

void ControllerSelectionClearHandler::OnUIPageChangeEvent(ecs::EntityId) {
    // The markers are hidden directly, since ResetSelection only restores pictures. The direction
    // flag is left alone here; closing a pop-up is what clears it.
    ui::HideMarkers(*this);
    ui::ForEachSelection(*this, [&](ControllerSelectionComponent& s) { ui::ResetSelection(*world, s); });
}

void ControllerSelectionHandleClosePopUp::OnUIClosePopUpEvent(ecs::EntityId) {
    ui::HideMarkers(*this);
    ui::ForEachSelection(*this, [&](ControllerSelectionComponent& s) {
        ui::ResetSelection(*world, s);
        s.reverseOrder = false;
    });
}

void ControllerSelectionHandleOpenPopUp::OnUIOpenPopUpEvent(ecs::EntityId button) {
    ui::HideMarkers(*this);
    ui::ForEachSelection(*this, [&](ControllerSelectionComponent& s) {
        ui::ResetSelection(*world, s);
        if (const ChildrenComponent* children = GetComponent<ChildrenComponent>(button)) {
            ui::HeightOrder order;
            // Goes down two levels, from the button to its pop-up menus and from each menu to its
            // buttons, and merges them all into one height order. The outer loop walks a copy of
            // the child list. If no button is found the list stays empty and Build fills it on the
            // next active frame.
            for (ecs::EntityId popUp : std::vector<ecs::EntityId>(children->m_ChildrenID)) {
                const ChildrenComponent* items = HasComponent<PopUpMenu>(popUp) ? GetComponent<ChildrenComponent>(popUp)
                                                                                : nullptr;
                if (items == nullptr)
                    continue;
                std::vector<ecs::EntityId> buttons;
                for (ecs::EntityId item : items->m_ChildrenID)
                    if (HasComponents<ButtonComponent, UIComponent>(item))
                        buttons.push_back(item);
                ui::CollectByHeight(*world, buttons, order);
            }
            s.entities = ui::ValuesOf(order);
        }
        s.reverseOrder = true;
    });
}

void ControllerSelectionHandleGameOver::OnEntityMovedIn(ecs::EntityId entity, ecs::Archetype* archetype) {
    // Only moves of the objective holder into an archetype with GameOverComponent count. The
    // archetype it came from is not consulted, so a later move that keeps the component resets the
    // selection and lists the buttons again.
    if (archetype == nullptr || !HasComponent<ObjectiveTag>(entity) ||
        archetype->componentArray.Pool<GameOverComponent>() == nullptr)
        return;
    ui::ForEachSelection(*this, [&](ControllerSelectionComponent& s) {
        ui::ResetSelection(*world, s);
        ui::HeightOrder order;
        // The game-over step shows its buttons after this handler, in the
        // same move, so they are listed whether shown yet or not; a move
        // skips any that are hidden when it is made.
        ui::CollectByHeight(*world, ui::Candidates(*this, ui::Types<ButtonComponent, UIComponent, GameOverTag>{},
                                                   ui::Types<>{}),
                            order, false);
        s.entities = ui::ValuesOf(order);
    });
}
