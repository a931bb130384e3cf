/*
 * Turns a JSON material file into surface constants and texture ids, and puts both on a shader.
 * The constructor marks every map slot as unloaded, has the parsed JSON stripped of values the
 * reflection reader could not store, lets that reader fill the registered properties, and only
 * then loads a texture for each map path that is not empty. Apply and Unbind look the textures up
 * by id each time, so the material holds no texture pointers. The key lists, the uniform table and
 * the registered property names have to agree with each other, because they are matched by text or
 * by index.
 */
#include "resources/Material_Instance.h"

#include "components/json/JsonReader.h"
#include "platform/GLError.h"
#include "platform/RegularFile.h"
#include "platform/RepeatedLines.h"
#include "resources/ResourceMgr.h"
#include "resources/ShaderResource.h"
#include "resources/TextureResource.h"

#include <rttr/registration>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>

namespace {

// The uniforms one map slot drives: a flag that is 1 while its texture is bound, and the number of
// its colour space.
struct MapUniforms {
    const char* flag;
    const char* colorSpace;
};

// Indexed by Material_Instance::Map, so the rows must keep the enum's order: row 3 is Roughness,
// bound to unit 3. With a row too few the array would still compile and end in null names.
constexpr std::array<MapUniforms, Material_Instance::kMapCount> kMapUniforms{{
    {"has_albedoMap", "colorSpace_albedoMap"},
    {"has_normalMap", "colorSpace_normalMap"},
    {"has_metallicMap", "colorSpace_metallicMap"},
    {"has_roughnessMap", "colorSpace_roughnessMap"},
    {"has_aoMap", "colorSpace_aoMap"},
    {"has_emissionMap", "colorSpace_emissionMap"},
}};

// Shared by Apply and ApplyDefaults so that both set the same five uniforms. A uniform keeps its
// value in the program, so a constant left out here would carry over from the mesh drawn before.
void UploadConstants(ShaderResource& shader, const Material_Instance::Material_Instance_Data& data) {
    shader.SetVec3("albedo_variable", data.albedo_variable);
    shader.SetFloat("metallic_variable", data.metallic_variable);
    shader.SetFloat("roughness_variable", data.roughness_variable);
    shader.SetFloat("ao_variable", data.ao_variable);
    shader.SetFloat("emission_variable", data.emission_variable);
}

// The test is made on the double, before any narrowing: 1e39 is a valid JSON number but lies above
// the largest float, about 3.4e38, and is refused. Whole numbers pass.
bool IsFloat(const rapidjson::Value& v) {
    return v.IsNumber() && std::abs(v.GetDouble()) <= static_cast<double>(std::numeric_limits<float>::max());
}

bool IsColorSpace(const rapidjson::Value& v) {
    if (v.IsInt())
        return v.GetInt() >= 0 && v.GetInt() <= 2;
    if (!v.IsString())
        return false;
    for (const char* name : {"GammaSpace", "LinearSpace", "TotalSpace"})
        if (std::strcmp(v.GetString(), name) == 0)
            return true;
    return false;
}

const char* const kFloatKeys[] = {"metallic_variable", "roughness_variable", "ao_variable", "emission_variable"};
const char* const kColorSpaceKeys[] = {"colorSpace_albedoMap",    "colorSpace_normalMap", "colorSpace_metallicMap",
                                       "colorSpace_roughnessMap", "colorSpace_aoMap",     "colorSpace_emissionMap"};
// These keys sit at the top level of an element, beside "material_data"; the two lists above are
// looked up inside it.
const char* const kMapKeys[] = {"albedo_map", "normal_map", "metallic_map", "roughness_map", "ao_map", "emission_map"};

// Removes `key` from `object` while it is there and `fits` refuses its value,
// saying so each time: the property then keeps its default. The reader takes
// a key's first occurrence, so a file naming the key twice has the next one
// looked at in its turn, in the file's order. `object` is an object (the
// caller's check, or an earlier DropUnless that kept only objects).
template <class Fits>
void DropUnless(rapidjson::Value& object, const char* key, const char* need, Fits fits, platform::RepeatedLines& lines) {
    // Erasing moves members and invalidates the iterator, so each round searches afresh. With a
    // key given first as "high" and then as 0.5, the first is erased, the second fits, and the
    // reader finds 0.5.
    for (auto it = object.FindMember(key); it != object.MemberEnd() && !fits(it->value); it = object.FindMember(key)) {
        lines.Say("keys kept at their defaults", std::string("\"") + key + "\" is not " + need + "; kept the default");
        object.EraseMember(it);
    }
}

// Every key the material reads whose value is of the wrong type, or a number
// no float holds, is taken out of the element (one line each).
void DropBadMaterialKeys(rapidjson::Value& element, platform::RepeatedLines& lines) {
    // An array may hold numbers or texts. They have no members, and FindMember may be called only
    // on an object.
    if (!element.IsObject())
        return;
    // This has to run before the lookup below: afterwards "material_data" is either absent or an
    // object, which the nested searches rely on. The same pattern guards "albedo_variable".
    DropUnless(element, "material_data", "an object", [](const rapidjson::Value& v) { return v.IsObject(); }, lines);
    if (const auto data = element.FindMember("material_data"); data != element.MemberEnd()) {
        rapidjson::Value& d = data->value;
        DropUnless(d, "albedo_variable", "an object", [](const rapidjson::Value& v) { return v.IsObject(); }, lines);
        // Each axis is judged alone, so a bad x is removed while y and z stay.
        if (const auto albedo = d.FindMember("albedo_variable"); albedo != d.MemberEnd())
            for (const char* axis : {"x", "y", "z"})
                DropUnless(albedo->value, axis, "a finite number (in \"albedo_variable\")", IsFloat, lines);
        for (const char* key : kFloatKeys)
            DropUnless(d, key, "a finite number", IsFloat, lines);
        for (const char* key : kColorSpaceKeys)
            DropUnless(d, key, "\"GammaSpace\", \"LinearSpace\" or \"TotalSpace\"", IsColorSpace, lines);
    }
    for (const char* key : kMapKeys)
        DropUnless(element, key, "a text", [](const rapidjson::Value& v) { return v.IsString(); }, lines);
    DropUnless(element, "useHologram", "true or false", [](const rapidjson::Value& v) { return v.IsBool(); }, lines);
}

} // namespace

