#pragma once

// Start-up, the scene loop and shut-down of the game; returns the exit code.
int GameMain();

// One frame step: timer, input, ImGui frame, run lists, scene update, swap.
void UpdateFrame();
