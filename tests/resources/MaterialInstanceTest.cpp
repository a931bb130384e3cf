// Material files read through reflection; Apply and Unbind on a real program.
#include "ResourceTestSupport.h"
#include "resources/Material_Instance.h"
#include "resources/ResourceMgr.h"
#include "resources/ShaderResource.h"
#include "resources/TextureResource.h"
#include "support/GlTestContext.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace fs = std::filesystem;
using restest::CapturedOutput;

namespace {

using CS = Material_Instance::ColorSpace;
// Every material here can share this id because the tests construct them directly instead of
// asking the resource manager for them.
constexpr QEL::_GUID kId{7, 0, 0, {}};

// Writes the JSON over the previous m.material and reads it back at once, so a test may call this
// repeatedly with one directory.
std::unique_ptr<Material_Instance> Read(const testsupport::TempDir& dir, const std::string& json) {
    dir.Write("m.material", json);
    return std::make_unique<Material_Instance>((dir.Path() / "m.material").string(), kId);
}

TEST(MaterialInstanceRead, FilesFillTheReflectedFieldsAndKeepDefaultsForTheRest) {
    testsupport::TempDir dir;
    {
        // With a single key in the file, the values checked below are the defaults the later tests
        // compare against, such as roughness 1 and emission 3.
        auto m = Read(dir, R"({"useHologram": true})");
        EXPECT_TRUE(m->useHologram);
        EXPECT_EQ(m->material_data.albedo_variable, Vector3(1.0f, 1.0f, 1.0f));
        EXPECT_EQ(m->material_data.metallic_variable, 0.0f);
        EXPECT_EQ(m->material_data.roughness_variable, 1.0f);
        EXPECT_EQ(m->material_data.ao_variable, 1.0f);
        EXPECT_EQ(m->material_data.emission_variable, 3.0f);
        EXPECT_TRUE(m->albedo_map.empty());
        // A map the file does not name has the shared "unloaded" texture id, so asking for it
        // needs no GL context.
        for (int map = 0; map < Material_Instance::kMapCount; ++map)
            EXPECT_EQ(m->GetTextureId(static_cast<Material_Instance::Map>(map)), Material_Instance::UnloadedTextureId());
    }
    {
        // The elements of a top-level array are applied in order to the same material. Metallic
        // goes from 0.25 to 0.5, while roughness stays 0.3 because the second element does not
        // mention it.
        auto m = Read(dir, R"([{"material_data": {"metallic_variable": 0.25, "roughness_variable": 0.3}},
                               {"material_data": {"metallic_variable": 0.5}}])");
        EXPECT_EQ(m->material_data.metallic_variable, 0.5f) << "later elements override earlier ones";
        EXPECT_FLOAT_EQ(m->material_data.roughness_variable, 0.3f);
    }
    {
        // A color space is written by name and a vector as an object with x, y and z. The unknown
        // key is passed over without disturbing its neighbours.
        auto m = Read(dir, R"({"material_data": {"albedo_variable": {"x": 0.5, "y": 0.25, "z": 1.0},
                               "colorSpace_normalMap": "LinearSpace", "emission_variable": 9.0},
                               "unknown": 3, "useHologram": false})");
        EXPECT_EQ(m->material_data.albedo_variable, Vector3(0.5f, 0.25f, 1.0f));
        EXPECT_EQ(m->material_data.colorSpace_normalMap, CS::LinearSpace);
        EXPECT_EQ(m->material_data.colorSpace_albedoMap, CS::GammaSpace);
        EXPECT_EQ(m->material_data.emission_variable, 9.0f);
    }
    // An empty file, a cut-off array, a bare number and a bare text hold no object to read from,
    // so the material must come out with its defaults.
    for (const char* bad : {"", "[1, 2", "42", "\"text\""}) {
        CapturedOutput quiet;
        auto m = Read(dir, bad);
        EXPECT_FALSE(m->useHologram) << bad;
        EXPECT_EQ(m->material_data.roughness_variable, 1.0f) << bad;
    }
    // A missing file still gives a usable material, and the path it was asked for is kept as
    // given.
    const Material_Instance missing((dir.Path() / "none.material").string(), kId);
    EXPECT_EQ(missing.material_data.ao_variable, 1.0f);
    EXPECT_EQ(missing.GetMaterialFilePath(), (dir.Path() / "none.material").string());
}

