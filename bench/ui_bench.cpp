// The UI pass: the CPU cost of laying out and batching 500 sprites and 50
// texts per frame (no GL), and a whole frame of the UI fixture scene at
// 1280 x 720 on the GL driver (run under Xvfb, e.g.
//   xvfb-run -a -s "-screen 0 1280x720x24" build-test/bench/velmorane_bench --benchmark_filter=UI).
#include <benchmark/benchmark.h>

#include "components/engine/CameraComponent.h"
#include "components/scene/SceneFiles.h"
#include "components/ui/InteractiveComponents.h"
#include "components/ui/LayoutComponents.h"
#include "core/Window.h"
#include "ecs/SystemMgr.h"
#include "ecs/World.h"
#include "platform/GLContext.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "render/CameraFramebuffers.h"
#include "render/MeshRenderingSystem.h"
#include "render/OpenGLContext.h"
#include "render/SpriteBatch.h"
#include "render/UIRenderingSystem.h"
#include "resources/FontResource.h"
#include "resources/ResourceMgr.h"
#include "resources/ShaderMgr.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// An archetype holds 128 entities: marks spread the sprites over several.
template <int N>
struct UIBenchMark {
    // The value is of no use to the benchmark; each N makes a separate component type, and so a
    // separate archetype.
    int v = N;
};

} // namespace

// The unnamed namespace is closed around this because a specialization of an ecs template must
// stand in a namespace that encloses ecs.
template <int N>
struct ecs::ComponentRecordHolder<UIBenchMark<N>> {
    // N is added to the base, so the four marks get four different ids.
    static inline constinit ComponentTypeRecord record =
        MakeBareRecord<UIBenchMark<N>>(ComponentKind::Data, 0xBE4D300000000000ull + N, "UI Bench Mark");
};

