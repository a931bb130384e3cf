#pragma once

#include "core/EventBus.h"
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

// The view the player acts through: the first camera tagged
// GameplayCameraTag, else the first camera of all. False without a camera.
bool FindGameplayView(ecs::World& world, Vector3& origin, Vector3& direction);

// Moves a transform to a position (and rotation) and marks it for the next
// transform pass; the world matrix follows at once, so later systems of the
// same frame see the new place.
void PlaceAt(TransformComponent& transform, const Vector3& position);
void PlaceAt(TransformComponent& transform, const Vector3& position, const Quaternion& rotation);

// The bus keeps every handler forever, but a world and its systems may be
// made more than once in a process (each scripted run, each test). A relay
// is subscribed once per process and hands the bus event to the system of
// that type that was built last and still lives.
template <class S, class E, void (S::*Handler)(E&)>
class BusRelay {
public:
    static void Attach(S* system) {
        static const bool subscribed = [] {
            static BusRelay relay;
            Event::GetEventBus().Subscribe(&relay, &BusRelay::On);
            return true;
        }();
        (void)subscribed;
        Current() = system;
    }
    static void Detach(S* system) {
        if (Current() == system)
            Current() = nullptr;
    }

private:
    static S*& Current() {
        static S* current = nullptr;
        return current;
    }
    void On(E& event) {
        if (S* system = Current())
            (system->*Handler)(event);
    }
};

} // namespace cubes
