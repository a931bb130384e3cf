// The ship's content against what the game tells the player: each machine
// takes and makes what its tooltip, its objective and its line say; the
// cubes let every waiting stage of the tutorial and the asteroid field go on
// whatever the player ate, drank or fed to a machine before; the pipe steps
// leave a person time to walk and repair; the crosshair finds what is drawn;
// the ways in from the doors are clear.

#include "StoryWorld.h"

#include "components/engine/MeshComponent.h"
#include "components/engine/Name.h"
#include "components/gameplay/DoorComponents.h"
#include "components/gameplay/PuzzleComponents.h"
#include "components/gameplay/RepairComponents.h"
#include "components/gameplay/ResourceCubeComponents.h"
#include "components/scene/SceneFiles.h"
#include "core/transform/TransformSystems.h"
#include "game/story/TutorialSteps.h"
#include "game/ui/SceneTestWorld.h"
#include "game/ui/TooltipText.h"
#include "game/ui/UiQuery.h"
#include "game/ui/scenes/Scenes.h"
#include "platform/Path.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <sstream>

namespace {

using Cube = ResourseCubeComponent;
using Recipe = ResCubeMachineComponent;

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The game scene with its world matrices as the hierarchy makes them.
struct Ship {
    scenetest::UiWorld w;

    Ship() {
        testing::internal::CaptureStdout();
        LoadSceneFile(w, platform::NormalisePath(Tarnex::kGameSceneFile), nullptr);
        testing::internal::GetCapturedStdout();
        Tarnex::ForEachActive<TransformComponent>(w, [](ecs::EntityId, TransformComponent& t) {
            t.WorldMatrix = t.ComputeMatrix();
        });
        w.systemMgr->RegisterSystem<HierarchyTransformSystem>()->Update();
    }

