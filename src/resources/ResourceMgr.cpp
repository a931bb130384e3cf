/*
 * Loads resources once each and hands them out by id, with one map per kind that owns its objects.
 * A path is first resolved to a compiled path through the records, that path gives the id, and the
 * id is the map key; a repeated load adds a reference instead of reading again. Components reach
 * one installed manager through three callbacks. The records must be read before source paths can
 * resolve, and preloading splits the work between the calling thread and a sound worker.
 */
#include "resources/ResourceMgr.h"

#include "components/ResourceReference.h"
#include "components/json/JsonReader.h"
#include "components/json/JsonWriter.h"
#include "platform/Path.h"
#include "resources/EnvironmentMapResource.h"
#include "resources/FontResource.h"
#include "resources/Material_Instance.h"
#include "resources/ModelResource.h"
#include "resources/SoundResource.h"
#include "resources/TextureResource.h"

#include <array>
#include <cstring>
#include <iostream>
#include <thread>

ResourceMgr g_ResourceMgr;

namespace {

constexpr std::size_t kInitialBuckets = 8;

// XORs each byte in before multiplying. The product wraps modulo 2^64, which is defined for
// unsigned integers, and zero bytes give the starting value.
std::uint64_t Fnv1a(const std::uint8_t* bytes, std::size_t count) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (std::size_t i = 0; i < count; ++i) {
        hash ^= bytes[i];
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// The sixteen bytes of an id in their fixed order (fields little-endian, in
// declaration order), whatever the machine's byte order.
std::array<std::uint8_t, 16> GuidBytes(const QEL::_GUID& id) {
    // Data1 fills bytes 0 to 3, Data2 bytes 4 and 5, Data3 bytes 6 and 7, and Data4 the rest. A
    // Data1 of 0x11223344 is stored as 44 33 22 11.
    std::array<std::uint8_t, 16> bytes{};
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<std::uint8_t>(id.Data1 >> (8 * i));
    }
    for (int i = 0; i < 2; ++i) {
        bytes[4 + i] = static_cast<std::uint8_t>(id.Data2 >> (8 * i));
        bytes[6 + i] = static_cast<std::uint8_t>(id.Data3 >> (8 * i));
    }
    std::memcpy(bytes.data() + 8, id.Data4.data(), 8);
    return bytes;
}

// The manager components take their references from.
ResourceMgr* g_SeamTarget = nullptr;

// Turns a kind known at run time into a template argument. The null pointer passed to the action
// carries only a type and must not be dereferenced. The action has to return the same type for
// each kind.
template <class F>
decltype(auto) WithKind(components::ResourceKind kind, F&& action) {
    using components::ResourceKind;
    switch (kind) {
    case ResourceKind::Model:
        return action(static_cast<ModelResource*>(nullptr));
    case ResourceKind::Material:
        return action(static_cast<Material_Instance*>(nullptr));
    case ResourceKind::Texture:
        return action(static_cast<TextureResource*>(nullptr));
    case ResourceKind::Font:
        return action(static_cast<FontResource*>(nullptr));
    case ResourceKind::Sound:
        return action(static_cast<SoundResource*>(nullptr));
    case ResourceKind::EnvironmentMap:
        // Leaves the switch for the final return, which also takes values outside the enumerators,
        // so each path returns something.
        break;
    }
    return action(static_cast<EnvironmentMapResource*>(nullptr));
}

std::optional<QEL::_GUID> SeamAcquireByPath(components::ResourceKind kind, const std::string& path) {
    if (g_SeamTarget == nullptr) {
        return std::nullopt;
    }
    return WithKind(kind, [&]<class T>(T*) { return g_SeamTarget->LoadResource<T>(path); });
}

// Takes a reference only on a resource already in the map; an unknown id gives false and loads
// nothing.
bool SeamAcquireById(components::ResourceKind kind, const QEL::_GUID& id) {
    if (g_SeamTarget == nullptr) {
        return false;
    }
    return WithKind(kind, [&]<class T>(T*) {
        T* resource = g_SeamTarget->FindResource<T>(id);
        if (resource != nullptr) {
            resource->AddReference();
        }
        return resource != nullptr;
    });
}

// An unknown id is ignored. The map entry is not erased here, so the resource can still be found
// by its id afterwards.
void SeamRelease(components::ResourceKind kind, const QEL::_GUID& id) {
    if (g_SeamTarget == nullptr) {
        return;
    }
    WithKind(kind, [&]<class T>(T*) {
        if (T* resource = g_SeamTarget->FindResource<T>(id)) {
            resource->ReleaseReference();
        }
    });
}

} // namespace

