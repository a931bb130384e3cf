#pragma once

// A window of 640 x 360 with the program's OpenGL context on it (so the
// framebuffer set, the camera framebuffers and the sixteen shader programs
// exist as in the game), the window global at that size, and a fresh world
// for each test. One context per test suite; without a display the tests are
// skipped (or fail when CI=true).

#include "components/engine/CameraComponent.h"
#include "core/Window.h"
#include "ecs/SystemMgr.h"
#include "ecs/World.h"
#include "platform/GLContext.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "render/CameraFramebuffers.h"
#include "render/OpenGLContext.h"
#include "resources/ResourceMgr.h"
#include "resources/ShaderMgr.h"

#include "support/GlTestContext.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rendertest {

inline constexpr int kWidth = 640;
inline constexpr int kHeight = 360;

class RenderFrameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        platform::WindowClass cls;
        cls.procedure = &Procedure;
        cls.className = "RenderFrameTest";
        platform::RegisterWindowClass(cls);
        s_Window = platform::CreateWindow(0, cls.className, L"render", platform::style::Popup | platform::style::Visible,
                                          0, 0, kWidth, kHeight, nullptr);
        if (s_Window == platform::kNoWindow)
            return;
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        g_OpenGLContext = std::make_unique<OpenGLContext>(s_Window);
        if (g_OpenGLContext->IsLoaded()) {
            render::InstallCameraFramebuffers();
            ShaderMgr::Init();
        } else {
            g_OpenGLContext.reset();
        }
        ::testing::internal::GetCapturedStderr();
        ::testing::internal::GetCapturedStdout();
    }
    static void TearDownTestSuite() {
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        if (g_OpenGLContext) {
            ShaderMgr::Release();
            components::SetCameraFramebufferFactory({});
            g_OpenGLContext.reset();
        }
        if (s_Window != platform::kNoWindow)
            platform::DestroyWindow(s_Window);
        s_Window = platform::kNoWindow;
        ::testing::internal::GetCapturedStderr();
        ::testing::internal::GetCapturedStdout();
    }

    void SetUp() override {
        REQUIRE_DISPLAY(g_OpenGLContext != nullptr, "no window with an OpenGL 4.5 context");
        platform::MakeGLContextCurrent(g_OpenGLContext->GetDeviceContext(), g_OpenGLContext->GetRenderingContext());
        g_Window = std::make_unique<Window>("test", kWidth, kHeight, false);
        world = std::make_unique<ecs::World>();
        world->Init();
    }
    void TearDown() override {
        if (world) {
            ::testing::internal::CaptureStderr();
            world->systemMgr->OnExit.Emit();
            world.reset();
            ::testing::internal::GetCapturedStderr();
        }
        g_Window.reset();
        testsupport::GlErrors();
    }

    // Registers the component types in order (the transform first, as the
    // game's table has it).
    template <class... Cs>
    void RegisterComponents() {
        (world->componentMgr->RegisterComponent<Cs>(), ...);
    }

    // Registers T and returns the system (its constructor's lines dropped).
    template <class T>
    T* AddSystem() {
        ::testing::internal::CaptureStderr();
        T* system = world->systemMgr->RegisterSystem<T>();
        ::testing::internal::GetCapturedStderr();
        return system;
    }

    // A new entity of the archetype of Cs; returns its id.
    template <class... Cs>
    ecs::EntityId Create() {
        ecs::Archetype* archetype = world->archetypeMgr->GetOrCreateArchetype<Cs...>();
        return archetype->CreateEntity()->id;
    }
    template <class T>
    T& Get(ecs::EntityId id) {
        return *world->GetComponent<T>(id);
    }

    // One frame of the per-frame list.
    void RunFrame() { world->systemMgr->OnUpdate.Emit(); }

    // RGBA8 of the window's back buffer.
    static std::array<std::uint8_t, 4> WindowPixel(int x, int y) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        return testsupport::ReadPixel(x, y);
    }
    // RGBA8 of a camera's colour image.
    static std::array<std::uint8_t, 4> CameraPixel(std::uint32_t framebuffer, int x, int y) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        auto pixel = testsupport::ReadPixel(x, y);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        return pixel;
    }
    // The whole back buffer, rows bottom first.
    static std::vector<std::uint8_t> WindowImage() {
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kWidth * kHeight * 4));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
    // Drops every loaded resource, its lines unprinted.
    static void ClearResources() {
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        g_ResourceMgr.Clear();
        ::testing::internal::GetCapturedStderr();
        ::testing::internal::GetCapturedStdout();
    }
    // A camera's whole colour image, rows bottom first (of another size when
    // the test drew at one).
    static std::vector<std::uint8_t> CameraImage(std::uint32_t framebuffer, int width = kWidth, int height = kHeight) {
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height * 4));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        return pixels;
    }

    std::unique_ptr<ecs::World> world;
    static inline platform::WindowHandle s_Window = platform::kNoWindow;

private:
    static std::intptr_t Procedure(const platform::Message& message) { return platform::DefaultProcedure(message); }
};

} // namespace rendertest
