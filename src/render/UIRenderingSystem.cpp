/*
 * Draws the active UI elements into the camera framebuffers and then puts each active camera's
 * picture in the window. Update gathers entity ids, sorts them, and in one pass lays out each
 * element, hands sprites and sliders to a SpriteBatch and draws text at once; the batch is flushed
 * before any picture is composited. The camera loops serve as the batch's bind and unbind steps
 * and also bracket each text. RebuildDirtyTexts is a separate pass that only measures.
 */
#include "render/UIRenderingSystem.h"

#include "components/settings/Settings.h"
#include "platform/GLError.h"
#include "render/CameraFramebuffers.h"
#include "render/FrameBufferMgr.h"
#include "render/MeshRenderingSystem.h"
#include "render/SpriteBatch.h"
#include "resources/FontResource.h"
#include "resources/PrimitiveMeshes.h"
#include "resources/ResourceMgr.h"
#include "resources/ShaderMgr.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

namespace {

ecs::QueryFilter CameraQuery() {
    ecs::QueryFilter filter;
    ecs::SetSignatureBits<CameraComponent>(filter.required);
    return filter;
}

template <class F>
void ForEachCamera(ecs::ArchetypeMgr& archetypes, F&& f) {
    ecs::QueryFilter filter = CameraQuery();
    ecs::ForEachEntity<CameraComponent>(archetypes, filter, [&](ecs::EntityId, CameraComponent& c) { f(c); });
}

// The box is centred on zero: a refRes of 1920 x 1080 maps x from -960 to 960 and y from -540 to
// 540, so text pens count from the middle of that box.
Matrix4x4 TextMatrix(const Matrix4x4& placement, const Vector2& refRes) {
    return placement *
           Matrix4x4::Orthographic(-refRes.x / 2.0f, refRes.x / 2.0f, -refRes.y / 2.0f, refRes.y / 2.0f, -10.0f, 10.0f);
}

} // namespace

void BindCameraFramebuffers(ecs::ArchetypeMgr& archetypes) {
    ForEachCamera(archetypes, [](CameraComponent& c) { c.BindFramebuffer(); });
}

void UnbindCameraFramebuffers(ecs::ArchetypeMgr& archetypes) {
    ForEachCamera(archetypes, [](CameraComponent& c) { c.UnbindFramebuffer(); });
}

void ClearAndBindCameraFramebuffers(ecs::ArchetypeMgr& archetypes) {
    ForEachCamera(archetypes, [](CameraComponent& c) {
        c.Clear();
        c.BindFramebuffer();
    });
}

