#pragma once

// Reads the GL error flag once; when set, prints "OpenGL Error " and the code
// (unsigned decimal) on standard output. Never stops the program.
void CheckGLError();
