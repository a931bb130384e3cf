/*
 * Generates simple shapes from a JSON description and turns mesh lists into the bytes of a model
 * file. BuildPrimitive parses and checks the description, then hands an empty mesh to one shape
 * builder. The builders append vertices and pass their triangles through AddTriangle, which
 * settles the winding. ComputeTangents runs last, because it reads finished positions, normals,
 * texture coordinates and indices. WriteModelBin is a separate step that works on whatever mesh
 * list it is given.
 */
#include "MeshCompiler.h"

#include "FileUtil.h"

#include <rapidjson/document.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <sstream>

// Vertex records are written as they lie in memory.
static_assert(std::endian::native == std::endian::little, "model files are little-endian");

namespace contenttool {

namespace {

using Vec3 = Vector3;
using Vec2 = Vector2;

// Unit length; a zero vector stays zero.
Vec3 Unit(const Vec3& a) {
    // Lengths at or below the threshold count as zero, so the division cannot produce infinities
    // or NaN.
    const float length = a.Length();
    return length > 1e-12f ? a / length : Vec3{};
}

// Lowest byte first: 0x01020304 is appended as 04 03 02 01.
void PutU32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xffu));
    }
}

// Appends a triangle so that it turns counter-clockwise seen from where
// `outward` points.
void AddTriangle(MeshData& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c, const Vec3& outward) {
    const Vec3& pa = mesh.vertices[a].position;
    // The cross product points to the side from which a, b, c turn counter-clockwise. If that is
    // away from `outward`, swapping b and c reverses the turn. Callers can therefore list corners
    // in either order.
    const Vec3 n = Vec3::Cross(mesh.vertices[b].position - pa, mesh.vertices[c].position - pa);
    if (Vec3::Dot(n, outward) < 0.0f) {
        std::swap(b, c);
    }
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

// Tangent and bitangent are left for ComputeTangents to fill in.
Vertex MakeVertex(const Vec3& position, const Vec3& normal, const Vec2& uv, const Color& color) {
    Vertex v;
    v.position = position;
    v.normal = normal;
    v.texCoords = uv;
    v.color = color;
    return v;
}

// A flat square: centre c, half extents along r (texture right) and w (texture up).
void AddSquare(MeshData& mesh, const Vec3& c, const Vec3& r, const Vec3& w, const Vec3& normal,
               const Color& color) {
    // Taken before the pushes, so that the indices stay right when the mesh already holds other
    // squares. Each square has four vertices of its own, which lets neighbouring cube faces keep
    // different normals at a shared corner.
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    // Corners go top left, top right, bottom right, bottom left; v = 0 lies on the +w side.
    mesh.vertices.push_back(MakeVertex(c + w - r, normal, {0.0f, 0.0f}, color));
    mesh.vertices.push_back(MakeVertex(c + w + r, normal, {1.0f, 0.0f}, color));
    mesh.vertices.push_back(MakeVertex(c - w + r, normal, {1.0f, 1.0f}, color));
    mesh.vertices.push_back(MakeVertex(c - w - r, normal, {0.0f, 1.0f}, color));
    AddTriangle(mesh, base, base + 1, base + 2, normal);
    AddTriangle(mesh, base, base + 2, base + 3, normal);
}

// A face seen from outside: texture right is (-normal) x up.
void AddFace(MeshData& mesh, const Vec3& normal, const Vec3& up, float half, float offset,
             const Color& color) {
    // For normal +z and up +y this gives +x, so the texture is not mirrored when the face is
    // looked at from outside.
    const Vec3 right = Vec3::Cross(-normal, up);
    AddSquare(mesh, normal * offset, right * half, up * half, normal, color);
}

// Lays out a grid of (rings + 1) x (segments + 1) vertices. The first and last columns share
// positions but have u = 0 and u = 1, so the texture closes without running backwards across the
// seam. With 32 segments and 16 rings that is 17 x 33 = 561 vertices and 960 triangles.
void BuildSphere(MeshData& mesh, float radius, int segments, int rings, const Color& color) {
    constexpr float kPi = 3.14159265358979323846f;
    for (int i = 0; i <= rings; ++i) {
        // Runs from 0 at the +y pole to pi at the -y pole, so v = 0 is the top.
        const float theta = kPi * static_cast<float>(i) / static_cast<float>(rings);
        for (int j = 0; j <= segments; ++j) {
            const float phi = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments);
            // Unit length by construction, so it serves as the normal and, times the radius, as
            // the position.
            const Vec3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
            mesh.vertices.push_back(MakeVertex(n * radius, n,
                                               {static_cast<float>(j) / static_cast<float>(segments),
                                                static_cast<float>(i) / static_cast<float>(rings)},
                                               color));
        }
    }
    // One more than the segments because of the repeated seam column. With 32 segments, i = 1 and
    // j = 0 give a = 33, b = 34, c = 66, d = 67.
    const auto row = static_cast<std::uint32_t>(segments + 1);
    for (int i = 0; i < rings; ++i) {
        for (int j = 0; j < segments; ++j) {
            const std::uint32_t a = static_cast<std::uint32_t>(i) * row + static_cast<std::uint32_t>(j);
            const std::uint32_t b = a + 1, c = a + row, d = a + row + 1;
            // The sphere is centred on the origin, so the sum of the corners points outward and
            // can decide the winding.
            const Vec3 out = Unit(mesh.vertices[a].position + mesh.vertices[b].position +
                                  mesh.vertices[c].position + mesh.vertices[d].position);
            // At i = 0, a and b are the same point and a, b, d would have no area. In the last row
            // the same holds for c and d.
            if (i != 0) {
                AddTriangle(mesh, a, b, d, out); // the top row meets in the north pole
            }
            if (i != rings - 1) {
                AddTriangle(mesh, a, d, c, out); // the bottom row meets in the south pole
            }
        }
    }
}

