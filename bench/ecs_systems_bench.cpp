// Speed of system dispatch and of the flush, in nanoseconds per entity.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "ecs/SystemMgr.h"
#include "ecs/World.h"

namespace {

// Times a whole World at work: dispatching systems over the three phases, flushing queued
// component changes, and creating and destroying entities. BenchWorld owns the world, registers
// the component types and can fill it with entities; Frame emits the phases and then flushes. The
// system benchmarks time Frame, while the others call the world or its archetypes directly. Loops
// straight over the columns give a floor to compare the query-loop systems with.
struct SPos {
    float x = 0, y = 0, z = 0;
};
struct SVel {
    float x = 1, y = 1, z = 1;
};
template <int N>
struct SMark {
    int v = N;
};

} // namespace

ECS_COMPONENT_RECORD(SPos, ::ecs::ComponentKind::Data, 0xBE4D000000000001ull, "Bench Sys Pos");
ECS_COMPONENT_RECORD(SVel, ::ecs::ComponentKind::Data, 0xBE4D000000000002ull, "Bench Sys Vel");
// One record for each SMark<N>, its id the base plus N. Fill composes the ids from the same base
// instead of naming the types, so both must agree.
template <int N>
struct ecs::ComponentRecordHolder<SMark<N>> {
    static inline constinit ComponentTypeRecord record =
        MakeBareRecord<SMark<N>>(ComponentKind::Data, 0xBE4D100000000000ull + N, "Bench Sys Mark");
};

namespace {

// A query-loop system whose per-entity work is empty.
template <int N>
struct EmptyLoopSystem : ecs::SystemBase {
    // The id includes N, so the 64 instantiations count as 64 separate systems rather than one
    // registered repeatedly.
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, 0xBE4D200000000000ull + N, "Empty Loop System");
    // Only the address is handed to DoNotOptimize: that keeps the per-entity call from being
    // optimized away while adding next to no work of its own.
    void UpdateEntity(ecs::EntityId, SPos& p) { benchmark::DoNotOptimize(&p); }
};

// A direct-update system that does nothing: dispatch and flush only.
template <int N>
struct EmptyDirectSystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, 0xBE4D300000000000ull + N, "Empty Direct System");
    void Update() {}
};

constexpr int kSystems = 64;

// A world with the bench components registered. Init has to come first, as the registrations go
// through the world's component manager.
struct BenchWorld {
    ecs::World world;
    BenchWorld() {
        world.Init();
        world.componentMgr->RegisterComponent<SPos>();
        world.componentMgr->RegisterComponent<SVel>();
        // Four marks give 2^4 = 16 combinations, the number of archetypes Fill makes.
        RegisterMarks(std::make_integer_sequence<int, 4>{});
    }
    template <int... Ns>
    void RegisterMarks(std::integer_sequence<int, Ns...>) {
        (world.componentMgr->RegisterComponent<SMark<Ns>>(), ...);
    }
    // 2048 entities over 16 archetypes of (SPos, SVel, marks of k's bits).
    void Fill() {
        for (int k = 0; k < 16; ++k) {
            std::vector<ecs::TypeId> ids{ecs::RecordOf<SPos>().typeId, ecs::RecordOf<SVel>().typeId};
            // For k = 10, bits 1 and 3 are set, so the archetype gets SMark<1> and SMark<3>
            // besides SPos and SVel.
            for (int bit = 0; bit < 4; ++bit)
                if (k & (1 << bit))
                    ids.push_back(0xBE4D100000000000ull + static_cast<unsigned>(bit));
            ecs::Archetype* a = world.archetypeMgr->GetOrCreateArchetypeByIds(ids);
            for (int i = 0; i < 128; ++i)
                a->CreateEntity();
        }
    }
    // Registers S<0>, S<1> and so on in order. The caller names the system template, and the
    // numbers are deduced from the sequence.
    template <template <int> class S, int... Ns>
    void RegisterSystems(std::integer_sequence<int, Ns...>) {
        (world.systemMgr->RegisterSystem<S<Ns>>(), ...);
    }
    // One frame: the phases in their order, then the flush, so changes queued by a system in any
    // phase are applied at the end of the same frame.
    void Frame() {
        ecs::SystemMgr& s = *world.systemMgr;
        s.OnPreUpdate.Emit();
        s.OnUpdate.Emit();
        s.OnPostUpdate.Emit();
        world.Flush();
    }
};

