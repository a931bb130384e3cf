// Record-file reading, the id in a compiled file's name and the id hash.
#include "resources/ResourceMgr.h"
#include "resources/ResourceRecords.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

namespace {

// Fills the fields in the order the id text shows them. Bytes left out of `d4` are zero, so {0x84}
// sets only the first of the eight.
QEL::_GUID Id(std::uint32_t d1, std::uint16_t d2, std::uint16_t d3, std::array<std::uint8_t, 8> d4) {
    QEL::_GUID id;
    id.Data1 = d1;
    id.Data2 = d2;
    id.Data3 = d3;
    id.Data4 = d4;
    return id;
}

TEST(ResourceRecordsTest, IdIsReadFromTheFileNameStem) {
    const QEL::_GUID full = Id(0xdd0d053e, 0xfa35, 0x8b34, {0x84, 0x88, 0xad, 0xe9, 0x1d, 0xde, 0xae, 0x51});
    // Reading keeps what was complete before the first misfit. "123456789-1" gives eight hex
    // digits to Data1, then meets 9 where a dash is due and stops, so Data2 stays 0. In "Checker"
    // the C is a hex digit and the h is not, which gives 0xc, while "Panel" fails on its first
    // letter.
    const struct {
        const char* path;
        QEL::_GUID expected;
    } cases[] = {
        {"CompiledResources/EnvironmentMaps/dd0d053e-fa35-8b34-8488-ade91ddeae51.png", full},
        {"CompiledResources\\EnvironmentMaps\\DD0D053E-FA35-8b34-8488-ADE91DDEAE51.png", full},
        {"dd0d053e-fa35-8b34-8488-ade91ddeae51", full},
        // Fields shorter than their width; reading stops at what does not fit.
        {"Textures/1-2-3-0405-060708090a0b.dds", Id(1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11})},
        {"Models/abc-12.bin", Id(0xabc, 0x12, 0, {})},
        {"Models/abc-12-zz.bin", Id(0xabc, 0x12, 0, {})},
        {"Models/123456789-1.bin", Id(0x12345678, 0, 0, {})},
        {"Models/dd0d053e-fa35-8b34-84.bin", Id(0xdd0d053e, 0xfa35, 0x8b34, {0x84})},
        {"Textures/Checker.png", Id(0xc, 0, 0, {})},
        // Not id text at all: the null id.
        {"Textures/Panel.png", QEL::_GUID{}},
        {"Textures/-dd0d053e.png", QEL::_GUID{}},
        {"", QEL::_GUID{}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GuidFromPath(c.path), c.expected) << c.path;
        // The manager's static function must give the same answer as the free one for each path.
        EXPECT_EQ(ResourceMgr::GetGuidFromPath(c.path), c.expected) << c.path;
    }
    // The text form is lower case, although upper-case digits are accepted when reading.
    EXPECT_EQ(GuidToText(full), "dd0d053e-fa35-8b34-8488-ade91ddeae51");
    // A bare id text is a valid path for the reader, so an id survives the trip through text, here
    // with small field values.
    EXPECT_EQ(GuidFromPath(GuidToText(Id(1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}))), Id(1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST(ResourceRecordsTest, HashIsFnv1aOfEachHalfCombinedByXor) {
    // Bytes "abcdefgh" and "ijklmnop": Data1..Data3 little-endian, then Data4.
    const QEL::_GUID id = Id(0x64636261, 0x6665, 0x6867, {'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p'});
    // Data1 0x64636261 is stored low byte first as 61 62 63 64, the letters a to d; Data2 and
    // Data3 give e to h in the same way. Those eight bytes form one half and Data4 the other.
    EXPECT_EQ(GuidHash{}(id), 0x023cc3ee1ec081f0ull);
    // Zero is an ordinary hash value here: an id whose two halves hold the same bytes gives it
    // too, not just the null id.
    EXPECT_EQ(GuidHash{}(QEL::_GUID{}), 0u) << "equal halves cancel";
}

// Parses a text and runs the reader on it, keeping the returned count in `taken` so that a test
// can check both the map and the count.
class RecordReaderTest : public ::testing::Test {
protected:
    ResourceRecordMap Read(const std::string& text) {
        rapidjson::Document doc;
        // Parse errors are deliberately let through: rapidjson then leaves the document null,
        // which reaches the reader as a root that is not an array.
        doc.Parse(text.c_str(), text.size());
        ResourceRecordMap records;
        taken = ReadResourceRecords(doc, records);
        return records;
    }
    int taken = 0;
};

TEST_F(RecordReaderTest, ElementsWithMissingOrWrongTypedMembersAreSkipped) {
    const ResourceRecordMap records = Read(R"([
        {"ResourceFileData": {"ResourceFilePath": "Resources/a.wav", "CompiledResourceFilePath": "CompiledResources/a.wav", "DateTimeModified": ""}},
        7, "text", null, [],
        {"Other": {}},
        {"ResourceFileData": []},
        {"ResourceFileData": {"CompiledResourceFilePath": "CompiledResources/b.wav", "DateTimeModified": ""}},
        {"ResourceFileData": {"ResourceFilePath": "Resources/c.wav", "DateTimeModified": ""}},
        {"ResourceFileData": {"ResourceFilePath": "Resources/d.wav", "CompiledResourceFilePath": "CompiledResources/d.wav"}},
        {"ResourceFileData": {"ResourceFilePath": 5, "CompiledResourceFilePath": "CompiledResources/e.wav", "DateTimeModified": ""}},
        {"ResourceFileData": {"ResourceFilePath": "Resources/f.wav", "CompiledResourceFilePath": null, "DateTimeModified": ""}},
        {"ResourceFileData": {"ResourceFilePath": "Resources/g.wav", "CompiledResourceFilePath": "CompiledResources/g.wav", "DateTimeModified": 0}},
        {"ResourceFileData": {"ResourceFilePath": "Resources\\h.wav", "CompiledResourceFilePath": "CompiledResources\\h.wav", "DateTimeModified": "", "Extra": 1}, "More": 2}
    ])");
    // Only the first and the last element count. The one without DateTimeModified and the one
    // where it is a number are refused, even though the stored time is not taken from that member.
    // Unknown extra members do no harm.
    EXPECT_EQ(taken, 2);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records.at("Resources/a.wav").CompiledResourceFilePath, "CompiledResources/a.wav");
    EXPECT_EQ(records.at("Resources/h.wav").CompiledResourceFilePath, "CompiledResources/h.wav")
        << "backslash paths are stored normalised";
}

