/*
 * Keeps one piece of triangle geometry in OpenGL buffers and draws it plain, indexed or instanced.
 * The constructor creates the GL objects and declares the attributes; the caller then fills
 * `vertices` and calls UploadVertices, may hand over indices and instances, and calls Draw. Which
 * GL call is made depends on whether `indices` is empty and on `instanced`, which UploadInstances
 * sets and no method here clears. Attribute locations come from a running counter, so the order of
 * the declarations in the constructor fixes the numbers the shaders use.
 */
#include "resources/Mesh.h"
#include "resources/ShaderResource.h"

#include "platform/GLError.h"

#include <algorithm>

namespace {

GLenum UsageOf(bool dynamic) { return dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW; }

// An unknown type counts as 0 bytes, which would put the next attribute at the same offset. The
// layouts built in this file use only GL_INT and GL_FLOAT.
int32_t SizeOfType(GLenum type) {
    switch (type) {
    case GL_UNSIGNED_BYTE:
        return 1;
    case GL_INT:
    case GL_UNSIGNED_INT:
    case GL_FLOAT:
        return 4;
    default:
        return 0;
    }
}

// The stride is passed in, not summed, so it must match the counts: five attributes of 4 floats
// are 5 * 4 * 4 = 80 bytes.
VertexLayout FloatLayout(std::initializer_list<int32_t> counts, int32_t stride) {
    VertexLayout layout;
    for (const int32_t count : counts) {
        layout.attributes.push_back({GL_FLOAT, count, false});
    }
    layout.stride = stride;
    return layout;
}

} // namespace

// The counts add up to 26 components of 4 bytes, the 104 bytes of Mesh::kVertexBytes. A change to
// the fields of Vertex has to be repeated here, in the same order.
std::vector<VertexAttributeDesc> GetDefaultVertexLayout() {
    return {{4, "float"}, {3, "float"}, {3, "float"}, {2, "float"},
            {3, "float"}, {3, "float"}, {4, "int"},   {4, "float"}};
}

VertexLayout ToVertexLayout(const std::vector<VertexAttributeDesc>& descriptions) {
    VertexLayout layout;
    for (const VertexAttributeDesc& d : descriptions) {
        if (d.typeName.find("int") != std::string::npos) {
            layout.attributes.push_back({GL_INT, d.count, true});
        } else if (d.typeName.find("float") != std::string::npos) {
            layout.attributes.push_back({GL_FLOAT, d.count, false});
        } else {
            // Skips the stride as well, so the attributes that follow close up as if this one were
            // not there.
            continue;
        }
        layout.stride += d.count * 4;
    }
    return layout;
}

void DeleteGLBuffer(GLuint& name) {
    CheckGLError();
    glDeleteBuffers(1, &name);
    name = 0;
}

void DeleteGLVertexArray(Mesh& mesh) {
    CheckGLError();
    glDeleteVertexArrays(1, &mesh.vao);
    mesh.vao = 0;
}

Mesh::Mesh() {
    CheckGLError();
    glGenVertexArrays(1, &vao);
    for (GLuint* buffer : {&vertexBuffer, &batchBuffer, &indexBuffer, &instanceBuffer, &auxBuffer}) {
        CheckGLError();
        glGenBuffers(1, buffer);
    }
    try {
        CheckGLError();
        glBindVertexArray(vao);
        CheckGLError();
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        CheckGLError();
        // `vertices` is still empty, so this allocates nothing yet. The attribute pointers record
        // the buffer's name and an offset, not its data, so later uploads need no new declaration.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                     UsageOf(dynamic));
        // Takes locations 0 to 7. The two calls with -1 further down continue from there, with 8
        // to 12 and then 13.
        SetVertexAttributes(vertexBuffer, ToVertexLayout(GetDefaultVertexLayout()), 0, -1);

        CheckGLError();
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        CheckGLError();
        glBufferData(GL_ARRAY_BUFFER, kInstanceBufferBytes, nullptr, GL_STATIC_DRAW);
        // The first four attributes are the matrix rows, since a mat4 input takes four consecutive
        // locations. Divisor 1 advances them once per instance instead of once per vertex.
        SetVertexAttributes(instanceBuffer, FloatLayout({4, 4, 4, 4, 4}, kInstanceBytes), 1, -1);

        CheckGLError();
        glBindBuffer(GL_ARRAY_BUFFER, auxBuffer);
        CheckGLError();
        glBufferData(GL_ARRAY_BUFFER, kAuxBufferBytes, nullptr, GL_STATIC_DRAW);
        SetVertexAttributes(auxBuffer, FloatLayout({4}, 16), 0, -1);

        CheckGLError();
        // With the vertex array unbound, an element buffer bound later by other code is not
        // recorded in it.
        glBindVertexArray(0);
        CheckGLError();
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the names
        // generated above have to be deleted here before the exception goes on.
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        for (GLuint* buffer : {&auxBuffer, &instanceBuffer, &indexBuffer, &batchBuffer, &vertexBuffer}) {
            DeleteGLBuffer(*buffer);
        }
        DeleteGLVertexArray(*this);
        throw;
    }
}

Mesh::~Mesh() {
    batchData = {};
    vertices = {};
    indices = {};
    for (GLuint* buffer : {&auxBuffer, &instanceBuffer, &indexBuffer, &batchBuffer, &vertexBuffer}) {
        DeleteGLBuffer(*buffer);
    }
    DeleteGLVertexArray(*this);
}

