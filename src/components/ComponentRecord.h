#pragma once

// The type record of a game component, with its four operations.
//
// Declare a component's record once, at namespace scope, in the component's
// header (after the type's definition):
//
//   #include "components/ComponentRecord.h"
//
//   struct TimerComponent {
//       float CurrentTime = 0.0f;
//       float FixedDT = 1.0f / 60.0f;
//       std::uint32_t UpdateCount = 0;
//       bool IsActive = true;
//   };
//   VEL_COMPONENT(TimerComponent, ecs::ComponentKind::Data, 0x5A451C55F228F523ull, "Timer Component",
//                 components::InspectorForm::Reflected);
//
// and its reflection registration in the component's .cpp file (the pattern
// is described in components/Reflection.h):
//
//   RTTR_REGISTRATION {
//       rttr::registration::class_<TimerComponent>("Timer")
//           .property("Current Time", &TimerComponent::CurrentTime)
//           .property("Fixed DT", &TimerComponent::FixedDT)
//           .property("Update Count", &TimerComponent::UpdateCount)
//           .property("Is Active", &TimerComponent::IsActive);
//   }
//
// A tag is an empty struct with kind ecs::ComponentKind::Tag (size 1); register
// it with an empty class_<T>("Name") so the generic panel can show its name.
//
// Arguments of VEL_COMPONENT(T, KIND, TYPEID, NAME, INSPECT):
// - KIND: ecs::ComponentKind of the type table.
// - TYPEID: the fixed 64-bit type id (written as 0x...ull, the table's hex).
// - NAME: the display name, exactly as the type table gives it; written as
//   "Component Name".
// - INSPECT: the inspector form of the type table: InspectorForm::None (the
//   shared empty operation), ::Reflected (the generic reflected panel) or
//   ::Own (a hand-written panel, set later by the editor through
//   components::OwnInspector<T>::panel).
//
// The record is reached with ecs::RecordOf<T>(). Its operations:
// write -> WriteComponentJson<T>, writeIfChanged -> WriteComponentJsonIfChanged<T>,
// read -> ReadObjectFromJson on the component as an instance of T,
// inspect -> by INSPECT; every panel does nothing until the editor provides it.

#include "components/json/JsonReader.h"
#include "components/json/JsonWriter.h"
#include "ecs/ComponentTypeRecord.h"

#include <rttr/type>

namespace components {

enum class InspectorForm { None, Reflected, Own };

// The generic panel over a reflected instance; the editor installs it.
using ReflectedPanel = void (*)(rttr::instance component);
inline ReflectedPanel g_ReflectedPanel = nullptr;

// The hand-written panel of T; the editor installs it.
template <class T>
struct OwnInspector {
    static inline void (*panel)(T& component) = nullptr;
};

// The empty inspect operation shared by every type without a panel.
inline void InspectNothing(void*) {}

} // namespace components

template <class T>
void ComponentWriteOp(const char* name, ecs::TypeId typeId, const void* component, JsonWriter& writer) {
    WriteComponentJson<T>(name, typeId, static_cast<const T*>(component), writer);
}

template <class T>
void ComponentWriteIfChangedOp(const char* name, ecs::TypeId typeId, const void* reference, const void* component,
                               JsonWriter& writer) {
    WriteComponentJsonIfChanged<T>(name, typeId, static_cast<const T*>(reference), static_cast<const T*>(component),
                                   writer);
}

template <class T>
void ComponentReadOp(void* component, const rapidjson::Value& object) {
    ReadObjectFromJson(rttr::instance(*static_cast<T*>(component)), object);
}

template <class T, components::InspectorForm Form>
void ComponentInspectOp(void* component) {
    if constexpr (Form == components::InspectorForm::Reflected) {
        if (components::g_ReflectedPanel)
            components::g_ReflectedPanel(rttr::instance(*static_cast<T*>(component)));
    } else if constexpr (Form == components::InspectorForm::Own) {
        if (components::OwnInspector<T>::panel)
            components::OwnInspector<T>::panel(*static_cast<T*>(component));
    }
}

namespace components {

// Constant-initialised, so a record is complete before any static initialiser runs.
template <class T, InspectorForm Form>
constexpr ecs::ComponentTypeRecord MakeComponentRecord(ecs::ComponentKind kind, ecs::TypeId typeId,
                                                       const char* name) {
    ecs::ComponentTypeRecord r;
    r.kind = kind;
    r.typeId = typeId;
    r.size = kind == ecs::ComponentKind::Tag ? 1 : sizeof(T);
    r.name = name;
    r.write = &ComponentWriteOp<T>;
    r.writeIfChanged = &ComponentWriteIfChangedOp<T>;
    r.read = &ComponentReadOp<T>;
    if constexpr (Form == InspectorForm::None)
        r.inspect = &InspectNothing;
    else
        r.inspect = &ComponentInspectOp<T, Form>;
    return r;
}

} // namespace components

#define VEL_COMPONENT(T, KIND, TYPEID, NAME, INSPECT)                                             \
    template <>                                                                                  \
    struct ecs::ComponentRecordHolder<T> {                                                       \
        static inline constinit ::ecs::ComponentTypeRecord record =                              \
            ::components::MakeComponentRecord<T, INSPECT>(KIND, TYPEID, NAME);                   \
    }
