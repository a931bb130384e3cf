/*
 * Checks the JSON form of the door, puzzle and repair components and the resource references that
 * the repair components hold. The JSON tests go through the Write and Read helpers, comparing
 * texts and then single values. The reference tests install a counting replacement for the
 * resource manager, and copies, moves and destruction of components then show up as changes in its
 * counts.
 */
#include "ComponentJson.h"

#include "components/ResourceReference.h"
#include "components/gameplay/DoorComponents.h"
#include "components/gameplay/PuzzleComponents.h"
#include "components/gameplay/RepairComponents.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace {

using gameplay_test::ExpectWriteReadEqual;
using gameplay_test::Read;
using gameplay_test::Write;

// Only Data1 carries the number, which is enough because the counting resource manager below looks
// at Data1 alone.
QEL::_GUID Id(std::uint32_t n) {
    QEL::_GUID id;
    id.Data1 = n;
    return id;
}

TEST(SwitchComponent, DefaultObject) {
    EXPECT_EQ(Write(SwitchComponent{}), R"({
    "Component Name": "SwitchComponent",
    "GUID": 9971347966416744860,
    "switchState": false,
    "enabled": true,
    "name": "Switch",
    "action": "Toggle",
    "_activationCount": 0.0
})");
}

TEST(DoorAndPuzzleComponents, WriteReadKeepsEveryReflectedValue) {
    DoorwayComponent door;
    door.movementTime = 2.0f;
    door.isDoorOpen = 1.0f;
    door.defaultBehaviour = DoorwayComponent::BatteryOpen;
    door.blackoutBehaviour = DoorwayComponent::ProximityOpen;
    door.proximityDistance = 3.0f;
    ExpectWriteReadEqual(door);
    // The round trip would also pass if the enum were written as a number, so the text form is
    // checked separately.
    EXPECT_NE(Write(door).find(R"("defaultBehaviour": "BatteryOpen")"), std::string::npos);

    DoorwayLeafComponent leaf;
    leaf.openedPos = Vector3(0, 2, 0);
    leaf.closedPos = Vector3(1, 0, 0);
    leaf._value = 0.5f;
    ExpectWriteReadEqual(leaf);

    SwitchComponent sw;
    sw.switchState = true;
    sw.enabled = false;
    sw.name = "Cockpit";
    sw.action = "Engage";
    sw._activationCount = 3.0f;
    ExpectWriteReadEqual(sw);

    CubeOutputLight light;
    light.Type = CubeOutputLight::Texture;
    light.LightMaterialID = Id(7);
    ExpectWriteReadEqual(light);

    GaugePuzzleComponent gauge;
    gauge.Type = GaugePuzzleComponent::Needle;
    ExpectWriteReadEqual(gauge);

    LightPuzzleComponent lever;
    lever.Type = LightPuzzleComponent::Lever;
    lever.StartPosition = Vector3(0, 0, -30);
    lever.EndPosition = Vector3(0, 0, 30);
    lever.LeverNumber = 3;
    lever.LightMaterialID = Id(9);
    ExpectWriteReadEqual(lever);
    EXPECT_NE(Write(lever).find(R"("Type": "Lever")"), std::string::npos);
}

TEST(DoorAndPuzzleComponents, SharedReflectedNamesKeepTheirOwnProperties) {
    // Three puzzle-side types share one class name; the button type shares the
    // collider type's enumeration name. Each still writes only its own keys.
    const std::string gauge = Write(GaugePuzzleComponent{});
    EXPECT_NE(gauge.find(R"("Type": "Hotspot")"), std::string::npos) << gauge;
    EXPECT_EQ(gauge.find("Lever Number"), std::string::npos);
    LightPuzzleComponent lever;
    // The coordinates are given as integers and must still be accepted for the vector's
    // components. The missing lever number leaves the default of 1 in place.
    Read(lever, R"({"Type": "Lever", "Start Position": {"x": 1, "y": 2, "z": 3}})");
    EXPECT_EQ(lever.Type, LightPuzzleComponent::Lever);
    EXPECT_EQ(lever.LeverNumber, 1) << "a lever read without a number is lever 1";
    EXPECT_EQ(lever.StartPosition, Vector3(1, 2, 3));
    const std::string output = Write(CubeOutputLight{});
    EXPECT_NE(output.find(R"("Type": "Light")"), std::string::npos) << output;
}

