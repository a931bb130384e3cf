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

// What a reader calls its files on the console, and the most it reads of one
// (far above any file the game ships).
struct FileKind {
    const char* name; // "Model file"
    std::uint64_t maxBytes;
};

inline constexpr FileKind kModelFile{"Model file", 256ull << 20};
inline constexpr FileKind kTextureFile{"Texture file", 64ull << 20};
inline constexpr FileKind kSkyFaceFile{"Sky face image", 64ull << 20};
inline constexpr FileKind kSoundFile{"Sound file", 64ull << 20};
inline constexpr FileKind kShaderFile{"Shader file", 1ull << 20};
inline constexpr FileKind kFontFile{"Font file", 64ull << 20};
inline constexpr FileKind kFontLayoutFile{"Font layout", 16ull << 20};
inline constexpr FileKind kMaterialFile{"Material file", 1ull << 20};
inline constexpr FileKind kSceneFile{"Scene file", 256ull << 20};
inline constexpr FileKind kPrefabFile{"Prefab file", 16ull << 20};
inline constexpr FileKind kSettingsFile{"Settings file", 1ull << 20};
inline constexpr FileKind kRecordsFile{"Compiled resource records", 64ull << 20};
inline constexpr FileKind kJsonFile{"JSON file", 256ull << 20};

enum class FileRead { Read, Missing, Refused };

// ReadRegularFile under the kind's limit, for a reader that opens a path: the
// one way the game reads a file. A refusal prints one line on the error
// stream, `<name> "<path>" <problem>; not read`; a missing file prints
// nothing (each reader has its own line for that). With `say` false nothing
// is printed at all (for a second reading of a file already reported).
FileRead ReadFileOfKind(std::string_view path, const FileKind& kind, std::string& bytes, bool say = true);

} // namespace platform
