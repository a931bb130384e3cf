/*
 * Fills a world from one parsed scene document. LoadSceneFile hands the root elements to the
 * preload, then makes the prefab instances, loading templates on demand, and after them the
 * entities of plain archetypes. Each entity object passes through Claim, which checks its id and
 * the room in the archetype before anything is created. Faults are collected in one SceneLines
 * that is handed down through the calls; they drop the entry or list concerned and the load goes
 * on with the next.
 */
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
#include "platform/RegularFile.h"
#include "platform/RepeatedLines.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <system_error>

namespace {

// Its address is what marks absence, so Member must return a reference to this very object and not
// to another null value.
const rapidjson::Value kNothing; // a missing member

// Accepts a value that is no object, on which FindMember may not be called, so callers can look up
// members without testing the parent first.
const rapidjson::Value& Member(const rapidjson::Value& object, const char* key) {
    if (!object.IsObject())
        return kNothing;
    const auto it = object.FindMember(key);
    return it == object.MemberEnd() ? kNothing : it->value;
}

// True also for a member whose value is null; only the key counts.
bool Has(const rapidjson::Value& object, const char* key) {
    return object.IsObject() && object.FindMember(key) != object.MemberEnd();
}

// A present member of the wrong type is reported; a missing one is not.
bool IsArrayOrComplain(const rapidjson::Value& value, const char* key, SceneLines& lines) {
    if (value.IsArray())
        return true;
    // A missing member and a written null are both null values, so the address decides:
    // {"Entities": null} gets a line, {} gets none.
    if (!value.IsNull() || &value != &kNothing)
        lines.Say(std::string("\"") + key + "\" is not an array; skipped");
    return false;
}

// Claims the entity object's id in the archetype, or says why not. The
// entities one archetype skips are one kind of line, whatever the reason.
ecs::Entity* Claim(ecs::Archetype& archetype, const rapidjson::Value& entityObject, SceneLines& lines) {
    const std::string kind = "entities of archetype \"" + archetype.name + "\" skipped";
    std::uint64_t id = 0;
    if (!ReadIdPattern(Member(entityObject, "EntityID"), id)) {
        lines.Say(kind, "archetype \"" + archetype.name + "\": an \"EntityID\" is not a whole number; entity skipped");
        return nullptr;
    }
    // A negative id arrives as its bit pattern, -1 as 18446744073709551615, and is refused here.
    // The test must precede IsFree, which is then asked only about ids in range.
    if (id >= ecs::kEntityCount) {
        lines.Say(kind, "archetype \"" + archetype.name + "\": entity id " + std::to_string(id) + " is out of range (0.." +
                            std::to_string(ecs::kEntityCount - 1) + "); entity skipped");
        return nullptr;
    }
    if (!archetype.entityMgr->IsFree(id)) {
        lines.Say(kind, "archetype \"" + archetype.name + "\": entity id " + std::to_string(id) +
                            " is already in use; entity skipped");
        return nullptr;
    }
    if (archetype.IsFull()) {
        lines.Say(kind, "archetype \"" + archetype.name + "\" already holds " + std::to_string(ecs::kArchetypeRows) +
                            " entities; entity " + std::to_string(id) + " skipped");
        return nullptr;
    }
    // Reached only with an id that is in range and free, and with a row left in the archetype.
    return archetype.CreateEntityWithId(id);
}

// Objects lacking either member are passed over by both readers below without a line.
bool IsEntityObject(const rapidjson::Value& v) { return Has(v, "EntityID") && Has(v, "ComponentsData"); }

} // namespace

// Each entity goes through the same steps: claim the id, copy the template's row if there is a
// link, read the scene's data over it, then mark the instance. The result lists only the entities
// really made.
std::vector<ecs::EntityId> ReadArchetypeEntities(ecs::Archetype& archetype, const rapidjson::Value& entities,
                                                 const PrefabLink* link, SceneLines& lines) {
    std::vector<ecs::EntityId> made;
    if (!IsArrayOrComplain(entities, "Entities", lines))
        return made;
    const std::string where = "archetype \"" + archetype.name + "\", ";
    const ComponentReadLines say = [&](const std::string& kind, const std::string& text) {
        // The archetype's name is part of the kind, so repeated faults are counted for each
        // archetype apart.
        lines.Say(kind + " in archetype \"" + archetype.name + "\"", where + text);
    };
    for (const rapidjson::Value& object : entities.GetArray()) {
        if (!IsEntityObject(object))
            continue;
        ecs::Entity* e = Claim(archetype, object, lines);
        if (e == nullptr)
            continue;
        const std::uint64_t row = e->row;
        // The template's row must be copied before the scene's data is read; the other way round
        // the copy would overwrite what the scene sets for this instance.
        if (link != nullptr)
            archetype.componentArray.CopyRowFrom(*link->components, link->row, row);
        ReadEntityComponents(archetype.componentArray, *e, Member(object, "ComponentsData"), say);
        if (link != nullptr && link->prefab != nullptr)
            if (PrefabInstance* instance = archetype.componentArray.Get<PrefabInstance>(row)) {
                // Written last, so the key and path of the template in use replace whatever the
                // copied row or the scene's data put there.
                instance->prefab_id = link->prefab->key;
                instance->prefab_file = link->prefab->path.string();
            }
        made.push_back(e->id);
    }
    return made;
}

