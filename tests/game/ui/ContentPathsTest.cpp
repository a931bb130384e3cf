// The shipped content names only files that are there: every quoted
// "Resources\..." path of the scene and prefab files resolves to a compiled
// file the way the resource manager resolves it, and loading each of the
// game's scenes with its resources (the preload lists and what every new
// entity names, as the game loads a scene) prints no missing-file line.
#include "game/ui/scenes/Scenes.h"

#include "SceneTestWorld.h"
#include "components/scene/SceneFiles.h"
#include "ecs/SystemMgr.h"
#include "platform/Path.h"
#include "platform/audio/AudioGlobal.h"
#include "resources/ResourceMgr.h"
#include "resources/ResourceMgr_EntityCreated.h"
#include "support/GlTestContext.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Every string value of the document that is a path under "Resources".
void CollectResourcePaths(const rapidjson::Value& v, std::set<std::string>& out) {
    if (v.IsString()) {
        const std::string s(v.GetString(), v.GetStringLength());
        if (s.rfind("Resources\\", 0) == 0 || s.rfind("Resources/", 0) == 0)
            out.insert(s);
    } else if (v.IsArray()) {
        for (const auto& e : v.GetArray())
            CollectResourcePaths(e, out);
    } else if (v.IsObject()) {
        for (const auto& m : v.GetObject())
            CollectResourcePaths(m.value, out);
    }
}

std::set<std::string> ResourcePathsOf(const fs::path& file) {
    const std::string text = testsupport::ReadFile(file);
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    EXPECT_FALSE(doc.HasParseError()) << file;
    std::set<std::string> paths;
    if (!doc.HasParseError())
        CollectResourcePaths(doc, paths);
    return paths;
}

// The scene and prefab files of the content tree (tests run in content/).
std::vector<fs::path> SceneAndPrefabFiles() {
    std::vector<fs::path> files;
    for (const char* folder : {"Resources/Scene", "Resources/Prefabs"})
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.is_regular_file() && (entry.path().extension() == ".scene" || entry.path().extension() == ".prefab"))
                files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// What the resource manager would open for a path, or why it would open nothing.
std::string Unresolved(const ResourceMgr& mgr, const std::string& path) {
    const std::optional<std::string> compiled = mgr.ResolveCompiledPath(path);
    if (!compiled)
        return "no compiled record";
    std::string opened = *compiled;
    if (fs::path(opened).extension() == ".dds") // loaded from the PNG beside it
        opened.replace(opened.size() - 4, 4, ".png");
    return fs::is_regular_file(platform::ToFilesystemPath(opened)) ? "" : "compiled file " + opened + " missing";
}

TEST(ContentPaths, EveryResourcePathOfTheShippedScenesAndPrefabsResolvesToACompiledFile) {
    ResourceMgr mgr;
    testing::internal::CaptureStdout();
    mgr.InitResourceDatabase();
    testing::internal::GetCapturedStdout();
    ASSERT_FALSE(mgr.GetRecords().empty()) << "the build runs the content tool before the tests";

    const std::vector<fs::path> files = SceneAndPrefabFiles();
    ASSERT_GE(files.size(), 7u);
    std::size_t checked = 0;
    for (const fs::path& file : files) {
        for (const std::string& path : ResourcePathsOf(file)) {
            ++checked;
            const std::string why = Unresolved(mgr, path);
            EXPECT_EQ(why, "") << file.string() << " names \"" << path << "\"";
        }
    }
    EXPECT_GE(checked, 70u) << "the walk found the scenes' paths";
}

