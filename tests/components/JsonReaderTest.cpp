/*
 * Checks how JSON text becomes object fields and how a JSON file becomes a parsed root.
 * ReadObjectFromJson sets an object's fields through its rttr properties, so the Sample type
 * registered here mixes numbers, text, an enum, nested vectors, a map and a resource id.
 * JsonFileReader reads and parses in its constructor and reports through Root, Opened, Parsed and
 * a line on stderr. The file tests therefore capture stderr around the construction and check the
 * message together with the reader's state.
 */
#include "components/json/JsonReader.h"

#include "components/Guid.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <rttr/registration>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace reader_test {

enum class Shade { Dark, Light };

struct Point {
    float x = 0.0f;
    float y = 0.0f;
};

// Fields such as small = 7, f = 1 and numbers = {4, 5} start away from zero, so a test can tell a
// kept value from one that was reset.
struct Sample {
    std::uint8_t small = 7;
    float f = 1.0f;
    double d = 2.0;
    bool on = false;
    std::string name = "before";
    Shade shade = Shade::Dark;
    std::vector<int> numbers{4, 5};
    std::vector<Point> points;
    std::vector<std::vector<int>> grid;
    std::map<std::string, int> table;
    Point where;
    QEL::_GUID id;
    std::uint64_t big = 0;
};

} // namespace reader_test

RTTR_REGISTRATION {
    using namespace rttr;
    using namespace reader_test;
    registration::enumeration<Shade>("ReaderTestShade")(value("Dark", Shade::Dark), value("Light", Shade::Light));
    registration::class_<Point>("ReaderTestPoint").property("x", &Point::x).property("y", &Point::y);
    registration::class_<Sample>("ReaderTestSample")
        .property("small", &Sample::small)
        .property("f", &Sample::f)
        .property("d", &Sample::d)
        .property("on", &Sample::on)
        .property("name", &Sample::name)
        .property("shade", &Sample::shade)
        .property("numbers", &Sample::numbers)
        .property("points", &Sample::points)
        .property("grid", &Sample::grid)
        .property("table", &Sample::table)
        .property("where", &Sample::where)
        .property("id", &Sample::id)
        .property("big", &Sample::big);
}

