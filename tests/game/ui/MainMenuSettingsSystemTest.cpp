/*
 * Checks how the settings menu and the global settings follow each other: OnPreUpdate loads the
 * sliders and check boxes from Tarnex::g_Settings, and OnUpdate writes the sliders back. The tests
 * emit these phases one by one, or together through Frame, and change a slider in between as a
 * drag would. They replace the shared settings object, so the fixture restores it afterwards.
 */
#include "UiTestWorld.h"

#include "support/TempDir.h"
#include "components/settings/Settings.h"
#include "game/ui/MainMenuSettingsSystem.h"

#include <gtest/gtest.h>


namespace {

class SettingsMenu : public uitest::UiWorld {
protected:
    // Copied when the fixture is constructed, before a test body can touch the global, and put
    // back in TearDown so that later tests find the settings unchanged.
    Tarnex::Settings saved = Tarnex::g_Settings;
    void SetUp() override {
        UiWorld::SetUp();
        w.systemMgr->RegisterSystem<MainMenuSettingsSystem>();
    }
    void TearDown() override {
        Tarnex::g_Settings = saved;
        UiWorld::TearDown();
    }
    template <class Tag>
    ecs::EntityId Slider() {
        return Make<UIComponent, ButtonComponent, SliderComponent, Tag>();
    }
    float& Value(ecs::EntityId e) { return Get<SliderComponent>(e).value; }
};

TEST_F(SettingsMenu, GammaMapsOntoTheSliderAndRoundTrips) {
    const ecs::EntityId gamma = Slider<GammaSliderTag>();
    Tarnex::g_Settings = Tarnex::Settings();
    w.systemMgr->OnPreUpdate.Emit();
    EXPECT_FLOAT_EQ(Value(gamma), 0.6f) << "the default gamma 2.2";
    w.systemMgr->OnUpdate.Emit();
    w.systemMgr->OnPostUpdate.Emit();
    // Compared exactly: a trip to the slider and back must not leave even a rounding error in an
    // untouched setting.
    EXPECT_EQ(Tarnex::g_Settings.GetGamma(), 2.2f) << "no drag, no change";
    // Gamma is 1 + 2 * slider, so 0.25 gives 1.5, and the default 2.2 stands at (2.2 - 1) / 2 =
    // 0.6.
    for (const auto& [slider, gammaValue] : {std::pair{0.0f, 1.0f}, std::pair{1.0f, 3.0f}, std::pair{0.25f, 1.5f}}) {
        Value(gamma) = slider;
        w.systemMgr->OnUpdate.Emit();
        EXPECT_FLOAT_EQ(Tarnex::g_Settings.GetGamma(), gammaValue);
    }
}

TEST_F(SettingsMenu, InversionCheckBoxesShowTheirSettingsBeforeTheFrame) {
    const ecs::EntityId x = Make<UIComponent, SpriteComponent, ButtonComponent, UICheckBoxComponent, InvertXTag>();
    const ecs::EntityId y = Make<UIComponent, SpriteComponent, ButtonComponent, UICheckBoxComponent, InvertYTag>();
    for (ecs::EntityId box : {x, y}) {
        Get<UICheckBoxComponent>(box).normalSprite = QEL::_GUID{1, 0, 0, {}};
        Get<UICheckBoxComponent>(box).fillSprite = QEL::_GUID{2, 0, 0, {}};
        Get<UICheckBoxComponent>(box).fillSpriteFileName = "filled.png";
    }
    Tarnex::g_Settings = Tarnex::Settings();
    Tarnex::g_Settings.SetInvertXAxis(true);
    w.systemMgr->OnPreUpdate.Emit();
    EXPECT_EQ(Get<SpriteComponent>(x).spriteHandle.Data1, 2u) << "a saved inversion shows ticked";
    EXPECT_EQ(Get<SpriteComponent>(x).spriteFileName, "filled.png");
    EXPECT_EQ(Get<SpriteComponent>(y).spriteHandle.Data1, 1u);
}

TEST_F(SettingsMenu, MusicSliderSetsTheVolumeAndTheSaveWritesIt) {
    const ecs::EntityId music = Slider<BGMSliderTag>();
    // A second volume slider, there to show that moving the music leaves the narration volume
    // alone.
    Slider<VoiceSliderTag>();
    testsupport::TempDir dir;
    Tarnex::g_Settings = Tarnex::Settings((dir.Path() / "Settings.json").string());
    Frame();
    EXPECT_EQ(Value(music), 1.0f);
    Value(music) = 0.25f;
    w.systemMgr->OnUpdate.Emit();
    EXPECT_EQ(Tarnex::g_Settings.GetBGMVolume(), 0.25f);
    EXPECT_EQ(Tarnex::g_Settings.GetNarrationVolume(), 1.0f);
    ASSERT_TRUE(Tarnex::g_Settings.SaveToFile());
    // A fresh object reads the file, so the 0.25 can only have come from disk.
    Tarnex::Settings read((dir.Path() / "Settings.json").string());
    read.LoadFromFile();
    EXPECT_EQ(read.GetBGMVolume(), 0.25f);
}

TEST_F(SettingsMenu, NothingIsAppliedWhileTheGameIsNotActive) {
    const ecs::EntityId exposure = Slider<ExposureSliderTag>();
    Tarnex::g_Settings = Tarnex::Settings();
    // 0.3 differs from the setting's 1.0, so a copy in either direction would show.
    Value(exposure) = 0.3f;
    SetGameActive(false);
    Frame();
    EXPECT_EQ(Value(exposure), 0.3f);
    EXPECT_EQ(Tarnex::g_Settings.GetExposure(), 1.0f);
}

} // namespace
