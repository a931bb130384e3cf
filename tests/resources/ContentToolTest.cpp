// The content tool, run as the build runs it, on small trees of its own.
#include "resources/DdsFile.h"
#include "resources/ModelFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <rapidjson/document.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What one run of the tool left behind. The status is the raw value from std::system, a wait
// status and not an exit code: 0 means a normal end with code 0, and anything else has to go
// through WIFEXITED and WEXITSTATUS before it says more. The output holds both streams in the
// order they reached the log.
struct ToolRun {
    int status = -1;
    std::string output;
};

// Each test gets a fresh temporary tree from SetUp, changes it as needed, calls RunTool, and then
// looks at the result through Outputs and Records. The tests share no files, so they can run in
// any order.
class ContentToolTest : public ::testing::Test {
protected:
    // Lays down one small source of each kind. Nine of them get a record; the scene, the shader
    // and the two .json files get none. A source added here therefore has to be added to the
    // expected table of EverySourceGetsOneRecordNamedByItsId if the tool records it.
    void SetUp() override {
        // 8 by 4 pixels of 4 bytes make 128 bytes. The pattern wraps at 256 (byte 52 is 260,
        // stored as 4), so neighbouring pixels differ in colour and in alpha.
        std::vector<std::uint8_t> rgba(8 * 4 * 4);
        for (std::size_t i = 0; i < rgba.size(); ++i) {
            rgba[i] = static_cast<std::uint8_t>(i * 5);
        }
        WritePng("Resources/Textures/Plain.png", 8, 4, rgba);
        WritePng("Resources/Textures/UI/Packed.png", 8, 4, rgba);
        // This side file is what separates the two images, whose pixels are the same: Packed
        // becomes a DXT1 .dds marked LinearSpace, while Plain, which has no side file, stays a
        // .png and is marked GammaSpace.
        dir.Write("Resources/Textures/UI/Packed.meta", R"([{"ColorSpace": "LinearSpace", "Compression": "DXT1"}])");
        dir.Write("Resources/Models/Box.mesh", R"({"Primitive": "Cube"})");
        dir.Write("Resources/Models/Ground.mesh", R"({"Primitive": "Plane", "Size": 200})");
        dir.Write("Resources/Models/Ball.mesh", R"({"Primitive": "Sphere", "Segments": 8, "Rings": 6})");
        dir.Write("Resources/Models/Card.mesh", R"({"Primitive": "Quad"})");
        // A tetrahedron with unit edges along the axes, split into two objects so that it compiles
        // to two meshes. All faces wind outwards: the first runs (0,0,0), (0,1,0), (1,0,0), whose
        // cross product points to -z, away from the fourth corner. No normals are given, and the
        // face of object B has no texture coordinates either.
        dir.Write("Resources/Models/Wedge.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nvt 0 0\nvt 1 0\nvt 0 1\n"
                                                "o A\nf 1/1 3/3 2/2\nf 1/1 2/2 4/3\no B\nf 2 3 4\n");
        // The explicit length of 12 keeps the four zero bytes; without it the string would end
        // after "RIFF".
        dir.Write("Resources/Sounds/Beep.wav", std::string("RIFF\0\0\0\0WAVE", 12));
        dir.Write("Resources/Materials/Metal.material", R"({"metallic_map": "Resources/Textures/Plain.png"})");
        dir.Write("Resources/Scene/Level.scene", "[]");
        dir.Write("Resources/Shaders/Flat.vs", "#version 450 core\n");
        dir.Write("Resources/Settings/Settings.json", "{}");
        dir.Write("Resources/Sounds/narration.json", "[]");
    }

