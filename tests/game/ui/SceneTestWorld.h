/*
 * Gives tests a world they drive by hand and a log that turns emitted events into text. The
 * world's timer reads a counter that Step moves on, so a frame lasts as long as the test says. A
 * test attaches the log to channels first, then runs code and compares the collected lines.
 */
#pragma once

#include "core/FrameTimer.h"
#include "core/input/FakeInputDevices.h"
#include "core/input/InputSystem.h"
#include "ecs/SystemMgr.h"
#include "ecs/World.h"
#include "platform/Clock.h"
#include "registration/ComponentRegistration.h"
#include "registration/EventRegistration.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace scenetest {

// The events a test watched, in the order they were emitted, as
// "Display Name(payload,...)".
struct EventLog {
    std::vector<std::string> lines;

    // The channel is handed this log's address, so the log must stay in place while watched events
    // can still be emitted.
    template <class E>
    void Watch(ecs::World& world) {
        AttachTo<E>(world.eventMgr->GetChannel<E>());
    }

    // Numbers use default stream formatting, so 1.0f gives "1". A type outside the branches gives
    // "?", which keeps its place in the payload list.
    template <class T>
    static std::string Show(const T& value) {
        if constexpr (std::is_same_v<T, std::filesystem::path>)
            return value.string();
        else if constexpr (std::is_same_v<T, std::string>)
            return value;
        else if constexpr (std::is_enum_v<T>)
            return std::to_string(static_cast<long long>(value));
        else if constexpr (std::is_arithmetic_v<T>) {
            std::ostringstream out;
            out << value;
            return out.str();
        } else
            return "?";
    }

    void Clear() { lines.clear(); }

private:
    template <class E, class... A>
    void AttachTo(ecs::EcsEvent<A...>* channel) {
        // The plus turns the captureless lambda into a plain function pointer, so the log has to
        // arrive through `self`.
        channel->Attach(
            +[](void* self, A... payload) {
                std::string line = E::record.name;
                line += "(";
                bool first = true;
                ((line += (first ? "" : ","), line += Show(payload), first = false), ...);
                line += ")";
                static_cast<EventLog*>(self)->lines.push_back(line);
            },
            this);
    }
};

// A clock the test moves by hand, in nanoseconds.
struct ManualClock {
    std::shared_ptr<std::uint64_t> now = std::make_shared<std::uint64_t>(0);
    platform::Clock Clock() const {
        // Captures the shared counter rather than `this`, so the returned clock does not depend on
        // the lifetime of this object.
        auto n = now;
        return platform::Clock([n] { return *n; }, 1000000000ull);
    }
    void Advance(double seconds) { *now += static_cast<std::uint64_t>(seconds * 1e9); }
};

// A world with every component type and event channel, its own clock and
// input, and the game-active flag set.
struct UiWorld : ecs::World {
    // Must stay above `timer`, which is built from it: members are initialised in declaration
    // order.
    ManualClock clock;
    FrameTimer timer{clock.Clock()};
    input_test::FakeInputDevices devices;
    Tarnex::InputSystem input;

    UiWorld() {
        Init();
        registration::RegisterAllComponents(*componentMgr);
        registration::RegisterAllEvents(*eventMgr);
        input.SetDevices(&devices);
        SetGameActive(true);
    }
    // The flag outlives the world, so a test that cleared it would otherwise leave it off for the
    // next one.
    ~UiWorld() { SetGameActive(true); }

    // One frame of `seconds` on the clock.
    void Step(double seconds) {
        clock.Advance(seconds);
        timer.Tick();
    }

    // A new entity with the given components, made with EntityCreated.
    template <class... Cs, class F>
    ecs::EntityId Make(F&& init) {
        ecs::Archetype* a = archetypeMgr->GetOrCreateArchetype<Cs...>();
        ecs::EntityId id = ecs::kNoEntity;
        a->CreateEntities<Cs...>(1, [&](Cs*... cs) { init(*cs...); });
        // Relies on the one new entity standing last in the archetype's list.
        id = a->entities.back();
        return id;
    }
    template <class... Cs>
    ecs::EntityId Make() {
        return Make<Cs...>([](Cs&...) {});
    }

    template <class T>
    T& Get(ecs::EntityId id) {
        return *GetComponent<T>(id);
    }
};

} // namespace scenetest