// A key of the wrong type, "NaN" as text or a number no float holds keeps
// its default, with a line naming the file and the key; the good keys beside
// it are read. After ten such lines, one gives the count of the rest.
TEST(MaterialInstanceRead, KeysOfTheWrongTypeKeepTheirDefaultsWithALineEach) {
    testsupport::TempDir dir;
    // Must be the same path string that Read passes to the constructor, because the expected lines
    // quote it exactly.
    const std::string path = (dir.Path() / "m.material").string();
    const std::string prefix = "Material file \"" + path + "\": ";
    struct Case {
        const char* json;
        const char* line; // after the prefix
    };
    // Each case pairs one bad key with a good roughness of 0.5. That differs from the default of
    // 1, so it shows that reading went on past the bad key. 1e300 is a valid JSON number and fits
    // a double, but is beyond the range of a float.
    const Case cases[] = {
        {R"({"material_data": {"metallic_variable": "NaN", "roughness_variable": 0.5}})",
         "\"metallic_variable\" is not a finite number; kept the default"},
        {R"({"material_data": {"ao_variable": 1e300, "roughness_variable": 0.5}})",
         "\"ao_variable\" is not a finite number; kept the default"},
        {R"({"material_data": {"emission_variable": [3], "roughness_variable": 0.5}})",
         "\"emission_variable\" is not a finite number; kept the default"},
        {R"({"material_data": {"albedo_variable": {"x": "inf", "y": 0.5}, "roughness_variable": 0.5}})",
         "\"x\" is not a finite number (in \"albedo_variable\"); kept the default"},
        {R"({"material_data": {"colorSpace_aoMap": "Purple", "roughness_variable": 0.5}})",
         "\"colorSpace_aoMap\" is not \"GammaSpace\", \"LinearSpace\" or \"TotalSpace\"; kept the default"},
        {R"({"useHologram": "yes", "material_data": {"roughness_variable": 0.5}})",
         "\"useHologram\" is not true or false; kept the default"},
        {R"({"albedo_map": 7, "material_data": {"roughness_variable": 0.5}})",
         "\"albedo_map\" is not a text; kept the default"},
    };
    for (const Case& c : cases) {
        CapturedOutput output;
        auto m = Read(dir, c.json);
        const std::string err = output.Take().second;
        // Comparing the whole output also proves that the good key beside the bad one gives no
        // line.
        EXPECT_EQ(err, prefix + c.line + "\n") << c.json;
        const Material_Instance::Material_Instance_Data& d = m->material_data;
        EXPECT_EQ(d.roughness_variable, 0.5f) << c.json;
        EXPECT_EQ(d.metallic_variable, 0.0f) << c.json;
        EXPECT_EQ(d.ao_variable, 1.0f) << c.json;
        EXPECT_EQ(d.emission_variable, 3.0f) << c.json;
        EXPECT_EQ(d.albedo_variable.x, 1.0f) << c.json;
        EXPECT_EQ(d.colorSpace_aoMap, CS::GammaSpace) << c.json;
        EXPECT_FALSE(m->useHologram) << c.json;
        EXPECT_TRUE(m->albedo_map.empty()) << c.json;
    }

    // A key named twice is read at its first occurrence that fits: each one
    // refused before it has its line, in the file's order.
    {
        CapturedOutput output;
        auto m = Read(dir, R"([{"material_data": [1], "useHologram": 1, "material_data": 3,)"
                           R"( "material_data": {"roughness_variable": 0.5}, "material_data": {"ao_variable": 0.25}}])");
        // The lines are grouped by key: both refusals of "material_data" come before that of
        // "useHologram", which stands between them in the file.
        EXPECT_EQ(output.Take().second, prefix + "\"material_data\" is not an object; kept the default\n" + prefix +
                                            "\"material_data\" is not an object; kept the default\n" + prefix +
                                            "\"useHologram\" is not true or false; kept the default\n");
        // The third "material_data" is the first that is an object, so its roughness is used. The
        // fourth is not merged in, and ao stays at 1 instead of 0.25.
        EXPECT_EQ(m->material_data.roughness_variable, 0.5f);
        EXPECT_EQ(m->material_data.ao_variable, 1.0f);
    }

    // The limit on lines counts over the whole file, not per array element: 30 bad keys give 10
    // lines and one summary for the other 20, 11 in all.
    std::string many = "[";
    for (int i = 0; i < 30; ++i)
        many += std::string(i ? ", " : "") + R"({"material_data": {"metallic_variable": "NaN"}})";
    CapturedOutput output;
    auto m = Read(dir, many + "]");
    const std::string err = output.Take().second;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 11) << err;
    EXPECT_NE(err.find(prefix + "... and 20 more keys kept at their defaults\n"), std::string::npos) << err;
}

