#pragma once

#include "core/math/Matrix4x4.h"
#include "core/math/Vector3.h"
#include "core/transform/TransformComponent.h"
#include "render/InstanceGroups.h"
#include "render/LightGathering.h"

#include <GL/glew.h>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "ecs/ComponentMgr.h"
#include "ecs/QueryFilter.h"

class FrameBufferMgr;
class Material_Instance;
class ModelResource;
class ShaderResource;
struct ParticleSystemComponent;
namespace ecs {
class ArchetypeMgr;
}

// Builds a query of the listed component types; false (and nothing to walk)
// while one of them has no component bit, as in a world that never
// registered it.
template <class... Cs>
bool BuildPassQuery(ecs::QueryFilter& filter) {
    if (((ecs::RecordOf<Cs>().index >= ecs::kSignatureBits) || ...))
        return false;
    ecs::SetSignatureBits<Cs...>(filter.required);
    return true;
}

// What the passes read of the camera they draw for.
struct PassCamera {
    Matrix4x4 view;
    Matrix4x4 projection;
    Vector3 position;
    Vector3 right{1.0f, 0.0f, 0.0f};
    Vector3 up{0.0f, 1.0f, 0.0f};
    Vector3 forward{0.0f, 0.0f, -1.0f};
    float zNear = 0.1f;
    float zFar = 1000.0f;
    bool perspective = true;
    int framebufferId = 0; // the camera's colour-and-depth framebuffer
};

// The GL names of the light uniform buffers (bindings 0 to 4).
struct LightUniformBuffers {
    GLuint params = 0;     // binding 0
    GLuint positions = 0;  // binding 1
    GLuint directions = 0; // binding 2
    GLuint colors = 0;     // binding 3
    GLuint matrices = 0;   // binding 4
};

// The passes a camera's picture is drawn with: shadows, instanced PBR meshes,
// overdraw, sky, particles, and bloom afterwards, with the state they keep
// between frames (the light arrays and count, the shadow pass counter, the
// sky's rotation). Main thread only, with the OpenGL context current; every
// GL call is preceded by the GL error check.
class ScenePasses {
public:
    // Sky rotation per pass while the ship moves, and while it also speeds.
    static constexpr float kSkyStep = 0.2f;
    static constexpr float kSkySpeedingStep = 1.6f;
    static constexpr float kSkyScale = 100.0f;
    static constexpr float kBillboardMeshDelay = 0.001f;

    // Lights and shadows: runs on every other call. Gathers up to 30 active
    // lights, uploads the arrays and matrices, and draws every shadow caster
    // into the point-shadow cube-map array.
    void RenderShadowMaps(ecs::ArchetypeMgr& archetypes, const PassCamera& camera, FrameBufferMgr& frameBuffers,
                          const LightUniformBuffers& buffers, const InstanceGroups& shadowCasterGroups,
                          int windowWidth, int windowHeight);
    // The instance groups with the PBR program, hologram groups last with the
    // hologram program.
    void RenderMeshInstances(const PassCamera& camera, FrameBufferMgr& frameBuffers,
                             const InstanceGroups& instanceGroups);
    // The overdraw groups, where they lie behind what is drawn.
    void RenderOverdraw(const PassCamera& camera, const InstanceGroups& overdrawGroups);
    // The turning sky cube around a perspective camera.
    void RenderSkybox(ecs::ArchetypeMgr& archetypes, const PassCamera& camera);
    // Billboard emitters, each pool sorted far to near.
    void RenderParticles(ecs::ArchetypeMgr& archetypes, const PassCamera& camera);
    void DrawParticleEmitter(const ParticleSystemComponent& emitter, const PassCamera& camera);
    // The camera's picture through the bloom chain, and bloom level 0 added
    // to it (the exposure is the window copy's).
    void RenderBloom(FrameBufferMgr& frameBuffers, int cameraFramebufferId);

    // One emitter's frame: spawn and advance, and its mesh particles into
    // the instance groups.
    void UpdateParticleEmitter(ParticleSystemComponent& emitter, const TransformComponent* transform,
                               InstanceGroups& instanceGroups);

