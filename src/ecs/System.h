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
//     (ECS_EVENT_HANDLER, at the end of this file, declares all of it);
//   - a sub-system: static constexpr auto OwnerList = &Owner::someChannel;
//     (plus Handler for a PhysicsSubSystem);
//   - optional filter sets: using Required / Excluded / AnyOf = ecs::ComponentList<...>;
//   - optional phase listeners: void PreUpdate(); void PostUpdate(); void Exit();
//   - optional fields of one run of the game: derive also from
//     ecs::RunState<Fields> (below).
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

// The fields of a system that belong to one run of the game (a lock the
// level script set, a cube in hand, a puzzle's progress, a timer), as against
// what the system holds for the program's life (loaded resources, bus
// subscriptions, seams). Systems are built once at start-up, so such fields
// would outlive the scene; a system keeps them in a struct of their start
// values and derives from RunState over it:
//   struct StaminaRun { bool _eatingLocked = false; };
//   struct StaminaSystem : ecs::SystemBase, ecs::RunState<StaminaRun> { ... };
// The fields are used as the system's own. Registration attaches the reset to
// SystemMgr::OnNewRun, which the game scene emits whenever it loads, so a
// retried run starts as the first did.
template <class Fields>
struct RunState : Fields {
    using RunFields = Fields;
    // Every field back to its start value.
    void ResetRunState() { static_cast<Fields&>(*this) = Fields{}; }
};

namespace details {

template <class T>
concept HasRunState = requires { typename T::RunFields; };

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

// Whether T declares anything named like a system form, whatever its
// signature (also an overload set or a template): the name is then ambiguous
// between T and the probe beside it.
#define VEL_ECS_MEMBER_PROBE(NAME)                                                   \
    struct Probe##NAME {                                                             \
        void NAME();                                                                 \
    };                                                                               \
    template <class T>                                                               \
    struct Probed##NAME : T, Probe##NAME {};                                         \
    template <class T>                                                               \
    concept Declares##NAME = !requires { &Probed##NAME<T>::NAME; };
VEL_ECS_MEMBER_PROBE(Update)
VEL_ECS_MEMBER_PROBE(UpdateEntity)
VEL_ECS_MEMBER_PROBE(Tail)
VEL_ECS_MEMBER_PROBE(PreUpdate)
VEL_ECS_MEMBER_PROBE(PostUpdate)
VEL_ECS_MEMBER_PROBE(Exit)
VEL_ECS_MEMBER_PROBE(Handler)
#undef VEL_ECS_MEMBER_PROBE

template <class T>
concept HasPreUpdate = requires(T& t) { t.PreUpdate(); };
template <class T>
concept HasPostUpdate = requires(T& t) { t.PostUpdate(); };
template <class T>
concept HasExit = requires(T& t) { t.Exit(); };

// UpdateEntity: one non-overloaded member function returning void, taking
// the entity id first or not, then each component by reference (a copy
// would update nothing).
template <class M>
struct UpdateEntityForm {
    static constexpr bool ok = false;
};
template <class C, class... A>
struct UpdateEntityForm<void (C::*)(A...)> {
    template <class P>
    static constexpr bool IsComponent =
        std::is_lvalue_reference_v<P> && !std::is_same_v<std::remove_cvref_t<P>, EntityId>;
    template <class First, class... Rest>
    static constexpr bool Check() {
        if constexpr (std::is_same_v<First, EntityId> || std::is_same_v<First, const EntityId>)
            return (IsComponent<Rest> && ...);
        else
            return IsComponent<First> && (IsComponent<Rest> && ...);
    }
    static constexpr bool ok = [] {
        if constexpr (sizeof...(A) == 0)
            return false;
        else
            return Check<A...>();
    }();
};
template <class T>
constexpr bool UpdateEntityFormOk() {
    if constexpr (requires { &T::UpdateEntity; })
        return UpdateEntityForm<decltype(&T::UpdateEntity)>::ok;
    else
        return false;
}