    Vector3 At(ecs::EntityId id) { return w.GetComponent<TransformComponent>(id)->GetWorldPosition(); }
    std::string NameOf(ecs::EntityId id) {
        const Name* n = w.GetComponent<Name>(id);
        return n ? n->EntityName : "entity " + std::to_string(id);
    }
    std::vector<ecs::EntityId> Machines() {
        std::vector<ecs::EntityId> ids;
        Tarnex::ForEachActive<Recipe>(w, [&](ecs::EntityId id, Recipe&) { ids.push_back(id); });
        return ids;
    }
    std::optional<ecs::EntityId> Machine(int output) {
        for (ecs::EntityId id : Machines())
            if (w.GetComponent<Recipe>(id)->outputCubeType == output)
                return id;
        return std::nullopt;
    }
    int Outputs(ecs::EntityId machine) {
        int n = 0;
        for (std::uint64_t c : w.GetComponent<ChildrenComponent>(machine)->m_ChildrenID)
            n += w.HasComponents<ResCubeMachineOutputComponent>(c) ? 1 : 0;
        return n;
    }
    // The puzzle panels the crosshair tests: a light or gauge puzzle entity with no parent and no children.
    template <class Puzzle>
    std::vector<ecs::EntityId> Panels() {
        std::vector<ecs::EntityId> ids;
        Tarnex::ForEachActive<Puzzle, TransformComponent>(w, [&](ecs::EntityId id, Puzzle&, TransformComponent&) {
            if (!w.HasComponents<ParentComponent>(id) && !w.HasComponents<ChildrenComponent>(id))
                ids.push_back(id);
        });
        return ids;
    }
    // The floor of the named room: its extent in x and z.
    std::optional<std::array<float, 4>> Room(const std::string& room) {
        std::optional<std::array<float, 4>> r;
        Tarnex::ForEachActive<Name, TransformComponent>(w, [&](ecs::EntityId, Name& n, TransformComponent& t) {
            if (n.EntityName == room + " Floor")
                r = std::array<float, 4>{t.Position.x - t.Scale.x / 2, t.Position.x + t.Scale.x / 2,
                                         t.Position.z - t.Scale.z / 2, t.Position.z + t.Scale.z / 2};
        });
        return r;
    }
    static bool Inside(const std::array<float, 4>& r, const Vector3& p) {
        return p.x >= r[0] && p.x <= r[1] && p.z >= r[2] && p.z <= r[3];
    }
};

// The tooltip title of a cube of the type ("Food Crate" for Plant).
std::string CubeTitle(scenetest::UiWorld& w, int type) {
    const ecs::EntityId probe = w.Make<Cube>([&](Cube& c) { c.Type = static_cast<Cube::Cubetype>(type); });
    const std::string title = Tarnex::BuildTooltipLines(w, probe, false)->title;
    w.DestroyEntity(probe);
    w.Flush();
    return title;
}
// What a cube of the type is called where the player reads about it: its
// display name and the first word of its tooltip title ("Food" for Plant),
// also in the plural.
std::vector<std::string> WordsFor(scenetest::UiWorld& w, int type) {
    const std::string title = CubeTitle(w, type);
    std::vector<std::string> words{Lower(CubetypeToString(type)), Lower(title.substr(0, title.find(' ')))};
    for (std::size_t i = 0, n = words.size(); i < n; ++i)
        if (!words[i].empty() && words[i].back() == 'y')
            words.push_back(words[i].substr(0, words[i].size() - 1) + "ies");
    return words;
}
bool Mentions(const std::string& text, const std::vector<std::string>& words) {
    const std::string t = Lower(text);
    return std::any_of(words.begin(), words.end(), [&](const std::string& w) { return t.find(w) != std::string::npos; });
}
// The cube type a tooltip phrase such as "Battery cube" or "Food Crates" names.
std::optional<int> TypeNamed(scenetest::UiWorld& w, const std::string& phrase) {
    std::optional<int> found;
    for (int t = Cube::Soil; t <= Cube::FuelCell; ++t) {
        const std::string title = CubeTitle(w, t);
        if (phrase == CubetypeToString(t) + " cube" || phrase == title + "s" || phrase == title)
            found = t;
    }
    return found;
}

// The tutorial from its first frame on the story fixture, to read what each
// stage shows and says.
class ChainTexts : public storytest::StoryWorld {
protected:
    struct Said {
        std::string title, text;
        std::string lines; // the subtitles of the lines requested in the stage
    };
    void SetUp() override {
        StoryWorld::SetUp();
        BuildScene();
        auto& objectives = Get<ObjectiveComponent>(player);
        objectives.currentObjective = Objectives::CREATE_FUEL_CUBE_FOR_HYPER_DRIVE;
        objectives.pendingObjectives = {Objectives::END_OF_LEG_1};
        log.Watch<NarrationTriggerEvent>(w);
        sceneStartsObjective = true;
        Frames(2);
        std::ifstream in(platform::NormalisePath("Resources\\Sounds\\narration.json"));
        std::stringstream text;
        text << in.rdbuf();
        subtitles.Parse(text.str().c_str());
        ASSERT_TRUE(subtitles.IsObject());
    }
    // The objective and lines of a timed stage, from its entry to the order it ends with.
    Said Stage(int stage) {
        auto& t = Get<CreateFuelCubeForHyperDriveComponent>(holder);
        t.stage = stage;
        t.stageTime = 0.0f;
        t.stageEntered = false;
        log.Clear();
        for (int n = 0; n < 200 && t.stage == stage; ++n)
            Frame();
        const GameplayUIDataComponent& shown = Get<GameplayUIDataComponent>(hud);
        Said said{shown.objectiveTitle, shown.objectiveSubtitle, ""};
        for (const std::string& event : log.lines) {
            const std::size_t open = event.find('('), comma = event.rfind(',');
            const std::string id = event.substr(open + 1, comma - open - 1);
            if (subtitles.HasMember(id.c_str()))
                for (const auto& s : subtitles[id.c_str()]["subtitles"].GetArray())
                    said.lines += std::string(s.GetString()) + " ";
        }
        return said;
    }

