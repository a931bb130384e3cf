#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The ".bin" model file, all little-endian with no header:
//   int32 mesh count M, then M blocks of
//   int32 vertex count V, V vertex records of kModelVertexBytes each,
//   int32 index count I, I uint32 indices into this block's vertices.
inline constexpr std::size_t kModelVertexBytes = 104;

struct ModelMeshData {
    std::size_t vertexCount = 0;
    std::vector<std::uint8_t> vertexBytes; // vertexCount records, as stored
    std::vector<std::uint32_t> indices;
};

struct ModelFileData {
    std::vector<ModelMeshData> meshes;
    // The file ended before a count could be read: that count was taken as 0
    // (so the blocks past the end are empty meshes).
    bool truncated = false;
    // Non-empty when the file is corrupt: a negative count, a count larger
    // than the bytes left could hold, or an index past its block's vertices.
    // A rejected file gives no meshes at all.
    std::string rejectReason;
};

// Reads a whole file's bytes. Never reads outside them, and never allocates
// more than the bytes can describe.
ModelFileData ParseModelFile(const std::uint8_t* data, std::size_t size);
