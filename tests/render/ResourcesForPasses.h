/*
 * Builds small scenes, runs the 3-D passes over them and returns the picture for pixel checks.
 * PassFixture makes the costly GL objects once per suite and keeps them in static members, while
 * each test gets its own world, passes and instance tables. A test adds entities through the Add
 * functions, makes a PassCamera with LookingAt or Perspective, and calls Frame. Frame gathers
 * instances into GroupTables, runs the passes in a fixed order and hands back a FrameResult, whose
 * At function finds the pixel for a world point using the same camera.
 */
#pragma once

// A fixture for the 3-D passes: a GL context with the framebuffer set, the
// sixteen programs, the built-in meshes, the light uniform buffers, the
// compiled primitive models and sky, and a world of its own. It draws one
// camera's frame the way the mesh renderer does and reads it back.

#include "components/engine/EnvironmentMapMoveComponent.h"
#include "components/engine/LightComponent.h"
#include "components/engine/MeshComponent.h"
#include "components/engine/OverdrawComponent.h"
#include "components/particles/ParticleSystemComponent.h"
#include "components/settings/Settings.h"
#include "core/math/Random.h"
#include "core/transform/TransformComponent.h"
#include "ecs/EntityLoop.h"
#include "ecs/World.h"
#include "render/FrameBufferMgr.h"
#include "render/InstanceGroups.h"
#include "render/ScenePasses.h"
#include "resources/Material_Instance.h"
#include "resources/ModelResource.h"
#include "resources/PrimitiveMeshes.h"
#include "resources/ResourceMgr.h"
#include "resources/ShaderMgr.h"
#include "resources/TextureResource.h"
#include "support/GlTestContext.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <rttr/type>
#include <stb/stb_image_write.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace passtest {

using Pixel = std::array<std::uint8_t, 4>;

// The camera's aspect ratio, the framebuffer, the read-back and the pixel lookup all use this one
// size, so it has to stay the same throughout.
inline constexpr int kWidth = 640;
inline constexpr int kHeight = 360;

// Silences what the set-up prints.
class Quiet {
public:
    // Googletest allows one capture per stream at a time, so two Quiet objects must not be alive
    // together. A test must not hold one while calling WriteMaterial or WriteWhiteTexture, which
    // make their own.
    Quiet() {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
    }
    // Fetching the text ends the capture and gives the streams back. The text itself is dropped.
    ~Quiet() {
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
    }
};

// Derives the camera's axes from the viewing direction. The direction must not be straight up or
// down, because its cross product with up would then be zero and leave no right axis.
inline PassCamera LookingAt(const Vector3& eye, const Vector3& target) {
    PassCamera c;
    const Vector3 up(0.0f, 1.0f, 0.0f);
    c.view = Matrix4x4::LookAt(eye, target, up);
    c.projection = Matrix4x4::Perspective(60.0f, static_cast<float>(kWidth) / kHeight, 0.1f, 1000.0f);
    c.position = eye;
    // From eye (0, 0, 5) to the origin, forward is (0, 0, -1), right is (1, 0, 0) and up comes out
    // as (0, 1, 0).
    c.forward = (target - eye).Normalized();
    c.right = Vector3::Cross(c.forward, up).Normalized();
    // Right and forward are perpendicular unit vectors, so their product already has length 1.
    c.up = Vector3::Cross(c.right, c.forward);
    return c;
}

inline PassCamera Perspective(const Vector3& eye) { return LookingAt(eye, eye + Vector3(0.0f, 0.0f, -1.0f)); }

// A read-back picture, bottom row first.
struct FrameResult {
    std::vector<std::uint8_t> rgba;

