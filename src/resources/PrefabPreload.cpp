/*
 * Walks a folder tree and preloads the resources listed by the elements of each JSON array file in
 * it; other documents are skipped, and a missing folder does nothing.
 */
#include "resources/PrefabPreload.h"

#include "components/json/JsonReader.h"
#include "platform/Path.h"
#include "resources/ResourceMgr.h"

void PreloadPrefabFolder(ResourceMgr& resources, const std::filesystem::path& folder) {
    const std::filesystem::path root = platform::ToFilesystemPath(folder.string());
    if (!std::filesystem::exists(root)) {
        return;
    }
    const std::filesystem::path workingDirectory = std::filesystem::current_path();
    for (const std::filesystem::directory_entry& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        // The relative path comes out empty when the two paths have different roots, such as two
        // drives; the entry's own path is used then.
        const std::filesystem::path file = std::filesystem::absolute(entry.path()).lexically_relative(workingDirectory);
        const JsonFileReader reader(file.empty() ? entry.path().string() : file.string());
        const rapidjson::Value& document = reader.Root();
        if (!document.IsArray()) {
            continue;
        }
        for (const rapidjson::Value& element : document.GetArray()) {
            resources.PreloadResources(element);
        }
    }
}
