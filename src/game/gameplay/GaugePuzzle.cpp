/*
 * Runs the gauge puzzle, in which a press is judged by the needle's angle against a shared hotspot
 * angle. Each frame, Update checks that a battery machine is waiting, ages the sparks, handles
 * button presses and then moves the needles. Press only asks for a new hotspot through
 * _newHotspotNeeded; the walk at the end of Update draws and places it. Buttons, needles and
 * hotspots share one component type, and _isPressed means a pending press on a button but a
 * swinging needle on a needle.
 */
#include "game/gameplay/GaugePuzzle.h"

#include "components/events/SoundEvents.h"
#include "components/gameplay/PuzzleComponents.h"
#include "components/gameplay/ResourceCubeComponents.h"
#include "components/particles/ParticleSystemComponent.h"
#include "core/math/Random.h"
#include "core/transform/TransformComponent.h"
#include "ecs/World.h"
#include "game/gameplay/CubeGameplayCommon.h"
#include "game/ui/UiQuery.h"

#include <filesystem>
#include <random>

using Tarnex::ForEachActive;

namespace {

ecs::QueryFilter PartFilter() { return Tarnex::RequireFilter<GaugePuzzleComponent, ParentComponent, TransformComponent>(); }

// Needles and hotspots have a parent, so excluding that component keeps a swinging needle's
// _isPressed from being read as a button press.
ecs::QueryFilter ButtonFilter() {
    ecs::QueryFilter filter = Tarnex::RequireFilter<GaugePuzzleComponent>();
    ecs::SetSignatureBits<ParentComponent, ChildrenComponent>(filter.excluded);
    return filter;
}

float XAngle(const TransformComponent& t) { return Quaternion::ToEulerAngles(t.Rotation).x; }

// The y and z angles are set to 0, so a part keeps no other local turn.
void SetXAngle(TransformComponent& t, float degrees) {
    t.SetRotation(Quaternion::FromEulerAngles(Vector3(degrees, 0.0f, 0.0f)));
}

} // namespace

// Maps u from 0..1 onto -90..90 degrees: u = 0.75 gives 45. It changes only the stored angle;
// PlaceHotspots must follow for the hotspot to be seen there.
void GaugePuzzleSystem::DrawHotspot() {
    std::mt19937 draw(GetRandomEngine()());
    const double u = std::generate_canonical<double, 53>(draw);
    _hotspotAngle = static_cast<float>(u * 180.0 - 90.0);
}

void GaugePuzzleSystem::PlaceHotspots() {
    ForEachActive<GaugePuzzleComponent, ParentComponent, TransformComponent>(
        *world, PartFilter(), [&](ecs::EntityId, GaugePuzzleComponent& part, ParentComponent&, TransformComponent& t) {
            if (part.Type == GaugePuzzleComponent::Hotspot)
                SetXAngle(t, _hotspotAngle);
        });
}

// The id must belong to an entity with a GaugePuzzleComponent, as it is dereferenced unchecked;
// Update takes it from a query for that type. A button without a transform sounds from the origin.
void GaugePuzzleSystem::Press(ecs::EntityId buttonId) {
    GaugePuzzleComponent& button = *GetComponent<GaugePuzzleComponent>(buttonId);
    const TransformComponent* buttonTransform = GetComponent<TransformComponent>(buttonId);
    const Vector3 at = buttonTransform != nullptr ? buttonTransform->GetWorldPosition() : Vector3(0.0f, 0.0f, 0.0f);
    const auto sound = [&](const char* path) {
        Emit<Sound3D_PlayOneShot>(std::filesystem::path(path), SoundType::SFX, at, Vector3(0.0f, 0.0f, 0.0f),
                                  RollOff::Logarithmic, 1.0f, 10.0f);
    };
    ForEachActive<GaugePuzzleComponent, ParentComponent, TransformComponent>(
        *world, PartFilter(),
        [&](ecs::EntityId id, GaugePuzzleComponent& needle, ParentComponent&, TransformComponent& t) {
            if (needle.Type != GaugePuzzleComponent::Needle)
                return;
            if (!needle._isPressed) { // the first press sets the needle going
                needle._isPressed = true;
                button._modeFlag = true;
                // This press is not judged: it returns before the hit test and the sparks.
                _hits = 0;
                return;
            }
            const float angle = XAngle(t);
            // The angle read back from the rotation carries a little round-off.
            const float window = kHitWindow + kAngleSlack;
            // With the hotspot at 30, the needle hits from 20 to 40 degrees, both ends included
            // thanks to the slack.
            if (angle - window <= _hotspotAngle && _hotspotAngle <= angle + window) {
                _newHotspotNeeded = true;
                ++_hits;
                sound(_hits == 1 ? minigame::kTone1 : _hits == 2 ? minigame::kTone2 : minigame::kTone3);
                if (_hits >= kHitsToWin) {
                    // The next press then starts a fresh puzzle with a new hotspot and sets the
                    // stopped needle going again. Clearing _newHotspotNeeded cancels the redraw
                    // that this last hit had just asked for.
                    _puzzleStarted = false;
                    needle._isPressed = false;
                    button._isPressed = false;
                    button._modeFlag = false;
                    _newHotspotNeeded = false;
                    ForEachActive<ResCubeMachineComponent>(*world, [](ecs::EntityId, ResCubeMachineComponent& m) {
                        // Once no battery machine is left waiting, Update drops further presses.
                        if (m.outputCubeType == ResourseCubeComponent::Battery && m._requirementsFulfilled)
                            m._isRunning = true;
                    });
                }
            } else {
                // After a miss the needle keeps swinging and the hotspot stays; only the count,
                // and with it the speed, falls back.
                _hits = 0;
                sound(minigame::kLoseSound);
            }
            if (ParticleSystemComponent* sparks = GetComponent<ParticleSystemComponent>(id)) {
                sparks->active = true;
                _sparksOn = true;
                // A press during the sparks restarts their time, so they end half a second after
                // the latest one.
                _sparksTimer = 0.0f;
                Emit<Sound3D_PlayLoop>(std::filesystem::path(minigame::kSparksSound), SoundType::SFX, t.GetWorldPosition(),
                                       Vector3(0.0f, 0.0f, 0.0f));
            }
        });
}

