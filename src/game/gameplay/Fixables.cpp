/*
 * Breaks and repairs pipes and machines and moves the repair tool. For pipes, the search handlers
 * only choose an entity and publish an order; FixableObjUpdateStateSystem then changes its look,
 * effects, sound and HUD count. The order's State picks the path: non-zero breaks the pipe, 0 is
 * one tick of repair. Machines are switched directly in their own handlers, with no repair timer.
 * Both kinds save their original mesh and material ids when they break, so a second break must not
 * run before a repair. Sound and ship events are emitted after the entity walks have ended.
 */
#include "game/gameplay/Fixables.h"

#include "components/engine/MeshComponent.h"
#include "components/engine/OverdrawComponent.h"
#include "components/events/ShipEvents.h"
#include "components/events/SoundEvents.h"
#include "components/gameplay/PlayerComponent.h"
#include "components/gameplay/ShipComponents.h"
#include "components/particles/ParticleSystemComponent.h"
#include "components/physics/RigidBodyComponent.h"
#include "components/sound/SoundComponent.h"
#include "components/ui/HudDataComponent.h"
#include "core/FrameTimer.h"
#include "core/input/InputSystem.h"
#include "core/math/Quaternion.h"
#include "core/math/Random.h"
#include "game/gameplay/PlayerStateSystems.h"
#include "game/ui/UiQuery.h"
#include "resources/Material_Instance.h"
#include "resources/ModelResource.h"
#include "resources/ResourceMgr.h"

#include <algorithm>
#include <filesystem>
#include <random>
#include <vector>

using Tarnex::ForEachActive;

namespace fixables {

// The two halves are independent: a zero id or a missing path skips that resource and the other is
// still tried.
void MakeLookResident(const QEL::_GUID& model, const QEL::_GUID& material) {
    if (!model.IsZero() && g_ResourceMgr.FindResource<ModelResource>(model) == nullptr)
        if (const auto path = g_ResourceMgr.GetCompiledPathFromGuid(model))
            g_ResourceMgr.LoadResource<ModelResource>(*path);
    if (!material.IsZero() && g_ResourceMgr.FindResource<Material_Instance>(material) == nullptr)
        if (const auto path = g_ResourceMgr.GetCompiledPathFromGuid(material))
            g_ResourceMgr.LoadResource<Material_Instance>(*path);
}

} // namespace fixables

namespace {

// Scaled frame time, so repairs, ship drain and tool strokes all follow the game's time scale.
float Seconds() { return static_cast<float>(GetFrameTimer().GetScaledDelta()); }

// The rigid body and children are not handed on, but they are required: a player without either is
// not visited.
template <class F>
void ForEachPlayer(ecs::World& w, F&& f) {
    ForEachActive<TransformComponent, PlayerComponent, RigidBodyComponent, ChildrenComponent>(
        w, [&](ecs::EntityId, TransformComponent& t, PlayerComponent& p, RigidBodyComponent&, ChildrenComponent&) {
            f(t, p);
        });
}

// A fixable object without a mesh is not visited, so the searches cannot choose it.
template <class F>
void ForEachPipe(ecs::World& w, F&& f) {
    ForEachActive<TransformComponent, MeshComponent, FixableObjComponent>(
        w, [&](ecs::EntityId id, TransformComponent& t, MeshComponent&, FixableObjComponent& pipe) { f(id, t, pipe); });
}

// A pipe a break search may choose; a just-broken one is passed over once.
bool IsCandidate(FixableObjComponent& pipe) {
    // The test changes the pipe: it uses up the flag, so a second call can give a different
    // answer. A pipe repaired soon after its break is therefore still passed over by the next
    // search that reaches it.
    if (pipe._justBroken) {
        pipe._justBroken = false;
        return false;
    }
    return !pipe.broken;
}

// State 1 asks for a break; the handler treats any non-zero value the same way.
void PublishBreak(ecs::EntityId id) {
    FixableObjUpdateStateEvent order(1, id);
    Event::GetEventBus().Publish(order);
}

// The nearest (or furthest) candidate to each player, in query order.
void BreakByDistance(ecs::World& w, bool nearest) {
    // One choice is shared by all players, so with several of them the single smallest (or
    // largest) player-to-pipe distance wins.
    ecs::EntityId chosen = ecs::kNoEntity;
    float best = 0.0f;
    ForEachPlayer(w, [&](TransformComponent& player, PlayerComponent&) {
        const Vector3 from = player.GetWorldPosition();
        ForEachPipe(w, [&](ecs::EntityId id, TransformComponent& t, FixableObjComponent& pipe) {
            if (!IsCandidate(pipe))
                return;
            const float d = (t.GetWorldPosition() - from).LengthSquared();
            // The first candidate is taken whatever its distance. Without that test the starting
            // best of 0 would rule out every pipe in a nearest search, as no squared length is
            // below 0.
            if (chosen == ecs::kNoEntity || (nearest ? d < best : d > best)) {
                chosen = id;
                best = d;
            }
        });
    });
    if (chosen != ecs::kNoEntity)
        PublishBreak(chosen);
}

// The HUD's count of broken objects never goes below 0: the pipe steps wait
// for it to reach 0, and a count below it would hold them for good.
void CountBroken(ecs::World& w, int change) {
    ForEachActive<GameplayUIDataComponent>(w, [&](ecs::EntityId, GameplayUIDataComponent& hud) {
        hud.brokenObjectCount = std::max(0, hud.brokenObjectCount + change);
    });
}

// With several players the last one visited decides; with none the modifier is 1, so repairs run
// at normal speed.
float SpeedModifierOfLastPlayer(ecs::World& w) {
    float modifier = 1.0f;
    ForEachPlayer(w, [&](TransformComponent&, PlayerComponent& p) { modifier = p.SpeedModifier; });
    return modifier;
}

} // namespace