    scenetest::EventLog log;
    rapidjson::Document subtitles;
};

// Each machine against what sends the player to it: its tooltip's missing
// cube is its input, its tooltip's product (and number of cubes) its output,
// and the stage's objective and line name the machine, the input and the
// product. The processor has an output for each of its three cubes.
TEST_F(ChainTexts, EachMachineTakesAndMakesWhatItsTooltipObjectiveAndLineSay) {
    Ship ship;
    scenetest::UiWorld& sw = ship.w;
    const struct {
        int output;
        int stage; // the timed stage whose order sends the player to the machine
    } machines[] = {{Cube::Soil, -2}, {Cube::Battery, 4}, {Cube::FuelCell, 8}};
    for (const auto& m : machines) {
        SCOPED_TRACE(CubetypeToString(m.output));
        const std::optional<ecs::EntityId> id = ship.Machine(m.output);
        ASSERT_TRUE(id.has_value());
        const Recipe& recipe = *sw.GetComponent<Recipe>(*id);
        // Where the player reads about the machine: the soil and battery machines through their puzzles.
        ecs::EntityId picked = *id;
        if (m.output == Cube::Soil)
            picked = ship.Panels<LightPuzzleComponent>().at(0);
        else if (m.output == Cube::Battery)
            picked = ship.Panels<GaugePuzzleComponent>().at(0);
        const Tarnex::TooltipLines tip = *Tarnex::BuildTooltipLines(sw, picked, false);
        ASSERT_EQ(tip.hint.rfind("(Missing ", 0), 0u) << tip.hint;
        const std::optional<int> input = TypeNamed(sw, tip.hint.substr(9, tip.hint.size() - 10));
        ASSERT_TRUE(input.has_value()) << tip.hint;
        ASSERT_EQ(recipe.inputs.size(), 1u);
        EXPECT_EQ(recipe.inputs[0].cubeType, *input) << tip.hint;
        int quantity = 1;
        std::string product;
        if (tip.info.rfind("Produces ", 0) == 0) {
            std::istringstream words(tip.info.substr(9));
            words >> quantity;
            std::getline(words >> std::ws, product);
            product = product.substr(0, product.rfind(" cubes"));
        } else {
            ASSERT_EQ(tip.info.rfind("Produce a ", 0), 0u) << tip.info;
            product = tip.info.substr(10, tip.info.rfind(" cube") - 10);
        }
        EXPECT_EQ(CubetypeToString(recipe.outputCubeType), product) << tip.info;
        EXPECT_EQ(recipe.outputCubeQuantity, quantity) << tip.info;
        EXPECT_GE(ship.Outputs(*id), quantity) << "an output for each cube of a run";
        // Soil comes out empty: the farm stage waits until the player's soil
        // has begun to grow under the UV lamp, not for the processor alone.
        if (recipe.outputCubeType == Cube::Soil) {
            EXPECT_LE(recipe.outputCubeValue, 0.1f) << tip.info << ": the soil would count as growing at once";
        }

        const Said said = Stage(m.stage);
        const std::string machineName = Lower(tip.title.substr(0, tip.title.find(" (")));
        for (const std::string& text : {said.text, said.lines}) {
            EXPECT_NE(Lower(text).find(machineName), std::string::npos) << text << " names no " << machineName;
            EXPECT_TRUE(Mentions(text, WordsFor(sw, recipe.inputs[0].cubeType))) << text;
            EXPECT_TRUE(Mentions(text, WordsFor(sw, recipe.outputCubeType))) << text;
        }
    }
}

// The rooms the objectives send the player to are rooms of the ship, and
// hold what the objective asks for there.
TEST_F(ChainTexts, TheRoomsTheObjectivesNameHoldWhatTheyAskFor) {
    Ship ship;
    const struct {
        int stage;
        std::function<bool(ecs::EntityId)> wanted;
    } orders[] = {
        {0, [&](ecs::EntityId id) { return ship.w.HasComponents<UVLightTag, ResourceCubeReceptacleComponent>(id); }},
        {10, [&](ecs::EntityId id) { return ship.w.HasComponents<FuelCubeReceptacleTag>(id); }},
    };
    for (const auto& o : orders) {
        const Said said = Stage(o.stage);
        const std::size_t at = said.title.rfind(" in the ");
        ASSERT_NE(at, std::string::npos) << said.title;
        const std::string room = said.title.substr(at + 8);
        const auto rect = ship.Room(room);
        ASSERT_TRUE(rect.has_value()) << "no room " << room;
        int inside = 0;
        Tarnex::ForEachActive<TransformComponent>(ship.w, [&](ecs::EntityId id, TransformComponent&) {
            inside += o.wanted(id) && Ship::Inside(*rect, ship.At(id)) ? 1 : 0;
        });
        EXPECT_GE(inside, 1) << room;
    }
}

// Nothing is under way when the game starts: no soil has begun to grow (the
// farm stage waits for one), no cube lies on a planter or in a machine.
TEST(ChainContent, NothingGrowsOrWaitsInAMachineAtTheStart) {
    Ship ship;
    std::vector<std::pair<ecs::EntityId, Vector3>> holders;
    Tarnex::ForEachActive<ResourceCubeReceptacleComponent, TransformComponent>(
        ship.w, [&](ecs::EntityId id, ResourceCubeReceptacleComponent&, TransformComponent&) {
            const bool uv = ship.w.HasComponents<UVLightTag>(id);
            const ParentComponent* parent = ship.w.GetComponent<ParentComponent>(id);
            if (uv || (parent && ship.w.HasComponents<Recipe>(parent->m_ParentID)))
                holders.emplace_back(id, ship.At(id));
        });
    EXPECT_GE(holders.size(), 5u);
    Tarnex::ForEachActive<Cube, TransformComponent>(ship.w, [&](ecs::EntityId id, Cube& c, TransformComponent&) {
        EXPECT_FALSE(c.Type == Cube::Soil && c.Value > 0.1f) << ship.NameOf(id) << ": soil already growing";
        for (const auto& [holder, at] : holders)
            EXPECT_GE((ship.At(id) - at).Length(), 0.4f) << ship.NameOf(id) << " lies in " << ship.NameOf(holder);
    });
}

// The chain cannot be locked: with every cube the player can eat or drink
// gone, each waiting stage of the tutorial (-1 soil made, 1 soil growing,
// 3 a meal, 5 a battery made, 9 a fuel cell made, 11 a fuel cell seated, 13
// the cockpit switch) and the asteroid field's hyperdrive (fuel cells)
// still gets what it waits for, however many were spent before. A cube kind
// never runs out when a source always gives another: batteries, which no
// machine destroys, from the charger; a machine's product when its inputs
// never run out; food from soil under the UV lamp.
TEST(ChainContent, EveryWaitingStageCanAlwaysGetWhatItWaitsFor) {
    Ship ship;
    ecs::World& w = ship.w;
    std::set<int> kept; // kinds of the cubes that cannot be eaten or drunk
    Tarnex::ForEachActive<Cube, TransformComponent>(w, [&](ecs::EntityId id, Cube& c, TransformComponent&) {
        if (c.Type != Cube::Plant && c.Type != Cube::Water && !w.HasComponents<HiddenCubeTag>(id))
            kept.insert(c.Type);
    });
    int chargers = 0, farms = 0, sockets = 0, cockpit = 0;
    Tarnex::ForEachActive<ChargeBatteryReceptacleComponent>(
        w, [&](ecs::EntityId, ChargeBatteryReceptacleComponent&) { ++chargers; });
    Tarnex::ForEachActive<UVLightTag, ResourceCubeReceptacleComponent>(
        w, [&](ecs::EntityId, UVLightTag&, ResourceCubeReceptacleComponent&) { ++farms; });
    Tarnex::ForEachActive<FuelCubeReceptacleTag>(w, [&](ecs::EntityId, FuelCubeReceptacleTag&) { ++sockets; });
    Tarnex::ForEachActive<CockpitTag, SwitchComponent>(w, [&](ecs::EntityId, CockpitTag&, SwitchComponent&) {
        ++cockpit;
    });

    bool batteryDestroyed = false;
    for (ecs::EntityId id : ship.Machines())
        for (const auto& in : w.GetComponent<Recipe>(id)->inputs)
            batteryDestroyed |= in.cubeType == Cube::Battery && (in.deleteIfDepleted || in.value > 1.0f);
    std::set<int> lasting;
    if (kept.count(Cube::Battery) && chargers > 0 && !batteryDestroyed)
        lasting.insert(Cube::Battery);
    for (bool grew = true; grew;) {
        grew = false;
        const auto add = [&](int type) { grew |= lasting.insert(type).second; };
        for (ecs::EntityId id : ship.Machines()) {
            const Recipe& r = *w.GetComponent<Recipe>(id);
            const bool fed = std::all_of(r.inputs.begin(), r.inputs.end(), [&](const Recipe::MachineInput& in) {
                return lasting.count(in.cubeType) > 0;
            });
            if (fed && ship.Outputs(id) >= 1)
                add(r.outputCubeType);
        }
        if (lasting.count(Cube::Soil) && farms > 0)
            add(Cube::Plant);
    }
    const auto fedForever = [&](int output) { return ship.Machine(output).has_value() && lasting.count(output); };
    EXPECT_TRUE(fedForever(Cube::Soil)) << "stage -1: the processor's input can run out";
    EXPECT_TRUE(lasting.count(Cube::Soil) && farms > 0) << "stage 1: soil for the UV farm";
    EXPECT_TRUE(lasting.count(Cube::Plant)) << "stage 3: food to eat";
    EXPECT_TRUE(fedForever(Cube::Battery)) << "stage 5: the ion converter's input can run out";
    EXPECT_TRUE(fedForever(Cube::FuelCell)) << "stage 9: the generator's input can run out";
    EXPECT_TRUE(lasting.count(Cube::FuelCell) && sockets == 1) << "stage 11 and the asteroid field: fuel cells";
    EXPECT_EQ(cockpit, 1) << "stage 13";
}

// ---------------------------------------------------------------- the pipe steps
// A person walks at 5 m/s and takes 1.5 s to aim at a burst pipe before the
// repair; the hull is at 50 when the first step begins at the cockpit
// switch. Step 1 bursts the pipe nearest the player, step 2 (0.5 s later)
// the one furthest from where step 1 left it, step 3 (0.5 s later) a random
// one (not step 2's, which its search passes over) and step 4, 5 s later,
// another (not step 3's). At every repair the hull left must last 10 s more
// at the drain of the pipes still burst. In the last step the player goes
// for the first pipe, and may turn to the second when it bursts before the
// repair of the first has begun.
constexpr float kWalk = 5.0f, kAim = 1.5f, kStartHull = 50.0f, kMargin = 10.0f, kSecondBurst = 5.0f,
                kStepWait = 0.5f;

struct PipeRun {
    std::vector<Vector3> pipes;
    Vector3 start;
    float fix = 0, drain = 0, heal = 0, constant = 0, maxHull = 100;
    std::function<float(const Vector3&, const Vector3&)> walk; // seconds between two places

