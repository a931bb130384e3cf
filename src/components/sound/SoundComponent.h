#pragma once

#include "components/ComponentRecord.h"
#include "components/Guid.h"
#include "core/math/Vector3.h"

#include <cstdint>

// The channel group a sound plays on.
enum class SoundType : std::int32_t {
    SFX = 0,
    Music = 1,
    NARRATION = 2,
    NONE = 3,
};

// Volume roll-off of a 3-D sound. Files hold the texts "NONE" (logarithmic)
// and "SFX" (linear); any other number sets no roll-off mode.
enum class RollOff : std::int32_t {
    Logarithmic = 0,
    Linear = 1,
};

// A sound attached to an entity. The sound systems poll it every frame; the
// zero SoundID means no sound, and every sound system skips the component.
// Copy and move carry every field, the started state and last position
// included, so a playing sound keeps its state when its entity moves rows.
struct SoundComponent {
    QEL::_GUID SoundID;
    ::SoundType SoundType = ::SoundType::SFX; // the member is named like its type
    bool Is3D = false;
    std::uint32_t DopplerLevel = 1; // 0 none, 1 normal, 5 the largest offered
    float Spread = 0.0f;            // degrees, 0 to 360
    float MinDistance = 1.0f;
    float MaxDistance = 500.0f;
    RollOff RollOffMode = RollOff::Logarithmic;
    bool IsSoundPaused = false;
    bool IsSoundMuted = false;
    bool IsSoundPlaying = false; // request: play looped
    bool Loop = false;
    bool PlayOneShot = false;    // request: play once; cleared when the play has ended
    std::uint32_t Priority = 128; // 0 most important, 256 least
    float SoundVolume = 1.0f;
    float Pan = 0.0f;   // -1 left .. 1 right
    float Pitch = 1.0f;
    float ChannelGroupVolume = 0.0f; // stored and written only
    bool SoundStarted = false;       // the sound systems started this sound
    Vector3 LastPosition;            // last 3-D position handed to the sound system
};

VEL_COMPONENT(SoundComponent, ecs::ComponentKind::Engine, 0xB229CAA659DAEA99ull, "SoundComponent",
              components::InspectorForm::Own);
