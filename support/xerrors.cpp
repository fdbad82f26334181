#include "support/xerrors.h"

#include "support/dialogs.h"
#include "support/toolkit.h"

#include <X11/IntrinsicP.h>
#include <X11/Shell.h>
#include <X11/Vendor.h>
#include <Xm/XmP.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

XErrorHandler earlier_handler = nullptr;
XtEventDispatchProc earlier_destroy_dispatcher = nullptr;
// Set by the first error about a vanished window: the errors it leaves behind follow.
bool windows_have_vanished = false;

std::string error_text(Display* display, const XErrorEvent& error) {
    std::vector<char> text(256, '\0');
    XGetErrorText(display, error.error_code, text.data(), static_cast<int>(text.size()) - 1);
    return text.data();
}

std::string request_name(Display* display, const XErrorEvent& error) {
    std::vector<char> text(256, '\0');
    std::string number = std::to_string(error.request_code);
    XGetErrorDatabaseText(display, "XRequest", number.c_str(), number.c_str(), text.data(),
                          static_cast<int>(text.size()) - 1);
    return text.data();
}

// Nothing to do: the handler only makes the toolkit select the window's structure events,
// so that its destruction is reported.
void structure_noticed(Widget, XtPointer, XEvent*, Boolean*) {}

void watch_windows_below(Widget w) {
    if (!XtIsComposite(w)) return;
    const CompositeWidget parent = reinterpret_cast<CompositeWidget>(w);
    for (Cardinal i = 0; i < parent->composite.num_children; ++i) {
        Widget child = parent->composite.children[i];
        if (!XtIsWidget(child)) continue; // a gadget draws in its parent's window
        if (XtIsRealized(child))
            XtAddEventHandler(child, StructureNotifyMask, False, structure_noticed, nullptr);
        watch_windows_below(child);
    }
}

Boolean dispatch_destroy_notify(XEvent* event) {
    const XDestroyWindowEvent& gone = event->xdestroywindow;
    // Reported to the window itself: a shell selects its own structure events, and
    // watch_main_window has every window of the main window select them.
    Widget w = gone.window == gone.event ? XtWindowToWidget(gone.display, gone.window) : nullptr;
    if (w && w == top_level) {
        fputs("quorvel: the main window was destroyed by another client\n", stderr);
        exit(0);
    }
    // The widgets of the main window still hold the vanished window: the toolkit would go on
    // drawing into nothing and show a hole where it was, and a part cannot be made again
    // under widgets that keep the old one. The program ends as when the whole window goes.
    if (w && shell_of(w) == top_level && !w->core.being_destroyed) {
        fprintf(stderr,
                "quorvel: a part of the main window (%s) was destroyed by another client; "
                "ending\n",
                XtName(w));
        exit(0);
    }
    // A dialog's shell, on top_level or over another dialog; not a drag's icon.
    if (w && XtIsVendorShell(w) && !XmIsDragOverShell(w) && !w->core.being_destroyed) {
        fprintf(stderr, "quorvel: the window of %s was destroyed by another client; closing it\n",
                XtName(w));
        XtDestroyWidget(w);
    }
    return earlier_destroy_dispatcher(event);
}

} // namespace

bool vanished_window_error(const XErrorEvent& error) {
    return error.error_code == BadWindow || error.error_code == BadDrawable;
}

bool left_by_vanished_window(const XErrorEvent& error, bool windows_vanished) {
    return windows_vanished && (error.error_code == BadGC || error.error_code == BadPixmap);
}

int tolerant_x_error(Display* display, XErrorEvent* error) {
    const char* what = nullptr;
    if (vanished_window_error(*error)) {
        windows_have_vanished = true;
        what = "which no longer exists";
    } else if (left_by_vanished_window(*error, windows_have_vanished)) {
        what = "left over from a window that no longer exists";
    } else {
        return earlier_handler ? earlier_handler(display, error) : 0;
    }
    fprintf(stderr, "quorvel: X error %s in %s (%d.%d) on 0x%lx, %s; going on\n",
            error_text(display, *error).c_str(), request_name(display, *error).c_str(),
            error->request_code, error->minor_code, error->resourceid, what);
    return 0;
}

void install_x_error_handler() {
    XErrorHandler old = XSetErrorHandler(tolerant_x_error);
    if (old != tolerant_x_error) earlier_handler = old;
}

void watch_main_window(Widget shell) {
    watch_windows_below(shell);
}

void follow_destroyed_windows(Display* display) {
    XtEventDispatchProc old = XtSetEventDispatcher(display, DestroyNotify, dispatch_destroy_notify);
    if (old != dispatch_destroy_notify) earlier_destroy_dispatcher = old;
}
