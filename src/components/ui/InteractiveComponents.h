#pragma once

#include "components/ComponentRecord.h"
#include "components/Guid.h"
#include "components/ui/UiHandles.h"
#include "core/math/Color.h"
#include "core/math/Vector4.h"

#include <cstdint>
#include <string>
#include <vector>

// The components that make screen elements interactive: buttons, sliders,
// check boxes, page buttons, the page an element belongs to and the list a
// game controller steps through. Plain data; the UI systems act on them.

// A clickable element. Each constructed button draws the next number of one
// process-wide counter as its id: 1, 2, ..., 255, then 1 again (0 is never
// drawn). A new pool of 128 rows therefore draws 128 numbers.
//
// Copy and move carry every member (id, hover flag, state), so a button
// keeps its identity and state when its entity changes archetype.
struct ButtonComponent {
    // State bits, written by the UI input systems each frame.
    static constexpr std::uint32_t kHovered = 1;
    static constexpr std::uint32_t kHeld = 2;
    static constexpr std::uint32_t kPressed = 4; // this frame
    static constexpr std::uint32_t kReleased = 8;

    std::uint8_t id;
    bool hoverEntered = false; // the pointer has entered (hover sound and texture done)
    std::uint32_t state = 0;

    ButtonComponent();
    ButtonComponent(const ButtonComponent&) = default;
    ButtonComponent(ButtonComponent&&) noexcept = default;
    ButtonComponent& operator=(const ButtonComponent&) = default;
    ButtonComponent& operator=(ButtonComponent&&) noexcept = default;

    bool IsHovered() const { return (state & kHovered) != 0; }
    bool IsPressed() const { return (state & kPressed) != 0; }
    void SetState(std::uint32_t newState) { state = newState; }

    // The id the next constructed button gets, and a way to set it (tests).
    static std::uint8_t PeekNextId();
    static void SetNextId(std::uint8_t next);
};

// A horizontal slider with background, fill and handle images.
struct SliderComponent {
    QEL::_GUID handleHandle = components::kUnsetHandle;
    QEL::_GUID backgroundHandle = components::kUnsetHandle;
    QEL::_GUID fillHandle = components::kUnsetHandle;
    std::string handleFileName;
    std::string backgroundFileName;
    std::string fillFileName;
    QEL::_GUID glowHandle = components::kUnsetHandle;
    std::string glowFileName;
    QEL::_GUID flikHandle = components::kUnsetHandle;
    std::string flikFileName;
    Color handleColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color backgroundColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color fillColor{1.0f, 1.0f, 1.0f, 1.0f};
    Vector4 backgroundRect{0.0f, 0.0f, 0.0f, 0.0f}; // set by the UI renderer when fillBehind is set
    Vector4 handleRect{0.0f, 0.0f, 0.0f, 0.0f};     // set by the UI renderer
    float yOffset = 0.0f;
    float startOffset = 0.0f;
    float endOffset = 1.0f;
    float value = 1.0f; // 0 to 1
    bool preserveAspect = true;
    bool holoEffect = false;
    bool dispEffect = false;
    bool colorEffect = false;
    bool fillBehind = false;
    bool dragging = false; // from press to release
};

// The two images of a check box.
struct UICheckBoxComponent {
    QEL::_GUID normalSprite = components::kUnsetHandle;
    std::string normalSpriteFileName;
    QEL::_GUID fillSprite = components::kUnsetHandle;
    std::string fillSpriteFileName;
};

namespace page_details {
// The menu pages.
enum page_t : std::int32_t {
    MAIN_MENU = 0,
    SETTINGS = 1,
    CREDITS = 2,
    PAUSE = 3,
    HOWTOPLAY = 4,
    UNKNOWN = 5,
};
} // namespace page_details

// A button that shows another menu page.
struct PageChangeButton {
    page_details::page_t page = page_details::UNKNOWN;
};

// The menu page an element belongs to.
struct PageComponent {
    page_details::page_t page = page_details::UNKNOWN;
};

// Game-controller navigation over the elements of the current page. A move
// takes the source's list over and leaves the source's list empty.
struct ControllerSelectionComponent {
    std::int32_t selectedIndex = -1; // highlighted element in entities; -1 none
    std::int32_t cursorIndex = -1;
    bool reverseOrder = false;
    std::vector<std::uint64_t> entities; // navigable buttons and sliders

    ControllerSelectionComponent() = default;
    ControllerSelectionComponent(const ControllerSelectionComponent&) = default;
    ControllerSelectionComponent(ControllerSelectionComponent&& other) noexcept;
    ControllerSelectionComponent& operator=(const ControllerSelectionComponent&) = default;
    ControllerSelectionComponent& operator=(ControllerSelectionComponent&& other) noexcept;
};

// The slider's object carries "startOffset" and "endOffset" a second time,
// right after "yOffset" (the reflection keeps one property per name, so its
// writer adds the pair itself). A reader meets the first pair and ignores the
// second, which holds the same values.
template <>
void WriteComponentJson<SliderComponent>(const char* name, ecs::TypeId typeId, const SliderComponent* component,
                                         JsonWriter& writer);

VEL_COMPONENT(ButtonComponent, ecs::ComponentKind::Data, 0xC98383653A9A5B5Eull, "Button Component",
              components::InspectorForm::Reflected);
VEL_COMPONENT(SliderComponent, ecs::ComponentKind::Data, 0xD5447DB18EB8FC8Full, "Slider Component",
              components::InspectorForm::Own);
VEL_COMPONENT(UICheckBoxComponent, ecs::ComponentKind::Data, 0xE59879275F5A3DF9ull, "UI Checkbox Component",
              components::InspectorForm::Own);
VEL_COMPONENT(PageChangeButton, ecs::ComponentKind::Data, 0x72E9F096E4B37C1Cull, "Page Change Button",
              components::InspectorForm::Own);
VEL_COMPONENT(PageComponent, ecs::ComponentKind::Data, 0x6D85858D964403A1ull, "Page Component",
              components::InspectorForm::Own);
VEL_COMPONENT(ControllerSelectionComponent, ecs::ComponentKind::Engine, 0x94531DE151D5E878ull,
              "ControllerSelectionComponent", components::InspectorForm::Reflected);

void RegisterReflection_ButtonComponent();
void RegisterReflection_SliderComponent();
void RegisterReflection_UICheckBoxComponent();
void RegisterReflection_PageChangeButton();
void RegisterReflection_PageComponent();
void RegisterReflection_page_t();
void RegisterReflection_ControllerSelectionComponent();
