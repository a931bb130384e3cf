#pragma once

// Internal to the platform layer: the records behind window handles.
#include "platform/Window.h"

#include <SDL2/SDL.h>

#include <functional>

namespace platform::detail {

struct WindowRecord {
    SDL_Window* sdl = nullptr;
    WindowProcedure procedure = nullptr;
    std::uint32_t style = 0;   // without the state bits
    std::uint32_t exStyle = 0;
    void* userData = nullptr;
    bool coversScreen = false; // maximized without border: placed over the whole screen
    bool maximizedBySdl = false;
    Rect normal{};             // restored client rectangle while maximized
};

WindowRecord* FindWindow(WindowHandle window);
WindowHandle HandleFromSdlWindowId(Uint32 id);
void ForEachWindow(const std::function<void(WindowHandle, WindowRecord&)>& visit);

// Messages.cpp: drops queued messages of a window that is being destroyed.
void DropMessagesFor(WindowHandle window);

} // namespace platform::detail