    Pixel Get(int x, int y) const {
        // Coordinates outside the picture are moved to the nearest edge pixel, so a point that
        // projects just off screen still gives a readable value.
        x = std::max(0, std::min(kWidth - 1, x));
        y = std::max(0, std::min(kHeight - 1, y));
        // Four bytes per pixel, row by row: Get(2, 1) starts at byte (1 * 640 + 2) * 4 = 2568.
        const std::size_t i = (static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
    Pixel Centre() const { return Get(kWidth / 2, kHeight / 2); }
    // Row 357 counted from the bottom is two below the top row, so this is the top left corner,
    // two pixels in. Tests can use it as a sample away from the centre.
    Pixel Corner() const { return Get(2, kHeight - 3); }
    // The pixel a world point lands on.
    Pixel At(const PassCamera& camera, const Vector3& p) const {
        // The point must lie in front of the camera, since the division by w below has no meaning
        // for one at or behind the eye.
        const Vector4 clip = (camera.projection * camera.view) * Vector4(p.x, p.y, p.z, 1.0f);
        // Maps -1..1 to 0..640. A point on the view axis has clip.x = 0 and lands on column 0.5 *
        // 640 = 320.
        const float x = (clip.x / clip.w * 0.5f + 0.5f) * kWidth;
        const float y = (clip.y / clip.w * 0.5f + 0.5f) * kHeight;
        return Get(static_cast<int>(x), static_cast<int>(y));
    }
    // Writes the picture as a PNG (top row first).
    bool WritePng(const std::string& path) const {
        std::vector<std::uint8_t> flipped(rgba.size());
        const std::size_t row = static_cast<std::size_t>(kWidth) * 4;
        // Output row 0 is taken from row 359 of the picture, since PNG stores the top row first.
        for (int y = 0; y < kHeight; ++y)
            std::copy_n(&rgba[static_cast<std::size_t>(kHeight - 1 - y) * row], row,
                        &flipped[static_cast<std::size_t>(y) * row]);
        // Returns false if the file could not be written. The folder must already exist.
        return stbi_write_png(path.c_str(), kWidth, kHeight, 4, flipped.data(), static_cast<int>(row)) != 0;
    }
};

// Holds the instances that Frame gathers, one table for each kind of pass. The tables are kept
// after drawing so that a test can look at what was gathered.
struct GroupTables {
    InstanceGroups instance, shadow, overdraw;
    MeshGroupTables Ref() { return {instance, shadow, overdraw}; }
    void Clear() {
        instance.clear();
        shadow.clear();
        overdraw.clear();
    }
};

// The static members belong to the suite and outlive every test. The other members are destroyed
// with each test object, before TearDownTestSuite takes the context away.
class PassFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_Gl = new testsupport::GlTestContext(kWidth, kHeight);
        // Without a context nothing else is created. The suite's other pointers stay null, and
        // SetUp stops each test before they are used.
        if (!s_Gl->Ok())
            return;
        Quiet quiet;
        s_FrameBuffers = new FrameBufferMgr();
        s_CameraFb = s_FrameBuffers->CreateCameraFrameBuffer(kWidth, kHeight);
        ShaderMgr::Init();
        InitPrimitiveMeshes();
        glCreateBuffers(5, s_BufferNames.data());
        // Sizes in bytes by binding point. Passing nullptr below reserves the storage without
        // filling it.
        const GLsizeiptr sizes[5] = {960, 480, 480, 480, 11520};
        for (GLuint binding = 0; binding < 5; ++binding) {
            glNamedBufferData(s_BufferNames[binding], sizes[binding], nullptr, GL_STATIC_DRAW);
            // The binding point equals the index in s_BufferNames, and SetUp passes the names on
            // in that same order. Changing one order without the other would send data to the
            // wrong block.
            glBindBufferBase(GL_UNIFORM_BUFFER, binding, s_BufferNames[binding]);
        }
        g_ResourceMgr.InitResourceDatabase();
        // A failed load leaves a zero id here instead of stopping the suite. SetUp then fails
        // every test with a message about the missing cube.
        s_Cube = g_ResourceMgr.LoadResource<ModelResource>("Resources/Models/Primitives/Cube.mesh").value_or(QEL::_GUID{});
        s_Plane = g_ResourceMgr.LoadResource<ModelResource>("Resources/Models/Primitives/Plane.mesh").value_or(QEL::_GUID{});
        g_ResourceMgr.LoadEnvironmentMapsFromFolder(".png", "CompiledResources\\EnvironmentMaps\\Skybox-Space\\");
    }
    static void TearDownTestSuite() {
        // Mirrors the early return in SetUpTestSuite: without a context, only the context object
        // itself has to be deleted.
        if (s_Gl->Ok()) {
            Quiet quiet;
            // Everything that owns GL objects goes first, while the context still exists. The
            // context is deleted last.
            g_ResourceMgr.Clear();
            glDeleteBuffers(5, s_BufferNames.data());
            DeletePrimitiveMeshes();
            ShaderMgr::Release();
            delete s_FrameBuffers;
            s_FrameBuffers = nullptr;
        }
        delete s_Gl;
        s_Gl = nullptr;
    }
    void SetUp() override {
        REQUIRE_GL(*s_Gl);
        s_Gl->MakeCurrent();
        ASSERT_FALSE(s_Cube.IsZero()) << "the compiled primitive cube is missing";
        frameBuffers = s_FrameBuffers;
        cameraFb = s_CameraFb;
        buffers = {s_BufferNames[0], s_BufferNames[1], s_BufferNames[2], s_BufferNames[3], s_BufferNames[4]};
        world.Init();
        world.componentMgr->RegisterComponent<TransformComponent>();
        world.componentMgr->RegisterComponent<MeshComponent>();
        world.componentMgr->RegisterComponent<LightComponent>();
        world.componentMgr->RegisterComponent<OverdrawComponent>();
        world.componentMgr->RegisterComponent<ParticleSystemComponent>();
        world.componentMgr->RegisterComponent<EnvironmentMapMoveComponent>();
        // Clears any GL errors left by the set-up or an earlier test, so that a test sees only its
        // own.
        testsupport::GlErrors();
    }
    // The ambient light is a global setting, so a value set by one test would otherwise light the
    // scenes of the next.
    void TearDown() override { SetAmbient(0.0f); }

