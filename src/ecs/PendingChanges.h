#pragma once

#include <array>
#include <span>
#include <cstdint>
#include <utility>
#include <vector>

#include "ecs/ComponentTypeRecord.h"
#include "ecs/Types.h"

namespace ecs {

// The queued additions and removals of one entity.
struct PendingComponentChange {
    EntityId entity = kNoEntity;
    std::vector<TypeId> add;
    std::vector<TypeId> remove;
};

// One entry per entity with queued changes, kept in the order the entities
// were first queued (the order the flush applies them in). Entry storage is
// reused from flush to flush.
class PendingChangeMap {
public:
    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    const PendingComponentChange* begin() const { return entries_.data(); }
    const PendingComponentChange* end() const { return entries_.data() + size_; }

    // The entry of an entity, or null.
    const PendingComponentChange* Find(EntityId entity) const {
        return entity < kEntityCount && slot_[entity] != 0 ? &entries_[slot_[entity] - 1] : nullptr;
    }

    // Makes the entity's entry with copies of both lists, or appends them to
    // the entry it has (order and duplicates kept). The caller checks the id.
    void Queue(EntityId entity, const std::vector<TypeId>& add, const std::vector<TypeId>& remove) {
        QueueLists(entity, add, remove);
    }
    void QueueLists(EntityId entity, std::span<const TypeId> add, std::span<const TypeId> remove) {
        std::uint32_t& slot = slot_[entity];
        PendingComponentChange* e;
        if (slot == 0) {
            if (size_ == made_) [[unlikely]] {
                entries_.emplace_back();
                made_ = entries_.size();
            }
            e = &entries_[size_++];
            e->entity = entity;
            e->add.clear();
            e->remove.clear();
            slot = static_cast<std::uint32_t>(size_);
        } else {
            e = &entries_[slot - 1];
        }
        Append(e->add, add);
        Append(e->remove, remove);
    }

    // Forgets the entity's entry, if it has one; the others keep their order.
    void Drop(EntityId entity) {
        if (entity >= kEntityCount || slot_[entity] == 0)
            return;
        const std::size_t at = slot_[entity] - 1;
        slot_[entity] = 0;
        entries_[at].add.clear();
        entries_[at].remove.clear();
        // The emptied entry moves behind the live ones, keeping its storage.
        for (std::size_t i = at; i + 1 < size_; ++i) {
            std::swap(entries_[i], entries_[i + 1]);
            slot_[entries_[i].entity] = static_cast<std::uint32_t>(i + 1);
        }
        --size_;
    }

    // Hands every entry over: `out` receives them (the first `count` are
    // valid) and gives its storage back for reuse; the map is empty afterwards.
    void TakeAll(std::vector<PendingComponentChange>& out, std::size_t& count) {
        for (std::size_t i = 0; i < size_; ++i)
            slot_[entries_[i].entity] = 0;
        count = size_;
        size_ = 0;
        entries_.swap(out);
        made_ = entries_.size();
    }

    void clear() {
        std::vector<PendingComponentChange> scratch;
        std::size_t n = 0;
        TakeAll(scratch, n);
        entries_.swap(scratch);
        made_ = entries_.size();
    }

private:
    // The lists are short (mostly one type): element by element into the
    // storage the entry keeps from flush to flush.
    static void Append(std::vector<TypeId>& to, std::span<const TypeId> from) {
        for (TypeId t : from)
            to.push_back(t);
    }

    std::vector<PendingComponentChange> entries_;
    std::size_t size_ = 0;
    std::size_t made_ = 0; // entries_.size()
    std::array<std::uint32_t, kEntityCount> slot_{}; // entry index + 1, 0 for none
};

} // namespace ecs
