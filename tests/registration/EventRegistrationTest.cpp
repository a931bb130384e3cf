/*
 * Checks the event channels against events.tsv and then how an emit reaches its listeners.
 * RegisterBuiltinEvents and RegisterAllEvents fill an EventMgr with one channel per event type,
 * and the table fixes their order, names and payload types. The emit tests attach listeners that
 * capture nothing and receive their state through a void pointer, into which they log what they
 * were given. The last test runs a whole World, where a queued component change raises its events
 * only at the flush.
 */
#include "TableData.h"

#include "components/events/GameplayEvents.h"
#include "components/events/SoundEvents.h"
#include "components/events/ShipEvents.h"
#include "components/events/StoryEvents.h"
#include "components/story/StepComponents.h"
#include "components/tags/Tags.h"
#include "ecs/EventMgr.h"
#include "ecs/World.h"
#include "registration/ComponentRegistration.h"
#include "registration/EventRegistration.h"
#include "registration/PayloadSignature.h"

#include <gtest/gtest.h>

#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// position is "B1" to "B8" for the built-in events and a plain count from "1" for the game events.
struct Row {
    std::string position;
    std::string type;
    std::string name;
    std::string payload;
};

std::vector<Row> EventTable() {
    std::vector<Row> rows;
    for (const auto& c : regtest::ReadTable("events.tsv"))
        rows.push_back({c.at(0), c.at(1), c.at(2), c.at(3)});
    return rows;
}

// Entity ids are plain unsigned 64-bit values.
std::string TypesOf(const std::string& payload) {
    // Rewrites a payload from the table in the form of PayloadSignature: the items EntityId and
    // float become "u64,float". A payload without items becomes "-".
    std::string out;
    for (const std::string& item : regtest::SplitList(payload))
        out += (out.empty() ? "" : ",") + (item == "EntityId" ? std::string("u64") : item);
    return out.empty() ? "-" : out;
}

// Holds a reference and no copy, so the tests look at the same record that the manager registers.
struct Builtin {
    const ecs::EventTypeRecord& record;
    std::string payload;
};

// The order is that of the first eight table rows, because the test below indexes both with the
// same number.
const Builtin kBuiltins[] = {
    {ecs::EntityCreated::record, registration::PayloadSignature<ecs::EntityCreated>()},
    {ecs::EntityDestroyed::record, registration::PayloadSignature<ecs::EntityDestroyed>()},
    {ecs::EntityCopied::record, registration::PayloadSignature<ecs::EntityCopied>()},
    {ecs::EntityMovedIn::record, registration::PayloadSignature<ecs::EntityMovedIn>()},
    {ecs::EntityMovedOut::record, registration::PayloadSignature<ecs::EntityMovedOut>()},
    {ecs::EntityComponentAdded::record, registration::PayloadSignature<ecs::EntityComponentAdded>()},
    {ecs::EntityComponentRemoved::record, registration::PayloadSignature<ecs::EntityComponentRemoved>()},
    {ecs::EntityComponentChanged::record, registration::PayloadSignature<ecs::EntityComponentChanged>()},
};

TEST(EventTable, TheNinetyFourChannelsInRegistrationOrderWithNamesAndPayloads) {
    const auto rows = EventTable();
    ASSERT_EQ(rows.size(), 94u);
    const auto slots = registration::GameEventRegistrationOrder();
    ASSERT_EQ(slots.size(), 86u);

    ecs::EventMgr mgr;
    // The built-ins have to come first, since the table expects them in the first eight places.
    mgr.RegisterBuiltinEvents();
    registration::RegisterAllEvents(mgr);
    const std::size_t missing = registration::MissingEventTypes().size();
    // Unlike a component without a record, which keeps its bit, an event without one gets no
    // channel at all.
    ASSERT_EQ(mgr.ownedChannels.size(), 94u - missing);

    // Counts only the rows that have a channel, so it falls behind i after a skipped row: if
    // rows[20] has no record, rows[21] is matched with ownedChannels[20].
    std::size_t channel = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.type);
        const ecs::EventTypeRecord* record = nullptr;
        std::string payload;
        if (i < 8) {
            EXPECT_EQ(row.position, "B" + std::to_string(i + 1));
            record = &kBuiltins[i].record;
            payload = kBuiltins[i].payload;
        } else {
            // Row 8 is slot 0 and has position "1", hence the two different offsets.
            const registration::EventSlot& slot = slots[i - 8];
            EXPECT_EQ(row.position, std::to_string(i - 7));
            EXPECT_EQ(slot.typeName, row.type);
            if (slot.record == nullptr)
                continue; // a payload type still to be built
            record = slot.record;
            payload = slot.payload();
        }
        EXPECT_STREQ(record->name, row.name.c_str());
        EXPECT_EQ(record->kind, 2);
        EXPECT_EQ(payload, TypesOf(row.payload));
        // Stops here if the channel is absent, since at() on the next line would throw.
        ASSERT_TRUE(mgr.channels.contains(record->typeId));
        // The lookup by type id and the owning list must lead to the same channel object.
        EXPECT_EQ(mgr.channels.at(record->typeId), mgr.ownedChannels.at(channel).get());
        ++channel;
    }
}

