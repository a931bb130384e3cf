#pragma once

#include <filesystem>

class ResourceMgr;

// The prefab folder under the working directory.
inline constexpr const char* kPrefabFolder = "Resources\\Prefabs";

// Preloads what the prefab files list: walks `folder` recursively, reads every
// file as JSON (by its path relative to the working directory) and, when its
// root is an array, preloads each root element in order
// (ResourceMgr::PreloadResources). Folders and files whose root is not an
// array preload nothing; a missing folder does nothing.
void PreloadPrefabFolder(ResourceMgr& resources, const std::filesystem::path& folder);
