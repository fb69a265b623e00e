// The limit the wallpaper put is held to: a minimal Xlib program that puts a screen-sized picture
// on the root window as a background pixmap, on a short connection of its own for each put, as the
// program's worker does. The picture is made once, before the clock starts.
// Usage: bench_raw_put <runs>
// Prints "raw_put_ms <total>".

#include "bench/BenchPicture.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_raw_put <runs>\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    Display* probe = XOpenDisplay(nullptr);
    if (probe == nullptr) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    const int screen = DefaultScreen(probe);
    const auto width = static_cast<unsigned>(DisplayWidth(probe, screen));
    const auto height = static_cast<unsigned>(DisplayHeight(probe, screen));
    XCloseDisplay(probe);
    std::vector<std::uint32_t> pixels = benchPicturePixels(width, height);

    const auto start = std::chrono::steady_clock::now();
    for (int run = 0; run < runs; ++run) {
        Display* display = XOpenDisplay(nullptr);
        Visual* visual = DefaultVisual(display, screen);
        const auto depth = static_cast<unsigned>(DefaultDepth(display, screen));
        const Window root = RootWindow(display, screen);
        XImage* image =
            XCreateImage(display, visual, depth, ZPixmap, 0, reinterpret_cast<char*>(pixels.data()), width,
                         height, 32, static_cast<int>(width * 4));
        const Pixmap pixmap = XCreatePixmap(display, root, width, height, depth);
        GC context = XCreateGC(display, pixmap, 0, nullptr);
        XPutImage(display, pixmap, context, image, 0, 0, 0, 0, width, height);
        XFreeGC(display, context);
        XSetWindowBackgroundPixmap(display, root, pixmap);
        XClearWindow(display, root);
        XFreePixmap(display, pixmap);
        XSync(display, False);
        // The pixels belong to the vector.
        image->data = nullptr;
        XDestroyImage(image);
        XCloseDisplay(display);
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    std::printf(
        "raw_put_ms %lld\n",
        static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()));
    return 0;
}
