#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace contenttool {

// One vertex as the tool builds it; written as the engine's 104-byte vertex
// record (colour, position, normal, texture coordinates, tangent, bitangent,
// four integers and four floats, the last two left zero).
struct MeshVertex {
    std::array<float, 4> color{1.0f, 1.0f, 1.0f, 1.0f};
    std::array<float, 3> position{};
    std::array<float, 3> normal{};
    std::array<float, 2> uv{};
    std::array<float, 3> tangent{};
    std::array<float, 3> bitangent{};
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices; // three per triangle, counter-clockwise from outside
};

// Model units per world unit: a cube one world unit wide spans -50..50.
inline constexpr float kModelUnitsPerWorldUnit = 100.0f;

// The ".bin" model file: mesh count, then per mesh the vertex count, the
// vertices, the index count and the indices, all little-endian.
std::string WriteModelBin(const std::vector<MeshData>& meshes);

// A generated mesh described by a ".mesh" JSON file:
//   {"Primitive": "Cube" | "Plane" | "Sphere" | "Quad",
//    "Size": edge length or diameter in model units (default 100),
//    "Segments": around the sphere (default 32), "Rings": pole to pole (default 16),
//    "Color": [r, g, b, a] (default white)}
// Cube and sphere are centred on the origin; the plane lies in y = 0 facing +y;
// the quad lies in z = 0 facing +z.
bool BuildPrimitive(const std::string& json, std::vector<MeshData>& meshes, std::string& error);

// A Wavefront OBJ file, positions in world units (scaled to model units).
// Every "o" or "g" with faces starts a new mesh; polygons are fanned into
// triangles; missing normals are made flat; texture v is flipped so that
// v = 0 is the image's top row, as textures are uploaded.
bool BuildObj(const std::string& text, std::vector<MeshData>& meshes, std::string& error);

} // namespace contenttool
