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

// A depth cube-map array for point-light shadows: room for `layers` cube maps
// of six faces, all attached at once. The texture holds storage only for the
// cube maps in use: none until the first shadow pass with a light, then grown
// to the number of lights when more lights appear (at most the limit), and
// never shrunk. Each cube map of 1024 x 1024 depth faces is 24 MB, which the
// driver may clear byte by byte, so ten lights hold ten of them and the set
// of 30 (most of a gigabyte) is only made for a frame with 30 lights.
class DepthFrameBuffer_Sampler_CubemapArray : public FrameBuffer {
public:
    DepthFrameBuffer_Sampler_CubemapArray(int32_t width, int32_t height, int32_t layers);
    ~DepthFrameBuffer_Sampler_CubemapArray() override;

    // The storage for `cubemaps` cube maps (up to the layer count), grown to
    // that many when it holds fewer; the faces' depths are undefined after
    // a growth until they are cleared. The framebuffer not complete then
    // prints a line and throws the integer 0. Leaves the framebuffer and
    // texture bindings as they were.
    void Reserve(int32_t cubemaps);
    // Sets the depth of every face of the first `cubemaps` cube maps (up to
    // the storage) to the depth clear value, as a clear of the bound buffer
    // would, and leaves the other faces alone.
    void ClearFaces(int32_t cubemaps);
    // The same for the cube maps in `cubemaps` (bit i for cube map i, those
    // in the storage).
    void ClearCubemaps(uint32_t cubemaps);
    // The storage that holds `cubemaps` cube maps: exactly that many, at most
    // `limit`; 0 for none.
    static int32_t CapacityFor(int32_t cubemaps, int32_t limit);

    int32_t GetCapacity() const { return m_Capacity; }
    bool HasStorage() const { return m_Capacity > 0; }
    // How many faces the last ClearFaces cleared.
    int32_t GetLastClearedFaces() const { return m_LastClearedFaces; }

    void BindTexture(int32_t unit);

    uint32_t GetTexture() const { return m_Texture; }
    int32_t GetLayers() const { return m_Layers; }
    // A number no other storage of any cube-map array of the process had:
    // it changes with every growth (0 before the first).
    uint64_t GetStorageId() const { return m_StorageId; }

private:
    uint64_t m_StorageId = 0;
    uint32_t m_Texture = 0;
    int32_t m_Layers = 0;
    int32_t m_Capacity = 0;
    int32_t m_LastClearedFaces = 0;
};
