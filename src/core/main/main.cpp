/*
 * The process exit code is GameMain's: 1 when OpenGL cannot start, 0 after a full shut-down.
 */
#include "core/main/GameMain.h"

int main() { return GameMain(); }
