#pragma once

#include <string>
#include <vector>

#include "ecs/ArchetypeMgr.h"
#include "ecs/BuiltinComponents.h"
#include "ecs/ComponentMgr.h"
#include "ecs/EntityMgr.h"
#include "ecs/EventMgr.h"

// Small data components for ECS tests.
struct TestP {
    int value = 1;
};
struct TestQ {
    float value = 2.0f;
};
struct TestR {
    int value = 3;
    int other = 4;
};
struct TestTag {};

// Owns heap memory, so moves between rows and archetypes are visible to ASan.
struct TestOwning {
    std::string text = "default text that is long enough to live on the heap";
    std::vector<int> numbers{1, 2, 3};
};

// Counts every special member the pools call.
struct TestCounting {
    static inline int constructs = 0, destructs = 0, copies = 0, moves = 0;
    static void ResetCounts() { constructs = destructs = copies = moves = 0; }

    int value = 7;
    TestCounting() { ++constructs; }
    TestCounting(const TestCounting& o) : value(o.value) { ++constructs; }
    TestCounting& operator=(const TestCounting& o) {
        value = o.value;
        ++copies;
        return *this;
    }
    TestCounting& operator=(TestCounting&& o) noexcept {
        value = o.value;
        ++moves;
        return *this;
    }
    ~TestCounting() { ++destructs; }
};

ECS_COMPONENT_RECORD(TestP, ::ecs::ComponentKind::Data, 0x7E57000000000010ull, "Test P");
ECS_COMPONENT_RECORD(TestQ, ::ecs::ComponentKind::Data, 0x7E57000000000020ull, "Test Q");
ECS_COMPONENT_RECORD(TestR, ::ecs::ComponentKind::Data, 0x7E57000000000030ull, "Test R");
ECS_COMPONENT_RECORD(TestTag, ::ecs::ComponentKind::Tag, 0x7E57000000000040ull, "Test Tag");
ECS_COMPONENT_RECORD(TestOwning, ::ecs::ComponentKind::Data, 0x7E57000000000050ull, "Test Owning");
ECS_COMPONENT_RECORD(TestCounting, ::ecs::ComponentKind::Data, 0x7E57000000000060ull, "Test Counting");

namespace ecstest {

// The storage managers linked as a world links them, with the five built-in
// types and the built-in events registered, plus the test components.
struct Storage {
    ecs::EntityMgr entities;
    ecs::ComponentMgr components;
    ecs::EventMgr events;
    ecs::ArchetypeMgr archetypes;

    Storage() {
        components.RegisterComponent<EntityC>();
        components.RegisterComponent<GlobalTag>();
        components.RegisterComponent<Prefab>();
        components.RegisterComponent<PrefabInstance>();
        components.RegisterComponent<PrefabError>();
        components.RegisterComponent<TestP>();
        components.RegisterComponent<TestQ>();
        components.RegisterComponent<TestR>();
        components.RegisterComponent<TestTag>();
        components.RegisterComponent<TestOwning>();
        components.RegisterComponent<TestCounting>();
        events.RegisterBuiltinEvents();
        archetypes.entityMgr = &entities;
        archetypes.componentMgr = &components;
        archetypes.eventMgr = &events;
    }
};

// Records events as text lines, e.g. "out 5 A1", "in 5 A2", "created 3".
struct EventLog {
    std::vector<std::string> lines;
    std::vector<const ecs::Archetype*> names; // archetypes, by first appearance
    std::string NameOf(const ecs::Archetype* a) {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == a)
                return "A" + std::to_string(i + 1);
        names.push_back(a);
        return "A" + std::to_string(names.size());
    }
    void Name(const ecs::Archetype* a) { NameOf(a); }

    void Attach(ecs::EventMgr& events) {
        events.GetChannel<ecs::EntityCreated>()->Attach(
            +[](void* self, ecs::EntityId id) { Add(self, "created " + std::to_string(id)); }, this);
        events.GetChannel<ecs::EntityDestroyed>()->Attach(
            +[](void* self, ecs::EntityId id) { Add(self, "destroyed " + std::to_string(id)); }, this);
        events.GetChannel<ecs::EntityMovedOut>()->Attach(
            +[](void* self, ecs::EntityId id, ecs::Archetype* a) {
                auto* log = static_cast<EventLog*>(self);
                log->lines.push_back("out " + std::to_string(id) + " " + log->NameOf(a));
            },
            this);
        events.GetChannel<ecs::EntityMovedIn>()->Attach(
            +[](void* self, ecs::EntityId id, ecs::Archetype* a) {
                auto* log = static_cast<EventLog*>(self);
                log->lines.push_back("in " + std::to_string(id) + " " + log->NameOf(a));
            },
            this);
        events.GetChannel<ecs::EntityComponentAdded>()->Attach(
            +[](void* self, ecs::EntityId id) { Add(self, "added " + std::to_string(id)); }, this);
        events.GetChannel<ecs::EntityComponentRemoved>()->Attach(
            +[](void* self, ecs::EntityId id) { Add(self, "removed " + std::to_string(id)); }, this);
        events.GetChannel<ecs::EntityComponentChanged>()->Attach(
            +[](void* self, ecs::EntityId id) { Add(self, "changed " + std::to_string(id)); }, this);
    }

private:
    static void Add(void* self, std::string line) { static_cast<EventLog*>(self)->lines.push_back(std::move(line)); }
};

} // namespace ecstest

#include "ecs/World.h"

namespace ecstest {

// A world after Init, with the test components registered.
struct TestWorld : ecs::World {
    TestWorld() {
        Init();
        componentMgr->RegisterComponent<TestP>();
        componentMgr->RegisterComponent<TestQ>();
        componentMgr->RegisterComponent<TestR>();
        componentMgr->RegisterComponent<TestTag>();
        componentMgr->RegisterComponent<TestOwning>();
        componentMgr->RegisterComponent<TestCounting>();
    }
    template <class... Cs>
    ecs::Archetype* Arch(const char* name = nullptr) {
        return archetypeMgr->GetOrCreateArchetype<Cs...>(name);
    }
    template <class... Cs>
    ecs::EntityId Make(const char* name = nullptr) {
        return Arch<Cs...>(name)->CreateEntity()->id;
    }
    ecs::Archetype* ArchetypeOf(ecs::EntityId id) { return entityMgr->GetEntity(id)->archetype; }
};

} // namespace ecstest
