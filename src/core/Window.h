#pragma once

#include "platform/GLContext.h"
#include "platform/Messages.h"
#include "platform/Window.h"

#include <cstdint>
#include <memory>
#include <string>

// The program's one window: created at start-up, switched to borderless full
// screen, fed by the message pump, read by input, renderer and scenes.
class Window {
public:
    Window(const std::string& title, std::int32_t width, std::int32_t height, bool fullscreen);
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Registers the window class, takes the screen's size and creates the
    // visible window (entering full screen at once when asked to).
    void Create();
    // Switches between borderless full screen and the saved windowed state.
    void ToggleFullscreen();
    // Handles at most one pending message.
    void PumpMessage();
    void Destroy();

    platform::WindowHandle GetHandle() const { return m_Handle; }
    std::int32_t GetWidth() const { return m_Width; }
    std::int32_t GetHeight() const { return m_Height; }
    std::int32_t GetX() const { return m_X; }
    std::int32_t GetY() const { return m_Y; }
    bool IsRunning() const { return m_Running; }
    void SetRunning(bool running) { m_Running = running; }
    bool IsFocused() const { return m_Focused; }
    bool IsFullscreen() const { return m_Fullscreen; }
    const std::wstring& GetTitle() const { return m_Title; }
    platform::WindowClass GetWindowClass() const { return m_WindowClass; }

    // The procedure of the window class: every message of the window arrives
    // here (Dear ImGui's SDL back-end sees it first).
    static std::intptr_t WindowProc(const platform::Message& message);

    static constexpr const char* kClassName = "QELEngine";
    static constexpr std::uint32_t kClassStyle = platform::class_style::VerticalRedraw |
                                                 platform::class_style::HorizontalRedraw |
                                                 platform::class_style::OwnDeviceContext;
    static constexpr int kMenuName = 101;
    // The command that destroys the window.
    static constexpr std::uint16_t kCloseCommand = 40001;

private:
    void EnterFullscreen();
    void HandleMessage(const platform::Message& message);

    platform::WindowClass m_WindowClass{};
    platform::WindowHandle m_Handle = platform::kNoWindow;
    std::wstring m_Title;
    std::int32_t m_Width = 0;
    std::int32_t m_Height = 0;
    std::int32_t m_X = 0;
    std::int32_t m_Y = 0;
    bool m_Running = true;
    bool m_Focused = true;
    bool m_Fullscreen = false;
};

// The window global, empty until start-up creates the window.
extern std::unique_ptr<Window> g_Window;

// The window's device context, which the frame step swaps and the loading
// frame draws to; empty until start-up fills it.
struct DeviceContextHolder {
    platform::DeviceContext deviceContext{};
};
extern std::unique_ptr<DeviceContextHolder> g_DeviceContextHolder;
