/*
 * Reads a whole file into memory only if it is a regular file within a size limit. ReadRegularFile
 * does the work and describes what went wrong; ReadFileOfKind turns its result into read, missing
 * or refused and can report a refusal on standard error.
 */
#include "platform/RegularFile.h"

#include "platform/Path.h"

#include <cerrno>
#include <cstring>
#include <iostream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "something else";
}

std::string TooLarge(std::uint64_t size, std::uint64_t maxBytes) {
    return "holds " + std::to_string(size) + " bytes, more than the " + std::to_string(maxBytes) + " allowed";
}

} // namespace

// On failure `bytes` is empty; an empty `problem` then means the file does not exist.
bool ReadRegularFile(std::string_view path, std::uint64_t maxBytes, std::string& bytes, std::string& problem) {
    bytes.clear();
    problem.clear();
    // O_NONBLOCK keeps the open from waiting on a pipe with no writer, so the kind check below can
    // be reached.
    const int fd = ::open(ToFilesystemPath(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT)
            problem = std::string("cannot be opened: ") + std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        problem = std::string("cannot be examined: ") + std::strerror(errno);
    else if (!S_ISREG(info.st_mode))
        problem = std::string("is ") + KindOf(info.st_mode) + ", not a regular file";
    else if (static_cast<std::uint64_t>(info.st_size) > maxBytes)
        problem = TooLarge(static_cast<std::uint64_t>(info.st_size), maxBytes);
    // The file may still grow while it is read: never past the limit.
    char buffer[1 << 16];
    // Skipped if a check above failed. A file of exactly maxBytes passes; one byte more is
    // refused.
    while (problem.empty()) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        // A read interrupted by a signal is retried.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            problem = std::string("cannot be read: ") + std::strerror(errno);
        else if (got == 0)
            break;
        else if (bytes.size() + static_cast<std::size_t>(got) > maxBytes)
            problem = TooLarge(bytes.size() + static_cast<std::size_t>(got), maxBytes);
        else
            bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    // Drops what was read before a failure, so callers get no partial content.
    if (!problem.empty())
        bytes.clear();
    return problem.empty();
}

FileRead ReadFileOfKind(std::string_view path, const FileKind& kind, std::string& bytes, bool say) {
    std::string problem;
    if (ReadRegularFile(path, kind.maxBytes, bytes, problem))
        return FileRead::Read;
    // No problem text means ENOENT, which is not reported.
    if (problem.empty())
        return FileRead::Missing;
    if (say)
        std::cerr << (std::string(kind.name) + " \"" + std::string(path) + "\" " + problem + "; not read\n") << std::flush;
    return FileRead::Refused;
}

} // namespace platform
