/*
 * Hands out button ids, moves the controller's selection list, writes a slider as JSON and
 * registers the interactive components with RTTR. Button ids come from one counter shared by the
 * whole process. The slider writer walks the properties registered further down, so their names
 * and order shape its output. The registration block at the end calls each register function once.
 */
#include "components/ui/InteractiveComponents.h"

#include "components/Reflection.h"

#include <utility>

namespace {
// Holds the id for the next button, not the last one given out. It stays within 1 to 255.
std::uint8_t g_NextButtonId = 1;
} // namespace

// The id is taken before the counter moves on. Copies and moves are defaulted and bypass this
// constructor, so they use up no number.
ButtonComponent::ButtonComponent() : id(g_NextButtonId) {
    ++g_NextButtonId;
    // After id 255 the 8-bit increment wraps to 0, which is replaced by 1 so that the next button
    // does not get 0.
    if (g_NextButtonId == 0)
        g_NextButtonId = 1;
}

std::uint8_t ButtonComponent::PeekNextId() { return g_NextButtonId; }

// Passing 0 stores 1, which keeps 0 out of the ids here as well.
void ButtonComponent::SetNextId(std::uint8_t next) { g_NextButtonId = next == 0 ? 1 : next; }

// The members first take their default initializers, then the move assignment does the work, so
// both moves share one set of rules.
ControllerSelectionComponent::ControllerSelectionComponent(ControllerSelectionComponent&& other) noexcept {
    *this = std::move(other);
}

ControllerSelectionComponent& ControllerSelectionComponent::operator=(ControllerSelectionComponent&& other) noexcept {
    // Without this check a self-move would reach the clear below and lose the object's own list.
    if (this == &other)
        return *this;
    selectedIndex = other.selectedIndex;
    cursorIndex = other.cursorIndex;
    reverseOrder = other.reverseOrder;
    entities = std::move(other.entities);
    // The standard leaves a moved-from vector's contents unspecified, so the clear is what
    // guarantees an empty source list. The source's two indices and its order flag keep their
    // values.
    other.entities.clear();
    return *this;
}

void RegisterReflection_ButtonComponent() {
    rttr::registration::class_<ButtonComponent>("ButtonComponent").property("id", &ButtonComponent::id);
}

template <>
void WriteComponentJson<SliderComponent>(const char* name, ecs::TypeId typeId, const SliderComponent* component,
                                         JsonWriter& writer) {
    // The instance is built from a non-const object, hence the cast; the properties are only read
    // through it.
    const rttr::instance slider(*const_cast<SliderComponent*>(component));
    const rttr::type type = rttr::type::get<SliderComponent>();
    const auto writeProperty = [&](const rttr::property& p) {
        writer.Key(p.get_name().to_string());
        writer.WriteVariant(p.get_value(slider));
    };
    WriteComponentObjectWith(name, typeId, writer, [&] {
        for (const rttr::property& p : type.get_properties()) {
            writeProperty(p);
            // With default values the output runs "yOffset": 0, "startOffset": 0, "endOffset": 1,
            // then "preserveAspect". The match is by text, so renaming any of these three
            // properties must be done here too.
            if (p.get_name() == "yOffset") {
                writeProperty(type.get_property("startOffset"));
                writeProperty(type.get_property("endOffset"));
            }
        }
    });
}

void RegisterReflection_SliderComponent() {
    using S = SliderComponent;
    // The order of these lines is the order of the keys the slider writer emits. backgroundRect,
    // handleRect and dragging are not registered and so stay out of the output.
    rttr::registration::class_<S>("Slider")
        .property("backgroundHandle", &S::backgroundHandle)
        .property("backgroundColor", &S::backgroundColor)
        .property("fillHandle", &S::fillHandle)
        .property("fillColor", &S::fillColor)
        .property("handleHandle", &S::handleHandle)
        .property("handleColor", &S::handleColor)
        .property("handleFileName", &S::handleFileName)
        .property("backgroundFileName", &S::backgroundFileName)
        .property("fillFileName", &S::fillFileName)
        .property("glowHandle", &S::glowHandle)
        .property("glowFileName", &S::glowFileName)
        .property("flikHandle", &S::flikHandle)
        .property("flikFileName", &S::flikFileName)
        .property("startOffset", &S::startOffset)
        .property("endOffset", &S::endOffset)
        .property("value", &S::value)
        .property("yOffset", &S::yOffset)
        // "startOffset" and "endOffset" follow here a second time in files;
        // see WriteComponentJson<SliderComponent>.
        .property("preserveAspect", &S::preserveAspect)
        .property("holoEffect", &S::holoEffect)
        .property("dispEffect", &S::dispEffect)
        .property("colorEffect", &S::colorEffect)
        .property("fillBehind", &S::fillBehind);
}

void RegisterReflection_UICheckBoxComponent() {
    using C = UICheckBoxComponent;
    rttr::registration::class_<C>("UICheckBoxComponent")
        .property("Normal Sprite Handler", &C::normalSprite)
        .property("Normal Sprite FileName", &C::normalSpriteFileName)
        .property("Fill Sprite Handler", &C::fillSprite)
        .property("Fill Sprite FillName", &C::fillSpriteFileName);
}

void RegisterReflection_page_t() {
    using namespace rttr;
    using namespace page_details;
    // Gives the page values their texts; both page properties below have this enumeration type.
    registration::enumeration<page_t>("Page Type")(value("MAIN_MENU", MAIN_MENU), value("SETTINGS", SETTINGS),
                                                   value("CREDITS", CREDITS), value("PAUSE", PAUSE),
                                                   value("HOWTOPLAY", HOWTOPLAY), value("UNKNOWN", UNKNOWN));
}

void RegisterReflection_PageChangeButton() {
    rttr::registration::class_<PageChangeButton>("Page Change Button")
        .property("Change to page", &PageChangeButton::page);
}

void RegisterReflection_PageComponent() {
    rttr::registration::class_<PageComponent>("PageComponent").property("Page Type", &PageComponent::page);
}

void RegisterReflection_ControllerSelectionComponent() {
    // Registers the type with no properties, so a walk over them finds neither the indices nor the
    // entity list.
    rttr::registration::class_<ControllerSelectionComponent>("ControllerSelectionComponent");
}

RTTR_REGISTRATION {
    RegisterReflection_ButtonComponent();
    RegisterReflection_SliderComponent();
    RegisterReflection_UICheckBoxComponent();
    RegisterReflection_page_t();
    RegisterReflection_PageChangeButton();
    RegisterReflection_PageComponent();
    RegisterReflection_ControllerSelectionComponent();
}
