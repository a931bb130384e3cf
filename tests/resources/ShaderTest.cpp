/*
 * Runs shader building, fallback, use and release against a live OpenGL context, checking both the
 * text printed and the state GL reports. Build and Destroy each wrap one step of a shader's life
 * in a capture of standard error, so they cannot be called while a test holds its own capture of
 * that stream. Shader sources are opened relative to the working directory, which must contain
 * Resources/Shaders. GL keeps errors until they are read, so tests that provoke some call GlErrors
 * to drain them before the next check. ShaderMgr's programs are shared by the whole process, and
 * the fixture releases them after each test.
 */
#include "resources/Mesh.h"
#include "resources/ShaderMgr.h"

#include "support/GlTestContext.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testsupport::GlErrors;
using testsupport::GlTest;
using testsupport::TempDir;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Splits at newlines and keeps empty lines between others. A newline at the very end does not add
// an empty line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Moves on by one character after a match, so overlapping matches count too: "aa" occurs twice in
// "aaa".
std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

// Builds a shader with standard error captured and returns what it printed.
std::string Build(std::unique_ptr<ShaderResource>& out, const std::string& fs, const std::string& vs,
                  const std::string& gs = "") {
    testing::internal::CaptureStderr();
    // The constructor does the loading, compiling and linking, so the whole log falls inside the
    // capture. If `out` already held a shader, that one is deleted here and its messages are
    // returned as well.
    out = std::make_unique<ShaderResource>(fs, vs, gs);
    return testing::internal::GetCapturedStderr();
}

// Deleting a shader prints, so it is done under capture to keep the test output readable. An empty
// pointer gives an empty text.
std::string Destroy(std::unique_ptr<ShaderResource>& shader) {
    testing::internal::CaptureStderr();
    shader.reset();
    return testing::internal::GetCapturedStderr();
}

// Asks GL itself, so the answer does not rest on what ShaderResource believes is in use. Zero
// means no program.
GLint CurrentProgram() {
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    return program;
}

// Kept by hand: a new shader file is compiled by the test below only once it is listed here.
// Several fragment files, such as PBR.fs and Hologram.fs, have no vertex file of the same name.
const char* kShaderFiles[] = {
    "DebugDraw.fs",        "DebugDraw.vs",        "Default.fs",       "Default.vs",
    "DefaultScreen.fs",    "DefaultScreen.vs",    "DepthDebugShader.fs", "DepthDebugShader.vs",
    "FontRenderer.fs",     "FontRenderer.vs",     "Grid2D.fs",        "Grid2D.vs",
    "GridFloor.fs",        "GridFloor.vs",        "Hologram.fs",      "PBR.fs",
    "ShadowmapDepth.fs",   "ShadowmapDepth.gs",   "ShadowmapDepth.vs", "Sprite.fs",
    "Sprite.vs",           "downsample.fs",       "equirectangular_to_cubemap.fs",
    "equirectangular_to_cubemap.vs",              "particle.fs",      "particle.vs",
    "prefilterbloom.fs",   "skybox.fs",           "skybox.vs",        "upsample.fs",
};

// Anything that ends in neither .vs nor .gs counts as a fragment shader.
GLenum StageOf(const std::string& file) {
    if (file.ends_with(".vs")) return GL_VERTEX_SHADER;
    if (file.ends_with(".gs")) return GL_GEOMETRY_SHADER;
    return GL_FRAGMENT_SHADER;
}

// Empties ShaderMgr after each test, also when an assertion ended it early. Otherwise ids taken in
// one test would still be taken in the next.
class ShaderTest : public GlTest {
protected:
    void TearDown() override {
        testing::internal::CaptureStderr();
        ShaderMgr::Release();
        testing::internal::GetCapturedStderr();
    }
};

// Compiles each file with plain GL calls. Going through ShaderResource would hide a broken file,
// because that class replaces a failed stage with a default one.
TEST_F(ShaderTest, EverySourceCompilesWithAnEmptyLog) {
    for (const char* file : kShaderFiles) {
        const std::string source = testsupport::ReadFile(std::string("Resources/Shaders/") + file);
        ASSERT_FALSE(source.empty()) << file;
        const GLuint shader = glCreateShader(StageOf(file));
        const char* text = source.c_str();
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        GLint compiled = GL_FALSE, logLength = 0;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &logLength);
        // The reported length includes the terminating zero and is 0 when there is no log, so at
        // least one byte is reserved.
        std::string log(static_cast<std::size_t>(std::max(logLength, 1)), '\0');
        glGetShaderInfoLog(shader, logLength, nullptr, log.data());
        EXPECT_EQ(compiled, GL_TRUE) << file << ": " << log;
        // A length of 0 or 1 both mean an empty log. A warning from the compiler therefore fails
        // the test even though the shader compiled.
        EXPECT_LE(logLength, 1) << file << ": " << log;
        glDeleteShader(shader);
    }
}

