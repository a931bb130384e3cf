/*
 * Loads model files from disk into GL meshes and checks the result, the exact text on standard
 * output and the GL error state. Int and Vertices build file contents as strings, which the tests
 * join and write to a temporary directory. Constructing a ModelResource reads the file and reports
 * problems, AddReference announces a good one as loaded, and the destructor prints the unloading
 * line. The output captures are placed around those three moments. The last test draws a compiled
 * cube off screen and reads pixels back.
 */
#include "resources/ModelResource.h"

#include "CompiledRecords.h"
#include "support/GlTestContext.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using testsupport::GlErrors;

// ".bin" bytes: little-endian counts, 104-byte vertices whose x is their number.
std::string Int(std::int64_t value) {
    // The string is sized first and then overwritten, so zero bytes inside the number are kept.
    // The copy uses the host's byte order, which matches the file on a little-endian machine.
    std::string out(4, '\0');
    const auto bits = static_cast<std::uint32_t>(value);
    std::memcpy(out.data(), &bits, 4);
    return out;
}
std::string Vertices(int count) {
    std::string out;
    for (int v = 0; v < count; ++v) {
        // The engine's own Vertex is written out raw, so its memory layout has to equal the file's
        // 104-byte record. Fields other than x keep their defaults, including the white color
        // checked further down.
        Vertex vertex;
        vertex.position.x = static_cast<float>(v);
        out.append(reinterpret_cast<const char*>(&vertex), sizeof vertex);
    }
    return out;
}

class ModelResourceTest : public testsupport::GlTest {
protected:
    testsupport::TempDir dir;
};

TEST_F(ModelResourceTest, FilesGoodTruncatedAndCorrupt) {
    struct Case {
        const char* name;
        std::string bytes;
        std::size_t meshes;
        const char* line; // what standard output gets ({} stands for the path)
    };
    // The numbers in the messages follow from the bytes: two vertices need 208 bytes where 150 are
    // left, and index 2 is past the end when the vertices are 0 and 1. A file that merely ends
    // early keeps its meshes, while a corrupt one gives none.
    const std::vector<Case> cases = {
        {"one triangle", Int(1) + Int(3) + Vertices(3) + Int(3) + Int(0) + Int(1) + Int(2), 1, ""},
        {"mesh count 0", Int(0), 0, ""},
        {"empty file", "", 0, "Error occurred at reading time!: {}\n"},
        {"ends after the first of two blocks", Int(2) + Int(3) + Vertices(3) + Int(0), 2,
         "Error occurred at reading time!: {}\n"},
        {"trailing bytes", Int(1) + Int(3) + Vertices(3) + Int(0) + "tail", 1, ""},
        {"negative mesh count", Int(-2), 0, "Corrupt Model file!: {} (negative mesh count -2)\n"},
        {"huge vertex count", Int(1) + Int(0x7fffffff) + Int(0), 0,
         "Corrupt Model file!: {} (mesh 0: vertex count 2147483647 needs more than the 4 bytes left)\n"},
        {"huge index count", Int(1) + Int(1) + Vertices(1) + Int(0x7ffffff0), 0,
         "Corrupt Model file!: {} (mesh 0: index count 2147483632 needs more than the 0 bytes left)\n"},
        {"index past the vertices", Int(1) + Int(2) + Vertices(2) + Int(3) + Int(0) + Int(1) + Int(2), 0,
         "Corrupt Model file!: {} (mesh 0: index 2 is past its 2 vertices)\n"},
        {"vertices cut short", Int(1) + Int(2) + Vertices(2).substr(0, 150), 0,
         "Corrupt Model file!: {} (mesh 0: vertex count 2 needs more than the 150 bytes left)\n"},
    };
    for (const Case& c : cases) {
        const std::string path = dir.Write(std::string(c.name) + ".bin", c.bytes).string();
        // An empty line here marks a file that reads without complaint, which is the one kind that
        // also gets the "is loaded" text below.
        std::string expected = c.line;
        if (const std::size_t at = expected.find("{}"); at != std::string::npos) {
            expected.replace(at, 2, path);
        }
        // A corrupt or cut file is not then called loaded when the manager counts it.
        if (expected.empty())
            expected += "Resource: " + path + " is loaded.\n RefCount: 1\n";
        // Capture covers the constructor, AddReference and the destructor. The inner block ends
        // the model's life before the output is fetched, otherwise the unloading line would be
        // missing.
        testing::internal::CaptureStdout();
        {
            ModelResource model(path, QEL::_GUID{});
            EXPECT_EQ(model.GetMeshes().size(), c.meshes) << c.name;
            model.AddReference();
            // The reference is counted even for a file that was refused. What changes is whether
            // it is announced.
            EXPECT_EQ(model._ref_count, 1u) << c.name;
        }
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, expected + "Unloading Resource: " + path + "\n") << c.name;
        EXPECT_TRUE(GlErrors().empty()) << c.name;
    }
}

