/*
 * Opens a file or folder, calls fsync on the descriptor and reports a failure of either step as an
 * error code.
 */
#include "platform/FileSync.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

std::error_code Sync(const std::filesystem::path& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0)
        return {errno, std::generic_category()};
    std::error_code ec;
    // errno is saved before close, which could overwrite it.
    if (::fsync(fd) != 0)
        ec.assign(errno, std::generic_category());
    ::close(fd);
    return ec;
}

} // namespace

std::error_code SyncFile(const std::filesystem::path& file) { return Sync(file, O_RDONLY); }

std::error_code SyncFolder(const std::filesystem::path& folder) {
    // The parent path of a bare file name is empty; it means the current folder here.
    return Sync(folder.empty() ? std::filesystem::path(".") : folder, O_RDONLY | O_DIRECTORY);
}

} // namespace platform