TEST(EventTable, TypeIdsAreDistinctFromEachOtherAndFromTheComponentIds) {
    std::vector<ecs::TypeId> events;
    for (const Builtin& b : kBuiltins)
        events.push_back(b.record.typeId);
    // Slots without a record have no id yet and are left out. The component ids come from the
    // table, so they also cover components without a record.
    for (const registration::EventSlot& slot : registration::GameEventRegistrationOrder())
        if (slot.record)
            events.push_back(slot.record->typeId);
    std::set<ecs::TypeId> components;
    for (const auto& row : regtest::ReadTable("components.tsv"))
        components.insert(std::stoull(row.at(5), nullptr, 16));
    // The set drops duplicates, so equal sizes mean that no two events share an id.
    EXPECT_EQ(std::set<ecs::TypeId>(events.begin(), events.end()).size(), events.size());
    for (ecs::TypeId id : events)
        EXPECT_FALSE(components.contains(id)) << id;
}

TEST(EventTable, ASecondRegistrationIsRefusedAndKeepsTheFirstChannel) {
    ecs::EventMgr mgr;
    registration::RegisterAllEvents(mgr);
    ShipDamagedEvent* first = mgr.GetChannel<ShipDamagedEvent>();
    ASSERT_NE(first, nullptr);
    // The listener marks this channel: a replacement created by the second registration would have
    // none.
    first->Attach([](void*, ecs::EntityId, float) {}, nullptr);
    const std::size_t channels = mgr.ownedChannels.size();

    std::stringstream captured;
    std::streambuf* old = std::cerr.rdbuf(captured.rdbuf());
    // A refused registration returns the channel that already exists, not null, and reports the
    // event's name on std::cerr.
    ShipDamagedEvent* second = mgr.RegisterEvent<ShipDamagedEvent>();
    std::cerr.rdbuf(old);

    EXPECT_EQ(second, first);
    EXPECT_EQ(mgr.ownedChannels.size(), channels);
    EXPECT_EQ(mgr.GetChannel<ShipDamagedEvent>()->listeners.size(), 1u) << "the channel was not orphaned";
    EXPECT_NE(captured.str().find("Ship Damaged Event"), std::string::npos) << captured.str();
}

TEST(EventEmit, AnEmitWithoutAChannelSaysWhichEvent) {
    ecs::EventMgr mgr; // no game channel registered
    std::stringstream captured;
    std::streambuf* old = std::cerr.rdbuf(captured.rdbuf());
#ifdef NDEBUG
    // With NDEBUG defined, the emit only writes its message and returns, so the text can be
    // captured in this process.
    mgr.Emit<SignalObjectiveStart>();
#endif
    std::cerr.rdbuf(old);
#ifdef NDEBUG
    EXPECT_NE(captured.str().find("Signal Objective Start"), std::string::npos) << captured.str();
#else
    // Without NDEBUG, the emit ends the process. EXPECT_DEATH runs it in a child process and
    // matches what that writes to stderr, so std::cerr must have its own buffer back by now.
    EXPECT_DEATH(mgr.Emit<SignalObjectiveStart>(), "Signal Objective Start");
#endif
}

