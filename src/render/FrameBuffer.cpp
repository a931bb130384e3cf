/*
 * Builds, resizes, binds and destroys the OpenGL framebuffers and the textures attached to them.
 * The base class owns the framebuffer name and the size, while the derived classes own their
 * textures and respecify them in place, so texture names stay the same across a resize. The shadow
 * cube-map array is built in two stages: its constructor makes an empty texture, and Reserve must
 * give it storage before there are faces to clear or draw into. All of this, destructors included,
 * needs a current OpenGL context.
 */
#include "render/FrameBuffer.h"

#include "render/OpenGLContext.h"

#include <algorithm>
#include <iostream>

namespace {

// Level 0 of the bound GL_TEXTURE_2D as an empty RGBA16F image, linear
// filtering, clamped to the edge.
void SpecifyColorTexture(int32_t width, int32_t height) {
    CheckGLError();
    // The null data pointer allocates the image without filling it, so its contents are undefined
    // until something clears or draws it. Calling this again on the same texture replaces the old
    // image.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, width, height, 0, GL_RGBA, GL_FLOAT, nullptr);
    CheckGLError();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    CheckGLError();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    CheckGLError();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    CheckGLError();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Makes a colour texture for the bound framebuffer and attaches it.
uint32_t CreateColorAttachment(int32_t width, int32_t height) {
    GLuint texture = 0;
    CheckGLError();
    glGenTextures(1, &texture);
    CheckGLError();
    glBindTexture(GL_TEXTURE_2D, texture);
    SpecifyColorTexture(width, height);
    CheckGLError();
    // The texture stays bound to the active unit on return.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    return texture;
}

void SpecifyDepthStencilTexture(int32_t width, int32_t height) {
    CheckGLError();
    // Depth and stencil share one packed image, 24 bits and 8 bits per pixel, so one texture
    // serves both attachments.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8, width, height, 0, GL_DEPTH_STENCIL,
                 GL_UNSIGNED_INT_24_8, nullptr);
}

// The line of a framebuffer that is not complete, then the integer 0 thrown.
[[noreturn]] void FailIncomplete(std::ostream& stream) {
    stream << "ERROR::FRAMEBUFFER:: Framebuffer is not complete!\n";
    // Flushed before the throw, so the line is out even if nothing catches the exception and the
    // program ends.
    stream.flush();
    throw 0;
}

// Completeness of the bound framebuffer: when it is not complete the message
// goes to `stream` and the integer 0 is thrown. Binds the default framebuffer.
void RequireComplete(std::ostream& stream) {
    CheckGLError();
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        // Unbound before throwing, so the caller's cleanup does not run with the incomplete
        // framebuffer still bound.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        FailIncomplete(stream);
    }
    CheckGLError();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Runs `respecify` with `fbo` bound to GL_FRAMEBUFFER and `texture` to
// GL_TEXTURE_2D, putting back both bindings afterwards so that a resize in
// the middle of a pass does not redirect it.
template <typename Fn>
void WithBound(uint32_t fbo, uint32_t texture, Fn respecify) {
    GLint previousFbo = 0;
    GLint previousTexture = 0;
    // Both bindings are read before either is changed. The texture binding belongs to the active
    // unit, so `respecify` must not switch units, or the old texture would be put back on the
    // wrong one.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFbo);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    CheckGLError();
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    CheckGLError();
    glBindTexture(GL_TEXTURE_2D, texture);
    respecify();
    CheckGLError();
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFbo));
}

// Leaves `unit` as the active texture unit, so later texture binds go there until another unit is
// chosen.
void BindTexture2D(int32_t unit, uint32_t texture) {
    CheckGLError();
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    CheckGLError();
    glBindTexture(GL_TEXTURE_2D, texture);
}

} // namespace

// ---------------------------------------------------------------------------

