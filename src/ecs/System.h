#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "ecs/ComponentTypeRecord.h"
#include "ecs/EntityLoop.h"
#include "ecs/QueryFilter.h"
#include "ecs/World.h"

namespace ecs {

// How a system is attached when it is registered.
enum class SystemKind : std::int32_t {
    PerFrame = 0,         // run every frame from SystemMgr::OnUpdate
    SoundSubSystem = 1,   // run by its owner's list (OwnerList)
    EventHandler = 3,     // Handler called by the channel of Trigger
    PhysicsSubSystem = 4, // Handler called by a channel inside its owner (OwnerList)
};

// The static record of a system type. Registration fills `filter` with the
// system's component bits.
struct SystemTypeRecord {
    SystemKind kind = SystemKind::PerFrame;
    TypeId typeId = 0;
    const char* name = "";
    QueryFilter filter;
};

template <class... Cs>
struct ComponentList {};

// The root of every system class; holds nothing.
struct SystemOverrides {};

// What every system has: the archetype manager for its queries, the world,
// and the disabled flag. A system type T derives from it; registration
// creates SystemFinal<T>.
//
// A system type declares, in its class body:
//   ECS_SYSTEM_RECORD(kind, type id, "Display Name");
// and then, by its form:
//   - a query loop: void UpdateEntity(ecs::EntityId, A&, B&...) (or without
//     the id); the parameter types are the components fetched per entity and
//     are required by the filter;
//   - a direct update: void Update();
//   - optionally void Tail(), run after the update even when disabled;
//   - an event handler: using Trigger = SomeEvent; and, after the handler's
//     declaration, static constexpr auto Handler = &T::OnSomeEvent;
//   - a sub-system: static constexpr auto OwnerList = &Owner::someChannel;
//     (plus Handler for a PhysicsSubSystem);
//   - optional filter sets: using Required / Excluded / AnyOf = ecs::ComponentList<...>;
//   - optional phase listeners: void PreUpdate(); void PostUpdate(); void Exit();
// The constructor may already use world and archetypeMgr.
class SystemBase : public SystemOverrides {
public:
    SystemBase();
    SystemBase(const SystemBase&) = delete;
    SystemBase& operator=(const SystemBase&) = delete;
    virtual ~SystemBase() = default;
    // The system's turn; SystemFinal<T> gives it.
    virtual void Run() {}

    std::vector<Archetype*> Query(QueryFilter& filter) const { return archetypeMgr->Query(filter); }

    template <class T>
    bool HasComponent(EntityId entity) const {
        return world->HasComponents<T>(entity);
    }
    template <class... Cs>
    bool HasComponents(EntityId entity) const {
        return world->HasComponents<Cs...>(entity);
    }
    // The entity's T, or null when it has none.
    template <class T>
    T* GetComponent(EntityId entity) const {
        return world->GetComponent<T>(entity);
    }
    // The registered system of type T, or null.
    template <class T>
    T* GetSystem() const;

    template <class E, class... Args>
    void Emit(Args&&... payload) const {
        world->eventMgr->Emit<E>(std::forward<Args>(payload)...);
    }

    ArchetypeMgr* archetypeMgr = nullptr;
    World* world = nullptr;
    bool disabled = false;

    // Set by the system manager around the construction of a system.
    struct Context {
        ArchetypeMgr* archetypeMgr;
        World* world;
    };
    static inline Context constructing{nullptr, nullptr};
};

inline SystemBase::SystemBase() : archetypeMgr(constructing.archetypeMgr), world(constructing.world) {}

namespace details {

template <class T>
concept HasUpdateEntity = requires { &T::UpdateEntity; };
template <class T>
concept HasUpdate = requires(T& t) { t.Update(); };
template <class T>
concept HasTail = requires(T& t) { t.Tail(); };

template <class M>
struct UpdateEntitySignature;
template <class C, class... A>
struct UpdateEntitySignature<void (C::*)(A...)> {
    using Args = ComponentList<A...>;
};

// Splits the parameters of UpdateEntity into "takes the id" and the components.
template <class List>
struct SplitParameters;
template <class First, class... Rest>
struct SplitParameters<ComponentList<First, Rest...>> {
    static constexpr bool takesId = std::is_same_v<std::remove_cvref_t<First>, EntityId>;
    using Components = std::conditional_t<takesId, ComponentList<std::remove_cvref_t<Rest>...>,
                                          ComponentList<std::remove_cvref_t<First>, std::remove_cvref_t<Rest>...>>;
};
template <>
struct SplitParameters<ComponentList<>> {
    static constexpr bool takesId = false;
    using Components = ComponentList<>;
};

template <class T>
struct QueryLoopOf {
    using Split = SplitParameters<typename UpdateEntitySignature<decltype(&T::UpdateEntity)>::Args>;
};

template <class... Cs>
void SetBits(Signature& s, ComponentList<Cs...>) {
    SetSignatureBits<Cs...>(s);
}

} // namespace details

// The class that is created for a system type T.
template <class T>
class SystemFinal final : public T {
public:
    using T::T;

    void Run() override {
        constexpr SystemKind kind = T::kSystemKind;
        if constexpr (kind == SystemKind::EventHandler || kind == SystemKind::PhysicsSubSystem) {
            // reacts to events only
        } else {
            if (!this->disabled) {
                if constexpr (details::HasUpdateEntity<T>)
                    RunQueryLoop(typename details::QueryLoopOf<T>::Split::Components{});
                else if constexpr (details::HasUpdate<T>)
                    T::Update();
            }
            if constexpr (details::HasTail<T>)
                T::Tail();
            this->world->Flush();
        }
    }

    // The query filter of T: the components UpdateEntity takes and the
    // Required, Excluded and AnyOf lists.
    static QueryFilter BuildFilter() {
        QueryFilter f;
        if constexpr (details::HasUpdateEntity<T>)
            details::SetBits(f.required, typename details::QueryLoopOf<T>::Split::Components{});
        if constexpr (requires { typename T::Required; })
            details::SetBits(f.required, typename T::Required{});
        if constexpr (requires { typename T::Excluded; })
            details::SetBits(f.excluded, typename T::Excluded{});
        if constexpr (requires { typename T::AnyOf; })
            details::SetBits(f.anyOf, typename T::AnyOf{});
        return f;
    }

private:
    template <class... Cs>
    void RunQueryLoop(ComponentList<Cs...>) {
        ForEachEntity<Cs...>(*this->archetypeMgr, T::record.filter, [this](EntityId id, Cs&... components) {
            if constexpr (details::QueryLoopOf<T>::Split::takesId)
                T::UpdateEntity(id, components...);
            else
                T::UpdateEntity(components...);
        });
    }
};

// The listener function of every per-frame system and sound sub-system.
inline void CallSystemRun(void* instance) { static_cast<SystemBase*>(instance)->Run(); }

} // namespace ecs

// Declares the static record of a system type; use inside its class body.
#define ECS_SYSTEM_RECORD(KIND, TYPEID, NAME)                                    \
    static constexpr ::ecs::SystemKind kSystemKind = (KIND);                      \
    static inline ::ecs::SystemTypeRecord record { kSystemKind, (TYPEID), (NAME), {} }
