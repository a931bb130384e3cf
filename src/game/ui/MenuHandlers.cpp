/*
 * Turns a button press into menu actions through a chain of events. The dispatcher looks at the
 * button's components and emits a more specific event for each match; the handlers then show or
 * hide entity subtrees, move highlight markers, flip inversion settings or request a scene.
 * Visibility is the shared state: it lives in UIComponent "active" and is changed over whole
 * subtrees by one hierarchy walk. A page change emits hide before show, and a delayed scene change
 * leaves an overlay entity behind that FadeOutChangeScene picks up later.
 */
#include "game/ui/MenuHandlers.h"

#include "components/settings/Settings.h"
#include "core/transform/TransformComponent.h"
#include "game/ui/UiQueries.h"

#include <vector>

namespace ui {

namespace {

// Walks the entity and its subtree depth first, in child-list order. Each
// entity is visited once, so a malformed hierarchy with a loop ends; `enter`
// returns false to leave an entity's subtree out.
template <class Enter>
void WalkHierarchy(ecs::World& world, ecs::EntityId root, Enter&& enter) {
    // One flag per possible entity id, allocated anew for each walk, so nested or repeated walks
    // share nothing.
    std::vector<bool> seen(ecs::kEntityCount, false);
    std::vector<ecs::EntityId> stack{root};
    while (!stack.empty()) {
        const ecs::EntityId id = stack.back();
        stack.pop_back();
        // The range test must come first, as the id indexes `seen`. An entity listed under two
        // parents can be on the stack twice; the second copy is dropped here.
        if (id >= ecs::kEntityCount || seen[id])
            continue;
        seen[id] = true;
        if (!enter(id))
            continue;
        // Pushed in reverse so that the first child ends on top of the stack. For children {4, 7}
        // the stack gets 7, then 4; 4 and its whole subtree are handled before 7.
        if (const ChildrenComponent* children = world.GetComponent<ChildrenComponent>(id))
            stack.insert(stack.end(), children->m_ChildrenID.rbegin(), children->m_ChildrenID.rend());
    }
}

// An entity without a UIComponent is passed over, but the walks still go on to its children.
void SetActive(ecs::World& world, ecs::EntityId entity, bool active) {
    if (UIComponent* ui = world.GetComponent<UIComponent>(entity))
        ui->active = active;
}

} // namespace

void HideUIHierarchy(ecs::World& world, ecs::EntityId entity) {
    WalkHierarchy(world, entity, [&](ecs::EntityId id) {
        SetActive(world, id, false);
        return true;
    });
}

void ShowUIHierarchy(ecs::World& world, ecs::EntityId entity) {
    WalkHierarchy(world, entity, [&](ecs::EntityId id) {
        SetActive(world, id, true);
        return true;
    });
}

void ShowPageHierarchy(ecs::World& world, ecs::EntityId entity) {
    WalkHierarchy(world, entity, [&](ecs::EntityId id) {
        // Tested before SetActive, so the pop-up or marker itself keeps its state as well as its
        // subtree. Returning true here would open the page's pop-ups along with the page.
        if (world.HasComponents<PopUpMenu>(id) || world.HasComponents<HoveredCheckBoxTag>(id))
            return false;
        SetActive(world, id, true);
        return true;
    });
}

} // namespace ui

namespace {

// Returns a copy, so callers can loop over it without holding a pointer into the component. An
// entity without children gives an empty list, and the loops simply do nothing.
std::vector<ecs::EntityId> ChildrenOf(const ecs::SystemBase& system, ecs::EntityId entity) {
    const ChildrenComponent* children = system.GetComponent<ChildrenComponent>(entity);
    return children != nullptr ? children->m_ChildrenID : std::vector<ecs::EntityId>{};
}

// The two inversion check boxes: the tag, the setting's getter and setter.
template <class Tag>
void ToggleCheckBox(ecs::SystemBase& system, ecs::EntityId box, bool (Tarnex::Settings::*get)() const,
                    void (Tarnex::Settings::*set)(bool)) {
    // The tag is part of the test, which lets the caller try both tags on any box: the call whose
    // tag is absent ends here.
    if (!system.HasComponents<UIComponent, SpriteComponent, ButtonComponent, UICheckBoxComponent, Tag>(box))
        return;
    // The new value comes from the setting, not from the picture on show, so the picture is
    // brought into line even if it was out of step.
    const bool value = !(Tarnex::g_Settings.*get)();
    (Tarnex::g_Settings.*set)(value);
    ui::ShowCheckBoxPicture(*system.GetComponent<SpriteComponent>(box), *system.GetComponent<UICheckBoxComponent>(box),
                            value);
}

} // namespace

