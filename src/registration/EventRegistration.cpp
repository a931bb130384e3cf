/*
 * Creates the game's event channels from one constant table, in table order, and describes each
 * channel's payload as text. Each slot pairs an event's name with its record, a function that
 * registers it and a function that spells out its payload types. RegisterAllEvents calls the
 * registering functions one after another, while the payload functions run only when a reader of
 * the table calls them.
 */
#include "registration/EventRegistration.h"

#include "components/events/EngineEvents.h"
#include "components/events/GameplayEvents.h"
#include "components/events/ShipEvents.h"
#include "components/events/SoundEvents.h"
#include "components/events/StoryEvents.h"
#include "components/events/UiEvents.h"
#include "registration/PayloadSignature.h"

#include <array>

namespace registration {

namespace {

// Gives every event type a plain function of the same signature, so that channels of different
// types fit in one table of function pointers.
template <class E>
void RegisterOne(ecs::EventMgr& mgr) {
    mgr.RegisterEvent<E>();
}

// E::record has to be a static member, since its address is stored as an ordinary pointer. Taking
// the address of PayloadSignature<E> also compiles it, so an event with a payload type that has no
// PayloadToken fails to build here.
#define SLOT(E) EventSlot{#E, &E::record, &RegisterOne<E>, &PayloadSignature<E>}
#define MISSING(E) EventSlot{#E, nullptr, nullptr, nullptr}

const std::array kSlots{
    SLOT(DrawSwapEvent),
    SLOT(Sound2D_PlayOneShot),
    SLOT(Sound2D_PlayLoop),
    SLOT(Sound2D_FadeInOneShotSound),
    SLOT(Sound2D_FadeInLoopSound),
    SLOT(Sound3D_PlayOneShot),
    SLOT(Sound3D_PlayLoop),
    SLOT(Sound3D_FadeInOneShotSound),
    SLOT(Sound3D_FadeInLoopSound),
    SLOT(Sound_StopSound),
    SLOT(Sound_MuteSound),
    SLOT(Sound_UnMuteSound),
    SLOT(Sound_PauseSound),
    SLOT(Sound_UnPauseSound),
    SLOT(Sound_UnPauseAll),
    SLOT(Sound_PauseAll),
    SLOT(Sound_StopAllSound),
    SLOT(Sound_FadeOutAllSound),
    SLOT(Sound_FadeOutSound),
    SLOT(ShipProgressMetEvent),
    SLOT(ShipDamagedEvent),
    SLOT(ShipRepairedEvent),
    SLOT(ShipSetHealthEvent),
    SLOT(ShipConditionChangedEvent),
    SLOT(ShipAddBonusSpdEvent),
    SLOT(ShipRemoveBonusSpdEvent),
    SLOT(ShipBlackOutEvent),
    SLOT(ShipTriggerLightTransitionEvent),
    SLOT(ShipTriggerLightIntensityTransitionEvent),
    SLOT(ShipTriggerFlashingEvent),
    SLOT(ShipTurnFlashingOffEvent),
    SLOT(ShipRestoreDefaultLightingEvent),
    SLOT(UIButtonPressEvent),
    SLOT(UIButtonHoverEvent),
    SLOT(UIPageChangeEvent),
    SLOT(UIChangeSceneEvent),
    SLOT(UIShowPageEvent),
    SLOT(UIHidPageEvent),
    SLOT(UIOpenPopUpEvent),
    SLOT(UIClosePopUpEvent),
    SLOT(UIShowHoveredBoxEvent),
    SLOT(UIHideHoveredBoxEvent),
    SLOT(UIShowHoveredCheckBoxEvent),
    SLOT(UIHideHoveredCheckBoxEvent),
    SLOT(UICheckBoxChangeEvent),
    SLOT(UIOnHoverEvent),
    SLOT(UIOffHoverEvent),
    SLOT(SpriteRootFadeBegin),
    SLOT(SpriteFadeCompleted),
    SLOT(SpriteTriggerFadeInTransition),
    SLOT(SpriteTriggerFadeOutTransition),
    SLOT(LoadingScreenEvent),
    SLOT(TriggerHealthGlowEvent),
    SLOT(OffHealthGlowEvent),
    SLOT(ResCubeMachineSpawnEvent),
    SLOT(ResCubeRequestReleaseEvent),
    SLOT(EatingEvent),
    SLOT(PhysicsPlayerInputEvent),
    SLOT(ChargeBatteryEvent),
    SLOT(ChargeBatteryCompleteEvent),
    SLOT(CameraShakeChangeEvent),
    SLOT(PlayerAsleepEvent),
    SLOT(PlayerWakeUpEvent),
    SLOT(PlayerGameOverEvent),
    SLOT(BreakMachineEvent),
    SLOT(FixMachineMinigameEvent),
    SLOT(FixMachineMinigameCompleteEvent),
    SLOT(FixObjUpdateAnimationEvent),
    SLOT(BreakFixableObjsEvent),
    SLOT(BreakClosestPipeEvent),
    SLOT(BreakFurthestPipeEvent),
    SLOT(FixedFixableObjEvent),
    SLOT(SwitchAnimationEvent),
    SLOT(NarrationTriggerEvent),
    SLOT(PauseGameEvent),
    SLOT(UnpauseGameEvent),
    SLOT(FuelCubeConsumedEvent),
    SLOT(OnAsteroidEvent),
    SLOT(OffAsteroidEvent),
    SLOT(PlayerLockMovementEvent),
    SLOT(UpdateObjectiveEvent),
    SLOT(SetMachineActiveEvent),
    SLOT(AsteroidTriggerEvent),
    SLOT(SignalObjectiveStart),
    SLOT(SignalObjectiveEnd),
    SLOT(SignalInterruption),
};

#undef SLOT
#undef MISSING

// The length is deduced from the entries, so adding or removing an event means changing this
// number too. The order is not checked.
static_assert(kSlots.size() == 86, "the game registers 86 event channels");

} // namespace

std::span<const EventSlot> GameEventRegistrationOrder() { return kSlots; }

void RegisterAllEvents(ecs::EventMgr& mgr) {
    // A slot without a function is passed over and reserves nothing, unlike a component slot,
    // which uses up a bit. The remaining channels keep their relative order.
    for (const EventSlot& slot : kSlots)
        if (slot.registerType != nullptr)
            slot.registerType(mgr);
}

std::vector<std::string_view> MissingEventTypes() {
    std::vector<std::string_view> names;
    // The test is on record, not on registerType, so a slot must leave both null or set both.
    for (const EventSlot& slot : kSlots)
        if (slot.record == nullptr)
            names.push_back(slot.typeName);
    return names;
}

} // namespace registration
