/*
 * Describes sprites, texts and screen placement to RTTR: the properties of each component and the
 * texts of the two enumerations they use. Values the UI renderer works out at run time are left
 * unregistered, which separates them from the authored settings. The block at the end runs all
 * three register functions during static initialization.
 */
#include "components/ui/LayoutComponents.h"

#include "components/Reflection.h"

void RegisterReflection_SpriteComponent() {
    using namespace rttr;
    // Each fill type needs its own entry here; a value added to the enum alone would have a number
    // but no text.
    registration::enumeration<FillType>("FillType")(
        value("None", FillType::None), value("HorizontalLeftToRight", FillType::HorizontalLeftToRight),
        value("HorizontalRightToLeft", FillType::HorizontalRightToLeft),
        value("VerticalTopToBottom", FillType::VerticalTopToBottom),
        value("VerticalBottomToTop", FillType::VerticalBottomToTop),
        value("TextureTransition", FillType::TextureTransition));
    // Every member of the sprite is registered, handles and file names alike, so a new member
    // needs a line here to be reflected as well.
    registration::class_<SpriteComponent>("Sprite")
        .property("spriteHandle", &SpriteComponent::spriteHandle)
        .property("spriteFileName", &SpriteComponent::spriteFileName)
        .property("dispHandle", &SpriteComponent::dispHandle)
        .property("dispFileName", &SpriteComponent::dispFileName)
        .property("glowHandle", &SpriteComponent::glowHandle)
        .property("glowFileName", &SpriteComponent::glowFileName)
        .property("flikHandle", &SpriteComponent::flikHandle)
        .property("flikFileName", &SpriteComponent::flikFileName)
        .property("color", &SpriteComponent::color)
        .property("fillType", &SpriteComponent::fillType)
        .property("fillAmount", &SpriteComponent::fillAmount)
        .property("blurAmount", &SpriteComponent::blurAmount)
        .property("preserveAspect", &SpriteComponent::preserveAspect)
        .property("holoEffect", &SpriteComponent::holoEffect)
        .property("dispEffect", &SpriteComponent::dispEffect)
        .property("colorEffect", &SpriteComponent::colorEffect);
}

void RegisterReflection_TextComponent() {
    using namespace rttr;
    // textSize and textChanged are absent because they are working state between whoever sets the
    // text and the renderer that measures it. alignment is reflected with its bare enum type,
    // unlike the sprite's fillType, which has texts.
    registration::class_<TextComponent>("Text")
        .property("fontHandle", &TextComponent::fontHandle)
        .property("fontFile", &TextComponent::fontFile)
        .property("text", &TextComponent::text)
        .property("color", &TextComponent::color)
        .property("scale", &TextComponent::scale)
        .property("lineSpacing", &TextComponent::lineSpacing)
        .property("alignment", &TextComponent::alignment);
}

void RegisterReflection_UIComponent() {
    using namespace rttr;
    // All sixteen presets are listed by name, so the order of the entries need not follow their
    // numbers: TopLeft is 1 and StretchStretch is 15 wherever they stand.
    registration::enumeration<AnchorPresets>("AnchorPresets")(
        value("MiddleCenter", AnchorPresets::MiddleCenter), value("TopLeft", AnchorPresets::TopLeft),
        value("MiddleLeft", AnchorPresets::MiddleLeft), value("BottomLeft", AnchorPresets::BottomLeft),
        value("StretchLeft", AnchorPresets::StretchLeft), value("TopCenter", AnchorPresets::TopCenter),
        value("BottomCenter", AnchorPresets::BottomCenter), value("StretchCenter", AnchorPresets::StretchCenter),
        value("TopRight", AnchorPresets::TopRight), value("MiddleRight", AnchorPresets::MiddleRight),
        value("BottomRight", AnchorPresets::BottomRight), value("StretchRight", AnchorPresets::StretchRight),
        value("TopStretch", AnchorPresets::TopStretch), value("MiddleStretch", AnchorPresets::MiddleStretch),
        value("BottomStretch", AnchorPresets::BottomStretch),
        value("StretchStretch", AnchorPresets::StretchStretch));
    // Vector can only be read together with Anchor. The default (0, 0, 100, 100) is a 100 by 100
    // element at position 0, 0 under MiddleCenter, but under StretchStretch it means left 0, top
    // 0, right 100, bottom 100. ModelMatrix, ScreenRect and rotation are not registered.
    registration::class_<UIComponent>("UI")
        .property("Anchor", &UIComponent::Anchor)
        .property("Vector", &UIComponent::Vector)
        .property("Pivot", &UIComponent::Pivot)
        .property("RefRes", &UIComponent::RefRes)
        .property("SortOrder", &UIComponent::SortOrder)
        .property("active", &UIComponent::active)
        .property("scaled", &UIComponent::scaled);
}

RTTR_REGISTRATION {
    RegisterReflection_SpriteComponent();
    RegisterReflection_TextComponent();
    RegisterReflection_UIComponent();
}
