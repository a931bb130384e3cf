#pragma once

#include "core/EventBus.h"
#include "ecs/Types.h"

#include <cstdint>
#include <string>

struct MeshComponent;
struct ResourseCubeComponent;

// Raised on the type-keyed bus when a cube's type or value changed, so the
// cube's mesh takes the look of its new state. Publishers name the cube's
// entity; its handler finds the entity's mesh and cube at once. The two
// component pointers serve publishers that hold only the components (they
// must outlive the publish) and are left null otherwise.
class ChangeResourceCubeAppearanceEvent final : public Event::Event {
public:
    explicit ChangeResourceCubeAppearanceEvent(ecs::EntityId cubeEntity) : entity(cubeEntity) {}
    ChangeResourceCubeAppearanceEvent(MeshComponent* mesh, ResourseCubeComponent* cube) : mesh(mesh), cube(cube) {}

    std::int32_t GetType() const override { return 15; }
    std::string GetDescription() const override { return "ChangeResourceCubeAppearanceEvent"; }

    MeshComponent* mesh = nullptr;
    ResourseCubeComponent* cube = nullptr;
    ecs::EntityId entity = ecs::kNoEntity;
};