FrameBuffer::FrameBuffer(int32_t width, int32_t height) : m_Width(width), m_Height(height) {
    CheckGLError();
    // This only reserves a name; OpenGL creates the framebuffer object when the name is first
    // bound, which the derived constructors do.
    glGenFramebuffers(1, &m_Id);
}

// Runs after the derived destructor, when the textures are already gone. If this framebuffer is
// still bound, deleting it makes OpenGL fall back to the default framebuffer.
FrameBuffer::~FrameBuffer() {
    CheckGLError();
    glDeleteFramebuffers(1, &m_Id);
}

// Only the numbers change here. Bind takes its viewport from them, so the overrides call this as
// well as respecifying their textures.
void FrameBuffer::Resize(int32_t width, int32_t height) {
    m_Width = width;
    m_Height = height;
}

void FrameBuffer::Bind(GLenum target) {
    CheckGLError();
    glViewport(0, 0, m_Width, m_Height);
    CheckGLError();
    glBindFramebuffer(target, m_Id);
}

void FrameBuffer::Unbind() {
    CheckGLError();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// ---------------------------------------------------------------------------

ColorFrameBuffer::ColorFrameBuffer(int32_t width, int32_t height) : FrameBuffer(width, height) {
    CheckGLError();
    glViewport(0, 0, width, height);
    CheckGLError();
    glBindFramebuffer(GL_FRAMEBUFFER, m_Id);
    m_ColorTexture = CreateColorAttachment(width, height);
    try {
        RequireComplete(std::cerr);
    } catch (...) {
        // When a constructor throws, its own destructor does not run, so the texture is deleted by
        // hand. The base part is already built, and its destructor frees the framebuffer.
        glDeleteTextures(1, &m_ColorTexture);
        throw;
    }
}

ColorFrameBuffer::~ColorFrameBuffer() {
    CheckGLError();
    glBindFramebuffer(GL_FRAMEBUFFER, m_Id);
    CheckGLError();
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
    CheckGLError();
    glDeleteTextures(1, &m_ColorTexture);
}

void ColorFrameBuffer::Resize(int32_t width, int32_t height) {
    FrameBuffer::Resize(width, height);
    WithBound(m_Id, m_ColorTexture, [&] {
        SpecifyColorTexture(width, height);
        CheckGLError();
        // Attached again after the new image is specified, with the framebuffer bound by
        // WithBound.
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_ColorTexture, 0);
    });
}

void ColorFrameBuffer::BindTexture(int32_t unit) { BindTexture2D(unit, m_ColorTexture); }

// ---------------------------------------------------------------------------

ColorDepthFrameBuffer::ColorDepthFrameBuffer(int32_t width, int32_t height) : FrameBuffer(width, height) {
    CheckGLError();
    glViewport(0, 0, width, height);
    CheckGLError();
    glBindFramebuffer(GL_FRAMEBUFFER, m_Id);
    m_ColorTexture = CreateColorAttachment(width, height);
    CheckGLError();
    // glCreateTextures makes a complete texture object of the given target at once, where
    // glGenTextures only reserves a name until the first bind.
    glCreateTextures(GL_TEXTURE_2D, 1, &m_DepthStencilTexture);
    CheckGLError();
    glBindTexture(GL_TEXTURE_2D, m_DepthStencilTexture);
    SpecifyDepthStencilTexture(width, height);
    CheckGLError();
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, m_DepthStencilTexture, 0);
    try {
        RequireComplete(std::cerr);
    } catch (...) {
        // As in ColorFrameBuffer, only the base destructor runs after a throw here, so both
        // textures are freed by hand.
        glDeleteTextures(1, &m_DepthStencilTexture);
        glDeleteTextures(1, &m_ColorTexture);
        throw;
    }
}

