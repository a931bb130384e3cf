#pragma once

#include "ecs/EventMgr.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace registration {

// One place in the fixed order of the game's event channels.
struct EventSlot {
    std::string_view typeName;
    const ecs::EventTypeRecord* record;      // null while a payload type is not built yet
    void (*registerType)(ecs::EventMgr& mgr); // null likewise
    std::string (*payload)();                // the payload types, as PayloadSignature gives them
};

// The 86 game events in registration order, after the eight built-in ones.
std::span<const EventSlot> GameEventRegistrationOrder();

// Creates the channels of GameEventRegistrationOrder() in order. A channel
// already registered is refused with a line naming it.
void RegisterAllEvents(ecs::EventMgr& mgr);

// The names of the slots whose event type is not built yet.
std::vector<std::string_view> MissingEventTypes();

} // namespace registration
