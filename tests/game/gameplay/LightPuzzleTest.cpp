// The light puzzle at a fixed step with a seeded engine: the hidden order,
// the display, right and wrong pulls, the levers and the soil machine.
#include "MachineTestWorld.h"

namespace cubetest {
namespace {

using Cube = ResourseCubeComponent;

// Plays the light puzzle by setting the _isOn flag of its button and slots and letting fixed steps
// run. Each slot is the parent of a light and a lever, and the seated water lets the machine that
// makes soil accept the button. The calls have an order: a first step deals the hidden order, the
// button shows it, and only then do pulls count. _expectedIndex tells the stage, -1 while the
// button is wanted and 1 once the order has been shown.
class LightPuzzleTest : public MachineWorld {
protected:
    Machine machine{};
    ecs::EntityId button = ecs::kNoEntity;
    // The three lists run in parallel: entry i of each belongs to the same slot.
    std::vector<ecs::EntityId> slots, lights, levers;

    void SetUp() override {
        MachineWorld::SetUp();
        machine = MakeMachine(Vector3(6.0f, 0.0f, -6.0f), {Input(Cube::Water)}, Cube::Soil, 1, 1.0f);
        Seat(machine.receptacles[0], Cube::Water, 1.0f);
        button = Make<LightPuzzleComponent, TransformComponent>();
        for (int i = 0; i < 3; ++i)
            AddSlot(static_cast<float>(i));
    }
    void AddSlot(float x) {
        const ecs::EntityId slot = Make<LightPuzzleComponent, ChildrenComponent, TransformComponent>();
        Place(slot, Vector3(x, 0.0f, -4.0f));
        const ecs::EntityId light = Make<LightPuzzleComponent, ParentComponent, TransformComponent, MeshComponent>();
        // The lit material and the one on the mesh start out different, so the two states of a
        // light can be told apart.
        Get<LightPuzzleComponent>(light).LightMaterialID = LookId(false, 9);
        Get<MeshComponent>(light).Material_id = LookId(false, 8);
        const ecs::EntityId lever = Make<LightPuzzleComponent, ParentComponent, TransformComponent, MeshComponent>();
        LightPuzzleComponent& l = Get<LightPuzzleComponent>(lever);
        l.Type = LightPuzzleComponent::Lever;
        l.StartPosition = Vector3(0.0f, 0.0f, 0.0f);
        // Start and end hold Euler angles in degrees, not places: the lever turns from 0 to 170
        // about x.
        l.EndPosition = Vector3(170.0f, 0.0f, 0.0f);
        Link(slot, {light, lever});
        slots.push_back(slot);
        lights.push_back(light);
        levers.push_back(lever);
    }
    LightPuzzleSystem& Puzzle() { return *w.systemMgr->GetSystem<LightPuzzleSystem>(); }
    int Index(std::size_t slot) { return Get<LightPuzzleComponent>(slots[slot])._sequenceIndex; }
    // The slot that holds place k of the hidden order.
    std::size_t SlotOf(int k) {
        for (std::size_t i = 0; i < slots.size(); ++i)
            if (Index(i) == k)
                return i;
        // A missing place fails the test but still returns a valid index, so the caller can go on
        // without reading past the lists.
        ADD_FAILURE() << "no slot " << k;
        return 0;
    }
    bool Lit(std::size_t i) { return Get<LightPuzzleComponent>(lights[i])._isOn; }
    // On a button or slot the flag is a request to use it; on a light, the same field is what Lit
    // reads.
    void Use(ecs::EntityId id) { Get<LightPuzzleComponent>(id)._isOn = true; }
    // Presses the button and waits for the display to end.
    void ShowOrder() {
        Use(button);
        // The blinks take 1.8 s and each slot 0.3 s more: three slots give 2.7 s, about 162 frames
        // at 60 a second, and the 4 extra absorb rounding.
        Run(static_cast<int>((1.8 + 0.3 * static_cast<double>(slots.size())) * 60.0) + 4);
    }
    // Pulls one slot and waits for its lever to come back.
    void PullSlot(std::size_t i) {
        Use(slots[i]);
        Run(50);
    }
};

TEST_F(LightPuzzleTest, TheDisplayBlinksThreeTimesThenLightsTheSlotsInTheirOrderWithTheirTones) {
    Step();
    // The indexes are read after the first step, which deals them. They are sorted because the
    // order is shuffled and only the set 1, 2, 3 is certain.
    std::vector<int> order{Index(0), Index(1), Index(2)};
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3})) << "a shuffled order 1..N";
    EXPECT_EQ(Puzzle()._expectedIndex, -1);
    Use(button);
    std::vector<std::pair<int, std::string>> tones; // frame, sound
    for (int frame = 0; frame < 170; ++frame) {
        // Emptying the record before each step ties every tone to the frame that asked for it.
        recorder->Clear();
        Step();
        for (const std::string& p : OneShots3D())
            tones.emplace_back(frame, p);
    }
    // Three blinks of all lights at 0, 0.6 and 1.2 s, each with the three tones.
    ASSERT_EQ(tones.size(), 12u);
    // Entries 0 to 8 are the blinks, three tones each, so entry 3 opens the second blink at 0.6 s,
    // which is frame 36. Entries 9 to 11 are the single lights.
    EXPECT_NEAR(tones[3].first, 36, 1);
    EXPECT_NEAR(tones[6].first, 72, 1);
    // Then one light at a time: index 1 at 1.8 s, 2 at 2.1 s, 3 at 2.4 s.
    EXPECT_NEAR(tones[9].first, 108, 1);
    EXPECT_NEAR(tones[10].first, 126, 1);
    EXPECT_NEAR(tones[11].first, 144, 1);
    EXPECT_EQ(tones[9].second, minigame::kTone1);
    EXPECT_EQ(tones[10].second, minigame::kTone2);
    EXPECT_EQ(tones[11].second, minigame::kTone3);
    EXPECT_EQ(Puzzle()._expectedIndex, 1);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_FALSE(Lit(i));
}

