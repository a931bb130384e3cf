#pragma once

#include <functional>

// Start-up, the scene loop and shut-down of the game; returns the exit code.
int GameMain();

// One frame step: timer, input, ImGui frame, run lists, scene update, swap.
void UpdateFrame();

// The seams of scripted play (empty in the game): called at fixed points of
// start-up and of every frame step.
struct GameHooks {
    std::function<void(const char*)> startUpStep; // a start-up step named by the argument is done
    std::function<void()> afterStartUp; // the scene table is set; the scene loop is next
    std::function<void()> frameStart;   // before the timer ticks
    std::function<void()> beforeSwap;   // the frame is drawn; the buffers are swapped next
};
GameHooks& GetGameHooks();
