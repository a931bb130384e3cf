/*
 * Reads a model file through Assimp and copies its triangle meshes into MeshData, with positions
 * in model units. Assimp's post-processing does the triangulating, the missing normals and the
 * node transforms, so ImportModel only walks a flat mesh list. UnitScale chooses one factor for
 * the whole file from its extension and metadata. Each copied mesh goes through ComputeTangents
 * before it joins the caller's list.
 */
#include "ModelImporter.h"

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cctype>

namespace contenttool {

namespace {

// The unsigned char parameter matters: std::tolower is undefined for negative values, which plain
// char can hold.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Assimp's messages may span lines; the report keeps one.
std::string OneLine(std::string text) {
    // Each break becomes one space and trailing spaces go, so "a\nb\n" becomes "a b".
    for (char& c : text) {
        if (c == '\n' || c == '\r' || c == '\t') {
            c = ' ';
        }
    }
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text.empty() ? "no reason given" : text;
}

// Model units per file unit.
float UnitScale(const aiScene& scene, const std::string& extension) {
    if (extension == ".fbx") {
        double factor = 1.0;
        float single = 1.0f;
        if (scene.mMetaData != nullptr) {
            // Get fails when the stored type differs from the one asked for, so the factor is
            // tried as a double and then as a float.
            if (scene.mMetaData->Get("UnitScaleFactor", factor)) {
                return static_cast<float>(factor);
            }
            if (scene.mMetaData->Get("UnitScaleFactor", single)) {
                return single;
            }
        }
        return 1.0f;
    }
    // Every extension other than .fbx is taken to be in world units.
    return kModelUnitsPerWorldUnit;
}

} // namespace

bool ImportModel(const std::filesystem::path& file, std::vector<MeshData>& meshes, std::string& error) {
    // The importer owns the scene, so everything needed is copied out before it goes out of scope.
    Assimp::Importer importer;
    // Points and lines are no part of a model.
    importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE, aiPrimitiveType_POINT | aiPrimitiveType_LINE);
    // SortByPType splits meshes of mixed primitives, which is what lets the setting above drop
    // points and lines. PreTransformVertices bakes the node transforms into the vertices, so the
    // node tree need not be walked below.
    const unsigned flags = aiProcess_Triangulate | aiProcess_JoinIdenticalVertices | aiProcess_GenNormals |
                           aiProcess_SortByPType | aiProcess_FlipUVs | aiProcess_PreTransformVertices |
                           aiProcess_ValidateDataStructure;
    const aiScene* scene = importer.ReadFile(file.string(), flags);
    // Assimp can return a scene and still flag it as incomplete; that counts as a failure too.
    if (scene == nullptr || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE) != 0) {
        error = "cannot be read as a model: " + OneLine(importer.GetErrorString());
        return false;
    }
    const float scale = UnitScale(*scene, Lower(file.extension().string()));
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh& source = *scene->mMeshes[m];
        if ((source.mPrimitiveTypes & aiPrimitiveType_TRIANGLE) == 0 || source.mNumFaces == 0) {
            continue;
        }
        MeshData mesh;
        mesh.vertices.resize(source.mNumVertices);
        for (unsigned v = 0; v < source.mNumVertices; ++v) {
            Vertex& out = mesh.vertices[v];
            const aiVector3D& p = source.mVertices[v];
            // Only positions are scaled; normals are directions and keep unit length.
            out.position = Vector3(p.x, p.y, p.z) * scale;
            if (source.mNormals != nullptr) {
                const aiVector3D& n = source.mNormals[v];
                out.normal = Vector3(n.x, n.y, n.z);
                const float length = out.normal.Length();
                // ComputeTangents relies on unit normals when it projects the tangent. A zero
                // normal stays zero instead of becoming NaN.
                out.normal = length > 1e-12f ? out.normal / length : Vector3{};
            }
            // Without a first set all vertices keep the same default coordinate, so
            // ComputeTangents finds no texture area and leaves the tangents zero.
            if (source.mTextureCoords[0] != nullptr) {
                out.texCoords = Vector2(source.mTextureCoords[0][v].x, source.mTextureCoords[0][v].y);
            }
            if (source.mColors[0] != nullptr) {
                const aiColor4D& c = source.mColors[0][v];
                out.color = Color(c.r, c.g, c.b, c.a);
            }
        }
        for (unsigned f = 0; f < source.mNumFaces; ++f) {
            const aiFace& face = source.mFaces[f];
            if (face.mNumIndices != 3) {
                continue;
            }
            // Assimp's indices count from 0 within each mesh, as MeshData's do, so no offset is
            // added.
            mesh.indices.insert(mesh.indices.end(), {face.mIndices[0], face.mIndices[1], face.mIndices[2]});
        }
        ComputeTangents(mesh);
        meshes.push_back(std::move(mesh));
    }
    if (meshes.empty()) {
        error = "cannot be read as a model: the file holds no triangles";
        return false;
    }
    return true;
}

} // namespace contenttool