TEST_F(LightPuzzleTest, PullsInTheOrderStartTheSoilMachineAndDrawANewOrder) {
    Step();
    ShowOrder();
    for (int k = 1; k <= 3; ++k) {
        // The slot is looked up before the pull, because the third pull solves the puzzle and
        // deals a new order, after which place 3 may belong to another slot.
        const std::size_t i = SlotOf(k);
        PullSlot(i);
        EXPECT_TRUE(Lit(i)) << "slot " << k << " lights";
    }
    EXPECT_TRUE(MachineOf(machine)._isRunning) << "solved";
    EXPECT_EQ(Requests("Sound3D_PlayOneShot", minigame::kLeverSound), 3u);
    EXPECT_EQ(Puzzle()._expectedIndex, -1) << "set up again with a new order";
    Run(5 * 60);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_FALSE(Lit(i)) << "dark 5 s after the solve";
}

TEST_F(LightPuzzleTest, AWrongPullPlaysTheFailureSoundAndWantsTheButtonAgain) {
    Step();
    ShowOrder();
    PullSlot(SlotOf(1));
    EXPECT_TRUE(Lit(SlotOf(1)));
    PullSlot(SlotOf(3));
    EXPECT_EQ(Requests("Sound3D_PlayOneShot", minigame::kLoseSound), 1u);
    EXPECT_EQ(Puzzle()._expectedIndex, -1);
    // The wrong pull also puts out the first light, which had been lit correctly.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_FALSE(Lit(i));
    PullSlot(SlotOf(1));
    EXPECT_FALSE(Lit(SlotOf(1))) << "disarmed until the button is pressed";
    ShowOrder();
    for (int k = 1; k <= 3; ++k)
        PullSlot(SlotOf(k));
    EXPECT_TRUE(MachineOf(machine)._isRunning) << "the same order still solves";
}

