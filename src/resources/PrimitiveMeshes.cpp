/*
 * Builds the renderer's shared quads and skybox cube, and draws instanced batches with one of
 * them. The meshes are global raw pointers owned here: initialisation creates and uploads them,
 * deletion frees and nulls them, and a batch draw before or after that does nothing. These calls
 * use OpenGL, so a context must be current.
 */
#include "resources/PrimitiveMeshes.h"

#include "platform/GLError.h"

#include <algorithm>
#include <iostream>

Mesh* FontQuadMesh = nullptr;
Mesh* ScreenQuadMesh = nullptr;
Mesh* BatchQuadMesh = nullptr;
Mesh* SkyboxCubeMesh = nullptr;

namespace {

std::vector<Vertex> QuadVertices() {
    struct Corner {
        Vector3 position;
        Vector2 texCoords;
    };
    // The order is top left, top right, bottom right, bottom left, and the index lists below
    // depend on it. It runs clockwise seen from +z.
    const Corner corners[4] = {{{-0.5f, 0.5f, 0.0f}, {0.0f, 0.0f}},
                               {{0.5f, 0.5f, 0.0f}, {1.0f, 0.0f}},
                               {{0.5f, -0.5f, 0.0f}, {1.0f, 1.0f}},
                               {{-0.5f, -0.5f, 0.0f}, {0.0f, 1.0f}}};
    std::vector<Vertex> vertices;
    for (const Corner& c : corners) {
        Vertex v;
        v.position = c.position;
        v.texCoords = c.texCoords;
        v.normal = {0.0f, 0.0f, 1.0f};
        vertices.push_back(v);
    }
    return vertices;
}

// Faces -z, -x, +x, +z, +y, -y; each triangle turns counter-clockwise seen from the centre.
std::vector<Vertex> SkyboxVertices() {
    // Each row is one face made of two triangles, 6 * 6 = 36 vertices, with no index list.
    static constexpr float kPositions[36][3] = {
        {-1, 1, -1},  {-1, -1, -1}, {1, -1, -1},  {1, -1, -1},  {1, 1, -1},   {-1, 1, -1},
        {-1, -1, 1},  {-1, -1, -1}, {-1, 1, -1},  {-1, 1, -1},  {-1, 1, 1},   {-1, -1, 1},
        {1, -1, -1},  {1, -1, 1},   {1, 1, 1},    {1, 1, 1},    {1, 1, -1},   {1, -1, -1},
        {-1, -1, 1},  {-1, 1, 1},   {1, 1, 1},    {1, 1, 1},    {1, -1, 1},   {-1, -1, 1},
        {-1, 1, -1},  {1, 1, -1},   {1, 1, 1},    {1, 1, 1},    {-1, 1, 1},   {-1, 1, -1},
        {-1, -1, -1}, {-1, -1, 1},  {1, -1, -1},  {1, -1, -1},  {-1, -1, 1},  {1, -1, 1},
    };
    std::vector<Vertex> vertices;
    for (const auto& p : kPositions) {
        Vertex v;
        v.position = {p[0], p[1], p[2]};
        vertices.push_back(v);
    }
    return vertices;
}

// Taking the pointer by reference lets it null the global, so a repeated delete does nothing.
void Destroy(Mesh*& mesh) {
    delete mesh;
    mesh = nullptr;
}

} // namespace

void InitPrimitiveMeshes() {
    std::cerr << "initializing primitive meshes..." << std::endl;
    // A second initialisation frees the old meshes first; overwriting the pointers would leak
    // them.
    if (FontQuadMesh != nullptr || ScreenQuadMesh != nullptr || BatchQuadMesh != nullptr ||
        SkyboxCubeMesh != nullptr) {
        DeletePrimitiveMeshes();
    }

    FontQuadMesh = new Mesh();
    FontQuadMesh->dynamic = true;
    ScreenQuadMesh = new Mesh();
    BatchQuadMesh = new Mesh();
    SkyboxCubeMesh = new Mesh();

    SkyboxCubeMesh->vertices = SkyboxVertices();
    SkyboxCubeMesh->UploadVertices();

    FontQuadMesh->vertices = QuadVertices();
    ScreenQuadMesh->vertices = QuadVertices();
    BatchQuadMesh->vertices = QuadVertices();

    VertexLayout batch;
    // Component counts per attribute, from location 4 up: 4 * 4 + 3 * 1 + 3 = 22 floats, which
    // must equal kBatchInstanceFloats. The stride is then 88 bytes.
    for (const int32_t count : {4, 4, 4, 4, 1, 1, 1, 3}) {
        batch.attributes.push_back({GL_FLOAT, count, false});
    }
    batch.stride = kBatchInstanceFloats * static_cast<int32_t>(sizeof(float));
    BatchQuadMesh->SetVertexAttributes(BatchQuadMesh->batchBuffer, batch, 1, 4);

    ScreenQuadMesh->SetIndices({0, 1, 2, 2, 3, 0});
    ScreenQuadMesh->UploadVertices();
    BatchQuadMesh->SetIndices({0, 1, 2, 2, 3, 0});
    BatchQuadMesh->UploadVertices();

    // The same two triangles as the other quads; the second merely starts at another corner.
    FontQuadMesh->SetIndices({0, 1, 2, 0, 2, 3});
    FontQuadMesh->UploadVertices();

    BatchQuadMesh->instanced = true;
    CheckGLError();
    // The vertex array is unbound so that later binding calls cannot alter the state of the last
    // mesh.
    glBindVertexArray(0);
    CheckGLError();
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void DeletePrimitiveMeshes() {
    std::cerr << "Deleting primitive meshes..." << std::endl;
    Destroy(ScreenQuadMesh);
    Destroy(BatchQuadMesh);
    Destroy(SkyboxCubeMesh);
    Destroy(FontQuadMesh);
}

void DrawPrimitiveBatch(int32_t count, std::vector<float> data) {
    if (BatchQuadMesh == nullptr) {
        return;
    }
    // Must run before data is moved away. The division drops an incomplete last record: 50 floats
    // hold 2 instances, so a count of 5 becomes 2, and a negative count becomes 0.
    const auto available = static_cast<int64_t>(data.size() / kBatchInstanceFloats);
    const int64_t instances = count < 0 ? 0 : std::min<int64_t>(count, available);
    BatchQuadMesh->instanceCount = static_cast<uint32_t>(instances);
    BatchQuadMesh->batchData = std::move(data);

    CheckGLError();
    glBindBuffer(GL_ARRAY_BUFFER, BatchQuadMesh->batchBuffer);
    CheckGLError();
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(BatchQuadMesh->batchData.size() * sizeof(float)),
                 BatchQuadMesh->batchData.data(), GL_STATIC_DRAW);
    CheckGLError();
    glBindBuffer(GL_ARRAY_BUFFER, BatchQuadMesh->batchBuffer);
    CheckGLError();
    // The attributes remember their buffer from when they were set up, so the draw does not need
    // this binding.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    BatchQuadMesh->Draw();
}
