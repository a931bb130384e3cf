#pragma once

#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ecs/EcsEvent.h"
#include "ecs/System.h"

namespace ecs {

namespace details {

// Every listener a system attaches carries the system as its SystemBase, the
// pointer the system list holds.
template <class T>
SystemFinal<T>* SystemOf(void* instance) {
    return static_cast<SystemFinal<T>*>(static_cast<SystemBase*>(instance));
}

template <class T, class... Args>
void CallHandler(void* instance, Args... payload) {
    T* system = SystemOf<T>(instance);
    (system->*T::Handler)(payload...);
}

template <class T, class... Args>
auto HandlerListenerFor(EcsEvent<Args...>*) -> void (*)(void*, Args...) {
    return &CallHandler<T, Args...>;
}

template <class C, class M>
C* OwnerClassOf(M C::*);

// The class that holds a sub-system's list; void for other systems.
template <class T>
struct OwnerOf {
    using type = void;
};
template <class T>
    requires requires { T::OwnerList; }
struct OwnerOf<T> {
    using type = std::remove_pointer_t<decltype(OwnerClassOf(T::OwnerList))>;
};

[[noreturn]] inline void StopRegistration(const std::string& message) {
    std::cerr << message << std::endl;
    throw std::logic_error(message);
}

} // namespace details

// Owns every system in registration order and the six phase lists.
class SystemMgr {
public:
    SystemMgr() = default;
    SystemMgr(const SystemMgr&) = delete;
    SystemMgr& operator=(const SystemMgr&) = delete;

    // Creates the system, builds its query filter, attaches its listener by
    // kind (and its phase listeners), and appends it to the system list.
    // A sub-system whose owner is not registered, or a handler whose event
    // has no channel, stops start-up with a message (std::logic_error).
    template <class T>
    T* RegisterSystem();

    // The first registered system of type T, or null.
    template <class T>
    T* GetSystem() const {
        for (const auto& [typeId, system] : systems)
            if (typeId == T::record.typeId)
                return static_cast<SystemFinal<T>*>(system.get());
        return nullptr;
    }

    EcsEvent<> OnInit;
    EcsEvent<> OnExit;
    EcsEvent<> OnPreUpdate;
    EcsEvent<> OnPostUpdate;
    EcsEvent<> OnUpdate;
    EcsEvent<> OnShutdown;
    // The resets of the systems' run state (ecs::RunState): emitted when a
    // new run of the game begins.
    EcsEvent<> OnNewRun;
    ArchetypeMgr* archetypeMgr = nullptr;
    World* world = nullptr;
    std::vector<std::pair<TypeId, std::shared_ptr<SystemBase>>> systems;
};

template <class T>
T* SystemBase::GetSystem() const {
    return world->systemMgr->GetSystem<T>();
}

template <class T>
T* SystemMgr::RegisterSystem() {
    constexpr SystemKind kind = T::kSystemKind;
    // The owner of a sub-system must exist before the sub-system does.
    using Owner = typename details::OwnerOf<T>::type;
    Owner* owner = nullptr;
    if constexpr (kind == SystemKind::SoundSubSystem || kind == SystemKind::PhysicsSubSystem) {
        owner = GetSystem<Owner>();
        if (owner == nullptr)
            details::StopRegistration(std::string("ECS: sub-system \"") + T::record.name +
                                      "\" registered before its owner \"" + Owner::record.name + "\"");
    }
    if constexpr (kind == SystemKind::EventHandler) {
        if (world->eventMgr->GetChannel<typename T::Trigger>() == nullptr)
            details::StopRegistration(std::string("ECS: handler system \"") + T::record.name +
                                      "\" registered before its event \"" + T::Trigger::record.name + "\"");
    }

    T::record.filter = SystemFinal<T>::BuildFilter();
    const SystemBase::Context previous = SystemBase::constructing;
    SystemBase::constructing = {archetypeMgr, world};
    std::shared_ptr<SystemFinal<T>> system;
    try {
        system = std::make_shared<SystemFinal<T>>();
    } catch (...) {
        SystemBase::constructing = previous;
        throw;
    }
    SystemBase::constructing = previous;
    SystemFinal<T>* raw = system.get();
    void* runInstance = static_cast<SystemBase*>(raw);

    if constexpr (kind == SystemKind::PerFrame) {
        OnUpdate.Attach(&CallSystemRun, runInstance);
    } else if constexpr (kind == SystemKind::EventHandler) {
        auto* channel = world->eventMgr->GetChannel<typename T::Trigger>();
        channel->Attach(details::HandlerListenerFor<T>(channel), runInstance);
    } else if constexpr (kind == SystemKind::SoundSubSystem) {
        (owner->*T::OwnerList).Attach(&CallSystemRun, runInstance);
    } else {
        auto* channel = &(owner->*T::OwnerList);
        channel->Attach(details::HandlerListenerFor<T>(channel), runInstance);
    }
    if constexpr (details::HasPreUpdate<T>)
        OnPreUpdate.Attach(+[](void* s) { details::SystemOf<T>(s)->PreUpdate(); }, runInstance);
    if constexpr (details::HasPostUpdate<T>)
        OnPostUpdate.Attach(+[](void* s) { details::SystemOf<T>(s)->PostUpdate(); }, runInstance);
    if constexpr (details::HasExit<T>)
        OnExit.Attach(+[](void* s) { details::SystemOf<T>(s)->Exit(); }, runInstance);
    if constexpr (details::HasRunState<T>)
        OnNewRun.Attach(+[](void* s) { details::SystemOf<T>(s)->ResetRunState(); }, runInstance);

    systems.emplace_back(T::record.typeId, std::move(system));
    return raw;
}

} // namespace ecs
