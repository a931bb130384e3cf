#pragma once

#include "platform/RegularFile.h"

#include <rapidjson/document.h>
#include <rttr/type>

#include <cstdint>
#include <string>
#include <vector>

// Reads a whole JSON file into a document. The root is a Null value when
// nothing is at the path (silently), when the path is not a regular file, is
// larger than the kind's limit or cannot be read (one line on the error
// stream naming the file under the kind's name and saying which), or when the
// text does not parse (one line with the path, the parse error and its
// offset); every user tests the root's type before reading it.
class JsonFileReader {
public:
    // With `say` false nothing is printed (a second reading of a file whose
    // faults were reported by the first).
    explicit JsonFileReader(const std::string& path, const platform::FileKind& kind = platform::kJsonFile,
                            bool say = true);
    JsonFileReader(const JsonFileReader&) = delete;
    JsonFileReader& operator=(const JsonFileReader&) = delete;

    const rapidjson::Value& Root() const { return *root; }
    bool Opened() const { return opened; }
    bool Parsed() const { return parsed; }
    // Nothing was at the path (the only failure that printed no line).
    bool Missing() const { return missing; }

    static constexpr std::uint64_t kMaxJsonFileBytes = platform::kJsonFile.maxBytes;

    rapidjson::Document document;
    const rapidjson::Value* root;

private:
    bool opened = false;
    bool parsed = false;
    bool missing = false;
};

// Parses `text` the way JsonFileReader parses a file; `source` names it in the
// line printed on a parse error. The document is Null when it does not parse;
// a NUL character anywhere in the text is a parse error at its offset (the
// parser would otherwise take it for the end of the text).
// True when the text parsed.
bool ParseJsonText(const std::string& text, const std::string& source, rapidjson::Document& document,
                   bool say = true);

// A number a read left out: the property it was meant for, as the path of
// names from the object read ("Position.x", "Points[2].y"), the number and why.
struct RefusedNumber {
    std::string field;
    double value = 0.0;
    std::string why;
};

// While one is alive, the reads on its thread hand the numbers they refuse to
// it (to the innermost one alive); without one they are refused silently.
class RefusedNumbers {
public:
    RefusedNumbers();
    ~RefusedNumbers();
    RefusedNumbers(const RefusedNumbers&) = delete;
    RefusedNumbers& operator=(const RefusedNumbers&) = delete;

    static RefusedNumbers* Current();
    std::vector<RefusedNumber> list;

private:
    RefusedNumbers* m_Outer;
};

// A number as the readers' lines show it: 1.5, 600, 1e+30.
std::string NumberText(double value);

// The largest position or scale component a file may give a transform:
// physics multiplies and squares these, and past it its sums would leave the
// float range. (The ship is some 60 m long.)
inline constexpr double kMaxPlacementMagnitude = 1e6;

// Sets every property of `object` (its wrapped object when it wraps one) whose
// name is a member of `json`. Properties without a member keep their values;
// members without a property are ignored; a value that does not convert to
// the property's type leaves the property unchanged. A number is refused, and
// the property left unchanged, when it is not finite as the float it is read
// into, or when it is part of a transform's "Position" or "Scale" and lies
// past kMaxPlacementMagnitude.
void ReadObjectFromJson(rttr::instance object, const rapidjson::Value& json);
// Resizes the container to the array (a fixed-size container keeps its size and
// takes only as many elements as it holds) and fills it.
void ReadArrayFromJson(rttr::variant_sequential_view& view, const rapidjson::Value& array);
// Inserts the array's {"key", "value"} objects (or plain keys) into the container.
void ReadAssociativeFromJson(rttr::variant_associative_view& view, const rapidjson::Value& array);

// The value of a JSON scalar (bool, text, integer as the narrowest of int32,
// uint32, int64, uint64; a fractional number as double), or an empty variant
// for null, objects and arrays.
rttr::variant ExtractJsonBasicValue(const rapidjson::Value& value);
// A scalar converted to `type`, or an object built as `type` through its
// registered default constructor and filled from the member.
rttr::variant ExtractJsonValue(const rapidjson::Value& value, const rttr::type& type);
