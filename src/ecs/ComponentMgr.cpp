#include "ecs/ComponentMgr.h"

#include <iostream>
#include <unordered_map>

namespace ecs {

namespace {
// How many live managers hold each record. Records are process-wide, so a
// record's index is given back only when the last of them goes.
std::unordered_map<const ComponentTypeRecord*, int>& RecordUsers() {
    static std::unordered_map<const ComponentTypeRecord*, int> users;
    return users;
}
} // namespace

ComponentMgr::~ComponentMgr() {
    auto& users = RecordUsers();
    for (auto& [record, index] : registered_) {
        auto it = users.find(record);
        if (it != users.end() && --it->second == 0) {
            users.erase(it);
            record->index = kUnassignedComponentIndex;
        }
    }
}

bool ComponentMgr::Register(ComponentTypeRecord& record, std::shared_ptr<ICreator> creator) {
    if (creators.contains(record.typeId)) {
        const ComponentTypeRecord* first = FindRecord(record.typeId);
        std::cerr << "ECS: component type \"" << record.name << "\" (type id " << record.typeId
                  << ") is already registered";
        if (first != nullptr && first != &record)
            std::cerr << " as \"" << first->name << "\"";
        std::cerr << "; registration refused" << std::endl;
        return false;
    }
    const std::uint64_t id = nextComponentId;
    // No bit left: refuse every kind before anything changes, so a type is
    // never half-registered with an index no signature can hold.
    if (id >= kSignatureBits)
        ThrowInvalidBitPosition();
    Signature* mask = nullptr;
    switch (record.kind) {
    case ComponentKind::Name: mask = &nameMask; break;
    case ComponentKind::Tag: mask = &tagMask; break;
    case ComponentKind::Kind3: mask = &kind3Mask; break;
    case ComponentKind::Prefab: mask = &prefabMask; break;
    case ComponentKind::Identity: mask = &identityMask; break;
    default: break;
    }
    creators.emplace(record.typeId, std::move(creator));
    record.index = id;
    ++nextComponentId;
    if (mask != nullptr)
        mask->Set(id);
    typeRecords[record.typeId] = &record;
    recordsByBit_[id] = &record;
    registered_.emplace_back(&record, id);
    ++RecordUsers()[&record];
    return true;
}

} // namespace ecs