void CompositeCamera(CameraComponent& camera, bool lean) {
    if (!camera.active)
        return;
    FrameBufferMgr* framebuffers = render::GetFrameBufferMgr();
    if (framebuffers == nullptr || ScreenQuadMesh == nullptr)
        return;
    // The picture goes to the window without a bloom term: the camera's own
    // bloom is already in it. Adding a black bloom level would give the same
    // pixels for a clear of 960 x 540 and a second read of every pixel; the
    // next bloom overwrites level 0 whole, so nothing reads it before then.
    // The window is the target.
    framebuffers->UnbindBloom(0);
    CheckGLError();
    glViewport(0, 0, WindowClientWidth(), WindowClientHeight());
    const int id = static_cast<int>(camera.GetFramebufferId());
    const ColorDepthFrameBuffer* picture = framebuffers->GetCamera(id);
    const float exposure = Tarnex::g_Settings.GetExposure();
    // The copy is taken only where it needs no scaling and no arithmetic, such as a 1280 x 720
    // picture in a window of that size. A side one pixel off, or an exposure of 1.1, goes to the
    // screen program below.
    if (lean && picture != nullptr && exposure == 1.0f && picture->GetWidth() == WindowClientWidth() &&
        picture->GetHeight() == WindowClientHeight()) {
        // The screen program would give each pixel its texel times 1.
        CheckGLError();
        // Both framebuffers are named here, 0 being the window, so the copy does not depend on
        // what is bound.
        glBlitNamedFramebuffer(picture->GetId(), 0, 0, 0, picture->GetWidth(), picture->GetHeight(), 0, 0,
                               picture->GetWidth(), picture->GetHeight(), GL_COLOR_BUFFER_BIT, GL_NEAREST);
        return;
    }
    ShaderResource* screen = ShaderMgr::GetShader(ShaderMgr::kDefaultScreen);
    if (screen == nullptr)
        return;
    screen->Use();
    if (lean) {
        // Opaque over the whole window: nothing of the target is read.
        CheckGLError();
        glDisable(GL_BLEND);
    }
    // Picture and bloom go to texture units 0 and 1, the numbers set for _MainTex and _Bloom
    // below; change them together.
    framebuffers->BindTextureById(id, 0);
    framebuffers->BindBloomTexture(0, 1);
    screen->SetFloat("exposure", exposure);
    screen->SetInt("_MainTex", 0);
    screen->SetInt("_Bloom", 1);
    screen->SetInt("_Blur", 0);
    screen->SetVec2("_ScreenAspect", Vector2(1.0f, 1.0f));
    ScreenQuadMesh->instanced = false;
    ScreenQuadMesh->Draw();
    CheckGLError();
    // Blending is turned on again whatever lean was, so the state Update set up still holds for
    // the next camera.
    glEnable(GL_BLEND);
}

void CollectActiveUIEntities(ecs::ArchetypeMgr& archetypes, ecs::QueryFilter& uiQuery,
                             std::vector<ecs::EntityId>& out) {
    out.clear();
    ecs::ForEachEntity<UIComponent>(archetypes, uiQuery, [&](ecs::EntityId id, UIComponent& ui) {
        if (ui.active)
            out.push_back(id);
    });
}

