#include "components/scene/SceneFiles.h"

#include "components/json/JsonReader.h"
#include "components/json/ReadEntityComponents.h"
#include "components/prefab/JsonIds.h"
#include "components/prefab/PrefabFiles.h"
#include "ecs/ArchetypeMgr.h"
#include "ecs/BuiltinComponents.h"
#include "ecs/EntityMgr.h"
#include "ecs/PrefabMgr.h"
#include "ecs/World.h"
#include "platform/Path.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <system_error>

namespace {

const rapidjson::Value kNothing; // a missing member

const rapidjson::Value& Member(const rapidjson::Value& object, const char* key) {
    if (!object.IsObject())
        return kNothing;
    const auto it = object.FindMember(key);
    return it == object.MemberEnd() ? kNothing : it->value;
}

bool Has(const rapidjson::Value& object, const char* key) {
    return object.IsObject() && object.FindMember(key) != object.MemberEnd();
}

void Complain(std::string_view source, const std::string& what) {
    std::cerr << "Scene file \"" << source << "\": " << what << std::endl;
}

// A present member of the wrong type is reported; a missing one is not.
bool IsArrayOrComplain(const rapidjson::Value& value, const char* key, std::string_view source) {
    if (value.IsArray())
        return true;
    if (!value.IsNull() || &value != &kNothing)
        Complain(source, std::string("\"") + key + "\" is not an array; skipped");
    return false;
}

// Claims the entity object's id in the archetype, or says why not.
ecs::Entity* Claim(ecs::Archetype& archetype, const rapidjson::Value& entityObject, std::string_view source) {
    std::uint64_t id = 0;
    if (!ReadIdPattern(Member(entityObject, "EntityID"), id)) {
        Complain(source, "an \"EntityID\" is not a whole number; entity skipped");
        return nullptr;
    }
    if (id >= ecs::kEntityCount) {
        Complain(source, "entity id " + std::to_string(id) + " is out of range (0.." +
                             std::to_string(ecs::kEntityCount - 1) + "); entity skipped");
        return nullptr;
    }
    if (!archetype.entityMgr->IsFree(id)) {
        Complain(source, "entity id " + std::to_string(id) + " is already in use; entity skipped");
        return nullptr;
    }
    if (archetype.IsFull()) {
        Complain(source, "archetype \"" + archetype.name + "\" already holds " + std::to_string(ecs::kArchetypeRows) +
                             " entities; entity " + std::to_string(id) + " skipped");
        return nullptr;
    }
    return archetype.CreateEntityWithId(id);
}

bool IsEntityObject(const rapidjson::Value& v) { return Has(v, "EntityID") && Has(v, "ComponentsData"); }

} // namespace

std::vector<ecs::EntityId> ReadArchetypeEntities(ecs::Archetype& archetype, const rapidjson::Value& entities,
                                                 const PrefabLink* link, std::string_view source) {
    std::vector<ecs::EntityId> made;
    if (!IsArrayOrComplain(entities, "Entities", source))
        return made;
    for (const rapidjson::Value& object : entities.GetArray()) {
        if (!IsEntityObject(object))
            continue;
        ecs::Entity* e = Claim(archetype, object, source);
        if (e == nullptr)
            continue;
        const std::uint64_t row = e->row;
        if (link != nullptr)
            archetype.componentArray.CopyRowFrom(*link->components, link->row, row);
        ReadEntityComponents(archetype.componentArray, *e, Member(object, "ComponentsData"));
        if (link != nullptr && link->prefab != nullptr)
            if (PrefabInstance* instance = archetype.componentArray.Get<PrefabInstance>(row)) {
                instance->prefab_id = link->prefab->key;
                instance->prefab_file = link->prefab->path.string();
            }
        made.push_back(e->id);
    }
    return made;
}

void LoadMissingPrefabEntities(ecs::PrefabMgr& prefabs, const std::string& path, const rapidjson::Value& entities,
                               std::string_view source) {
    if (prefabs.errorArchetype == nullptr || !IsArrayOrComplain(entities, "Entities", source))
        return;
    ecs::Archetype& errors = *prefabs.errorArchetype;
    for (const rapidjson::Value& object : entities.GetArray()) {
        if (!IsEntityObject(object))
            continue;
        if (ecs::Entity* e = Claim(errors, object, source))
            errors.componentArray.Get<PrefabError>(e->row)->path = path;
    }
}

