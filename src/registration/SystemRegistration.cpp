/*
 * Holds the run order of the game's systems as two constant tables and registers either one with a
 * system manager. Each entry couples a place number and a system's name with the function that
 * registers it, and RegisterList calls those functions from first to last. The main table covers
 * places 1 to 158, and the level script table carries on with 159 to 196, which makes 38 entries.
 * Each table has its own registering function, so the main systems can be registered without the
 * level script. For the numbers to hold across both, the main table has to be registered first on
 * the same manager.
 */
#include "registration/SystemRegistration.h"

#include "audio/SoundHandlers.h"
#include "audio/SoundSubSystems.h"
#include "audio/SoundSystem.h"
#include "components/systems/TimerUpdateSystem.h"
#include "core/transform/TransformSystems.h"
#include "game/gameplay/CameraSystems.h"
#include "game/gameplay/CubeMachine.h"
#include "game/gameplay/CubePicking.h"
#include "game/gameplay/Doors.h"
#include "game/gameplay/GaugePuzzle.h"
#include "game/gameplay/Fixables.h"
#include "game/gameplay/Interaction.h"
#include "game/gameplay/LightPuzzle.h"
#include "game/gameplay/PlayerStateSystems.h"
#include "game/gameplay/PlayerSystems.h"
#include "game/gameplay/Receptacles.h"
#include "game/gameplay/ResourceCubes.h"
#include "game/gameplay/Switches.h"
#include "game/gameplay/ShipHealth.h"
#include "game/gameplay/ShipLighting.h"
#include "game/gameplay/ShipProgress.h"
#include "game/ui/BlinkAndScroll.h"
#include "game/ui/ControllerSelection.h"
#include "game/ui/GameUISystem.h"
#include "game/ui/ImageScrollingSystem.h"
#include "game/ui/LoadingScreen.h"
#include "game/ui/MainMenuSettingsSystem.h"
#include "game/ui/MenuHandlers.h"
#include "game/ui/PauseSystems.h"
#include "game/ui/SpriteFades.h"
#include "game/ui/TooltipSystem.h"
#include "game/ui/UIEventSystem.h"
#include "game/story/EndingSteps.h"
#include "game/story/LegTwoSteps.h"
#include "game/story/MasterAI.h"
#include "game/story/Narration.h"
#include "game/story/OpeningSteps.h"
#include "game/story/PipeSteps.h"
#include "game/story/ObjectivePanel.h"
#include "game/story/StepHandlers.h"
#include "game/story/TutorialSteps.h"
#include "physics/CollisionSystem.h"
#include "physics/MouseRaySystem.h"
#include "physics/PhysicsSystems.h"
#include "render/CameraSystem.h"
#include "render/DebugSystems.h"
#include "render/DrawSwap.h"
#include "render/MeshRenderingSystem.h"
#include "render/UIRenderingSystem.h"
#include "resources/ResourceMgr_EntityCreated.h"

#include <array>

