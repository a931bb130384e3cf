/*
 * Health changes arrive as events, and the three health handlers follow one path: look up the
 * ship, write the new value, clamp it, push the ratio to the HUD, then compare the condition with
 * the stored one. A changed condition goes out as ShipConditionChangedEvent, which the lighting
 * handler turns into light and sound events. The ship component holds the shared state, so the
 * clamp has to come before the HUD and the condition read it.
 */
#include "game/gameplay/ShipHealth.h"

#include "components/events/SoundEvents.h"
#include "components/events/StoryEvents.h"
#include "components/gameplay/PlayerComponent.h"
#include "components/story/ObjectiveComponent.h"
#include "components/ui/HudDataComponent.h"
#include "game/gameplay/PlayerStateSystems.h"
#include "game/ui/UiQuery.h"

#include <algorithm>
#include <filesystem>

using Tarnex::ForEachActive;

namespace shiphealth {

// The ratio is taken in percent: 50 of 100 is CRITICAL, 51 of 100 is STABLE. A maximum at or below
// kShipEpsilon gives STABLE, and the short circuit then skips the division.
ship_t::ShipCondition ConditionOf(const ShipComponent& ship) {
    return ship.maxHealth > kShipEpsilon && ship.health / ship.maxHealth * 100.0f <= 50.0f ? ship_t::CRITICAL
                                                                                           : ship_t::STABLE;
}

} // namespace shiphealth

namespace {

// The ship the event names, or null when it is gone, inactive or no ship.
ShipComponent* ShipOf(ecs::World& w, ecs::EntityId id) {
    if (!w.entityMgr->IsEntityActive(id))
        return nullptr;
    return w.GetComponent<ShipComponent>(id);
}

// The inner max keeps the upper bound from dropping below 0, because std::clamp is undefined when
// its bounds are reversed.
void Clamp(ShipComponent& ship) { ship.health = std::clamp(ship.health, 0.0f, std::max(ship.maxHealth, 0.0f)); }

void RefreshHud(ecs::World& w, const ShipComponent& ship) {
    // A ship with no usable maximum shows as 0 rather than dividing by it. Each active HUD gets
    // the same value, so with several ships the one changed last is shown.
    const float value = ship.maxHealth > kShipEpsilon ? ship.health / ship.maxHealth : 0.0f;
    ForEachActive<GameplayUIDataComponent>(w,
                                           [&](ecs::EntityId, GameplayUIDataComponent& hud) { hud.healthValue = value; });
}

// Applies the condition rule; `silent` reports the new value as both ends.
void UpdateCondition(ecs::World& w, ecs::EntityId id, ShipComponent& ship, bool silent) {
    const ship_t::ShipCondition next = shiphealth::ConditionOf(ship);
    if (next == ship.condition)
        return;
    // The old condition is saved and the new one stored before the event goes out, so a handler
    // that reads the ship finds the new state. A silent move from STABLE to CRITICAL is sent as
    // (CRITICAL, CRITICAL), which the lighting handler drops at its first check.
    const ship_t::ShipCondition previous = ship.condition;
    ship.condition = next;
    w.eventMgr->Emit<ShipConditionChangedEvent>(id, silent ? next : previous, next);
}

void SignalGameOver(ecs::World& w) { w.eventMgr->Emit<SignalInterruption>(Objectives::GAME_OVER); }

} // namespace

void ShipDamagedSystem::OnShipDamagedEvent(ecs::EntityId id, float damage) {
    ShipComponent* ship = ShipOf(*world, id);
    if (ship == nullptr)
        return;
    // This must be read before the health is overwritten; otherwise further hits on a ship already
    // at 0 could not be told from the one that brought it there.
    const bool wasAlive = ship->health > 0.0f;
    const float x = ship->health - damage;
    // With 5 health and 8 damage, x is -3 and the health becomes 0; x keeps the unclamped result
    // for the test below.
    ship->health = x >= kShipEpsilon ? x : 0.0f;
    Clamp(*ship);
    RefreshHud(*world, *ship);
    if (x <= kShipEpsilon) {
        // Game over is signalled once, when the health runs out.
        if (wasAlive)
            SignalGameOver(*world);
        // A hit that ends the run leaves here, so the stored condition stays as it was and no
        // condition event accompanies the game over.
        return;
    }
    UpdateCondition(*world, id, *ship, false);
}

void ShipRepairedSystem::OnShipRepairedEvent(ecs::EntityId id, float amount) {
    ShipComponent* ship = ShipOf(*world, id);
    if (ship == nullptr || GameOverBegun(*world))
        return;
    ship->health = std::min(ship->maxHealth, ship->health + amount);
    Clamp(*ship);
    RefreshHud(*world, *ship);
    UpdateCondition(*world, id, *ship, false);
}

void ShipSetHealthSystem::OnShipSetHealthEvent(ecs::EntityId id, float value) {
    ShipComponent* ship = ShipOf(*world, id);
    if (ship == nullptr)
        return;
    ship->health = value >= kShipEpsilon ? value : 0.0f;
    Clamp(*ship);
    RefreshHud(*world, *ship);
    if (value <= kShipEpsilon)
        SignalGameOver(*world);
    UpdateCondition(*world, id, *ship, true);
}

void ShipLightingControlSystem::OnShipConditionChangedEvent(ecs::EntityId, ship_t::ShipCondition previous,
                                                            ship_t::ShipCondition next) {
    if (previous == next)
        return;
    m_Siren.Resolve();
    m_Music.Resolve();
    if (next == ship_t::CRITICAL) {
        Emit<ShipTriggerFlashingEvent>(0.2f, 1.0f);
        Emit<ShipTriggerLightTransitionEvent>(shiphealth::kCriticalColour, 1.0f);
        Emit<Sound_StopSound>(std::filesystem::path(shiphealth::kGameplayMusic));
        Emit<Sound2D_FadeInLoopSound>(std::filesystem::path(shiphealth::kSiren), SoundType::SFX, 2.0f);
        return;
    }
    if (next != ship_t::STABLE)
        return;
    // The flashing tag has to go before the default lighting matters: a light still tagged would
    // have its finished restore turned into another swing by ShipLightFlashingSystem.
    if (previous == ship_t::CRITICAL)
        Emit<ShipTurnFlashingOffEvent>();
    Emit<ShipRestoreDefaultLightingEvent>(2.0f, 2.0f);
    Emit<Sound_StopSound>(std::filesystem::path(shiphealth::kSiren));
    ForEachActive<PlayerComponent, ObjectiveComponent>(
        *world, [&](ecs::EntityId, PlayerComponent&, ObjectiveComponent& objective) {
            // While the objective lies from FIX_PIPE_1 to FIX_PIPE_4, both included, the siren
            // stops but the gameplay music is not brought back for that player.
            const int current = static_cast<int>(objective.currentObjective);
            if (current >= Objectives::FIX_PIPE_1 && current <= Objectives::FIX_PIPE_4)
                return;
            Emit<Sound2D_FadeInLoopSound>(std::filesystem::path(shiphealth::kGameplayMusic), SoundType::SFX, 6.0f);
        });
}
