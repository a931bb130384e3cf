/*
 * Accumulates forces and torques on a body and registers its fields with RTTR under the name
 * "RigidBody".
 */
#include "components/physics/RigidBodyComponent.h"

#include "components/Reflection.h"

void RigidBodyComponent::AddForceAtPoint(const Vector3& force, const Vector3& point) {
    NetForce = NetForce + force;
    // The cross product point x force: force (0, 0, 1) at point (1, 0, 0) gives y = 0 * 0 - 1 * 1
    // = -1, so the torque is (0, -1, 0). A force at the origin adds none.
    const Vector3 torque(point.y * force.z - point.z * force.y, point.z * force.x - point.x * force.z,
                         point.x * force.y - point.y * force.x);
    NetTorque = NetTorque + torque;
    IsAsleep = false;
    IsChanged = true;
}

// PreviousTransform is left out, so reflection does not see it; the accumulators and the two state
// flags are registered but marked NoSerialize.
RTTR_REGISTRATION {
    using namespace rttr;
    using components::NoSerialize;
    using R = RigidBodyComponent;
    registration::class_<R>("RigidBody")
        .property("Inertia", &R::Inertia)
        .property("Gravity", &R::Gravity)
        .property("NetForce", &R::NetForce)(NoSerialize())
        .property("Velocity", &R::Velocity)
        .property("NetTorque", &R::NetTorque)(NoSerialize())
        .property("AngularVelocity", &R::AngularVelocity)
        .property("AxisLock", &R::AxisLock)
        .property("IsAxisLocked", &R::IsAxisLocked)
        .property("InvMass", &R::InvMass)
        .property("StaticFriction", &R::StaticFriction)
        .property("DynamicFriction", &R::DynamicFriction)
        .property("Restitution", &R::Restitution)
        .property("TakesGravity", &R::TakesGravity)
        .property("CalGravity", &R::CalGravity)
        .property("IsKinematic", &R::IsKinematic)
        .property("IsAsleep", &R::IsAsleep)(NoSerialize())
        .property("IsChanged", &R::IsChanged)(NoSerialize());
}
