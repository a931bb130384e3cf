/*
 * Checks how systems are registered, in which order they run, and when queued world changes take
 * effect between them. The small systems below append a line to one shared list whenever a hook of
 * theirs runs, and the tests compare that list with the expected sequence. Per-frame systems run
 * from the manager's update channels, sub-systems from a channel inside their owner, and handlers
 * from an event channel. Each system's turn in the update list ends with a flush, which is why a
 * later system sees the changes of an earlier one.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EcsTestSupport.h"
#include "ecs/SystemMgr.h"

namespace {

using ecs::EntityId;
using ecs::SystemKind;

// Null except between SetUp and TearDown. Log follows it unchecked, so a system that logs, even
// from its constructor, may be built or run only within a test body.
std::vector<std::string>* g_log = nullptr;
void Log(std::string line) { g_log->push_back(std::move(line)); }

// Queues (add R, remove Q) for every entity with P and Q.
struct ChangingSystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(SystemKind::PerFrame, ecs::HashTypeName("ChangingSystem"), "Changing System");
    // The component references in the parameter list are the filter: an entity is visited if it
    // has both TestP and TestQ. The id is passed along and asks for no component.
    void UpdateEntity(EntityId id, TestP&, TestQ&) {
        Log("changing " + std::to_string(id));
        // The change is queued because a move at this point would alter the rows being walked. The
        // flush after the pass applies it.
        world->QueueComponentChanges(id, {ecs::RecordOf<TestR>().typeId}, {ecs::RecordOf<TestQ>().typeId});
    }
};

// Reports what it finds in (P, R).
struct WatchingSystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(SystemKind::PerFrame, ecs::HashTypeName("WatchingSystem"), "Watching System");
    void UpdateEntity(TestP& p, TestR& r) {
        Log("watching p=" + std::to_string(p.value) + " r=" + std::to_string(r.value));
    }
};

// Destroys every entity with P it meets, logging the ones it visits.
struct DestroyingSystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(SystemKind::PerFrame, ecs::HashTypeName("DestroyingSystem"), "Destroying System");
    using Excluded = ecs::ComponentList<TestQ>;
    // Excluded above narrows the filter taken from these parameters, so an entity with TestP and
    // TestQ is not visited.
    void UpdateEntity(EntityId id, TestP&) {
        Log("visit " + std::to_string(id));
        world->DestroyEntity(id);
        // Marking takes effect at once, so the pass skips the marked entity when it gets there.
        // With ids 0 to 3, visiting 0 marks 0 and 1, and visiting 2 marks 2 and 3.
        world->DestroyEntity(id + 1); // the next one, further on in this pass
    }
};

// Has a plain Update without component parameters, so its filter comes from the Required and AnyOf
// lists. The other hooks are picked up because they are declared; none of them is an override.
struct DirectSystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(SystemKind::PerFrame, ecs::HashTypeName("DirectSystem"), "Direct System");
    using Required = ecs::ComponentList<TestP>;
    using AnyOf = ecs::ComponentList<TestQ, TestR>;
    // Reads world in the constructor to prove that the base is filled in before the derived body
    // runs, not after construction.
    DirectSystem() { Log(world != nullptr ? "constructed with world" : "constructed without world"); }
    void Update() { Log("direct"); }
    void PreUpdate() { Log("direct pre"); }
    void PostUpdate() { Log("direct post"); }
    void Exit() { Log("direct exit"); }
};

// Work in Tail follows Update and still runs while the system is disabled, which the disabled
// tests below use to see that the system had its turn.
struct TailSystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(SystemKind::PerFrame, ecs::HashTypeName("TailSystem"), "Tail System");
    void Update() { Log("tail update"); }
    void Tail() { Log("tail tail"); }
};

// Trigger names the event whose channel it joins and Handler the member to call. It has no Update
// and stays out of the update list.
struct HandlerSystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(SystemKind::EventHandler, ecs::HashTypeName("HandlerSystem"), "Handler System");
    using Trigger = ecs::EntityDestroyed;
    void OnEntityDestroyed(EntityId id) { Log("handled " + std::to_string(id)); }
    static constexpr auto Handler = &HandlerSystem::OnEntityDestroyed;
};

// Drives its sub-systems from inside its own Update: those on subSystems first, then those on
// stepChannel with a time step.
struct OwnerSystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(SystemKind::PerFrame, ecs::HashTypeName("OwnerSystem"), "Owner System");
    ecs::EcsEvent<> subSystems;
    ecs::EcsEvent<float> stepChannel;
    void Update() {
        Log("owner");
        subSystems.Emit();
        stepChannel.Emit(0.5f);
    }
};

struct SubSystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(SystemKind::SoundSubSystem, ecs::HashTypeName("SubSystem"), "Sub System");
    // This member pointer names both the owner type and the channel to join, so the owner must
    // already be registered when this system is.
    static constexpr auto OwnerList = &OwnerSystem::subSystems;
    void Update() { Log("sub"); }
};

struct StepSystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(SystemKind::PhysicsSubSystem, ecs::HashTypeName("StepSystem"), "Step System");
    static constexpr auto OwnerList = &OwnerSystem::stepChannel;
    // std::to_string gives "0.500000" for the emitted 0.5, and the first three characters make the
    // "0.5" the test expects.
    void OnStep(float dt) { Log("step " + std::to_string(dt).substr(0, 3)); }
    static constexpr auto Handler = &StepSystem::OnStep;
};

// Has a record, so a message can name it, but its channel is not registered with the event
// manager. That makes it a valid Trigger at compile time that fails at registration.
struct UnregisteredEvent : ecs::EcsEvent<int> {
    ECS_EVENT_RECORD(ecs::HashTypeName("UnregisteredEvent"), "Unregistered Event");
};

// Listens on a channel nobody registered.
struct OrphanHandlerSystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(SystemKind::EventHandler, ecs::HashTypeName("OrphanHandlerSystem"), "Orphan Handler System");
    using Trigger = UnregisteredEvent;
    void OnEvent(int) { Log("orphan"); }
    static constexpr auto Handler = &OrphanHandlerSystem::OnEvent;
};

class SystemsFixture : public testing::Test {
protected:
    ecstest::TestWorld w;
    std::vector<std::string> log;
    // Bound while the fixture is being constructed, so it has to stay declared after w.
    ecs::SystemMgr& systems = *w.systemMgr;
    void SetUp() override { g_log = &log; }
    void TearDown() override { g_log = nullptr; }
    // One frame: all pre-updates, then all updates, then all post-updates, and a last flush for
    // what the post-updates queued.
    void Frame() {
        systems.OnPreUpdate.Emit();
        systems.OnUpdate.Emit();
        systems.OnPostUpdate.Emit();
        w.Flush();
    }
};

TEST_F(SystemsFixture, AStructuralChangeIsFlushedBeforeTheNextSystemRuns) {
    systems.RegisterSystem<ChangingSystem>();
    systems.RegisterSystem<WatchingSystem>();
    ecstest::EventLog events;
    events.Attach(*w.eventMgr);
    const EntityId e = w.Make<TestP, TestQ>();
    // 8 differs from TestP's default of 1, so the watcher's "p=8" shows that the value moved
    // along, while "r=3" is the default of the newly added TestR.
    w.GetComponent<TestP>(e)->value = 8;
    const std::string id = std::to_string(e);
    g_log = &events.lines; // systems and listeners write one list
    // Naming the starting archetype first makes it A1 in the log, and the one the entity moves to
    // becomes A2.
    events.Name(w.ArchetypeOf(e));
    systems.OnUpdate.Emit();
    EXPECT_THAT(events.lines, testing::ElementsAre("changing " + id, "out " + id + " A1", "in " + id + " A2",
                                                   "added " + id, "removed " + id, "changed " + id,
                                                   "watching p=8 r=3"));
    EXPECT_EQ(w.ArchetypeOf(e), (w.Arch<TestP, TestR>()));
}

TEST_F(SystemsFixture, RegistrationOrderIsRunOrderAndFiltersComeFromTheDeclarations) {
    systems.RegisterSystem<DirectSystem>();
    systems.RegisterSystem<TailSystem>();
    systems.RegisterSystem<OwnerSystem>();
    systems.RegisterSystem<SubSystem>();
    systems.RegisterSystem<StepSystem>();
    systems.RegisterSystem<HandlerSystem>();
    // The three are DirectSystem, TailSystem and OwnerSystem. The two sub-systems listen on their
    // owner and the handler on the destroy channel.
    EXPECT_EQ(systems.OnUpdate.listeners.size(), 3u) << "only per-frame systems run from the update list";
    log.clear();
    Frame();
    // The "sub" and "step" lines follow "owner" because OwnerSystem emits to them in its Update.
    // PostUpdate waits until the whole update list is done.
    EXPECT_THAT(log, testing::ElementsAre("direct pre", "direct", "tail update", "tail tail", "owner", "sub",
                                          "step 0.5", "direct post"));
    systems.OnExit.Emit();
    EXPECT_EQ(log.back(), "direct exit");

    EXPECT_EQ(DirectSystem::record.filter.required, ecs::SignatureOf<TestP>());
    EXPECT_EQ(DirectSystem::record.filter.anyOf, (ecs::SignatureOf<TestQ, TestR>()));
    // These two systems are not registered in this test, so their filters are built directly
    // instead of being read from a record.
    EXPECT_EQ(ecs::SystemFinal<WatchingSystem>::BuildFilter().required, (ecs::SignatureOf<TestP, TestR>()));
    EXPECT_EQ(ecs::SystemFinal<DestroyingSystem>::BuildFilter().excluded, ecs::SignatureOf<TestQ>());

    ASSERT_EQ(systems.systems.size(), 6u);
    // Entries are pairs of type id and system in registration order. SubSystem was the fourth to
    // register, so it sits at index 3 although it is not in the update list.
    EXPECT_EQ(systems.systems[3].first, SubSystem::record.typeId);
    EXPECT_NE(systems.GetSystem<OwnerSystem>(), nullptr);
    EXPECT_EQ(systems.GetSystem<OwnerSystem>()->GetSystem<SubSystem>(), systems.GetSystem<SubSystem>());
    EXPECT_EQ(systems.GetSystem<WatchingSystem>(), nullptr);
}

TEST_F(SystemsFixture, SystemsAreBuiltWithTheirWorldAndHandlersRunFromTheirChannel) {
    systems.RegisterSystem<DirectSystem>();
    auto* handler = systems.RegisterSystem<HandlerSystem>();
    EXPECT_EQ(log.front(), "constructed with world");
    EXPECT_EQ(handler->world, &w);
    EXPECT_EQ(handler->archetypeMgr, w.archetypeMgr.get());
    EXPECT_FALSE(handler->disabled);
    log.clear();
    const EntityId e = w.Make<TestP>();
    // The handler is called from within DestroyEntity, so no flush is needed for its line to
    // appear.
    w.DestroyEntity(e);
    EXPECT_THAT(log, testing::ElementsAre("handled " + std::to_string(e)));
    log.clear();
    handler->Run();
    EXPECT_TRUE(log.empty()) << "a handler's run does nothing";
}

TEST_F(SystemsFixture, ADisabledSystemSkipsItsUpdateButStillFlushes) {
    systems.RegisterSystem<ChangingSystem>();
    auto* tail = systems.RegisterSystem<TailSystem>();
    systems.RegisterSystem<WatchingSystem>();
    tail->disabled = true;
    // The change queued by ChangingSystem is applied by the disabled system's flush.
    auto* watch = systems.GetSystem<WatchingSystem>();
    watch->disabled = true;
    w.Make<TestP, TestQ>();
    systems.OnUpdate.Emit();
    // WatchingSystem is disabled too, so its silence says nothing about the move. The row count
    // below is what shows that the change was applied.
    EXPECT_THAT(log, testing::ElementsAre(testing::StartsWith("changing"), "tail tail"));
    EXPECT_EQ((w.Arch<TestP, TestR>()->count), 1u);
}

TEST_F(SystemsFixture, ADisabledSystemsOwnFlushAppliesChangesQueuedBeforeItsTurn) {
    // Nothing before the disabled system flushes: only its own flush can move
    // the entity into (P, R) before the watching system runs.
    auto* tail = systems.RegisterSystem<TailSystem>();
    systems.RegisterSystem<WatchingSystem>();
    tail->disabled = true;
    const EntityId e = w.Make<TestP, TestQ>();
    // Queued from outside any system, so no earlier system's flush can take the credit. The values
    // 1 and 3 in the watcher's line are the defaults of TestP and TestR.
    w.QueueComponentChanges(e, {ecs::RecordOf<TestR>().typeId}, {ecs::RecordOf<TestQ>().typeId});
    systems.OnUpdate.Emit();
    EXPECT_THAT(log, testing::ElementsAre("tail tail", "watching p=1 r=3"));
}

TEST_F(SystemsFixture, EntitiesDestroyedDuringAPassAreSkippedAndFreedBeforeTheNextSystem) {
    systems.RegisterSystem<DestroyingSystem>();
    systems.RegisterSystem<DirectSystem>();
    ecs::Archetype* p = w.Arch<TestP>();
    for (int i = 0; i < 4; ++i)
        p->CreateEntity();
    log.clear();
    systems.OnUpdate.Emit();
    EXPECT_THAT(log, testing::ElementsAre("visit 0", "visit 2", "direct"));
    // The test does not flush by itself, so the empty archetype shows that the update list did.
    EXPECT_EQ(p->count, 0u);
}

TEST_F(SystemsFixture, ASubSystemWithoutItsOwnerStopsStartUp) {
    testing::internal::CaptureStderr();
    // Both kinds are tried, one run by Update and one by a Handler with an argument. A refused
    // system must leave no entry in the list.
    EXPECT_THROW(systems.RegisterSystem<SubSystem>(), std::logic_error);
    EXPECT_THROW(systems.RegisterSystem<StepSystem>(), std::logic_error);
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                testing::HasSubstr("sub-system \"Sub System\" registered before its owner \"Owner System\""));
    EXPECT_TRUE(systems.systems.empty());
}

TEST_F(SystemsFixture, AHandlerOfAnUnregisteredEventStopsStartUpNamingTheEvent) {
    testing::internal::CaptureStderr();
    EXPECT_THROW(systems.RegisterSystem<OrphanHandlerSystem>(), std::logic_error);
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                testing::HasSubstr("handler system \"Orphan Handler System\" registered before its event "
                                   "\"Unregistered Event\""));
    EXPECT_TRUE(systems.systems.empty());
    EXPECT_TRUE(log.empty()) << "the system was never built";
}

} // namespace