ColorDepthFrameBuffer::~ColorDepthFrameBuffer() {
    CheckGLError();
    // Bound so that the detach below acts on this framebuffer. OpenGL also detaches a deleted
    // texture from the bound framebuffer, which covers the colour texture.
    glBindFramebuffer(GL_FRAMEBUFFER, m_Id);
    CheckGLError();
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
    CheckGLError();
    glDeleteTextures(1, &m_DepthStencilTexture);
    CheckGLError();
    glDeleteTextures(1, &m_ColorTexture);
}

void ColorDepthFrameBuffer::Resize(int32_t width, int32_t height) {
    FrameBuffer::Resize(width, height);
    WithBound(m_Id, m_ColorTexture, [&] {
        SpecifyColorTexture(width, height);
        CheckGLError();
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_ColorTexture, 0);
        CheckGLError();
        // WithBound has bound only the colour texture, so the depth-stencil texture is bound here
        // for its own respecification. WithBound still puts back the caller's texture afterwards.
        // Both images must change together to keep the same size.
        glBindTexture(GL_TEXTURE_2D, m_DepthStencilTexture);
        SpecifyDepthStencilTexture(width, height);
        CheckGLError();
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, m_DepthStencilTexture, 0);
    });
}

void ColorDepthFrameBuffer::BindTexture(int32_t unit) { BindTexture2D(unit, m_ColorTexture); }

// ---------------------------------------------------------------------------

