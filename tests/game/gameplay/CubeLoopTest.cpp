// The cube loop at a fixed step with scripted input: pick, carry, seat under
// the UV lamp, grow, eat; the charger and the fuel sockets.
#include "CubeTestWorld.h"

#include <cmath>

namespace cubetest {
namespace {

using Cube = ResourseCubeComponent;

// Plays the cube loop through the running systems: each test places cubes and receptacles, feeds
// button and key states to Step, and reads the result from components, the sound recorder and the
// recorded stamina requests. The fixture adds nothing to CubeWorld, whose SetUp gives every test a
// new camera at the origin, a player and an emptied stamina record. Within a test the steps build
// on each other, so frame counts and their order matter: 60 frames are one second. Times are
// checked by stopping just short of the expected moment and then running just past it.
class CubeLoopTest : public CubeWorld {};

TEST_F(CubeLoopTest, SoilIsPickedCarriedSeatedGrownIntoFoodAndEaten) {
    // Cube( calls the fixture's method while Cube::Soil goes through the alias, because name
    // lookup before :: ignores functions.
    const ecs::EntityId soil = Cube(Cube::Soil, 0.5f, Vector3(0.0f, 0.0f, -2.0f));
    // Starts as a solid collider, so that both the switch to trigger while carried and the return
    // to false after seating can be seen.
    Get<CollisionObjectComponent>(soil).IsTrigger = false;
    const ecs::EntityId uv = Make<TransformComponent, ResourceCubeReceptacleComponent, UVLightTag>();
    // The cube will be held at (0, 0, -1.5), which puts the receptacle exactly 1.2 to its side.
    Place(uv, Vector3(1.2f, 0.0f, -1.5f));

    Step({{kLmb, 1}});
    EXPECT_TRUE(CubeOf(soil).IsPicked);
    EXPECT_TRUE(Get<CollisionObjectComponent>(soil).IsTrigger);
    EXPECT_EQ(Sounds(cubes::kPickupSound), 1u);
    EXPECT_EQ(std::string(cubes::kPickupSound), "Resources\\Sounds\\Milestone3\\CubePickup.wav");
    EXPECT_NEAR(At(soil).z, -1.5f, 1e-5f) << "carried 1.5 ahead of the view";
    // Letting the button go does not drop the cube; it stays in the hands and follows the camera
    // in the next steps.
    Step({{kLmb, 0}});
    EXPECT_EQ(Get<ResourceCubeReceptacleComponent>(uv)._cube, ecs::kNoEntity) << "1.2 away: not yet taken";

    // The player steps right: the carried cube comes within 0.4 of the lamp's receptacle.
    Place(camera, Vector3(0.9f, 0.0f, 0.0f));
    // The hold point is now (0.9, 0, -1.5), 0.3 from the receptacle. Two frames leave room for the
    // cube to follow the camera and then be taken.
    Step();
    Step();
    EXPECT_EQ(Get<ResourceCubeReceptacleComponent>(uv)._cube, soil);
    EXPECT_FALSE(CubeOf(soil).IsPicked) << "the seated cube is dropped";
    EXPECT_FALSE(Get<CollisionObjectComponent>(soil).IsTrigger) << "its own collider flag comes back";
    EXPECT_EQ(Sounds(cubes::kReleaseSound), 1u);
    EXPECT_NEAR(At(soil).x, 1.2f, 1e-5f);

    // From 0.5 the growth takes 15 s.
    Run(14 * 60);
    // Growth adds 0.5 in 15 s, so after 14 s the value is about 0.5 + 14/30 = 0.97: past the last
    // sprout stage but still soil.
    EXPECT_EQ(CubeOf(soil).Type, Cube::Soil);
    EXPECT_EQ(Get<MeshComponent>(soil).MeshID, LookId(true, 9)) << "second sprout past 0.75";
    // 16 s in all, one second past the end of the growth.
    Run(2 * 60);
    EXPECT_EQ(CubeOf(soil).Type, Cube::Plant);
    EXPECT_EQ(CubeOf(soil).Value, 1.0f);
    EXPECT_EQ(Sounds(cubes::kPlantGrowSound), 1u);
    EXPECT_EQ(Get<MeshComponent>(soil).MeshID, LookId(true, 11)) << "the food model";
    EXPECT_EQ(Get<MeshComponent>(soil).Material_id, LookId(false, 6));

    // The cube is eaten straight from the receptacle, without being picked up again.
    Step({{kF, 1}});
    EXPECT_FALSE(Alive(soil)) << "eaten";
    ASSERT_EQ(StaminaRecorder::Get().types.size(), 1u);
    EXPECT_EQ(StaminaRecorder::Get().types[0], Tarnex::StaminaEvent::FoodBoost);
    // The receptacle still holds the id of the eaten cube until another frame has run.
    Step({{kF, 0}});
    EXPECT_EQ(Get<ResourceCubeReceptacleComponent>(uv)._cube, ecs::kNoEntity) << "the receptacle lets the eaten cube go";
}

TEST_F(CubeLoopTest, EatingWhileCarryingReleasesFirstAndABlockedPlayerEatsNothing) {
    const ecs::EntityId water = Cube(Cube::Water, 1.0f, Vector3(0.0f, 0.0f, -2.0f));
    Get<PlayerComponent>(player)._isEatingBlocked = true;
    Step({{kLmb, 1}});
    ASSERT_TRUE(CubeOf(water).IsPicked);
    // The block stops the eating only; the cube is still in the hands for the second attempt.
    Step({{kF, 1}});
    EXPECT_TRUE(Alive(water)) << "a boost runs: the cube stays";
    EXPECT_TRUE(StaminaRecorder::Get().types.empty());

    Get<PlayerComponent>(player)._isEatingBlocked = false;
    // F is down again with no 0 sent in between, so clearing the block is the only change that
    // lets the cube be eaten.
    Step({{kF, 1}});
    EXPECT_FALSE(Alive(water));
    EXPECT_EQ(Sounds(cubes::kReleaseSound), 1u) << "let go before it disappears";
    ASSERT_EQ(StaminaRecorder::Get().types.size(), 1u);
    EXPECT_EQ(StaminaRecorder::Get().types[0], Tarnex::StaminaEvent::WaterBoost);

    // If eating had left the old cube registered as carried, this pick would fail.
    const ecs::EntityId next = Cube(Cube::Soil, 0.0f, Vector3(0.0f, 0.0f, -2.0f));
    Step({{kLmb, 1}});
    EXPECT_TRUE(CubeOf(next).IsPicked) << "the hands are free at once";
}

TEST_F(CubeLoopTest, ABatteryOnTheChargerFillsInThirtySecondsAndStopsWhereItIsTakenOff) {
    const ecs::EntityId charger =
        Make<TransformComponent, ResourceCubeReceptacleComponent, ChargeBatteryReceptacleComponent>();
    Place(charger, Vector3(5.0f, 0.0f, 0.0f));
    // 0.3 from the charger, which takes the battery by nearness alone, with no pick or carry.
    const ecs::EntityId battery = Cube(Cube::Battery, 0.0f, Vector3(5.3f, 0.0f, 0.0f));
    Step();
    EXPECT_EQ(Get<ChargeBatteryReceptacleComponent>(charger)._cube, battery);
    EXPECT_EQ(Get<MeshComponent>(battery).MeshID, LookId(true, 4));
    // With the seating step this makes 900 frames, 15 s, so half of the 30 s charge.
    Run(15 * 60 - 1);
    EXPECT_NEAR(CubeOf(battery).Value, 0.5f, 0.002f);
    EXPECT_EQ(Get<MeshComponent>(battery).MeshID, LookId(true, 5));
    Run(15 * 60);
    EXPECT_NEAR(CubeOf(battery).Value, 1.0f, 0.001f);
    // The exact comparison with 1.0 holds only if the charge is capped, since these frames run
    // past the full 30 s.
    Run(2);
    EXPECT_EQ(CubeOf(battery).Value, 1.0f);
    EXPECT_EQ(Get<MeshComponent>(battery).MeshID, LookId(true, 7)) << "full";

    const ecs::EntityId other = Cube(Cube::Battery, 0.25f, Vector3(-5.0f, 0.0f, 0.0f));
    const ecs::EntityId charger2 =
        Make<TransformComponent, ResourceCubeReceptacleComponent, ChargeBatteryReceptacleComponent>();
    Place(charger2, Vector3(-5.2f, 0.0f, 0.0f));
    Step();
    // Moved without a pick, to 2.2 from the charger, so distance alone has to end the charging.
    Place(other, Vector3(-3.0f, 0.0f, 0.0f)); // carried away
    Run(60);
    // One frame adds 1/60/30, about 0.00056. The tolerance of 0.0001 is smaller than that, so a
    // second charging frame would fail here.
    EXPECT_NEAR(CubeOf(other).Value, 0.25f + 1.0f / 60.0f / 30.0f, 1e-4f) << "charging stops where it stands";
    EXPECT_EQ(Get<ChargeBatteryReceptacleComponent>(charger2)._cube, ecs::kNoEntity);
}

TEST_F(CubeLoopTest, AFullFuelCellNearTheSocketCountsOnceAndIsDrainedInFiveSeconds) {
    const ecs::EntityId ship = Make<ShipComponent>();
    Make<ShipComponent>(); // a second active ship drains nothing twice
    const ecs::EntityId socket = Make<TransformComponent, ResourceCubeReceptacleComponent, FuelCubeReceptacleTag>();
    Place(socket, Vector3(0.0f, -3.0f, 0.0f));
    const ecs::EntityId far = Cube(Cube::FuelCell, 1.0f, Vector3(0.1f, -3.0f, 0.0f));
    Step();
    EXPECT_EQ(Get<ResourceCubeReceptacleComponent>(socket)._cube, ecs::kNoEntity) << "0.1 away is not taken";
    // 0.09 is just inside the limit of 0.1, which is itself excluded.
    Get<TransformComponent>(far).Position = Vector3(0.09f, -3.0f, 0.0f);
    Step();
    EXPECT_EQ(Get<ResourceCubeReceptacleComponent>(socket)._cube, far);
    EXPECT_EQ(Get<ShipComponent>(ship).fuelCells, 1);
    EXPECT_EQ(Sounds(cubes::kFuelAttachSound), 1u);
    EXPECT_NEAR(At(far).x, 0.0f, 1e-6f);
    // 299 frames since the cell was seated, one short of 5 s. Drained once per ship, it would have
    // been gone after about 150.
    Run(5 * 60 - 2);
    EXPECT_TRUE(Alive(far)) << "two ships do not drain it twice as fast";
    Run(3);
    EXPECT_FALSE(Alive(far));
    // The cell was counted when it was seated; using it up adds nothing.
    EXPECT_EQ(Get<ShipComponent>(ship).fuelCells, 1);
    EXPECT_EQ(Sounds(cubes::kFuelAttachSound), 1u);
}

TEST_F(CubeLoopTest, TwoCellsAtOnceCountExactlyOnceEach) {
    const ecs::EntityId ship = Make<ShipComponent>();
    const ecs::EntityId socket = Make<TransformComponent, ResourceCubeReceptacleComponent, FuelCubeReceptacleTag>();
    Place(socket, Vector3(0.0f, -3.0f, 0.0f));
    // Both cells lie within 0.1 of the socket, at 0.05 and 0.08, so distance decides which goes
    // first.
    const ecs::EntityId a = Cube(Cube::FuelCell, 1.0f, Vector3(0.05f, -3.0f, 0.0f));
    const ecs::EntityId b = Cube(Cube::FuelCell, 1.0f, Vector3(0.0f, -3.0f, 0.08f));
    Step();
    EXPECT_EQ(Get<ResourceCubeReceptacleComponent>(socket)._cube, a) << "the nearer one";
    EXPECT_EQ(Get<ShipComponent>(ship).fuelCells, 1);
    EXPECT_EQ(CubeOf(b).Value, 1.0f) << "the other waits, full";
    // 300 frames drain the first cell and the two extra ones let the socket take the waiting one.
    Run(5 * 60 + 2);
    EXPECT_FALSE(Alive(a));
    EXPECT_EQ(Get<ResourceCubeReceptacleComponent>(socket)._cube, b);
    Run(5 * 60 + 2);
    EXPECT_FALSE(Alive(b));
    EXPECT_EQ(Get<ShipComponent>(ship).fuelCells, 2);
    EXPECT_EQ(Sounds(cubes::kFuelAttachSound), 2u);
}

} // namespace
} // namespace cubetest
