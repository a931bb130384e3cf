/*
 * Registers the sound component and its two enums with RTTR during static initialisation. Spread,
 * Priority, Pan, Pitch, SoundStarted and LastPosition are not registered, so code that works
 * through reflection does not see them.
 */
#include "components/sound/SoundComponent.h"

#include "components/Reflection.h"

// Each text is tied to its enumerator by name, so the order here need not follow the numbers:
// NARRATION is 2 and Music is 1. &S::SoundType names the member, not the enum of the same name.
RTTR_REGISTRATION {
    using namespace rttr;
    registration::enumeration<SoundType>("SoundType")(value("NONE", SoundType::NONE), value("SFX", SoundType::SFX),
                                                      value("NARRATION", SoundType::NARRATION),
                                                      value("Music", SoundType::Music));
    registration::enumeration<RollOff>("RollOff")(value("NONE", RollOff::Logarithmic),
                                                  value("SFX", RollOff::Linear));
    using S = SoundComponent;
    registration::class_<S>("Sound")
        .property("IsSoundPlaying", &S::IsSoundPlaying)
        .property("IsSoundPaused", &S::IsSoundPaused)
        .property("IsSoundMuted", &S::IsSoundMuted)
        .property("Loop", &S::Loop)
        .property("PlayOneShot", &S::PlayOneShot)
        .property("SoundVolume", &S::SoundVolume)
        .property("ChannelGroupVolume", &S::ChannelGroupVolume)
        .property("SoundID", &S::SoundID)
        .property("SoundType", &S::SoundType)
        .property("Is3D", &S::Is3D)
        .property("DopplerLevel", &S::DopplerLevel)
        .property("MinDistance", &S::MinDistance)
        .property("MaxDistance", &S::MaxDistance)
        .property("RollOffMode", &S::RollOffMode);
}
