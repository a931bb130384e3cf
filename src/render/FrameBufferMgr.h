#pragma once

#include "render/FrameBuffer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>

// The framebuffer set every render pass draws into: the main colour buffer
// (kept at the window's size), the bloom chain, the point-shadow cube-map
// array and one colour-and-depth framebuffer per camera, found by its GL id.
// Made by the OpenGL context while it is current, destroyed before it goes.
// The main colour buffer and the bloom chain are made when they are first
// used (a frame with nothing 3-D, as in the menus, never uses them), with the
// GL bindings and the viewport of the pass that asks put back afterwards.
class FrameBufferMgr {
public:
    static constexpr int kBloomLevels = 11;
    static constexpr int kMainSize = 1024;
    static constexpr int kShadowSize = 1024;
    static constexpr int kShadowCubemaps = 30;

    FrameBufferMgr();
    ~FrameBufferMgr();
    FrameBufferMgr(const FrameBufferMgr&) = delete;
    FrameBufferMgr& operator=(const FrameBufferMgr&) = delete;

    // A new camera framebuffer; returns its GL framebuffer id.
    int CreateCameraFrameBuffer(int32_t width, int32_t height);
    // Deletes a camera framebuffer; an id that is not one does nothing.
    void ReleaseCameraFrameBuffer(int id);
    // Camera operations; an id that is not a camera framebuffer does nothing.
    void BindById(int id);
    void UnbindById(int id);
    void BindTextureById(int id, int unit);

    // Bloom levels 0 to 10; other indices do nothing.
    void BindBloom(int index);
    void UnbindBloom(int index);
    void BindBloomTexture(int index, int unit);

    // The point-shadow buffer's storage for `cubemaps` cube maps (grown in
    // steps, never shrunk), and the clear of their faces alone.
    void ReserveShadowCubemaps(int cubemaps);
    void ClearShadowCubemaps(int cubemaps);
    // Clears the faces of the cube maps in `cubemaps` (bit i for cube map i).
    void ClearShadowCubemapsOf(std::uint32_t cubemaps);
    void BindShadowCubemaps();
    void UnbindShadowCubemaps();
    void BindShadowCubemapTexture(int unit);

    void ResizeMain(int32_t width, int32_t height);

    const ColorFrameBuffer& GetMain() const { return Main(); }
    // Null for an index outside 0 to 10.
    const ColorFrameBuffer* GetBloom(int index) const;
    const DepthFrameBuffer_Sampler_CubemapArray& GetShadowCubemaps() const { return *m_PointShadows; }
    // Null when the id is not a camera framebuffer.
    const ColorDepthFrameBuffer* GetCamera(int id) const;
    std::size_t GetCameraCount() const { return m_Cameras.size(); }

    // Whether the main colour buffer and the bloom chain have been made.
    bool HasMain() const { return m_Main != nullptr; }
    bool HasBloom() const { return m_Bloom[0] != nullptr; }

private:
    ColorFrameBuffer& Main() const;
    ColorFrameBuffer* Bloom(int index) const;
    ColorDepthFrameBuffer* Camera(int id) const;

    // Members go in reverse of their declaration: cameras, point shadows,
    // bloom 10 down to 0, main.
    mutable std::unique_ptr<ColorFrameBuffer> m_Main;
    mutable std::array<std::unique_ptr<ColorFrameBuffer>, kBloomLevels> m_Bloom;
    // The size the main colour buffer is made at (the last one asked for).
    int32_t m_MainWidth = kMainSize;
    int32_t m_MainHeight = kMainSize;
    std::unique_ptr<DepthFrameBuffer_Sampler_CubemapArray> m_PointShadows;
    std::unordered_map<int, std::unique_ptr<ColorDepthFrameBuffer>> m_Cameras;
};
