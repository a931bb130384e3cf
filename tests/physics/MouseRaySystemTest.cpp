/*
 * Pins the ray-against-box test on its own, then the picking system that uses it inside a small
 * physics world. Each world test places cameras and clickable boxes, calls Pick for one run of the
 * system and reads what was collected in events.picks. No test sets a cursor position: the
 * expected distances hold for a ray that leaves the camera along -z. Button state lives in the
 * global input system, so tests step it from frame to frame by hand.
 */
#include "PhysicsWorld.h"

namespace {

using phystest::Placed;

TEST(RayIntersectsObb, SlabTest) {
    // The second argument is the full size, so the box reaches from -1 to 1 on each axis: a ray
    // from z = 10 enters at z = 1, after 9 units. The far box at z = -100002 has its near face at
    // -100001, just past the limit of 100000.
    const Aabb unit = Aabb::FromCentre(Vector3(), Vector3(2.0f));
    struct Case {
        const char* name;
        Vector3 origin, direction, boxAt;
        bool hit;
        float distance;
    };
    const Case cases[] = {
        {"straight ahead", {0, 0, 10}, {0, 0, -1}, {0, 0, 0}, true, 9.0f},
        {"from inside", {0.2f, 0.1f, 0}, {0, 0, -1}, {0, 0, 0}, true, 0.0f},
        {"behind the camera", {0, 0, 10}, {0, 0, 1}, {0, 0, 0}, false, 0.0f},
        {"beyond 100000", {0, 0, 0}, {0, 0, -1}, {0, 0, -100002}, false, 0.0f},
        {"parallel, outside the slab", {0, 3, 10}, {0, 0, -1}, {0, 0, 0}, false, 0.0f},
        {"parallel, inside the slab", {0, 0.5f, 10}, {0, 0, -1}, {0, 0, 0}, true, 9.0f},
        {"a NaN direction", {0, 0, 10}, {0, NAN, -1}, {0, 0, 0}, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at a value no case expects, so a hit from inside the box must really write its 0.
        float distance = -1.0f;
        EXPECT_EQ(RayIntersectsObb(c.origin, c.direction, Matrix4x4::Translation(c.boxAt), distance, unit), c.hit);
        if (c.hit) {
            EXPECT_NEAR(distance, c.distance, 1e-4f);
        }
    }
    // Only the largest coordinate counts: vertices from x = -300 to 100 give a half width of 1.
    EXPECT_NEAR((FurthestVertexScaled({{-300, 0, 0}, {100, 50, 0}}, Vector3(1, 0, 0), Vector3(1)) - Vector3(1, 0.5f, 0))
                    .Length(),
                0.0f, 1e-6f);
    // With no vertices there is no furthest one, and the result is the zero vector although the
    // other arguments are not zero.
    EXPECT_EQ(FurthestVertexScaled({}, Vector3(1, 0, 0), Vector3(2)), Vector3());
}

class MouseRayTest : public phystest::PhysicsWorld {
protected:
    // A camera at z = 10 looking down -z (its view is the inverse of its placement).
    ecs::EntityId Camera(const Vector3& at) {
        auto* a = w.archetypeMgr->GetOrCreateArchetype<TransformComponent, CameraComponent>();
        const ecs::EntityId id = a->CreateEntity()->id;
        *w.GetComponent<TransformComponent>(id) = Placed(at);
        // Negating the position inverts the placement only because Placed(at) adds no rotation or
        // scale here; a turned camera would need a full inverse.
        w.GetComponent<CameraComponent>(id)->view = Matrix4x4::Translation(-at);
        return id;
    }
    // The box gets no collider, so its size comes from the transform alone: at scale 1 it reaches
    // 1 unit each way from its position.
    ecs::EntityId Clickable(const TransformComponent& t) {
        auto* a = w.archetypeMgr->GetOrCreateArchetype<TransformComponent, MouseClickableTag>();
        const ecs::EntityId id = a->CreateEntity()->id;
        *w.GetComponent<TransformComponent>(id) = t;
        return id;
    }
    // One frame of picking. Tests that call it again clear the events first, so that their counts
    // cover the last call alone.
    void Pick() { static_cast<ecs::SystemBase*>(mouseRay)->Run(); }
};

TEST_F(MouseRayTest, HoverForEveryBoxUnderTheCursorInQueryOrderAndClickOnPress) {
    Camera(Vector3(0, 0, 10));
    const ecs::EntityId front = Clickable(Placed(Vector3(0, 0, 2)));
    // Turning about z leaves the near face at z = -2, so the distance stays 10 + 2 = 12.
    const ecs::EntityId back = Clickable(Placed(Vector3(0, 0, -3), Quaternion::FromAxisAngle(45, Vector3(0, 0, 1))));
    const ecs::EntityId wide = Clickable(Placed(Vector3(2.5f, 0, 0), Quaternion(), Vector3(3, 1, 1)));
    Clickable(Placed(Vector3(5, 0, 0))); // off the ray

    Pick();
    // The order is that of creation, not of distance: the wide box is entered at z = 1, after 9
    // units, yet comes after the back box at 12. The count is asserted because the lines below
    // index into the list.
    ASSERT_EQ(events.picks.size(), 3u);
    EXPECT_EQ(events.picks[0].entity, front);
    EXPECT_NEAR(events.picks[0].distance, 7.0f, 1e-4f);
    EXPECT_EQ(events.picks[1].entity, back);
    EXPECT_NEAR(events.picks[1].distance, 12.0f, 1e-4f);
    EXPECT_EQ(events.picks[2].entity, wide) << "a box scaled (3, 1, 1) reaches from x = -0.5 to 5.5";
    for (const auto& p : events.picks)
        EXPECT_FALSE(p.click);

    // The left button goes down: a click before each hover, on the first frame only.
    Tarnex::InputSystem& input = Tarnex::g_InputSystem;
    events.Clear();
    input.keyStates[1] = 1;
    Pick();
    // Three boxes with a click and a hover each make 6 events, paired by box rather than all
    // clicks first.
    ASSERT_EQ(events.picks.size(), 6u);
    EXPECT_TRUE(events.picks[0].click);
    EXPECT_EQ(events.picks[0].entity, front);
    EXPECT_FALSE(events.picks[1].click);
    EXPECT_EQ(events.picks[1].entity, front);
    events.Clear();
    input.previousKeyStates[1] = 1;
    input.keyStates[1] = 2;
    Pick();
    EXPECT_EQ(events.picks.size(), 3u) << "held down: hovers only";
}

TEST_F(MouseRayTest, NothingWhenTheCursorIsOffEveryBox) {
    Camera(Vector3(0, 0, 10));
    // Spans y = 2 to 4, so the ray along y = 0 passes beneath it.
    Clickable(Placed(Vector3(0, 3, 0)));
    Clickable(Placed(Vector3(-4, 0, 0)));
    Clickable(Placed(Vector3(0, 0, 20))); // behind the camera
    Pick();
    EXPECT_TRUE(events.picks.empty());
}

TEST_F(MouseRayTest, EveryCameraCastsItsOwnRay) {
    Camera(Vector3(0, 0, 10));
    Camera(Vector3(0, 0, 20));
    const ecs::EntityId box = Clickable(Placed(Vector3()));
    Pick();
    // The near face is at z = 1, so the cameras at 10 and 20 measure 9 and 19, in the order they
    // were created.
    ASSERT_EQ(events.picks.size(), 2u);
    EXPECT_EQ(events.picks[1].entity, box);
    EXPECT_NEAR(events.picks[0].distance + 10.0f, events.picks[1].distance, 1e-4f);

    // Another ray source: the mouse ray of the camera, here aimed off to the side.
    events.Clear();
    // The unary plus turns the captureless lambda into a plain function pointer. A ray along +x
    // from z = 10 or 20 runs parallel to the box, which ends at z = 1, and never enters it.
    SetMouseRaySource({nullptr, +[](CameraComponent&, const TransformComponent&) { return Vector3(1, 0, 0); }});
    Pick();
    EXPECT_TRUE(events.picks.empty());
}

} // namespace
