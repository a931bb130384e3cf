/*
 * Issues the OpenGL work for shadow cubes, lit and hologram meshes, overdraw, sky, particles and
 * bloom. The shadow pass gathers the lights and leaves their arrays, count and matrices in
 * members; the mesh pass builds its light masks from them, so it has to come later. Mesh particles
 * join the instance groups and must be added before the mesh pass, while billboards are drawn
 * straight from their emitters. GL state such as the depth test, blending and the bound target
 * carries over from one pass to the next. Two snapshots of the shadow inputs decide which lights
 * need their shadow faces drawn again.
 */
#include "render/ScenePasses.h"

#include "components/engine/EnvironmentMapMoveComponent.h"
#include "components/engine/LightComponent.h"
#include "components/particles/ParticleSystemComponent.h"
#include "components/settings/Settings.h"
#include "core/FrameTimer.h"
#include "ecs/EntityLoop.h"
#include "platform/GLError.h"
#include "render/FrameBufferMgr.h"
#include "resources/EnvironmentMapResource.h"
#include "resources/Material_Instance.h"
#include "resources/ModelResource.h"
#include "resources/PrimitiveMeshes.h"
#include "resources/ResourceMgr.h"
#include "resources/ShaderMgr.h"
#include "resources/TextureResource.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

// The corners of a box that covers all space, for meshes whose bounds are unknown.
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Overwrites the start of the buffer and leaves any bytes after that as they were. The buffer must
// already be large enough, because glBufferSubData does not grow it. Empty data is skipped, as
// happens to the matrices when no light was gathered.
void Upload(GLuint buffer, const void* data, GLsizeiptr bytes) {
    if (buffer == 0 || bytes <= 0)
        return;
    CheckGLError();
    glBindBuffer(GL_UNIFORM_BUFFER, buffer);
    CheckGLError();
    glBufferSubData(GL_UNIFORM_BUFFER, 0, bytes, data);
    CheckGLError();
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
}

// The names run from "cascadePlaneDistances[0]" to "cascadePlaneDistances[4]" and are built on the
// first call, so that setting the uniforms builds no strings in later frames.
const std::array<std::string, 5>& CascadeUniformNames() {
    static const std::array<std::string, 5> names = [] {
        std::array<std::string, 5> n;
        for (std::size_t i = 0; i < n.size(); ++i)
            n[i] = "cascadePlaneDistances[" + std::to_string(i) + "]";
        return n;
    }();
    return names;
}

// The fragment stage of the lit program cut down to nothing, for the depth
// pre-pass (same vertex stage, so the same depths).
constexpr const char* kDepthOnlyDefines = "#define DEPTH_ONLY\n";

// True when every pixel the lit program draws for the group has alpha exactly
// 1 (its albedo map, its vertex colours and every instance colour opaque):
// blended over anything it gives its own colour, so only its nearest pixels
// count in the picture.
bool DrawsOpaque(const InstanceGroupKey& key, const std::vector<InstanceRecord>& records,
                 const Material_Instance* material) {
    // A missing material counts as opaque, since the group is then drawn with the default
    // constants; a missing model does not.
    if (key.model == nullptr || (material != nullptr && !material->HasOpaqueAlbedo()) ||
        !key.model->HasOpaqueVertexColors())
        return false;
    // The comparison is exact: one instance with alpha 0.99 keeps its whole group out of the depth
    // pre-pass. An empty list passes, and DrawGroup then skips the group.
    return std::all_of(records.begin(), records.end(),
                       [](const InstanceRecord& record) { return record.color.a == 1.0f; });
}

// True when the bound draw framebuffer has a stencil buffer.
bool DrawTargetHasStencil() {
    GLint drawn = 0;
    CheckGLError();
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawn);
    // Starts at 0 so that a query that fails, for instance because nothing is attached, reads as
    // no stencil.
    GLint bits = 0;
    CheckGLError();
    // The window's own framebuffer has number 0 and names its stencil differently from a
    // framebuffer object.
    if (drawn == 0)
        glGetNamedFramebufferAttachmentParameteriv(0, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE, &bits);
    else
        glGetNamedFramebufferAttachmentParameteriv(static_cast<GLuint>(drawn), GL_DEPTH_STENCIL_ATTACHMENT,
                                                   GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE, &bits);
    return bits > 0;
}

} // namespace

// Only uploads the instances; the caller issues the draw once its program and material are set.
// True also promises that key.model is not null. Groups with different materials may share a
// model, so the draw must come before the next upload to it.
bool ScenePasses::DrawGroup(const InstanceGroupKey& key, const std::vector<InstanceRecord>& records) {
    // A group whose model is not loaded has nothing to upload to or draw.
    if (key.model == nullptr || records.empty())
        return false;
    const auto count = static_cast<int32_t>(records.size());
    key.model->UploadInstances(records.data(), static_cast<uint32_t>(records.size() * sizeof(InstanceRecord)), count);
    return true;
}