void BreakClosestPipeSystem::OnBreakClosestPipeEvent() { BreakByDistance(*world, true); }

void BreakFurthestPipeSystem::OnBreakFurthestPipeEvent() { BreakByDistance(*world, false); }

void BreakFixableObjsSystem::OnBreakFixableObjsEvent() {
    std::vector<ecs::EntityId> candidates;
    ForEachPipe(*world, [&](ecs::EntityId id, TransformComponent&, FixableObjComponent& pipe) {
        if (IsCandidate(pipe))
            candidates.push_back(id);
    });
    // Needed before the draw: with no candidates, size() - 1 would wrap round to the largest
    // size_t and the index would be out of range.
    if (candidates.empty())
        return;
    std::uniform_int_distribution<std::size_t> pick(0, candidates.size() - 1);
    PublishBreak(candidates[pick(GetRandomEngine())]);
}

// ---- FixableObjUpdateStateSystem ----

void FixableObjUpdateStateSystem::OnFixableObjUpdateStateEvent(FixableObjUpdateStateEvent& event) {
    ecs::World& w = *world;
    // The entity may have gone since the order was made. Requiring both components here is what
    // allows the two pointers below to be dereferenced unchecked.
    if (!w.entityMgr->IsEntityActive(event.Entity) || !w.HasComponents<MeshComponent, FixableObjComponent>(event.Entity))
        return;
    FixableObjComponent& pipe = *w.GetComponent<FixableObjComponent>(event.Entity);
    MeshComponent& mesh = *w.GetComponent<MeshComponent>(event.Entity);
    // Done before Break puts these ids on the mesh.
    fixables::MakeLookResident(pipe.BrokenMeshID, pipe.BrokenMatID);
    if (event.State != 0)
        Break(event.Entity, pipe, mesh);
    else
        RepairTick(event.Entity, pipe, mesh);
}

void FixableObjUpdateStateSystem::Break(ecs::EntityId id, FixableObjComponent& pipe, MeshComponent& mesh) {
    ecs::World& w = *world;
    // Set even when the pipe is already broken, so a repeated order makes the next search pass
    // over it again.
    pipe._justBroken = true;
    // A second pass would save the broken look as the original one, leaving the repair nothing to
    // restore, and would count the pipe twice on the HUD.
    if (pipe.broken)
        return;
    pipe._remainingFixTime = pipe.fix_time;
    pipe._originalMeshID = mesh.MeshID;
    pipe._originalMatID = mesh.Material_id;
    mesh.MeshID = pipe.BrokenMeshID;
    mesh.Material_id = pipe.BrokenMatID;
    pipe.broken = true;
    if (OverdrawComponent* overdraw = w.GetComponent<OverdrawComponent>(id))
        overdraw->overdrawColor.a = 1.0f;
    if (ParticleSystemComponent* particles = w.GetComponent<ParticleSystemComponent>(id))
        particles->active = true;
    Tarnex::g_InputSystem.SetVibration(3, 1.0f);
    CountBroken(w, 1);
    TransformComponent* t = w.GetComponent<TransformComponent>(id);
    SoundComponent* hiss = w.GetComponent<SoundComponent>(id);
    // A pipe lacking a transform or a sound component is fully broken by now; it just makes no
    // hiss and no burst sound.
    if (t == nullptr || hiss == nullptr)
        return;
    float distance = 0.0f;
    ForEachPlayer(w, [&](TransformComponent& player, PlayerComponent&) {
        distance = (t->GetWorldPosition() - player.GetWorldPosition()).Length();
    });
    hiss->MinDistance = std::max(hiss->MinDistance, fixables::kMinHissDistance);
    // The range is twice the player's distance at the moment of the burst: 6 away gives 12. It is
    // not updated as the player moves. The outer max keeps it from falling below MinDistance, for
    // instance when there is no player and the distance stays 0.
    hiss->MaxDistance = std::max(2.0f * distance, hiss->MinDistance);
    hiss->Loop = true;
    hiss->RollOffMode = RollOff::Linear;
    hiss->IsSoundPlaying = true;
    Emit<Sound2D_PlayOneShot>(std::filesystem::path(fixables::kBurstSound), SoundType::SFX);
}