TEST_F(LightPuzzleTest, PullsDuringTheDisplayAndTheButtonWithoutSoilInputsAreDropped) {
    Step();
    Use(button);
    // Half a second in, the display is still in its blinks; the 200 frames after the pull then
    // outlast its 2.7 s.
    Run(30);
    Use(slots[SlotOf(1)]);
    Run(200);
    EXPECT_EQ(Requests("Sound3D_PlayOneShot", minigame::kLeverSound), 0u) << "the display is still running";
    EXPECT_EQ(Puzzle()._expectedIndex, 1);
    // Without the machine's water the button does nothing.
    Get<ResourceCubeReceptacleComponent>(machine.receptacles[0])._cube = ecs::kNoEntity;
    // The cubes are moved far off as well, since water left beside the receptacle would be seated
    // again in the next step.
    Tarnex::ForEachActive<ResourseCubeComponent, TransformComponent>(
        w, [&](ecs::EntityId id, ResourseCubeComponent&, TransformComponent&) { Place(id, Vector3(40.0f, 0.0f, 0.0f)); });
    Step();
    PullSlot(SlotOf(2)); // wrong: back to waiting for the button
    recorder->Clear();
    Use(button);
    // One second would cover the first two blinks, so an accepted button would be heard.
    Run(60);
    EXPECT_TRUE(OneShots3D().empty());
    EXPECT_EQ(Puzzle()._expectedIndex, -1);
}

TEST_F(LightPuzzleTest, TheLeverSwingsFromStartToEndAndBackWithoutFlipping) {
    Step();
    ShowOrder();
    const std::size_t i = SlotOf(1);
    Use(slots[i]);
    Step(); // the first step sets the start and begins the swing
    float last = -1.0f;
    bool steady = true;
    for (int frame = 0; frame < 14; ++frame) {
        Step();
        const Vector3 e = Quaternion::ToEulerAngles(Get<TransformComponent>(levers[i]).Rotation);
        // Past 90 degrees the x angle reads back folded, with y turned by 180: a lever at 100
        // reads as x = 80, and 180 - 80 gives 100 again.
        const float x = std::abs(e.y) > 90.0f ? 180.0f - e.x : e.x; // the same rotation told the other way
        steady = steady && x >= last - 1e-3f;
        last = x;
    }
    EXPECT_TRUE(steady) << "the angle rises steadily towards 170 degrees";
    EXPECT_NEAR(last, 170.0f, 0.5f);
    // The return swing ends within these frames, and the lever must rest exactly at its start
    // angle.
    Run(40);
    const Vector3 back = Quaternion::ToEulerAngles(Get<TransformComponent>(levers[i]).Rotation);
    EXPECT_NEAR(back.x, 0.0f, 1e-3f);
    EXPECT_FALSE(Get<LightPuzzleComponent>(levers[i])._isMoving);
}

TEST_F(LightPuzzleTest, AFourthSlotHasNoTone) {
    // The slot is added before the first step so that it is dealt a place, making the order 1 to
    // 4.
    AddSlot(3.0f);
    Step();
    ShowOrder();
    // Kept in a variable because the last pull deals a new order, and the light checked afterwards
    // must be that of the slot pulled.
    const std::size_t fourth = SlotOf(4);
    recorder->Clear();
    // Blink steps still queued are dropped, so the count below holds only the sounds of the pulls.
    Tarnex::ForEachActive<LightPuzzleComponent>(w, [](ecs::EntityId, LightPuzzleComponent& p) { p._blinkSteps.clear(); });
    for (int k = 1; k <= 3; ++k)
        PullSlot(SlotOf(k));
    EXPECT_EQ(OneShots3D().size(), 6u) << "three levers and three tones";
    recorder->Clear();
    PullSlot(fourth);
    EXPECT_TRUE(Lit(fourth));
    EXPECT_EQ(Requests("Sound3D_PlayOneShot", minigame::kLeverSound), 1u);
    for (const char* tone : {minigame::kTone1, minigame::kTone2, minigame::kTone3})
        EXPECT_EQ(Requests("Sound3D_PlayOneShot", tone), 0u) << "its light is silent";
    EXPECT_TRUE(MachineOf(machine)._isRunning) << "the fourth pull solves";
}

} // namespace
} // namespace cubetest
