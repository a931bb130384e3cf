/*
 * Declares 59 empty structs and records each as a component of kind Tag, with a type id, a display
 * name and an inspector form. As the structs have no members, all the information lies in whether
 * an entity carries the tag. The structs, the records below them and the reflection entries in
 * Tags.cpp keep the same order, so a new tag takes an entry in all three places. Most tags use the
 * reflected inspector form, and four use their own.
 */
#pragma once

#include "components/ComponentRecord.h"

// Tags: empty components that mark entities for the systems that filter on them.

struct AsteroidParticlesTag {};
// Not related to AsteroidParticlesTag by inheritance: an entity that carries one does not thereby
// match a filter on the other.
struct AsteroidTag {};
struct BGMSliderTag {};
struct BlackoutResetTag {};
// Separate from BlackoutResetTag despite the shared prefix; the two can be added and removed
// independently.
struct BlackoutTag {};
// One of three types here without the Tag suffix, along with OpenPopUpButton and PopUpMenu. They
// are recorded as tags all the same, so a search for the suffix does not find them all.
struct ClosePopUpButton {};
struct CockpitAITag {};
struct CockpitBarGraphTag {};
struct CockpitTag {};
struct CreditBackButtonTag {};
struct EmergencyLightTag {};
struct ExposureSliderTag {};
struct FadeInTag {};
// Nothing in the types stops an entity from carrying both FadeInTag and FadeOutTag; whoever adds
// one has to deal with the other.
struct FadeOutTag {};
struct FlashingTag {};
struct FuelCubeReceptacleTag {};
// One letter short of the prefix of GameCompletedComponent, which is the step of the level script
// and holds data. The two are different components with different ids.
struct GameCompleteTag {};
// Not the step component either: that is GameOverComponent, which holds an objective.
struct GameOverTag {};
struct GameplayCameraTag {};
struct GameplayTag {};
struct GammaSliderTag {};
struct GravityGunTag {};
struct HiddenCubeTag {};
struct HoveredBoxTag {};
struct HoveredCheckBoxTag {};
// Carries no time; the step state for the hyperdrive is hyperdriveTimeLeft in L2AsteroidComponent.
struct HyperdriveTag {};
struct InvertXTag {};
struct InvertYTag {};
struct LoadingScreenTag {};
struct MapTag {};
// Like the other slider tags, this has no room for a slider value, which has to be kept in another
// component or elsewhere.
struct MasterSliderTag {};
struct MouseClickableTag {};
struct ObjectiveListTag {};
struct ObjectiveSpriteTag {};
// Says nothing about which objective is meant, since an empty struct cannot hold an obj_t value.
struct ObjectiveTag {};
struct ObjectiveTitleTag {};
struct OpenPopUpButton {};
struct PipeBurstSpriteTag {};
struct PipeBurstTextTag {};
struct PopUpMenu {};
struct ResumeButtonTag {};
// Stands before ScrollTag because the list sorts upper-case letters ahead of lower-case ones, so
// "SF" comes before "Sc".
struct SFXSliderTag {};
struct ScrollTag {};
struct SensitivitySliderTag {};
struct SettingsButtonTag {};
struct ShipHealthSliderTag {};
struct ShipHealthTextTag {};
struct ShipProgressBarTag {};
struct ShipProgressTextTag {};
struct SpaceshipTag {};
// Holds no durations or alphas; those are members of the sprite fade components.
struct SpriteBeginFadeTag {};
struct SubtitleSpriteTag {};
struct SubtitleTextTag {};
struct TooltipHintTag {};
struct TooltipInfoTag {};
struct TooltipSpriteTag {};
struct TooltipTitleTag {};
struct UVLightTag {};
struct VoiceSliderTag {};

// Kind Tag sets these apart from components of kind Data, which have members to store. The id is a
// fixed literal, so renaming a struct does not call for a new one. Files tell types apart by id,
// so changing an id would cut existing files off from the type. The Reflected form relies on the
// registration of the same type in Tags.cpp.
VEL_COMPONENT(AsteroidParticlesTag, ecs::ComponentKind::Tag, 0x653322601FFA7EF3ull, "AsteroidParticlesTag",
              components::InspectorForm::Reflected);