// The tests are independent, not alternatives: a button with both ClosePopUpButton and
// PageChangeButton emits both events.
void UIButtonPressDispatcher::OnUIButtonPressEvent(ecs::EntityId button) {
    if (HasComponent<UICheckBoxComponent>(button))
        Emit<UICheckBoxChangeEvent>(button);
    if (HasComponent<PageChangeButton>(button))
        Emit<UIPageChangeEvent>(button);
    if (HasComponent<OpenPopUpButton>(button))
        Emit<UIOpenPopUpEvent>(button);
    if (HasComponent<ClosePopUpButton>(button))
        Emit<UIClosePopUpEvent>(button);
    if (HasComponent<ChangeSceneButton>(button))
        Emit<UIChangeSceneEvent>(button);
}

void UIHandlePageChange::OnUIPageChangeEvent(ecs::EntityId button) {
    const PageChangeButton* change = GetComponent<PageChangeButton>(button);
    if (change == nullptr)
        return;
    // Copied out so that the emits below don't read through the component pointer.
    const page_details::page_t page = change->page;
    // Hide comes before show, and it spares pages of the requested type. The show handler touches
    // just the matching pages, so without this event the old page would stay visible beneath the
    // new one.
    Emit<UIHidPageEvent>(page);
    Emit<LoadingScreenEvent>(0.25f);
    Emit<UIShowPageEvent>(page);
}

void UIHandleChangeScene::OnUIChangeSceneEvent(ecs::EntityId button) {
    const ChangeSceneButton* change = GetComponent<ChangeSceneButton>(button);
    if (change == nullptr)
        return;
    // A copy, because entities are created below and the fill function still needs the scene and
    // delay.
    const ChangeSceneButton target = *change;
    // On this path the button's delay is not used.
    if (HasComponent<GameplayTag>(button)) {
        scenes->SetNextScene(target.scene);
        return;
    }
    // A black overlay over the whole screen that darkens it over the delay;
    // FadeOutChangeScene switches scenes once it has faded in.
    ecs::Archetype* overlay = archetypeMgr->GetOrCreateArchetype<SpriteComponent, UIComponent, SpriteFadeInComponent,
                                                                 SpriteBeginFadeTag, ChangeSceneButton>();
    // SpriteBeginFadeTag belongs to the archetype but has no data to fill, so it is absent from
    // this list. The fade system requires that tag, so the overlay starts fading without being
    // armed by an event.
    overlay->CreateEntities<SpriteComponent, UIComponent, SpriteFadeInComponent, ChangeSceneButton>(
        1, [&](SpriteComponent* sprite, UIComponent* ui, SpriteFadeInComponent* fade, ChangeSceneButton* scene) {
            sprite->color = Color(0.0f, 0.0f, 0.0f, 0.0f);
            ui->Anchor = AnchorPresets::StretchStretch;
            ui->Vector = Vector4(0.0f, 0.0f, 0.0f, 0.0f);
            ui->SortOrder = 10.0f;
            fade->fadeInDuration = target.delay;
            // A zero hold still costs frames: the fade reaches its end in one step, the hold
            // passes in the next, and `done` is set in the one after. The scene is therefore not
            // requested before the overlay has reached its final alpha.
            fade->holdDuration = 0.0f;
            fade->hold = true;
            scene->scene = target.scene;
        });
}

void UIHandleOpenPopUp::OnUIOpenPopUpEvent(ecs::EntityId button) {
    // Looks at direct children only; a pop-up deeper below the button is not opened from here.
    for (ecs::EntityId child : ChildrenOf(*this, button)) {
        if (!HasComponent<PopUpMenu>(child))
            continue;
        if (UIComponent* ui = GetComponent<UIComponent>(child))
            ui->active = true;
        // The full walk, not the page walk: pop-ups and check-box markers nested inside the opened
        // pop-up are activated too.
        for (ecs::EntityId item : ChildrenOf(*this, child))
            ui::ShowUIHierarchy(*world, item);
    }
}

// Hides from the parent down, which takes the close button itself along with its siblings. A
// button without a parent does nothing.
void UIHandleClosePopUp::OnUIClosePopUpEvent(ecs::EntityId button) {
    if (const ParentComponent* parent = GetComponent<ParentComponent>(button))
        ui::HideUIHierarchy(*world, parent->m_ParentID);
}