    static void SetAmbient(float value) {
        // Sets the value through reflection, so the string must match the name under which the
        // property was registered.
        rttr::type::get<Tarnex::Settings>().get_property("AmbientLight").set_value(Tarnex::g_Settings, value);
    }

    // Makes one entity and lets fill write its components while it is being created. Fill receives
    // references in the order of Cs, so its parameters must be in that order.
    template <class... Cs, class Fill>
    ecs::EntityId Create(Fill&& fill) {
        ecs::Archetype* archetype = world.archetypeMgr->GetOrCreateArchetype<Cs...>();
        archetype->CreateEntities<Cs...>(1, [&](Cs*... components) { fill(*components...); });
        // Exactly one entity was added, so its id is taken from the end of the archetype's list.
        return archetype->entities.back();
    }

    ecs::EntityId AddMesh(const Vector3& at, const Vector3& scale, const QEL::_GUID& material,
                          const QEL::_GUID* model = nullptr) {
        return Create<TransformComponent, MeshComponent>([&](TransformComponent& t, MeshComponent& m) {
            t = TransformComponent(at, Quaternion::Identity(), scale);
            // No model given means the cube. AddPlane uses the same path with the plane's id.
            m.MeshID = model != nullptr ? *model : s_Cube;
            m.Material_id = material;
        });
    }
    ecs::EntityId AddPlane(const Vector3& at, const Vector3& scale, const QEL::_GUID& material) {
        return AddMesh(at, scale, material, &s_Plane);
    }
    // Same as AddMesh, plus the component that Frame looks up for each mesh and passes on to
    // GatherMeshInstance.
    ecs::EntityId AddOverdrawMesh(const Vector3& at, const Vector3& scale, const QEL::_GUID& material,
                                  const Color& colour) {
        return Create<TransformComponent, MeshComponent, OverdrawComponent>(
            [&](TransformComponent& t, MeshComponent& m, OverdrawComponent& o) {
                t = TransformComponent(at, Quaternion::Identity(), scale);
                m.MeshID = s_Cube;
                m.Material_id = material;
                o.overdrawColor = colour;
            });
    }
    // Only the type and the transform are set. Every other light value keeps its default, so a
    // test that needs others must change the component afterwards.
    ecs::EntityId AddLight(LightType type, const Vector3& at, const Quaternion& rotation = Quaternion::Identity()) {
        return Create<TransformComponent, LightComponent>([&](TransformComponent& t, LightComponent& l) {
            t = TransformComponent(at, rotation, Vector3(1, 1, 1));
            l.LightType = type;
        });
    }
    // This entity has no transform or mesh, so Frame's own loops pass over it. The passes can
    // reach it through the archetype manager they are given.
    ecs::EntityId AddShipMove(bool move, bool speeding) {
        return Create<EnvironmentMapMoveComponent>([&](EnvironmentMapMoveComponent& e) {
            e.ShipMove = move;
            e.ShipSpeeding = speeding;
        });
    }
    // A burst emitter of single billboard particles that never age.
    ecs::EntityId AddEmitter(const Vector3& at, const QEL::_GUID& sprite) {
        return Create<TransformComponent, ParticleSystemComponent>(
            [&](TransformComponent& t, ParticleSystemComponent& p) {
                t = TransformComponent(at, Quaternion::Identity(), Vector3(1, 1, 1));
                p.maxParticles = 16;
                p.SpriteID = sprite;
                p.burst = true;
                p.burstAmount = 1.0f;
                p.lifetime = 100.0f;
                // With no spread in lifetime or size, the particles do not differ by chance and
                // the pixels can be predicted.
                p.Minlifetime = p.Maxlifetime = 0.0f;
                p.SizeOfParticles = Vector3(1, 1, 1);
                p.SizeOfParticlesMin = p.SizeOfParticlesMax = 0.0f;
                // The ending size equals the starting size, so a particle keeps its size
                // throughout.
                p.EndingSize = Vector3(1, 1, 1);
            });
    }
    // Switches off the meshes that exist now. They stay in the world and are still handed to
    // GatherMeshInstance, and meshes added later are active as usual.
    void HideMeshes() {
        ecs::QueryFilter filter;
        ecs::SetSignatureBits<MeshComponent>(filter.required);
        ecs::ForEachEntity<MeshComponent>(*world.archetypeMgr, filter,
                                          [](ecs::EntityId, MeshComponent& m) { m.Active = false; });
    }

