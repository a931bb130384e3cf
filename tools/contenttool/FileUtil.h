#pragma once

#include <rapidjson/document.h>

#include <filesystem>
#include <string>

namespace contenttool {

// Reads a whole file into `bytes`; false when it cannot be read.
bool ReadFileBytes(const std::filesystem::path& path, std::string& bytes);

// Writes `bytes` to `path` (folders made as needed) unless the file already
// holds exactly them, so unchanged outputs keep their time stamps. The file is
// written beside its place and renamed into it, so a reader (or a second tool
// run from another build folder) never sees half a file. False on failure;
// `written` tells whether the file changed.
bool WriteFileIfChanged(const std::filesystem::path& path, const std::string& bytes, bool* written = nullptr);

// The file's modification time in the fixed 24-character asctime form
// followed by a line feed; empty when the file cannot be queried.
std::string FileModifiedTimeText(const std::filesystem::path& path);

// Parses a whole JSON text as the game reads its files: strict grammar, nesting
// kept off the call stack, and a NUL anywhere in the text is an error (the
// parser would take it for the end). False with `error` saying where.
bool ParseJson(const std::string& text, rapidjson::Document& doc, std::string& error);

// The member `name` of a JSON object, or null when it has none.
inline const rapidjson::Value* FindJsonMember(const rapidjson::Value& object, const char* name) {
    return object.IsObject() && object.HasMember(name) ? &object[name] : nullptr;
}

} // namespace contenttool
