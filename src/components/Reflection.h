#pragma once

// Shared pieces of the reflection registrations of data types.
//
// How a reflected type is registered (every component, record and enumeration
// follows this pattern):
//
//   // MyThingComponent.cpp: one RTTR_REGISTRATION body per source file
//   #include "components/Reflection.h"
//   #include <rttr/registration>
//
//   RTTR_REGISTRATION {
//       using namespace rttr;
//       registration::enumeration<MyThingComponent::Mode>("Mode")(
//           value("Off", MyThingComponent::Mode::Off),
//           value("On", MyThingComponent::Mode::On));
//       registration::class_<MyThingComponent>("My Thing")      // reflected class name
//           .property("Speed ", &MyThingComponent::Speed)       // the JSON key, exactly
//           .property("Mode", &MyThingComponent::mode)
//           .property("Cache", &MyThingComponent::cache)(components::NoSerialize())
//           .property("Debug", &MyThingComponent::debug)(components::NoSerialize(), components::NoDraw());
//   }
//
// - The reflected class name is free text; files never hold it (they hold the
//   type id and the record's display name).
// - Properties are bound straight to public data members (no getters or
//   setters, no read-only properties) and are registered in the order the
//   type's table gives; that order is the key order of its JSON object.
// - The property name is the JSON key: blanks, trailing blanks and
//   misspellings are kept exactly as the type's table has them.
// - A member that no file carries is simply not registered.
// - Metadata: NoSerialize() keeps a property out of the JSON writer, NoDraw()
//   out of the generic inspector panel. The reader ignores both.
// - Enumerations are registered with one text per value; the writer writes the
//   text and the reader accepts it.
// - Component types register no constructor.
// - Math types ("x", "y", "z", "w"; "r", "g", "b", "a"; "m00".."m33") and the
//   resource id QEL::_GUID are registered once elsewhere; a member of such a
//   type becomes a nested JSON object.

#include <rttr/registration>
#include <string>

namespace components {

// Metadata keys are std::string values; look them up with std::string keys too.
inline constexpr const char* kNoSerializeKey = "NO_SERIALIZE";
inline constexpr const char* kNoDrawKey = "NO_DRAW";

inline auto NoSerialize() { return rttr::metadata(std::string(kNoSerializeKey), true); }
inline auto NoDraw() { return rttr::metadata(std::string(kNoDrawKey), true); }

} // namespace components
