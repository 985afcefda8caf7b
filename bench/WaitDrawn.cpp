// SPDX-License-Identifier: GPL-3.0-or-later
// Waits until the list of the program's main window shows drawn rows, for the window
// benchmark: finds the shown top-level window of the given name, then looks at a strip where
// the list's first characters stand until it holds more than one colour, and prints the
// moment it saw them (nanoseconds of the real-time clock). The strip lies at the window's
// left edge, clear of the dialogs that stand over its middle.
//
//   qiva_wait_drawn <window name> <timeout in seconds> [blank]
//
// With "blank" it waits for the strip to hold one colour only instead: the list gone, as it
// is hidden while a catalog is read.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

long long Now() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

void Pause() {
    timespec t{0, 2000000};
    nanosleep(&t, nullptr);
}

Window Find(Display* display, const std::string& name) {
    Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count))
        return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* title = nullptr;
        XWindowAttributes a{};
        if (XFetchName(display, children[i], &title) && title) {
            if (name == title && XGetWindowAttributes(display, children[i], &a) &&
                a.map_state == IsViewable)
                found = children[i];
            XFree(title);
        }
    }
    if (children)
        XFree(children);
    return found;
}

// The pixels of the strip that differ from its first one.
int Drawn(Display* display, Window window) {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(display, window, &a) || a.width < 200 || a.height < 200)
        return 0;
    const int x = 2, y = a.height * 45 / 100, w = 120, h = a.height * 30 / 100;
    XImage* image = XGetImage(display, window, x, y, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
    if (!image)
        return 0;
    const unsigned long first = XGetPixel(image, 0, 0);
    int differ = 0;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            differ += XGetPixel(image, i, j) != first;
    XDestroyImage(image);
    return differ;
}

int Ignore(Display*, XErrorEvent*) {
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <window name> <timeout in seconds> [blank]\n", argv[0]);
        return 2;
    }
    const std::string name = argv[1];
    const long long deadline = Now() + std::atoll(argv[2]) * 1000000000LL;
    const bool blank = argc > 3 && std::strcmp(argv[3], "blank") == 0;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "cannot open the display\n");
        return 1;
    }
    // A window may go between being found and being looked at.
    XSetErrorHandler(Ignore);
    Window window = 0;
    while (Now() < deadline) {
        if (!window)
            window = Find(display, name);
        if (window) {
            const int differ = Drawn(display, window);
            if (blank ? differ == 0 : differ > 30) {
                std::printf("%lld\n", Now());
                XCloseDisplay(display);
                return 0;
            }
        }
        Pause();
    }
    std::fprintf(stderr, "the window \"%s\" showed no %s within the time\n", name.c_str(),
                 blank ? "blank list" : "drawn rows");
    XCloseDisplay(display);
    return 1;
}
