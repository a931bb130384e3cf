#pragma once

#include "core/math/Quaternion.h"
#include "core/math/Vector3.h"
#include "ecs/Types.h"

namespace ecs {
class World;
}
struct TransformComponent;

// What the interaction, cube and receptacle systems share.
namespace cubes {

// The sounds of the cube loop, as the sound events carry them.
inline constexpr const char* kPickupSound = "Resources\\Sounds\\Milestone3\\CubePickup.wav";
inline constexpr const char* kReleaseSound = "Resources\\Sounds\\Milestone3\\ReleaseResCube.wav";
inline constexpr const char* kUseMachineSound = "Resources\\Sounds\\Milestone3\\UseMachine.wav";
inline constexpr const char* kSwitchSound = "Resources\\Sounds\\Milestone3\\Switch.wav";
inline constexpr const char* kPlantGrowSound = "Resources\\Sounds\\AdditionalSounds1\\PlantGrow.wav";
inline constexpr const char* kFuelAttachSound = "Resources\\Sounds\\Milestone3\\FuelCubeAttach.wav";

// The game runs: active and not paused (a paused game has time scale 0).
// Nothing picks, carries, seats, grows or eats otherwise.
bool GameplayRunning();

// Game seconds of this frame (the scaled delta).
float FrameSeconds();

// The view the player acts through: the camera the renderer shows
// (render::FindGameplayCamera), its position and forward direction. False
// when no camera is active.
bool FindGameplayView(ecs::World& world, Vector3& origin, Vector3& direction);

// Moves a transform to a position (and rotation) and marks it for the next
// transform pass; the world matrix follows at once, so later systems of the
// same frame see the new place.
void PlaceAt(TransformComponent& transform, const Vector3& position);
void PlaceAt(TransformComponent& transform, const Vector3& position, const Quaternion& rotation);

} // namespace cubes