// One line counter serves the whole file, so the limit on repeated lines spans all elements of an
// array and does not start again with each.
void ReadMaterialJson(Material_Instance& material, rapidjson::Value& root, const std::string& source) {
    platform::RepeatedLines lines("Material file \"" + source + "\": ");
    if (root.IsObject()) {
        DropBadMaterialKeys(root, lines);
        ReadObjectFromJson(rttr::instance(material), root);
    } else if (root.IsArray()) {
        // Each element is read onto the same material, on top of what the earlier ones set.
        for (rapidjson::Value& element : root.GetArray()) {
            DropBadMaterialKeys(element, lines);
            ReadObjectFromJson(rttr::instance(material), element);
        }
    } else if (!root.IsNull()) {
        // A null root gets no line: a rapidjson document that nothing was parsed into is null.
        lines.Say("is neither an object nor an array; the defaults are used");
    }
}

QEL::_GUID Material_Instance::UnloadedTextureId() {
    QEL::_GUID id;
    id.Data1 = 0xFFFFFFFFu;
    return id;
}

// The base is initialised before the members, so it gets its path before the parameter is moved
// into materialFilePath.
Material_Instance::Material_Instance(std::string path, QEL::_GUID id)
    : Resource(path, id), materialFilePath(std::move(path)) {
    // The slots therefore hold a value from the start. For a map without a path it is the failed
    // lookup, not an empty optional, that makes binding skip the slot.
    textureIds.fill(UnloadedTextureId());

    // A file that is refused or does not parse has had its line.
    JsonFileReader reader(materialFilePath, platform::kMaterialFile);
    // A missing file does not count as a failed load; one that is there but did not parse does.
    LoadFailed = !reader.Parsed() && !reader.Missing();
    // Must come before the texture loads, which use the map paths this call fills in.
    ReadMaterialJson(*this, reader.document, materialFilePath);

    const Material_Instance_Data& d = material_data;
    LoadTextureMap(albedo_map, textureIds[Albedo], d.colorSpace_albedoMap);
    LoadTextureMap(normal_map, textureIds[Normal], d.colorSpace_normalMap);
    LoadTextureMap(metallic_map, textureIds[Metallic], d.colorSpace_metallicMap);
    LoadTextureMap(roughness_map, textureIds[Roughness], d.colorSpace_roughnessMap);
    LoadTextureMap(ao_map, textureIds[Ao], d.colorSpace_aoMap);
    LoadTextureMap(emission_map, textureIds[Emission], d.colorSpace_emissionMap);
}

// An empty path leaves the slot with the id it had, which during construction is the unloaded one.
void Material_Instance::LoadTextureMap(const std::string& mapPath, std::optional<QEL::_GUID>& textureId,
                                       ColorSpace /*colorSpace: the map samples with the material's own*/) {
    if (mapPath.empty())
        return;
    textureId = g_ResourceMgr.LoadResource<TextureResource>(mapPath);
}

void Material_Instance::Apply(ShaderResource& shader) const {
    UploadConstants(shader, material_data);

    // Gathered in Map order, so that one index picks the matching colour space, texture id and
    // uniform names.
    const std::array<ColorSpace, kMapCount> spaces{
        material_data.colorSpace_albedoMap,    material_data.colorSpace_normalMap,
        material_data.colorSpace_metallicMap,  material_data.colorSpace_roughnessMap,
        material_data.colorSpace_aoMap,        material_data.colorSpace_emissionMap,
    };
    for (int map = 0; map < kMapCount; ++map) {
        const auto i = static_cast<std::size_t>(map);
        // The map's index doubles as its texture unit. No sampler uniform is set here, so the
        // shader's samplers have to read units 0 to 5 in this order.
        BindTextureMap(shader, static_cast<unsigned>(map), kMapUniforms[i].flag, textureIds[i],
                       kMapUniforms[i].colorSpace, spaces[i]);
    }
}

