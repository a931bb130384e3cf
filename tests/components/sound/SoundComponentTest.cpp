/*
 * Pins how a sound component looks as JSON, which enumeration texts it accepts, and what a copy
 * keeps that JSON does not. Write, Read and ExpectWriteReadEqual handle the JSON side, while
 * copies go through plain assignment. The two differ in reach: SoundStarted, LastPosition, Spread,
 * Priority, Pan and Pitch have no key in the default object, so assignment is what must carry
 * them.
 */
#include "components/sound/SoundComponent.h"

#include "components/gameplay/ComponentJson.h"

#include <gtest/gtest.h>

namespace {

using gameplay_test::ExpectWriteReadEqual;
using gameplay_test::Read;
using gameplay_test::Write;

TEST(SoundComponent, DefaultObjectKeysAndValues) {
    EXPECT_EQ(Write(SoundComponent{}), R"({
    "Component Name": "SoundComponent",
    "GUID": 12838015028617210521,
    "IsSoundPlaying": false,
    "IsSoundPaused": false,
    "IsSoundMuted": false,
    "Loop": false,
    "PlayOneShot": false,
    "SoundVolume": 1.0,
    "ChannelGroupVolume": 0.0,
    "SoundID": {
        "Data1": 0,
        "Data2": 0,
        "Data3": 0,
        "Data4": [0, 0, 0, 0, 0, 0, 0, 0]
    },
    "SoundType": "SFX",
    "Is3D": false,
    "DopplerLevel": 1,
    "MinDistance": 1.0,
    "MaxDistance": 500.0,
    "RollOffMode": "NONE"
})");
}

TEST(SoundComponent, EnumerationTextsRead) {
    struct Case {
        const char* json;
        SoundType type;
        RollOff rollOff;
    };
    // Texts follow the registration, not the enumerator names: for RollOffMode, "SFX" gives Linear
    // and "NONE" gives Logarithmic. An unknown text or an absent key leaves the default, so the
    // last row stays at SFX and Logarithmic.
    const Case cases[] = {
        {R"({"SoundType": "NONE", "RollOffMode": "SFX"})", SoundType::NONE, RollOff::Linear},
        {R"({"SoundType": "Music", "RollOffMode": "NONE"})", SoundType::Music, RollOff::Logarithmic},
        {R"({"SoundType": "NARRATION"})", SoundType::NARRATION, RollOff::Logarithmic},
        {R"({"SoundType": "Linear", "RollOffMode": "Linear"})", SoundType::SFX, RollOff::Logarithmic},
    };
    for (const Case& c : cases) {
        SoundComponent s;
        Read(s, c.json);
        EXPECT_EQ(s.SoundType, c.type) << c.json;
        EXPECT_EQ(s.RollOffMode, c.rollOff) << c.json;
    }
    SoundComponent none;
    Read(none, R"({"SoundType": "NONE"})");
    // The number is fixed as well as the text: NONE is 3, so a zeroed value does not mean NONE.
    EXPECT_EQ(static_cast<int>(none.SoundType), 3);
}

TEST(SoundComponent, CopyCarriesRunTimeAndUnreflectedFields) {
    SoundComponent s;
    s.SoundID = {5, 0, 0, {}};
    s.SoundStarted = true;
    s.LastPosition = {1, 2, 3};
    s.Spread = 90.0f;
    s.Priority = 3;
    s.Pan = -0.5f;
    s.Pitch = 2.0f;
    SoundComponent row;
    row = s;
    EXPECT_EQ(row.SoundID, s.SoundID);
    EXPECT_TRUE(row.SoundStarted);
    EXPECT_EQ(row.LastPosition, Vector3(1, 2, 3));
    EXPECT_EQ(row.Spread, 90.0f);
    EXPECT_EQ(row.Priority, 3u);
    EXPECT_EQ(row.Pan, -0.5f);
    EXPECT_EQ(row.Pitch, 2.0f);
    SoundComponent moved;
    moved = std::move(s);
    EXPECT_TRUE(moved.SoundStarted);
}

TEST(SoundComponent, WriteThenReadGivesEqualRows) {
    SoundComponent s;
    // Each value set below differs from the one in the default object, so a property lost between
    // writing and reading would come back as its default.
    s.IsSoundPlaying = s.IsSoundPaused = s.IsSoundMuted = s.Loop = s.PlayOneShot = true;
    s.SoundVolume = 0.3f;
    s.ChannelGroupVolume = 0.7f;
    s.SoundID = {0xCAFEBABE, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    s.SoundType = SoundType::NARRATION;
    s.Is3D = true;
    s.DopplerLevel = 5;
    s.MinDistance = 2.0f;
    s.MaxDistance = 40.0f;
    s.RollOffMode = RollOff::Linear;
    ExpectWriteReadEqual(s);
}

} // namespace
