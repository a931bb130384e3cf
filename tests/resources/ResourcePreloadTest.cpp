// Preloading the resource lists of scene and prefab files: sounds on a worker
// thread, the other kinds on the calling thread in their fixed order.
#include "ResourceTestSupport.h"
#include "resources/EnvironmentMapResource.h"
#include "resources/FontResource.h"
#include "resources/Material_Instance.h"
#include "resources/ModelResource.h"
#include "resources/ResourceMgr.h"
#include "resources/SoundResource.h"
#include "resources/TextureResource.h"
#include "support/GlTestContext.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using restest::CapturedOutput;

namespace {

// The compiled files of the fixture, one or two of each kind.
const std::string kTexture = "CompiledResources/Textures/00000001-0000-0000-0000-000000000001.png";
const std::string kModel = "CompiledResources/Models/00000002-0000-0000-0000-000000000001.bin";
const std::string kMaterial = "CompiledResources/Materials/00000003-0000-0000-0000-000000000001.material";
const std::string kSky = "CompiledResources/EnvironmentMaps/Sky/00000004-0000-0000-0000-000000000001.png";
const std::string kFont = "CompiledResources/Fonts/00000005-0000-0000-0000-000000000001.font";
const std::string kBeep = "CompiledResources/Sounds/00000006-0000-0000-0000-000000000001.wav";
const std::string kHum = "CompiledResources/Sounds/00000006-0000-0000-0000-000000000002.wav";

// Builds the two lines a load prints, and also those of a repeated listing, which differ only in
// the count. Callers compare whole outputs with it, so the leading space before RefCount and the
// final newline matter.
std::string LoadLines(const std::string& path, int count) {
    return "Resource: " + path + " is loaded.\n RefCount: " + std::to_string(count) + "\n";
}

// Removes every occurrence of `part` from `text`.
std::string Without(std::string text, const std::string& part) {
    // Each search starts again at the front, so a match that forms when the text on both sides of
    // a removed piece closes up is removed as well. `part` must not be empty: an empty string is
    // found at 0 every time and the loop would not end.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part)) {
        text.erase(at, part.size());
    }
    return text;
}

// Writes a small tree of compiled files, enters it and lets the manager read its record file, then
// notes each load with the thread it ran on. Tests look at `loads` to tell real loads from
// repeated listings, which only raise a count.
class ResourcePreloadTest : public testsupport::GlTest {
protected:
    void SetUp() override {
        testsupport::GlTest::SetUp();
        // A skip or fatal failure in the base only returns from the base's SetUp, so it has to be
        // asked about here before anything that needs GL runs.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // Two by two pixels of four bytes each, hence the row stride of 8 passed to the writer.
        const std::uint8_t pixels[4 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 255};
        for (const std::string& png : {kTexture, std::string(EnvironmentMapResource::kFaceImagePath)}) {
            fs::create_directories((dir.Path() / png).parent_path());
            // stbi_write_png returns 0 when it could not write. The assertion leaves SetUp at
            // once, so `cwd` stays empty in that case.
            ASSERT_NE(stbi_write_png((dir.Path() / png).c_str(), 2, 2, 4, pixels, 8), 0);
        }
        dir.Write(kModel, std::string(4, '\0')); // a model file with no meshes
        dir.Write(kMaterial, "{}");
        dir.Write(kSky, "");
        dir.Write(kFont, "{}");
        restest::WriteSoundFile(dir, kBeep);
        restest::WriteSoundFile(dir, kHum);
        // Only the panel texture and the beep get a record, so only these can be listed by source
        // path. The other files have to be listed by their compiled path.
        dir.Write("CompiledResources/CompiledResourceRecords.json",
                  restest::RecordFileText({{"Resources/Textures/Panel.png", kTexture},
                                           {"Resources/Sounds/Beep.wav", kBeep}}));
        // Entered before the database is initialised, because the record file just written is
        // found relative to the working directory.
        cwd.emplace(dir.Path());
        // Ends with SetUp and so closes its capture there. GoogleTest allows one capture per
        // stream at a time, and the tests open their own.
        CapturedOutput quiet;
        mgr.InitResourceDatabase();
        // The observer runs on whichever thread performs the load, so the worker and the test's
        // thread can both arrive here. The lock keeps their push_back calls apart.
        mgr.SetLoadObserver([this](const Resource& resource) {
            const std::lock_guard<std::mutex> lock(loadsMutex);
            loads.push_back({resource.CompiledFilePath, std::this_thread::get_id()});
        });
    }
    void TearDown() override {
        CapturedOutput quiet;
        // Clears while the sound system and the working directory are still in place. After a
        // skipped SetUp `cwd` is empty and resetting it does nothing.
        mgr.Clear();
        cwd.reset();
    }