// A missing "Color" succeeds and leaves the caller's colour in place.
bool ReadColor(const rapidjson::Value& root, Color& color, std::string& error) {
    const rapidjson::Value* value = FindJsonMember(root, "Color");
    if (value == nullptr) {
        return true;
    }
    if (!value->IsArray() || value->Size() != 4) {
        error = "\"Color\" must be an array of four numbers";
        return false;
    }
    // Gathered here first, so a bad entry fails without changing the caller's colour.
    float parts[4] = {};
    for (rapidjson::SizeType i = 0; i < 4; ++i) {
        if (!(*value)[i].IsNumber()) {
            error = "\"Color\" must be an array of four numbers";
            return false;
        }
        parts[i] = (*value)[i].GetFloat();
    }
    color = Color(parts[0], parts[1], parts[2], parts[3]);
    return true;
}

// Both bounds are allowed values. A missing member succeeds and leaves `value` as it was, so the
// caller sets the default beforehand.
bool ReadNumber(const rapidjson::Value& root, const char* name, double low, double high, double& value,
                std::string& error) {
    const rapidjson::Value* member = FindJsonMember(root, name);
    if (member == nullptr) {
        return true;
    }
    if (!member->IsNumber() || member->GetDouble() < low || member->GetDouble() > high) {
        std::ostringstream text;
        text << "\"" << name << "\" must be a number from " << low << " to " << high;
        error = text.str();
        return false;
    }
    value = member->GetDouble();
    return true;
}

} // namespace

// Sums each triangle's texture directions into its three vertices, then makes one frame per vertex
// from the sums. Normals must already be unit length and indices in range.
void ComputeTangents(MeshData& mesh) {
    std::vector<Vec3> tangents(mesh.vertices.size());
    std::vector<Vec3> bitangents(mesh.vertices.size());
    // Written as t + 2 < size so that an empty list or an incomplete last triple is passed over.
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const std::uint32_t ids[3] = {mesh.indices[t], mesh.indices[t + 1], mesh.indices[t + 2]};
        const Vertex& v0 = mesh.vertices[ids[0]];
        const Vertex& v1 = mesh.vertices[ids[1]];
        const Vertex& v2 = mesh.vertices[ids[2]];
        const Vec3 e1 = v1.position - v0.position, e2 = v2.position - v0.position;
        const Vec2 d1 = v1.texCoords - v0.texCoords, d2 = v2.texCoords - v0.texCoords;
        // Twice the triangle's signed area in texture space. Near zero, the texture gives no
        // direction, so the triangle adds nothing.
        const float det = d1.x * d2.y - d2.x * d1.y;
        if (std::fabs(det) < 1e-12f) {
            continue;
        }
        // Solves e1 = T * d1.x + B * d1.y and e2 = T * d2.x + B * d2.y. With d1 = (1, 0) and d2 =
        // (0, 1) this is simply T = e1 and B = e2.
        const Vec3 tangent = (e1 * d2.y - e2 * d1.y) / det;
        const Vec3 bitangent = (e2 * d1.x - e1 * d2.x) / det;
        for (std::uint32_t id : ids) {
            tangents[id] += tangent;
            bitangents[id] += bitangent;
        }
    }
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        Vertex& v = mesh.vertices[i];
        // Removes the part along the normal before normalising. A vertex that gathered nothing
        // ends with zero tangent and bitangent.
        const Vec3 t = Unit(tangents[i] - v.normal * Vec3::Dot(v.normal, tangents[i]));
        // Compares n x t with the gathered bitangent. On the quad facing +z, t is +x and v grows
        // towards -y, while n x t is +y, so the sign is -1 and the bitangent becomes -y.
        const float handedness = Vec3::Dot(Vec3::Cross(v.normal, t), bitangents[i]) < 0.0f ? -1.0f : 1.0f;
        v.tangent = t;
        v.bitangent = Vec3::Cross(v.normal, t) * handedness;
    }
}