void UIRenderingSystem::Update() {
    if (ScreenQuadMesh == nullptr)
        return; // no GL objects: nothing can be drawn

    // The main framebuffer follows the window; a minimised window (a zero
    // side) keeps the last size.
    const Vector2 window(static_cast<float>(WindowClientWidth()), static_cast<float>(WindowClientHeight()));
    const float dx = window.x - lastWindowSize.x;
    const float dy = window.y - lastWindowSize.y;
    // Sizes are whole pixels, so a change of one pixel gives a distance of at least 1.
    // lastWindowSize starts at zero, so the first window with non-zero sides counts as a change
    // too.
    if (std::sqrt(dx * dx + dy * dy) > 0.001f && window.x >= 1.0f && window.y >= 1.0f) {
        if (FrameBufferMgr* framebuffers = render::GetFrameBufferMgr())
            framebuffers->ResizeMain(static_cast<int32_t>(window.x), static_cast<int32_t>(window.y));
        lastWindowSize = window;
    }

    CheckGLError();
    glDisable(GL_CULL_FACE);
    CheckGLError();
    glEnable(GL_BLEND);
    CheckGLError();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    CheckGLError();
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    CheckGLError();
    // Without a depth test, later draws cover earlier ones; that is why the elements are sorted
    // before they are drawn.
    glDisable(GL_DEPTH_TEST);

    ecs::ArchetypeMgr& archetypes = *archetypeMgr;
    SpriteBatch batch([&archetypes] { BindCameraFramebuffers(archetypes); },
                      [&archetypes] { UnbindCameraFramebuffers(archetypes); });

    CollectActiveUIEntities(archetypes, record.filter, entityList);
    m_Order.clear();
    for (const ecs::EntityId id : entityList)
        m_Order.push_back({GetComponent<UIComponent>(id)->SortOrder, id});
    // std::sort is not stable: elements with equal SortOrder come out in no promised order, so
    // overlapping ones need different values.
    std::sort(m_Order.begin(), m_Order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < m_Order.size(); ++i)
        entityList[i] = m_Order[i].second;

    ShaderResource* fontShader = ShaderMgr::GetShader(ShaderMgr::kFontRenderer);
    for (const ecs::EntityId id : entityList) {
        UIComponent& ui = *GetComponent<UIComponent>(id);
        const UILayout layout = ComputeUILayout(ui);
        ui.ModelMatrix = Matrix4x4::Translation(Vector3(layout.position.x, layout.position.y, 0.0f)) *
                         Matrix4x4::Scale(layout.scale);

        // One element may hold all three components; the order of these tests puts its slider over
        // its sprite and its text over both.
        if (const SpriteComponent* sprite = GetComponent<SpriteComponent>(id))
            batch.EmitSprite(layout, *sprite, ui);
        if (SliderComponent* slider = GetComponent<SliderComponent>(id))
            batch.EmitSlider(layout, *slider, ui);
        if (TextComponent* text = GetComponent<TextComponent>(id)) {
            // RenderText draws immediately while sprites may still be queued, so the batch is
            // broken first to keep lower elements beneath the text. The unbind below also runs
            // when the font is not found, so binds stay paired.
            batch.BreakForText();
            BindCameraFramebuffers(archetypes);
            FontResource* font = g_ResourceMgr.FindResource<FontResource>(std::optional<QEL::_GUID>(text->fontHandle));
            if (font != nullptr && fontShader != nullptr) {
                fontShader->Use();
                if (text->alignment == Alignment::Default) {
                    const Matrix4x4 placement =
                        Matrix4x4::Translation(Vector3(layout.position.x, layout.position.y, 0.0f));
                    // A Vector with z 200 and w 40 starts the pen at (-100, -20). RenderText moves
                    // the pen, so each call needs a fresh one.
                    Vector2 pen(-ui.Vector.z / 2.0f, -ui.Vector.w / 2.0f);
                    font->RenderText(text->textSize, TextMatrix(placement, ui.RefRes), fontShader, text->text, pen,
                                     text->scale, text->color, text->lineSpacing, true);
                    NotifyUIDraw({UIDrawRecord::Text, 0, static_cast<std::int32_t>(text->text.size())});
                }
            }
            UnbindCameraFramebuffers(archetypes);
        }
    }
    batch.Flush();

    ForEachCamera(archetypes, [this](CameraComponent& camera) { CompositeCamera(camera, leanComposite); });
}

void UIRenderingSystem::RebuildDirtyTexts() {
    // Unlike Update, this pass does not test the component's own active flag, so hidden texts are
    // measured as well.
    ecs::ForEachEntity<UIComponent>(*archetypeMgr, record.filter,
                                    [this](ecs::EntityId id, UIComponent& ui) { MeasureText(id, ui); });
}

void UIRenderingSystem::MeasureText(ecs::EntityId entity, UIComponent& ui) {
    TextComponent* text = GetComponent<TextComponent>(entity);
    if (text == nullptr || !text->textChanged)
        return;
    // Cleared before the font lookup, so a text whose font is not found is not looked up here
    // again until it is marked anew.
    text->textChanged = false;
    FontResource* font = g_ResourceMgr.FindResource<FontResource>(std::optional<QEL::_GUID>(text->fontHandle));
    if (font == nullptr)
        return;
    ShaderResource* fontShader = ShaderMgr::GetShader(ShaderMgr::kFontRenderer);
    if (fontShader != nullptr)
        fontShader->Use();
    if (text->alignment != Alignment::Default)
        return;
    Vector2 pen(-ui.Vector.z / 2.0f, -ui.Vector.w / 2.0f);
    // With draw off the matrix and colour are not used; the call only fills text->textSize, and
    // the moved pen is dropped.
    font->RenderText(text->textSize, TextMatrix(ui.ModelMatrix, ui.RefRes), fontShader, text->text, pen, text->scale,
                     text->color, text->lineSpacing, false);
}
