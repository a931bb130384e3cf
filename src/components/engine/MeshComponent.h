#pragma once

#include "components/ComponentRecord.h"
#include "components/Guid.h"
#include "components/ResourceReference.h"
#include "core/math/Color.h"

#include <string>

// The model and material to draw, as one instance of that model.
//
// A copy of a mesh that names a model or material takes one reference on it
// (through the resource reference seam), gives back the reference it held
// before when it is overwritten, and gives its references back when it is
// destroyed. A move hands the references over.
struct MeshComponent {
    QEL::_GUID MeshID;           // model resource; zero for none
    bool Active = true;          // drawn only while set
    bool CastShadows = true;     // drawn into the shadow maps
    bool ReceiveShadows = true;  // shaded with shadows
    QEL::_GUID Material_id;      // material resource; zero for none
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    std::string mesh_file;       // source path of the model
    std::string material_file;   // source path of the material

    // The references this row holds (never in files).
    components::ResourceReference heldModel;
    components::ResourceReference heldMaterial;

    MeshComponent() = default;
    MeshComponent(const MeshComponent& other);
    MeshComponent(MeshComponent&& other) noexcept;
    ~MeshComponent() = default;

    // Copies the model (id and path) only when the source names one, the
    // material likewise, then the flags and colour.
    MeshComponent& operator=(const MeshComponent& other);
    // Carries every field and hands the held references over.
    MeshComponent& operator=(MeshComponent&& other) noexcept;
};

VEL_COMPONENT(MeshComponent, ecs::ComponentKind::Engine, 0x4A68AA7492F13603ull, "MeshComponent",
              components::InspectorForm::Own);
