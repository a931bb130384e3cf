/*
 * Turns prefab files into template entities and finds them again by the hash of their file name.
 * LoadPrefabFile checks the ids and the member types before it asks for an archetype, then claims
 * the id, reads the components and enters the template in the manager's maps. GetOrLoadPrefab and
 * LoadPrefabFolder wrap it and rebuild the global free list, which LoadPrefabFile leaves to its
 * caller. One sorted recursive walk serves both the folder load and the preload pass.
 */
#include "components/prefab/PrefabFiles.h"

#include "components/json/JsonReader.h"
#include "components/json/ReadEntityComponents.h"
#include "components/prefab/JsonIds.h"
#include "ecs/ArchetypeMgr.h"
#include "ecs/BuiltinComponents.h"
#include "ecs/EntityMgr.h"
#include "ecs/EventMgr.h"
#include "ecs/PrefabMgr.h"
#include "platform/Path.h"
#include "platform/RegularFile.h"
#include "platform/RepeatedLines.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The template's Prefab component, or null.
const Prefab* PrefabOf(const ecs::PrefabMgr& prefabs, ecs::EntityId id) {
    const ecs::Entity* e = prefabs.entityMgr->GetEntity(id);
    // An entity without an archetype has no component row to read, so both are checked first.
    if (e == nullptr || e->archetype == nullptr)
        return nullptr;
    return e->archetype->componentArray.Get<Prefab>(e->row);
}

std::string PathText(const fs::path& p) { return platform::NormalisePath(p.generic_string()); }

// The path relative to the working directory, formed from the names alone:
// a file reached through a symbolic link keeps the link's name (the one that
// names it, and whose hash is its key), never its target's.
std::string RelativeToWorkingDirectory(const fs::path& p) {
    // A relative path is only tidied as text: "a/../b.prefab" becomes "b.prefab" without the disk
    // being asked.
    if (!p.is_absolute())
        return PathText(p.lexically_normal());
    std::error_code ec;
    const fs::path cwd = fs::current_path(ec);
    if (ec)
        return PathText(p);
    const fs::path rel = p.lexically_relative(cwd);
    // lexically_relative gives an empty path when the two have different roots, such as two
    // drives; the absolute path is kept then.
    return rel.empty() ? PathText(p) : PathText(rel);
}

void PrintFsError(const char* what, const fs::path& p, const std::error_code& ec) {
    std::cerr << "Prefab folder: " << what << " \"" << PathText(p) << "\" failed: " << ec.message() << std::endl;
}

void Walk(const fs::path& dir, const std::function<void(const std::string&, bool)>& visit) {
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec) {
        PrintFsError("listing", dir, ec);
        return;
    }
    // The folder is listed completely before the first visit, because directory iteration has no
    // specified order and the visits must come sorted.
    std::vector<fs::directory_entry> entries;
    for (const fs::directory_iterator end; it != end;) {
        entries.push_back(*it);
        it.increment(ec);
        if (ec) {
            PrintFsError("listing", dir, ec);
            // A failing step ends the listing of this folder, but the entries gathered so far are
            // still sorted and visited.
            break;
        }
    }
    std::sort(entries.begin(), entries.end(),
              [](const fs::directory_entry& a, const fs::directory_entry& b) { return a.path() < b.path(); });
    for (const fs::directory_entry& entry : entries) {
        // Links to folders are not followed, so a walk always ends.
        const bool isFolder = !entry.is_symlink(ec) && entry.is_directory(ec);
        // A folder is visited before its contents. A link to a folder is visited too, with
        // isFolder false.
        visit(RelativeToWorkingDirectory(entry.path()), isFolder);
        if (isFolder)
            Walk(entry.path(), visit);
    }
}

// Returns kNoEntity so that a failed check can report and leave in one statement.
ecs::EntityId Refuse(const std::string& path, const std::string& why) {
    std::cerr << "Prefab file \"" << path << "\": " << why << "; no template made" << std::endl;
    return ecs::kNoEntity;
}

} // namespace

std::uint64_t HashPrefabFileName(std::string_view path) {
    std::string_view name = path;
    const std::size_t slash = name.find_last_of("\\/");
    // The drive prefix matters only when there is no slash: "C:/door.prefab" is already cut at the
    // slash.
    if (slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    else if (name.size() >= 2 && name[1] == ':' &&
             ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
        name.remove_prefix(2); // "C:door.prefab"
    // For the name "a" the loop runs once: 1125899906842597 * 31 + 97 = 34902897112120604.
    // Unsigned arithmetic makes the overflow of longer names wrap.
    std::uint64_t h = 1125899906842597ull;
    for (const char c : name)
        h = h * 31u + static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<signed char>(c)));
    return h;
}