TEST_F(ModelResourceTest, MeshesHoldTheFileData) {
    // The first mesh has three vertices and no indices. The second is a quad: four vertices and
    // two triangles, 0 1 2 and 2 3 0.
    const std::string path =
        dir.Write("two.bin", Int(2) + Int(3) + Vertices(3) + Int(0) + Int(4) + Vertices(4) + Int(6) + Int(0) + Int(1) +
                                 Int(2) + Int(2) + Int(3) + Int(0))
            .string();
    ModelResource model(path, QEL::_GUID{});
    ASSERT_EQ(model.GetMeshes().size(), 2u);
    const Mesh& first = *model.GetMeshes()[0];
    EXPECT_EQ(first.vertices.size(), 3u);
    EXPECT_TRUE(first.indices.empty()) << "three vertices drawn without an index buffer";
    // Positions are also available apart from the full vertices, and the third must still carry
    // its number as x.
    EXPECT_EQ(first.GetVertexPositions()[2].x, 2.0f);
    EXPECT_EQ(first.vertices[1].color, Color(1, 1, 1, 1));
    const Mesh& second = *model.GetMeshes()[1];
    EXPECT_EQ(second.indices, (std::vector<std::uint32_t>{0, 1, 2, 2, 3, 0}));
    EXPECT_EQ(second.indexCount, 6u);
    GLint bufferBytes = 0;
    // The buffer size is asked of whatever is bound to the target, so the mesh's buffer is bound
    // for the query and released afterwards. Four records of 104 bytes make 416.
    glBindBuffer(GL_ARRAY_BUFFER, second.vertexBuffer);
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &bufferBytes);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    EXPECT_EQ(bufferBytes, 4 * 104);
    EXPECT_TRUE(GlErrors().empty());
}

TEST_F(ModelResourceTest, OnlyPathsContainingBinAreRead) {
    const std::string bytes = Int(1) + Int(3) + Vertices(3) + Int(0);
    // A path that is no .bin is named, read not at all, and never called loaded.
    for (const char* name : {"model.obj", "model.fbx", "model"}) {
        const std::string path = dir.Write(name, bytes).string();
        testing::internal::CaptureStdout();
        {
            ModelResource notBin(path, QEL::_GUID{});
            EXPECT_TRUE(notBin.GetMeshes().empty()) << name;
            // Taking a reference must add no "is loaded" text, which is why the expected output
            // below goes straight from the refusal to the unloading line.
            notBin.AddReference();
        }
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "Not a .bin Model file!: " + path + " (nothing read)\nUnloading Resource: " + path + "\n")
            << name;
    }
    // The capture ends before any reference is taken, so a good file is expected to be silent at
    // this point.
    testing::internal::CaptureStdout();
    ModelResource backup(dir.Write("model.bin.bak", bytes).string(), QEL::_GUID{});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(backup.GetMeshes().size(), 1u) << "\".bin\" anywhere in the path";
    std::string backslashed = dir.Write("model.bin", bytes).string();
    // Where '/' is the separator, a backslash is an ordinary character in a file name, so the mesh
    // can load only if the resource converts the path before opening it.
    std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
    ModelResource viaBackslashes(backslashed, QEL::_GUID{});
    EXPECT_EQ(viaBackslashes.GetMeshes().size(), 1u);

    // A file that cannot be opened has its own message, distinct from the reading error given for
    // a file that opens but is empty or ends early.
    const std::string missing = (dir.Path() / "missing.bin").string();
    testing::internal::CaptureStdout();
    ModelResource none(missing, QEL::_GUID{});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Cannot open Model file!: " + missing + "\n");
    EXPECT_TRUE(none.GetMeshes().empty());
}

