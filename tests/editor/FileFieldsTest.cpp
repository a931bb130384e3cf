// File fields with a scripted file chooser in place of the desktop's: the
// path a pick gives, what is refused, and what a pick stores in a component.

#include "components/engine/MeshComponent.h"
#include "components/sound/SoundComponent.h"
#include "components/ui/LayoutComponents.h"
#include "editor/FileFields.h"
#include "editor/HeadlessImGui.h"
#include "editor/InspectorPanels.h"
#include "resources/ResourceMgr.h"
#include "resources/ResourceTestSupport.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using restest::CapturedOutput;
using testing::HasSubstr;

namespace {

// Each id is the file stem of a compiled resource. The tests add the extension and pass the result
// to GetGuidFromPath to get the id a component should hold.
constexpr const char* kMetalId = "00000001-0000-0000-0000-000000000002";
constexpr const char* kBodyAtlasId = "00000001-0000-0000-0000-000000000003";
constexpr const char* kLongSoundId = "00000001-0000-0000-0000-000000000004";
constexpr const char* kShortSoundId = "00000001-0000-0000-0000-000000000005";
// A low rate keeps the generated sounds small: 46 s in mono is 368,000 samples.
constexpr int kSoundRate = 8000;

// A content tree of its own as the working directory, the game's resource
// manager over its records, and a chooser that answers from a script.
class FileFieldsTest : public testing::Test {
protected:
    // The order matters: the files and records are written first, then the tree becomes the
    // working directory, and then the database is loaded, because InitResourceDatabase takes no
    // path and has to find the tree from there.
    void SetUp() override {
        // Empty files are enough for the sources, as a pick is judged by its path and loaded from
        // its compiled counterpart. Plain.material and Plain.wav get no record below, which makes
        // them the picks that lie in the right folder but do not load.
        for (const char* file : {"Resources/Models/props/crate.bin", "Resources/Textures/UI/icon.png",
                                 "Resources/Materials/Metal.material", "Resources/Materials/Plain.material",
                                 "Resources/Fonts/Body.ttf", "Resources/FontsAtlas/Body.json", "Outside/secret.png",
                                 "Resources/Sounds/Long.wav", "Resources/Sounds/Short.wav", "Resources/Sounds/Plain.wav"})
            dir.Write(file, "");
        dir.Write(Compiled("Materials", kMetalId, ".material"), "{}");
        dir.Write(Compiled("Fonts", kBodyAtlasId, ".font"), "{}");
        // 46 s and 44 s, either side of the longest sound effect.
        audiotest::WriteSound(dir, Compiled("Sounds", kLongSoundId, ".wav"), audiotest::Constant(46 * kSoundRate),
                              SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, kSoundRate);
        audiotest::WriteSound(dir, Compiled("Sounds", kShortSoundId, ".wav"), audiotest::Constant(44 * kSoundRate),
                              SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, kSoundRate);
        // Maps each source path, the form a pick is reduced to, to the compiled file that holds
        // its content.
        dir.Write("CompiledResources/CompiledResourceRecords.json",
                  restest::RecordFileText({{"Resources/Materials/Metal.material", Compiled("Materials", kMetalId, ".material")},
                                           {"Resources/FontsAtlas/Body.json", Compiled("Fonts", kBodyAtlasId, ".font")},
                                           {"Resources/Sounds/Long.wav", Compiled("Sounds", kLongSoundId, ".wav")},
                                           {"Resources/Sounds/Short.wav", Compiled("Sounds", kShortSoundId, ".wav")}}));
        // The link's own path lies inside Resources/Textures while its target does not, so only a
        // check that resolves links can refuse it.
        fs::create_symlink(dir.Path() / "Outside/secret.png", dir.Path() / "Resources/Textures/link.png");
        cwd.emplace(dir.Path());
        {
            CapturedOutput quiet;
            g_ResourceMgr.InitResourceDatabase();
        }
        // The callback captures this fixture, so it must not outlive it; TearDown puts the
        // previous chooser back. Each call records the folder it was given and uses up one answer.
        previous = editor::SetOpenFileChooser([this](const std::string& folder) {
            asked.push_back(folder);
            std::optional<std::string> answer;
            // An exhausted script leaves the answer empty, which reads as a cancelled dialog, so
            // an unexpected extra call does not crash the test.
            if (!answers.empty()) {
                answer = answers.front();
                answers.pop_front();
            }
            return answer;
        });
    }
    // Resources are cleared while the audio system, a member, still exists. The working directory
    // is restored before the members are destroyed, so the temporary tree is no longer in use when
    // it is removed.
    void TearDown() override {
        editor::SetOpenFileChooser(previous);
        CapturedOutput quiet;
        g_ResourceMgr.Clear();
        cwd.reset();
    }

