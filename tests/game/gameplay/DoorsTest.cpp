// Doors by their behaviour and switches at a fixed step.
#include "MachineTestWorld.h"

namespace cubetest {
namespace {

using Cube = ResourseCubeComponent;

// Checks when doors open and how their leaves travel, and how switches tilt their levers. MakeDoor
// links a doorway to a leaf and a receptacle; the tests then move the player, seat cubes or change
// the behaviour and step frames. The door's state is read from isDoorOpen, the travel from the
// leaf's height between 0 and 2, and each change of state from the count of sound requests. The
// lever test needs no frames, because its event is handled as soon as it is emitted.
class DoorsTest : public MachineWorld {
protected:
    ecs::EntityId door = ecs::kNoEntity, leaf = ecs::kNoEntity, receptacle = ecs::kNoEntity;

    // A doorway at (10, 0, 0) with one leaf sliding 2 up when open, and a
    // receptacle beside it.
    void MakeDoor(DoorwayComponent::DoorwayBehaviour behaviour, float movementTime = 1.0f) {
        door = Make<DoorwayComponent, TransformComponent, ChildrenComponent>();
        Place(door, Vector3(10.0f, 0.0f, 0.0f));
        Get<DoorwayComponent>(door).defaultBehaviour = behaviour;
        Get<DoorwayComponent>(door).movementTime = movementTime;
        leaf = Make<DoorwayLeafComponent, TransformComponent, ParentComponent>();
        // The leaf's closed position is left at its default, so LeafY reads 0 when closed and 2
        // when fully open.
        Get<DoorwayLeafComponent>(leaf).openedPos = Vector3(0.0f, 2.0f, 0.0f);
        receptacle = Make<ResourceCubeReceptacleComponent, TransformComponent, ParentComponent>();
        Place(receptacle, Vector3(11.0f, 1.0f, 0.0f));
        // The receptacle comes before the leaf, so the door has to tell its children apart by
        // their components and not by position in the list.
        Link(door, {receptacle, leaf});
    }
    void PlayerAt(const Vector3& at) { Place(player, at); }
    float LeafY() { return Get<TransformComponent>(leaf).Position.y; }
    std::size_t Opened() const { return Requests("Sound2D_PlayOneShot", doors::kOpenSound); }
    std::size_t Closed() const { return Requests("Sound2D_PlayOneShot", doors::kCloseSound); }
};

TEST_F(DoorsTest, AProximityDoorOpensStrictlyWithinItsDistanceAndSlidesOpenOverItsTime) {
    MakeDoor(DoorwayComponent::ProximityOpen);
    PlayerAt(Vector3(15.0f, 0.0f, 0.0f)); // exactly 5.0 away
    Run(10);
    EXPECT_EQ(Get<DoorwayComponent>(door).isDoorOpen, 0.0f);
    EXPECT_EQ(Opened(), 0u);
    PlayerAt(Vector3(14.9f, 0.0f, 0.0f));
    Step();
    EXPECT_EQ(Get<DoorwayComponent>(door).isDoorOpen, 1.0f);
    EXPECT_EQ(Opened(), 1u);
    // 59 frames of movement, just short of the 1 s travel time; two more complete it.
    Run(58);
    EXPECT_LT(LeafY(), 2.0f);
    Run(2);
    EXPECT_NEAR(LeafY(), 2.0f, 1e-6f) << "fully open after its movement time";
    EXPECT_EQ(Opened(), 1u) << "one sound for one opening";
    EXPECT_EQ(std::string(doors::kOpenSound), "Resources\\Sounds\\Milestone3\\DoorOpen.wav");
    // Halfway closed, then back: the leaf reverses from where it stands.
    PlayerAt(Vector3(30.0f, 0.0f, 0.0f));
    // Half of the closing time takes the leaf from 2 to about 1. One frame moves it 2/60, about
    // 0.033, so the tolerance allows one frame of difference.
    Run(30);
    EXPECT_EQ(Closed(), 1u);
    EXPECT_NEAR(LeafY(), 1.0f, 0.05f);
    PlayerAt(Vector3(10.0f, 0.0f, 0.0f));
    // Ten frames raise the leaf by about 0.33 from where it was. Had it started again from the
    // closed position, it would be far below 1.
    Run(10);
    EXPECT_GT(LeafY(), 1.0f);
}

TEST_F(DoorsTest, ABatteryDoorOpensOnlyWithAChargedLiveBatterySeated) {
    MakeDoor(DoorwayComponent::BatteryOpen);
    Step();
    EXPECT_EQ(Get<DoorwayComponent>(door).isDoorOpen, 0.0f) << "empty receptacle";
    const ecs::EntityId battery = Seat(receptacle, Cube::Battery, 0.0f);
    Step();
    EXPECT_EQ(Get<DoorwayComponent>(door).isDoorOpen, 0.0f) << "a flat battery";
    // Any charge above zero is enough; the battery does not have to be full.
    CubeOf(battery).Value = 0.1f;
    Step();
    EXPECT_EQ(Get<DoorwayComponent>(door).isDoorOpen, 1.0f);
    EXPECT_EQ(Opened(), 1u);
    // The receptacle still names the battery after it is gone.
    // The door is asked on its own, before the receptacle lets the id go.
    w.DestroyEntity(battery);
    // Carries out the destruction, while the receptacle still holds the old id, as the next line
    // makes sure.
    w.Flush();
    ASSERT_EQ(Get<ResourceCubeReceptacleComponent>(receptacle)._cube, battery);
    w.systemMgr->GetSystem<DoorwaySystem>()->UpdateEntity(Get<TransformComponent>(door), Get<DoorwayComponent>(door),
                                                          Get<ChildrenComponent>(door));
    EXPECT_EQ(Get<DoorwayComponent>(door).isDoorOpen, 0.0f) << "a destroyed battery opens nothing";
    // Full, so that only its type can keep the door shut.
    const ecs::EntityId soil = Seat(receptacle, Cube::Soil, 1.0f);
    Step();
    EXPECT_EQ(Get<ResourceCubeReceptacleComponent>(receptacle)._cube, soil);
    EXPECT_EQ(Get<DoorwayComponent>(door).isDoorOpen, 0.0f) << "not a battery";
}

TEST_F(DoorsTest, FixedBehavioursAndAZeroMovementTime) {
    MakeDoor(DoorwayComponent::StayOpen, 0.0f);
    Step();
    EXPECT_EQ(Opened(), 1u) << "a StayOpen door stored closed turns open on its first frame";
    EXPECT_EQ(LeafY(), 2.0f) << "no travel time: at once, and a number";
    // The behaviour is read again each frame, so a change takes effect in the next one.
    Get<DoorwayComponent>(door).defaultBehaviour = DoorwayComponent::StayClosed;
    Step();
    EXPECT_EQ(Closed(), 1u);
    EXPECT_EQ(LeafY(), 0.0f);
    EXPECT_EQ(Get<DoorwayLeafComponent>(leaf)._value, 0.0f);
}

TEST_F(DoorsTest, LeavesStandStillWhilePaused) {
    MakeDoor(DoorwayComponent::StayOpen);
    // A third of the way through the 1 s travel, so the leaf would visibly move if time went on.
    Run(20);
    const float y = LeafY();
    GetFrameTimer().SetTimeScale(0.0f);
    Run(60);
    EXPECT_EQ(LeafY(), y);
}

TEST_F(DoorsTest, ASwitchTiltsItsLeverToMatchItsState) {
    const ecs::EntityId lever = Make<SwitchComponent, TransformComponent>();
    // The 10 degree tilt matches neither switch state, so the first event has to change it, while
    // the 20 degree turn has to survive both.
    Get<TransformComponent>(lever).SetRotation(Quaternion::FromEulerAngles(Vector3(10.0f, 20.0f, 0.0f)));
    w.eventMgr->Emit<SwitchAnimationEvent>(false, lever);
    Vector3 e = Quaternion::ToEulerAngles(Get<TransformComponent>(lever).Rotation);
    EXPECT_NEAR(e.x, 30.0f, 1e-3f);
    EXPECT_NEAR(e.y, 20.0f, 1e-3f);
    w.eventMgr->Emit<SwitchAnimationEvent>(true, lever);
    e = Quaternion::ToEulerAngles(Get<TransformComponent>(lever).Rotation);
    EXPECT_NEAR(e.x, 0.0f, 1e-3f);
    EXPECT_NEAR(e.y, 20.0f, 1e-3f);
    // The lever stands at 0 from the event before, so an ignored "false" leaves it there and an
    // obeyed one would tilt it to 30.
    SetGameActive(false);
    w.eventMgr->Emit<SwitchAnimationEvent>(false, lever);
    EXPECT_NEAR(Quaternion::ToEulerAngles(Get<TransformComponent>(lever).Rotation).x, 0.0f, 1e-3f)
        << "not while the game is inactive";
}

} // namespace
} // namespace cubetest
