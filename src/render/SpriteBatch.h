#pragma once

#include "components/ui/InteractiveComponents.h"
#include "components/ui/LayoutComponents.h"
#include "core/math/Matrix4x4.h"
#include "core/math/Vector2.h"
#include "core/math/Vector3.h"
#include "core/math/Vector4.h"

#include <GL/glew.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class ShaderResource;
class TextureResource;

// Where a screen element sits, in normalised device coordinates: the centre,
// the half-extents sx and sy, the quad scale (2 sx, 2 sy, 1), the planar
// rotation and the reference aspect RefRes.x / RefRes.y.
struct UILayout {
    Vector2 position{0.0f, 0.0f};
    float sx = 0.0f;
    float sy = 0.0f;
    Vector3 scale{0.0f, 0.0f, 1.0f};
    Matrix4x4 rotation;
    float refAspect = 1.0f;
    Vector2 refRes{1920.0f, 1080.0f};
};

// The layout of an element from its anchor, offsets, pivot, reference
// resolution and rotation. An anchor outside the presets lays out as MiddleCenter.
UILayout ComputeUILayout(const UIComponent& ui);

// The rectangle (left, bottom, right, top) in reference pixels, origin
// bottom-left, of the unit quad at device position p with scale s.
Vector4 QuadRect(const Vector2& p, const Vector3& s, const Vector2& refRes);

// Scale s fitted to keep a w x h texture's proportions inside the element's
// box; a texture with a zero side leaves s as it is.
Vector3 FitAspect(Vector3 s, int w, int h, const UILayout& layout);

// Where the three quads of a slider go, from the sizes of their pictures
// (0 x 0 for a missing picture, whose quad is not drawn): the background
// (track) and fill quads at the element's layout, the fill scaled by its
// picture's size over the first quad's, the handle at the value along the
// first quad's width. `first` is the quad drawn first (the background unless
// the fill is behind); rectangles are in reference pixels.
struct PictureSize {
    int w = 0;
    int h = 0;
    bool Present() const { return w > 0 && h > 0; }
};
struct SliderQuads {
    Vector3 backgroundScale, fillScale, handleScale;
    Vector2 handlePosition;
    Vector4 backgroundRect, fillRect, handleRect;
};
SliderQuads LayOutSlider(const UILayout& layout, const SliderComponent& slider, PictureSize background,
                         PictureSize fill, PictureSize handle);

// One quad of the sprite batch: columns 0 to 2 of the model matrix, colour,
// fill type, fill amount, blur amount and the displacement, colour and
// hologram flags.
using SpriteInstance = std::array<float, 22>;
SpriteInstance MakeSpriteInstance(const Matrix4x4& model, const Color& colour, float fillType, float fillAmount,
                                  float blurAmount, bool displacement, bool colourEffect, bool hologram);

// The effects of the sprite program a quad takes (the program's
// SPRITE_FEATURES bits): 1 blur, 2 displacement, 4 colour cycle, 8 hologram,
// 16 noise fill.
inline constexpr std::uint32_t kAllSpriteFeatures = 31;
std::uint32_t SpriteFeatures(const SpriteInstance& record);

// The sprite program (7) in use with its uniforms: identity matrices, the
// settings' gamma, the frame timer's total time, units 0 to 3, and "NoTex" 1
// when there is no main texture. With fewer than all `features`, the build of
// the program with only those effects (the same pixels for quads that take no
// others, less work per pixel). Null when the program does not exist.
ShaderResource* UseSpriteProgram(GLuint mainTexture, std::uint32_t features = kAllSpriteFeatures);

// What one draw of the UI pass drew: a run of sprite quads (texture 0: none)
// or one text.
struct UIDrawRecord {
    enum Kind { Sprites, Text } kind = Sprites;
    GLuint texture = 0;
    std::int32_t instances = 0;
};
// Called for every draw of the UI pass and the loading frame; empty: nothing.
void SetUIDrawObserver(std::function<void(const UIDrawRecord&)> observer);
void NotifyUIDraw(const UIDrawRecord& record);

// Consecutive quads with the same main texture go into one run, drawn by one
// instanced draw of the sprite program (7) built with the effects its quads
// take. A quad of colour alpha 0 leaves every pixel as it was and is not
// drawn. The effect textures go to units 1 to 3 when their quad is visited.
// Lives for one UI pass.
class SpriteBatch {
public:
    // The camera framebuffers are bound around every flush.
    SpriteBatch(std::function<void()> bindTargets, std::function<void()> unbindTargets);

    // Adds a quad with main texture `texture` (null: missing, drawn untextured).
    void Append(const TextureResource* texture, const SpriteInstance& record);
    // Draws the open run (nothing when none has started).
    void Flush();
    // A text draws on its own: the open run is drawn and emptied.
    void BreakForText();

    void EmitSprite(const UILayout& layout, const SpriteComponent& sprite, UIComponent& ui);
    void EmitSlider(const UILayout& layout, SliderComponent& slider, UIComponent& ui);

    bool started = false;
    GLuint currentTexture = 0;
    std::int32_t count = 0;
    std::vector<float> data;
    // The effects the open run's quads take.
    std::uint32_t features = 0;

private:
    std::function<void()> m_Bind;
    std::function<void()> m_Unbind;
};
