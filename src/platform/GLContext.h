#pragma once

#include "platform/Window.h"

// OpenGL contexts on our windows. A window's drawing surface ("device
// context") is reached through its handle; the pixel format is the one every
// window gets when it is made (see CreateWindow).
namespace platform {

struct DeviceContext {
    WindowHandle window = kNoWindow;
    explicit operator bool() const { return window != kNoWindow; }
    bool operator==(const DeviceContext&) const = default;
};

// Empty when the window is not alive.
DeviceContext GetDeviceContext(WindowHandle window);
// True when the device context is the live window's own.
bool ReleaseDeviceContext(WindowHandle window, DeviceContext dc);

struct DisplayMode {
    int width = 0;
    int height = 0;
    int refreshRate = 0; // Hz, 0 when unknown
};
// The current mode of the primary display.
bool GetCurrentDisplayMode(DisplayMode& mode);

using GLContextHandle = void*;

enum class GLProfile {
    Any,  // whatever the driver gives without version attributes
    Core, // the core profile of the version asked for
};

// Creates a context for the device context's window; on success the new
// context is current. Null on failure.
GLContextHandle CreateGLContext(DeviceContext dc, int major, int minor, GLProfile profile);
// Makes the context current on the device context's window; an empty device
// context with a null context releases the current one.
bool MakeGLContextCurrent(DeviceContext dc, GLContextHandle context);
bool DeleteGLContext(GLContextHandle context);
GLContextHandle CurrentGLContext();

// Presents the back buffer; false when the window is gone.
bool SwapBuffers(DeviceContext dc);

// Address of an OpenGL entry point of the current driver, or null.
void* GetGLProcAddress(const char* name);

} // namespace platform
