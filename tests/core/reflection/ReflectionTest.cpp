/*
 * Checks how a number becomes an enumerator name when the enumeration is given as a string, and
 * which failed lookups stay silent and which write to stderr.
 */
#include "core/reflection/Reflection.h"

#include <gtest/gtest.h>

#include <rttr/registration>

namespace {

// The jump from 1 to 7 leaves values such as 3 without a name and tells a lookup by value from one
// by position.
enum class ReflectionTestMode { Off = 0, On = 1, Blink = 7 };

} // namespace

RTTR_REGISTRATION {
    rttr::registration::enumeration<ReflectionTestMode>("ReflectionTestMode")(
        rttr::value("Off", ReflectionTestMode::Off), rttr::value("On", ReflectionTestMode::On),
        rttr::value("Blink", ReflectionTestMode::Blink));
}

TEST(ReflectionTest, EnumValueNameLooksUpTheEnumerationByName) {
    EXPECT_EQ(reflection::GetEnumValueName("ReflectionTestMode", 0), "Off");
    EXPECT_EQ(reflection::GetEnumValueName("ReflectionTestMode", 7), "Blink");
    EXPECT_EQ(reflection::GetEnumValueName("ReflectionTestMode", 3), ""); // no such value: no error

    // Only one stderr capture can be open at a time, so each is read before the next starts.
    testing::internal::CaptureStderr();
    EXPECT_EQ(reflection::GetEnumValueName("NoSuchEnumeration", 0), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "No reflected enumeration is named \"NoSuchEnumeration\"\n");

    testing::internal::CaptureStderr();
    EXPECT_EQ(reflection::GetEnumValueName("Vector3", 0), ""); // a class, not an enumeration
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");
}
