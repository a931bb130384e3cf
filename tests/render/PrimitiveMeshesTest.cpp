/*
 * Checks the built-in meshes on a live GL context, from their vertex data and attribute layout
 * through to pixels read back after drawing. PrimitiveMeshesTest creates the global meshes before
 * each test and deletes them afterwards, and SpriteBatchTest adds a sprite program and a small
 * render target on top. Most drawing tests follow one path: fill a framebuffer with a known
 * colour, set uniforms, draw, then compare single pixels with values worked out by hand. The mesh
 * pointers are globals shared by all tests, so each test depends on the fixture having rebuilt
 * them.
 */
#include "render/FrameBuffer.h"
#include "resources/PrimitiveMeshes.h"
#include "resources/ShaderResource.h"

#include "support/GlTestContext.h"

#include <gmock/gmock.h>

namespace {

using testsupport::GlErrors;
using testsupport::GlTest;
using testsupport::ReadPixel;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Runs fn with stderr captured and returns what it printed. Googletest allows one capture per
// stream at a time, so this must not be called while stderr is already being captured.
std::string Quiet(void (*fn)()) {
    testing::internal::CaptureStderr();
    fn();
    return testing::internal::GetCapturedStderr();
}

class PrimitiveMeshesTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be tested here before any mesh is created without a context.
        if (IsSkipped() || HasFatalFailure()) return;
        m_InitOutput = Quiet(InitPrimitiveMeshes);
    }
    void TearDown() override {
        // FontQuadMesh serves as the sign that the meshes exist. It is null after a skipped set-up
        // and after the deletion test, and in both cases there is nothing left to delete.
        if (FontQuadMesh != nullptr) Quiet(DeletePrimitiveMeshes);
    }
    std::string m_InitOutput;
};

