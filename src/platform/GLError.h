#pragma once

// Reads the GL error flag once; when set, prints "OpenGL Error " and the code
// (unsigned decimal) on standard output. Never stops the program. Each code
// is printed ten times at most; at exit one line counts the ones not shown.
void CheckGLError();
