/*
 * Normalises path text in one pass; comparison and filesystem conversion both build on that
 * result.
 */
#include "platform/Path.h"

namespace platform {

std::string NormalisePath(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    for (const char c : path) {
        const bool separator = c == '/' || c == '\\';
        if (!separator) {
            // A separator is written only when the output does not already end in one, so "a\/b"
            // becomes "a/b".
            out.push_back(c);
        } else if (out.empty() || out.back() != '/') {
            out.push_back('/');
        }
    }
    return out;
}

bool SamePath(std::string_view a, std::string_view b) { return NormalisePath(a) == NormalisePath(b); }

std::filesystem::path ToFilesystemPath(std::string_view path) { return std::filesystem::path(NormalisePath(path)); }

} // namespace platform