TEST(FixObjAnimationComponent, DefaultSwingsByTheHalfSwingOffsets) {
    const FixObjAnimationComponent a;
    EXPECT_FALSE(a.isActive);
    EXPECT_EQ(a._isReturning, 0);
    EXPECT_FLOAT_EQ(a._strokeTimer, 0.15f);
    EXPECT_EQ(a.pos_difference, Vector3(-0.05f, 0.0f, -0.1f));
    EXPECT_EQ(a.rot_difference, Vector3(20.0f, 0.0f, 20.0f));
    FixObjAnimationComponent b;
    // Values unlike the defaults are needed here: with the defaults, a read that did nothing would
    // still produce the same text.
    b.pos_difference = Vector3(1, 2, 3);
    ExpectWriteReadEqual(b);
}

// A stand-in for the resource manager: models 1 and 2 and material 5 are loaded.
class FixableReferences : public ::testing::Test {
protected:
    // An entry means the resource is loaded, and its value is the number of holds on it. The map
    // is static because the seam's lambdas capture nothing and could not reach a member of the
    // fixture object.
    static inline std::map<std::pair<components::ResourceKind, std::uint32_t>, int> counts;

    void SetUp() override {
        // Static counts outlive a single test, so each one starts again from zero.
        counts = {{{components::ResourceKind::Model, 1}, 0},
                  {{components::ResourceKind::Model, 2}, 0},
                  {{components::ResourceKind::Material, 5}, 0}};
        components::ResourceReferenceSeam seam;
        seam.acquireById = [](components::ResourceKind kind, const QEL::_GUID& id) {
            auto it = counts.find({kind, id.Data1});
            // An id that is not loaded is refused and never gets an entry, so the component ends
            // up without a hold.
            if (it == counts.end())
                return false;
            ++it->second;
            return true;
        };
        // at() throws for an unknown key, so releasing something that was never acquired does not
        // pass unnoticed.
        seam.release = [](components::ResourceKind kind, const QEL::_GUID& id) { --counts.at({kind, id.Data1}); };
        components::SetResourceReferenceSeam(seam);
    }
    // A test's local components are destroyed before TearDown runs, so their releases still reach
    // the counting seam.
    void TearDown() override { components::SetResourceReferenceSeam({}); }

    static int Model(std::uint32_t n) { return counts.at({components::ResourceKind::Model, n}); }
    static int Material(std::uint32_t n) { return counts.at({components::ResourceKind::Material, n}); }
};

TEST_F(FixableReferences, EachCopyHoldsOneReferenceUntilOverwrittenOrDestroyed) {
    FixableObjComponent pipe; // as read from a file: holds nothing
    pipe.BrokenMeshID = Id(1);
    pipe.BrokenMatID = Id(5);
    {
        // Copying acquires by id, not by duplicating the source's hold. The source holds nothing,
        // yet this copy and the one assigned to b bring model 1 to 2.
        FixableObjComponent a = pipe;
        FixableObjComponent b;
        b = pipe;
        EXPECT_EQ(Model(1), 2);
        EXPECT_EQ(Material(5), 2);
        b = pipe; // overwriting gives the old hold back first
        EXPECT_EQ(Model(1), 2);

        FixableObjComponent other;
        other.BrokenMeshID = Id(2);
        // The assignment drops a's holds on model 1 and material 5 and takes model 2. What remains
        // on model 1 and material 5 belongs to b.
        a = other;
        EXPECT_EQ(Model(1), 1);
        EXPECT_EQ(Model(2), 1);
        EXPECT_EQ(Material(5), 1) << "the material hold goes with the overwrite";

        FixableObjComponent moved = std::move(b); // a move hands the hold over
        EXPECT_EQ(Model(1), 1);
        FixableObjComponent target;
        // Model 1 briefly goes to 2, held by moved and target. The move assignment then gives back
        // target's own hold and takes over the other, which leaves 1.
        target = pipe;
        target = std::move(moved);
        EXPECT_EQ(Model(1), 1);
        EXPECT_EQ(Material(5), 1);
    }
    // The inner scope has ended and the copies are gone. The outer pipe still names model 1 but
    // never held it, so the counts return to zero.
    EXPECT_EQ(Model(1), 0);
    EXPECT_EQ(Model(2), 0);
    EXPECT_EQ(Material(5), 0);
}

