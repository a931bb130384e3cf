#include "core/main/GameMain.h"

#include "components/prefab/PrefabFiles.h"
#include "components/scene/FileScene.h"
#include "components/settings/InputSettingsSource.h"
#include "components/settings/SaveSettings.h"
#include "components/settings/Settings.h"
#include "core/FrameTimer.h"
#include "core/Window.h"
#include "core/input/InputSystem.h"
#include "core/FontFileCheck.h"
#include "core/scene/SceneManager.h"
#include "game/ui/scenes/Scenes.h"
#include "ecs/SystemMgr.h"
#include "ecs/World.h"
#include "editor/EditorStyle.h"
#include "platform/Cursor.h"
#include "platform/GLContext.h"
#include "platform/Messages.h"
#include "platform/Path.h"
#include "platform/Window.h"
#include "platform/audio/AudioGlobal.h"
#include "registration/ComponentRegistration.h"
#include "registration/EventRegistration.h"
#include "registration/SystemRegistration.h"
#include "render/CameraFramebuffers.h"
#include "render/OpenGLContext.h"
#include "resources/PrefabPreload.h"
#include "resources/ResourceMgr.h"
#include "resources/ShaderMgr.h"
#include "resources/TextureResource.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

namespace {

constexpr const char* kTextFont = "Resources\\Fonts\\JosefinSans-Bold.ttf";
constexpr const char* kIconFont = "Resources\\Fonts\\fa-solid-900.ttf";
// The icon font's glyphs, merged into the text font.
constexpr ImWchar kIconRange[] = {0xE005, 0xF8FF, 0};
// ImGui's OpenGL 3 back-end picks its shaders by this version; null gives its default.
constexpr const char* kImGuiGlslVersion = nullptr;

void PreloadElement(const rapidjson::Value& element) { g_ResourceMgr.PreloadResources(element); }

// Dear ImGui: context, keyboard navigation, the two fonts, both back-ends.
void SetUpImGui() {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
#ifdef IMGUI_HAS_DOCK
    io.ConfigFlags |= ImGuiConfigFlags_DockingEnable;
#endif
    io.IniFilename = nullptr; // the program writes no layout file
    io.DisplaySize = ImVec2(static_cast<float>(g_Window->GetWidth()), static_cast<float>(g_Window->GetHeight()));

    // A missing or damaged font file is reported and ImGui's own font stands in.
    const std::string textFont = platform::NormalisePath(kTextFont);
    const std::string iconFont = platform::NormalisePath(kIconFont);
    if (Tarnex::UsableFontFile(textFont)) {
        io.Fonts->AddFontFromFileTTF(textFont.c_str(), 15.0f);
        io.FontDefault = io.Fonts->AddFontFromFileTTF(textFont.c_str(), 15.0f);
    } else {
        io.FontDefault = io.Fonts->AddFontDefault();
    }
    if (Tarnex::UsableFontFile(iconFont)) {
        ImFontConfig config;
        config.MergeMode = true;
        config.PixelSnapH = true;
        config.GlyphExtraSpacing = ImVec2(0.0f, 8.0f);
        io.Fonts->AddFontFromFileTTF(iconFont.c_str(), 14.0f, &config, kIconRange);
    }
    editor::ApplyEditorStyle();

    ImGui_ImplSDL2_InitForOpenGL(static_cast<SDL_Window*>(platform::NativeWindow(g_Window->GetHandle())),
                                 g_OpenGLContext->GetRenderingContext());
    ImGui_ImplOpenGL3_Init(kImGuiGlslVersion);
}

void BeginImGuiFrame() {
    ImGui_ImplOpenGL3_NewFrame();
    // The back-end makes the font texture at its first frame; the atlas's
    // pixels (8 MB at these fonts) are not needed on the CPU after that.
    ImGui::GetIO().Fonts->ClearTexData();
    ImGui_ImplSDL2_NewFrame();
    // The SDL back-end shows or hides SDL's cursor; the display counter decides.
    platform::ApplyCursorVisibility();
    ImGui::NewFrame();
}

void EndImGuiFrame() {
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
#ifdef IMGUI_HAS_VIEWPORT
    ImGui::UpdatePlatformWindows();
    ImGui::RenderPlatformWindowsDefault();
    platform::MakeGLContextCurrent(g_OpenGLContext->GetDeviceContext(), g_OpenGLContext->GetRenderingContext());
#endif
}

void ShutDownImGui() {
    if (ImGui::GetFrameCount() > 0) {
        ImGui::EndFrame(); // ends a frame still open; nothing when the last one was rendered
    }
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

// The scene loop's frame step and loading picture, and its scene table: one
// object of every scene class, on the program's globals.
void SetUpScenes() {
    Tarnex::SceneManager& scenes = Tarnex::g_SceneManager;
    scenes.frameStep = &UpdateFrame;
    scenes.showLoadingPicture = [] { Tarnex::ShowSceneLoadingPicture(ecs::g_World); };
    Tarnex::InstallScenes(scenes, Tarnex::SceneServices());
}

} // namespace

GameHooks& GetGameHooks() {
    static GameHooks hooks;
    return hooks;
}

void UpdateFrame() {
    if (GetGameHooks().frameStart)
        GetGameHooks().frameStart();
    GetFrameTimer().Tick();
    const float dt = static_cast<float>(GetFrameTimer().GetScaledDelta());
    Tarnex::InputSystem& input = Tarnex::g_InputSystem;
    input.RollOver();
    input.Update();
    input.AdvanceVibrationClock(static_cast<float>(GetFrameTimer().GetDelta()));
    if (input.IsFullscreenShortcut()) {
        g_Window->ToggleFullscreen();
    }
    BeginImGuiFrame();
    ecs::SystemMgr& systems = *ecs::g_World.systemMgr;
    systems.OnPreUpdate.Emit();
    systems.OnUpdate.Emit();
    systems.OnPostUpdate.Emit();
    ecs::g_World.Flush();
    g_Window->PumpMessage();
    SaveSettingsOnButtonPress(Tarnex::g_Settings);
    if (Tarnex::IScene* scene = Tarnex::g_SceneManager.GetCurrentScene()) {
        scene->Update(dt);
    }
    EndImGuiFrame();
    if (GetGameHooks().beforeSwap)
        GetGameHooks().beforeSwap();
    platform::SwapBuffers(g_DeviceContextHolder->deviceContext);
}

int GameMain() {
    const auto stepDone = [](const char* step) {
        if (GetGameHooks().startUpStep)
            GetGameHooks().startUpStep(step);
    };
    platform::EnableDpiAwareness();

    g_Window = std::make_unique<Window>("Velmorane", 0, 0, false);
    g_Window->Create();
    stepDone("window");

    g_OpenGLContext.reset();
    g_OpenGLContext = std::make_unique<OpenGLContext>(g_Window->GetHandle());
    if (!g_OpenGLContext->IsLoaded()) {
        // Every later step calls GL entry points that are not there.
        std::cerr << "OpenGL 4.5 could not be started; the program cannot run without it" << std::endl;
        g_OpenGLContext.reset();
        g_Window->Destroy();
        return 1;
    }

    render::InstallCameraFramebuffers();
    stepDone("OpenGL context and framebuffers");

    g_Window->ToggleFullscreen();
    // The sound system object; the sound system initialises it when it registers.
    if (const audio::Result result = audio::CreateSystem(&g_AudioSystem); result != audio::Result::Ok) {
        std::cerr << audio::ErrorString(result) << std::endl;
    }
    g_DeviceContextHolder = std::make_unique<DeviceContextHolder>();
    stepDone("full screen and sound system");
    // The compiled-resource records, then the skybox images.
    g_ResourceMgr.InitResourceDatabase();
    g_ResourceMgr.InstallReferenceSeam();
    g_ResourceMgr.LoadEnvironmentMapsFromFolder(".png", "CompiledResources\\EnvironmentMaps\\Skybox-Space\\");
    // The loading picture is ready before the first scene asks for it.
    g_ResourceMgr.LoadResource<TextureResource>(Tarnex::kSceneLoadingPicture);
    stepDone("resource records, skybox and loading picture");
    // ECS: the world with its built-in types, then the game's component types,
    // event channels and systems, then the level-script systems.
    ecs::g_World.Init();
    registration::RegisterAllComponents(*ecs::g_World.componentMgr);
    registration::RegisterAllEvents(*ecs::g_World.eventMgr);
    registration::RegisterAllSystems(*ecs::g_World.systemMgr);
    registration::RegisterLevelScriptSystems(*ecs::g_World.systemMgr);
    stepDone("ECS world and systems");
    // Prefabs: the templates of every prefab file, then what every file lists preloaded.
    const std::string prefabFolder = (std::filesystem::current_path() / platform::ToFilesystemPath(kPrefabFolder)).string();
    LoadPrefabFolder(*ecs::g_World.prefabMgr, prefabFolder);
    ForEachPrefabFolderElement(prefabFolder, &PreloadElement);
    stepDone("prefabs");
    SetUpImGui();
    g_DeviceContextHolder->deviceContext = platform::GetDeviceContext(g_Window->GetHandle());
    Tarnex::g_InputSystem.SetSettingsSource(Tarnex::InputSettingsSourceOf(Tarnex::g_Settings));
    Tarnex::g_InputSystem.Init();
    Tarnex::g_Settings.LoadFromFile();
    stepDone("ImGui, input and settings");
    ShaderMgr::Init();
    stepDone("shader programs");
    ecs::g_World.systemMgr->OnPreUpdate.Emit();

    SetUpScenes();
    if (GetGameHooks().afterStartUp)
        GetGameHooks().afterStartUp();
    Tarnex::g_SceneManager.Run();

    ecs::g_World.systemMgr->OnExit.Emit(); // sound and mesh-renderer clean-up
    ShutDownImGui();
    ecs::g_World.systemMgr->OnShutdown.Emit();
    // Every resource goes while the sound system and the OpenGL context it
    // was made with still exist.
    g_ResourceMgr.Clear();
    if (g_AudioSystem != nullptr) {
        g_AudioSystem->Release();
        g_AudioSystem = nullptr;
    }
    // The shader programs go while their context is still current.
    ShaderMgr::Release();
    g_OpenGLContext.reset();
    std::cout << "Cleaning up window" << std::endl;
    g_Window->Destroy();
    return 0;
}