    // Compiled("Fonts", kBodyAtlasId, ".font") gives
    // CompiledResources/Fonts/00000001-0000-0000-0000-000000000003.font, relative to the tree.
    static std::string Compiled(const std::string& folder, const std::string& id, const std::string& ext) {
        return "CompiledResources/" + folder + "/" + id + ext;
    }
    std::string Absolute(const std::string& relative) const { return (dir.Path() / relative).string(); }

    // Declared first and so destroyed last, after the members that may still refer to files in it.
    testsupport::TempDir dir;
    restest::ScopedAudioSystem audioSystem;
    std::optional<restest::ScopedWorkingDirectory> cwd;
    editor::OpenFileChooser previous;
    std::deque<std::optional<std::string>> answers;
    std::vector<std::string> asked;
};

// Each row scripts one answer and checks the returned path, the two output streams and the folder
// the chooser was opened on.
TEST_F(FileFieldsTest, PicksBecomePathsUnderTheStartFolderAndEverythingElseIsRefused) {
    struct Row {
        const char* startFolder;
        std::optional<std::string> chosen; // relative to the tree; none for a cancel
        std::optional<std::string> result;
    };
    // The refused rows each break a different shortcut. "Resources/Mat" is a text prefix of
    // "Resources/Materials/Metal.material" but not a folder above it, the "../.." path starts with
    // the right folder and then climbs out, and "Resources/Models" is the start folder itself.
    // Doubled and trailing slashes in the start folder must make no difference.
    const std::vector<Row> rows{
        {"Resources/Models/", "Resources/Models/props/crate.bin", "Resources/Models/props/crate.bin"},
        {"Resources/Materials", "Resources/Materials/Metal.material", "Resources/Materials/Metal.material"},
        {"Resources//Textures//", "Resources/Textures/UI/icon.png", "Resources/Textures/UI/icon.png"},
        {"Resources/Materials", "Resources/Models/props/crate.bin", std::nullopt},
        {"Resources/Textures/", "Resources/Textures/link.png", std::nullopt},
        {"Resources/Textures/", "Resources/Textures/../../Outside/secret.png", std::nullopt},
        {"Resources/Mat", "Resources/Materials/Metal.material", std::nullopt},
        {"Resources/Models/", "Resources/Models", std::nullopt},
        {"Resources/Models/", std::nullopt, std::nullopt},
    };
    for (const Row& row : rows) {
        const std::optional<std::string> chosen = row.chosen ? std::optional(Absolute(*row.chosen)) : std::nullopt;
        answers.push_back(chosen);
        // Emptied for each row so that the size check below proves this one call opened the
        // chooser exactly once.
        asked.clear();
        CapturedOutput output;
        const std::optional<std::string> result = editor::BrowseForFile(row.startFolder);
        const auto [out, err] = output.Take();
        EXPECT_EQ(result, row.result) << row.startFolder << " " << chosen.value_or("cancel");
        EXPECT_EQ(out, "File selected: \"" + chosen.value_or("None") + "\"\n");
        // A cancel also gives no result, but it is not a refusal, so the message is expected only
        // when something was chosen.
        if (chosen && !row.result) {
            EXPECT_THAT(err, HasSubstr("is not inside")) << *chosen;
        }
        ASSERT_EQ(asked.size(), 1u);
        // Normalising turns "Resources//Textures//" into "Resources/Textures/". A trailing slash
        // still counts when paths are compared, so the chooser must receive it just as the start
        // folder had it.
        EXPECT_EQ(fs::path(asked[0]), (dir.Path() / row.startFolder).lexically_normal()) << "the absolute start folder";
    }
}

TEST_F(FileFieldsTest, AMeshStoresAPickThatLoadsAndKeepsItsMaterialOtherwise) {
    editortest::HeadlessImGui imgui;
    MeshComponent mesh;
    // IdIn draws a frame of its own, and a queued press lasts for one frame, so the id has to be
    // looked up before Activate is called.
    const ImGuiID browse = imgui.IdIn({"Mesh"}, "Browse##Material");
    // Queues the answer, then the press, then draws the frame in which the button fires and asks
    // the chooser. Returns what that frame wrote to the two output streams.
    const auto pick = [&](const std::string& chosen) {
        answers.push_back(Absolute(chosen));
        imgui.Activate(browse);
        CapturedOutput output;
        imgui.Frame([&] { editor::InspectMeshComponent(&mesh); });
        return output.Take();
    };

    pick("Resources/Materials/Metal.material");
    // The id comes from the compiled file's name, while material_file keeps the source path that
    // was picked.
    EXPECT_EQ(mesh.Material_id, ResourceMgr::GetGuidFromPath(kMetalId + std::string(".material")));
    EXPECT_EQ(mesh.material_file, "Resources/Materials/Metal.material");
    EXPECT_THAT(imgui.Frame([&] { editor::InspectMeshComponent(&mesh); }),
                HasSubstr(Compiled("Materials", kMetalId, ".material")))
        << "the compiled path of the material it now holds";

    // Kept from the successful pick so that both failing picks below can be checked against a real
    // material and not an empty id.
    const QEL::_GUID held = mesh.Material_id;
    const auto [out, err] = pick("Resources/Materials/Plain.material");
    EXPECT_THAT(err, HasSubstr("\"Resources/Materials/Plain.material\" did not load"));
    EXPECT_EQ(mesh.Material_id, held);
    EXPECT_EQ(mesh.material_file, "Resources/Materials/Metal.material");

    // Refused for its folder, unlike Plain.material, which passes that check and then fails to
    // load.
    pick("Resources/Models/props/crate.bin");
    EXPECT_EQ(mesh.Material_id, held) << "a model is not in the material folder";
    EXPECT_EQ(mesh.material_file, "Resources/Materials/Metal.material");
}

// The user picks Body.ttf in Resources/Fonts, but the component stores
// Resources/FontsAtlas/Body.json and the id of the compiled atlas, so the font's stem is what
// links the two.
TEST_F(FileFieldsTest, APickedFontStoresTheAtlasOfTheSameName) {
    editortest::HeadlessImGui imgui;
    TextComponent text;
    answers.push_back(Absolute("Resources/Fonts/Body.ttf"));
    imgui.Activate(imgui.IdIn({"Text"}, "Browse##Font"));
    {
        CapturedOutput quiet;
        imgui.Frame([&] { editor::InspectTextComponent(&text); });
    }
    EXPECT_EQ(text.fontFile, "Resources/FontsAtlas/Body.json");
    EXPECT_EQ(text.fontHandle, ResourceMgr::GetGuidFromPath(kBodyAtlasId + std::string(".font")));
}

// The sounds of 46 s and 44 s sit on either side of the limit, so one must become Music and the
// other SFX.
TEST_F(FileFieldsTest, APickedSoundPlaysAsMusicWhenLongerThan45Seconds) {
    editortest::HeadlessImGui imgui;
    SoundComponent sound;
    const ImGuiID browse = imgui.IdIn({"Sound"}, "Browse##Sound");
    const auto pick = [&](const std::string& chosen) {
        answers.push_back(Absolute(chosen));
        imgui.Activate(browse);
        CapturedOutput quiet;
        imgui.Frame([&] { editor::InspectSoundComponent(&sound); });
    };
    pick("Resources/Sounds/Long.wav");
    EXPECT_EQ(sound.SoundID, ResourceMgr::GetGuidFromPath(kLongSoundId + std::string(".wav")));
    EXPECT_EQ(sound.SoundType, SoundType::Music);
    // Comes between the two good picks on purpose: the component already holds Long.wav as Music,
    // so a failed pick that cleared or reset either field would show.
    pick("Resources/Sounds/Plain.wav");
    EXPECT_EQ(sound.SoundID, ResourceMgr::GetGuidFromPath(kLongSoundId + std::string(".wav")));
    EXPECT_EQ(sound.SoundType, SoundType::Music) << "a pick that does not load changes nothing";
    // Picked while the type is Music, so this also shows that a short sound sets the type back to
    // SFX.
    pick("Resources/Sounds/Short.wav");
    EXPECT_EQ(sound.SoundID, ResourceMgr::GetGuidFromPath(kShortSoundId + std::string(".wav")));
    EXPECT_EQ(sound.SoundType, SoundType::SFX);
}

} // namespace
