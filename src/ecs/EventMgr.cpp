/*
 * Registers the built-in events and keeps seven channel pointers, which GetChannel returns without
 * a map lookup.
 */
#include "ecs/EventMgr.h"

namespace ecs {

void EventMgr::RegisterBuiltinEvents() {
    entityCreated = RegisterEvent<EntityCreated>();
    entityDestroyed = RegisterEvent<EntityDestroyed>();
    // Not kept in a field; GetChannel finds this one through channels.
    RegisterEvent<EntityCopied>();
    entityMovedIn = RegisterEvent<EntityMovedIn>();
    entityMovedOut = RegisterEvent<EntityMovedOut>();
    entityComponentAdded = RegisterEvent<EntityComponentAdded>();
    entityComponentRemoved = RegisterEvent<EntityComponentRemoved>();
    entityComponentChanged = RegisterEvent<EntityComponentChanged>();
}

} // namespace ecs
