/*
 * Computes world matrices and keeps parent and child links in order when an entity is destroyed.
 * The hierarchy system walks down from each root, so a parent's matrix is ready before its
 * children multiply by it, and Dirty stays set on the way so that lower levels notice the change.
 * Tail has to run after Update, because it lowers those flags. Both walks share path_, the ids
 * from the root to the current entity, to stop cycles, and reported_, which limits repeated
 * console lines.
 */
#include "core/transform/TransformSystems.h"

#include <algorithm>
#include <iostream>

void UpdateTransformSystem::UpdateEntity(TransformComponent& transform) {
    if (transform.Dirty) {
        transform.WorldMatrix = transform.ComputeMatrix();
        transform.Dirty = false;
    }
}

// The system walks the roots itself (its update is a direct one), so its
// query is its own rather than the record's.
HierarchyTransformSystem::HierarchyTransformSystem() {
    ecs::SetSignatureBits<ChildrenComponent, TransformComponent>(roots_.required);
    ecs::SetSignatureBits<ParentComponent>(roots_.excluded);
}

template <class F>
void HierarchyTransformSystem::ForEachRoot(F&& f) {
    ecs::ForEachEntity<TransformComponent, ChildrenComponent>(
        *archetypeMgr, roots_, [&](ecs::EntityId id, TransformComponent& t, ChildrenComponent& c) {
            // The path starts with the root itself, so a descendant that lists the root is caught
            // as a cycle.
            path_.assign(1, id);
            f(id, t, c);
        });
    path_.clear();
}

void HierarchyTransformSystem::Report(ecs::EntityId parent, ecs::EntityId child, const char* problem) {
    // Parent and child are packed into one number, distinct for each pair while child ids stay
    // below kEntityCount. The insert succeeds only the first time, which silences the repeats in
    // later frames.
    if (reported_.insert(parent * ecs::kEntityCount + child).second)
        std::cerr << "Hierarchy: child " << child << " of entity " << parent << " " << problem << "; skipped"
                  << std::endl;
}

bool HierarchyTransformSystem::OnPath(ecs::EntityId parent, ecs::EntityId child) {
    // The whole path is searched, not just the parent. If root 1 lists 2 and 2 lists 1, the path
    // at 2 is {1, 2}, and 1 is found in it.
    if (std::find(path_.begin(), path_.end(), child) == path_.end())
        return false;
    Report(parent, child, "closes a cycle in the hierarchy");
    return true;
}

TransformComponent* HierarchyTransformSystem::ListedTransform(ecs::EntityId parent, ecs::EntityId child) {
    TransformComponent* t = GetComponent<TransformComponent>(child);
    if (t == nullptr)
        Report(parent, child, "has no transform component");
    return t;
}

void HierarchyTransformSystem::Update() {
    ForEachRoot([&](ecs::EntityId id, TransformComponent& root, ChildrenComponent& children) {
        // The root's Dirty is not lowered here, because UpdateChild reads it to decide whether the
        // children must follow.
        if (root.Dirty)
            root.WorldMatrix = root.ComputeMatrix();
        for (std::size_t i = 0; i < children.m_ChildrenID.size(); ++i) {
            const ecs::EntityId child = children.m_ChildrenID[i];
            if (world->entityMgr->IsEntityActive(child))
                UpdateChild(id, child);
        }
    });
}

