/*
 * Draws and presents one self-contained frame with a single picture. The picture is looked up by
 * path and loaded on the spot if needed, then drawn as one sprite between the start and the end of
 * an ImGui frame. The buffer swap comes last, so the image is complete when it is shown.
 */
#include "render/DrawSwap.h"

#include "components/settings/Settings.h"
#include "core/FrameTimer.h"
#include "core/Window.h"
#include "platform/GLError.h"
#include "render/MeshRenderingSystem.h"
#include "render/SpriteBatch.h"
#include "resources/PrimitiveMeshes.h"
#include "resources/ResourceMgr.h"
#include "resources/ShaderMgr.h"
#include "resources/TextureResource.h"

#include <GL/glew.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

namespace {

// The ImGui frame runs only once start-up has set ImGui and both back-ends up.
bool ImGuiReady() {
    return ImGui::GetCurrentContext() != nullptr && ImGui::GetIO().BackendRendererUserData != nullptr &&
           ImGui::GetIO().BackendPlatformUserData != nullptr;
}

} // namespace

void DrawSwap::OnDrawSwap(std::string path, Vector3 position, Vector3 scale) {
    // Asked once and kept, so that a frame begun here is also ended below.
    const bool imgui = ImGuiReady();
    if (imgui) {
        // The back-ends start their frames before ImGui::NewFrame, which works from the input and
        // display size they set.
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
    }

    // Straight into the window, cleared first so nothing of the last frame
    // shows around a picture with transparent parts.
    CheckGLError();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    CheckGLError();
    glViewport(0, 0, WindowClientWidth(), WindowClientHeight());
    CheckGLError();
    // The quad has to show whatever its depth and facing. Neither state is switched back on here.
    glDisable(GL_DEPTH_TEST);
    CheckGLError();
    glDisable(GL_CULL_FACE);
    CheckGLError();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    CheckGLError();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    TextureResource* picture = g_ResourceMgr.FindResourceByPath<TextureResource>(path);
    if (picture == nullptr) {
        g_ResourceMgr.LoadResource<TextureResource>(path);
        // Looked up again, because the load's own result is not used; if it is still missing, the
        // texture id below becomes 0.
        picture = g_ResourceMgr.FindResourceByPath<TextureResource>(path);
    }
    const GLuint textureId = picture != nullptr ? picture->GetTextureId() : 0;
    if (textureId != 0)
        picture->Bind(0);

    // Without a sprite program the quad is skipped, but the cleared window and the ImGui output
    // are still presented.
    if (UseSpriteProgram(textureId) != nullptr) {
        const Matrix4x4 model = Matrix4x4::Translation(position) * Matrix4x4::Scale(scale);
        const SpriteInstance quad =
            MakeSpriteInstance(model, Color(1.0f, 1.0f, 1.0f, 1.0f), 0.0f, 0.0f, 0.0f, false, false, false);
        // A batch of one instance: the quad's values are copied into the float vector that the
        // batch call takes.
        DrawPrimitiveBatch(1, std::vector<float>(quad.begin(), quad.end()));
        NotifyUIDraw({UIDrawRecord::Sprites, textureId, 1});
    }

    if (imgui) {
        // Drawn after the sprite, so ImGui output lies on top of the picture.
        ImGui::EndFrame();
        ImGui::Render();
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    }
    if (g_DeviceContextHolder)
        platform::SwapBuffers(g_DeviceContextHolder->deviceContext);
}
