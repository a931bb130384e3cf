/*
 * Checks that cloning a prefab template makes an independent local entity, listed under its
 * template until it is destroyed or its set of components changes. The fixture builds by hand what
 * a loaded template leaves in the manager: a global entity, a lookup by key and an empty instance
 * list. The tests call Instantiate on it and then push changes through the world's queue, where a
 * destroyed instance is unlisted at the call but a component change waits for Flush.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "EcsTestSupport.h"
#include "ecs/World.h"

namespace {

using ecs::EntityId;

class PrefabFixture : public testing::Test {
protected:
    ecstest::TestWorld w;
    EntityId templ = ecs::kNoEntity;
    ecs::Archetype* templArchetype = nullptr;
    static constexpr std::uint64_t kKey = 15094940051038351965ull;

    // A template as the prefab reader leaves it.
    void SetUp() override {
        templArchetype = w.Arch<Prefab, GlobalTag, TestP, TestOwning>("PREFAB_Door");
        templ = templArchetype->CreateGlobalEntityWithId(2050)->id;
        w.GetComponent<TestP>(templ)->value = 99;
        // A clone that merely copied the bytes of this string would share its heap buffer with the
        // template, and both would free it.
        w.GetComponent<TestOwning>(templ)->text = "template text, long enough to be on the heap";
        Prefab* p = w.GetComponent<Prefab>(templ);
        p->key = kKey;
        p->path = "Resources/Prefabs/abc";
        w.prefabMgr->templatesByKey[kKey] = templ;
        w.prefabMgr->instances[templ] = {};
    }
};

TEST_F(PrefabFixture, InstantiateClonesTheTemplateIntoAnInstanceArchetype) {
    const EntityId e = w.prefabMgr->Instantiate(templ);
    ASSERT_NE(e, ecs::kNoEntity);
    EXPECT_LT(e, ecs::kFirstGlobalId) << "an instance is a local entity";
    ecs::Archetype* a = w.ArchetypeOf(e);
    EXPECT_EQ(a, (w.archetypeMgr->GetOrCreateArchetype<TestP, TestOwning, PrefabInstance>()));
    EXPECT_FALSE(a->HasComponents<Prefab>());
    EXPECT_FALSE(a->HasComponents<GlobalTag>());
    EXPECT_EQ(w.GetComponent<TestP>(e)->value, 99);
    EXPECT_EQ(w.GetComponent<TestOwning>(e)->text, "template text, long enough to be on the heap");
    // The template's own EntityC holds 2050, so the new id has to survive the copying of component
    // values.
    EXPECT_EQ(w.GetComponent<EntityC>(e)->m_EntityID, e);
    EXPECT_EQ(w.GetComponent<PrefabInstance>(e)->prefab_id, kKey);
    EXPECT_EQ(w.GetComponent<PrefabInstance>(e)->prefab_file, "Resources/Prefabs/abc");
    EXPECT_EQ(w.GetComponent<EntityC>(templ)->m_EntityID, templ) << "the template is unchanged";
    EXPECT_EQ(w.GetComponent<TestOwning>(templ)->text, "template text, long enough to be on the heap");
}

TEST_F(PrefabFixture, InstancesShareAnArchetypeAndAreListedInCreationOrder) {
    const EntityId a = w.prefabMgr->Instantiate(templ);
    const EntityId b = w.prefabMgr->Instantiate(templ);
    EXPECT_EQ(w.ArchetypeOf(a), w.ArchetypeOf(b));
    EXPECT_THAT(w.prefabMgr->instances[templ], testing::ElementsAre(a, b));
    w.DestroyEntity(a);
    EXPECT_THAT(w.prefabMgr->instances[templ], testing::ElementsAre(b)) << "removed before the flush";
    // A structural change makes an instance an ordinary entity.
    w.QueueAdd<TestQ>(b);
    // This flush moves b to the archetype of TestP, TestQ and TestOwning, which lacks
    // PrefabInstance, and that move is what empties the list.
    w.Flush();
    EXPECT_TRUE(w.prefabMgr->instances[templ].empty());
    EXPECT_FALSE(w.HasComponents<PrefabInstance>(b));
    EXPECT_TRUE((w.HasComponents<TestP, TestQ, TestOwning>(b)));
    EXPECT_EQ(w.GetComponent<TestP>(b)->value, 99);
}

TEST_F(PrefabFixture, AddingATypeAnInstanceHasStillCostsItsLink) {
    const EntityId e = w.prefabMgr->Instantiate(templ);
    ecstest::EventLog log;
    log.Attach(*w.eventMgr);
    // On an ordinary entity this change would be a no-op without events. Here the link is dropped
    // as well, so the entity really moves and the log gets its out, in, added, removed and changed
    // lines.
    w.QueueAdd<TestP>(e);
    w.Flush();
    ASSERT_EQ(log.lines.size(), 5u);
    EXPECT_FALSE(w.HasComponents<PrefabInstance>(e));
    EXPECT_TRUE(w.prefabMgr->instances[templ].empty());
}

TEST_F(PrefabFixture, CreatedListenersSeeTheDefaultsOfTheNewRow) {
    // The starting values differ from the expected 1 and 0, so a listener that did not run would
    // fail the test.
    struct Seen {
        ecstest::TestWorld* w;
        int value = 0;
        std::uint64_t key = 1;
    } seen{&w};
    w.eventMgr->GetChannel<ecs::EntityCreated>()->Attach(
        +[](void* self, EntityId id) {
            auto* s = static_cast<Seen*>(self);
            s->value = s->w->GetComponent<TestP>(id)->value;
            s->key = s->w->GetComponent<PrefabInstance>(id)->prefab_id;
        },
        &seen);
    w.prefabMgr->Instantiate(templ);
    // 1 is TestP's default, not the template's 99: the event fires before the template's values
    // are copied in.
    EXPECT_EQ(seen.value, 1);
    EXPECT_EQ(seen.key, 0u);
}

TEST_F(PrefabFixture, IdsThatAreNotTemplatesAreRefused) {
    const EntityId ordinary = w.Make<TestP>();
    // Three ways to be no template: the null id, a global id without an entity, and a live entity
    // without Prefab.
    for (EntityId id : {ecs::kNoEntity, EntityId{2051}, ordinary}) {
        const auto used = w.entityMgr->localCount;
        testing::internal::CaptureStderr();
        EXPECT_EQ(w.prefabMgr->Instantiate(id), ecs::kNoEntity);
        EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("is not a prefab template"));
        EXPECT_EQ(w.entityMgr->localCount, used);
    }
    // The three are the prefab error archetype, the fixture's template archetype and the one made
    // for the ordinary entity.
    EXPECT_EQ(w.archetypeMgr->archetypes.size(), 3u) << "no instance archetype was made";
}

TEST_F(PrefabFixture, RemoveInstanceOfAnUnknownKeyRemovesNothing) {
    const EntityId e = w.prefabMgr->Instantiate(templ);
    w.GetComponent<PrefabInstance>(e)->prefab_id = 12345;
    // The template's list is found through prefab_id in the component, so an id that matches no
    // template leaves the real list alone.
    w.prefabMgr->RemoveInstance(e);
    EXPECT_THAT(w.prefabMgr->instances[templ], testing::ElementsAre(e));
}

TEST_F(PrefabFixture, AMoveRefusedBecauseTheTargetIsFullKeepsTheInstanceListed) {
    const EntityId e = w.prefabMgr->Instantiate(templ);
    ecs::Archetype* full = w.Arch<TestP, TestOwning, TestQ>();
    while (!full->componentArray.IsFull())
        ASSERT_NE(full->CreateEntity(), nullptr);
    w.QueueAdd<TestQ>(e);
    testing::internal::CaptureStderr();
    // The refused move must leave both the component and the listing, so unlisting cannot happen
    // before the move has succeeded.
    w.Flush();
    EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("is full"));
    EXPECT_TRUE(w.HasComponents<PrefabInstance>(e)) << "the entity stayed where it was";
    EXPECT_THAT(w.prefabMgr->instances[templ], testing::ElementsAre(e)) << "and stays its template's instance";

    // Once there is room the same change moves it and unlists it.
    w.DestroyEntity(full->entities.front());
    // The room needs a flush of its own: queued changes are applied before destroyed rows are
    // freed, so a change queued now would still meet a full archetype.
    w.Flush();
    w.QueueAdd<TestQ>(e);
    w.Flush();
    EXPECT_FALSE(w.HasComponents<PrefabInstance>(e));
    EXPECT_TRUE(w.HasComponents<TestQ>(e));
    EXPECT_TRUE(w.prefabMgr->instances[templ].empty());
}

} // namespace
