/*
 * Runs a memory puzzle that shows a hidden order of slots with blinking lights and starts the soil
 * machines once the levers are pulled in that order. One component type plays every role, told
 * apart by hierarchy: slots have children, lights and levers have a parent, the button has
 * neither. Update accepts the button and the pulls only while no part is animating; both fill the
 * _blinkSteps queues, which StepPart plays at the end of each update. On slots _isOn means pressed
 * and _isMoving means armed, while on lights and levers they hold the state of the animation.
 */
#include "game/gameplay/LightPuzzle.h"

#include "components/engine/MeshComponent.h"
#include "components/events/SoundEvents.h"
#include "components/gameplay/PuzzleComponents.h"
#include "components/gameplay/ResourceCubeComponents.h"
#include "core/math/Random.h"
#include "core/transform/TransformComponent.h"
#include "ecs/World.h"
#include "game/gameplay/CubeGameplayCommon.h"
#include "game/ui/UiQuery.h"
#include "resources/Material_Instance.h"
#include "resources/ResourceMgr.h"

#include <algorithm>
#include <filesystem>
#include <numeric>
#include <random>
#include <vector>

using Tarnex::ForEachActive;

namespace {

using Part = LightPuzzleComponent;

ecs::QueryFilter ButtonFilter() {
    ecs::QueryFilter filter = Tarnex::RequireFilter<LightPuzzleComponent>();
    ecs::SetSignatureBits<ParentComponent, ChildrenComponent>(filter.excluded);
    return filter;
}

template <class F>
void ForEachSlot(ecs::World& w, F&& f) {
    ForEachActive<LightPuzzleComponent, ChildrenComponent>(w, std::forward<F>(f));
}

template <class F>
void ForEachPart(ecs::World& w, F&& f) {
    ForEachActive<LightPuzzleComponent, ParentComponent, TransformComponent, MeshComponent>(w, std::forward<F>(f));
}

// Loads the material of the id from its compiled file when it is not loaded.
void MakeResident(const QEL::_GUID& id) {
    if (g_ResourceMgr.FindResource<Material_Instance>(id) != nullptr)
        return;
    if (const std::optional<std::string> path = g_ResourceMgr.GetCompiledPathFromGuid(id))
        g_ResourceMgr.LoadResource<Material_Instance>(*path);
}

Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }

void QueueLeverPull(LightPuzzleComponent& lever) {
    for (float step : {0.0f, LightPuzzleSystem::kLeverStep, LightPuzzleSystem::kLeverStep, LightPuzzleSystem::kLeverStep})
        lever._blinkSteps.push_back(step);
}

bool SoilReady(ecs::World& w) {
    bool ready = false;
    ForEachActive<ResCubeMachineComponent>(w, [&](ecs::EntityId, ResCubeMachineComponent& m) {
        ready = ready || (m.outputCubeType == ResourseCubeComponent::Soil && m._requirementsFulfilled);
    });
    return ready;
}

void StartSoilMachines(ecs::World& w) {
    ForEachActive<ResCubeMachineComponent>(w, [](ecs::EntityId, ResCubeMachineComponent& m) {
        if (m.outputCubeType == ResourseCubeComponent::Soil && m._requirementsFulfilled)
            m._isRunning = true;
    });
}

} // namespace

// Deals the numbers 1 to N to the slots in random order, three slots getting for instance 3, 1, 2.
// Counting from 1 keeps 0 free as the mark of a slot without a number, which makes Update set up
// again.
void LightPuzzleSystem::SetUp() {
    std::vector<ecs::EntityId> slots;
    ForEachSlot(*world, [&](ecs::EntityId id, LightPuzzleComponent&, ChildrenComponent&) { slots.push_back(id); });
    _slotCount = static_cast<std::int32_t>(slots.size());
    std::vector<std::int32_t> order(slots.size());
    std::iota(order.begin(), order.end(), 1);
    std::mt19937 shuffle(GetRandomEngine()());
    std::shuffle(order.begin(), order.end(), shuffle);
    for (std::size_t i = 0; i < slots.size(); ++i)
        GetComponent<LightPuzzleComponent>(slots[i])->_sequenceIndex = order[i];
    _sequenceReady = true;
    _expectedIndex = -1;
}

