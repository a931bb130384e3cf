#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ecs/EventMgr.h"

namespace {

struct TextEvent : ecs::EcsEvent<std::string, int> {
    ECS_EVENT_RECORD(ecs::HashTypeName("TextEvent"), "Text Event");
};
struct InnerEvent : ecs::EcsEvent<int> {
    ECS_EVENT_RECORD(ecs::HashTypeName("InnerEvent"), "Inner Event");
};
struct NeverRegistered : ecs::EcsEvent<int> {
    ECS_EVENT_RECORD(ecs::HashTypeName("NeverRegistered"), "Never Registered");
};

struct Recorder {
    std::string tag;
    std::vector<std::string>* log;
    ecs::EventMgr* events = nullptr;
};

void TakeText(void* self, std::string text, int n) {
    auto* r = static_cast<Recorder*>(self);
    r->log->push_back(r->tag + ":" + text + ":" + std::to_string(n));
    text.assign("spoilt"); // this listener's own copy only
}

void EmitInner(void* self, std::string, int n) {
    auto* r = static_cast<Recorder*>(self);
    r->log->push_back(r->tag + " begins");
    r->events->Emit<InnerEvent>(n + 1);
    r->log->push_back(r->tag + " ends");
}

void TakeInner(void* self, int n) {
    auto* r = static_cast<Recorder*>(self);
    r->log->push_back(r->tag + ":" + std::to_string(n));
}

TEST(EcsEvent, ListenersRunInOrderEachWithItsOwnPayload) {
    ecs::EventMgr events;
    auto* channel = events.RegisterEvent<TextEvent>();
    std::vector<std::string> log;
    Recorder a{"a", &log}, b{"b", &log}, c{"c", &log};
    channel->Attach(&TakeText, &a);
    channel->Attach(&TakeText, &b);
    channel->Attach(&TakeText, &c);
    EXPECT_STREQ(channel->listeners[0].name, "Unnamed class");
    const std::string text(200, 'x');
    events.Emit<TextEvent>(text, 3);
    EXPECT_THAT(log, testing::ElementsAre("a:" + text + ":3", "b:" + text + ":3", "c:" + text + ":3"));
}

TEST(EcsEvent, NestedEmitsAreDeliveredDepthFirst) {
    ecs::EventMgr events;
    events.RegisterEvent<TextEvent>();
    events.RegisterEvent<InnerEvent>();
    std::vector<std::string> log;
    Recorder outer1{"outer1", &log, &events}, outer2{"outer2", &log, &events};
    Recorder inner1{"inner1", &log}, inner2{"inner2", &log};
    events.GetChannel<TextEvent>()->Attach(&EmitInner, &outer1);
    events.GetChannel<TextEvent>()->Attach(&EmitInner, &outer2);
    events.GetChannel<InnerEvent>()->Attach(&TakeInner, &inner1);
    events.GetChannel<InnerEvent>()->Attach(&TakeInner, &inner2);
    events.Emit<TextEvent>(std::string("go"), 0);
    EXPECT_THAT(log, testing::ElementsAre("outer1 begins", "inner1:1", "inner2:1", "outer1 ends", "outer2 begins",
                                          "inner1:1", "inner2:1", "outer2 ends"));
}

TEST(EcsEvent, BuiltinChannelsAreRegisteredInOrderWithoutListeners) {
    ecs::EventMgr events;
    events.RegisterBuiltinEvents();
    ASSERT_EQ(events.ownedChannels.size(), 8u);
    const std::vector<ecs::EventTypeRecord> records = {
        ecs::EntityCreated::record,        ecs::EntityDestroyed::record,       ecs::EntityCopied::record,
        ecs::EntityMovedIn::record,        ecs::EntityMovedOut::record,        ecs::EntityComponentAdded::record,
        ecs::EntityComponentRemoved::record, ecs::EntityComponentChanged::record,
    };
    const char* names[] = {"Entity Created Event",         "Entity Destroyed Event",
                           "Entity Copied Event",          "Entity Move In Event",
                           "Entity Move Out Event",        "Entity Component Added Event",
                           "Entity Component Removed Event", "Entity Component Changed Event"};
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_STREQ(records[i].name, names[i]);
        EXPECT_EQ(records[i].kind, 2);
        EXPECT_EQ(events.channels.at(records[i].typeId), events.ownedChannels[i].get()) << names[i];
    }
    EXPECT_TRUE(events.GetChannel<ecs::EntityMovedIn>()->listeners.empty());
    EXPECT_EQ(events.GetChannel<ecs::EntityCopied>(),
              dynamic_cast<ecs::EntityCopied*>(events.ownedChannels[2].get()));
}

TEST(EcsEvent, SecondRegistrationIsRefusedAndKeepsTheFirstChannel) {
    ecs::EventMgr events;
    auto* first = events.RegisterEvent<InnerEvent>();
    testing::internal::CaptureStderr();
    auto* second = events.RegisterEvent<InnerEvent>();
    EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("already registered"));
    EXPECT_EQ(first, second);
    EXPECT_EQ(events.ownedChannels.size(), 1u);
}

TEST(EcsEventDeathTest, EmitOnAnUnregisteredChannelDoesNothing) {
    ecs::EventMgr events;
    // Built-in channels before RegisterBuiltinEvents count as unregistered too.
    EXPECT_DEBUG_DEATH(events.Emit<NeverRegistered>(1), "never registered");
    EXPECT_DEBUG_DEATH(events.Emit<ecs::EntityCreated>(ecs::EntityId{1}), "never registered");
}

} // namespace