// Emitting through the event manager: listeners in order, each with its own copy
// of a text payload; a nested emit is delivered whole before the outer one goes on.
struct Trace {
    // calls keeps one line per listener call, in order. mgr lets a listener emit from inside its
    // own call.
    std::vector<std::string> calls;
    ecs::EventMgr* mgr = nullptr;
};

TEST(EventEmit, ListenersRunInOrderEachWithItsOwnTextAndNestedEmitsGoDepthFirst) {
    ecs::EventMgr mgr;
    registration::RegisterAllEvents(mgr);
    Trace trace{{}, &mgr};
    auto* narration = mgr.GetChannel<NarrationTriggerEvent>();
    narration->Attach(
        [](void* t, std::string id, bool interrupt) {
            auto* trace = static_cast<Trace*>(t);
            trace->calls.push_back("first " + id + (interrupt ? " interrupt" : ""));
            // Changes only this listener's copy. The second listener and the caller's string must
            // still show the original text.
            id = "changed by the first listener";
            // Emits while the outer event is still being delivered. The objective listener must
            // run before the second narration listener gets its turn.
            trace->mgr->Emit<UpdateObjectiveEvent>(std::string("Fix the pipe"), std::string("Hold F"));
        },
        &trace);
    narration->Attach(
        [](void* t, std::string id, bool) { static_cast<Trace*>(t)->calls.push_back("second " + id); }, &trace);
    mgr.GetChannel<UpdateObjectiveEvent>()->Attach(
        [](void* t, std::string title, std::string text) {
            static_cast<Trace*>(t)->calls.push_back("objective " + title + " / " + text);
        },
        &trace);

    const std::string id = "2.1-AIBrief";
    mgr.Emit<NarrationTriggerEvent>(id, true);
    // The nested objective line stands between the two narration lines. A manager that queued
    // nested emits would put it last.
    EXPECT_EQ(trace.calls, (std::vector<std::string>{"first 2.1-AIBrief interrupt", "objective Fix the pipe / Hold F",
                                                     "second 2.1-AIBrief"}));
    EXPECT_EQ(id, "2.1-AIBrief");

    trace.calls.clear();
    // Both events have a channel but no listener, which is allowed and silent, unlike an emit
    // without a channel.
    mgr.Emit<ShipProgressMetEvent>(ecs::EntityId{3}, 0.5f); // no listener: nothing happens
    mgr.Emit<ChargeBatteryCompleteEvent>(nullptr);
    EXPECT_TRUE(trace.calls.empty());
}

TEST(EventEmit, ASoundFileGivenAsNarrowTextReachesEveryListenerWhole) {
    ecs::World world;
    world.Init();
    registration::RegisterAllEvents(*world.eventMgr);
    std::vector<std::filesystem::path> seen;
    // Stores the path first and then overwrites its own parameter, so a shared argument would
    // reach the second call as "changed".
    auto record = [](void* s, std::filesystem::path file) {
        static_cast<std::vector<std::filesystem::path>*>(s)->push_back(file);
        file = "changed";
    };
    // The same function and context are attached twice. Both attachments count, which gives the
    // two entries below.
    world.eventMgr->GetChannel<Sound_StopSound>()->Attach(record, &seen);
    world.eventMgr->GetChannel<Sound_StopSound>()->Attach(record, &seen);
    // The literal is narrow text while the payload is a path, so the emit converts it. The
    // backslashes must arrive as they were written.
    world.Emit<Sound_StopSound>("Resources\\Sounds\\Milestone3\\Hyperdrive.wav");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[1].string(), "Resources\\Sounds\\Milestone3\\Hyperdrive.wav");
}

TEST(EventEmit, EveryListenerGetsTheSameValues) {
    ecs::EventMgr mgr;
    registration::RegisterAllEvents(mgr);
    std::vector<std::pair<ResourseCubeComponent::Cubetype, float>> seen;
    auto record = [](void* s, ResourseCubeComponent::Cubetype type, float value) {
        // decltype does not evaluate seen, so the lambda names its type without capturing it.
        static_cast<decltype(seen)*>(s)->emplace_back(type, value);
    };
    mgr.GetChannel<ResCubeMachineSpawnEvent>()->Attach(record, &seen);
    mgr.GetChannel<ResCubeMachineSpawnEvent>()->Attach(record, &seen);
    mgr.Emit<ResCubeMachineSpawnEvent>(ResourseCubeComponent::Battery, 0.25f);
    ASSERT_EQ(seen.size(), 2u);
    // The first entry is compared with the second and then with the emitted type, so a value lost
    // on the way to either listener shows up.
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[0].first, ResourseCubeComponent::Battery);
}

