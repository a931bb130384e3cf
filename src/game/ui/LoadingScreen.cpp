/*
 * Builds a loading overlay from two entities on an event and takes it down again by time. The
 * handler makes the backdrop first and stores its id in the wheel, so the wheel alone carries the
 * timing and the ownership. The per-frame system first notes which backdrops have an owner, then
 * turns or removes each wheel.
 */
#include "game/ui/LoadingScreen.h"

#include "core/FrameTimer.h"
#include "core/math/Quaternion.h"
#include "game/ui/UiQueries.h"
#include "resources/ResourceMgr.h"
#include "resources/TextureResource.h"

#include <algorithm>
#include <vector>

namespace {

// When loading gives no id or a zero one, the sprite keeps the handle it had.
void SetTexture(SpriteComponent& sprite, const char* path) {
    const std::optional<QEL::_GUID> id = g_ResourceMgr.LoadResource<TextureResource>(path);
    if (id && !id->IsZero())
        sprite.spriteHandle = *id;
}

} // namespace

void HandleLoadingScreen::OnLoadingScreenEvent(float duration) {
    ecs::Archetype* box = archetypeMgr->GetOrCreateArchetype<SpriteComponent, UIComponent, LoadingScreenTag>("BlackBox");
    ecs::Archetype* spinner =
        archetypeMgr->GetOrCreateArchetype<SpriteComponent, UIComponent, LoadingScreenComponent>("Spinner");
    // Filled in by the first callback and read by the second, so the backdrop has to be created
    // before the wheel.
    ecs::EntityId background = ecs::kNoEntity;
    box->CreateEntities<SpriteComponent, UIComponent, EntityC>(1, [&](SpriteComponent* sprite, UIComponent* ui,
                                                                      EntityC* self) {
        SetTexture(*sprite, kLoadingBackgroundTexture);
        sprite->color = Color(1.0f, 1.0f, 1.0f, 1.0f);
        ui->Anchor = AnchorPresets::StretchStretch;
        ui->Vector = Vector4(0.0f, 0.0f, 0.0f, 0.0f);
        ui->SortOrder = 100.0f;
        background = self->m_EntityID;
    });
    spinner->CreateEntities<SpriteComponent, UIComponent, LoadingScreenComponent>(
        1, [&](SpriteComponent* sprite, UIComponent* ui, LoadingScreenComponent* wheel) {
            SetTexture(*sprite, kLoadingWheelTexture);
            sprite->color = Color(1.0f, 1.0f, 1.0f, 1.0f);
            ui->Anchor = AnchorPresets::BottomRight;
            ui->Vector = Vector4(-235.0f, 140.0f, 200.0f, 200.0f);
            // One above the backdrop's 100, so the wheel is drawn over it.
            ui->SortOrder = 101.0f;
            wheel->duration = duration;
            wheel->background = background;
        });
}

void LoadingScreenSystem::Update() {
    const float dt = static_cast<float>(GetFrameTimer().GetDelta());
    const auto backgrounds = ui::Types<LoadingScreenTag, SpriteComponent, UIComponent>{};
    const auto wheels = ui::Types<LoadingScreenComponent, SpriteComponent, UIComponent>{};

    // The backdrops that running wheels own.
    std::vector<ecs::EntityId> owned;
    // Collected before any wheel is destroyed, so a wheel without a backdrop cannot take one whose
    // owner also ends in this frame.
    ui::ForEach<LoadingScreenComponent>(*this, wheels, ui::Types<>{},
                                        [&](ecs::EntityId, LoadingScreenComponent& wheel) {
                                            if (wheel.background != ecs::kNoEntity)
                                                owned.push_back(wheel.background);
                                        });

    ui::ForEach<LoadingScreenComponent, UIComponent>(
        *this, wheels, ui::Types<>{}, [&](ecs::EntityId id, LoadingScreenComponent& wheel, UIComponent& ui) {
            // Compared before the time is added: with a duration of 2 and frames of 0.5 seconds
            // the wheel turns four times by 180 degrees and goes on the fifth update. A duration
            // of zero or less ends on the first.
            if (wheel.duration > wheel.elapsed) {
                Vector3 euler = Quaternion::ToEulerAngles(ui.rotation);
                euler.z += dt * 360.0f;
                ui.rotation = Quaternion::FromEulerAngles(euler);
                wheel.elapsed += dt;
                return;
            }
            // The backdrop may already be gone, so the stored id is used only if it is live and
            // still has the backdrop's components.
            if (wheel.background != ecs::kNoEntity) {
                if (ui::IsLive(*world, wheel.background) &&
                    HasComponents<LoadingScreenTag, SpriteComponent, UIComponent>(wheel.background))
                    world->DestroyEntity(wheel.background);
            } else {
                // Backdrops listed as owned are left for their own wheels, which may still be
                // running.
                ui::ForEach<>(*this, backgrounds, ui::Types<>{}, [&](ecs::EntityId b) {
                    if (std::find(owned.begin(), owned.end(), b) == owned.end())
                        world->DestroyEntity(b);
                });
            }
            // Comes last, since the wheel's component is read to find its backdrop.
            world->DestroyEntity(id);
        });
}