void FixableObjUpdateStateSystem::RepairTick(ecs::EntityId id, FixableObjComponent& pipe, MeshComponent& mesh) {
    ecs::World& w = *world;
    // Ticks for an intact pipe do nothing, so late ones cannot heal the ship or lower the count a
    // second time.
    if (!pipe.broken || GameOverBegun(w))
        return;
    // Each tick takes off one frame's time, and progress is kept if the ticks pause. The tick that
    // uses up the time does not finish the job; the next one does. With fix_time 1, frames of 0.25
    // s and modifier 1, four ticks reach 0 and the fifth repairs.
    if (pipe._remainingFixTime > 0.0f) {
        pipe._remainingFixTime -= Seconds() * SpeedModifierOfLastPlayer(w);
        return;
    }
    mesh.MeshID = pipe._originalMeshID;
    mesh.Material_id = pipe._originalMatID;
    pipe.broken = false;
    pipe._remainingFixTime = 0.0f;
    const float heal = pipe.heal_per_obj;
    std::vector<ecs::EntityId> ships;
    // The ships are listed first so that no event handler can run inside the walk.
    ForEachActive<ShipComponent>(w, [&](ecs::EntityId ship, ShipComponent&) { ships.push_back(ship); });
    for (ecs::EntityId ship : ships)
        Emit<ShipRepairedEvent>(ship, heal);
    if (OverdrawComponent* overdraw = w.GetComponent<OverdrawComponent>(id))
        overdraw->overdrawColor.a = 0.0f;
    if (ParticleSystemComponent* particles = w.GetComponent<ParticleSystemComponent>(id))
        particles->active = false;
    CountBroken(w, -1);
    // Clearing the request makes the sound system stop the hiss's channel.
    if (SoundComponent* hiss = w.GetComponent<SoundComponent>(id))
        hiss->IsSoundPlaying = false;
}

void FixableObjUpdateStateSystem::Update() {
    if (!IsGameActive())
        return;
    ecs::World& w = *world;
    const float dt = Seconds();
    // One entry per pair of ship and broken pipe: two ships and three broken pipes of 4 damage per
    // second give six events of 2 damage for a 0.5 s frame. They are sent after the walk.
    std::vector<std::pair<ecs::EntityId, float>> drains;
    ForEachActive<ShipComponent>(w, [&](ecs::EntityId ship, ShipComponent&) {
        ForEachActive<FixableObjComponent>(w, [&](ecs::EntityId, FixableObjComponent& pipe) {
            if (pipe.broken)
                drains.emplace_back(ship, dt * pipe.dmg_per_sec);
        });
    });
    for (const auto& [ship, damage] : drains)
        Emit<ShipDamagedEvent>(ship, damage);
}

// ---- the repair tool ----

void FixObjUpdateAnimationSystem::OnFixObjUpdateAnimationEvent(bool active) {
    // An order that arrives while the game is not active is dropped, and the tool keeps its
    // earlier state.
    if (!IsGameActive())
        return;
    ForEachActive<FixObjAnimationComponent>(
        *world, [&](ecs::EntityId, FixObjAnimationComponent& tool) { tool.isActive = active; });
}

