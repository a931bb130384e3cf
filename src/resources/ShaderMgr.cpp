/*
 * Builds the fixed table of shader programs and owns them until Release. Two maps hold the
 * objects: one by id, the other by id and define text for specialised builds. Init walks the
 * table, registers each program and gives it its start-up uniforms; GetVariant returns to the same
 * table for the file paths, but only for an id already registered. Callers receive plain pointers,
 * which must not be used after Release. Building needs a current OpenGL context, and the maps have
 * no lock.
 */
#include "resources/ShaderMgr.h"

#include <algorithm>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// The map is created on the first call, so it does not depend on the order in which other files'
// globals are set up. The programs sit behind unique_ptr, so pointers from GetShader survive a
// rehash when more are added.
std::unordered_map<int32_t, std::unique_ptr<ShaderResource>>& Shaders() {
    static std::unordered_map<int32_t, std::unique_ptr<ShaderResource>> shaders;
    return shaders;
}

// An empty geometry path means the program has no geometry stage: it loads as empty source, and
// linking leaves that stage out.
struct ProgramFiles {
    int32_t id;
    const char* vertex;
    const char* fragment;
    const char* geometry;
};

// In build order.
constexpr ProgramFiles kPrograms[] = {
    {ShaderMgr::kDefaultScreen, "Resources/Shaders/DefaultScreen.vs", "Resources/Shaders/DefaultScreen.fs", ""},
    {ShaderMgr::kPBR, "Resources/Shaders/Default.vs", "Resources/Shaders/PBR.fs", ""},
    {ShaderMgr::kPrefilterBloom, "Resources/Shaders/DefaultScreen.vs", "Resources/Shaders/prefilterbloom.fs", ""},
    {ShaderMgr::kDownsample, "Resources/Shaders/DefaultScreen.vs", "Resources/Shaders/downsample.fs", ""},
    {ShaderMgr::kUpsample, "Resources/Shaders/DefaultScreen.vs", "Resources/Shaders/upsample.fs", ""},
    {ShaderMgr::kHologram, "Resources/Shaders/Default.vs", "Resources/Shaders/Hologram.fs", ""},
    {ShaderMgr::kSprite, "Resources/Shaders/Sprite.vs", "Resources/Shaders/Sprite.fs", ""},
    {ShaderMgr::kEquirectangularToCubemap, "Resources/Shaders/equirectangular_to_cubemap.vs",
     "Resources/Shaders/equirectangular_to_cubemap.fs", ""},
    {ShaderMgr::kSkybox, "Resources/Shaders/skybox.vs", "Resources/Shaders/skybox.fs", ""},
    {ShaderMgr::kShadowmapDepth, "Resources/Shaders/ShadowmapDepth.vs", "Resources/Shaders/ShadowmapDepth.fs",
     "Resources/Shaders/ShadowmapDepth.gs"},
    {ShaderMgr::kDepthDebug, "Resources/Shaders/DepthDebugShader.vs", "Resources/Shaders/DepthDebugShader.fs", ""},
    {ShaderMgr::kDebugDraw, "Resources/Shaders/DebugDraw.vs", "Resources/Shaders/DebugDraw.fs", ""},
    {ShaderMgr::kGridFloor, "Resources/Shaders/GridFloor.vs", "Resources/Shaders/GridFloor.fs", ""},
    {ShaderMgr::kGrid2D, "Resources/Shaders/Grid2D.vs", "Resources/Shaders/Grid2D.fs", ""},
    {ShaderMgr::kFontRenderer, "Resources/Shaders/FontRenderer.vs", "Resources/Shaders/FontRenderer.fs", ""},
    {ShaderMgr::kParticle, "Resources/Shaders/particle.vs", "Resources/Shaders/particle.fs", ""},
};