void HierarchyTransformSystem::UpdateChild(ecs::EntityId parentId, ecs::EntityId childId) {
    if (OnPath(parentId, childId))
        return;
    TransformComponent* parent = GetComponent<TransformComponent>(parentId);
    TransformComponent* child = ListedTransform(parentId, childId);
    ParentComponent* link = GetComponent<ParentComponent>(childId);
    if (parent == nullptr || child == nullptr)
        return;
    if (link == nullptr) {
        Report(parentId, childId, "has no parent component");
        return;
    }
    // The conversion takes the parent's Position field only, not its rotation
    // or scale; scene data relies on this.
    if (child->UpdatePositionFromParent || link->m_NewChild) {
        // A child at (5, 0, 0) under a parent at (2, 0, 0) becomes (3, 0, 0). Both flags must drop
        // afterwards, or the next pass would subtract again and give (1, 0, 0). SetPosition raises
        // Dirty, so the matrix is rebuilt just below.
        child->SetPosition(child->Position - parent->Position);
        child->UpdatePositionFromParent = false;
        link->m_NewChild = false;
    }
    if (parent->Dirty || child->Dirty) {
        child->WorldMatrix = parent->WorldMatrix * child->ComputeMatrix();
        // Raised even when only the parent changed, so the next level down is recomputed as well.
        child->Dirty = true;
    }
    ChildrenComponent* grandchildren = GetComponent<ChildrenComponent>(childId);
    if (grandchildren == nullptr)
        return;
    // Pushed after the last early return, so it meets the pop at the end. A return in between
    // would leave a stale id and cause false cycle reports.
    path_.push_back(childId);
    for (std::size_t i = 0; i < grandchildren->m_ChildrenID.size(); ++i) {
        const ecs::EntityId g = grandchildren->m_ChildrenID[i];
        // An entity with children of its own recurses. The block after it computes the matrices of
        // leaves; for an entity just visited it repeats the same product with the same result.
        if (HasComponent<ChildrenComponent>(g))
            UpdateChild(childId, g);
        if (HasComponent<ParentComponent>(g) && !OnPath(childId, g)) {
            TransformComponent* gt = ListedTransform(childId, g);
            if (gt != nullptr && (child->Dirty || gt->Dirty)) {
                gt->WorldMatrix = child->WorldMatrix * gt->ComputeMatrix();
                gt->Dirty = true;
            }
        }
    }
    path_.pop_back();
}

void HierarchyTransformSystem::Tail() {
    ForEachRoot([&](ecs::EntityId id, TransformComponent& root, ChildrenComponent& children) {
        // Flags need this second walk: lowered during Update, a parent's flag would be gone before
        // its later children had read it.
        root.Dirty = false;
        // A child's part of the tail is the same walk as a subtree's.
        for (std::size_t i = 0; i < children.m_ChildrenID.size(); ++i) {
            const ecs::EntityId k = children.m_ChildrenID[i];
            if (world->entityMgr->IsEntityActive(k) && !OnPath(id, k))
                ClearDirtyTree(k);
        }
    });
}

void HierarchyTransformSystem::ClearDirtyTree(ecs::EntityId entity) {
    // The last id on the path is the entity that lists this one; it is used only to name the
    // parent in a report.
    const ecs::EntityId parent = path_.empty() ? ecs::kNoEntity : path_.back();
    // A missing transform does not end the walk, since entities further down may still have flags
    // to lower.
    if (TransformComponent* t = ListedTransform(parent, entity))
        t->Dirty = false;
    ChildrenComponent* children = GetComponent<ChildrenComponent>(entity);
    if (children == nullptr)
        return;
    path_.push_back(entity);
    for (std::size_t i = 0; i < children->m_ChildrenID.size(); ++i) {
        const ecs::EntityId f = children->m_ChildrenID[i];
        if (OnPath(entity, f))
            continue;
        if (HasComponent<ChildrenComponent>(f))
            ClearDirtyTree(f);
        // Lowers the flag of a leaf, which gets no recursive call; for an entity that did, it is
        // merely lowered twice.
        if (HasComponent<ParentComponent>(f))
            if (TransformComponent* ft = ListedTransform(entity, f))
                ft->Dirty = false;
    }
    path_.pop_back();
}

void HierarchyDeletionSystem::OnEntityDestroyed(ecs::EntityId entity) {
    if (const ParentComponent* link = GetComponent<ParentComponent>(entity)) {
        if (world->entityMgr->IsEntityActive(link->m_ParentID))
            if (ChildrenComponent* siblings = GetComponent<ChildrenComponent>(link->m_ParentID)) {
                auto& ids = siblings->m_ChildrenID;
                // Takes out every occurrence and keeps the order of the rest: {4, 7, 4, 9} without
                // 4 becomes {7, 9}.
                ids.erase(std::remove(ids.begin(), ids.end(), entity), ids.end());
            }
    }
    if (const ChildrenComponent* children = GetComponent<ChildrenComponent>(entity)) {
        // A copy: the walk must not depend on what the children's own handlers touch.
        const std::vector<std::uint64_t> ids = children->m_ChildrenID;
        // Destroys the direct children only; deeper levels follow when a child's own destruction
        // event reaches this handler.
        for (ecs::EntityId child : ids)
            world->DestroyEntity(child);
    }
}
