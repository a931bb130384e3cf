/*
 * Holds an entity's placement and turns it into a matrix. The setters store a value and raise
 * Dirty; the transform systems later call ComputeMatrix for the local matrix and write
 * WorldMatrix. Reflection of the transform and the two link components is registered here too.
 */
#include "core/transform/TransformComponent.h"

#include <rttr/registration>

TransformComponent::TransformComponent(const Vector3& position, const Quaternion& rotation, const Vector3& scale)
    : Position(position), Rotation(rotation), Scale(scale) {
    // Dirty stays set, so a later transform pass computes the matrix again and can bring in a
    // parent's.
    WorldMatrix = ComputeMatrix();
}

TransformComponent& TransformComponent::operator=(const TransformComponent& other) {
    if (this != &other) {
        Position = other.Position;
        Rotation = other.Rotation;
        Scale = other.Scale;
        WorldMatrix = other.WorldMatrix;
        Dirty = other.Dirty;
        UpdatePositionFromParent = other.UpdatePositionFromParent;
        EulerAngles = other.EulerAngles;
    }
    return *this;
}

void TransformComponent::SetPosition(const Vector3& position) {
    Position = position;
    // WorldMatrix is left as it was, so GetWorldPosition returns the old place until a transform
    // pass runs. Writing the public field directly does not raise the flag.
    Dirty = true;
}

void TransformComponent::SetRotation(const Quaternion& rotation) {
    Rotation = rotation;
    Dirty = true;
}

void TransformComponent::SetScale(const Vector3& scale) {
    Scale = scale;
    Dirty = true;
}

Matrix4x4 TransformComponent::ComputeMatrix() const {
    // Applied to a vector on the right, scale acts first, then rotation, then translation, so
    // Scale does not stretch Position.
    return Matrix4x4::Translation(Position) * Matrix4x4::Transpose(Matrix4x4::FromQuaternion(Rotation)) *
           Matrix4x4::Scale(Scale);
}

RTTR_REGISTRATION {
    using rttr::registration;
    registration::class_<TransformComponent>("Transform")
        .property("Position", &TransformComponent::Position)
        .property("Rotation", &TransformComponent::Rotation)
        .property("Scale", &TransformComponent::Scale)
        .property("UpdatePositionFromParent", &TransformComponent::UpdatePositionFromParent);
    registration::class_<ParentComponent>("Parent")
        .property("m_ParentID", &ParentComponent::m_ParentID)
        .property("m_NewChild", &ParentComponent::m_NewChild);
    registration::class_<ChildrenComponent>("Children").property("m_ChildrenID", &ChildrenComponent::m_ChildrenID);
}
