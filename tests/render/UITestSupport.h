#pragma once

// The UI pass on top of the render frame fixture: the UI component types, the
// mesh renderer (built-in meshes, camera clears) and the UI renderer, one
// black camera, plain-colour test textures, and a log of the pass's draws.

#include "RenderTestSupport.h"

#include "components/ui/InteractiveComponents.h"
#include "components/ui/LayoutComponents.h"
#include "render/MeshRenderingSystem.h"
#include "render/SpriteBatch.h"
#include "render/UIRenderingSystem.h"
#include "resources/ResourceMgr.h"
#include "resources/TextureResource.h"

#include "support/TempDir.h"

#include <stb/stb_image_write.h>

#include <cstdio>
#include <string>
#include <vector>

namespace rendertest {

class UIFrameTest : public RenderFrameTest {
protected:
    void SetUp() override {
        RenderFrameTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        RegisterComponents<TransformComponent, CameraComponent, UIComponent, SpriteComponent, SliderComponent,
                           TextComponent>();
        frame = AddSystem<MeshRenderingSystem>();
        ui = AddSystem<UIRenderingSystem>();
        camera = Create<TransformComponent, CameraComponent>();
        Get<CameraComponent>(camera).clearColor = Color(0, 0, 0, 1);
        SetUIDrawObserver([this](const UIDrawRecord& r) { draws.push_back(r); });
    }
    void TearDown() override {
        SetUIDrawObserver({});
        RenderFrameTest::TearDown();
        ::testing::internal::CaptureStderr();
        g_ResourceMgr.Clear();
        ::testing::internal::GetCapturedStderr();
    }

    // A loaded w x h texture of one colour; returns its id.
    QEL::_GUID Texture(std::uint8_t r, std::uint8_t g, std::uint8_t b, int w = 4, int h = 4) {
        const std::uint32_t n = ++textures;
        char name[96];
        std::snprintf(name, sizeof name, "CompiledResources/Textures/0000%04x-0000-0000-0000-000000000017.png", n);
        std::vector<std::uint8_t> pixels;
        for (int i = 0; i < w * h; ++i)
            pixels.insert(pixels.end(), {r, g, b, 255});
        const std::string path = (dir.Path() / name).string();
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        EXPECT_NE(stbi_write_png(path.c_str(), w, h, 4, pixels.data(), w * 4), 0);
        ::testing::internal::CaptureStdout();
        const auto id = g_ResourceMgr.LoadResource<TextureResource>(path);
        ::testing::internal::GetCapturedStdout();
        EXPECT_TRUE(id.has_value());
        return id.value_or(QEL::_GUID{});
    }

    // A sprite element at (x, y) reference pixels from the centre, size w x h.
    ecs::EntityId Sprite(const QEL::_GUID& texture, float x, float y, float w, float h, float sortOrder) {
        const ecs::EntityId id = Create<UIComponent, SpriteComponent>();
        Get<UIComponent>(id).Vector = Vector4(x, y, w, h);
        Get<UIComponent>(id).SortOrder = sortOrder;
        Get<SpriteComponent>(id).spriteHandle = texture;
        return id;
    }

    // The window pixel at reference position (x, y) from the centre (1920 x 1080 over 640 x 360).
    std::array<std::uint8_t, 4> At(float x, float y) {
        return WindowPixel(static_cast<int>(kWidth / 2 + x / 3.0f), static_cast<int>(kHeight / 2 + y / 3.0f));
    }

    MeshRenderingSystem* frame = nullptr;
    UIRenderingSystem* ui = nullptr;
    ecs::EntityId camera = 0;
    std::vector<UIDrawRecord> draws;
    testsupport::TempDir dir;
    std::uint32_t textures = 0;
};

} // namespace rendertest
