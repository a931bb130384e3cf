#include "MeshCompiler.h"

#include <rapidjson/document.h>

#include <cmath>
#include <cstring>
#include <map>
#include <sstream>
#include <tuple>

namespace contenttool {

namespace {

using Vec3 = std::array<float, 3>;
using Vec2 = std::array<float, 2>;

Vec3 Add(const Vec3& a, const Vec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec3 Sub(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec3 Scale(const Vec3& a, float s) { return {a[0] * s, a[1] * s, a[2] * s}; }
float Dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Vec3 Normalised(const Vec3& a) {
    const float length = std::sqrt(Dot(a, a));
    return length > 1e-12f ? Scale(a, 1.0f / length) : Vec3{0.0f, 0.0f, 0.0f};
}

void PutU32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xffu));
    }
}
void PutFloat(std::string& out, float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    PutU32(out, bits);
}
template <std::size_t N>
void PutFloats(std::string& out, const std::array<float, N>& values) {
    for (float v : values) {
        PutFloat(out, v);
    }
}

// Appends a triangle so that it turns counter-clockwise seen from where
// `outward` points.
void AddTriangle(MeshData& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c, const Vec3& outward) {
    const Vec3& pa = mesh.vertices[a].position;
    const Vec3 n = Cross(Sub(mesh.vertices[b].position, pa), Sub(mesh.vertices[c].position, pa));
    if (Dot(n, outward) < 0.0f) {
        std::swap(b, c);
    }
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

MeshVertex MakeVertex(const Vec3& position, const Vec3& normal, const Vec2& uv, const std::array<float, 4>& color) {
    MeshVertex v;
    v.position = position;
    v.normal = normal;
    v.uv = uv;
    v.color = color;
    return v;
}

// A flat square: centre c, half extents along r (texture right) and w (texture up).
void AddSquare(MeshData& mesh, const Vec3& c, const Vec3& r, const Vec3& w, const Vec3& normal,
               const std::array<float, 4>& color) {
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    mesh.vertices.push_back(MakeVertex(Add(c, Sub(w, r)), normal, {0.0f, 0.0f}, color));
    mesh.vertices.push_back(MakeVertex(Add(c, Add(w, r)), normal, {1.0f, 0.0f}, color));
    mesh.vertices.push_back(MakeVertex(Sub(c, Sub(w, r)), normal, {1.0f, 1.0f}, color));
    mesh.vertices.push_back(MakeVertex(Sub(c, Add(w, r)), normal, {0.0f, 1.0f}, color));
    AddTriangle(mesh, base, base + 1, base + 2, normal);
    AddTriangle(mesh, base, base + 2, base + 3, normal);
}

// A face seen from outside: texture right is (-normal) x up.
void AddFace(MeshData& mesh, const Vec3& normal, const Vec3& up, float half, float offset,
             const std::array<float, 4>& color) {
    const Vec3 right = Cross(Scale(normal, -1.0f), up);
    AddSquare(mesh, Scale(normal, offset), Scale(right, half), Scale(up, half), normal, color);
}

void BuildSphere(MeshData& mesh, float radius, int segments, int rings, const std::array<float, 4>& color) {
    constexpr float kPi = 3.14159265358979323846f;
    for (int i = 0; i <= rings; ++i) {
        const float theta = kPi * static_cast<float>(i) / static_cast<float>(rings);
        for (int j = 0; j <= segments; ++j) {
            const float phi = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments);
            const Vec3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
            mesh.vertices.push_back(MakeVertex(Scale(n, radius), n,
                                               {static_cast<float>(j) / static_cast<float>(segments),
                                                static_cast<float>(i) / static_cast<float>(rings)},
                                               color));
        }
    }
    const auto row = static_cast<std::uint32_t>(segments + 1);
    for (int i = 0; i < rings; ++i) {
        for (int j = 0; j < segments; ++j) {
            const std::uint32_t a = static_cast<std::uint32_t>(i) * row + static_cast<std::uint32_t>(j);
            const std::uint32_t b = a + 1, c = a + row, d = a + row + 1;
            const Vec3 out = Normalised(Add(Add(mesh.vertices[a].position, mesh.vertices[b].position),
                                            Add(mesh.vertices[c].position, mesh.vertices[d].position)));
            if (i != 0) {
                AddTriangle(mesh, a, b, d, out); // the top row meets in the north pole
            }
            if (i != rings - 1) {
                AddTriangle(mesh, a, d, c, out); // the bottom row meets in the south pole
            }
        }
    }
}

