/*
 * Builds model files byte by byte in memory and checks how ParseModelFile sorts them into
 * complete, truncated and rejected. A file is a mesh count followed, for each mesh, by a vertex
 * count, the vertex records, an index count and the indices. The Bin calls chain in that same
 * order, and Parse passes the bytes on. A count missing at the end of the file reads as zero and
 * sets `truncated`, while a count or index that cannot be right fills `rejectReason` and leaves no
 * meshes.
 */
#include "resources/ModelFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Builds ".bin" bytes piece by piece.
class Bin {
public:
    // Writes four bytes, lowest first, whatever the host's byte order: 3 becomes 03 00 00 00.
    // Narrowing to 32 bits turns -1 into four ff bytes, which is how the negative counts are made.
    Bin& Int(std::int64_t value) {
        const auto bits = static_cast<std::uint32_t>(value);
        for (int i = 0; i < 4; ++i) {
            m_Bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
        }
        return *this;
    }
    // `count` vertex records whose position x (bytes 16 to 19) is the vertex's number.
    Bin& Vertices(int count) {
        for (int v = 0; v < count; ++v) {
            std::uint8_t record[kModelVertexBytes] = {};
            const float x = static_cast<float>(v);
            std::memcpy(record + 16, &x, 4);
            m_Bytes.insert(m_Bytes.end(), record, record + kModelVertexBytes);
        }
        return *this;
    }
    // Appends zero bytes, used as trailing data or as part of a count.
    Bin& Bytes(std::size_t count) {
        m_Bytes.insert(m_Bytes.end(), count, 0);
        return *this;
    }
    // `count` must not exceed the bytes already written, or the unsigned subtraction wraps to a
    // huge size.
    Bin& Cut(std::size_t count) {
        m_Bytes.resize(m_Bytes.size() - count);
        return *this;
    }
    // Callers often parse a temporary Bin and read the result after it is gone, so ModelFileData
    // must own its data and not point into m_Bytes.
    ModelFileData Parse() const { return ParseModelFile(m_Bytes.data(), m_Bytes.size()); }

private:
    std::vector<std::uint8_t> m_Bytes;
};

TEST(ModelFileTest, ReadsMeshesInFileOrder) {
    const ModelFileData model =
        Bin().Int(2).Int(3).Vertices(3).Int(3).Int(2).Int(0).Int(1).Int(4).Vertices(4).Int(0).Bytes(7).Parse();
    ASSERT_TRUE(model.rejectReason.empty()) << model.rejectReason;
    EXPECT_FALSE(model.truncated) << "bytes after the last block are ignored";
    ASSERT_EQ(model.meshes.size(), 2u);
    EXPECT_EQ(model.meshes[0].indices, (std::vector<std::uint32_t>{2, 0, 1}));
    ASSERT_EQ(model.meshes[0].vertexCount, 3u);
    ASSERT_EQ(model.meshes[0].vertexBytes.size(), 3 * kModelVertexBytes);
    float x = 0.0f;
    // Skips two whole records and then 16 bytes to reach the third vertex's x, which Vertices set
    // to 2.
    std::memcpy(&x, model.meshes[0].vertexBytes.data() + 2 * kModelVertexBytes + 16, 4);
    EXPECT_EQ(x, 2.0f);
    EXPECT_EQ(model.meshes[1].vertexCount, 4u);
    EXPECT_TRUE(model.meshes[1].indices.empty());
}

TEST(ModelFileTest, MissingCountsReadAsZero) {
    struct Case {
        const char* name;
        Bin bin;
        std::size_t meshes;
        bool truncated;
    };
    // The mesh count alone decides how many meshes come back: with a count of 2 and data for one,
    // the second is present but empty. Two of a count's four bytes are treated like none.
    const std::vector<Case> cases = {
        {"empty file", Bin(), 0, true},
        {"mesh count 0", Bin().Int(0), 0, false},
        {"two meshes, the file ends after the first", Bin().Int(2).Int(3).Vertices(3).Int(0), 2, true},
        {"index count missing", Bin().Int(1).Int(1).Vertices(1), 1, true},
        {"half a count", Bin().Int(1).Int(1).Vertices(1).Bytes(2), 1, true},
    };
    for (const Case& c : cases) {
        const ModelFileData model = c.bin.Parse();
        EXPECT_TRUE(model.rejectReason.empty()) << c.name << ": " << model.rejectReason;
        EXPECT_EQ(model.meshes.size(), c.meshes) << c.name;
        EXPECT_EQ(model.truncated, c.truncated) << c.name;
    }
    const ModelFileData cut = Bin().Int(2).Int(3).Vertices(3).Int(0).Parse();
    ASSERT_EQ(cut.meshes.size(), 2u);
    EXPECT_EQ(cut.meshes[0].vertexCount, 3u);
    EXPECT_TRUE(cut.meshes[1].vertexBytes.empty() && cut.meshes[1].indices.empty());
}

TEST(ModelFileTest, CorruptCountsAndIndicesAreRejected) {
    struct Case {
        const char* name;
        Bin bin;
    };
    // Unlike a missing count, a count that promises more data than is left is refused. 0x40000000
    // indices of 4 bytes need 2^32 bytes, which wraps to 0 in 32 bits, so the size check needs
    // wider arithmetic. With 3 vertices the valid indices are 0 to 2, so 3 is already too high.
    const std::vector<Case> cases = {
        {"negative mesh count", Bin().Int(-1)},
        {"mesh count beyond the file", Bin().Int(0x7fffffff).Int(0).Int(0)},
        {"negative vertex count", Bin().Int(1).Int(-3).Int(0)},
        {"vertex count beyond the file", Bin().Int(1).Int(0x7fffffff).Int(0)},
        {"vertices one byte short", Bin().Int(1).Int(2).Vertices(2).Cut(1)},
        {"negative index count", Bin().Int(1).Int(1).Vertices(1).Int(-1)},
        {"index count beyond the file", Bin().Int(1).Int(1).Vertices(1).Int(0x40000000).Int(0)},
        {"indices one byte short", Bin().Int(1).Int(1).Vertices(1).Int(2).Int(0).Int(0).Cut(1)},
        {"index equal to the vertex count", Bin().Int(1).Int(3).Vertices(3).Int(3).Int(0).Int(1).Int(3)},
        {"indices but no vertices", Bin().Int(1).Int(0).Int(3).Int(0).Int(0).Int(0)},
        {"corrupt second mesh", Bin().Int(2).Int(1).Vertices(1).Int(0).Int(1).Vertices(1).Int(1).Int(9)},
    };
    for (const Case& c : cases) {
        const ModelFileData model = c.bin.Parse();
        EXPECT_FALSE(model.rejectReason.empty()) << c.name;
        // In the last case the first mesh is valid, yet it is dropped along with the second, whose
        // index 9 is past its one vertex.
        EXPECT_TRUE(model.meshes.empty()) << c.name << ": a rejected file gives no meshes";
    }
}

} // namespace
