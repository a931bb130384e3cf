/*
 * Loads a model file into GPU meshes and answers questions about them for drawing. The constructor
 * reads, parses and uploads; a failure sets LoadFailed instead of throwing, leaving whatever
 * meshes were built. Bounds and opacity are scanned from the vertices kept in memory on the first
 * query and then remembered, so loading has to be finished before that query.
 */
#include "resources/ModelResource.h"

#include "platform/RegularFile.h"
#include "resources/ModelFile.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <utility>

// LoadModelFile copies records byte for byte into Vertex objects, so a size change in Vertex must
// stop the build.
static_assert(sizeof(Vertex) == kModelVertexBytes, "a model file's vertex records are the mesh's vertices");

ModelResource::ModelResource(std::string path, QEL::_GUID id) : Resource(std::move(path), id) {
    // The parameter has been moved from by now, so the base class's CompiledFilePath is used.
    if (CompiledFilePath.find(".bin") != std::string::npos) {
        LoadModelFile(CompiledFilePath);
    } else {
        // A record that names a source model (".obj", ".fbx") or another
        // kind of file: nothing of it is read, and it is not called loaded.
        std::cout << "Not a .bin Model file!: " << CompiledFilePath << " (nothing read)\n";
        LoadFailed = true;
    }
}

ModelResource::~ModelResource() { m_Meshes.clear(); }

void ModelResource::LoadModelFile(const std::string& path) {
    std::string bytes;
    const platform::FileRead read = platform::ReadFileOfKind(path, platform::kModelFile, bytes);
    if (read != platform::FileRead::Read) {
        // Other failed outcomes get no line here, just the flag.
        if (read == platform::FileRead::Missing)
            std::cout << "Cannot open Model file!: " << path << "\n";
        LoadFailed = true;
        return;
    }
    ModelFileData model = ParseModelFile(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    if (!model.rejectReason.empty()) {
        std::cout << "Corrupt Model file!: " << path << " (" << model.rejectReason << ")\n";
        LoadFailed = true;
        return;
    }
    for (ModelMeshData& data : model.meshes) {
        auto mesh = std::make_unique<Mesh>();
        mesh->vertices.resize(data.vertexCount);
        if (data.vertexCount != 0) {
            // vertexBytes holds vertexCount * 104 bytes, exactly the size of the resized vertices.
            // The test above avoids passing null pointers for an empty mesh.
            std::memcpy(mesh->vertices.data(), data.vertexBytes.data(), data.vertexBytes.size());
        }
        mesh->UploadVertices();
        // The parsed model is a local about to go, so its indices are moved rather than copied.
        mesh->SetIndices(std::move(data.indices));
        m_Meshes.push_back(std::move(mesh));
    }
    // What was read is kept, but the model is not reported as loaded.
    if (model.truncated) {
        std::cout << "Error occurred at reading time!: " << path << "\n";
        LoadFailed = true;
    }
}

void ModelResource::Draw() {
    const std::size_t count = std::min(m_Meshes.size(), kMaxModelMeshes);
    for (std::size_t i = 0; i < count; ++i) {
        m_Meshes[i]->Draw();
    }
}

bool ModelResource::GetLocalBounds(Vector3& min, Vector3& max) const {
    // Kept apart from m_HasBounds so that a model without vertices is scanned once, not on every
    // call.
    if (!m_BoundsKnown) {
        m_BoundsKnown = true;
        const std::size_t count = std::min(m_Meshes.size(), kMaxModelMeshes);
        for (std::size_t i = 0; i < count; ++i)
            for (const Vertex& v : m_Meshes[i]->vertices) {
                const Vector3& p = v.position;
                if (!m_HasBounds) {
                    // The first vertex seeds both corners; starting from zero would pull the
                    // origin into the box. Vertices (2, 1, 0) and (3, -1, 5) give (2, -1, 0) to
                    // (3, 1, 5).
                    m_BoundsMin = m_BoundsMax = p;
                    m_HasBounds = true;
                    continue;
                }
                m_BoundsMin = Vector3(std::min(m_BoundsMin.x, p.x), std::min(m_BoundsMin.y, p.y),
                                      std::min(m_BoundsMin.z, p.z));
                m_BoundsMax = Vector3(std::max(m_BoundsMax.x, p.x), std::max(m_BoundsMax.y, p.y),
                                      std::max(m_BoundsMax.z, p.z));
            }
    }
    if (!m_HasBounds)
        return false;
    min = m_BoundsMin;
    max = m_BoundsMax;
    return true;
}

bool ModelResource::HasOpaqueVertexColors() const {
    if (!m_OpaqueKnown) {
        m_OpaqueKnown = true;
        const std::size_t count = std::min(m_Meshes.size(), kMaxModelMeshes);
        // m_Opaque starts true, so a model without vertices counts as opaque. The break leaves
        // only the inner loop; the outer condition then stops the scan.
        for (std::size_t i = 0; i < count && m_Opaque; ++i)
            for (const Vertex& v : m_Meshes[i]->vertices)
                if (v.color.a != 1.0f) {
                    m_Opaque = false;
                    break;
                }
    }
    return m_Opaque;
}

void ModelResource::UploadInstances(const InstanceRecord* data, uint32_t byteCount, int32_t count) {
    // Covers meshes beyond the draw limit as well.
    for (const std::unique_ptr<Mesh>& mesh : m_Meshes) {
        mesh->UploadInstances(data, byteCount, count);
    }
}
