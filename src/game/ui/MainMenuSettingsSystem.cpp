/*
 * Copies seven settings between g_Settings and the slider entities, in both directions. A table of
 * bindings ties a slider tag to a getter, a setter and two conversions, and one generic visit runs
 * Load or Apply over it, so both directions use the same pairs. The sliders are refreshed from
 * g_Settings first and written back later in the frame. The inversion check boxes are loaded here
 * but not written back.
 */
#include "game/ui/MainMenuSettingsSystem.h"

#include "components/settings/Settings.h"
#include "components/tags/Tags.h"
#include "components/ui/InteractiveComponents.h"
#include "core/FrameTimer.h"
#include "game/ui/MenuHandlers.h"
#include "game/ui/UiQueries.h"

namespace {

using Tarnex::Settings;

// One slider kind: its tag, and how its value maps to and from the setting.
template <class Tag>
struct Binding {
    float (Settings::*get)() const;
    void (Settings::*set)(float);
    // These two must undo each other: the value is loaded and applied again in the same frame, so
    // a mismatch would shift the setting frame by frame.
    float (*toSetting)(float);
    float (*toSlider)(float);
};

float Same(float v) { return v; }

template <class Tag, class F>
void ForEachSlider(ecs::SystemBase& system, F&& f) {
    // ButtonComponent is part of the match, so a tagged slider without one is neither loaded nor
    // applied.
    ui::ForEach<SliderComponent>(system, ui::Types<ButtonComponent, SliderComponent, Tag>{}, ui::Types<>{},
                                 [&](ecs::EntityId, SliderComponent& slider) { f(slider); });
}

template <class Tag>
void Load(ecs::SystemBase& system, const Binding<Tag>& b) {
    // Gamma 2 gives a slider value of (2 - 1) * 0.5 = 0.5; Apply turns 0.5 back into 2 * 0.5 + 1 =
    // 2.
    const float value = b.toSlider((Tarnex::g_Settings.*b.get)());
    ForEachSlider<Tag>(system, [&](SliderComponent& slider) { slider.value = value; });
}

template <class Tag>
void Apply(ecs::SystemBase& system, const Binding<Tag>& b) {
    // If several sliders share a tag, the last one visited decides the setting; with none, the
    // setting is left alone.
    ForEachSlider<Tag>(system, [&](SliderComponent& slider) { (Tarnex::g_Settings.*b.set)(b.toSetting(slider.value)); });
}

// The seven sliders in their fixed order.
template <class Visit>
void ForEachBinding(Visit&& visit) {
    visit(Binding<GammaSliderTag>{&Settings::GetGamma, &Settings::SetGamma, &MainMenuSettingsSystem::GammaFromSlider,
                                  &MainMenuSettingsSystem::SliderFromGamma});
    visit(Binding<ExposureSliderTag>{&Settings::GetExposure, &Settings::SetExposure, &Same, &Same});
    visit(Binding<SFXSliderTag>{&Settings::GetSFXVolume, &Settings::SetSFXVolume, &Same, &Same});
    visit(Binding<BGMSliderTag>{&Settings::GetBGMVolume, &Settings::SetBGMVolume, &Same, &Same});
    visit(Binding<MasterSliderTag>{&Settings::GetMasterVolume, &Settings::SetMasterVolume, &Same, &Same});
    visit(Binding<VoiceSliderTag>{&Settings::GetNarrationVolume, &Settings::SetNarrationVolume, &Same, &Same});
    visit(Binding<SensitivitySliderTag>{&Settings::GetThumbSensitivity, &Settings::SetThumbSensitivity, &Same, &Same});
}

// The inversion check boxes show their settings (a saved inversion shows
// ticked when the page is first drawn).
template <class Tag>
void LoadCheckBoxes(ecs::SystemBase& system, bool on) {
    ui::ForEach<SpriteComponent, UICheckBoxComponent>(
        system, ui::Types<SpriteComponent, UICheckBoxComponent, ButtonComponent, Tag>{}, ui::Types<>{},
        [&](ecs::EntityId, SpriteComponent& sprite, UICheckBoxComponent& pictures) {
            ui::ShowCheckBoxPicture(sprite, pictures, on);
        });
}

} // namespace

void MainMenuSettingsSystem::LoadSlidersFromSettings() {
    if (!IsGameActive())
        return;
    ForEachBinding([&](const auto& binding) { Load(*this, binding); });
    LoadCheckBoxes<InvertXTag>(*this, Tarnex::g_Settings.GetInvertXAxis());
    LoadCheckBoxes<InvertYTag>(*this, Tarnex::g_Settings.GetInvertYAxis());
}

// A setting changed elsewhere between the load and this call is overwritten by the value its
// slider still holds.
void MainMenuSettingsSystem::ApplySlidersToSettings() {
    if (!IsGameActive())
        return;
    ForEachBinding([&](const auto& binding) { Apply(*this, binding); });
}