// The start-up uniforms of the programs that have them, set right after the
// program is built.
void SetStartupUniforms(int32_t id, ShaderResource& shader) {
    switch (id) {
    case ShaderMgr::kDefaultScreen:
        // Use comes before the setters because glUniform calls write to the program currently
        // bound. The integers given to samplers are texture unit numbers, so they must match the
        // units the drawing code binds its textures to.
        shader.Use();
        shader.SetInt("_MainTex", 0);
        shader.SetInt("_Blur", 1);
        break;
    case ShaderMgr::kPBR:
        // A variant may use none of them (the depth-only one): no warning then.
        shader.Use();
        // The location is asked for directly because SetInt would print a warning for an absent
        // name, and IsLinked is tested first because OpenGL raises an error for a location query
        // on an unlinked program. Only the first entry spells out std::pair; the list's element
        // type is deduced from it.
        for (const auto& [name, unit] : {std::pair{"albedoMap", 0}, {"normalMap", 1}, {"metallicMap", 2},
                                         {"roughnessMap", 3}, {"aoMap", 4}, {"emissionMap", 5},
                                         {"shadowCubemaps", 6}})
            if (shader.IsLinked() && glGetUniformLocation(shader.GetProgram(), name) != -1)
                shader.SetInt(name, unit);
        break;
    case ShaderMgr::kHologram:
        shader.Use();
        shader.SetFloat("_GlitchSpeed", 17.7f);
        shader.SetFloat("_GlitchIntensity", 3.0f);
        shader.SetInt("_MainTex", 0);
        shader.SetInt("_GlowTex", 1);
        shader.SetInt("_FlickerTex", 2);
        break;
    case ShaderMgr::kFontRenderer:
        shader.Use();
        shader.SetInt("msdf", 0);
        break;
    case ShaderMgr::kParticle:
        shader.Use();
        shader.SetInt("sprite", 0);
        break;
    default:
        break;
    }
}

// An ordered map is used with the pair as key, as the standard library has no hash for std::pair.
// The define text is compared character by character, so two texts differing only in spacing are
// separate builds.
std::map<std::pair<int32_t, std::string>, std::unique_ptr<ShaderResource>>& Variants() {
    static std::map<std::pair<int32_t, std::string>, std::unique_ptr<ShaderResource>> variants;
    return variants;
}

} // namespace

void ShaderMgr::Init() {
    for (const ProgramFiles& program : kPrograms) {
        AddShader(program.id, program.fragment, program.vertex, program.geometry);
        // The program is looked up again rather than taken from AddShader, so if the id was
        // already taken the uniforms go to the program that stayed registered.
        if (ShaderResource* shader = GetShader(program.id)) {
            SetStartupUniforms(program.id, *shader);
        }
    }
}

void ShaderMgr::AddShader(int32_t id, const std::string& fragmentPath, const std::string& vertexPath,
                          const std::string& geometryPath) {
    auto shader = std::make_unique<ShaderResource>(fragmentPath, vertexPath, geometryPath);
    Shaders().try_emplace(id, std::move(shader));
    // When the id was taken, `shader` still owns the new program and destroys it here.
}

ShaderResource* ShaderMgr::GetShader(int32_t id) {
    auto it = Shaders().find(id);
    return it == Shaders().end() ? nullptr : it->second.get();
}

ShaderResource* ShaderMgr::GetVariant(int32_t id, const std::string& fragmentDefines) {
    // A null result here covers the time before Init and after Release. A base program that failed
    // to link is still registered, so it passes this test.
    if (GetShader(id) == nullptr)
        return nullptr;
    auto& variants = Variants();
    const auto key = std::make_pair(id, fragmentDefines);
    if (auto it = variants.find(key); it != variants.end())
        return it->second.get();
    for (const ProgramFiles& program : kPrograms) {
        if (program.id != id)
            continue;
        auto shader = std::make_unique<ShaderResource>(program.fragment, program.vertex, program.geometry,
                                                       fragmentDefines);
        // For ids with start-up uniforms this binds the new variant, so a first request in the
        // middle of a pass changes the current program. Callers must call Use on the program they
        // want before drawing or setting uniforms.
        SetStartupUniforms(id, *shader);
        return variants.emplace(key, std::move(shader)).first->second.get();
    }
    return nullptr; // a program added by hand under an id of no file pair
}

std::size_t ShaderMgr::Count() { return Shaders().size(); }

void ShaderMgr::Release() {
    auto& shaders = Shaders();
    // The ids are copied and sorted first because the unordered map has no fixed order, and each
    // destructor prints lines; this keeps the base programs' shut-down output the same from run to
    // run.
    std::vector<int32_t> ids;
    ids.reserve(shaders.size());
    for (const auto& entry : shaders) {
        ids.push_back(entry.first);
    }
    std::sort(ids.begin(), ids.end());
    for (const int32_t id : ids) {
        shaders.erase(id);
    }
    Variants().clear();
}
