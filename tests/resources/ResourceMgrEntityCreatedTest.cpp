// What a new entity's components name is loaded when the entity is created;
// the one-shot sound event finds or loads its sound.
#include "ResourceTestSupport.h"
#include "components/engine/MeshComponent.h"
#include "components/sound/SoundComponent.h"
#include "components/ui/InteractiveComponents.h"
#include "components/ui/LayoutComponents.h"
#include "ecs/SystemMgr.h"
#include "ecs/World.h"
#include "resources/FontResource.h"
#include "resources/Material_Instance.h"
#include "resources/ModelResource.h"
#include "resources/ResourceMgr.h"
#include "resources/ResourceMgr_EntityCreated.h"
#include "resources/Sound2DOneShotEvent.h"
#include "resources/SoundResource.h"
#include "resources/TextureResource.h"
#include "support/GlTestContext.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using restest::CapturedOutput;

namespace {

// Checks which resources get loaded when an entity is created, and how a one-shot sound event
// obtains its sound. The fixture writes small compiled files and their records to a temporary
// folder, makes it the working directory and registers the loading system in a world. Create fills
// the components before the creation event, and the system then asks g_ResourceMgr for what they
// name. The load observer notes newly built resources in `built`, while the printed text also
// shows repeated loads. The manager is global, so every test has to leave it cleared.
const std::string kCrate = "CompiledResources/Models/00000001-0000-0000-0000-000000000001.bin";
const std::string kMetal = "CompiledResources/Materials/00000002-0000-0000-0000-000000000001.material";
const std::string kBack = "CompiledResources/Textures/00000003-0000-0000-0000-000000000001.png";
const std::string kFill = "CompiledResources/Textures/00000003-0000-0000-0000-000000000002.png";
const std::string kKnob = "CompiledResources/Textures/00000003-0000-0000-0000-000000000003.png";
const std::string kFont = "CompiledResources/Fonts/00000004-0000-0000-0000-000000000001.font";
const std::string kUse = "CompiledResources/Sounds/00000005-0000-0000-0000-000000000001.wav";

// Serves purely as a handle that is not null. The files are found by name, so this id need not
// match the texture or font it is set for.
constexpr QEL::_GUID kSet{1, 0, 0, {}};

// Members are destroyed in reverse order, so the world goes first and the temporary folder last,
// after the working directory has moved out of it.
class EntityResourcesTest : public testsupport::GlTest {
protected:
    void SetUp() override {
        testsupport::GlTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so it has to
        // be checked here before the rest runs. TearDown is still called afterwards and must cope
        // with a fixture that was never filled.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        const std::uint8_t pixel[4] = {10, 20, 30, 255};
        for (const std::string& png : {kBack, kFill, kKnob}) {
            // The PNG writer does not create folders, so the parent has to exist before the write.
            fs::create_directories((dir.Path() / png).parent_path());
            ASSERT_NE(stbi_write_png((dir.Path() / png).c_str(), 1, 1, 4, pixel, 4), 0);
        }
        // Model, material and font get the barest contents, because these tests look at which
        // paths are loaded and not at the data inside.
        dir.Write(kCrate, std::string(4, '\0'));
        dir.Write(kMetal, "{}");
        dir.Write(kFont, "{}");
        restest::WriteSoundFile(dir, kUse);
        // Each pair is the source path that components name, then the compiled path the manager
        // loads and prints.
        dir.Write("CompiledResources/CompiledResourceRecords.json",
                  restest::RecordFileText({{"Resources/Models/Crate.obj", kCrate},
                                           {"Resources/Materials/Metal.material", kMetal},
                                           {"Resources/Textures/Back.png", kBack},
                                           {"Resources/Textures/Fill.png", kFill},
                                           {"Resources/Textures/Knob.png", kKnob},
                                           {"Resources/Fonts/Text.font", kFont},
                                           {"Resources/Sounds/Milestone3/UseMachine.wav", kUse}}));
        // The record file is opened by a relative path, so the working directory has to change
        // before the database is initialised.
        cwd.emplace(dir.Path());
        CapturedOutput quiet;
        g_ResourceMgr.InitResourceDatabase();
        // Called when a resource is built, not when a loaded one is requested again. The lambda
        // holds `this`, so it must be removed before the fixture goes away.
        g_ResourceMgr.SetLoadObserver([this](const Resource& resource) { built.push_back(resource.CompiledFilePath); });
        world.Init();
        world.componentMgr->RegisterComponent<MeshComponent>();
        world.componentMgr->RegisterComponent<SoundComponent>();
        world.componentMgr->RegisterComponent<SpriteComponent>();
        world.componentMgr->RegisterComponent<TextComponent>();
        world.componentMgr->RegisterComponent<SliderComponent>();
        // This registration links entity creation to loading; without it Create would make
        // entities and load nothing.
        world.systemMgr->RegisterSystem<ResourceMgr_EntityCreated>();
    }
    // The observer goes first because it points into this fixture. Clear then releases the sounds
    // while the audio system member is still alive, and the working directory is restored before
    // the temporary folder is deleted.
    void TearDown() override {
        CapturedOutput quiet;
        g_ResourceMgr.SetLoadObserver(nullptr);
        g_ResourceMgr.Clear();
        cwd.reset();
    }

