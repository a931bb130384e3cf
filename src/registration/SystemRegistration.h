#pragma once

#include "ecs/SystemMgr.h"
#include "registration/PayloadSignature.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace registration {

// Where a sub-system listens: the channel inside its owner (SoundSystem's
// sub-list, one of PhysicsLoop's stage channels), read back for the checks of
// the run-order table.
struct OwnerChannel {
    std::string_view ownerName;          // the owner's display name
    const void* channel = nullptr;       // null while the owner is not registered
    std::string payload;                 // the channel's payload types, "-" for none
    std::vector<const void*> listeners;  // the instances on the channel, in call order
};

// One line of the system registration list: a system with its place in the
// fixed run order (1 to 196). Registration order is run order: it decides
// which per-frame system runs first, which sub-system runs first inside its
// owner, and which listener of a channel is called first. A system joins its
// list when it is built, at its place.
struct SystemLine {
    int position;
    std::string_view typeName;
    const ecs::SystemTypeRecord* record;
    void (*registerType)(ecs::SystemMgr& mgr);
    ecs::TypeId trigger; // type id of the event an event handler listens to; 0 for other systems
    std::string_view turn; // what its turn runs: "query", "own" (Update), "flush" or "-" (handlers)
    OwnerChannel (*ownerChannel)(const ecs::SystemMgr& mgr); // sub-systems only, else null
};

namespace details {

template <class T>
void RegisterOne(ecs::SystemMgr& mgr) {
    mgr.RegisterSystem<T>();
}

template <class T>
constexpr ecs::TypeId TriggerOf() {
    if constexpr (requires { typename T::Trigger; })
        return T::Trigger::record.typeId;
    else
        return 0;
}

template <class T>
constexpr std::string_view TurnOf() {
    if constexpr (T::kSystemKind == ecs::SystemKind::EventHandler ||
                  T::kSystemKind == ecs::SystemKind::PhysicsSubSystem)
        return "-";
    else if constexpr (ecs::details::HasUpdateEntity<T>)
        return "query";
    else if constexpr (ecs::details::HasUpdate<T>)
        return "own";
    else
        return "flush";
}

template <class T>
OwnerChannel OwnerChannelOf(const ecs::SystemMgr& mgr) {
    using Owner = typename ecs::details::OwnerOf<T>::type;
    OwnerChannel out{Owner::record.name, nullptr, "-", {}};
    if (const Owner* owner = mgr.GetSystem<Owner>()) {
        const auto& channel = owner->*T::OwnerList;
        out.channel = &channel;
        out.payload = PayloadOf(&channel);
        out.listeners = channel.ListenerInstances();
    }
    return out;
}

} // namespace details

// The line of system type T at a place of the run order.
template <class T>
constexpr SystemLine MakeSystemLine(int position, std::string_view typeName) {
    OwnerChannel (*ownerChannel)(const ecs::SystemMgr&) = nullptr;
    if constexpr (requires { T::OwnerList; })
        ownerChannel = &details::OwnerChannelOf<T>;
    return SystemLine{position,           typeName, &T::record, &details::RegisterOne<T>, details::TriggerOf<T>(),
                      details::TurnOf<T>(), ownerChannel};
}

// The systems the world's system registration makes (places 1 to 158), in order.
std::span<const SystemLine> MainSystemList();
// The level-script systems that start-up registers after them (places 159 to 196).
std::span<const SystemLine> LevelScriptSystemList();

void RegisterAllSystems(ecs::SystemMgr& mgr);
void RegisterLevelScriptSystems(ecs::SystemMgr& mgr);

} // namespace registration
