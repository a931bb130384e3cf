/*
 * The bus is a function-local static, so callers share one.
 */
#include "core/EventBus.h"

namespace Event {

EventBus& GetEventBus() {
    static EventBus bus;
    return bus;
}

} // namespace Event
