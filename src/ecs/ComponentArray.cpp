#include "ecs/ComponentArray.h"

#include <iostream>

#include "ecs/ComponentMgr.h"
#include "ecs/Entity.h"
#include "ecs/EntityMgr.h"

namespace ecs {

void ComponentArray::AddPool(ComponentPool pool, std::uint64_t bit) {
    columnOfBit_[bit] = static_cast<std::uint16_t>(pools.size());
    allPlain_ = allPlain_ && pool.IsPlain();
    pools.push_back(std::move(pool));
}

void ComponentArray::InitFromTypeIds(ComponentMgr& mgr, const std::vector<TypeId>& typeIds) {
    componentMgr = &mgr;
    pools.reserve(typeIds.size() + 1);
    auto addType = [&](TypeId typeId) {
        const ComponentTypeRecord* record = mgr.FindRecord(typeId);
        ICreator* creator = mgr.FindCreator(typeId);
        if (record == nullptr || creator == nullptr) {
            std::cerr << "ECS: component type id " << typeId << " is not registered; no column made"
                      << std::endl;
            return;
        }
        if (record->index >= kSignatureBits)
            ThrowInvalidBitPosition();
        if (columnOfBit_[record->index] != kNoColumn)
            return;
        AddPool(creator->CreatePool(), record->index);
    };
    addType(RecordOf<EntityC>().typeId);
    for (TypeId typeId : typeIds)
        addType(typeId);
}

ComponentPool* ComponentArray::FindPool(TypeId typeId) {
    for (ComponentPool& p : pools)
        if (p.record->typeId == typeId)
            return &p;
    return nullptr;
}

std::uint64_t ComponentArray::RowOf(EntityId entity) const {
    for (std::uint64_t r = 0; r < rowCount; ++r)
        if (rowToEntity[r] == entity)
            return r;
    return kNoRow;
}

void ComponentArray::AddEntity(Entity& entity) {
    const std::uint64_t row = rowCount;
    rowToEntity[row] = entity.id;
    rowActive[row] = entity.active;
    if (!entity.active)
        ++inactiveRows;
    ++rowCount;
    entity.row = row;
    reinterpret_cast<EntityC*>(pools[0].Row(row))->m_EntityID = entity.id;
}

void ComponentArray::CopyRowFrom(const ComponentArray& source, std::uint64_t sourceRow,
                                 std::uint64_t destinationRow) {
    for (ComponentPool& p : pools) {
        if (p.record->kind == ComponentKind::Identity)
            continue;
        const ComponentPool* from = source.PoolOfBit(p.record->index);
        if (from == nullptr || from->record != p.record)
            continue;
        p.CopyElement(destinationRow, *from, sourceRow);
    }
}

void ComponentArray::MoveRow(std::uint64_t destinationRow, std::uint64_t sourceRow) {
    for (ComponentPool& p : pools)
        p.MoveElement(destinationRow, p, sourceRow);
}

void ComponentArray::RemoveRow(EntityMgr& entityMgr, [[maybe_unused]] EntityId entity, std::uint64_t row) {
    if (rowCount == 0 || row >= rowCount)
        return;
    const std::uint64_t last = rowCount - 1;
    const EntityId moved = rowToEntity[last];
    // A row is never move-assigned onto itself: removing the last row only
    // resets it. Plain columns move as bytes.
    if (last != row)
        for (ComponentPool& p : pools) {
            if (p.IsPlain())
                CopyBytes(p.Row(row), p.Row(last), p.elementSize);
            else
                p.moveAssign(p.Row(row), p.Row(last));
        }
    if (!allPlain_)
        for (ComponentPool& p : pools)
            if (p.destruct)
                p.destruct(p.Row(last));
    for (ComponentPool& p : pools) {
        if (p.defaults != nullptr)
            CopyBytes(p.Row(last), p.defaults, p.elementSize);
        else if (p.construct)
            p.construct(p.Row(last));
    }
    if (!rowActive[row])
        --inactiveRows;
    if (last != row) {
        if (Entity* e = entityMgr.GetEntity(moved))
            e->row = row;
        reinterpret_cast<EntityC*>(pools[0].Row(row))->m_EntityID = moved;
        rowToEntity[row] = moved;
        rowActive[row] = rowActive[last];
    }
    rowToEntity[last] = kNoEntity;
    rowActive[last] = false;
    --rowCount;
    InterruptWalks();
}

} // namespace ecs