// Hashes the two halves of the id separately and combines them with XOR. Ids whose halves are
// equal therefore all hash to 0, which costs lookup time but not correctness, since the map still
// compares whole ids.
std::uint64_t GuidHash::operator()(const QEL::_GUID& id) const noexcept {
    const std::array<std::uint8_t, 16> bytes = GuidBytes(id);
    return Fnv1a(bytes.data(), 8) ^ Fnv1a(bytes.data() + 8, 8);
}

ResourceMgr::ResourceMgr()
    : m_Fonts(kInitialBuckets), m_EnvironmentMaps(kInitialBuckets), m_Materials(kInitialBuckets),
      m_Models(kInitialBuckets), m_Textures(kInitialBuckets), m_Sounds(kInitialBuckets) {}

ResourceMgr::~ResourceMgr() {
    // Only the installed manager removes the callbacks; if another has taken over since, its
    // callbacks stay. This body runs before the maps are destroyed, so a release made during their
    // destruction no longer comes back here through the callbacks.
    if (g_SeamTarget == this) {
        components::SetResourceReferenceSeam({});
        g_SeamTarget = nullptr;
    }
}

void ResourceMgr::InstallReferenceSeam() {
    // The target is set before the callbacks, so they find this manager from their first call.
    // Installing a second manager replaces the first.
    g_SeamTarget = this;
    components::SetResourceReferenceSeam({&SeamAcquireByPath, &SeamAcquireById, &SeamRelease});
}

// Destroys the resources whatever their reference counts, so pointers from FindResource dangle
// afterwards. The records go too: source paths stay unresolved until InitResourceDatabase runs
// again, while paths inside the compiled folder still resolve.
void ResourceMgr::Clear() {
    m_Records.clear();
    m_Sounds.clear();
    m_Textures.clear();
    m_Models.clear();
    m_Materials.clear();
    m_EnvironmentMaps.clear();
    m_Fonts.clear();
}

// One specialisation per kind ties the type to its map. They must be declared before the
// instantiations at the end of the file use them.
template <>
ResourceMap<FontResource>& ResourceMgr::MapFor<FontResource>() {
    return m_Fonts;
}
template <>
ResourceMap<EnvironmentMapResource>& ResourceMgr::MapFor<EnvironmentMapResource>() {
    return m_EnvironmentMaps;
}
template <>
ResourceMap<Material_Instance>& ResourceMgr::MapFor<Material_Instance>() {
    return m_Materials;
}
template <>
ResourceMap<ModelResource>& ResourceMgr::MapFor<ModelResource>() {
    return m_Models;
}
template <>
ResourceMap<TextureResource>& ResourceMgr::MapFor<TextureResource>() {
    return m_Textures;
}
template <>
ResourceMap<SoundResource>& ResourceMgr::MapFor<SoundResource>() {
    return m_Sounds;
}

template <class T>
const ResourceMap<T>& ResourceMgr::GetResources() const {
    // MapFor exists only in a non-const form; the map is handed out const again, so callers cannot
    // change it through this.
    return const_cast<ResourceMgr*>(this)->MapFor<T>();
}

// A linear scan with an exact string comparison, so the path must already be in the spelling
// stored in CompiledFilePath.
template <class T>
T* ResourceMgr::FindLoaded(const ResourceMap<T>& map, const std::string& compiledPath) {
    for (const auto& [id, resource] : map) {
        if (resource->CompiledFilePath == compiledPath) {
            return resource.get();
        }
    }
    return nullptr;
}

// Resolves the path, looks for a loaded resource by path and then by id, and constructs one only
// if both fail. An empty path or one without a record gives no id.
template <class T>
std::optional<QEL::_GUID> ResourceMgr::LoadResource(const std::string& path) {
    if (path.empty()) {
        return std::nullopt;
    }
    std::optional<std::string> compiled = ResolveCompiledPath(path);
    if (!compiled) {
        return std::nullopt;
    }
    // A compiled DDS texture is loaded from the PNG beside it.
    if (std::filesystem::path(*compiled).extension().string() == ".dds") {
        // The extension was just found to be ".dds", so the last dot belongs to it and dots in
        // folder names are untouched: "a.b/c.dds" becomes "a.b/c.png".
        compiled->erase(compiled->rfind('.'));
        compiled->append(".png");
    }

    ResourceMap<T>& map = MapFor<T>();
    // Resolved again because the extension may have changed. If the new path has no record and
    // lies outside the compiled folder, this lookup is skipped and the id decides.
    if (const std::optional<std::string> key = ResolveCompiledPath(*compiled)) {
        if (T* loaded = FindLoaded(map, *key)) {
            loaded->AddReference();
            return loaded->_guid;
        }
    }

    const QEL::_GUID id = GetGuidFromPath(*compiled);
    if (const auto holder = map.find(id); holder != map.end()) {
        Resource& first = *holder->second;
        if (first.CompiledFilePath == *compiled) {
            first.AddReference();
        } else {
            // Two compiled files whose names give one id: the first one keeps it.
            std::cerr << ("Resource: " + *compiled + " has the id " + GuidToText(id) + " of " +
                          first.CompiledFilePath + ", which is loaded; " + *compiled + " is not loaded.\n");
        }
        return id;
    }

    // The constructor does the loading. A model that fails to load is still stored, with
    // LoadFailed set, so asking for it again does not read the file a second time.
    auto resource = std::make_unique<T>(*compiled, id);
    resource->AddReference();
    if (m_LoadObserver) {
        // Runs before the resource enters the map, so the observer cannot find it there by id yet.
        // For sounds in a preload this happens on the worker thread.
        m_LoadObserver(*resource);
    }
    map.emplace(id, std::move(resource));
    return id;
}