// Tangent and bitangent per vertex from the texture coordinates, made
// orthogonal to the normal.
void ComputeTangents(MeshData& mesh) {
    std::vector<Vec3> tangents(mesh.vertices.size(), Vec3{0, 0, 0});
    std::vector<Vec3> bitangents(mesh.vertices.size(), Vec3{0, 0, 0});
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const std::uint32_t ids[3] = {mesh.indices[t], mesh.indices[t + 1], mesh.indices[t + 2]};
        const MeshVertex& v0 = mesh.vertices[ids[0]];
        const MeshVertex& v1 = mesh.vertices[ids[1]];
        const MeshVertex& v2 = mesh.vertices[ids[2]];
        const Vec3 e1 = Sub(v1.position, v0.position), e2 = Sub(v2.position, v0.position);
        const float du1 = v1.uv[0] - v0.uv[0], dv1 = v1.uv[1] - v0.uv[1];
        const float du2 = v2.uv[0] - v0.uv[0], dv2 = v2.uv[1] - v0.uv[1];
        const float det = du1 * dv2 - du2 * dv1;
        if (std::fabs(det) < 1e-12f) {
            continue;
        }
        const float f = 1.0f / det;
        const Vec3 tangent = Scale(Sub(Scale(e1, dv2), Scale(e2, dv1)), f);
        const Vec3 bitangent = Scale(Sub(Scale(e2, du1), Scale(e1, du2)), f);
        for (std::uint32_t id : ids) {
            tangents[id] = Add(tangents[id], tangent);
            bitangents[id] = Add(bitangents[id], bitangent);
        }
    }
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        MeshVertex& v = mesh.vertices[i];
        const Vec3 t = Normalised(Sub(tangents[i], Scale(v.normal, Dot(v.normal, tangents[i]))));
        const float handedness = Dot(Cross(v.normal, t), bitangents[i]) < 0.0f ? -1.0f : 1.0f;
        v.tangent = t;
        v.bitangent = Scale(Cross(v.normal, t), handedness);
    }
}

bool ReadColor(const rapidjson::Value& root, std::array<float, 4>& color, std::string& error) {
    const auto it = root.FindMember("Color");
    if (it == root.MemberEnd()) {
        return true;
    }
    if (!it->value.IsArray() || it->value.Size() != 4) {
        error = "\"Color\" must be an array of four numbers";
        return false;
    }
    for (rapidjson::SizeType i = 0; i < 4; ++i) {
        if (!it->value[i].IsNumber()) {
            error = "\"Color\" must be an array of four numbers";
            return false;
        }
        color[i] = it->value[i].GetFloat();
    }
    return true;
}

bool ReadNumber(const rapidjson::Value& root, const char* name, double low, double high, double& value,
                std::string& error) {
    const auto it = root.FindMember(name);
    if (it == root.MemberEnd()) {
        return true;
    }
    if (!it->value.IsNumber() || it->value.GetDouble() < low || it->value.GetDouble() > high) {
        std::ostringstream text;
        text << "\"" << name << "\" must be a number from " << low << " to " << high;
        error = text.str();
        return false;
    }
    value = it->value.GetDouble();
    return true;
}

} // namespace

std::string WriteModelBin(const std::vector<MeshData>& meshes) {
    std::string out;
    PutU32(out, static_cast<std::uint32_t>(meshes.size()));
    for (const MeshData& mesh : meshes) {
        PutU32(out, static_cast<std::uint32_t>(mesh.vertices.size()));
        for (const MeshVertex& v : mesh.vertices) {
            PutFloats(out, v.color);
            PutFloats(out, v.position);
            PutFloats(out, v.normal);
            PutFloats(out, v.uv);
            PutFloats(out, v.tangent);
            PutFloats(out, v.bitangent);
            out.append(32, '\0'); // four integers and four floats, unused by our shaders
        }
        PutU32(out, static_cast<std::uint32_t>(mesh.indices.size()));
        for (std::uint32_t index : mesh.indices) {
            PutU32(out, index);
        }
    }
    return out;
}