VEL_COMPONENT(AsteroidTag, ecs::ComponentKind::Tag, 0x4F68D0BFBCF90452ull, "AsteroidTag",
              components::InspectorForm::Reflected);
VEL_COMPONENT(BGMSliderTag, ecs::ComponentKind::Tag, 0x490BD6FF5FFD3DFCull, "BGMSliderTag",
              components::InspectorForm::Reflected);
VEL_COMPONENT(BlackoutResetTag, ecs::ComponentKind::Tag, 0x6415A6CC115EB2C5ull, "BlackoutResetTag",
              components::InspectorForm::Reflected);
// Similar names do not give similar ids: this one shares no visible pattern with that of
// BlackoutResetTag, so copy ids whole and never derive one from another.
VEL_COMPONENT(BlackoutTag, ecs::ComponentKind::Tag, 0xE8D436072BADB19Eull, "BlackoutTag",
              components::InspectorForm::Reflected);
// Uses the Own inspector form, as do OpenPopUpButton, PopUpMenu and SpaceshipTag. The type is
// still registered in Tags.cpp, so being reflected does not by itself decide the form.
VEL_COMPONENT(ClosePopUpButton, ecs::ComponentKind::Tag, 0xC4AD8B395E76CCF1ull, "Close Pop Up Button",
              components::InspectorForm::Own);
VEL_COMPONENT(CockpitAITag, ecs::ComponentKind::Tag, 0x2572FE4A4CA14A56ull, "CockpitAITag",
              components::InspectorForm::Reflected);
VEL_COMPONENT(CockpitBarGraphTag, ecs::ComponentKind::Tag, 0xEEC757F5260C1EC3ull, "CockpitBarGraphTag",
              components::InspectorForm::Reflected);
VEL_COMPONENT(CockpitTag, ecs::ComponentKind::Tag, 0xCE373EA4FC5D14BEull, "CockpitTag",
              components::InspectorForm::Reflected);
VEL_COMPONENT(CreditBackButtonTag, ecs::ComponentKind::Tag, 0xF3D967A66FD3DCDBull, "CreditBackButtonTag",
              components::InspectorForm::Reflected);
VEL_COMPONENT(EmergencyLightTag, ecs::ComponentKind::Tag, 0x640E0CEBD5F423C8ull, "EmergencyLightTag",
              components::InspectorForm::Reflected);
VEL_COMPONENT(ExposureSliderTag, ecs::ComponentKind::Tag, 0x573E2CA2D22E4025ull, "ExposureSliderTag",
              components::InspectorForm::Reflected);
VEL_COMPONENT(FadeInTag, ecs::ComponentKind::Tag, 0x9C134ACF71ABB78Cull, "FadeInTag",
              components::InspectorForm::Reflected);
VEL_COMPONENT(FadeOutTag, ecs::ComponentKind::Tag, 0xAD4B5F0F460B42F3ull, "FadeOutTag",
              components::InspectorForm::Reflected);
// The display name has a space, but the type is registered with rttr as "FlashingTag". A lookup by
// name has to use the spelling of the table it searches.
VEL_COMPONENT(FlashingTag, ecs::ComponentKind::Tag, 0x1F79CD86AFED1DBBull, "Flashing Tag",
              components::InspectorForm::Reflected);
VEL_COMPONENT(FuelCubeReceptacleTag, ecs::ComponentKind::Tag, 0x449EE8A2270784EEull, "Fuel Cube Receptacle Tag",
              components::InspectorForm::Reflected);
VEL_COMPONENT(GameCompleteTag, ecs::ComponentKind::Tag, 0x91BA02D0781535C2ull, "Game Complete Tag",
              components::InspectorForm::Reflected);
// The spaced display name again differs from the reflected one, "GameOverTag".
VEL_COMPONENT(GameOverTag, ecs::ComponentKind::Tag, 0x81728BC4579B7F47ull, "Game Over Tag",
              components::InspectorForm::Reflected);
VEL_COMPONENT(GameplayCameraTag, ecs::ComponentKind::Tag, 0xC5C4FFCA8999C722ull, "GameplayCameraTag",
              components::InspectorForm::Reflected);
VEL_COMPONENT(GameplayTag, ecs::ComponentKind::Tag, 0x91037E97C9CFFD07ull, "GameplayTag",
              components::InspectorForm::Reflected);
