#pragma once

// Start-up, the scene loop and shut-down of the game.
int GameMain();
