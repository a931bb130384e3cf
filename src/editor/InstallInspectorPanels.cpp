#include "components/ComponentRecord.h"
#include "components/engine/LightComponent.h"
#include "components/engine/MeshComponent.h"
#include "components/engine/OverdrawComponent.h"
#include "components/gameplay/DoorComponents.h"
#include "components/gameplay/PuzzleComponents.h"
#include "components/gameplay/RepairComponents.h"
#include "components/gameplay/ResourceCubeComponents.h"
#include "components/gameplay/ShipComponents.h"
#include "components/particles/ParticleSystemComponent.h"
#include "components/physics/CollisionObjectComponent.h"
#include "components/sound/SoundComponent.h"
#include "components/story/ObjectiveComponent.h"
#include "components/tags/Tags.h"
#include "components/ui/AnimationComponents.h"
#include "components/ui/ChangeSceneButton.h"
#include "components/ui/InteractiveComponents.h"
#include "components/ui/LayoutComponents.h"
#include "core/transform/TransformComponent.h"
#include "ecs/BuiltinComponents.h"
#include "editor/InspectorPanels.h"
#include "editor/ReflectedInspector.h"

namespace editor {

namespace {

template <class T, void (*Panel)(T*)>
void Install() {
    components::OwnInspector<T>::panel = [](T& component) { Panel(&component); };
}

} // namespace

void InstallInspectorPanels() {
    components::g_ReflectedPanel = &DrawReflectedComponent;

    Install<CollisionObjectComponent, &InspectCollisionObjectComponent>();
    Install<LightComponent, &InspectLightComponent>();
    Install<MeshComponent, &InspectMeshComponent>();
    Install<ParticleSystemComponent, &InspectParticleSystemComponent>();
    Install<SoundComponent, &InspectSoundComponent>();
    Install<TextComponent, &InspectTextComponent>();
    Install<TransformComponent, &InspectTransformComponent>();
    Install<ChildrenComponent, &InspectChildrenComponent>();
    Install<EntityC, &InspectEntityC>();
    Install<GlobalTag, &InspectGlobalTag>();
    Install<ParentComponent, &InspectParentComponent>();
    Install<PrefabInstance, &InspectPrefabInstance>();
    Install<PrefabError, &InspectPrefabError>();
    Install<OverdrawComponent, &InspectOverdrawComponent>();

    Install<UIComponent, &InspectUIComponent>();
    Install<SpriteComponent, &InspectSpriteComponent>();
    Install<SliderComponent, &InspectSliderComponent>();
    Install<UICheckBoxComponent, &InspectUICheckBoxComponent>();
    Install<SpriteHoverComponent, &InspectSpriteHoverComponent>();
    Install<ChangeSceneButton, &InspectChangeSceneButton>();
    Install<PageComponent, &InspectPageComponent>();
    Install<PageChangeButton, &InspectPageChangeButton>();
    Install<PopUpMenu, &InspectPopUpMenu>();
    Install<OpenPopUpButton, &InspectOpenPopUpButton>();
    Install<ClosePopUpButton, &InspectClosePopUpButton>();

    Install<CubeOutputLight, &InspectCubeOutputLight>();
    Install<LightPuzzleComponent, &InspectLightPuzzleComponent>();
    Install<GaugePuzzleComponent, &InspectGaugePuzzleComponent>();
    Install<FixObjAnimationComponent, &InspectFixObjAnimationComponent>();
    Install<FixableMachineComponent, &InspectFixableMachineComponent>();
    Install<FixableObjComponent, &InspectFixableObjComponent>();
    Install<DoorwayComponent, &InspectDoorwayComponent>();
    Install<DoorwayLeafComponent, &InspectDoorwayLeafComponent>();
    Install<BlinkTransitionComponent, &InspectBlinkTransitionComponent>();
    Install<ResCubeMachineComponent, &InspectResCubeMachineComponent>();
    Install<ResourseCubeComponent, &InspectResourseCubeComponent>();
    Install<GameEventsComponent, &InspectGameEventsComponent>();
    Install<ObjectiveComponent, &InspectObjectiveComponent>();
    Install<IntensityInterpolationComponents, &InspectIntensityInterpolationComponents>();
    Install<SpaceshipTag, &InspectSpaceshipTag>();
}

} // namespace editor
