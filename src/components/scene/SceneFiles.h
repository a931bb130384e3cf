#pragma once

// Scene files: a JSON array of scene elements. An element may hold
//   "Prefab Instances": [{"Prefab file": path, "Entities": [entity objects]}]
//   "Archetypes": [{"Global Entities" | "Local Entities": [
//       {"Archetype Name": text, "ComponentGUIDS": [type ids], "Entities": [entity objects]}]}]
// and, under resource class names, the resources to preload. An entity object
// is {"EntityID": id, "ComponentsData": [component objects]}; every entity is
// claimed under exactly its id and no ECS event is fired for it.
// Bad parts of a file (a wrong JSON type, an id out of range or already in
// use, an archetype that is full) are skipped with a console line naming the
// file; the rest of the file is read.

#include "ecs/Types.h"
#include "platform/RepeatedLines.h"

#include <rapidjson/fwd.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct Prefab;

namespace ecs {
class Archetype;
class ArchetypeMgr;
class ComponentArray;
class PrefabMgr;
class World;
} // namespace ecs

// The lines a scene load prints about its file (`Scene file "x": ...`), each
// kind shown ten times and then counted; the entities one archetype skips are
// one kind.
using SceneLines = platform::RepeatedLines;
SceneLines SceneFileLines(std::string_view path);

// What an instance copies before its own values are read: the template's
// row, and its Prefab component, whose key and path the instance's
// PrefabInstance takes.
struct PrefabLink {
    const ecs::ComponentArray* components = nullptr;
    std::uint64_t row = 0;
    const Prefab* prefab = nullptr;
};

// Claims and fills the entities of one "Entities" array in the archetype, in
// order: an element is read when it is an object with "EntityID" and
// "ComponentsData"; with a link the template's row is copied first (identity
// components excepted), then the file's values are read over it. Returns the
// ids made. Its complaints go to `lines`.
std::vector<ecs::EntityId> ReadArchetypeEntities(ecs::Archetype& archetype, const rapidjson::Value& entities,
                                                 const PrefabLink* link, SceneLines& lines);

// One prefab-instance object: instances of the template in its instance
// archetype, appended to the template's instance list. A prefab file that is
// missing or makes no template gives prefab-error entities instead, with a
// console line.
void LoadPrefabInstance(ecs::PrefabMgr& prefabs, const rapidjson::Value& instanceObject, SceneLines& lines);
// Placeholder entities in the error archetype, each carrying the path text;
// their "ComponentsData" is not read.
void LoadMissingPrefabEntities(ecs::PrefabMgr& prefabs, const std::string& path, const rapidjson::Value& entities,
                               SceneLines& lines);

// The "Prefab Instances" of every element of the parsed file, then the
// rebuild of the global free list (also for a root that is no array).
void LoadScenePrefabInstances(ecs::PrefabMgr& prefabs, const rapidjson::Value& root, SceneLines& lines);
// The "Archetypes" of every element of the parsed file, then the rebuild of
// the local free list; a root that is no array does nothing.
void LoadSceneArchetypes(ecs::ArchetypeMgr& archetypes, const rapidjson::Value& root, SceneLines& lines);

// A scene load: the file is read and parsed once; every root element goes to
// `preload` (when the root is an array), then the prefab-instance pass and
// the archetype pass run on the world. The caller has released the previous
// scene's entities.
void LoadSceneFile(ecs::World& world, const std::string& path,
                   const std::function<void(const rapidjson::Value&)>& preload);
