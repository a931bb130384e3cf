#pragma once

#include "components/Guid.h"
#include "core/math/Matrix4x4.h"
#include "core/math/Vector3.h"
#include "resources/Mesh.h"
#include "resources/ResourceMgr.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class ModelResource;
struct TransformComponent;
struct MeshComponent;
struct OverdrawComponent;

// What one instanced draw shares: a material and a model (which may be null).
struct InstanceGroupKey {
    QEL::_GUID materialId;
    ModelResource* model = nullptr;

    bool operator==(const InstanceGroupKey& other) const {
        return materialId == other.materialId && model == other.model;
    }
};

struct InstanceGroupKeyHash {
    std::size_t operator()(const InstanceGroupKey& key) const noexcept {
        return static_cast<std::size_t>(GuidHash{}(key.materialId));
    }
};

using InstanceGroups = std::unordered_map<InstanceGroupKey, std::vector<InstanceRecord>, InstanceGroupKeyHash>;

// The three tables one frame's gathering fills.
struct MeshGroupTables {
    InstanceGroups& instanceGroups;
    InstanceGroups& shadowCasterGroups;
    InstanceGroups& overdrawGroups;
};

// What culling needs of the frame's chosen camera.
struct CullCamera {
    bool present = false;   // false: no camera this frame, nothing is culled
    Vector3 camPos;         // the camera transform's Position field
    Vector3 worldPosition;  // the translation of the camera transform's world matrix
    Vector3 forward;        // the camera's forward vector
    float farLimit = 484.0f;
};

// Squared distance beyond which a mesh is tested against the view cone, and
// the cone's cosine.
inline constexpr float kGatherFarLimit = 484.0f;
inline constexpr float kViewConeCosine = 0.4f;

// True when a mesh at world position p is left out: beyond the far limit and
// outside the view cone.
bool IsCulled(const CullCamera& camera, const Vector3& p);

// One mesh entity into the group tables: culled, then packed as the instance
// record of each table it belongs to. `model` is the loaded model of MeshID
// (null when none is loaded); `overdraw` the entity's overdraw component, if any.
void GatherMeshInstance(const MeshGroupTables& tables, const CullCamera& camera, const TransformComponent& transform,
                        const MeshComponent& mesh, const OverdrawComponent* overdraw, ModelResource* model);

// The lights that reach a record of the lit pass (bit i for light i), in the
// last elements of its rows 0 and 1: bits 0 to 14 and 15 to 29, each a whole
// number a float holds exactly. The PBR program reads them as vPacked.x and y
// when its "lightMasks" uniform is set.
void PackLightMask(InstanceRecord& record, std::uint32_t mask);
std::uint32_t UnpackLightMask(const InstanceRecord& record);

// The model loaded under `id`, null when none is; remembers the last id asked.
class ModelLookup {
public:
    ModelResource* Find(const QEL::_GUID& id);

private:
    QEL::_GUID m_LastId;
    ModelResource* m_Last = nullptr;
    bool m_HasLast = false;
};
