// Feeds arbitrary bytes to the compiled-resource record reader (as the record
// file's text) and to the reader of ids in compiled file names. Records must
// come out with normalised paths, and every id must survive being written as
// a file name and read back.
#include "components/json/JsonReader.h"
#include "resources/ResourceRecords.h"

#include <rapidjson/document.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

namespace {

bool Normalised(const std::string& path) {
    return path.find('\\') == std::string::npos && path.find("//") == std::string::npos;
}

void CheckIdRoundTrip(std::string_view name) {
    const QEL::_GUID id = GuidFromPath(name);
    if (GuidFromPath(GuidToText(id) + ".bin") != id) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckIdRoundTrip(text);

    // Parsed as the game parses the record file.
    rapidjson::Document document;
    std::cerr.setstate(std::ios::failbit); // the parse error lines
    ParseJsonText(std::string(text), "fuzz input", document);
    std::cerr.clear();
    ResourceRecordMap records;
    const int taken = ReadResourceRecords(document, records);
    const bool hasNul = text.find('\0') != std::string_view::npos;
    if (taken < static_cast<int>(records.size()) || (!document.IsArray() && taken != 0) || (hasNul && taken != 0)) {
        std::abort();
    }
    for (const auto& [source, record] : records) {
        if (!Normalised(source.string()) || !Normalised(record.CompiledResourceFilePath)) {
            std::abort();
        }
        CheckIdRoundTrip(record.CompiledResourceFilePath);
    }
    return 0;
}