    struct Hull {
        const PipeRun& run;
        float h;
        float worst = std::numeric_limits<float>::max();
        std::string where;
        void Spend(float seconds, int burst) { h -= (burst * run.drain + run.constant) * seconds; }
        void Repair(int burst, const std::string& at) {
            const float left = h / (burst * run.drain + run.constant);
            if (left < worst) {
                worst = left;
                where = at;
            }
            h = std::min(run.maxHull, h + run.heal);
        }
    };
    float Work(const Vector3& a, const Vector3& b) const { return walk(a, b) + kAim + fix; }

    // The least time the hull would still have lasted at any repair, and where.
    std::pair<float, std::string> WorstMargin() const {
        const std::size_t n = pipes.size();
        std::size_t p1 = 0;
        for (std::size_t i = 1; i < n; ++i)
            if (walk(start, pipes[i]) < walk(start, pipes[p1]))
                p1 = i;
        Hull hull{*this, kStartHull, std::numeric_limits<float>::max(), ""};
        hull.Spend(Work(start, pipes[p1]), 1);
        hull.Repair(1, "step 1");
        std::size_t p2 = p1 == 0 ? 1 : 0;
        for (std::size_t i = 0; i < n; ++i)
            if (i != p1 && walk(pipes[p1], pipes[i]) > walk(pipes[p1], pipes[p2]))
                p2 = i;
        hull.Spend(kStepWait, 0);
        hull.Spend(Work(pipes[p1], pipes[p2]), 1);
        hull.Repair(1, "step 2");
        hull.Spend(kStepWait, 0);
        float worst = hull.worst;
        std::string where = hull.where;
        const Vector3 from = pipes[p2];
        for (std::size_t a = 0; a < n; ++a)
            for (std::size_t b = 0; b < n; ++b) {
                if (a == p2 || b == a)
                    continue;
                const std::string pair = "the last step's pipes at z " + std::to_string(pipes[a].z) + " and " +
                                         std::to_string(pipes[b].z);
                Hull inTurn = hull;
                const float first = Work(from, pipes[a]);
                if (first <= kSecondBurst) {
                    inTurn.Spend(first, 1);
                    inTurn.Repair(1, pair);
                    inTurn.Spend(kSecondBurst - first, 0);
                } else {
                    inTurn.Spend(kSecondBurst, 1);
                    inTurn.Spend(first - kSecondBurst, 2);
                    inTurn.Repair(2, pair);
                }
                inTurn.Spend(Work(pipes[a], pipes[b]), 1);
                inTurn.Repair(1, pair);
                if (inTurn.worst < worst) {
                    worst = inTurn.worst;
                    where = inTurn.where;
                }
                const float reach = walk(from, pipes[a]);
                if (reach + kAim <= kSecondBurst)
                    continue;
                // The second bursts before the repair of the first has begun: the player turns to it
                // from where it is.
                Hull turned = hull;
                const Vector3 there = from + (pipes[a] - from) * std::min(1.0f, kSecondBurst / reach);
                turned.Spend(kSecondBurst, 1);
                turned.Spend(Work(there, pipes[b]), 2);
                turned.Repair(2, pair + ", turning to the second");
                turned.Spend(Work(pipes[b], pipes[a]), 1);
                turned.Repair(1, pair + ", turning to the second");
                if (turned.worst < worst) {
                    worst = turned.worst;
                    where = turned.where;
                }
            }
        return {worst, where};
    }
};

PipeRun ShipPipes(Ship& ship) {
    PipeRun run;
    Tarnex::ForEachActive<FixableObjComponent, TransformComponent>(
        ship.w, [&](ecs::EntityId id, FixableObjComponent& f, TransformComponent&) {
            run.pipes.push_back(ship.At(id));
            run.fix = f.fix_time;
            run.drain = f.dmg_per_sec;
            run.heal = f.heal_per_obj;
        });
    Tarnex::ForEachActive<CockpitTag, SwitchComponent, TransformComponent>(
        ship.w, [&](ecs::EntityId id, CockpitTag&, SwitchComponent&, TransformComponent&) { run.start = ship.At(id); });
    Tarnex::ForEachActive<ShipComponent>(ship.w, [&](ecs::EntityId, ShipComponent& s) {
        run.constant = std::max(0.0f, s.constantDmg);
        run.maxHull = s.maxHealth;
    });
    // Between the cockpit and the corridor the way leads through the middle of the edge they share.
    const auto cockpit = *ship.Room("Cockpit"), corridor = *ship.Room("Corridor");
    const Vector3 door((std::max(cockpit[0], corridor[0]) + std::min(cockpit[1], corridor[1])) / 2, 0.0f,
                       corridor[2]);
    run.walk = [=](const Vector3& a, const Vector3& b) {
        const auto flat = [](const Vector3& v) { return Vector3(v.x, 0.0f, v.z); };
        if (Ship::Inside(cockpit, a) != Ship::Inside(cockpit, b))
            return ((flat(a) - door).Length() + (door - flat(b)).Length()) / kWalk;
        return (flat(a) - flat(b)).Length() / kWalk;
    };
    return run;
}

TEST(ChainContent, EveryPipeStepLeavesAPersonTenSecondsOfHull) {
    Ship ship;
    const PipeRun run = ShipPipes(ship);
    ASSERT_GE(run.pipes.size(), 3u);
    ASSERT_GT(run.drain, 0.0f);
    const auto [seconds, where] = run.WorstMargin();
    EXPECT_GE(seconds, kMargin) << "at " << where;
}

// The margin on pipes laid out by hand: close together they leave plenty;
// spread over 40 m they leave too little once the last step's two lie far
// apart.
TEST(ChainContent, ThePipeMarginFallsWithTheDistancesWalked) {
    PipeRun run;
    run.fix = 2.0f;
    run.drain = 2.0f;
    run.heal = 25.0f;
    run.walk = [](const Vector3& a, const Vector3& b) { return (a - b).Length() / kWalk; };
    run.pipes = {Vector3(0, 0, 4), Vector3(0, 0, 6), Vector3(0, 0, 8), Vector3(0, 0, 10)};
    EXPECT_GT(run.WorstMargin().first, 15.0f);
    run.pipes = {Vector3(0, 0, 4), Vector3(0, 0, 14), Vector3(0, 0, 24), Vector3(0, 0, 44)};
    EXPECT_LT(run.WorstMargin().first, kMargin);
}

// ---------------------------------------------------------------- aiming
struct Box {
    Vector3 lo, hi;
    bool Holds(const Box& o, float slack) const {
        return o.lo.x >= lo.x - slack && o.lo.y >= lo.y - slack && o.lo.z >= lo.z - slack &&
               o.hi.x <= hi.x + slack && o.hi.y <= hi.y + slack && o.hi.z <= hi.z + slack;
    }
    bool Overlaps(const Box& o) const {
        return lo.x < o.hi.x && o.lo.x < hi.x && lo.y < o.hi.y && o.lo.y < hi.y && lo.z < o.hi.z && o.lo.z < hi.z;
    }
};

// The bounds of an OBJ model's vertices, in its own units.
std::optional<Box> ModelBounds(const std::string& file) {
    std::ifstream in(platform::NormalisePath(file));
    if (!in)
        return std::nullopt;
    const float big = std::numeric_limits<float>::max();
    Box b{Vector3(big, big, big), Vector3(-big, -big, -big)};
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("v ", 0) != 0)
            continue;
        std::istringstream v(line.substr(2));
        Vector3 p;
        v >> p.x >> p.y >> p.z;
        b.lo = Vector3(std::min(b.lo.x, p.x), std::min(b.lo.y, p.y), std::min(b.lo.z, p.z));
        b.hi = Vector3(std::max(b.hi.x, p.x), std::max(b.hi.y, p.y), std::max(b.hi.z, p.z));
    }
    return b;
}