TEST_F(FixableReferences, CopyCarriesEveryFieldAndTakesNothingForUnloadedIds) {
    FixableMachineComponent machine;
    machine.BrokenMeshID = Id(42); // no such model is loaded
    machine.BrokenMatID = Id(5);
    machine.broken = true;
    machine._isPlayerLooking = true;
    machine._originalMeshID = Id(11);
    machine._originalMatID = Id(12);
    FixableMachineComponent copy;
    copy = machine;
    // The id is copied even though no hold could be taken for it, so the setting is not lost when
    // its model is not loaded. Model and material are acquired independently: one fails here and
    // the other succeeds.
    EXPECT_EQ(copy.BrokenMeshID, Id(42));
    EXPECT_FALSE(copy._held.model.IsHeld());
    EXPECT_TRUE(copy._held.material.IsHeld());
    EXPECT_EQ(Material(5), 1);
    EXPECT_TRUE(copy.broken);
    EXPECT_TRUE(copy._isPlayerLooking);
    EXPECT_EQ(copy._originalMeshID, Id(11));
    EXPECT_EQ(copy._originalMatID, Id(12));
    copy = copy;
    EXPECT_EQ(Material(5), 1) << "assigning a component to itself changes nothing";

    FixableObjComponent pipe;
    pipe.BrokenMeshID = Id(2);
    pipe.fix_time = 3.0f;
    pipe.dmg_per_sec = 4.0f;
    pipe.heal_per_obj = 10.0f;
    pipe.broken = true;
    pipe._justBroken = true;
    pipe._remainingFixTime = 1.5f;
    pipe._isPlayerLooking = true;
    pipe._originalMeshID = Id(3);
    pipe._originalMatID = Id(4);
    const FixableObjComponent c = pipe;
    // Equal texts prove only the written members equal, so the fields below are compared one by
    // one. A field added to the component needs to be carried by its copy operations and checked
    // here too.
    EXPECT_EQ(Write(c), Write(pipe));
    EXPECT_TRUE(c._justBroken);
    EXPECT_FLOAT_EQ(c._remainingFixTime, 1.5f);
    EXPECT_TRUE(c._isPlayerLooking);
    EXPECT_EQ(c._originalMeshID, Id(3));
    EXPECT_EQ(c._originalMatID, Id(4));
}

TEST(FixableComponents, WriteReadKeepsEveryReflectedValueAndTheMachineNameIsANumber) {
    FixableObjComponent pipe;
    pipe.BrokenMeshID = Id(2);
    pipe.BrokenMatID = Id(3);
    pipe.fix_time = 3.0f;
    pipe.broken = true;
    ExpectWriteReadEqual(pipe);
    const std::string json = Write(pipe);
    // Pins the key order. If "broken" were missing, find would return npos, the largest possible
    // value, and the comparison would fail.
    EXPECT_LT(json.find(R"("broken")"), json.find(R"("fix_time")")) << json;

    FixableMachineComponent machine;
    machine.broken = true;
    machine.BrokenMeshID = Id(8);
    ExpectWriteReadEqual(machine);
    // The machine's Type appears as a bare 0, whereas the puzzle components write theirs as a text
    // such as "Lever".
    EXPECT_NE(Write(machine).find(R"("Type": 0)"), std::string::npos) << Write(machine);
}

} // namespace
