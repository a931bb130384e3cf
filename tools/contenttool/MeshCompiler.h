#pragma once

#include "resources/Vertex.h"

#include <cstdint>
#include <string>
#include <vector>

namespace contenttool {

// Vertices carry colour, position, normal, texture coordinates, tangent and
// bitangent; their integers and last four floats stay zero.
struct MeshData {
    std::vector<Vertex> vertices;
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

// Tangent and bitangent per vertex from the texture coordinates, made
// orthogonal to the normal (handedness kept in the bitangent).
void ComputeTangents(MeshData& mesh);

} // namespace contenttool
