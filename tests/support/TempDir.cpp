/*
 * Gives a test a scratch folder that lives as long as its object, and reads files back as text;
 * the process id and a per-process counter keep folders of parallel tests apart.
 */
#include "support/TempDir.h"

#include <atomic>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace testsupport {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    m_Path = std::filesystem::temp_directory_path() /
             ("velmorane-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // Process ids are reused, so a killed run may have left a folder of this name.
    std::filesystem::remove_all(m_Path);
    std::filesystem::create_directories(m_Path);
}

TempDir::~TempDir() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_Path, ec);
}

std::filesystem::path TempDir::Write(const std::string& relative, const std::string& text) const {
    std::filesystem::path full = m_Path / relative;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary);
    out << text;
    return full;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace testsupport
