#pragma once

#include "components/Resource.h"
#include "resources/Mesh.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A 3-D model: the meshes of one ".bin" model file, in file order, each
// uploaded to the GPU in the constructor (main thread, context current).
class ModelResource : public Resource {
public:
    // Loads the file when the path contains ".bin" anywhere; otherwise the
    // model has no meshes.
    ModelResource(std::string path, QEL::_GUID id);
    ~ModelResource() override;

    // Appends one mesh per mesh block of the file. Prints "Cannot open Model
    // file!: <path>" when nothing is at the path, one line naming it when it is
    // no regular file or is over its limit, "Corrupt Model file!: <path> (why)"
    // and keeps no mesh when a count or an index does not fit the file, and
    // "Error occurred at reading time!: <path>" when the file ends early (the
    // missing blocks become empty meshes). Each of these marks the load failed.
    void LoadModelFile(const std::string& path);

    // Draws the first kMaxModelMeshes meshes; later ones are never drawn.
    void Draw();
    // Gives every mesh the same `count` instances (byteCount = count * 80).
    void UploadInstances(const InstanceRecord* data, uint32_t byteCount, int32_t count);

    const std::vector<std::unique_ptr<Mesh>>& GetMeshes() const { return m_Meshes; }

    // The box around the vertices of the meshes that are drawn, in the
    // model's own space; false (and the box untouched) when they have none.
    bool GetLocalBounds(Vector3& min, Vector3& max) const;

    // True when every vertex colour of the meshes that are drawn has alpha 1.
    bool HasOpaqueVertexColors() const;

private:
    std::vector<std::unique_ptr<Mesh>> m_Meshes;
    // Worked out on first use: the meshes are not changed after loading.
    mutable bool m_BoundsKnown = false;
    mutable bool m_HasBounds = false;
    mutable Vector3 m_BoundsMin;
    mutable Vector3 m_BoundsMax;
    mutable bool m_OpaqueKnown = false;
    mutable bool m_Opaque = true;
};
