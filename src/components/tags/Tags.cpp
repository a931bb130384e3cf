#include "components/tags/Tags.h"

#include <rttr/registration>

// Each tag is reflected without properties, under its own name.
RTTR_REGISTRATION {
    using namespace rttr;
    registration::class_<AsteroidParticlesTag>("AsteroidParticlesTag");
    registration::class_<AsteroidTag>("AsteroidTag");
    registration::class_<BGMSliderTag>("BGMSliderTag");
    registration::class_<BlackoutResetTag>("BlackoutResetTag");
    registration::class_<BlackoutTag>("BlackoutTag");
    registration::class_<ClosePopUpButton>("ClosePopUpButton");
    registration::class_<CockpitAITag>("CockpitAITag");
    registration::class_<CockpitBarGraphTag>("CockpitBarGraphTag");
    registration::class_<CockpitTag>("CockpitTag");
    registration::class_<CreditBackButtonTag>("CreditBackButtonTag");
    registration::class_<EmergencyLightTag>("EmergencyLightTag");
    registration::class_<ExposureSliderTag>("ExposureSliderTag");
    registration::class_<FadeInTag>("FadeInTag");
    registration::class_<FadeOutTag>("FadeOutTag");
    registration::class_<FlashingTag>("FlashingTag");
    registration::class_<FuelCubeReceptacleTag>("FuelCubeReceptacleTag");
    registration::class_<GameCompleteTag>("GameCompleteTag");
    registration::class_<GameOverTag>("GameOverTag");
    registration::class_<GameplayCameraTag>("GameplayCameraTag");
    registration::class_<GameplayTag>("GameplayTag");
    registration::class_<GammaSliderTag>("GammaSliderTag");
    registration::class_<GravityGunTag>("GravityGunTag");
    registration::class_<HiddenCubeTag>("HiddenCubeTag");
    registration::class_<HoveredBoxTag>("HoveredBoxTag");
    registration::class_<HoveredCheckBoxTag>("HoveredCheckBoxTag");
    registration::class_<HyperdriveTag>("HyperdriveTag");
    registration::class_<InvertXTag>("InvertXTag");
    registration::class_<InvertYTag>("InvertYTag");
    registration::class_<LoadingScreenTag>("LoadingScreenTag");
    registration::class_<MapTag>("MapTag");
    registration::class_<MasterSliderTag>("MasterSliderTag");
    registration::class_<MouseClickableTag>("MouseClickableTag");
    registration::class_<ObjectiveListTag>("ObjectiveListTag");
    registration::class_<ObjectiveSpriteTag>("ObjectiveSpriteTag");
    registration::class_<ObjectiveTag>("ObjectiveTag");
    registration::class_<ObjectiveTitleTag>("ObjectiveTitleTag");
    registration::class_<OpenPopUpButton>("OpenPopUpButton");
    registration::class_<PipeBurstSpriteTag>("PipeBurstSpriteTag");
    registration::class_<PipeBurstTextTag>("PipeBurstTextTag");
    registration::class_<PopUpMenu>("PopUpMenu");
    registration::class_<ResumeButtonTag>("ResumeButtonTag");
    registration::class_<SFXSliderTag>("SFXSliderTag");
    registration::class_<ScrollTag>("ScrollTag");
    registration::class_<SensitivitySliderTag>("SensitivitySliderTag");
    registration::class_<SettingsButtonTag>("SettingsButtonTag");
    registration::class_<ShipHealthSliderTag>("ShipHealthSliderTag");
    registration::class_<ShipHealthTextTag>("ShipHealthTextTag");
    registration::class_<ShipProgressBarTag>("ShipProgressBarTag");
    registration::class_<ShipProgressTextTag>("ShipProgressTextTag");
    registration::class_<SpaceshipTag>("SpaceshipTag");
    registration::class_<SpriteBeginFadeTag>("SpriteBeginFadeTag");
    registration::class_<SubtitleSpriteTag>("SubtitleSpriteTag");
    registration::class_<SubtitleTextTag>("SubtitleTextTag");
    registration::class_<TooltipHintTag>("TooltipHintTag");
    registration::class_<TooltipInfoTag>("TooltipInfoTag");
    registration::class_<TooltipSpriteTag>("TooltipSpriteTag");
    registration::class_<TooltipTitleTag>("TooltipTitleTag");
    registration::class_<UVLightTag>("UVLightTag");
    registration::class_<VoiceSliderTag>("VoiceSliderTag");
}
