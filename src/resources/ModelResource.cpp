#include "resources/ModelResource.h"

#include "platform/Path.h"
#include "resources/ModelFile.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <utility>

static_assert(sizeof(Vertex) == kModelVertexBytes, "a model file's vertex records are the mesh's vertices");

ModelResource::ModelResource(std::string path, QEL::_GUID id) : Resource(std::move(path), id) {
    if (CompiledFilePath.find(".bin") != std::string::npos) {
        LoadModelFile(CompiledFilePath);
    }
}

ModelResource::~ModelResource() { m_Meshes.clear(); }

void ModelResource::LoadModelFile(const std::string& path) {
    std::ifstream file(platform::ToFilesystemPath(path), std::ios::binary);
    if (!file) {
        std::cout << "Cannot open Model file!: " << path << "\n";
        LoadFailed = true;
        return;
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const bool readFailed = file.bad();
    ModelFileData model = ParseModelFile(bytes.data(), bytes.size());
    if (!model.rejectReason.empty()) {
        std::cout << "Corrupt Model file!: " << path << " (" << model.rejectReason << ")\n";
        LoadFailed = true;
        return;
    }
    for (ModelMeshData& data : model.meshes) {
        auto mesh = std::make_unique<Mesh>();
        mesh->vertices.resize(data.vertexCount);
        if (data.vertexCount != 0) {
            std::memcpy(mesh->vertices.data(), data.vertexBytes.data(), data.vertexBytes.size());
        }
        mesh->UploadVertices();
        mesh->SetIndices(std::move(data.indices));
        m_Meshes.push_back(std::move(mesh));
    }
    if (model.truncated || readFailed) {
        std::cout << "Error occurred at reading time!\n";
    }
}

void ModelResource::Draw() {
    const std::size_t count = std::min(m_Meshes.size(), kMaxModelMeshes);
    for (std::size_t i = 0; i < count; ++i) {
        m_Meshes[i]->Draw();
    }
}

void ModelResource::UploadInstances(const InstanceRecord* data, uint32_t byteCount, int32_t count) {
    for (const std::unique_ptr<Mesh>& mesh : m_Meshes) {
        mesh->UploadInstances(data, byteCount, count);
    }
}