    // A text that does not parse is reported with its content, but as a non-fatal failure, so the
    // caller still gets a document and goes on.
    static rapidjson::Document Manifest(const std::string& text) {
        rapidjson::Document doc;
        doc.Parse(text.c_str(), text.size());
        EXPECT_FALSE(doc.HasParseError()) << text;
        return doc;
    }

    struct Load {
        std::string path;
        std::thread::id thread;
    };

    testsupport::TempDir dir;
    std::optional<restest::ScopedWorkingDirectory> cwd;
    // Members are destroyed in reverse order, so standing before `mgr` keeps the sound system
    // alive until the manager and its sounds are gone.
    restest::ScopedAudioSystem audioSystem;
    ResourceMgr mgr;
    std::mutex loadsMutex;
    std::vector<Load> loads;
};

TEST_F(ResourcePreloadTest, SoundsLoadOnTheWorkerTheRestHereInTheirOrder) {
    // The kinds stand in exactly the reverse of the expected load order, so a pass shows that the
    // order comes from the manager and not from the file. The texture is listed with backslashes
    // although its record uses slashes.
    const rapidjson::Document manifest = Manifest(R"({
        "class FontResource": [")" + kFont + R"("],
        "class EnvironmentMapResource": [")" + kSky + R"("],
        "class Material_Instance": [")" + kMaterial + R"("],
        "class ModelResource": [")" + kModel + R"("],
        "class TextureResource": ["Resources\\Textures\\Panel.png"],
        "class SoundResource": ["Resources/Sounds/Beep.wav", ")" + kHum + R"("],
        "Name": "ignored"
    })");
    CapturedOutput output;
    mgr.PreloadResources(manifest);
    const auto [out, err] = output.Take();

    // Joined before the return: both sounds are in their map.
    ASSERT_EQ(loads.size(), 7u);
    EXPECT_NE(mgr.FindResourceByPath<SoundResource>(kBeep), nullptr);
    EXPECT_NE(mgr.FindResourceByPath<SoundResource>(kHum), nullptr);
    std::vector<std::string> hereInOrder;
    std::optional<std::thread::id> worker;
    // No lock is needed to read `loads` here, since the worker has ended by the time
    // PreloadResources returns.
    for (const Load& load : loads) {
        if (load.path == kBeep || load.path == kHum) {
            EXPECT_NE(load.thread, std::this_thread::get_id()) << load.path;
            // `worker` is empty at the first sound, which therefore passes. The second sound must
            // then carry the same thread id.
            EXPECT_TRUE(!worker || *worker == load.thread) << "one worker";
            worker = load.thread;
        } else {
            EXPECT_EQ(load.thread, std::this_thread::get_id()) << load.path;
            hereInOrder.push_back(load.path);
        }
    }
    EXPECT_EQ(hereInOrder, (std::vector<std::string>{kTexture, kModel, kMaterial, kSky, kFont}));

    // The sound list's line comes first; the worker's lines may fall anywhere after it.
    EXPECT_EQ(out.rfind("Resources \n", 0), 0u) << out;
    // Taking out the worker's blocks leaves a text that does not depend on timing. A sound's two
    // lines must be written in one piece for Without to find them, but they may land between the
    // lines of another load.
    EXPECT_EQ(Without(Without(out, LoadLines(kBeep, 1)), LoadLines(kHum, 1)),
              "Resources \n"
              "Resources \n" + LoadLines(kTexture, 1) +
              "Resources \n" + LoadLines(kModel, 1) +
              "Resources \n" + LoadLines(kMaterial, 1) +
              "Resources \n" + LoadLines(kSky, 1) +
              "Resources \n" + LoadLines(kFont, 1));
    // Without says nothing when there was nothing to remove, so the presence of both blocks is
    // checked separately.
    EXPECT_NE(out.find(LoadLines(kBeep, 1)), std::string::npos);
    EXPECT_NE(out.find(LoadLines(kHum, 1)), std::string::npos);
    EXPECT_EQ(err, "");
    EXPECT_TRUE(testsupport::GlErrors().empty());
}

TEST_F(ResourcePreloadTest, SoundOnlyListPrintsOneLineAndReturnsAfterTheJoin) {
    const rapidjson::Document manifest = Manifest(R"({"class SoundResource": ["Resources/Sounds/Beep.wav"]})");
    CapturedOutput output;
    mgr.PreloadResources(manifest);
    const auto [out, err] = output.Take();
    // With no other kind listed only the worker prints after the first line, so the whole output
    // can be compared directly.
    EXPECT_EQ(out, "Resources \n" + LoadLines(kBeep, 1));
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_NE(loads[0].thread, std::this_thread::get_id());
    ASSERT_NE(mgr.FindResourceByPath<SoundResource>("Resources/Sounds/Beep.wav"), nullptr);
    EXPECT_NE(mgr.FindResourceByPath<SoundResource>("Resources/Sounds/Beep.wav")->GetSound(), nullptr);
}

