/*
 * Keeps top-level windows as records keyed by handle and turns style bits, show commands and
 * placements into SDL calls. A class must be registered before a window is made from it, because
 * the window's record takes its procedure from the class. SDL is asked for visibility, minimizing
 * and position, but maximizing is also tracked in the record, since a borderless window laid over
 * the screen is not maximized as far as SDL knows. The class table, window table and handle
 * counter are shared by the whole process, and calls belong on the thread that runs SDL video.
 */
#include "platform/Window.h"

#include "platform/LeakCheck.h"
#include "platform/SdlVideo.h"
#include "platform/Text.h"
#include "platform/WindowRegistry.h"

#include <cstdlib>
#include <iostream>
#include <map>
#include <unordered_map>

namespace platform {
namespace {

// Built on first use, so a class can be registered even while other static objects are still being
// initialised.
std::unordered_map<std::string, WindowClass>& Classes() {
    static std::unordered_map<std::string, WindowClass> classes;
    return classes;
}

// Ordered so that ForEachWindow visits windows in creation order.
std::map<WindowHandle, detail::WindowRecord>& Windows() {
    static std::map<WindowHandle, detail::WindowRecord> windows;
    return windows;
}

// Only counts up, so an old handle cannot reach a newer window, and key order in the window map is
// creation order.
WindowHandle g_NextHandle = 1;
bool g_DpiAware = false;

// Caption is made of two bits, and either of them is enough to count as a border.
bool HasBorder(std::uint32_t bits) { return (bits & (style::Caption | style::SizingFrame)) != 0; }

// Right and bottom lie just past the window: position 100, 50 and size 800 by 600 give 100, 50,
// 900, 650.
Rect CurrentRect(SDL_Window* w) {
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetWindowPosition(w, &x, &y);
    SDL_GetWindowSize(w, &width, &height);
    return {x, y, x + width, y + height};
}

void PlaceAt(SDL_Window* w, const Rect& r) {
    SDL_SetWindowPosition(w, r.left, r.top);
    SDL_SetWindowSize(w, r.right - r.left, r.bottom - r.top);
}

void Maximize(detail::WindowRecord& rec) {
    const Uint32 flags = SDL_GetWindowFlags(rec.sdl);
    if ((flags & SDL_WINDOW_MINIMIZED) != 0) {
        SDL_RestoreWindow(rec.sdl);
    }
    // The normal rectangle is saved only when coming from the normal state. Maximizing twice would
    // otherwise overwrite it with the maximized one, and Restore would have nothing to go back to.
    if (!rec.coversScreen && !rec.maximizedBySdl) {
        rec.normal = CurrentRect(rec.sdl);
    }
    if (HasBorder(rec.style)) {
        // A framed window is maximized by the window manager (work area).
        rec.coversScreen = false;
        rec.maximizedBySdl = true;
        SDL_MaximizeWindow(rec.sdl);
        return;
    }
    // A window without border covers its whole screen.
    int display = SDL_GetWindowDisplayIndex(rec.sdl);
    // SDL answers with a negative index on failure; the first display is used then.
    if (display < 0) {
        display = 0;
    }
    SDL_Rect bounds{};
    // Without bounds the window stays where it is and the state flags are left alone.
    if (SDL_GetDisplayBounds(display, &bounds) != 0) {
        return;
    }
    rec.coversScreen = true;
    rec.maximizedBySdl = false;
    PlaceAt(rec.sdl, {bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h});
}

// Undoes SDL's state and the record's state separately. A borderless window over the screen may
// carry only the record's flag, so it has to be put back by hand; a window that was merely
// minimized keeps the position SDL gives it.
void Restore(detail::WindowRecord& rec) {
    const Uint32 flags = SDL_GetWindowFlags(rec.sdl);
    if ((flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) != 0) {
        SDL_RestoreWindow(rec.sdl);
    }
    if (rec.coversScreen || rec.maximizedBySdl) {
        rec.coversScreen = false;
        rec.maximizedBySdl = false;
        PlaceAt(rec.sdl, rec.normal);
    }
}

} // namespace

namespace detail {

// The pointer survives other windows being added or removed, since map nodes do not move, but it
// dangles once this window is erased.
WindowRecord* FindWindow(WindowHandle window) {
    auto it = Windows().find(window);
    return it == Windows().end() ? nullptr : &it->second;
}

// A destroyed window's id finds nothing, even though its SDL window still exists, because its
// record is gone.
WindowHandle HandleFromSdlWindowId(Uint32 id) {
    for (auto& [handle, rec] : Windows()) {
        if (SDL_GetWindowID(rec.sdl) == id) {
            return handle;
        }
    }
    return kNoWindow;
}

// The visitor must not destroy the window it is given: that would erase the entry the loop stands
// on.
void ForEachWindow(const std::function<void(WindowHandle, WindowRecord&)>& visit) {
    for (auto& [handle, rec] : Windows()) {
        visit(handle, rec);
    }
}

} // namespace detail

// Only the address matters; it is unique within the program and the same on every call.
const void* ProgramInstance() {
    static const char token = 0;
    return &token;
}

bool RegisterWindowClass(const WindowClass& windowClass) {
    if (windowClass.className.empty() || windowClass.procedure == nullptr) {
        return false;
    }
    // The table stores a copy, and a taken name keeps its first record.
    if (!Classes().emplace(windowClass.className, windowClass).second) {
        return false;
    }
    // SDL names every window to the X server by one class, read when the
    // display opens: the first class registered before that is the one
    // (unless the environment already names one).
    if (!detail::VideoStarted()) {
        setenv("SDL_VIDEO_X11_WMCLASS", windowClass.className.c_str(), 0);
    }
    return true;
}

void EnableDpiAwareness() { g_DpiAware = true; }

WindowHandle CreateWindow(std::uint32_t exStyle, const std::string& className, const std::wstring& title,
                          std::uint32_t bits, int x, int y, int width, int height, void* userData) {
    auto cls = Classes().find(className);
    // The class is checked first, so an unknown name does not start SDL.
    if (cls == Classes().end() || !detail::EnsureVideo()) {
        return kNoWindow;
    }
    // The drawing surface's pixel format is fixed when the window is made:
    // 8-bit red, green and blue, a 24-bit depth buffer, double buffered.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    Uint32 flags = SDL_WINDOW_OPENGL;
    flags |= (bits & style::Visible) != 0 ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    if (!HasBorder(bits)) {
        flags |= SDL_WINDOW_BORDERLESS;
    }
    if ((bits & style::SizingFrame) != 0) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    if ((exStyle & ex_style::Topmost) != 0) {
        flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    }
    if (g_DpiAware) {
        flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    }
    SDL_Window* sdl = SDL_CreateWindow(NarrowText(title).c_str(), x, y, width, height, flags);
    if (sdl == nullptr) {
        std::cerr << "Window could not be created: " << SDL_GetError() << std::endl;
        return kNoWindow;
    }
    KeepGlDriverMapped(); // SDL probes GL with a context of its own on the first window
    const WindowHandle handle = g_NextHandle++;
    detail::WindowRecord rec;
    rec.sdl = sdl;
    rec.procedure = cls->second.procedure;
    // State bits are left out because GetStyle works them out afresh from the live window.
    rec.style = bits & ~(style::Visible | style::Minimized | style::Maximized);
    rec.exStyle = exStyle;
    rec.userData = userData;
    // Read back from SDL, as the window system may not have granted exactly what was asked for.
    rec.normal = CurrentRect(sdl);
    Windows().emplace(handle, rec);
    return handle;
}

bool DestroyWindow(WindowHandle window) {
    if (detail::FindWindow(window) == nullptr) {
        return false;
    }
    SendMessage(window, msg::Destroy, 0, 0);
    // Looked up again after the procedure has run, since a pointer taken before the message could
    // dangle.
    detail::WindowRecord* rec = detail::FindWindow(window);
    if (rec == nullptr) { // the procedure destroyed it already
        return true;
    }
    // The SDL window itself lives on, hidden, until SDL shuts down at exit:
    // code outside this layer (Dear ImGui's back-end) may still hold it.
    SDL_HideWindow(rec->sdl);
    // The SDL window is not destroyed, so any mouse confinement has to be lifted explicitly.
    SDL_SetWindowMouseRect(rec->sdl, nullptr);
    // The record pointer is dead after this line, so SDL calls through it come first.
    Windows().erase(window);
    detail::DropMessagesFor(window);
    return true;
}

bool IsWindow(WindowHandle window) { return detail::FindWindow(window) != nullptr; }

void* GetWindowUserData(WindowHandle window) {
    detail::WindowRecord* rec = detail::FindWindow(window);
    return rec == nullptr ? nullptr : rec->userData;
}

bool ShowWindow(WindowHandle window, ShowCommand command) {
    detail::WindowRecord* rec = detail::FindWindow(window);
    if (rec == nullptr) {
        return false;
    }
    const bool wasVisible = (SDL_GetWindowFlags(rec->sdl) & SDL_WINDOW_SHOWN) != 0;
    switch (command) {
    case ShowCommand::Hide:
        // The maximized flags are kept while hidden, so a later Show brings the window back as it
        // was.
        SDL_HideWindow(rec->sdl);
        break;
    case ShowCommand::ShowNormal:
    case ShowCommand::Restore:
        SDL_ShowWindow(rec->sdl);
        Restore(*rec);
        break;
    case ShowCommand::ShowMinimized:
        SDL_ShowWindow(rec->sdl);
        SDL_MinimizeWindow(rec->sdl);
        break;
    case ShowCommand::ShowMaximized:
        SDL_ShowWindow(rec->sdl);
        Maximize(*rec);
        break;
    case ShowCommand::Show:
        SDL_ShowWindow(rec->sdl);
        break;
    }
    return wasVisible;
}

std::uint32_t GetStyle(WindowHandle window) {
    detail::WindowRecord* rec = detail::FindWindow(window);
    if (rec == nullptr) {
        return 0;
    }
    const Uint32 flags = SDL_GetWindowFlags(rec->sdl);
    std::uint32_t bits = rec->style;
    if ((flags & SDL_WINDOW_SHOWN) != 0) {
        bits |= style::Visible;
    }
    // Minimized wins over maximized: a window minimized from the maximized state reports only
    // Minimized, while the record remembers the rest.
    if ((flags & SDL_WINDOW_MINIMIZED) != 0) {
        bits |= style::Minimized;
    } else if (rec->coversScreen || rec->maximizedBySdl) {
        bits |= style::Maximized;
    }
    return bits;
}

std::uint32_t SetStyle(WindowHandle window, std::uint32_t bits) {
    // Taken before the change and includes the state bits. The value can be handed back to
    // SetStyle later, which masks those bits out.
    const std::uint32_t previous = GetStyle(window);
    detail::WindowRecord* rec = detail::FindWindow(window);
    if (rec == nullptr) {
        return 0;
    }
    rec->style = bits & ~(style::Visible | style::Minimized | style::Maximized);
    // Only border and resizing reach SDL; the other bits are just recorded. Overlapped gives a
    // resizable framed window, Popup alone a fixed one without border.
    SDL_SetWindowBordered(rec->sdl, HasBorder(rec->style) ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowResizable(rec->sdl, (rec->style & style::SizingFrame) != 0 ? SDL_TRUE : SDL_FALSE);
    return previous;
}

std::uint32_t GetExStyle(WindowHandle window) {
    detail::WindowRecord* rec = detail::FindWindow(window);
    return rec == nullptr ? 0 : rec->exStyle;
}

std::uint32_t SetExStyle(WindowHandle window, std::uint32_t bits) {
    detail::WindowRecord* rec = detail::FindWindow(window);
    if (rec == nullptr) {
        return 0;
    }
    const std::uint32_t previous = rec->exStyle;
    rec->exStyle = bits;
    // Topmost is the one extended bit that acts on the window.
    SDL_SetWindowAlwaysOnTop(rec->sdl, (bits & ex_style::Topmost) != 0 ? SDL_TRUE : SDL_FALSE);
    return previous;
}

bool GetPlacement(WindowHandle window, WindowPlacement& placement) {
    detail::WindowRecord* rec = detail::FindWindow(window);
    if (rec == nullptr) {
        return false;
    }
    const Uint32 flags = SDL_GetWindowFlags(rec->sdl);
    const bool maximized = rec->coversScreen || rec->maximizedBySdl;
    if ((flags & SDL_WINDOW_MINIMIZED) != 0) {
        placement.showCommand = ShowCommand::ShowMinimized;
    } else if (maximized) {
        placement.showCommand = ShowCommand::ShowMaximized;
    } else {
        placement.showCommand = ShowCommand::ShowNormal;
    }
    // While maximized, the current rectangle is the enlarged one, so the saved one is reported
    // instead.
    placement.normalPosition = maximized ? rec->normal : CurrentRect(rec->sdl);
    return true;
}

bool SetPlacement(WindowHandle window, const WindowPlacement& placement) {
    detail::WindowRecord* rec = detail::FindWindow(window);
    if (rec == nullptr) {
        return false;
    }
    // The order matters: Restore clears the maximized flags, the window is then placed, and
    // Maximize below saves that placement as the normal rectangle. Placing first also decides
    // which display a borderless window will cover.
    Restore(*rec);
    rec->normal = placement.normalPosition;
    PlaceAt(rec->sdl, rec->normal);
    switch (placement.showCommand) {
    case ShowCommand::Hide:
        SDL_HideWindow(rec->sdl);
        break;
    case ShowCommand::ShowMaximized:
        SDL_ShowWindow(rec->sdl);
        Maximize(*rec);
        break;
    case ShowCommand::ShowMinimized:
        SDL_ShowWindow(rec->sdl);
        SDL_MinimizeWindow(rec->sdl);
        break;
    default:
        SDL_ShowWindow(rec->sdl);
        break;
    }
    return true;
}

bool GetClientSize(WindowHandle window, int& width, int& height) {
    detail::WindowRecord* rec = detail::FindWindow(window);
    if (rec == nullptr) {
        return false;
    }
    // SDL's window units, which can be fewer than the drawing surface's pixels on a high-DPI
    // display.
    SDL_GetWindowSize(rec->sdl, &width, &height);
    return true;
}

bool GetClientPosition(WindowHandle window, int& x, int& y) {
    detail::WindowRecord* rec = detail::FindWindow(window);
    if (rec == nullptr) {
        return false;
    }
    SDL_GetWindowPosition(rec->sdl, &x, &y);
    return true;
}

int ScreenWidth() {
    SDL_Rect bounds{};
    // Video is started first if need be, because SDL cannot report displays without it.
    return detail::EnsureVideo() && SDL_GetDisplayBounds(0, &bounds) == 0 ? bounds.w : 0;
}

int ScreenHeight() {
    SDL_Rect bounds{};
    return detail::EnsureVideo() && SDL_GetDisplayBounds(0, &bounds) == 0 ? bounds.h : 0;
}

std::intptr_t DefaultProcedure(const Message& message) {
    if (message.id == msg::Close) {
        // The procedure receives msg::Destroy from inside this call, before its own handling of
        // the close request has returned.
        DestroyWindow(message.window);
    }
    return 0;
}

// Gives null once the handle is retired, although the SDL window itself lasts until exit.
void* NativeWindow(WindowHandle window) {
    detail::WindowRecord* rec = detail::FindWindow(window);
    return rec == nullptr ? nullptr : rec->sdl;
}

} // namespace platform