// The crosshair's box of an entity in the world (turned at most by quarter
// turns about y): the unit box, scaled by the entity's scale when `scaled`,
// about its world position.
Box AimBox(Ship& ship, ecs::EntityId id, bool scaled) {
    Vector3 position, scale;
    Quaternion rotation;
    Matrix4x4::Decompose(ship.w.GetComponent<TransformComponent>(id)->WorldMatrix, position, rotation, scale);
    const Vector3 half = scaled ? Vector3(scale.x * 0.5f, scale.y * 0.5f, scale.z * 0.5f) : Vector3(0.5f, 0.5f, 0.5f);
    const Vector3 turned = Matrix4x4::FromQuaternion(rotation) * half;
    const Vector3 extent(std::fabs(turned.x), std::fabs(turned.y), std::fabs(turned.z));
    return {position - extent, position + extent};
}

// Every entity whose crosshair box is scaled by its scale (the fixable pipes,
// the machines, the puzzles' panels) is drawn from a model made at unit
// size, so that the box, scaled as the model is, holds what is drawn.
TEST(ChainContent, TheCrosshairBoxHoldsWhatIsDrawn) {
    Ship ship;
    std::vector<ecs::EntityId> scaled = ship.Machines();
    Tarnex::ForEachActive<FixableObjComponent, TransformComponent>(
        ship.w, [&](ecs::EntityId id, FixableObjComponent&, TransformComponent&) { scaled.push_back(id); });
    for (ecs::EntityId id : ship.Panels<LightPuzzleComponent>())
        scaled.push_back(id);
    for (ecs::EntityId id : ship.Panels<GaugePuzzleComponent>())
        scaled.push_back(id);
    EXPECT_GE(scaled.size(), 9u);
    const Box unit{Vector3(-0.5f, -0.5f, -0.5f), Vector3(0.5f, 0.5f, 0.5f)};
    for (ecs::EntityId id : scaled) {
        const MeshComponent* mesh = ship.w.GetComponent<MeshComponent>(id);
        ASSERT_NE(mesh, nullptr) << ship.NameOf(id);
        const std::optional<Box> model = ModelBounds(mesh->mesh_file);
        ASSERT_TRUE(model.has_value()) << mesh->mesh_file;
        EXPECT_TRUE(unit.Holds(*model, 1e-3f)) << ship.NameOf(id) << " is drawn beyond its box";
        const Vector3 size = model->hi - model->lo;
        EXPECT_GT(std::max({size.x, size.y, size.z}), 0.9f) << ship.NameOf(id) << " is drawn much smaller than its box";
    }
}

