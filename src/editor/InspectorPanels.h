#pragma once

// The hand-written inspector panels. Each draws one component into the
// current ImGui window and writes edits straight into it; it is the inspect
// operation of its component type (InstallInspectorPanels).

struct CollisionObjectComponent;
struct LightComponent;
struct MeshComponent;
struct ParticleSystemComponent;
struct SoundComponent;
struct TextComponent;
struct TransformComponent;
struct ChildrenComponent;
struct EntityC;
struct GlobalTag;
struct ParentComponent;
struct PrefabInstance;
struct PrefabError;
struct OverdrawComponent;
struct UIComponent;
struct SpriteComponent;
struct SliderComponent;
struct UICheckBoxComponent;
struct SpriteHoverComponent;
struct ChangeSceneButton;
struct PageComponent;
struct PageChangeButton;
struct PopUpMenu;
struct OpenPopUpButton;
struct ClosePopUpButton;
struct CubeOutputLight;
struct LightPuzzleComponent;
struct GaugePuzzleComponent;
struct FixObjAnimationComponent;
struct FixableMachineComponent;
struct FixableObjComponent;
struct DoorwayComponent;
struct DoorwayLeafComponent;
struct BlinkTransitionComponent;
struct ResCubeMachineComponent;
struct ResourseCubeComponent;
struct GameEventsComponent;
struct ObjectiveComponent;
struct IntensityInterpolationComponents;
struct SpaceshipTag;

namespace editor {

// Engine components.
void InspectCollisionObjectComponent(CollisionObjectComponent* component);
void InspectLightComponent(LightComponent* component);
void InspectMeshComponent(MeshComponent* component);
void InspectParticleSystemComponent(ParticleSystemComponent* component);
void InspectSoundComponent(SoundComponent* component);
void InspectTextComponent(TextComponent* component);
void InspectTransformComponent(TransformComponent* component);
void InspectChildrenComponent(ChildrenComponent* component);
void InspectEntityC(EntityC* component);
void InspectGlobalTag(GlobalTag* component);
void InspectParentComponent(ParentComponent* component);
void InspectPrefabInstance(PrefabInstance* component);
void InspectPrefabError(PrefabError* component);
void InspectOverdrawComponent(OverdrawComponent* component);

// UI components.
void InspectUIComponent(UIComponent* component);
void InspectSpriteComponent(SpriteComponent* component);
void InspectSliderComponent(SliderComponent* component);
void InspectUICheckBoxComponent(UICheckBoxComponent* component);
void InspectSpriteHoverComponent(SpriteHoverComponent* component);
void InspectChangeSceneButton(ChangeSceneButton* component);
void InspectPageComponent(PageComponent* component);
void InspectPageChangeButton(PageChangeButton* component);
void InspectPopUpMenu(PopUpMenu* component);
void InspectOpenPopUpButton(OpenPopUpButton* component);
void InspectClosePopUpButton(ClosePopUpButton* component);

// Gameplay and level-script components.
void InspectCubeOutputLight(CubeOutputLight* component);
void InspectLightPuzzleComponent(LightPuzzleComponent* component);
void InspectGaugePuzzleComponent(GaugePuzzleComponent* component);
void InspectFixObjAnimationComponent(FixObjAnimationComponent* component);
void InspectFixableMachineComponent(FixableMachineComponent* component);
void InspectFixableObjComponent(FixableObjComponent* component);
void InspectDoorwayComponent(DoorwayComponent* component);
void InspectDoorwayLeafComponent(DoorwayLeafComponent* component);
void InspectBlinkTransitionComponent(BlinkTransitionComponent* component);
void InspectResCubeMachineComponent(ResCubeMachineComponent* component);
void InspectResourseCubeComponent(ResourseCubeComponent* component);
void InspectGameEventsComponent(GameEventsComponent* component);
void InspectObjectiveComponent(ObjectiveComponent* component);
void InspectIntensityInterpolationComponents(IntensityInterpolationComponents* component);
void InspectSpaceshipTag(SpaceshipTag* component);

// Enters the generic reflected panel and every hand-written panel above into
// the component type records (start-up, once the records exist; repeating it
// changes nothing).
void InstallInspectorPanels();

} // namespace editor
