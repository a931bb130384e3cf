#include "core/Window.h"

#include "platform/Cursor.h"
#include "platform/Text.h"

#include <imgui.h>
#include <imgui_impl_sdl.h>

std::unique_ptr<Window> g_Window;
std::unique_ptr<DeviceContextHolder> g_DeviceContextHolder;

namespace {

// What full screen saves, shared by every window: the styles are captured at
// the first switch to full screen only, the placement at every switch.
struct FullscreenSave {
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    platform::WindowPlacement placement{};
};
FullscreenSave g_FullscreenSave;

// Caption and sizing frame.
constexpr std::uint32_t kFrameBits = 0x00C40000;

// Dear ImGui's SDL back-end watches every event of the window. Unlike a
// handler that may swallow a message, it only reports that it looked at one,
// so the window goes on to handle every message itself.
void ForwardToImGui(const platform::Message& message) {
    if (message.native == nullptr || ImGui::GetCurrentContext() == nullptr ||
        ImGui::GetIO().BackendPlatformUserData == nullptr) {
        return;
    }
    ImGui_ImplSDL2_ProcessEvent(static_cast<const SDL_Event*>(message.native));
}

} // namespace

Window::Window(const std::string& title, std::int32_t width, std::int32_t height, bool fullscreen)
    : m_Title(platform::WidenText(title)), m_Width(width), m_Height(height), m_Fullscreen(fullscreen) {}

void Window::Create() {
    m_WindowClass = {};
    m_WindowClass.style = kClassStyle;
    m_WindowClass.procedure = &Window::WindowProc;
    m_WindowClass.instance = platform::ProgramInstance();
    m_WindowClass.menuName = kMenuName;
    m_WindowClass.className = kClassName;
    platform::RegisterWindowClass(m_WindowClass); // a second window finds the class registered

    m_Width = platform::ScreenWidth();
    m_Height = platform::ScreenHeight();

    m_Handle = platform::CreateWindow(0, kClassName, m_Title, platform::style::Overlapped | platform::style::Visible,
                                      m_X, m_Y, m_Width, m_Height, this);
    if (m_Fullscreen && m_Handle != platform::kNoWindow) {
        EnterFullscreen();
    }
    platform::ShowCursor(true);
}

void Window::ToggleFullscreen() {
    if (m_Fullscreen) {
        m_Fullscreen = false;
        platform::SetStyle(m_Handle, g_FullscreenSave.style);
        platform::SetExStyle(m_Handle, g_FullscreenSave.exStyle);
        platform::ShowWindow(m_Handle, platform::ShowCommand::ShowNormal);
        platform::SetPlacement(m_Handle, g_FullscreenSave.placement);
        return;
    }
    m_Fullscreen = true;
    EnterFullscreen();
}

void Window::EnterFullscreen() {
    platform::GetPlacement(m_Handle, g_FullscreenSave.placement);
    if (g_FullscreenSave.style == 0) {
        g_FullscreenSave.style = platform::GetStyle(m_Handle);
    }
    if (g_FullscreenSave.exStyle == 0) {
        g_FullscreenSave.exStyle = platform::GetExStyle(m_Handle);
    }
    platform::SetStyle(m_Handle, (g_FullscreenSave.style & ~kFrameBits) | platform::style::Popup);
    platform::SetExStyle(m_Handle,
                         (g_FullscreenSave.exStyle & ~platform::ex_style::WindowEdge) | platform::ex_style::Topmost);
    platform::ShowWindow(m_Handle, platform::ShowCommand::ShowMaximized);
}

void Window::PumpMessage() {
    platform::Message message;
    if (!platform::PollMessage(message)) {
        return;
    }
    // A quit belongs to no window, so dispatching would drop it; a quit taken
    // here (say SIGTERM's) must still stop the window.
    if (message.id == platform::msg::Quit) {
        HandleMessage(message);
        return;
    }
    platform::DispatchMessage(message);
}

void Window::Destroy() { platform::DestroyWindow(m_Handle); }

std::intptr_t Window::WindowProc(const platform::Message& message) {
    ForwardToImGui(message);
    if (auto* self = static_cast<Window*>(platform::GetWindowUserData(message.window))) {
        self->HandleMessage(message);
    }
    return platform::DefaultProcedure(message);
}

void Window::HandleMessage(const platform::Message& message) {
    namespace msg = platform::msg;
    switch (message.id) {
    case msg::Close:
    case msg::Destroy:
    case msg::Quit:
        m_Running = false;
        platform::PostQuit(0);
        break;
    case msg::Move:
        m_X = static_cast<std::int16_t>(platform::LowWord(static_cast<std::uintptr_t>(message.lParam)));
        m_Y = static_cast<std::int16_t>(platform::HighWord(static_cast<std::uintptr_t>(message.lParam)));
        break;
    case msg::Size:
        m_Width = platform::LowWord(static_cast<std::uintptr_t>(message.lParam));
        m_Height = platform::HighWord(static_cast<std::uintptr_t>(message.lParam));
        break;
    case msg::Activate:
    case msg::ActivateApp:
        m_Focused = message.wParam != 0;
        break;
    case msg::Command:
        if (platform::LowWord(message.wParam) == kCloseCommand) {
            platform::DestroyWindow(message.window);
        }
        break;
    default:
        break;
    }
}
