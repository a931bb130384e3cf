// The settings save flushes the temporary file before renaming it and the
// folder after. The test executable interposes fsync and rename, passing every
// call on and logging them while a log is open.
#include "components/settings/Settings.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Guards g_Log and the vector it points to, since the interposed functions below can be entered
// from any thread of the test executable.
std::mutex g_LogMutex;
std::vector<std::string>* g_Log = nullptr;

// Appends only while a log is open. The pointer is tested under the same lock that opens and
// closes the log, so it cannot become null between the test and the push.
void Record(const std::string& line) {
    const std::lock_guard<std::mutex> lock(g_LogMutex);
    if (g_Log != nullptr)
        g_Log->push_back(line);
}

std::string PathOf(int fd) {
    char target[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    // readlink writes no terminating zero, so the string is built from the returned length. A
    // failed call gives "?".
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target);
    return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : "?";
}

template <class F>
F Next(const char* name) {
    // RTLD_NEXT searches the objects after this one. A plain lookup could find the function
    // defined here, which would then call itself without end.
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" int fsync(int fd) {
    static const auto next = Next<int (*)(int)>("fsync");
    // Logged before the real call, so the descriptor is still open and any errno the real call
    // sets is not overwritten by readlink.
    Record("fsync " + PathOf(fd));
    return next(fd);
}

extern "C" int rename(const char* from, const char* to) {
    static const auto next = Next<int (*)(const char*, const char*)>("rename");
    Record(std::string("rename ") + from + " " + to);
    return next(from, to);
}

namespace {

TEST(SettingsSave, FlushesTheTemporaryFileBeforeTheRenameAndTheFolderAfter) {
    testsupport::TempDir dir;
    // /proc/self/fd shows paths with symbolic links resolved. The expected strings need the same
    // form, or a linked temporary folder would make them differ.
    const std::filesystem::path folder = std::filesystem::canonical(dir.Path());
    const std::string target = (folder / "Settings.json").string();
    Tarnex::Settings settings(target);
    std::vector<std::string> log;
    {
        const std::lock_guard<std::mutex> lock(g_LogMutex);
        g_Log = &log;
    }
    const bool saved = settings.SaveToFile();
    {
        const std::lock_guard<std::mutex> lock(g_LogMutex);
        g_Log = nullptr;
    }
    ASSERT_TRUE(saved);
    const std::vector<std::string> expected = {
        "fsync " + target + ".tmp",
        "rename " + target + ".tmp " + target,
        "fsync " + folder.string(),
    };
    EXPECT_EQ(log, expected);
}

} // namespace
