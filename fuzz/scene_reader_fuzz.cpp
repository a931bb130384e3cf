// Feeds arbitrary bytes as a scene file to both reading passes on a world
// with every component type registered and no entities. A fixed prefab file lies at
// /tmp/velmorane-scene-fuzz/door.prefab for the inputs to make instances of.
// Whatever the file holds, the world must stay consistent (archetype rows,
// entity records, free lists, instance lists), every transform within the
// placement bound, and the scene unload must leave only the templates.
#include "support/ProcessTag.h"
#include "EmptyWorld.h"

#include "components/json/JsonReader.h"
#include "components/scene/SceneFiles.h"
#include "core/transform/TransformComponent.h"
#include "ecs/ArchetypeMgr.h"
#include "ecs/EntityMgr.h"
#include "ecs/PrefabMgr.h"
#include "ecs/World.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kPrefabDir = "/tmp/velmorane-scene-fuzz";

const char* const kDoor = R"([{"Archetype Name": "Door", "EntityID": 2100,
  "ComponentGUIDS": [17895600127133277404, 15154922664970559862, 6504636392267117859],
  "ComponentsData": [{"GUID": 15154922664970559862, "Entity Name": "door"},
                     {"GUID": 17895600127133277404, "Position": {"x": 1, "y": 2, "z": 3}}]}])";

void Check(bool ok) {
    if (!ok)
        std::abort();
}

// Every free list walk ends, names only free records, and every archetype
// member's record points back at its row.
void CheckWorld(const ecs::World& w) {
    const ecs::EntityMgr& entities = *w.entityMgr;
    auto walk = [&](std::uint64_t head, std::uint64_t end) {
        std::size_t steps = 0;
        for (std::uint64_t id = head; id != end; id = entities.entities[id].nextFree) {
            Check(id < ecs::kEntityCount && ++steps <= ecs::kEntityCount);
            Check(entities.entities[id].archetype == nullptr);
        }
    };
    walk(entities.localFreeHead, ecs::kFirstGlobalId);
    walk(entities.globalFreeHead, ecs::kEntityCount);
    for (const auto* table : {&w.archetypeMgr->archetypes, &w.archetypeMgr->kind3Archetypes})
        for (const auto& a : *table) {
            Check(a->entities.size() <= ecs::kArchetypeRows);
            Check(a->entities.size() == a->componentArray.rowCount && a->count == a->entities.size());
            for (ecs::EntityId id : a->entities) {
                const ecs::Entity* e = entities.GetEntity(id);
                Check(e != nullptr && e->archetype == a.get() && e->row < ecs::kArchetypeRows);
                Check(a->componentArray.rowToEntity[e->row] == id);
                Check(a->componentArray.Get<EntityC>(e->row)->m_EntityID == id);
                // Whatever the file says, a placement physics can work with.
                if (const TransformComponent* t = a->componentArray.Get<TransformComponent>(e->row))
                    for (const Vector3& v : {t->Position, t->Scale})
                        for (const float c : {v.x, v.y, v.z})
                            Check(std::fabs(c) <= kMaxPlacementMagnitude);
            }
        }
    for (const auto& [templateId, list] : w.prefabMgr->instances) {
        Check(w.HasComponents<Prefab, GlobalTag>(templateId));
        for (ecs::EntityId id : list) {
            const PrefabInstance* link = w.GetComponent<PrefabInstance>(id);
            Check(link != nullptr && link->prefab_id == w.GetComponent<Prefab>(templateId)->key);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string scene = [] {
        std::filesystem::create_directories(kPrefabDir);
        std::ofstream(std::string(kPrefabDir) + "/door.prefab") << kDoor;
        return std::string(kPrefabDir) + "/input-" + fuzzsupport::ProcessTag() + ".scene";
    }();
    [[maybe_unused]] static const int removed = std::atexit([] { std::filesystem::remove(scene); });
    std::ofstream(scene, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                     static_cast<std::streamsize>(size));

    ecs::World& world = EmptyWorld();
    LoadSceneFile(world, scene, {});
    CheckWorld(world);

    Tarnex::UnloadSceneEntities(world);
    CheckWorld(world);
    for (ecs::EntityId id = 0; id < ecs::kEntityCount; ++id)
        Check(world.entityMgr->IsFree(id) || world.prefabMgr->instances.count(id) != 0);
    return 0;
}
