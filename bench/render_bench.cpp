// The 3-D frame's costs: gathering, culling and grouping mesh entities (CPU
// only), and a whole frame of the passes at 1280 x 720 in whatever GL the
// machine has (Mesa's software renderer on the build machine), with the
// process's peak memory with the framebuffer set (whose point-shadow array
// holds a cube map of 1024 x 1024 faces for each light drawn).
#include <benchmark/benchmark.h>

#include "PeakMemory.h"

#include "components/engine/EnvironmentMapMoveComponent.h"
#include "components/engine/LightComponent.h"
#include "components/engine/MeshComponent.h"
#include "components/engine/OverdrawComponent.h"
#include "components/particles/ParticleSystemComponent.h"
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

#include <GL/glew.h>
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <vector>

namespace {

// 2,000 meshes around a camera at the origin looking down -z: a quarter far
// behind it (culled), the rest in front; ten materials, one model.
void BM_GatherCullGroup2000Meshes(benchmark::State& state) {
    constexpr int kMeshes = 2000;
    std::vector<TransformComponent> transforms;
    std::vector<MeshComponent> meshes(kMeshes);
    transforms.reserve(kMeshes);
    for (int i = 0; i < kMeshes; ++i) {
        const float x = static_cast<float>(i % 40) - 20.0f;
        // Every fourth mesh goes 30 to 36 units behind the camera, 500 of the 2,000; the rest lie
        // between 0 and 49 units ahead. For i = 4 the place is x = -16, z = 34; for i = 7 it is x
        // = -13, z = -7.
        const float z = i % 4 == 0 ? 30.0f + static_cast<float>(i % 7) : -static_cast<float>(i % 50);
        transforms.emplace_back(Vector3(x, 0.0f, z), Quaternion::Identity(), Vector3(1.0f, 1.0f, 1.0f));
        // The ids are made up, as this benchmark loads no resources itself. One mesh id is shared
        // by all, and the material ids run from 2 to 11, so none is zero or equal to the mesh's 1.
        meshes[static_cast<std::size_t>(i)].MeshID = QEL::_GUID{1, 0, 0, {}};
        meshes[static_cast<std::size_t>(i)].Material_id = QEL::_GUID{static_cast<std::uint32_t>(2 + i % 10), 0, 0, {}};
    }
    CullCamera camera;
    camera.present = true;
    camera.forward = Vector3(0.0f, 0.0f, -1.0f);
    InstanceGroups instance, shadow, overdraw;
    const MeshGroupTables tables{instance, shadow, overdraw};
    for (auto _ : state) {
        // The tables refer to these three groups, so they are emptied first or each iteration
        // would pile its meshes on those of the last. The clearing is inside the timed loop and
        // counts towards the figure.
        instance.clear();
        shadow.clear();
        overdraw.clear();
        // Made anew for each iteration, so no model found in one pass is carried over to the next;
        // the frame benchmark below does the same.
        ModelLookup models;
        for (int i = 0; i < kMeshes; ++i) {
            const auto k = static_cast<std::size_t>(i);
            GatherMeshInstance(tables, camera, transforms[k], meshes[k], nullptr, models.Find(meshes[k].MeshID));
        }
        benchmark::DoNotOptimize(instance.size());
    }
    // Culled meshes count as items too: the rate is meshes examined per second, not meshes kept.
    state.SetItemsProcessed(state.iterations() * kMeshes);
}
BENCHMARK(BM_GatherCullGroup2000Meshes)->Unit(benchmark::kMicrosecond);

// A hidden 1280 x 720 window with a 4.5 core context, the framebuffer set,
// the programs and built-in meshes, the light uniform buffers and the
// primitive models, made once for the process.
struct GlScene {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::unique_ptr<FrameBufferMgr> frameBuffers;
    int cameraFb = 0;
    LightUniformBuffers buffers;
    QEL::_GUID cube;
    double peakBeforeMB = 0.0;
    double peakAfterMB = 0.0;
    // Stays false on each early return of the constructor; benchmarks must check it before they
    // touch the other members.
    bool ok = false;

