/*
 * Checks the mesh class against real GL state: its vertex array layout, its buffers, its clean-up,
 * and the pixels it draws. The layout tests query GL through small helpers that return an
 * attribute as a value to compare with a table. The drawing tests share a fixture that binds a
 * small blue-cleared framebuffer and the default shader. Each of them uploads vertices or picks a
 * built-in mesh, uploads instance records, draws, and reads pixels back, in that order.
 */
#include "render/FrameBuffer.h"
#include "resources/Mesh.h"
#include "resources/PrimitiveMeshes.h"
#include "resources/ShaderResource.h"

#include "support/GlTestContext.h"

#include <gmock/gmock.h>

#include <cmath>

namespace {

using testsupport::GlErrors;
using testsupport::GlTest;
using testsupport::ReadPixel;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// One vertex attribute as GL describes it. It serves both as the expected row in a table and as
// the part of the state read back, so the two can be compared field by field.
struct Attribute {
    GLuint location;
    GLint size;
    GLenum type;
    bool normalized;
    GLint stride;
    uintptr_t offset;
    GLuint divisor;
};

struct AttributeState {
    bool enabled;
    Attribute attribute;
    GLuint buffer;
};

// Attribute queries answer for the vertex array that is bound at the time, so the function binds
// the one asked for and leaves none bound afterwards. A caller that needs its own vertex array
// must bind it again.
AttributeState ReadAttribute(GLuint vao, GLuint location) {
    glBindVertexArray(vao);
    GLint enabled = 0, size = 0, type = 0, normalized = 0, stride = 0, divisor = 0, buffer = 0;
    glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
    glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_TYPE, &type);
    glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &normalized);
    glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
    glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_DIVISOR, &divisor);
    glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
    void* pointer = nullptr;
    // GL hands the offset back as a pointer. With a buffer attached it is really a byte offset, so
    // it is turned into an integer for comparison.
    glGetVertexAttribPointerv(location, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
    glBindVertexArray(0);
    return {enabled != 0,
            {location, size, static_cast<GLenum>(type), normalized != 0, stride, reinterpret_cast<uintptr_t>(pointer),
             static_cast<GLuint>(divisor)},
            static_cast<GLuint>(buffer)};
}

// Uses the named-buffer query, which needs no bind and so leaves the current bindings alone.
GLint BufferSize(GLuint buffer) {
    GLint size = 0;
    glGetNamedBufferParameteriv(buffer, GL_BUFFER_SIZE, &size);
    return size;
}

void ExpectAttribute(const Mesh& mesh, const Attribute& want, GLuint buffer) {
    const AttributeState got = ReadAttribute(mesh.vao, want.location);
    // Failures inside this helper report the same source lines for each call; the trace adds which
    // location was being checked.
    SCOPED_TRACE("location " + std::to_string(want.location));
    EXPECT_TRUE(got.enabled);
    EXPECT_EQ(got.attribute.size, want.size);
    EXPECT_EQ(got.attribute.type, want.type);
    EXPECT_EQ(got.attribute.normalized, want.normalized);
    EXPECT_EQ(got.attribute.stride, want.stride);
    EXPECT_EQ(got.attribute.offset, want.offset);
    EXPECT_EQ(got.attribute.divisor, want.divisor);
    EXPECT_EQ(got.buffer, buffer);
}

class MeshTest : public GlTest {};

