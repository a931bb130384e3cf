#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "ecs/BuiltinComponents.h"
#include "ecs/ComponentPool.h"
#include "ecs/ComponentTypeRecord.h"
#include "ecs/Entity.h"
#include "ecs/Signature.h"
#include "ecs/Types.h"

namespace ecs {

class ComponentMgr;
class EntityMgr;

// The columns of one archetype: one pool per member type, the EntityC column
// first. An entity's components sit in the same row of every column.
class ComponentArray {
public:
    ComponentArray() {
        columnOfBit_.fill(kNoColumn);
        rowToEntity.fill(kNoEntity);
        rowActive.fill(false);
    }
    ComponentArray(const ComponentArray&) = delete;
    ComponentArray& operator=(const ComponentArray&) = delete;

    // Make the EntityC column, then one column per listed type in list order
    // (a type listed twice, or EntityC listed, gets one column). A type id
    // that is not registered is skipped with a console line.
    void InitFromTypeIds(ComponentMgr& mgr, const std::vector<TypeId>& typeIds);
    template <class... Cs>
    void Init(ComponentMgr& mgr) {
        InitFromTypeIds(mgr, std::vector<TypeId>{RecordOf<Cs>().typeId...});
    }

    // Gives the entity the next row: maps, rowCount, the record's row, the
    // row's active flag (the record's) and the EntityC element. The caller
    // checks that the array is not full.
    void AddEntity(Entity& entity) {
        const std::uint64_t row = rowCount;
        rowToEntity[row] = entity.id;
        rowActive[row] = entity.active;
        if (!entity.active)
            ++inactiveRows;
        ++rowCount;
        entity.row = row;
        entityColumn_[row].m_EntityID = entity.id;
    }
    // Sets the active flag of a row (its entity's record flag changed; an
    // entity marked destroyed is cleared).
    void SetRowActive(std::uint64_t row, bool on) {
        if (row >= rowCount || rowActive[row] == on)
            return;
        rowActive[row] = on;
        if (on) {
            --inactiveRows;
        } else {
            ++inactiveRows;
            InterruptWalks();
        }
    }
    void MarkRowInactive(std::uint64_t row) { SetRowActive(row, false); }

    // A query-loop walk over this array in progress (walks nest, innermost
    // first): it calls without checks while rows are below `limit`, which a
    // row marked inactive or removed sets to 0, so that the walk goes on row
    // by row. Entered and left by WalkGuard.
    struct Walk {
        std::uint64_t limit = 0;
        Walk* outer = nullptr;
    };
    class WalkGuard {
    public:
        WalkGuard(ComponentArray& array, std::uint64_t limit) : array_(array) {
            walk_.limit = limit;
            walk_.outer = array.walks_;
            array.walks_ = &walk_;
        }
        ~WalkGuard() { array_.walks_ = walk_.outer; }
        WalkGuard(const WalkGuard&) = delete;
        WalkGuard& operator=(const WalkGuard&) = delete;
        const std::uint64_t& Limit() const { return walk_.limit; }

    private:
        ComponentArray& array_;
        Walk walk_;
    };
    // Copies every column of this array whose type the source also has and
    // whose kind is not Identity, from the source row into the destination row.
    void CopyRowFrom(const ComponentArray& source, std::uint64_t sourceRow, std::uint64_t destinationRow);
    // Move-assigns every column's element from one row to another (bytes are
    // copied for trivially copyable types).
    void MoveRow(std::uint64_t destinationRow, std::uint64_t sourceRow);
    // Moves a row in from another array: the elements of every column of
    // this array but EntityC whose type the source also has, in column
    // order, from the source row into the destination row (bytes are copied
    // for trivially copyable types).
    void MoveSharedColumnsFrom(const ComponentArray& source, std::uint64_t sourceRow, std::uint64_t destinationRow);
    // Fills the hole at `row` with the last row and resets the vacated row to defaults.
    void RemoveRow(EntityMgr& entityMgr, EntityId entity, std::uint64_t row);
    // A whole move out of this array, where every column here is trivially
    // copyable (AllPlain): the entity, a member in its record's row, gets
    // the destination's next row (AddEntity), the shared columns' bytes go
    // there (as MoveSharedColumnsFrom would take them), then its old row is
    // removed (as RemoveRow). Inline, in ComponentArrayMove.h.
    void MoveRowOut(EntityMgr& entityMgr, Entity& entity, ComponentArray& destination);
    bool AllPlain() const { return allPlain_; }
    // Removes several rows at once, with the result of removing them one by
    // one: `removed` lists the removedCount removed rows (each once). Row r,
    // for r below the new row count, ends up holding what row from[r] held;
    // only a removed row r below the new row count changes, and its from[r]
    // is at the new row count or above, so each entity that stays is moved
    // at most once. The vacated rows are reset from the highest down.
    void RemoveRows(EntityMgr& entityMgr, const std::uint16_t* removed, std::uint64_t removedCount,
                    const std::uint16_t* from);

    bool IsFull() const { return rowCount >= kArchetypeRows; }