TEST_F(ShaderTest, InitBuildsAllSixteenProgramsInOrderWithoutComplaint) {
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    ShaderMgr::Init();
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ(out, "") << "GL errors were reported";
    EXPECT_THAT(err, Not(HasSubstr("Failed")));
    EXPECT_THAT(err, Not(HasSubstr("Warning")));
    EXPECT_THAT(err, Not(HasSubstr("Unable")));
    EXPECT_EQ(ShaderMgr::Count(), 16u);
    for (int id = 0; id < ShaderMgr::kProgramCount; ++id) {
        ShaderResource* shader = ShaderMgr::GetShader(id);
        ASSERT_NE(shader, nullptr) << id;
        EXPECT_TRUE(shader->IsLinked()) << id;
        GLint validated = GL_FALSE, logLength = 0;
        // GL sets this status only through glValidateProgram, so it also shows that each program
        // was validated while being built.
        glGetProgramiv(shader->GetProgram(), GL_VALIDATE_STATUS, &validated);
        glGetProgramiv(shader->GetProgram(), GL_INFO_LOG_LENGTH, &logLength);
        EXPECT_EQ(validated, GL_TRUE) << id;
        EXPECT_LE(logLength, 1) << id;
    }
    // One past the last id gives null.
    EXPECT_EQ(ShaderMgr::GetShader(16), nullptr);

    // Loading lines: geometry, fragment, vertex for each program, programs in
    // the order 0-5, 7-14, 6, 15.
    std::vector<std::string> loaded;
    for (const std::string& line : Lines(err)) {
        if (line.starts_with("Loading shader \"")) {
            // The prefix up to and including the opening quote is 16 characters long, and the
            // closing quote with three dots takes 4, which leaves the bare path.
            loaded.push_back(line.substr(16, line.size() - 16 - 4));
        }
    }
    // Sixteen programs with two files each, plus the single geometry shader.
    ASSERT_EQ(loaded.size(), 33u);
    EXPECT_EQ(loaded[0], "Resources/Shaders/DefaultScreen.fs");
    EXPECT_EQ(loaded[1], "Resources/Shaders/DefaultScreen.vs");
    EXPECT_EQ(loaded[2], "Resources/Shaders/PBR.fs");
    EXPECT_EQ(loaded[12], "Resources/Shaders/Sprite.fs");
    EXPECT_EQ(loaded[18], "Resources/Shaders/ShadowmapDepth.gs");
    EXPECT_EQ(loaded[19], "Resources/Shaders/ShadowmapDepth.fs");
    EXPECT_EQ(loaded[20], "Resources/Shaders/ShadowmapDepth.vs");
    EXPECT_EQ(loaded[29], "Resources/Shaders/FontRenderer.fs");
    EXPECT_EQ(loaded[31], "Resources/Shaders/particle.fs");
    EXPECT_THAT(err, HasSubstr("ShaderResource \"Resources/Shaders/PBR.fs\" was loaded successfully.\n"));

    // Start-up uniforms reached their programs.
    GLint unit = -1;
    // Read back from the program object. The -1 set beforehand cannot be mistaken for the expected
    // unit if the query fails.
    glGetUniformiv(ShaderMgr::GetShader(ShaderMgr::kPBR)->GetProgram(),
                   glGetUniformLocation(ShaderMgr::GetShader(ShaderMgr::kPBR)->GetProgram(), "shadowCubemaps"), &unit);
    EXPECT_EQ(unit, 6);
    GLfloat speed = 0.0f;
    const GLuint hologram = ShaderMgr::GetShader(ShaderMgr::kHologram)->GetProgram();
    glGetUniformfv(hologram, glGetUniformLocation(hologram, "_GlitchSpeed"), &speed);
    EXPECT_FLOAT_EQ(speed, 17.7f);

    testing::internal::CaptureStderr();
    ShaderMgr::Release();
    const std::string released = testing::internal::GetCapturedStderr();
    // One deletion message per program. The count would also show a program deleted twice.
    EXPECT_EQ(Count(released, "Shaders deleted\n"), 16u);
    EXPECT_THAT(released, HasSubstr("Deleting ShaderResource Resources/Shaders/ShadowmapDepth.vs and "
                                    "Resources/Shaders/ShadowmapDepth.fs...\nShaders deleted\n"));
    EXPECT_EQ(ShaderMgr::Count(), 0u);
    EXPECT_THAT(GlErrors(), IsEmpty());
}

