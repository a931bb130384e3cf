#pragma once

#include "components/engine/LightComponent.h"
#include "components/engine/Name.h"
#include "components/engine/TimerComponent.h"
#include "components/events/EngineEvents.h"
#include "components/tags/Tags.h"
#include "core/transform/TransformComponent.h"
#include "ecs/World.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace filetest {

// A world as start-up makes it, with the few component types the file tests
// use, that records every EntityCreated it fires.
struct FileWorld : ecs::World {
    std::vector<ecs::EntityId> created;

    FileWorld() {
        Init();
        componentMgr->RegisterComponent<TransformComponent>();
        componentMgr->RegisterComponent<Name>();
        componentMgr->RegisterComponent<TimerComponent>();
        componentMgr->RegisterComponent<LightComponent>();
        componentMgr->RegisterComponent<AsteroidTag>();
        eventMgr->RegisterEvent<DrawSwapEvent>();
        eventMgr->GetChannel<ecs::EntityCreated>()->Attach(
            +[](void* self, ecs::EntityId id) { static_cast<FileWorld*>(self)->created.push_back(id); }, this);
    }

    ecs::Archetype* ArchetypeOf(ecs::EntityId id) const { return entityMgr->GetEntity(id)->archetype; }
    template <class T>
    T* Get(ecs::EntityId id) const {
        return GetComponent<T>(id);
    }
    // The first archetype of that name; null when none has it.
    ecs::Archetype* Named(const std::string& name) const {
        for (const auto& a : archetypeMgr->archetypes)
            if (a->name == name)
                return a.get();
        return nullptr;
    }
};

template <class T>
std::string Guid() {
    return std::to_string(ecs::RecordOf<T>().typeId);
}

// Replaces the type tokens of a JSON text ($TRANSFORM, $NAME, $TIMER, $LIGHT,
// $TAG, $INSTANCE, $PREFAB, $GLOBAL) by the types' ids, and $DIR by `dir`.
inline std::string Json(std::string text, const std::string& dir = "") {
    const std::pair<const char*, std::string> tokens[] = {
        {"$TRANSFORM", Guid<TransformComponent>()}, {"$NAME", Guid<Name>()},
        {"$TIMER", Guid<TimerComponent>()},         {"$LIGHT", Guid<LightComponent>()},
        {"$TAG", Guid<AsteroidTag>()},              {"$INSTANCE", Guid<PrefabInstance>()},
        {"$PREFAB", Guid<Prefab>()},                {"$GLOBAL", Guid<GlobalTag>()},
        {"$DIR", dir},
    };
    for (const auto& [token, value] : tokens)
        for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size()))
            text.replace(at, std::string(token).size(), value);
    return text;
}

// A prefab file's text: one template with a name, a transform position and a timer step.
inline std::string PrefabText(const std::string& archetypeName, ecs::EntityId id, const std::string& entityName,
                              float x = 1.0f) {
    return Json(R"([{"Archetype Name": ")" + archetypeName + R"(", "EntityID": )" + std::to_string(id) +
                R"(, "ComponentGUIDS": [$TRANSFORM, $NAME, $TIMER, $PREFAB, $GLOBAL],
                  "ComponentsData": [
                    {"Component Name": "Name", "GUID": $NAME, "Entity Name": ")" + entityName + R"("},
                    {"GUID": $TRANSFORM, "Position": {"x": )" + std::to_string(x) + R"(, "y": 2.0, "z": 3.0}},
                    {"GUID": $TIMER, "Fixed DT": 0.5}]}])");
}

} // namespace filetest
