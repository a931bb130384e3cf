#pragma once

#include "MeshCompiler.h"

#include <filesystem>
#include <string>
#include <vector>

namespace contenttool {

// A model source read through Assimp (".obj", ".fbx" and the other formats
// it knows): polygons become triangles, every mesh is moved by its node's
// transform, and the meshes of one material are joined, so each material
// group is one mesh, in the order of the file's materials. Positions become
// model units: an OBJ is in world units (x 100), an FBX in its own unit
// (x its "UnitScaleFactor", centimetres per unit). Missing normals are made
// flat; texture v is flipped so that v = 0 is the image's top row, as
// textures are uploaded; the first colour set gives the vertex colours
// (white without one); tangents follow the texture coordinates.
// False with a one-line reason when the file cannot be read as a model.
bool ImportModel(const std::filesystem::path& file, std::vector<MeshData>& meshes, std::string& error);

} // namespace contenttool
