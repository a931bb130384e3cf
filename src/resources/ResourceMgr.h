#pragma once

#include "components/Guid.h"
#include "components/Resource.h"
#include "resources/ResourceRecords.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

class FontResource;
class EnvironmentMapResource;
class Material_Instance;
class ModelResource;
class TextureResource;
class SoundResource;

// The hash of a resource id: the 64-bit FNV-1a hash of bytes 0-7 xor that of
// bytes 8-15 (byte 0 is the lowest byte of Data1, fields little-endian in
// declaration order).
struct GuidHash {
    std::uint64_t operator()(const QEL::_GUID& id) const noexcept;
};

// One kind's loaded resources by id; the map owns them.
template <class T>
using ResourceMap = std::unordered_map<QEL::_GUID, std::unique_ptr<T>, GuidHash>;

// The one owner of every loaded resource: fonts, environment maps, material
// instances, models, textures and sounds, each kind in a map keyed by id. A
// compiled file is loaded at most once and kept until Clear (shut-down) or the
// manager's destruction; loads hand out ids, and callers look the resource up
// by id or path when they need it.
//
// Paths are source paths ("Resources/...", found through the records) or
// compiled paths (anything containing "CompiledResources", used as it is).
// Every path is normalised (platform::NormalisePath) before it is compared or
// opened, so '\' and '/' both separate.
//
// Threads: the manager has no lock. Everything runs on the main thread except
// during PreloadResources, when one worker loads sounds (and so writes only
// the sound map) while the main thread loads the other kinds; both only read
// the records then.
class ResourceMgr {
public:
    // Called with every resource just built, on the thread that built it.
    using LoadObserver = std::function<void(const Resource& resource)>;

    ResourceMgr();
    ~ResourceMgr();
    ResourceMgr(const ResourceMgr&) = delete;
    ResourceMgr& operator=(const ResourceMgr&) = delete;

    // Get-or-load. Empty when the path is empty or resolves to no compiled
    // path (nothing printed). A compiled ".dds" (exactly that, lower case) is
    // loaded from the ".png" of the same name. An already loaded resource of
    // that compiled path gets one more reference; otherwise the resource is
    // built from (compiled path, id in its file name) with one reference.
    // When another compiled file already holds that id, the first one stays,
    // a warning naming both paths goes to standard error, and its id is
    // returned; the second file is not loaded.
    template <class T>
    std::optional<QEL::_GUID> LoadResource(const std::string& path);
    // The loaded resource with that id; null for an empty optional or an id
    // not loaded.
    template <class T>
    T* FindResource(const std::optional<QEL::_GUID>& id) const;
    // The loaded resource built from the compiled file the path resolves to
    // (no ".dds" rule here), or null.
    template <class T>
    T* FindResourceByPath(const std::string& path) const;
    template <class T>
    const ResourceMap<T>& GetResources() const;

    // Creates "CompiledResources" (a filesystem error when that fails) and an
    // empty record file when there is none, then reads the records, printing
    // the progress lines on standard output.
    void InitResourceDatabase();
    // The compiled path to load: the normalised path itself when it contains
    // "CompiledResources", else the record's compiled path, else empty.
    std::optional<std::string> ResolveCompiledPath(const std::string& path) const;
    // The compiled path of the record keyed by exactly that source path.
    std::optional<std::string> FindCompiledPath(std::filesystem::path sourcePath) const;
    // The compiled path of the first record (in key order) whose file name
    // gives that id.
    std::optional<std::string> GetCompiledPathFromGuid(const QEL::_GUID& id) const;
    // The source path of the first record (in key order) with exactly that
    // compiled path.
    std::optional<std::string> FindSourcePath(std::string compiledPath) const;
    static QEL::_GUID GetGuidFromPath(const std::string& path) { return GuidFromPath(path); }
    const ResourceRecordMap& GetRecords() const { return m_Records; }

    // Loads everything one preload manifest (a root element of a scene or
    // prefab file) lists: when it has a sound list, prints "Resources " and
    // starts one worker that loads the sounds; the non-sound lists load on
    // this thread meanwhile; the worker is joined before the call returns.
    void PreloadResources(const rapidjson::Value& manifest);
    // The texture, model, material, environment-map and font lists, in that
    // order, each one after a "Resources " line.
    void PreloadNonSoundResources(const rapidjson::Value& manifest);
    // LoadResource<T> on every string of T's list, in order. A manifest that
    // is not an object, a list that is not an array and elements that are not
    // strings are skipped; a string is taken up to its first NUL.
    template <class T>
    void LoadResources(const rapidjson::Value& manifest);
    // True when the manifest holds T's list as an array.
    template <class T>
    static bool HasResourceList(const rapidjson::Value& manifest);
    // Every entry of the folder (not its sub-folders) whose path contains
    // `filter` is loaded as an environment map. A missing folder does nothing.
    void LoadEnvironmentMapsFromFolder(const std::string& filter, const std::string& folder);

    // Destroys every resource and forgets the records, in the order the
    // manager's destruction would: records, then sounds, textures, models,
    // materials, environment maps and fonts. Shut-down calls it while the
    // OpenGL context and the sound system still exist.
    void Clear();

    // Makes this manager the one that components take their resource
    // references from (components::SetResourceReferenceSeam). Destroying the
    // manager takes the seam away again.
    void InstallReferenceSeam();

    void SetLoadObserver(LoadObserver observer) { m_LoadObserver = std::move(observer); }

private:
    template <class T>
    ResourceMap<T>& MapFor();
    template <class T>
    static T* FindLoaded(const ResourceMap<T>& map, const std::string& compiledPath);

    // Declaration order is destruction order in reverse: records go first,
    // fonts last.
    ResourceMap<FontResource> m_Fonts;
    ResourceMap<EnvironmentMapResource> m_EnvironmentMaps;
    ResourceMap<Material_Instance> m_Materials;
    ResourceMap<ModelResource> m_Models;
    ResourceMap<TextureResource> m_Textures;
    ResourceMap<SoundResource> m_Sounds;
    ResourceRecordMap m_Records;

    LoadObserver m_LoadObserver;
};

// The name of T's list in a preload manifest: "class " and the class name.
template <class T>
constexpr const char* ResourceListName();
template <>
constexpr const char* ResourceListName<SoundResource>() { return "class SoundResource"; }
template <>
constexpr const char* ResourceListName<TextureResource>() { return "class TextureResource"; }
template <>
constexpr const char* ResourceListName<ModelResource>() { return "class ModelResource"; }
template <>
constexpr const char* ResourceListName<Material_Instance>() { return "class Material_Instance"; }
template <>
constexpr const char* ResourceListName<EnvironmentMapResource>() { return "class EnvironmentMapResource"; }
template <>
constexpr const char* ResourceListName<FontResource>() { return "class FontResource"; }

// The program's resource manager.
extern ResourceMgr g_ResourceMgr;