TEST_F(RecordReaderTest, RootThatIsNotAnArrayGivesNothing) {
    // The first four parse to an object, null, a number and a string that merely contains
    // brackets; the last two do not parse at all.
    for (const char* text : {"{}", "null", "3", "\"[]\"", "[", ""}) {
        EXPECT_TRUE(Read(text).empty()) << text;
        EXPECT_EQ(taken, 0) << text;
    }
}

TEST_F(RecordReaderTest, LaterDuplicateWinsAndTimeComesFromTheSourceFile) {
    testsupport::TempDir dir;
    // The path is pasted into the JSON below without escaping, so it must contain neither a
    // backslash nor a quote.
    const std::string source = dir.Write("Resources/Present.wav", "x").string();
    const ResourceRecordMap records = Read(R"([
        {"ResourceFileData": {"ResourceFilePath": ")" + source + R"(", "CompiledResourceFilePath": "CompiledResources/1.wav", "DateTimeModified": "old"}},
        {"ResourceFileData": {"ResourceFilePath": "Resources/Gone.wav", "CompiledResourceFilePath": "CompiledResources/2.wav", "DateTimeModified": "old"}},
        {"ResourceFileData": {"ResourceFilePath": "Resources//Gone.wav", "CompiledResourceFilePath": "CompiledResources/3.wav", "DateTimeModified": "old"}}
    ])");
    // "Resources//Gone.wav" normalises to the key of the second element, so three elements make
    // two records and the third replaces the second.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records.at("Resources/Gone.wav").CompiledResourceFilePath, "CompiledResources/3.wav");
    EXPECT_EQ(records.at("Resources/Gone.wav").DateTimeModified, "") << "no such file";
    const std::string& time = records.at(source).DateTimeModified;
    // The "old" of the file is dropped in favour of the time of the source on disk.
    EXPECT_EQ(time, GetFileModifiedTimeText(source));
    // The form is that of "Thu Jan  1 00:00:00 1970" and a newline, 24 characters plus one. Index
    // 3 is the space after the weekday and 13 the colon after the hour. The size is asserted first
    // because the checks below index into the text.
    ASSERT_EQ(time.size(), 25u) << time;
    EXPECT_EQ(time.back(), '\n');
    EXPECT_EQ(time[3], ' ');
    EXPECT_EQ(time[13], ':');
}

} // namespace
