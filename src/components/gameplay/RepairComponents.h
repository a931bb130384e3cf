#pragma once

#include "components/ComponentRecord.h"
#include "components/Guid.h"
#include "components/ResourceReference.h"
#include "core/math/Vector3.h"

#include <cstdint>

namespace components {

// The references a breakable component holds on the model and material it
// shows while broken. The owning component takes them when it is copied (on
// the ids it then names, when those resources are loaded); an overwritten or
// destroyed component gives its back, a move hands them on. Copying this
// holder itself takes nothing.
struct BrokenLookReferences {
    ResourceReference model;
    ResourceReference material;

    BrokenLookReferences() = default;
    BrokenLookReferences(const BrokenLookReferences&) {}
    BrokenLookReferences(BrokenLookReferences&&) noexcept = default;
    BrokenLookReferences& operator=(const BrokenLookReferences&) { return *this; }
    BrokenLookReferences& operator=(BrokenLookReferences&&) noexcept = default;
    ~BrokenLookReferences() = default;

    void Acquire(const QEL::_GUID& modelId, const QEL::_GUID& materialId) {
        model.AcquireById(ResourceKind::Model, modelId);
        material.AcquireById(ResourceKind::Material, materialId);
    }
};

} // namespace components

// A machine that can break down; repaired through its own mini-game.
struct FixableMachineComponent {
    enum MachineName : std::int32_t { IonConvertor = 0 };

    MachineName Type = IonConvertor;
    QEL::_GUID BrokenMeshID;   // model shown while broken
    QEL::_GUID BrokenMatID;    // material shown while broken
    bool broken = false;
    bool _isPlayerLooking = false;
    QEL::_GUID _originalMeshID; // the machine's own model, saved while broken
    QEL::_GUID _originalMatID;  // its own material, saved likewise
    components::BrokenLookReferences _held; // never in files

    FixableMachineComponent() = default;
    FixableMachineComponent(const FixableMachineComponent& other) { *this = other; }
    FixableMachineComponent(FixableMachineComponent&&) noexcept = default;
    FixableMachineComponent& operator=(const FixableMachineComponent& other);
    FixableMachineComponent& operator=(FixableMachineComponent&&) noexcept = default;
    ~FixableMachineComponent() = default;
};

// A fitting (a pipe) that breaks and is repaired by holding the use action on it.
struct FixableObjComponent {
    QEL::_GUID BrokenMeshID;
    QEL::_GUID BrokenMatID;
    float fix_time = 2.0f;       // seconds of repair needed
    float dmg_per_sec = 2.0f;    // ship damage per second while broken
    float heal_per_obj = 25.0f;  // ship health restored when repaired
    bool broken = false;
    bool _stateChanged = false;  // broken switched, new look not yet applied
    float _remainingFixTime = 0.0f;
    bool _isPlayerLooking = false;
    QEL::_GUID _originalMeshID;
    QEL::_GUID _originalMatID;
    components::BrokenLookReferences _held; // never in files

    FixableObjComponent() = default;
    FixableObjComponent(const FixableObjComponent& other) { *this = other; }
    FixableObjComponent(FixableObjComponent&&) noexcept = default;
    FixableObjComponent& operator=(const FixableObjComponent& other);
    FixableObjComponent& operator=(FixableObjComponent&&) noexcept = default;
    ~FixableObjComponent() = default;
};

// Swings an object back and forth while it is being repaired.
struct FixObjAnimationComponent {
    bool _isAnimating = false;
    std::int32_t _phase = 0;     // 0 swinging out, 1 swinging back
    float _timer = 0.15f;        // seconds left in the current half swing
    Vector3 pos_difference{-0.05f, 0.0f, -0.1f};
    Vector3 rot_difference{20.0f, 0.0f, 20.0f}; // Euler degrees
};

VEL_COMPONENT(FixableMachineComponent, ecs::ComponentKind::Data, 0x4823A1C27AC482F8ull, "FixableMachineComponent",
              components::InspectorForm::Own);
VEL_COMPONENT(FixableObjComponent, ecs::ComponentKind::Data, 0xB62D6494580D01C8ull, "FixableObjComponent",
              components::InspectorForm::Own);
VEL_COMPONENT(FixObjAnimationComponent, ecs::ComponentKind::Data, 0xF06FA5D37279D306ull, "FixObjAnimationComponent",
              components::InspectorForm::Own);
