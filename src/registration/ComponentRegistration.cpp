/*
 * Gives each game and engine component type its fixed signature bit by registering the types from
 * one constant table in table order. RegisterAllComponents walks that table twice, first to hand
 * out the bits and then to enter the records in the manager, and ends by installing the inspector
 * panels. The other functions read the same table, either exposing it or listing the slots without
 * a record. The manager must already hold the five types the world registers itself, or the bits
 * will not match the table.
 */
#include "registration/ComponentRegistration.h"

#include "components/engine/CameraComponent.h"
#include "components/engine/EnvironmentMapMoveComponent.h"
#include "components/engine/LightComponent.h"
#include "components/engine/MeshComponent.h"
#include "components/engine/Name.h"
#include "components/engine/OverdrawComponent.h"
#include "components/engine/TimerComponent.h"
#include "components/gameplay/DoorComponents.h"
#include "components/gameplay/PlayerComponent.h"
#include "components/gameplay/PuzzleComponents.h"
#include "components/gameplay/RepairComponents.h"
#include "components/gameplay/ResourceCubeComponents.h"
#include "components/gameplay/ShipComponents.h"
#include "components/particles/ParticleSystemComponent.h"
#include "components/physics/CollisionObjectComponent.h"
#include "components/physics/RigidBodyComponent.h"
#include "components/settings/SettingComponents.h"
#include "components/sound/SoundComponent.h"
#include "components/story/ObjectiveComponent.h"
#include "components/story/StepComponents.h"
#include "components/tags/Tags.h"
#include "components/ui/AnimationComponents.h"
#include "components/ui/ChangeSceneButton.h"
#include "components/ui/HudDataComponent.h"
#include "components/ui/InteractiveComponents.h"
#include "components/ui/LayoutComponents.h"
#include "core/transform/TransformComponent.h"
#include "editor/InspectorPanels.h"

#include <array>

