/*
 * Sends each JSON component entry to the reader registered for its type id, which fills the
 * entity's row of that component's column in place. An entry passes the registry lookup, the kind
 * check and the column lookup in that order, and a failure skips that entry alone. Two entries
 * with one id are both read into the same row, the later after the earlier.
 */
#include "components/json/ReadEntityComponents.h"

#include "components/json/JsonReader.h"
#include "ecs/ComponentArray.h"
#include "ecs/ComponentMgr.h"
#include "ecs/Entity.h"

#include <cstdint>
#include <string>

namespace {

// The type id of a component object: its 64-bit pattern, written unsigned or
// as the same bits negative; 0 when missing or not an integer.
ecs::TypeId TypeIdOf(const rapidjson::Value& object) {
    const auto it = object.FindMember("GUID");
    // FindMember is used because operator[] asserts on a missing key.
    if (it == object.MemberEnd())
        return 0;
    const rapidjson::Value& id = it->value;
    if (id.IsUint64())
        return id.GetUint64();
    // Only negative numbers get this far, and the cast keeps their bits: -1 becomes
    // 0xFFFFFFFFFFFFFFFF.
    if (id.IsInt64())
        return static_cast<ecs::TypeId>(id.GetInt64());
    return 0;
}

} // namespace

void ReadEntityComponents(ecs::ComponentArray& components, const ecs::Entity& entity,
                          const rapidjson::Value& componentsData, const ComponentReadLines& say) {
    // GetArray needs an array, and a row at or past rowCount would lie outside the columns.
    if (!componentsData.IsArray() || entity.row >= components.rowCount)
        return;
    const std::string who = "entity " + std::to_string(entity.id);
    for (const rapidjson::Value& element : componentsData.GetArray()) {
        if (!element.IsObject())
            continue;
        const ecs::TypeId typeId = TypeIdOf(element);
        const ecs::ComponentTypeRecord* record =
            components.componentMgr ? components.componentMgr->FindRecord(typeId) : nullptr;
        if (record == nullptr || record->read == nullptr) {
            if (say)
                say("component entries of unregistered types skipped",
                    who + ": component type id " + std::to_string(typeId) + " is not registered; entry skipped");
            continue;
        }
        if (record->kind == ecs::ComponentKind::Identity || record->kind == ecs::ComponentKind::Prefab)
            continue;
        ecs::ComponentPool* pool = components.FindPool(typeId);
        if (pool == nullptr) {
            if (say)
                say("component entries of types the archetype does not list skipped",
                    who + ": component \"" + record->name + "\" (type id " + std::to_string(typeId) +
                        ") is not one of the archetype's types; entry skipped");
            continue;
        }
        // A new list for each entry, made before the read that fills it, so that each refusal is
        // reported under the right component.
        RefusedNumbers refused;
        record->read(pool->Row(entity.row), element);
        if (say)
            for (const RefusedNumber& r : refused.list)
                say("numbers refused", who + ", component \"" + record->name + "\": \"" + r.field + "\" " +
                                           NumberText(r.value) + " " + r.why + "; the field keeps its value");
    }
}