bool BuildPrimitive(const std::string& json, std::vector<MeshData>& meshes, std::string& error) {
    rapidjson::Document doc;
    doc.Parse(json.c_str(), json.size());
    if (doc.HasParseError() || !doc.IsObject()) {
        error = "a mesh description must be a JSON object";
        return false;
    }
    const auto kind = doc.FindMember("Primitive");
    if (kind == doc.MemberEnd() || !kind->value.IsString()) {
        error = "\"Primitive\" must name Cube, Plane, Sphere or Quad";
        return false;
    }
    double size = 100.0, segments = 32.0, rings = 16.0;
    std::array<float, 4> color{1.0f, 1.0f, 1.0f, 1.0f};
    if (!ReadNumber(doc, "Size", 1e-3, 1e6, size, error) || !ReadNumber(doc, "Segments", 3, 256, segments, error) ||
        !ReadNumber(doc, "Rings", 2, 256, rings, error) || !ReadColor(doc, color, error)) {
        return false;
    }
    const std::string name = kind->value.GetString();
    const float half = static_cast<float>(size) * 0.5f;
    MeshData mesh;
    if (name == "Cube") {
        const Vec3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
        const Vec3 nx{-1, 0, 0}, ny{0, -1, 0}, nz{0, 0, -1};
        AddFace(mesh, z, y, half, half, color);
        AddFace(mesh, x, y, half, half, color);
        AddFace(mesh, nz, y, half, half, color);
        AddFace(mesh, nx, y, half, half, color);
        AddFace(mesh, y, nz, half, half, color);
        AddFace(mesh, ny, z, half, half, color);
    } else if (name == "Plane") {
        AddFace(mesh, {0, 1, 0}, {0, 0, -1}, half, 0.0f, color);
    } else if (name == "Quad") {
        AddFace(mesh, {0, 0, 1}, {0, 1, 0}, half, 0.0f, color);
    } else if (name == "Sphere") {
        BuildSphere(mesh, half, static_cast<int>(segments), static_cast<int>(rings), color);
    } else {
        error = "\"Primitive\" must name Cube, Plane, Sphere or Quad";
        return false;
    }
    ComputeTangents(mesh);
    meshes.push_back(std::move(mesh));
    return true;
}