    // Creates one entity of the archetype of Cs, filled by `fill` before the
    // creation event; returns what it printed.
    template <class... Cs, class Fill>
    std::string Create(Fill&& fill) {
        // The same component list gives the same archetype again, so a second call adds another
        // entity to it.
        ecs::Archetype* archetype = world.archetypeMgr->GetOrCreateArchetype<Cs...>();
        CapturedOutput output;
        // The callback receives one pointer for each component type and passes them on as
        // references, so a test can write plain assignments.
        archetype->CreateEntities<Cs...>(1, [&](Cs*... components) { fill(*components...); });
        // Only standard output is returned; error text is captured too but dropped, so a test that
        // needs it has to capture for itself.
        return output.Take().first;
    }

    testsupport::TempDir dir;
    // Optional because the folder is entered only once SetUp has filled it, and left in TearDown.
    std::optional<restest::ScopedWorkingDirectory> cwd;
    restest::ScopedAudioSystem audioSystem;
    ecs::World world;
    // Compiled paths in the order they were built. A path appears once even if several entities
    // name it, unlike the printed lines, which come once per request.
    std::vector<std::string> built;
};

TEST_F(EntityResourcesTest, MeshLoadsModelThenMaterialBeforeTheSpriteTexture) {
    const std::string out = Create<MeshComponent, SpriteComponent>([](MeshComponent& mesh, SpriteComponent& sprite) {
        mesh.mesh_file = "Resources/Models/Crate.obj";
        // Backslashes on purpose: the record is written with slashes, and both spellings have to
        // resolve to the same compiled file.
        mesh.material_file = "Resources\\Materials\\Metal.material";
        sprite.spriteFileName = "Resources/Textures/Back.png";
    });
    EXPECT_EQ(built, (std::vector<std::string>{kCrate, kMetal, kBack})) << "the default sprite handle counts as set";
    EXPECT_EQ(out, "Resource: " + kCrate + " is loaded.\n RefCount: 1\nResource: " + kMetal +
                       " is loaded.\n RefCount: 1\nResource: " + kBack + " is loaded.\n RefCount: 1\n");
    // Asks for the archetype again with the same component list to reach the entity that Create
    // made but did not return.
    const MeshComponent* mesh = world.GetComponent<MeshComponent>(world.archetypeMgr->GetOrCreateArchetype<MeshComponent, SpriteComponent>()->entities[0]);
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(mesh->MeshID.IsZero()) << "the components are not changed";
}

TEST_F(EntityResourcesTest, SecondEntityNamingTheSameModelRaisesItsCount) {
    const auto crate = [](MeshComponent& mesh) { mesh.mesh_file = "Resources/Models/Crate.obj"; };
    Create<MeshComponent>(crate);
    const std::string out = Create<MeshComponent>(crate);
    // The observer saw one build although two entities were created; the second request shows up
    // in the printed count.
    EXPECT_EQ(built, std::vector<std::string>{kCrate});
    EXPECT_EQ(out, "Resource: " + kCrate + " is loaded.\n RefCount: 2\n");
    EXPECT_EQ(g_ResourceMgr.FindResourceByPath<ModelResource>(kCrate)->_ref_count, 2u);
}

TEST_F(EntityResourcesTest, SliderLoadsBackgroundFillAndHandleInThatOrder) {
    Create<SliderComponent>([](SliderComponent& slider) {
        // The assignments run in the opposite order to the expected loads, so the result reflects
        // the order of the loader and not of this code.
        slider.handleHandle = slider.fillHandle = slider.backgroundHandle = kSet;
        slider.handleFileName = "Resources/Textures/Knob.png";
        slider.fillFileName = "Resources/Textures/Fill.png";
        slider.backgroundFileName = "Resources/Textures/Back.png";
        // Both get a set handle and a name that has a record, so a load of either would add the
        // font to `built`.
        slider.glowHandle = slider.flikHandle = kSet;
        slider.glowFileName = slider.flikFileName = "Resources/Fonts/Text.font";
    });
    EXPECT_EQ(built, (std::vector<std::string>{kBack, kFill, kKnob})) << "glow and flicker are not loaded here";
}

TEST_F(EntityResourcesTest, NothingNamedOrHandlesUnsetLoadNothingAndPrintNothing) {
    // Each function creates its entity when called in the loop below, so a failure can be reported
    // under the name of its case.
    const std::vector<std::pair<const char*, std::function<std::string()>>> cases = {
        {"mesh with empty names", [&] { return Create<MeshComponent>([](MeshComponent&) {}); }},
        {"sprite with the null handle",
         [&] {
             // The file name has a record, so the null handle alone is what stops the load.
             return Create<SpriteComponent>([](SpriteComponent& sprite) {
                 sprite.spriteHandle = QEL::_GUID{};
                 sprite.spriteFileName = "Resources/Textures/Back.png";
             });
         }},
        {"slider with null handles",
         [&] {
             return Create<SliderComponent>([](SliderComponent& slider) {
                 slider.handleHandle = slider.fillHandle = slider.backgroundHandle = QEL::_GUID{};
                 slider.backgroundFileName = "Resources/Textures/Back.png";
             });
         }},
        {"text with the null font handle",
         [&] { return Create<TextComponent>([](TextComponent& text) { text.fontFile = "Resources/Fonts/Text.font"; }); }},
        {"sound with the null id", [&] { return Create<SoundComponent>([](SoundComponent&) {}); }},
        {"sound id no record carries",
         [&] { return Create<SoundComponent>([](SoundComponent& sound) { sound.SoundID = GuidFromPath("ffff"); }); }},
        {"names without records",
         [&] {
             // "crate.obj" differs from the recorded "Crate.obj" in case alone, and that is enough
             // to find no record. The material has no record in any spelling.
             return Create<MeshComponent>([](MeshComponent& mesh) {
                 mesh.mesh_file = "Resources/Models/crate.obj";
                 mesh.material_file = "Resources/Materials/None.material";
             });
         }},
    };
    for (const auto& [name, create] : cases) {
        EXPECT_EQ(create(), "") << name;
    }
    // Checked once after the loop, since `built` keeps growing and a load in any case would still
    // be there.
    EXPECT_TRUE(built.empty());
}

TEST_F(EntityResourcesTest, SoundByIdAndFontByHandle) {
    Create<SoundComponent, TextComponent>([](SoundComponent& sound, TextComponent& text) {
        // A sound is named by its id and has no file name here, so the manager must find the
        // compiled path from the id through the records.
        sound.SoundID = GuidFromPath(kUse);
        text.fontHandle = kSet;
        text.fontFile = "Resources/Fonts/Text.font";
    });
    // The sound is loaded before the font although both belong to the same entity.
    EXPECT_EQ(built, (std::vector<std::string>{kUse, kFont}));
    EXPECT_NE(g_ResourceMgr.FindResource<SoundResource>(GuidFromPath(kUse))->GetSound(), nullptr);
}

TEST_F(EntityResourcesTest, OneShotEventLoadsItsSoundOnceThenFindsIt) {
    CapturedOutput output;
    const Tarnex::Sound2DOneShotEvent first("Resources\\Sounds\\Milestone3\\UseMachine.wav", 0, 0.5f, 128, 1.0f, 0.0f);
    const auto [firstOut, firstErr] = output.Take();
    // Nothing was loaded before, so the event itself triggers the load and the first count.
    EXPECT_EQ(firstOut, "Resource: " + kUse + " is loaded.\n RefCount: 1\n");
    EXPECT_EQ(firstErr, "");
    ASSERT_NE(first.sound, nullptr);
    EXPECT_EQ(first.sound, g_ResourceMgr.FindResourceByPath<SoundResource>(kUse)->GetSound());
    EXPECT_EQ(first.GetType(), 11);
    EXPECT_EQ(first.GetDescription(), "");
    EXPECT_EQ(first.group, 0);
    EXPECT_EQ(first.volume, 0.5f);
    EXPECT_EQ(first.priority, 128);
    EXPECT_EQ(first.pitch, 1.0f);
    EXPECT_EQ(first.pan, 0.0f);

    CapturedOutput again;
    // The path takes 42 characters, then come a null and "tail", which makes 47. The sound is
    // still found, so the name counts only up to the first null.
    const Tarnex::Sound2DOneShotEvent second(std::string("Resources/Sounds/Milestone3/UseMachine.wav\0tail", 47), 2,
                                             0.25f, 7, 1.5f, -1.0f);
    // A load would print a line and raise the count. Silence means the event looked for the loaded
    // sound first, so firing it often does not pile up references.
    EXPECT_EQ(again.Take(), std::make_pair(std::string(), std::string())) << "found by path, count unchanged";
    EXPECT_EQ(second.sound, first.sound);
    EXPECT_EQ(g_ResourceMgr.FindResourceByPath<SoundResource>(kUse)->_ref_count, 1u);
    EXPECT_EQ(second.group, 2);
}

TEST_F(EntityResourcesTest, OneShotEventWithoutASoundSaysSo) {
    CapturedOutput output;
    // The path has no record, so the manager stays silent and the event itself reports the
    // problem. Code that uses the event has to expect a null sound.
    const Tarnex::Sound2DOneShotEvent event("Resources/Sounds/Missing.wav", 0, 1.0f, 128, 1.0f, 0.0f);
    const auto [out, err] = output.Take();
    EXPECT_EQ(event.sound, nullptr);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "Sound Resource not found!\n");
}

} // namespace
