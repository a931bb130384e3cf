#pragma once

#include <cstddef>
#include <vector>

#include "core/EventBus.h"

namespace Event {

namespace details {
template <class M>
struct MemberHandlerOf;
template <class S, class E>
struct MemberHandlerOf<void (S::*)(E&)> {
    using Subscriber = S;
    using EventType = E;
};
} // namespace details

// Keeps a member function of its owner on the process's bus for exactly as
// long as the owner lives. Hold one as a member:
//
//     Event::BusSubscription<&MySystem::OnSomeEvent> m_BusSubscription{this};
//
// The bus never drops a handler, yet its subscribers (systems above all) are
// made and destroyed many times in one process: a scene change, a retry, each
// test. So each handler function goes on the bus once per process, through a
// relay that calls that function on every owner alive at the time, in the
// order they were made: an owner made again gets each event once, and a
// destroyed one is never called. An owner made during a publish is called from
// the next publish on, as the bus does with its own handlers.
//
// The event's class must be complete where the owner is constructed.
template <auto Handler>
class BusSubscription {
    using Subscriber = typename details::MemberHandlerOf<decltype(Handler)>::Subscriber;
    using EventType = typename details::MemberHandlerOf<decltype(Handler)>::EventType;

public:
    explicit BusSubscription(Subscriber* owner) : m_Owner(owner) { Relay::Get().Attach(owner); }
    ~BusSubscription() { Relay::Get().Detach(m_Owner); }
    BusSubscription(const BusSubscription&) = delete;
    BusSubscription& operator=(const BusSubscription&) = delete;

private:
    class Relay {
    public:
        static Relay& Get() {
            // Never destroyed: owners that are statics themselves (or live
            // in one) are destroyed at exit, perhaps after this would be.
            static Relay* relay = [] {
                auto* made = new Relay;
                GetEventBus().Subscribe(made, &Relay::On);
                return made;
            }();
            return *relay;
        }

        void Attach(Subscriber* owner) { m_Owners.push_back(owner); }

        // During a publish the slot is only cleared, so the walk in On keeps
        // its places; the walk drops cleared slots when it ends.
        void Detach(Subscriber* owner) {
            for (Subscriber*& slot : m_Owners) {
                if (slot == owner) {
                    slot = nullptr;
                    break;
                }
            }
            if (m_Publishing == 0)
                DropCleared();
        }

    private:
        void On(EventType& event) {
            ++m_Publishing;
            const std::size_t count = m_Owners.size();
            for (std::size_t i = 0; i < count; ++i) {
                if (Subscriber* owner = m_Owners[i])
                    (owner->*Handler)(event);
            }
            if (--m_Publishing == 0)
                DropCleared();
        }

        void DropCleared() { std::erase(m_Owners, nullptr); }

        std::vector<Subscriber*> m_Owners;
        int m_Publishing = 0;
    };

    Subscriber* m_Owner;
};

} // namespace Event
