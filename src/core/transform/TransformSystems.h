#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "core/transform/TransformComponent.h"
#include "ecs/System.h"

// World matrices of entities outside any tree.
struct UpdateTransformSystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("UpdateTransformSystem"), "UpdateTransformSystem");
    using Excluded = ecs::ComponentList<ParentComponent, ChildrenComponent>;

    void UpdateEntity(TransformComponent& transform);
};

// World matrices of trees, walked from their roots (entities with children and
// a transform but no parent). The tail clears the trees' dirty flags, also
// when the system is disabled. A listed child that lacks a transform or
// parent component, or that closes a cycle, is skipped with one console line.
struct HierarchyTransformSystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("HierarchyTransformSystem"),
                      "HierarchyTransformSystem");
    HierarchyTransformSystem();

    void Update();
    void Tail();
    void UpdateChild(ecs::EntityId parent, ecs::EntityId child);
    void ClearDirtyTree(ecs::EntityId entity);

private:
    template <class F>
    void ForEachRoot(F&& f);
    // Null, with a line the first time, when a listed entity lacks what it needs.
    TransformComponent* ListedTransform(ecs::EntityId parent, ecs::EntityId child);
    bool OnPath(ecs::EntityId parent, ecs::EntityId child);
    void Report(ecs::EntityId parent, ecs::EntityId child, const char* problem);

    ecs::QueryFilter roots_;                          // ChildrenComponent and TransformComponent, no ParentComponent
    std::vector<ecs::EntityId> path_;                 // the entities of the current walk
    std::unordered_set<std::uint64_t> reported_;      // (parent, child) pairs already reported
};

// Destroys the subtree of a destroyed entity and unlinks it from its parent.
struct HierarchyDeletionSystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::EventHandler, ecs::HashTypeName("HierarchyDeletionSystem"),
                      "HierarchyDeletionSystem");
    using Trigger = ecs::EntityDestroyed;

    void OnEntityDestroyed(ecs::EntityId entity);
    static constexpr auto Handler = &HierarchyDeletionSystem::OnEntityDestroyed;
};
