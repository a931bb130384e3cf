/*
 * Turns UI sprites and sliders into quads in device coordinates and draws them in instanced runs
 * that share a main texture. An element's anchors, offsets and pivot become a centre and
 * half-extents, then a scale fitted to its picture, then a 22-float record added to the open run.
 * A change of texture or a text draws that run, and the last run waits for an explicit Flush. The
 * effect bits of a run's records are merged to choose the program build, so one program serves the
 * whole run. Emitting also writes rectangles and matrices back into the components.
 */
#include "render/SpriteBatch.h"

#include "components/settings/Settings.h"
#include "core/FrameTimer.h"
#include "platform/GLError.h"
#include "resources/PrimitiveMeshes.h"
#include "resources/ResourceMgr.h"
#include "resources/ShaderMgr.h"
#include "resources/TextureResource.h"

#include <cmath>
#include <string>
#include <utility>

namespace {

// One observer for the whole program: setting another replaces it, and an empty function turns
// reporting off.
std::function<void(const UIDrawRecord&)> g_Observer;

// The low and high anchor points in device coordinates, -1 to 1 on each axis. Axes are
// independent: (-1,-1) with (-1,1) pins x to the left edge and stretches y over the full height.
struct Anchor {
    Vector2 a0;
    Vector2 a1;
};

Anchor AnchorOf(AnchorPresets preset) {
    // Indexed by the preset's numeric value, so the rows must stay in the enum's order.
    static const Anchor kTable[16] = {
        {{0, 0}, {0, 0}},     {{-1, 1}, {-1, 1}},  {{-1, 0}, {-1, 0}},  {{-1, -1}, {-1, -1}},
        {{-1, -1}, {-1, 1}},  {{0, 1}, {0, 1}},    {{0, -1}, {0, -1}},  {{0, -1}, {0, 1}},
        {{1, 1}, {1, 1}},     {{1, 0}, {1, 0}},    {{1, -1}, {1, -1}},  {{1, -1}, {1, 1}},
        {{-1, 1}, {1, 1}},    {{-1, 0}, {1, 0}},   {{-1, -1}, {1, -1}}, {{-1, -1}, {1, 1}},
    };
    const auto i = static_cast<std::int32_t>(preset);
    return i >= 0 && i < 16 ? kTable[i] : kTable[0];
}

// One axis: (half-extent, centre) from the anchors, offsets, reference size and pivot.
std::pair<float, float> Axis(float a0, float a1, float offset, float extent, float ref, float pivot) {
    // Anchors that differ stretch the element: offset and extent are then margins from the low and
    // high edges, and the pivot has no effect. With anchors -1 and 1, margins 192 and 96 and ref
    // 1920, s is 0.85 and the centre 0.05, so the edges lie at -0.8 and 0.9.
    if (std::fabs(a1 - a0) > 0.01f) {
        const float s = 1.0f - (offset + extent) / ref;
        return {s, (2.0f * offset / ref - 1.0f) + s + (a0 + a1)};
    }
    // Anchors that coincide give a fixed size. An extent of 192 in 1920 is a half-extent of 0.1,
    // because the device range is 2 wide. A pivot of 1 moves the centre up by s, which puts the
    // low edge on the anchor point plus the offset.
    const float s = extent / ref;
    return {s, a0 + 2.0f * offset / ref + pivot * s};
}

// s holds full side lengths, not half-extents, and p is the quad's centre, as QuadRect also
// assumes.
Matrix4x4 PlaceQuad(const Vector2& p, const Vector3& s) {
    return Matrix4x4::Translation(Vector3(p.x, p.y, 0.0f)) * Matrix4x4::Scale(s);
}

const TextureResource* Texture(const QEL::_GUID& handle) {
    return g_ResourceMgr.FindResource<TextureResource>(std::optional<QEL::_GUID>(handle));
}

// When the lookup finds nothing, the unit keeps the texture it already had.
void BindIfLoaded(const QEL::_GUID& handle, unsigned unit) {
    if (const TextureResource* t = Texture(handle))
        t->Bind(unit);
}

// w / base, or 1 when the base side is zero (the first quad had no texture).
float Ratio(int w, int base) { return base != 0 ? static_cast<float>(w) / static_cast<float>(base) : 1.0f; }

} // namespace