// A switch's box is the unit box, not scaled: none reaches into a pipe's,
// or aiming at a burst pipe shows the switch.
TEST(ChainContent, NoSwitchBoxReachesIntoAPipe) {
    Ship ship;
    std::vector<std::pair<ecs::EntityId, Box>> pipes;
    Tarnex::ForEachActive<FixableObjComponent, TransformComponent>(
        ship.w, [&](ecs::EntityId id, FixableObjComponent&, TransformComponent&) {
            pipes.emplace_back(id, AimBox(ship, id, true));
        });
    ASSERT_FALSE(pipes.empty());
    int switches = 0;
    Tarnex::ForEachActive<SwitchComponent, TransformComponent>(
        ship.w, [&](ecs::EntityId id, SwitchComponent&, TransformComponent&) {
            ++switches;
            const Box box = AimBox(ship, id, false);
            for (const auto& [pipe, pipeBox] : pipes)
                EXPECT_FALSE(box.Overlaps(pipeBox))
                    << ship.NameOf(id) << " reaches into the pipe at z " << ship.At(pipe).z;
        });
    EXPECT_GE(switches, 4);
}

// The lamp that blinks while a product waits is a grandchild of its machine
// (a child of the first output), drawn beside the machine's face.
TEST(ChainContent, EachOutputLampShinesBesideItsMachine) {
    Ship ship;
    int lamps = 0;
    for (ecs::EntityId machine : ship.Machines())
        for (std::uint64_t out : ship.w.GetComponent<ChildrenComponent>(machine)->m_ChildrenID) {
            const ChildrenComponent* children = ship.w.GetComponent<ChildrenComponent>(out);
            if (children == nullptr)
                continue;
            for (std::uint64_t lamp : children->m_ChildrenID) {
                ++lamps;
                const Vector3 d = ship.At(lamp) - ship.At(machine);
                EXPECT_LT(Vector3(d.x, 0.0f, d.z).Length(), 3.0f) << ship.NameOf(lamp);
                EXPECT_GT(ship.At(lamp).y, 0.5f) << ship.NameOf(lamp);
                EXPECT_LT(ship.At(lamp).y, 2.5f) << ship.NameOf(lamp);
            }
        }
    EXPECT_EQ(lamps, 3);
}