// Gathers the lights, uploads them to the uniform buffers and redraws those shadow faces whose
// inputs changed. It ends with the window-sized viewport and a cleared target for the passes that
// follow.
void ScenePasses::RenderShadowMaps(ecs::ArchetypeMgr& archetypes, const PassCamera& camera,
                                   FrameBufferMgr& frameBuffers, const LightUniformBuffers& buffers,
                                   const InstanceGroups& shadowCasterGroups, int windowWidth, int windowHeight) {
    // The counter is tested before it grows: 0 runs, 1 returns, 2 runs. A skipped call keeps the
    // lights, matrices and cube maps of the call before, and also leaves out the viewport and the
    // clear at the end.
    if ((shadowPassCounter++ & 1) != 0)
        return;

    CheckGLError();
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    CheckGLError();
    // Casters in front of a light's near plane are flattened onto it instead of clipped away, so
    // they still throw a shadow.
    glEnable(GL_DEPTH_CLAMP);
    // An orthographic camera's overdraw pass leaves GL_GREATER behind.
    CheckGLError();
    glDepthFunc(GL_LESS);

    // A window of height 0 gives 1 instead of a division by zero; 1600 by 800 gives 2.
    const float aspect = windowHeight > 0 ? static_cast<float>(windowWidth) / static_cast<float>(windowHeight) : 1.0f;
    const LightCamera lightCamera{camera.view, camera.zNear, camera.zFar};
    lightSpaceMatrices.clear();
    int count = 0;
    ecs::QueryFilter filter;
    if (BuildPassQuery<TransformComponent, LightComponent>(filter))
        ecs::ForEachEntity<TransformComponent, LightComponent>(
        archetypes, filter, [&](ecs::EntityId, TransformComponent& transform, LightComponent& light) {
            // The running count goes in and comes back, so each light is filed after those
            // gathered before it, and its matrices are appended in the same order.
            count = GatherLight(lights, lightSpaceMatrices, count, transform, light, lightCamera, aspect);
        });
    // Must be set before ShadowLightsToRedraw, which computes the casters' light masks from this
    // count.
    activeLightCount = count;

    // Only the gathered matrices are sent: two lights with six each make 12 matrices, 768 bytes.
    // The other light arrays go up whole, whatever the count.
    Upload(buffers.matrices, lightSpaceMatrices.data(),
           static_cast<GLsizeiptr>(lightSpaceMatrices.size() * sizeof(Matrix4x4)));
    Upload(buffers.positions, lights.positions.data(), sizeof(lights.positions));
    Upload(buffers.directions, lights.directions.data(), sizeof(lights.directions));
    Upload(buffers.params, lights.params.data(), sizeof(lights.params));
    Upload(buffers.colors, lights.colors.data(), sizeof(lights.colors));

    // One cube map per gathered light: the storage grows when more lights
    // appear, and only their faces are cleared and drawn. Faces drawn from
    // the same lights and casters as last time are kept as they are.
    CheckGLError();
    glEnable(GL_DEPTH_TEST);
    // Comes before the comparison below, because growing the storage replaces its id, and a new id
    // is what tells ShadowLightsToRedraw that the old faces are gone.
    frameBuffers.ReserveShadowCubemaps(count);
    lastShadowPassRedrawn = ShadowLightsToRedraw(frameBuffers, shadowCasterGroups, count);
    if (lastShadowPassRedrawn != 0) {
        DrawShadowFaces(frameBuffers, count, lastShadowPassRedrawn);
    } else {
        CheckGLError();
        // No shadow target was bound on this path, so the window is bound here for the clear that
        // follows.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    CheckGLError();
    glDisable(GL_DEPTH_CLAMP);
    CheckGLError();
    glViewport(0, 0, windowWidth, windowHeight);
    CheckGLError();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Draws the faces of the lights whose bits are set in redraw. The casters come from
// m_DrawnShadows, which ShadowLightsToRedraw has just filled with this frame's instances and their
// light masks, so that call has to come first.
void ScenePasses::DrawShadowFaces(FrameBufferMgr& frameBuffers, int count, std::uint32_t redraw) {
    frameBuffers.BindShadowCubemaps();
    // One low bit per light: three lights give a shift by 29 and the mask 7. Zero is handled apart
    // because shifting 32 bits by 32 is undefined.
    const std::uint32_t all = count <= 0 ? 0u : (~0u >> (32 - std::min(count, kMaxLights)));
    // Clearing by mask leaves the faces of unchanged lights intact; they are not drawn again and
    // would otherwise lose their shadows.
    if (redraw == all)
        frameBuffers.ClearShadowCubemaps(count);
    else
        frameBuffers.ClearShadowCubemapsOf(redraw);
    CheckGLError();
    // Only back faces are stored, so a lit front face is not compared with its own depth, which
    // would speckle it with false shadow.
    glCullFace(GL_FRONT);

    ShaderResource* depth = ShaderMgr::GetShader(ShaderMgr::kShadowmapDepth);
    const std::size_t n = lightSpaceMatrices.size();
    const std::size_t perPass = static_cast<std::size_t>(kMaxLights);
    lastShadowDepthPasses = 0;
    if (depth != nullptr) {
        depth->Use();
        depth->SetInt("layerCount", static_cast<int32_t>(n));
        depth->SetInt("lightMasks", skipLightsOutOfReach ? 1 : 0);
        // The shader gets the mask as an int; the bits are what counts, not the number.
        depth->SetInt("redrawnLights", static_cast<int32_t>(redraw));
        // Every pass draws all casters again for the next run of perPass matrices. With 30 per
        // pass, 42 matrices take two passes and none at all take no pass.
        for (std::size_t p = 0; p * perPass < n; ++p) {
            depth->SetInt("lightIndex", static_cast<int32_t>(p));
            std::size_t first = 0;
            // The casters of all groups lie end to end in one array, and first is where the
            // current group begins. Groups of 3 and 5 instances start at 0 and 3.
            for (const auto& [model, size] : m_DrawnShadows.groups) {
                model->UploadInstances(&m_DrawnShadows.casters[first],
                                       static_cast<uint32_t>(size * sizeof(InstanceRecord)),
                                       static_cast<int32_t>(size));
                model->Draw();
                first += size;
            }
            ++lastShadowDepthPasses;
        }
    }

    CheckGLError();
    glCullFace(GL_BACK);
    frameBuffers.UnbindShadowCubemaps();
}

// Draws the lit groups first, the leading opaque ones with a depth pre-pass, and then the hologram
// groups over them. It relies on the light count and arrays left by the latest shadow pass that
// ran.
void ScenePasses::RenderMeshInstances(const PassCamera& camera, FrameBufferMgr& frameBuffers,
                                      const InstanceGroups& instanceGroups) {
    CheckGLError();
    glEnable(GL_BLEND);
    CheckGLError();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    CheckGLError();
    glDepthFunc(GL_LESS);
    frameBuffers.BindShadowCubemapTexture(6);

    ShaderResource* hologram = ShaderMgr::GetShader(ShaderMgr::kHologram);
    ShaderResource* pbr = ShaderMgr::GetShader(ShaderMgr::kPBR);
    // These values stay with the program, so they are set once here even though other programs are
    // used before the holograms are drawn.
    if (hologram != nullptr) {
        hologram->Use();
        hologram->SetFloat("_Time", static_cast<float>(GetFrameTimer().GetTotalTime()));
        hologram->SetFloat("gamma", Tarnex::g_Settings.GetGamma());
        hologram->SetMat4("_V", camera.view);
        hologram->SetMat4("_P", camera.projection);
    }
    // Without the lit program nothing is drawn, holograms included.
    if (pbr == nullptr)
        return;
    pbr->Use();
    pbr->SetFloat("ambientLight", Tarnex::g_Settings.GetAmbientLight());
    pbr->SetFloat("gamma", Tarnex::g_Settings.GetGamma());
    pbr->SetMat4("_V", camera.view);
    pbr->SetMat4("_P", camera.projection);
    pbr->SetVec3("albedo_variable", Vector3(1.0f, 1.0f, 1.0f));
    pbr->SetInt("NumberOfLights", activeLightCount);
    pbr->SetFloat("farPlane", camera.zFar);
    // RenderOverdraw sets this to 1 on the same program, so it has to be put back here.
    pbr->SetInt("overdraw", 0);
    const auto& cascadeNames = CascadeUniformNames();
    // Splits the camera's depth range: a zFar of 1000 with a divisor of 50 puts a plane at 20.
    // There are five names, so there may be no more than five divisors.
    for (std::size_t i = 0; i < kCascadeDivisors.size(); ++i)
        pbr->SetFloat(cascadeNames[i], camera.zFar / kCascadeDivisors[i]);

    pbr->SetInt("lightMasks", skipLightsOutOfReach ? 1 : 0);

    // The lit groups in drawing order; the opaque ones before the first that
    // may be see-through get the depth pre-pass.
    m_LitGroups.clear();
    // The list keeps pointers into instanceGroups, so the groups must not change until this pass
    // has finished. A group without a material counts as lit.
    for (const auto& group : instanceGroups) {
        const Material_Instance* material = g_ResourceMgr.FindResource<Material_Instance>(group.first.materialId);
        if (material == nullptr || !material->useHologram)
            m_LitGroups.emplace_back(&group, material);
    }
    std::size_t prePassed = 0;
    ShaderResource* depthOnly = depthPrePass ? ShaderMgr::GetVariant(ShaderMgr::kPBR, kDepthOnlyDefines) : nullptr;
    if (depthOnly != nullptr && DrawTargetHasStencil()) {
        // Counts a leading run and stops at the first group that may be see-through. Opaque,
        // opaque, blended, opaque gives 2: the last group is shaded the ordinary way, in its
        // place.
        while (prePassed < m_LitGroups.size() &&
               DrawsOpaque(m_LitGroups[prePassed].first->first, m_LitGroups[prePassed].first->second,
                           m_LitGroups[prePassed].second))
            ++prePassed;
    }
    lastDepthPrePassGroups = static_cast<int>(prePassed);
    if (prePassed > 0)
        DrawDepthPrePass(*depthOnly, camera, prePassed);

    for (std::size_t g = 0; g < m_LitGroups.size(); ++g) {
        // The first group past the pre-passed ones needs ordinary depth writes and no stencil
        // test. This stands before the upload check, so that a skipped group cannot skip the
        // change of state.
        if (g == prePassed && prePassed > 0)
            EndDepthPrePass();
        const auto& [key, records] = *m_LitGroups[g].first;
        const Material_Instance* material = m_LitGroups[g].second;
        if (!DrawGroup(key, WithLightMasks(key, records)))
            continue;
        // Needed for each group: after the pre-pass the depth-only program is still the current
        // one.
        pbr->Use();
        if (material == nullptr) {
            // Without this a group would be shaded with the constants of the
            // material drawn before it.
            Material_Instance::ApplyDefaults(*pbr);
            key.model->Draw();
        } else {
            material->Apply(*pbr);
            key.model->Draw();
            material->Unbind(*pbr);
        }
    }
    // When every lit group was pre-passed the loop never reaches the switch back, so it is made
    // here, before the holograms.
    if (prePassed > 0 && prePassed == m_LitGroups.size())
        EndDepthPrePass();
    if (hologram == nullptr)
        return;
    for (const auto& [key, records] : instanceGroups) {
        const Material_Instance* material = g_ResourceMgr.FindResource<Material_Instance>(key.materialId);
        if (material == nullptr || !material->useHologram || !DrawGroup(key, records))
            continue;
        hologram->Use();
        material->Apply(*hologram);
        key.model->Draw();
        material->Unbind(*hologram);
    }
}

// Lays down the depth of the first groups of m_LitGroups and sets the state in which they are then
// shaded. It must be paired with EndDepthPrePass, or later draws would write no depth and be
// stopped by the stencil.
void ScenePasses::DrawDepthPrePass(ShaderResource& depthOnly, const PassCamera& camera, std::size_t groups) {
    // The nearest depth of the opaque groups first, without colour.
    depthOnly.Use();
    depthOnly.SetMat4("_V", camera.view);
    depthOnly.SetMat4("_P", camera.projection);
    CheckGLError();
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    for (std::size_t g = 0; g < groups; ++g) {
        const auto& [key, records] = *m_LitGroups[g].first;
        // The records go up without light masks, which depth does not need; the shading loop
        // uploads them again with masks.
        if (DrawGroup(key, records))
            key.model->Draw();
    }
    CheckGLError();
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Then each pixel is shaded once, by the first fragment drawn at its
    // nearest depth (the one the less-than test keeps when every fragment is
    // shaded): the stencil marks a pixel once it is shaded. Both passes run
    // the same vertex stage, so the nearest depth is met exactly (less-or-
    // equal rather than equal, so that a driver that rounds a depth of the
    // second pass lower still draws it).
    CheckGLError();
    glDepthFunc(GL_LEQUAL);
    CheckGLError();
    // The nearest depths are already stored, so shading has nothing to add to them.
    glDepthMask(GL_FALSE);
    CheckGLError();
    glClearStencil(0);
    CheckGLError();
    // Comes before the clear, because glClear only touches the stencil bits that this mask allows.
    glStencilMask(0xFF);
    CheckGLError();
    glClear(GL_STENCIL_BUFFER_BIT);
    CheckGLError();
    glEnable(GL_STENCIL_TEST);
    CheckGLError();
    // A pixel starts at 0 and passes; its first fragment that also passes the depth test writes 1,
    // and any later fragment at that pixel is rejected.
    glStencilFunc(GL_NOTEQUAL, 1, 0xFF);
    CheckGLError();
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
}

void ScenePasses::EndDepthPrePass() {
    CheckGLError();
    glDisable(GL_STENCIL_TEST);
    CheckGLError();
    glDepthMask(GL_TRUE);
    CheckGLError();
    glDepthFunc(GL_LESS);
}

// Returns a bit for each light whose shadow faces are out of date, by comparing this frame's
// inputs with those of the last shadow pass. It also stores this frame's inputs as the new
// reference, so the caller must draw what it reports: the next call will not report it again.
std::uint32_t ScenePasses::ShadowLightsToRedraw(const FrameBufferMgr& frameBuffers,
                                               const InstanceGroups& shadowCasterGroups, int count) {
    ShadowInputs& next = m_NextShadows;
    next.storage = frameBuffers.GetShadowCubemaps().GetStorageId();
    next.count = std::clamp(count, 0, kMaxLights);
    next.masked = skipLightsOutOfReach;
    next.matrices = lightSpaceMatrices;
    next.positions = lights.positions;
    next.groups.clear();
    next.casters.clear();
    for (const auto& [key, records] : shadowCasterGroups) {
        if (key.model == nullptr || records.empty())
            continue;
        // The result is a shared scratch list that the next group overwrites, so it is copied into
        // casters at once.
        const std::vector<InstanceRecord>& masked = WithLightMasks(key, records);
        next.groups.emplace_back(key.model, masked.size());
        next.casters.insert(next.casters.end(), masked.begin(), masked.end());
    }

    const ShadowInputs& drawn = m_DrawnShadows;
    const std::uint32_t all = next.count == 0 ? 0u : (~0u >> (32 - next.count));
    std::uint32_t redraw = 0;
    // When the storage, the use of masks or the list of models and instance counts differs, the
    // casters can no longer be paired one to one, or the old faces no longer hold, so every light
    // is redrawn.
    if (!m_ShadowsDrawn || next.storage != drawn.storage || next.masked != drawn.masked ||
        next.groups != drawn.groups || next.casters.size() != drawn.casters.size()) {
        redraw = all;
    } else {
        // A light is drawn again when it is new in its entry, when its
        // position or one of its views changed, or when a caster that
        // reached it (or reaches it now) changed, bit for bit.
        for (int i = 0; i < next.count; ++i) {
            const auto k = static_cast<std::size_t>(i);
            const auto views = k * static_cast<std::size_t>(kMatricesPerLight);
            // With six views per light, light 2 compares matrices 12 to 17. The size checks keep
            // both ranges inside vectors whose length varies with the lights gathered.
            const bool same = i < drawn.count && next.positions[k] == drawn.positions[k] &&
                              views + kMatricesPerLight <= drawn.matrices.size() &&
                              views + kMatricesPerLight <= next.matrices.size() &&
                              std::equal(next.matrices.begin() + static_cast<std::ptrdiff_t>(views),
                                         next.matrices.begin() + static_cast<std::ptrdiff_t>(views + kMatricesPerLight),
                                         drawn.matrices.begin() + static_cast<std::ptrdiff_t>(views));
            if (!same)
                redraw |= 1u << static_cast<unsigned>(i);
        }
        // The old mask counts as well as the new one: a caster that moves from light 1 to light 2
        // gives 2 | 4 = 6, so it is erased from the first and drawn into the second.
        for (std::size_t r = 0; r < next.casters.size(); ++r)
            if (std::memcmp(&next.casters[r], &drawn.casters[r], sizeof(InstanceRecord)) != 0)
                redraw |= UnpackLightMask(next.casters[r]) | UnpackLightMask(drawn.casters[r]);
        // Every caster reaches every light when the bits are not used.
        if (!next.masked && redraw != 0)
            redraw = all;
        // Old masks may name lights that are gone: with two lights left, a bit for light 2 is
        // removed by 4 & 3 = 0.
        redraw &= all;
    }
    // Swapping instead of copying lets both snapshots keep their allocated memory.
    std::swap(m_NextShadows, m_DrawnShadows);
    m_ShadowsDrawn = true;
    return redraw;
}

// Returns a copy of the records, each marked with the lights that reach its box. The copy lives in
// m_Lit and is valid only until the next call; the caller's records stay as they were.
const std::vector<InstanceRecord>& ScenePasses::WithLightMasks(const InstanceGroupKey& key,
                                                             const std::vector<InstanceRecord>& records) {
    m_Lit = records;
    Vector3 localMin;
    Vector3 localMax;
    const bool bounded = key.model != nullptr && key.model->GetLocalBounds(localMin, localMax);
    // The mask for instances without known bounds: an unlimited box is not out of any light's
    // reach.
    const std::uint32_t all = LightsReachingBox(lights, activeLightCount, Vector3(-kInfinity), Vector3(kInfinity));
    for (InstanceRecord& record : m_Lit) {
        std::uint32_t mask = all;
        if (bounded) {
            Vector3 worldMin;
            Vector3 worldMax;
            // The box is worked out per instance, so two copies of one mesh in different places
            // can get different masks.
            WorldBox(record.model, localMin, localMax, worldMin, worldMax);
            mask = LightsReachingBox(lights, activeLightCount, worldMin, worldMax);
        }
        PackLightMask(record, mask);
    }
    return m_Lit;
}

// Draws the overdraw groups with the lit program in its overdraw mode, using the view and
// projection given here and whatever other uniforms the mesh pass left in the program.
void ScenePasses::RenderOverdraw(const PassCamera& camera, const InstanceGroups& overdrawGroups) {
    CheckGLError();
    // Only fragments farther away than the stored depth pass, which are the parts hidden behind
    // what has been drawn.
    glDepthFunc(GL_GREATER);
    CheckGLError();
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    ShaderResource* pbr = ShaderMgr::GetShader(ShaderMgr::kPBR);
    if (pbr == nullptr)
        return;
    pbr->Use();
    pbr->SetMat4("_V", camera.view);
    pbr->SetMat4("_P", camera.projection);
    pbr->SetInt("overdraw", 1);
    for (const auto& [key, records] : overdrawGroups) {
        if (!DrawGroup(key, records))
            continue;
        const Material_Instance* material = g_ResourceMgr.FindResource<Material_Instance>(key.materialId);
        if (material != nullptr)
            material->Apply(*pbr);
        key.model->Draw();
        if (material != nullptr)
            material->Unbind(*pbr);
    }
}

// Draws the sky cube around the camera and turns it while the ship moves. An orthographic camera
// gets no sky and does not advance the rotation.
void ScenePasses::RenderSkybox(ecs::ArchetypeMgr& archetypes, const PassCamera& camera) {
    if (!camera.perspective)
        return;
    CheckGLError();
    // Lets sky fragments at exactly the cleared far depth pass; a less-than test would reject
    // them.
    glDepthFunc(GL_LEQUAL);

    bool speeding = false;
    bool moving = false;
    ecs::QueryFilter filter;
    if (BuildPassQuery<EnvironmentMapMoveComponent>(filter))
        ecs::ForEachEntity<EnvironmentMapMoveComponent>(archetypes, filter,
                                                    [&](ecs::EntityId, EnvironmentMapMoveComponent& move) {
                                                        // With several such components, the last one visited
                                                        // decides.
                                                        speeding = move.ShipSpeeding;
                                                        moving = move.ShipMove;
                                                    });
    skyboxTransform.SetScale(Vector3(kSkyScale, kSkyScale, kSkyScale));
    if (moving) {
        // The step is added per call and is not scaled by the time elapsed.
        skyboxRotation.y += speeding ? kSkySpeedingStep : kSkyStep;
        // Whole turns change nothing on screen; wrapping keeps the angle's
        // precision over hours of play.
        skyboxRotation.y = std::fmod(skyboxRotation.y, 360.0f);
    }
    skyboxTransform.SetRotation(Quaternion::FromEulerAngles(skyboxRotation));

    ShaderResource* sky = ShaderMgr::GetShader(ShaderMgr::kSkybox);
    if (sky != nullptr) {
        sky->Use();
        sky->SetMat4("model", skyboxTransform.ComputeMatrix());
        Matrix4x4 view = camera.view;
        // Dropping the translation keeps the camera at the centre of the cube, so the sky turns
        // with the view but never comes nearer.
        view.m03 = view.m13 = view.m23 = 0.0f;
        view.m30 = view.m31 = view.m32 = 0.0f;
        view.m33 = 1.0f;
        sky->SetMat4("view", view);
        sky->SetMat4("projection", camera.projection);
        const auto& maps = g_ResourceMgr.GetResources<EnvironmentMapResource>();
        if (!maps.empty()) {
            CheckGLError();
            glActiveTexture(GL_TEXTURE0);
            CheckGLError();
            glBindTexture(GL_TEXTURE_CUBE_MAP, maps.begin()->second->GetCubeMap());
        }
        if (SkyboxCubeMesh != nullptr)
            SkyboxCubeMesh->Draw();
    }
    CheckGLError();
    glDepthFunc(GL_LESS);
}

// Moves the emitter's particles on and, in render mode 1, adds each visible one to the instance
// groups as a mesh.
void ScenePasses::UpdateParticleEmitter(ParticleSystemComponent& emitter, const TransformComponent* transform,
                                        InstanceGroups& instanceGroups) {
    if (!emitter.active || transform == nullptr)
        return;
    // Runs before the mode is checked, so billboard emitters are simulated here too.
    emitter.UpdateParticles(transform->GetWorldPosition());
    if (emitter.renderMode != 1 || emitter.MeshID.IsZero())
        return;
    ModelResource* model = g_ResourceMgr.FindResource<ModelResource>(emitter.MeshID);
    if (model == nullptr)
        return; // nothing to draw them with
    std::vector<InstanceRecord>* records = nullptr;
    const std::size_t n = emitter.ActiveCount();
    for (std::size_t i = 0; i < n; ++i) {
        const Particle& p = emitter.particles[i];
        // Written as a negated test so that a life that is not a number is skipped as well.
        if (!(p.life > 0.0f) || p.delay > kBillboardMeshDelay)
            continue;
        // Scale acts first, then rotation, then translation. A size of 100 gives a scale of 1.
        // Transposing a rotation reverses its direction.
        const Matrix4x4 m = Matrix4x4::Translation(p.position) *
                            Matrix4x4::Transpose(Matrix4x4::FromEulerAngles(p.rotation)) *
                            Matrix4x4::Scale(p.size * 0.01f);
        // The group is looked up at the first visible particle, so an emitter with none adds no
        // empty group. The pointer stays good because the loop adds no other group.
        if (records == nullptr)
            records = &instanceGroups[InstanceGroupKey{emitter.MaterialID, model}];
        records->push_back({m, p.color});
    }
}

// Draws the billboard emitters over the finished scene. A missing shader only skips the drawing:
// the culling and depth writes changed here are still put back at the end.
void ScenePasses::RenderParticles(ecs::ArchetypeMgr& archetypes, const PassCamera& camera) {
    CheckGLError();
    glEnable(GL_BLEND);
    CheckGLError();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    CheckGLError();
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    CheckGLError();
    glEnable(GL_DEPTH_TEST);
    CheckGLError();
    // Particles are still hidden by the scene in front of them, but they store no depth and so
    // cannot cut holes in one another.
    glDepthMask(GL_FALSE);
    // Billboards face the camera whatever the winding of the quad.
    CheckGLError();
    glDisable(GL_CULL_FACE);

    ShaderResource* particle = ShaderMgr::GetShader(ShaderMgr::kParticle);
    if (particle != nullptr) {
        particle->Use();
        particle->SetMat4("projection", camera.projection);
        particle->SetMat4("view", camera.view);
        particle->SetVec3("camRight", camera.right);
        particle->SetVec3("camUp", camera.up);
        ecs::QueryFilter filter;
        if (BuildPassQuery<ParticleSystemComponent>(filter))
            ecs::ForEachEntity<ParticleSystemComponent>(
            archetypes, filter, [&](ecs::EntityId id, ParticleSystemComponent& emitter) {
                if (archetypes.entityMgr == nullptr)
                    return;
                const ecs::Entity* e = archetypes.entityMgr->GetEntity(id);
                // The query asks only for the particle component, so an entity without a transform
                // has to be turned away here.
                if (e == nullptr || e->archetype == nullptr ||
                    e->archetype->componentArray.Get<TransformComponent>(e->row) == nullptr)
                    return;
                DrawParticleEmitter(emitter, camera);
            });
    }

    CheckGLError();
    glEnable(GL_CULL_FACE);
    CheckGLError();
    glDepthMask(GL_TRUE);
    CheckGLError();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// Draws one emitter in render mode 0 as a single batch, farthest particle first.
void ScenePasses::DrawParticleEmitter(const ParticleSystemComponent& emitter, const PassCamera& camera) {
    if (!emitter.active || emitter.renderMode != 0)
        return;
    if (const TextureResource* sprite = g_ResourceMgr.FindResource<TextureResource>(emitter.SpriteID))
        sprite->Bind(0);

    const std::size_t n = emitter.ActiveCount();
    m_Order.clear();
    for (std::size_t i = 0; i < n; ++i)
        m_Order.emplace_back((emitter.particles[i].position - camera.position).LengthSquared(),
                             static_cast<std::uint32_t>(i));
    // Alpha blending needs the far particles under the near ones. Squared distances sort in the
    // same order as distances, without a square root.
    std::sort(m_Order.begin(), m_Order.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });

    m_Batch.clear();
    int32_t count = 0;
    for (const auto& [distance, index] : m_Order) {
        const Particle& p = emitter.particles[index];
        if (p.delay > kBillboardMeshDelay || !(p.life > 0.0f))
            continue;
        const Matrix4x4 r = Matrix4x4::FromEulerAngles(p.rotation);
        // Twenty-two floats: position, size, the in-plane part of the rotation and colour take
        // four each, and six zeros follow. The order must match what the batch's vertex layout
        // reads.
        const float record[kBatchInstanceFloats] = {
            p.position.x, p.position.y, p.position.z, 0.0f, p.size.x, p.size.y, p.size.z, 0.0f,
            r.m00,        r.m01,        r.m10,        r.m11, p.color.r, p.color.g, p.color.b, p.color.a,
            0.0f,         0.0f,         0.0f,         0.0f, 0.0f,      0.0f,
        };
        m_Batch.insert(m_Batch.end(), std::begin(record), std::end(record));
        // Counts only the particles kept, so it matches the records in m_Batch and not
        // ActiveCount.
        ++count;
    }
    DrawPrimitiveBatch(count, std::move(m_Batch));
    // A moved-from vector has unspecified contents; clearing it makes it empty again for the next
    // emitter.
    m_Batch.clear();
}

// Filters the camera's picture into bloom level 0, shrinks it down the levels, merges them back up
// to level 0 and adds that to the picture. It does nothing more when one of the four programs is
// missing.
void ScenePasses::RenderBloom(FrameBufferMgr& frameBuffers, int cameraFramebufferId) {
    const ColorDepthFrameBuffer* camera = frameBuffers.GetCamera(cameraFramebufferId);
    if (camera == nullptr || ScreenQuadMesh == nullptr)
        return;
    CheckGLError();
    glDisable(GL_DEPTH_TEST);
    // The screen quad turns clockwise: with culling on, no step would draw.
    // Like the depth test, culling is on again at the next frame's start.
    CheckGLError();
    glDisable(GL_CULL_FACE);
    ScreenQuadMesh->instanced = false;

    ShaderResource* prefilter = ShaderMgr::GetShader(ShaderMgr::kPrefilterBloom);
    ShaderResource* down = ShaderMgr::GetShader(ShaderMgr::kDownsample);
    ShaderResource* up = ShaderMgr::GetShader(ShaderMgr::kUpsample);
    ShaderResource* composite = ShaderMgr::GetShader(ShaderMgr::kDefaultScreen);
    if (prefilter == nullptr || down == nullptr || up == nullptr || composite == nullptr)
        return;
    // The prefilter and down steps write opaque pixels over their whole
    // level: a blend would only read the target to weigh it by 0. (Called
    // after each Use, which turns blending on.)
    const auto opaque = [this] {
        if (!leanBloom)
            return;
        CheckGLError();
        glDisable(GL_BLEND);
    };

    frameBuffers.BindBloom(0);
    prefilter->Use();
    opaque();
    prefilter->SetInt("image", 0);
    frameBuffers.BindTextureById(cameraFramebufferId, 0);
    ScreenQuadMesh->Draw();

    down->Use();
    opaque();
    down->SetInt("image", 0);
    // Each level is made from the one above it, so no step reads the texture it draws into. With
    // five levels this fills 1 to 4.
    for (int i = 1; i < FrameBufferMgr::kBloomLevels; ++i) {
        frameBuffers.BindBloom(i);
        frameBuffers.BindBloomTexture(i - 1, 0);
        ScreenQuadMesh->Draw();
    }

    // Each up step draws the smaller level at alpha 0.5 over the larger one:
    // the blend merges the two without reading the target.
    up->Use();
    up->SetInt("image", 0);
    // Runs from the second smallest level to the largest, so each merge already holds all the
    // smaller ones. A value of 0.8 over 0.4 at half alpha becomes 0.6.
    for (int k = FrameBufferMgr::kBloomLevels - 2; k >= 0; --k) {
        frameBuffers.BindBloom(k);
        frameBuffers.BindBloomTexture(k + 1, 0);
        ScreenQuadMesh->Draw();
    }
    frameBuffers.UnbindBloom(0);

    // The composite adds bloom level 0 to the camera's picture. The exposure
    // is not applied here: the copy to the window applies it, once, to the
    // picture and the user interface over it.
    composite->Use();
    composite->SetFloat("exposure", 1.0f);
    composite->SetInt("_MainTex", 0);
    composite->SetInt("_Bloom", 1);
    composite->SetVec2("_ScreenAspect", Vector2(1.0f, 1.0f));
    if (leanBloom) {
        // The blend adds the bloom term to the picture in the target (and
        // makes it opaque), so the picture is not copied to be read.
        frameBuffers.BindBloomTexture(0, 0);
        // Both units hold bloom level 0, so the camera's colour texture is not bound for reading
        // while it is the target.
        frameBuffers.BindBloomTexture(0, 1);
        frameBuffers.BindById(cameraFramebufferId);
        composite->SetInt("_Blur", 0);
        CheckGLError();
        // Colour is source plus target, so 0.2 of bloom on 0.3 gives 0.5; alpha is taken from the
        // source alone.
        glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ONE, GL_ZERO);
        ScreenQuadMesh->Draw();
        CheckGLError();
        // Later draws expect ordinary alpha blending and would add their colours up under the
        // blend set above.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        // The composite draws into the camera's framebuffer, so it reads the
        // picture from a copy in the main colour buffer.
        const ColorFrameBuffer& main = frameBuffers.GetMain();
        CheckGLError();
        // Linear filtering lets the two sizes differ, and is allowed because only colour is
        // copied; a depth copy would need nearest filtering.
        glBlitNamedFramebuffer(camera->GetId(), main.GetId(), 0, 0, camera->GetWidth(), camera->GetHeight(), 0, 0,
                               main.GetWidth(), main.GetHeight(), GL_COLOR_BUFFER_BIT, GL_LINEAR);
        CheckGLError();
        glActiveTexture(GL_TEXTURE0);
        CheckGLError();
        glBindTexture(GL_TEXTURE_2D, main.GetColorTexture());
        frameBuffers.BindBloomTexture(0, 1);
        frameBuffers.BindById(cameraFramebufferId);
        composite->SetInt("_Blur", 1); // the camera's composite adds its bloom
        ScreenQuadMesh->Draw();
    }
    frameBuffers.UnbindById(cameraFramebufferId);
}