// Inverts a rate into time per item. A frame of 64 systems over 2048 entities handles 131072
// items, so 262.144 us per frame comes to 2 ns each.
void PerEntity(benchmark::State& state, double perIteration, const char* name = "per_entity") {
    state.counters[name] = benchmark::Counter(perIteration, benchmark::Counter::kIsIterationInvariantRate |
                                                               benchmark::Counter::kInvert);
}

void BM_EcsFrame64EmptyLoopSystems2048(benchmark::State& state) {
    BenchWorld b;
    b.Fill();
    b.RegisterSystems<EmptyLoopSystem>(std::make_integer_sequence<int, kSystems>{});
    for (auto _ : state)
        b.Frame();
    PerEntity(state, 2048.0 * kSystems, "per_entity_per_system");
}
BENCHMARK(BM_EcsFrame64EmptyLoopSystems2048);

// The limit of the line above: 64 loops straight down the SPos columns of the
// same archetypes, with the same per-entity work.
void BM_EcsFrame64PlainLoops2048(benchmark::State& state) {
    BenchWorld b;
    b.Fill();
    std::vector<ecs::Archetype*> archetypes;
    // Keeps just the archetypes that have an SPos column; the null test leaves out any others the
    // world holds.
    for (const auto& a : b.world.archetypeMgr->archetypes)
        if (a->componentArray.Column<SPos>() != nullptr)
            archetypes.push_back(a.get());
    for (auto _ : state) {
        // Systems form the outer loop, so the same 2048 positions are walked 64 times, once for
        // each system being stood in for.
        for (int s = 0; s < kSystems; ++s)
            for (ecs::Archetype* a : archetypes) {
                SPos* pos = a->componentArray.Column<SPos>();
                const std::uint64_t n = a->componentArray.rowCount;
                for (std::uint64_t i = 0; i < n; ++i)
                    benchmark::DoNotOptimize(&pos[i]);
            }
    }
    PerEntity(state, 2048.0 * kSystems, "per_entity_per_system");
}
BENCHMARK(BM_EcsFrame64PlainLoops2048);

void BM_EcsFrame64EmptyDirectSystems(benchmark::State& state) {
    BenchWorld b;
    b.Fill();
    b.RegisterSystems<EmptyDirectSystem>(std::make_integer_sequence<int, kSystems>{});
    for (auto _ : state)
        b.Frame();
    // Divided by systems, not entities: the entities are there, but Update never looks at them.
    // The cost of the three emits and the flush is shared among the 64.
    PerEntity(state, kSystems, "per_system");
}
BENCHMARK(BM_EcsFrame64EmptyDirectSystems);

// 128 entities get a component queued and lose it again: two flushes of 128
// archetype moves each.
void BM_EcsFlush128QueuedMoves(benchmark::State& state) {
    BenchWorld b;
    ecs::Archetype* a = b.world.archetypeMgr->GetOrCreateArchetype<SPos, SVel>();
    // Makes the destination archetype beforehand, so that the first flush does not have to create
    // it within the timed loop.
    b.world.archetypeMgr->GetOrCreateArchetype<SPos, SVel, SMark<0>>();
    std::vector<ecs::EntityId> ids;
    for (int i = 0; i < 128; ++i)
        ids.push_back(a->CreateEntity()->id);
    // The two lists swap places between the calls below: the types to add come first, the types to
    // remove second.
    const std::vector<ecs::TypeId> mark{ecs::RecordOf<SMark<0>>().typeId};
    const std::vector<ecs::TypeId> none;
    for (auto _ : state) {
        for (ecs::EntityId id : ids)
            b.world.QueueComponentChanges(id, mark, none);
        // Each half needs a flush of its own. Without this one, the add and the remove of the same
        // mark would be pending together and the two separate moves would not take place.
        b.world.Flush();
        for (ecs::EntityId id : ids)
            b.world.QueueComponentChanges(id, none, mark);
        b.world.Flush();
    }
    PerEntity(state, 256, "per_entity_move");
}
BENCHMARK(BM_EcsFlush128QueuedMoves);

} // namespace