UILayout ComputeUILayout(const UIComponent& ui) {
    const Anchor anchor = AnchorOf(ui.Anchor);
    // Maps the pivot from 0..1 to -1..1, so 0.5 becomes 0 and leaves the centre unshifted in Axis.
    const Vector2 pivot(2.0f * ui.Pivot.x - 1.0f, 2.0f * ui.Pivot.y - 1.0f);
    const Vector4& v = ui.Vector;
    const Vector2& r = ui.RefRes;
    UILayout layout;
    const auto [sx, px] = Axis(anchor.a0.x, anchor.a1.x, v.x, v.z, r.x, pivot.x);
    const auto [sy, py] = Axis(anchor.a0.y, anchor.a1.y, v.y, v.w, r.y, pivot.y);
    layout.position = Vector2(px, py);
    layout.sx = sx;
    layout.sy = sy;
    layout.scale = Vector3(2.0f * sx, 2.0f * sy, 1.0f);
    layout.refAspect = r.x / r.y;
    layout.refRes = r;
    // Only the four planar terms of the transposed matrix are taken over, so a tilt out of the
    // screen plane adds no depth to the quad.
    const Matrix4x4 full = Matrix4x4::Transpose(Matrix4x4::FromQuaternion(ui.rotation));
    layout.rotation.m00 = full.m00;
    layout.rotation.m01 = full.m01;
    layout.rotation.m10 = full.m10;
    layout.rotation.m11 = full.m11;
    return layout;
}

// For p.x 0, s.x 0.2 and a reference width of 1920, left is 864 and right 1056. Rotation is not an
// input, so a turned sprite gets the rectangle of its unturned quad.
Vector4 QuadRect(const Vector2& p, const Vector3& s, const Vector2& refRes) {
    return {(p.x - s.x / 2.0f + 1.0f) / 2.0f * refRes.x, (p.y - s.y / 2.0f + 1.0f) / 2.0f * refRes.y,
            (p.x + s.x / 2.0f + 1.0f) / 2.0f * refRes.x, (p.y + s.y / 2.0f + 1.0f) / 2.0f * refRes.y};
}

Vector3 FitAspect(Vector3 s, int w, int h, const UILayout& layout) {
    if (w <= 0 || h <= 0)
        return s;
    const float texAspect = static_cast<float>(w) / static_cast<float>(h);
    // Device units are not square, so the half-extent ratio is multiplied by the reference aspect
    // to compare in pixels. At 1920 x 1080 a 0.2 x 0.2 quad has aspect 1.78; a square texture
    // narrows it to 0.1125, which is 108 pixels each way. The side to change is chosen from the
    // layout's box, not from s.
    const float elementAspect = (layout.sx / layout.sy) * layout.refAspect;
    if (elementAspect > texAspect)
        s.x = s.y * texAspect / layout.refAspect;
    else
        s.y = s.x / texAspect * layout.refAspect;
    return s;
}

// Floats 0 to 11 are the matrix columns, 12 to 15 the colour, 16 the fill type, 17 the fill
// amount, 18 the blur and 19 to 21 the flags. SpriteFeatures and Append read these by index, so a
// reordering must change them too.
SpriteInstance MakeSpriteInstance(const Matrix4x4& m, const Color& c, float fillType, float fillAmount,
                                  float blurAmount, bool displacement, bool colourEffect, bool hologram) {
    return {m.m00, m.m10, m.m20, m.m30, m.m01, m.m11, m.m21, m.m31, m.m02, m.m12, m.m22,
            m.m32, c.r,   c.g,   c.b,   c.a,   fillType, fillAmount, blurAmount,
            displacement ? 1.0f : 0.0f, colourEffect ? 1.0f : 0.0f, hologram ? 1.0f : 0.0f};
}

std::uint32_t SpriteFeatures(const SpriteInstance& r) {
    // The program's own tests on the record's floats.
    std::uint32_t features = 0;
    // Written as a negation so that a NaN blur amount also selects the blur build.
    features |= !(r[18] <= 0.0f) ? 1u : 0u;
    features |= r[19] > 0.5f ? 2u : 0u;
    features |= r[20] > 0.5f ? 4u : 0u;
    features |= r[21] > 0.5f ? 8u : 0u;
    // Adding a half before truncation rounds the float fill type to the nearest integer; type 5 is
    // the noise fill.
    features |= static_cast<std::int32_t>(r[16] + 0.5f) == 5 ? 16u : 0u;
    return features;
}

