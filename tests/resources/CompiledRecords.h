/*
 * Reads the content tool's JSON records into pairs of source and compiled path, and finds a
 * compiled path by searching those pairs afresh on each call.
 */
#pragma once

#include <rapidjson/document.h>

#include <optional>
#include <string>
#include <vector>

#include "support/TempDir.h"

// The records the content tool wrote into the compiled tree (tests run in content/).
namespace compiled_records {

struct Record {
    std::string source;
    std::string compiled;
};

inline std::vector<Record> Read(const std::string& file = "CompiledResources/CompiledResourceRecords.json") {
    std::vector<Record> records;
    rapidjson::Document doc;
    const std::string text = testsupport::ReadFile(file);
    doc.Parse(text.c_str(), text.size());
    // Text that does not parse gives the same empty list as a file without records, so callers
    // must check for that.
    if (doc.HasParseError() || !doc.IsArray()) {
        return records;
    }
    for (const auto& element : doc.GetArray()) {
        const auto& data = element["ResourceFileData"];
        records.push_back({data["ResourceFilePath"].GetString(), data["CompiledResourceFilePath"].GetString()});
    }
    return records;
}

inline std::optional<std::string> CompiledPathOf(const std::string& source) {
    // The first match wins; the source must be spelled exactly as recorded.
    for (const Record& record : Read()) {
        if (record.source == source) {
            return record.compiled;
        }
    }
    return std::nullopt;
}

} // namespace compiled_records
