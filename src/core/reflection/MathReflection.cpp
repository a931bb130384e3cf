/*
 * Registers the math types with RTTR so that their members can be found, read and written by name
 * at run time. The static assertions check the member layout during compilation, then the
 * registration block at the end calls one function per group of types during static
 * initialisation. The property strings are independent of the C++ member names, so renaming a
 * member does not rename its key.
 */
#include "core/reflection/MathReflection.h"

#include <cstddef>
#include <rttr/registration>

#include "core/math/Math.h"

// Properties are registered in memory order; these pin that order down.
static_assert(offsetof(Vector4, x) == 0 && offsetof(Vector4, y) == 4 && offsetof(Vector4, z) == 8 &&
              offsetof(Vector4, w) == 12);
static_assert(offsetof(Quaternion, x) == 0 && offsetof(Quaternion, w) == 12);
// Four floats fill 16 bytes, so the last one starts at byte 12.
static_assert(offsetof(Color, r) == 0 && offsetof(Color, a) == 12);
// The three flags must be one byte each with no padding between them.
static_assert(offsetof(Bool3, x) == 0 && offsetof(Bool3, y) == 1 && offsetof(Bool3, z) == 2);
static_assert(offsetof(Matrix3x3, m22) == 8 * sizeof(float));
// Fifteen floats precede m33, which puts it at byte 60 and confirms that nothing sits between the
// elements.
static_assert(offsetof(Matrix4x4, m33) == 15 * sizeof(float));

void RegisterVectorTypes() {
    using rttr::registration;
    // Each property call returns the registration object, so the chain adds properties from left
    // to right.
    registration::class_<Vector2>("Vector2").property("x", &Vector2::x).property("y", &Vector2::y);
    registration::class_<Vector3>("Vector3")
        .property("x", &Vector3::x)
        .property("y", &Vector3::y)
        .property("z", &Vector3::z);
    registration::class_<Vector4>("Vector4")
        .property("x", &Vector4::x)
        .property("y", &Vector4::y)
        .property("z", &Vector4::z)
        .property("w", &Vector4::w);
}

void RegisterMatrixTypes() {
    using rttr::registration;
    registration::class_<Matrix3x3>("Matrix3x3")
        .property("m00", &Matrix3x3::m00)
        .property("m01", &Matrix3x3::m01)
        .property("m02", &Matrix3x3::m02)
        .property("m10", &Matrix3x3::m10)
        .property("m11", &Matrix3x3::m11)
        .property("m12", &Matrix3x3::m12)
        .property("m20", &Matrix3x3::m20)
        .property("m21", &Matrix3x3::m21)
        .property("m22", &Matrix3x3::m22);
    // Listed row by row, matching ToElements, so the translation appears as m30, m31 and m32, just
    // before the last element.
    registration::class_<Matrix4x4>("Matrix4x4")
        .property("m00", &Matrix4x4::m00)
        .property("m01", &Matrix4x4::m01)
        .property("m02", &Matrix4x4::m02)
        .property("m03", &Matrix4x4::m03)
        .property("m10", &Matrix4x4::m10)
        .property("m11", &Matrix4x4::m11)
        .property("m12", &Matrix4x4::m12)
        .property("m13", &Matrix4x4::m13)
        .property("m20", &Matrix4x4::m20)
        .property("m21", &Matrix4x4::m21)
        .property("m22", &Matrix4x4::m22)
        .property("m23", &Matrix4x4::m23)
        .property("m30", &Matrix4x4::m30)
        .property("m31", &Matrix4x4::m31)
        .property("m32", &Matrix4x4::m32)
        .property("m33", &Matrix4x4::m33);
}

void RegisterBool3() {
    rttr::registration::class_<Bool3>("Bool3")
        .property("x", &Bool3::x)
        .property("y", &Bool3::y)
        .property("z", &Bool3::z);
}

void RegisterColor() {
    rttr::registration::class_<Color>("Color")
        .property("r", &Color::r)
        .property("g", &Color::g)
        .property("b", &Color::b)
        .property("a", &Color::a);
}

// Properties bind to the separate floats, so writing one changes that member alone and bypasses
// the normalisation and sign choice in Quaternion::operator=.
void RegisterQuaternion() {
    rttr::registration::class_<Quaternion>("Quaternion")
        .property("x", &Quaternion::x)
        .property("y", &Quaternion::y)
        .property("z", &Quaternion::z)
        .property("w", &Quaternion::w);
}

// The macro runs this body from a static object's constructor, so other static initialisers cannot
// rely on these types being registered yet.
RTTR_REGISTRATION {
    RegisterVectorTypes();
    RegisterMatrixTypes();
    RegisterBool3();
    RegisterColor();
    RegisterQuaternion();
}