    // Draws one group: its records uploaded to every mesh of the model, then
    // the model. A group with no model or no record draws nothing.
    static bool DrawGroup(const InstanceGroupKey& key, const std::vector<InstanceRecord>& records);

    int activeLightCount = 0;
    int shadowPassCounter = 0;
    LightArrays lights;
    // The matrices of the last shadow pass that ran, six per light.
    std::vector<Matrix4x4> lightSpaceMatrices;
    // Each instance is shaded, and drawn into the shadow faces, only for the
    // lights whose range reaches its box (false: for every light; the
    // picture is the same either way).
    bool skipLightsOutOfReach = true;
    // The opaque lit groups drawn before the first one that may be
    // see-through get their depth first, and are then shaded only at their
    // nearest pixels, each pixel once (false: every fragment that passes the
    // less-than test is shaded; the picture is the same either way). Needs a
    // stencil buffer in the camera's framebuffer.
    bool depthPrePass = true;
    // How many groups the last lit pass drew in the depth pre-pass.
    int lastDepthPrePassGroups = 0;
    // The bloom's opaque steps are drawn without blending and its sum is made
    // by the blend in the camera's framebuffer (false: every step blended and
    // the picture read from a copy in the main colour buffer; the values are
    // the same where that copy is exact).
    bool leanBloom = true;
    // How many depth passes the last redraw of the shadow faces took.
    int lastShadowDepthPasses = 0;
    // The lights (bit i for light i) whose faces the last shadow pass that
    // ran cleared and drew again; the others' faces held their lights and
    // casters as they are.
    std::uint32_t lastShadowPassRedrawn = 0;
    // Sky state: made on first use.
    TransformComponent skyboxTransform{Vector3(0.0f, 0.0f, 0.0f), Quaternion::Identity(), Vector3(1.0f, 1.0f, 1.0f)};
    Vector3 skyboxRotation{0.0f, 0.0f, 0.0f};

private:
    // A copy of a lit group's records, each carrying the lights that reach
    // its box (PackLightMask), for the PBR program's light loop.
    const std::vector<InstanceRecord>& WithLightMasks(const InstanceGroupKey& key,
                                                      const std::vector<InstanceRecord>& records);

    // What a redraw of the shadow faces depends on: the buffer, the lights
    // and the casters as drawn (with their light bits).
    struct ShadowInputs {
        uint64_t storage = 0;
        int count = 0;
        bool masked = false;
        std::vector<Matrix4x4> matrices;
        std::array<Vector4, kMaxLights> positions{};
        std::vector<std::pair<ModelResource*, std::size_t>> groups;
        std::vector<InstanceRecord> casters;
    };
    // Gathers this pass's shadow inputs (they become the drawn ones) and
    // gives the lights whose faces do not hold them.
    std::uint32_t ShadowLightsToRedraw(const FrameBufferMgr& frameBuffers, const InstanceGroups& shadowCasterGroups,
                                       int count);

    // Clears the faces of the lights in `redraw` (of the first `count`) and
    // draws the drawn casters into them; leaves the default framebuffer bound.
    void DrawShadowFaces(FrameBufferMgr& frameBuffers, int count, std::uint32_t redraw);

    // The depth of the first `groups` lit groups, then the depth and stencil
    // state that shades each of their pixels once; EndDepthPrePass puts the
    // less-than test with depth writes back.
    void DrawDepthPrePass(ShaderResource& depthOnly, const PassCamera& camera, std::size_t groups);
    static void EndDepthPrePass();

    ShadowInputs m_DrawnShadows;
    ShadowInputs m_NextShadows;
    bool m_ShadowsDrawn = false;
    std::vector<InstanceRecord> m_Lit;
    std::vector<std::pair<const InstanceGroups::value_type*, const Material_Instance*>> m_LitGroups;
    std::vector<std::pair<float, std::uint32_t>> m_Order;
    std::vector<float> m_Batch;
};