void Material_Instance::Unbind(ShaderResource& shader) const {
    for (std::size_t i = 0; i < kMapCount; ++i)
        UnbindTextureMap(shader, textureIds[i], kMapUniforms[i].flag);
}

// Both early returns leave the flag as the program last had it. A map's flag goes back to 0
// through Unbind, so that call belongs between two materials drawn with the same program.
void Material_Instance::BindTextureMap(ShaderResource& shader, unsigned unit, const char* flagUniform,
                                       const std::optional<QEL::_GUID>& textureId, const char* colorSpaceUniform,
                                       ColorSpace colorSpace) const {
    if (!textureId)
        return;
    const TextureResource* texture = g_ResourceMgr.FindResource<TextureResource>(textureId);
    if (texture == nullptr)
        return;
    texture->Bind(unit);
    shader.SetInt(flagUniform, 1);
    shader.SetInt(colorSpaceUniform, static_cast<int32_t>(colorSpace));
}

// Repeats the tests of BindTextureMap so that a map skipped there is skipped here. The texture has
// to stay loaded between the two calls for its flag to be cleared.
void Material_Instance::UnbindTextureMap(ShaderResource& shader, const std::optional<QEL::_GUID>& textureId,
                                         const char* flagUniform) const {
    if (!textureId || g_ResourceMgr.FindResource<TextureResource>(textureId) == nullptr)
        return;
    UnbindTexture2D();
    shader.SetInt(flagUniform, 0);
}

bool Material_Instance::HasOpaqueAlbedo() const {
    const std::optional<QEL::_GUID>& albedo = textureIds[Albedo];
    if (!albedo)
        return true;
    const TextureResource* texture = g_ResourceMgr.FindResource<TextureResource>(albedo);
    // The null test also covers a material without an albedo map, whose slot still holds the
    // unloaded id.
    return texture == nullptr || texture->IsOpaque();
}

// Takes its values from the member initialisers of Material_Instance_Data, which are also the
// defaults for keys a file leaves out; changing one changes both.
void Material_Instance::ApplyDefaults(ShaderResource& shader) { UploadConstants(shader, Material_Instance_Data{}); }

void RegisterReflection_Material_Instance() {
    using namespace rttr;
    using CS = Material_Instance::ColorSpace;
    using Data = Material_Instance::Material_Instance_Data;
    // IsColorSpace compares against these same names, so a new or renamed value has to be entered
    // there too, along with its numeric range.
    registration::enumeration<CS>("ColorSpace")(value("GammaSpace", CS::GammaSpace),
                                                value("LinearSpace", CS::LinearSpace),
                                                value("TotalSpace", CS::TotalSpace));
    // The property names are the JSON keys. One that is added here but not to the key lists above
    // reaches the reader without a type check.
    registration::class_<Data>("Material_Instance_Data")
        .constructor<>()
        .property("albedo_variable", &Data::albedo_variable)
        .property("metallic_variable", &Data::metallic_variable)
        .property("roughness_variable", &Data::roughness_variable)
        .property("ao_variable", &Data::ao_variable)
        .property("emission_variable", &Data::emission_variable)
        .property("colorSpace_albedoMap", &Data::colorSpace_albedoMap)
        .property("colorSpace_normalMap", &Data::colorSpace_normalMap)
        .property("colorSpace_metallicMap", &Data::colorSpace_metallicMap)
        .property("colorSpace_roughnessMap", &Data::colorSpace_roughnessMap)
        .property("colorSpace_aoMap", &Data::colorSpace_aoMap)
        .property("colorSpace_emissionMap", &Data::colorSpace_emissionMap);
    // The policy makes an object constructed through reflection come back in a std::shared_ptr.
    registration::class_<Material_Instance>("Material_Instance")
        .constructor<std::string, QEL::_GUID>()(policy::ctor::as_std_shared_ptr)
        .property("material_data", &Material_Instance::material_data)
        .property("albedo_map", &Material_Instance::albedo_map)
        .property("normal_map", &Material_Instance::normal_map)
        .property("metallic_map", &Material_Instance::metallic_map)
        .property("roughness_map", &Material_Instance::roughness_map)
        .property("ao_map", &Material_Instance::ao_map)
        .property("emission_map", &Material_Instance::emission_map)
        .property("useHologram", &Material_Instance::useHologram);
}

// The macro's block runs during static initialisation, so the types are registered before main
// reads a material.
RTTR_REGISTRATION { RegisterReflection_Material_Instance(); }
