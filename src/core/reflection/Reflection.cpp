/*
 * Turns an enumeration's numeric value into its registered name by a linear search through RTTR's
 * metadata.
 */
#include "core/reflection/Reflection.h"

#include <iostream>
#include <rttr/type>

namespace reflection {

std::string GetEnumValueName(std::string_view enumName, std::int64_t value) {
    // The length is passed along because a string_view need not end in a null character.
    const rttr::type type = rttr::type::get_by_name(rttr::string_view(enumName.data(), enumName.size()));
    if (!type.is_valid() || !type.is_enumeration()) {
        std::cerr << "No reflected enumeration is named \"" << enumName << "\"" << std::endl;
        return {};
    }
    const rttr::enumeration enumeration = type.get_enumeration();
    for (const rttr::variant& enumerator : enumeration.get_values()) {
        bool ok = false;
        // A failed conversion could otherwise match value 0; ok is read after the call sets it.
        if (enumerator.to_int64(&ok) == value && ok) {
            return std::string(enumeration.value_to_name(enumerator));
        }
    }
    return {};
}

} // namespace reflection