// The way a player carries a cube in through a room's door and on to what
// takes cubes there is clear: no receptacle stands near the doorway's line in
// the first metres inside (an empty one would take a cube carried past it,
// and its stand blocks the way), and no cube lies on the floor across the
// straight way from inside the door to a receptacle (a body walking it
// catches on the cube). 1 m: half a cube and a body's width.
TEST(ChainContent, TheWaysInFromEachDoorAreClear) {
    Ship ship;
    const auto offTheWay = [](const Vector3& p, const Vector3& a, const Vector3& b) {
        const Vector3 ab(b.x - a.x, 0.0f, b.z - a.z), ap(p.x - a.x, 0.0f, p.z - a.z);
        const float t = std::clamp(Vector3::Dot(ap, ab) / std::max(Vector3::Dot(ab, ab), 1e-6f), 0.0f, 1.0f);
        return Vector3(ap.x - ab.x * t, 0.0f, ap.z - ab.z * t).Length();
    };
    std::vector<ecs::EntityId> receptacles, looseCubes;
    Tarnex::ForEachActive<ResourceCubeReceptacleComponent, TransformComponent>(
        ship.w, [&](ecs::EntityId id, ResourceCubeReceptacleComponent&, TransformComponent&) { receptacles.push_back(id); });
    Tarnex::ForEachActive<Cube, TransformComponent>(ship.w, [&](ecs::EntityId id, Cube&, TransformComponent&) {
        const bool seated = std::any_of(receptacles.begin(), receptacles.end(), [&](ecs::EntityId r) {
            return (ship.At(r) - ship.At(id)).Length() < 0.4f;
        });
        if (!seated && ship.At(id).y < 1.0f)
            looseCubes.push_back(id);
    });
    int ways = 0;
    Tarnex::ForEachActive<DoorwayComponent, Name, TransformComponent>(
        ship.w, [&](ecs::EntityId, DoorwayComponent&, Name& n, TransformComponent& t) {
            const std::string room = n.EntityName.substr(0, n.EntityName.size() - std::string(" Door").size());
            const std::optional<std::array<float, 4>> r = ship.Room(room);
            ASSERT_TRUE(r.has_value()) << n.EntityName;
            const Vector3 door = t.GetWorldPosition();
            const float in = 0.5f * ((*r)[0] + (*r)[1]) > door.x ? 1.0f : -1.0f;
            const Vector3 inside(door.x + in * 1.2f, 0.0f, door.z), deep(door.x + in * 4.0f, 0.0f, door.z);
            for (ecs::EntityId rec : receptacles) {
                const Vector3 at = ship.At(rec);
                if (!Ship::Inside(*r, at))
                    continue;
                ++ways;
                EXPECT_GE(offTheWay(at, door, deep), 1.0f)
                    << ship.NameOf(rec) << " stands on the way in through the " << n.EntityName;
                for (ecs::EntityId cube : looseCubes)
                    EXPECT_GE(offTheWay(ship.At(cube), inside, at), 1.0f)
                        << "the " << ship.NameOf(cube) << " at (" << ship.At(cube).x << ", " << ship.At(cube).z
                        << ") lies across the way from the " << n.EntityName << " to the " << ship.NameOf(rec);
            }
        });
    EXPECT_GE(ways, 8);
}

} // namespace
