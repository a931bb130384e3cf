// Prints the colour of screen pixels as the X server shows them: for each
// "x,y" argument one line "x,y r g b" read from the root window.
//   screen_pixels 10,10 320,180
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>

// Copies the whole root window once, then answers every argument from that copy, so all printed
// points come from the same capture. A bad argument is reported and skipped; the remaining points
// still print, but the exit status becomes 2.
int main(int argc, char** argv) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "screen_pixels: no X display\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    XImage* image = XGetImage(display, root, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        std::fprintf(stderr, "screen_pixels: the screen cannot be read\n");
        XCloseDisplay(display);
        return 2;
    }
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        int x = 0, y = 0;
        // XGetPixel needs a point inside the image, so the range is checked first: on a 640 pixel
        // wide screen, x may be 0 to 639.
        if (std::sscanf(argv[i], "%d,%d", &x, &y) != 2 || x < 0 || y < 0 || x >= attributes.width ||
            y >= attributes.height) {
            std::fprintf(stderr, "screen_pixels: %s is not a point on the %dx%d screen\n", argv[i], attributes.width,
                         attributes.height);
            status = 2;
            continue;
        }
        const unsigned long pixel = XGetPixel(image, x, y);
        // The shifts fit masks 0xff0000, 0xff00 and 0xff: pixel 0x336699 prints as 51 102 153.
        std::printf("%d,%d %lu %lu %lu\n", x, y, (pixel & image->red_mask) >> 16, (pixel & image->green_mask) >> 8,
                    pixel & image->blue_mask);
    }
    // Frees the pixel data along with the image structure.
    XDestroyImage(image);
    XCloseDisplay(display);
    return status;
}
