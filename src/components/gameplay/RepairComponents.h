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
    bool _justBroken = false;    // set by every break order; the next break search passes it over once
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

// Swings the repair tool back and forth while the player repairs. Its pose is
// the rest pose plus _strokeAmount times the stroke's difference, so many
// repairs never drift it.
struct FixObjAnimationComponent {
    bool isActive = false;
    std::int32_t _isReturning = 0; // the current stroke is the return stroke
    float _strokeTimer = 0.15f;    // seconds left in the current stroke
    Vector3 pos_difference{-0.05f, 0.0f, -0.1f};
    Vector3 rot_difference{20.0f, 0.0f, 20.0f}; // Euler degrees
    float _strokeAmount = 0.0f;    // strokes' worth of difference applied now
    bool _restCaptured = false;
    Vector3 _restPosition;
    Vector3 _restEuler;            // degrees
};

VEL_COMPONENT(FixableMachineComponent, ecs::ComponentKind::Data, 0x4823A1C27AC482F8ull, "FixableMachineComponent",
              components::InspectorForm::Own);
VEL_COMPONENT(FixableObjComponent, ecs::ComponentKind::Data, 0xB62D6494580D01C8ull, "FixableObjComponent",
              components::InspectorForm::Own);
VEL_COMPONENT(FixObjAnimationComponent, ecs::ComponentKind::Data, 0xF06FA5D37279D306ull, "FixObjAnimationComponent",
              components::InspectorForm::Own);