// Runs materials against the real PBR program inside a temporary working directory that holds one
// small texture. SetUp needs the original directory first and the temporary one afterwards, so the
// order of its steps matters.
class MaterialInstanceGl : public testsupport::GlTest {
protected:
    void SetUp() override {
        testsupport::GlTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so it has to
        // be checked here before any GL call is made.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Built from the current directory, so this must come before `cwd` is changed at the end
        // of SetUp.
        const fs::path shaders = fs::current_path() / "Resources/Shaders";
        {
            CapturedOutput quiet;
            program = std::make_unique<ShaderResource>((shaders / "PBR.fs").string(), (shaders / "Default.vs").string(), "");
        }
        ASSERT_TRUE(program->IsLinked());
        // One opaque RGBA pixel is enough for a texture that loads. The last argument of the write
        // call is the row length in bytes, 1 * 4.
        const std::uint8_t pixel[4] = {200, 100, 50, 255};
        fs::create_directories(dir.Path() / "CompiledResources/Textures");
        ASSERT_NE(stbi_write_png((dir.Path() / kRust).c_str(), 1, 1, 4, pixel, 4), 0);
        // From here on, relative paths such as kRust and "CompiledResources/m.material" resolve
        // inside the temporary directory.
        cwd.emplace(dir.Path());
    }
    // Also runs when SetUp stopped early, where resetting an empty `cwd` or `program` does
    // nothing. The manager is global, so it is cleared to keep one test's textures from being
    // found by the next. The working directory is restored before `dir` is destroyed.
    void TearDown() override {
        CapturedOutput quiet;
        g_ResourceMgr.Clear();
        cwd.reset();
        program.reset();
    }
    // Depends on SetUp having created CompiledResources and changed the working directory, because
    // the material is opened by its relative path.
    std::unique_ptr<Material_Instance> Make(const std::string& json) {
        dir.Write("CompiledResources/m.material", json);
        CapturedOutput quiet;
        return std::make_unique<Material_Instance>("CompiledResources/m.material", kId);
    }
    GLint Uniform(const char* name) {
        // If the program has no such uniform, GL leaves this variable alone, so -99 tells a
        // missing uniform from one that holds 0.
        GLint value = -99;
        glGetUniformiv(program->GetProgram(), program->GetUniformLocation(name), &value);
        return value;
    }
    GLint BoundTexture(int unit) {
        GLint name = 0;
        // The 2D binding is queried for the active unit, so the unit is selected first. It stays
        // active after the call.
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
        return name;
    }

    static constexpr const char* kRust = "CompiledResources/Textures/00000003-0000-0000-0000-000000000001.png";
    // No record names it: it does not load.
    static constexpr const char* kBroken = "Resources/Textures/Missing.png";
    testsupport::TempDir dir;
    std::optional<restest::ScopedWorkingDirectory> cwd;
    std::unique_ptr<ShaderResource> program;
};

TEST_F(MaterialInstanceGl, ApplyBindsOnlyLoadedMapsAndUnbindClearsTheirFlags) {
    // Three kinds of map are covered by one file: albedo names a texture that loads, normal names
    // one that does not, and the others are not named.
    auto m = Make(std::string(R"({"albedo_map": ")") + kRust + R"(", "normal_map": ")" + kBroken +
                  R"(", "material_data": {"albedo_variable": {"x": 0.5, "y": 0.5, "z": 0.5}}})");
    program->Use();
    // 7 is a value that neither Apply nor Unbind is expected to write, so any flag still reading 7
    // was not touched.
    for (const char* flag : {"has_albedoMap", "has_normalMap", "has_metallicMap", "has_roughnessMap", "has_aoMap",
                             "has_emissionMap", "colorSpace_albedoMap"})
        program->SetInt(flag, 7);
    m->Apply(*program);
    const TextureResource* rust = g_ResourceMgr.FindResourceByPath<TextureResource>(kRust);
    ASSERT_NE(rust, nullptr);
    // The albedo map belongs on texture unit 0.
    EXPECT_EQ(BoundTexture(0), static_cast<GLint>(rust->GetTextureId()));
    EXPECT_EQ(Uniform("has_albedoMap"), 1);
    // The default GammaSpace reaches the shader as the integer 0, replacing the 7.
    EXPECT_EQ(Uniform("colorSpace_albedoMap"), 0);
    EXPECT_EQ(Uniform("has_normalMap"), 7) << "a map that did not load leaves its flag as it was";
    for (const char* untouched : {"has_metallicMap", "has_roughnessMap", "has_aoMap", "has_emissionMap"})
        EXPECT_EQ(Uniform(untouched), 7) << untouched;
    GLfloat albedo[3] = {};
    glGetUniformfv(program->GetProgram(), program->GetUniformLocation("albedo_variable"), albedo);
    EXPECT_EQ(albedo[0], 0.5f);

    m->Unbind(*program);
    // Unbind clears the flag of the map that was bound. Metallic still reads 7, so the flags are
    // not simply all reset.
    EXPECT_EQ(Uniform("has_albedoMap"), 0);
    EXPECT_EQ(Uniform("has_metallicMap"), 7);
    EXPECT_TRUE(testsupport::GlErrors().empty());
}

TEST_F(MaterialInstanceGl, TwoMaterialsNamingOneTextureShareIt) {
    const std::string json = std::string(R"({"emission_map": ")") + kRust + R"("})";
    auto a = Make(json);
    auto b = Make(json);
    // Apply is never called in this test: constructing the materials is enough to register the
    // texture with the manager.
    const TextureResource* rust = g_ResourceMgr.FindResourceByPath<TextureResource>(kRust);
    ASSERT_NE(rust, nullptr);
    EXPECT_EQ(g_ResourceMgr.GetResources<TextureResource>().size(), 1u);
    // Each material holds its own reference to the one texture, so both have to let go before the
    // count reaches zero.
    EXPECT_EQ(rust->_ref_count, 2u);
    EXPECT_EQ(a->GetTextureId(Material_Instance::Emission), b->GetTextureId(Material_Instance::Emission));
    EXPECT_EQ(a->GetTextureId(Material_Instance::Albedo), Material_Instance::UnloadedTextureId());
}

} // namespace