    std::string CompiledPath(const char* folder, int kind, const char* extension) {
        char name[64];
        // Writes kind as the first eight hex digits: 42 gives
        // 0000002a-0000-0000-0000-000000000001. Each resource in a test needs its own kind, or it
        // would share a file name with another of the same type.
        std::snprintf(name, sizeof name, "%08x-0000-0000-0000-000000000001", static_cast<unsigned>(kind));
        return (dir.Path() / "CompiledResources" / folder / (std::string(name) + extension)).string();
    }
    std::string TexturePath(int kind) { return CompiledPath("Textures", kind, ".png"); }
    QEL::_GUID WriteMaterial(int kind, const std::string& json) {
        const std::string path = CompiledPath("Materials", kind, ".material");
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // The temporary directory's Write is given a path relative to its root, so the full path
        // is turned back into a relative one.
        dir.Write(std::filesystem::relative(path, dir.Path()).string(), json);
        Quiet quiet;
        // A material that fails to load gives a zero id and no message, because the output is
        // silenced here.
        return g_ResourceMgr.LoadResource<Material_Instance>(path).value_or(QEL::_GUID{});
    }
    QEL::_GUID WriteWhiteTexture(int kind) {
        const std::string path = TexturePath(kind);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        const std::uint8_t white[4] = {255, 255, 255, 255};
        // One opaque white pixel, so sampling anywhere in the texture gives the same value. The
        // last argument is the row length of 4 bytes.
        stbi_write_png(path.c_str(), 1, 1, 4, white, 4);
        Quiet quiet;
        return g_ResourceMgr.LoadResource<TextureResource>(path).value_or(QEL::_GUID{});
    }

    // The tables as the latest Frame call left them. Frame clears them at its start, not at its
    // end.
    GroupTables& Groups() { return groups; }
    static const QEL::_GUID& CubeId() { return s_Cube; }