// The key is taken as given, not computed here, so the caller must pass the hash of this path's
// file name.
ecs::EntityId LoadPrefabFile(ecs::PrefabMgr& prefabs, const std::string& givenPath, std::uint64_t key) {
    const std::string path = platform::NormalisePath(givenPath);
    JsonFileReader reader(path, platform::kPrefabFile);
    const rapidjson::Value& root = reader.Root();
    // A file refused or not parsed has had its line already.
    if (reader.Missing())
        return Refuse(path, "cannot be opened");
    if (!reader.Parsed())
        return ecs::kNoEntity;
    if (!root.IsArray() || root.Empty() || !root[0].IsObject())
        return Refuse(path, "is not an array whose first element is an object");
    const rapidjson::Value& first = root[0];

    const auto guids = first.FindMember("ComponentGUIDS");
    if (guids == first.MemberEnd() || !guids->value.IsArray())
        return Refuse(path, "\"ComponentGUIDS\" is missing or not an array");
    const auto idMember = first.FindMember("EntityID");
    if (idMember == first.MemberEnd() || !idMember->value.IsInt64())
        return Refuse(path, "\"EntityID\" is missing or not a whole number");
    const std::int64_t signedId = idMember->value.GetInt64();
    // Compared as signed values, so a negative id fails the lower bound and is printed as written.
    // With the range 2048..2559, the id 2100 passes while 2047 and 2560 are refused.
    if (signedId < static_cast<std::int64_t>(ecs::kFirstGlobalId) ||
        signedId >= static_cast<std::int64_t>(ecs::kEntityCount))
        return Refuse(path, "\"EntityID\" " + std::to_string(signedId) + " is not a global entity id (" +
                                std::to_string(ecs::kFirstGlobalId) + ".." + std::to_string(ecs::kEntityCount - 1) +
                                ")");
    const auto id = static_cast<ecs::EntityId>(signedId);
    // This must come before the IsFree test: a file read a second time finds its id occupied by
    // its own template, and that is no fault.
    if (prefabs.instances.count(id) != 0) {
        const Prefab* other = PrefabOf(prefabs, id);
        if (other != nullptr && platform::SamePath(other->path.generic_string(), path))
            return id; // this very file, read before
        return Refuse(path, "\"EntityID\" " + std::to_string(id) + " is already the template of \"" +
                                (other ? other->path.generic_string() : std::string("?")) + "\"");
    }
    if (!prefabs.entityMgr->IsFree(id))
        return Refuse(path, "\"EntityID\" " + std::to_string(id) + " is already in use");
    const auto data = first.FindMember("ComponentsData");
    if (data == first.MemberEnd() || !data->value.IsArray())
        return Refuse(path, "\"ComponentsData\" is missing or not an array");

    std::vector<ecs::TypeId> typeIds;
    // Two more than the file lists, for Prefab and GlobalTag, which are appended below when
    // absent.
    typeIds.reserve(guids->value.Size() + 2);
    if (CollectTypeIds(guids->value, typeIds) != 0)
        std::cerr << "Prefab file \"" << path << "\": \"ComponentGUIDS\" entries that are not whole numbers skipped"
                  << std::endl;
    // Without these two a template would be matched by queries and copied as a
    // local entity.
    for (const ecs::TypeId must : {ecs::RecordOf<Prefab>().typeId, ecs::RecordOf<GlobalTag>().typeId})
        if (std::find(typeIds.begin(), typeIds.end(), must) == typeIds.end())
            typeIds.push_back(must);
    std::string name = "PREFAB_";
    if (const auto n = first.FindMember("Archetype Name"); n != first.MemberEnd() && n->value.IsString())
        name.append(n->value.GetString(), n->value.GetStringLength());
    // The faults of one kind are shown ten times, then counted.
    platform::RepeatedLines lines("Prefab file \"" + path + "\": archetype \"" + name + "\", ");
    LeaveOutUnregistered(*prefabs.archetypeMgr->componentMgr, typeIds, [&](ecs::TypeId t) {
        lines.Say("unregistered component type ids left out",
                  "component type id " + std::to_string(t) + " in \"ComponentGUIDS\" is not registered; left out of the archetype");
    });

    ecs::Archetype* archetype = prefabs.archetypeMgr->GetOrCreateArchetypeByIds(typeIds, name.c_str());
    // The archetype may have existed before and been filled by earlier templates, so its capacity
    // is checked before an entity is claimed.
    if (archetype->IsFull())
        return Refuse(path, "its archetype \"" + archetype->name + "\" already holds " +
                                std::to_string(ecs::kArchetypeRows) + " entities");
    ecs::Entity* entity = archetype->CreateGlobalEntityWithId(id);
    if (entity == nullptr)
        return Refuse(path, "entity " + std::to_string(id) + " could not be claimed");
    // Faults reported from here do not stop the load; the template is entered in the maps below
    // whatever lines they cause.
    ReadEntityComponents(archetype->componentArray, *entity, data->value,
                         [&](const std::string& kind, const std::string& text) { lines.Say(kind, text); });
    // A listener that runs during Emit sees the components read from the file, but not yet the map
    // entries, key and path set below.
    if (prefabs.archetypeMgr->eventMgr != nullptr)
        prefabs.archetypeMgr->eventMgr->Emit<ecs::EntityCreated>(id);

    // emplace leaves an existing entry alone: a second file with the same name but another id
    // still gets its entry in instances, while the key goes on finding the first template.
    prefabs.templatesByKey.emplace(key, id);
    prefabs.instances.emplace(id, std::vector<ecs::EntityId>{});
    // Looked up by id again, so that the archetype and row used are the current ones after the
    // event.
    const ecs::Entity* placed = prefabs.entityMgr->GetEntity(id);
    if (Prefab* prefab = placed->archetype->componentArray.Get<Prefab>(placed->row)) {
        // Set after the components are read, so these values win over a key or path given in the
        // file.
        prefab->key = key;
        prefab->path = platform::ToFilesystemPath(path);
    }
    return id;
}

