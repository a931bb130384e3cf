/*
 * Publishes one appearance event on an EventBus and checks that the subscribed listener receives
 * the very same mesh and cube pointers, not copies.
 */
#include "components/engine/MeshComponent.h"
#include "components/events/ChangeResourceCubeAppearanceEvent.h"
#include "components/gameplay/ResourceCubeComponents.h"
#include "core/EventBus.h"

#include <gtest/gtest.h>

namespace {

struct AppearanceListener {
    MeshComponent* mesh = nullptr;
    ResourseCubeComponent* cube = nullptr;
    int calls = 0;
    void On(ChangeResourceCubeAppearanceEvent& e) {
        mesh = e.mesh;
        cube = e.cube;
        ++calls;
    }
};

TEST(ChangeResourceCubeAppearanceEvent, CarriesTheCubesOwnComponentsToItsSubscribers) {
    Event::EventBus bus;
    AppearanceListener listener;
    bus.Subscribe(&listener, &AppearanceListener::On);
    MeshComponent mesh;
    ResourseCubeComponent cube;
    ChangeResourceCubeAppearanceEvent e(&mesh, &cube);
    bus.Publish(e);
    // Checked directly after Publish, so delivery has to happen within that call, and exactly once
    // for a single subscription.
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(listener.mesh, &mesh);
    EXPECT_EQ(listener.cube, &cube);
    EXPECT_EQ(e.GetType(), 15);
    EXPECT_EQ(e.GetDescription(), "ChangeResourceCubeAppearanceEvent");
}

} // namespace