TEST_F(ResourcePreloadTest, RepeatedPathsLoadOnceAndCountEachListing) {
    const rapidjson::Document twice = Manifest(R"({"class Material_Instance": [")" + kMaterial + R"(", ")" +
                                               kMaterial + R"("]})");
    const rapidjson::Document again = Manifest(R"({"class Material_Instance": [")" + kMaterial + R"("]})");
    CapturedOutput output;
    mgr.PreloadResources(twice);
    mgr.PreloadResources(again);
    const auto [out, err] = output.Take();
    // The count goes 1, 2 within the first call and 3 in the second, while the observer fired
    // once. The "Resources" line belongs to the call's list, not to the load, so it appears twice.
    EXPECT_EQ(out, "Resources \n" + LoadLines(kMaterial, 1) + LoadLines(kMaterial, 2) + "Resources \n" +
                       LoadLines(kMaterial, 3));
    EXPECT_EQ(loads.size(), 1u);
}

TEST_F(ResourcePreloadTest, ElementsWithoutUsableListsDoNothing) {
    // In turn: no members, unknown class names, a string and an object where an array belongs, a
    // key in the wrong case, and three roots that are not objects.
    const char* manifests[] = {
        R"({})",
        R"({"Entities": [], "class Sound": ["Resources/Sounds/Beep.wav"]})",
        R"({"class SoundResource": "Resources/Sounds/Beep.wav"})",
        R"({"class TextureResource": {"0": "Resources/Textures/Panel.png"}})",
        R"({"class soundresource": ["Resources/Sounds/Beep.wav"]})",
        R"(["Resources/Sounds/Beep.wav"])",
        R"("class SoundResource")",
        R"(null)",
    };
    for (const char* text : manifests) {
        const rapidjson::Document manifest = Manifest(text);
        CapturedOutput output;
        mgr.PreloadResources(manifest);
        // Not even the "Resources" line may appear, so a list is accepted as an array before
        // anything is printed for it.
        EXPECT_EQ(output.Take(), std::make_pair(std::string(), std::string())) << text;
    }
    EXPECT_TRUE(loads.empty());

    // Inside a list, what is not a string is passed over and the rest loads.
    const rapidjson::Document mixed = Manifest(R"({"class SoundResource": [1, null, ["x"], "Resources/Sounds/Beep.wav", "", "Resources/Sounds/None.wav"]})");
    CapturedOutput output;
    mgr.PreloadResources(mixed);
    const auto [out, err] = output.Take();
    // The number, the null, the nested array and the empty string leave no trace on either stream.
    // Only the non-empty path without a record is reported.
    EXPECT_EQ(out, "Resources \n" + LoadLines(kBeep, 1));
    EXPECT_EQ(err, "Resource: Resources/Sounds/None.wav in the \"class SoundResource\" list has no compiled record; "
                   "not loaded.\n");
}

TEST_F(ResourcePreloadTest, SkyboxFolderLoadsEveryEntryWhosePathHoldsTheFilter) {
    const std::string folder = "CompiledResources\\EnvironmentMaps\\Sky\\";
    // Holds ".png" in the middle of its name and is expected to load, so the filter is a substring
    // and not an extension. The next file lacks it, and the one after lies in a subfolder, which
    // is not entered.
    dir.Write("CompiledResources/EnvironmentMaps/Sky/00000004-0000-0000-0000-000000000002.png.meta", "");
    dir.Write("CompiledResources/EnvironmentMaps/Sky/00000004-0000-0000-0000-000000000003.meta", "");
    dir.Write("CompiledResources/EnvironmentMaps/Sky/Deeper/00000004-0000-0000-0000-000000000004.png", "");
    CapturedOutput output;
    mgr.LoadEnvironmentMapsFromFolder(".png", folder);
    // A folder that does not exist adds no load and must not throw.
    mgr.LoadEnvironmentMapsFromFolder(".png", "CompiledResources\\EnvironmentMaps\\Missing\\");
    output.Take();
    std::vector<std::string> loaded;
    for (const Load& load : loads) {
        loaded.push_back(load.path);
    }
    // Directory iteration has no fixed order, so the two paths are compared as a set.
    EXPECT_THAT(loaded, testing::UnorderedElementsAre(
                            kSky, "CompiledResources/EnvironmentMaps/Sky/00000004-0000-0000-0000-000000000002.png.meta"));
    for (const auto& [id, map] : mgr.GetResources<EnvironmentMapResource>()) {
        EXPECT_EQ(id, GuidFromPath(map->CompiledFilePath)) << "each id from its own file name";
        // Both sky files are empty, and each resource still owns a cube map texture.
        EXPECT_NE(map->GetCubeMap(), 0u);
    }
}

} // namespace
