// The menu fixture scene under Xvfb: drawn by the UI renderer, driven by the
// mouse through the UI event system and the menu handlers, with the sound
// requests recorded and the hovered picture compared with its stored image.
#include "UiTestWorld.h"
#include "render/UITestSupport.h"

#include "audio/SoundEventRecorder.h"
#include "components/scene/SceneFiles.h"
#include "game/ui/LoadingScreen.h"
#include "game/ui/MenuHandlers.h"
#include "game/ui/UIEventSystem.h"
#include "support/StoredPicture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

using rendertest::kHeight;
using rendertest::kWidth;

const fs::path kData = fs::path("..") / "tests" / "game" / "ui" / "data"; // tests run in content/
// Entity ids as the scene file numbers them; renumbering the scene means changing these too.
constexpr ecs::EntityId kMainPage = 0, kSettingsButton = 1, kTitle = 3, kSettingsLabel = 4, kSettingsPage = 10,
                        kSlider = 12;

class MenuFixture : public rendertest::UIFrameTest {
protected:
    std::unique_ptr<SoundEventRecorder> sounds;

    void SetUp() override {
        UIFrameTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be checked here before the world is used. TearDown still runs after this return, when
        // sounds is null and its reset does nothing.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Without this the world would hold two cameras, and the count of ten entities below would
        // be off by one.
        world->DestroyEntity(camera); // the fixture brings its camera
        world->Flush();
        uitest::RegisterUiTypes(*world);
        AddSystem<HandleLoadingScreen>();
        AddSystem<LoadingScreenSystem>();
        AddSystem<UIEventSystem>();
        AddSystem<UIButtonPressDispatcher>();
        AddSystem<UIHandlePageChange>();
        AddSystem<UIHandleHidPage>();
        AddSystem<UIHandleShowPage>();
        // The recorder is built on the world's event manager, so TearDown resets it before the
        // base class takes the world down.
        sounds = std::make_unique<SoundEventRecorder>(world->eventMgr);
        uitest::ResetInput();

        ::testing::internal::CaptureStdout();
        g_ResourceMgr.InitResourceDatabase();
        ::testing::internal::GetCapturedStdout();
        // The skip leaves SetUp while no capture is open. It has to stay between the two capture
        // blocks, since GoogleTest allows one stdout capture at a time and an open one would
        // swallow later output.
        if (g_ResourceMgr.FindCompiledPath("Resources/FontsAtlas/JosefinSans-Bold.json") == std::nullopt)
            GTEST_SKIP() << "the set-up's font is not installed, so it has no atlas";
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        LoadSceneFile(*world, (kData / "MenuFixture.scene").string(),
                      [](const rapidjson::Value& element) { g_ResourceMgr.PreloadResources(element); });
        // Both captures are closed before the first check, so that a failure message reaches the
        // real console.
        const std::string err = ::testing::internal::GetCapturedStderr();
        ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(err, "");
        std::size_t entities = 0;
        for (auto& a : world->archetypeMgr->archetypes)
            entities += a->entities.size();
        EXPECT_EQ(entities, 10u) << "camera, two pages, two buttons, four texts, a slider";
        ASSERT_TRUE(world->entityMgr->IsEntityActive(kSlider));
    }
    void TearDown() override {
        sounds.reset();
        uitest::ResetInput();
        UIFrameTest::TearDown();
    }