    // The ASSERT returns from this helper only, not from its caller. In SetUp that is enough,
    // because GoogleTest does not run the test body after a fatal failure there. The last argument
    // is the row stride, so rgba must be tightly packed with 4 bytes per pixel.
    void WritePng(const std::string& relative, int w, int h, const std::vector<std::uint8_t>& rgba) {
        const fs::path path = dir.Path() / relative;
        fs::create_directories(path.parent_path());
        ASSERT_NE(stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4), 0);
    }

    // Runs the tool through the shell and waits for it. The log lies outside both Resources and
    // CompiledResources, so it is neither a source nor one of the Outputs. It is read after the
    // tool has ended and then removed.
    ToolRun RunTool() {
        const fs::path log = dir.Path() / "tool.log";
        ToolRun run;
        // 2>&1 has to follow the redirection to the log; the other way round, error text would go
        // to the test's own stdout. The quotes keep a path with spaces in one piece.
        run.status = std::system(
            (std::string(VEL_CONTENT_TOOL) + " --content '" + dir.Path().string() + "' > '" + log.string() + "' 2>&1")
                .c_str());
        run.output = testsupport::ReadFile(log);
        fs::remove(log);
        return run;
    }

    // Every file the tool wrote, relative path -> bytes.
    std::map<std::string, std::string> Outputs() const {
        // Two of these maps compare equal only if the same files exist with the same bytes, so an
        // added, missing or changed file shows up in one comparison. File times are not part of
        // it.
        std::map<std::string, std::string> files;
        // The iterator throws if CompiledResources does not exist, so this needs an earlier run
        // that created it.
        for (const auto& entry : fs::recursive_directory_iterator(dir.Path() / "CompiledResources")) {
            if (entry.is_regular_file()) {
                files[fs::relative(entry.path(), dir.Path()).generic_string()] = testsupport::ReadFile(entry.path());
            }
        }
        // The id table is added by hand because the tool writes it among the sources and not under
        // CompiledResources.
        files["Resources/ResourceIds.json"] = testsupport::ReadFile(dir.Path() / "Resources/ResourceIds.json");
        return files;
    }

    // Source path -> compiled path, from the record file.
    std::map<std::string, std::string> Records() const {
        std::map<std::string, std::string> records;
        rapidjson::Document doc;
        const std::string text = testsupport::ReadFile(dir.Path() / "CompiledResources/CompiledResourceRecords.json");
        doc.Parse(text.c_str(), text.size());
        // EXPECT and a separate return are used because ASSERT works only in functions that return
        // void. The early return matters: GetArray on anything but an array is an error in
        // RapidJSON. Callers then see an empty map.
        EXPECT_TRUE(doc.IsArray());
        if (!doc.IsArray()) {
            return records;
        }
        for (const auto& element : doc.GetArray()) {
            const auto& data = element["ResourceFileData"];
            EXPECT_TRUE(data["DateTimeModified"].IsString());
            records[data["ResourceFilePath"].GetString()] = data["CompiledResourceFilePath"].GetString();
        }
        return records;
    }

    // The id is the file name without folder and extension: "CompiledResources/Models/x.bin" gives
    // "x".
    static std::string IdOf(const std::string& compiledPath) { return fs::path(compiledPath).stem().string(); }

    testsupport::TempDir dir;
};

// Accepts the 8-4-4-4-12 form: 32 hexadecimal digits and 4 hyphens make 36 characters. Upper-case
// digits are refused, so an id has one spelling only.
bool IsIdText(const std::string& text) {
    if (text.size() != 36) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        // At the four hyphen positions only '-' passes, elsewhere only a digit or a to f. The cast
        // is needed because isdigit is undefined for negative char values.
        if (hyphen ? text[i] != '-' : !(std::isdigit(static_cast<unsigned char>(text[i])) || (text[i] >= 'a' && text[i] <= 'f'))) {
            return false;
        }
    }
    return true;
}

