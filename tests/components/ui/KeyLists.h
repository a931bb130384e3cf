#pragma once

#include <rapidjson/document.h>
#include <rttr/type>

#include <string>
#include <vector>

namespace ui_test {

// The reflected property names of a type in registration order: the keys of
// its JSON object after "Component Name" and "GUID".
template <class T>
std::vector<std::string> Keys() {
    std::vector<std::string> names;
    for (const rttr::property& p : rttr::type::get<T>().get_properties())
        names.emplace_back(p.get_name());
    return names;
}

// The member names of a JSON object text, in order, duplicates included;
// empty when the text is no object.
inline std::vector<std::string> ObjectKeys(const std::string& json) {
    rapidjson::Document d;
    d.Parse(json.c_str());
    std::vector<std::string> names;
    if (d.IsObject())
        for (const auto& m : d.GetObject())
            names.emplace_back(m.name.GetString(), m.name.GetStringLength());
    return names;
}

// The registered texts of an enumeration, in value order.
template <class E>
std::vector<std::string> EnumTexts(std::initializer_list<E> values) {
    const rttr::enumeration e = rttr::type::get<E>().get_enumeration();
    std::vector<std::string> texts;
    for (E v : values)
        texts.emplace_back(e.value_to_name(v));
    return texts;
}

} // namespace ui_test
