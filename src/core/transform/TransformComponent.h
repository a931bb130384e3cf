#pragma once

#include <cstdint>
#include <vector>

#include "core/math/Matrix4x4.h"
#include "core/math/Quaternion.h"
#include "core/math/Vector3.h"
#include "ecs/ComponentTypeRecord.h"
#include "ecs/Types.h"

// The placement of an entity. Reflected as "Transform".
//
// The records below carry no JSON or inspector operations; the components
// library fills them in for these types.
struct TransformComponent {
    Vector3 Position{0.0f, 0.0f, 0.0f};
    Quaternion Rotation{};                 // assigned through Quaternion::operator=
    Vector3 Scale{1.0f, 1.0f, 1.0f};
    Matrix4x4 WorldMatrix{};               // local matrix, times the parent's for an entity in a tree
    bool Dirty = true;                     // Position, Rotation or Scale changed since the last transform pass
    bool UpdatePositionFromParent = true;  // the next hierarchy pass makes Position parent-relative
    Vector3 EulerAngles{0.0f, 0.0f, 0.0f}; // the rotation in degrees as the inspector edits it

    TransformComponent() = default;
    // Stores the values as given (the rotation is not normalised), both flags
    // set, and WorldMatrix = the local matrix.
    TransformComponent(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
    TransformComponent(const TransformComponent&) = default;
    // Copy and move do the same: every field, the rotation through Quaternion::operator=.
    TransformComponent& operator=(const TransformComponent& other);
    TransformComponent& operator=(TransformComponent&& other) noexcept { return *this = other; }

    void SetPosition(const Vector3& position);
    void SetRotation(const Quaternion& rotation);
    void SetScale(const Vector3& scale);

    // Translation(Position) x Transpose(FromQuaternion(Rotation)) x Scale(Scale); not stored.
    Matrix4x4 ComputeMatrix() const;
    Vector3 GetWorldPosition() const { return Matrix4x4::GetTranslation(WorldMatrix); }
    Quaternion GetWorldRotation() const { return Matrix4x4::GetRotation(WorldMatrix); }
    // Directions of the local rotation: (0, 0, -1) and (1, 0, 0) rotated.
    Vector3 Forward() const { return Rotation.Rotate(Vector3(0.0f, 0.0f, -1.0f)); }
    Vector3 Right() const { return Rotation.Rotate(Vector3(1.0f, 0.0f, 0.0f)); }
};

// The link from a child to its parent. Reflected as "Parent".
struct ParentComponent {
    std::uint64_t m_ParentID = ecs::kNoEntity;
    bool m_NewChild = true; // the next hierarchy pass makes the child's Position parent-relative
};

// The links from a parent to its children, in file order. Reflected as "Children".
struct ChildrenComponent {
    std::vector<std::uint64_t> m_ChildrenID;
};

ECS_COMPONENT_RECORD(TransformComponent, ::ecs::ComponentKind::Engine, 0xF859F1802C36DCDCull, "TransformComponent");
ECS_COMPONENT_RECORD(ParentComponent, ::ecs::ComponentKind::Data, 0x4F1EF52BB4BF90E6ull, "Parent Component");
ECS_COMPONENT_RECORD(ChildrenComponent, ::ecs::ComponentKind::Data, 0xE0F0E25C6C526431ull, "Children Component");
