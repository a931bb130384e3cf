#pragma once

// Reflection of the math types. The properties are the members in memory
// order and are the JSON keys of such values inside component data:
// "x", "y", "z", "w" for vectors and quaternions, "r", "g", "b", "a" for
// colours, "m00".."m33" for matrices. All of them run before main from the
// static initialisers of MathReflection.cpp; calling them again is harmless.
void RegisterVectorTypes();
void RegisterMatrixTypes();
void RegisterBool3();
void RegisterColor();
void RegisterQuaternion();