void UIHandleHidPage::OnUIHidPageEvent(page_details::page_t page) {
    ui::ForEach<PageComponent, UIComponent>(
        *this, ui::Types<PageComponent, SpriteComponent, UIComponent>{}, ui::Types<>{},
        [&](ecs::EntityId id, PageComponent& p, UIComponent& ui) {
            if (p.page == page)
                return;
            ui.active = false;
            // This also closes pop-ups left open on the page. ShowPageHierarchy later leaves them
            // alone, so they are still closed when the page comes back.
            for (ecs::EntityId child : ChildrenOf(*this, id))
                ui::HideUIHierarchy(*world, child);
        });
}

void UIHandleShowPage::OnUIShowPageEvent(page_details::page_t page) {
    ui::ForEach<PageComponent, UIComponent>(
        *this, ui::Types<PageComponent, SpriteComponent, UIComponent>{}, ui::Types<>{},
        [&](ecs::EntityId id, PageComponent& p, UIComponent& ui) {
            if (p.page != page)
                return;
            ui.active = true;
            for (ecs::EntityId child : ChildrenOf(*this, id))
                ui::ShowPageHierarchy(*world, child);
        });
}

void UIHandleShowHoveredBox::OnUIShowHoveredBoxEvent(ecs::EntityId target) {
    const UIComponent* at = GetComponent<UIComponent>(target);
    if (!HasComponent<SliderComponent>(target) || at == nullptr)
        return;
    // Taken by value before the markers are written, since a marker's own Vector changes in the
    // loop.
    const Vector4 place = at->Vector;
    ui::ForEach<UIComponent>(*this, ui::Types<HoveredBoxTag, UIComponent>{}, ui::Types<>{},
                             [&](ecs::EntityId, UIComponent& marker) {
                                 marker.active = true;
                                 // Just x and y are taken over; the marker keeps its other two
                                 // Vector values.
                                 marker.Vector.x = place.x;
                                 marker.Vector.y = place.y;
                             });
}

void UIHandleHideHoveredBox::OnUIHideHoveredBoxEvent() {
    ui::ForEach<UIComponent>(*this, ui::Types<HoveredBoxTag, UIComponent>{}, ui::Types<>{},
                             [](ecs::EntityId, UIComponent& marker) { marker.active = false; });
}

void UIHandleShowHoveredCheckBox::OnUIShowHoveredCheckBoxEvent(ecs::EntityId target) {
    const UIComponent* at = GetComponent<UIComponent>(target);
    if (!HasComponent<ButtonComponent>(target) || at == nullptr)
        return;
    const Vector4 place = at->Vector;
    ui::ForEach<UIComponent>(*this, ui::Types<HoveredCheckBoxTag, UIComponent>{}, ui::Types<>{},
                             [&](ecs::EntityId, UIComponent& marker) {
                                 // A button at x = 200 puts the marker at 140, on the same y.
                                 marker.Vector.x = place.x - 60.0f;
                                 marker.Vector.y = place.y;
                                 marker.active = true;
                             });
}

void UIHandleHideHoveredCheckBox::OnUIHideHoveredCheckBoxEvent() {
    ui::ForEach<UIComponent>(*this, ui::Types<HoveredCheckBoxTag, UIComponent>{}, ui::Types<>{},
                             [](ecs::EntityId, UIComponent& marker) { marker.active = false; });
}

// Both tags are tried; a box that carried both would toggle both settings.
void UIHandleCheckBoxChange::OnUICheckBoxChangeEvent(ecs::EntityId checkBox) {
    ToggleCheckBox<InvertXTag>(*this, checkBox, &Tarnex::Settings::GetInvertXAxis, &Tarnex::Settings::SetInvertXAxis);
    ToggleCheckBox<InvertYTag>(*this, checkBox, &Tarnex::Settings::GetInvertYAxis, &Tarnex::Settings::SetInvertYAxis);
}

void UIHandleOnHover::OnUIOnHoverEvent(ecs::EntityId) {}

void UIHandleOffHover::OnUIOffHoverEvent(ecs::EntityId) {}

void FadeOutChangeScene::UpdateEntity(SpriteComponent&, UIComponent&, SpriteFadeInComponent& fade,
                                      ChangeSceneButton& change) {
    // `done` stays set once the fade is over, so the request is repeated each frame for as long as
    // the overlay exists.
    if (fade.done)
        scenes->SetNextScene(change.scene);
}