namespace {

using reader_test::Sample;
using reader_test::Shade;

// Starts from a default Sample, so whatever the text does not set can be compared with the
// defaults. The document only has to live through the call, as Sample owns its strings and
// vectors.
Sample Read(const std::string& json) {
    rapidjson::Document doc;
    doc.Parse(json.c_str());
    Sample s;
    ReadObjectFromJson(rttr::instance(s), doc);
    return s;
}

struct ReadCase {
    const char* what;
    const char* json;
    std::function<bool(const Sample&)> holds;
};

const Sample kDefault;

TEST(JsonReader, ReadsPropertiesByNameAndKeepsWhatItCannotConvert) {
    // A value that does not convert leaves its field alone: 300 does not fit a uint8, so small
    // stays 7. Elements follow the same rule once the vector has the array's length: {4, 5} read
    // from [1, "x", 3] gives 1, the old 5, then 3. Data4 has a fixed size of eight, so nine
    // numbers stop at eight, and three leave the other five bytes as they were.
    const ReadCase cases[] = {
        {"extra members are ignored, unnamed properties keep their values",
         R"({"Component Name": "x", "GUID": 5, "f": 3, "nothing": 1})",
         [](const Sample& s) { return s.f == 3.0f && s.small == 7 && s.numbers == kDefault.numbers; }},
        {"uint8 from 300 keeps its value", R"({"small": 300})", [](const Sample& s) { return s.small == 7; }},
        {"uint8 from -1 keeps its value", R"({"small": -1})", [](const Sample& s) { return s.small == 7; }},
        {"uint8 from 255", R"({"small": 255})", [](const Sample& s) { return s.small == 255; }},
        {"float from an object keeps its value", R"({"f": {"x": 1}})", [](const Sample& s) { return s.f == 1.0f; }},
        {"float from an integer", R"({"f": 2})", [](const Sample& s) { return s.f == 2.0f; }},
        {"double keeps every digit of a fraction", R"({"d": 0.1})", [](const Sample& s) { return s.d == 0.1; }},
        {"float narrows a fraction", R"({"f": 0.1})", [](const Sample& s) { return s.f == 0.1f; }},
        {"float refuses a number beyond its range", R"({"f": 1e300})", [](const Sample& s) { return s.f == 1.0f; }},
        {"enum from its text", R"({"shade": "Light"})", [](const Sample& s) { return s.shade == Shade::Light; }},
        {"enum from an unknown text keeps its value", R"({"shade": "Purple"})",
         [](const Sample& s) { return s.shade == Shade::Dark; }},
        {"vector from three numbers has three", R"({"numbers": [1, 2, 3]})",
         [](const Sample& s) { return s.numbers == std::vector<int>{1, 2, 3}; }},
        {"vector from [] is empty", R"({"numbers": []})", [](const Sample& s) { return s.numbers.empty(); }},
        {"vector element that does not convert keeps its default", R"({"numbers": [1, "x", 3]})",
         [](const Sample& s) { return s.numbers == std::vector<int>{1, 5, 3}; }},
        {"vector of objects", R"({"points": [{"x": 1}, {"y": 2}]})",
         [](const Sample& s) {
             return s.points.size() == 2 && s.points[0].x == 1.0f && s.points[1].y == 2.0f && s.points[1].x == 0.0f;
         }},
        {"vector of vectors", R"({"grid": [[1], [2, 3]]})",
         [](const Sample& s) { return s.grid == std::vector<std::vector<int>>{{1}, {2, 3}}; }},
        {"map from key/value objects, incomplete objects skipped", R"({"table": [{"key": "a", "value": 1}, {"key": "b"}]})",
         [](const Sample& s) { return s.table == std::map<std::string, int>{{"a", 1}}; }},
        {"nested object sets only what it names", R"({"where": {"y": 4}})",
         [](const Sample& s) { return s.where.x == 0.0f && s.where.y == 4.0f; }},
        {"array for a scalar keeps its value", R"({"f": [1]})", [](const Sample& s) { return s.f == 1.0f; }},
        {"null keeps the value", R"({"name": null})", [](const Sample& s) { return s.name == "before"; }},
        {"text", R"({"name": "after"})", [](const Sample& s) { return s.name == "after"; }},
        {"bool", R"({"on": true})", [](const Sample& s) { return s.on; }},
        {"uint64 above 2^63", R"({"big": 18446744073709551615})",
         [](const Sample& s) { return s.big == 18446744073709551615ull; }},
        {"id Data4 of nine numbers stops at eight", R"({"id": {"Data4": [1, 2, 3, 4, 5, 6, 7, 8, 9]}})",
         [](const Sample& s) { return s.id.Data4 == std::array<std::uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}; }},
        {"id Data4 of three numbers sets three", R"({"id": {"Data4": [1, 2, 3]}})",
         [](const Sample& s) { return s.id.Data4 == std::array<std::uint8_t, 8>{1, 2, 3, 0, 0, 0, 0, 0}; }},
        {"not an object changes nothing", R"([1, 2])", [](const Sample& s) { return s.f == 1.0f && s.small == 7; }},
    };
    for (const ReadCase& c : cases)
        EXPECT_TRUE(c.holds(Read(c.json))) << c.what;
}

TEST(JsonReader, ResourceIdFromItsObjectHasTheBytesInMemoryOrder) {
    const Sample s = Read(R"({"id": {"Data1": 305419896, "Data2": 4660, "Data3": 22136,
                                     "Data4": [1, 2, 3, 4, 5, 6, 7, 8]}})");
    // The three integers are 0x12345678, 0x1234 and 0x5678. On a little-endian machine the lowest
    // byte of each comes first: 78 56 34 12, then 34 12, then 78 56. The Data4 bytes follow as
    // written.
    const std::uint8_t expected[16] = {0x78, 0x56, 0x34, 0x12, 0x34, 0x12, 0x78, 0x56, 1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(std::memcmp(&s.id, expected, 16), 0);

    rapidjson::Document doc;
    // Names Data1 only, so the Data4 bytes of the copied id must survive the read.
    doc.Parse(R"({"Data1": 1})");
    QEL::_GUID id = s.id;
    ReadObjectFromJson(rttr::instance(id), doc);
    EXPECT_EQ(id.Data1, 1u);
    EXPECT_EQ(id.Data4, s.id.Data4);
}