    GLint ProgramInt(int program, const char* name) {
        ShaderResource* shader = ShaderMgr::GetShader(program);
        // If the program has no such uniform, GL reports an error and leaves value alone, so the
        // caller gets -1.
        GLint value = -1;
        glGetUniformiv(shader->GetProgram(), shader->GetUniformLocation(name), &value);
        return value;
    }

    // One camera's frame as the mesh renderer draws it; the shadow pass is
    // made to run in every call.
    FrameResult Frame(const PassCamera& camera) {
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Without this, instances gathered by an earlier call would be drawn again.
        groups.Clear();
        CullCamera cull;
        cull.present = true;
        // Culling uses the same eye and direction as the drawing camera, so gathering and drawing
        // agree on the view.
        cull.camPos = camera.position;
        cull.worldPosition = camera.position;
        cull.forward = camera.forward;
        ModelLookup models;
        ecs::QueryFilter meshes;
        ecs::SetSignatureBits<TransformComponent, MeshComponent>(meshes.required);
        ecs::ForEachEntity<TransformComponent, MeshComponent>(
            *world.archetypeMgr, meshes, [&](ecs::EntityId id, TransformComponent& t, MeshComponent& m) {
                GatherMeshInstance(groups.Ref(), cull, t, m, world.GetComponent<OverdrawComponent>(id),
                                   models.Find(m.MeshID));
            });
        ecs::QueryFilter emitters;
        ecs::SetSignatureBits<ParticleSystemComponent>(emitters.required);
        ecs::ForEachEntity<ParticleSystemComponent>(
            *world.archetypeMgr, emitters, [&](ecs::EntityId id, ParticleSystemComponent& p) {
                // Runs once per emitter in every call, so calling Frame twice updates the
                // particles twice. It also receives the instance table, so it must come before
                // RenderMeshInstances reads that table.
                passes.UpdateParticleEmitter(p, world.GetComponent<TransformComponent>(id), groups.instance);
            });
        // The counter lives in passes and keeps its value between calls, so it is set back each
        // time.
        passes.shadowPassCounter = 0;
        // Shadows are drawn before the camera's framebuffer is bound, because the meshes need the
        // finished maps and this pass draws to targets of its own.
        passes.RenderShadowMaps(*world.archetypeMgr, camera, *frameBuffers, buffers, groups.shadow, kWidth, kHeight);
        frameBuffers->BindById(cameraFb);
        // Set again in case the shadow pass left another clear colour behind.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // The order matters: the meshes lay down colour and depth first, the sky follows, and the
        // particles come last so that they can lie over both.
        passes.RenderMeshInstances(camera, *frameBuffers, groups.instance);
        passes.RenderOverdraw(camera, groups.overdraw);
        passes.RenderSkybox(*world.archetypeMgr, camera);
        passes.RenderParticles(*world.archetypeMgr, camera);
        frameBuffers->UnbindById(cameraFb);
        return Read();
    }
    FrameResult Read() {
        FrameResult r;
        r.rgba.resize(static_cast<std::size_t>(kWidth) * kHeight * 4);
        const ColorDepthFrameBuffer* fb = frameBuffers->GetCamera(cameraFb);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fb->GetId());
        // Rows must follow each other without padding, since FrameResult::Get works out its byte
        // index that way.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, r.rgba.data());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        return r;
    }

    testsupport::TempDir dir;
    ecs::World world;
    ScenePasses passes;
    GroupTables groups;
    // Borrowed from the static members by SetUp and not owned here. The suite deletes the object.
    FrameBufferMgr* frameBuffers = nullptr;
    int cameraFb = 0;
    LightUniformBuffers buffers;

    static inline testsupport::GlTestContext* s_Gl = nullptr;
    static inline FrameBufferMgr* s_FrameBuffers = nullptr;
    static inline int s_CameraFb = 0;
    // Filled by glCreateBuffers and indexed by uniform binding point.
    static inline std::array<GLuint, 5> s_BufferNames{};
    static inline QEL::_GUID s_Cube;
    static inline QEL::_GUID s_Plane;
};

} // namespace passtest
