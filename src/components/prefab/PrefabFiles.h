#pragma once

// Prefab files: JSON arrays under "Resources/Prefabs" (and its subfolders)
// whose first element describes one template entity:
//   {"Archetype Name": "Door", "ComponentGUIDS": [type ids], "EntityID": 2100,
//    "ComponentsData": [component objects]}
// A template is a global entity in the archetype "PREFAB_" + name, which
// always holds Prefab and GlobalTag, so no query ever matches it. A prefab is
// named everywhere by its prefab key, the hash of its file name alone.
// The prefab manager's maps (templatesByKey, instances) are filled here; the
// ECS itself knows nothing of files.

#include "ecs/Types.h"

#include <rapidjson/fwd.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace ecs {
class PrefabMgr;
}

// The prefab key of a path: its file name (the text after the last '\' or
// '/', after a drive name), hashed from 1125899906842597 as h = h * 31 + b
// over its bytes taken as signed 8-bit values, modulo 2^64.
std::uint64_t HashPrefabFileName(std::string_view path);

// Reads one prefab file into a template and returns its id, or kNoEntity with
// a console line when the file makes none: not readable, not an array whose
// first element is an object with "ComponentGUIDS" and "ComponentsData"
// arrays and an "EntityID" in 2048..2559, or an id held by another template
// or another entity. The same file read again returns its template. Fires
// EntityCreated for the new template after its components are read; the key
// names the template unless an earlier template has it.
ecs::EntityId LoadPrefabFile(ecs::PrefabMgr& prefabs, const std::string& path, std::uint64_t key);

// The template of the path's key, loading the file when no template has that
// key yet (then rebuilding the global free list). A failed load is not
// remembered: the next call reads the file again.
ecs::EntityId GetOrLoadPrefab(ecs::PrefabMgr& prefabs, const std::string& path);

// Every entry below `folder`, recursively and in sorted order (a folder's
// entries by name, a subfolder walked into where it stands), as its path
// relative to the working directory. Errors of the file system are printed
// and the walk goes on with the next entry it can reach.
void WalkPrefabFolder(const std::string& folder,
                      const std::function<void(const std::string& path, bool isFolder)>& visit);

// Loads every file named "*.prefab" (exactly that extension) below the folder,
// then rebuilds the global free list. A missing folder is created empty. A
// file whose name another loaded prefab already has prints a warning: the key
// keeps naming the first template.
void LoadPrefabFolder(ecs::PrefabMgr& prefabs, const std::string& folder);

// Reads every file below the folder and hands each root element of each file
// whose root is an array to `preload`, in order (the resource preload of
// start-up). Folders are walked into, not read.
void ForEachPrefabFolderElement(const std::string& folder, const std::function<void(const rapidjson::Value&)>& preload);