TEST(JsonFileReader, MissingFileIsNullSilentlyAndBadTextIsNullWithALine) {
    testsupport::TempDir dir;
    testing::internal::CaptureStderr();
    {
        // The reader is built and destroyed inside the capture, so a line printed at either point
        // would be seen. A file that does not exist is not reported: the root is null and stderr
        // stays empty.
        JsonFileReader missing((dir.Path() / "none.json").string());
        EXPECT_TRUE(missing.Root().IsNull());
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    const std::pair<const char*, std::string> bad[] = {
        {"empty", ""},
        {"whitespace", " \n\t "},
        {"byte-order mark", "\xEF\xBB\xBF{}"},
        {"truncated", R"({"a": [1, 2)"},
        {"trailing comma", R"({"a": 1,})"},
        {"two roots", "{} {}"},
    };
    for (const auto& [what, text] : bad) {
        const std::string path = dir.Write(std::string(what) + ".scene", text).string();
        // The file is parsed in the constructor, so the capture has to start before it. The line
        // must hold the path and an offset, which together lead to the bad spot.
        testing::internal::CaptureStderr();
        JsonFileReader reader(path);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(reader.Root().IsNull()) << what;
        EXPECT_NE(err.find(path), std::string::npos) << what << ": " << err;
        EXPECT_NE(err.find("offset"), std::string::npos) << what << ": " << err;
    }

    dir.Write("Scene/good.scene", R"({"a": [1, 2]})");
    // The path is joined with backslashes while the file was written with a slash, so the reader
    // has to accept both separators to find it.
    JsonFileReader good(dir.Path().string() + "\\Scene\\good.scene");
    ASSERT_TRUE(good.Root().IsObject());
    EXPECT_EQ(good.Root()["a"].Size(), 2u);
}

TEST(JsonFileReader, NulBeforeTheEndIsAMalformedFile) {
    testsupport::TempDir dir;
    // The NUL is added as a char to a std::string, since text converted from a plain literal would
    // end at it. The first two cases place it at offset 14, right after the closing brace, and the
    // third at 12, inside the string value.
    const std::pair<const char*, std::string> cases[] = {
        {"after the root", std::string(R"({"Gamma": 1.5})") + '\0' + "garbage"},
        {"at the very end", std::string(R"({"Gamma": 1.5})") + '\0'},
        {"inside a text", std::string(R"({"Gamma": "a)") + '\0' + R"(b"})"},
    };
    for (const auto& [what, text] : cases) {
        const std::string path = dir.Write(std::string(what) + ".json", text).string();
        testing::internal::CaptureStderr();
        JsonFileReader reader(path);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(reader.Root().IsNull()) << what;
        EXPECT_FALSE(reader.Parsed()) << what;
        const std::string offset = "(offset " + std::to_string(text.find('\0')) + ")";
        // The whole line is compared, so the NUL must be reported as such, with the offset of the
        // first one, and not as an ordinary syntax error.
        EXPECT_EQ(err, "JSON parse error in \"" + path + "\": NUL character before the end of the text " + offset + "\n")
            << what;
    }
}

TEST(JsonFileReader, ReadsRegularFilesUpToTheLimitOnly) {
    testsupport::TempDir dir;
    // Opening a pipe for reading normally blocks until something opens it for writing, so a reader
    // that did not check the file's type could hang here.
    const std::filesystem::path fifo = dir.Path() / "pipe.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::filesystem::path zero = dir.Path() / "zero.json";
    // The link is followed to the device behind it, whose data never ends, so reading to the end
    // of the file would not finish.
    std::filesystem::create_symlink("/dev/zero", zero);
    std::filesystem::create_directories(dir.Path() / "folder.json");
    // Sparse: one byte over the limit costs no disk.
    const std::filesystem::path huge = dir.Write("huge.json", "[]");
    std::filesystem::resize_file(huge, JsonFileReader::kMaxJsonFileBytes + 1);
    const std::filesystem::path atLimit = dir.Write("limit.json", "[]");
    // Pads "[]" with 4094 NUL bytes to 4096, far below the limit, so this file passes the checks
    // that refuse the others.
    std::filesystem::resize_file(atLimit, 4096);

    const std::pair<std::filesystem::path, std::string> refused[] = {
        {fifo, "is a pipe, not a regular file"},
        {zero, "is a device, not a regular file"},
        {dir.Path() / "folder.json", "is a folder, not a regular file"},
        {huge, "holds 268435457 bytes, more than the 268435456 allowed"},
    };
    for (const auto& [path, what] : refused) {
        testing::internal::CaptureStderr();
        JsonFileReader reader(path.string());
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "JSON file \"" + path.string() + "\" " + what + "; not read\n");
        EXPECT_TRUE(reader.Root().IsNull()) << what;
        // A refused file counts as not opened, unlike the padded file below, which is opened and
        // then fails to parse.
        EXPECT_FALSE(reader.Opened()) << what;
    }

    // Padding NULs after a valid root make the file malformed as well.
    testing::internal::CaptureStderr();
    JsonFileReader padded(atLimit.string());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("NUL character"), std::string::npos);
    EXPECT_TRUE(padded.Opened());
    EXPECT_TRUE(padded.Root().IsNull());
}

} // namespace