TEST_F(PrimitiveMeshesTest, FourMeshesWithTheirGeometry) {
    EXPECT_EQ(m_InitOutput, "initializing primitive meshes...\n");
    // ASSERT rather than EXPECT, because the lines below dereference these pointers.
    ASSERT_NE(FontQuadMesh, nullptr);
    ASSERT_NE(ScreenQuadMesh, nullptr);
    ASSERT_NE(BatchQuadMesh, nullptr);
    ASSERT_NE(SkyboxCubeMesh, nullptr);

    EXPECT_TRUE(FontQuadMesh->dynamic);
    EXPECT_FALSE(ScreenQuadMesh->dynamic);
    EXPECT_TRUE(BatchQuadMesh->instanced);
    EXPECT_FALSE(ScreenQuadMesh->instanced);
    // Both index orders split the quad along the diagonal from 0 to 2. The triangle 2, 3, 0 is 0,
    // 2, 3 started at another corner, so the winding is the same too.
    EXPECT_THAT(ScreenQuadMesh->indices, ElementsAre(0, 1, 2, 2, 3, 0));
    EXPECT_THAT(BatchQuadMesh->indices, ElementsAre(0, 1, 2, 2, 3, 0));
    EXPECT_THAT(FontQuadMesh->indices, ElementsAre(0, 1, 2, 0, 2, 3));

    ASSERT_EQ(ScreenQuadMesh->vertices.size(), 4u);
    // Corners run clockwise from the top left, with y up. The texture coordinates below have v
    // growing downwards, so the top edge has v = 0.
    const Vector3 positions[4] = {{-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, -0.5f, 0}};
    const Vector2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (std::size_t i = 0; i < 4; ++i) {
        const Vertex& v = ScreenQuadMesh->vertices[i];
        EXPECT_EQ(v.position, positions[i]);
        EXPECT_EQ(v.texCoords, uvs[i]);
        EXPECT_EQ(v.normal, Vector3(0, 0, 1));
        EXPECT_EQ(v.color, Color(1, 1, 1, 1));
    }
    GLint usage = 0;
    // Asks GL itself, so the mesh's dynamic flag is known to have reached the buffer's usage hint.
    glGetNamedBufferParameteriv(FontQuadMesh->vertexBuffer, GL_BUFFER_USAGE, &usage);
    EXPECT_EQ(usage, GL_DYNAMIC_DRAW);

    // Six faces of two triangles with three vertices each give 36. With no index list, every
    // corner is stored again for each triangle that uses it.
    ASSERT_EQ(SkyboxCubeMesh->vertices.size(), 36u);
    EXPECT_THAT(SkyboxCubeMesh->indices, IsEmpty());
    for (const Vertex& v : SkyboxCubeMesh->vertices) {
        // Each corner has coordinates of 1 or -1, for example (-1, 1, -1), whose absolute values
        // add up to 3. These are exact in float, so no tolerance is needed.
        EXPECT_EQ(std::abs(v.position.x) + std::abs(v.position.y) + std::abs(v.position.z), 3.0f);
        EXPECT_EQ(v.normal, Vector3(0, 0, 0));
    }

    // The batch layout: locations 4 to 11 from the batch buffer, 88 bytes per instance.
    glBindVertexArray(BatchQuadMesh->vao);
    // Floats per attribute: 4 + 4 + 4 + 4 + 1 + 1 + 1 + 3 = 22, and 22 * 4 bytes is the stride of
    // 88.
    const GLint sizes[8] = {4, 4, 4, 4, 1, 1, 1, 3};
    uintptr_t offset = 0;
    for (GLuint i = 0; i < 8; ++i) {
        GLint size = 0, stride = 0, divisor = 0, buffer = 0;
        void* pointer = nullptr;
        glGetVertexAttribiv(4 + i, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
        glGetVertexAttribiv(4 + i, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
        glGetVertexAttribiv(4 + i, GL_VERTEX_ATTRIB_ARRAY_DIVISOR, &divisor);
        glGetVertexAttribiv(4 + i, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
        glGetVertexAttribPointerv(4 + i, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
        EXPECT_EQ(size, sizes[i]) << i;
        EXPECT_EQ(stride, 88) << i;
        // A divisor of 1 moves the attribute on once per instance instead of once per vertex.
        EXPECT_EQ(divisor, 1) << i;
        EXPECT_EQ(static_cast<GLuint>(buffer), BatchQuadMesh->batchBuffer) << i;
        // With a buffer bound to the attribute, the pointer is a byte offset into it. The offsets
        // run 0, 16, 32, 48, 64, 68, 72, 76, and the last attribute's 12 bytes end at 88, leaving
        // no gap.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(pointer), offset) << i;
        offset += static_cast<uintptr_t>(sizes[i]) * 4;
    }
    glBindVertexArray(0);
    EXPECT_EQ(BatchQuadMesh->nextAttribute, 12);
    EXPECT_THAT(GlErrors(), IsEmpty());
}

TEST_F(PrimitiveMeshesTest, DeletionReleasesAllFourInOrder) {
    // The names are copied first because deletion sets the mesh pointers to null.
    const GLuint vaos[4] = {ScreenQuadMesh->vao, BatchQuadMesh->vao, SkyboxCubeMesh->vao, FontQuadMesh->vao};
    EXPECT_EQ(Quiet(DeletePrimitiveMeshes), "Deleting primitive meshes...\n");
    EXPECT_EQ(FontQuadMesh, nullptr);
    EXPECT_EQ(ScreenQuadMesh, nullptr);
    EXPECT_EQ(BatchQuadMesh, nullptr);
    EXPECT_EQ(SkyboxCubeMesh, nullptr);
    for (const GLuint vao : vaos) {
        EXPECT_FALSE(glIsVertexArray(vao));
    }
}

// Draws with the sprite program into a small colour framebuffer.
class SpriteBatchTest : public PrimitiveMeshesTest {
protected:
    static constexpr int kSize = 32;

    void SetUp() override {
        PrimitiveMeshesTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        testing::internal::CaptureStderr();
        m_Sprite = std::make_unique<ShaderResource>("Resources/Shaders/Sprite.fs", "Resources/Shaders/Sprite.vs", "");
        testing::internal::GetCapturedStderr();
        m_Target = std::make_unique<ColorFrameBuffer>(kSize, kSize);
        m_Target->Bind(GL_FRAMEBUFFER);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        m_Sprite->Use();
        // The sprite colours in these tests use only channels of 0 and 1, which a power curve maps
        // to themselves.
        m_Sprite->SetFloat("gamma", 2.2f);
        // With three identity matrices the instance's own transform places the quad straight in
        // clip space, which is 2 units wide. A scale of 2 fills the target and a scale of 1 covers
        // half of it.
        m_Sprite->SetMat4("_M", Matrix4x4::Identity());
        m_Sprite->SetMat4("_V", Matrix4x4::Identity());
        m_Sprite->SetMat4("_P", Matrix4x4::Identity());
        m_Sprite->SetInt("NoTex", 1);
    }
    void TearDown() override {
        if (m_Target) m_Target->Unbind();
        // GL puts off deleting a program while it is current, so it is released before m_Sprite is
        // reset.
        glUseProgram(0);
        testing::internal::CaptureStderr();
        m_Sprite.reset();
        testing::internal::GetCapturedStderr();
        m_Target.reset();
        PrimitiveMeshesTest::TearDown();
    }

    // A sprite instance: the quad scaled by (sx, sy) and moved to (x, y).
    static std::vector<float> Instance(float x, float y, float sx, float sy, Color c, float fillType = 0,
                                       float fillAmount = 1) {
        // The 22 floats in attribute order: three matrix rows with the translation in the fourth
        // column, the colour, then fill type, fill amount and four zeros.
        return {sx, 0, 0, x, 0, sy, 0, y, 0, 0, 1, 0, c.r, c.g, c.b, c.a, fillType, fillAmount, 0, 0, 0, 0};
    }

    std::unique_ptr<ShaderResource> m_Sprite;
    std::unique_ptr<ColorFrameBuffer> m_Target;
};

TEST_F(SpriteBatchTest, UntexturedSpritesTakeTheirColourAndFill) {
    // Left half of the target: a green sprite; right half: a red one filled half-way from the left.
    std::vector<float> data = Instance(-0.5f, 0.0f, 1.0f, 2.0f, Color(0, 1, 0, 1));
    // Centred at 0.5 with width 1, it spans x from 0 to 1, which is pixel columns 16 to 31. Half
    // filled from the left, it colours columns 16 to 23.
    const std::vector<float> second = Instance(0.5f, 0.0f, 1.0f, 2.0f, Color(1, 0, 0, 1), 1.0f, 0.5f);
    data.insert(data.end(), second.begin(), second.end());
    DrawPrimitiveBatch(2, data);
    EXPECT_EQ(BatchQuadMesh->instanceCount, 2u);
    EXPECT_EQ(BatchQuadMesh->batchData.size(), 44u);

    EXPECT_THAT(ReadPixel(4, kSize / 2), ElementsAre(0, 255, 0, 255));
    // Column 19 lies inside the filled part. Column 29, read next, lies past it and still shows
    // the clear colour.
    EXPECT_THAT(ReadPixel(kSize / 2 + 3, kSize / 2), ElementsAre(255, 0, 0, 255));   // filled part
    EXPECT_THAT(ReadPixel(kSize - 3, kSize / 2), ElementsAre(0, 0, 0, 255));         // beyond the fill
    EXPECT_THAT(GlErrors(), IsEmpty());
}

TEST_F(SpriteBatchTest, CountIsCutToTheDataAndZeroDrawsNothing) {
    // Five instances are asked for, but 22 floats hold only one, so the count drops to 1.
    DrawPrimitiveBatch(5, Instance(0, 0, 2, 2, Color(0, 0, 1, 1)));
    EXPECT_EQ(BatchQuadMesh->instanceCount, 1u);
    EXPECT_THAT(ReadPixel(kSize / 2, kSize / 2), ElementsAre(0, 0, 255, 255));

    // Without this clear the blue sprite would still be at the centre, and drawing nothing could
    // not be told from drawing it again.
    glClear(GL_COLOR_BUFFER_BIT);
    DrawPrimitiveBatch(0, {});
    EXPECT_EQ(BatchQuadMesh->instanceCount, 0u);
    EXPECT_THAT(BatchQuadMesh->batchData, IsEmpty());
    EXPECT_THAT(ReadPixel(kSize / 2, kSize / 2), ElementsAre(0, 0, 0, 255));

    // A list that is no multiple of 22 is uploaded whole; only whole instances draw.
    std::vector<float> odd = Instance(0, 0, 2, 2, Color(1, 1, 1, 1));
    // 30 floats hold one whole instance and 8 left over, so the count is 30 / 22 = 1, while the
    // buffer takes all 30 * 4 = 120 bytes.
    odd.resize(30, 0.0f);
    DrawPrimitiveBatch(2, odd);
    EXPECT_EQ(BatchQuadMesh->instanceCount, 1u);
    GLint size = 0;
    glGetNamedBufferParameteriv(BatchQuadMesh->batchBuffer, GL_BUFFER_SIZE, &size);
    EXPECT_EQ(size, 120);
    EXPECT_THAT(GlErrors(), IsEmpty());
}

TEST_F(PrimitiveMeshesTest, ScreenProgramCompositesPictureAndBloomWithExposure) {
    testing::internal::CaptureStderr();
    ShaderResource screen("Resources/Shaders/DefaultScreen.fs", "Resources/Shaders/DefaultScreen.vs", "");
    testing::internal::GetCapturedStderr();
    ColorFrameBuffer picture(8, 8), bloom(8, 8), target(8, 8);
    // Clearing gives each source one flat colour, so the result does not depend on where the
    // shader samples it.
    picture.Bind(GL_FRAMEBUFFER);
    glClearColor(0.5f, 0.25f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    bloom.Bind(GL_FRAMEBUFFER);
    glClearColor(0.25f, 0.25f, 0.5f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    target.Bind(GL_FRAMEBUFFER);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);

    screen.Use();
    screen.SetInt("_Blur", 1);
    screen.SetFloat("exposure", 0.8f);
    // A sampler uniform holds a texture unit number, so 0 and 1 here must match the units given to
    // BindTexture below.
    screen.SetInt("_MainTex", 0);
    screen.SetInt("_Bloom", 1);
    screen.SetVec2("_ScreenAspect", Vector2(1, 1));
    picture.BindTexture(0);
    bloom.BindTexture(1);
    ScreenQuadMesh->instanced = false;
    ScreenQuadMesh->Draw();

    // (0.5 + 0.25, 0.25 + 0.25, 0 + 0.5) * 0.8, opaque, in every corner.
    EXPECT_THAT(ReadPixel(0, 0), ElementsAre(153, 102, 102, 255));
    // The quad's vertices reach only from -0.5 to 0.5, so matching pixels in opposite corners show
    // that it was stretched over the whole target.
    EXPECT_THAT(ReadPixel(7, 7), ElementsAre(153, 102, 102, 255));
    target.Unbind();
    glActiveTexture(GL_TEXTURE0);
    glUseProgram(0);
    EXPECT_THAT(GlErrors(), IsEmpty());
}

TEST_F(PrimitiveMeshesTest, SkyboxCubeFacesTheInside) {
    // Every triangle turns counter-clockwise seen from the centre: its normal
    // by the right-hand rule points at the centre.
    const auto& v = SkyboxCubeMesh->vertices;
    for (std::size_t i = 0; i < v.size(); i += 3) {
        const Vector3 a = v[i].position, b = v[i + 1].position, c = v[i + 2].position;
        const Vector3 normal = Vector3::Cross(b - a, c - a);
        // For a triangle on the face z = -1 with corners (-1, -1, -1), (1, -1, -1), (1, 1, -1),
        // the cross product is (0, 0, 4). Its dot product with the triangle's midpoint is -4, so
        // it points inwards.
        EXPECT_LT(Vector3::Dot(normal, (a + b + c) / 3.0f), 0.0f) << "triangle " << i / 3;
    }

    // Drawn with back faces culled, it covers the whole view from inside.
    testing::internal::CaptureStderr();
    ShaderResource shader("Resources/Shaders/Default.fs", "Resources/Shaders/Default.vs", "");
    testing::internal::GetCapturedStderr();
    ColorDepthFrameBuffer target(16, 16);
    target.Bind(GL_FRAMEBUFFER);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glEnable(GL_DEPTH_TEST);
    shader.Use();
    shader.SetMat4("_P", Matrix4x4::Perspective(90.0f, 1.0f, 0.1f, 100.0f));
    // The view is tilted off the axis. Looking straight along -z at 90 degrees would show one face
    // only, and the others would go untested.
    shader.SetMat4("_V", Matrix4x4::LookAt(Vector3(0, 0, 0), Vector3(0.3f, 0.2f, -1), Vector3(0, 1, 0)));
    // One white instance with the identity matrix keeps the cube at its own size around the
    // camera.
    const InstanceRecord identity{Matrix4x4::Identity(), Color(1, 1, 1, 1)};
    SkyboxCubeMesh->UploadInstances(&identity, sizeof(identity), 1);
    SkyboxCubeMesh->Draw();
    int covered = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // The clear colour has no red, so any red means the cube covered the pixel. A single
            // culled triangle in view would bring the count below 16 * 16 = 256.
            covered += ReadPixel(x, y)[0] > 0 ? 1 : 0;
        }
    }
    EXPECT_EQ(covered, 256);
    target.Unbind();
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glUseProgram(0);
    EXPECT_THAT(GlErrors(), IsEmpty());
}

} // namespace
