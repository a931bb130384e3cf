/*
 * Holds a display counter and an optional clip rectangle for the whole process and passes them on
 * to SDL. The counter decides visibility each time it is applied, while the clip is translated
 * separately for each registered window.
 */
#include "platform/Cursor.h"

#include "platform/SdlVideo.h"
#include "platform/WindowRegistry.h"

#include <algorithm>
#include <optional>

namespace platform {
namespace {

int g_DisplayCount = 0;
std::optional<Rect> g_Clip;

// Applies the clip rectangle to one window, in its client coordinates.
bool ClipWindow(detail::WindowRecord& rec) {
    if (!g_Clip) {
        return SDL_SetWindowMouseRect(rec.sdl, nullptr) == 0;
    }
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(rec.sdl, &x, &y);
    SDL_GetWindowSize(rec.sdl, &w, &h);
    // For a window at x 100 that is 800 wide, a clip from 50 to 500 becomes 0 to 400 in client
    // coordinates.
    const int left = std::clamp(g_Clip->left - x, 0, w);
    const int top = std::clamp(g_Clip->top - y, 0, h);
    const int right = std::clamp(g_Clip->right - x, 0, w);
    const int bottom = std::clamp(g_Clip->bottom - y, 0, h);
    // The clip misses this window, so its confinement is lifted instead of handing SDL an empty
    // rectangle.
    if (right <= left || bottom <= top) {
        return SDL_SetWindowMouseRect(rec.sdl, nullptr) == 0;
    }
    const SDL_Rect r{left, top, right - left, bottom - top};
    return SDL_SetWindowMouseRect(rec.sdl, &r) == 0;
}

} // namespace

int ShowCursor(bool show) {
    // Calls nest: after two hides the count is -2, and it takes two shows to bring the cursor
    // back.
    g_DisplayCount += show ? 1 : -1;
    ApplyCursorVisibility();
    return g_DisplayCount;
}

int CursorDisplayCount() { return g_DisplayCount; }

void ApplyCursorVisibility() {
    if (detail::EnsureVideo()) {
        SDL_ShowCursor(g_DisplayCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    }
}

bool GetCursorPos(int& x, int& y) {
    if (!detail::EnsureVideo()) {
        return false;
    }
    SDL_GetGlobalMouseState(&x, &y);
    return true;
}

bool SetCursorPos(int x, int y) { return detail::EnsureVideo() && SDL_WarpMouseGlobal(x, y) == 0; }

bool ClipCursor(const Rect* rect) {
    g_Clip = rect != nullptr ? std::optional<Rect>(*rect) : std::nullopt;
    bool any = false;
    // ClipWindow stands first in the or, so an earlier success cannot short-circuit it and leave
    // later windows without the clip.
    detail::ForEachWindow([&any](WindowHandle, detail::WindowRecord& rec) { any = ClipWindow(rec) || any; });
    return any;
}

} // namespace platform