// The pointer is borrowed: no reference is taken, and the map keeps ownership. A missing id and an
// unknown one both give null.
template <class T>
T* ResourceMgr::FindResource(const std::optional<QEL::_GUID>& id) const {
    if (!id) {
        return nullptr;
    }
    const ResourceMap<T>& map = GetResources<T>();
    const auto found = map.find(*id);
    return found == map.end() ? nullptr : found->second.get();
}

template <class T>
T* ResourceMgr::FindResourceByPath(const std::string& path) const {
    const std::optional<std::string> compiled = ResolveCompiledPath(path);
    if (!compiled) {
        return nullptr;
    }
    return FindLoaded(GetResources<T>(), *compiled);
}

// Fills m_Records, on which resolving source paths depends. On a first run the record file is
// created as an empty array, so the read that follows finds a valid document with no entries.
void ResourceMgr::InitResourceDatabase() {
    std::cout << "Init Resource Database.\n";
    std::filesystem::create_directories(kCompiledFolder);
    if (!std::filesystem::exists(kRecordFilePath)) {
        JsonWriter writer;
        writer.StartArray();
        writer.EndArray();
        writer.SaveToFile(kRecordFilePath);
    }
    const JsonFileReader reader(kRecordFilePath, platform::kRecordsFile);
    std::cout << "...Processing " << kRecordFilePath << " .\n";
    const rapidjson::Value& root = reader.Root();
    const int taken = ReadResourceRecords(root, m_Records);
    // A file that did not parse has had its line already.
    if (reader.Parsed() && !root.IsArray()) {
        std::cerr << "Compiled resource records \"" << kRecordFilePath
                  << "\" are not a JSON array; no compiled resource is known" << std::endl;
    } else if (root.IsArray() && static_cast<rapidjson::SizeType>(taken) != root.Size()) {
        std::cerr << "Compiled resource records \"" << kRecordFilePath << "\": " << root.Size() - taken << " of "
                  << root.Size()
                  << " entries are not {\"ResourceFileData\": {\"ResourceFilePath\", \"CompiledResourceFilePath\", "
                     "\"DateTimeModified\"}} objects of texts; skipped"
                  << std::endl;
    }
    std::cout << "...Completed Processing " << kRecordFilePath << " .\n";
}

// A path containing the compiled folder's name is returned as it is, normalised, without checking
// that a record or file exists. Only other paths go through the records, and those can fail.
std::optional<std::string> ResourceMgr::ResolveCompiledPath(const std::string& path) const {
    std::string normal = platform::NormalisePath(path);
    if (normal.find(kCompiledFolder) != std::string::npos) {
        return normal;
    }
    return FindCompiledPath(std::filesystem::path(std::move(normal)));
}

std::optional<std::string> ResourceMgr::FindCompiledPath(std::filesystem::path sourcePath) const {
    // Normalised here as well, because callers may come directly with a raw path and the lookup
    // needs the spelling used by the keys.
    const auto found = m_Records.find(std::filesystem::path(platform::NormalisePath(sourcePath.string())));
    if (found == m_Records.end()) {
        return std::nullopt;
    }
    return found->second.CompiledResourceFilePath;
}

// Ids are not stored in the records, so each compiled path's id is worked out until one matches.
// This finds resources that have not been loaded, at a cost that grows with the number of records.
std::optional<std::string> ResourceMgr::GetCompiledPathFromGuid(const QEL::_GUID& id) const {
    for (const auto& [source, record] : m_Records) {
        if (GetGuidFromPath(record.CompiledResourceFilePath) == id) {
            return record.CompiledResourceFilePath;
        }
    }
    return std::nullopt;
}

// The reverse of FindCompiledPath. Records are keyed by source, so this has to scan them.
std::optional<std::string> ResourceMgr::FindSourcePath(std::string compiledPath) const {
    const std::string normal = platform::NormalisePath(compiledPath);
    for (const auto& [source, record] : m_Records) {
        if (record.CompiledResourceFilePath == normal) {
            return source.string();
        }
    }
    return std::nullopt;
}

