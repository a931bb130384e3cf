// Cube machines at a fixed step: inputs, runs, products, output lights and
// the machines' sounds and console lines.
#include "MachineTestWorld.h"

namespace cubetest {
namespace {

using Cube = ResourseCubeComponent;

// Runs cube machines from seated inputs to finished products. A test builds a machine, seats cubes
// in its receptacles, sets _isRunning by hand and steps frames until the run completes or is
// refused. Completion uses up input, places products at the outputs, prints a console line and
// plays a sound, so stdout is captured around the steps that may finish a run. Googletest allows
// one stdout capture at a time, so each has to be closed before the next begins.
class CubeMachineTest : public MachineWorld {};

TEST_F(CubeMachineTest, AStartedMachineRunsUsesItsInputsAndPutsOutItsProduct) {
    // Uses 0.5 water to put out one plant after 1 s of running.
    Machine m = MakeMachine(Vector3(3.0f, 0.0f, -5.0f), {Input(Cube::Water, 0.5f)}, Cube::Plant, 1, 1.0f);
    const ecs::EntityId water = Seat(m.receptacles[0], Cube::Water, 1.0f);
    // The requirement flag is worked out during a frame, so one has to pass between seating the
    // cube and reading it.
    Step();
    ASSERT_TRUE(MachineOf(m)._requirementsFulfilled);
    MachineOf(m)._isRunning = true;
    testing::internal::CaptureStdout();
    // 59 frames are about 0.98 s, just short of the end; the two that follow make 61 and pass it.
    Run(59);
    EXPECT_TRUE(MachineOf(m)._isRunning) << "one second of running time";
    EXPECT_TRUE(CubesOf(Cube::Plant).empty());
    Run(2);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(MachineOf(m)._isRunning);
    const std::vector<ecs::EntityId> plants = CubesOf(Cube::Plant);
    ASSERT_EQ(plants.size(), 1u);
    EXPECT_NEAR((At(plants[0]) - Vector3(3.0f, 0.0f, -2.0f)).Length(), 0.0f, 1e-4f) << "at the output";
    // Compared as a whole, so any further console line during the run would fail the test too.
    EXPECT_EQ(out, "Cube spawned: Plant 1\n");
    // The product's type decides which tutorial goal is met: a plant sets the food goal and leaves
    // the battery goal alone.
    EXPECT_TRUE(Get<TutorialComponent>(tutorial).obj3_food);
    EXPECT_FALSE(Get<TutorialComponent>(tutorial).obj4_battery);
    EXPECT_TRUE(Alive(water)) << "half its water is left";
    // 1.0 less the 0.5 used. A cube is destroyed only when nothing is left in it.
    EXPECT_FLOAT_EQ(CubeOf(water).Value, 0.5f);
    EXPECT_EQ(Requests("Sound3D_PlayOneShot", cubes::kUsingGeneratorSound), 0u) << "a plant machine runs silently";
    EXPECT_EQ(Sounds(cubes::kMachineDoneSound), 1u);
    EXPECT_EQ(std::string(cubes::kMachineDoneSound), "Resources\\Sounds\\Milestone3\\MachineDone.wav");
}

// Each input is served by a cube of its own; a machine counts as fulfilled
// only when every input has one, and on completion each uses its own.
TEST_F(CubeMachineTest, EveryInputNeedsItsOwnMatchingCube) {
    struct Case {
        const char* name;
        std::vector<Cubetype> inputs;
        std::vector<std::pair<Cubetype, float>> seated;
        bool fulfilled;
    };
    // The second case seats water before soil, so matching goes by type and not by receptacle
    // order. An Input without an amount needs more than 0.5 and uses up a full cube, which is why
    // the 0.5 soil fails and the serving cubes of 1.0 disappear.
    const std::vector<Case> cases = {
        {"soil and water, two soil", {Cube::Soil, Cube::Water}, {{Cube::Soil, 1.0f}, {Cube::Soil, 1.0f}}, false},
        {"soil and water, both", {Cube::Soil, Cube::Water}, {{Cube::Water, 1.0f}, {Cube::Soil, 1.0f}}, true},
        {"two soil, one cube", {Cube::Soil, Cube::Soil}, {{Cube::Soil, 1.0f}}, false},
        {"two soil, two cubes", {Cube::Soil, Cube::Soil}, {{Cube::Soil, 1.0f}, {Cube::Soil, 1.0f}}, true},
        {"too little soil", {Cube::Soil}, {{Cube::Soil, 0.5f}}, false},
        {"no inputs", {}, {}, true},
    };
    // Machines and unused cubes of earlier cases stay in the world, so the cases stand 10 apart to
    // keep receptacles from reaching each other's cubes.
    float x = -40.0f;
    for (const Case& c : cases) {
        std::vector<ResCubeMachineComponent::MachineInput> inputs;
        for (Cubetype t : c.inputs)
            inputs.push_back(Input(t));
        while (inputs.size() < c.seated.size())
            inputs.push_back(Input(Cube::Default)); // a receptacle for every seated cube
        Machine m = MakeMachine(Vector3(x, 0.0f, -5.0f), inputs, Cube::Plant, 1, 0.0f);
        // Cuts any padding off again before the first frame, so the machine asks only for the
        // case's own inputs but keeps all its receptacles.
        MachineOf(m).inputs.resize(c.inputs.size());
        std::vector<ecs::EntityId> seated;
        for (std::size_t i = 0; i < c.seated.size(); ++i)
            seated.push_back(Seat(m.receptacles[i], c.seated[i].first, c.seated[i].second));
        Step();
        EXPECT_EQ(MachineOf(m)._requirementsFulfilled, c.fulfilled) << c.name;
        // Set even when the inputs are not met: such a machine has to drop the flag by itself and
        // touch no cube.
        MachineOf(m)._isRunning = true;
        testing::internal::CaptureStdout();
        Step(); // running time 0: done on the frame it starts
        // The spawn line is not what this test checks, so the captured text is thrown away.
        testing::internal::GetCapturedStdout();
        // False for both kinds of case: a fulfilled machine is already done, an unfulfilled one
        // was refused.
        EXPECT_FALSE(MachineOf(m)._isRunning) << c.name;
        if (c.fulfilled)
            for (ecs::EntityId cube : seated)
                EXPECT_FALSE(Alive(cube)) << c.name << ": every serving cube is used up";
        else
            for (ecs::EntityId cube : seated)
                EXPECT_TRUE(Alive(cube)) << c.name << ": nothing is used";
        x += 10.0f;
    }
}

TEST_F(CubeMachineTest, TheQuantityIsPutOutAsFarAsThereAreOutputs) {
    struct Case {
        int quantity;
        int outputs;
        std::size_t made;
        bool warned;
    };
    float x = -40.0f;
    // Quantity 3 with 2 outputs makes 2 cubes and prints the warning. Zero and negative quantities
    // make nothing, and do so without a warning.
    for (const Case& c : {Case{3, 2, 2, true}, Case{2, 2, 2, false}, Case{0, 2, 0, false}, Case{-2, 1, 0, false}}) {
        Machine m = MakeMachine(Vector3(x, 0.0f, -5.0f), {}, Cube::Water, c.quantity, 0.0f, c.outputs);
        // With no inputs and no running time, the machine starts and completes within the single
        // Step below.
        MachineOf(m)._isRunning = true;
        // Water from earlier cases is still lying there, so only the increase counts.
        const std::size_t before = CubesOf(Cube::Water).size();
        testing::internal::CaptureStdout();
        Step();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(CubesOf(Cube::Water).size() - before, c.made) << "quantity " << c.quantity;
        const bool warned =
            out.find("!!! ResCube Machine has insufficient outputs to produce the requested quantity of cubes\n") !=
            std::string::npos;
        EXPECT_EQ(warned, c.warned) << "quantity " << c.quantity;
        x += 10.0f;
    }
}

TEST_F(CubeMachineTest, AnInterruptedRunFallsSilentAndARestartIsHeardAgain) {
    // The product is a fuel cell, whose machine plays the generator sound; the plant machine above
    // is silent.
    Machine m = MakeMachine(Vector3(3.0f, 0.0f, -5.0f), {Input(Cube::Water)}, Cube::FuelCell, 1, 2.0f);
    const ecs::EntityId water = Seat(m.receptacles[0], Cube::Water, 1.0f);
    Step();
    MachineOf(m)._isRunning = true;
    Run(30);
    // 30 frames have run, yet the sound was requested once: it starts with the run and is not
    // repeated each frame.
    EXPECT_EQ(Requests("Sound3D_PlayOneShot", cubes::kUsingGeneratorSound), 1u);
    EXPECT_GT(MachineOf(m)._progress, 0.2f);
    // The cube is taken away mid-run.
    Place(water, Vector3(20.0f, 0.0f, 0.0f));
    // The id is cleared by hand so that the machine finds the receptacle empty in the very next
    // frame.
    Get<ResourceCubeReceptacleComponent>(m.receptacles[0])._cube = ecs::kNoEntity;
    Step();
    EXPECT_FALSE(MachineOf(m)._isRunning);
    // An interrupted run keeps no progress, so a restart needs the full 2 s again.
    EXPECT_EQ(MachineOf(m)._progress, 0.0f);
    EXPECT_EQ(recorder->Count("Sound_StopSound"), 1u) << "the generator sound stops with the run";
    // Back in, started again: heard once more, stopped again when done.
    Place(water, Get<TransformComponent>(m.receptacles[0]).Position);
    // Seated by hand as well, at the receptacle's own position; the Step after it lets the
    // requirements be met before the restart.
    Get<ResourceCubeReceptacleComponent>(m.receptacles[0])._cube = water;
    Step();
    MachineOf(m)._isRunning = true;
    testing::internal::CaptureStdout();
    // 125 frames are about 2.08 s, enough for a whole run from zero.
    Run(125);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Cube spawned: Fuel Cell 1\n");
    EXPECT_EQ(Requests("Sound3D_PlayOneShot", cubes::kUsingGeneratorSound), 2u);
    // One stop from the interruption and one from the completed run.
    EXPECT_EQ(recorder->Count("Sound_StopSound"), 2u);
}

TEST_F(CubeMachineTest, ASwitchedOffOrPausedMachineDoesNotRun) {
    Machine m = MakeMachine(Vector3(3.0f, 0.0f, -5.0f), {}, Cube::Plant, 1, 1.0f);
    Step();
    MachineOf(m)._isRunning = true;
    Run(10);
    const float progress = MachineOf(m)._progress;
    EXPECT_GT(progress, 0.0f);
    // A time scale of 0 gives frames without elapsed time. The 120 frames would otherwise be 2 s,
    // twice what the run needs.
    GetFrameTimer().SetTimeScale(0.0f);
    Run(120);
    EXPECT_EQ(MachineOf(m)._progress, progress) << "paused";
    EXPECT_TRUE(CubesOf(Cube::Plant).empty());
    // Time has to flow again here, or the pause would explain the missing product in the inactive
    // part below.
    GetFrameTimer().SetTimeScale(1.0f);
    w.eventMgr->Emit<SetMachineActiveEvent>(false);
    Step();
    EXPECT_FALSE(MachineOf(m)._isRunning);
    EXPECT_FALSE(MachineOf(m)._requirementsFulfilled);
    // Switching off cleared the flag, so it is set once more to show that an inactive machine does
    // not complete even when told to run.
    MachineOf(m)._isRunning = true;
    Run(120);
    EXPECT_TRUE(CubesOf(Cube::Plant).empty()) << "an inactive machine never completes";
    w.eventMgr->Emit<SetMachineActiveEvent>(true);
    Step();
    // The machine has no inputs, so one active frame is enough to meet its requirements again.
    EXPECT_TRUE(MachineOf(m)._requirementsFulfilled);
}

TEST_F(CubeMachineTest, TheOutputLightBlinksWhileItsCubeLiesThereAndGoesDarkWhenTaken) {
    Machine m = MakeMachine(Vector3(3.0f, 0.0f, -5.0f), {}, Cube::Water, 1, 0.0f, 1, true);
    MachineOf(m)._isRunning = true;
    testing::internal::CaptureStdout();
    Step();
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(Get<LightComponent>(lamp).Active) << "lit at once";
    // Lit 0.7 s, dark 1 s, lit again.
    std::vector<int> changes;
    // Follows the lamp's last seen state, starting from lit as just checked, so that only the
    // frames where it flips are noted.
    bool lit = true;
    for (int frame = 1; frame <= 150; ++frame) {
        Step();
        if (Get<LightComponent>(lamp).Active != lit) {
            lit = !lit;
            changes.push_back(frame);
        }
    }
    // The third flip is due near frame 144, inside the 150, so there may be more than two entries.
    ASSERT_GE(changes.size(), 2u);
    // 0.7 s is 42 frames and the next flip comes 60 later, at 102. One frame either way allows for
    // rounding in the summed time.
    EXPECT_NEAR(changes[0], 42, 1) << "dark after 0.7 s";
    EXPECT_NEAR(changes[1], 102, 1) << "lit again 1 s later";
    const std::vector<ecs::EntityId> water = CubesOf(Cube::Water);
    ASSERT_EQ(water.size(), 1u);
    Place(water[0], Vector3(30.0f, 0.0f, 0.0f));
    // 110 frames are longer than one whole blink of 102, so the light has time to notice that its
    // cube is gone.
    Run(110);
    EXPECT_FALSE(Get<LightComponent>(lamp).Active);
    // A lamp that still blinked would also be dark now, at frame 260, between about 246 and 306.
    // This flag is what shows that the blinking has ended.
    EXPECT_FALSE(Get<CubeOutputLight>(m.outputs[0])._isBlinking);
}

} // namespace
} // namespace cubetest
