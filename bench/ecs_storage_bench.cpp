// Speed of the ECS storage, in nanoseconds per entity (the "per_entity"
// counter; per archetype for the query).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "ecs/ArchetypeMgr.h"
#include "ecs/BuiltinComponents.h"
#include "ecs/ComponentMgr.h"
#include "ecs/EntityLoop.h"
#include "ecs/EntityMgr.h"
#include "ecs/EventMgr.h"

namespace {

// Times the archetype storage on its own, without a World: creating entities, walking their
// components, querying archetypes and moving entities between them. Each benchmark builds a
// BenchEcs, has it make its archetypes, and works through the pointers kept in `made`; that setup
// stays outside the timed loop. PerEntity then turns the measured time into a cost per item. The
// item counts are literals that must match the setup: 2048 is 16 archetypes of 128 entities.
struct BPos {
    float x = 0, y = 0, z = 0;
};
struct BVel {
    float x = 1, y = 1, z = 1;
};
struct BAcc {
    float x = 0.5f, y = 0.5f, z = 0.5f;
};
// A family of small components whose only use is to tell archetypes apart: each N is a type of its
// own, with its own id.
template <int N>
struct BMark {
    int v = N;
};

} // namespace

ECS_COMPONENT_RECORD(BPos, ::ecs::ComponentKind::Data, 0xBE4C000000000001ull, "Bench Pos");
ECS_COMPONENT_RECORD(BVel, ::ecs::ComponentKind::Data, 0xBE4C000000000002ull, "Bench Vel");
ECS_COMPONENT_RECORD(BAcc, ::ecs::ComponentKind::Data, 0xBE4C000000000003ull, "Bench Acc");
// Written by hand because it covers a whole family of types. It has to stand outside the unnamed
// namespace, since it specializes a template of ecs.
template <int N>
struct ecs::ComponentRecordHolder<BMark<N>> {
    // The id is the base plus N, so BMark<3> ends in 3. MakeArchetypes builds the same ids from
    // the same base, so the two must change together.
    static inline constinit ComponentTypeRecord record =
        MakeBareRecord<BMark<N>>(ComponentKind::Data, 0xBE4C100000000000ull + N, "Bench Mark");
};

namespace {

constexpr int kMarks = 6; // 2^6 = 64 archetypes at most

// A private set of the managers the storage needs. Members are destroyed in reverse order, so
// `archetypes`, which points to the other three, goes before them.
struct BenchEcs {
    ecs::EntityMgr entities;
    ecs::ComponentMgr components;
    ecs::EventMgr events;
    ecs::ArchetypeMgr archetypes;
    std::vector<ecs::Archetype*> made;

