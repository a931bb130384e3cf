/*
 * Tests the order, reach and in-place growth of the event bus's handler lists, then the type
 * numbers and description texts of the concrete events. Listeners subscribe to a bus and append a
 * line to a shared log when called, so comparing the log shows which handlers ran, in what order
 * and with what value. The fixture owns its bus, so these tests share no subscribers with the
 * process's bus or with one another.
 */
#include "core/EventBus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/BusEvents.h"

namespace {

class Ping : public Event::Event {
public:
    explicit Ping(int value) : Value(value) {}
    std::int32_t GetType() const override { return 100; }
    int Value;
};

// Inherits GetType and so also reports 100. The two differ by C++ class alone, which lets the
// dispatch test tell dispatch by class from dispatch by type number.
class LoudPing : public Ping {
public:
    using Ping::Ping;
};

// Records the calls of its handlers as "<name>:<value>".
struct Listener {
    std::string name;
    std::vector<std::string>* log;
    Event::EventBus* bus = nullptr;
    // When set, the next OnPing subscribes this listener on `bus` and clears the field, so the
    // subscription is made once and not again on later pings.
    Listener* subscribeOnCall = nullptr;

    void OnPing(Ping& ping) {
        log->push_back(name + ":" + std::to_string(ping.Value));
        if (subscribeOnCall) {
            bus->Subscribe(subscribeOnCall, &Listener::OnPing);
            subscribeOnCall = nullptr;
        }
    }
    void OnPingDoubling(Ping& ping) {
        ping.Value *= 2;
        log->push_back(name + " doubled");
    }
    // Takes the event by const reference, yet it must land in the same handler list as the
    // handlers that take Ping&.
    void OnPingConst(const Ping& ping) { log->push_back(name + " saw " + std::to_string(ping.Value)); }
    void OnLoudPing(LoudPing& ping) { log->push_back(name + " loud:" + std::to_string(ping.Value)); }
};

class EventBusTest : public testing::Test {
protected:
    // The listeners below point at this bus and log. GoogleTest builds a new fixture for each
    // test, so both start empty.
    Event::EventBus bus;
    std::vector<std::string> log;
    Listener a{"a", &log, &bus};
    Listener b{"b", &log, &bus};
    Listener c{"c", &log, &bus};
};

} // namespace

TEST_F(EventBusTest, HandlersRunInSubscriptionOrderWithoutDeduplication) {
    // b goes in before a, so an order by name or by address would give a different log.
    bus.Subscribe(&b, &Listener::OnPing);
    bus.Subscribe(&a, &Listener::OnPing);
    bus.Subscribe(&b, &Listener::OnPing); // the same pair again runs again
    bus.Publish(Ping(1));
    EXPECT_EQ(log, (std::vector<std::string>{"b:1", "a:1", "b:1"}));
    // Fatal, because the next line dereferences the pointer.
    ASSERT_NE(bus.FindHandlers<Ping>(), nullptr);
    EXPECT_EQ(bus.FindHandlers<Ping>()->size(), 3u);
}

TEST_F(EventBusTest, HandlerSubscribedDuringPublishRunsFromTheNextPublish) {
    // a subscribes c while the first event is being delivered. c is then at the end of the list,
    // but it must miss event 1 and appear from event 2 on.
    a.subscribeOnCall = &c;
    bus.Subscribe(&a, &Listener::OnPing);
    bus.Subscribe(&b, &Listener::OnPing);
    bus.Publish(Ping(1));
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1"}));
    log.clear();
    bus.Publish(Ping(2));
    EXPECT_EQ(log, (std::vector<std::string>{"a:2", "b:2", "c:2"}));
}

// a turns 5 into 10 before b runs, so b would log 5 if each handler were given its own copy.
TEST_F(EventBusTest, EveryHandlerGetsTheSameEventObject) {
    bus.Subscribe(&a, &Listener::OnPingDoubling);
    bus.Subscribe(&b, &Listener::OnPingConst);
    Ping ping(5);
    bus.Publish(ping);
    EXPECT_EQ(log, (std::vector<std::string>{"a doubled", "b saw 10"}));
    EXPECT_EQ(ping.Value, 10); // the publisher's own object
}

// A handler for the base class does not hear a derived event: LoudPing(3) skips a, although a
// LoudPing is a Ping.
TEST_F(EventBusTest, DispatchIsOnTheExactClass) {
    bus.Subscribe(&a, &Listener::OnPing);
    bus.Subscribe(&b, &Listener::OnLoudPing);
    bus.Publish(LoudPing(3));
    EXPECT_EQ(log, (std::vector<std::string>{"b loud:3"}));
    log.clear();
    bus.Publish(Ping(4));
    EXPECT_EQ(log, (std::vector<std::string>{"a:4"}));
}