// The level script's step swap: one queued change on the objective entity.
TEST(EventEmit, OneAppliedChangeRaisesMovedOutMovedInAddedRemovedChangedInThatOrder) {
    ecs::World world;
    world.Init();
    registration::RegisterAllComponents(*world.componentMgr);
    registration::RegisterAllEvents(*world.eventMgr);
    ecs::Archetype* start = world.archetypeMgr->GetOrCreateArchetype<ObjectiveTag, StartOfLeg1Component>();
    // Only the id is kept, because the change below moves the entity to another archetype.
    const ecs::EntityId holder = start->CreateEntity()->id;

    // start is the archetype before the change, and the listeners compare the event's archetype
    // with it. world and holder let a listener look the entity up in the middle of the flush.
    struct Seen {
        std::vector<std::string> calls;
        ecs::Archetype* start;
        ecs::World* world;
        ecs::EntityId holder;
    } seen{{}, start, &world, holder};
    ecs::EventMgr& events = *world.eventMgr;
    events.GetChannel<ecs::EntityMovedOut>()->Attach(
        [](void* s, ecs::EntityId, ecs::Archetype* left) {
            auto* seen = static_cast<Seen*>(s);
            // The entity already lives in its new archetype; the payload is the old one.
            const bool inNew = seen->world->HasComponents<AiBriefComponent>(seen->holder);
            // The text records both facts, so one comparison at the end checks the order, the
            // archetype passed and where the entity was at that moment.
            seen->calls.push_back(std::string("moved out") + (left == seen->start ? " of the old" : "") +
                                  (inNew ? ", already in the new" : ""));
        },
        &seen);
    events.GetChannel<ecs::EntityMovedIn>()->Attach(
        [](void* s, ecs::EntityId, ecs::Archetype* entered) {
            auto* seen = static_cast<Seen*>(s);
            // The payload of this event is the archetype entered, so it must differ from start.
            seen->calls.push_back(std::string("moved in") + (entered != seen->start ? " to the new" : ""));
        },
        &seen);
    events.GetChannel<ecs::EntityComponentAdded>()->Attach(
        [](void* s, ecs::EntityId) { static_cast<Seen*>(s)->calls.push_back("added"); }, &seen);
    events.GetChannel<ecs::EntityComponentRemoved>()->Attach(
        [](void* s, ecs::EntityId) { static_cast<Seen*>(s)->calls.push_back("removed"); }, &seen);
    events.GetChannel<ecs::EntityComponentChanged>()->Attach(
        [](void* s, ecs::EntityId) { static_cast<Seen*>(s)->calls.push_back("changed"); }, &seen);

    // Adds the new step and removes the old one in a single change, so the entity moves once and
    // each event is raised once.
    world.QueueComponentChanges(holder, {Objectives::GetObjectiveComponentId(Objectives::AI_BRIEF)},
                                {Objectives::GetObjectiveComponentId(Objectives::START_OF_LEG_1)});
    EXPECT_TRUE(seen.calls.empty()) << "changes wait for the flush";
    // The queued change is applied here, and the listeners run within this call.
    world.Flush();
    EXPECT_EQ(seen.calls, (std::vector<std::string>{"moved out of the old, already in the new", "moved in to the new",
                                                    "added", "removed", "changed"}));
    const AiBriefComponent* brief = world.GetComponent<AiBriefComponent>(holder);
    // Stops here if the component is absent, as the lines below read through the pointer.
    ASSERT_NE(brief, nullptr);
    EXPECT_EQ(brief->objective, Objectives::AI_BRIEF);
    EXPECT_FLOAT_EQ(brief->briefDuration, 7.0f) << "a new step starts from its defaults";
    // The old step's component is gone, so the entity holds the new step alone.
    EXPECT_EQ(world.GetComponent<StartOfLeg1Component>(holder), nullptr);
}

} // namespace
