#pragma once

#include "components/Guid.h"

#include <rapidjson/document.h>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

// The compiled-resource records: which compiled file under "CompiledResources"
// belongs to which source file under "Resources". They are read once at
// start-up from the record file, which the content tool writes:
//
//   [ { "ResourceFileData": { "ResourceFilePath": "Resources/...",
//                             "CompiledResourceFilePath": "CompiledResources/.../<id>.<ext>",
//                             "DateTimeModified": "<time text>" } }, ... ]
//
// A compiled file's name carries its resource id (see GuidFromPath).

inline constexpr const char* kCompiledFolder = "CompiledResources";
inline constexpr const char* kRecordFilePath = "CompiledResources/CompiledResourceRecords.json";

struct ResourceRecord {
    std::string CompiledResourceFilePath; // relative to the working directory, normalised
    std::string DateTimeModified;         // the source file's modification time text
};

// Source path -> record. Keys are normalised paths (platform::NormalisePath),
// so a source path written with '\' or '/' finds the same record; they compare
// as filesystem paths, element by element, with letter case significant.
using ResourceRecordMap = std::map<std::filesystem::path, ResourceRecord>;

// Adds the records of a parsed record file to `records`. A root that is not an
// array adds nothing. An element is skipped when it is not an object, has no
// "ResourceFileData" object, or lacks one of its three members or holds a
// value that is not a string there. Each record's DateTimeModified is the
// source file's current time text (the text in the file is dropped); a later
// element with an equal source path replaces an earlier one. Prints nothing.
// Returns the number of elements taken.
int ReadResourceRecords(const rapidjson::Value& root, ResourceRecordMap& records);

// The id written in the file name's stem, in the pattern
// "%8x-%4hx-%4hx-%2hhx%2hhx-%2hhx%2hhx%2hhx%2hhx%2hhx%2hhx": up to 8, 4 and 4
// hexadecimal digits (either case) for Data1, Data2 and Data3, then two and
// six pairs for the bytes of Data4, with a hyphen after Data1, Data2, Data3
// and the second Data4 byte. Reading stops at the first character that does
// not fit; the fields not reached stay zero. Both separators count.
QEL::_GUID GuidFromPath(std::string_view path);

// The id as 8-4-4-4-12 lower-case hexadecimal text (as compiled files are named).
std::string GuidToText(const QEL::_GUID& id);

// The file's modification time in the 24-character local-time form
// "Www Mmm dd hh:mm:ss yyyy" followed by "\n"; empty when the file's status
// cannot be read.
std::string GetFileModifiedTimeText(std::string path);
