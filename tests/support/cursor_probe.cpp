// Tells which cursor the X server shows over each window named in $QUORVEL_PROBE_WINDOWS
// (ids separated by blanks): for each, a line "ID watch" or "ID other" ("ID unseen" when the
// pointer could not be had over it) appended to the file
// $QUORVEL_PROBE_OUT. The tests start it while the program waits (as the stand-in of a tool
// or an init script the program runs) and again after, so what it reads is what a user
// would see, not what the program believes it set. It moves each window in turn to a spot
// near the bottom right corner of the screen, raises it and puts the pointer in it, again
// until no other window stands over that place: the cursor shown there is the window's own
// or the one it inherits. The windows must be children of the root window (no window manager).
// Its arguments are ignored; it prints nothing and exits 0 when it could look.
#include <X11/Xlib.h>
#include <X11/cursorfont.h>
#include <X11/extensions/Xfixes.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct image {
    int width = 0, height = 0, xhot = 0, yhot = 0;
    std::vector<unsigned long> pixels;
    bool operator==(const image&) const = default;
};

// Whether the pointer is over `w` itself, with no other window above it there: other
// clients (other tests on the same display) may raise windows of their own at any time.
bool pointer_over(Display* dpy, Window w) {
    Window root = 0, child = 0;
    int root_x = 0, root_y = 0, x = 0, y = 0;
    unsigned int mask = 0;
    return XQueryPointer(dpy, DefaultRootWindow(dpy), &root, &child, &root_x, &root_y, &x, &y,
                         &mask) &&
           child == w;
}

// The cursor shown over `w`; false when the pointer could not be had over it alone within
// the bound (about ten seconds: a loaded machine may keep the program from answering a
// while).
bool cursor_over(Display* dpy, Window w, image& out) {
    // Away from the top left corner, where the windows of the other tests open, and at a
    // spot of this probe's own: probes of tests running at once share the one pointer.
    int spot = static_cast<int>(getpid() % 16);
    XMoveWindow(dpy, w, WidthOfScreen(DefaultScreenOfDisplay(dpy)) - 560 + (spot % 4) * 120,
                HeightOfScreen(DefaultScreenOfDisplay(dpy)) - 420 + (spot / 4) * 90);
    for (int attempt = 0; attempt < 500; ++attempt) {
        if (attempt > 0) usleep(20000);
        XRaiseWindow(dpy, w);
        // Out and in again: the server picks the cursor anew when the pointer enters.
        XWarpPointer(dpy, None, DefaultRootWindow(dpy), 0, 0, 0, 0, 1, 1);
        XSync(dpy, False);
        XWarpPointer(dpy, None, w, 0, 0, 0, 0, 3, 3);
        XSync(dpy, False);
        if (!pointer_over(dpy, w)) continue;
        XFixesCursorImage* c = XFixesGetCursorImage(dpy);
        bool still = pointer_over(dpy, w);
        if (c) {
            out.width = c->width;
            out.height = c->height;
            out.xhot = c->xhot;
            out.yhot = c->yhot;
            out.pixels.assign(c->pixels, c->pixels + c->width * c->height);
            XFree(c);
        }
        if (still) return true;
    }
    return false;
}

} // namespace

int main() {
    const char* ids = getenv("QUORVEL_PROBE_WINDOWS");
    const char* out_path = getenv("QUORVEL_PROBE_OUT");
    Display* dpy = XOpenDisplay(nullptr);
    if (!ids || !out_path || !dpy) return 2;
    int event_base = 0, error_base = 0;
    if (!XFixesQueryExtension(dpy, &event_base, &error_base)) return 3;

    // What the watch looks like here: a window of the probe's own that shows it.
    Window root = DefaultRootWindow(dpy);
    XSetWindowAttributes attrs{};
    attrs.override_redirect = True;
    attrs.cursor = XCreateFontCursor(dpy, XC_watch);
    Window reference = XCreateWindow(dpy, root, 0, 0, 40, 40, 0, CopyFromParent, InputOutput,
                                     CopyFromParent, CWOverrideRedirect | CWCursor, &attrs);
    XMapRaised(dpy, reference);
    XSync(dpy, False);
    image watch;
    bool seen = cursor_over(dpy, reference, watch);
    XDestroyWindow(dpy, reference);
    if (!seen) return 5;

    FILE* out = fopen(out_path, "a");
    if (!out) return 4;
    std::istringstream list(ids);
    std::string id;
    while (list >> id) {
        Window w = strtoul(id.c_str(), nullptr, 0);
        image shown;
        const char* state = !cursor_over(dpy, w, shown) ? "unseen"
                            : shown == watch            ? "watch"
                                                        : "other";
        fprintf(out, "%s %s\n", id.c_str(), state);
    }
    fclose(out);
    XCloseDisplay(dpy);
    return 0;
}