template <class T>
bool ResourceMgr::HasResourceList(const rapidjson::Value& manifest) {
    // RapidJSON's FindMember requires an object, so other values are turned away first.
    if (!manifest.IsObject()) {
        return false;
    }
    const auto list = manifest.FindMember(ResourceListName<T>());
    return list != manifest.MemberEnd() && list->value.IsArray();
}

// Each listed path adds its own reference, so a path listed twice counts twice. Entries that are
// not strings are skipped, and one bad name does not stop the rest.
template <class T>
void ResourceMgr::LoadResources(const rapidjson::Value& manifest) {
    if (!HasResourceList<T>(manifest)) {
        return;
    }
    for (const rapidjson::Value& path : manifest[ResourceListName<T>()].GetArray()) {
        if (path.IsString()) {
            const std::string name(path.GetString(), path.GetStringLength());
            if (!name.empty() && !ResolveCompiledPath(name)) {
                // The message is joined into one string so that it goes out in a single insertion
                // while the other preload thread may also be printing.
                std::cerr << ("Resource: " + name + " in the \"" + ResourceListName<T>() +
                              "\" list has no compiled record; not loaded.\n");
                continue;
            }
            LoadResource<T>(name);
        }
    }
}

namespace {

void PrintListLine() { std::cout << "Resources \n"; }

} // namespace

// Sounds load on a worker while the other kinds load on the calling thread, where models can reach
// the current graphics context. The two sides fill different maps and both read m_Records, so the
// records must not change during the call.
void ResourceMgr::PreloadResources(const rapidjson::Value& manifest) {
    std::jthread soundWorker;
    if (HasResourceList<SoundResource>(manifest)) {
        PrintListLine();
        soundWorker = std::jthread([this, &manifest] { LoadResources<SoundResource>(manifest); });
    }
    PreloadNonSoundResources(manifest);
    // The worker holds references to this manager and the manifest, so it must finish before
    // returning. Without a sound list no thread was started and there is nothing to join. If the
    // other loads throw, the jthread destructor joins instead.
    if (soundWorker.joinable()) {
        soundWorker.join();
    }
}

void ResourceMgr::PreloadNonSoundResources(const rapidjson::Value& manifest) {
    // The null pointer arguments below only select T, as in WithKind.
    const auto loadList = [&]<class T>(T*) {
        if (HasResourceList<T>(manifest)) {
            PrintListLine();
            LoadResources<T>(manifest);
        }
    };
    loadList(static_cast<TextureResource*>(nullptr));
    loadList(static_cast<ModelResource*>(nullptr));
    loadList(static_cast<Material_Instance*>(nullptr));
    loadList(static_cast<EnvironmentMapResource*>(nullptr));
    loadList(static_cast<FontResource*>(nullptr));
}

// Looks at the folder's direct entries only. The filter is matched anywhere in the whole path, so
// a folder name containing it lets each entry through. Files that do not resolve to a compiled
// path are passed over without a message.
void ResourceMgr::LoadEnvironmentMapsFromFolder(const std::string& filter, const std::string& folder) {
    const std::filesystem::path directory = platform::ToFilesystemPath(folder);
    if (!std::filesystem::exists(directory)) {
        return;
    }
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(directory)) {
        const std::string path = entry.path().string();
        if (path.find(filter) != std::string::npos) {
            LoadResource<EnvironmentMapResource>(path);
        }
    }
}

// Every kind has every operation.
#define VEL_RESOURCE_KIND(T)                                                                        \
    template std::optional<QEL::_GUID> ResourceMgr::LoadResource<T>(const std::string&);           \
    template T* ResourceMgr::FindResource<T>(const std::optional<QEL::_GUID>&) const;               \
    template T* ResourceMgr::FindResourceByPath<T>(const std::string&) const;                      \
    template const ResourceMap<T>& ResourceMgr::GetResources<T>() const;                            \
    template void ResourceMgr::LoadResources<T>(const rapidjson::Value&);                           \
    template bool ResourceMgr::HasResourceList<T>(const rapidjson::Value&);
// The template bodies live in this file, so other files can link only to the kinds instantiated
// here. A new kind needs a line here, a MapFor specialisation and a case in WithKind.
VEL_RESOURCE_KIND(FontResource)
VEL_RESOURCE_KIND(EnvironmentMapResource)
VEL_RESOURCE_KIND(Material_Instance)
VEL_RESOURCE_KIND(ModelResource)
VEL_RESOURCE_KIND(TextureResource)
VEL_RESOURCE_KIND(SoundResource)
#undef VEL_RESOURCE_KIND