// Keeps the ids of instances whose prefab cannot be used: each is claimed in the error archetype
// and remembers the prefab path. The scene's component data is not read for them.
void LoadMissingPrefabEntities(ecs::PrefabMgr& prefabs, const std::string& path, const rapidjson::Value& entities,
                               SceneLines& lines) {
    // With no error archetype the entities are not made at all, and a malformed list gets no line
    // either.
    if (prefabs.errorArchetype == nullptr || !IsArrayOrComplain(entities, "Entities", lines))
        return;
    ecs::Archetype& errors = *prefabs.errorArchetype;
    for (const rapidjson::Value& object : entities.GetArray()) {
        if (!IsEntityObject(object))
            continue;
        // The error archetype must hold PrefabError, since the component is written to directly.
        if (ecs::Entity* e = Claim(errors, object, lines))
            errors.componentArray.Get<PrefabError>(e->row)->path = path;
    }
}

void LoadPrefabInstance(ecs::PrefabMgr& prefabs, const rapidjson::Value& instanceObject, SceneLines& lines) {
    const rapidjson::Value& file = Member(instanceObject, "Prefab file");
    if (!file.IsString()) {
        lines.Say("a prefab instance without a \"Prefab file\" text; skipped");
        return;
    }
    const std::string path = platform::NormalisePath(std::string_view(file.GetString(), file.GetStringLength()));
    const rapidjson::Value& entities = Member(instanceObject, "Entities");

    std::error_code ec;
    // exists also returns false when it sets the error code, so a path that cannot be examined is
    // treated like a missing file.
    if (!std::filesystem::exists(platform::ToFilesystemPath(path), ec)) {
        lines.Say("prefab file \"" + path + "\" does not exist; its entities become prefab errors");
        LoadMissingPrefabEntities(prefabs, path, entities, lines);
        return;
    }
    const ecs::EntityId templateId = GetOrLoadPrefab(prefabs, path);
    const ecs::Entity* t = prefabs.entityMgr->GetEntity(templateId);
    // After a failed load the id is kNoEntity; prefab has to come out null then, so that the
    // fallback below runs.
    const Prefab* prefab =
        t != nullptr && t->archetype != nullptr ? t->archetype->componentArray.Get<Prefab>(t->row) : nullptr;
    if (prefab == nullptr) {
        lines.Say("prefab file \"" + path + "\" makes no template; its entities become prefab errors");
        LoadMissingPrefabEntities(prefabs, path, entities, lines);
        return;
    }
    ecs::Archetype* instances = prefabs.GetInstanceArchetype(*t->archetype);
    // The link holds bare pointers into the template's archetype and a row number, so the template
    // must stay in its row while the instances are read.
    const PrefabLink link{&t->archetype->componentArray, t->row, prefab};
    const std::vector<ecs::EntityId> made = ReadArchetypeEntities(*instances, entities, &link, lines);
    // The ids are appended, so several scene entries for one prefab share a list: entries that
    // make 2 and 3 entities leave 5 ids more in it.
    std::vector<ecs::EntityId>& list = prefabs.instances[templateId];
    list.insert(list.end(), made.begin(), made.end());
}

void LoadScenePrefabInstances(ecs::PrefabMgr& prefabs, const rapidjson::Value& root, SceneLines& lines) {
    if (root.IsArray()) {
        for (const rapidjson::Value& element : root.GetArray()) {
            const rapidjson::Value& list = Member(element, "Prefab Instances");
            if (!IsArrayOrComplain(list, "Prefab Instances", lines))
                continue;
            for (const rapidjson::Value& instanceObject : list.GetArray())
                LoadPrefabInstance(prefabs, instanceObject, lines);
        }
    }
    // Runs even when the root is no array, and so ends this pass in every case.
    prefabs.entityMgr->RebuildGlobalFreeList();
}