std::string WriteModelBin(const std::vector<MeshData>& meshes) {
    std::string out;
    PutU32(out, static_cast<std::uint32_t>(meshes.size()));
    for (const MeshData& mesh : meshes) {
        PutU32(out, static_cast<std::uint32_t>(mesh.vertices.size()));
        // The in-memory layout of Vertex is the file format: reordering, adding or resizing its
        // fields changes what is written.
        out.append(reinterpret_cast<const char*>(mesh.vertices.data()), mesh.vertices.size() * sizeof(Vertex));
        PutU32(out, static_cast<std::uint32_t>(mesh.indices.size()));
        for (std::uint32_t index : mesh.indices) {
            PutU32(out, index);
        }
    }
    return out;
}

// Appends one mesh on success and none on failure.
bool BuildPrimitive(const std::string& json, std::vector<MeshData>& meshes, std::string& error) {
    rapidjson::Document doc;
    if (!ParseJson(json, doc, error)) {
        return false;
    }
    if (!doc.IsObject()) {
        error = "a mesh description must be a JSON object";
        return false;
    }
    const rapidjson::Value* kind = FindJsonMember(doc, "Primitive");
    if (kind == nullptr || !kind->IsString()) {
        error = "\"Primitive\" must name Cube, Plane, Sphere or Quad";
        return false;
    }
    // Defaults for missing members. The ranges are checked for every shape, so a bad "Segments"
    // fails a cube too.
    double size = 100.0, segments = 32.0, rings = 16.0;
    Color color;
    if (!ReadNumber(doc, "Size", 1e-3, 1e6, size, error) || !ReadNumber(doc, "Segments", 3, 256, segments, error) ||
        !ReadNumber(doc, "Rings", 2, 256, rings, error) || !ReadColor(doc, color, error)) {
        return false;
    }
    const std::string name = kind->GetString();
    // A size of 100 gives 50: the cube spans -50..50 and the sphere has radius 50.
    const float half = static_cast<float>(size) * 0.5f;
    MeshData mesh;
    if (name == "Cube") {
        const Vec3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
        // Each face is pushed out by half the edge along its own normal, giving 24 vertices and 36
        // indices in all.
        AddFace(mesh, z, y, half, half, color);
        AddFace(mesh, x, y, half, half, color);
        AddFace(mesh, -z, y, half, half, color);
        AddFace(mesh, -x, y, half, half, color);
        AddFace(mesh, y, -z, half, half, color);
        AddFace(mesh, -y, z, half, half, color);
    } else if (name == "Plane") {
        // With -z as up, texture right is +x and the image's top edge lies towards -z.
        AddFace(mesh, {0, 1, 0}, {0, 0, -1}, half, 0.0f, color);
    } else if (name == "Quad") {
        AddFace(mesh, {0, 0, 1}, {0, 1, 0}, half, 0.0f, color);
    } else if (name == "Sphere") {
        // The casts drop fractions, so 12.9 segments become 12; the checked ranges keep the counts
        // from falling below 3 and 2.
        BuildSphere(mesh, half, static_cast<int>(segments), static_cast<int>(rings), color);
    } else {
        error = "\"Primitive\" must name Cube, Plane, Sphere or Quad";
        return false;
    }
    ComputeTangents(mesh);
    meshes.push_back(std::move(mesh));
    return true;
}

} // namespace contenttool