namespace {

// A layout of the 95 printable characters with a kerning pair for each
// neighbouring pair, as the atlas compiler writes them.
fs::path WriteFontLayout() {
    std::string json = R"({"atlas": {"width": 512, "height": 512}, "glyphs": [)";
    // Codes 32 to 126 make 95 glyphs. The comma goes before each entry but the first, which keeps
    // the list valid JSON.
    for (int c = 32; c <= 126; ++c) {
        json += (c > 32 ? "," : "") + std::string("{\"unicode\": ") + std::to_string(c) +
                R"(, "advance": 0.55, "planeBounds": {"left": 0.02, "bottom": -0.1, "right": 0.5, "top": 0.75},)" +
                R"( "atlasBounds": {"left": 10, "bottom": 20, "right": 40, "top": 60}})";
    }
    json += R"(], "kerning": [)";
    // Starts at 33 because each pair names the character before it: 33 gives the pair 32 and 33,
    // and the 95 glyphs give 94 pairs.
    for (int c = 33; c <= 126; ++c)
        json += (c > 33 ? "," : "") + std::string("{\"unicode1\": ") + std::to_string(c - 1) +
                ", \"unicode2\": " + std::to_string(c) + ", \"advance\": -0.02}";
    json += "]}";
    const fs::path path = fs::temp_directory_path() / "velmorane-bench-font.json";
    // The stream is a temporary that ends with this statement, so the file is flushed and closed
    // before the path is returned.
    std::ofstream(path) << json;
    return path;
}

// 500 sprites at all sixteen anchors, 50 two-line texts, in one world; each
// frame collects, sorts, lays out and batches every element and measures
// every text, as the UI pass does, without drawing.
void BM_UILayoutAndBatching500Sprites50Texts(benchmark::State& state) {
    ecs::World world;
    world.Init();
    // The component types are registered before any archetype is made from them.
    world.componentMgr->RegisterComponent<TransformComponent>();
    world.componentMgr->RegisterComponent<UIComponent>();
    world.componentMgr->RegisterComponent<SpriteComponent>();
    world.componentMgr->RegisterComponent<SliderComponent>();
    world.componentMgr->RegisterComponent<TextComponent>();
    world.componentMgr->RegisterComponent<UIBenchMark<0>>();
    world.componentMgr->RegisterComponent<UIBenchMark<1>>();
    world.componentMgr->RegisterComponent<UIBenchMark<2>>();
    world.componentMgr->RegisterComponent<UIBenchMark<3>>();
    ecs::Archetype* sprites[4] = {
        world.archetypeMgr->GetOrCreateArchetype<UIComponent, SpriteComponent, UIBenchMark<0>>(),
        world.archetypeMgr->GetOrCreateArchetype<UIComponent, SpriteComponent, UIBenchMark<1>>(),
        world.archetypeMgr->GetOrCreateArchetype<UIComponent, SpriteComponent, UIBenchMark<2>>(),
        world.archetypeMgr->GetOrCreateArchetype<UIComponent, SpriteComponent, UIBenchMark<3>>(),
    };
    ecs::Archetype* texts = world.archetypeMgr->GetOrCreateArchetype<UIComponent, TextComponent>();
    for (int i = 0; i < 550; ++i) {
        // Sprites go 125 to an archetype, below the limit of 128: 0 to 124 land in the first and
        // 375 to 499 in the fourth. Elements 500 to 549 are the texts.
        const ecs::EntityId id = (i < 500 ? sprites[i / 125] : texts)->CreateEntity()->id;
        UIComponent& ui = *world.GetComponent<UIComponent>(id);
        ui.Anchor = static_cast<AnchorPresets>(i % 16);
        // The offsets repeat only after 37 * 23 = 851 elements, so all 550 differ. The last two
        // numbers are the width and height that the text pen below is worked out from.
        ui.Vector = Vector4(static_cast<float>(i % 37), static_cast<float>(i % 23), 120.0f, 60.0f);
        // 7919 shares no factor with 100, so each run of 100 elements takes every order from 0 to
        // 99 once, out of sequence: 0, 19, 38, 57 and so on. The sort gets real work, with five or
        // six elements to each value.
        ui.SortOrder = static_cast<float>((i * 7919) % 100);
        if (i >= 500)
            world.GetComponent<TextComponent>(id)->text = "Hull integrity " + std::to_string(i) + "%\nAir 95%";
    }
    FontResource font(WriteFontLayout().string(), QEL::_GUID{1, 0, 0, {}});

    // An element must have a UIComponent and at least one of the three drawable components.
    ecs::QueryFilter uiQuery;
    ecs::SetSignatureBits<UIComponent>(uiQuery.required);
    ecs::SetSignatureBits<SpriteComponent, SliderComponent, TextComponent>(uiQuery.anyOf);
    std::vector<ecs::EntityId> list;
    // Kept outside the loop: clear() leaves the capacity in place, so later frames fill the vector
    // without allocating again.
    std::vector<std::pair<float, ecs::EntityId>> order;
    SpriteBatch batch({}, {});
    for (auto _ : state) {
        CollectActiveUIEntities(*world.archetypeMgr, uiQuery, list);
        order.clear();
        for (ecs::EntityId id : list)
            order.push_back({world.GetComponent<UIComponent>(id)->SortOrder, id});
        // Only the sort order is compared and std::sort is not stable, so elements of equal order
        // may come out in any sequence among themselves.
        std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        // The batch outlives the iteration, so its flag is put back before the first sprite of
        // each frame.
        batch.started = false;
        for (const auto& [sort, id] : order) {
            UIComponent& ui = *world.GetComponent<UIComponent>(id);
            const UILayout layout = ComputeUILayout(ui);
            // An element here has either a sprite or a text; the lookup gives null for the one it
            // lacks.
            if (const SpriteComponent* sprite = world.GetComponent<SpriteComponent>(id))
                batch.EmitSprite(layout, *sprite, ui);
            if (TextComponent* text = world.GetComponent<TextComponent>(id)) {
                // The pen starts half the box away from the middle: a box of 120 by 60 gives (-60,
                // -30).
                Vector2 pen(-ui.Vector.z / 2.0f, -ui.Vector.w / 2.0f);
                font.RenderText(text->textSize, ui.ModelMatrix, nullptr, text->text, pen, text->scale, text->color,
                                text->lineSpacing, false);
            }
        }
        // Makes the batched data count as used, so the optimizer cannot drop the work that
        // produced it.
        benchmark::DoNotOptimize(batch.data.data());
    }
    // The size comes from the last frame. 550 elements were created, so a lower figure means that
    // some were not collected.
    state.counters["elements"] = static_cast<double>(list.size());
}
BENCHMARK(BM_UILayoutAndBatching500Sprites50Texts)->Unit(benchmark::kMicrosecond);

std::intptr_t Procedure(const platform::Message& message) { return platform::DefaultProcedure(message); }

// One frame of the UI fixture scene (mesh renderer clears, UI pass, composite)
// at 1280 x 720, finished on the GPU (glFinish) each iteration.
void BM_UIFixtureFrame1280x720(benchmark::State& state) {
    const fs::path content = fs::path(VEL_SOURCE_DIR) / "content";
    // Changes the directory for the whole process and is not undone at the end; it throws if the
    // folder does not exist.
    fs::current_path(content);
    platform::WindowClass cls;
    cls.procedure = &Procedure;
    cls.className = "UIBench";
    platform::RegisterWindowClass(cls);
    const platform::WindowHandle window = platform::CreateWindow(
        0, cls.className, L"bench", platform::style::Popup | platform::style::Visible, 0, 0, 1280, 720, nullptr);
    // Nothing but the window class has been set up yet, so this exit needs no teardown.
    if (window == platform::kNoWindow) {
        state.SkipWithError("no window (run under Xvfb with a 1280x720 screen)");
        return;
    }
    // With failbit set, insertions do nothing. Each way out from here on has to clear both
    // streams, or the output of the process stays silent.
    std::cout.setstate(std::ios::failbit);
    std::cerr.setstate(std::ios::failbit);
    // The context is made on the native window, so the window has to exist first and is destroyed
    // after it on both paths.
    g_OpenGLContext = std::make_unique<OpenGLContext>(window);
    if (!g_OpenGLContext->IsLoaded()) {
        std::cout.clear();
        std::cerr.clear();
        state.SkipWithError("no OpenGL 4.5 context");
        g_OpenGLContext.reset();
        platform::DestroyWindow(window);
        return;
    }
    // The steps from here to the resource database come after the check above, so they run only
    // with a loaded context.
    g_Window = std::make_unique<Window>("bench", 1280, 720, false);
    render::InstallCameraFramebuffers();
    ShaderMgr::Init();
    g_ResourceMgr.InitResourceDatabase();
    {
        // The scope destroys the world, with its systems and components, before the resources and
        // the GL context go.
        ecs::World world;
        world.Init();
        world.componentMgr->RegisterComponent<TransformComponent>();
        world.componentMgr->RegisterComponent<CameraComponent>();
        world.componentMgr->RegisterComponent<UIComponent>();
        world.componentMgr->RegisterComponent<SpriteComponent>();
        world.componentMgr->RegisterComponent<SliderComponent>();
        world.componentMgr->RegisterComponent<TextComponent>();
        world.systemMgr->RegisterSystem<MeshRenderingSystem>();
        world.systemMgr->RegisterSystem<UIRenderingSystem>();
        // The callback hands scene elements to the resource manager for preloading, which keeps
        // that work ahead of the timed loop.
        LoadSceneFile(world, (content / ".." / "tests" / "render" / "data" / "UIFixture.scene").string(),
                      [](const rapidjson::Value& element) { g_ResourceMgr.PreloadResources(element); });
        for (auto _ : state) {
            world.systemMgr->OnUpdate.Emit();
            // GL calls may return before the GPU has carried them out; without this wait the loop
            // would mostly time the submission.
            glFinish();
        }
        // The systems are told to exit while the GL context and the resources are still there.
        world.systemMgr->OnExit.Emit();
    }
    // Resources and shaders are dropped while the context is alive, since GL objects can only be
    // deleted through a current context. The context follows, and the native window goes last.
    g_ResourceMgr.Clear();
    ShaderMgr::Release();
    components::SetCameraFramebufferFactory({});
    g_OpenGLContext.reset();
    g_Window.reset();
    platform::DestroyWindow(window);
    std::cout.clear();
    std::cerr.clear();
}
BENCHMARK(BM_UIFixtureFrame1280x720)->Unit(benchmark::kMillisecond);

} // namespace
