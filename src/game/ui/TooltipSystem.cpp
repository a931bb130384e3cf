/*
 * Once a frame this casts a ray from the gameplay camera, finds the nearest object it enters and
 * copies that object's text into the HUD records. Update clears the last result and looks up the
 * camera, UpdateForCamera feeds the candidates to Test in two passes, and the pick then goes to
 * ShowTooltipOf or HideTooltip. The passes share the ray, m_Best and _hoveredEntity, so all of
 * these have to be set before the first Test of a frame.
 */
#include "game/ui/TooltipSystem.h"

#include "components/engine/CameraComponent.h"
#include "components/gameplay/DoorComponents.h"
#include "components/gameplay/PuzzleComponents.h"
#include "components/gameplay/RepairComponents.h"
#include "components/gameplay/ResourceCubeComponents.h"
#include "components/physics/CollisionObjectComponent.h"
#include "components/tags/Tags.h"
#include "components/ui/HudDataComponent.h"
#include "core/FrameTimer.h"
#include "core/input/InputSystem.h"
#include "core/transform/TransformComponent.h"
#include "game/ui/TooltipText.h"
#include "game/ui/UiQuery.h"
#include "physics/MouseRaySystem.h"
#include "render/CameraSystem.h"

using Tarnex::ForEachActive;

TooltipSystem::TooltipSystem() : input(&Tarnex::g_InputSystem) {}

void TooltipSystem::Update() {
    if (!IsGameActive())
        return;
    // Test accepts only hits nearer than m_Best, so last frame's distance would block this frame's
    // picks if it were not reset. While the game is not active neither value changes, and the HUD
    // records keep what they last showed.
    m_Best = kReach;
    _hoveredEntity = ecs::kNoEntity;
    const ecs::EntityId view = render::FindGameplayCamera(*archetypeMgr);
    if (const CameraComponent* camera = view != ecs::kNoEntity ? GetComponent<CameraComponent>(view) : nullptr)
        UpdateForCamera(*camera);
}

bool CrosshairBoxHit(const Vector3& origin, const Vector3& direction, const TransformComponent& transform,
                     bool scaled, float& distance) {
    Vector3 position, scale;
    Quaternion rotation;
    if (!Matrix4x4::Decompose(transform.WorldMatrix, position, rotation, scale))
        return false;
    // The scale is left out of the model matrix because it goes into the half extents below. With
    // scaled set and a scale of 2 on x, the box runs from -1 to 1 there; keeping the scale here as
    // well would apply it twice.
    const Matrix4x4 model = Matrix4x4::Translation(position) * Matrix4x4::FromQuaternion(rotation);
    Vector3 half(0.5f, 0.5f, 0.5f);
    if (scaled)
        half = Vector3(half.x * scale.x, half.y * scale.y, half.z * scale.z);
    const Aabb box{Vector3(-half.x, -half.y, -half.z), half};
    return RayIntersectsObb(origin, direction, model, distance, box);
}

void TooltipSystem::Test(ecs::EntityId id, const TransformComponent& transform, bool scaled) {
    float distance = 0.0f;
    // The comparison is strict, so of two equal distances the first one tested stays, and a hit at
    // exactly 3 units is out of reach. Hits at 2.5, 1.8 and 2.1 leave the 1.8 one picked.
    if (CrosshairBoxHit(m_Origin, m_Direction, transform, scaled, distance) && distance < m_Best) {
        m_Best = distance;
        _hoveredEntity = id;
    }
}

void TooltipSystem::UpdateForCamera(const CameraComponent& camera) {
    m_Origin = camera.GetPosition();
    m_Direction = camera.GetForward();
    ecs::World& w = *world;
    ForEachActive<CollisionObjectComponent, TransformComponent, ResourseCubeComponent>(
        w, [&](ecs::EntityId id, CollisionObjectComponent&, TransformComponent& t, ResourseCubeComponent&) {
            Test(id, t, false);
        });
    ForEachActive<LightPuzzleComponent, ChildrenComponent>(
        w, [&](ecs::EntityId id, LightPuzzleComponent&, ChildrenComponent&) {
            // The query does not ask for a transform, so it is looked up here and an entity
            // without one is passed over.
            if (const TransformComponent* t = GetComponent<TransformComponent>(id))
                Test(id, *t, false);
        });
    // A hit from the first pass shuts out everything below: a cube at 2.9 units wins over a
    // machine at 1.0. When this block runs nothing was accepted, so m_Best is still the full
    // reach.
    if (_hoveredEntity == ecs::kNoEntity) {
        ForEachActive<ResCubeMachineComponent, TransformComponent>(
            w, [&](ecs::EntityId id, ResCubeMachineComponent& m, TransformComponent& t) {
                // Machines that make soil or batteries are not picked themselves; their text is
                // reached through the puzzle panels queried last in this block.
                if (m.outputCubeType != ResourseCubeComponent::Soil && m.outputCubeType != ResourseCubeComponent::Battery)
                    Test(id, t, true);
            });
        ForEachActive<TransformComponent, SwitchComponent>(
            w, [&](ecs::EntityId id, TransformComponent& t, SwitchComponent&) { Test(id, t, false); });
        ForEachActive<TransformComponent, UVLightTag>(
            w, [&](ecs::EntityId id, TransformComponent& t, UVLightTag&) { Test(id, t, false); });
        ForEachActive<TransformComponent, FixableObjComponent>(
            w, [&](ecs::EntityId id, TransformComponent& t, FixableObjComponent&) { Test(id, t, true); });
        ecs::QueryFilter panels = Tarnex::RequireFilter<TransformComponent>();
        // Panels carry one of the two puzzle components and stand outside any hierarchy. Excluding
        // ChildrenComponent keeps out the levers, which the first pass has already tested.
        ecs::SetSignatureBits<ParentComponent, ChildrenComponent>(panels.excluded);
        ecs::SetSignatureBits<LightPuzzleComponent, GaugePuzzleComponent>(panels.anyOf);
        ForEachActive<TransformComponent>(w, panels,
                                          [&](ecs::EntityId id, TransformComponent& t) { Test(id, t, true); });
    }
    if (_hoveredEntity == ecs::kNoEntity)
        HideTooltip();
    else
        ShowTooltipOf(_hoveredEntity);
}

void TooltipSystem::HideTooltip() {
    ForEachActive<GameplayUIDataComponent>(*world,
                                           [](ecs::EntityId, GameplayUIDataComponent& d) { d.showTooltip = false; });
}

void TooltipSystem::ShowTooltipOf(ecs::EntityId picked) {
    const std::optional<Tarnex::TooltipLines> lines = Tarnex::BuildTooltipLines(*world, picked, input->usingController);
    // A pick can still have nothing to say, such as a disabled switch. The tooltip has to be
    // hidden then, or the previous object's text would stay on show.
    if (!lines) {
        HideTooltip();
        return;
    }
    ForEachActive<GameplayUIDataComponent>(*world, [&](ecs::EntityId, GameplayUIDataComponent& d) {
        d.showTooltip = true;
        d.tooltipTitle = lines->title;
        d.tooltipSubtitle = lines->info;
        d.tooltipDescription = lines->hint;
    });
}
