#include "editor/ReflectedInspector.h"

#include "components/Reflection.h"

#include <imgui.h>
#include <imgui_stdlib.h>
#include <rttr/type>

#include <iostream>
#include <string>
#include <type_traits>

namespace editor {

namespace {

constexpr float kNumberWidth = 100.0f;
constexpr float kTextWidth = 150.0f;

bool IsHidden(const rttr::property& property) {
    return property.get_metadata(std::string(components::kNoDrawKey)).is_valid();
}

// The type a value is edited as: the wrapped type for a wrapper.
rttr::type ValueType(const rttr::variant& value) {
    const rttr::type type = value.get_type();
    return type.is_wrapper() ? type.get_wrapped_type() : type;
}

// The value itself: the one a wrapper holds, for a wrapper.
rttr::variant Unwrapped(const rttr::variant& value) {
    return value.get_type().is_wrapper() ? value.extract_wrapped_value() : value;
}

bool HasProperties(const rttr::type& type) { return !type.get_properties().empty(); }

std::string NameOf(const rttr::property& property) { return property.get_name().to_string(); }

// "###" and the name: no visible label, the name is the widget's ID.
std::string HiddenLabel(const rttr::property& property) { return "###" + NameOf(property); }

void ReportEmptyValue() { std::cerr << "Property does not have any value!" << std::endl; }

// Sets `property` of `target` to `value`; a wrapper (a reference, say) is
// written through: the value it holds is set and the wrapper stays.
template <class T>
bool SetProperty(rttr::instance target, const rttr::property& property, const T& value) {
    if (!property.get_type().is_wrapper())
        return property.set_value(target, value);
    if (property.is_readonly())
        return false;
    const rttr::variant wrapper = property.get_value(target);
    if (!wrapper.is_valid() || ValueType(wrapper) != rttr::type::get<T>())
        return false;
    const_cast<T&>(wrapper.get_wrapped_value<T>()) = value;
    return true;
}

template <class Setter>
bool SetAlong(rttr::instance target, const PropertyPath& path, std::size_t step, const Setter& setLast) {
    if (step + 1 == path.size())
        return setLast(target, path[step]);
    rttr::variant inner = path[step].get_value(target);
    if (!inner.is_valid() || !SetAlong(rttr::instance(inner), path, step + 1, setLast))
        return false;
    return path[step].set_value(target, inner);
}

template <class T>
constexpr ImGuiDataType DataTypeOf() {
    if constexpr (std::is_floating_point_v<T>) {
        return sizeof(T) == sizeof(float) ? ImGuiDataType_Float : ImGuiDataType_Double;
    } else if constexpr (std::is_signed_v<T>) {
        return sizeof(T) == 1 ? ImGuiDataType_S8
             : sizeof(T) == 2 ? ImGuiDataType_S16
             : sizeof(T) == 4 ? ImGuiDataType_S32
                              : ImGuiDataType_S64;
    } else {
        return sizeof(T) == 1 ? ImGuiDataType_U8
             : sizeof(T) == 2 ? ImGuiDataType_U16
             : sizeof(T) == 4 ? ImGuiDataType_U32
                              : ImGuiDataType_U64;
    }
}

// The editor of one arithmetic type T; false when the value is not a T.
template <int Depth, class T>
bool DrawNumber(const PropertyPath& path, rttr::instance component, const rttr::variant& value) {
    if (ValueType(value) != rttr::type::get<T>())
        return false;
    T number = Unwrapped(value).get_value<T>();
    const rttr::property& property = path.back();
    bool changed = false;
    ImGui::PushItemWidth(kNumberWidth);
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, char>) {
        // A char is shown as its truth value and written back as a char.
        bool ticked = number != T{};
        if constexpr (Depth == 2)
            ImGui::SameLine();
        const std::string label = Depth == 1 ? std::string() : NameOf(property);
        changed = ImGui::Checkbox(label.c_str(), &ticked);
        number = static_cast<T>(ticked);
    } else if constexpr (std::is_same_v<T, float>) {
        if constexpr (Depth > 1)
            ImGui::SameLine();
        changed = ImGui::DragScalar(HiddenLabel(property).c_str(), ImGuiDataType_Float, &number, 0.05f, nullptr,
                                    nullptr, "%.3f");
    } else if constexpr (std::is_same_v<T, double>) {
        ImGui::SameLine();
        const std::string label = Depth == 1 ? std::string() : HiddenLabel(property);
        changed = ImGui::DragScalar(label.c_str(), ImGuiDataType_Double, &number, 0.05f);
    } else {
        if constexpr (Depth == 1)
            ImGui::SameLine();
        const std::string label = Depth == 1 ? std::string() : HiddenLabel(property);
        changed = ImGui::DragScalar(label.c_str(), DataTypeOf<T>(), &number, 1.0f);
    }
    ImGui::PopItemWidth();
    if (changed)
        WriteBackNestedProperty<T>(path, component, number);
    return true;
}

// Every arithmetic type is told apart by its own type (so `long` and
// `long long`, both 64-bit here, each find their editor).
template <int Depth, class... Ts>
void DrawAnyNumber(const PropertyPath& path, rttr::instance component, const rttr::variant& value) {
    (DrawNumber<Depth, Ts>(path, component, value) || ...);
}

template <int Depth>
bool DrawTextField(const PropertyPath& path, rttr::instance component, const rttr::variant& value) {
    const rttr::type type = ValueType(value);
    const bool isString = type == rttr::type::get<std::string>();
    const bool isCharPointer = type == rttr::type::get<const char*>() || type == rttr::type::get<char*>();
    if (!isString && !isCharPointer)
        return false;
    // Levels below the first carry no ID of their own, so the name keeps the field apart.
    const std::string label = Depth == 1 ? std::string() : HiddenLabel(path.back());
    ImGui::PushItemWidth(kTextWidth);
    if (isString) {
        std::string text = Unwrapped(value).get_value<std::string>();
        if (ImGui::InputText(label.c_str(), &text))
            WriteBackNestedProperty<std::string>(path, component, text);
    } else {
        // Text held by pointer belongs to someone else: shown, never written.
        const rttr::variant pointer = Unwrapped(value);
        const char* held =
            type == rttr::type::get<char*>() ? pointer.get_value<char*>() : pointer.get_value<const char*>();
        std::string text = held != nullptr ? held : "";
        ImGui::InputText(label.c_str(), &text, ImGuiInputTextFlags_ReadOnly);
    }
    ImGui::PopItemWidth();
    return true;
}

template <int Depth>
bool DrawAtomicProperty(const PropertyPath& path, rttr::instance component, const rttr::variant& value) {
    const rttr::type type = ValueType(value);
    if (type.is_arithmetic()) {
        // A kind none of these matches (long double, wide characters) draws nothing.
        DrawAnyNumber<Depth, bool, char, signed char, short, int, long, long long, unsigned char, unsigned short,
                      unsigned int, unsigned long, unsigned long long, float, double>(path, component, value);
        return true;
    }
    if (DrawTextField<Depth>(path, component, value))
        return true;
    if (type.is_enumeration()) {
        if constexpr (Depth == 1)
            ImGui::NewLine();
        return true;
    }
    return false;
}

template <int Depth>
void DrawPropertyList(const PropertyPath& path, rttr::instance component, const rttr::variant& value);

template <int Depth>
bool DrawPropertyValue(const PropertyPath& path, rttr::instance component, const rttr::variant& value) {
    if (DrawAtomicProperty<Depth>(path, component, value))
        return true;
    if (!HasProperties(ValueType(value)))
        return false;
    if constexpr (Depth < 3)
        DrawPropertyList<Depth + 1>(path, component, value);
    return true;
}

// The properties of the component itself.
void DrawComponentProperties(rttr::instance component) {
    for (const rttr::property& property : component.get_derived_type().get_properties()) {
        if (IsHidden(property))
            continue;
        const rttr::variant value = property.get_value(component);
        if (!value.is_valid()) {
            ReportEmptyValue();
            continue;
        }
        const std::string name = NameOf(property);
        ImGui::TextUnformatted(name.c_str());
        ImGui::PushID(name.c_str());
        DrawPropertyValue<1>(PropertyPath{property}, component, value);
        ImGui::PopID();
    }
}

// The properties of `value`, the value at the end of `path` (levels 2 and 3).
template <int Depth>
void DrawPropertyList(const PropertyPath& path, rttr::instance component, const rttr::variant& value) {
    static_assert(Depth == 2 || Depth == 3);
    ImGui::NewLine();
    rttr::variant copy = value;
    const rttr::instance object(copy);
    int index = 0;
    for (const rttr::property& property : ValueType(copy).get_properties()) {
        if constexpr (Depth == 2) {
            // Hidden properties count too, so x, y and z of a vector share a line.
            if (index > 0 && index % 3 == 0)
                ImGui::NewLine();
            ++index;
        }
        if (IsHidden(property))
            continue;
        const rttr::variant inner = property.get_value(object);
        if (!inner.is_valid()) {
            ReportEmptyValue();
            continue;
        }
        const PropertyPath innerPath = [&] {
            PropertyPath longer = path;
            longer.push_back(property);
            return longer;
        }();
        if (Depth == 2 && HasProperties(ValueType(inner))) {
            const std::string name = NameOf(property);
            ImGui::Indent();
            ImGui::TextUnformatted(name.c_str());
            ImGui::Unindent();
            ImGui::PushID(name.c_str());
            DrawPropertyValue<Depth>(innerPath, component, inner);
            ImGui::PopID();
        } else {
            DrawPropertyValue<Depth>(innerPath, component, inner);
        }
    }
}

} // namespace