// The walk reaches paths at any depth and under either separator, and a path
// with no record or a record whose file is gone is reported.
TEST(ContentPaths, TheCheckFindsNestedPathsAndReportsMissingOnes) {
    rapidjson::Document doc;
    doc.Parse(R"([{"a": {"b": ["Resources\\X\\one.png", 3, "Resources/Y/two.obj"]}, "c": "Other\\three.png",
                   "d": "NotResources\\four.png"}])");
    std::set<std::string> paths;
    CollectResourcePaths(doc, paths);
    EXPECT_EQ(paths, (std::set<std::string>{"Resources\\X\\one.png", "Resources/Y/two.obj"}));

    testsupport::TempDir dir;
    const fs::path previous = fs::current_path();
    fs::current_path(dir.Path());
    dir.Write("CompiledResources/CompiledResourceRecords.json",
              R"([{"ResourceFileData": {"ResourceFilePath": "Resources/X/one.png",
                   "CompiledResourceFilePath": "CompiledResources/Textures/00000001-0000-0000-0000-000000000001.dds",
                   "DateTimeModified": ""}},
                  {"ResourceFileData": {"ResourceFilePath": "Resources/Y/two.obj",
                   "CompiledResourceFilePath": "CompiledResources/Models/00000002-0000-0000-0000-000000000001.bin",
                   "DateTimeModified": ""}}])");
    dir.Write("CompiledResources/Textures/00000001-0000-0000-0000-000000000001.png", "png");
    ResourceMgr mgr;
    testing::internal::CaptureStdout();
    mgr.InitResourceDatabase();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(Unresolved(mgr, "Resources\\X\\one.png"), "") << "a .dds record is opened as the PNG beside it";
    EXPECT_NE(Unresolved(mgr, "Resources\\Y\\two.obj").find("missing"), std::string::npos);
    EXPECT_EQ(Unresolved(mgr, "Resources\\Z\\three.png"), "no compiled record");
    fs::current_path(previous);
}

// The lines a resource load prints when a file it was asked for is missing or
// unreadable (models, textures, sounds, fonts, shaders, environment maps, the
// preload lists), by the words they share.
bool IsMissingFileLine(std::string line) {
    std::transform(line.begin(), line.end(), line.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* word : {"error", "could not", "couldn't", "cannot", "corrupt", "not found", "failed", "unable",
                             "no compiled record", "sound file \"", "font layout \"", "missing"})
        if (line.find(word) != std::string::npos)
            return true;
    return false;
}

class ShippedSceneLoad : public testsupport::GlTest {};

TEST_F(ShippedSceneLoad, EachSceneOfTheGameLoadsItsResourcesWithoutAMissingFileLine) {
    audio::System* sounds = nullptr;
    ASSERT_EQ(audio::CreateSystem(&sounds), audio::Result::Ok);
    ASSERT_EQ(sounds->SetOutput(audio::OutputMode::Offline), audio::Result::Ok);
    ASSERT_EQ(sounds->Init(64, audio::kInitNormal), audio::Result::Ok);
    audio::System* previous = g_AudioSystem;
    g_AudioSystem = sounds;

    for (const char* file : {Tarnex::kLogoSceneFile, Tarnex::kMainMenuSceneFile, Tarnex::kSettingsSceneFile,
                             Tarnex::kGameSceneFile, Tarnex::kCreditsSceneFile, Tarnex::kEndingSceneFile}) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        g_ResourceMgr.InitResourceDatabase();
        {
            scenetest::UiWorld world;
            world.systemMgr->RegisterSystem<ResourceMgr_EntityCreated>();
            LoadSceneFile(world, platform::NormalisePath(file),
                          [](const rapidjson::Value& element) { g_ResourceMgr.PreloadResources(element); });
        }
        const std::string printed = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        std::istringstream lines(printed);
        std::size_t loaded = 0;
        for (std::string line; std::getline(lines, line);) {
            EXPECT_FALSE(IsMissingFileLine(line)) << file << ": " << line;
            loaded += line.rfind("Resource: ", 0) == 0;
        }
        EXPECT_GT(loaded, 0u) << file << " loaded nothing";
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        g_ResourceMgr.Clear(); // the sounds go while their sound system exists
        testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();
    }
    g_AudioSystem = previous;
    sounds->Release();
}

} // namespace
