#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "ecs/ComponentPool.h"
#include "ecs/ComponentTypeRecord.h"
#include "ecs/Signature.h"

namespace ecs {

// The run-time registry of component types: hands out component ids (the
// signature bits), keeps each type's pool creator and record, and one mask per
// special kind.
//
// A record's index belongs to the component manager that registered it last.
// Records are shared by the whole process: when the last manager that
// registered a record goes away the index is given back (256), so worlds made
// one after another (as tests do) do not see each other's bits, while a world
// that is still alive keeps the bits it uses.
class ComponentMgr {
public:
    ComponentMgr() = default;
    ComponentMgr(const ComponentMgr&) = delete;
    ComponentMgr& operator=(const ComponentMgr&) = delete;
    ~ComponentMgr();

    // Stores T's creator, gives T the next component id, sets its kind's mask
    // bit and enters its record in typeRecords. For kinds 1 to 5 an id of 256
    // or more throws std::out_of_range "invalid bitset position". A second
    // registration of a type id is refused with a console line (returns false).
    template <class T>
    bool RegisterComponent() {
        return Register(RecordOf<T>(), std::make_shared<ComponentCreator<T>>());
    }

    // The record of a type id, or null when the id is not registered.
    const ComponentTypeRecord* FindRecord(TypeId typeId) const {
        auto it = typeRecords.find(typeId);
        return it == typeRecords.end() ? nullptr : it->second;
    }
    ICreator* FindCreator(TypeId typeId) const {
        auto it = creators.find(typeId);
        return it == creators.end() ? nullptr : it->second.get();
    }
    // The record that holds component id `bit`, or null.
    const ComponentTypeRecord* RecordOfBit(std::uint64_t bit) const {
        return bit < recordsByBit_.size() ? recordsByBit_[bit] : nullptr;
    }

    std::uint64_t nextComponentId = 0;
    Signature kind3Mask;
    Signature prefabMask;
    Signature tagMask;
    Signature nameMask;
    Signature identityMask;
    std::unordered_map<TypeId, std::shared_ptr<ICreator>> creators;
    std::unordered_map<TypeId, ComponentTypeRecord*> typeRecords;

private:
    bool Register(ComponentTypeRecord& record, std::shared_ptr<ICreator> creator);

    std::array<const ComponentTypeRecord*, kSignatureBits> recordsByBit_{};
    std::vector<std::pair<ComponentTypeRecord*, std::uint64_t>> registered_;
};

// Sets the component-id bit of each listed type in target, in list order; an
// id of 256 or more throws, leaving the bits set so far.
template <class... Cs>
void SetSignatureBits(Signature& target) {
    (target.Set(RecordOf<Cs>().index), ...);
}

template <class... Cs>
Signature SignatureOf() {
    Signature s;
    SetSignatureBits<Cs...>(s);
    return s;
}

} // namespace ecs
