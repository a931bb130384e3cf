#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

// The type-keyed event bus: a second notification path beside the ECS event
// channels. Publishers build an event on their stack and publish it; every
// handler subscribed for exactly that event class runs at once, on the
// publisher's thread, in subscription order. Handlers are never removed.
namespace Event {

// Base of every bus event.
class Event {
public:
    virtual ~Event() = default;
    // The event class's fixed type number.
    virtual std::int32_t GetType() const = 0;
    // Text describing the event, for debugging.
    virtual std::string GetDescription() const { return {}; }
};

class BaseFunctionHandler {
public:
    virtual ~BaseFunctionHandler() = default;
    virtual void Call(Event& event) = 0;
};

// Calls a member function of a subscriber that the handler does not own.
// E may be const-qualified for handlers that take `const E&`.
template <class S, class E>
class MemberFunctionHandler final : public BaseFunctionHandler {
public:
    using MemberFunction = void (S::*)(E&);

    MemberFunctionHandler(S* instance, MemberFunction function) : m_Instance(instance), m_Function(function) {}

    void Call(Event& event) override { (m_Instance->*m_Function)(static_cast<E&>(event)); }

private:
    S* m_Instance;
    MemberFunction m_Function;
};

class EventBus {
public:
    using HandlerList = std::vector<std::shared_ptr<BaseFunctionHandler>>;

    // Appends a handler for E; subscribing the same pair twice makes it run twice.
    template <class S, class E>
    void Subscribe(S* instance, void (S::*function)(E&)) {
        using Key = std::remove_const_t<E>;
        static_assert(std::is_base_of_v<Event, Key>, "bus events derive from Event::Event");
        m_Subscribers[std::type_index(typeid(Key))].push_back(
            std::make_shared<MemberFunctionHandler<S, E>>(instance, function));
    }

    // Calls the handlers of exactly E (not of its bases or derived classes)
    // with this very object, so a handler sees what earlier ones changed.
    // Only the handlers subscribed when the publish starts are called: one
    // subscribed during the call runs from the next publish on. Handlers are
    // never removed and the list of a type stays where it is (map nodes do
    // not move), so the walk goes by index without copying the list; a
    // subscription during the call may move the list's elements, but not the
    // handler objects they own. A type nobody subscribed to gets an empty list.
    template <class E>
        requires(!std::is_const_v<E>)
    void Publish(E& event) {
        static_assert(std::is_base_of_v<Event, E>, "bus events derive from Event::Event");
        const HandlerList& handlers = m_Subscribers[std::type_index(typeid(E))];
        const std::size_t count = handlers.size();
        for (std::size_t i = 0; i < count; ++i) {
            BaseFunctionHandler* handler = handlers[i].get();
            if (handler) handler->Call(event);
        }
    }

    // Publishes a temporary.
    template <class E>
        requires(!std::is_reference_v<E>)
    void Publish(E&& event) {
        Publish(static_cast<E&>(event));
    }

    // The handlers of E, or nullptr when E has no list yet.
    template <class E>
    const HandlerList* FindHandlers() const {
        const auto it = m_Subscribers.find(std::type_index(typeid(E)));
        return it == m_Subscribers.end() ? nullptr : &it->second;
    }

private:
    std::map<std::type_index, HandlerList> m_Subscribers;
};

// The process's bus, created empty on first use and destroyed at exit.
EventBus& GetEventBus();

} // namespace Event
