// Feeds arbitrary bytes as a prefab file to the prefab reader on a world with
// every component type registered and no entities, then makes instances of
// whatever template it gave: through the scene reader's prefab-instance object and
// through run-time instantiation. A template must be a global entity that
// queries never match; instances must carry its key.
#include "support/ProcessTag.h"
#include "EmptyWorld.h"

#include "components/prefab/PrefabFiles.h"
#include "components/scene/SceneFiles.h"
#include "ecs/ArchetypeMgr.h"
#include "ecs/EntityMgr.h"
#include "ecs/PrefabMgr.h"
#include "ecs/World.h"

#include <rapidjson/document.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void Check(bool ok) {
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = [] {
        const std::string dir = "/tmp/velmorane-prefab-fuzz-" + fuzzsupport::ProcessTag();
        std::filesystem::create_directories(dir);
        return dir + "/input.prefab";
    }();
    [[maybe_unused]] static const int removed =
        std::atexit([] { std::filesystem::remove_all(std::filesystem::path(path).parent_path()); });
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                    static_cast<std::streamsize>(size));

    ecs::World& world = EmptyWorld();
    const ecs::EntityId id = GetOrLoadPrefab(*world.prefabMgr, path);
    if (id == ecs::kNoEntity) {
        Check(world.prefabMgr->instances.empty() && world.prefabMgr->templatesByKey.empty());
        return 0;
    }
    Check(ecs::IsGlobalId(id));
    Check((world.HasComponents<Prefab, GlobalTag>(id)));
    Check(world.GetComponent<Prefab>(id)->key == HashPrefabFileName(path));
    Check(GetOrLoadPrefab(*world.prefabMgr, path) == id);

    rapidjson::Document instance;
    instance.Parse((R"({"Prefab file": ")" + path +
                    R"(", "Entities": [{"EntityID": 0, "ComponentsData": []}, {"EntityID": 1, "ComponentsData": null}]})")
                       .c_str());
    SceneLines lines = SceneFileLines("fuzz");
    LoadPrefabInstance(*world.prefabMgr, instance, lines);
    const ecs::EntityId made = world.prefabMgr->Instantiate(id);
    const auto& list = world.prefabMgr->instances.at(id);
    Check(list.size() == 3 && list[0] == 0 && list[1] == 1 && list[2] == made);
    for (ecs::EntityId e : list) {
        Check(!world.HasComponents<Prefab>(e) && !world.HasComponents<GlobalTag>(e));
        Check(world.GetComponent<PrefabInstance>(e)->prefab_id == HashPrefabFileName(path));
    }
    return 0;
}
