#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ecs/Types.h"

namespace ecs {

// The member ids of one archetype in order of arrival, read like a
// std::vector<EntityId>. The archetype keeps, for each of its rows, where the
// row's entity stands in the list, so that a departure needs no search and
// moves nothing: it leaves a gap. The gaps are closed when the list is next
// read, or when the list fills its fixed storage, so readers always see the
// members alone, in the order they arrived.
class MemberList {
public:
    using value_type = EntityId;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = const EntityId&;
    using const_reference = const EntityId&;
    using iterator = const EntityId*;
    using const_iterator = const EntityId*;

    MemberList() { ids_.reserve(kCapacity); }
    MemberList(const MemberList&) = delete;
    MemberList& operator=(const MemberList&) = delete;

    const_iterator begin() const { return Closed().data(); }
    const_iterator end() const {
        const std::vector<EntityId>& ids = Closed();
        return ids.data() + ids.size();
    }
    size_type size() const { return ids_.size() - gaps_; }
    bool empty() const { return size() == 0; }
    const EntityId& operator[](size_type i) const { return Closed()[i]; }
    const EntityId& front() const { return Closed().front(); }
    const EntityId& back() const { return Closed().back(); }
    operator const std::vector<EntityId>&() const { return Closed(); }
    bool operator==(const std::vector<EntityId>& other) const { return Closed() == other; }
    bool operator==(const MemberList& other) const { return Closed() == other.Closed(); }

    // The archetype's side. Row numbers follow its columns: an arrival takes
    // the next row, a departure fills its row with the last one.
    [[gnu::always_inline]] void Arrive(EntityId id, std::uint64_t row) {
        if (ids_.size() == kCapacity)
            Close();
        slotOfRow_[row] = static_cast<std::uint16_t>(ids_.size());
        ids_.push_back(id);
    }
    void Leave(std::uint64_t row, std::uint64_t lastRow) {
        ids_[slotOfRow_[row]] = kGap;
        ++gaps_;
        slotOfRow_[row] = slotOfRow_[lastRow];
    }
    // Departures of several rows at once: the `count` rows listed in `rows`
    // leave (each once), after which row r holds what row from[r] held, for
    // the first keptRows rows; only a listed row changes.
    void LeaveRows(const std::uint16_t* rows, std::uint64_t count, const std::uint16_t* from,
                   std::uint64_t keptRows) {
        if (keptRows == 0) {
            // Every member leaves: nothing is left to keep in order.
            ids_.clear();
            gaps_ = 0;
            return;
        }
        for (std::uint64_t i = 0; i < count; ++i)
            ids_[slotOfRow_[rows[i]]] = kGap;
        gaps_ += count;
        for (std::uint64_t i = 0; i < count; ++i)
            if (const std::uint64_t r = rows[i]; r < keptRows)
                slotOfRow_[r] = slotOfRow_[from[r]];
    }

private:
    static constexpr std::size_t kCapacity = 2 * kArchetypeRows;
    static constexpr EntityId kGap = kNoEntity;

    const std::vector<EntityId>& Closed() const {
        if (gaps_ != 0)
            Close();
        return ids_;
    }
    // Closes the gaps, keeping the order, and renumbers the rows' places.
    void Close() const {
        if (gaps_ == 0)
            return;
        std::array<std::uint16_t, kCapacity> moved;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < ids_.size(); ++i) {
            moved[i] = static_cast<std::uint16_t>(kept);
            if (ids_[i] != kGap)
                ids_[kept++] = ids_[i];
        }
        ids_.resize(kept);
        for (std::size_t r = 0; r < kept; ++r)
            slotOfRow_[r] = moved[slotOfRow_[r]];
        gaps_ = 0;
    }

    // Closing the gaps changes neither the members nor their order, so the
    // readers' calls may do it.
    mutable std::vector<EntityId> ids_;
    mutable std::array<std::uint16_t, kArchetypeRows> slotOfRow_{};
    mutable std::size_t gaps_ = 0;
};

} // namespace ecs