    // Columns by component id, type id or type; null when the array has none.
    ComponentPool* PoolOfBit(std::uint64_t bit) {
        return bit < columnOfBit_.size() && columnOfBit_[bit] != kNoColumn ? &pools[columnOfBit_[bit]] : nullptr;
    }
    const ComponentPool* PoolOfBit(std::uint64_t bit) const {
        return const_cast<ComponentArray*>(this)->PoolOfBit(bit);
    }
    ComponentPool* FindPool(TypeId typeId);
    const ComponentPool* FindPool(TypeId typeId) const { return const_cast<ComponentArray*>(this)->FindPool(typeId); }
    template <class T>
    ComponentPool* Pool() {
        const ComponentTypeRecord& r = RecordOf<T>();
        ComponentPool* p = PoolOfBit(r.index);
        return p != nullptr && p->record == &r ? p : nullptr;
    }
    // The column of T as a typed array, or null.
    template <class T>
    T* Column() {
        ComponentPool* p = Pool<T>();
        return p ? reinterpret_cast<T*>(p->data) : nullptr;
    }
    template <class T>
    T* Get(std::uint64_t row) {
        T* c = Column<T>();
        return c != nullptr && row < kArchetypeRows ? c + row : nullptr;
    }

    // The row of a member entity, or kNoRow.
    std::uint64_t RowOf(EntityId entity) const;

    std::uint64_t rowCount = 0;
    ComponentMgr* componentMgr = nullptr;
    std::vector<ComponentPool> pools;                       // EntityC first, then type order
    std::array<EntityId, kArchetypeRows> rowToEntity;       // kNoEntity in unused rows
    // The active flag of each row's entity, in row order (false in unused
    // rows), and how many used rows are inactive: the query-loop walk reads
    // these instead of the entity records.
    std::array<bool, kArchetypeRows> rowActive;
    std::uint64_t inactiveRows = 0;

private:
    static constexpr std::uint16_t kNoColumn = 0xFFFF;
    void AddPool(ComponentPool pool, std::uint64_t bit);
    std::array<std::uint16_t, kSignatureBits> columnOfBit_;
    bool allPlain_ = true; // every column is trivially copyable (or a tag)
    EntityC* entityColumn_ = nullptr; // the EntityC column, pools[0]
    Walk* walks_ = nullptr;
    // The shared columns of MoveSharedColumnsFrom, for the last few sources
    // (column storage never moves once the array is made).
    struct SharedColumn {
        std::byte* to;
        std::byte* from;
        std::uint64_t size;
        ComponentPool::MoveFn moveAssign;
    };
    // What was worked out for another array (a column list, a move plan),
    // kept for the last few arrays. Entries never move once made.
    template <class Made>
    struct Recent {
        static constexpr std::size_t kKept = 8;
        struct Entry {
            const ComponentArray* other = nullptr;
            Made made;
        };
        std::array<Entry, kKept> kept;
        std::size_t count = 0;
        std::size_t next = 0;
        const Made* Find(const ComponentArray& other) const {
            for (std::size_t i = 0; i < count; ++i)
                if (kept[i].other == &other)
                    return &kept[i].made;
            return nullptr;
        }
        const Made& Keep(const ComponentArray& other, Made made) {
            Entry& slot = count < kKept ? kept[count++] : kept[next++ % kKept];
            slot.other = &other;
            slot.made = std::move(made);
            return slot.made;
        }
    };
    const std::vector<SharedColumn>& SharedColumnsWith(const ComponentArray& source);
    Recent<std::vector<SharedColumn>> shared_;
    void ResetRow(std::uint64_t row);
    // How MoveRowOut takes a row of this array to one destination. The
    // EntityC column is left out (the destination row already holds its id
    // and the vacated row gets kNoEntity). Columns reset from a default
    // element of 4 to 16 bytes come first, with this array's column, the
    // destination's (null when it has no such column) and the default
    // element: those of 8 to 16 bytes that the destination has, then the
    // rest; the others follow with their constructor.
    struct FixedColumn {
        std::byte* data;
        std::byte* to;
        const void* defaults;
        std::uint64_t size;
    };
    struct OtherColumn {
        std::byte* data;
        std::byte* to;
        std::uint64_t size;
        const void* defaults;
        ComponentPool::ElementFn construct;
    };
    struct MovePlan {
        std::vector<FixedColumn> wideShared; // 8 to 16 bytes, in the destination too
        std::vector<FixedColumn> fixed;
        std::vector<OtherColumn> other;
    };
    const MovePlan& MovePlanTo(const ComponentArray& destination) {
        if (lastDestination_ != &destination)
            FindMovePlan(destination);
        return *lastPlan_;
    }
    void FindMovePlan(const ComponentArray& destination);
    Recent<MovePlan> plans_;
    const ComponentArray* lastDestination_ = nullptr;
    const MovePlan* lastPlan_ = nullptr;
    // The bookkeeping of a removal once the columns are done.
    void ForgetRow(EntityMgr& entityMgr, std::uint64_t row, std::uint64_t last);
    void InterruptWalks() {
        for (Walk* w = walks_; w != nullptr; w = w->outer)
            w->limit = 0;
    }
};

} // namespace ecs
