/*
 * Moves the ship along its journey and drives what shows it: the sky, the asteroids and the
 * cockpit props. The per-frame ship update never touches the health itself but emits damage or
 * repair events, while the progress it adds depends on the health ratio and on the bonus speed
 * that two event handlers raise and lower. The asteroid handlers flip component flags in one pass
 * over the matching entities. The cockpit update works from total time and remembered resting
 * values, so its motion does not build up from frame to frame.
 */
#include "game/gameplay/ShipProgress.h"

#include "components/engine/CameraComponent.h"
#include "components/engine/EnvironmentMapMoveComponent.h"
#include "components/engine/MeshComponent.h"
#include "components/gameplay/PlayerComponent.h"
#include "components/particles/ParticleSystemComponent.h"
#include "components/physics/RigidBodyComponent.h"
#include "components/tags/Tags.h"
#include "core/FrameTimer.h"
#include "core/math/Matrix4x4.h"
#include "core/transform/TransformComponent.h"
#include "game/ui/UiQuery.h"

#include <algorithm>
#include <cmath>

using Tarnex::ForEachActive;
using Tarnex::RequireFilter;

void ShipProgressSystem::UpdateEntity(ecs::EntityId id, ShipComponent& ship, CheckpointComponent& checkpoints,
                                      TimerComponent& timer) {
    if (!IsGameActive() || !ship.isActive)
        return;
    const float dt = static_cast<float>(GetFrameTimer().GetScaledDelta());
    // The sign of constantDmg picks the event: 2 over a 0.5 s frame is 1 damage, -2 is 1 repair.
    // Zero also takes the repair path, with an amount of 0.
    if (ship.constantDmg > kShipEpsilon)
        Emit<ShipDamagedEvent>(id, dt * ship.constantDmg);
    else
        Emit<ShipRepairedEvent>(id, -ship.constantDmg * dt);
    bool milestoneMet = false;
    for (std::uint32_t step = 0; step < timer.UpdateCount; ++step) {
        // Health scales the ship's own speed but not the bonus: at half health, speed 10 and bonus
        // 2 give 7 per second, so a fixed step of 0.02 s adds 0.14.
        ship.progress += (ship.GetHealthRatio() * ship.speed + ship.bonusSpeed) * timer.FixedDT;
        if (milestoneMet)
            continue;
        std::vector<float>& list = checkpoints.checkpoints;
        // The search follows list order, not size: with {30, 10} and a progress of 35, the 30 is
        // met this frame and the 10 on the next.
        const auto met = std::find_if(list.begin(), list.end(), [&](float m) { return ship.progress >= m; });
        if (met == list.end())
            continue;
        // The value is copied out because the erase shifts the elements that the iterator refers
        // to. All equal entries are removed together, so a duplicated milestone is reported once.
        const float m = *met;
        milestoneMet = true;
        std::erase(list, m);
        Emit<ShipProgressMetEvent>(id, ship.progress);
    }
}

namespace {

void SetSpeeding(ecs::World& w, bool speeding) {
    ForEachActive<EnvironmentMapMoveComponent>(
        w, [&](ecs::EntityId, EnvironmentMapMoveComponent& sky) { sky.ShipSpeeding = speeding; });
}

} // namespace

void ShipBonusSpdAddedSystem::OnShipAddBonusSpdEvent(ecs::EntityId, ShipComponent* ship, float amount) {
    if (ship == nullptr)
        return;
    ship->bonusSpeed += amount;
    SetSpeeding(*world, true);
}

void ShipBonusSpdRemovedSystem::OnShipRemoveBonusSpdEvent(ecs::EntityId, ShipComponent* ship, float amount) {
    if (ship == nullptr)
        return;
    const float left = ship->bonusSpeed - amount;
    // A remainder within kShipEpsilon snaps to 0, so rounding left over from matching adds and
    // removes cannot keep the sky speeding. Taking 8 from 5 gives 0 and switches it off; taking 2
    // leaves 3 and keeps it on.
    ship->bonusSpeed = left <= kShipEpsilon ? 0.0f : left;
    SetSpeeding(*world, ship->bonusSpeed > kShipEpsilon);
}

void AsteroidTriggerHandleEvent::OnAsteroidTriggerEvent(bool on) {
    ForEachActive<ParticleSystemComponent, TransformComponent>(
        *world, RequireFilter<AsteroidParticlesTag, ParticleSystemComponent, TransformComponent>(),
        [&](ecs::EntityId, ParticleSystemComponent& emitter, TransformComponent&) { emitter.active = on; });
}