TEST_F(ContentToolTest, EverySourceGetsOneRecordNamedByItsId) {
    const ToolRun run = RunTool();
    ASSERT_EQ(run.status, 0) << run.output;
    const std::map<std::string, std::string> records = Records();
    const std::map<std::string, std::string> expected = {
        {"Resources/Materials/Metal.material", "CompiledResources/Materials/{}.material"},
        {"Resources/Models/Ball.mesh", "CompiledResources/Models/{}.bin"},
        {"Resources/Models/Box.mesh", "CompiledResources/Models/{}.bin"},
        {"Resources/Models/Card.mesh", "CompiledResources/Models/{}.bin"},
        {"Resources/Models/Ground.mesh", "CompiledResources/Models/{}.bin"},
        {"Resources/Models/Wedge.obj", "CompiledResources/Models/{}.bin"},
        {"Resources/Sounds/Beep.wav", "CompiledResources/Sounds/{}.wav"},
        {"Resources/Textures/Plain.png", "CompiledResources/Textures/{}.png"},
        {"Resources/Textures/UI/Packed.png", "CompiledResources/Textures/UI/{}.dds"},
    };
    // Equal sizes here, together with the check below that each recorded source is expected, mean
    // that the two sets of sources are the same.
    ASSERT_EQ(records.size(), expected.size()) << run.output;
    std::set<std::string> ids;
    for (const auto& [source, compiled] : records) {
        SCOPED_TRACE(source);
        ASSERT_EQ(expected.count(source), 1u);
        const std::string id = IdOf(compiled);
        EXPECT_TRUE(IsIdText(id)) << compiled;
        // insert reports false in its second part when the id is already in the set.
        EXPECT_TRUE(ids.insert(id).second) << "no two resources share an id";
        std::string pattern = expected.at(source);
        // Putting the real id into the pattern lets one comparison check folder, file name and
        // extension. Each pattern must contain "{}", or replace would throw.
        pattern.replace(pattern.find("{}"), 2, id);
        EXPECT_EQ(compiled, pattern);
        EXPECT_TRUE(fs::is_regular_file(dir.Path() / compiled));
    }
    // Copies are byte for byte; textures carry a side file; a DDS has its PNG beside it.
    const fs::path root = dir.Path();
    EXPECT_EQ(testsupport::ReadFile(root / records.at("Resources/Sounds/Beep.wav")),
              testsupport::ReadFile(root / "Resources/Sounds/Beep.wav"));
    const std::string packed = records.at("Resources/Textures/UI/Packed.png");
    // Cutting the four characters of ".dds" leaves the path that the neighbouring .png and .meta
    // share.
    const std::string packedStem = packed.substr(0, packed.size() - 4);
    EXPECT_EQ(testsupport::ReadFile(root / (packedStem + ".png")),
              testsupport::ReadFile(root / "Resources/Textures/UI/Packed.png"));
    EXPECT_NE(testsupport::ReadFile(root / (packedStem + ".meta")).find("\"ColorSpace\": \"LinearSpace\""),
              std::string::npos);
    const std::string plain = records.at("Resources/Textures/Plain.png");
    EXPECT_NE(testsupport::ReadFile(root / (plain.substr(0, plain.size() - 4) + ".meta")).find("GammaSpace"),
              std::string::npos);

    const std::string dds = testsupport::ReadFile(root / packed);
    DdsImage image;
    ASSERT_TRUE(ParseDds(reinterpret_cast<const std::uint8_t*>(dds.data()), dds.size(), image));
    // The value ParseDds gives for DXT1, the compression named in Packed.meta.
    EXPECT_EQ(image.internalFormat, 0x83F1u);
    EXPECT_EQ(image.width, 8u);
    EXPECT_EQ(image.height, 4u);
    // The level count is read straight from the header, because the reader keeps fewer levels than
    // the file states: the heights go 4, 2, 1 and then 0, and it stops there.
    std::uint32_t stored = 0;
    std::memcpy(&stored, dds.data() + 28, 4);
    EXPECT_EQ(stored, 4u) << "8x4, 4x2, 2x1, 1x1";
    EXPECT_EQ(image.levels.size(), 3u) << "the fourth would be 1x0";
    // DXT1 blocks cover 4x4 pixels in 8 bytes. 8x4 takes two blocks and the three smaller levels
    // one each, so the file is 128 + 8 * 5 = 168 bytes, including the level the reader skips.
    EXPECT_EQ(dds.size(), 128u + 8 * (2 + 1 + 1 + 1)) << "every stored level is in the file";
}

TEST_F(ContentToolTest, SecondRunOnTheSameTreeChangesNothing) {
    const ToolRun first = RunTool();
    ASSERT_EQ(first.status, 0) << first.output;
    // Taken before the second run, which could overwrite the files in place.
    const std::map<std::string, std::string> before = Outputs();
    const ToolRun second = RunTool();
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_EQ(Outputs(), before);
    EXPECT_NE(second.output.find("0 files written, 0 removed"), std::string::npos) << second.output;
    EXPECT_EQ(second.output.find("new id"), std::string::npos) << "ids come from the table";

    // A fresh tree with the same table gets the same ids: they do not depend on history.
    fs::remove_all(dir.Path() / "CompiledResources");
    // The id table lies under Resources and survives the deletion, so the names can come out the
    // same. The comparison below includes the record file with its DateTimeModified strings, so
    // those must not depend on when the tool ran.
    ASSERT_EQ(RunTool().status, 0);
    EXPECT_EQ(Outputs(), before);
}

