#pragma once

#include "platform/Messages.h"

#include <cstdint>
#include <string>

// Top-level windows over SDL, described the way the engine's window code
// thinks of them: a registered class with a procedure, style bits, a
// placement to save and restore, and messages delivered to the procedure.
// Every window is made able to carry an OpenGL context.
//
// Handles are never reused; a call with a handle whose window is gone fails
// harmlessly (returns false, 0 or an empty value).
namespace platform {

using WindowProcedure = std::intptr_t (*)(const Message& message);

// Class style bits (kept in the record; they change nothing on SDL).
namespace class_style {
inline constexpr std::uint32_t VerticalRedraw = 0x0001;
inline constexpr std::uint32_t HorizontalRedraw = 0x0002;
inline constexpr std::uint32_t OwnDeviceContext = 0x0020;
} // namespace class_style

// Window style bits. A window with Caption or SizingFrame has a border;
// SizingFrame also makes it resizable. Minimized, Visible and Maximized are
// reported by GetStyle from the window's state and ignored by SetStyle.
namespace style {
inline constexpr std::uint32_t Popup = 0x80000000;
inline constexpr std::uint32_t Minimized = 0x20000000;
inline constexpr std::uint32_t Visible = 0x10000000;
inline constexpr std::uint32_t Maximized = 0x01000000;
inline constexpr std::uint32_t Caption = 0x00C00000;
inline constexpr std::uint32_t SystemMenu = 0x00080000;
inline constexpr std::uint32_t SizingFrame = 0x00040000;
inline constexpr std::uint32_t MinimizeBox = 0x00020000;
inline constexpr std::uint32_t MaximizeBox = 0x00010000;
inline constexpr std::uint32_t Overlapped = Caption | SystemMenu | SizingFrame | MinimizeBox | MaximizeBox;
} // namespace style

// Extended style bits: Topmost keeps the window above others; WindowEdge is
// kept in the record only.
namespace ex_style {
inline constexpr std::uint32_t Topmost = 0x00000008;
inline constexpr std::uint32_t WindowEdge = 0x00000100;
} // namespace ex_style

enum class ShowCommand : int {
    Hide = 0,
    ShowNormal = 1, // show, and leave maximized or minimized state
    ShowMinimized = 2,
    ShowMaximized = 3, // a window without border covers its whole screen
    Show = 5,
    Restore = 9,
};

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const Rect&) const = default;
};

// The restored (normal) client rectangle in screen coordinates and how the
// window is shown.
struct WindowPlacement {
    ShowCommand showCommand = ShowCommand::ShowNormal;
    Rect normalPosition{};
    bool operator==(const WindowPlacement&) const = default;
};

struct WindowClass {
    std::uint32_t style = 0;
    WindowProcedure procedure = nullptr;
    const void* instance = nullptr; // the program module (ProgramInstance)
    int menuName = 0; // a resource id; the program carries no menu resources, so no window has a menu
    std::string className;
};

// A token for the running program, stored in class records.
const void* ProgramInstance();

// Registers a class by name; false when the name is taken or the record has
// no name or procedure. On X11 the first class registered before the display
// opens gives every window its WM_CLASS.
bool RegisterWindowClass(const WindowClass& windowClass);

// Makes new windows ask for high-DPI drawing surfaces.
void EnableDpiAwareness();

// Creates a window of a registered class; x, y give the client area's
// upper-left corner on the screen, width and height its size. userData is
// stored before any message reaches the procedure. kNoWindow on failure.
WindowHandle CreateWindow(std::uint32_t exStyle, const std::string& className, const std::wstring& title,
                          std::uint32_t style, int x, int y, int width, int height, void* userData);

// Sends msg::Destroy to the procedure, hides the window and retires it; its
// handle is dead from then on. Pending messages for it are dropped.
bool DestroyWindow(WindowHandle window);

bool IsWindow(WindowHandle window);
void* GetWindowUserData(WindowHandle window);

// Returns whether the window was visible before the call.
bool ShowWindow(WindowHandle window, ShowCommand command);

// Style changes return the previous bits (0 when the window is gone).
std::uint32_t GetStyle(WindowHandle window);
std::uint32_t SetStyle(WindowHandle window, std::uint32_t bits);
std::uint32_t GetExStyle(WindowHandle window);
std::uint32_t SetExStyle(WindowHandle window, std::uint32_t bits);

bool GetPlacement(WindowHandle window, WindowPlacement& placement);
bool SetPlacement(WindowHandle window, const WindowPlacement& placement);

// Client area: size, and its upper-left corner on the screen.
bool GetClientSize(WindowHandle window, int& width, int& height);
bool GetClientPosition(WindowHandle window, int& x, int& y);

// Size of the primary screen in pixels; 0 when there is no display.
int ScreenWidth();
int ScreenHeight();

// What a procedure returns for a message it does not fully handle: a close
// request destroys the window; everything else returns 0.
std::intptr_t DefaultProcedure(const Message& message);

// The SDL_Window* behind a live handle (for Dear ImGui's SDL back-end).
void* NativeWindow(WindowHandle window);

} // namespace platform