TEST_F(MeshTest, ConstructionDeclaresTheFixedLocations) {
    Mesh mesh;
    // Eight vertex fields, five instance rows and one auxiliary attribute take locations 0 to 13,
    // so the next free one is 14.
    EXPECT_EQ(mesh.nextAttribute, 14);
    EXPECT_EQ(mesh.indexCount, 0u);
    EXPECT_EQ(mesh.instanceCount, 0u);
    // With 80 bytes per instance record this is room for 600 instances, fewer than the 1000 that a
    // drawing test uploads later.
    EXPECT_EQ(BufferSize(mesh.instanceBuffer), 48000);
    EXPECT_EQ(BufferSize(mesh.auxBuffer), 4800);
    // Each offset is the sum of the sizes before it: 16, then 16 + 12 = 28, 28 + 12 = 40, 40 + 8 =
    // 48, up to 88 + 16 = 104, the stride. A change to the vertex struct has to be carried into
    // these numbers and into the layout together.
    const Attribute vertexFields[] = {
        {0, 4, GL_FLOAT, false, 104, 0, 0},  {1, 3, GL_FLOAT, false, 104, 16, 0}, {2, 3, GL_FLOAT, false, 104, 28, 0},
        {3, 2, GL_FLOAT, false, 104, 40, 0}, {4, 3, GL_FLOAT, false, 104, 48, 0}, {5, 3, GL_FLOAT, false, 104, 60, 0},
        {6, 4, GL_INT, true, 104, 72, 0},    {7, 4, GL_FLOAT, false, 104, 88, 0},
    };
    for (const Attribute& a : vertexFields) {
        ExpectAttribute(mesh, a, mesh.vertexBuffer);
    }
    // An instance record is a 4x4 matrix and a colour, 64 + 16 = 80 bytes. A matrix does not fit
    // in one attribute, so it takes locations 8 to 11 and the colour takes 12. Divisor 1 moves
    // these on once per instance instead of once per vertex.
    for (GLuint row = 0; row < 5; ++row) {
        ExpectAttribute(mesh, {8 + row, 4, GL_FLOAT, false, 80, row * 16u, 1}, mesh.instanceBuffer);
    }
    // Divisor 0 makes this attribute advance with each vertex, unlike the instance rows before it.
    ExpectAttribute(mesh, {13, 4, GL_FLOAT, false, 16, 0, 0}, mesh.auxBuffer);
    EXPECT_FALSE(ReadAttribute(mesh.vao, 14).enabled);
    EXPECT_THAT(GlErrors(), IsEmpty());
}

TEST_F(MeshTest, DestructionReleasesEveryName) {
    // The names live outside the block so that they can still be checked after the mesh is
    // destroyed.
    GLuint names[6];
    {
        Mesh mesh;
        const GLuint n[6] = {mesh.vao, mesh.vertexBuffer, mesh.batchBuffer, mesh.indexBuffer, mesh.instanceBuffer,
                             mesh.auxBuffer};
        std::copy(std::begin(n), std::end(n), names);
        // Shows the name was in use beforehand; otherwise the false result after the block could
        // just mean it never existed.
        EXPECT_TRUE(glIsVertexArray(names[0]));
    }
    EXPECT_FALSE(glIsVertexArray(names[0]));
    // Starts at 1 because entry 0 is the vertex array, which GL keeps apart from buffers and which
    // was checked above.
    for (int i = 1; i < 6; ++i) {
        EXPECT_FALSE(glIsBuffer(names[i])) << i;
    }
}

// Plain TEST without the GL fixture: turning names into a layout is work on data alone and needs
// no context.
TEST(VertexLayoutTest, TypeNamesBecomeAttributes) {
    struct Case {
        const char* name;
        bool expected;
        GLenum type;
        bool normalized;
    };
    // A type is recognised by what its name contains, so "vec4 float" and "uint32_t" are accepted
    // while "ivec4" is not. When both words occur, as in "point-float-int", int wins. Unsigned
    // names also become GL_INT.
    const Case cases[] = {
        {"float", true, GL_FLOAT, false},       {"int", true, GL_INT, true},
        {"unsigned int", true, GL_INT, true},   {"uint32_t", true, GL_INT, true},
        {"ivec4", false, 0, false},             {"vec4 float", true, GL_FLOAT, false},
        {"double", false, 0, false},            {"", false, 0, false},
        {"point-float-int", true, GL_INT, true},
    };
    for (const Case& c : cases) {
        const VertexLayout layout = ToVertexLayout({{3, c.name}});
        SCOPED_TRACE(c.name);
        // A name that is not recognised is dropped without an error and adds nothing to the
        // stride. A recognised one with three components adds 3 * 4 = 12 bytes.
        ASSERT_EQ(layout.attributes.size(), c.expected ? 1u : 0u);
        EXPECT_EQ(layout.stride, c.expected ? 12 : 0);
        if (c.expected) {
            EXPECT_EQ(layout.attributes[0].type, c.type);
            EXPECT_EQ(layout.attributes[0].normalized, c.normalized);
            EXPECT_EQ(layout.attributes[0].count, 3);
        }
    }
    EXPECT_EQ(ToVertexLayout(GetDefaultVertexLayout()).stride, 104);
    EXPECT_EQ(ToVertexLayout(GetDefaultVertexLayout()).attributes.size(), 8u);
}

