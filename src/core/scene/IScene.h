#pragma once

namespace ecs {
class World;
}

namespace Tarnex {

// One screen of the program. The scene manager calls, per visit: Load, Init,
// then Update and Draw once per frame, then Free and (unless the scene is
// restarted) Unload. A restart calls only Init again, on the entities the
// scene still has.
class IScene {
public:
    IScene() = default;
    IScene(const IScene&) = delete;
    IScene& operator=(const IScene&) = delete;
    virtual ~IScene() = default;

    // Reads the scene file, preloads its resources and creates its entities.
    virtual void Load() = 0;
    // Per-visit set-up after Load; the whole set-up of a restart.
    virtual void Init() = 0;
    // Once per frame, at the end of the frame step, with the scaled delta.
    virtual void Update(float dt) = 0;
    // Once per frame after the frame step.
    virtual void Draw() = 0;
    // When the scene is left.
    virtual void Free() = 0;
    // When the scene is left for another scene: destroys every entity of the
    // program's world that is not a prefab template.
    virtual void Unload();
};

// Destroys every entity of the world whose archetype holds no prefab-kind
// component (templates survive scene changes) and applies the destructions
// at once.
void UnloadSceneEntities(ecs::World& world);

} // namespace Tarnex
