#pragma once

#include <cstdint>
#include <rapidjson/fwd.h>

class JsonWriter;

namespace ecs {

using TypeId = std::uint64_t;

// What sort of component a type is; kinds 1 to 5 each have a mask in the
// component manager.
enum class ComponentKind : std::int32_t {
    Data = 0,
    Name = 1,
    Tag = 2,
    Kind3 = 3, // no component type has it
    Prefab = 4,
    Identity = 5,
    Engine = 6,
};

inline constexpr std::uint64_t kUnassignedComponentIndex = 256;

// The static record of one component type.
struct ComponentTypeRecord {
    using WriteOp = void (*)(const char* name, TypeId typeId, const void* component, JsonWriter& writer);
    using WriteIfChangedOp = void (*)(const char* name, TypeId typeId, const void* reference,
                                      const void* component, JsonWriter& writer);
    using ReadOp = void (*)(void* component, const rapidjson::Value& object);
    using InspectOp = void (*)(void* component);

    ComponentKind kind = ComponentKind::Data;
    TypeId typeId = 0;
    std::uint64_t size = 0;
    std::uint64_t index = kUnassignedComponentIndex; // bit in signatures once registered
    std::uint64_t reserved = 0;
    const char* name = "";
    WriteOp write = nullptr;
    WriteIfChangedOp writeIfChanged = nullptr;
    ReadOp read = nullptr;
    InspectOp inspect = nullptr;
};

// Specialised once per component type (see ECS_COMPONENT_RECORD and, for the
// game's reflected components, the components library's record macro). The
// record is constant-initialised; only `index` changes, when a world's
// component manager registers the type. A library above the ECS may fill in
// the JSON and inspector operations of a record declared here (the built-in
// components, the transform family) during static initialisation.
template <class T>
struct ComponentRecordHolder;

template <class T>
ComponentTypeRecord& RecordOf() {
    return ComponentRecordHolder<T>::record;
}

// A record with no JSON or inspector operations: for the ECS's own built-in
// components and for test components.
template <class T>
constexpr ComponentTypeRecord MakeBareRecord(ComponentKind kind, TypeId typeId, const char* name) {
    ComponentTypeRecord r;
    r.kind = kind;
    r.typeId = typeId;
    r.size = kind == ComponentKind::Tag ? 1 : sizeof(T);
    r.name = name;
    return r;
}

} // namespace ecs

// Declares the record of T with no serialization operations. Use at namespace scope.
#define ECS_COMPONENT_RECORD(T, KIND, TYPEID, NAME)                                        \
    template <>                                                                          \
    struct ecs::ComponentRecordHolder<T> {                                               \
        static inline constinit ::ecs::ComponentTypeRecord record =                     \
            ::ecs::MakeBareRecord<T>(KIND, TYPEID, NAME);                                \
    }
