#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Reads the whole regular file at `path`, at most `maxBytes` of it, into
// `bytes`. The file is opened without blocking, so a pipe put at the path
// cannot hold the caller up, and is checked once opened. False when it cannot
// be read, with `problem` saying why in words that follow the file's name
// ("is a pipe, not a regular file", "holds 9 bytes, more than the 8 allowed",
// "cannot be opened: Permission denied"); `problem` is empty when nothing is
// at the path.
bool ReadRegularFile(std::string_view path, std::uint64_t maxBytes, std::string& bytes, std::string& problem);

} // namespace platform
