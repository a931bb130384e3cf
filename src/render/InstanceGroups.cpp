/*
 * Sorts each visible mesh into draw groups keyed by material and model, and carries extra
 * per-instance data in the last column of the instance matrix, which an affine transform leaves
 * constant. GatherMeshInstance culls first, then reuses one matrix for up to three records,
 * changing only that column between them. The light mask functions later take over two of the same
 * elements in lit records.
 */
#include "render/InstanceGroups.h"

#include "components/engine/MeshComponent.h"
#include "components/engine/OverdrawComponent.h"
#include "core/transform/TransformComponent.h"
#include "resources/ModelResource.h"

namespace {

void SetLastColumn(Matrix4x4& m, float a, float b, float c, float d) {
    m.m03 = a;
    m.m13 = b;
    m.m23 = c;
    m.m33 = d;
}

} // namespace

bool IsCulled(const CullCamera& camera, const Vector3& p) {
    if (!camera.present)
        return false;
    // Squared lengths are compared, so 484 means 22 units; a mesh at exactly that distance is kept
    // whatever its direction.
    if (!((p - camera.camPos).LengthSquared() > camera.farLimit))
        return false;
    const Vector3 d = (p - camera.worldPosition).Normalized();
    // A cosine of 0.4 is about 66 degrees off the forward vector. Only the mesh's position is
    // tested, not its extent.
    return Vector3::Dot(camera.forward, d) <= kViewConeCosine;
}

void GatherMeshInstance(const MeshGroupTables& tables, const CullCamera& camera, const TransformComponent& transform,
                        const MeshComponent& mesh, const OverdrawComponent* overdraw, ModelResource* model) {
    if (!mesh.Active)
        return;
    if (IsCulled(camera, transform.GetWorldPosition()))
        return;
    if (mesh.MeshID.IsZero())
        return;
    Matrix4x4 m = transform.WorldMatrix * Matrix4x4::UniformScale(0.01f);
    const InstanceGroupKey key{mesh.Material_id, model};
    // Must come before the SetLastColumn calls: push_back copies m, so shadow casters keep the
    // untouched world matrix.
    if (mesh.CastShadows)
        tables.shadowCasterGroups[key].push_back({m, mesh.color});
    if (overdraw != nullptr) {
        const Color& c = overdraw->overdrawColor;
        SetLastColumn(m, c.r, c.g, c.b, c.a);
        tables.overdrawGroups[key].push_back({m, mesh.color});
    }
    // Replaces any overdraw colour left in the column; the fourth element becomes the
    // receive-shadows flag.
    SetLastColumn(m, 1.0f, 1.0f, 1.0f, mesh.ReceiveShadows ? 1.0f : 0.0f);
    tables.instanceGroups[key].push_back({m, mesh.color});
}

// Overwrites the 1.0 values gathering put in these two elements and leaves the shadow flag in m33
// alone. Mask 0x18001 (lights 0, 15 and 16) is stored as 1 and 3. Bits 30 and 31 are dropped.
void PackLightMask(InstanceRecord& record, std::uint32_t mask) {
    record.model.m03 = static_cast<float>(mask & 0x7fffu);
    record.model.m13 = static_cast<float>((mask >> 15) & 0x7fffu);
}

// Meaningful only after PackLightMask: a freshly gathered lit record holds 1 and 1, which would
// read as lights 0 and 15.
std::uint32_t UnpackLightMask(const InstanceRecord& record) {
    return static_cast<std::uint32_t>(record.model.m03) | (static_cast<std::uint32_t>(record.model.m13) << 15);
}

ModelResource* ModelLookup::Find(const QEL::_GUID& id) {
    if (m_HasLast && id == m_LastId)
        return m_Last;
    // A null result is remembered too, so a model loaded later under the same id is not seen until
    // another id is asked for.
    m_Last = g_ResourceMgr.FindResource<ModelResource>(id);
    m_LastId = id;
    m_HasLast = true;
    return m_Last;
}
