// Use, pick and release through the gameplay view; the mended faults of
// picking, seating and drifting.
#include "CubeTestWorld.h"

#include "components/story/ObjectiveComponent.h"

namespace cubetest {
namespace {

using Cube = ResourseCubeComponent;

// Feeds key states into stepped frames and then reads component state and the recorded sound
// requests to check use, pick, release, the map, seating, looks and drift. The view looks along
// -z, so an entity placed straight ahead is the target, and a test removes one target before it
// puts the next in the same place. A key keeps its state until a later step changes it, which is
// why presses are followed by a step that lets the key up. Some cases skip the keys and set a
// request flag or publish an event, to reach the same behaviour another way.
class InteractionTest : public CubeWorld {};

TEST_F(InteractionTest, ASwitchWithinReachTogglesOncePerPressWhateverTheCameras) {
    Make<TransformComponent, CameraComponent>(); // a second camera, not the gameplay one
    struct Case {
        float distance;
        bool toggles;
    };
    for (const Case c : {Case{2.99f, true}, Case{3.0f, false}}) {
        SCOPED_TRACE(c.distance);
        const ecs::EntityId lever = Make<TransformComponent, SwitchComponent>();
        // The centre lies 0.5 beyond the tested distance: 2.99 puts it at z = -3.49 and the switch
        // toggles, 3.0 puts it at z = -3.5 and it does not, so the limit itself is out of reach.
        Place(lever, Vector3(0.0f, 0.0f, -(c.distance + 0.5f)));
        Step({{kF, 1}});
        EXPECT_EQ(Get<SwitchComponent>(lever).switchState, c.toggles);
        EXPECT_EQ(Sounds(cubes::kSwitchSound), c.toggles ? 1u : 0u);
        w.DestroyEntity(lever);
        // The key goes up and the record is emptied, so the second case starts with a fresh press
        // and a count of zero.
        Step({{kF, 0}});
        recorder->Clear();
    }
}

TEST_F(InteractionTest, NothingUnderTheCrosshairPublishesNothing) {
    // Four units to the side at a depth of two, the cube is well off the line of sight, though
    // near enough to catch a pick that ignores direction.
    const ecs::EntityId aside = Cube(Cube::Soil, 0.0f, Vector3(4.0f, 0.0f, -2.0f));
    Step({{kLmb, 1}});
    Step({{kLmb, 0}, {kRmb, 1}});
    // This asks for a release with nothing in hand and without the mouse button; the flag must
    // still be cleared, or it would drop the next cube picked.
    Get<PlayerComponent>(player)._isResCubeReleaseRequested = true;
    Step({{kRmb, 0}});
    EXPECT_FALSE(CubeOf(aside).IsPicked);
    EXPECT_TRUE(recorder->Requests().empty());
    EXPECT_FALSE(Get<PlayerComponent>(player)._isResCubeReleaseRequested) << "a request is consumed anyway";
}

TEST_F(InteractionTest, OneCubeInHandAndItsOwnTriggerFlagComesBack) {
    const ecs::EntityId first = Cube(Cube::Water, 1.0f, Vector3(0.0f, 0.0f, -2.0f));
    // Carrying turns the collider into a trigger, so a release has to restore the value from
    // before the pick. Starting at true tells that apart from a release that simply writes false.
    Get<CollisionObjectComponent>(first).IsTrigger = true; // a cube whose collider is a trigger anyway
    Step({{kLmb, 1}});
    ASSERT_TRUE(CubeOf(first).IsPicked);
    const ecs::EntityId second = Cube(Cube::Soil, 0.0f, Vector3(0.0f, -0.2f, -1.0f));
    Step({{kLmb, 1}});
    EXPECT_FALSE(CubeOf(second).IsPicked) << "a second pick while holding is ignored";
    w.DestroyEntity(second);
    Step({{kLmb, 0}, {kRmb, 1}});
    EXPECT_FALSE(CubeOf(first).IsPicked);
    EXPECT_TRUE(Get<CollisionObjectComponent>(first).IsTrigger);
    EXPECT_EQ(Sounds(cubes::kPickupSound), 1u);
    EXPECT_EQ(Sounds(cubes::kReleaseSound), 1u);
}

TEST_F(InteractionTest, APausedOrInactiveGameLeavesTheCubeInHandUntouched) {
    const ecs::EntityId cube = Cube(Cube::Soil, 0.0f, Vector3(0.0f, 0.0f, -2.0f));
    Step({{kLmb, 1}});
    ASSERT_TRUE(CubeOf(cube).IsPicked);
    // The two ways of stopping the game, a zero time scale and the inactive state, are tried in
    // turn on the same held cube.
    for (const bool paused : {true, false}) {
        SCOPED_TRACE(paused ? "paused" : "inactive");
        if (paused)
            GetFrameTimer().SetTimeScale(0.0f);
        else
            SetGameActive(false);
        // The view is raised so that a cube which is carried again must end at y = 1, not at the
        // height where it was picked.
        Place(camera, Vector3(0.0f, 1.0f, 0.0f));
        Step({{kRmb, 1}, {kF, 1}});
        Get<TransformComponent>(cube).Position = Vector3(0.0f, -5.0f, -1.5f); // would fall through the floor
        // The event is a second way to release, beside the right button; both must be ignored
        // while the game is stopped.
        Tarnex::InteractiveTriggerEvent release("SetReleased", cube);
        Event::GetEventBus().Publish(release);
        EXPECT_TRUE(CubeOf(cube).IsPicked);
        EXPECT_TRUE(Get<CollisionObjectComponent>(cube).IsTrigger);
        GetFrameTimer().SetTimeScale(1.0f);
        SetGameActive(true);
        // The keys go up in the step that resumes the game, so a press made while it was stopped
        // must not take effect late.
        Step({{kRmb, 0}, {kF, 0}});
        EXPECT_NEAR(At(cube).y, 1.0f, 1e-5f) << "still carried once the game runs again";
    }
    EXPECT_TRUE(Alive(cube));
    EXPECT_EQ(Sounds(cubes::kReleaseSound), 0u);
}

// Once the game over has begun nothing is used, picked or released, whatever
// is under the crosshair or in hand.
TEST_F(InteractionTest, NothingIsUsedPickedOrReleasedOnceTheGameOverHasBegun) {
    // The type is registered here, ahead of the Make below that builds an entity with it.
    uitest::RegisterComponents<ObjectiveComponent>(w);
    const ecs::EntityId run = Make<PlayerComponent, ObjectiveComponent>();
    const auto gameOver = [&](bool over) {
        Get<ObjectiveComponent>(run).currentObjective = over ? Objectives::GAME_OVER : Objectives::NONE;
    };
    gameOver(true);
    const ecs::EntityId lever = Make<TransformComponent, SwitchComponent>();
    Place(lever, Vector3(0.0f, 0.0f, -2.0f));
    Step({{kF, 1}});
    Step({{kF, 0}});
    EXPECT_FALSE(Get<SwitchComponent>(lever).switchState);
    // The lever stood where the cube goes next and would be in the way of the pick.
    w.DestroyEntity(lever);

    const ecs::EntityId cube = Cube(Cube::Soil, 0.0f, Vector3(0.0f, 0.0f, -2.0f));
    Step({{kLmb, 1}});
    Step({{kLmb, 0}});
    EXPECT_FALSE(CubeOf(cube).IsPicked);
    // The same cube in the same place is picked once the objective is NONE, which shows that the
    // refusal above came from the game over and not from aim or reach.
    gameOver(false);
    Step({{kLmb, 1}});
    Step({{kLmb, 0}});
    ASSERT_TRUE(CubeOf(cube).IsPicked) << "picked before the game over";
    gameOver(true);
    Step({{kRmb, 1}});
    // Both the right button and the request flag ask for the release, so neither way may get past
    // the game over.
    Get<PlayerComponent>(player)._isResCubeReleaseRequested = true;
    Step({{kRmb, 0}});
    EXPECT_TRUE(CubeOf(cube).IsPicked) << "not released after it";
    EXPECT_EQ(Sounds(cubes::kSwitchSound), 0u);
    EXPECT_EQ(Sounds(cubes::kReleaseSound), 0u);
}

TEST_F(InteractionTest, AFuelCellIsTakenOnlyFullAndTheHiddenCubeSpeaksOnce) {
    std::vector<std::string> lines;
    // The lambda captures nothing and reaches the vector through its self pointer, so the vector
    // has to outlive every narration event emitted in this test.
    w.eventMgr->GetChannel<NarrationTriggerEvent>()->Attach(
        +[](void* self, std::string id, bool) { static_cast<std::vector<std::string>*>(self)->push_back(id); },
        &lines, "narration recorder");
    const ecs::EntityId cell = Cube(Cube::FuelCell, 0.99f, Vector3(0.0f, 0.0f, -2.0f));
    Step({{kLmb, 1}});
    EXPECT_FALSE(CubeOf(cell).IsPicked);
    CubeOf(cell).Value = 1.0f;
    Step({{kLmb, 0}});
    Step({{kLmb, 1}});
    EXPECT_TRUE(CubeOf(cell).IsPicked);
    // The cell is destroyed while in hand, and the hidden cube must still be pickable afterwards.
    w.DestroyEntity(cell);
    Step({{kRmb, 1}});

    const ecs::EntityId hidden = Make<TransformComponent, MeshComponent, CollisionObjectComponent, RigidBodyComponent,
                                      ResourseCubeComponent, HiddenCubeTag>();
    Place(hidden, Vector3(0.0f, 0.0f, -2.0f));
    // Two full rounds of pick and release; the line may be recorded in the first one only.
    for (int i = 0; i < 2; ++i) {
        Step({{kLmb, 1}, {kRmb, 0}});
        Step({{kLmb, 0}, {kRmb, 1}});
    }
    EXPECT_EQ(lines, std::vector<std::string>{"EasterEggFound"});
}

TEST_F(InteractionTest, TheMapShowsExactlyWhileTabIsHeld) {
    const ecs::EntityId map = Make<MapTag, MeshComponent>();
    Step({{kTab, 1}});
    EXPECT_TRUE(Get<MeshComponent>(map).Active);
    Step();
    EXPECT_TRUE(Get<MeshComponent>(map).Active) << "held";
    Step({{kTab, 0}});
    EXPECT_FALSE(Get<MeshComponent>(map).Active);
}

TEST_F(InteractionTest, AReceptacleSeatsOnlyTheNearestOfTwoCubes) {
    const ecs::EntityId holder = Make<TransformComponent, ResourceCubeReceptacleComponent>();
    Place(holder, Vector3(10.0f, 0.0f, 0.0f));
    // The cubes are 0.1 and 0.3 from the holder, on different axes, so only a comparison of real
    // distances picks the right one.
    const ecs::EntityId near = Cube(Cube::Soil, 0.0f, Vector3(10.1f, 0.0f, 0.0f));
    const ecs::EntityId far = Cube(Cube::Water, 1.0f, Vector3(10.0f, 0.3f, 0.0f));
    Step();
    EXPECT_EQ(Get<ResourceCubeReceptacleComponent>(holder)._cube, near);
    EXPECT_NEAR(At(near).x, 10.0f, 1e-6f);
    EXPECT_NEAR(At(far).y, 0.3f, 1e-6f) << "the other cube stays where it was";
    // The seat must empty in this step, and the other cube, still 0.3 away, does not take the
    // place.
    Place(near, Vector3(11.0f, 0.0f, 0.0f)); // carried away
    Step();
    EXPECT_EQ(Get<ResourceCubeReceptacleComponent>(holder)._cube, ecs::kNoEntity);
}

TEST_F(InteractionTest, LooksFollowTypeAndFill) {
    struct Case {
        Cube::Cubetype type;
        float value;
        int material, model;
    };
    // Values sit on and just under the steps: soil at 0.24 keeps model 1 and at 0.25 gets model 2,
    // while a battery at 0.999 has model 6 and only 1.0 gives model 7. Material and model are
    // indexes that LookId turns into the loaded ids.
    const Case cases[] = {
        {Cube::Default, 0.0f, 0, 0}, {Cube::Soil, 0.24f, 1, 1},     {Cube::Soil, 0.25f, 1, 2},
        {Cube::Soil, 0.5f, 1, 8},    {Cube::Soil, 0.75f, 1, 9}, // material 5 is the soil file again, loaded once
        {Cube::Water, 0.0f, 2, 3},
        {Cube::Battery, 0.32f, 3, 4}, {Cube::Battery, 0.33f, 3, 5}, {Cube::Battery, 0.999f, 3, 6},
        {Cube::Battery, 1.0f, 3, 7}, {Cube::Plant, 1.0f, 6, 11},    {Cube::FuelCell, 0.5f, 4, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.value));
        const ecs::EntityId id = Cube(c.type, c.value, Vector3(20.0f, 0.0f, 0.0f));
        ChangeResourceCubeAppearanceEvent look(id);
        Event::GetEventBus().Publish(look);
        EXPECT_EQ(Get<MeshComponent>(id).MeshID, LookId(true, c.model));
        EXPECT_EQ(Get<MeshComponent>(id).Material_id, LookId(false, c.material));
        w.DestroyEntity(id);
        w.Flush();
    }
}

TEST_F(InteractionTest, RestingCubesUnderTheLampDriftFromTheSeededEngine) {
    const ecs::EntityId lamp = Make<TransformComponent, CollisionObjectComponent, UVLightTag>();
    Place(lamp, Vector3(0.0f, 10.0f, 0.0f));
    Get<CollisionObjectComponent>(lamp).Radius = 2.0f;
    // The lamp's radius is 2: this cube is 0.5 from its centre, while the one at y = 13 is 3 away
    // and gets no drift.
    const ecs::EntityId resting = Cube(Cube::Soil, 0.0f, Vector3(0.5f, 10.0f, 0.0f));
    const ecs::EntityId moving = Cube(Cube::Soil, 0.0f, Vector3(-0.5f, 10.0f, 0.0f));
    Get<RigidBodyComponent>(moving).Velocity = Vector3(0.0f, -1.0f, 0.0f);
    const ecs::EntityId outside = Cube(Cube::Soil, 0.0f, Vector3(0.0f, 13.0f, 0.0f));

    // The first seeding foretells the two draws and the second makes the system repeat them, so
    // the values can be compared exactly. This holds only while x is drawn before z and no other
    // draw comes first in the step, such as one for the moving cube.
    SeedRandomEngine(11);
    const float x = FloatingUVCubesSystem::DriftComponent();
    const float z = FloatingUVCubesSystem::DriftComponent();
    SeedRandomEngine(11);
    Step();
    const Vector3 v = Get<RigidBodyComponent>(resting).Velocity;
    EXPECT_EQ(v.x, x);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_EQ(v.z, z);
    // Each component lies in [-0.2, 0.25) but outside the gap around zero: 0.04 would fail, 0.05
    // passes. A drifting cube therefore moves visibly on both axes.
    for (const float c : {x, z}) {
        EXPECT_GE(c, -0.2f);
        EXPECT_LT(c, 0.25f);
        EXPECT_FALSE(c > -0.05f && c < 0.05f);
    }
    EXPECT_EQ(Get<RigidBodyComponent>(moving).Velocity.y, -1.0f) << "a moving cube is left alone";
    EXPECT_EQ(Get<RigidBodyComponent>(outside).Velocity.x, 0.0f);
}

} // namespace
} // namespace cubetest