namespace {

// 2048 entities over the 16 archetypes of Fill, made one by one (no events).
void BM_EcsWorldCreate2048(benchmark::State& state) {
    BenchWorld b;
    b.Fill();
    std::vector<ecs::Archetype*> archetypes;
    for (const auto& a : b.world.archetypeMgr->archetypes)
        if (a->componentArray.Column<SPos>() != nullptr)
            archetypes.push_back(a.get());
    std::vector<ecs::EntityId> ids;
    for (auto _ : state) {
        // Off the clock, the entities of the previous round (of Fill, the first time) are
        // destroyed and flushed away, so creation starts from empty archetypes.
        state.PauseTiming();
        ids.clear();
        // Ids are gathered into a separate list first, so that destruction does not walk the lists
        // it empties.
        for (ecs::Archetype* a : archetypes)
            ids.insert(ids.end(), a->entities.begin(), a->entities.end());
        b.world.DestroyEntities(ids);
        b.world.Flush();
        state.ResumeTiming();
        for (ecs::Archetype* a : archetypes)
            for (int i = 0; i < 128; ++i)
                benchmark::DoNotOptimize(a->CreateEntity());
    }
    PerEntity(state, 2048);
}
BENCHMARK(BM_EcsWorldCreate2048);

// The same 2048 entities destroyed: marked (EntityDestroyed each), then the flush.
void BM_EcsWorldDestroy2048(benchmark::State& state) {
    BenchWorld b;
    b.Fill();
    std::vector<ecs::Archetype*> archetypes;
    for (const auto& a : b.world.archetypeMgr->archetypes)
        if (a->componentArray.Column<SPos>() != nullptr)
            archetypes.push_back(a.get());
    std::vector<ecs::EntityId> ids;
    for (auto _ : state) {
        state.PauseTiming();
        // Tops every archetype up again after the last round's destruction. The 2048 used for the
        // result assumes that an archetype is full at 128 entities.
        for (ecs::Archetype* a : archetypes)
            while (!a->IsFull())
                a->CreateEntity();
        ids.clear();
        for (ecs::Archetype* a : archetypes)
            ids.insert(ids.end(), a->entities.begin(), a->entities.end());
        // The clock covers both the marking of each entity and the flush that follows, but not the
        // gathering of the ids.
        state.ResumeTiming();
        for (ecs::EntityId id : ids)
            b.world.DestroyEntity(id);
        b.world.Flush();
    }
    PerEntity(state, 2048);
}
BENCHMARK(BM_EcsWorldDestroy2048);

// BM_EcsFlush128QueuedMoves through the typed calls systems use.
void BM_EcsFlush128QueuedMovesTyped(benchmark::State& state) {
    BenchWorld b;
    ecs::Archetype* a = b.world.archetypeMgr->GetOrCreateArchetype<SPos, SVel>();
    b.world.archetypeMgr->GetOrCreateArchetype<SPos, SVel, SMark<0>>();
    std::vector<ecs::EntityId> ids;
    for (int i = 0; i < 128; ++i)
        ids.push_back(a->CreateEntity()->id);
    for (auto _ : state) {
        // The component is a template argument here, so no lists of type ids are passed. Setup,
        // flushes and the count of 256 moves match the untyped benchmark, so the difference
        // between the two results is the cost of the calls.
        for (ecs::EntityId id : ids)
            b.world.QueueAdd<SMark<0>>(id);
        b.world.Flush();
        for (ecs::EntityId id : ids)
            b.world.QueueRemove<SMark<0>>(id);
        b.world.Flush();
    }
    PerEntity(state, 256, "per_entity_move");
}
BENCHMARK(BM_EcsFlush128QueuedMovesTyped);

} // namespace
