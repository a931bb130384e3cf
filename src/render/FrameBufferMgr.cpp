/*
 * Owns the renderer's framebuffers: the main target, the bloom chain, one per camera and the
 * point-light shadow array. The shadow array is made with the manager, the main target and bloom
 * chain on first use, and camera framebuffers on request. Those made on first use may be needed in
 * the middle of a pass, so their construction is wrapped to restore the OpenGL bindings. Calls
 * with an unknown camera id or a bloom index out of range do nothing.
 */
#include "render/FrameBufferMgr.h"

#include "render/OpenGLContext.h"

namespace {

// Runs `make` and then puts back what a framebuffer's construction changes:
// the bound draw and read framebuffers, the viewport and the active unit's
// 2-D texture, so that a buffer made in the middle of a pass does not
// redirect it.
template <typename Fn>
void KeepingBindings(Fn make) {
    GLint draw = 0, read = 0, texture = 0;
    GLint viewport[4] = {0, 0, 0, 0};
    // Draw and read are saved apart because binding GL_FRAMEBUFFER, as the constructors do,
    // overwrites both.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glGetIntegerv(GL_VIEWPORT, viewport);
    make();
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    CheckGLError();
}

} // namespace

FrameBufferMgr::FrameBufferMgr() {
    // Makes OpenGL calls, so the context must be current by now. The depth storage itself waits
    // for ReserveShadowCubemaps.
    m_PointShadows =
        std::make_unique<DepthFrameBuffer_Sampler_CubemapArray>(kShadowSize, kShadowSize, kShadowCubemaps);
}

FrameBufferMgr::~FrameBufferMgr() = default;

ColorFrameBuffer& FrameBufferMgr::Main() const {
    // Built at the size last given to ResizeMain, or at the initial one if there was none.
    if (!m_Main) {
        KeepingBindings([this] { m_Main = std::make_unique<ColorFrameBuffer>(m_MainWidth, m_MainHeight); });
    }
    return *m_Main;
}

ColorFrameBuffer* FrameBufferMgr::Bloom(int index) const {
    // Checked before anything is built, so a bad index does not create the chain.
    if (index < 0 || index >= kBloomLevels) {
        return nullptr;
    }
    // The first valid request builds every level, not just the one asked for.
    if (!HasBloom()) {
        // Each even level halves the size for the next two: 960x540, 480x270 (1, 2),
        // 240x135 (3, 4), 120x67 (5, 6), 60x33 (7, 8), 30x16 (9, 10).
        KeepingBindings([this] {
            float width = 960.0f;
            float height = 540.0f;
            for (int i = 0; i < kBloomLevels; ++i) {
                m_Bloom[static_cast<std::size_t>(i)] =
                    std::make_unique<ColorFrameBuffer>(static_cast<int32_t>(width), static_cast<int32_t>(height));
                if (i % 2 == 0) {
                    // The size is cut to whole pixels at each step: half of 135 is 67.5 and
                    // becomes 67, and half of that becomes 33.
                    width = static_cast<float>(static_cast<int32_t>(width * 0.5f));
                    height = static_cast<float>(static_cast<int32_t>(height * 0.5f));
                }
            }
        });
    }
    return m_Bloom[static_cast<std::size_t>(index)].get();
}

// The returned pointer is only borrowed; it dangles once ReleaseCameraFrameBuffer is called for
// this id.
ColorDepthFrameBuffer* FrameBufferMgr::Camera(int id) const {
    auto it = m_Cameras.find(id);
    return it == m_Cameras.end() ? nullptr : it->second.get();
}

const ColorFrameBuffer* FrameBufferMgr::GetBloom(int index) const { return Bloom(index); }

const ColorDepthFrameBuffer* FrameBufferMgr::GetCamera(int id) const { return Camera(id); }

int FrameBufferMgr::CreateCameraFrameBuffer(int32_t width, int32_t height) {
    auto framebuffer = std::make_unique<ColorDepthFrameBuffer>(width, height);
    // The OpenGL framebuffer name doubles as the id, so it is unique among live framebuffers, but
    // OpenGL may hand it out again after a release.
    const int id = static_cast<int>(framebuffer->GetId());
    m_Cameras[id] = std::move(framebuffer);
    return id;
}

// Erasing destroys the framebuffer and its textures, so the context must be current. An unknown id
// is ignored.
void FrameBufferMgr::ReleaseCameraFrameBuffer(int id) { m_Cameras.erase(id); }

void FrameBufferMgr::BindById(int id) {
    if (ColorDepthFrameBuffer* camera = Camera(id)) {
        camera->Bind(GL_FRAMEBUFFER);
    }
}

// The id only decides whether anything happens: Unbind binds the default framebuffer, whichever
// one was bound before.
void FrameBufferMgr::UnbindById(int id) {
    if (ColorDepthFrameBuffer* camera = Camera(id)) {
        camera->Unbind();
    }
}

void FrameBufferMgr::BindTextureById(int id, int unit) {
    if (ColorDepthFrameBuffer* camera = Camera(id)) {
        camera->BindTexture(unit);
    }
}

void FrameBufferMgr::BindBloom(int index) {
    // Through Bloom, even a bind can build the whole chain the first time.
    if (ColorFrameBuffer* bloom = Bloom(index)) {
        bloom->Bind(GL_FRAMEBUFFER);
    }
}

void FrameBufferMgr::UnbindBloom(int index) {
    if (ColorFrameBuffer* bloom = Bloom(index)) {
        bloom->Unbind();
    }
}

void FrameBufferMgr::BindBloomTexture(int index, int unit) {
    if (ColorFrameBuffer* bloom = Bloom(index)) {
        bloom->BindTexture(unit);
    }
}

// Has to come before the clears and the shadow pass, since the clears only reach cube maps that
// already have storage.
void FrameBufferMgr::ReserveShadowCubemaps(int cubemaps) { m_PointShadows->Reserve(cubemaps); }

void FrameBufferMgr::ClearShadowCubemaps(int cubemaps) { m_PointShadows->ClearFaces(cubemaps); }

void FrameBufferMgr::ClearShadowCubemapsOf(std::uint32_t cubemaps) { m_PointShadows->ClearCubemaps(cubemaps); }

void FrameBufferMgr::BindShadowCubemaps() { m_PointShadows->Bind(GL_FRAMEBUFFER); }

void FrameBufferMgr::UnbindShadowCubemaps() { m_PointShadows->Unbind(); }

void FrameBufferMgr::BindShadowCubemapTexture(int unit) { m_PointShadows->BindTexture(unit); }

void FrameBufferMgr::ResizeMain(int32_t width, int32_t height) {
    // Stored even when there is no main target yet, so that Main later builds it at this size; an
    // existing one is resized at once.
    m_MainWidth = width;
    m_MainHeight = height;
    if (m_Main) {
        m_Main->Resize(width, height);
    }
}