// Handler: a member function pointer (static constexpr auto Handler = &T::On...).
template <class T>
constexpr bool HandlerFormOk() {
    if constexpr (requires { T::Handler; })
        return std::is_member_function_pointer_v<std::remove_cvref_t<decltype(T::Handler)>>;
    else
        return false;
}

// Compile-time checks of a system type's members: a member named like a
// system form must have a signature of that form, and must be one the
// system's kind runs. Each failure names the member; the compiler's
// instantiation note names the system (SystemMembersOf<T>).
template <class T, SystemKind kind>
struct SystemMembersOf {
    static constexpr bool runs = kind == SystemKind::PerFrame || kind == SystemKind::SoundSubSystem;
    static constexpr bool handles = kind == SystemKind::EventHandler || kind == SystemKind::PhysicsSubSystem;

    static_assert(!DeclaresUpdate<T> || HasUpdate<T>,
                  "system member Update has a signature no system form accepts (the form is void Update())");
    static_assert(!DeclaresUpdateEntity<T> || UpdateEntityFormOk<T>(),
                  "system member UpdateEntity has a signature no system form accepts (the form is "
                  "void UpdateEntity([ecs::EntityId,] Component&...), one function, each component by reference)");
    static_assert(!DeclaresTail<T> || HasTail<T>,
                  "system member Tail has a signature no system form accepts (the form is void Tail())");
    static_assert(!DeclaresPreUpdate<T> || HasPreUpdate<T>,
                  "system member PreUpdate has a signature no system form accepts (the form is void PreUpdate())");
    static_assert(!DeclaresPostUpdate<T> || HasPostUpdate<T>,
                  "system member PostUpdate has a signature no system form accepts (the form is void PostUpdate())");
    static_assert(!DeclaresExit<T> || HasExit<T>,
                  "system member Exit has a signature no system form accepts (the form is void Exit())");
    static_assert(!DeclaresHandler<T> || HandlerFormOk<T>(),
                  "system member Handler has a form no system accepts (the form is "
                  "static constexpr auto Handler = &System::OnEvent;)");
    static_assert(!(DeclaresUpdate<T> && DeclaresUpdateEntity<T>),
                  "system declares both Update and UpdateEntity; only one of them would run");
    static_assert(runs || !(DeclaresUpdate<T> || DeclaresUpdateEntity<T> || DeclaresTail<T>),
                  "system member Update, UpdateEntity or Tail is never run: an event handler or physics "
                  "stage system runs only its Handler");
    static_assert(handles || !DeclaresHandler<T>,
                  "system member Handler is never called: only an event handler or physics stage system "
                  "is attached by its Handler");
    static_assert(!handles || DeclaresHandler<T>,
                  "system member Handler is missing: an event handler or physics stage system needs "
                  "static constexpr auto Handler = &System::OnEvent;");
    static constexpr bool checked = true;
};

} // namespace details

// The class that is created for a system type T.
template <class T>
class SystemFinal final : public T {
    static_assert(details::SystemMembersOf<T, T::kSystemKind>::checked);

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

// Declares, inside the class body of the system NAME, the event handler that
// the event EVENT triggers: the record, Trigger, and the handler
//   void On<EVENT>(handler parameters...);
// which the system defines. EVENT is the event's name, unqualified.
#define ECS_EVENT_HANDLER(NAME, DISPLAY_NAME, EVENT, ...)                                                  \
    ECS_SYSTEM_RECORD(::ecs::SystemKind::EventHandler, ::ecs::HashTypeName(#NAME), (DISPLAY_NAME));         \
    using Trigger = EVENT;                                                                                 \
    void On##EVENT(__VA_ARGS__);                                                                           \
    static constexpr auto Handler = &NAME::On##EVENT

// A system that is nothing but such a handler.
#define ECS_EVENT_HANDLER_SYSTEM(NAME, DISPLAY_NAME, EVENT, ...)                                           \
    struct NAME : ::ecs::SystemBase {                                                                      \
        ECS_EVENT_HANDLER(NAME, DISPLAY_NAME, EVENT, __VA_ARGS__);                                         \
    }
