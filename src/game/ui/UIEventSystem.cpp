/*
 * Gives the mouse to one interface element per frame and turns it into button states, slider
 * values, sounds and press events. Update collects the visible elements, sorts them from top to
 * bottom and walks them once; the first one under the cursor takes it, and buttons further down
 * are reset as if not hovered. Rectangles are scaled from each element's reference resolution to
 * window pixels before the test. Dragging is kept in the slider itself, so it carries on from
 * frame to frame.
 */
#include "game/ui/UIEventSystem.h"

#include "components/events/SoundEvents.h"
#include "components/events/UiEvents.h"
#include "components/ui/AnimationComponents.h"
#include "core/Window.h"
#include "core/input/InputSystem.h"
#include "core/math/MathUtils.h"
#include "ecs/EntityLoop.h"
#include "game/ui/UiQueries.h"
#include "render/UIRenderingSystem.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace ui {

ScreenArea WindowArea() {
    // With a zero area the rectangles shrink to nothing, and the strict test below then finds no
    // element under the cursor.
    if (!g_Window)
        return {};
    return {static_cast<float>(g_Window->GetX()), static_cast<float>(g_Window->GetY()),
            static_cast<float>(g_Window->GetWidth()), static_cast<float>(g_Window->GetHeight())};
}

} // namespace ui

namespace {

constexpr std::int32_t kLeftButton = 1;

struct Rect {
    float left, bottom, right, top;
    // All four comparisons are strict, so an edge shared by two elements belongs to neither, and
    // an empty rectangle contains no point.
    bool StrictlyContains(float x, float y) const { return left < x && x < right && bottom < y && y < top; }
};

// The vector holds left, bottom, right and top. With a reference of 1920x1080 and a 960x540 window
// both factors are 0.5, so (100, 200, 300, 400) becomes (50, 100, 150, 200).
Rect ToPixels(const Vector4& r, const UIComponent& ui, const ui::ScreenArea& area) {
    const float sx = area.width / ui.RefRes.x;
    const float sy = area.height / ui.RefRes.y;
    return {r.x * sx, r.y * sy, r.z * sx, r.w * sy};
}

// Hovered, plus held while the button stays down, pressed in the frame it
// goes down and released in the frame it comes up.
std::uint32_t MouseButtonState(Tarnex::InputSystem& input) {
    std::uint32_t state = ButtonComponent::kHovered;
    const auto now = input.keyStates.find(kLeftButton);
    const auto before = input.previousKeyStates.find(kLeftButton);
    // Held needs state 2 in this frame's map and in the last one's. The lookups use find, so a
    // button with no entry counts as not held and is not added to the maps.
    if (now != input.keyStates.end() && now->second == 2 && before != input.previousKeyStates.end() &&
        before->second == 2)
        state |= ButtonComponent::kHeld;
    if (input.IsKeyTriggered(kLeftButton) != 0.0f)
        state |= ButtonComponent::kPressed;
    if (input.IsKeyReleased(kLeftButton) != 0.0f)
        state |= ButtonComponent::kReleased;
    return state;
}

} // namespace

void UIEventSystem::DragSlider(SliderComponent& slider, const UIComponent& ui, float width) {
    Tarnex::InputSystem& input = Tarnex::g_InputSystem;
    // The track's length in pixels; a track of no length (or no reference
    // width) cannot be dragged along.
    const float track = (slider.endOffset - slider.startOffset) * ui.Vector.z / ui.RefRes.x * width;
    // With offsets 0.1 and 0.9, Vector.z 500, a reference width of 1000 and a 2000 pixel window
    // the track is 800 pixels, so a move of 80 adds 0.1. The isfinite test catches the division by
    // a zero reference width.
    if (track != 0.0f && std::isfinite(track))
        slider.value = Saturate(slider.value + input.mouseDelta.x / track);
    if (input.IsKeyReleased(kLeftButton) != 0.0f)
        slider.dragging = false;
}

