#include "platform/SdlVideo.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <iostream>

namespace platform::detail {

namespace {
bool tried = false;
bool ok = false;
} // namespace

bool VideoStarted() { return tried; }

bool EnsureVideo() {
    if (tried) {
        return ok;
    }
    tried = true;
    // SDL turns SIGINT and SIGTERM into a quit event; keep that behaviour.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::cerr << "SDL video could not start: " << SDL_GetError() << std::endl;
        return false;
    }
    ok = true;
    std::atexit(SDL_Quit);
    return true;
}

} // namespace platform::detail
