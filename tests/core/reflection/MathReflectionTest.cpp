/*
 * Finds, lists, reads and writes the maths types through RTTR by name. The registration block runs
 * during static initialisation, before any test, and adds a holder type so that a whole Quaternion
 * can be written as one property. The tests write through a property and then look at the object
 * itself, which shows that the write reached it.
 */
#include <gtest/gtest.h>

#include <rttr/registration>
#include <string>
#include <vector>

#include "core/math/Math.h"

namespace {

// Keeps the order in which RTTR lists the properties, because the caller compares whole lists and
// a changed order has to fail.
std::vector<std::string> PropertyNames(const rttr::type& type) {
    std::vector<std::string> names;
    for (const rttr::property& p : type.get_properties()) names.emplace_back(p.get_name().to_string());
    return names;
}

// A component-like holder of a rotation, to see a whole-value write through reflection.
struct RotationHolder {
    Quaternion rotation;
};

} // namespace

RTTR_REGISTRATION {
    rttr::registration::class_<RotationHolder>("MathReflectionTest RotationHolder")
        .property("Rotation", &RotationHolder::rotation);
}

TEST(MathReflectionTest, TypesAreReflectedUnderTheirNamesWithMembersInMemoryOrder) {
    const std::vector<std::string> xy{"x", "y"}, xyz{"x", "y", "z"}, xyzw{"x", "y", "z", "w"};
    const std::vector<std::string> rgba{"r", "g", "b", "a"};
    std::vector<std::string> m3, m4;
    // The first index is the outer loop, so the names run m00, m01, m02, m10 up to m22.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m3.push_back("m" + std::to_string(i) + std::to_string(j));
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) m4.push_back("m" + std::to_string(i) + std::to_string(j));

    struct Case {
        rttr::type type;
        const char* name;
        // Only a reference: the name lists above must outlive the table.
        const std::vector<std::string>& properties;
    };
    const Case cases[] = {
        {rttr::type::get<Vector2>(), "Vector2", xy},       {rttr::type::get<Vector3>(), "Vector3", xyz},
        {rttr::type::get<Vector4>(), "Vector4", xyzw},     {rttr::type::get<Quaternion>(), "Quaternion", xyzw},
        {rttr::type::get<Color>(), "Color", rgba},         {rttr::type::get<Bool3>(), "Bool3", xyz},
        {rttr::type::get<Matrix3x3>(), "Matrix3x3", m3},   {rttr::type::get<Matrix4x4>(), "Matrix4x4", m4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.type.get_name().to_string(), c.name);
        EXPECT_EQ(rttr::type::get_by_name(c.name), c.type) << c.name;
        EXPECT_EQ(PropertyNames(c.type), c.properties) << c.name;
    }
}

TEST(MathReflectionTest, PropertiesReadAndWriteTheMembers) {
    Matrix4x4 m;
    ASSERT_TRUE(rttr::type::get<Matrix4x4>().get_property("m32").set_value(m, 5.0f));
    EXPECT_EQ(m.m32, 5.0f);
    // A default matrix already holds 1 here, so this also shows that writing m32 left m00 alone.
    EXPECT_EQ(rttr::type::get<Matrix4x4>().get_property("m00").get_value(m).get_value<float>(), 1.0f);

    Bool3 b;
    ASSERT_TRUE(rttr::type::get<Bool3>().get_property("y").set_value(b, true));
    EXPECT_EQ(b, Bool3(false, true, false));

    Color c;
    ASSERT_TRUE(rttr::type::get<Color>().get_property("g").set_value(c, 0.25f));
    EXPECT_EQ(c, Color(1, 0.25f, 1, 1));
}

TEST(MathReflectionTest, WritingAWholeQuaternionGoesThroughItsAssignment) {
    RotationHolder holder; // identity
    const rttr::property p = rttr::type::get<RotationHolder>().get_property("Rotation");
    // Copying the four members one by one would leave w at 2; the stored -1 shows that the
    // assignment operator ran.
    ASSERT_TRUE(p.set_value(holder, Quaternion(0, 0, 0, 2)));
    // Normalised, and negated because it lies in the old value's hemisphere.
    EXPECT_EQ(holder.rotation, Quaternion(0, 0, 0, -1));
}