    // The cursor on the centre of an element, from the rectangle the renderer wrote.
    void CursorOn(ecs::EntityId id) {
        // ScreenRect holds left, top, right and bottom in units of a 1920 by 1080 screen, and is
        // filled in by drawing, so a frame must have run first. The centre is scaled to the
        // window: edges 960 and 1440 give 1200, which is 0.625 of kWidth. The y is then flipped
        // because mousePosition counts the other way.
        const Vector4 r = Get<UIComponent>(id).ScreenRect;
        const float x = (r.x + r.z) / 2.0f * kWidth / 1920.0f;
        const float y = (r.y + r.w) / 2.0f * kHeight / 1080.0f;
        Tarnex::g_InputSystem.mousePosition = Vector2(x, kHeight - y);
    }
    // Sets the keys for this one frame, runs it, then flushes so that entities created or
    // destroyed during the frame are settled before a test counts them.
    void Frame(std::vector<std::pair<std::int32_t, std::int32_t>> keys = {}) {
        uitest::Keys(std::move(keys));
        RunFrame();
        world->Flush();
    }
    bool Shown(ecs::EntityId id) { return Get<UIComponent>(id).active; }
    // Counts the live parts of the overlay, backdrop and wheel together. The test is made per
    // archetype, so an entity with both components would still count once.
    std::size_t LoadingEntities() {
        std::size_t n = 0;
        for (auto& a : world->archetypeMgr->archetypes)
            if (a->componentArray.Pool<LoadingScreenTag>() != nullptr ||
                a->componentArray.Pool<LoadingScreenComponent>() != nullptr)
                for (ecs::EntityId id : a->entities)
                    n += world->entityMgr->IsEntityActive(id) ? 1 : 0;
        return n;
    }
};

TEST_F(MenuFixture, PressingThePageButtonSwitchesPagesWithSoundsAndALoadingOverlay) {
    uitest::FixedStep step(0.1);
    step.Tick();
    Frame(); // the renderer lays the elements out
    CursorOn(kSettingsButton);
    step.Tick();
    Frame();
    EXPECT_EQ(sounds->Paths("Sound2D_PlayOneShot"),
              std::vector<std::string>{"Resources\\Sounds\\UISFX\\HoverButton.wav"});

    ::testing::internal::CaptureStdout();
    step.Tick();
    Frame({{1, 1}});
    const std::string out = ::testing::internal::GetCapturedStdout();
    // The printed id shows that the press reached the button under the cursor and not another one.
    EXPECT_THAT(out, ::testing::HasSubstr("BUTTON PRESSED! ENTITY ID: " + std::to_string(kSettingsButton) + "\n"));
    EXPECT_EQ(sounds->Paths("Sound2D_PlayOneShot"),
              (std::vector<std::string>{"Resources\\Sounds\\UISFX\\HoverButton.wav",
                                        "Resources\\Sounds\\UISFX\\MainMenuBackButtonClick.wav"}));
    for (ecs::EntityId id : {kMainPage, kSettingsButton, kTitle, kSettingsLabel})
        EXPECT_FALSE(Shown(id)) << id << ": the main page goes with its subtree";
    for (ecs::EntityId id : {kSettingsPage, kSlider})
        EXPECT_TRUE(Shown(id)) << id;
    EXPECT_EQ(LoadingEntities(), 2u) << "backdrop and wheel";

    // The wheel compares its time before adding the frame's. Three frames of 0.1 s take it to 0.3,
    // but the third began at 0.2, still under 0.25, so only the fourth finds the time used up.
    for (int i = 0; i < 3; ++i) {
        step.Tick();
        Frame();
    }
    EXPECT_EQ(LoadingEntities(), 2u) << "0.3 s have passed; the wheel ends in its next turn";
    step.Tick();
    Frame();
    EXPECT_EQ(LoadingEntities(), 0u) << "gone after its quarter second";
}

TEST_F(MenuFixture, HoveredButtonMatchesItsStoredPicture) {
    // Lays the elements out, since CursorOn needs the button's rectangle.
    RunFrame();
    CursorOn(kSettingsButton);
    Frame(); // the hover picture is set
    Frame(); // and drawn
    // Checked before the picture, so that a hover that failed can be told from a drawing that
    // changed.
    EXPECT_EQ(Get<ButtonComponent>(kSettingsButton).state, ButtonComponent::kHovered);
    testsupport::ExpectMatchesStored(testsupport::TopFirst(WindowImage(), kWidth, kHeight), kWidth, kHeight,
                                     kData / "MenuHovered.png");
}

} // namespace
