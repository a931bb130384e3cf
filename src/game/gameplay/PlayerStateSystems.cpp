/*
 * Keeps the player's special states: a timed movement lock, the sleep and wake overlays, the
 * game-over fade and the developers' shortcuts. One system starts the lock by restarting the
 * player's timer, and another ends it once that timer has counted an update. The sleep and wake
 * handlers meet only through BlinkTransitionComponent, so waking does nothing unless an overlay
 * already exists. GameOverBegun lets other systems ask whether the run has been lost.
 */
#include "game/gameplay/PlayerStateSystems.h"

#include "components/events/StoryEvents.h"
#include "components/settings/Settings.h"
#include "components/story/ObjectiveComponent.h"
#include "components/tags/Tags.h"
#include "components/ui/AnimationComponents.h"
#include "components/ui/LayoutComponents.h"
#include "core/FrameTimer.h"
#include "core/input/InputSystem.h"
#include "game/ui/UiQuery.h"
#include "game/ui/PauseSystems.h"
#include "resources/ResourceMgr.h"
#include "resources/TextureResource.h"

#include <cmath>

namespace {

constexpr std::int32_t kCompleteAction = 31;
constexpr std::int32_t kLoseAction = 32;

void CoverTheScreen(UIComponent& ui) {
    ui.Anchor = AnchorPresets::StretchStretch;
    ui.Vector = Vector4(0.0f, 0.0f, 0.0f, 0.0f);
}

} // namespace

bool GameOverBegun(ecs::World& world) {
    bool over = false;
    if (world.componentMgr->FindRecord(ecs::RecordOf<ObjectiveComponent>().typeId) == nullptr)
        return false; // a world without objectives runs no story
    Tarnex::ForEachActive<PlayerComponent, ObjectiveComponent>(
        world, [&](ecs::EntityId, PlayerComponent&, ObjectiveComponent& objective) {
            over = over || objective.currentObjective == Objectives::GAME_OVER;
        });
    return over;
}

// ---- lock ----

void HandlePlayerLockMovement::OnPlayerLockMovementEvent(float seconds) {
    // The comparison is negated so that a NaN is refused too; a test for seconds <= 0 would be
    // false for it and let it through.
    if (!(seconds > 0.0f) || !std::isfinite(seconds))
        return;
    ecs::QueryFilter players;
    ecs::SetSignatureBits<PlayerComponent, TimerComponent>(players.required);
    ecs::ForEachEntity<PlayerComponent, TimerComponent>(
        *archetypeMgr, players, [&](ecs::EntityId, PlayerComponent& player, TimerComponent& timer) {
            // A new lock replaces a running one instead of adding to it: with 1 s left, a lock of
            // 2 s ends 2 s from now. UpdateCount must return to 0, or the count-down would take
            // the old count as the end of this lock.
            player.MovementLocked = true;
            timer.CurrentTime = 0.0f;
            timer.UpdateCount = 0;
            timer.FixedDT = seconds;
            timer.IsActive = true;
        });
}

void PlayerLockMovementCountDown::UpdateEntity(PlayerComponent& player, TimerComponent& timer) {
    if (!IsGameActive() || !timer.IsActive)
        return;
    if (player.MovementLocked && timer.UpdateCount != 0) {
        player.MovementLocked = false;
        // The timed lock is over: its timer stops, so that a lock set later
        // without a time (the game over's) is not released by the next period.
        timer.IsActive = false;
    }
}

// ---- overlays ----

void PlayerAsleepSystem::OnPlayerAsleepEvent() {
    if (!IsGameActive())
        return;
    ecs::Archetype* overlays =
        archetypeMgr->GetOrCreateArchetype<SpriteComponent, UIComponent, BlinkTransitionComponent>("BlinkTransition");
    const std::optional<QEL::_GUID> texture = g_ResourceMgr.LoadResource<TextureResource>(kAsleepOverlayTexture);
    overlays->CreateEntities<SpriteComponent, UIComponent>(1, [&](SpriteComponent* sprite, UIComponent* ui) {
        // A texture that fails to load does not stop the overlay: it is still created and the
        // wake-up can find it, only without this handle.
        if (texture)
            sprite->dispHandle = *texture;
        sprite->color = Color{0.0f, 0.0f, 0.0f, 1.0f};
        sprite->fillType = FillType::TextureTransition;
        sprite->fillAmount = 1.1f;
        sprite->blurAmount = 0.6f;
        sprite->preserveAspect = true;
        CoverTheScreen(*ui);
    });
}

void PlayerWakeUpSystem::OnPlayerWakeUpEvent(std::uint64_t blinks) {
    if (!IsGameActive())
        return;
    ecs::QueryFilter overlays;
    ecs::SetSignatureBits<SpriteComponent, UIComponent, BlinkTransitionComponent>(overlays.required);
    ecs::ForEachEntity<BlinkTransitionComponent>(*archetypeMgr, overlays,
                                                 [&](ecs::EntityId, BlinkTransitionComponent& blink) {
                                                     blink.TimesToBlink = blinks;
                                                     blink.State = 1;
                                                 });
}

void PlayerGameOverSystem::OnPlayerGameOverEvent() {
    ecs::Archetype* overlays = archetypeMgr->GetOrCreateArchetype<SpriteComponent, UIComponent, FadeInTag>("UI Button");
    overlays->CreateEntities<SpriteComponent, UIComponent>(1, [](SpriteComponent* sprite, UIComponent* ui) {
        // Alpha starts at 0, so the overlay cannot be seen until the fade raises it. Unlike the
        // sleep overlay, it is created even while the game is not active.
        sprite->color = Color{0.0f, 0.0f, 0.0f, 0.0f};
        CoverTheScreen(*ui);
    });
}

// ---- test keys ----

TestingEnvironmentInputSystem::TestingEnvironmentInputSystem()
    : input(&Tarnex::g_InputSystem), settings(&Tarnex::g_Settings) {}

void TestingEnvironmentInputSystem::Update() {
    if (!settings->GetDeveloperTestKeys() || Tarnex::IsGamePaused(GetFrameTimer()) ||
        input->AreGameplayActionsBlocked())
        return;
    // The two tests are independent: both actions pressed in one frame send both signals, the
    // completion first.
    if (input->IsActionPressed(kCompleteAction) != 0.0f)
        Emit<SignalInterruption>(Objectives::GAME_COMPLETED);
    if (input->IsActionPressed(kLoseAction) != 0.0f)
        Emit<SignalInterruption>(Objectives::GAME_OVER);
}
