#pragma once

#include <string>

namespace platform {

// Narrow text is UTF-8. WidenText gives an empty result for text that is not
// valid UTF-8 (no partial conversion).
std::wstring WidenText(const std::string& text);
std::string NarrowText(const std::wstring& text);

// Appends the UTF-8 form of one code point (invalid ones become U+FFFD).
void AppendUtf8(std::string& out, char32_t codePoint);

} // namespace platform