namespace registration {

namespace {

// The name text comes from the macro argument, so name, record and function of a slot cannot drift
// apart. Spelling out ComponentSlot in each entry lets std::array deduce its element type and
// length.
#define SLOT(T) ComponentSlot{#T, &ecs::RecordOf<T>(), &RegisterComponentChecked<T>}

// Bits 5 to 139, in order.
const std::array kSlots{
    SLOT(SettingComponent),
    SLOT(GammaComponent),
    SLOT(TransformComponent),
    SLOT(TimerComponent),
    SLOT(Name),
    SLOT(MeshComponent),
    SLOT(LightComponent),
    SLOT(CameraComponent),
    SLOT(ParticleSystemComponent),
    SLOT(OverdrawComponent),
    SLOT(SpriteComponent),
    SLOT(SpriteHoverComponent),
    SLOT(TextComponent),
    SLOT(UIComponent),
    SLOT(UICheckBoxComponent),
    SLOT(EnvironmentMapMoveComponent),
    SLOT(ButtonComponent),
    SLOT(SliderComponent),
    SLOT(ControllerSelectionComponent),
    SLOT(SoundComponent),
    SLOT(RigidBodyComponent),
    SLOT(CollisionObjectComponent),
    SLOT(ParentComponent),
    SLOT(ChildrenComponent),
    SLOT(ResourseCubeComponent),
    SLOT(GravityGunTag),
    SLOT(PlayerComponent),
    SLOT(GameplayCameraTag),
    SLOT(MouseClickableTag),
    SLOT(UVLightTag),
    SLOT(ResourceCubeReceptacleComponent),
    SLOT(ResCubeMachineComponent),
    SLOT(ChargeBatteryReceptacleComponent),
    SLOT(ResCubeMachineOutputComponent),
    SLOT(DoorwayComponent),
    SLOT(DoorwayLeafComponent),
    SLOT(SwitchComponent),
    SLOT(FixableObjComponent),
    SLOT(FixObjAnimationComponent),
    SLOT(FixableMachineComponent),
    SLOT(FuelCubeReceptacleTag),
    SLOT(MapTag),
    SLOT(LightPuzzleComponent),
    SLOT(GaugePuzzleComponent),
    SLOT(CockpitTag),
    SLOT(GameOverTag),
    SLOT(GameCompleteTag),
    SLOT(BlackoutResetTag),
    SLOT(CubeOutputLight),
    SLOT(AsteroidParticlesTag),
    SLOT(HiddenCubeTag),
    SLOT(GameplayUIDataComponent),
    SLOT(SpaceshipTag),
    SLOT(FlashingTag),
    SLOT(ShipComponent),
    SLOT(CheckpointComponent),
    SLOT(ColorInterpolationComponents),
    SLOT(IntensityInterpolationComponents),
    SLOT(DefaultLightingComponent),
    SLOT(CockpitAITag),
    SLOT(CockpitBarGraphTag),
    SLOT(EmergencyLightTag),
    SLOT(GameEventsComponent),
    SLOT(TutorialComponent),
    SLOT(AsteroidInfoComponent),
    SLOT(FadeOutTag),
    SLOT(FadeInTag),
    SLOT(BlinkTransitionComponent),
    SLOT(LoadingScreenComponent),
    SLOT(LoadingScreenTag),
    SLOT(ScrollComponent),
    SLOT(ScrollTag),
    SLOT(CreditBackButtonTag),
    SLOT(ResumeButtonTag),
    SLOT(GammaSliderTag),
    SLOT(SFXSliderTag),
    SLOT(BGMSliderTag),
    SLOT(MasterSliderTag),
    SLOT(SensitivitySliderTag),
    SLOT(ExposureSliderTag),
    SLOT(VoiceSliderTag),
    SLOT(HoveredBoxTag),
    SLOT(HoveredCheckBoxTag),
    SLOT(InvertXTag),
    SLOT(InvertYTag),
    SLOT(ObjectiveComponent),
    SLOT(ObjectiveTag),
    SLOT(GameOverComponent),
    SLOT(GameCompletedComponent),
    SLOT(StartOfLeg1Component),
    SLOT(AiBriefComponent),
    SLOT(FixPipe1Component),
    SLOT(FixPipe2Component),
    SLOT(FixPipe3Component),
    SLOT(FixPipe4Component),
    SLOT(CreateFuelCubeForHyperDriveComponent),
    SLOT(EndOfLeg1Component),
    SLOT(L2StartComponent),
    SLOT(L2BlackoutComponent),
    SLOT(L2InterludeComponent),
    SLOT(L2AsteroidComponent),
    SLOT(L2EndComponent),
    SLOT(EndingComponent),
    SLOT(ShipProgressBarTag),
    SLOT(ShipProgressTextTag),
    SLOT(HyperdriveTag),
    SLOT(AsteroidTag),
    SLOT(BlackoutTag),
    SLOT(ShipHealthSliderTag),
    SLOT(ShipHealthTextTag),
    SLOT(TooltipSpriteTag),
    SLOT(TooltipTitleTag),
    SLOT(TooltipInfoTag),
    SLOT(TooltipHintTag),
    SLOT(ObjectiveSpriteTag),
    SLOT(ObjectiveTitleTag),
    SLOT(ObjectiveListTag),
    SLOT(PipeBurstSpriteTag),
    SLOT(PipeBurstTextTag),
    SLOT(SubtitleSpriteTag),
    SLOT(SubtitleTextTag),
    SLOT(PageComponent),
    SLOT(PageChangeButton),
    SLOT(ChangeSceneButton),
    SLOT(PopUpMenu),
    SLOT(OpenPopUpButton),
    SLOT(ClosePopUpButton),
    SLOT(SettingsButtonTag),
    SLOT(GameplayTag),
    SLOT(SpriteFadeComponent),
    SLOT(SpriteBeginFadeTag),
    SLOT(SpriteFadeInComponent),
    SLOT(SpriteFadeOutComponent),
    SLOT(LimitControlComponent),
    SLOT(SpriteScrollComponent),
};

#undef SLOT

// The array takes its length from its entries, so an entry added or dropped stops the build here;
// 5 + 135 - 1 gives the last bit, 139. Two swapped entries still pass, although both types then
// change their bits.
static_assert(kSlots.size() == 135, "the game and engine component types take bits 5 to 139");

} // namespace

// The span points into a table that lives as long as the program, so a caller may keep it. Index i
// belongs to bit 5 + i: TransformComponent, at index 2, has bit 7.
std::span<const ComponentSlot> ComponentRegistrationOrder() { return kSlots; }

void RegisterAllComponents(ecs::ComponentMgr& mgr) {
    // Bits are handed out before this function enters any record. A throw in this loop therefore
    // skips the record loop, but the types of earlier slots stay registered, as nothing is rolled
    // back.
    for (const ComponentSlot& slot : kSlots) {
        if (slot.registerType != nullptr) {
            // The returned bool is dropped, so a refused type does not end the loop.
            slot.registerType(mgr);
        } else {
            // Reserving a bit does not go through RegisterComponent, so the limit is tested here
            // too. Valid bits end at kSignatureBits - 1, and the throw comes before the counter
            // moves.
            if (mgr.nextComponentId >= ecs::kSignatureBits)
                ecs::ThrowInvalidBitPosition();
            ++mgr.nextComponentId; // the bit stays free for the type to come
        }
    }
    // Records are keyed by typeId, and try_emplace leaves an existing entry alone, so running this
    // again on the same manager replaces nothing.
    for (const ComponentSlot& slot : kSlots)
        if (slot.record != nullptr)
            mgr.typeRecords.try_emplace(slot.record->typeId, slot.record);
    // The records' inspect operations reach the editor's panels from here on.
    editor::InstallInspectorPanels();
}

std::vector<std::string_view> MissingComponentTypes() {
    std::vector<std::string_view> names;
    // Only the record pointer decides here, while RegisterAllComponents tests registerType to hand
    // out bits. The two must therefore be null together in a slot.
    for (const ComponentSlot& slot : kSlots)
        if (slot.record == nullptr)
            names.push_back(slot.typeName);
    return names;
}

} // namespace registration
