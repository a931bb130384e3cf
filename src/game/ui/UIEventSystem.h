#pragma once

#include "components/ui/InteractiveComponents.h"
#include "components/ui/LayoutComponents.h"
#include "ecs/ArchetypeMgr.h"
#include "ecs/QueryFilter.h"
#include "ecs/System.h"

#include <cstdint>
#include <vector>

inline constexpr const char* kHoverSound = "Resources\\Sounds\\UISFX\\HoverButton.wav";
inline constexpr const char* kClickSound = "Resources\\Sounds\\UISFX\\MainMenuBackButtonClick.wav";

namespace ui {

// The window's client area on the screen, in pixels.
struct ScreenArea {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
};
// The window's area (all zero without a window).
ScreenArea WindowArea();

} // namespace ui

// The mouse on the interface, once per frame: the topmost visible element
// under the cursor takes it; buttons get their state bits (hovered, held,
// pressed, released), the hover sound and picture on arrival, and on a press
// the click sound and UIButtonPressEvent; sliders are clicked and dragged.
// Hit tests use the rectangles the UI renderer wrote earlier in the frame.
struct UIEventSystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("UIEventSystem"), "UIEventSystem");
    using Required = ecs::ComponentList<UIComponent>;
    using AnyOf = ecs::ComponentList<ButtonComponent, SliderComponent>;

    void Update();

    // Where the window is; tests put a fixed area here.
    ui::ScreenArea (*screenArea)() = &ui::WindowArea;

private:
    void DragSlider(SliderComponent& slider, const UIComponent& ui, float width);
    std::vector<ecs::EntityId> entities_;
};
