#pragma once

#include <fcntl.h>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace fuzzsupport {

// This process's id, always ten digits: a temporary file named by it has a
// path of one length in every process, so the readers' work on the path (its
// parsing, the messages that name it) is the same from run to run, and a run
// from a fixed seed takes the same course.
inline std::string ProcessTag() {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%010d", static_cast<int>(::getpid()));
    return digits;
}

// A path to a file of this process's own that is the same in every process:
// the file is made under a name with the process tag, then unlinked, and
// named through the descriptor kept open on it ("/proc/self/fd/N"). Bytes
// the readers compare (libFuzzer learns from those) then never hold the id.
inline std::string SteadyTempPath(const std::string& suffix) {
    const std::string made = "/tmp/velmorane-fuzz-" + ProcessTag() + suffix;
    const int fd = ::open(made.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    ::unlink(made.c_str());
    return "/proc/self/fd/" + std::to_string(fd);
}

} // namespace fuzzsupport