DepthFrameBuffer_Sampler_CubemapArray::DepthFrameBuffer_Sampler_CubemapArray(int32_t width, int32_t height,
                                                                             int32_t layers)
    : FrameBuffer(width, height), m_Layers(layers) {
    std::cout << "DepthFrameBuffer_Sampler_CubemapArray created" << std::endl;
    CheckGLError();
    // Only the texture's parameters are set here. It has no image yet, so it is neither attached
    // nor checked for completeness; Reserve does both once there is storage.
    glGenTextures(1, &m_Texture);
    CheckGLError();
    glBindTexture(GL_TEXTURE_CUBE_MAP_ARRAY, m_Texture);
    CheckGLError();
    glTexParameteri(GL_TEXTURE_CUBE_MAP_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    CheckGLError();
    glTexParameteri(GL_TEXTURE_CUBE_MAP_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    CheckGLError();
    glTexParameteri(GL_TEXTURE_CUBE_MAP_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    CheckGLError();
    glTexParameteri(GL_TEXTURE_CUBE_MAP_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    CheckGLError();
    glTexParameteri(GL_TEXTURE_CUBE_MAP_ARRAY, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    CheckGLError();
    glBindTexture(GL_TEXTURE_CUBE_MAP_ARRAY, 0);

    CheckGLError();
    glViewport(0, 0, width, height);
    CheckGLError();
    // This first bind also creates the framebuffer object behind the name, which the calls by name
    // in Reserve rely on.
    glBindFramebuffer(GL_FRAMEBUFFER, m_Id);
    CheckGLError();
    // There is no colour attachment, so colour output and colour reads are turned off. The setting
    // is stored in the framebuffer and needs making only once.
    glDrawBuffer(GL_NONE);
    CheckGLError();
    glReadBuffer(GL_NONE);
    CheckGLError();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

int32_t DepthFrameBuffer_Sampler_CubemapArray::CapacityFor(int32_t cubemaps, int32_t limit) {
    // With a limit of 30, a request for 10 gives 10, 40 gives 30, and 0 or a negative number gives
    // 0.
    if (cubemaps <= 0 || limit <= 0)
        return 0;
    return std::min(cubemaps, limit);
}

void DepthFrameBuffer_Sampler_CubemapArray::Reserve(int32_t cubemaps) {
    const int32_t capacity = CapacityFor(cubemaps, m_Layers);
    // Covers a request for nothing as well as one that already fits: holding 10, a request for 4
    // keeps all 10.
    if (capacity <= m_Capacity)
        return;
    m_Capacity = capacity; // one attempt: a failure below ends the program
    // Shared by all arrays of the process and raised before use, so the first storage gets 1 and 0
    // keeps meaning none.
    static uint64_t storages = 0;
    m_StorageId = ++storages;
    GLint previousTexture = 0;
    CheckGLError();
    glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP_ARRAY, &previousTexture);
    CheckGLError();
    glBindTexture(GL_TEXTURE_CUBE_MAP_ARRAY, m_Texture);
    CheckGLError();
    // The depth of a cube-map array counts faces, not cubes: 10 cube maps need 60 layers. The old
    // image is replaced, not copied, so earlier shadow depths are lost.
    glTexImage3D(GL_TEXTURE_CUBE_MAP_ARRAY, 0, GL_DEPTH_COMPONENT, m_Width, m_Height, m_Capacity * 6, 0,
                 GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    CheckGLError();
    glBindTexture(GL_TEXTURE_CUBE_MAP_ARRAY, static_cast<GLuint>(previousTexture));
    CheckGLError();
    // Attaching the texture without naming a layer makes the attachment layered, so one pass can
    // reach every face. Working by name leaves the bound framebuffer alone.
    glNamedFramebufferTexture(m_Id, GL_DEPTH_ATTACHMENT, m_Texture, 0);
    CheckGLError();
    if (glCheckNamedFramebufferStatus(m_Id, GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        FailIncomplete(std::cout);
}

void DepthFrameBuffer_Sampler_CubemapArray::ClearFaces(int32_t cubemaps) {
    // With storage for 10 cube maps, a request for 4 clears 24 faces, one for 12 is cut to 60, and
    // a negative one clears nothing.
    const int32_t faces = std::min(std::max(cubemaps, 0), m_Capacity) * 6;
    m_LastClearedFaces = faces;
    if (faces == 0)
        return;
    GLfloat depth = 1.0f;
    CheckGLError();
    // Both clears below take their depth as an argument and do not read the glClearDepth state, so
    // it is fetched here.
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &depth);
    CheckGLError();
    // Every face in use: a clear of the whole layered buffer, which the
    // driver queues with the drawing; otherwise the faces alone, by a texture
    // clear (which may wait for the drawing before it).
    if (faces == m_Capacity * 6)
        glClearNamedFramebufferfv(m_Id, GL_DEPTH, 0, &depth);
    else
        glClearTexSubImage(m_Texture, 0, 0, 0, 0, m_Width, m_Height, faces, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
}

void DepthFrameBuffer_Sampler_CubemapArray::ClearCubemaps(uint32_t cubemaps) {
    m_LastClearedFaces = 0;
    GLfloat depth = 1.0f;
    CheckGLError();
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &depth);
    // The mask has 32 bits, and shifting by 32 or more would be undefined, so the loop stops there
    // even if the storage is larger.
    for (int32_t i = 0; i < m_Capacity && i < 32; ++i) {
        if (((cubemaps >> static_cast<uint32_t>(i)) & 1u) == 0)
            continue;
        CheckGLError();
        // Cube map i starts at face i * 6. With storage for 3, a mask of 5 (bits 0 and 2) clears
        // faces 0 to 5 and 12 to 17, and the count ends at 12.
        glClearTexSubImage(m_Texture, 0, 0, 0, i * 6, m_Width, m_Height, 6, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
        m_LastClearedFaces += 6;
    }
}

DepthFrameBuffer_Sampler_CubemapArray::~DepthFrameBuffer_Sampler_CubemapArray() {
    std::cout << "DepthFrameBuffer_Sampler_CubemapArray destroyed" << std::endl;
    CheckGLError();
    // Bound so that the depth texture can be detached before it is deleted.
    glBindFramebuffer(GL_FRAMEBUFFER, m_Id);
    CheckGLError();
    glFramebufferTexture(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, 0, 0);
    CheckGLError();
    glDeleteTextures(1, &m_Texture);
}

void DepthFrameBuffer_Sampler_CubemapArray::BindTexture(int32_t unit) {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_CUBE_MAP_ARRAY, m_Texture);
}