TEST_F(MeshTest, IndicesAndPositions) {
    Mesh mesh;
    EXPECT_THAT(mesh.GetVertexPositions(), IsEmpty());
    mesh.vertices.resize(3);
    mesh.vertices[0].position = {1, 2, 3};
    mesh.vertices[2].position = {-4, 5, 6};
    // The middle vertex was never written and reads as the origin, so a resized vertex list starts
    // from zero positions.
    EXPECT_THAT(mesh.GetVertexPositions(), ElementsAre(Vector3(1, 2, 3), Vector3(0, 0, 0), Vector3(-4, 5, 6)));

    mesh.SetIndices({0, 1, 2, 2, 1, 0});
    EXPECT_EQ(mesh.indexCount, 6u);
    // Six indices in 24 bytes means four bytes per index.
    EXPECT_EQ(BufferSize(mesh.indexBuffer), 24);
    GLint elements = 0;
    // The index buffer binding is part of the vertex array's state. Without it an indexed draw
    // from this vertex array would not find the mesh's indices.
    glGetVertexArrayiv(mesh.vao, GL_ELEMENT_ARRAY_BUFFER_BINDING, &elements);
    EXPECT_EQ(static_cast<GLuint>(elements), mesh.indexBuffer);

    // An empty list empties the CPU copy but keeps the count and the buffer.
    mesh.SetIndices({});
    EXPECT_THAT(mesh.indices, IsEmpty());
    EXPECT_EQ(mesh.indexCount, 6u);
    EXPECT_EQ(BufferSize(mesh.indexBuffer), 24);
    EXPECT_THAT(GlErrors(), IsEmpty());
}

// Renders into a small colour-and-depth framebuffer with the default mesh
// program, view and projection identity.
class DrawTest : public MeshTest {
protected:
    // The size matters beyond speed: 40 * 25 gives the 1000 pixels that the instance test fills
    // with one quad each.
    static constexpr int kWidth = 40;
    static constexpr int kHeight = 25;

    void SetUp() override {
        MeshTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Loading the shader and making the target may print to stderr; capturing it keeps those
        // lines out of the test output.
        testing::internal::CaptureStderr();
        m_Shader = std::make_unique<ShaderResource>("Resources/Shaders/Default.fs", "Resources/Shaders/Default.vs", "");
        m_Target = std::make_unique<ColorDepthFrameBuffer>(kWidth, kHeight);
        testing::internal::GetCapturedStderr();
        m_Target->Bind(GL_FRAMEBUFFER);
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Without culling a mesh shows whichever way its triangles wind. The depth test then picks
        // the nearest face, whatever order the faces are drawn in.
        glDisable(GL_CULL_FACE);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        m_Shader->Use();
        m_Shader->SetMat4("_V", Matrix4x4::Identity());
        m_Shader->SetMat4("_P", Matrix4x4::Identity());
    }
    void TearDown() override {
        // After a skipped SetUp the target is still null, so it is tested before use.
        if (m_Target) m_Target->Unbind();
        // GL only marks a program for deletion while it is in use, so it is released before the
        // shader object is destroyed.
        glUseProgram(0);
        testing::internal::CaptureStderr();
        m_Shader.reset();
        testing::internal::GetCapturedStderr();
        m_Target.reset();
        glDisable(GL_DEPTH_TEST);
    }

    std::unique_ptr<ShaderResource> m_Shader;
    std::unique_ptr<ColorDepthFrameBuffer> m_Target;
};

TEST_F(DrawTest, CubeCentreHasTheShaderColourAndCornerTheClearColour) {
    testing::internal::CaptureStderr();
    InitPrimitiveMeshes();
    testing::internal::GetCapturedStderr();

    // Scaling by one half leaves the corners of the target uncovered, so that the clear colour can
    // be checked there.
    const InstanceRecord half{Matrix4x4::UniformScale(0.5f), Color(1.0f, 0.0f, 0.0f, 1.0f)};
    SkyboxCubeMesh->UploadInstances(&half, sizeof(half), 1);
    SkyboxCubeMesh->Draw();

    // The face nearest the viewer faces it (normal along +z after the
    // fragment stage's turn for back faces): lit by the fixed key light.
    const float lit = 0.35f + 0.65f * 0.8f / std::sqrt(0.3f * 0.3f + 0.5f * 0.5f + 0.8f * 0.8f);
    const auto centre = ReadPixel(kWidth / 2, kHeight / 2);
    // The length of (0.3, 0.5, 0.8) is about 0.99, so lit is 0.35 + 0.65 * 0.808 = 0.875 and the
    // expected red is 223. The 2 allows for rounding in the shader and in the 8-bit target.
    EXPECT_NEAR(centre[0], std::lround(lit * 255.0f), 2);
    EXPECT_EQ(centre[1], 0);
    EXPECT_EQ(centre[2], 0);
    EXPECT_THAT(ReadPixel(0, 0), ElementsAre(0, 0, 255, 255));
    EXPECT_THAT(ReadPixel(kWidth - 1, kHeight - 1), ElementsAre(0, 0, 255, 255));
    EXPECT_THAT(GlErrors(), IsEmpty());

    testing::internal::CaptureStderr();
    // The built-in meshes are globals, so they are freed by hand while the context still exists.
    DeletePrimitiveMeshes();
    testing::internal::GetCapturedStderr();
}

