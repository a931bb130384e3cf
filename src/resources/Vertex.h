#pragma once

#include "core/math/Color.h"
#include "core/math/Vector2.h"
#include "core/math/Vector3.h"

#include <array>
#include <cstddef>
#include <cstdint>

// The 104-byte vertex record: the same bytes in a ".bin" model file, in the
// mesh's CPU copy and in its vertex buffer. The fields from offset 48 on carry
// no meaning of the engine's own; the mesh shaders read the two vectors as
// tangent and bitangent.
struct Vertex {
    Color color;                      // 0
    Vector3 position;                 // 16
    Vector3 normal;                   // 28
    Vector2 texCoords;                // 40
    Vector3 tangent;                  // 48
    Vector3 bitangent;                // 60
    std::array<int32_t, 4> ints{};    // 72
    std::array<float, 4> values{};    // 88
};

static_assert(sizeof(Vertex) == 104, "a vertex is 104 bytes in files and buffers");
static_assert(offsetof(Vertex, position) == 16 && offsetof(Vertex, normal) == 28 &&
              offsetof(Vertex, texCoords) == 40 && offsetof(Vertex, tangent) == 48 &&
              offsetof(Vertex, bitangent) == 60 && offsetof(Vertex, ints) == 72 && offsetof(Vertex, values) == 88,
              "vertex field offsets are fixed by the file format and the attribute layout");
