#pragma once

#include "core/EventBus.h"

#include <cstdint>
#include <string>

struct MeshComponent;
struct ResourseCubeComponent;

// Raised on the type-keyed bus when a cube's type or value changed, so the
// cube's mesh takes the look of its new state. Carries the cube's own mesh
// and cube components, which must outlive the publish.
class ChangeResourceCubeAppearanceEvent final : public Event::Event {
public:
    ChangeResourceCubeAppearanceEvent(MeshComponent* mesh, ResourseCubeComponent* cube) : mesh(mesh), cube(cube) {}

    std::int32_t GetType() const override { return 15; }
    std::string GetDescription() const override { return "ChangeResourceCubeAppearanceEvent"; }

    MeshComponent* mesh = nullptr;
    ResourseCubeComponent* cube = nullptr;
};