// One faulty build. In `expected`, $D stands for the case's temporary folder, whose name is known
// only at run time.
struct BrokenCase {
    const char* name;
    const char* fragment;   // file text, or null for a missing file
    const char* vertex;     // null: the real Default.vs
    const char* geometry;   // null: no geometry stage
    // Other lines may stand between these.
    std::vector<std::string> expected;  // lines that must appear, in this order
    // The state after any fallback, so a broken stage can still end in a linked program.
    bool linked;
};

TEST_F(ShaderTest, BrokenSourcesFallBackAndSayWhy) {
    const std::string good = "#version 450 core\nlayout(location = 3) in vec4 vColor;\n"
                             "layout(location = 0) out vec4 c;\nvoid main() { c = vColor; }\n";
    const std::string badVs = "#version 450 core\nvoid main() { gl_Position = undeclared; }\n";
    const std::string badFs = "#version 450 core\nout vec4 c;\nvoid main() { c = 1.0 +; }\n";
    const std::string badGs = "#version 450 core\nlayout(triangles) in;\nvoid main() { EmitVertex(; }\n";

    // The cases keep pointers into the strings above, which therefore have to outlive this vector.
    // A failed fragment or vertex stage is replaced by its Default file. A failed geometry stage
    // has no replacement and the program links without it.
    const std::vector<BrokenCase> cases = {
        {"missing fragment", nullptr, nullptr, nullptr,
         {"Loading shader \"$D/f.fs\"...", "Unable to load shader \"$D/f.fs\"!",
          "Failed to compile fragment shader: $D/f.fs!",
          "Loading shader \"Resources/Shaders/Default.fs\"...",
          "ShaderResource \"Resources/Shaders/Default.fs\" was loaded successfully."},
         true},
        {"broken fragment", badFs.c_str(), nullptr, nullptr,
         {"Failed to compile fragment shader: $D/f.fs!", "Loading shader \"Resources/Shaders/Default.fs\"..."},
         true},
        {"broken vertex", good.c_str(), badVs.c_str(), nullptr,
         {"Failed to compile vertex shader: $D/v.vs!", "Loading shader \"Resources/Shaders/Default.vs\"..."},
         true},
        {"broken geometry", good.c_str(), nullptr, badGs.c_str(),
         {"Loading shader \"$D/g.gs\"...", "Failed to compile geometry shader: $D/g.gs!"}, true},
    };

    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so that the missing fragment file really is missing and not
        // left over from another case.
        TempDir dir;
        const std::string d = dir.Path().string();
        const std::string fs = d + "/f.fs";
        // For a null fragment nothing is written, but the path is still handed to the shader.
        if (c.fragment != nullptr) dir.Write("f.fs", c.fragment);
        const std::string vs = c.vertex != nullptr ? dir.Write("v.vs", c.vertex).string()
                                                   : std::string("Resources/Shaders/Default.vs");
        const std::string gs = c.geometry != nullptr ? dir.Write("g.gs", c.geometry).string() : std::string();

        std::unique_ptr<ShaderResource> shader;
        const std::string err = Build(shader, fs, vs, gs);
        std::size_t at = 0;
        for (std::string line : c.expected) {
            // Works on the loop's own copy of the line. The folder's path must not itself contain
            // $D, or the replacing would not end.
            for (std::size_t p = line.find("$D"); p != std::string::npos; p = line.find("$D")) {
                line.replace(p, 2, d);
            }
            // Searching from the end of the previous hit enforces the order, and the added newline
            // rejects a line that merely starts with the expected text.
            const std::size_t found = err.find(line + "\n", at);
            ASSERT_NE(found, std::string::npos) << "missing, or out of order: " << line << "\nin:\n" << err;
            at = found + line.size();
        }
        EXPECT_EQ(shader->IsLinked(), c.linked) << err;
        EXPECT_THAT(err, Not(HasSubstr("Failed to link")));
        Destroy(shader);
        // Drains whatever the failed compile left in GL's error queue before the next case.
        GlErrors();
    }
}

