// Feeds arbitrary bytes to the ".bin" model reader: it must never read out of
// range, allocate beyond what the bytes describe, or hand back an index past
// its mesh's vertices.
#include "resources/ModelFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ModelFileData model = ParseModelFile(data, size);
    std::size_t bytes = 0;
    for (const ModelMeshData& mesh : model.meshes) {
        if (mesh.vertexBytes.size() != mesh.vertexCount * kModelVertexBytes) {
            std::abort();
        }
        bytes += mesh.vertexBytes.size() + mesh.indices.size() * sizeof(std::uint32_t);
        for (std::uint32_t index : mesh.indices) {
            if (index >= mesh.vertexCount) {
                std::abort();
            }
        }
    }
    if (bytes > size || (!model.rejectReason.empty() && !model.meshes.empty())) {
        std::abort();
    }
    return 0;
}
