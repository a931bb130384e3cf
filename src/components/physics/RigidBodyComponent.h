#pragma once

#include "components/ComponentRecord.h"
#include "core/math/Bool3.h"
#include "core/math/Matrix3x3.h"
#include "core/math/Vector3.h"
#include "core/transform/TransformComponent.h"

// The dynamic state of a body: mass, velocities, the forces accumulated since
// the last apply step, and the flags the physics steps read. PreviousTransform
// is the entity's transform as the last apply step found it; it is never
// carried by files.
struct RigidBodyComponent {
    TransformComponent PreviousTransform;
    Matrix3x3 Inertia = Matrix3x3::Identity();
    Vector3 Gravity;
    Vector3 NetForce;
    Vector3 Velocity;
    Vector3 NetTorque;
    Vector3 AngularVelocity;
    Vector3 AxisLock;
    Bool3 IsAxisLocked;
    float InvMass = 1.0f;
    float StaticFriction = 0.0f;
    float DynamicFriction = 0.0f;
    float Restitution = 1.0f;
    bool TakesGravity = true;
    bool CalGravity = true;
    bool IsKinematic = false;
    bool IsAsleep = false;
    bool IsChanged = true;

    // Adds the force to NetForce and point x force to NetTorque (the point is
    // relative to the body's origin), and wakes the body.
    void AddForceAtPoint(const Vector3& force, const Vector3& point);
};

VEL_COMPONENT(RigidBodyComponent, ecs::ComponentKind::Data, 0x416D8F38285E18FBull, "RigidBodyComponent",
              components::InspectorForm::Reflected);