TEST_F(DrawTest, MoreInstancesThanTheBufferHoldsAreAllDrawn) {
    // One pixel-sized quad per pixel of the target: 1000 instances.
    Mesh quad;
    quad.vertices.resize(4);
    const float corners[4][2] = {{-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}, {-0.5f, -0.5f}};
    for (int i = 0; i < 4; ++i) {
        quad.vertices[static_cast<std::size_t>(i)].position = {corners[i][0], corners[i][1], 0.0f};
        quad.vertices[static_cast<std::size_t>(i)].normal = {0.0f, 0.0f, 1.0f};
    }
    quad.UploadVertices();
    quad.SetIndices({0, 1, 2, 2, 3, 0});

    std::vector<InstanceRecord> records;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Gives the middle of pixel (x, y) in clip space. For x = 0 it is -1 + 1 / 40 =
            // -0.975; the quad is 2 / 40 = 0.05 wide, so it spans -1 to -0.95, just that pixel.
            // Neighbours touch without overlapping, so a lost instance leaves a visible hole.
            const Vector3 centre(-1.0f + (2.0f * x + 1.0f) / kWidth, -1.0f + (2.0f * y + 1.0f) / kHeight, 0.0f);
            records.push_back({Matrix4x4::Translation(centre) *
                                   Matrix4x4::Scale(Vector3(2.0f / kWidth, 2.0f / kHeight, 1.0f)),
                               Color(1.0f, 0.0f, 0.0f, 1.0f)});
        }
    }
    ASSERT_EQ(records.size(), 1000u);
    // 1000 records of 80 bytes are 80000 bytes, more than the 48000 the instance buffer starts
    // with.
    quad.UploadInstances(records.data(), static_cast<uint32_t>(records.size() * sizeof(InstanceRecord)),
                         static_cast<int32_t>(records.size()));
    EXPECT_EQ(quad.instanceCount, 1000u);
    quad.Draw();

    int drawn = 0;
    std::vector<std::uint8_t> pixels(kWidth * kHeight * 4);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        // The clear colour is pure blue and the quads have no blue, so red without blue marks a
        // covered pixel. The exact red is left open because the shader applies lighting.
        drawn += pixels[i] > 0 && pixels[i + 2] == 0 ? 1 : 0;
    }
    EXPECT_EQ(drawn, 1000);
    EXPECT_THAT(GlErrors(), IsEmpty());

    // A byte count short of the count uploads only what it covers.
    quad.UploadInstances(records.data(), 10 * sizeof(InstanceRecord), 1000);
    // The smaller of the two limits counts: 800 bytes / 80 = 10 records, although 1000 were
    // announced.
    EXPECT_EQ(quad.instanceCount, 10u);
    quad.UploadInstances(records.data(), 0, 0);
    EXPECT_EQ(quad.instanceCount, 0u);
    // Drawing with no instances must be harmless: it may not raise a GL error.
    quad.Draw();
    EXPECT_THAT(GlErrors(), IsEmpty());
}

TEST_F(DrawTest, MeshWithoutIndicesDrawsAllItsVertices) {
    Mesh triangle;
    triangle.vertices.resize(3);
    // One oversized triangle covers the whole target. Its long edge is the line x + y = 2, and the
    // last pixel's centre at (0.975, 0.96) adds up to 1.935, just inside.
    triangle.vertices[0].position = {-1.0f, -1.0f, 0.0f};
    triangle.vertices[1].position = {3.0f, -1.0f, 0.0f};
    triangle.vertices[2].position = {-1.0f, 3.0f, 0.0f};
    triangle.UploadVertices();
    const InstanceRecord identity{Matrix4x4::Identity(), Color(0.0f, 1.0f, 0.0f, 1.0f)};
    triangle.UploadInstances(&identity, sizeof(identity), 1);
    triangle.Draw();
    // The normals were left unset, so the brightness is not predicted; some green and no blue is
    // enough to show the triangle covered this corner.
    EXPECT_GT(ReadPixel(kWidth - 1, kHeight - 1)[1], 0);
    EXPECT_EQ(ReadPixel(kWidth - 1, kHeight - 1)[2], 0);
    EXPECT_THAT(GlErrors(), IsEmpty());
}

} // namespace
