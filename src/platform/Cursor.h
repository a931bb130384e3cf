#pragma once

#include "platform/Window.h"

// The mouse cursor: shown or hidden through a display counter, its position
// in screen coordinates, and an optional confining rectangle.
namespace platform {

// Adds 1 (show) or -1 (hide) to the display counter, which starts at 0, and
// returns the new count. The cursor is visible while the count is 0 or more.
int ShowCursor(bool show);
int CursorDisplayCount();

// Shows or hides SDL's cursor as the counter says. Code outside this layer
// that toggles SDL's cursor itself (Dear ImGui's SDL back-end does on every
// new frame) calls this afterwards so that the counter decides.
void ApplyCursorVisibility();

// Cursor position in screen pixels.
bool GetCursorPos(int& x, int& y);
bool SetCursorPos(int x, int y);

// Keeps the cursor inside a screen rectangle while one of our windows has
// the focus (SDL confines it to the focused window's part of the rectangle);
// null lets it move freely again. False when no window can take the clip.
bool ClipCursor(const Rect* rect);

} // namespace platform
