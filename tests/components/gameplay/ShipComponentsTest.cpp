/*
 * Covers the ship's own values, its events, the lighting components and the objects around it.
 * Most tests write a component, read it back and compare, and some search the text for a key that
 * has to be there or has to be missing. Others check the limits of reading: a key the file leaves
 * out keeps its default, and one naming a run-time value is ignored.
 */
#include "ComponentJson.h"

#include "components/gameplay/ShipComponents.h"

#include <gtest/gtest.h>
#include <rttr/type>

namespace {

using gameplay_test::ExpectWriteReadEqual;
using gameplay_test::Read;
using gameplay_test::Write;

TEST(ShipComponent, HealthRatioIsOneWhileThereIsNoMaximum) {
    ShipComponent ship;
    ship.health = 30.0f;
    EXPECT_FLOAT_EQ(ship.GetHealthRatio(), 1.0f);
    // A maximum this close to zero counts as none. Dividing would give 30 / 1e-8, a ratio of about
    // three billion; with 120 the division takes place and gives 0.25.
    ship.maxHealth = 1e-8f;
    EXPECT_FLOAT_EQ(ship.GetHealthRatio(), 1.0f);
    ship.maxHealth = 120.0f;
    EXPECT_FLOAT_EQ(ship.GetHealthRatio(), 0.25f);
}

TEST(ShipComponent, AFileSetsOnlyWhatItNamesAndNeverTheRuntimeValues) {
    ShipComponent ship;
    // Whole numbers such as 50 are accepted for float members. bonusSpeed and fuelCells are
    // members but not registered, so their keys have no effect, while constantDmg is not named and
    // keeps its 0.2.
    Read(ship, R"({"health": 50, "maxHealth": 100, "speed": 0.5, "bonusSpeed": 3, "fuelCells": 2})");
    EXPECT_FLOAT_EQ(ship.health, 50.0f);
    EXPECT_FLOAT_EQ(ship.speed, 0.5f);
    EXPECT_FLOAT_EQ(ship.constantDmg, 0.2f);
    EXPECT_EQ(ship.condition, ship_t::STABLE);
    EXPECT_TRUE(ship.isActive);
    EXPECT_FLOAT_EQ(ship.bonusSpeed, 0.0f);
    EXPECT_EQ(ship.fuelCells, 0);

    ship.condition = ship_t::CRITICAL;
    ship.isActive = false;
    ship.progress = 0.4f;
    ExpectWriteReadEqual(ship);
    EXPECT_NE(Write(ship).find(R"("condition": "CRITICAL")"), std::string::npos);

    CheckpointComponent checkpoints;
    // The whole list is run-time data, so the key is skipped and the list stays empty.
    Read(checkpoints, R"({"checkpoints": [0.5, 1.0]})");
    EXPECT_TRUE(checkpoints.checkpoints.empty());
}

// The second registration may neither add the names again, which would give four, nor drop the
// first set. Lookups have to work both from value to name and from name to value.
TEST(ShipComponent, TheConditionEnumerationRegisteredTwiceKeepsItsTwoValues) {
    const rttr::enumeration e = rttr::type::get<ship_t::ShipCondition>().get_enumeration();
    EXPECT_EQ(e.get_names().size(), 2u);
    EXPECT_EQ(e.value_to_name(ship_t::CRITICAL), "CRITICAL");
    EXPECT_EQ(e.name_to_value("STABLE").get_value<ship_t::ShipCondition>(), ship_t::STABLE);
}

TEST(GameEventsComponent, EventsRoundTripAsNestedObjects) {
    GameEventsComponent g;
    // The starting value of -1 lies outside the index range of the list, so it must not be used as
    // an index before an event is chosen.
    EXPECT_EQ(g.currentEvent, -1);
    g.events = {{GameEventsComponent::BLACKOUT, 0.5f, 0.1f, 0.2f}, {GameEventsComponent::ASTEROID_FIELD, 1, 0.3f, 0.6f}};
    g.currentEvent = 1;
    ExpectWriteReadEqual(g);
    GameEventsComponent r;
    // The single values are read into a fresh component, so what is checked below comes from the
    // text; the last number of each entry is its endProgress.
    Read(r, Write(g));
    ASSERT_EQ(r.events.size(), 2u);
    EXPECT_EQ(r.events[0].eventType, GameEventsComponent::BLACKOUT);
    EXPECT_FLOAT_EQ(r.events[1].endProgress, 0.6f);
}

// A new interpolation already counts as finished. Code that starts one has to clear Done as well
// as set the target, as the colour case below does.
TEST(ShipLightingComponents, RestAsDoneAndShareNamesWithoutMixingProperties) {
    EXPECT_TRUE(ColorInterpolationComponents{}.Done);
    EXPECT_TRUE(IntensityInterpolationComponents{}.Done);
    EXPECT_EQ(ColorInterpolationComponents{}.end_clr.a, 1.0f);

    DefaultLightingComponent lamp;
    lamp.defaultColor = Color(1.0f, 0.5f, 0.25f, 1.0f);
    lamp.defaultIntensity = 2.0f;
    ExpectWriteReadEqual(lamp);
    const std::string json = Write(lamp);
    EXPECT_NE(json.find("Default Intensity"), std::string::npos);
    // The lamp must not show a key of the colour interpolation, and further down the reverse is
    // checked, so each type writes only its own properties.
    EXPECT_EQ(json.find("starting_clr"), std::string::npos) << json;

    ColorInterpolationComponents colour;
    colour.end_clr = Color(1.0f, 0.05f, 0.05f, 1.0f);
    colour.Duration = 2.0f;
    colour.Done = false;
    ExpectWriteReadEqual(colour);
    EXPECT_EQ(Write(colour).find("Default Color"), std::string::npos);

    IntensityInterpolationComponents intensity;
    intensity.End_Intensity = 3.0f;
    intensity.Curr_Time = 0.5f;
    ExpectWriteReadEqual(intensity);
}

TEST(ShipSurroundings, WriteReadKeepsEveryReflectedValue) {
    AsteroidInfoComponent asteroid;
    asteroid.defaultPosition = Vector3(10, 0, -4);
    asteroid.active = true;
    ExpectWriteReadEqual(asteroid);
    // The keys are display names: active is written as "Is Active". Renaming a member does not
    // touch files, but renaming its key does.
    EXPECT_NE(Write(asteroid).find("Is Active"), std::string::npos);

    LimitControlComponent limits;
    EXPECT_FLOAT_EQ(limits.maxDegreeUpDown, 180.0f);
    limits.minDegreeLeftRight = -45.0f;
    limits.mouseSensitivity = 1.0f;
    ExpectWriteReadEqual(limits);
    // The search relies on the writer leaving the slash in the key unescaped.
    EXPECT_NE(Write(limits).find("Min Degree for Left/Right"), std::string::npos);

    TutorialComponent tutorial;
    tutorial.obj3_food = true;
    ExpectWriteReadEqual(tutorial);
}

} // namespace