namespace {

// Both asteroid handlers go through this one query, so switching off reaches the same kind of
// entity as switching on. An asteroid lacking one of the four components is passed over by both.
template <class F>
void ForEachAsteroid(ecs::World& w, F&& f) {
    ForEachActive<AsteroidInfoComponent, TransformComponent, RigidBodyComponent, MeshComponent>(
        w, [&](ecs::EntityId, AsteroidInfoComponent& info, TransformComponent& t, RigidBodyComponent& body,
               MeshComponent& mesh) { f(info, t, body, mesh); });
}

} // namespace

void HandleAsteroidOnEvent::OnOnAsteroidEvent() {
    ForEachAsteroid(*world, [](AsteroidInfoComponent& info, TransformComponent& t, RigidBodyComponent& body,
                               MeshComponent& mesh) {
        info.active = true;
        // Switching off leaves the asteroid wherever it had got to, so each new run has to start
        // by putting it back.
        t.SetPosition(info.defaultPosition);
        mesh.Active = true;
        body.IsAsleep = false;
    });
}

void HandleAsteroidOffEvent::OnOffAsteroidEvent() {
    ForEachAsteroid(*world, [](AsteroidInfoComponent& info, TransformComponent&, RigidBodyComponent& body,
                               MeshComponent& mesh) {
        info.active = false;
        mesh.Active = false;
        body.IsAsleep = true;
    });
}

void CockpitObjectsSystem::Update() {
    if (!IsGameActive())
        return;
    ecs::World& w = *world;
    const float t = static_cast<float>(GetFrameTimer().GetTotalTime());

    bool speaking = false;
    ForEachActive<PlayerComponent>(
        w, [&](ecs::EntityId, PlayerComponent& p) { speaking = speaking || !p._subtitleQueue.empty(); });
    // Positions are gathered once, ahead of the prop loop. With several active cameras the last
    // one decides the facing, and with none the rotation is left alone.
    std::vector<Vector3> cameras;
    ForEachActive<TransformComponent, CameraComponent>(
        w, [&](ecs::EntityId, TransformComponent& c, CameraComponent&) { cameras.push_back(c.Position); });

    std::unordered_map<ecs::EntityId, float> heights;
    ForEachActive<TransformComponent, MeshComponent>(
        w, RequireFilter<CockpitAITag, TransformComponent, MeshComponent>(),
        [&](ecs::EntityId id, TransformComponent& ai, MeshComponent& mesh) {
            const auto known = _aiBaseHeight.find(id);
            // The first height seen stays the centre of the bob. Taking the current height each
            // frame would add every offset to the last and let the prop wander; a base of 2 keeps
            // it between 1.9 and 2.1.
            const float base = known != _aiBaseHeight.end() ? known->second : ai.Position.y;
            heights[id] = base;
            Vector3 p = ai.Position;
            p.y = base + kBob * std::sin(t);
            ai.SetPosition(p);
            for (const Vector3& camera : cameras)
                ai.SetRotation(Matrix4x4::GetRotation(Matrix4x4::LookAt(ai.Position, camera, Vector3(0.0f, 1.0f, 0.0f))));
            mesh.color = speaking ? kSpeaking : kQuiet;
        });
    // The map is replaced, not merged, so an entity not visited this frame loses its entry, and
    // its height when next visited becomes the new base.
    _aiBaseHeight = std::move(heights);

    std::unordered_map<ecs::EntityId, float> depths;
    ForEachActive<TransformComponent>(
        w, RequireFilter<CockpitBarGraphTag, TransformComponent>(), [&](ecs::EntityId id, TransformComponent& bar) {
            const auto known = _barBaseDepth.find(id);
            const float base = known != _barBaseDepth.end() ? known->second : bar.Scale.z;
            depths[id] = base;
            const float n = static_cast<float>(id);
            const float rate = (static_cast<float>(id % 20) + 1.0f) * 0.75f; // never 0: every bar moves
            Vector3 scale = bar.Scale;
            // Dividing the swing by the rate gives slow bars a wide swing and fast bars a narrow
            // one, with the same peak speed. Id 0 has rate 0.75 and swings by 0.08; id 19 has rate
            // 15 and swings by 0.004. Adding the id shifts the phase, so neighbours do not move in
            // step.
            scale.z = base + kBarSwing / rate * std::sin(rate * t + n);
            bar.SetScale(scale);
        });
    _barBaseDepth = std::move(depths);
}