TEST_F(ShaderTest, LinkFailureIsReportedWithTheLog) {
    TempDir dir;
    // The fragment stage reads an input that the vertex stage never writes.
    const std::string fs = dir.Write("f.fs", "#version 450 core\nlayout(location = 9) in vec4 nowhere;\n"
                                             "out vec4 c;\nvoid main() { c = nowhere; }\n")
                               .string();
    std::unique_ptr<ShaderResource> shader;
    const std::string err = Build(shader, fs, "Resources/Shaders/Default.vs");
    // Each stage compiles on its own, so no fallback file is tried. The object stays usable as an
    // unlinked shader.
    EXPECT_FALSE(shader->IsLinked());
    const std::string head = "Failed to link shader program: Resources/Shaders/Default.vs and " + fs + "!\n";
    const std::size_t at = err.find(head);
    ASSERT_NE(at, std::string::npos) << err;
    // At least two characters must follow the headline, so a lone newline does not pass for a log.
    EXPECT_GT(err.size(), at + head.size() + 1) << "the link log is missing";
    Destroy(shader);
    GlErrors();
}

// Programs that did not link, as damaged shader files make them: used, set
// and drawn with as a pass would, each frame. None is put in use, nothing is
// drawn and GL reports nothing; the first use says so once, and a linked
// program draws again after it.
TEST_F(ShaderTest, AProgramThatDidNotLinkIsNeverDrawnWith) {
    TempDir dir;
    struct Case {
        const char* name;
        const char* fragment;
    };
    const Case cases[] = {
        {"an input the vertex stage never writes",
         "#version 450 core\nlayout(location = 9) in vec4 nowhere;\nout vec4 c;\nvoid main() { c = nowhere; }\n"},
        {"no main", "#version 450 core\nout vec4 c;\nvoid helper() { c = vec4(1.0); }\n"},
    };
    std::unique_ptr<ShaderResource> good;
    Build(good, "Resources/Shaders/Default.fs", "Resources/Shaders/Default.vs");
    ASSERT_TRUE(good->IsLinked());
    // Three default vertices are enough, since the test only asks whether a draw call is accepted
    // and never looks at pixels.
    Mesh triangle;
    triangle.vertices.resize(3);
    triangle.UploadVertices();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same file. That works because a shader reads its source while
        // it is constructed.
        const std::string fs = dir.Write("f.fs", c.fragment).string();
        std::unique_ptr<ShaderResource> shader;
        Build(shader, fs, "Resources/Shaders/Default.vs");
        ASSERT_FALSE(shader->IsLinked());
        // Clears errors from the failed link, so the check after the loop speaks only for use,
        // setters and drawing.
        GlErrors();
        // Starts from a linked program in use. Finding program 0 after the next Use then proves
        // that the old one was taken out, not just left alone.
        good->Use();
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        // Several rounds, because the message may appear only in the first.
        for (int frame = 0; frame < 3; ++frame) {
            shader->Use();
            EXPECT_EQ(CurrentProgram(), 0);
            EXPECT_FALSE(ShaderResource::InUseCanDraw());
            // Setters on an unlinked program must stay silent too: the exact comparison below
            // leaves no room for a missing-uniform warning.
            shader->SetMat4("_M", Matrix4x4());
            shader->SetVec3("albedo_variable", Vector3(1.0f, 0.0f, 0.0f));
            shader->SetVec4("tint", 1.0f, 1.0f, 1.0f, 1.0f);
            shader->SetFloat("gamma", 2.2f);
            shader->SetInt("albedoMap", 0);
            // GL defines -1 as a location whose value is ignored, so callers need no check of
            // their own.
            EXPECT_EQ(shader->GetUniformLocation("_M"), -1);
            triangle.Draw();
        }
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(out, "");
        EXPECT_EQ(err, "Shader program Resources/Shaders/Default.vs and " + fs + " did not link; nothing is drawn with it\n");
        EXPECT_THAT(GlErrors(), IsEmpty());
        // The unlinked shader must leave no lasting block on drawing once a linked one is used.
        good->Use();
        EXPECT_TRUE(ShaderResource::InUseCanDraw());
        EXPECT_EQ(CurrentProgram(), static_cast<GLint>(good->GetProgram()));
        Destroy(shader);
    }
    // GL puts off deleting a program that is in use, so it is taken out first.
    glUseProgram(0);
    Destroy(good);
    GlErrors();
}