VEL_COMPONENT(GammaSliderTag, ecs::ComponentKind::Tag, 0x5ED00F9386289CFDull, "GammaSliderTag",
              components::InspectorForm::Reflected);
VEL_COMPONENT(GravityGunTag, ecs::ComponentKind::Tag, 0xFFA4FDA0F1369E9Bull, "GravityGunTag",
              components::InspectorForm::Reflected);
VEL_COMPONENT(HiddenCubeTag, ecs::ComponentKind::Tag, 0x9B663DE0A694808Eull, "HiddenCubeTag",
              components::InspectorForm::Reflected);
VEL_COMPONENT(HoveredBoxTag, ecs::ComponentKind::Tag, 0x05182F21C7F504FDull, "HoveredBoxTag",
              components::InspectorForm::Reflected);
VEL_COMPONENT(HoveredCheckBoxTag, ecs::ComponentKind::Tag, 0xCADCA9C980C60307ull, "HoveredCheckBoxTag",
              components::InspectorForm::Reflected);
VEL_COMPONENT(HyperdriveTag, ecs::ComponentKind::Tag, 0xEB8CD7AC9078F88Full, "HyperdriveTag",
              components::InspectorForm::Reflected);
// InvertXTag and InvertYTag are two types with two ids, so one axis can be marked without the
// other.
VEL_COMPONENT(InvertXTag, ecs::ComponentKind::Tag, 0x2DB31857BC234CE3ull, "InvertXTag",
              components::InspectorForm::Reflected);
VEL_COMPONENT(InvertYTag, ecs::ComponentKind::Tag, 0x154526D2A3C52342ull, "InvertYTag",
              components::InspectorForm::Reflected);
VEL_COMPONENT(LoadingScreenTag, ecs::ComponentKind::Tag, 0x7F7A06A543BFE09Dull, "LoadingScreenTag",
              components::InspectorForm::Reflected);
VEL_COMPONENT(MapTag, ecs::ComponentKind::Tag, 0xCFF0A8B65484E689ull, "MapTag",
              components::InspectorForm::Reflected);
VEL_COMPONENT(MasterSliderTag, ecs::ComponentKind::Tag, 0x53C46903F031D02Aull, "MasterSliderTag",
              components::InspectorForm::Reflected);
VEL_COMPONENT(MouseClickableTag, ecs::ComponentKind::Tag, 0x73A47B7F44274710ull, "MouseClickableTag",
              components::InspectorForm::Reflected);
VEL_COMPONENT(ObjectiveListTag, ecs::ComponentKind::Tag, 0x5E33DC38F213838Eull, "ObjectiveListTag",
              components::InspectorForm::Reflected);
VEL_COMPONENT(ObjectiveSpriteTag, ecs::ComponentKind::Tag, 0x0EFDF081F6100547ull, "ObjectiveSpriteTag",
              components::InspectorForm::Reflected);
// Displayed with a space, unlike its neighbours ObjectiveListTag, ObjectiveSpriteTag and
// ObjectiveTitleTag, whose display names equal their type names.
VEL_COMPONENT(ObjectiveTag, ecs::ComponentKind::Tag, 0x7238D6572ECBD68Cull, "Objective Tag",
              components::InspectorForm::Reflected);
VEL_COMPONENT(ObjectiveTitleTag, ecs::ComponentKind::Tag, 0x59F01845C29AD6EEull, "ObjectiveTitleTag",
              components::InspectorForm::Reflected);
VEL_COMPONENT(OpenPopUpButton, ecs::ComponentKind::Tag, 0x55DF630D455661E7ull, "Open Pop Up Button",
              components::InspectorForm::Own);
VEL_COMPONENT(PipeBurstSpriteTag, ecs::ComponentKind::Tag, 0xED48935FCF67208Eull, "PipeBurstSpriteTag",
              components::InspectorForm::Reflected);
VEL_COMPONENT(PipeBurstTextTag, ecs::ComponentKind::Tag, 0x64D0ABDDFDA96FA6ull, "PipeBurstTextTag",
              components::InspectorForm::Reflected);
// The display name splits the type name into words, as for the two pop-up buttons; the reflected
// name stays "PopUpMenu".
VEL_COMPONENT(PopUpMenu, ecs::ComponentKind::Tag, 0x7B128E98920FF0BEull, "Pop Up Menu",
              components::InspectorForm::Own);
