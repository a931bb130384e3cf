#pragma once

#include "resources/Mesh.h"

#include <cstdint>
#include <vector>

// The renderer's built-in meshes, set by InitPrimitiveMeshes and valid until
// DeletePrimitiveMeshes:
//   FontQuadMesh    a quad whose auxiliary buffer is rewritten per glyph (dynamic vertex uploads)
//   ScreenQuadMesh  a quad for full-screen passes
//   BatchQuadMesh   an instanced quad fed with raw per-instance floats (DrawPrimitiveBatch)
//   SkyboxCubeMesh  36 vertices with corners at +-1, seen from inside
// The quads have corners at +-0.5 with texture coordinates (0, 0) at the top left.
extern Mesh* FontQuadMesh;
extern Mesh* ScreenQuadMesh;
extern Mesh* BatchQuadMesh;
extern Mesh* SkyboxCubeMesh;

// Floats per instance of the batch quad. Its instance attributes, read from
// batchBuffer with divisor 1: locations 4-7 four floats each, 8-10 one float
// each, 11 three floats.
inline constexpr int32_t kBatchInstanceFloats = 22;

void InitPrimitiveMeshes();
void DeletePrimitiveMeshes();

// Draws `count` instances of the batch quad from `data` (22 floats each),
// taken over by the call. A count above what the data holds is cut to it.
void DrawPrimitiveBatch(int32_t count, std::vector<float> data);
