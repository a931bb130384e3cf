/*
 * Covers the data of the player, the resource cubes, the cube machine and the receptacles. Exact
 * texts fix which members reach a file and under which key, and round trips show that the written
 * values come back. Queues, progress and similar run-time state stay out of files, so copy and
 * move tests follow them instead. A move has to leave the source's lists empty, while a copy has
 * to leave them alone.
 */
#include "ComponentJson.h"

#include "components/gameplay/PlayerComponent.h"
#include "components/gameplay/ResourceCubeComponents.h"

#include <gtest/gtest.h>

namespace {

using gameplay_test::ExpectWriteReadEqual;
using gameplay_test::Read;
using gameplay_test::Write;

// Keys and member names are separate things: SpeedBuffTimer is written as "Speed Buff Timer". A
// leading underscore does not keep a member out either, since _cameraShakeIntensity is written
// while _cameraShakeTime and the queues are not.
TEST(PlayerComponent, DefaultObjectHasTheSevenKeysInRegistrationOrder) {
    EXPECT_EQ(Write(PlayerComponent{}), R"({
    "Component Name": "PlayerComponent",
    "GUID": 2986223500758686351,
    "Speed Buff Timer": 0.0,
    "Speed Modifier": 1.0,
    "cameraShakeFrequency": 8.0,
    "cameraShakeAngle": 0.125,
    "_cameraShakeIntensity": 0.0,
    "_isResCubeReleaseRequested": false,
    "Movement Locked": false
})");
}

TEST(PlayerComponent, CopyKeepsTheNarrationQueueAndMoveEmptiesTheSource) {
    PlayerComponent p;
    p._narrationQueue = {"Intro", "EasterEggFound"};
    p._currentClipPath = "Resources\\Sounds\\Voice lines\\intro.wav";
    p._subtitleQueue = {{"Hello.", 1.5f}};
    p._cameraShakeTime = 0.25f;
    PlayerComponent copy;
    copy = p;
    EXPECT_EQ(copy._narrationQueue, p._narrationQueue);
    // The source is checked between copy and move, while it must still hold both clips.
    EXPECT_EQ(p._narrationQueue.size(), 2u);
    EXPECT_EQ(copy._currentClipPath, p._currentClipPath);
    ASSERT_EQ(copy._subtitleQueue.size(), 1u);
    EXPECT_EQ(copy._subtitleQueue[0].text, "Hello.");
    EXPECT_FLOAT_EQ(copy._cameraShakeTime, 0.25f);

    PlayerComponent moved;
    // The subtitle queue and the clip path have to go along with the narration queue; otherwise
    // the source would keep parts of a narration that the target now owns.
    moved = std::move(p);
    EXPECT_EQ(moved._narrationQueue, (std::deque<std::string>{"Intro", "EasterEggFound"}));
    EXPECT_TRUE(p._narrationQueue.empty());
    EXPECT_TRUE(p._subtitleQueue.empty());
    EXPECT_TRUE(p._currentClipPath.empty());
}

TEST(PlayerComponent, WriteReadKeepsEveryReflectedValue) {
    PlayerComponent p;
    // The values differ from the defaults, such as 40 against 0 and 1.5 against 1, so a key that
    // was dropped would not pass unnoticed.
    p.SpeedBuffTimer = 40.0f;
    p.SpeedModifier = 1.5f;
    p._cameraShakeIntensity = 1.0f;
    p.MovementLocked = true;
    p._isResCubeReleaseRequested = true;
    ExpectWriteReadEqual(p);
}

