/*
 * Registers part of the player component with RTTR during static initialisation, so reflection can
 * reach those fields by name.
 */
#include "components/gameplay/PlayerComponent.h"

#include "components/Reflection.h"

// Some keys contain spaces: SpeedBuffTimer is found only as "Speed Buff Timer". Unregistered
// fields, such as the queues, stay invisible to reflection.
RTTR_REGISTRATION {
    using namespace rttr;
    using P = PlayerComponent;
    registration::class_<P>("PlayerComponent")
        .property("Speed Buff Timer", &P::SpeedBuffTimer)
        .property("Speed Modifier", &P::SpeedModifier)
        .property("cameraShakeFrequency", &P::cameraShakeFrequency)
        .property("cameraShakeAngle", &P::cameraShakeAngle)
        .property("_cameraShakeIntensity", &P::_cameraShakeIntensity)
        .property("_isResCubeReleaseRequested", &P::_isResCubeReleaseRequested)
        .property("Movement Locked", &P::MovementLocked);
}
