/*
 * Turns the raw bytes of a model file into meshes in one forward pass. A cursor class hands out
 * integers and byte runs, and each count is checked against the bytes left before anything is
 * allocated for it. Two outcomes stay apart: a missing count only sets the truncated flag, while a
 * count or index that cannot fit discards the whole result.
 */
#include "resources/ModelFile.h"

#include <bit>
#include <cstring>

// Indices are copied straight from the file's bytes.
static_assert(std::endian::native == std::endian::little, "model files are read on little-endian machines");

namespace {
// The smallest mesh block: its two counts.
constexpr std::size_t kMinBlockBytes = 8;

// Invariant: m_Pos never passes m_Size, otherwise the subtraction in Remaining would wrap to a
// huge value. The bytes are borrowed and must outlive the reader.
class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : m_Data(data), m_Size(size) {}

    std::size_t Remaining() const { return m_Size - m_Pos; }

    // False (and nothing read) when fewer than four bytes are left.
    bool ReadInt32(std::int32_t& value) {
        if (Remaining() < 4) {
            // Stray bytes at the end, one to three of them, are skipped, so later counts are
            // missing too.
            m_Pos = m_Size;
            return false;
        }
        // Bytes are widened before shifting, as a shift by 24 could reach the sign bit of an int.
        // FF FF FF FF gives -1.
        const std::uint32_t bits = std::uint32_t{m_Data[m_Pos]} | (std::uint32_t{m_Data[m_Pos + 1]} << 8) |
                                   (std::uint32_t{m_Data[m_Pos + 2]} << 16) | (std::uint32_t{m_Data[m_Pos + 3]} << 24);
        std::memcpy(&value, &bits, 4);
        m_Pos += 4;
        return true;
    }

    // The caller has checked that `bytes` are left.
    void ReadBytes(void* out, std::size_t bytes) {
        // An empty vector's data() may be null, which memcpy does not allow even for zero bytes.
        if (bytes != 0) {
            std::memcpy(out, m_Data + m_Pos, bytes);
        }
        m_Pos += bytes;
    }

private:
    const std::uint8_t* m_Data;
    std::size_t m_Size;
    std::size_t m_Pos = 0;
};

// Starts from a fresh result, so meshes already parsed are dropped.
ModelFileData Reject(std::string reason) {
    ModelFileData result;
    result.rejectReason = std::move(reason);
    return result;
}

// Reads a count whose items take `itemBytes` each; a missing count is 0.
bool ReadCount(ByteReader& in, std::size_t itemBytes, const char* what, ModelFileData& result, std::size_t& count,
               std::string& reason) {
    std::int32_t value = 0;
    if (!in.ReadInt32(value)) {
        result.truncated = true;
        count = 0;
        return true;
    }
    if (value < 0) {
        reason = std::string("negative ") + what + " count " + std::to_string(value);
        return false;
    }
    count = static_cast<std::size_t>(value);
    // Dividing avoids the overflow that count * itemBytes could have. With 300 bytes left and 104
    // per vertex, 2 fit and a count of 3 is refused.
    if (count > in.Remaining() / itemBytes) {
        reason = std::string(what) + " count " + std::to_string(value) + " needs more than the " +
                 std::to_string(in.Remaining()) + " bytes left";
        return false;
    }
    return true;
}

} // namespace

ModelFileData ParseModelFile(const std::uint8_t* data, std::size_t size) {
    ModelFileData result;
    ByteReader in(data, size);
    std::string reason;
    std::size_t meshCount = 0;
    if (!ReadCount(in, kMinBlockBytes, "mesh", result, meshCount, reason)) {
        return Reject(reason);
    }
    result.meshes.reserve(meshCount);
    // Later blocks can still run dry: a count of 2 followed by 16 bytes passes, but a first block
    // with no vertices and two indices uses all 16, leaving the second mesh empty.
    for (std::size_t m = 0; m < meshCount; ++m) {
        ModelMeshData mesh;
        std::size_t vertexCount = 0, indexCount = 0;
        if (!ReadCount(in, kModelVertexBytes, "vertex", result, vertexCount, reason)) {
            return Reject("mesh " + std::to_string(m) + ": " + reason);
        }
        mesh.vertexCount = vertexCount;
        mesh.vertexBytes.resize(vertexCount * kModelVertexBytes);
        in.ReadBytes(mesh.vertexBytes.data(), mesh.vertexBytes.size());
        if (!ReadCount(in, sizeof(std::uint32_t), "index", result, indexCount, reason)) {
            return Reject("mesh " + std::to_string(m) + ": " + reason);
        }
        mesh.indices.resize(indexCount);
        in.ReadBytes(mesh.indices.data(), indexCount * sizeof(std::uint32_t));
        for (std::uint32_t index : mesh.indices) {
            if (index >= vertexCount) {
                return Reject("mesh " + std::to_string(m) + ": index " + std::to_string(index) + " is past its " +
                              std::to_string(vertexCount) + " vertices");
            }
        }
        result.meshes.push_back(std::move(mesh));
    }
    return result;
}