void Mesh::SetVertexAttributes(GLuint buffer, const VertexLayout& layout, uint8_t divisor, int32_t start) {
    if (start == -1) {
        start = nextAttribute;
    } else {
        // An explicit start moves the counter too: five attributes from location 8 leave it at 13
        // for the next call with -1.
        nextAttribute = start;
    }
    CheckGLError();
    glBindVertexArray(vao);
    CheckGLError();
    // glVertexAttribPointer captures the buffer bound at the time of the call, so this bind must
    // come before the loop.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    uintptr_t offset = 0;
    GLuint location = static_cast<GLuint>(start);
    for (const VertexAttribute& attribute : layout.attributes) {
        CheckGLError();
        glEnableVertexAttribArray(location);
        CheckGLError();
        glVertexAttribPointer(location, attribute.count, attribute.type, attribute.normalized ? GL_TRUE : GL_FALSE,
                              layout.stride, reinterpret_cast<const void*>(offset));
        // Attributes are packed without gaps. For the default layout the offsets are 0, 16, 28,
        // 40, 48, 60, 72 and 88, ending at the stride of 104.
        offset += static_cast<uintptr_t>(attribute.count * SizeOfType(attribute.type));
        CheckGLError();
        glVertexAttribDivisor(location, divisor);
        ++location;
    }
    nextAttribute += static_cast<int32_t>(layout.attributes.size());
}

// Replaces the buffer's whole storage, so the vertex count may change between uploads. DrawCall
// takes its count from `vertices`, so a list that has grown must be uploaded before the next Draw.
void Mesh::UploadVertices() {
    CheckGLError();
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    CheckGLError();
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 UsageOf(dynamic));
}

void Mesh::SetIndices(std::vector<uint32_t> newIndices) {
    indices = std::move(newIndices);
    // The old indexCount may stay for an empty list because DrawCall goes by `indices`, not by the
    // count.
    if (!indices.empty()) {
        indexCount = static_cast<uint32_t>(indices.size());
        CheckGLError();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
        CheckGLError();
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
    }
    CheckGLError();
    glBindVertexArray(vao);
    if (!indices.empty()) {
        CheckGLError();
        // The element buffer binding is part of the vertex array's state, so it is made again with
        // `vao` bound; Draw binds only the vertex array and finds the indices through it.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    }
    CheckGLError();
    glBindVertexArray(0);
}

// Expects the vertex array to be bound by Draw. `instances` has no effect unless `instanced` is
// set.
void Mesh::DrawCall(uint32_t instances) {
    if (!ShaderResource::InUseCanDraw())
        return; // the program in use did not link (said once when it was used)
    const auto vertexCount = static_cast<GLsizei>(vertices.size());
    CheckGLError();
    if (indices.empty()) {
        if (instanced) {
            glDrawArraysInstanced(GL_TRIANGLES, 0, vertexCount, static_cast<GLsizei>(instances));
        } else {
            glDrawArrays(GL_TRIANGLES, 0, vertexCount);
        }
    } else {
        // The null pointer is an offset: the indices are read from the start of the bound element
        // buffer.
        if (instanced) {
            glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(instances));
        } else {
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_INT, nullptr);
        }
    }
}

void Mesh::Draw() {
    CheckGLError();
    glBindVertexArray(vao);
    if (!instanced || m_InstanceOverflow.empty()) {
        DrawCall(instanceCount);
    } else {
        // More instances than the buffer holds: refill it and draw, a buffer's worth at a time.
        const std::size_t total = std::min<std::size_t>(instanceCount, m_InstanceOverflow.size());
        // Each chunk is copied to the start of the buffer, so the attribute offsets hold for all
        // of them: 1500 instances are drawn as 600, 600 and 300. GL runs commands in order, so
        // refilling does not disturb the chunk drawn before. The bound on `total` keeps the reads
        // inside the kept copy even if the public instanceCount was raised.
        for (std::size_t first = 0; first < total; first += kInstanceCapacity) {
            const auto chunk = static_cast<uint32_t>(std::min<std::size_t>(kInstanceCapacity, total - first));
            CheckGLError();
            glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
            CheckGLError();
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(chunk * kInstanceBytes),
                            m_InstanceOverflow.data() + first);
            CheckGLError();
            glBindBuffer(GL_ARRAY_BUFFER, 0);
            DrawCall(chunk);
        }
    }
    CheckGLError();
    glBindVertexArray(0);
}

void Mesh::UploadInstances(const InstanceRecord* data, uint32_t byteCount, int32_t count) {
    // A negative count becomes 0, and the byte count limits the rest: 10 records announced with
    // 400 bytes give 5.
    uint32_t records = count > 0 ? static_cast<uint32_t>(count) : 0;
    records = std::min(records, byteCount / kInstanceBytes);
    if (data == nullptr) {
        records = 0;
    }
    instanceCount = records;
    // Set even when no record is left, so the mesh then draws zero instances, not one plain copy.
    instanced = true;

    CheckGLError();
    glBindVertexArray(vao);
    CheckGLError();
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    CheckGLError();
    // Allocating anew with null lets the driver supply fresh storage instead of waiting for draws
    // that still read the old one.
    glBufferData(GL_ARRAY_BUFFER, kInstanceBufferBytes, nullptr, GL_STATIC_DRAW);
    const uint32_t first = std::min(records, kInstanceCapacity);
    CheckGLError();
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(first * kInstanceBytes), data);
    if (records > kInstanceCapacity) {
        // The copy includes the first 600, because Draw refills the buffer from the beginning each
        // time, and it frees the caller from keeping `data` alive. A smaller upload clears it,
        // which sends Draw back to the single call.
        m_InstanceOverflow.assign(data, data + records);
    } else {
        m_InstanceOverflow.clear();
    }
    CheckGLError();
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Reads the CPU copy, so changes to `vertices` show here even before they are uploaded.
std::vector<Vector3> Mesh::GetVertexPositions() const {
    std::vector<Vector3> positions;
    positions.reserve(vertices.size());
    for (const Vertex& v : vertices) {
        positions.push_back(v.position);
    }
    return positions;
}