// Must run only while _sparksOn is set; otherwise the timer would build up and cut the next sparks
// short.
void GaugePuzzleSystem::StepSparks(float dt) {
    _sparksTimer += dt;
    if (_sparksTimer <= kSparkSeconds)
        return;
    _sparksOn = false;
    _sparksTimer = 0.0f;
    ForEachActive<GaugePuzzleComponent, ParentComponent, TransformComponent>(
        *world, PartFilter(), [&](ecs::EntityId id, GaugePuzzleComponent& part, ParentComponent&, TransformComponent&) {
            if (part.Type != GaugePuzzleComponent::Needle)
                return;
            if (ParticleSystemComponent* sparks = GetComponent<ParticleSystemComponent>(id)) {
                sparks->active = false;
                Emit<Sound_StopSound>(std::filesystem::path(minigame::kSparksSound));
            }
        });
}

void GaugePuzzleSystem::Update() {
    if (!cubes::GameplayRunning())
        return;
    ecs::World& w = *world;
    const float dt = cubes::FrameSeconds();

    bool ready = false;
    ForEachActive<ResCubeMachineComponent>(w, [&](ecs::EntityId, ResCubeMachineComponent& m) {
        ready = ready || (m.outputCubeType == ResourseCubeComponent::Battery && m._requirementsFulfilled &&
                          !m._isRunning);
    });

    // Ids are collected first, so Press does its own walks and sends its sounds outside this one.
    std::vector<ecs::EntityId> buttons;
    ForEachActive<GaugePuzzleComponent>(w, ButtonFilter(),
                                        [&](ecs::EntityId id, GaugePuzzleComponent&) { buttons.push_back(id); });
    // Comes before the presses, so sparks lit in this frame are not aged until the next.
    if (_sparksOn && !buttons.empty())
        StepSparks(dt);
    for (ecs::EntityId id : buttons) {
        GaugePuzzleComponent& button = *GetComponent<GaugePuzzleComponent>(id);
        // A press made while no machine waits is thrown away, not saved for later.
        if (!ready || !button._isPressed) {
            button._isPressed = false;
            continue;
        }
        // The hotspot has to be drawn and placed before Press, which compares the needle with it.
        if (!_puzzleStarted) {
            DrawHotspot();
            PlaceHotspots();
            _puzzleStarted = true;
            _hits = 0;
            _newHotspotNeeded = false;
        }
        Press(id);
        button._isPressed = false;
    }

    ForEachActive<GaugePuzzleComponent, ParentComponent, TransformComponent>(
        w, PartFilter(), [&](ecs::EntityId, GaugePuzzleComponent& part, ParentComponent&, TransformComponent& t) {
            if (part.Type == GaugePuzzleComponent::Needle) {
                if (!part._isPressed)
                    return;
                const float angle = XAngle(t);
                // The speed is 60 degrees per second with no hits, 90 after one and 120 after two;
                // at 90, a frame of 0.1 s turns the needle by 9 degrees.
                const float step = static_cast<float>(_hits * 30 + 60) * dt;
                const float next = part._modeFlag ? angle + step : angle - step;
                SetXAngle(t, next);
                // The needle is set first and the direction flipped after, so it may pass the
                // limit by part of a step and turns back on the next frame.
                if (next <= -90.0f)
                    part._modeFlag = true;
                else if (next >= 90.0f)
                    part._modeFlag = false;
                return;
            }
            if (_newHotspotNeeded) {
                // Cleared by the first such part visited, so one hit draws one new angle however
                // many hotspots there are.
                _newHotspotNeeded = false;
                DrawHotspot();
                PlaceHotspots();
            }
        });
}
