#pragma once

#include "core/scene/IScene.h"

#include <rapidjson/fwd.h>

#include <functional>
#include <string>

namespace ecs {
class World;
}

namespace Tarnex {

// A scene that is only its scene file: Load reads the file into the world
// (preloading what each root element lists), Unload destroys every entity that
// is not a prefab template; the other operations do nothing. A missing or
// malformed file gives an empty scene.
class FileScene : public IScene {
public:
    using Preload = std::function<void(const rapidjson::Value&)>;

    FileScene(std::string path, ecs::World& world, Preload preload = {});

    void Load() override;
    void Init() override {}
    void Update(float) override {}
    void Draw() override {}
    void Free() override {}
    void Unload() override;

    const std::string& GetPath() const { return m_Path; }

private:
    std::string m_Path;
    ecs::World& m_World;
    Preload m_Preload;
};

// The picture shown while a scene loads, and where it is drawn.
inline constexpr const char* kSceneLoadingPicture = "Resources\\Textures\\SceneLoading.png";

// Emits DrawSwapEvent on the world with the loading picture, position
// (0, 0, 0) and scale (2, 2, 2): its listener draws the picture full screen
// and presents it at once.
void ShowSceneLoadingPicture(ecs::World& world);

} // namespace Tarnex