void UIEventSystem::Update() {
    Tarnex::InputSystem& input = Tarnex::g_InputSystem;
    ecs::QueryFilter filter;
    ecs::SetSignatureBits<UIComponent>(filter.required);
    // Plain sprites and texts are collected too, so a picture lying over a button takes the cursor
    // from it.
    ecs::SetSignatureBits<SpriteComponent, SliderComponent, TextComponent>(filter.anyOf);
    entities_.clear();
    CollectActiveUIEntities(*archetypeMgr, filter, entities_); // the UI renderer's collection
    // The highest SortOrder comes first, since the first hit wins. The stable sort keeps elements
    // of equal order as they were collected, so the winner does not flicker between frames.
    std::stable_sort(entities_.begin(), entities_.end(), [&](ecs::EntityId a, ecs::EntityId b) {
        return GetComponent<UIComponent>(a)->SortOrder > GetComponent<UIComponent>(b)->SortOrder;
    });

    const ui::ScreenArea area = screenArea();
    const float px = input.mousePosition.x - area.x;
    // Mouse y grows downwards while the rectangles grow upwards. In a window at y 100 with height
    // 1080, a mouse at 300 gives 880.
    const float py = area.height - (input.mousePosition.y - area.y);
    bool taken = false;
    for (const ecs::EntityId e : entities_) {
        UIComponent* ui = GetComponent<UIComponent>(e);
        SliderComponent* slider = GetComponent<SliderComponent>(e);
        ButtonComponent* button = GetComponent<ButtonComponent>(e);
        if (ui == nullptr)
            continue;
        // This runs ahead of the hit test and does not depend on it, so a drag goes on when the
        // cursor leaves the slider or passes under another element.
        if (slider != nullptr && button != nullptr && slider->dragging)
            DragSlider(*slider, *ui, area.width);

        const Rect r = ToPixels(ui->ScreenRect, *ui, area);
        if (!taken && r.StrictlyContains(px, py)) {
            taken = true; // whatever lies below this element has no cursor
            if (button == nullptr)
                continue;
            button->SetState(MouseButtonState(input));
            if (slider != nullptr && button->IsPressed()) {
                const Rect handle = ToPixels(slider->handleRect, *ui, area);
                // A press on the track moves the value to the cursor: with the track from 200 to
                // 600, a press at 300 gives 0.25. A press on the handle leaves the value alone, so
                // the handle does not jump when grabbed.
                if (!handle.StrictlyContains(px, py))
                    slider->value = (px - r.left) / (r.right - r.left);
                slider->dragging = true;
            }
            // hoverEntered lets the sound and the picture change happen once per visit; the branch
            // below arms it again when the cursor is gone.
            if (button->hoverEntered == false && button->IsHovered()) {
                Emit<Sound2D_PlayOneShot>(std::filesystem::path(kHoverSound), SoundType::SFX);
                const SpriteHoverComponent* hover = GetComponent<SpriteHoverComponent>(e);
                if (SpriteComponent* sprite = GetComponent<SpriteComponent>(e); hover != nullptr && sprite != nullptr)
                    sprite->spriteHandle = hover->onHover_sprite_handler;
                button->hoverEntered = true;
            }
            if (button->IsPressed()) {
                std::cout << "BUTTON PRESSED! ENTITY ID: " << e << "\n";
                Emit<Sound2D_PlayOneShot>(std::filesystem::path(kClickSound), SoundType::SFX);
                Emit<UIButtonPressEvent>(e);
            }
        } else if (button != nullptr) {
            button->SetState(0);
            const SpriteHoverComponent* hover = GetComponent<SpriteHoverComponent>(e);
            SpriteComponent* sprite = GetComponent<SpriteComponent>(e);
            // The normal picture is put back only after a hover had replaced it, so a sprite set
            // by other code is not overwritten each frame.
            if (button->hoverEntered && hover != nullptr && sprite != nullptr)
                sprite->spriteHandle = hover->normal_sprite_handler;
            button->hoverEntered = false;
        }
    }
}