void LoadSceneArchetypes(ecs::ArchetypeMgr& archetypes, const rapidjson::Value& root, SceneLines& lines) {
    if (!root.IsArray())
        return;
    // One buffer is reused for all archetypes, so it must be cleared for each; otherwise an
    // archetype would inherit the types of the one before.
    std::vector<ecs::TypeId> typeIds;
    for (const rapidjson::Value& element : root.GetArray()) {
        const rapidjson::Value& lists = Member(element, "Archetypes");
        if (!IsArrayOrComplain(lists, "Archetypes", lines))
            continue;
        for (const rapidjson::Value& list : lists.GetArray()) {
            if (!list.IsObject())
                continue;
            // Only one key is read from each object: when both are present, "Global Entities" is
            // taken and "Local Entities" ignored. The choice affects nothing else; the entities of
            // both kinds are made by the same code below.
            const bool global = Has(list, "Global Entities");
            const char* key = global ? "Global Entities" : "Local Entities";
            const rapidjson::Value& taken = Member(list, key);
            if (!IsArrayOrComplain(taken, key, lines))
                continue;
            for (const rapidjson::Value& archetypeObject : taken.GetArray()) {
                if (!archetypeObject.IsObject())
                    continue;
                typeIds.clear();
                const rapidjson::Value& name = Member(archetypeObject, "Archetype Name");
                const std::string nameText = name.IsString() ? name.GetString() : "";
                const rapidjson::Value& guids = Member(archetypeObject, "ComponentGUIDS");
                // Bad entries are dropped one by one: [5, 1.5, 7] leaves 5 and 7 and causes one
                // line. A missing or malformed list does not skip the archetype; it goes on with
                // no type ids.
                if (IsArrayOrComplain(guids, "ComponentGUIDS", lines) && CollectTypeIds(guids, typeIds) != 0)
                    lines.Say("\"ComponentGUIDS\" entries that are not whole numbers skipped",
                              "archetype \"" + nameText +
                                  "\": \"ComponentGUIDS\" entries that are not whole numbers skipped");
                LeaveOutUnregistered(*archetypes.componentMgr, typeIds, [&](ecs::TypeId t) {
                    lines.Say("unregistered component type ids left out of archetypes",
                              "archetype \"" + nameText + "\": component type id " + std::to_string(t) +
                                  " in \"ComponentGUIDS\" is not registered; left out of the archetype");
                });
                // Templates come from prefab files only: scene unload never
                // removes one, so its ids would stay taken.
                if (std::find(typeIds.begin(), typeIds.end(), ecs::RecordOf<Prefab>().typeId) != typeIds.end()) {
                    lines.Say("archetypes listing the \"Prefab\" component skipped",
                              "archetype \"" + nameText +
                                  "\" lists the \"Prefab\" component; a scene cannot make prefab templates; "
                                  "archetype skipped");
                    continue;
                }
                // A missing name is passed on as null, not as the empty text that the messages
                // use.
                ecs::Archetype* archetype =
                    archetypes.GetOrCreateArchetypeByIds(typeIds, name.IsString() ? name.GetString() : nullptr);
                // Without a link there is no row to copy, so the entities get their values from
                // the scene file alone, and the returned ids are not needed.
                ReadArchetypeEntities(*archetype, Member(archetypeObject, "Entities"), nullptr, lines);
            }
        }
    }
    // The entities above claim their ids by number, so the local free list is rebuilt once, after
    // the last of them. A root that is no array returns before this.
    archetypes.entityMgr->RebuildLocalFreeList();
}

SceneLines SceneFileLines(std::string_view path) { return SceneLines("Scene file \"" + std::string(path) + "\": "); }

void LoadSceneFile(ecs::World& world, const std::string& path,
                   const std::function<void(const rapidjson::Value&)>& preload) {
    // One reading and one parse: the preload and both passes walk the same
    // document, in this order.
    const JsonFileReader reader(path, platform::kSceneFile);
    const rapidjson::Value& root = reader.Root();
    // An empty std::function tests false, which lets a scene do without a preload; calling it
    // would throw.
    if (preload && root.IsArray())
        for (const rapidjson::Value& element : root.GetArray())
            preload(element);
    SceneLines lines = SceneFileLines(path);
    // A file that parsed but lists nothing is no scene: say so, or the player
    // meets an empty view without a word. (A file that did not parse has had
    // its line.)
    const auto holdsAList = [&root] {
        if (!root.IsArray())
            return false;
        return std::any_of(root.Begin(), root.End(), [](const rapidjson::Value& element) {
            // The key alone is enough: {"Archetypes": []} counts as a scene and gets no line,
            // while an empty root array does get one.
            return Has(element, "Archetypes") || Has(element, "Prefab Instances");
        });
    };
    if (reader.Parsed() && !holdsAList())
        lines.Say(root.IsArray() ? "no element holds an \"Archetypes\" or \"Prefab Instances\" list; the scene is empty"
                                 : "the root is not an array of scene elements; the scene is empty");
    // Instances come first, so when an instance and a plain entity name the same id, the instance
    // keeps it and the plain entity is skipped.
    LoadScenePrefabInstances(*world.prefabMgr, root, lines);
    LoadSceneArchetypes(*world.archetypeMgr, root, lines);
    // Called once after both passes, because they add to the same lines.
    lines.Finish();
}
