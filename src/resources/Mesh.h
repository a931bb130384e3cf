#pragma once

#include "core/math/Color.h"
#include "core/math/Matrix4x4.h"
#include "core/math/Vector3.h"
#include "resources/Vertex.h"

#include <GL/glew.h>

#include <cstdint>
#include <string>
#include <vector>

// One vertex attribute as GL reads it.
struct VertexAttribute {
    GLenum type = GL_FLOAT;
    int32_t count = 0;
    bool normalized = false;
};

struct VertexLayout {
    std::vector<VertexAttribute> attributes;
    int32_t stride = 0;
};

// An attribute as the default layout describes it: a component count and a
// type name.
struct VertexAttributeDesc {
    int32_t count = 0;
    std::string typeName;
};

// The eight fields of Vertex, in order.
std::vector<VertexAttributeDesc> GetDefaultVertexLayout();
// A name containing "int" gives a normalised GL_INT attribute, otherwise one
// containing "float" a GL_FLOAT attribute, any other name no attribute; each
// attribute adds count * 4 bytes to the stride.
VertexLayout ToVertexLayout(const std::vector<VertexAttributeDesc>& descriptions);

// The unit of a mesh's instance buffer: a model matrix (the last element of
// each row carries per-instance data for the shaders) and a colour.
struct InstanceRecord {
    Matrix4x4 model;
    Color color;
};
static_assert(sizeof(InstanceRecord) == 80, "an instance record is 80 bytes");

// A model draws at most this many of its meshes.
inline constexpr std::size_t kMaxModelMeshes = 30;

// The GPU side of one piece of geometry: a vertex array with its vertex,
// batch, index, instance and auxiliary buffers, and CPU copies of the
// vertices and indices. Attribute locations after construction:
//   0-7   the Vertex fields (vertex buffer, stride 104)
//   8-11  rows 0-3 of the instance's model matrix (instance buffer, stride 80, divisor 1)
//   12    the instance colour
//   13    four floats per vertex from the auxiliary buffer (stride 16)
// Every GL call is preceded by the GL error check. Main thread only, with the
// OpenGL context current.
class Mesh {
public:
    static constexpr uint32_t kVertexBytes = 104;
    static constexpr uint32_t kInstanceBytes = 80;
    static constexpr uint32_t kInstanceBufferBytes = 48000;
    static constexpr uint32_t kInstanceCapacity = kInstanceBufferBytes / kInstanceBytes; // 600
    static constexpr uint32_t kAuxBufferBytes = 4800;

    Mesh();
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    // Declares the layout's attributes on `buffer` with `divisor`, from
    // location `start` (-1: from nextAttribute). Leaves the vertex array bound.
    void SetVertexAttributes(GLuint buffer, const VertexLayout& layout, uint8_t divisor, int32_t start);
    // Uploads `vertices` to the vertex buffer (dynamic or static by `dynamic`).
    void UploadVertices();
    // Takes the indices over; a non-empty list is uploaded and recorded in the
    // vertex array, an empty one leaves indexCount and the element buffer as
    // they were.
    void SetIndices(std::vector<uint32_t> newIndices);
    // Triangles: indexed when `indices` is not empty; instanced when `instanced`.
    void Draw();
    // The per-mesh step of uploading a model's instances: `count` records of
    // 80 bytes from `data` (at most byteCount / 80 of them are read). The
    // buffer holds 600; a larger upload is kept and drawn 600 at a time.
    // Leaves the vertex array bound.
    void UploadInstances(const InstanceRecord* data, uint32_t byteCount, int32_t count);
    // The position of every vertex, in order.
    std::vector<Vector3> GetVertexPositions() const;

    int32_t nextAttribute = 0;
    GLuint vao = 0;
    GLuint vertexBuffer = 0;
    GLuint batchBuffer = 0;
    GLuint indexBuffer = 0;
    uint32_t indexCount = 0;
    uint32_t instanceCount = 0;
    std::vector<float> batchData;
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    bool dynamic = false;
    bool instanced = false;
    GLuint instanceBuffer = 0;
    GLuint auxBuffer = 0;

private:
    void DrawCall(uint32_t instances);

    // Every instance of the last upload when there were more than the buffer
    // holds; empty otherwise.
    std::vector<InstanceRecord> m_InstanceOverflow;
};

// Deletes one buffer and clears its name (0 is ignored).
void DeleteGLBuffer(GLuint& name);
// Deletes the mesh's vertex array and clears its name.
void DeleteGLVertexArray(Mesh& mesh);