ecs::EntityId GetOrLoadPrefab(ecs::PrefabMgr& prefabs, const std::string& path) {
    const std::uint64_t key = HashPrefabFileName(path);
    // Paths with the same file name share one template: once "a/door.prefab" is loaded,
    // "b/door.prefab" returns that template and its own file is not opened.
    if (const auto found = prefabs.templatesByKey.find(key); found != prefabs.templatesByKey.end())
        return found->second;
    const ecs::EntityId id = LoadPrefabFile(prefabs, path, key);
    prefabs.entityMgr->RebuildGlobalFreeList();
    return id;
}

void WalkPrefabFolder(const std::string& folder, const std::function<void(const std::string&, bool)>& visit) {
    Walk(platform::ToFilesystemPath(folder), visit);
}

void LoadPrefabFolder(ecs::PrefabMgr& prefabs, const std::string& folder) {
    const fs::path dir = platform::ToFilesystemPath(folder);
    std::error_code ec;
    const bool present = fs::exists(dir, ec);
    // exists reports no error for a path that is simply absent, so an error here means that the
    // folder could not be examined.
    if (ec) {
        PrintFsError("looking at", dir, ec);
        return;
    }
    if (!present) {
        // Creates the last level only: for "Resources/Prefabs" a missing "Resources" makes this
        // fail and print a line.
        fs::create_directory(dir, ec);
        if (ec)
            PrintFsError("creating", dir, ec);
        return;
    }
    WalkPrefabFolder(folder, [&](const std::string& path, bool isFolder) {
        if (isFolder || fs::path(path).extension() != ".prefab")
            return;
        const std::uint64_t key = HashPrefabFileName(path);
        if (const auto taken = prefabs.templatesByKey.find(key); taken != prefabs.templatesByKey.end()) {
            const Prefab* first = PrefabOf(prefabs, taken->second);
            std::cerr << "Prefab files \"" << (first ? first->path.generic_string() : std::string("?")) << "\" and \""
                      << path << "\" share one name; the name keeps naming the first" << std::endl;
        }
        // Runs after the warning as well: the later file can still make a template under its own
        // EntityID, found by id and not by key.
        LoadPrefabFile(prefabs, path, key);
    });
    // One rebuild after the walk serves all templates made in it.
    prefabs.entityMgr->RebuildGlobalFreeList();
}

void ForEachPrefabFolderElement(const std::string& folder, const std::function<void(const rapidjson::Value&)>& preload) {
    WalkPrefabFolder(folder, [&](const std::string& path, bool isFolder) {
        if (isFolder)
            return;
        // A prefab file's faults were named when its template was loaded.
        const bool loaded = fs::path(path).extension() == ".prefab";
        JsonFileReader reader(path, platform::kPrefabFile, !loaded);
        if (!reader.Root().IsArray())
            return;
        // The elements belong to this file's reader and die with it, so `preload` must copy
        // whatever it wants to keep.
        for (const rapidjson::Value& element : reader.Root().GetArray())
            preload(element);
    });
}
