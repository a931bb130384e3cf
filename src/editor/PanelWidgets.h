#pragma once

// Small widgets the hand-written inspector panels share.

#include "core/math/Color.h"
#include "core/math/Vector2.h"
#include "core/math/Vector3.h"
#include "core/math/Vector4.h"

#include <imgui.h>

#include <cstdint>
#include <type_traits>

namespace editor {

static_assert(sizeof(Vector2) == 2 * sizeof(float) && sizeof(Vector3) == 3 * sizeof(float) &&
                  sizeof(Vector4) == 4 * sizeof(float) && sizeof(Color) == 4 * sizeof(float),
              "the math types are plain rows of floats, as ImGui's vector editors take them");

inline float* Floats(Vector2& v) { return &v.x; }
inline float* Floats(Vector3& v) { return &v.x; }
inline float* Floats(Vector4& v) { return &v.x; }
inline float* Floats(Color& c) { return &c.r; }

// The tree node every panel opens with, open the first time it is shown.
inline bool BeginPanel(const char* label) { return ImGui::TreeNodeEx(label, ImGuiTreeNodeFlags_DefaultOpen); }

// A panel that is only its (empty) tree node.
inline void HeaderOnly(const char* label) {
    if (BeginPanel(label))
        ImGui::TreePop();
}

// ImGui::DragFloat with the panels' defaults: unclamped, "%.3f".
inline bool Drag(const char* label, float& value, float speed, float min = 0.0f, float max = 0.0f,
                 const char* format = "%.3f") {
    return ImGui::DragFloat(label, &value, speed, min, max, format);
}
inline bool Drag3(const char* label, Vector3& value, float speed) {
    return ImGui::DragFloat3(label, Floats(value), speed, 0.0f, 0.0f, "%.3f");
}
inline bool Drag2(const char* label, Vector2& value, float speed) {
    return ImGui::DragFloat2(label, Floats(value), speed, 0.0f, 0.0f, "%.3f");
}
// ImGui::InputFloat with no steps and "%.3f".
inline bool Input(const char* label, float& value) { return ImGui::InputFloat(label, &value, 0.0f, 0.0f, "%.3f"); }

// ImGui::Combo over an integer or enumeration field, the entries' positions
// being the values; the field changes only when an entry is chosen.
template <class E, int N>
bool Combo(const char* label, E& field, const char* const (&entries)[N]) {
    static_assert(std::is_integral_v<E> || std::is_enum_v<E>);
    int current = static_cast<int>(field);
    if (!ImGui::Combo(label, &current, entries, N))
        return false;
    field = static_cast<E>(current);
    return true;
}

// The cube kinds in value order.
inline constexpr const char* kCubeTypeEntries[] = {"Default", "Soil", "Water", "Battery", "Plant", "Fuel Cell"};

} // namespace editor
