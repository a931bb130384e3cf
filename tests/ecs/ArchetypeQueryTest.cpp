/*
 * Checks which archetypes a QueryFilter selects and in which order. SetUp makes six archetypes,
 * some without entities, and the tests compare what Query returns with the expected names or
 * pointers. An archetype matches when it has all required types, no excluded one and, if anyOf is
 * not empty, at least one of those.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "EcsTestSupport.h"
#include "ecs/ArchetypeMgr.h"

namespace {

using ecs::Archetype;
using ecs::QueryFilter;
using ecs::Signature;

class QueryFixture : public testing::Test {
protected:
    ecstest::Storage st;
    Archetype* p = nullptr;
    Archetype* pq = nullptr;
    Archetype* qr = nullptr;
    Archetype* tag = nullptr;
    Archetype* prefabP = nullptr;
    Archetype* instanceP = nullptr;

    void SetUp() override {
        // Made in this order; queries must return them in it.
        qr = st.archetypes.GetOrCreateArchetype<TestQ, TestR>("QR");
        p = st.archetypes.GetOrCreateArchetype<TestP>("P");
        prefabP = st.archetypes.GetOrCreateArchetype<Prefab, GlobalTag, TestP>("PREFAB_P");
        pq = st.archetypes.GetOrCreateArchetype<TestP, TestQ>("PQ");
        tag = st.archetypes.GetOrCreateArchetype<TestTag>("Tag");
        instanceP = st.archetypes.GetOrCreateArchetype<TestP, PrefabInstance>("Instance P");
        p->CreateEntity();
        // The template archetype gets an entity too, so its absence from the results cannot be put
        // down to being empty.
        prefabP->CreateGlobalEntityWithId(2048);
        pq->CreateEntity();
        // qr and tag hold no entity
    }

    // Passes the filter by reference because Query changes it, and one test inspects that change.
    std::vector<std::string> Names(QueryFilter& f) {
        std::vector<std::string> names;
        for (Archetype* a : st.archetypes.Query(f))
            names.push_back(a->name);
        return names;
    }
};

template <class... Cs>
Signature Sig() {
    return ecs::SignatureOf<Cs...>();
}

TEST_F(QueryFixture, FiltersSelectArchetypesInCreationOrder) {
    struct Case {
        const char* what;
        Signature required, excluded, anyOf;
        std::vector<std::string> expected;
    };
    // For example, P is found in P, PQ and Instance P; excluding Q then drops PQ. PREFAB_P also
    // has P but appears in no row, not even when Prefab itself is required.
    const std::vector<Case> cases = {
        {"empty filter: all but templates", {}, {}, {}, {"QR", "P", "PQ", "Tag", "Instance P"}},
        {"required P", Sig<TestP>(), {}, {}, {"P", "PQ", "Instance P"}},
        {"required P and Q", Sig<TestP, TestQ>(), {}, {}, {"PQ"}},
        {"required P, without Q", Sig<TestP>(), Sig<TestQ>(), {}, {"P", "Instance P"}},
        {"any of P or R", {}, {}, Sig<TestP, TestR>(), {"QR", "P", "PQ", "Instance P"}},
        {"any of R or Tag, without Q", {}, Sig<TestQ>(), Sig<TestR, TestTag>(), {"Tag"}},
        {"required Q, any of P", Sig<TestQ>(), {}, Sig<TestP>(), {"PQ"}},
        {"required Prefab finds no template", Sig<Prefab>(), {}, {}, {}},
        {"required GlobalTag", Sig<GlobalTag>(), {}, {}, {}},
        {"required instance link", Sig<PrefabInstance>(), {}, {}, {"Instance P"}},
        {"required owning type nobody has", Sig<TestOwning>(), {}, {}, {}},
    };
    for (const Case& c : cases) {
        // Built anew per case, so the exclusion added by one query does not carry over to the
        // next.
        QueryFilter f{c.required, c.excluded, c.anyOf};
        EXPECT_EQ(Names(f), c.expected) << c.what;
    }
}

TEST_F(QueryFixture, AQueryExcludesPrefabInTheCallersFilterAndCanBeRepeated) {
    QueryFilter f;
    f.required = Sig<TestP>();
    const auto first = Names(f);
    EXPECT_TRUE(f.excluded.Test(ecs::RecordOf<Prefab>().index));
    // Prefab is the only bit added, so the second query starts with it already set and must give
    // the same result.
    EXPECT_EQ(f.excluded.Count(), 1u);
    EXPECT_EQ(Names(f), first);
}

TEST_F(QueryFixture, ArchetypesThatLostAllEntitiesAreStillFound) {
    ecs::EntityId only = pq->entities.front();
    // The second argument is the row, 0 for the only entity. The archetype stays registered with a
    // count of zero.
    pq->RemoveEntitySilently(only, 0);
    QueryFilter f;
    f.required = Sig<TestP, TestQ>();
    auto found = st.archetypes.Query(f);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], pq);
    EXPECT_EQ(found[0]->count, 0u);
}

} // namespace