// A null list means the bus has not met the type yet; after a publish without subscribers the list
// exists and is empty. Callers of FindHandlers have to handle both.
TEST_F(EventBusTest, PublishingAnUnsubscribedTypeLeavesAnEmptyList) {
    EXPECT_EQ(bus.FindHandlers<Tarnex::CollideEvent>(), nullptr);
    bus.Publish(Tarnex::CollideEvent(1, 2));
    ASSERT_NE(bus.FindHandlers<Tarnex::CollideEvent>(), nullptr);
    EXPECT_TRUE(bus.FindHandlers<Tarnex::CollideEvent>()->empty());
}

namespace {

// A publish walks the list itself: it holds no copy of it (the input poll
// publishes 256 key events a frame), and handlers that subscribe during the
// call, growing the list many times over, neither run in it nor disturb it.
struct GrowingListener {
    Event::EventBus* bus;
    std::vector<std::string>* log;
    std::vector<Listener>* late;
    long seenUseCount = 0;
    bool grown = false;
    void OnPing(Ping& ping) {
        // The list holds shared handlers, so a copy of the list would own each one a second time
        // and raise this count above 1.
        seenUseCount = bus->FindHandlers<Ping>()->front().use_count();
        if (!grown)
            for (Listener& l : *late)
                bus->Subscribe(&l, &Listener::OnPing);
        // Without this flag the second publish would add the 40 late listeners again.
        grown = true;
        log->push_back("grow:" + std::to_string(ping.Value));
    }
};

} // namespace

TEST_F(EventBusTest, PublishUsesTheListInPlaceWhileItGrows) {
    // The bus keeps pointers to these elements, so the vector must not be resized once they are
    // subscribed. The 40 of them join 2 earlier handlers: the first publish logs 2 lines, the
    // second 42.
    std::vector<Listener> late(40, Listener{"late", &log, &bus});
    GrowingListener grow{&bus, &log, &late};
    bus.Subscribe(&grow, &GrowingListener::OnPing);
    bus.Subscribe(&a, &Listener::OnPing);
    bus.Publish(Ping(1));
    EXPECT_EQ(grow.seenUseCount, 1) << "the handler list was copied for the publish";
    EXPECT_EQ(log, (std::vector<std::string>{"grow:1", "a:1"}));
    EXPECT_EQ(bus.FindHandlers<Ping>()->size(), 42u);
    log.clear();
    bus.Publish(Ping(2));
    EXPECT_EQ(log.size(), 42u);
    EXPECT_EQ(log[1], "a:2");
}

TEST(BusEventsTest, TypeNumbersAndDescriptions) {
    const Tarnex::CollideEvent collide(3, 7);
    const Tarnex::CollideTriggerEvent trigger(3, 7);
    const Tarnex::InteractiveTriggerEvent picked("SetPicked", 12);
    const Tarnex::StaminaEvent stamina(Tarnex::StaminaEvent::AddBoostTime, 2.5f);
    const Tarnex::MouseRayClick click(2, 4.0f);
    const Tarnex::MouseRayHover hover(9, 1.0f);
    const FixableObjUpdateStateEvent fix(1, 40);
    const Tarnex::KeyEvent key(65, 1);

    // Runs parallel to `types` below, by ascending type number and not in the order of the
    // declarations above: key is 1, collide 4, fix 16.
    const Event::Event* events[] = {&key, &collide, &trigger, &picked, &stamina, &click, &hover, &fix};
    const std::int32_t types[] = {1, 4, 5, 6, 7, 8, 9, 16};
    for (std::size_t i = 0; i < std::size(events); ++i) EXPECT_EQ(events[i]->GetType(), types[i]);

    EXPECT_EQ(collide.GetDescription(), "Entity1: 3 is colliding with Entity2: 7");
    // The trigger event shares the collision's text, so only the type number (5 against 4) tells
    // them apart.
    EXPECT_EQ(trigger.GetDescription(), collide.GetDescription());
    EXPECT_EQ(picked.GetDescription(), "Trigger: SetPicked is colliding with Entity: 12");
    EXPECT_EQ(stamina.GetDescription(), "StaminaEventType: AddBoostTime with value: 2.500000");
    EXPECT_EQ(click.GetDescription(), "MouseRayClick: 2");
    EXPECT_EQ(hover.GetDescription(), "MouseRayHover: 9");
    EXPECT_EQ(fix.GetDescription(), "");
}