TEST(ResourseCubeComponent, CubeTextsForTheToolTipAndForFiles) {
    // Numbers on both sides of the valid range 0 to 5 give "Invalid", so the function can take an
    // unchecked integer.
    const std::pair<std::int32_t, const char*> cases[] = {{0, "Default"}, {1, "Soil"},     {2, "Water"},
                                                          {3, "Battery"}, {4, "Plant"},    {5, "Fuel Cell"},
                                                          {6, "Invalid"}, {-1, "Invalid"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(CubetypeToString(value), text) << value;

    ResourseCubeComponent cube;
    cube.Type = ResourseCubeComponent::FuelCell;
    cube.Value = 0.75f;
    cube.IsPicked = true;
    const std::string json = Write(cube);
    // The file uses the enumerator name without a blank, unlike the "Fuel Cell" that
    // CubetypeToString returns. The two texts cannot stand in for each other.
    EXPECT_NE(json.find(R"("Type": "FuelCell")"), std::string::npos) << json;
    EXPECT_EQ(json.find("IsPicked"), std::string::npos) << json;
    ExpectWriteReadEqual(cube);
}

TEST(ResCubeMachineComponent, InputsReadFromAnArrayTakeTheElementDefaults) {
    ResCubeMachineComponent m;
    // The second input names only its type; its value of 1 and its false flag come from the
    // defaults of a new element, not from the element before it.
    Read(m, R"({"inputs": [{"cubeType": "Battery", "value": 0.5, "deleteIfDepleted": true},
                          {"cubeType": "Soil"}],
               "outputCubeType": "Plant", "outputCubeQuantity": 2, "runningTime": 0.0})");
    ASSERT_EQ(m.inputs.size(), 2u);
    EXPECT_EQ(m.inputs[0].cubeType, ResourseCubeComponent::Battery);
    EXPECT_FLOAT_EQ(m.inputs[0].value, 0.5f);
    EXPECT_TRUE(m.inputs[0].deleteIfDepleted);
    EXPECT_EQ(m.inputs[1].cubeType, ResourseCubeComponent::Soil);
    EXPECT_FLOAT_EQ(m.inputs[1].value, 1.0f);
    EXPECT_FALSE(m.inputs[1].deleteIfDepleted);
    EXPECT_EQ(m.outputCubeType, ResourseCubeComponent::Plant);
    EXPECT_EQ(m.outputCubeQuantity, 2);
    EXPECT_TRUE(m._isActive);

    // The run-time members get values here, including one inside a list element, to show that a
    // machine saved while running leaves no trace of it in the text.
    m._isRunning = true;
    m._progress = 0.5f;
    m.inputs[0]._isFulfilled = true;
    const std::string json = Write(m);
    for (const char* hidden : {"_isRunning", "_progress", "_isFulfilled"})
        EXPECT_EQ(json.find(hidden), std::string::npos) << hidden;
    ExpectWriteReadEqual(m);
}

TEST(ResCubeMachineComponent, MoveTakesTheInputsAndKeepsTheRest) {
    ResCubeMachineComponent m;
    m.inputs.resize(3);
    // A new machine is active, so false in the target can only have come from the source.
    m._isActive = false;
    m._progress = 0.25f;
    ResCubeMachineComponent moved;
    moved = std::move(m);
    EXPECT_EQ(moved.inputs.size(), 3u);
    EXPECT_TRUE(m.inputs.empty());
    EXPECT_FALSE(moved._isActive);
    EXPECT_FLOAT_EQ(moved._progress, 0.25f);
}

// An untouched receptacle holds 2560 in _cube and not 0, so a test against zero does not tell
// whether it is empty.
TEST(Receptacles, DefaultWritesTheEmptyEntityAndMarkerWritesNoProperty) {
    EXPECT_EQ(Write(ResourceCubeReceptacleComponent{}), R"({
    "Component Name": "ResourceCubeReceptacleComponent",
    "GUID": 7781018849883366713,
    "_cube": 2560,
    "_releasing": false
})");
    ChargeBatteryReceptacleComponent charger;
    charger._cube = 17;
    charger._releasing = true;
    ExpectWriteReadEqual(charger);

    // With no registered property, the text consists of the name and the id alone.
    const std::string marker = Write(ResCubeMachineOutputComponent{});
    EXPECT_EQ(marker, R"({
    "Component Name": "ResCubeMachineOutputComponent",
    "GUID": 16542482121956008317
})");
}

} // namespace
