/*
 * Gives the breakable components their copy behaviour and registers the repair components with
 * RTTR. A copy takes over the plain fields one by one, then acquires its own references on the
 * broken model and material. The copy constructors run through these same operators.
 */
#include "components/gameplay/RepairComponents.h"

#include "components/Reflection.h"

// A field added to the struct must be added here too, or an assignment leaves the target's old
// value in place and a copy construction leaves the default.
FixableMachineComponent& FixableMachineComponent::operator=(const FixableMachineComponent& other) {
    if (this == &other)
        return *this;
    Type = other.Type;
    BrokenMeshID = other.BrokenMeshID;
    BrokenMatID = other.BrokenMatID;
    broken = other.broken;
    _isPlayerLooking = other._isPlayerLooking;
    _originalMeshID = other._originalMeshID;
    _originalMatID = other._originalMatID;
    // Has to follow the id assignments, because it acquires by this object's own ids. Assigning
    // _held instead would take nothing.
    _held.Acquire(BrokenMeshID, BrokenMatID);
    return *this;
}

FixableObjComponent& FixableObjComponent::operator=(const FixableObjComponent& other) {
    if (this == &other)
        return *this;
    BrokenMeshID = other.BrokenMeshID;
    BrokenMatID = other.BrokenMatID;
    fix_time = other.fix_time;
    dmg_per_sec = other.dmg_per_sec;
    heal_per_obj = other.heal_per_obj;
    broken = other.broken;
    _justBroken = other._justBroken;
    // Repair progress is copied as it stands: 0.5 seconds left stays 0.5 in the copy, whatever
    // fix_time says.
    _remainingFixTime = other._remainingFixTime;
    _isPlayerLooking = other._isPlayerLooking;
    _originalMeshID = other._originalMeshID;
    _originalMatID = other._originalMatID;
    _held.Acquire(BrokenMeshID, BrokenMatID);
    return *this;
}

// The saved original ids and _held have no property, so filling a component through reflection
// leaves them untouched.
RTTR_REGISTRATION {
    using namespace rttr;
    using M = FixableMachineComponent;
    // The machine name has no registered texts, so files carry its number.
    registration::class_<M>("FixableMachineComponent")
        .property("Type", &M::Type)
        .property("BrokenMeshID", &M::BrokenMeshID)
        .property("BrokenMatID", &M::BrokenMatID)
        .property("broken", &M::broken);

    using F = FixableObjComponent;
    registration::class_<F>("FixableObjComponent")
        .property("BrokenMeshID", &F::BrokenMeshID)
        .property("BrokenMatID", &F::BrokenMatID)
        .property("broken", &F::broken)
        .property("fix_time", &F::fix_time)
        .property("dmg_per_sec", &F::dmg_per_sec)
        .property("heal_per_obj", &F::heal_per_obj);

    using A = FixObjAnimationComponent;
    registration::class_<A>("FixObjAnimationComponent")
        .property("pos_difference", &A::pos_difference)
        .property("rot_difference", &A::rot_difference);
}
