#include "core/BusSubscription.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Events of this file only, so other tests' subscribers on the process's bus
// never see them.
class Knock : public Event::Event {
public:
    std::int32_t GetType() const override { return 901; }
};
class Chime : public Event::Event {
public:
    std::int32_t GetType() const override { return 902; }
};

std::vector<std::string> g_Log;

struct Door {
    explicit Door(std::string name) : name(std::move(name)) {}
    void OnKnock(Knock&) { g_Log.push_back(name); }

    std::string name;
    Event::BusSubscription<&Door::OnKnock> bus{this};
};

// A door that also hears the chime.
struct ChimeDoor : Door {
    using Door::Door;
    void OnChime(Chime&) { g_Log.push_back(name + " chimed"); }
    Event::BusSubscription<&ChimeDoor::OnChime> chimeBus{this};
};

// On a chime it destroys one door and builds another.
struct Porter {
    std::unique_ptr<ChimeDoor>* destroy = nullptr;
    std::unique_ptr<Door>* build = nullptr;
    void OnChime(Chime&) {
        g_Log.push_back("porter");
        if (destroy)
            destroy->reset();
        if (build)
            *build = std::make_unique<Door>("built");
        destroy = nullptr;
        build = nullptr;
    }
    Event::BusSubscription<&Porter::OnChime> bus{this};
};

TEST(BusSubscription, AnOwnerMadeAgainIsCalledOnceAndADestroyedOneNever) {
    g_Log.clear();
    auto first = std::make_unique<Door>("first");
    Event::GetEventBus().Publish(Knock{});
    first.reset();
    Event::GetEventBus().Publish(Knock{});
    EXPECT_EQ(g_Log, std::vector<std::string>{"first"}) << "a destroyed owner is not called";

    for (int scene = 0; scene < 3; ++scene) {
        g_Log.clear();
        auto again = std::make_unique<Door>("again");
        Event::GetEventBus().Publish(Knock{});
        EXPECT_EQ(g_Log, std::vector<std::string>{"again"}) << "scene " << scene;
    }

    g_Log.clear();
    Door a("a"), b("b");
    Event::GetEventBus().Publish(Knock{});
    EXPECT_EQ(g_Log, (std::vector<std::string>{"a", "b"})) << "every live owner, in the order made";
}

TEST(BusSubscription, OwnersDestroyedOrMadeDuringAPublish) {
    g_Log.clear();
    Porter porter;
    auto doomed = std::make_unique<ChimeDoor>("doomed");
    std::unique_ptr<Door> built;
    // The porter was made first, so it runs first and destroys the door
    // before the door's turn; the door it builds waits for the next event.
    porter.destroy = &doomed;
    porter.build = &built;
    Event::GetEventBus().Publish(Chime{});
    EXPECT_EQ(g_Log, std::vector<std::string>{"porter"});
    ASSERT_NE(built, nullptr);

    g_Log.clear();
    Event::GetEventBus().Publish(Knock{});
    EXPECT_EQ(g_Log, std::vector<std::string>{"built"});
}

} // namespace
