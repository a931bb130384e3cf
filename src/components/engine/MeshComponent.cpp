/*
 * Copies and moves a mesh together with its references on the model and material, and registers
 * its fields with RTTR. Both constructors start from default members and hand over to the matching
 * assignment, so the rules for references stand in one place.
 */
#include "components/engine/MeshComponent.h"

#include "components/Reflection.h"

#include <utility>

MeshComponent::MeshComponent(const MeshComponent& other) { *this = other; }

MeshComponent::MeshComponent(MeshComponent&& other) noexcept { *this = std::move(other); }

MeshComponent& MeshComponent::operator=(const MeshComponent& other) {
    if (this == &other)
        return *this;
    // A source without a model leaves this mesh's own id, path and reference as they were; the
    // material below follows the same rule.
    if (!other.MeshID.IsZero()) {
        MeshID = other.MeshID;
        mesh_file = other.mesh_file;
        // Loads by the path just copied, not by the id. If the path names no resource, heldModel
        // ends empty while MeshID keeps the copied value.
        heldModel.AcquireByPath(components::ResourceKind::Model, mesh_file);
    }
    if (!other.Material_id.IsZero()) {
        Material_id = other.Material_id;
        material_file = other.material_file;
        heldMaterial.AcquireByPath(components::ResourceKind::Material, material_file);
    }
    Active = other.Active;
    CastShadows = other.CastShadows;
    color = other.color;
    ReceiveShadows = other.ReceiveShadows;
    return *this;
}

MeshComponent& MeshComponent::operator=(MeshComponent&& other) noexcept {
    if (this == &other)
        return *this;
    // Unlike a copy, a move also carries a zero id across.
    MeshID = other.MeshID;
    Active = other.Active;
    CastShadows = other.CastShadows;
    ReceiveShadows = other.ReceiveShadows;
    Material_id = other.Material_id;
    mesh_file = std::move(other.mesh_file);
    material_file = std::move(other.material_file);
    color = other.color;
    heldModel = std::move(other.heldModel);
    heldMaterial = std::move(other.heldMaterial);
    return *this;
}

RTTR_REGISTRATION {
    using namespace rttr;
    registration::class_<MeshComponent>("Mesh")
        .property("MeshID", &MeshComponent::MeshID)
        .property("Active", &MeshComponent::Active)
        .property("CastShadows", &MeshComponent::CastShadows)
        .property("ReceiveShadows", &MeshComponent::ReceiveShadows)
        .property("Material_id", &MeshComponent::Material_id)
        .property("mesh_file", &MeshComponent::mesh_file)
        .property("material_file", &MeshComponent::material_file)
        .property("color", &MeshComponent::color);
}