TEST_F(ContentToolTest, IdTableIsNormalisedAndNeverGivesTwoFilesOneId) {
    // A hand-edited table: a backslash path, and a second file given the same id.
    const std::string id = "0123abcd-4567-89ab-cdef-0123456789ab";
    // Four backslashes in the source are two in the file, which JSON reads as one, so the key is
    // Resources\Textures\Plain.png. The third entry names a file that is not there and has a
    // malformed id; it must not fail the run.
    dir.Write("Resources/ResourceIds.json", "{\"Resources\\\\Textures\\\\Plain.png\": \"" + id +
                                                "\", \"Resources/Sounds/Beep.wav\": \"" + id +
                                                "\", \"Resources/Gone.png\": \"not-an-id\"}");
    const ToolRun run = RunTool();
    ASSERT_EQ(run.status, 0) << run.output;
    const std::map<std::string, std::string> records = Records();
    // Plain comes first in the table and keeps the id, even though Beep would come first by path.
    // Beep must get another one and be named in the output, because its compiled name changes.
    EXPECT_EQ(IdOf(records.at("Resources/Textures/Plain.png")), id);
    EXPECT_NE(IdOf(records.at("Resources/Sounds/Beep.wav")), id);
    EXPECT_NE(run.output.find("Resources/Sounds/Beep.wav"), std::string::npos) << run.output;

    const std::string table = testsupport::ReadFile(dir.Path() / "Resources/ResourceIds.json");
    EXPECT_NE(table.find("\"Resources/Textures/Plain.png\": \"" + id + "\""), std::string::npos) << table;
    // Holds for the whole table: the backslash key has to be replaced by the slash form, not kept
    // next to it.
    EXPECT_EQ(table.find('\\'), std::string::npos);
    EXPECT_EQ(table.find("Gone.png"), std::string::npos) << "entries of sources that are gone are dropped";
}

TEST_F(ContentToolTest, RemovedSourcesLoseTheirCompiledFiles) {
    ASSERT_EQ(RunTool().status, 0);
    // Looked up before the source goes, since the next run drops the record and with it the only
    // link to the compiled name. The string is a copy, as the map it comes from is a temporary.
    const std::string packed = Records().at("Resources/Textures/UI/Packed.png");
    const std::string stem = packed.substr(0, packed.size() - 4);
    fs::remove(dir.Path() / "Resources/Textures/UI/Packed.png");
    fs::remove(dir.Path() / "Resources/Textures/UI/Packed.meta");
    const ToolRun run = RunTool();
    ASSERT_EQ(run.status, 0) << run.output;
    // One packed texture leaves three compiled files, and all of them have to go.
    for (const char* ext : {".dds", ".png", ".meta"}) {
        EXPECT_FALSE(fs::exists(dir.Path() / (stem + ext))) << ext;
    }
    EXPECT_EQ(Records().count("Resources/Textures/UI/Packed.png"), 0u);
}

TEST_F(ContentToolTest, BrokenSourceIsNamedAndTheRestStillCompiles) {
    // The face uses vertices 2 and 3, but only one is defined.
    dir.Write("Resources/Models/Broken.obj", "v 0 0 0\nf 1 2 3\n");
    dir.Write("Resources/Models/Odd.mesh", R"({"Primitive": "Torus"})");
    const ToolRun run = RunTool();
    // The two bad sources are treated differently. An unreadable model is a warning and does not
    // by itself fail the run, as the damaged .fbx in the cube model test shows; an unknown
    // primitive is an error and does.
    EXPECT_NE(run.status, 0) << "the broken mesh description is an error";
    EXPECT_NE(run.output.find("warning: Resources/Models/Broken.obj: cannot be read as a model: "), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("error: Resources/Models/Odd.mesh:"), std::string::npos) << run.output;
    const std::map<std::string, std::string> records = Records();
    EXPECT_EQ(records.count("Resources/Models/Broken.obj"), 0u);
    // A good source next to the bad ones is still recorded, so the tool goes on after an error.
    EXPECT_EQ(records.count("Resources/Models/Box.mesh"), 1u);
}