namespace registration {

namespace {

// LINE(position, T) adds system T at its place in the run order.
#define LINE(POSITION, T) MakeSystemLine<T>(POSITION, #T)

// Places 1 to 158.
const std::array kMain{
    LINE(1, DrawSwap),
    LINE(2, ResourceMgr_EntityCreated),
    LINE(3, HierarchyDeletionSystem),
    LINE(4, UpdateTimerSystem),
    LINE(5, TestingEnvironmentInputSystem),
    LINE(6, UpdateTransformSystem),
    LINE(7, HierarchyTransformSystem),
    LINE(8, LimitedControlCameraSystem),
    LINE(9, GameplayCameraSystem),
    LINE(10, PlayerSystem),
    LINE(11, EatingSystem),
    LINE(12, UVLightSystem),
    LINE(13, StaminaSystem),
    LINE(14, HandlePlayerLockMovement),
    LINE(15, PlayerLockMovementCountDown),
    LINE(16, ResourceCubeInteractionsSystem),
    LINE(17, FuelCubeReceptacleSystem),
    LINE(18, CubeOutputLightSystem),
    LINE(19, ResCubeMachineSystem),
    LINE(20, ChargeBatteryReceptacleSystem),
    LINE(21, ChargeBatterySystem),
    LINE(22, TooltipSystem),
    LINE(23, InteractiveSystemF),
    LINE(24, InteractiveSystemL),
    LINE(25, InteractiveSystemR),
    LINE(26, FixObjUpdateAnimationSystem),
    LINE(27, FixObjAnimationSystem),
    LINE(28, MouseRaySystem),
    LINE(29, ObjectiveSystem),
    LINE(30, DoorwaySystem),
    LINE(31, ResourceCubeChangeAppearanceSystem),
    LINE(32, UpdateObjectiveHandlerSystem),
    LINE(33, GameUISystem),
    LINE(34, FixableObjUpdateStateSystem),
    LINE(35, CameraShakeChangeSystem),
    LINE(36, BreakMachineSystem),
    LINE(37, BreakFixableObjsSystem),
    LINE(38, BreakClosestPipeSystem),
    LINE(39, BreakFurthestPipeSystem),
    LINE(40, FixMachineSystem),
    LINE(41, PlayerAsleepSystem),
    LINE(42, PlayerWakeUpSystem),
    LINE(43, PlayerGameOverSystem),
    LINE(44, LightPuzzleSystem),
    LINE(45, GaugePuzzleSystem),
    LINE(46, SwitchAnimationSystem),
    LINE(47, NarrationSystem),
    LINE(48, NarrationTriggerHandler),
    LINE(49, FloatingUVCubesSystem),
    LINE(50, ShipProgressSystem),
    LINE(51, ShipDamagedSystem),
    LINE(52, ShipRepairedSystem),
    LINE(53, ShipSetHealthSystem),
    LINE(54, ShipBonusSpdAddedSystem),
    LINE(55, ShipBonusSpdRemovedSystem),
    LINE(56, ShipHandleBlackOutEvent),
    LINE(57, ShipHandleLightTransitionEvent),
    LINE(58, ShipHandleIntensityTransitionEvent),
    LINE(59, ShipHandleFlashingEvent),
    LINE(60, ShipHandleTurnFlashingOffEvent),
    LINE(61, ShipHandleRestoreDefaultLighting),
    LINE(62, ShipLightingControlSystem),
    LINE(63, FuelCubeEventHandler),
    LINE(64, ShipLightTransitionSystem),
    LINE(65, ShipLightFlashingSystem),
    LINE(66, ShipLightIntensityTransitionSystem),
    LINE(67, ResCubeMachineSpawnSystem),
    LINE(68, ResCubeRequestReleaseSystem),
    LINE(69, HandleAsteroidOnEvent),
    LINE(70, HandleAsteroidOffEvent),
    LINE(71, AsteroidTriggerHandleEvent),
    LINE(72, PhysicsPreUpdate),
    LINE(73, PhysicsLoop),
    LINE(74, PhysicsPlayerInputSystem),
    LINE(75, PhysicsCalculationSystem),
    LINE(76, CollisionSystem),
    LINE(77, PhysicsApplySystem),
    LINE(78, GameplayCubePicking),
    LINE(79, LightSystem),
    LINE(80, CameraSystem),
    LINE(81, MeshRenderingSystem),
    LINE(82, DebugDrawSystem),
    LINE(83, PickingSystem),
    LINE(84, FadeOutSystem),
    LINE(85, FadeInSystem),
    LINE(86, SpriteHandleRootFadeBegin),
    LINE(87, SpriteHandleFadeComplete),
    LINE(88, HandleFlashingSpriteComplete),
    LINE(89, SpriteHandleFadeInTransition),
    LINE(90, SpriteHandleFadeOutTransition),
    LINE(91, HandleHealthGlowTriggered),
    LINE(92, HandleOffHealthGlow),
    LINE(93, SpriteFadeSystem),
    LINE(94, SpriteFadeInTransition),
    LINE(95, SpriteFadeOutTransition),
    LINE(96, FadeOutChangeScene),
    LINE(97, SpriteScrollSystem),
    LINE(98, HandleLoadingScreen),
    LINE(99, LoadingScreenSystem),
    LINE(100, ImageScrollingSystem),
    LINE(101, BlinkTransitionUpdateSystem),
    LINE(102, CockpitObjectsSystem),
    LINE(103, SetMachineActiveSystem),
    LINE(104, UIRenderingSystem),
    LINE(105, UIEventSystem),
    LINE(106, UIButtonPressDispatcher),
    LINE(107, UIHandlePageChange),
    LINE(108, UIHandleChangeScene),
    LINE(109, UIHandleOpenPopUp),
    LINE(110, UIHandleClosePopUp),
    LINE(111, UIHandleHidPage),
    LINE(112, UIHandleShowPage),
    LINE(113, UIHandleShowHoveredBox),
    LINE(114, UIHandleHideHoveredBox),
    LINE(115, UIHandleShowHoveredCheckBox),
    LINE(116, UIHandleHideHoveredCheckBox),
    LINE(117, UIHandleCheckBoxChange),
    LINE(118, UIHandleOnHover),
    LINE(119, UIHandleOffHover),
    LINE(120, ControllerSelectionHandleOpenPopUp),
    LINE(121, ControllerSelectionHandleClosePopUp),
    LINE(122, ControllerSelectionHandleGameOver),
    LINE(123, ControllerSelectionSystem),
    LINE(124, ControllerSelectionClearHandler),
    LINE(125, MainMenuSettingsSystem),
    LINE(126, SoundSystem),
    LINE(127, Sound_Setting),
    LINE(128, Sound2D_EntityLoop),
    LINE(129, Sound2D_EntityOneShot),
    LINE(130, Sound3D_EntityLoop),
    LINE(131, Sound3D_EntityOneShot),
    LINE(132, Sound3D_EntityListenerUpdate),
    LINE(133, Sound3D_EntityUpdatePosition),
    LINE(134, Sound_EntityStop),
    LINE(135, Sound_EntityMute),
    LINE(136, Sound_EntityUnMute),
    LINE(137, Sound_EntityPause),
    LINE(138, Sound_EntityUnPause),
    LINE(139, Sound2D_HandlePlayOneShot),
    LINE(140, Sound2D_HandlePlayLoop),
    LINE(141, Sound2D_HandleFadeInOneShotSound),
    LINE(142, Sound2D_HandleFadeInLoopSound),
    LINE(143, Sound3D_HandlePlayOneShot),
    LINE(144, Sound3D_HandlePlayLoop),
    LINE(145, Sound3D_HandleFadeInOneShotSound),
    LINE(146, Sound3D_HandleFadeInLoopSound),
    LINE(147, Sound_HandleStopSound),
    LINE(148, Sound_HandleMuteSound),
    LINE(149, Sound_HandleUnMuteSound),
    LINE(150, Sound_HandlePauseSound),
    LINE(151, Sound_HandleUnPauseSound),
    LINE(152, Sound_HandleUnPauseAll),
    LINE(153, Sound_HandlePauseAll),
    LINE(154, Sound_HandleStopAllSound),
    LINE(155, Sound_HandleFadeOutAllSound),
    LINE(156, Sound_HandleFadeOutSound),
    LINE(157, HandlePauseGame),
    LINE(158, HandleUnpauseGame),
};

// Places 159 to 196.
const std::array kLevelScript{
    LINE(159, MasterAIObjectiveEnd),
    LINE(160, MasterAIObjectiveStart),
    LINE(161, MasterAIInterruption),
    LINE(162, GameOverObjectStart),
    LINE(163, GameCompletedObjectiveStart),
    LINE(164, GameCompleteUpdate),
    LINE(165, StartOfLeg1ObjectiveStart),
    LINE(166, StartOfLeg1Update),
    LINE(167, StartOfLeg1ObjectiveEnd),
    LINE(168, AiBriefObjectiveStart),
    LINE(169, AiBriefUpdate),
    LINE(170, AiBriefObjectiveEnd),
    LINE(171, CreateFuelCubeForHyperDriveObjectiveStart),
    LINE(172, CreateFuelCubeForHyperDriveUpdate),
    LINE(173, CreateFuelCubeForHyperDriveObjectiveEnd),
    LINE(174, CreateFuelCubeEventHandler),
    LINE(175, FixPipe1ObjectiveStart),
    LINE(176, FixPipe1Update),
    LINE(177, FixPipe1ObjectiveEnd),
    LINE(178, FixPipe2ObjectiveStart),
    LINE(179, FixPipe2Update),
    LINE(180, FixPipe2ObjectiveEnd),
    LINE(181, FixPipe3ObjectiveStart),
    LINE(182, FixPipe3Update),
    LINE(183, FixPipe3ObjectiveEnd),
    LINE(184, FixPipe4ObjectiveStart),
    LINE(185, FixPipe4Update),
    LINE(186, FixPipe4ObjectiveEnd),
    LINE(187, EndOfLeg1ObjectiveStart),
    LINE(188, EndOfLeg1Update),
    LINE(189, EndOfLeg1ObjectiveEnd),
    LINE(190, L2StartUpdate),
    LINE(191, L2BlackoutUpdate),
    LINE(192, L2InterludeUpdate),
    LINE(193, L2AsteroidUpdate),
    LINE(194, L2EndUpdate),
    LINE(195, EndingObjectiveStart),
    LINE(196, EndingUpdate),
};

#undef LINE

// Registration follows the order of the entries in the array; the place number in a line is not
// read here. Moving a system therefore means moving its line and renumbering the ones it passes,
// because changing the number alone has no effect on the order of the calls. CollisionSystem, for
// instance, is registered after PhysicsCalculationSystem and before PhysicsApplySystem because its
// line stands between theirs. The function is called without a null test, so every line must have
// one, unlike the slots of the component and event tables. The span parameter lets one loop serve
// two arrays of different lengths.
void RegisterList(ecs::SystemMgr& mgr, std::span<const SystemLine> lines) {
    for (const SystemLine& line : lines)
        line.registerType(mgr);
}

} // namespace

// Gives read access to the main table without registering anything. The span refers to a constant
// array that lives as long as the program, so it can be kept and walked more than once. Places
// count from 1 and indexes from 0, so the system at place p stands at index p - 1: DrawSwap, place
// 1, is at index 0, and HandleUnpauseGame, place 158, is at index 157.
std::span<const SystemLine> MainSystemList() { return kMain; }
// The same kind of view for the level script table. Its places do not start again at 1, so the
// index is the place minus 159: MasterAIObjectiveEnd, place 159, is at index 0, and EndingUpdate,
// place 196, is at index 37. Code that joins both lists into one run order has to put this one
// second, and can then use the place numbers as they stand.
std::span<const SystemLine> LevelScriptSystemList() { return kLevelScript; }

// Registers the main table only; despite the name, the level script systems need the separate call
// below. Nothing here remembers an earlier call, so each call hands all the lines to the manager
// again. If one registration throws, the exception passes through to the caller, the systems
// before it have already been handed over and the ones after it have not.
void RegisterAllSystems(ecs::SystemMgr& mgr) { RegisterList(mgr, kMain); }
// Belongs after RegisterAllSystems on the same manager, since its first line has place 159 and
// counts on 158 systems standing before it. That order is up to the caller: neither function
// checks what the manager already holds. Called first, it would register MasterAIObjectiveEnd
// ahead of DrawSwap, and the place numbers in both tables would no longer describe the order of
// registration. A system appended to the main table shifts each number in this one.
void RegisterLevelScriptSystems(ecs::SystemMgr& mgr) { RegisterList(mgr, kLevelScript); }

} // namespace registration
