#pragma once

#include "components/engine/CameraComponent.h"
#include "components/ui/InteractiveComponents.h"
#include "components/ui/LayoutComponents.h"
#include "core/math/Vector2.h"
#include "ecs/System.h"

#include <utility>
#include <vector>

// The camera framebuffer loops, over the active entities of a camera query
// ({CameraComponent}); none looks at the camera's own `active`.
//   Bind: every camera's framebuffer bound in turn, so the last one stays bound.
//   Unbind: every camera's framebuffer unbound.
//   ClearAndBind: each camera clears whatever is bound at that moment with its
//   clear colour, then binds its own.
void BindCameraFramebuffers(ecs::ArchetypeMgr& archetypes);
void UnbindCameraFramebuffers(ecs::ArchetypeMgr& archetypes);
void ClearAndBindCameraFramebuffers(ecs::ArchetypeMgr& archetypes);
// Copies the camera's picture to the window (a camera whose `active` is off
// is skipped): the screen program (0) with the exposure, over the whole
// client area, with a black bloom term. When `lean` is set, the draw does not
// blend (it covers the window opaquely), and at an exposure of 1 a picture
// of the client area's size is copied as it is instead: each pixel is its
// texel, where the draw's filtered read of it can be a step off at a rare
// pixel, and no shader runs for each.
void CompositeCamera(CameraComponent& camera, bool lean = true);

// The active UI elements of the UI query's archetypes (entity active and the
// UIComponent's `active` set), in archetype and row order.
void CollectActiveUIEntities(ecs::ArchetypeMgr& archetypes, ecs::QueryFilter& uiQuery,
                             std::vector<ecs::EntityId>& out);

// The user interface of every frame: each active UI element laid out from its
// anchor, then its sprite, slider and text drawn in "SortOrder" (ascending)
// into the camera framebuffers; the element's matrix and on-screen rectangle
// are written back for hit tests. Then each active camera's picture goes to
// the window. Before the frame's systems, texts marked changed are measured
// again.
struct UIRenderingSystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("UIRenderingSystem"), "UIRenderingSystem");
    using Required = ecs::ComponentList<UIComponent>;
    using AnyOf = ecs::ComponentList<TextComponent, SpriteComponent, SliderComponent>;

    void Update();
    void PreUpdate() { RebuildDirtyTexts(); }
    void Exit() {}

    void RebuildDirtyTexts();
    // One text measured (draw off) when its textChanged is set; clears it.
    void MeasureText(ecs::EntityId entity, UIComponent& ui);

    std::vector<ecs::EntityId> entityList;
    Vector2 lastWindowSize{0.0f, 0.0f};
    // Passed to CompositeCamera (false: every picture drawn by the screen
    // program, blended).
    bool leanComposite = true;

private:
    std::vector<std::pair<float, ecs::EntityId>> m_Order; // (SortOrder, entity), reused every frame
};