void LoadPrefabInstance(ecs::PrefabMgr& prefabs, const rapidjson::Value& instanceObject, std::string_view source) {
    const rapidjson::Value& file = Member(instanceObject, "Prefab file");
    if (!file.IsString()) {
        Complain(source, "a prefab instance without a \"Prefab file\" text; skipped");
        return;
    }
    const std::string path = platform::NormalisePath(std::string_view(file.GetString(), file.GetStringLength()));
    const rapidjson::Value& entities = Member(instanceObject, "Entities");

    std::error_code ec;
    if (!std::filesystem::exists(platform::ToFilesystemPath(path), ec)) {
        Complain(source, "prefab file \"" + path + "\" does not exist; its entities become prefab errors");
        LoadMissingPrefabEntities(prefabs, path, entities, source);
        return;
    }
    const ecs::EntityId templateId = GetOrLoadPrefab(prefabs, path);
    const ecs::Entity* t = prefabs.entityMgr->GetEntity(templateId);
    const Prefab* prefab =
        t != nullptr && t->archetype != nullptr ? t->archetype->componentArray.Get<Prefab>(t->row) : nullptr;
    if (prefab == nullptr) {
        Complain(source, "prefab file \"" + path + "\" makes no template; its entities become prefab errors");
        LoadMissingPrefabEntities(prefabs, path, entities, source);
        return;
    }
    ecs::Archetype* instances = prefabs.GetInstanceArchetype(*t->archetype);
    const PrefabLink link{&t->archetype->componentArray, t->row, prefab};
    const std::vector<ecs::EntityId> made = ReadArchetypeEntities(*instances, entities, &link, source);
    std::vector<ecs::EntityId>& list = prefabs.instances[templateId];
    list.insert(list.end(), made.begin(), made.end());
}

void LoadScenePrefabInstances(ecs::PrefabMgr& prefabs, const std::string& path) {
    const JsonFileReader reader(path);
    const rapidjson::Value& root = reader.Root();
    if (root.IsArray()) {
        for (const rapidjson::Value& element : root.GetArray()) {
            const rapidjson::Value& list = Member(element, "Prefab Instances");
            if (!IsArrayOrComplain(list, "Prefab Instances", path))
                continue;
            for (const rapidjson::Value& instanceObject : list.GetArray())
                LoadPrefabInstance(prefabs, instanceObject, path);
        }
    }
    prefabs.entityMgr->RebuildGlobalFreeList();
}

void LoadSceneArchetypes(ecs::ArchetypeMgr& archetypes, const std::string& path) {
    const JsonFileReader reader(path);
    const rapidjson::Value& root = reader.Root();
    if (!root.IsArray())
        return;
    std::vector<ecs::TypeId> typeIds;
    for (const rapidjson::Value& element : root.GetArray()) {
        const rapidjson::Value& lists = Member(element, "Archetypes");
        if (!IsArrayOrComplain(lists, "Archetypes", path))
            continue;
        for (const rapidjson::Value& list : lists.GetArray()) {
            if (!list.IsObject())
                continue;
            const bool global = Has(list, "Global Entities");
            const char* key = global ? "Global Entities" : "Local Entities";
            const rapidjson::Value& taken = Member(list, key);
            if (!IsArrayOrComplain(taken, key, path))
                continue;
            for (const rapidjson::Value& archetypeObject : taken.GetArray()) {
                if (!archetypeObject.IsObject())
                    continue;
                typeIds.clear();
                const rapidjson::Value& guids = Member(archetypeObject, "ComponentGUIDS");
                if (IsArrayOrComplain(guids, "ComponentGUIDS", path) && CollectTypeIds(guids, typeIds) != 0)
                    Complain(path, "\"ComponentGUIDS\" entries that are not whole numbers skipped");
                const rapidjson::Value& name = Member(archetypeObject, "Archetype Name");
                // Templates come from prefab files only: scene unload never
                // removes one, so its ids would stay taken.
                if (std::find(typeIds.begin(), typeIds.end(), ecs::RecordOf<Prefab>().typeId) != typeIds.end()) {
                    Complain(path, "archetype \"" + std::string(name.IsString() ? name.GetString() : "") +
                                       "\" lists the \"Prefab\" component; a scene cannot make prefab templates; "
                                       "archetype skipped");
                    continue;
                }
                ecs::Archetype* archetype =
                    archetypes.GetOrCreateArchetypeByIds(typeIds, name.IsString() ? name.GetString() : nullptr);
                ReadArchetypeEntities(*archetype, Member(archetypeObject, "Entities"), nullptr, path);
            }
        }
    }
    archetypes.entityMgr->RebuildLocalFreeList();
}

void LoadSceneFile(ecs::World& world, const std::string& path,
                   const std::function<void(const rapidjson::Value&)>& preload) {
    {
        const JsonFileReader reader(path);
        if (preload && reader.Root().IsArray())
            for (const rapidjson::Value& element : reader.Root().GetArray())
                preload(element);
    }
    LoadScenePrefabInstances(*world.prefabMgr, path);
    LoadSceneArchetypes(*world.archetypeMgr, path);
}
