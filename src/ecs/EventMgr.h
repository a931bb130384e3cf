#pragma once

#include <cassert>
#include <iostream>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ecs/BuiltinEvents.h"

namespace ecs {

// Keeps one channel per registered event type, keyed by the event's type id.
class EventMgr {
public:
    EventMgr() = default;
    EventMgr(const EventMgr&) = delete;
    EventMgr& operator=(const EventMgr&) = delete;

    // Makes the channel of E. A second registration of E (or of another type
    // with E's id) is refused with a console line and yields the first channel
    // when it is of type E, else null.
    template <class E>
    E* RegisterEvent() {
        static_assert(std::is_base_of_v<details::EventBase, E>, "an event type derives from ecs::EcsEvent");
        if (auto it = channels.find(E::record.typeId); it != channels.end()) {
            std::cerr << "ECS: event \"" << E::record.name << "\" (type id " << E::record.typeId
                      << ") is already registered" << std::endl;
            return dynamic_cast<E*>(it->second);
        }
        auto owned = std::make_unique<E>();
        E* channel = owned.get();
        channels.emplace(E::record.typeId, channel);
        ownedChannels.push_back(std::move(owned));
        return channel;
    }

    // The eight built-in channels, in their fixed order.
    void RegisterBuiltinEvents();

    // The channel of E, or null when E was never registered.
    template <class E>
    E* GetChannel() const {
        if constexpr (std::is_same_v<E, EntityCreated>) return entityCreated;
        else if constexpr (std::is_same_v<E, EntityDestroyed>) return entityDestroyed;
        else if constexpr (std::is_same_v<E, EntityMovedIn>) return entityMovedIn;
        else if constexpr (std::is_same_v<E, EntityMovedOut>) return entityMovedOut;
        else if constexpr (std::is_same_v<E, EntityComponentAdded>) return entityComponentAdded;
        else if constexpr (std::is_same_v<E, EntityComponentRemoved>) return entityComponentRemoved;
        else if constexpr (std::is_same_v<E, EntityComponentChanged>) return entityComponentChanged;
        else {
            auto it = channels.find(E::record.typeId);
            return it == channels.end() ? nullptr : static_cast<E*>(it->second);
        }
    }

    // Calls every listener of E's channel in order. Emitting an event that was
    // never registered does nothing but print a line naming the event (and
    // asserts in debug builds).
    template <class E, class... Args>
    void Emit(Args&&... payload) const {
        E* channel = GetChannel<E>();
        if (channel == nullptr) {
            std::cerr << "ECS: emit of event \"" << E::record.name << "\" (type id " << E::record.typeId
                      << "), which has no channel" << std::endl;
            assert(!"emit on an event channel that was never registered");
            return;
        }
        channel->Emit(std::forward<Args>(payload)...);
    }

    std::unordered_map<TypeId, details::EventBase*> channels;
    std::vector<std::unique_ptr<details::EventBase>> ownedChannels; // registration order

private:
    EntityCreated* entityCreated = nullptr;
    EntityDestroyed* entityDestroyed = nullptr;
    EntityMovedIn* entityMovedIn = nullptr;
    EntityMovedOut* entityMovedOut = nullptr;
    EntityComponentAdded* entityComponentAdded = nullptr;
    EntityComponentRemoved* entityComponentRemoved = nullptr;
    EntityComponentChanged* entityComponentChanged = nullptr;
};

} // namespace ecs
