#pragma once

// The prefab folder under the working directory. Start-up loads its
// templates and then preloads, element by element, the resource lists of its
// files (ResourceMgr::PreloadResources).
inline constexpr const char* kPrefabFolder = "Resources\\Prefabs";
