// Built by the system_member_checks test, once per VEL_CASE: case 0 must
// compile, every other case must stop at the check that names its system and
// member. (Not part of the test executable: the .cc suffix keeps it out.)
#include "ecs/SystemMgr.h"

struct ProbeComp {
    int value = 0;
};
ECS_COMPONENT_RECORD(ProbeComp, ::ecs::ComponentKind::Data, 0x7E57C00000000001ull, "Probe Comp");

// The payload is a single entity id, which is why every OnProbe below takes one ecs::EntityId.
struct ProbeEvent : ecs::EcsEvent<ecs::EntityId> {
    ECS_EVENT_RECORD(0x7E57C00000000002ull, "Probe Event");
};

// KIND is pasted behind ::ecs::SystemKind::, so pass the bare enumerator name, as in
// RECORD(PerFrame).
#define RECORD(KIND) ECS_SYSTEM_RECORD(::ecs::SystemKind::KIND, 0x7E57C00000000010ull, "Probe System")

#if VEL_CASE == 0
// Holds the accepted form of each member that cases 2 to 7 break: the component comes by reference
// and the other hooks take no arguments. If a check grows too strict, this case stops compiling.
struct WellFormedSystems : ecs::SystemBase {
    RECORD(PerFrame);
    void UpdateEntity(ecs::EntityId, ProbeComp&) {}
    void Tail() {}
    void PreUpdate() {}
    void PostUpdate() {}
    void Exit() {}
};
struct WellFormedHandler : ecs::SystemBase {
    RECORD(EventHandler);
    using Trigger = ProbeEvent;
    void OnProbe(ecs::EntityId) {}
    static constexpr auto Handler = &WellFormedHandler::OnProbe;
};
// RegisterProbe registers whatever SYSTEM names, so each case has to define it. SECOND is optional
// and lets case 0 cover an event handler as well.
#define SYSTEM WellFormedSystems
#define SECOND WellFormedHandler
#elif VEL_CASE == 1
struct UpdateTakesAFloat : ecs::SystemBase {
    RECORD(PerFrame);
    void Update(float) {}
};
#define SYSTEM UpdateTakesAFloat
#elif VEL_CASE == 2
struct UpdateEntityCopiesItsComponent : ecs::SystemBase {
    RECORD(PerFrame);
    void UpdateEntity(ecs::EntityId, ProbeComp) {}
};
#define SYSTEM UpdateEntityCopiesItsComponent
#elif VEL_CASE == 3
// With two overloads, &T::UpdateEntity names no single function, so a parameter list cannot be
// deduced from it.
struct UpdateEntityIsOverloaded : ecs::SystemBase {
    RECORD(PerFrame);
    void UpdateEntity(ProbeComp&) {}
    void UpdateEntity(ecs::EntityId, ProbeComp&) {}
};
#define SYSTEM UpdateEntityIsOverloaded
#elif VEL_CASE == 4
struct TailTakesAStep : ecs::SystemBase {
    RECORD(PerFrame);
    void Update() {}
    void Tail(float) {}
};
#define SYSTEM TailTakesAStep
#elif VEL_CASE == 5
struct PreUpdateTakesAStep : ecs::SystemBase {
    RECORD(PerFrame);
    void PreUpdate(float) {}
};
#define SYSTEM PreUpdateTakesAStep
#elif VEL_CASE == 6
struct PostUpdateTakesAStep : ecs::SystemBase {
    RECORD(PerFrame);
    void PostUpdate(float) {}
};
#define SYSTEM PostUpdateTakesAStep
#elif VEL_CASE == 7
struct ExitTakesACode : ecs::SystemBase {
    RECORD(PerFrame);
    void Exit(int) {}
};
#define SYSTEM ExitTakesACode
#elif VEL_CASE == 8
struct HandlerOfAPerFrameSystem : ecs::SystemBase {
    RECORD(PerFrame);
    void OnProbe(ecs::EntityId) {}
    static constexpr auto Handler = &HandlerOfAPerFrameSystem::OnProbe;
};
#define SYSTEM HandlerOfAPerFrameSystem
#elif VEL_CASE == 9
struct HandlerSystemWithAnUpdate : ecs::SystemBase {
    RECORD(EventHandler);
    using Trigger = ProbeEvent;
    void Update() {}
    void OnProbe(ecs::EntityId) {}
    static constexpr auto Handler = &HandlerSystemWithAnUpdate::OnProbe;
};
#define SYSTEM HandlerSystemWithAnUpdate
#elif VEL_CASE == 10
// Taking the address of a static member gives a plain void (*)(ecs::EntityId), not a pointer to
// member, so the type of Handler does not carry the system's class.
struct HandlerIsNotAMember : ecs::SystemBase {
    RECORD(EventHandler);
    using Trigger = ProbeEvent;
    static void OnProbe(ecs::EntityId) {}
    static constexpr auto Handler = &HandlerIsNotAMember::OnProbe;
};
#define SYSTEM HandlerIsNotAMember
#endif

// Compiling this body is the whole test, since it instantiates RegisterSystem for the chosen
// system. A VEL_CASE left undefined counts as 0 in #if and builds the passing case.
void RegisterProbe(ecs::SystemMgr& mgr) {
    mgr.RegisterSystem<SYSTEM>();
#ifdef SECOND
    mgr.RegisterSystem<SECOND>();
#endif
}