// Input that could bring down a parser has to end in a message naming the file and in exit code 1.
// The first run covers mesh descriptions and a texture side file, the second the id table.
TEST_F(ContentToolTest, DeepOrNulBrokenJsonIsNamedAndTheToolEndsWithAnError) {
    const std::size_t depth = 1000000; // deep enough to overflow a recursive parser's stack
    // Brackets that match, two million characters in all, so the depth is the only difficulty.
    const std::string deep = std::string(depth, '[') + std::string(depth, ']');
    dir.Write("Resources/Models/Deep.mesh", deep);
    dir.Write("Resources/Textures/UI/Packed.meta", "[" + deep + "]");
    // The text before the NUL is a complete description of 21 characters, which puts the NUL at
    // offset 21, as the message below expects. A reader that stopped at the NUL would accept the
    // file. Starting from a std::string makes the NUL part of the contents.
    dir.Write("Resources/Models/Nul.mesh", std::string(R"({"Primitive": "Cube"})") + '\0' + "garbage");
    const ToolRun run = RunTool();
    // WEXITSTATUS means something only after a normal exit, so this comes first. A shell that
    // outlives a crashed tool exits normally with a code above 128, such as 139 after a
    // segmentation fault; the check for exactly 1 catches that case.
    ASSERT_TRUE(WIFEXITED(run.status)) << "the tool died: " << run.status;
    EXPECT_EQ(WEXITSTATUS(run.status), 1) << run.output;
    EXPECT_NE(run.output.find("error: Resources/Models/Deep.mesh: a mesh description must be a JSON object"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("error: Resources/Textures/UI/Packed.png: Packed.meta: a texture side file must be a JSON array"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("error: Resources/Models/Nul.mesh: JSON parse error: NUL character before the end "
                              "of the text (offset 21)"),
              std::string::npos)
        << run.output;

    // The id table is read the same way: a deep one is warned about and replaced.
    ASSERT_TRUE(WIFEXITED(run.status));
    // The three bad sources are mended first, so that the id table is the only broken input of the
    // second run.
    dir.Write("Resources/Models/Deep.mesh", R"({"Primitive": "Cube"})");
    dir.Write("Resources/Models/Nul.mesh", R"({"Primitive": "Cube"})");
    dir.Write("Resources/Textures/UI/Packed.meta", "[]");
    dir.Write("Resources/ResourceIds.json", deep);
    const ToolRun again = RunTool();
    ASSERT_TRUE(WIFEXITED(again.status)) << "the tool died: " << again.status;
    EXPECT_NE(again.output.find("ResourceIds.json is not a JSON object of ids"), std::string::npos) << again.output;
}

// Reads the vertex positions and normals of a compiled model.
struct Shape {
    // Entry v of both lists belongs to vertex v; the indices count into them, three to a triangle.
    std::vector<std::array<float, 3>> positions, normals;
    std::vector<std::uint32_t> indices;
};

// Goes through ParseModelFile, so the tests see the file as that reader does. A rejected or
// cut-off file fails the test here, but the meshes that were read are still returned.
std::vector<Shape> ReadShapes(const std::string& path) {
    const std::string bytes = testsupport::ReadFile(path);
    const ModelFileData model = ParseModelFile(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    EXPECT_TRUE(model.rejectReason.empty() && !model.truncated) << path;
    std::vector<Shape> shapes;
    for (const ModelMeshData& mesh : model.meshes) {
        Shape shape;
        for (std::size_t v = 0; v < mesh.vertexCount; ++v) {
            std::array<float, 3> p{}, n{};
            // Within each vertex the position starts at byte 16 and takes three floats, 12 bytes,
            // so the normal follows at 28. memcpy is used because the data is a plain byte buffer.
            // If the vertex layout changes, both offsets must change with it.
            std::memcpy(p.data(), mesh.vertexBytes.data() + v * kModelVertexBytes + 16, 12);
            std::memcpy(n.data(), mesh.vertexBytes.data() + v * kModelVertexBytes + 28, 12);
            shape.positions.push_back(p);
            shape.normals.push_back(n);
        }
        shape.indices = mesh.indices;
        shapes.push_back(shape);
    }
    return shapes;
}

TEST_F(ContentToolTest, MeshesAreInModelUnitsAndFaceOutwards) {
    ASSERT_EQ(RunTool().status, 0);
    const std::map<std::string, std::string> records = Records();
    struct Case {
        const char* source;
        // A vertex count of 0 means that neither count is checked, as for Wedge.
        std::size_t meshes, vertices, indices;
        float extent; // largest coordinate
    };
    // The cube has 6 faces with 4 corners of their own, so 24 vertices and 36 indices. The sphere
    // has 9 * 7 = 63 vertices, since 8 segments and 6 rings need one more column and row; its 288
    // indices lose 48 because each segment has one triangle instead of two at either pole. One
    // unit in the .obj becomes 100, and the plane of size 200 reaches 100 from its centre.
    const std::vector<Case> cases = {
        {"Resources/Models/Box.mesh", 1, 24, 36, 50.0f},
        {"Resources/Models/Ground.mesh", 1, 4, 6, 100.0f},
        {"Resources/Models/Card.mesh", 1, 4, 6, 50.0f},
        {"Resources/Models/Ball.mesh", 1, 9 * 7, 8 * 6 * 6 - 2 * 8 * 3, 50.0f},
        {"Resources/Models/Wedge.obj", 2, 0, 0, 100.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        const std::vector<Shape> shapes = ReadShapes((dir.Path() / records.at(c.source)).string());
        ASSERT_EQ(shapes.size(), c.meshes);
        if (c.vertices != 0) {
            EXPECT_EQ(shapes[0].positions.size(), c.vertices);
            EXPECT_EQ(shapes[0].indices.size(), c.indices);
        }
        float extent = 0.0f;
        for (const Shape& shape : shapes) {
            for (const auto& p : shape.positions) {
                // Takes the largest distance from zero on any axis, over all meshes of the model.
                extent = std::max({extent, std::fabs(p[0]), std::fabs(p[1]), std::fabs(p[2])});
            }
            // Every triangle turns counter-clockwise seen from where its normals point.
            for (std::size_t t = 0; t + 2 < shape.indices.size(); t += 3) {
                const auto& a = shape.positions[shape.indices[t]];
                const auto& b = shape.positions[shape.indices[t + 1]];
                const auto& d = shape.positions[shape.indices[t + 2]];
                const std::array<float, 3> e1{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
                const std::array<float, 3> e2{d[0] - a[0], d[1] - a[1], d[2] - a[2]};
                // The cross product of the two edges leaving the first corner. For (0,0,0),
                // (1,0,0), (0,1,0) it is (0,0,1), which is the side from which the corners run
                // counter-clockwise.
                const std::array<float, 3> cross{e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                                                 e1[0] * e2[1] - e1[1] * e2[0]};
                const auto& n = shape.normals[shape.indices[t]];
                // A positive dot product means that winding and normal agree. Only the first
                // corner's normal is used. A triangle without area gives 0 and fails as well.
                EXPECT_GT(cross[0] * n[0] + cross[1] * n[1] + cross[2] * n[2], 0.0f) << "triangle " << t / 3;
            }
        }
        EXPECT_NEAR(extent, c.extent, 1e-3f);
    }
    const Shape ground = ReadShapes((dir.Path() / records.at("Resources/Models/Ground.mesh")).string())[0];
    for (const auto& n : ground.normals) {
        // Compared exactly, without a tolerance: the plane faces straight up along y.
        EXPECT_EQ(n, (std::array<float, 3>{0.0f, 1.0f, 0.0f}));
    }
}

} // namespace

// The atlas compiler: every font under Resources/Fonts gives a layout and a
// distance-field image under Resources/FontsAtlas, for code points 32 to 126.
TEST_F(ContentToolTest, FontsGetADistanceFieldAtlasAndItsLayout) {
    // Depends on the working directory: without the font there the test is skipped, not failed.
    const fs::path installed = fs::current_path() / "Resources/Fonts/JosefinSans-Bold.ttf";
    if (!fs::exists(installed)) {
        GTEST_SKIP() << "the set-up's font is not installed: " << installed;
    }
    fs::create_directories(dir.Path() / "Resources/Fonts");
    // The copy gets another name, and the atlas files below are called Body too, so they are named
    // after the file and not after the font inside it.
    fs::copy_file(installed, dir.Path() / "Resources/Fonts/Body.ttf");
    dir.Write("Resources/Fonts/Broken.ttf", "not a font at all");
    const ToolRun run = RunTool();
    EXPECT_NE(run.status, 0) << "the broken font fails the run";
    // The error names the layout that could not be made, not the .ttf.
    EXPECT_NE(run.output.find("error: Resources/FontsAtlas/Broken.json: is not a font"), std::string::npos)
        << run.output;

    const auto records = Records();
    ASSERT_TRUE(records.contains("Resources/FontsAtlas/Body.json")) << run.output;
    ASSERT_TRUE(records.contains("Resources/FontsAtlas/Body.png"));
    EXPECT_FALSE(records.contains("Resources/FontsAtlas/Broken.png"));
    const auto files = Outputs();
    // The compiled path from the record is also the key in Outputs, as both are relative to the
    // tree. A record for a file that was not written would throw here.
    const std::string layoutText = files.at(records.at("Resources/FontsAtlas/Body.json"));
    const std::string png = files.at(records.at("Resources/FontsAtlas/Body.png"));
    EXPECT_EQ(records.at("Resources/FontsAtlas/Body.png").rfind("CompiledResources/FontsAtlas/", 0), 0u);

    rapidjson::Document layout;
    layout.Parse(layoutText.c_str(), layoutText.size());
    ASSERT_TRUE(layout.IsObject());
    int width = 0, height = 0, channels = 0;
    // The 4 at the end asks for four bytes per pixel whatever the image holds; channels receives
    // the file's own count. The pixel loop below relies on that stride.
    unsigned char* pixels = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(png.data()),
                                                  static_cast<int>(png.size()), &width, &height, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(layout["atlas"]["width"].GetInt(), width);
    EXPECT_EQ(layout["atlas"]["height"].GetInt(), height);

    std::vector<int> codes;
    for (const auto& glyph : layout["glyphs"].GetArray()) {
        codes.push_back(glyph["unicode"].GetInt());
        if (glyph["unicode"].GetInt() == 'A') {
            const auto& box = glyph["atlasBounds"];
            EXPECT_GT(box["right"].GetDouble(), box["left"].GetDouble());
            // Top is larger than bottom, so these bounds count upwards, unlike the rows of the
            // image.
            EXPECT_GT(box["top"].GetDouble(), box["bottom"].GetDouble());
            EXPECT_LE(box["top"].GetDouble(), height);
            EXPECT_GT(glyph["advance"].GetDouble(), 0.3);
            EXPECT_LT(glyph["advance"].GetDouble(), 1.0) << "advances are in ems";
        }
    }
    std::vector<int> expected;
    for (int c = 32; c <= 126; ++c) {
        expected.push_back(c);
    }
    // Compares order as well as contents: 95 glyphs, ascending, with no gap and no repeat.
    EXPECT_EQ(codes, expected);
    ASSERT_TRUE(layout["kerning"].IsArray());
    EXPECT_GT(layout["kerning"].Size(), 0u) << "the font has kerning pairs";
    for (const auto& pair : layout["kerning"].GetArray()) {
        EXPECT_GE(pair["unicode1"].GetInt(), 32);
        EXPECT_LE(pair["unicode2"].GetInt(), 126);
    }

    // One field in three channels: red, green and blue agree everywhere, and
    // the insides of glyphs lie above the edge value.
    bool sameChannels = true;
    int inside = 0;
    for (int i = 0; i < width * height; ++i) {
        const unsigned char* p = pixels + 4 * i;
        sameChannels = sameChannels && p[0] == p[1] && p[1] == p[2];
        // Only clearly bright pixels count, so that the soft band around an outline does not. A
        // blank or nearly blank atlas stays below the 1000 asked for.
        inside += p[0] > 160 ? 1 : 0;
    }
    stbi_image_free(pixels);
    EXPECT_TRUE(sameChannels);
    EXPECT_GT(inside, 1000);
}

namespace {

// Bounds and size of a compiled model: meshes, vertices and indices of all
// of them, and the box around every position.
struct ModelSummary {
    std::size_t meshes = 0, vertices = 0, indices = 0;
    // Starts inside out, low above high, so the first position sets both ends. A model without
    // positions keeps these values and fails the bounds checks.
    std::array<float, 3> lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
};

// Folds all meshes of a model into one set of totals and one box, so a part that was lost or
// misplaced changes the result.
ModelSummary Summarise(const std::string& path) {
    ModelSummary s;
    for (const Shape& shape : ReadShapes(path)) {
        ++s.meshes;
        s.vertices += shape.positions.size();
        s.indices += shape.indices.size();
        for (const auto& p : shape.positions) {
            for (int i = 0; i < 3; ++i) {
                s.lo[i] = std::min(s.lo[i], p[i]);
                s.hi[i] = std::max(s.hi[i], p[i]);
            }
        }
    }
    return s;
}

} // namespace

// The shipped cube models, read through Assimp: each is the crate and its
// contents (two material groups), one world unit wide in model units.
TEST_F(ContentToolTest, TheCubeModelsCompileWithTheirGroupsAndADamagedOneIsLeftOut) {
    // Also relative to the working directory, which must hold the shipped models.
    const fs::path shipped = fs::current_path() / "Resources" / "Models";
    struct Case {
        const char* name;
        std::size_t meshes, vertices;
        float top, depth; // highest y and largest |z|
    };
    // The vertex totals cover both groups. A top above 50 or a depth above 50 belongs to contents
    // that stick out of the crate, such as the batteries with 60 and 53.
    const std::vector<Case> cases = {
        {"cube.obj", 1, 24, 50.0f, 50.0f},
        {"7Nov_Rescube_Models/Rescube_Soil_Empty.fbx", 2, 124, 50.0f, 50.0f},
        {"7Nov_Rescube_Models/Rescube_Soil_Seeded.fbx", 2, 244, 50.0f, 50.0f},
        {"7Nov_Rescube_Models/Rescube_Soil_Sprout_1.fbx", 2, 412, 50.0f, 50.0f},
        {"7Nov_Rescube_Models/Rescube_Soil_Sprout_2.fbx", 2, 412, 65.0f, 50.0f},
        {"7Nov_Rescube_Models/Rescube_Food.fbx", 2, 244, 62.0f, 50.0f},
        {"7Nov_Rescube_Models/Rescube_Water.fbx", 2, 172, 50.0f, 50.0f},
        {"7Nov_Rescube_Models/Rescube_Battery_Empty.fbx", 2, 164, 60.0f, 53.0f},
        {"7Nov_Rescube_Models/Rescube_Battery_Low.fbx", 2, 164, 60.0f, 53.0f},
        {"7Nov_Rescube_Models/Rescube_Battery_Mid.fbx", 2, 164, 60.0f, 53.0f},
        {"7Nov_Rescube_Models/Rescube_Battery_Full.fbx", 2, 164, 60.0f, 53.0f},
        {"7Nov_Rescube_Models/Rescube_Fuel.fbx", 2, 360, 50.0f, 50.0f},
    };
    for (const Case& c : cases) {
        dir.Write(std::string("Resources/Models/") + c.name, testsupport::ReadFile(shipped / c.name));
    }
    const std::string whole = testsupport::ReadFile(shipped / "7Nov_Rescube_Models/Rescube_Fuel.fbx");
    // The first half of a real file: it starts like a proper .fbx and then breaks off.
    dir.Write("Resources/Models/Damaged.fbx", whole.substr(0, whole.size() / 2));

    const ToolRun run = RunTool();
    EXPECT_EQ(run.status, 0) << "a model that cannot be read does not stop the build\n" << run.output;
    const std::string line = "contenttool: warning: Resources/Models/Damaged.fbx: cannot be read as a model: ";
    const std::size_t at = run.output.find(line);
    ASSERT_NE(at, std::string::npos) << run.output;
    // The search starts at the warning, so text from earlier lines cannot satisfy it.
    EXPECT_NE(run.output.find("; left out\n", at), std::string::npos) << "named on one line";
    const std::map<std::string, std::string> records = Records();
    EXPECT_EQ(records.count("Resources/Models/Damaged.fbx"), 0u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string source = std::string("Resources/Models/") + c.name;
        ASSERT_EQ(records.count(source), 1u);
        const ModelSummary s = Summarise((dir.Path() / records.at(source)).string());
        EXPECT_EQ(s.meshes, c.meshes);
        EXPECT_EQ(s.vertices, c.vertices);
        EXPECT_EQ(s.indices % 3, 0u);
        EXPECT_NEAR(s.lo[0], -50.0f, 1e-3f);
        EXPECT_NEAR(s.hi[0], 50.0f, 1e-3f);
        EXPECT_NEAR(s.lo[1], -50.0f, 1e-3f);
        EXPECT_NEAR(s.hi[1], c.top, 1e-3f);
        // Takes the larger reach of the two z directions, so it does not matter on which side the
        // contents stick out.
        EXPECT_NEAR(std::max(-s.lo[2], s.hi[2]), c.depth, 1e-3f);
    }
}
