#pragma once

#include "components/Resource.h"
#include "core/math/Vector3.h"

#include <array>
#include <optional>
#include <string>

#include <rapidjson/fwd.h>

class ShaderResource;

// A physically based surface: constant albedo, metallic, roughness, ambient
// occlusion and emission, up to six texture maps with a colour space each, and
// the switch to the hologram look. Read from a JSON material file through
// reflection when it is made, and unchanged afterwards. Its maps are textures
// the resource manager keeps; the material finds them again by id.
class Material_Instance : public Resource {
public:
    enum class ColorSpace : int { GammaSpace = 0, LinearSpace = 1, TotalSpace = 2 };

    struct Material_Instance_Data {
        Vector3 albedo_variable{1.0f, 1.0f, 1.0f};
        float metallic_variable = 0.0f;
        float roughness_variable = 1.0f;
        float ao_variable = 1.0f;
        float emission_variable = 3.0f;
        ColorSpace colorSpace_albedoMap = ColorSpace::GammaSpace;
        ColorSpace colorSpace_normalMap = ColorSpace::GammaSpace;
        ColorSpace colorSpace_metallicMap = ColorSpace::GammaSpace;
        ColorSpace colorSpace_roughnessMap = ColorSpace::GammaSpace;
        ColorSpace colorSpace_aoMap = ColorSpace::GammaSpace;
        ColorSpace colorSpace_emissionMap = ColorSpace::GammaSpace;
    };

    // The maps, in load and bind order; a map's texture unit is its index.
    enum Map : int { Albedo = 0, Normal, Metallic, Roughness, Ao, Emission, kMapCount };

    // The id a map holds until a texture load replaces it; no texture has it.
    static QEL::_GUID UnloadedTextureId();

    // Sets the defaults, reads the file (an object, or an array of objects
    // read one after the other; see ReadMaterialJson) and loads the six maps.
    // Bad content leaves the defaults; nothing throws.
    Material_Instance(std::string path, QEL::_GUID id);
    ~Material_Instance() override = default;

    // Uploads the constants to `shader` (the program in use) and binds every
    // map whose texture is loaded, setting its flag and colour space.
    void Apply(ShaderResource& shader) const;
    // Unbinds the maps Apply bound and clears their flags.
    void Unbind(ShaderResource& shader) const;

    void LoadTextureMap(const std::string& mapPath, std::optional<QEL::_GUID>& textureId, ColorSpace colorSpace);
    void BindTextureMap(ShaderResource& shader, unsigned unit, const char* flagUniform,
                        const std::optional<QEL::_GUID>& textureId, const char* colorSpaceUniform,
                        ColorSpace colorSpace) const;
    void UnbindTextureMap(ShaderResource& shader, const std::optional<QEL::_GUID>& textureId,
                          const char* flagUniform) const;

    // Uploads the default constants a mesh without a material is shaded with:
    // albedo (1, 1, 1), metallic 0, roughness 1, ao 1, emission 3.
    static void ApplyDefaults(ShaderResource& shader);

    const std::string& GetMaterialFilePath() const { return materialFilePath; }
    // True when the albedo the lit program samples has alpha 1 everywhere: no
    // albedo map (or none loaded under its id: nothing is sampled then), or
    // an opaque one.
    bool HasOpaqueAlbedo() const;
    const std::optional<QEL::_GUID>& GetTextureId(Map map) const { return textureIds[static_cast<std::size_t>(map)]; }

    // Reflected.
    Material_Instance_Data material_data;
    std::string albedo_map;
    std::string normal_map;
    std::string metallic_map;
    std::string roughness_map;
    std::string ao_map;
    std::string emission_map;
    bool useHologram = false;

private:
    std::string materialFilePath;
    std::array<std::optional<QEL::_GUID>, kMapCount> textureIds;
};

// Registers "ColorSpace", "Material_Instance_Data" and "Material_Instance"
// (run before main).
void RegisterReflection_Material_Instance();

// Reads a parsed material file's root into `material`: an object, or an array
// of objects read one after the other. A key the material knows whose value
// has the wrong type (a text for a number, "NaN", a number no float holds, an
// unknown colour space) keeps its default, with a line naming the file
// (`source`) and the key; after ten such lines one more gives the count of the
// rest. The offending members are taken out of `root`.
void ReadMaterialJson(Material_Instance& material, rapidjson::Value& root, const std::string& source);
