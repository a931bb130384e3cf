#pragma once

#include <filesystem>
#include <system_error>

namespace platform {

// Flushes the file's data to the disk (fsync); the error when that fails.
std::error_code SyncFile(const std::filesystem::path& file);
// Flushes the folder's entries (a rename into it, say) to the disk.
std::error_code SyncFolder(const std::filesystem::path& folder);

} // namespace platform