bool BuildObj(const std::string& text, std::vector<MeshData>& meshes, std::string& error) {
    std::vector<Vec3> positions;
    std::vector<std::array<float, 4>> colors;
    std::vector<Vec2> uvs;
    std::vector<Vec3> normals;
    long flatFaces = 0; // faces that needed a normal of their own
    MeshData mesh;
    std::map<std::tuple<long, long, long>, std::uint32_t> corners; // (position, uv, normal) -> vertex

    const auto finishMesh = [&]() {
        if (!mesh.indices.empty()) {
            ComputeTangents(mesh);
            meshes.push_back(std::move(mesh));
        }
        mesh = MeshData{};
        corners.clear();
    };
    // Resolves a 1-based (or negative, counted from the end) OBJ index.
    const auto resolve = [](long index, std::size_t count, long& out) {
        const long n = static_cast<long>(count);
        out = index > 0 ? index - 1 : n + index;
        return index != 0 && out >= 0 && out < n;
    };

    std::istringstream lines(text);
    std::string line;
    for (int lineNumber = 1; std::getline(lines, line); ++lineNumber) {
        std::istringstream in(line);
        std::string tag;
        if (!(in >> tag) || tag[0] == '#') {
            continue;
        }
        const auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(lineNumber) + ": " + why;
            return false;
        };
        if (tag == "v") {
            Vec3 p{};
            if (!(in >> p[0] >> p[1] >> p[2])) {
                return fail("a vertex needs three numbers");
            }
            std::array<float, 4> c{1.0f, 1.0f, 1.0f, 1.0f};
            float r = 0, g = 0, b = 0;
            if (in >> r >> g >> b) {
                c = {r, g, b, 1.0f};
            }
            positions.push_back(Scale(p, kModelUnitsPerWorldUnit));
            colors.push_back(c);
        } else if (tag == "vt") {
            Vec2 uv{};
            if (!(in >> uv[0])) {
                return fail("a texture coordinate needs a number");
            }
            in >> uv[1];
            uvs.push_back({uv[0], 1.0f - uv[1]});
        } else if (tag == "vn") {
            Vec3 n{};
            if (!(in >> n[0] >> n[1] >> n[2])) {
                return fail("a normal needs three numbers");
            }
            normals.push_back(Normalised(n));
        } else if (tag == "o" || tag == "g") {
            finishMesh();
        } else if (tag == "f") {
            struct Corner {
                long p = -1, t = -1, n = -1;
            };
            std::vector<Corner> face;
            std::string item;
            while (in >> item) {
                Corner corner;
                long values[3] = {0, 0, 0};
                bool present[3] = {false, false, false};
                std::size_t start = 0;
                for (int part = 0; part < 3 && start <= item.size(); ++part) {
                    const std::size_t slash = item.find('/', start);
                    const std::string field = item.substr(start, slash == std::string::npos ? std::string::npos
                                                                                             : slash - start);
                    if (!field.empty()) {
                        try {
                            std::size_t used = 0;
                            values[part] = std::stol(field, &used);
                            if (used != field.size()) {
                                return fail("bad face index \"" + item + "\"");
                            }
                        } catch (const std::exception&) {
                            return fail("bad face index \"" + item + "\"");
                        }
                        present[part] = true;
                    }
                    if (slash == std::string::npos) {
                        break;
                    }
                    start = slash + 1;
                }
                if (!present[0] || !resolve(values[0], positions.size(), corner.p)) {
                    return fail("face index \"" + item + "\" names no vertex");
                }
                if (present[1] && !resolve(values[1], uvs.size(), corner.t)) {
                    return fail("face index \"" + item + "\" names no texture coordinate");
                }
                if (present[2] && !resolve(values[2], normals.size(), corner.n)) {
                    return fail("face index \"" + item + "\" names no normal");
                }
                face.push_back(corner);
            }
            if (face.size() < 3) {
                return fail("a face needs at least three corners");
            }
            const Vec3 faceNormal = Normalised(Cross(Sub(positions[static_cast<std::size_t>(face[1].p)],
                                                         positions[static_cast<std::size_t>(face[0].p)]),
                                                     Sub(positions[static_cast<std::size_t>(face[2].p)],
                                                         positions[static_cast<std::size_t>(face[0].p)])));
            std::vector<std::uint32_t> ids;
            // Corners that give no normal share one of this face only, keyed
            // apart from the file's normals.
            const long flatKey = -2 - flatFaces;
            bool usesFlat = false;
            for (const Corner& corner : face) {
                long normalKey = corner.n;
                if (normalKey < 0) {
                    normalKey = flatKey;
                    usesFlat = true;
                }
                const auto key = std::make_tuple(corner.p, corner.t, normalKey);
                auto it = corners.find(key);
                if (it == corners.end()) {
                    const auto p = static_cast<std::size_t>(corner.p);
                    const Vec2 uv = corner.t >= 0 ? uvs[static_cast<std::size_t>(corner.t)] : Vec2{0.0f, 0.0f};
                    const Vec3 normal = normalKey >= 0 ? normals[static_cast<std::size_t>(normalKey)] : faceNormal;
                    mesh.vertices.push_back(MakeVertex(positions[p], normal, uv, colors[p]));
                    it = corners.emplace(key, static_cast<std::uint32_t>(mesh.vertices.size() - 1)).first;
                }
                ids.push_back(it->second);
            }
            if (usesFlat) {
                ++flatFaces;
            }
            for (std::size_t i = 1; i + 1 < ids.size(); ++i) {
                mesh.indices.insert(mesh.indices.end(), {ids[0], ids[i], ids[i + 1]});
            }
        }
        // Other statements (materials, smoothing groups, lines) carry nothing we store.
    }
    finishMesh();
    if (meshes.empty()) {
        error = "the file holds no faces";
        return false;
    }
    return true;
}

} // namespace contenttool
