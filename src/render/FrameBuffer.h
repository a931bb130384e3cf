#pragma once

#include <GL/glew.h>

#include <cstdint>

// Off-screen render targets. Every colour target holds 16-bit floating-point
// RGBA. Constructors build the GL objects at once and leave the default
// framebuffer bound with the viewport at the new framebuffer's size; a
// framebuffer that is not complete prints a line and throws the integer 0.
class FrameBuffer {
public:
    FrameBuffer(int32_t width, int32_t height);
    virtual ~FrameBuffer();
    FrameBuffer(const FrameBuffer&) = delete;
    FrameBuffer& operator=(const FrameBuffer&) = delete;

    // Stores the new size; targets with textures re-specify them too.
    virtual void Resize(int32_t width, int32_t height);

    // Viewport to this framebuffer's size, then binds it to `target`.
    void Bind(GLenum target);
    // Binds the default framebuffer; the viewport is left as it is.
    void Unbind();

    uint32_t GetId() const { return m_Id; }
    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }

protected:
    uint32_t m_Id = 0;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
};

// One colour texture at GL_COLOR_ATTACHMENT0.
class ColorFrameBuffer : public FrameBuffer {
public:
    ColorFrameBuffer(int32_t width, int32_t height);
    ~ColorFrameBuffer() override;

    void Resize(int32_t width, int32_t height) override;
    void BindTexture(int32_t unit);

    uint32_t GetColorTexture() const { return m_ColorTexture; }

private:
    uint32_t m_ColorTexture = 0;
};

// A colour texture and a depth-stencil texture: one per camera.
class ColorDepthFrameBuffer : public FrameBuffer {
public:
    ColorDepthFrameBuffer(int32_t width, int32_t height);
    ~ColorDepthFrameBuffer() override;

    void Resize(int32_t width, int32_t height) override;
    void BindTexture(int32_t unit);

    uint32_t GetColorTexture() const { return m_ColorTexture; }
    uint32_t GetDepthStencilTexture() const { return m_DepthStencilTexture; }

private:
    uint32_t m_ColorTexture = 0;
    uint32_t m_DepthStencilTexture = 0;
};

// A depth cube-map array (layers cube maps of six faces), all layers attached
// at once, for point-light shadows. The constructor makes the framebuffer and
// texture objects; the texture gets its storage (1024 x 1024 x 180 depth
// texels are most of a gigabyte, which the driver may clear byte by byte) and
// is attached the first time the buffer or its texture is bound, so a program
// whose frames cast no point-light shadow never pays for it.
class DepthFrameBuffer_Sampler_CubemapArray : public FrameBuffer {
public:
    DepthFrameBuffer_Sampler_CubemapArray(int32_t width, int32_t height, int32_t layers);
    ~DepthFrameBuffer_Sampler_CubemapArray() override;

    // Gives the texture its storage and attaches it, once; the framebuffer
    // not complete then prints a line and throws the integer 0. Leaves the
    // framebuffer and texture bindings as they were.
    void EnsureStorage();
    bool HasStorage() const { return m_HasStorage; }

    void BindTexture(int32_t unit);

    uint32_t GetTexture() const { return m_Texture; }
    int32_t GetLayers() const { return m_Layers; }

private:
    uint32_t m_Texture = 0;
    int32_t m_Layers = 0;
    bool m_HasStorage = false;
};
