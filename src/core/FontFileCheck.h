#pragma once

#include "platform/RegularFile.h"

#include <cstdint>
#include <string>

namespace Tarnex {

// Whether the file at `path` is a TrueType font that ImGui's atlas build can
// read without running off the file: a readable regular file of at most
// kMaxFontFileBytes, whose table directory, the tables the TrueType reader
// uses (cmap, head, hhea, hmtx, maxp, loca, glyf), the character map it picks
// and every glyph outline lie within the file and are consistent, that the
// TrueType reader accepts. False with `why` saying what is wrong in words
// that follow the file's name (empty when nothing is at the path).
bool CheckFontFile(const std::string& path, std::string& why);

// CheckFontFile for a font ImGui is about to read: false with one line that
// names the file and says why ("Font file not found: <path>" when nothing is
// there).
bool UsableFontFile(const std::string& path);

inline constexpr std::uint64_t kMaxFontFileBytes = platform::kFontFile.maxBytes;

} // namespace Tarnex