// Judges one pull against _expectedIndex. The slot must have both a puzzle and a children
// component, which are dereferenced unchecked; Update passes only ids found by ForEachSlot.
void LightPuzzleSystem::Pull(ecs::EntityId slotId) {
    ecs::World& w = *world;
    const LightPuzzleComponent& slot = *GetComponent<LightPuzzleComponent>(slotId);
    const ChildrenComponent& children = *GetComponent<ChildrenComponent>(slotId);
    const auto disarm = [&] {
        ForEachSlot(w, [](ecs::EntityId, LightPuzzleComponent& s, ChildrenComponent&) { s._isMoving = false; });
    };
    if (slot._sequenceIndex == _expectedIndex) {
        for (ecs::EntityId child : children.m_ChildrenID)
            if (LightPuzzleComponent* part = GetComponent<LightPuzzleComponent>(child)) {
                if (part->Type == Part::Light)
                    part->_blinkSteps.push_back(0.0f);
                else
                    QueueLeverPull(*part);
            }
        if (_expectedIndex != _slotCount) {
            ++_expectedIndex;
            return;
        }
        // The last slot's light now has the steps 0 and 5, the others just 5, so all stay lit
        // together and toggle off after 5 s. The filled queues keep Update from accepting presses
        // meanwhile.
        ForEachPart(w, [](ecs::EntityId, LightPuzzleComponent& p, ParentComponent&, TransformComponent&, MeshComponent&) {
            if (p.Type == Part::Light)
                p._blinkSteps.push_back(kSolvedHold);
        });
        _sequenceReady = false;
        StartSoilMachines(w);
        // The 0 makes the next Update draw a new order. The last light's zero step is due at the
        // end of the current Update, so its tone still follows the old number.
        _expectedIndex = 0;
        disarm();
        return;
    }
    for (ecs::EntityId child : children.m_ChildrenID)
        if (LightPuzzleComponent* part = GetComponent<LightPuzzleComponent>(child))
            if (part->Type == Part::Lever)
                QueueLeverPull(*part);
    // Steps toggle a light, so a dark one must get none or it would light up. Clearing first also
    // drops a switch-on queued by another pull in the same update.
    ForEachPart(w, [](ecs::EntityId, LightPuzzleComponent& p, ParentComponent&, TransformComponent&, MeshComponent&) {
        if (p.Type != Part::Light)
            return;
        p._blinkSteps.clear();
        if (p._isOn)
            p._blinkSteps.push_back(0.0f);
    });
    const TransformComponent* t = GetComponent<TransformComponent>(slotId);
    Emit<Sound3D_PlayOneShot>(std::filesystem::path(minigame::kLoseSound), SoundType::SFX,
                              t != nullptr ? t->GetWorldPosition() : Vector3(0.0f, 0.0f, 0.0f),
                              Vector3(0.0f, 0.0f, 0.0f), RollOff::Logarithmic, 1.0f, 10.0f);
    // Using -1 rather than 0 keeps the drawn order, so the next button press shows the same
    // sequence again.
    _expectedIndex = -1;
    disarm();
}

void LightPuzzleSystem::StepPart(ecs::EntityId id, LightPuzzleComponent& part, TransformComponent& t,
                                 MeshComponent& mesh, float dt) {
    if (part._blinkSteps.empty()) {
        part._timer = 0.0f;
        part._isMoving = false;
        return;
    }
    const auto sound = [&](const char* path) {
        Emit<Sound3D_PlayOneShot>(std::filesystem::path(path), SoundType::SFX, t.GetWorldPosition(),
                                  Vector3(0.0f, 0.0f, 0.0f), RollOff::Logarithmic, 1.0f, 10.0f);
    };
    part._timer += dt;
    // At most one step is played per frame and the excess carries over: 0.31 s against a step of
    // 0.3 leaves 0.01 s for the next. A step of 0 fires on the first frame in which time has
    // passed.
    if (part._timer > part._blinkSteps.front()) {
        part._timer -= part._blinkSteps.front();
        part._blinkSteps.pop_front();
        if (part.Type == Part::Light) {
            if (part._originalMaterialID == QEL::_GUID{})
                part._originalMaterialID = mesh.Material_id;
            if (part._isOn) {
                MakeResident(part._originalMaterialID);
                mesh.Material_id = part._originalMaterialID;
                part._isOn = false;
            } else {
                MakeResident(part.LightMaterialID);
                mesh.Material_id = part.LightMaterialID;
                part._isOn = true;
                const ParentComponent* parent = GetComponent<ParentComponent>(id);
                const LightPuzzleComponent* slot =
                    parent != nullptr ? GetComponent<LightPuzzleComponent>(parent->m_ParentID) : nullptr;
                if (slot != nullptr) {
                    static constexpr const char* kTones[] = {minigame::kTone1, minigame::kTone2,
                                                             minigame::kTone3};
                    // There are three tones, so a slot numbered 4 or more lights up silently.
                    if (slot->_sequenceIndex >= 1 && slot->_sequenceIndex <= 3)
                        sound(kTones[slot->_sequenceIndex - 1]);
                }
            }
        } else if (!part._isOn && !part._isMoving) {
            t.SetRotation(Quaternion::FromEulerAngles(part.StartPosition));
            part._isMoving = true;
        } else if (!part._isOn) {
            t.SetRotation(Quaternion::FromEulerAngles(part.EndPosition));
            part._isOn = true;
            part._isMoving = false;
            sound(minigame::kLeverSound);
        } else if (!part._isMoving) {
            t.SetRotation(Quaternion::FromEulerAngles(part.EndPosition));
            part._isMoving = true;
        } else {
            t.SetRotation(Quaternion::FromEulerAngles(part.StartPosition));
            part._isOn = false;
            part._isMoving = false;
        }
    }
    if (part.Type == Part::Lever && part._isMoving) {
        // The lever's angle follows the step's elapsed share, from one end to
        // the other, so it never depends on angles read back from the rotation.
        const float span = part._blinkSteps.empty() ? kLeverStep : part._blinkSteps.front();
        // The front of the queue is already the running step, since the finished one was popped:
        // with 0.1 s of 0.25 s gone, the share is 0.4.
        const float share = span > 0.0f ? std::clamp(part._timer / span, 0.0f, 1.0f) : 1.0f;
        const Vector3 euler = part._isOn ? Lerp(part.EndPosition, part.StartPosition, share)
                                         : Lerp(part.StartPosition, part.EndPosition, share);
        t.SetRotation(Quaternion::FromEulerAngles(euler));
    }
}

