#pragma once

// The base of the test fixtures built on an ECS world of their own: the world
// `w` (its SetUp initialises and fills it) and the two shortcuts the tests
// use on it.

#include "ecs/World.h"

#include <gtest/gtest.h>

namespace testsupport {

class WorldTest : public testing::Test {
protected:
    ecs::World w;

    // A new entity with default components Cs...
    template <class... Cs>
    ecs::EntityId Make() {
        ecs::Archetype* a = w.archetypeMgr->GetOrCreateArchetype<Cs...>();
        ecs::Entity* e = a->CreateEntity();
        EXPECT_NE(e, nullptr);
        return e->id;
    }
    // The entity's component T; a failure when it has none.
    template <class T>
    T& Get(ecs::EntityId id) {
        T* c = w.GetComponent<T>(id);
        EXPECT_NE(c, nullptr);
        return *c;
    }
};

} // namespace testsupport
