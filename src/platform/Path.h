#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// The one form in which paths from files and constants are stored and
// compared: '\' and '/' are both separators, written as '/', and a run of
// separators becomes one ("Resources\\Scene\\\\a.scene" -> "Resources/Scene/a.scene").
// Nothing else changes: case is kept (names match case), as are a leading
// '/', a trailing separator, "." and "..".
std::string NormalisePath(std::string_view path);

// Whether two paths name the same file by their normalised text.
bool SamePath(std::string_view a, std::string_view b);

// The normalised path as a filesystem path.
std::filesystem::path ToFilesystemPath(std::string_view path);

} // namespace platform