TEST_F(ShaderTest, MissingUniformIsWarnedAboutOnce) {
    std::unique_ptr<ShaderResource> shader;
    Build(shader, "Resources/Shaders/Default.fs", "Resources/Shaders/Default.vs");
    shader->Use();
    testing::internal::CaptureStderr();
    EXPECT_EQ(shader->GetUniformLocation("albedoMap"), -1);
    // Asks for the same missing name again through a setter, which must not repeat the warning.
    // Setting location -1 is not a GL error either.
    shader->SetInt("albedoMap", 0);
    EXPECT_GE(shader->GetUniformLocation("_V"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Warning: uniform 'albedoMap' doesn't exist in shader Resources/Shaders/Default.fs\n");
    EXPECT_THAT(GlErrors(), IsEmpty());
    Destroy(shader);
}

TEST_F(ShaderTest, UseTurnsOnAlphaBlendingAndSettersReachTheProgram) {
    std::unique_ptr<ShaderResource> shader;
    Build(shader, "Resources/Shaders/Sprite.fs", "Resources/Shaders/Sprite.vs");
    // Blending is turned off and given other factors first, so the checks can pass only if Use
    // sets both.
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    shader->Use();
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    GLint src = 0, dst = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &src);
    glGetIntegerv(GL_BLEND_DST_RGB, &dst);
    EXPECT_EQ(src, GL_SRC_ALPHA);
    EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(CurrentProgram(), static_cast<GLint>(shader->GetProgram()));

    // Sixteen different values, so a transposed or shifted upload could not compare equal.
    const Matrix4x4 m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    shader->SetMat4("_M", m);
    shader->SetFloat("gamma", 1.5f);
    shader->SetInt("NoTex", 1);
    std::array<GLfloat, 16> stored{};
    // Reads the values from the program object, which shows that the setters wrote to this
    // program.
    glGetUniformfv(shader->GetProgram(), shader->GetUniformLocation("_M"), stored.data());
    EXPECT_THAT(stored, ElementsAreArray(m.ToElements()));
    GLfloat gamma = 0.0f;
    glGetUniformfv(shader->GetProgram(), shader->GetUniformLocation("gamma"), &gamma);
    EXPECT_FLOAT_EQ(gamma, 1.5f);
    EXPECT_THAT(GlErrors(), IsEmpty());
    glUseProgram(0);
    Destroy(shader);
}

TEST_F(ShaderTest, BackslashPathsOpen) {
    std::unique_ptr<ShaderResource> shader;
    const std::string err = Build(shader, "Resources\\Shaders\\Default.fs", "Resources\\Shaders\\Default.vs");
    EXPECT_THAT(err, Not(HasSubstr("Unable")));
    // The message keeps the path as it was given, so any change of separators is made for opening
    // the file only.
    EXPECT_THAT(err, HasSubstr("ShaderResource \"Resources\\Shaders\\Default.fs\" was loaded successfully."));
    EXPECT_TRUE(shader->IsLinked());
    Destroy(shader);
}

TEST_F(ShaderTest, AddingATakenIdKeepsTheFirstProgram) {
    testing::internal::CaptureStderr();
    ShaderMgr::AddShader(3, "Resources/Shaders/Default.fs", "Resources/Shaders/Default.vs", "");
    // Remembered as the GL name, which tells the two programs apart even if the manager swapped
    // the object behind the id.
    const GLuint first = ShaderMgr::GetShader(3)->GetProgram();
    ShaderMgr::AddShader(3, "Resources/Shaders/Sprite.fs", "Resources/Shaders/Sprite.vs", "");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ShaderMgr::GetShader(3)->GetProgram(), first);
    EXPECT_EQ(ShaderMgr::Count(), 1u);
    // The second shader is fully built before the id is found taken, then deleted at once, so the
    // capture holds its deletion message.
    EXPECT_THAT(err, HasSubstr("Deleting ShaderResource Resources/Shaders/Sprite.vs and "
                               "Resources/Shaders/Sprite.fs...\nShaders deleted\n"));
    // Exactly one deletion: the newcomer's. The first program is still alive until TearDown.
    EXPECT_EQ(Count(err, "Shaders deleted"), 1u);
}

} // namespace
