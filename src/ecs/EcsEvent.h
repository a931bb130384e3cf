#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ecs/ComponentTypeRecord.h"

namespace ecs {

// One entry of a channel: a function called with the instance first and then
// the payload, the instance, and a name nothing reads.
template <class... Args>
struct Listener {
    using Function = void (*)(void* instance, Args... payload);
    Function function = nullptr;
    void* instance = nullptr;
    const char* name = "Unnamed class";
};

namespace details {
struct EventBase {
    virtual ~EventBase() = default;
    // The instances of the listeners, in call order (for checks of the lists).
    virtual std::vector<const void*> ListenerInstances() const = 0;
};
} // namespace details

// A channel whose listeners take the payload Args. Event types derive from it
// with their payload fixed; the system manager's phase lists are channels
// without payload.
template <class... Args>
class EcsEvent : public details::EventBase {
public:
    using ListenerType = Listener<Args...>;

    void Attach(typename ListenerType::Function function, void* instance,
                const char* name = "Unnamed class") {
        listeners.push_back(ListenerType{function, instance, name});
    }

    // Calls every listener in attach order; each gets its own copy of the
    // payload. A listener attached during the dispatch is first called by the
    // next emit.
    void Emit(Args... payload) const {
        if (listeners.empty())
            return;
        const std::size_t n = listeners.size();
        for (std::size_t i = 0; i < n; ++i) {
            const ListenerType l = listeners[i];
            l.function(l.instance, payload...);
        }
    }

    std::vector<const void*> ListenerInstances() const override {
        std::vector<const void*> instances;
        instances.reserve(listeners.size());
        for (const ListenerType& l : listeners)
            instances.push_back(l.instance);
        return instances;
    }

    std::vector<ListenerType> listeners;
};

// The static record of an event type.
struct EventTypeRecord {
    std::int32_t kind = 2;
    TypeId typeId = 0;
    const char* name = "";
};

} // namespace ecs

// Declares the record of an event type; use inside the event's struct body:
//   struct MyEvent : ecs::EcsEvent<ecs::EntityId, float> {
//       ECS_EVENT_RECORD(ecs::HashTypeName("MyEvent"), "My Event");
//   };
#define ECS_EVENT_RECORD(TYPEID, NAME) \
    static constexpr ::ecs::EventTypeRecord record { 2, (TYPEID), (NAME) }