    GlScene() {
        // The resource paths below are relative, so the working directory has to be the content
        // tree before anything is loaded. This changes it for the whole process.
        std::filesystem::current_path(VEL_CONTENT_DIR);
        if (SDL_Init(SDL_INIT_VIDEO) != 0)
            return;
        // SDL reads these attributes when the window and context are created, so they must be set
        // before both.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        window = SDL_CreateWindow("bench", 0, 0, 1280, 720, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window == nullptr)
            return;
        context = SDL_GL_CreateContext(window);
        if (context == nullptr)
            return;
        glewExperimental = GL_TRUE;
        glewInit();
        // Silences what start-up and loading print, to keep it out of the benchmark's report.
        // There is no return between here and the lines that put the buffers back; one added there
        // would leave both streams mute.
        std::streambuf* out = std::cout.rdbuf(nullptr);
        std::streambuf* err = std::cerr.rdbuf(nullptr);
        peakBeforeMB = PeakMegabytes();
        frameBuffers = std::make_unique<FrameBufferMgr>();
        // Waits for the driver to carry out the allocations, so that the second reading can see
        // them. The camera framebuffer is made after that reading and is not part of the
        // difference. As a peak never falls, the difference holds only what rose above the earlier
        // peak.
        glFinish();
        peakAfterMB = PeakMegabytes();
        cameraFb = frameBuffers->CreateCameraFrameBuffer(1280, 720);
        ShaderMgr::Init();
        InitPrimitiveMeshes();
        GLuint names[5];
        glCreateBuffers(5, names);
        const GLsizeiptr sizes[5] = {960, 480, 480, 480, 11520};
        // Buffer b is bound to uniform binding point b, and the struct below takes the names in
        // the same order. The storage starts with undefined contents, as no data is given.
        for (GLuint b = 0; b < 5; ++b) {
            glNamedBufferData(names[b], sizes[b], nullptr, GL_STATIC_DRAW);
            glBindBufferBase(GL_UNIFORM_BUFFER, b, names[b]);
        }
        buffers = {names[0], names[1], names[2], names[3], names[4]};
        g_ResourceMgr.InitResourceDatabase();
        // A cube that fails to load becomes the zero id, which leaves ok false at the end.
        cube = g_ResourceMgr.LoadResource<ModelResource>("Resources/Models/Primitives/Cube.mesh").value_or(QEL::_GUID{});
        g_ResourceMgr.LoadResource<Material_Instance>("Resources/Materials/Rescube_Water.material");
        g_ResourceMgr.LoadEnvironmentMapsFromFolder(".png", "CompiledResources\\EnvironmentMaps\\Skybox-Space\\");
        std::cout.rdbuf(out);
        std::cerr.rdbuf(err);
        ok = !cube.IsZero();
    }
};

GlScene& Scene() {
    // Built on the first call, which comes from the frame benchmark, so the CPU-only benchmark
    // runs without a window or context.
    static GlScene scene; // left to the process's end with its context
    return scene;
}

// 200 cubes on a 20 x 10 grid and 8 point lights, one perspective camera:
// gathering, the shadow pass (every other frame, as in the game), the lit,
// overdraw, sky and particle passes and bloom, finished with glFinish.
void BM_FrameOf200MeshesAnd8LightsAt1280x720(benchmark::State& state) {
    GlScene& scene = Scene();
    if (!scene.ok) {
        state.SkipWithError("no OpenGL 4.5 context or no compiled content");
        return;
    }
    ecs::World world;
    world.Init();
    world.componentMgr->RegisterComponent<TransformComponent>();
    world.componentMgr->RegisterComponent<MeshComponent>();
    world.componentMgr->RegisterComponent<LightComponent>();
    world.componentMgr->RegisterComponent<OverdrawComponent>();
    // No entity here carries this component or the next, so the particle pass runs with no
    // emitters to draw.
    world.componentMgr->RegisterComponent<ParticleSystemComponent>();
    world.componentMgr->RegisterComponent<EnvironmentMapMoveComponent>();
    const QEL::_GUID water = g_ResourceMgr.GetGuidFromPath(
        g_ResourceMgr.ResolveCompiledPath("Resources/Materials/Rescube_Water.material").value_or(""));
    ecs::Archetype* meshes = world.archetypeMgr->GetOrCreateArchetype<TransformComponent, MeshComponent>();
    ecs::Archetype* meshes2 =
        world.archetypeMgr->GetOrCreateArchetype<TransformComponent, MeshComponent, OverdrawComponent>();
    int n = 0;
    // The counter n runs on across both CreateEntities calls, so the second hundred continues the
    // grid instead of covering the first. For n = 25 the column is 5 and the row 1: x = (5 - 9.5)
    // * 1.2 = -5.4 and z = -3 - 1.5 = -4.5.
    const auto place = [&](TransformComponent& t, MeshComponent& m) {
        const float x = static_cast<float>(n % 20) - 9.5f;
        const float z = -3.0f - static_cast<float>(n / 20) * 1.5f;
        t = TransformComponent(Vector3(x * 1.2f, 0.0f, z), Quaternion::Identity(), Vector3(0.8f, 0.8f, 0.8f));
        m.MeshID = scene.cube;
        m.Material_id = water;
        ++n;
    };
    meshes->CreateEntities<TransformComponent, MeshComponent>(100, [&](TransformComponent* t, MeshComponent* m) {
        place(*t, *m);
    });
    // These are n = 100 to 199, the five far rows, from z = -10.5 to -16.5.
    meshes2->CreateEntities<TransformComponent, MeshComponent, OverdrawComponent>(
        100, [&](TransformComponent* t, MeshComponent* m, OverdrawComponent*) { place(*t, *m); });
    ecs::Archetype* lights = world.archetypeMgr->GetOrCreateArchetype<TransformComponent, LightComponent>();
    int l = 0;
    // Two rows of four, 3 units above the cubes: x is -6, -2, 2 or 6 and z is -4 or -10. Light 5
    // stands at x = -2, z = -10.
    lights->CreateEntities<TransformComponent, LightComponent>(8, [&](TransformComponent* t, LightComponent* light) {
        *t = TransformComponent(Vector3(static_cast<float>(l % 4) * 4.0f - 6.0f, 3.0f, -4.0f - static_cast<float>(l / 4) * 6.0f),
                                Quaternion::Identity(), Vector3(1, 1, 1));
        light->LightType = LightType::Point;
        ++l;
    });

    PassCamera camera;
    camera.view = Matrix4x4::LookAt(Vector3(0, 4, 6), Vector3(0, 0, -8), Vector3(0, 1, 0));
    camera.projection = Matrix4x4::Perspective(60.0f, 1280.0f / 720.0f, 0.1f, 1000.0f);
    camera.position = Vector3(0, 4, 6);
    // Must point the same way as the view matrix, since culling works from this vector: (0, -4,
    // -14) normalized is about (0, -0.27, -0.96).
    camera.forward = (Vector3(0, 0, -8) - camera.position).Normalized();
    CullCamera cull;
    cull.present = true;
    cull.camPos = cull.worldPosition = camera.position;
    cull.forward = camera.forward;

    // Lives outside the loop so that what it keeps from frame to frame, such as the light count
    // read at the end, carries on as in a running game.
    ScenePasses passes;
    InstanceGroups instance, shadow, overdraw;
    const MeshGroupTables tables{instance, shadow, overdraw};
    ecs::QueryFilter filter;
    // Asks only for a transform and a mesh, which both mesh archetypes have; the overdraw
    // component is therefore looked up entity by entity in the loop.
    ecs::SetSignatureBits<TransformComponent, MeshComponent>(filter.required);
    for (auto _ : state) {
        // Set again each frame, so that a frame does not depend on the state the previous one's
        // bloom pass left behind.
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        ModelLookup models;
        ecs::ForEachEntity<TransformComponent, MeshComponent>(
            *world.archetypeMgr, filter, [&](ecs::EntityId id, TransformComponent& t, MeshComponent& m) {
                GatherMeshInstance(tables, cull, t, m, world.GetComponent<OverdrawComponent>(id), models.Find(m.MeshID));
            });
        passes.RenderShadowMaps(*world.archetypeMgr, camera, *scene.frameBuffers, scene.buffers, shadow, 1280, 720);
        // glClear acts on the bound framebuffer, so the camera's is bound first, and only after
        // the shadow pass has finished with its own targets.
        scene.frameBuffers->BindById(scene.cameraFb);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        passes.RenderMeshInstances(camera, *scene.frameBuffers, instance);
        passes.RenderOverdraw(camera, overdraw);
        passes.RenderSkybox(*world.archetypeMgr, camera);
        passes.RenderParticles(*world.archetypeMgr, camera);
        scene.frameBuffers->UnbindById(scene.cameraFb);
        // Emptied once the last pass that reads them is done; otherwise the next frame would
        // gather the same 200 cubes on top.
        instance.clear();
        shadow.clear();
        overdraw.clear();
        passes.RenderBloom(*scene.frameBuffers, scene.cameraFb);
        // Without this the loop could time little more than the queuing of commands, leaving the
        // drawing to a later frame.
        glFinish();
    }
    state.counters["lights"] = passes.activeLightCount;
    state.counters["peak_MB"] = PeakMegabytes();
    // Measured once, when the scene was made, so it does not change with the frames timed here.
    state.counters["framebuffer_set_MB"] = scene.peakAfterMB - scene.peakBeforeMB;
}
// Real time is used because a software renderer may draw on threads of its own, which the calling
// thread's CPU time would miss. Twenty frames take in ten with the shadow pass and ten without, so
// the mean covers both kinds equally.
BENCHMARK(BM_FrameOf200MeshesAnd8LightsAt1280x720)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

} // namespace