// Draws a model with positions in model units scaled to clip space.
GLuint FlatColourProgram() {
    // Location 1 has to match the attribute slot in which the mesh supplies its positions. The
    // factor 0.01 brings a coordinate of 50 to 0.5 in clip space, and w = 1 means no perspective.
    const char* vs = "#version 450 core\n"
                     "layout(location = 1) in vec3 position;\n"
                     "void main() { gl_Position = vec4(position * 0.01, 1.0); }\n";
    const char* fs = "#version 450 core\n"
                     "out vec4 colour;\n"
                     "void main() { colour = vec4(0.0, 1.0, 0.0, 1.0); }\n";
    const GLuint program = glCreateProgram();
    for (const auto& [type, source] : {std::pair{GL_VERTEX_SHADER, vs}, std::pair{GL_FRAGMENT_SHADER, fs}}) {
        const GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        // A shader that is still attached is only marked for deletion here. GL frees it when the
        // program is deleted, so the caller has just the program to clean up.
        glDeleteShader(shader);
    }
    glLinkProgram(program);
    return program;
}

TEST_F(ModelResourceTest, CompiledCubeDraws) {
    const std::optional<std::string> cube = compiled_records::CompiledPathOf("Resources/Models/Primitives/Cube.mesh");
    // The path is dereferenced below, so a missing record has to stop the test here.
    ASSERT_TRUE(cube.has_value());
    testing::internal::CaptureStdout();
    ModelResource model(*cube, QEL::_GUID{});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_EQ(model.GetMeshes().size(), 1u);

    // Drawing goes to a 64 by 64 framebuffer of its own, which makes the pixels independent of any
    // window's size or format.
    GLuint fbo = 0, colour = 0, depth = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 64, 64);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    // The depth buffer lets nearer faces of the cube hide farther ones. Without an attachment the
    // depth test enabled below would have no effect.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, 64, 64);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    // The viewport must match the 64 by 64 storage, or the pixel positions read below would not be
    // the centre and a corner.
    glViewport(0, 0, 64, 64);
    // The background is blue and the model green, so a pixel tells directly whether the cube
    // covered it.
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    const GLuint program = FlatColourProgram();
    glUseProgram(program);
    model.Draw();

    // The centre must be covered by the cube. Pixel (1, 1) lies at about -0.95 in clip space on
    // both axes and must stay background, so a cube filling the whole target would fail too.
    EXPECT_EQ(testsupport::ReadPixel(32, 32), (std::array<std::uint8_t, 4>{0, 255, 0, 255}));
    EXPECT_EQ(testsupport::ReadPixel(1, 1), (std::array<std::uint8_t, 4>{0, 0, 255, 255}));
    EXPECT_TRUE(GlErrors().empty());

    // The program, depth test and framebuffer are put back to GL's defaults before the objects are
    // deleted, so that later GL work does not inherit this test's state.
    glUseProgram(0);
    glDeleteProgram(program);
    glDisable(GL_DEPTH_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteRenderbuffers(1, &colour);
    glDeleteRenderbuffers(1, &depth);
    glDeleteFramebuffers(1, &fbo);
}

} // namespace