void LightPuzzleSystem::Update() {
    if (!cubes::GameplayRunning())
        return;
    ecs::World& w = *world;
    const float dt = cubes::FrameSeconds();

    // A slot numbered 0 has appeared since the last set-up, or the puzzle was solved; either way a
    // new order is drawn for all slots. Testing inside the loop keeps a world without slots from
    // being set up again each frame.
    ForEachSlot(w, [&](ecs::EntityId, LightPuzzleComponent& slot, ChildrenComponent&) {
        if (slot._sequenceIndex == 0 || _expectedIndex == 0) {
            _sequenceReady = false;
            _expectedIndex = 0;
            _slotCount = 0;
        }
    });
    if (!_sequenceReady)
        SetUp();

    bool quiet = true;
    ForEachPart(w, [&](ecs::EntityId, LightPuzzleComponent& p, ParentComponent&, TransformComponent&, MeshComponent&) {
        quiet = quiet && p._blinkSteps.empty();
    });
    if (quiet) {
        bool pulls = true;
        // The button works while it is awaited (-1) and also while the first pull is still due
        // (1), so the sequence can be shown again; from the second slot on it is ignored.
        if (_expectedIndex == -1 || _expectedIndex == 1) {
            if (SoilReady(w)) {
                ForEachActive<LightPuzzleComponent>(w, ButtonFilter(), [&](ecs::EntityId, LightPuzzleComponent& b) {
                    if (!b._isOn)
                        return;
                    ForEachPart(w, [&](ecs::EntityId id, LightPuzzleComponent& p, ParentComponent& parent,
                                       TransformComponent&, MeshComponent&) {
                        (void)id;
                        if (p.Type != Part::Light)
                            return;
                        const LightPuzzleComponent* slot = GetComponent<LightPuzzleComponent>(parent.m_ParentID);
                        if (slot == nullptr)
                            return;
                        // For the slot numbered 2 the steps are 0, five times 0.3, then 0.6 and
                        // 0.3. The first six toggle the light on and off three times, the seventh
                        // lights it 0.6 s later, and the last turns it off after 0.3 s, as the
                        // turn of slot 3 comes.
                        for (int i = 0; i < 6; ++i)
                            p._blinkSteps.push_back(i == 0 ? 0.0f : kBlinkStep);
                        p._blinkSteps.push_back(kBlinkStep * static_cast<float>(slot->_sequenceIndex));
                        p._blinkSteps.push_back(kBlinkStep);
                    });
                    _expectedIndex = 1;
                    ForEachSlot(w, [](ecs::EntityId, LightPuzzleComponent& s, ChildrenComponent&) { s._isMoving = true; });
                });
            }
            pulls = _expectedIndex != -1;
        }
        if (pulls) {
            std::vector<ecs::EntityId> pulled;
            ForEachSlot(w, [&](ecs::EntityId id, LightPuzzleComponent& s, ChildrenComponent&) {
                if (s._isOn && s._isMoving)
                    pulled.push_back(id);
            });
            for (ecs::EntityId id : pulled)
                if (GetComponent<LightPuzzleComponent>(id)->_isMoving) // a pull before it may have disarmed it
                    Pull(id);
        }
    }
    // Presses are dropped on each running frame, used or not, so one made while the lights still
    // blink does not take effect afterwards.
    ForEachSlot(w, [](ecs::EntityId, LightPuzzleComponent& s, ChildrenComponent&) { s._isOn = false; });
    ForEachActive<LightPuzzleComponent>(w, ButtonFilter(), [](ecs::EntityId, LightPuzzleComponent& b) { b._isOn = false; });
    ForEachPart(w, [&](ecs::EntityId id, LightPuzzleComponent& p, ParentComponent&, TransformComponent& t,
                       MeshComponent& mesh) { StepPart(id, p, t, mesh, dt); });
}
