/*
 * Builds a KeyPress by hand from the widget's display, window, root and keyboard mapping, for
 * XSendEvent.
 */
#include "tests/gui/key_event.h"

XEvent key_press_event(Widget w, KeySym sym) {
    Display* dpy = XtDisplay(w);
    XEvent ev{};
    ev.xkey.type = KeyPress;
    ev.xkey.display = dpy;
    ev.xkey.window = XtWindow(w);
    ev.xkey.root = RootWindowOfScreen(XtScreen(w));
    ev.xkey.keycode = XKeysymToKeycode(dpy, sym);
    // One past the last processed timestamp, so the toolkit takes the press as newer than any
    // event it has handled.
    ev.xkey.time = XtLastTimestampProcessed(dpy) + 1;
    ev.xkey.same_screen = True;
    return ev;
}
