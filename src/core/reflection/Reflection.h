#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace reflection {

// The registered text of the enumerator with the given value in the reflected
// enumeration registered under `enumName`. An enumeration name that nothing
// registered prints an error line on the standard error stream and gives an
// empty text; a value with no registered text also gives an empty text.
// Where two enumerations share one registered name, one of them is used.
std::string GetEnumValueName(std::string_view enumName, std::int64_t value);

} // namespace reflection