template <class T>
bool WriteBackNestedProperty(const PropertyPath& path, rttr::instance component, const T& value) {
    if (path.empty())
        return false;
    return SetAlong(component, path, 0, [&value](rttr::instance target, const rttr::property& property) {
        return SetProperty(target, property, value);
    });
}

#define VEL_WRITE_BACK(T) template bool WriteBackNestedProperty<T>(const PropertyPath&, rttr::instance, const T&);
VEL_WRITE_BACK(bool)
VEL_WRITE_BACK(char)
VEL_WRITE_BACK(signed char)
VEL_WRITE_BACK(short)
VEL_WRITE_BACK(int)
VEL_WRITE_BACK(long)
VEL_WRITE_BACK(long long)
VEL_WRITE_BACK(unsigned char)
VEL_WRITE_BACK(unsigned short)
VEL_WRITE_BACK(unsigned int)
VEL_WRITE_BACK(unsigned long)
VEL_WRITE_BACK(unsigned long long)
VEL_WRITE_BACK(float)
VEL_WRITE_BACK(double)
VEL_WRITE_BACK(std::string)
#undef VEL_WRITE_BACK

void DrawReflectedComponent(rttr::instance component) {
    const std::string name = component.get_derived_type().get_raw_type().get_name().to_string();
    if (!ImGui::TreeNodeEx(name.c_str(), ImGuiTreeNodeFlags_DefaultOpen))
        return;
    DrawComponentProperties(component);
    ImGui::Separator();
    ImGui::TreePop();
}

} // namespace editor