VEL_COMPONENT(ResumeButtonTag, ecs::ComponentKind::Tag, 0x8B2A93F98B8922CEull, "ResumeButtonTag",
              components::InspectorForm::Reflected);
VEL_COMPONENT(SFXSliderTag, ecs::ComponentKind::Tag, 0x8200429A38E43CDFull, "SFXSliderTag",
              components::InspectorForm::Reflected);
VEL_COMPONENT(ScrollTag, ecs::ComponentKind::Tag, 0x72028BE059B84E00ull, "ScrollTag",
              components::InspectorForm::Reflected);
VEL_COMPONENT(SensitivitySliderTag, ecs::ComponentKind::Tag, 0xF24B0D80039B4C05ull, "SensitivitySliderTag",
              components::InspectorForm::Reflected);
VEL_COMPONENT(SettingsButtonTag, ecs::ComponentKind::Tag, 0x02D1DCF6ECC15E98ull, "Settings Button Tag",
              components::InspectorForm::Reflected);
VEL_COMPONENT(ShipHealthSliderTag, ecs::ComponentKind::Tag, 0xEE83C254AD59F994ull, "ShipHealthSliderTag",
              components::InspectorForm::Reflected);
VEL_COMPONENT(ShipHealthTextTag, ecs::ComponentKind::Tag, 0xF857B208299ECCC8ull, "ShipHealthTextTag",
              components::InspectorForm::Reflected);
VEL_COMPONENT(ShipProgressBarTag, ecs::ComponentKind::Tag, 0x01A42AAB1C46A85Bull, "ShipProgressBarTag",
              components::InspectorForm::Reflected);
VEL_COMPONENT(ShipProgressTextTag, ecs::ComponentKind::Tag, 0x704D2D3F0CA6C7D7ull, "ShipProgressTextTag",
              components::InspectorForm::Reflected);
// The one type with the Tag suffix that uses the Own form; the other three with that form are the
// pop-up types.
VEL_COMPONENT(SpaceshipTag, ecs::ComponentKind::Tag, 0x74B96A4872F5E0E3ull, "Spaceship Tag",
              components::InspectorForm::Own);
// Shown with spaces but reflected as "SpriteBeginFadeTag".
VEL_COMPONENT(SpriteBeginFadeTag, ecs::ComponentKind::Tag, 0x43691B682CA1E5E5ull, "Sprite Begin Fade Tag",
              components::InspectorForm::Reflected);
VEL_COMPONENT(SubtitleSpriteTag, ecs::ComponentKind::Tag, 0x1B4BB0843A5799D0ull, "SubtitleSpriteTag",
              components::InspectorForm::Reflected);
VEL_COMPONENT(SubtitleTextTag, ecs::ComponentKind::Tag, 0xCA174489D98B5168ull, "SubtitleTextTag",
              components::InspectorForm::Reflected);
VEL_COMPONENT(TooltipHintTag, ecs::ComponentKind::Tag, 0x5B6D97C939C707FBull, "TooltipHintTag",
              components::InspectorForm::Reflected);
VEL_COMPONENT(TooltipInfoTag, ecs::ComponentKind::Tag, 0x164221C139A46A74ull, "TooltipInfoTag",
              components::InspectorForm::Reflected);
VEL_COMPONENT(TooltipSpriteTag, ecs::ComponentKind::Tag, 0x1E8B2193A2AD54BDull, "TooltipSpriteTag",
              components::InspectorForm::Reflected);
VEL_COMPONENT(TooltipTitleTag, ecs::ComponentKind::Tag, 0xE6D39DFC01FAC0B8ull, "TooltipTitleTag",
              components::InspectorForm::Reflected);
VEL_COMPONENT(UVLightTag, ecs::ComponentKind::Tag, 0xB2E8DE233519DA30ull, "UVLightTag",
              components::InspectorForm::Reflected);
// Keep a new record in the place its struct has in the list above, so that the lists can be
// compared side by side.
VEL_COMPONENT(VoiceSliderTag, ecs::ComponentKind::Tag, 0x8A42CA6ED99BB1D2ull, "VoiceSliderTag",
              components::InspectorForm::Reflected);