void FixObjAnimationSystem::Update() {
    if (!IsGameActive())
        return;
    ecs::World& w = *world;
    const float dt = Seconds();
    float s = dt;
    // The modifiers of all players multiply into s, which sets how far the tool moves. The stroke
    // timer below counts plain dt, so they do not change how long a stroke lasts.
    ForEachActive<PlayerComponent>(w, [&](ecs::EntityId, PlayerComponent& p) { s *= p.SpeedModifier; });
    bool clink = false;
    ForEachActive<TransformComponent, MeshComponent, FixObjAnimationComponent>(
        w, [&](ecs::EntityId, TransformComponent& t, MeshComponent& mesh, FixObjAnimationComponent& tool) {
            // Only the mesh is hidden. The stroke's amount, timer and direction stay, so the swing
            // goes on from there when the tool is shown again.
            if (!tool.isActive) {
                mesh.Active = false;
                return;
            }
            mesh.Active = true;
            // The rest pose is taken once, on the first active frame, before the tool is moved.
            // Capturing it later would take a half-swung pose for the resting one.
            if (!tool._restCaptured) {
                tool._restPosition = t.Position;
                tool._restEuler = Quaternion::ToEulerAngles(t.Rotation);
                tool._restCaptured = true;
            }
            const float step = s / fixables::kStrokeSeconds;
            tool._strokeAmount += tool._isReturning ? -step : step;
            // The pose is worked out from the rest pose each time and not added to the current
            // one, so an amount of 0 is exactly the rest pose.
            t.SetPosition(tool._restPosition + tool.pos_difference * tool._strokeAmount);
            t.SetRotation(Quaternion::FromEulerAngles(tool._restEuler + tool.rot_difference * tool._strokeAmount));
            tool._strokeTimer -= dt;
            if (tool._strokeTimer > 0.0f)
                return;
            if (!tool._isReturning) {
                clink = true;
                tool._isReturning = 1;
            } else {
                // A new swing starts from the rest pose, so swings never drift.
                tool._isReturning = 0;
                tool._strokeAmount = 0.0f;
            }
            tool._strokeTimer = fixables::kStrokeSeconds;
        });
    // However many tools finish a forward stroke in this frame, one clink is played.
    if (clink)
        Emit<Sound2D_PlayOneShot>(std::filesystem::path(fixables::kRepairStrokeSound), SoundType::SFX);
}

// ---- machines ----

void BreakMachineSystem::OnBreakMachineEvent(FixableMachineComponent::MachineName name) {
    std::vector<Vector3> sounds;
    ForEachActive<TransformComponent, FixableMachineComponent, MeshComponent>(
        *world, [&](ecs::EntityId, TransformComponent& t, FixableMachineComponent& machine, MeshComponent& mesh) {
            // Skipping broken machines protects the saved original ids, which a second break would
            // overwrite with the broken look.
            if (machine.broken || machine.Type != name)
                return;
            fixables::MakeLookResident(machine.BrokenMeshID, machine.BrokenMatID);
            machine._originalMeshID = mesh.MeshID;
            machine._originalMatID = mesh.Material_id;
            mesh.MeshID = machine.BrokenMeshID;
            mesh.Material_id = machine.BrokenMatID;
            sounds.push_back(t.Position);
            machine.broken = true;
        });
    // One loop starts for each machine broken by this call, at the position it had then.
    for (const Vector3& at : sounds)
        Emit<Sound3D_PlayLoop>(std::filesystem::path(fixables::kBrokenMachineSound), SoundType::SFX, at,
                               Vector3(0.0f, 0.0f, 0.0f));
}

void FixMachineSystem::OnFixMachineMinigameCompleteEvent(FixableMachineComponent::MachineName name) {
    int repaired = 0;
    ForEachActive<TransformComponent, FixableMachineComponent, MeshComponent>(
        *world, [&](ecs::EntityId, TransformComponent&, FixableMachineComponent& machine, MeshComponent& mesh) {
            if (!machine.broken || machine.Type != name)
                return;
            // The original look may have been unloaded while the broken one was shown, so it is
            // loaded again if needed.
            fixables::MakeLookResident(machine._originalMeshID, machine._originalMatID);
            mesh.MeshID = machine._originalMeshID;
            mesh.Material_id = machine._originalMatID;
            machine.broken = false;
            ++repaired;
        });
    // One stop for each machine repaired, to match the one loop that each break started. The stop
    // names only the sound file, not a position.
    for (int i = 0; i < repaired; ++i)
        Emit<Sound_StopSound>(std::filesystem::path(fixables::kBrokenMachineSound));
}