ShaderResource* UseSpriteProgram(GLuint mainTexture, std::uint32_t features) {
    ShaderResource* shader =
        features == kAllSpriteFeatures
            ? ShaderMgr::GetShader(ShaderMgr::kSprite)
            : ShaderMgr::GetVariant(ShaderMgr::kSprite, "#define SPRITE_FEATURES " + std::to_string(features) + "\n");
    if (shader == nullptr)
        return nullptr;
    shader->Use();
    shader->SetFloat("gamma", Tarnex::g_Settings.GetGamma());
    // The records' matrices already place quads in device coordinates, so model, view and
    // projection stay identity.
    shader->SetMat4("_M", Matrix4x4::Identity());
    shader->SetMat4("_V", Matrix4x4::Identity());
    shader->SetMat4("_P", Matrix4x4::Identity());
    shader->SetInt("_MainTex", 0);
    shader->SetInt("NoTex", mainTexture == 0 ? 1 : 0);
    // A build without an effect has none of its uniforms.
    if ((features & (2u | 16u)) != 0)
        shader->SetInt("_DispTex", 1);
    if ((features & 8u) != 0) {
        shader->SetInt("_GlowTex", 2);
        shader->SetInt("_FlickerTex", 3);
    }
    // Displacement, colour cycle and hologram get the time; blur and noise fill alone do not.
    if ((features & (2u | 4u | 8u)) != 0)
        shader->SetFloat("_Time", static_cast<float>(GetFrameTimer().GetTotalTime()));
    return shader;
}

void SetUIDrawObserver(std::function<void(const UIDrawRecord&)> observer) { g_Observer = std::move(observer); }

void NotifyUIDraw(const UIDrawRecord& record) {
    // Calling an empty std::function throws, hence the test.
    if (g_Observer)
        g_Observer(record);
}

SpriteBatch::SpriteBatch(std::function<void()> bindTargets, std::function<void()> unbindTargets)
    : m_Bind(std::move(bindTargets)), m_Unbind(std::move(unbindTargets)) {}

void SpriteBatch::Append(const TextureResource* texture, const SpriteInstance& record) {
    // This return comes before the texture comparison, so an invisible quad neither ends the open
    // run nor adds its effects to it.
    if (record[15] == 0.0f)
        return; // blended at alpha 0: no pixel changes
    const GLuint id = texture != nullptr ? texture->GetTextureId() : 0;
    // A new run starts on the first quad or a change of texture id. The old run must be drawn
    // before the fields below are reset, since Flush reads them.
    if (!started || id != currentTexture) {
        if (started)
            Flush();
        started = true;
        currentTexture = id;
        data.clear();
        count = 0;
        features = 0;
    }
    // The run takes the union of its quads' effects: a blurred quad (1) beside a hologram quad (8)
    // gives 9.
    features |= SpriteFeatures(record);
    data.insert(data.end(), record.begin(), record.end());
    ++count;
}

// Draws without emptying the run, so a second call would draw the same quads again; Append and
// BreakForText do the reset.
void SpriteBatch::Flush() {
    if (!started || count == 0)
        return;
    if (m_Bind)
        m_Bind();
    // With texture 0, unit 0 is left alone and the program is told through NoTex instead.
    if (currentTexture != 0)
        BindTexture2D(currentTexture, 0);
    if (UseSpriteProgram(currentTexture, features) != nullptr) {
        DrawPrimitiveBatch(count, data);
        NotifyUIDraw({UIDrawRecord::Sprites, currentTexture, count});
    }
    // Reached even when no program was available, so each bind is paired with an unbind.
    if (m_Unbind)
        m_Unbind();
}

void SpriteBatch::BreakForText() {
    if (started)
        Flush();
    // The run stays started but empty. An untextured quad can join it directly, and a textured one
    // calls Flush, which returns at count 0.
    currentTexture = 0;
    data.clear();
    count = 0;
    features = 0;
}

void SpriteBatch::EmitSprite(const UILayout& layout, const SpriteComponent& sprite, UIComponent& ui) {
    BindIfLoaded(sprite.dispHandle, 1);
    BindIfLoaded(sprite.glowHandle, 2);
    BindIfLoaded(sprite.flikHandle, 3);
    const TextureResource* texture = Texture(sprite.spriteHandle);
    Vector3 s = layout.scale;
    // The fit comes before the rectangle and the matrix, so both describe the quad as drawn.
    if (texture != nullptr && sprite.preserveAspect)
        s = FitAspect(s, texture->GetWidth(), texture->GetHeight(), layout);
    ui.ScreenRect = QuadRect(layout.position, s, layout.refRes);
    const Matrix4x4 m = PlaceQuad(layout.position, s) * layout.rotation;
    ui.ModelMatrix = m;
    Append(texture, MakeSpriteInstance(m, sprite.color, static_cast<float>(sprite.fillType), sprite.fillAmount,
                                       sprite.blurAmount, sprite.dispEffect, sprite.colorEffect, sprite.holoEffect));
}