    // Registers the component types and hands the archetype manager its three collaborators, all
    // before MakeArchetypes asks for a first archetype.
    BenchEcs() {
        components.RegisterComponent<EntityC>();
        components.RegisterComponent<GlobalTag>();
        components.RegisterComponent<Prefab>();
        components.RegisterComponent<PrefabInstance>();
        components.RegisterComponent<PrefabError>();
        components.RegisterComponent<BPos>();
        components.RegisterComponent<BVel>();
        components.RegisterComponent<BAcc>();
        RegisterMarks(std::make_integer_sequence<int, kMarks>{});
        events.RegisterBuiltinEvents();
        archetypes.entityMgr = &entities;
        archetypes.componentMgr = &components;
        archetypes.eventMgr = &events;
    }
    template <int... Ns>
    void RegisterMarks(std::integer_sequence<int, Ns...>) {
        (components.RegisterComponent<BMark<Ns>>(), ...);
    }
    // Archetype k: (BPos, BVel, BAcc) plus the marks of k's bits.
    void MakeArchetypes(int count) {
        // `count` must not exceed 64: k = 64 has none of the bits 0 to 5 set and would ask for the
        // same components as k = 0.
        for (int k = 0; k < count; ++k) {
            std::vector<ecs::TypeId> ids{ecs::RecordOf<BPos>().typeId, ecs::RecordOf<BVel>().typeId,
                                         ecs::RecordOf<BAcc>().typeId};
            // For k = 5, bits 0 and 2 are set, so the archetype gets BMark<0> and BMark<2> on top
            // of the three base components.
            for (int bit = 0; bit < kMarks; ++bit)
                if (k & (1 << bit))
                    ids.push_back(0xBE4C100000000000ull + static_cast<unsigned>(bit));
            made.push_back(archetypes.GetOrCreateArchetypeByIds(ids));
        }
    }
    void Fill(int perArchetype) {
        for (ecs::Archetype* a : made)
            for (int i = 0; i < perArchetype; ++i)
                a->CreateEntity();
    }
    // Empties the archetypes but keeps them, so the next round creates into existing ones. The
    // loop relies on RemoveEntitySilently taking the id off `entities`.
    void DestroyAll() {
        for (ecs::Archetype* a : made)
            while (!a->entities.empty()) {
                const ecs::EntityId id = a->entities.back();
                // The storage row goes first, while the entity's record is still there to tell
                // which row it is.
                a->RemoveEntitySilently(id, entities.GetEntity(id)->row);
                entities.DestroyEntity(id);
            }
    }
};

// Reports time per item, where `perIteration` is the number of items one iteration handles. With
// 2048 items, 1000 iterations in 4.096 ms come to 2 ns each.
void PerEntity(benchmark::State& state, double perIteration, const char* name = "per_entity") {
    state.counters[name] = benchmark::Counter(perIteration, benchmark::Counter::kIsIterationInvariantRate |
                                                               benchmark::Counter::kInvert);
}

void BM_EcsCreate2048Over16Archetypes(benchmark::State& state) {
    BenchEcs ecs;
    ecs.MakeArchetypes(16);
    for (auto _ : state) {
        for (ecs::Archetype* a : ecs.made)
            for (int i = 0; i < 128; ++i)
                benchmark::DoNotOptimize(a->CreateEntity());
        // Destruction is kept off the clock; it only makes room so that each iteration creates the
        // same 2048 entities.
        state.PauseTiming();
        ecs.DestroyAll();
        state.ResumeTiming();
    }
    PerEntity(state, 2048);
}
BENCHMARK(BM_EcsCreate2048Over16Archetypes);

// The callbacks take dt by value, as the plain loops below hold it: taken by
// reference it could alias the components they write, which would measure
// the callback rather than the walk.
template <int Components>
void BM_EcsIterate(benchmark::State& state) {
    BenchEcs ecs;
    ecs.MakeArchetypes(16);
    ecs.Fill(128);
    const float dt = 0.016f;
    for (auto _ : state) {
        // Built inside the timed loop, so the filter and the search for matching archetypes count
        // towards the result, spread over 2048 entities.
        ecs::QueryFilter filter;
        // Every archetype holds all three base components, so each variant visits all 16 of them;
        // the marks do not narrow the match.
        if constexpr (Components == 1) {
            ecs::SetSignatureBits<BPos>(filter.required);
            ecs::ForEachEntity<BPos>(ecs.archetypes, filter, [dt](ecs::EntityId, BPos& p) { p.x += dt; });
        } else if constexpr (Components == 2) {
            ecs::SetSignatureBits<BPos, BVel>(filter.required);
            ecs::ForEachEntity<BPos, BVel>(ecs.archetypes, filter, [dt](ecs::EntityId, BPos& p, BVel& v) {
                p.x += v.x * dt;
                p.y += v.y * dt;
                p.z += v.z * dt;
            });
        } else {
            ecs::SetSignatureBits<BPos, BVel, BAcc>(filter.required);
            ecs::ForEachEntity<BPos, BVel, BAcc>(ecs.archetypes, filter,
                                                 [dt](ecs::EntityId, BPos& p, BVel& v, BAcc& a) {
                                                     // Velocity is stepped before position, so the
                                                     // position uses the new value: from v.x = 1, 1 + 0.5
                                                     // * 0.016 = 1.008, and p.x grows by 1.008 * 0.016.
                                                     // BM_EcsPlainLoop must keep this order to do the
                                                     // same work.
                                                     v.x += a.x * dt;
                                                     v.y += a.y * dt;
                                                     v.z += a.z * dt;
                                                     p.x += v.x * dt;
                                                     p.y += v.y * dt;
                                                     p.z += v.z * dt;
                                                 });
        }
        // Makes the compiler treat the written components as observed, so it cannot drop the
        // stores or merge them across iterations.
        benchmark::ClobberMemory();
    }
    PerEntity(state, 2048);
}
BENCHMARK(BM_EcsIterate<1>)->Name("BM_EcsIterate1Component2048");
BENCHMARK(BM_EcsIterate<2>)->Name("BM_EcsIterate2Components2048");
BENCHMARK(BM_EcsIterate<3>)->Name("BM_EcsIterate3Components2048");

// The limit the walk is measured against: the same work as BM_EcsIterate,
// straight down the columns of the same archetypes, looked up once each.
template <int Components>
void BM_EcsPlainLoop(benchmark::State& state) {
    BenchEcs ecs;
    ecs.MakeArchetypes(16);
    ecs.Fill(128);
    const float dt = 0.016f;
    for (auto _ : state) {
        for (ecs::Archetype* a : ecs.made) {
            ecs::ComponentArray& columns = a->componentArray;
            const std::uint64_t n = columns.rowCount;
            // Column lookups happen once per archetype in each iteration, inside the timing, so
            // 128 rows share the cost of one.
            BPos* pos = columns.Column<BPos>();
            if constexpr (Components == 1) {
                for (std::uint64_t i = 0; i < n; ++i)
                    pos[i].x += dt;
            } else if constexpr (Components == 2) {
                BVel* vel = columns.Column<BVel>();
                for (std::uint64_t i = 0; i < n; ++i) {
                    pos[i].x += vel[i].x * dt;
                    pos[i].y += vel[i].y * dt;
                    pos[i].z += vel[i].z * dt;
                }
            } else {
                BVel* vel = columns.Column<BVel>();
                BAcc* acc = columns.Column<BAcc>();
                for (std::uint64_t i = 0; i < n; ++i) {
                    vel[i].x += acc[i].x * dt;
                    vel[i].y += acc[i].y * dt;
                    vel[i].z += acc[i].z * dt;
                    pos[i].x += vel[i].x * dt;
                    pos[i].y += vel[i].y * dt;
                    pos[i].z += vel[i].z * dt;
                }
            }
        }
        benchmark::ClobberMemory();
    }
    PerEntity(state, 2048);
}
BENCHMARK(BM_EcsPlainLoop<1>)->Name("BM_EcsPlainLoop1Component2048");
BENCHMARK(BM_EcsPlainLoop<2>)->Name("BM_EcsPlainLoop2Components2048");
BENCHMARK(BM_EcsPlainLoop<3>)->Name("BM_EcsPlainLoop3Components2048");

void BM_EcsQuery64Archetypes(benchmark::State& state) {
    BenchEcs ecs;
    ecs.MakeArchetypes(64);
    for (auto _ : state) {
        ecs::QueryFilter filter;
        // BMark<0> belongs to the archetypes with an odd k, so 32 of the 64 match. The cost is
        // still divided by 64: it is per archetype present, not per match. No entities are needed.
        ecs::SetSignatureBits<BPos, BMark<0>>(filter.required);
        auto result = ecs.archetypes.Query(filter);
        benchmark::DoNotOptimize(result.data());
    }
    PerEntity(state, 64, "per_archetype");
}
BENCHMARK(BM_EcsQuery64Archetypes);

void BM_EcsMove128AndBack(benchmark::State& state) {
    BenchEcs ecs;
    ecs.MakeArchetypes(2);
    // made[0] has the base components alone and made[1] adds BMark<0>, so a move carries three
    // columns across and gains or loses one.
    ecs::Archetype* from = ecs.made[0];
    ecs::Archetype* to = ecs.made[1];
    for (int i = 0; i < 128; ++i)
        from->CreateEntity();
    // A copy, because the moves below change the archetype's own list while the ids are being
    // walked.
    std::vector<ecs::EntityId> ids = from->entities;
    for (auto _ : state) {
        for (ecs::EntityId id : ids)
            to->MoveEntityIn(id);
        // Moving everyone back restores the starting state, so each iteration does the same work:
        // 128 moves out and 128 back, the 256 given below.
        for (ecs::EntityId id : ids)
            from->MoveEntityIn(id);
    }
    PerEntity(state, 256, "per_entity_move");
}
BENCHMARK(BM_EcsMove128AndBack);

} // namespace
