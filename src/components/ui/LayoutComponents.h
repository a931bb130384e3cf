#pragma once

#include "components/ComponentRecord.h"
#include "components/Guid.h"
#include "components/ui/UiHandles.h"
#include "core/math/Color.h"
#include "core/math/Matrix4x4.h"
#include "core/math/Quaternion.h"
#include "core/math/Vector2.h"
#include "core/math/Vector4.h"

#include <cstdint>
#include <string>

// The three components of every screen element: where it sits (UIComponent)
// and what it shows (SpriteComponent, TextComponent). Copies and moves carry
// every member, run-time members included; handles are plain values, so no
// resource reference is taken or given back by a copy.

// How a sprite is partly filled.
enum class FillType : std::int32_t {
    None = 0,
    HorizontalLeftToRight = 1,
    HorizontalRightToLeft = 2,
    VerticalTopToBottom = 3,
    VerticalBottomToTop = 4,
    TextureTransition = 5,
};

// A textured, tinted quad with optional effect textures.
struct SpriteComponent {
    QEL::_GUID spriteHandle = components::kUnsetHandle; // main texture
    std::string spriteFileName;
    QEL::_GUID dispHandle = components::kUnsetHandle;   // transition (displacement) texture
    std::string dispFileName;
    QEL::_GUID glowHandle = components::kUnsetHandle;
    std::string glowFileName;
    QEL::_GUID flikHandle = components::kUnsetHandle;   // flicker texture
    std::string flikFileName;
    Color color{1.0f, 1.0f, 1.0f, 1.0f}; // tint; the fades animate its alpha
    FillType fillType = FillType::None;
    float fillAmount = 0.0f;
    float blurAmount = 0.0f;
    bool preserveAspect = false;
    bool holoEffect = false;
    bool dispEffect = false;
    bool colorEffect = false;
};

// Text alignment. Only 0 is laid out and drawn; the other values have no
// meaning yet. Deliberately not registered as an enumeration, so its values
// have no texts.
enum class Alignment : std::int32_t {
    Default = 0,
};

// A string drawn with a font atlas.
struct TextComponent {
    QEL::_GUID fontHandle;  // all zero: no font to load
    std::string fontFile;
    std::string text = "New Text";
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    float scale = 50.0f;
    float lineSpacing = 37.0f;
    Vector2 textSize{0.0f, 0.0f}; // measured size, stored by the UI renderer
    bool textChanged = false;     // set with a new text; the renderer measures again and clears it
    Alignment alignment = Alignment::Default;
};

// Anchor presets of a screen element; the comment gives the meaning of
// Vector's (x, y) and (z, w) under each.
enum class AnchorPresets : std::int32_t {
    MiddleCenter = 0,   // PosX, PosY | SizeX, SizeY
    TopLeft = 1,        // PosX, PosY | SizeX, SizeY
    MiddleLeft = 2,     // PosX, PosY | SizeX, SizeY
    BottomLeft = 3,     // PosX, PosY | SizeX, SizeY
    StretchLeft = 4,    // PosX, Top  | SizeX, Bottom
    TopCenter = 5,      // PosX, PosY | SizeX, SizeY
    BottomCenter = 6,   // PosX, PosY | SizeX, SizeY
    StretchCenter = 7,  // PosX, Top  | SizeX, Bottom
    TopRight = 8,       // PosX, PosY | SizeX, SizeY
    MiddleRight = 9,    // PosX, PosY | SizeX, SizeY
    BottomRight = 10,   // PosX, PosY | SizeX, SizeY
    StretchRight = 11,  // PosX, Top  | SizeX, Bottom
    TopStretch = 12,    // Left, PosY | Right, SizeY
    MiddleStretch = 13, // Left, PosY | Right, SizeY
    BottomStretch = 14, // Left, PosY | Right, SizeY
    StretchStretch = 15 // Left, Top  | Right, Bottom
};

// Placement of a screen element in a reference resolution.
struct UIComponent {
    Matrix4x4 ModelMatrix = Matrix4x4::Identity(); // computed by the UI renderer
    Vector4 Vector{0.0f, 0.0f, 100.0f, 100.0f};     // meaning by Anchor
    Vector4 ScreenRect{0.0f, 0.0f, 0.0f, 0.0f};     // min x, min y, max x, max y; computed by the UI renderer
    Vector2 Pivot{0.5f, 0.5f};
    Vector2 RefRes{1920.0f, 1080.0f};
    AnchorPresets Anchor = AnchorPresets::MiddleCenter;
    Quaternion rotation;                            // identity
    float SortOrder = 0.0f;
    bool active = true;  // takes part in drawing and input
    bool scaled = false; // stored and copied only
};

VEL_COMPONENT(SpriteComponent, ecs::ComponentKind::Data, 0x17ED44A3FD069B2Bull, "Sprite Component",
              components::InspectorForm::Own);
VEL_COMPONENT(TextComponent, ecs::ComponentKind::Data, 0x0070B997E8E5AEC3ull, "Text Component",
              components::InspectorForm::Own);
VEL_COMPONENT(UIComponent, ecs::ComponentKind::Data, 0x4DE537A69C46A45Cull, "UI Component",
              components::InspectorForm::Own);

void RegisterReflection_SpriteComponent();
void RegisterReflection_TextComponent();
void RegisterReflection_UIComponent();