SliderQuads LayOutSlider(const UILayout& layout, const SliderComponent& slider, PictureSize background,
                         PictureSize fill, PictureSize handle) {
    // Maps the value into the travel between the offsets: start 0.1, end 0.9 and value 0.25 give
    // 0.3.
    const float v = slider.startOffset + (slider.endOffset - slider.startOffset) * slider.value;
    const Vector2& p = layout.position;
    auto fitted = [&](PictureSize t) {
        return slider.preserveAspect ? FitAspect(layout.scale, t.w, t.h, layout) : layout.scale;
    };
    const PictureSize first = slider.fillBehind ? fill : background;
    const PictureSize second = slider.fillBehind ? background : fill;
    // The first quad sets the base scale and size the others are measured by.
    const Vector3 base = first.Present() ? fitted(first) : Vector3(1.0f, 1.0f, 1.0f);
    Vector3 next = fitted(second);
    // Sizes the second quad relative to the first: a 200-pixel fill over a 400-pixel background
    // gets half its fitted width. A missing second picture has ratio 0 here and collapses to
    // nothing.
    next.x *= Ratio(second.w, first.w);
    next.y *= Ratio(second.h, first.h);

    SliderQuads q;
    q.backgroundScale = slider.fillBehind ? next : base;
    q.fillScale = slider.fillBehind ? base : next;
    q.backgroundRect = QuadRect(p, q.backgroundScale, layout.refRes);
    q.fillRect = QuadRect(p, q.fillScale, layout.refRes);
    // A 40 x 80 handle on a 400 x 40 first picture becomes 0.1 of the base width and twice its
    // height, before any aspect fit.
    q.handleScale = Vector3(Ratio(handle.w, first.w) * base.x, Ratio(handle.h, first.h) * base.y, 1.0f);
    if (slider.preserveAspect)
        q.handleScale = FitAspect(q.handleScale, handle.w, handle.h, layout);
    // v is a fraction of the first quad's width from its left edge, so 0.5 is the centre and 0.3
    // lies 0.2 widths to the left. yOffset is a fraction of the base height.
    q.handlePosition = Vector2(p.x + (v - 0.5f) * base.x, p.y + slider.yOffset * base.y);
    q.handleRect = QuadRect(q.handlePosition, q.handleScale, layout.refRes);
    return q;
}

void SpriteBatch::EmitSlider(const UILayout& layout, SliderComponent& slider, UIComponent& ui) {
    BindIfLoaded(slider.glowHandle, 2);
    BindIfLoaded(slider.flikHandle, 3);
    // The same formula as in LayOutSlider. It becomes the fill amount, so both must change
    // together for the fill to follow the handle.
    const float v = slider.startOffset + (slider.endOffset - slider.startOffset) * slider.value;
    const TextureResource* background = Texture(slider.backgroundHandle);
    const TextureResource* fill = Texture(slider.fillHandle);
    const TextureResource* handle = Texture(slider.handleHandle);
    // A missing texture becomes 0 x 0, which LayOutSlider reads as not present.
    auto size = [](const TextureResource* t) {
        return t != nullptr ? PictureSize{t->GetWidth(), t->GetHeight()} : PictureSize{};
    };
    const SliderQuads q = LayOutSlider(layout, slider, size(background), size(fill), size(handle));

    auto emitBackground = [&] {
        if (background == nullptr)
            return;
        ui.ScreenRect = q.backgroundRect;
        Append(background, MakeSpriteInstance(PlaceQuad(layout.position, q.backgroundScale), slider.backgroundColor,
                                              0.0f, 1.0f, 0.0f, slider.dispEffect, slider.colorEffect,
                                              slider.holoEffect));
    };
    auto emitFill = [&] {
        if (fill == nullptr)
            return;
        slider.backgroundRect = q.fillRect; // the fill quad's rectangle
        Append(fill, MakeSpriteInstance(PlaceQuad(layout.position, q.fillScale), slider.fillColor, 1.0f, v, 0.0f,
                                        slider.dispEffect, slider.colorEffect, slider.holoEffect));
    };
    // Later quads blend over earlier ones, and this order must match the choice of first quad in
    // LayOutSlider.
    if (slider.fillBehind) {
        emitFill();
        emitBackground();
    } else {
        emitBackground();
        emitFill();
    }
    // The handle goes last, on top of both. Its matrix is the one left in ui.ModelMatrix, while
    // ui.ScreenRect keeps the background's rectangle.
    if (handle != nullptr) {
        const Matrix4x4 m = PlaceQuad(q.handlePosition, q.handleScale);
        ui.ModelMatrix = m;
        slider.handleRect = q.handleRect;
        Append(handle, MakeSpriteInstance(m, slider.handleColor, 0.0f, 1.0f, 0.0f, slider.dispEffect,
                                          slider.colorEffect, slider.holoEffect));
    }
}
