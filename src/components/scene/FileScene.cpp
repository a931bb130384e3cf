/*
 * Binds one normalised scene path, a world and a preload callback to the free functions that read
 * and unload scenes.
 */
#include "components/scene/FileScene.h"

#include "components/events/EngineEvents.h"
#include "components/scene/SceneFiles.h"
#include "ecs/World.h"
#include "platform/Path.h"

#include <utility>

namespace Tarnex {

// The world is held by reference and must outlive the scene.
FileScene::FileScene(std::string path, ecs::World& world, Preload preload)
    : m_Path(platform::NormalisePath(path)), m_World(world), m_Preload(std::move(preload)) {}

void FileScene::Load() { LoadSceneFile(m_World, m_Path, m_Preload); }

void FileScene::Unload() { UnloadSceneEntities(m_World); }

void ShowSceneLoadingPicture(ecs::World& world) {
    world.Emit<DrawSwapEvent>(std::string(kSceneLoadingPicture), Vector3(0.0f, 0.0f, 0.0f), Vector3(2.0f, 2.0f, 2.0f));
}

} // namespace Tarnex
