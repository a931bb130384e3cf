/*
 * Reads the parsed record file into a map from source path to compiled path, and converts between
 * resource ids and their text. ReadResourceRecords normalises both paths and asks the file system
 * for each source file's time. GuidFromPath is a small hand-written scanner: ReadHex and
 * ReadHyphen move one shared position through the file name's stem, and the first mismatch ends
 * the reading with whatever fields are filled by then.
 */
#include "resources/ResourceRecords.h"

#include "platform/Path.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <system_error>

namespace {

// The member's text when it is a string, else null. A string is taken up to
// its first NUL character.
const char* StringMember(const rapidjson::Value& object, const char* name) {
    // FindMember reports a missing name through MemberEnd, whereas RapidJSON's operator[] asserts
    // on one. The returned text stays inside the parsed document, so it must be used while that
    // document is unchanged.
    const auto member = object.FindMember(name);
    if (member == object.MemberEnd() || !member->value.IsString()) {
        return nullptr;
    }
    return member->value.GetString();
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Reads one to `maxDigits` hexadecimal digits at `pos`; false (nothing read)
// when the first character is not a digit.
bool ReadHex(std::string_view text, std::size_t& pos, int maxDigits, std::uint32_t& value) {
    std::uint32_t result = 0;
    int digits = 0;
    while (digits < maxDigits && pos < text.size()) {
        const int digit = HexDigit(text[pos]);
        if (digit < 0) {
            break;
        }
        // Each digit moves the earlier ones up four bits: "1a" gives 1, then 16 + 10 = 26. Eight
        // digits fill the 32 bits, so a larger maxDigits would push the first digits out.
        result = (result << 4) | static_cast<std::uint32_t>(digit);
        ++pos;
        ++digits;
    }
    if (digits == 0) {
        return false;
    }
    value = result;
    return true;
}

bool ReadHyphen(std::string_view text, std::size_t& pos) {
    if (pos < text.size() && text[pos] == '-') {
        ++pos;
        return true;
    }
    return false;
}

} // namespace

int ReadResourceRecords(const rapidjson::Value& root, ResourceRecordMap& records) {
    if (!root.IsArray()) {
        return 0;
    }
    int taken = 0;
    for (const rapidjson::Value& element : root.GetArray()) {
        if (!element.IsObject()) {
            continue;
        }
        const auto data = element.FindMember("ResourceFileData");
        if (data == element.MemberEnd() || !data->value.IsObject()) {
            continue;
        }
        const char* source = StringMember(data->value, "ResourceFilePath");
        const char* compiled = StringMember(data->value, "CompiledResourceFilePath");
        const char* time = StringMember(data->value, "DateTimeModified");
        if (source == nullptr || compiled == nullptr || time == nullptr) {
            continue;
        }
        const std::string key = platform::NormalisePath(source);
        // operator[] creates the record or finds the one already there, and both fields are then
        // overwritten. Two elements with the same source path therefore count as 2 in the result
        // but leave one map entry.
        ResourceRecord& record = records[std::filesystem::path(key)];
        record.CompiledResourceFilePath = platform::NormalisePath(compiled);
        // A source file that cannot be examined gives an empty time text; the record is still
        // taken, since loading needs only the compiled path.
        record.DateTimeModified = GetFileModifiedTimeText(key);
        ++taken;
    }
    return taken;
}

QEL::_GUID GuidFromPath(std::string_view path) {
    QEL::_GUID id;
    const std::string stem = std::filesystem::path(platform::NormalisePath(path)).stem().string();
    const std::string_view text = stem;
    std::size_t pos = 0;
    std::uint32_t value = 0;

    // A name that is no id can still give a non-zero one: "Arial" yields Data1 = 10 from its 'A',
    // and reading stops at 'r'.
    if (!ReadHex(text, pos, 8, value)) {
        return id;
    }
    id.Data1 = value;
    if (!ReadHyphen(text, pos) || !ReadHex(text, pos, 4, value)) {
        return id;
    }
    id.Data2 = static_cast<std::uint16_t>(value);
    if (!ReadHyphen(text, pos) || !ReadHex(text, pos, 4, value)) {
        return id;
    }
    id.Data3 = static_cast<std::uint16_t>(value);
    if (!ReadHyphen(text, pos)) {
        return id;
    }
    for (std::size_t i = 0; i < id.Data4.size(); ++i) {
        // The hyphen between the 4-digit and 12-digit groups falls after two bytes, so it is
        // expected just before byte 2.
        if (i == 2 && !ReadHyphen(text, pos)) {
            return id;
        }
        if (!ReadHex(text, pos, 2, value)) {
            return id;
        }
        id.Data4[i] = static_cast<std::uint8_t>(value);
    }
    return id;
}

std::string GuidToText(const QEL::_GUID& id) {
    std::array<char, 40> text{};
    // The text takes 32 digits and 4 hyphens, 36 characters, so it fits the 40-character buffer
    // with its closing NUL.
    std::snprintf(text.data(), text.size(), "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                  static_cast<unsigned>(id.Data1), static_cast<unsigned>(id.Data2), static_cast<unsigned>(id.Data3),
                  id.Data4[0], id.Data4[1], id.Data4[2], id.Data4[3], id.Data4[4], id.Data4[5], id.Data4[6],
                  id.Data4[7]);
    return text.data();
}

std::string GetFileModifiedTimeText(std::string path) {
    std::error_code error;
    const auto written = std::filesystem::last_write_time(platform::ToFilesystemPath(path), error);
    if (error) {
        return {};
    }
    // The file clock may count from another epoch and in other ticks than the system clock, so the
    // time is converted first and then cast to the duration to_time_t takes.
    const std::time_t seconds = std::chrono::system_clock::to_time_t(
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(std::chrono::file_clock::to_sys(written)));
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr) {
        return {};
    }
    std::array<char, 64> text{};
    // The asctime form: the day of the month is padded with a blank.
    const std::size_t length = std::strftime(text.data(), text.size(), "%a %b %e %H:%M:%S %Y\n", &local);
    return std::string(text.data(), length);
}
